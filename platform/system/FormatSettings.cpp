// Number formatting rounds the way the classic run-time library does, on decimal digits rather
// than on the binary value: the value, as an extended, is first cut to 18 significant digits and
// that decimal is then rounded to the decimals asked, each time half away from zero. A double
// 1.005 (1.00499999999999989...) keeps its tail at 18 digits and shows as 1.00; the extended
// 1.005L is 1.00500000000000000 there and shows as 1.01. Precision picks the form (fixed or
// exponent) and the digits of the general and exponent forms; it never rounds a fixed text.
#include "platform/system/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/system/CodePage.h"
#include "platform/system/DecimalDigits.h"
#include "platform/system/SysUtils.h"

namespace vcl {

// ---------------------------------------------------------------------------------------------
// Settings

TFormatSettings TFormatSettings::US() { return TFormatSettings{}; }

namespace {

// Host locales speak UTF-8; the library's strings are Windows-1252. The thin and narrow spaces
// some locales group digits with become a no-break space; the rest follows the code page's rule.
AnsiString utf8ToAnsi(const char* s) {
  std::string_view text(s);
  AnsiString out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    char32_t cp;
    // The loop ends only if DecodeUtf8 moves p forward on failure as well as on success; each
    // failed decode adds one kUnmappedChar.
    if (!DecodeUtf8(p, end, cp)) {
      out += kUnmappedChar;
      continue;
    }
    // Folding these spaces to 0xA0 leaves a one-character group separator, which FromHostLocale
    // needs: it ignores a THOUSEP that converts to more than one character.
    if (cp == 0x202F || cp == 0x2009 || cp == 0x2007) cp = 0xA0;
    out += UnicodeToCp1252(cp);
  }
  return out;
}

bool isCLocaleName(const char* name) {
  // A missing or empty name counts as the C locale too, so the caller keeps its US values for that
  // category. The "C." prefix covers names such as C.UTF-8.
  return name == nullptr || *name == 0 || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// Turns a strftime date or time format into a pattern of FormatDateTime; the first separator
// character found becomes the locale's separator and is written as sep in the pattern.
AnsiString strftimeToPattern(const AnsiString& fmt, Char sepLetter, Char& sep) {
  // "%d.%m.%Y" with sepLetter '/' becomes "dd/mm/yyyy" and sets sep to '.'. If no separator turns
  // up, sep keeps the value the caller put in it.
  AnsiString out;
  bool haveSep = false;
  for (size_t i = 0; i < fmt.size(); ++i) {
    Char c = fmt[i];
    if (c != '%') {
      // Spaces and letters cannot be the separator; the first other literal character is. The
      // casts to unsigned char are needed because isalpha is undefined for negative values, which
      // bytes above 127 have where char is signed.
      if (!haveSep && c != ' ' && !(static_cast<unsigned char>(c) >= 'A' && std::isalpha(static_cast<unsigned char>(c)))) {
        sep = c;
        haveSep = true;
      }
      if (haveSep && c == sep) {
        out += sepLetter;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '"' || c == '\'') {
        // A bare letter would be read as a format code by FormatDateTime, so a literal 'd' has to
        // go out in quotes.
        out += '"';
        out += c;
        out += '"';
      } else {
        out += c;
      }
      continue;
    }
    // A lone '%' at the end of the format has no specifier and is dropped.
    if (++i >= fmt.size()) break;
    Char k = fmt[i];
    // Flags and widths of the GNU extensions carry no meaning here.
    while ((k == '-' || k == '_' || k == '0' || k == '^' || k == '#' || k == 'E' || k == 'O') && i + 1 < fmt.size())
      k = fmt[++i];
    switch (k) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'b':
      case 'h': out += "mmm"; break;
      case 'B': out += "mmmm"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'H': out += "hh"; break;
      case 'k':
      case 'I':
      case 'l': out += "h"; break;
      case 'M': out += "nn"; break;
      case 'S': out += "ss"; break;
      case 'p':
      case 'P': out += "AMPM"; break;
      // The composite specifiers bring their separators with them, so they also settle sep, unless
      // an earlier literal already did.
      case 'T': out += "hh:nn:ss"; if (!haveSep) { sep = ':'; haveSep = true; } break;
      case 'R': out += "hh:nn"; if (!haveSep) { sep = ':'; haveSep = true; } break;
      case 'r': out += "h:nn:ss AMPM"; if (!haveSep) { sep = ':'; haveSep = true; } break;
      case 'D': out += "mm/dd/yy"; if (!haveSep) { sep = '/'; haveSep = true; } break;
      case 'F': out += "yyyy-mm-dd"; if (!haveSep) { sep = '-'; haveSep = true; } break;
      case '%': out += '%'; break;
      default: break;
    }
  }
  return out;
}

int localeInt(nl_item item, locale_t loc) {
  // Numeric locale items come back as a pointer to one byte, not as text. CHAR_MAX is the C
  // library's mark for "unspecified"; it lies outside the range each caller tests for, so the
  // setting it would have replaced stays.
  const char* v = nl_langinfo_l(item, loc);
  return v ? static_cast<signed char>(v[0]) : CHAR_MAX;
}

Byte negCurrFormatOf(bool precedes, bool space, int posn, Byte fallback) {
  // The entries are indexes into negativeForms in placeCurrency, so the two tables must change
  // together. posn follows the C library: 0 parentheses, 1 sign before everything, 2 sign after
  // everything, 3 sign just before the symbol, 4 sign just after it. Preceding symbol, no space,
  // posn 2 gives 3, which is "$1-".
  static const Byte table[2][2][5] = {
      // not preceding: no space, space
      {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},
      // preceding: no space, space
      {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},
  };
  // An unspecified position arrives as a value outside 0..4 and must not reach the table.
  if (posn < 0 || posn > 4) return fallback;
  return table[precedes ? 1 : 0][space ? 1 : 0][posn];
}

}  // namespace

TFormatSettings TFormatSettings::FromHostLocale() {
  // Starting from the US values means every item the host leaves out or gives in an unusable form
  // still has a sensible setting.
  TFormatSettings s = US();
  // An empty name takes the locale from the environment. The private locale object leaves the
  // process-wide locale alone; creation fails when the environment names a locale that is not
  // installed, and the US settings are returned.
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return s;

  // Each category is tested on its own, so a host with C numbers and German dates gets US numbers
  // and German dates.
  if (!isCLocaleName(nl_langinfo_l(NL_LOCALE_NAME(LC_NUMERIC), loc))) {
    AnsiString dec = utf8ToAnsi(nl_langinfo_l(RADIXCHAR, loc));
    AnsiString thou = utf8ToAnsi(nl_langinfo_l(THOUSEP, loc));
    // A separator setting holds a single Char, so anything longer or empty leaves the default.
    if (dec.size() == 1) s.DecimalSeparator = dec[0];
    // A locale that does not group digits gives an empty string; a separator is then chosen that
    // differs from the decimal one, '.' beside a decimal ',' and ',' otherwise.
    if (thou.size() == 1) s.ThousandSeparator = thou[0];
    else if (thou.empty()) s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
    // The list separator must not equal the decimal one: with decimal ',' the list 1,5;2,5 stays
    // readable.
    s.ListSeparator = s.DecimalSeparator == ',' ? ';' : ',';
  }

  if (!isCLocaleName(nl_langinfo_l(NL_LOCALE_NAME(LC_MONETARY), loc))) {
    AnsiString cur = utf8ToAnsi(nl_langinfo_l(CURRENCY_SYMBOL, loc));
    if (!cur.empty()) s.CurrencyString = cur;
    int frac = localeInt(FRAC_DIGITS, loc);
    // The upper limit rejects the unspecified mark and matches the 18 digits FloatToStrF can show
    // after the point.
    if (frac >= 0 && frac <= 18) s.CurrencyDecimals = static_cast<Byte>(frac);
    int pPre = localeInt(P_CS_PRECEDES, loc), pSep = localeInt(P_SEP_BY_SPACE, loc);
    if (pPre == 0 || pPre == 1) {
      bool space = pSep == 1 || pSep == 2;
      // These are indexes into the positive forms of placeCurrency: 0 "$1", 1 "1$", 2 "$ 1", 3 "1
      // $".
      s.CurrencyFormat = static_cast<Byte>(pPre ? (space ? 2 : 0) : (space ? 3 : 1));
    }
    int nPre = localeInt(N_CS_PRECEDES, loc), nSep = localeInt(N_SEP_BY_SPACE, loc);
    int nPos = localeInt(N_SIGN_POSN, loc);
    if (nPre == 0 || nPre == 1) s.NegCurrFormat = negCurrFormatOf(nPre == 1, nSep == 1 || nSep == 2, nPos, s.NegCurrFormat);
  }

  if (!isCLocaleName(nl_langinfo_l(NL_LOCALE_NAME(LC_TIME), loc))) {
    // Both start from the defaults because strftimeToPattern leaves them untouched when it finds
    // no separator.
    Char dsep = s.DateSeparator, tsep = s.TimeSeparator;
    AnsiString dfmt = strftimeToPattern(utf8ToAnsi(nl_langinfo_l(D_FMT, loc)), '/', dsep);
    AnsiString tfmt = strftimeToPattern(utf8ToAnsi(nl_langinfo_l(T_FMT, loc)), ':', tsep);
    if (!dfmt.empty()) {
      s.ShortDateFormat = dfmt;
      s.DateSeparator = dsep;
      // The host has no long date pattern of this kind; build one in the short date's order.
      Char first = 'm';
      // The first date letter decides the order: "dd/mm/yyyy" gives 'd' and so "dddd, d mmmm
      // yyyy".
      for (Char c : dfmt)
        if (c == 'd' || c == 'm' || c == 'y') {
          first = c;
          break;
        }
      s.LongDateFormat = first == 'd' ? "dddd, d mmmm yyyy" : first == 'y' ? "yyyy mmmm d, dddd" : "dddd, mmmm d, yyyy";
    }
    if (!tfmt.empty()) {
      s.LongTimeFormat = tfmt;
      s.TimeSeparator = tsep;
      AnsiString shortFmt = tfmt;
      // Searching for ':' works whatever the locale's separator is, since strftimeToPattern has
      // written ':' in its place. "h:nn:ss AMPM" becomes "h:nn AMPM"; a pattern without ":ss" is
      // used unchanged.
      auto p = shortFmt.find(":ss");
      if (p != AnsiString::npos) shortFmt.erase(p, 3);
      s.ShortTimeFormat = shortFmt;
    }
    AnsiString am = utf8ToAnsi(nl_langinfo_l(AM_STR, loc));
    AnsiString pm = utf8ToAnsi(nl_langinfo_l(PM_STR, loc));
    // Locales with a 24-hour clock may have empty AM and PM texts; these are taken as they are.
    s.TimeAMString = am;
    s.TimePMString = pm;
    for (int i = 0; i < 12; ++i) {
      // Adding i relies on the month constants being consecutive, as the day constants below are.
      s.ShortMonthNames[i] = utf8ToAnsi(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), loc));
      s.LongMonthNames[i] = utf8ToAnsi(nl_langinfo_l(static_cast<nl_item>(MON_1 + i), loc));
    }
    for (int i = 0; i < 7; ++i) {
      // ABDAY_1 and DAY_1 are Sunday, so index 0 of both day arrays is Sunday.
      s.ShortDayNames[i] = utf8ToAnsi(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), loc));
      s.LongDayNames[i] = utf8ToAnsi(nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), loc));
    }
  }
  // The strings from nl_langinfo_l belong to loc, so it can be released only after the last of
  // them has been converted into a copy.
  freelocale(loc);
  return s;
}

// Read from the environment once, during static initialization. Initializers in other source files
// must not rely on it, as their order relative to this one is unspecified.
TFormatSettings FormatSettings = TFormatSettings::FromHostLocale();

// ---------------------------------------------------------------------------------------------
// Decimal digits of a binary value

namespace {

using detail::RoundDigits;
using detail::SignificantDecimal;
using detail::TDecimal;

// The digits every conversion starts from: what an extended's 64-bit mantissa carries.
constexpr int kMaxPrecision = 18;
// From this magnitude on (1E18), a pattern without an exponent gives way to the general form.
constexpr int kPatternMaxExp = 19;

// Cut to 18 significant digits, then to at most precision digits and decimals decimal places: two
// roundings, as the classic library makes them, so a tie that the first one creates goes up in
// the second (1000.005 is 1000.00499999999999545..., 1000.00500000000000 at 18 digits, 1000.01).
TDecimal decimalOf(long double v, int precision, int decimals) {
  TDecimal d = SignificantDecimal(v, kMaxPrecision);
  if (d.IsZero()) return d;
  // Exp counts the digits before the point, so Exp + decimals is how many digits survive. 1234.567
  // with two decimals has Exp 4, keeps 6 digits and becomes 1234.57. Callers that want no limit on
  // decimals pass INT_MAX / 2.
  long long limit = std::min<long long>(precision, static_cast<long long>(d.Exp) + decimals);
  // A count of 0 still matters: 0.006 with two decimals has Exp -2, so no digit is kept, yet it
  // rounds up to 0.01. Counts below -1 are raised to -1.
  RoundDigits(d, static_cast<int>(std::max<long long>(limit, -1)));
  return d;
}

char digitAt(const TDecimal& d, int i) {
  // TDecimal stores no leading or trailing zeros, so positions on either side of Digits read as
  // '0'. Callers can therefore index by decimal place without checking the length.
  return (i >= 0 && i < static_cast<int>(d.Digits.size())) ? d.Digits[static_cast<size_t>(i)] : '0';
}

AnsiString groupDigits(const AnsiString& digits, Char sep) {
  AnsiString out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes in where the digits still to come are a multiple of three: with seven
    // digits before i = 1 and i = 4, as in 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += digits[static_cast<size_t>(i)];
  }
  return out;
}

AnsiString integerDigits(const TDecimal& d) {
  // Values below one still show a single zero here; layOut builds its own integer digits because a
  // '#' pattern must be able to show none.
  if (d.Exp <= 0) return "0";
  AnsiString s;
  for (int i = 0; i < d.Exp; ++i) s += digitAt(d, i);
  return s;
}

AnsiString fractionDigits(const TDecimal& d, int decimals) {
  AnsiString s;
  // For 0.05, Digits is "5" and Exp is -1, so two decimals read positions -1 and 0 and give "05".
  for (int i = 0; i < decimals; ++i) s += digitAt(d, d.Exp + i);
  return s;
}

AnsiString exponentText(int x, int minDigits, bool plusSign) {
  // minDigits pads and does not cut: 5 with two digits gives "05", 123 stays "123".
  AnsiString s = std::to_string(x < 0 ? -x : x);
  while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
  if (x < 0) return "-" + s;
  return plusSign ? "+" + s : s;
}

AnsiString specialText(long double v) {
  // NaN is tested first and shows no sign; the comparison below is then between the two
  // infinities.
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

AnsiString generalText(long double v, int precision, int expDigits, const TFormatSettings& fs) {
  // With no limit on decimals, precision alone decides how many digits remain.
  TDecimal d = decimalOf(v, precision, INT_MAX / 2);
  if (d.IsZero()) return "0";
  AnsiString out = d.Negative ? "-" : "";
  int x = d.Exp - 1;
  int n = static_cast<int>(d.Digits.size());
  // x is the power of ten of the first digit. 123456 at precision 3 leaves "123" with x = 5 and
  // gives 1.23E5, as plain digits would pass off zeros as known. On the small side 0.0001 stays
  // plain and 0.00001 becomes 1E-5.
  if (x >= precision || x < -4) {
    out += d.Digits[0];
    if (n > 1) out += fs.DecimalSeparator + d.Digits.substr(1);
    return out + "E" + exponentText(x, expDigits, false);
  }
  out += integerDigits(d);
  // n - Exp is the number of places after the point, including zeros ahead of the first digit when
  // Exp is negative: 0.05 has n = 1 and Exp = -1, so two places.
  if (n > d.Exp) out += fs.DecimalSeparator + fractionDigits(d, n - d.Exp);
  return out;
}

AnsiString exponentFormText(long double v, int precision, int expDigits, const TFormatSettings& fs) {
  TDecimal d = decimalOf(v, precision, INT_MAX / 2);
  // A zero carries no minus sign, even if the value was -0.0.
  AnsiString out = (d.Negative && !d.IsZero()) ? "-" : "";
  out += digitAt(d, 0);
  if (precision > 1) {
    out += fs.DecimalSeparator;
    // Unlike the general form this one pads to the full precision: 1200 at precision 5 gives
    // 1.2000E+3.
    for (int i = 1; i < precision; ++i) out += digitAt(d, i);
  }
  return out + "E" + exponentText(d.IsZero() ? 0 : d.Exp - 1, expDigits, true);
}

AnsiString placeCurrency(const AnsiString& number, bool negative, const TFormatSettings& fs) {
  static const char* const positive[4] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const negativeForms[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)",  "-1$",   "1-$",   "1$-",
                                               "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // The masks keep any setting value inside the tables.
  const char* form = negative ? negativeForms[fs.NegCurrFormat & 15] : positive[fs.CurrencyFormat & 3];
  AnsiString out;
  // In a form '$' stands for the currency text and '1' for the number. Walking the form and not
  // the result means a '$' or '1' inside the inserted texts is not replaced again.
  for (const char* p = form; *p; ++p) {
    if (*p == '$') out += fs.CurrencyString;
    else if (*p == '1') out += number;
    else out += *p;
  }
  return out;
}

}  // namespace

AnsiString FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                       const TFormatSettings& Settings) {
  // Infinities and NaN have no digits and must leave before decimalOf, which takes finite values.
  if (!std::isfinite(Value)) return specialText(Value);
  // A precision below 1 would leave no digit, and beyond 18 there are no more digits to show.
  int precision = std::clamp<Integer>(Precision, 1, kMaxPrecision);
  switch (Format) {
    case ffGeneral:
      // For the general and exponent forms Digits is the minimum number of exponent digits, not a
      // count of decimals.
      return generalText(Value, precision, std::clamp<Integer>(Digits, 0, 4), Settings);
    case ffExponent:
      return exponentFormText(Value, precision, std::clamp<Integer>(Digits, 0, 4), Settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      int decimals = std::clamp<Integer>(Digits, 0, kMaxPrecision);
      // The test below uses the rounded value: 999.996 with two decimals becomes 1000.00, whose
      // four integral digits exceed a precision of 3.
      TDecimal d = decimalOf(Value, kMaxPrecision, decimals);
      // Too many integral digits for the precision: the general form shows them in scientific notation.
      if (d.Exp > precision) return generalText(Value, precision, 0, Settings);
      AnsiString intPart = integerDigits(d);
      if (Format != ffFixed) intPart = groupDigits(intPart, Settings.ThousandSeparator);
      AnsiString number = intPart;
      if (decimals > 0) number += Settings.DecimalSeparator + fractionDigits(d, decimals);
      // Taken after rounding, so -0.001 with two decimals shows as 0.00 without a sign.
      bool negative = d.Negative && !d.IsZero();
      if (Format == ffCurrency) return placeCurrency(number, negative, Settings);
      return negative ? "-" + number : number;
    }
  }
  // Reached only when Format holds a value outside the enumeration.
  return generalText(Value, precision, 0, Settings);
}

AnsiString FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

AnsiString FloatToStr(Extended Value, const TFormatSettings& Settings) {
  // Fifteen digits are what a double reliably carries, so 0.30000000000000004 shows as 0.3.
  return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}

AnsiString FloatToStr(Extended Value) { return FloatToStr(Value, FormatSettings); }

AnsiString CurrToStr(Currency Value) {
  // A currency amount carries four decimals; digits beyond them are noise of the binary type.
  if (!std::isfinite(Value)) return specialText(Value);
  TDecimal d = decimalOf(Value, kMaxPrecision, 4);
  if (d.IsZero()) return "0";
  AnsiString out = d.Negative ? "-" : "";
  // generalText writes its own sign, so out is left aside here.
  if (d.Exp > kMaxPrecision) return generalText(Value, kMaxPrecision, 0, FormatSettings);
  out += integerDigits(d);
  // Digits has no trailing zeros, so 12.5 shows as 12.5 and not 12.5000.
  int n = static_cast<int>(d.Digits.size());
  if (n > d.Exp) out += FormatSettings.DecimalSeparator + fractionDigits(d, n - d.Exp);
  return out;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

namespace {

// A comma has no token: it merely sets Thousands in its section.
enum class TokKind { Zero, Hash, Point, Exp, Literal };

struct TToken {
  TokKind Kind;
  AnsiString Text;  // literal text, or for Exp the letter and sign ("E+")
  int ExpDigits = 0;
};

// One parsed section of a format. Places before and after the point are counted up front because
// render needs the totals to align digits with placeholders.
struct TSection {
  std::vector<TToken> Tokens;
  bool Thousands = false;
  int IntPlaces = 0;
  int FracPlaces = 0;
  int FracMin = 0;  // fraction digits that always show
  bool Scientific = false;
};

std::vector<AnsiString> splitSections(const AnsiString& f) {
  // There is at least one section from the start, so sections[0] exists for any format.
  std::vector<AnsiString> out(1);
  Char quote = 0;
  for (Char c : f) {
    if (quote) {
      // Quotes stay in the section text, since parseSection has to see them too; here they only
      // keep a quoted ';' from splitting.
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      // A third ';' ends the scan and the rest of the format is ignored.
      if (out.size() == 3) break;
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

TSection parseSection(const AnsiString& f) {
  TSection s;
  bool afterPoint = false;
  for (size_t i = 0; i < f.size(); ++i) {
    Char c = f[i];
    if (c == '"' || c == '\'') {
      size_t end = f.find(c, i + 1);
      // An unclosed quote makes the rest of the section literal.
      if (end == AnsiString::npos) end = f.size();
      s.Tokens.push_back({TokKind::Literal, f.substr(i + 1, end - i - 1)});
      i = end;
    } else if ((c == '0' || c == '#') && !s.Scientific) {
      s.Tokens.push_back({c == '0' ? TokKind::Zero : TokKind::Hash, {}});
      if (afterPoint) {
        ++s.FracPlaces;
        // The last '0' after the point sets the minimum, counting any '#' before it: ".#0#" gives
        // FracPlaces 3 and FracMin 2.
        if (c == '0') s.FracMin = s.FracPlaces;
      } else {
        ++s.IntPlaces;
      }
    } else if (c == '.' && !afterPoint && !s.Scientific) {
      // A second point fails this test and ends up as a literal.
      afterPoint = true;
      s.Tokens.push_back({TokKind::Point, {}});
    } else if (c == ',' && !s.Scientific) {
      // One comma anywhere before the point groups all integer digits; after the point it is
      // swallowed without effect.
      if (!afterPoint) s.Thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-') && !s.Scientific) {
      TToken t{TokKind::Exp, f.substr(i, 2)};
      i += 2;
      // The zeros after the sign give the minimum exponent length, so "E+00" sets 2.
      while (i < f.size() && f[i] == '0') {
        ++t.ExpDigits;
        ++i;
      }
      // Steps back onto the last character used, because the loop's own ++i follows.
      --i;
      // From here on '0', '#', '.' and ',' are plain literals.
      s.Scientific = true;
      s.Tokens.push_back(t);
    } else {
      s.Tokens.push_back({TokKind::Literal, AnsiString(1, c)});
    }
  }
  return s;
}

// The digits a section shows for a magnitude, ready to be laid into its placeholders.
struct TLaidOut {
  AnsiString Int;
  AnsiString Frac;
  int Exponent = 0;
  // Set from the rounded digits, so it is true for a small value that shows as zero in this
  // section.
  bool Zero = true;
};

TLaidOut layOut(long double magnitude, const TSection& s) {
  TLaidOut r;
  if (s.Scientific) {
    // All placeholders together set the precision. 12345 in "00.0E+0" has three, giving digits
    // "123" and Exp 5: Int is "12", Frac is "3" and the exponent is 5 - 2 = 3, so 12.3E+3.
    TDecimal d = decimalOf(magnitude, std::clamp(s.IntPlaces + s.FracPlaces, 1, kMaxPrecision), INT_MAX / 2);
    r.Zero = d.IsZero();
    for (int i = 0; i < s.IntPlaces; ++i) r.Int += digitAt(d, i);
    for (int i = 0; i < s.FracPlaces; ++i) r.Frac += digitAt(d, s.IntPlaces + i);
    r.Exponent = r.Zero ? 0 : d.Exp - s.IntPlaces;
  } else {
    TDecimal d = decimalOf(magnitude, kMaxPrecision, s.FracPlaces);
    r.Zero = d.IsZero();
    // Int stays empty below one, so "#.##" shows 0.5 as .5 while a '0' placeholder would supply
    // the zero.
    for (int i = 0; i < d.Exp; ++i) r.Int += digitAt(d, i);
    // Filled to the full width first; the loop below then drops trailing zeros down to FracMin, so
    // 1.5 in "0.0#" keeps just "5".
    r.Frac = fractionDigits(d, s.FracPlaces);
  }
  while (static_cast<int>(r.Frac.size()) > s.FracMin && r.Frac.back() == '0') r.Frac.pop_back();
  return r;
}

AnsiString render(const TSection& s, const TLaidOut& lo, const TFormatSettings& fs) {
  AnsiString out;
  const AnsiString& D = lo.Int;
  int len = static_cast<int>(D.size());
  int place = 0;      // integer placeholders seen
  int fracIndex = 0;  // fraction placeholders seen
  bool afterPoint = false;
  bool intDone = false;
  // pos counts integer places from the right, units being 1. The separator follows places 4, 7 and
  // so on, and the pos > 1 test keeps it from following the units.
  auto emitInt = [&](int pos, char digit) {
    out += digit;
    if (s.Thousands && pos > 1 && (pos - 1) % 3 == 0) out += fs.ThousandSeparator;
  };
  // Digits beyond the placeholders go in front of the first one.
  auto emitOverflow = [&]() {
    // For 1234 in "0" this writes 1, 2 and 3 at places 4, 3 and 2, and the placeholder then writes
    // 4. With no surplus digits it just sets intDone.
    for (int i = 0; i < len - s.IntPlaces; ++i) emitInt(len - i, D[static_cast<size_t>(i)]);
    intDone = true;
  };
  for (const TToken& t : s.Tokens) {
    switch (t.Kind) {
      case TokKind::Zero:
      case TokKind::Hash:
        if (afterPoint) {
          // Frac may have been trimmed below the number of placeholders; the remaining ones print
          // nothing.
          if (fracIndex < static_cast<int>(lo.Frac.size())) out += lo.Frac[static_cast<size_t>(fracIndex)];
          ++fracIndex;
        } else {
          if (!intDone) emitOverflow();
          // Digits are aligned to the right: 12 in "0000" has no digit for places 4 and 3, so '0'
          // pads and gives 0012, while '#' would print nothing there.
          int pos = s.IntPlaces - place;
          ++place;
          if (pos <= len) emitInt(pos, D[static_cast<size_t>(len - pos)]);
          else if (t.Kind == TokKind::Zero) emitInt(pos, '0');
        }
        break;
      case TokKind::Point:
        // Needed for patterns with no integer placeholder: 12.5 in ".00" still shows its 12 here.
        if (!intDone) emitOverflow();
        afterPoint = true;
        // Without fraction digits the separator goes as well, so 3 in "0.##" is "3".
        if (!lo.Frac.empty()) out += fs.DecimalSeparator;
        break;
      case TokKind::Exp:
        if (!intDone) emitOverflow();
        // The letter is copied from the pattern, so its case is kept.
        out += t.Text[0];
        out += exponentText(lo.Exponent, t.ExpDigits, t.Text[1] == '+');
        break;
      case TokKind::Literal:
        out += t.Text;
        break;
    }
  }
  return out;
}

}  // namespace

AnsiString FormatFloat(const AnsiString& Format, Extended Value, const TFormatSettings& Settings) {
  if (!std::isfinite(Value)) return specialText(Value);
  if (Format.empty()) return FloatToStr(Value, Settings);
  std::vector<AnsiString> sections = splitSections(Format);
  bool negative = Value < 0;
  // A missing or empty negative section falls back to the first one, which then gets a minus sign
  // below.
  size_t which = (negative && sections.size() > 1 && !sections[1].empty()) ? 1 : 0;
  TSection sec = parseSection(sections[which]);
  // Placeholders for nineteen and more integral digits would only print zeros after the
  // eighteenth; an exponent keeps any magnitude within its placeholders.
  if (!sec.Scientific && decimalOf(Value, kMaxPrecision, INT_MAX / 2).Exp >= kPatternMaxExp)
    return FloatToStr(Value, Settings);
  // Only the magnitude is laid out; the sign comes from the insertion below or from the negative
  // section's own text.
  TLaidOut lo = layOut(std::fabs(Value), sec);
  // The test follows rounding, so 0.001 in "0.00;;nil" takes the third section and shows "nil".
  if (lo.Zero && sections.size() > 2 && !sections[2].empty()) {
    // The zero section may have placeholders of its own, so zero is laid out again for its counts.
    TSection zero = parseSection(sections[2]);
    return render(zero, layOut(0.0L, zero), Settings);
  }
  AnsiString text = render(sec, lo, Settings);
  // Only the positive section gets a sign of its own; the negative one writes what it wants.
  if (negative && which == 0 && !lo.Zero) text.insert(text.begin(), '-');
  return text;
}

AnsiString FormatFloat(const AnsiString& Format, Extended Value) { return FormatFloat(Format, Value, FormatSettings); }

// ---------------------------------------------------------------------------------------------
// Parsing

bool TextToFloat(const AnsiString& Text, Extended& Value, const TFormatSettings& Settings) {
  size_t i = 0, n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  // The text is checked here character by character, so strtold_l is handed nothing but a sign,
  // digits, a point and an exponent; forms it would also take, such as "inf" or hexadecimal, are
  // refused.
  std::string c;  // the number in the C locale's spelling
  if (i < n && (Text[i] == '+' || Text[i] == '-')) c += Text[i++];
  int mantDigits = 0;
  while (i < n && Text[i] >= '0' && Text[i] <= '9') {
    c += Text[i++];
    ++mantDigits;
  }
  // With ',' as the decimal separator a '.' stops the scan and the text is refused by the check at
  // the end. Group separators are refused the same way.
  if (i < n && Text[i] == Settings.DecimalSeparator) {
    c += '.';
    ++i;
    while (i < n && Text[i] >= '0' && Text[i] <= '9') {
      c += Text[i++];
      ++mantDigits;
    }
  }
  // One digit on either side of the separator is enough: ",5" and "5," pass, "-" and "," do not.
  if (mantDigits == 0) return false;
  if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < n && (Text[i] == '+' || Text[i] == '-')) c += Text[i++];
    int expDigits = 0;
    while (i < n && Text[i] >= '0' && Text[i] <= '9') {
      c += Text[i++];
      ++expDigits;
    }
    // An exponent letter needs digits, so "1E" and "1E+" fail.
    if (expDigits == 0) return false;
  }
  while (i < n && Text[i] == ' ') ++i;
  // Anything left over after the trailing spaces makes the whole text invalid.
  if (i != n) return false;
  // Created once and kept for the life of the process; it makes '.' the decimal point whatever the
  // current locale.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  errno = 0;
  long double v = strtold_l(c.c_str(), nullptr, cLocale);
  // A number too large for the type comes back as infinity and is refused; one too small is
  // accepted as what strtold_l returns.
  if (std::isinf(v)) return false;
  // Written only on success, so the caller's Value survives a failure.
  Value = v;
  return true;
}

bool TextToFloat(const AnsiString& Text, Extended& Value) { return TextToFloat(Text, Value, FormatSettings); }

bool TryStrToFloat(const AnsiString& S, Extended& Value) { return TextToFloat(S, Value); }

Extended StrToFloat(const AnsiString& S) {
  Extended v = 0;
  // Empty and blank texts end here too, since they contain no digit.
  if (!TextToFloat(S, v)) throw EConvertError("'" + S + "' is not a valid floating point value");
  return v;
}

Extended StrToFloatDef(const AnsiString& S, Extended Default) {
  Extended v = Default;
  return TextToFloat(S, v) ? v : Default;
}

}  // namespace vcl
