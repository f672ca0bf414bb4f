// Plain routines for applications: padding, searching and splitting byte strings, money, percent
// and column formatting for fixed-pitch reports, rounding, small file helpers, message boxes and a
// few lookup tables. Nothing here keeps state; locale settings are read from vcl::FormatSettings
// at each call.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "platform/system/Types.h"

namespace vcl {
class TStream;
class TStrings;
class TCanvas;
class TBitmap;
}  // namespace vcl

namespace Kelvproc {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Extended;
using vcl::Longint;
using vcl::Smallint;
using vcl::TDateTime;
using vcl::Word;

// 32-bit colour 00BBGGRR, red in the low byte.
using TColor = vcl::Longint;

// A set of byte characters: 32 bytes, bit c mod 8 of byte c div 8 set for a member c.
class TCharSet {
 public:
  constexpr TCharSet() = default;
  constexpr TCharSet(std::initializer_list<char> Members) {
    for (char c : Members) Include(c);
  }
  // The characters Lo to Hi inclusive.
  static constexpr TCharSet Range(char Lo, char Hi) {
    TCharSet s;
    for (unsigned c = static_cast<Byte>(Lo); c <= static_cast<Byte>(Hi); ++c) s.Include(static_cast<char>(c));
    return s;
  }
  constexpr TCharSet& Include(char C) {
    Byte c = static_cast<Byte>(C);
    FBits[c >> 3] = static_cast<Byte>(FBits[c >> 3] | (1u << (c & 7)));
    return *this;
  }
  constexpr bool Contains(char C) const {
    Byte c = static_cast<Byte>(C);
    return (FBits[c >> 3] >> (c & 7)) & 1u;
  }
  friend constexpr TCharSet operator+(TCharSet A, const TCharSet& B) {
    for (size_t i = 0; i < A.FBits.size(); ++i) A.FBits[i] = static_cast<Byte>(A.FBits[i] | B.FBits[i]);
    return A;
  }
  // The 32-byte image.
  constexpr const std::array<Byte, 32>& Bits() const { return FBits; }

 private:
  std::array<Byte, 32> FBits{};
};

// ---- padding and clipping ----

// Spaces (PadZ: the digit 0) in front up to Width; a longer text is never cut.
AnsiString Pad(const AnsiString& Text, Smallint Width);
AnsiString PadZ(const AnsiString& Text, Smallint Width);
// Padded in front (CPad) or behind (CPadR) with spaces, then cut to Width.
AnsiString CPad(const AnsiString& Text, Smallint Width);
AnsiString CPadR(const AnsiString& Text, Smallint Width);
// The first Width characters; a width of 0 or less gives the empty string.
AnsiString Clip(const AnsiString& Text, Smallint Width);

// ---- searching, replacing, splitting ----

// Every occurrence of Find, left to right, never searching the replacement text again. Without
// CaseSensitive, both sides are compared folded by the locale.
AnsiString ReplaceAll(const AnsiString& Find, const AnsiString& Replacement, const AnsiString& Text,
                      bool CaseSensitive);

// The comma-separated fields of Text: no trimming, a final empty field after a trailing comma,
// no fields at all in an empty text.
std::vector<AnsiString> CommaFields(const AnsiString& Text);
// Clears List and adds the comma-separated fields in order.
void Tokenize(const AnsiString& Text, vcl::TStrings& List);
// Comma field N (1-based), or the empty string.
AnsiString GetToken(const AnsiString& Text, Smallint N);
// Tab-separated field N (1-based); empty when the field does not exist or TabCount < N - 1.
AnsiString Gettabtext(Longint N, const AnsiString& Text, Longint TabCount);

// Position of the first Sub at or after From (below 1 counts as 1), or -1.
Smallint PosFromPos(const AnsiString& Sub, const AnsiString& Text, Smallint From);
// Letters-only case-insensitive searches; 0 when absent.
Longint CasePos(const AnsiString& Sub, const AnsiString& Text);
Smallint CasePosFromPos(const AnsiString& Sub, const AnsiString& Text, Smallint From);
// The first (letters-only case-insensitive) occurrence of Sub when the character before it is in
// Before (or it starts the text) and the one after it is in After (or it ends the text); else 0.
// Later occurrences are not looked at.
Smallint SinglePos(const AnsiString& Sub, const AnsiString& Text, const TCharSet& Before, const TCharSet& After);
// The run of Chars nearest at or before (Prev) / at or after (Next) Pos; empty when there is none.
// A Pos beyond the text counts from its last character.
AnsiString GetPrevToken(const AnsiString& Text, Byte Pos, const TCharSet& Chars);
AnsiString GetNextToken(const AnsiString& Text, Byte Pos, const TCharSet& Chars);

// ---- numbers in other bases ----

// Sum of the hexadecimal digit values by powers of 16 from the right, wrapping at 32 bits;
// characters that are not hexadecimal digits count 0.
Longint HextoInt(const AnsiString& Text);
// "0" for values of 0 or less, "" for a base outside 2 to 36, else digits 0-9 then A-Z.
AnsiString inttobase(Longint Value, Byte Base);

// ---- money, percent, dates, rounding ----

// Grouped number with 2 (Dollar) or 0 (DollarNC) decimals.
AnsiString Dollar(double Amount);
AnsiString DollarNC(double Amount);
// As Dollar, but empty for an amount that shows as zero.
AnsiString DollarNZ(double Amount);
// "$" and the Dollar text padded to 14 (DollarSign) or 10 (DollarSign10); a negative amount
// gets its minus in front of the dollar sign and one more space after it.
AnsiString DollarSign(double Amount);
AnsiString DollarSign10(double Amount);
// Empty for an amount that shows as zero, else DollarSign.
AnsiString DollarSignZ(double Amount);
// Grouped number with 2 or 3 decimals; no percent sign.
AnsiString Percent2(double Value);
AnsiString Percent3(double Value);
// Currency text with 2 (PDollar) or 0 decimals, with Width - length - 2 spaces in front when
// that is positive: callers rely on the padded text being Width - 2 long.
AnsiString PDollar(double Amount, Smallint Width);
AnsiString PDollarNC(double Amount, Smallint Width);
// "mm/dd/yy" with the locale's date separator.
AnsiString DateStr(TDateTime Date);
AnsiString DateNow();

// e^(Exponent * ln Base) in extended precision; Base must be positive.
double Pow(double Base, double Exponent);
double Pow10(double Exponent);
// Positive values are truncated; the others rounded to nearest, ties to even.
Longint Floor(Extended Value);
// Positive values are rounded to nearest, ties to even; the others truncated.
Longint Ceiling(Extended Value);
// Floor(Value * 10^Digits) / 10^Digits.
Extended TrueRound(Extended Value, Smallint Digits);

// 120-column report lines: Leading at column 1, ColText inserted so that it ends in column
// Column - 1 (ColFormat, never cut) or starts in column Column (ColFormatNorm, cut to 120).
AnsiString ColFormat(const AnsiString& ColText, const AnsiString& Leading, Smallint Column);
AnsiString ColFormatNorm(const AnsiString& ColText, const AnsiString& Leading, Smallint Column);

// ---- files ----
// Names may use '/' or '\' as separators; "C:\" style drives stand for the root. Errors are the
// stream exceptions of vcl (EFOpenError, EFCreateError, EReadError, EWriteError).

void CopyFile(const AnsiString& Source, const AnsiString& Dest);
// Copies the ordinary files (no directories, no dot files, nothing but regular files) matching
// Mask (a directory and a name pattern with * and ?, case-insensitive) into Directory, in sorted
// name order. With Confirm, an existing target is overwritten only when the user answers Yes.
void CopyFiles(const AnsiString& Mask, const AnsiString& Directory, bool Confirm);
// Absolute position of the first occurrence of Text from the stream's position, or -1 (also for
// an empty Text). The stream is left after the last block read.
Longint SearchFile(const AnsiString& Text, vcl::TStream& Stream);
// Creates every directory of Path up to its last separator, ignoring failures.
void MkTree(const AnsiString& Path);
// Creates (or overwrites) the file with Count bytes of Buffer.
void FastFile(const AnsiString& FileName, const void* Buffer, Longint Count);
// Reads min(Count, file size) bytes from the start of the file; returns how many.
Longint LoadFile(const AnsiString& FileName, void* Buffer, Longint Count);

// Loads a binary form file (with or without the designer's resource header) into Lines as its
// text form, one line per item.
void LoadDFM(const AnsiString& FileName, vcl::TStrings* Lines);
// Writes the text form in Lines to the file as a binary form file with a resource header. The text
// is converted before the file is touched, so text with an error leaves an existing file as it was.
void SaveDFM(const AnsiString& FileName, vcl::TStrings* Lines);

// ---- messages ----

// Information box with an OK button for a text, an integer or a number (FloatToStr).
void Msg(const AnsiString& Text);
void MsgI(Longint Value);
void MsgF(double Value);

// The built input dialog: a prompt, an edit holding Value (all selected) and OK and Cancel buttons,
// shown modally. True and the edited text in Value when closed with OK; Value stays otherwise.
bool kvInputQuery(const AnsiString& Caption, const AnsiString& Prompt, AnsiString& Value);
// kvInputQuery with Value = Default; the default when cancelled.
AnsiString kvInputBox(const AnsiString& Caption, const AnsiString& Prompt, const AnsiString& Default);

// ---- tables ----

// The window message's name padded to 24 characters, or "UNKNOWN: " and the number.
AnsiString MsgToStr(Word Message);
// Two-letter postal code of a state name as stored (case-insensitive); "??" for "?", else "".
AnsiString StateAbrv(const AnsiString& Name);
// Codes 1 to 51 in alphabetical order; "??" for any other number.
AnsiString IntToState(Smallint N);
// The 17-colour palette index of a colour (0 for colours outside it) and back (black outside 0-16).
Byte ColorToByte(TColor Color);
TColor ByteToColor(Byte Index);

// Draws Bitmap with its top-left at (X, Y), leaving Canvas unchanged where the bitmap has the
// colour Transparent: two work copies (that colour made black, and made white) are combined with
// the destination by source-AND and then source-OR.
void DrawTrans(vcl::TCanvas* Canvas, Smallint X, Smallint Y, vcl::TBitmap* Bitmap, TColor Transparent);

}  // namespace Kelvproc
