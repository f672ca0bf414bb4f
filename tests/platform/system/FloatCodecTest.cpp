#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "platform/system/FloatCodec.h"
#include "platform/system/SysUtils.h"

using namespace vcl;

namespace {

struct ExtCase {
  long double value;
  TExtended80 image;
};

TEST(FloatCodec, ExtendedKnownImages) {
  const ExtCase cases[] = {
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
      {3.0L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}},
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {-HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
      // Smallest normal of the 80-bit format.
      {std::ldexp(1.0L, -16382), {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedToBytes(c.value), c.image) << static_cast<double>(c.value);
    long double back = BytesToExtended(c.image);
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
}

TEST(FloatCodec, ExtendedNaNKeepsItsKind) {
  TExtended80 img = ExtendedToBytes(std::nanl(""));
  EXPECT_EQ(img[9] & 0x7F, 0x7F);
  EXPECT_EQ(img[8], 0xFF);
  EXPECT_NE(img[7] & 0x40, 0);  // quiet
  EXPECT_TRUE(std::isnan(BytesToExtended(img)));
  // Any non-zero fraction under the all-ones exponent reads as NaN, signalling ones too.
  TExtended80 snan{1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF};
  EXPECT_TRUE(std::isnan(BytesToExtended(snan)));
}

TEST(FloatCodec, ExtendedDenormals) {
  if (LDBL_MIN_EXP > -16381) GTEST_SKIP() << "host long double has no 80-bit denormal range";
  // The smallest denormal, 2^-16445, and a larger one with a few bits set.
  TExtended80 tiny{1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(BytesToExtended(tiny), std::ldexp(1.0L, -16445));
  EXPECT_EQ(ExtendedToBytes(std::ldexp(1.0L, -16445)), tiny);
  TExtended80 some{0x05, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x80};
  long double v = -(std::ldexp(1.0L, -16383) + std::ldexp(5.0L, -16445));
  EXPECT_EQ(BytesToExtended(some), v);
  EXPECT_EQ(ExtendedToBytes(v), some);
}

TEST(FloatCodec, ExtendedReadsHostIndependentValues) {
  // 0.1 as the 80-bit format rounds it; compare through its exact binary pieces.
  TExtended80 tenth{0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F};
  long double expect = std::ldexp(static_cast<long double>(0xCCCCCCCCULL), -35) +
                       std::ldexp(static_cast<long double>(0xCCCCCCCDULL), -67);
  EXPECT_EQ(BytesToExtended(tenth), expect);
  if (LDBL_MANT_DIG == 64) {
    EXPECT_EQ(ExtendedToBytes(0.1L), tenth);
  }
  // Overflow of the 15-bit exponent gives infinity, never a wrapped exponent.
  if (LDBL_MAX_EXP > 16384) {
    TExtended80 inf{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    EXPECT_EQ(ExtendedToBytes(std::ldexp(1.0L, 16384)), inf);
  }
}

TEST(FloatCodec, ExtendedRoundTripsRandomValues) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t mant = rng() | 0x8000000000000000ULL;
    int exp = static_cast<int>(rng() % 2000) - 1000;
    long double v = std::ldexp(static_cast<long double>(mant), exp);
    if (rng() & 1) v = -v;
    if (LDBL_MANT_DIG >= 64) {
      ASSERT_EQ(BytesToExtended(ExtendedToBytes(v)), v);
    }
    // The image always reads back to a value whose image is the same.
    TExtended80 img = ExtendedToBytes(v);
    ASSERT_EQ(ExtendedToBytes(BytesToExtended(img)), img);
  }
}

struct RealCase {
  long double value;
  TReal48 image;
};

TEST(FloatCodec, Real48KnownImages) {
  const RealCase cases[] = {
      {1.0L, {0x81, 0, 0, 0, 0, 0}},
      {-1.0L, {0x81, 0, 0, 0, 0, 0x80}},
      {0.5L, {0x80, 0, 0, 0, 0, 0}},
      {10.0L, {0x84, 0, 0, 0, 0, 0x20}},
      {-100.0L, {0x87, 0, 0, 0, 0, 0xC8}},
      {0.0L, {0, 0, 0, 0, 0, 0}},
      {Real48Max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {Real48MinPositive(), {0x01, 0, 0, 0, 0, 0}},
      // 0.1 rounds up in its last fraction bit.
      {0.1L, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtendedToReal48(c.value), c.image) << static_cast<double>(c.value);
    if (c.value != 0.1L) {
      EXPECT_EQ(Real48ToExtended(c.image), c.value);
    }
  }
  EXPECT_EQ(Real48Max(), std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87));
  EXPECT_EQ(Real48MinPositive(), std::ldexp(1.0L, -128));
}

TEST(FloatCodec, Real48RoundsToNearestEven) {
  const RealCase cases[] = {
      // Exactly half a unit above 1: ties go to the even fraction 0.
      {1.0L + std::ldexp(1.0L, -40), {0x81, 0, 0, 0, 0, 0}},
      // Half a unit above an odd fraction: rounds up to the even one.
      {1.0L + std::ldexp(3.0L, -40), {0x81, 2, 0, 0, 0, 0}},
      // Just over half a unit rounds up.
      {1.0L + std::ldexp(1.0L, -40) + std::ldexp(1.0L, -50), {0x81, 1, 0, 0, 0, 0}},
      // All fraction bits carry into the exponent.
      {2.0L - std::ldexp(1.0L, -41), {0x82, 0, 0, 0, 0, 0}},
      // Below the smallest value: zero.
      {std::ldexp(1.0L, -129), {0, 0, 0, 0, 0, 0}},
      {-std::ldexp(1.0L, -140), {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedToReal48(c.value), c.image) << static_cast<double>(c.value);
}

TEST(FloatCodec, Real48OverflowRaises) {
  const long double bad[] = {Real48Max() * 2, -Real48Max() * 2,
                             // Rounds up past the largest value.
                             std::ldexp(1.0L, 127) - std::ldexp(1.0L, 86), HUGE_VALL, -HUGE_VALL, std::nanl("")};
  for (long double v : bad) EXPECT_THROW(ExtendedToReal48(v), EOverflow) << static_cast<double>(v);
  EXPECT_NO_THROW(ExtendedToReal48(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 88)));
}

TEST(FloatCodec, Real48ZeroExponentIsZeroWhateverTheFraction) {
  TReal48 junk{0, 0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(Real48ToExtended(junk), 0.0L);
}

}  // namespace
