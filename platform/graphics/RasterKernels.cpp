/*
 * Plain C++ pixel loops, and the choice between them and the SSE2 and AVX2 sets by searching a
 * freshly built list of runnable ones.
 */
#include "platform/graphics/RasterKernels.h"

#include <algorithm>
#include <cstring>

namespace vcl::detail {

namespace {

void portableFill(std::uint32_t* P, size_t N, std::uint32_t C) { std::fill_n(P, N, C); }

void portableFillRows(std::uint32_t* P, size_t Pitch, size_t W, size_t H, std::uint32_t C) {
  // With Pitch 10 and W 4, row 1 writes pixels 10 to 13; 4 to 9 stay untouched.
  for (size_t y = 0; y < H; ++y) std::fill_n(P + y * Pitch, W, C);
}

void portableCover(std::uint32_t* D, const Byte* Cov, size_t N, std::uint32_t C) {
  for (size_t i = 0; i < N; ++i) D[i] = CoverPixel(D[i], C, Cov[i]);
}

const TRasterKernels kPortable{"portable", portableFill, portableFillRows, portableCover};

}  // namespace

const TRasterKernels& PortableRasterKernels() { return kPortable; }

std::vector<const TRasterKernels*> RunnableRasterKernels() {
  std::vector<const TRasterKernels*> sets{&kPortable};
  // Order matters: ChooseRasterKernels defaults to the last entry.
  for (const TRasterKernels* k : {Sse2RasterKernels(), Avx2RasterKernels()})
    if (k) sets.push_back(k);
  return sets;
}

const TRasterKernels& ChooseRasterKernels(const char* Want) {
  std::vector<const TRasterKernels*> sets = RunnableRasterKernels();
  if (Want)
    for (const TRasterKernels* k : sets)
      if (std::strcmp(k->Name, Want) == 0) return *k;
  // Also reached when Want matches no runnable set; the portable entry keeps the list non-empty.
  return *sets.back();
}

}  // namespace vcl::detail
