// Kelvproc: money, percent and date texts, powers, rounding and report columns.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

namespace {

// Formats amounts as report text and rounds numbers. The money and percent functions share two
// thin wrappers over FloatToStrF, then pad, move the sign or blank out zeros by working on the
// finished text. Floor and Ceiling choose between truncation and half-even rounding by sign and
// pass through one saturating conversion, and TrueRound builds on Floor. The column functions
// insert text into a line extended with spaces.
constexpr int kPrecision = 15;
constexpr size_t kReportWidth = 120;

AnsiString Number(double Amount, int Digits) {
  return vcl::FloatToStrF(Amount, vcl::ffNumber, kPrecision, Digits, vcl::FormatSettings);
}

AnsiString Money(double Amount, int Digits) {
  return vcl::FloatToStrF(Amount, vcl::ffCurrency, kPrecision, Digits, vcl::FormatSettings);
}

// What a zero amount looks like with two decimals in the current locale ("0.00" in the US).
bool ShowsAsZero(const AnsiString& DollarText) { return DollarText == Number(0.0, 2); }

AnsiString SignedDollar(double Amount, Smallint Width) {
  AnsiString s = "$" + Pad(Number(Amount, 2), Width);
  size_t minus = s.find('-');
  if (minus != AnsiString::npos) {
    // Taking the minus out and adding a space after "$" keeps the digits where they were; the
    // minus in front then makes the text one longer. In the US locale -1234.5 at width 14 gives 16
    // characters, a positive amount 15.
    s.erase(minus, 1);
    s.insert(1, 1, ' ');
    s.insert(0, 1, '-');
  }
  return s;
}

AnsiString PaddedMoney(double Amount, int Digits, Smallint Width) {
  AnsiString s = Money(Amount, Digits);
  // "$5.00" at width 12 gets 12 - 5 - 2 = 5 spaces and is 10 long. Signed arithmetic lets a text
  // wider than Width come out negative instead of wrapping.
  long pad = static_cast<long>(Width) - static_cast<long>(s.size()) - 2;
  if (pad > 0) s.insert(0, static_cast<size_t>(pad), ' ');
  return s;
}

// Round to nearest with ties to the even neighbour, whatever rounding mode the caller has set.
Extended RoundHalfEven(Extended X) {
  Extended r = std::round(X);  // ties away from zero
  // Halving before rounding finds the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives
  // 2 * round(1.75) = 4.
  if (std::fabs(X - std::trunc(X)) == 0.5L) r = 2.0L * std::round(X / 2.0L);
  return r;
}

// Results beyond 32 bits saturate instead of being undefined; NaN gives 0.
Longint ToLongint(Extended X) {
  if (std::isnan(X)) return 0;
  // The limits are tested before the cast, which is undefined for values out of range.
  if (X >= static_cast<Extended>(std::numeric_limits<Longint>::max())) return std::numeric_limits<Longint>::max();
  if (X <= static_cast<Extended>(std::numeric_limits<Longint>::min())) return std::numeric_limits<Longint>::min();
  return static_cast<Longint>(X);
}

}  // namespace

AnsiString Dollar(double Amount) { return Number(Amount, 2); }
AnsiString DollarNC(double Amount) { return Number(Amount, 0); }

AnsiString DollarNZ(double Amount) {
  AnsiString s = Dollar(Amount);
  return ShowsAsZero(s) ? AnsiString() : s;
}

AnsiString DollarSign(double Amount) { return SignedDollar(Amount, 14); }
AnsiString DollarSign10(double Amount) { return SignedDollar(Amount, 10); }

AnsiString DollarSignZ(double Amount) { return ShowsAsZero(Dollar(Amount)) ? AnsiString() : DollarSign(Amount); }

AnsiString Percent2(double Value) { return Number(Value, 2); }
AnsiString Percent3(double Value) { return Number(Value, 3); }

AnsiString PDollar(double Amount, Smallint Width) { return PaddedMoney(Amount, 2, Width); }
AnsiString PDollarNC(double Amount, Smallint Width) { return PaddedMoney(Amount, 0, Width); }

AnsiString DateStr(TDateTime Date) { return vcl::FormatDateTime("mm/dd/yy", Date, vcl::FormatSettings); }
AnsiString DateNow() { return DateStr(vcl::Date()); }

double Pow(double Base, double Exponent) {
  return static_cast<double>(std::exp(static_cast<Extended>(Exponent) * std::log(static_cast<Extended>(Base))));
}

double Pow10(double Exponent) {
  return static_cast<double>(std::exp(static_cast<Extended>(Exponent) * std::log(10.0L)));
}

// 2.7 gives 2, -2.7 gives -3 and -2.3 gives -2.
Longint Floor(Extended Value) { return ToLongint(Value > 0 ? std::trunc(Value) : RoundHalfEven(Value)); }

// 2.3 gives 2, 2.7 gives 3 and -2.7 gives -2.
Longint Ceiling(Extended Value) { return ToLongint(Value > 0 ? RoundHalfEven(Value) : std::trunc(Value)); }

Extended TrueRound(Extended Value, Smallint Digits) {
  Extended scaled = Value * static_cast<Extended>(Pow10(Digits));
  // 2.567 with 2 digits scales to 256.7, drops to 256 and returns 2.56. The scaled value saturates
  // at 32 bits, so with 2 digits results stop at 21474836.47.
  return static_cast<Extended>(Floor(scaled)) / static_cast<Extended>(Pow10(Digits));
}

AnsiString ColFormat(const AnsiString& ColText, const AnsiString& Leading, Smallint Column) {
  AnsiString line = Leading + AnsiString(kReportWidth, ' ');
  // "12.50" for column 20 goes in at 15 and fills 15 to 19. Insertion shifts what follows to the
  // right, so Leading is not overwritten.
  vcl::Insert(ColText, line, std::max<Longint>(1, Column - static_cast<Longint>(ColText.size())));
  return line;
}

AnsiString ColFormatNorm(const AnsiString& ColText, const AnsiString& Leading, Smallint Column) {
  AnsiString line = Leading + AnsiString(kReportWidth, ' ');
  vcl::Insert(ColText, line, Column);
  // The line has at least 120 characters by now, so the result is exactly 120 long.
  if (line.size() > kReportWidth) line.resize(kReportWidth);
  return line;
}

}  // namespace Kelvproc
