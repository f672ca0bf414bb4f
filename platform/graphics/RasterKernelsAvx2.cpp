// The kernels for x86-64 processors with AVX2: eight pixels at a time.
#include "platform/graphics/RasterKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "platform/graphics/RasterKernelsX86.h"

// Only these functions may use AVX2; the rest of the program runs on any x86-64.
#define KV_AVX2 __attribute__((target("avx2")))

namespace vcl::detail {

namespace {

// A run shorter than the string store's: an unaligned store at each end, aligned ones between (a
// store that crosses a cache line costs two); they may overlap, the colour is one.
KV_AVX2 inline __attribute__((always_inline)) void fillRun(std::uint32_t* P, size_t N, __m256i V, std::uint32_t C) {
  if (N < 8) {
    if (N >= 4) {
      const __m128i v4 = _mm256_castsi256_si128(V);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(P), v4);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(P + N - 4), v4);
      return;
    }
    for (size_t i = 0; i < N; ++i) P[i] = C;
    return;
  }
  std::uint32_t* end = P + N;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
  auto* q = reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(P) + 32) & ~std::uintptr_t(31));
  for (; q + 16 <= end; q += 16) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(q), V);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 8), V);
  }
  if (q + 8 <= end) _mm256_store_si256(reinterpret_cast<__m256i*>(q), V);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), V);
}

KV_AVX2 void fill(std::uint32_t* P, size_t N, std::uint32_t C) {
  if (N >= x86::kStringFillPixels)
    x86::StringFill(P, N, C);
  else
    fillRun(P, N, _mm256_set1_epi32(static_cast<int>(C)), C);
}

KV_AVX2 void fillRows(std::uint32_t* P, size_t Pitch, size_t W, size_t H, std::uint32_t C) {
  if (W >= x86::kStringFillPixels) {
    for (size_t y = 0; y < H; ++y) x86::StringFill(P + y * Pitch, W, C);
    return;
  }
  const __m256i v = _mm256_set1_epi32(static_cast<int>(C));
  for (size_t y = 0; y < H; ++y) fillRun(P + y * Pitch, W, v, C);
}

KV_AVX2 __m256i blendHalf(__m256i d16, __m256i a16, __m256i c16) {
  const __m256i k255 = _mm256_set1_epi16(255), k128 = _mm256_set1_epi16(128);
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(c16, a16), _mm256_mullo_epi16(d16, _mm256_sub_epi16(k255, a16)));
  t = _mm256_add_epi16(t, k128);
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The arithmetic of the four-pixel step on eight pixels at a time.
KV_AVX2 inline __attribute__((always_inline)) __m256i cover8(__m256i dv, long long a8, __m256i cv, __m256i c16) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi32(-1), low24 = _mm256_set1_epi32(0x00FFFFFF);
  // Each 128-bit half spreads its four coverage bytes over four channels each.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6,
                                          6, 6, 7, 7, 7, 7);
  __m256i av = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_cvtsi64_si128(a8)), spread);
  __m256i lo = blendHalf(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(av, zero), c16);
  __m256i hi = blendHalf(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(av, zero), c16);
  __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(lo, hi), low24);
  __m256i none = _mm256_cmpeq_epi32(av, zero), full = _mm256_cmpeq_epi32(av, ones);
  __m256i keep = _mm256_or_si256(_mm256_and_si256(none, dv), _mm256_and_si256(full, cv));
  mixed = _mm256_andnot_si256(_mm256_or_si256(none, full), mixed);
  return _mm256_or_si256(mixed, keep);
}

// The whole eight-pixel steps of a run; returns where they stop. Empty steps are left alone and
// fully covered ones (the insides of glyph strokes) take the colour without reading the pixels.
KV_AVX2 inline __attribute__((always_inline)) size_t coverSteps(std::uint32_t* D, const Byte* Cov, size_t N, __m256i cv,
                                                                __m256i c16) {
  size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    long long a8;
    std::memcpy(&a8, Cov + i, 8);
    if (a8 == 0) continue;
    if (a8 == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + i), cv);
      continue;
    }
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + i), cover8(dv, a8, cv, c16));
  }
  return i;
}

KV_AVX2 void cover(std::uint32_t* D, const Byte* Cov, size_t N, std::uint32_t C) {
  const __m256i cv = _mm256_set1_epi32(static_cast<int>(C));
  const __m256i c16 = _mm256_unpacklo_epi8(cv, _mm256_setzero_si256());
  if (N > 8 && N % 8 != 0) {
    // A ragged end (most rows of glyphs have one) is the last eight pixels, worked out from what
    // they hold before any is written and stored last: where they overlap the final whole step
    // that step gave the same pixels, and no pixel is blended twice or past the end.
    long long a8;
    std::memcpy(&a8, Cov + N - 8, 8);
    const __m256i last = cover8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(D + N - 8)), a8, cv, c16);
    coverSteps(D, Cov, N, cv, c16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + N - 8), last);
    return;
  }
  size_t i = coverSteps(D, Cov, N, cv, c16);
  if (i + 4 <= N) {
    std::uint32_t a4;
    std::memcpy(&a4, Cov + i, 4);
    if (a4) x86::Cover4(D + i, a4, _mm256_castsi256_si128(cv));
    i += 4;
  }
  for (; i < N; ++i) D[i] = CoverPixel(D[i], C, Cov[i]);
}

const TRasterKernels kAvx2{"avx2", fill, fillRows, cover};

}  // namespace

const TRasterKernels* Avx2RasterKernels() { return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr; }

}  // namespace vcl::detail

#else

namespace vcl::detail {
const TRasterKernels* Avx2RasterKernels() { return nullptr; }
}  // namespace vcl::detail

#endif
