// The edit-mask language of masked edits, without any control: parsing a mask into positions,
// fitting a text into them, reading the text back, and the editing steps (typing, clearing,
// pasting) a masked edit performs on its edit text. A mask has up to three fields separated by
// ';': the mask itself, whether literals are saved in the text ('0' = not), and the character
// shown in empty positions ('_' when absent).
#pragma once

#include <vector>

#include "platform/system/Sets.h"
#include "platform/system/Types.h"

namespace vcl {

constexpr Char MaskFieldSeparator = ';';
constexpr Char MaskNoSave = '0';
constexpr Char DefaultBlank = '_';

// The characters of the mask field.
constexpr Char mDirReverse = '!';
constexpr Char mDirUpperCase = '>';
constexpr Char mDirLowerCase = '<';
constexpr Char mDirLiteral = '\\';
constexpr Char mMskAlpha = 'L';
constexpr Char mMskAlphaOpt = 'l';
constexpr Char mMskAlphaNum = 'A';
constexpr Char mMskAlphaNumOpt = 'a';
constexpr Char mMskAscii = 'C';
constexpr Char mMskAsciiOpt = 'c';
constexpr Char mMskNumeric = '0';
constexpr Char mMskNumericOpt = '9';
constexpr Char mMskNumSymOpt = '#';
constexpr Char mMskTimeSeparator = ':';
constexpr Char mMskDateSeparator = '/';
constexpr Char mMskSpace = '_';

enum TMaskCharType { mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField };
enum TMaskDirective { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
using TMaskDirectives = Set<TMaskDirective>;

// What one position of the edit text takes.
enum TMaskInput : Byte { miLiteral, miAlpha, miAlphaNum, miAscii, miDigit, miDigitSign };
enum TMaskCase : Byte { mkNone, mkUpper, mkLower };

struct TMaskPosition {
  TMaskInput Input = miLiteral;
  bool Required = false;
  TMaskCase Case = mkNone;
  Char Literal = ' ';      // what a literal position shows
  Integer MaskOffset = 0;  // 1-based index of the mask character that made the position
};

// A parsed mask. The locale's date and time separators are read when the mask is parsed.
class TEditMask {
 public:
  TEditMask() = default;
  explicit TEditMask(const AnsiString& EditMask);

  // No positions: the edit behaves as if it had no mask.
  bool Empty() const { return FPositions.empty(); }
  Integer Length() const { return static_cast<Integer>(FPositions.size()); }
  const TMaskPosition& Position(Integer Index) const { return FPositions[static_cast<size_t>(Index)]; }
  bool SaveLiterals() const { return FSave; }
  Char Blank() const { return FBlank; }
  bool Reverse() const { return FReverse; }
  // Whether the locale's separators are still those the mask was parsed with.
  bool SeparatorsCurrent() const;

  bool IsLiteral(Integer Index) const { return Index >= 0 && Index < Length() && Position(Index).Input == miLiteral; }
  // Whether C may stand at input position Index; Out is C after the position's case rule.
  bool Accepts(Integer Index, Char C, Char& Out) const;
  // The first input position at or after Index (Length when none).
  Integer NextInput(Integer Index) const;
  // The last input position before Index (-1 when none).
  Integer PrevInput(Integer Index) const;

  // The edit text of an empty edit: literals, and the blank character in every input position.
  AnsiString EmptyText() const;
  // The edit text for a text: each group of input positions takes the text's characters up to
  // the literal that closes the group (even one the positions would take), a literal of the text
  // matching the mask's is passed over, characters that do not fit leave their position empty.
  // With '!' a short group is aligned to its right end, a group the text writes out longer than
  // the positions keeps its right end, and a mask that does not save literals is filled from the
  // right as a whole. Reading the result back with TextOf gives the text again whenever the text
  // fitted.
  AnsiString Fit(const AnsiString& Text) const;
  // An edit text taken position by position: literals are the mask's, characters that do not fit
  // their position become blanks. Characters beyond the mask are dropped.
  AnsiString FitEditText(const AnsiString& EditText) const;
  // The text of an edit text: literals only when the mask saves them, empty positions as spaces
  // (trailing ones dropped when it does not, unless '!' fills it from the right).
  AnsiString TextOf(const AnsiString& EditText) const;
  // The first required input position that is empty, or -1.
  Integer FirstEmptyRequired(const AnsiString& EditText) const;

  // ---- the editing steps; EditText must be an edit text of this mask (Length characters) ----
  // Types C at the caret: an input position takes a character that fits and the caret moves to
  // the next input position; a character that matches the literal closing the current group
  // moves past that literal (with '!' the group's characters move to its right end first).
  // False (nothing changed) when the character is refused.
  bool Type(AnsiString& EditText, Integer& Caret, Char C) const;
  // Blanks the input positions in [From, To).
  void Clear(AnsiString& EditText, Integer From, Integer To) const;
  // Types S from the caret as a whole: false, and nothing changed, when one of its characters is
  // refused; characters beyond the last position are dropped.
  bool Paste(AnsiString& EditText, Integer& Caret, const AnsiString& S) const;

 private:
  // The end (exclusive) of the group of input positions that starts at or contains Index.
  Integer groupEnd(Integer Index) const;
  Integer groupStart(Integer Index) const;
  bool empty(const AnsiString& EditText, Integer Index) const;
  void alignGroupRight(AnsiString& EditText, Integer Start, Integer End) const;
  // Fit for a reversed mask that does not save literals: the text from its end into the positions
  // from theirs.
  AnsiString fitFromRight(const AnsiString& Text) const;

  std::vector<TMaskPosition> FPositions;
  bool FSave = true;
  Char FBlank = DefaultBlank;
  bool FReverse = false;
  Char FDateSeparator = '/';
  Char FTimeSeparator = ':';
};

// Value as a masked edit with EditMask shows it: fitted into the mask, literals included and
// empty positions as spaces. Without mask positions, Value itself.
AnsiString FormatMaskText(const AnsiString& EditMask, const AnsiString& Value);
// 1-based index of the separator that ends the mask field, 0 when the mask has only that field.
Integer MaskGetFldSeparator(const AnsiString& EditMask);
// False when the second field starts with '0'.
bool MaskGetMaskSave(const AnsiString& EditMask);
// The first character of the third field, or DefaultBlank.
Char MaskGetMaskBlank(const AnsiString& EditMask);
// What the character at the 1-based MaskOffset of EditMask is (mcNone outside the mask).
TMaskCharType MaskGetCharType(const AnsiString& EditMask, Integer MaskOffset);
// The directives in force at MaskOffset: '!' anywhere in the mask field, the last case
// directive before it, and mdLiteralChar for an escaped character.
TMaskDirectives MaskGetCurrentDirectives(const AnsiString& EditMask, Integer MaskOffset);
// The locale's separator for ':' and '/', any other character itself.
Char MaskIntlLiteralToChar(Char IChar);
// The 0-based edit-text position made by the mask character at MaskOffset, -1 when that character
// makes none (directives, escapes, the other fields).
Integer MaskOffsetToOffset(const AnsiString& EditMask, Integer MaskOffset);
// Whether the 0-based edit-text position Offset is a literal of EditMask.
bool IsLiteralChar(const AnsiString& EditMask, Integer Offset);

}  // namespace vcl
