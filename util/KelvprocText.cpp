// Kelvproc: padding, searching, splitting and base conversion of byte strings.
#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/system/SysUtils.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

namespace {

// Only the ASCII letters A to Z change, one byte for one byte, so folded text keeps the length of
// the original and a position found in it holds for the original too.
char FoldLetter(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

AnsiString FoldLetters(const AnsiString& S) {
  AnsiString r = S;
  for (char& c : r) c = FoldLetter(c);
  return r;
}

AnsiString PadFront(const AnsiString& Text, Smallint Width, char With) {
  // The comparison is signed, so a zero or negative Width returns the text as it is; compared as
  // size_t, a negative Width would turn into a huge count.
  if (static_cast<Longint>(Text.size()) >= Width) return Text;
  return AnsiString(static_cast<size_t>(Width) - Text.size(), With) + Text;
}

// 1-based position of Sub in Text at or after From (1-based), 0 when absent or Sub is empty.
size_t FindFrom(const AnsiString& Sub, const AnsiString& Text, Longint From) {
  if (Sub.empty()) return 0;
  // A From below 1 searches from the start; From 3 becomes index 2.
  size_t start = static_cast<size_t>(std::max<Longint>(From, 1) - 1);
  if (start >= Text.size()) return 0;
  size_t p = Text.find(Sub, start);
  return p == AnsiString::npos ? 0 : p + 1;
}

}  // namespace

AnsiString Pad(const AnsiString& Text, Smallint Width) { return PadFront(Text, Width, ' '); }

AnsiString PadZ(const AnsiString& Text, Smallint Width) { return PadFront(Text, Width, '0'); }

AnsiString Clip(const AnsiString& Text, Smallint Width) {
  // This test also keeps the cast below from seeing a negative Width.
  if (Width <= 0) return AnsiString();
  return static_cast<Longint>(Text.size()) > Width ? Text.substr(0, static_cast<size_t>(Width)) : Text;
}

// Pad only lengthens and Clip only shortens, so a positive Width is met exactly: with Width 3, "7"
// gives two blanks and "7", while "12345" gives "123".
AnsiString CPad(const AnsiString& Text, Smallint Width) { return Clip(Pad(Text, Width), Width); }

AnsiString CPadR(const AnsiString& Text, Smallint Width) {
  AnsiString s = Text;
  if (static_cast<Longint>(s.size()) < Width) s.append(static_cast<size_t>(Width) - s.size(), ' ');
  return Clip(s, Width);
}

AnsiString ReplaceAll(const AnsiString& Find, const AnsiString& Replacement, const AnsiString& Text,
                      bool CaseSensitive) {
  // An empty Find would match at i without moving it on, and the loop would never end.
  if (Find.empty()) return Text;
  // The text after an inserted replacement is always an untouched tail of the original, so the
  // search can run over the original (folded once) and the result be assembled as it goes.
  const AnsiString find = CaseSensitive ? Find : vcl::AnsiLowerCase(Find);
  // Positions found in hay are used to cut Text, so folding has to leave every character at its
  // index.
  const AnsiString hay = CaseSensitive ? Text : vcl::AnsiLowerCase(Text);
  AnsiString result;
  size_t i = 0;
  for (;;) {
    size_t p = hay.find(find, i);
    if (p == AnsiString::npos) break;
    // The piece before the match comes from Text, not hay, so its letter case survives.
    result.append(Text, i, p - i);
    result += Replacement;
    i = p + find.size();
  }
  result.append(Text, i, AnsiString::npos);
  return result;
}

// Empty fields count: "a,,b" gives "a", "" and "b", and a trailing comma adds an empty last field.
// An empty text gives no fields at all.
std::vector<AnsiString> CommaFields(const AnsiString& Text) {
  std::vector<AnsiString> fields;
  if (Text.empty()) return fields;
  size_t start = 0;
  for (;;) {
    size_t comma = Text.find(',', start);
    if (comma == AnsiString::npos) {
      fields.push_back(Text.substr(start));
      return fields;
    }
    fields.push_back(Text.substr(start, comma - start));
    start = comma + 1;
  }
}

void Tokenize(const AnsiString& Text, vcl::TStrings& List) {
  // One change notification for the whole refill.
  struct TUpdate {
    vcl::TStrings& L;
    explicit TUpdate(vcl::TStrings& l) : L(l) { L.BeginUpdate(); }
    // Runs on every way out, exceptions included, so the BeginUpdate above is always paired.
    ~TUpdate() { L.EndUpdate(); }
  } update(List);
  List.Clear();
  for (const AnsiString& field : CommaFields(Text)) List.Add(field);
}

// N counts from 1. A missing field and an empty one both come back as an empty string.
AnsiString GetToken(const AnsiString& Text, Smallint N) {
  if (N < 1) return AnsiString();
  std::vector<AnsiString> fields = CommaFields(Text);
  return static_cast<size_t>(N) <= fields.size() ? fields[static_cast<size_t>(N) - 1] : AnsiString();
}

AnsiString Gettabtext(Longint N, const AnsiString& Text, Longint TabCount) {
  // Field N needs N - 1 tabs before it. Widening to long long keeps N - 1 from overflowing at the
  // lowest Longint.
  if (static_cast<long long>(TabCount) < static_cast<long long>(N) - 1) return AnsiString();
  size_t start = 0;
  // Each round moves start past one tab. For N = 3 in "a", tab, "b", tab, "c", start goes 0, 2, 4
  // and "c" is returned. An N below 1 skips the loop and acts like 1.
  for (long long k = 1; k < N; ++k) {
    size_t tab = Text.find('\t', start);
    if (tab == AnsiString::npos) return AnsiString();
    start = tab + 1;
  }
  size_t end = Text.find('\t', start);
  return Text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
}

// Absence is reported as -1 here, whereas CasePosFromPos reports 0.
Smallint PosFromPos(const AnsiString& Sub, const AnsiString& Text, Smallint From) {
  size_t p = FindFrom(Sub, Text, From);
  return p == 0 ? Smallint{-1} : static_cast<Smallint>(p);
}

Longint CasePos(const AnsiString& Sub, const AnsiString& Text) {
  return static_cast<Longint>(FindFrom(FoldLetters(Sub), FoldLetters(Text), 1));
}

Smallint CasePosFromPos(const AnsiString& Sub, const AnsiString& Text, Smallint From) {
  return static_cast<Smallint>(FindFrom(FoldLetters(Sub), FoldLetters(Text), From));
}

Smallint SinglePos(const AnsiString& Sub, const AnsiString& Text, const TCharSet& Before, const TCharSet& After) {
  const AnsiString sub = FoldLetters(Sub);
  const AnsiString text = FoldLetters(Text);
  size_t p = FindFrom(sub, text, 1);
  if (p == 0) return 0;
  // A match at the very start needs no neighbour. Otherwise p - 2 is the 0-based index of the
  // character before it, taken from folded text, so a letter in Before or After matches only in
  // lower case.
  if (p > 1 && !Before.Contains(text[p - 2])) return 0;
  size_t after = p - 1 + sub.size();  // 0-based index of the character after the match
  if (after >= text.size() || After.Contains(text[after])) return static_cast<Smallint>(p);
  return 0;
}

// Chars holds the characters a token is made of, not the delimiters. The scan goes left from Pos
// to the nearest such character, then to the start of its run. With letters as Chars, "ab, cd" and
// Pos 4 give "ab"; a Pos inside a token cuts it off there, so "abcd" and Pos 2 give "ab".
AnsiString GetPrevToken(const AnsiString& Text, Byte Pos, const TCharSet& Chars) {
  size_t i = std::min<size_t>(Pos, Text.size());  // 1-based; 0 means nothing to look at
  while (i >= 1 && !Chars.Contains(Text[i - 1])) --i;
  if (i == 0) return AnsiString();
  size_t end = i;
  while (i > 1 && Chars.Contains(Text[i - 2])) --i;
  return Text.substr(i - 1, end - i + 1);
}

AnsiString GetNextToken(const AnsiString& Text, Byte Pos, const TCharSet& Chars) {
  // Pos 0 is treated as 1. The scan goes right, so "ab, cd" from Pos 3 gives "cd", and a Pos
  // inside a token returns only the rest of it.
  size_t i = std::max<size_t>(Pos, 1) - 1;  // 0-based
  while (i < Text.size() && !Chars.Contains(Text[i])) ++i;
  if (i >= Text.size()) return AnsiString();
  size_t start = i;
  while (i < Text.size() && Chars.Contains(Text[i])) ++i;
  return Text.substr(start, i - start);
}

Longint HextoInt(const AnsiString& Text) {
  // Unsigned arithmetic wraps without undefined behaviour, so "FFFFFFFF" ends as -1 after the
  // final cast.
  vcl::Cardinal sum = 0, weight = 1;
  for (auto it = Text.rbegin(); it != Text.rend(); ++it) {
    char c = *it;
    vcl::Cardinal v = 0;
    if (c >= '1' && c <= '9')
      v = static_cast<vcl::Cardinal>(c - '0');
    else if (c >= 'A' && c <= 'F')
      v = static_cast<vcl::Cardinal>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      v = static_cast<vcl::Cardinal>(c - 'a' + 10);
    // Digits are taken from the right: "1F" gives 15 + 1 * 16 = 31. Any other character adds zero
    // but still takes up a place.
    sum += v * weight;
    weight *= 16;
  }
  return static_cast<Longint>(sum);
}

AnsiString inttobase(Longint Value, Byte Base) {
  // Zero has to be caught here because the loop below would produce no digits for it.
  if (Value <= 0) return "0";
  if (Base < 2 || Base > 36) return AnsiString();
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  AnsiString r;
  // Remainders come out lowest digit first, hence the reverse: 10 in base 2 collects "0101" and
  // becomes "1010".
  for (unsigned long v = static_cast<unsigned long>(Value); v > 0; v /= Base) r += digits[v % Base];
  std::reverse(r.begin(), r.end());
  return r;
}

}  // namespace Kelvproc
