// The value is taken apart with frexp/ldexp and put together from integers, so the images come out
// the same whether the host's long double is x87, IEEE quad or plain double.
#include "platform/system/FloatCodec.h"

#include <cmath>
#include <cstdint>

#include "platform/system/SysUtils.h"

namespace vcl {

namespace {

constexpr int kExtBias = 16383;
constexpr int kRealBias = 129;

// Rounds a non-negative integral-or-fractional x (below 2^64 after rounding, or exactly 2^64) to
// the nearest integer, ties to even. Returns false when the result is 2^64.
bool roundToU64(long double x, std::uint64_t& out) {
  long double hi = std::floor(x);
  long double frac = x - hi;  // exact: x and hi share the exponent range
  // Above 2^63 a long double with a 64-bit significand has no fraction, so hi fits.
  if (hi >= 18446744073709551616.0L) return false;
  std::uint64_t v = static_cast<std::uint64_t>(hi);
  if (frac > 0.5L || (frac == 0.5L && (v & 1) != 0)) {
    if (v == UINT64_MAX) return false;
    ++v;
  }
  out = v;
  return true;
}

void putLE(Byte* p, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<Byte>(v >> (8 * i));
}

std::uint64_t getLE(const Byte* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

TExtended80 packExtended(bool neg, unsigned exp, std::uint64_t mant) {
  TExtended80 r{};
  putLE(r.data(), mant, 8);
  unsigned se = (exp & 0x7FFF) | (neg ? 0x8000u : 0u);
  r[8] = static_cast<Byte>(se);
  r[9] = static_cast<Byte>(se >> 8);
  return r;
}

[[noreturn]] void overflow() { throw EOverflow("Floating point overflow"); }

}  // namespace

TExtended80 ExtendedToBytes(Extended Value) {
  bool neg = std::signbit(Value);
  if (std::isnan(Value)) return packExtended(neg, 0x7FFF, 0xC000000000000000ULL);
  if (std::isinf(Value)) return packExtended(neg, 0x7FFF, 0x8000000000000000ULL);
  if (Value == 0) return packExtended(neg, 0, 0);
  long double a = std::fabs(Value);
  int e = 0;
  long double m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
  int biased = e + kExtBias - 1;
  std::uint64_t mant = 0;
  if (biased >= 1) {
    if (!roundToU64(std::ldexp(m, 64), mant)) {
      mant = 0x8000000000000000ULL;
      ++biased;
    }
    if (biased >= 0x7FFF) return packExtended(neg, 0x7FFF, 0x8000000000000000ULL);
    return packExtended(neg, static_cast<unsigned>(biased), mant);
  }
  // Denormal: the significand counts units of 2^(1 - bias - 63). Scaling up is exact in any
  // host format that reaches this range, so there is one rounding only.
  if (!roundToU64(std::ldexp(a, kExtBias - 1 + 63), mant)) mant = 0;  // cannot happen below 2^63
  // A carry into bit 63 makes the smallest normal, whose biased exponent is 1.
  return packExtended(neg, (mant >> 63) ? 1u : 0u, mant);
}

Extended BytesToExtended(const Byte* Bytes) {
  std::uint64_t mant = getLE(Bytes, 8);
  unsigned se = Bytes[8] | (static_cast<unsigned>(Bytes[9]) << 8);
  bool neg = (se & 0x8000) != 0;
  int exp = static_cast<int>(se & 0x7FFF);
  long double v;
  if (exp == 0x7FFF) {
    v = (mant << 1) == 0 ? HUGE_VALL : std::nanl("");
  } else {
    // Denormals share the exponent of the smallest normal; unnormals just scale what they hold.
    int scale = (exp == 0 ? 1 : exp) - kExtBias - 63;
    // Split so that a narrower host type rounds once, at the end.
    long double hiPart = static_cast<long double>(mant >> 32);
    long double loPart = static_cast<long double>(mant & 0xFFFFFFFFULL);
    v = std::ldexp(hiPart, scale + 32) + std::ldexp(loPart, scale);
  }
  return neg ? -v : v;
}

Extended BytesToExtended(const TExtended80& Bytes) { return BytesToExtended(Bytes.data()); }

TReal48 ExtendedToReal48(Extended Value) {
  if (std::isnan(Value) || std::isinf(Value)) overflow();
  TReal48 r{};
  if (Value == 0) return r;
  bool neg = std::signbit(Value);
  int e = 0;
  long double m = std::frexp(std::fabs(Value), &e);
  // 40 significant bits: the hidden one and the 39 stored.
  std::uint64_t sig = 0;
  if (!roundToU64(std::ldexp(m, 40), sig)) sig = 0;  // cannot happen below 2^40
  if (sig >> 40) {
    sig >>= 1;
    ++e;
  }
  int biased = e - 1 + kRealBias;
  if (biased > 255) overflow();
  if (biased < 1) return r;
  r[0] = static_cast<Byte>(biased);
  putLE(r.data() + 1, sig & ((1ULL << 39) - 1), 5);
  if (neg) r[5] |= 0x80;
  return r;
}

Extended Real48ToExtended(const Byte* Bytes) {
  if (Bytes[0] == 0) return 0.0L;
  std::uint64_t frac = getLE(Bytes + 1, 5) & ((1ULL << 39) - 1);
  long double v = std::ldexp(static_cast<long double>(frac | (1ULL << 39)), Bytes[0] - kRealBias - 39);
  return (Bytes[5] & 0x80) ? -v : v;
}

Extended Real48ToExtended(const TReal48& Bytes) { return Real48ToExtended(Bytes.data()); }

Extended Real48Max() { return std::ldexp(static_cast<long double>((1ULL << 40) - 1), 255 - kRealBias - 39); }

Extended Real48MinPositive() { return std::ldexp(1.0L, 1 - kRealBias); }

}  // namespace vcl
