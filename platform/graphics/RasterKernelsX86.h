// What the x86-64 kernel files share.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace vcl::detail::x86 {

// From this many pixels on, a fill uses the string store: a run larger than the per-core cache
// is written without reading its lines first, which vector stores cannot do as fast. Shorter runs
// stay in cache, where aligned vector stores are faster.
constexpr size_t kStringFillPixels = size_t(1) << 18;

// N pixels of colour C by the processor's string store.
void StringFill(std::uint32_t* P, size_t N, std::uint32_t C);

// Colour CV (the pixel in all four lanes) over the four pixels from D on at the four coverage
// bytes of A4, by the arithmetic of CoverPixel. Glyph edges mix blank, full and partial coverage
// in no pattern a branch predictor can follow, so all four go through the same arithmetic without
// branches (16-bit lanes: c*a + d*(255-a) + 128 stays below 65536), and the untouched and the
// fully covered pixels are selected afterwards.
inline void Cover4(std::uint32_t* D, std::uint32_t A4, __m128i CV) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c16 = _mm_unpacklo_epi8(CV, zero);
  const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
  const __m128i ones = _mm_set1_epi32(-1), low24 = _mm_set1_epi32(0x00FFFFFF);
  __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D));
  __m128i av = _mm_cvtsi32_si128(static_cast<int>(A4));
  av = _mm_unpacklo_epi8(av, av);
  av = _mm_unpacklo_epi16(av, av);  // each coverage byte four times: one per channel
  __m128i half[2];
  for (int h = 0; h < 2; ++h) {
    __m128i d16 = h ? _mm_unpackhi_epi8(dv, zero) : _mm_unpacklo_epi8(dv, zero);
    __m128i a16 = h ? _mm_unpackhi_epi8(av, zero) : _mm_unpacklo_epi8(av, zero);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(c16, a16), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, a16)));
    t = _mm_add_epi16(t, k128);
    half[h] = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  }
  __m128i mixed = _mm_and_si128(_mm_packus_epi16(half[0], half[1]), low24);
  __m128i none = _mm_cmpeq_epi32(av, zero), full = _mm_cmpeq_epi32(av, ones);
  __m128i keep = _mm_or_si128(_mm_and_si128(none, dv), _mm_and_si128(full, CV));
  mixed = _mm_andnot_si128(_mm_or_si128(none, full), mixed);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(D), _mm_or_si128(mixed, keep));
}

}  // namespace vcl::detail::x86

#endif
