// The decimal digits of a binary floating-point value, for formatting that rounds on decimal
// digits the way the classic run-time library does rather than on the binary value.
#pragma once

#include <string>

namespace vcl::detail {

// value = 0.D1D2D3... x 10^Exp; Digits has no leading or trailing zeros and is empty for zero.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exp = 0;
  bool IsZero() const { return Digits.empty(); }
};

// Every digit of the value's exact expansion (finite values only).
TDecimal ExactDecimal(long double v);
// Keeps n significant digits, rounding half away from zero; n <= 0 may round up to one unit of
// the place just above the first digit.
void RoundDigits(TDecimal& d, int n);
// The exact expansion rounded to n significant digits (1 <= n <= 18), half away from zero:
// ExactDecimal then RoundDigits, without writing out the whole expansion in nearly every case.
TDecimal SignificantDecimal(long double v, int n);

}  // namespace vcl::detail
