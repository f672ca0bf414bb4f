// The innermost pixel loops of the raster device, written once in plain C++ and again for each
// instruction set that makes them faster. RasterKernels() is the set this processor runs, picked
// once from its features; every set paints exactly the pixels of the portable one, which the tests
// hold them to span by span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/system/Types.h"

namespace vcl::detail {

// Colour C over pixel D at coverage A (1..254): each channel c*a + d*(255-a) divided by 255 and
// rounded, the fourth byte cleared.
inline std::uint32_t BlendPixel(std::uint32_t D, std::uint32_t C, unsigned A) {
  std::uint32_t rb = ((C & 0xFF00FF) * A + (D & 0xFF00FF) * (255 - A) + 0x800080);
  std::uint32_t g = ((C & 0x00FF00) * A + (D & 0x00FF00) * (255 - A) + 0x008000);
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  g = ((g + ((g >> 8) & 0x00FF00)) >> 8) & 0x00FF00;
  return rb | g;
}

// Coverage 0 leaves the pixel, 255 replaces it, anything between blends.
inline std::uint32_t CoverPixel(std::uint32_t D, std::uint32_t C, unsigned A) {
  return A == 0 ? D : A == 255 ? C : BlendPixel(D, C, A);
}

struct TRasterKernels {
  const char* Name;
  // N pixels of colour C from P on.
  void (*Fill)(std::uint32_t* P, size_t N, std::uint32_t C);
  // H rows of W pixels of colour C, the first from P on, each Pitch pixels after the one before.
  void (*FillRows)(std::uint32_t* P, size_t Pitch, size_t W, size_t H, std::uint32_t C);
  // Colour C laid over the N pixels from D on at the coverage bytes from Cov on (CoverPixel).
  void (*Cover)(std::uint32_t* D, const Byte* Cov, size_t N, std::uint32_t C);
};

const TRasterKernels& PortableRasterKernels();

// The sets of the instruction-set files; null where the build has no such set or the processor
// cannot run it.
const TRasterKernels* Sse2RasterKernels();
const TRasterKernels* Avx2RasterKernels();

// Every set this build has that this processor runs, the portable one first.
std::vector<const TRasterKernels*> RunnableRasterKernels();

// The runnable set named Want, else the last (fastest) runnable one.
const TRasterKernels& ChooseRasterKernels(const char* Want);

// The set the device paints with: ChooseRasterKernels of the environment variable
// KV_RASTER_KERNELS (unset: the fastest), to compare the sets on real drawings. Chosen on the
// first call and kept.
inline const TRasterKernels& RasterKernels() {
  static const TRasterKernels& chosen = ChooseRasterKernels(std::getenv("KV_RASTER_KERNELS"));
  return chosen;
}

}  // namespace vcl::detail
