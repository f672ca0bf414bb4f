// Arbitrary masks and texts through the edit-mask language: parsing, fitting, reading back, the
// editing steps and the helpers must keep every edit text exactly one character per position,
// stay inside the mask, and read back what they wrote. The input is the mask, a newline, the
// text; without a newline the same bytes serve as both.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/stdctrls/MaskUtils.h"
#include "platform/system/FormatSettings.h"

namespace {

// Names the failed line, so a crash says which promise broke.
#define Check(ok)                                               \
  do {                                                          \
    if (!(ok)) {                                                \
      std::fprintf(stderr, "check failed at line %d\n", __LINE__); \
      std::abort();                                             \
    }                                                           \
  } while (0)

void Run(const std::string& mask, const std::string& text) {
  const vcl::TEditMask m(mask);
  const vcl::Integer n = m.Length();
  const std::string fitted = m.Fit(text);
  Check(static_cast<vcl::Integer>(fitted.size()) == n);
  Check(static_cast<vcl::Integer>(m.FitEditText(text).size()) == n);
  Check(static_cast<vcl::Integer>(m.EmptyText().size()) == n);
  // What the mask reads back from its own edit text fits into the same text again.
  const std::string back = m.TextOf(fitted);
  Check(m.TextOf(m.Fit(back)) == back);
  const vcl::Integer req = m.FirstEmptyRequired(fitted);
  Check(req >= -1 && req < n);
  const std::string shown = vcl::FormatMaskText(mask, text);
  Check(m.Empty() ? shown == text : static_cast<vcl::Integer>(shown.size()) == n);

  // Typing every character from every caret, clearing and pasting keep the shape.
  // The literals hold from the start; a step that changed one changed a place it wrote, so only
  // the places a step changed are looked at, which keeps each step linear in the mask.
  std::string t = fitted;
  for (vcl::Integer i = 0; i < n; ++i)
    if (m.IsLiteral(i)) Check(t[static_cast<size_t>(i)] == m.Position(i).Literal);
  vcl::Integer caret = 0;
  std::string old;
  for (char c : text) {
    vcl::Integer before = caret;
    old = t;
    if (!m.Type(t, caret, c)) Check(t == old && caret == before);
    Check(static_cast<vcl::Integer>(t.size()) == n && caret >= 0 && caret <= n);
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] != old[i] && m.IsLiteral(static_cast<vcl::Integer>(i))) Check(t[i] == m.Position(static_cast<vcl::Integer>(i)).Literal);
  }
  m.Clear(t, n / 3, n - n / 3);
  Check(static_cast<vcl::Integer>(t.size()) == n);
  std::string p = m.EmptyText();
  vcl::Integer pc = n / 2;
  std::string before = p;
  if (!m.Paste(p, pc, text)) Check(p == before && pc == n / 2);
  Check(static_cast<vcl::Integer>(p.size()) == n);

  const vcl::Integer len = static_cast<vcl::Integer>(mask.size());
  (void)vcl::MaskGetFldSeparator(mask);
  (void)vcl::MaskGetMaskSave(mask);
  (void)vcl::MaskGetMaskBlank(mask);
  for (vcl::Integer off : {vcl::Integer(0), vcl::Integer(1), len / 2, len, len + 1}) {
    (void)vcl::MaskGetCharType(mask, off);
    (void)vcl::MaskGetCurrentDirectives(mask, off);
    const vcl::Integer pos = vcl::MaskOffsetToOffset(mask, off);
    Check(pos >= -1 && pos < n);
    (void)vcl::IsLiteralChar(mask, off);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  const size_t nl = s.find('\n');
  const std::string mask = nl == std::string::npos ? s : s.substr(0, nl);
  const std::string text = nl == std::string::npos ? s : s.substr(nl + 1);
  vcl::FormatSettings = vcl::TFormatSettings::US();
  Run(mask, text);
  // Separators that are mask characters themselves.
  vcl::FormatSettings.DateSeparator = '9';
  vcl::FormatSettings.TimeSeparator = ';';
  Run(mask, text);
  return 0;
}
