// Rendering a full form page at 300 dpi: 2500 objects (the sample's mix repeated) drawn by the
// document into a 2550 x 3300 bitmap, against Cairo drawing the same primitives on an image
// surface of that size without antialiasing.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <ctime>
#include <cmath>
#include <cstdio>

#include "bench/kfm_cairo_peer.h"

using namespace kvKfm;

namespace {

using namespace kvbench;

// Times one form page drawn by the document and by Cairo, both reading the same page() object. The
// two registered benchmarks give the usual report; main then times both drawings again with
// msPerRun and prints their ratio from that. Bitmap and surface are created outside the timed code
// and reused, so allocation is not measured.
struct Peer {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  ~Peer() { cairo_surface_destroy(Surface); }
};

void BM_KfmRender(benchmark::State& State) {
  TKFM& d = page();
  vcl::TBitmap b(kWidth, kHeight);
  for (auto _ : State) {
    d.DrawTo(vcl::Rect(0, 0, kWidth, kHeight), b.Canvas(), true);
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(BM_KfmRender)->Unit(benchmark::kMillisecond);

void BM_CairoRender(benchmark::State& State) {
  TKFM& d = page();
  Peer p;
  for (auto _ : State) {
    // A new context per run starts from default drawing state, so nothing set by drawPeer carries
    // over to the next run.
    cairo_t* c = cairo_create(p.Surface);
    drawPeer(c, d);
    cairo_destroy(c);
    // Cairo requires a flush before the pixels are read directly, and it completes pending drawing
    // within the timed part.
    cairo_surface_flush(p.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(p.Surface));
  }
}
BENCHMARK(BM_CairoRender)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  TKFM& d = page();
  vcl::TBitmap b(kWidth, kHeight);
  Peer p;
  auto [ours, peer] = msPerRun([&] { d.DrawTo(vcl::Rect(0, 0, kWidth, kHeight), b.Canvas(), true); },
                               [&] {
                                 cairo_t* c = cairo_create(p.Surface);
                                 drawPeer(c, d);
                                 cairo_destroy(c);
                                 cairo_surface_flush(p.Surface);
                               },
                               15);
  std::printf("kfm_render: %ld objects, %d x %d pixels: %.2f ms per page (cairo %.2f ms)\n", long(d.ObjCount()), kWidth,
              kHeight, ours, peer);
  // Below 1 means the document was faster: 30 ms against 40 ms prints 0.750.
  std::printf("ratio kfm_render %.3f\n", ours / peer);
  benchmark::Shutdown();
  return 0;
}
