// Locale settings that number, money and date formatting read at each call, and the number
// formatting and parsing routines built on them.
#pragma once

#include <array>

#include "platform/system/Types.h"

namespace vcl {

struct TFormatSettings {
  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte CurrencyFormat = 0;
  // The sixteen negative patterns: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$",
  // 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  Byte NegCurrFormat = 0;
  Char ThousandSeparator = ',';
  Char DecimalSeparator = '.';
  Byte CurrencyDecimals = 2;
  Char DateSeparator = '/';
  Char TimeSeparator = ':';
  Char ListSeparator = ',';
  AnsiString CurrencyString = "$";
  AnsiString ShortDateFormat = "m/d/yy";
  AnsiString LongDateFormat = "dddd, mmmm d, yyyy";
  AnsiString TimeAMString = "AM";
  AnsiString TimePMString = "PM";
  AnsiString ShortTimeFormat = "h:mm AMPM";
  AnsiString LongTimeFormat = "h:mm:ss AMPM";
  std::array<AnsiString, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<AnsiString, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  // Sunday first, as the library counts days of the week.
  std::array<AnsiString, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<AnsiString, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Two-digit years within this many years of the current one fall in the current century window;
  // 0 means the plain current century.
  Word TwoDigitYearCenturyWindow = 50;

  // The US-English values above.
  static TFormatSettings US();
  // Read from the host locale (localeconv, nl_langinfo); the US values under the C/POSIX locale.
  static TFormatSettings FromHostLocale();
};

// The process-wide settings every routine reads at each call; initialised from the host locale.
extern TFormatSettings FormatSettings;

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Precision is the significant digits of ffGeneral and ffExponent (at most 18); for ffFixed,
// ffNumber and ffCurrency it only chooses the form: they fall back to the general form when the
// integer part has more digits than Precision. Digits is the number of decimals for ffFixed,
// ffNumber and ffCurrency and the minimum number of exponent digits (0..4) for ffGeneral and
// ffExponent. A value that rounds to zero prints without a sign; NaN and the infinities print as
// "NAN", "INF", "-INF". Rounding is on decimal digits, half away from zero: the value is first
// cut to 18 significant digits, then to the decimals (or Precision digits), so the double 1.005
// (1.00499999999999989...) gives 1.00 with two decimals, 1000.005 gives 1000.01 and 0.125 0.13.
AnsiString FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
AnsiString FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                       const TFormatSettings& Settings);
// ffGeneral with 15 significant digits.
AnsiString FloatToStr(Extended Value);
AnsiString FloatToStr(Extended Value, const TFormatSettings& Settings);
// The general form of the amount rounded to the four decimals a currency amount carries.
AnsiString CurrToStr(Currency Value);
// Pattern formatting ("#,##0.00", "0.###E+00", sections separated by ';'): '0' a digit always
// shown, '#' a digit shown when there is one, the first '.' the decimal separator, ',' before it
// grouping by thousands, "E+"/"E-"/"e+"/"e-" with '0's scientific notation, text in quotes or any
// other character literal. Sections: positive; negative (written without a sign of its own);
// zero (used when the value rounds to zero). An empty pattern is FloatToStr. The value is cut to
// 18 significant digits before the pattern's decimals (or its digits, with an exponent); from 1E18
// on a pattern without an exponent gives the general form of FloatToStr.
AnsiString FormatFloat(const AnsiString& Format, Extended Value);
AnsiString FormatFloat(const AnsiString& Format, Extended Value, const TFormatSettings& Settings);

// Optional blanks, sign, digits with the locale's decimal separator, optional exponent, optional
// trailing blanks; the whole text must be used. False (Value unchanged) otherwise.
bool TextToFloat(const AnsiString& Text, Extended& Value);
bool TextToFloat(const AnsiString& Text, Extended& Value, const TFormatSettings& Settings);
// Raises EConvertError "'S' is not a valid floating point value".
Extended StrToFloat(const AnsiString& S);
Extended StrToFloatDef(const AnsiString& S, Extended Default);
bool TryStrToFloat(const AnsiString& S, Extended& Value);

}  // namespace vcl
