#include "platform/system/DecimalDigits.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vcl::detail {

// The exact expansion: a binary fraction of n bits has exactly n decimals, which %Lf prints
// without rounding.
TDecimal ExactDecimal(long double v) {
  TDecimal r;
  r.Negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) return r;
  int e = 0;
  (void)std::frexp(v, &e);
  int decimals = std::max(0, LDBL_MANT_DIG - e);
  // Most values fit the small buffer; tiny and huge ones take a second, exact-sized pass.
  char small[128];
  int len = std::snprintf(small, sizeof small, "%.*Lf", decimals, v);
  if (len < 0) return r;
  std::string text;
  if (static_cast<size_t>(len) < sizeof small) {
    text.assign(small, static_cast<size_t>(len));
  } else {
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    std::snprintf(buf.data(), buf.size(), "%.*Lf", decimals, v);
    text.assign(buf.data(), static_cast<size_t>(len));
  }
  auto dot = text.find('.');
  std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
  std::string fracPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  size_t lead = intPart.find_first_not_of('0');
  if (lead != std::string::npos) {
    r.Digits = intPart.substr(lead) + fracPart;
    r.Exp = static_cast<int>(intPart.size() - lead);
  } else {
    size_t fl = fracPart.find_first_not_of('0');
    if (fl == std::string::npos) return r;
    r.Digits = fracPart.substr(fl);
    r.Exp = -static_cast<int>(fl);
  }
  size_t last = r.Digits.find_last_not_of('0');
  r.Digits.resize(last + 1);
  return r;
}

void RoundDigits(TDecimal& d, int n) {
  if (d.IsZero() || n >= static_cast<int>(d.Digits.size())) return;
  if (n < 0) {
    d.Digits.clear();
    return;
  }
  bool up = d.Digits[static_cast<size_t>(n)] >= '5';
  d.Digits.resize(static_cast<size_t>(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') {
      d.Digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exp;
    } else {
      ++d.Digits[static_cast<size_t>(i)];
    }
  }
  size_t last = d.Digits.find_last_not_of('0');
  d.Digits.resize(last == std::string::npos ? 0 : last + 1);
}


// Rounding the exact expansion to n <= 18 digits needs only its first 21 digits, correctly
// rounded (to_chars gives those, and fast for a value that is a double): the 21-digit rounding
// cannot move the digits past n across the halfway point except by landing exactly on it, 5
// followed by zeros. Only then do the digits beyond decide, and the exact expansion is written.
TDecimal SignificantDecimal(long double v, int n) {
  constexpr int kProbe = 21;
  const long double a = std::fabs(v);
  if (a != 0 && std::isfinite(a) && n >= 1 && n < kProbe) {
    char buf[64];
    const double d = static_cast<double>(a);
    std::to_chars_result r = static_cast<long double>(d) == a
                                 ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, kProbe - 1)
                                 : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, kProbe - 1);
    // d.ddd...e+X: one digit, the point, kProbe - 1 digits, the exponent.
    if (r.ec == std::errc() && r.ptr - buf > kProbe + 2 && buf[1] == '.' && buf[kProbe + 1] == 'e') {
      std::string digits;
      digits.reserve(kProbe);
      digits += buf[0];
      digits.append(buf + 2, kProbe - 1);
      bool tie = digits[static_cast<size_t>(n)] == '5' &&
                 digits.find_first_not_of('0', static_cast<size_t>(n) + 1) == std::string::npos;
      int exp10 = 0;
      std::from_chars(buf + kProbe + 2 + (buf[kProbe + 2] == '+' ? 1 : 0), r.ptr, exp10);
      if (!tie && digits[0] != '0') {
        TDecimal out;
        out.Negative = std::signbit(v);
        out.Digits = std::move(digits);
        out.Exp = exp10 + 1;
        size_t last = out.Digits.find_last_not_of('0');
        out.Digits.resize(last + 1);
        RoundDigits(out, n);
        return out;
      }
    }
  }
  TDecimal d = ExactDecimal(v);
  RoundDigits(d, n);
  return d;
}

}  // namespace vcl::detail
