// The kernels for the x86-64 baseline: SSE2 and the string store.
#include "platform/graphics/RasterKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "platform/graphics/RasterKernelsX86.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ASAN 1
#endif
#endif
#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#define KV_SSE2 __attribute__((target("sse2")))

namespace vcl::detail {

namespace x86 {

void StringFill(std::uint32_t* P, size_t N, std::uint32_t C) {
#if defined(KV_ASAN)
  // The sanitizer does not see the stores of the instruction below: check the run the way its
  // instrumentation checks every other store.
  if (void* bad = __asan_region_is_poisoned(P, N * sizeof *P))
    __asan_report_error(__builtin_return_address(0), __builtin_frame_address(0), __builtin_frame_address(0), bad, 1,
                        N * sizeof *P);
#endif
  asm volatile("rep stosl" : "+D"(P), "+c"(N) : "a"(C) : "memory");
}

}  // namespace x86

namespace {

// A run shorter than the string store's: an unaligned store at each end, aligned ones between;
// they may overlap, the colour is one.
KV_SSE2 inline __attribute__((always_inline)) void fillRun(std::uint32_t* P, size_t N, __m128i V, std::uint32_t C) {
  if (N < 4) {
    for (size_t i = 0; i < N; ++i) P[i] = C;
    return;
  }
  std::uint32_t* end = P + N;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V);
  auto* q = reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(P) + 16) & ~std::uintptr_t(15));
  for (; q + 8 <= end; q += 8) {
    _mm_store_si128(reinterpret_cast<__m128i*>(q), V);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), V);
  }
  if (q + 4 <= end) _mm_store_si128(reinterpret_cast<__m128i*>(q), V);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), V);
}

KV_SSE2 void fill(std::uint32_t* P, size_t N, std::uint32_t C) {
  if (N >= x86::kStringFillPixels)
    x86::StringFill(P, N, C);
  else
    fillRun(P, N, _mm_set1_epi32(static_cast<int>(C)), C);
}

KV_SSE2 void fillRows(std::uint32_t* P, size_t Pitch, size_t W, size_t H, std::uint32_t C) {
  if (W >= x86::kStringFillPixels) {
    for (size_t y = 0; y < H; ++y) x86::StringFill(P + y * Pitch, W, C);
    return;
  }
  const __m128i v = _mm_set1_epi32(static_cast<int>(C));
  for (size_t y = 0; y < H; ++y) fillRun(P + y * Pitch, W, v, C);
}

KV_SSE2 void cover(std::uint32_t* D, const Byte* Cov, size_t N, std::uint32_t C) {
  const __m128i cv = _mm_set1_epi32(static_cast<int>(C));
  size_t i = 0;
  for (; i + 4 <= N; i += 4) {
    std::uint32_t a4;
    std::memcpy(&a4, Cov + i, 4);
    if (a4) x86::Cover4(D + i, a4, cv);
  }
  for (; i < N; ++i) D[i] = CoverPixel(D[i], C, Cov[i]);
}

const TRasterKernels kSse2{"sse2", fill, fillRows, cover};

}  // namespace

const TRasterKernels* Sse2RasterKernels() { return __builtin_cpu_supports("sse2") ? &kSse2 : nullptr; }

}  // namespace vcl::detail

#else

namespace vcl::detail {
const TRasterKernels* Sse2RasterKernels() { return nullptr; }
}  // namespace vcl::detail

#endif
