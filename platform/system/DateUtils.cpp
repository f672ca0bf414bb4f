// Day numbers count from 1 January 0001 in the proleptic Gregorian calendar and are shifted to the
// 30 December 1899 origin; times round to whole milliseconds before they are taken apart, so a
// value a hair below midnight reads as the next day's 0:00 rather than as 23:59:59.1000.
#include "platform/system/DateUtils.h"

#include <time.h>

#include <cmath>
#include <cstring>

#include "platform/system/SysUtils.h"

namespace vcl {

namespace {

// The integer twin of MSecsPerDay, for exact division and remainder.
constexpr Integer kMSecsPerDay = 86400000;
constexpr Word kDaysPerMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                       {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The whole days (signed, truncated toward zero) and the milliseconds of the time, which is
// positive also before the origin. False for values no calendar date corresponds to.
bool splitDateTime(TDateTime v, Int64& days, Integer& msec) {
  // NaN and the infinities fail first. The bound lies a little above day 2958465, which is 31
  // December 9999, and keeps the milliseconds well inside Int64.
  if (!std::isfinite(v) || std::fabs(v) > 3000000.0) return false;
  // Works on the absolute value and gives the sign back to the days alone: -1.25 is 108000000 ms,
  // which splits into 1 day and 21600000 ms, so the result is day -1 at 6:00.
  long double total = std::round(std::fabs(static_cast<long double>(v)) * MSecsPerDay);
  auto t = static_cast<Int64>(total);
  days = t / kMSecsPerDay;
  msec = static_cast<Integer>(t % kMSecsPerDay);
  if (v < 0) days = -days;
  return true;
}

struct TClock {
  Word Year, Month, Day, Hour, Min, Sec, MSec;
};

// Takes one reading of the clock for all fields, so the date and the time belong to the same
// instant. tm counts years from 1900 and months from 0.
TClock nowLocal() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  return TClock{static_cast<Word>(t.tm_year + 1900), static_cast<Word>(t.tm_mon + 1), static_cast<Word>(t.tm_mday),
                static_cast<Word>(t.tm_hour),        static_cast<Word>(t.tm_min),     static_cast<Word>(t.tm_sec),
                static_cast<Word>(ts.tv_nsec / 1000000)};
}

}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// Gives 0 for a month outside 1..12 instead of indexing past the table.
Word DaysInAMonth(Word Year, Word Month) {
  if (Month < 1 || Month > 12) return 0;
  return kDaysPerMonth[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  // The month is tested before DaysInAMonth is asked, and Date is left untouched on failure.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  Int64 days = Day;
  for (Word m = 1; m < Month; ++m) days += DaysInAMonth(Year, m);
  Int64 y = Year - 1;
  // Adds the days of all full years before this one, with their leap days. For 1 January 1900, y
  // is 1899 and the sum is 1 + 693135 + 474 - 18 + 4 = 693596; less the origin's 693594 that is
  // day 2.
  days += y * 365 + y / 4 - y / 100 + y / 400;
  Date = static_cast<TDateTime>(days - DateDelta);
  return true;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  // The largest accepted time, 23:59:59.999, sums to 86399999 and so stays short of a full day.
  Integer ms = Hour * 3600000 + Min * 60000 + Sec * 1000 + MSec;
  Time = static_cast<TDateTime>(ms / MSecsPerDay);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime d;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime t;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  // Cleared first, so that every early return reports 0/0/0; the formatting code relies on this to
  // leave out month names.
  Year = Month = Day = 0;
  Int64 days;
  Integer ms;
  if (!splitDateTime(Date, days, ms)) return;
  Int64 t = days + DateDelta;  // 1 is 1 January 0001
  if (t <= 0) return;
  // Days in 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097.
  constexpr Int64 D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
  // From here on days count from 0, as the divisions below need.
  --t;
  Int64 y = 1 + (t / D400) * 400;
  t %= D400;
  Int64 i = t / D100, d = t % D100;
  // The last day of a 400-year cycle divides into a fifth century that does not exist. For 31
  // December 400, t is 146096, which gives i = 4 and d = 0; this turns it into century 3 with day
  // 36524.
  if (i == 4) {
    --i;
    d += D100;
  }
  y += i * 100;
  y += (d / D4) * 4;
  d %= D4;
  i = d / D1;
  d %= D1;
  // The same correction for the last day of a leap year: 31 December of year 4 has d = 1460,
  // giving i = 4, and becomes year index 3 with day 365.
  if (i == 4) {
    --i;
    d += D1;
  }
  y += i;
  if (y > 9999) return;
  Word m = 1;
  // Here d is the zero-based day of the year, so the loop stops by December.
  while (d >= DaysInAMonth(static_cast<Word>(y), m)) {
    d -= DaysInAMonth(static_cast<Word>(y), m);
    ++m;
  }
  Year = static_cast<Word>(y);
  Month = m;
  Day = static_cast<Word>(d + 1);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  Int64 days;
  Integer ms = 0;
  // A value that cannot be split reads as midnight.
  if (!splitDateTime(Time, days, ms)) ms = 0;
  Hour = static_cast<Word>(ms / 3600000);
  Min = static_cast<Word>(ms / 60000 % 60);
  Sec = static_cast<Word>(ms / 1000 % 60);
  MSec = static_cast<Word>(ms % 1000);
}

Word DayOfWeek(TDateTime Date) {
  Int64 days;
  Integer ms;
  if (!splitDateTime(Date, days, ms)) return 0;
  // 1 January 0001 was a Monday.
  Int64 t = days + DateDelta;
  // Sunday is 1 and Saturday 7; day 0, 30 December 1899, gives 7. The second remainder brings days
  // before the year 1, where % is negative, back into 0..6.
  return static_cast<Word>(((t % 7) + 7) % 7 + 1);
}

TDateTime Date() {
  TClock c = nowLocal();
  return EncodeDate(c.Year, c.Month, c.Day);
}

TDateTime Time() {
  TClock c = nowLocal();
  return EncodeTime(c.Hour, c.Min, c.Sec, c.MSec);
}

TDateTime Now() {
  // One reading serves both halves, so midnight cannot fall between them. Plain addition holds
  // because today lies after the origin; TryStrToDateTime has to handle earlier dates as well.
  TClock c = nowLocal();
  return EncodeDate(c.Year, c.Month, c.Day) + EncodeTime(c.Hour, c.Min, c.Sec, c.MSec);
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

struct TParts {
  Word Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, DayOfWeek = 0;
};

// Changes a to z only; bytes of accented letters pass through as they are.
Char upper(Char c) { return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 32) : c; }

bool startsWithNoCase(const AnsiString& s, size_t i, const char* word) {
  for (size_t k = 0; word[k]; ++k)
    if (i + k >= s.size() || upper(s[i + k]) != upper(word[k])) return false;
  return true;
}

// Widens with zeros but never cuts: 123 padded to 2 stays "123".
AnsiString pad(Integer v, int width) {
  AnsiString s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// True when the pattern asks for a 12-hour clock somewhere outside its quoted text.
bool usesTwelveHours(const AnsiString& f) {
  Char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (quote) {
      if (f[i] == quote) quote = 0;
    } else if (f[i] == '"' || f[i] == '\'') {
      quote = f[i];
    } else if (startsWithNoCase(f, i, "am/pm") || startsWithNoCase(f, i, "a/p") || startsWithNoCase(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// Appends p to out as the pattern f asks, calling itself for patterns that stand for a configured
// one. The 12-hour choice and the last letter seen belong to one call, so a nested time pattern
// follows its own am/pm marker and not the outer one.
void formatInto(AnsiString& out, const AnsiString& f, const TParts& p, bool hasTime, const TFormatSettings& fs,
                int depth) {
  // Nested patterns (c, ddddd, t, ...) may name each other; two levels are enough for any sane setting.
  if (depth > 2) return;
  bool twelve = usesTwelveHours(f);
  Char last = 0;  // the last pattern letter, so that m after h means minutes
  size_t i = 0, n = f.size();
  // The letter must be passed in upper case, and mixed case counts as one run.
  auto runOf = [&](Char letter) {
    size_t k = i;
    while (k < n && upper(f[k]) == letter) ++k;
    return k - i;
  };
  while (i < n) {
    Char c = f[i];
    Char u = upper(c);
    // A run of one pattern letter is one token: "hhh" is the two-digit hour, not "hh" then "h".
    size_t len = u != 0 && std::strchr("YMDHNSZTC", u) ? runOf(u) : 1;
    switch (u) {
      case 'Y':
        out += len <= 2 ? pad(p.Year % 100, 2) : pad(p.Year, 4);
        break;
      case 'M':
        // In "hh:mm" the colon leaves last at 'H', so mm prints minutes; in "mm/dd" it is still 0
        // and mm prints the month.
        if (last == 'H') {
          out += pad(p.Min, len == 1 ? 1 : 2);
        } else if (len == 1) {
          out += std::to_string(p.Month);
        } else if (len == 2) {
          out += pad(p.Month, 2);
        } else if (p.Month >= 1 && p.Month <= 12) {
          out += (len == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[p.Month - 1];
        }
        break;
      case 'D':
        switch (len) {
          case 1: out += std::to_string(p.Day); break;
          case 2: out += pad(p.Day, 2); break;
          case 3:
          case 4:
            if (p.DayOfWeek >= 1 && p.DayOfWeek <= 7) out += (len == 3 ? fs.ShortDayNames : fs.LongDayNames)[p.DayOfWeek - 1];
            break;
          case 5: formatInto(out, fs.ShortDateFormat, p, hasTime, fs, depth + 1); break;
          default: formatInto(out, fs.LongDateFormat, p, hasTime, fs, depth + 1); break;
        }
        break;
      case 'H': {
        Word h = p.Hour;
        if (twelve) {
          // Hours 0 and 12 both show as 12, and 13 as 1.
          h %= 12;
          if (h == 0) h = 12;
        }
        out += pad(h, len == 1 ? 1 : 2);
        break;
      }
      case 'N':
        out += pad(p.Min, len == 1 ? 1 : 2);
        break;
      case 'S':
        out += pad(p.Sec, len == 1 ? 1 : 2);
        break;
      case 'Z':
        // Only three or more letters pad: 7 ms is "7" for z and zz, "007" for zzz.
        out += len >= 3 ? pad(p.MSec, 3) : std::to_string(p.MSec);
        break;
      case 'T':
        formatInto(out, len == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, hasTime, fs, depth + 1);
        break;
      case 'C':
        formatInto(out, fs.ShortDateFormat, p, hasTime, fs, depth + 1);
        if (hasTime) {
          out += ' ';
          formatInto(out, fs.LongTimeFormat, p, hasTime, fs, depth + 1);
        }
        break;
      case 'A':
        if (startsWithNoCase(f, i, "am/pm")) {
          // A is not a run letter, so len was 1 and has to be set to the marker's full length to
          // skip it.
          len = 5;
          bool pm = p.Hour >= 12;
          // The marker keeps the letter case it is written in.
          out += pm ? f.substr(i + 3, 2) : f.substr(i, 2);
        } else if (startsWithNoCase(f, i, "a/p")) {
          len = 3;
          out += p.Hour >= 12 ? f[i + 2] : f[i];
        } else if (startsWithNoCase(f, i, "ampm")) {
          len = 4;
          // This form prints the configured strings, where the other two copy from the pattern.
          out += p.Hour >= 12 ? fs.TimePMString : fs.TimeAMString;
        } else {
          out += c;
        }
        break;
      case '/':
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      case '"':
      case '\'': {
        size_t end = f.find(c, i + 1);
        // A quote that is never closed takes the rest of the pattern as text; the closing quote is
        // counted in len only when there is one.
        if (end == AnsiString::npos) end = n;
        out += f.substr(i + 1, end - i - 1);
        len = end - i + (end < n ? 1 : 0);
        break;
      }
      default:
        out += c;
        break;
    }
    // Only letters are remembered. Separators and quoted text leave last alone, since u is then
    // not a letter.
    if (u >= 'A' && u <= 'Z') last = u;
    i += len;
  }
}

TParts partsOf(TDateTime v, bool& hasTime) {
  TParts p;
  DecodeDate(v, p.Year, p.Month, p.Day);
  DecodeTime(v, p.Hour, p.Min, p.Sec, p.MSec);
  p.DayOfWeek = DayOfWeek(v);
  // Milliseconds alone do not make a time worth showing: "c" shows seconds at most.
  hasTime = p.Hour || p.Min || p.Sec;
  return p;
}

}  // namespace

AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime, const TFormatSettings& Settings) {
  bool hasTime = false;
  TParts p = partsOf(DateTime, hasTime);
  AnsiString out;
  // An empty pattern means "c", the short date with the long time unless that is 0:00:00.
  formatInto(out, Format.empty() ? AnsiString("c") : Format, p, hasTime, Settings, 0);
  return out;
}

AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings);
}

AnsiString DateToStr(TDateTime Date) { return FormatDateTime("ddddd", Date); }
AnsiString TimeToStr(TDateTime Time) { return FormatDateTime("tt", Time); }
AnsiString DateTimeToStr(TDateTime DateTime) { return FormatDateTime("c", DateTime); }

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// The first d, m or y of the pattern decides, so "yyyy-mm-dd" gives YMD; a pattern with none of
// them counts as month first.
TDateOrder dateOrder(const AnsiString& f) {
  for (Char c : f) {
    switch (upper(c)) {
      case 'D': return TDateOrder::DMY;
      case 'M': return TDateOrder::MDY;
      case 'Y': return TDateOrder::YMD;
      default: break;
    }
  }
  return TDateOrder::MDY;
}

// Reads a date or time from left to right over one position, skipping blanks before each piece. It
// keeps references, so the text and the settings must outlive it. A failed Date or Time may leave
// the position moved, so callers give up instead of trying again.
class TScanner {
 public:
  TScanner(const AnsiString& s, const TFormatSettings& fs) : S(s), FS(fs) {}

  void SkipBlanks() {
    while (Pos < S.size() && S[Pos] == ' ') ++Pos;
  }
  bool AtEnd() const { return Pos >= S.size(); }

  // At most four significant digits; Digits counts every digit taken, leading zeros included.
  bool Number(Word& value, int& digits) {
    SkipBlanks();
    size_t start = Pos;
    // Stops once v reaches 1000, so it never exceeds 9999 and fits a Word. Of "12345" it takes
    // 1234, and the 5 left over makes the caller fail.
    unsigned v = 0;
    while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9' && v < 1000) v = v * 10 + static_cast<unsigned>(S[Pos++] - '0');
    digits = static_cast<int>(Pos - start);
    value = static_cast<Word>(v);
    return digits > 0;
  }
  bool Number(Word& value) {
    int digits;
    return Number(value, digits);
  }

  bool Separator(Char sep) {
    SkipBlanks();
    if (Pos < S.size() && S[Pos] == sep) {
      ++Pos;
      return true;
    }
    return false;
  }

  bool Marker(const AnsiString& marker) {
    SkipBlanks();
    // An empty marker must not match, or a locale without an AM string would have each time read
    // as AM.
    if (marker.empty() || Pos + marker.size() > S.size()) return false;
    if (!AnsiSameText(S.substr(Pos, marker.size()), marker)) return false;
    Pos += marker.size();
    return true;
  }

  bool Date(TDateTime& value) {
    Word n1, n2, n3;
    int d3 = 0;
    if (!Number(n1) || !Separator(FS.DateSeparator) || !Number(n2)) return false;
    TDateOrder order = dateOrder(FS.ShortDateFormat);
    Word y, m, d;
    if (Separator(FS.DateSeparator)) {
      if (!Number(n3, d3)) return false;
      switch (order) {
        case TDateOrder::MDY: m = n1, d = n2, y = n3; break;
        case TDateOrder::DMY: d = n1, m = n2, y = n3; break;
        default: y = n1, m = n2, d = n3; break;
      }
      // Digits decide as well as the value: "05" is moved into the window, while "0005" means the
      // year 5.
      if (y < 100 && d3 <= 2) y = windowYear(y);
    } else {
      // Without a third part the date belongs to the current year.
      y = nowLocal().Year;
      if (order == TDateOrder::DMY) d = n1, m = n2;
      else m = n1, d = n2;
    }
    SkipBlanks();
    return TryEncodeDate(y, m, d, value);
  }

  bool Time(TDateTime& value) {
    Word h, m, s = 0;
    if (!Number(h) || !Separator(FS.TimeSeparator) || !Number(m)) return false;
    if (Separator(FS.TimeSeparator) && !Number(s)) return false;
    int base = -1;
    // Plain AM and PM are accepted whatever strings the settings hold.
    if (Marker(FS.TimeAMString) || Marker("AM")) base = 0;
    else if (Marker(FS.TimePMString) || Marker("PM")) base = 12;
    if (base >= 0) {
      if (h < 1 || h > 12) return false;
      // 12 AM becomes 0 and 12 PM becomes 0 + 12, while 1 PM gives 13.
      if (h == 12) h = 0;
      h = static_cast<Word>(h + base);
    }
    SkipBlanks();
    return TryEncodeTime(h, m, s, 0, value);
  }

 private:
  Word windowYear(Word y) const {
    int current = nowLocal().Year;
    // The window starts this many years back. If the year is 2024 and the window 50, base is 1974:
    // 80 gives 1980, while 30 gives 1930, which lies before base and moves to 2030. With a window
    // of 0 the year stays in the current century.
    int base = current - FS.TwoDigitYearCenturyWindow;
    int full = y + base / 100 * 100;
    if (FS.TwoDigitYearCenturyWindow > 0 && full < base) full += 100;
    return static_cast<Word>(full);
  }

  const AnsiString& S;
  const TFormatSettings& FS;
  size_t Pos = 0;
};

}  // namespace

bool TryStrToDate(const AnsiString& S, TDateTime& Value) {
  TScanner sc(S, FormatSettings);
  TDateTime d;
  // Anything left after the date fails the whole text; Date has already skipped trailing blanks.
  // The local d keeps Value unchanged on failure.
  if (!sc.Date(d) || !sc.AtEnd()) return false;
  Value = d;
  return true;
}

bool TryStrToTime(const AnsiString& S, TDateTime& Value) {
  TScanner sc(S, FormatSettings);
  TDateTime t;
  if (!sc.Time(t) || !sc.AtEnd()) return false;
  Value = t;
  return true;
}

bool TryStrToDateTime(const AnsiString& S, TDateTime& Value) {
  TScanner sc(S, FormatSettings);
  TDateTime d, t = 0;
  if (!sc.Date(d)) return false;
  // The time may be missing, which leaves t at 0, but whatever follows the date must be a complete
  // time.
  if (!sc.AtEnd() && (!sc.Time(t) || !sc.AtEnd())) return false;
  // Before the origin the fraction counts away from zero, as splitDateTime reads it: day -1 at
  // 6:00 is -1.25, not -0.75.
  Value = d >= 0 ? d + t : d - t;
  return true;
}

TDateTime StrToDate(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToDate(S, v)) throw EConvertError("'" + S + "' is not a valid date");
  return v;
}

TDateTime StrToTime(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToTime(S, v)) throw EConvertError("'" + S + "' is not a valid time");
  return v;
}

TDateTime StrToDateTime(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToDateTime(S, v)) throw EConvertError("'" + S + "' is not a valid date and time");
  return v;
}

}  // namespace vcl
