#include "platform/graphics/RasterKernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vcl::detail {

namespace {

void portableFill(std::uint32_t* P, size_t N, std::uint32_t C) { std::fill_n(P, N, C); }

void portableCover(std::uint32_t* D, const Byte* Cov, size_t N, std::uint32_t C) {
  for (size_t i = 0; i < N; ++i) D[i] = CoverPixel(D[i], C, Cov[i]);
}

const TRasterKernels kPortable{"portable", portableFill, portableCover};

}  // namespace

const TRasterKernels& PortableRasterKernels() { return kPortable; }

std::vector<const TRasterKernels*> RunnableRasterKernels() {
  std::vector<const TRasterKernels*> sets{&kPortable};
  for (const TRasterKernels* k : {Sse2RasterKernels(), Avx2RasterKernels()})
    if (k) sets.push_back(k);
  return sets;
}

const TRasterKernels& ChooseRasterKernels(const char* Want) {
  std::vector<const TRasterKernels*> sets = RunnableRasterKernels();
  if (Want)
    for (const TRasterKernels* k : sets)
      if (std::strcmp(k->Name, Want) == 0) return *k;
  return *sets.back();
}

const TRasterKernels& RasterKernels() {
  static const TRasterKernels& chosen = ChooseRasterKernels(std::getenv("KV_RASTER_KERNELS"));
  return chosen;
}

}  // namespace vcl::detail
