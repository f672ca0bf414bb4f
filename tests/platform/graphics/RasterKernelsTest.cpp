// Every instruction-set kernel against the plain C++ one: the same pixels on random spans of every
// width up to 70 at every alignment, and nothing written outside the span.
#include "platform/graphics/RasterKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace vcl;
using namespace vcl::detail;

namespace {

constexpr size_t kGuard = 32;     // pixels on each side that no kernel may touch
constexpr size_t kMaxWidth = 70;
constexpr size_t kAlignments = 16;  // pixel offsets from a 64-byte boundary: every vector alignment

std::vector<const TRasterKernels*> vectorKernels() {
  std::vector<const TRasterKernels*> v = RunnableRasterKernels();
  v.erase(v.begin());
  return v;
}

// A span of N pixels at a chosen offset from a 64-byte boundary, with kGuard pixels either side,
// all of it filled from a seed so that two buffers start out equal.
struct Buffer {
  std::vector<std::uint32_t> Px;
  size_t Start, N;
  Buffer(size_t Length, size_t Offset, std::uint32_t Seed) : Px(Length + 2 * kGuard + 32), N(Length) {
    auto a = reinterpret_cast<std::uintptr_t>(Px.data() + kGuard);
    Start = kGuard + ((64 - a % 64) % 64) / 4 + Offset;
    std::mt19937 rng(Seed);
    for (size_t i = Start - kGuard; i < Start + N + kGuard; ++i) Px[i] = std::uint32_t(rng());
  }
  std::uint32_t* Span() { return Px.data() + Start; }
  // The span and its guards.
  std::vector<std::uint32_t> Window() const {
    return std::vector<std::uint32_t>(Px.begin() + long(Start - kGuard), Px.begin() + long(Start + N + kGuard));
  }
};

// Coverage as glyph rows have it: runs of blank and full pixels with partial ones between.
Byte coverage(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0:
    case 1: return 0;
    case 2: return 255;
    case 3: return Byte(1 + rng() % 2 * 253);  // 1 or 254, the ends of the blending range
    default: return Byte(rng());
  }
}

}  // namespace

TEST(RasterKernels, PortableFirstAndTheProcessorsSetsAfter) {
  std::vector<const TRasterKernels*> sets = RunnableRasterKernels();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front(), &PortableRasterKernels());
#if defined(__x86_64__)
  // SSE2 belongs to every x86-64 processor; AVX2 where the processor says so.
  ASSERT_GE(sets.size(), 2u);
  EXPECT_STREQ(sets[1]->Name, "sse2");
  EXPECT_EQ(Avx2RasterKernels() != nullptr, bool(__builtin_cpu_supports("avx2")));
#endif
  EXPECT_EQ(&ChooseRasterKernels(nullptr), sets.back());
  EXPECT_EQ(&ChooseRasterKernels("no such set"), sets.back());
  for (const TRasterKernels* k : sets) EXPECT_EQ(&ChooseRasterKernels(k->Name), k) << k->Name;
  bool known = false;
  for (const TRasterKernels* k : sets) known |= k == &RasterKernels();
  EXPECT_TRUE(known);
}

TEST(RasterKernels, FillMatchesThePortableKernelAtEveryWidthAndAlignment) {
  std::mt19937 rng(20240611);
  const TRasterKernels& ref = PortableRasterKernels();
  for (const TRasterKernels* k : vectorKernels()) {
    for (size_t w = 0; w <= kMaxWidth; ++w)
      for (size_t off = 0; off < kAlignments; ++off) {
        std::uint32_t seed = std::uint32_t(rng());
        Buffer want(w, off, seed), got(w, off, seed);
        std::uint32_t c = std::uint32_t(rng()) & 0xFFFFFF;
        ref.Fill(want.Span(), w, c);
        k->Fill(got.Span(), w, c);
        ASSERT_EQ(got.Window(), want.Window()) << k->Name << " width " << w << " offset " << off;
      }
  }
}

TEST(RasterKernels, FillRowsMatchesThePortableKernelAndLeavesTheGapsAlone) {
  std::mt19937 rng(4242);
  const TRasterKernels& ref = PortableRasterKernels();
  for (const TRasterKernels* k : vectorKernels())
    for (size_t w = 0; w <= kMaxWidth; ++w)
      for (size_t off = 0; off < kAlignments; ++off) {
        size_t h = rng() % 5, pitch = w + rng() % 37;
        size_t n = h ? (h - 1) * pitch + w : 0;  // from the first pixel to the last
        std::uint32_t seed = std::uint32_t(rng());
        Buffer want(n, off, seed), got(n, off, seed);
        std::uint32_t c = std::uint32_t(rng()) & 0xFFFFFF;
        ref.FillRows(want.Span(), pitch, w, h, c);
        k->FillRows(got.Span(), pitch, w, h, c);
        ASSERT_EQ(got.Window(), want.Window())
            << k->Name << " width " << w << " height " << h << " pitch " << pitch << " offset " << off;
      }
}

TEST(RasterKernels, LongFillsMatchThePortableKernel) {
  // Runs long enough for the string store, at odd offsets and lengths.
  std::mt19937 rng(7);
  const TRasterKernels& ref = PortableRasterKernels();
  for (const TRasterKernels* k : vectorKernels())
    for (size_t n : {size_t(1) << 18, (size_t(1) << 18) + 13, size_t(300001)}) {
      size_t off = rng() % kAlignments;
      Buffer want(n, off, 5), got(n, off, 5);
      ref.Fill(want.Span(), n, 0x123456);
      k->Fill(got.Span(), n, 0x123456);
      ASSERT_TRUE(got.Window() == want.Window()) << k->Name << " length " << n << " offset " << off;
    }
}

TEST(RasterKernels, CoverMatchesThePortableKernelAtEveryWidthAndAlignment) {
  std::mt19937 rng(99);
  const TRasterKernels& ref = PortableRasterKernels();
  for (const TRasterKernels* k : vectorKernels()) {
    for (size_t w = 0; w <= kMaxWidth; ++w)
      for (size_t off = 0; off < kAlignments; ++off)
        for (int round = 0; round < 4; ++round) {
          std::uint32_t seed = std::uint32_t(rng());
          Buffer want(w, off, seed), got(w, off, seed);
          std::vector<Byte> cov(kMaxWidth + 8);
          // Round 0 is all blank, round 1 all full; the others are mixed.
          for (Byte& a : cov) a = round == 0 ? 0 : round == 1 ? 255 : coverage(rng);
          const Byte* a = cov.data() + off % 8;  // the coverage row at its own alignment
          std::uint32_t c = std::uint32_t(rng()) & 0xFFFFFF;
          ref.Cover(want.Span(), a, w, c);
          k->Cover(got.Span(), a, w, c);
          ASSERT_EQ(got.Window(), want.Window()) << k->Name << " width " << w << " offset " << off << " round " << round;
        }
  }
}

TEST(RasterKernels, CoverPixelRoundsEachChannelAndClearsTheFourthByte) {
  struct {
    std::uint32_t D, C;
    unsigned A;
    std::uint32_t Want;
  } cases[] = {
      {0xFF123456, 0x00ABCDEF, 0, 0xFF123456},    // blank: the pixel as it was
      {0xFF123456, 0x00ABCDEF, 255, 0x00ABCDEF},  // full: the colour
      {0x00000000, 0x00FFFFFF, 128, 0x00808080},  // 255*128/255 = 128
      {0x00FFFFFF, 0x00000000, 128, 0x007F7F7F},  // 255*127/255 = 127
      {0x00000000, 0x00FFFFFF, 1, 0x00010101},
      {0xFF000000, 0x00FF0000, 51, 0x00330000},   // 255*51/255 = 51; the alpha byte goes
      {0x00102030, 0x00F0E0D0, 100, 0x00686B6F},  // (240*100 + 16*155)/255 = 103.8 -> 104, ...
  };
  for (auto& c : cases) EXPECT_EQ(CoverPixel(c.D, c.C, c.A), c.Want) << std::hex << c.D << " " << c.C << " " << c.A;
}
