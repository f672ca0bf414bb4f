/*
 * Reads numbers, dates and times from text by moving one cursor over it. ScanDate and ScanTime
 * pull numbers, separators and markers from a shared TScanner, so a time is read from where the
 * date stopped. Each checks its ranges before it writes a result: whole days for a date, a
 * fraction of a day for a time. The public functions then decide whether text left over after a
 * successful scan matters, and fall back to the default when a scan fails.
 */
#include "util/Kvdates.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"

namespace Kvdates {

using vcl::Word;

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// A cursor over the text with the reading primitives of the grammar. Every primitive skips
// blanks (spaces only) first; positions are 0-based here.
class TScanner {
 public:
  explicit TScanner(const AnsiString& S) : FText(S) {}

  bool AtEnd() const { return FPos >= FText.size(); }

  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
  }

  // Digits are taken while the value so far is below 1000, so at most four significant digits
  // are read and the rest stay in the text.
  bool Number(Word& Value) {
    SkipBlanks();
    size_t start = FPos;
    unsigned v = 0;
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9' && v < 1000) {
      v = v * 10 + static_cast<unsigned>(FText[FPos] - '0');
      ++FPos;
    }
    // The loop stops at 9999 at the latest (999 * 10 + 9), which fits a Word.
    Value = static_cast<Word>(v);
    return FPos > start;
  }

  // On a mismatch only blanks are consumed, so the caller can go on to try something else at the
  // same place.
  bool Char(char C) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }

  bool Marker(const AnsiString& M) {
    SkipBlanks();
    // An empty marker must fail, or a locale without AM and PM strings would see AM in every time.
    // FPos never passes the end, so the subtraction cannot wrap.
    if (M.empty() || FText.size() - FPos < M.size()) return false;
    for (size_t i = 0; i < M.size(); ++i)
      if (vcl::AnsiLowerChar(FText[FPos + i]) != vcl::AnsiLowerChar(M[i])) return false;
    // The cursor moves only after a full match, which lets ScanTime try one marker after another.
    FPos += M.size();
    return true;
  }

 private:
  // Held by reference, so the text must outlive the scanner.
  const AnsiString& FText;
  size_t FPos = 0;
};

// The first d, m or y in the format decides: "dd/mm/yyyy" is DMY. Without any of them the order is
// MDY.
TDateOrder OrderOf(const AnsiString& ShortDateFormat) {
  for (char c : ShortDateFormat) {
    switch (c) {
      case 'D': case 'd': return TDateOrder::DMY;
      case 'M': case 'm': return TDateOrder::MDY;
      case 'Y': case 'y': return TDateOrder::YMD;
      default: break;
    }
  }
  return TDateOrder::MDY;
}

bool Leap(unsigned Y) { return Y % 4 == 0 && (Y % 100 != 0 || Y % 400 == 0); }

unsigned MonthDays(unsigned Y, unsigned M) {
  static constexpr unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return M == 2 && Leap(Y) ? 29 : days[M - 1];
}

// Days from 30 December 1899 to a valid date.
double Serial(unsigned Y, unsigned M, unsigned D) {
  long day = D;
  for (unsigned m = 1; m < M; ++m) day += MonthDays(Y, m);
  long i = static_cast<long>(Y) - 1;
  // For 1 January 1900, i is 1899: 693135 + 474 - 18 + 4 + 1 = 693596, less DateDelta (693594)
  // gives 2.
  return static_cast<double>(i * 365 + i / 4 - i / 100 + i / 400 + day - vcl::DateDelta);
}

Word CurrentYear() {
  Word y, m, d;
  vcl::DecodeDate(vcl::Date(), y, m, d);
  return y;
}

bool ScanDate(TScanner& Sc, double& Value) {
  const vcl::TFormatSettings& fs = vcl::FormatSettings;
  Word n1, n2, n3;
  if (!Sc.Number(n1) || !Sc.Char(fs.DateSeparator) || !Sc.Number(n2)) return false;
  TDateOrder order = OrderOf(fs.ShortDateFormat);
  unsigned y, m, d;
  // A second separator commits the text to a third number; without one the current year is used,
  // and YMD reads month before day.
  if (Sc.Char(fs.DateSeparator)) {
    if (!Sc.Number(n3)) return false;
    switch (order) {
      case TDateOrder::MDY: m = n1; d = n2; y = n3; break;
      case TDateOrder::DMY: d = n1; m = n2; y = n3; break;
      case TDateOrder::YMD: default: y = n1; m = n2; d = n3; break;
    }
    // One- and two-digit years fall in the 1900s: 5 becomes 1905.
    if (y <= 99) y += 1900;
  } else {
    y = CurrentYear();
    if (order == TDateOrder::DMY) {
      d = n1; m = n2;
    } else {
      m = n1; d = n2;
    }
  }
  Sc.SkipBlanks();
  // The month is checked before MonthDays uses it as an array index.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > MonthDays(y, m)) return false;
  Value = Serial(y, m, d);
  return true;
}

bool ScanTime(TScanner& Sc, double& Value) {
  const vcl::TFormatSettings& fs = vcl::FormatSettings;
  Word h, m, s = 0;
  if (!Sc.Number(h) || !Sc.Char(fs.TimeSeparator) || !Sc.Number(m)) return false;
  if (Sc.Char(fs.TimeSeparator) && !Sc.Number(s)) return false;
  int base = -1;
  // The locale's markers are tried before the plain ones; base stays -1 when none is found, which
  // leaves the 24-hour reading.
  if (Sc.Marker(fs.TimeAMString) || Sc.Marker("AM"))
    base = 0;
  else if (Sc.Marker(fs.TimePMString) || Sc.Marker("PM"))
    base = 12;
  if (base >= 0) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0 and 12 PM becomes 12, while 1 PM becomes 13.
    if (h == 12) h = 0;
    h = static_cast<Word>(h + base);
  }
  Sc.SkipBlanks();
  if (h >= 24 || m >= 60 || s >= 60) return false;
  std::int64_t ms = std::int64_t{h} * 3600000 + std::int64_t{m} * 60000 + std::int64_t{s} * 1000;
  Value = static_cast<double>(ms) / 86400000.0;
  return true;
}

}  // namespace

Extended StrToFloatDef(const AnsiString& Text, Extended Default) {
  Extended v = 0;
  if (!vcl::TextToFloat(Text, v, vcl::FormatSettings) || !std::isfinite(v)) return Default;
  return v;
}

TDateTime StrToDateDef(const AnsiString& Text, TDateTime Default) {
  // With 0 as the default, both a failed conversion and a real zero go on to the date scan.
  Extended x = StrToFloatDef(Text, 0);
  if (x != 0) {
    // A serial beyond the range of TDateTime is no date at all.
    if (std::fabs(x) > std::numeric_limits<double>::max()) return Default;
    return static_cast<TDateTime>(x);
  }
  TScanner sc(Text);
  double d;
  if (ScanDate(sc, d) && sc.AtEnd()) return d;
  return Default;
}

TDateTime StrToTimeDef(const AnsiString& Text, TDateTime Default) {
  TScanner sc(Text);
  double t;
  if (ScanTime(sc, t) && sc.AtEnd()) return t;
  return Default;
}

TDateTime StrToDateTimeDef(const AnsiString& Text, TDateTime Default) {
  TScanner sc(Text);
  double d, t;
  if (!ScanDate(sc, d)) return Default;
  if (sc.AtEnd()) return d;
  if (!ScanTime(sc, t)) return Default;
  // In a negative TDateTime the fraction still counts forward within the day, so it is subtracted:
  // day -1 at 06:00 is -1.25, whereas -0.75 would mean day 0 at 18:00.
  return d >= 0 ? d + t : d - t;
}

}  // namespace Kvdates
