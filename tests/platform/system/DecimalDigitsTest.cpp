// The quick significant-digit rounding against the whole exact expansion it stands in for.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/system/DecimalDigits.h"

using namespace vcl::detail;

namespace {

TDecimal viaExact(long double v, int n) {
  TDecimal d = ExactDecimal(v);
  RoundDigits(d, n);
  return d;
}

void expectSame(long double v, int n) {
  TDecimal quick = SignificantDecimal(v, n), exact = viaExact(v, n);
  ASSERT_EQ(quick.Digits, exact.Digits) << "value " << static_cast<double>(v) << " at " << n << " digits";
  ASSERT_EQ(quick.Exp, exact.Exp) << "value " << static_cast<double>(v) << " at " << n << " digits";
  ASSERT_EQ(quick.Negative, exact.Negative);
}

TEST(DecimalDigits, TiesAndNearTiesRoundOnTheExactValue) {
  struct Case {
    long double Value;
    int Digits;
    const char* Expected;
    int Exp;
  };
  const std::vector<Case> cases = {
      {0.125L, 2, "13", 0},                // an exact tie goes away from zero
      {-2.5L, 1, "3", 1},                  // on either side of zero
      {1.005, 3, "1", 1},                  // the double below 1.005: the third digit stays
      {1.005, 17, "10049999999999999", 1},  // its digits past the double's precision
      {0.5L, 1, "5", 0},
      {9.5L, 1, "1", 2},                   // the carry adds a digit
      {99999.5L, 5, "1", 6},
      {1e23, 18, "999999999999999916", 23},  // a double just below a power of ten
      {1.0L + LDBL_EPSILON, 18, "1", 1},     // a long double that is no double
      {std::ldexp(1.0L, -16440), 3, "", 0},  // a subnormal long double: compared only
  };
  for (const Case& c : cases) {
    expectSame(c.Value, c.Digits);
    if (c.Expected[0] == 0) continue;
    TDecimal d = SignificantDecimal(c.Value, c.Digits);
    EXPECT_EQ(d.Digits, c.Expected) << static_cast<double>(c.Value);
    EXPECT_EQ(d.Exp, c.Exp) << static_cast<double>(c.Value);
  }
  // Long doubles whose first 21 digits, rounded, end the kept digits with 5 and zeros while the
  // exact value lies just below the halfway point: only the exact expansion rounds them down.
  for (auto [value, n, expected] : {std::tuple{0.1315L, 3, "131"}, std::tuple{0.38305L, 4, "383"},
                                    std::tuple{0.893673643535L, 11, "89367364353"}}) {
    expectSame(value, n);
    EXPECT_EQ(SignificantDecimal(value, n).Digits, expected);
  }
}

TEST(DecimalDigits, RandomValuesAgreeWithTheExactExpansion) {
  std::mt19937_64 rng(20261224);
  std::uniform_int_distribution<int> exp(-40, 40), digits(1, 18);
  std::uniform_real_distribution<double> mant(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    double d = mant(rng) * std::pow(10.0, exp(rng));
    expectSame(d, digits(rng));
    // Decimal-looking values (money, quantities) sit next to ties most often.
    long double money = std::round(mant(rng) * 1e6) / 1000.0L;
    expectSame(money, digits(rng));
    expectSame(static_cast<double>(money), digits(rng));
    // Random 64-bit mantissas: values a double cannot hold.
    long double ld = std::ldexp(static_cast<long double>(rng() | (1ull << 63)), exp(rng) - 63);
    expectSame(ld, digits(rng));
    // Every fixed, number and money text starts from 18 digits: the path taken most.
    expectSame(d, 18);
    expectSame(money, 18);
    expectSame(ld, 18);
  }
  for (long double edge : {static_cast<long double>(DBL_MAX), static_cast<long double>(DBL_MIN),
                           static_cast<long double>(DBL_TRUE_MIN), LDBL_MAX, LDBL_MIN})
    for (int n = 1; n <= 18; ++n) expectSame(edge, n);
}

}  // namespace
