#include "platform/stdctrls/MaskUtils.h"

#include <algorithm>

#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"

namespace vcl {

namespace {

// One pass over a whole mask: what each of its characters is, the edit-text position it makes,
// and the directives in force there. Every other reader of masks works from this.
struct TMaskScan {
  std::vector<TMaskCharType> Types;   // per mask character
  std::vector<Integer> EditPos;       // per mask character, -1 when it makes no position
  std::vector<TMaskDirectives> Dirs;  // per mask character
  std::vector<TMaskPosition> Positions;
  size_t Separator = AnsiString::npos;  // index of the separator ending the mask field
  bool Reverse = false;
  bool Save = true;
  Char Blank = DefaultBlank;
};

TMaskInput inputOf(Char C, bool& Required) {
  Required = C == mMskAlpha || C == mMskAlphaNum || C == mMskAscii || C == mMskNumeric;
  switch (C) {
    case mMskAlpha:
    case mMskAlphaOpt: return miAlpha;
    case mMskAlphaNum:
    case mMskAlphaNumOpt: return miAlphaNum;
    case mMskAscii:
    case mMskAsciiOpt: return miAscii;
    case mMskNumeric:
    case mMskNumericOpt: return miDigit;
    case mMskNumSymOpt: return miDigitSign;
    default: return miLiteral;
  }
}

TMaskScan scanMask(const AnsiString& M) {
  TMaskScan s;
  const size_t n = M.size();
  s.Types.assign(n, mcField);
  s.EditPos.assign(n, -1);
  s.Dirs.assign(n, TMaskDirectives{});
  // The mask field ends at the first separator that is not escaped.
  for (size_t i = 0; i < n; ++i) {
    if (M[i] == mDirLiteral) {
      ++i;
      continue;
    }
    if (M[i] == MaskFieldSeparator) {
      s.Separator = i;
      break;
    }
  }
  const size_t end = s.Separator == AnsiString::npos ? n : s.Separator;
  for (size_t i = 0; i < end; ++i)
    if (M[i] == mDirReverse) s.Reverse = true;
  TMaskCase kase = mkNone;
  auto addLiteral = [&](size_t i, Char Shown, TMaskCharType Type) {
    TMaskPosition p;
    p.Input = miLiteral;
    p.Case = kase;
    p.Literal = Shown;
    p.MaskOffset = static_cast<Integer>(i + 1);
    s.Types[i] = Type;
    s.EditPos[i] = static_cast<Integer>(s.Positions.size());
    s.Positions.push_back(p);
  };
  for (size_t i = 0; i < end; ++i) {
    const Char c = M[i];
    TMaskDirectives d;
    if (s.Reverse) d << mdReverseDir;
    if (kase == mkUpper) d << mdUpperCase;
    if (kase == mkLower) d << mdLowerCase;
    s.Dirs[i] = d;
    switch (c) {
      case mDirReverse: s.Types[i] = mcDirective; continue;
      case mDirUpperCase:
        s.Types[i] = mcDirective;
        kase = mkUpper;
        continue;
      case mDirLowerCase:
        s.Types[i] = mcDirective;
        if (i + 1 < end && M[i + 1] == mDirUpperCase) {
          // "<>": no case rule from here on.
          s.Types[i + 1] = mcDirective;
          s.Dirs[i + 1] = d;
          ++i;
          kase = mkNone;
        } else {
          kase = mkLower;
        }
        continue;
      case mDirLiteral:
        s.Types[i] = mcDirective;
        // A trailing escape has nothing to escape and makes nothing.
        if (i + 1 < end) {
          ++i;
          s.Dirs[i] = d + TMaskDirectives{mdLiteralChar};
          addLiteral(i, M[i], mcLiteral);
        }
        continue;
      case mMskTimeSeparator:
      case mMskDateSeparator: addLiteral(i, MaskIntlLiteralToChar(c), mcIntlLiteral); continue;
      case mMskSpace: addLiteral(i, ' ', mcLiteral); continue;
      default: break;
    }
    bool required = false;
    TMaskInput in = inputOf(c, required);
    if (in == miLiteral) {
      addLiteral(i, c, mcLiteral);
      continue;
    }
    TMaskPosition p;
    p.Input = in;
    p.Required = required;
    p.Case = kase;
    p.MaskOffset = static_cast<Integer>(i + 1);
    s.Types[i] = required ? mcMask : mcMaskOpt;
    s.EditPos[i] = static_cast<Integer>(s.Positions.size());
    s.Positions.push_back(p);
  }
  if (s.Separator != AnsiString::npos) {
    s.Types[s.Separator] = mcFieldSeparator;
    // Second field up to the next separator, the blank character starts the third.
    size_t f2 = s.Separator + 1;
    size_t sep2 = M.find(MaskFieldSeparator, f2);
    if (f2 < n && M[f2] == MaskNoSave) s.Save = false;
    if (sep2 != AnsiString::npos) {
      s.Types[sep2] = mcFieldSeparator;
      if (sep2 + 1 < n) s.Blank = M[sep2 + 1];
    }
  }
  return s;
}

bool isLetter(Char C) {
  auto u = static_cast<unsigned char>(C);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  if (u < 0x80) return false;
  // Windows-1252: letters are what has a case partner, and the few without one.
  return AnsiUpperChar(C) != AnsiLowerChar(C) || u == 0x83 || u == 0xAA || u == 0xB5 || u == 0xBA || u == 0xDF;
}

bool isDigit(Char C) { return C >= '0' && C <= '9'; }

}  // namespace

TEditMask::TEditMask(const AnsiString& EditMask)
    : FDateSeparator(FormatSettings.DateSeparator), FTimeSeparator(FormatSettings.TimeSeparator) {
  TMaskScan s = scanMask(EditMask);
  FPositions = std::move(s.Positions);
  FSave = s.Save;
  FBlank = s.Blank;
  FReverse = s.Reverse;
}

bool TEditMask::SeparatorsCurrent() const {
  return FDateSeparator == FormatSettings.DateSeparator && FTimeSeparator == FormatSettings.TimeSeparator;
}

bool TEditMask::Accepts(Integer Index, Char C, Char& Out) const {
  if (Index < 0 || Index >= Length()) return false;
  const TMaskPosition& p = Position(Index);
  Out = p.Case == mkUpper ? AnsiUpperChar(C) : p.Case == mkLower ? AnsiLowerChar(C) : C;
  switch (p.Input) {
    case miLiteral: return false;
    case miAlpha: return isLetter(C);
    case miAlphaNum: return isLetter(C) || isDigit(C);
    case miAscii: return static_cast<unsigned char>(C) >= ' ';
    case miDigit: return isDigit(C);
    case miDigitSign: return isDigit(C) || C == '+' || C == '-';
  }
  return false;
}

Integer TEditMask::NextInput(Integer Index) const {
  Integer i = std::max(Index, 0);
  while (i < Length() && IsLiteral(i)) ++i;
  return std::min(i, Length());
}

Integer TEditMask::PrevInput(Integer Index) const {
  Integer i = std::min(Index, Length()) - 1;
  while (i >= 0 && IsLiteral(i)) --i;
  return i;
}

Integer TEditMask::groupEnd(Integer Index) const {
  Integer i = Index;
  while (i < Length() && !IsLiteral(i)) ++i;
  return i;
}

Integer TEditMask::groupStart(Integer Index) const {
  Integer i = Index;
  while (i > 0 && !IsLiteral(i - 1)) --i;
  return i;
}

bool TEditMask::empty(const AnsiString& EditText, Integer Index) const {
  return Index >= static_cast<Integer>(EditText.size()) || EditText[static_cast<size_t>(Index)] == FBlank;
}

AnsiString TEditMask::EmptyText() const {
  AnsiString r(FPositions.size(), FBlank);
  for (Integer i = 0; i < Length(); ++i)
    if (IsLiteral(i)) r[static_cast<size_t>(i)] = Position(i).Literal;
  return r;
}

AnsiString TEditMask::Fit(const AnsiString& Text) const {
  // A text without literals has nothing to align its groups by; with '!' it is right-aligned as a
  // whole, as the edit shows a number typed from the right.
  if (FReverse && !FSave) return fitFromRight(Text);
  AnsiString r = EmptyText();
  const size_t len = Text.size();
  size_t v = 0;
  Integer i = 0;
  // Whether the text marks where the current group starts: its own start, or a literal it carried.
  bool delimited = true;
  while (i < Length()) {
    if (IsLiteral(i)) {
      // A text that matches the literal carries it; without saved literals the character may
      // also be meant for the next position (a space is an empty one), and goes there when it
      // fits.
      delimited = false;
      if (v < len && Text[v] == Position(i).Literal) {
        Char out = 0;
        if (FSave || (Text[v] != ' ' && !Accepts(NextInput(i), Text[v], out))) {
          ++v;
          delimited = true;
        }
      }
      ++i;
      continue;
    }
    const Integer end = groupEnd(i);
    const bool closed = end < Length();
    const Char closing = closed ? Position(end).Literal : 0;
    // The closing literal ends the group wherever the text has it, even where the group's
    // positions would take the character: "1-2" in cc-cc is 1_-2_. A space is an empty position.
    auto closes = [&](Char c) { return closed && c == closing && c != ' '; };
    // With '!', a group the text writes out longer than its positions keeps its right end, as
    // a four-digit year in a two-digit field keeps the year's last digits.
    const bool keepRightEnd =
        FReverse && (closed ? closing != ' ' && Text.find(closing, v) != AnsiString::npos : delimited);
    const Integer width = end - i;
    AnsiString group;  // the group's characters, blanks for those that do not fit
    Integer at = i;
    bool closedByText = false;
    while (v < len && (at < end || keepRightEnd)) {
      const Char c = Text[v];
      if (closes(c)) {
        closedByText = true;
        break;
      }
      Char out = 0;
      // Beyond the positions, each character is judged at the last one; only the last width stay.
      const bool fits = Accepts(std::min(at, end - 1), c, out);
      ++v;
      group += fits && c != FBlank ? out : FBlank;
      ++at;
    }
    if (static_cast<Integer>(group.size()) > width) group.erase(0, group.size() - static_cast<size_t>(width));
    Integer shift = FReverse ? width - static_cast<Integer>(group.size()) : 0;
    // A group of mixed positions stays at its start when its characters would not fit further on.
    for (size_t k = 0; k < group.size() && shift > 0; ++k) {
      Char out = 0;
      if (group[k] != FBlank && !Accepts(i + shift + static_cast<Integer>(k), group[k], out)) shift = 0;
    }
    for (size_t k = 0; k < group.size(); ++k) {
      Char c = group[k];
      if (c != FBlank && !Accepts(i + shift + static_cast<Integer>(k), c, c)) c = FBlank;
      r[static_cast<size_t>(i + shift) + k] = c;
    }
    i = end;
    if (closedByText) {
      // The literal that ended the group is the mask's, whatever the next position would take.
      ++v;
      ++i;
      delimited = true;
    }
  }
  return r;
}

AnsiString TEditMask::fitFromRight(const AnsiString& Text) const {
  AnsiString r = EmptyText();
  Integer v = static_cast<Integer>(Text.size());
  Integer i = Length() - 1;
  while (i >= 0 && v > 0) {
    const Char c = Text[static_cast<size_t>(v - 1)];
    if (IsLiteral(i)) {
      // The mirror of the left-to-right rule: a matching character is the literal unless the
      // input position before it takes it.
      Char out = 0;
      if (c == Position(i).Literal && c != ' ' && !Accepts(PrevInput(i), c, out)) --v;
      --i;
      continue;
    }
    const Integer start = groupStart(i);
    const bool opened = start > 0;
    const Char opening = opened ? Position(start - 1).Literal : 0;
    if (opened && c == opening && c != ' ') {
      // The literal that opens the group ends it: its remaining positions stay empty.
      --v;
      i = start - 2;
      continue;
    }
    Char out = 0;
    if (c != FBlank && Accepts(i, c, out)) r[static_cast<size_t>(i)] = out;
    --v;
    --i;
  }
  return r;
}

AnsiString TEditMask::FitEditText(const AnsiString& EditText) const {
  AnsiString r = EmptyText();
  for (Integer i = 0; i < Length() && i < static_cast<Integer>(EditText.size()); ++i) {
    if (IsLiteral(i)) continue;
    Char out = 0;
    const Char c = EditText[static_cast<size_t>(i)];
    if (c != FBlank && Accepts(i, c, out)) r[static_cast<size_t>(i)] = out;
  }
  return r;
}

AnsiString TEditMask::TextOf(const AnsiString& EditText) const {
  AnsiString r;
  for (Integer i = 0; i < Length(); ++i) {
    if (IsLiteral(i)) {
      if (FSave) r += Position(i).Literal;
    } else {
      r += empty(EditText, i) ? ' ' : EditText[static_cast<size_t>(i)];
    }
  }
  // Without its literals the text has no shape to keep: what the user left empty at the end is
  // not part of it ("12", not "12     "). Filled from the right ('!'), the end is where the text
  // sits, and its blanks say how far from it.
  if (!FSave && !FReverse) r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

Integer TEditMask::FirstEmptyRequired(const AnsiString& EditText) const {
  for (Integer i = 0; i < Length(); ++i)
    if (!IsLiteral(i) && Position(i).Required && empty(EditText, i)) return i;
  return -1;
}

void TEditMask::alignGroupRight(AnsiString& EditText, Integer Start, Integer End) const {
  AnsiString filled;
  for (Integer k = Start; k < End; ++k)
    if (!empty(EditText, k)) filled += EditText[static_cast<size_t>(k)];
  const Integer first = End - static_cast<Integer>(filled.size());
  AnsiString moved = EditText;
  for (Integer k = Start; k < End; ++k) {
    Char c = k < first ? FBlank : filled[static_cast<size_t>(k - first)];
    // A character moved right must still fit where it lands; otherwise the group stays.
    Char out = c;
    if (c != FBlank && !Accepts(k, c, out)) return;
    moved[static_cast<size_t>(k)] = out;
  }
  EditText = moved;
}

bool TEditMask::Type(AnsiString& EditText, Integer& Caret, Char C) const {
  if (static_cast<Integer>(EditText.size()) != Length()) EditText = FitEditText(EditText);
  Integer p = std::max(Caret, 0);
  if (p >= Length()) return false;
  if (IsLiteral(p)) {
    // Typing the literal that stands at the caret steps over it.
    if (C == Position(p).Literal) {
      Caret = NextInput(p + 1);
      return true;
    }
    p = NextInput(p);
    if (p >= Length()) return false;
  }
  Char out = 0;
  if (Accepts(p, C, out) && C != FBlank) {
    EditText[static_cast<size_t>(p)] = out;
    Caret = NextInput(p + 1);
    return true;
  }
  // A literal the caret has just been moved past is typed over without effect, so a text with
  // its literals goes in as well as one without.
  for (Integer k = p - 1; k >= 0 && IsLiteral(k); --k)
    if (C == Position(k).Literal) {
      Caret = p;
      return true;
    }
  // The literal that closes the group ends the group early.
  const Integer end = groupEnd(p);
  if (end < Length() && C == Position(end).Literal) {
    if (FReverse) alignGroupRight(EditText, groupStart(p), end);
    Caret = NextInput(end + 1);
    return true;
  }
  return false;
}

void TEditMask::Clear(AnsiString& EditText, Integer From, Integer To) const {
  if (static_cast<Integer>(EditText.size()) != Length()) EditText = FitEditText(EditText);
  for (Integer i = std::max(From, 0); i < std::min(To, Length()); ++i)
    if (!IsLiteral(i)) EditText[static_cast<size_t>(i)] = FBlank;
}

bool TEditMask::Paste(AnsiString& EditText, Integer& Caret, const AnsiString& S) const {
  AnsiString t = static_cast<Integer>(EditText.size()) == Length() ? EditText : FitEditText(EditText);
  Integer c = Caret;
  for (Char ch : S) {
    if (NextInput(c) >= Length()) break;
    if (!Type(t, c, ch)) return false;
  }
  EditText = t;
  Caret = c;
  return true;
}

AnsiString FormatMaskText(const AnsiString& EditMask, const AnsiString& Value) {
  TEditMask m(EditMask);
  if (m.Empty()) return Value;
  AnsiString r = m.Fit(Value);
  for (Integer i = 0; i < m.Length(); ++i)
    if (!m.IsLiteral(i) && r[static_cast<size_t>(i)] == m.Blank()) r[static_cast<size_t>(i)] = ' ';
  return r;
}

Integer MaskGetFldSeparator(const AnsiString& EditMask) {
  TMaskScan s = scanMask(EditMask);
  return s.Separator == AnsiString::npos ? 0 : static_cast<Integer>(s.Separator + 1);
}

bool MaskGetMaskSave(const AnsiString& EditMask) { return scanMask(EditMask).Save; }

Char MaskGetMaskBlank(const AnsiString& EditMask) { return scanMask(EditMask).Blank; }

TMaskCharType MaskGetCharType(const AnsiString& EditMask, Integer MaskOffset) {
  if (MaskOffset < 1 || MaskOffset > static_cast<Integer>(EditMask.size())) return mcNone;
  return scanMask(EditMask).Types[static_cast<size_t>(MaskOffset - 1)];
}

TMaskDirectives MaskGetCurrentDirectives(const AnsiString& EditMask, Integer MaskOffset) {
  if (MaskOffset < 1 || MaskOffset > static_cast<Integer>(EditMask.size())) return {};
  return scanMask(EditMask).Dirs[static_cast<size_t>(MaskOffset - 1)];
}

Char MaskIntlLiteralToChar(Char IChar) {
  if (IChar == mMskTimeSeparator) return FormatSettings.TimeSeparator;
  if (IChar == mMskDateSeparator) return FormatSettings.DateSeparator;
  return IChar;
}

Integer MaskOffsetToOffset(const AnsiString& EditMask, Integer MaskOffset) {
  if (MaskOffset < 1 || MaskOffset > static_cast<Integer>(EditMask.size())) return -1;
  return scanMask(EditMask).EditPos[static_cast<size_t>(MaskOffset - 1)];
}

bool IsLiteralChar(const AnsiString& EditMask, Integer Offset) { return TEditMask(EditMask).IsLiteral(Offset); }

}  // namespace vcl
