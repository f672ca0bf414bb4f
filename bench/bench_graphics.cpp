// The raster device against Cairo's image surface (antialiasing off), the same operations on
// 1000 x 1000 surfaces in the same run: solid fills, one-pixel lines, outlined rectangles,
// ellipses and a line of 10-point text; the large fill also against memset of the same bytes.
#include <cairo.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "platform/graphics/Graphics.h"

namespace {

using namespace vcl;

// Draws the same shapes with the project's canvas and with Cairo and reports the time ratios. Ours
// and Peer set up one surface per benchmark, outside the timed loop, and the drawing repeats on
// that surface without clearing it. The line, rectangle and ellipse pairs take their positions
// from one shared list of segments, so both sides cover the same places. Much of the Cairo code
// shifts coordinates so that its geometry matches the pixels the canvas call is meant to cover.
constexpr int kSize = 1000;

// Bmp must stay declared before C, because members are initialised in order and C comes from the
// bitmap.
struct Ours {
  TBitmap Bmp{kSize, kSize};
  TCanvas* C = Bmp.Canvas();
};

// S must stay declared before C, which is created on it. The destructor releases them in the
// reverse order.
struct Peer {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* C = cairo_create(S);
  Peer() {
    cairo_set_antialias(C, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(C, 1.0);
  }
  ~Peer() {
    cairo_destroy(C);
    cairo_surface_destroy(S);
  }
};

struct Segment {
  int x0, y0, x1, y1;
};

// Built on the first call and then shared. The fixed seed gives the same 1000 segments in every
// run, with coordinates from 0 to 999.
const std::vector<Segment>& segments() {
  static const std::vector<Segment> s = [] {
    std::mt19937 rng(7);
    std::vector<Segment> v(1000);
    for (auto& g : v) g = {int(rng() % kSize), int(rng() % kSize), int(rng() % kSize), int(rng() % kSize)};
    return v;
  }();
  return s;
}

void BM_OursFill100(benchmark::State& st) {
  Ours o;
  o.C->Brush()->SetColor(clRed);
  // The right and bottom edges are exclusive in a VCL rectangle, so 10 to 110 is 100 pixels, the
  // width and height given to Cairo below.
  for (auto _ : st) o.C->FillRect(Rect(10, 10, 110, 110));
}
void BM_CairoFill100(benchmark::State& st) {
  Peer p;
  cairo_set_source_rgb(p.C, 1, 0, 0);
  for (auto _ : st) {
    cairo_rectangle(p.C, 10, 10, 100, 100);
    cairo_fill(p.C);
  }
}

void BM_OursFill1000(benchmark::State& st) {
  Ours o;
  o.C->Brush()->SetColor(clRed);
  for (auto _ : st) o.C->FillRect(Rect(0, 0, kSize, kSize));
}
void BM_CairoFill1000(benchmark::State& st) {
  Peer p;
  cairo_set_source_rgb(p.C, 1, 0, 0);
  for (auto _ : st) {
    cairo_rectangle(p.C, 0, 0, kSize, kSize);
    cairo_fill(p.C);
  }
}
// Writes 1000 * 1000 * 4 = 4,000,000 bytes, a yardstick for how fast plain memory can be filled.
void BM_Memset1000(benchmark::State& st) {
  std::vector<std::uint32_t> px(size_t(kSize) * kSize);
  for (auto _ : st) {
    std::memset(px.data(), 0x5A, px.size() * 4);
    benchmark::DoNotOptimize(px.data());
  }
}

void BM_OursLines(benchmark::State& st) {
  Ours o;
  for (auto _ : st)
    for (const Segment& g : segments()) {
      o.C->MoveTo(g.x0, g.y0);
      o.C->LineTo(g.x1, g.y1);
    }
}
void BM_CairoLines(benchmark::State& st) {
  Peer p;
  cairo_set_source_rgb(p.C, 0, 0, 0);
  for (auto _ : st)
    for (const Segment& g : segments()) {
      // Adding 0.5 moves the ends to pixel centres: a horizontal line at y = 7 runs along 7.5 and
      // its width of 1 covers exactly row 7.
      cairo_move_to(p.C, g.x0 + 0.5, g.y0 + 0.5);
      cairo_line_to(p.C, g.x1 + 0.5, g.y1 + 0.5);
      // Stroking clears the path, so segments are drawn one by one, as LineTo does, and do not
      // pile up in one path.
      cairo_stroke(p.C);
    }
}

void BM_OursRectangle(benchmark::State& st) {
  Ours o;
  o.C->Brush()->SetColor(clYellow);
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) {
      const Segment& g = segments()[size_t(i)];
      // Halving limits the corner to 499, so an 80 by 60 box always fits on the surface.
      o.C->Rectangle(g.x0 / 2, g.y0 / 2, g.x0 / 2 + 80, g.y0 / 2 + 60);
    }
}
void BM_CairoRectangle(benchmark::State& st) {
  Peer p;
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) {
      const Segment& g = segments()[size_t(i)];
      // The integer division happens before the conversion to double, so x0 = 7 gives 3, as on the
      // canvas side.
      double x = g.x0 / 2, y = g.y0 / 2;
      cairo_set_source_rgb(p.C, 1, 1, 0);
      // For x = 3 the fill covers 4 to 82, and the outline, centred on 3.5 and 82.5, covers 3 to
      // 83. Together they make the 80-pixel box.
      cairo_rectangle(p.C, x + 1, y + 1, 78, 58);
      cairo_fill(p.C);
      cairo_set_source_rgb(p.C, 0, 0, 0);
      cairo_rectangle(p.C, x + 0.5, y + 0.5, 79, 59);
      cairo_stroke(p.C);
    }
}

void BM_OursEllipse(benchmark::State& st) {
  Ours o;
  o.C->Brush()->SetColor(clAqua);
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) {
      const Segment& g = segments()[size_t(i)];
      o.C->Ellipse(g.x0 / 2, g.y0 / 2, g.x0 / 2 + 100, g.y0 / 2 + 80);
    }
}
void BM_CairoEllipse(benchmark::State& st) {
  Peer p;
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) {
      const Segment& g = segments()[size_t(i)];
      cairo_save(p.C);
      cairo_translate(p.C, g.x0 / 2 + 50.0, g.y0 / 2 + 40.0);
      // The radii are (100 - 1) / 2 and (80 - 1) / 2, which leaves half a pixel on each side for
      // the outline.
      cairo_scale(p.C, 49.5, 39.5);
      cairo_arc(p.C, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(p.C);
      cairo_set_source_rgb(p.C, 0, 1, 1);
      // Keeps the path for the stroke that follows; a plain fill would discard it.
      cairo_fill_preserve(p.C);
      cairo_set_source_rgb(p.C, 0, 0, 0);
      cairo_stroke(p.C);
    }
}

const char* kText = "The quick brown fox.";  // 20 characters

void BM_OursText(benchmark::State& st) {
  Ours o;
  o.C->Font()->SetName("Arial");
  o.C->Font()->SetSize(10);
  // A clear brush leaves the background behind the letters unpainted, as cairo_show_text does.
  o.C->Brush()->SetStyle(bsClear);
  for (auto _ : st)
    for (int i = 0; i < 20; ++i) o.C->TextOut(10 + i * 7, 20 + i * 40, kText);
}
void BM_CairoText(benchmark::State& st) {
  Peer p;
  cairo_select_font_face(p.C, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // 10 points at 96 dots per inch are about 13.33 pixels.
  cairo_set_font_size(p.C, 10 * 96.0 / 72.0);
  cairo_font_options_t* fo = cairo_font_options_create();
  // Text has its own antialiasing setting here, apart from the one Peer turns off for shapes.
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(p.C, fo);
  cairo_font_options_destroy(fo);
  cairo_set_source_rgb(p.C, 0, 0, 0);
  for (auto _ : st)
    for (int i = 0; i < 20; ++i) {
      // Cairo places text by its baseline and TextOut by its top, hence 32 here against 20 there.
      cairo_move_to(p.C, 10 + i * 7, 32 + i * 40);
      cairo_show_text(p.C, kText);
    }
}

BENCHMARK(BM_OursFill100);
BENCHMARK(BM_CairoFill100);
BENCHMARK(BM_OursFill1000);
BENCHMARK(BM_CairoFill1000);
BENCHMARK(BM_Memset1000);
BENCHMARK(BM_OursLines);
BENCHMARK(BM_CairoLines);
BENCHMARK(BM_OursRectangle);
BENCHMARK(BM_CairoRectangle);
BENCHMARK(BM_OursEllipse);
BENCHMARK(BM_CairoEllipse);
BENCHMARK(BM_OursText);
BENCHMARK(BM_CairoText);

}  // namespace

int main(int argc, char** argv) {
  return kvbench::RunWithRatios(argc, argv,
                                {{"fill_100x100_vs_cairo", "BM_OursFill100", "BM_CairoFill100"},
                                 {"fill_1000x1000_vs_cairo", "BM_OursFill1000", "BM_CairoFill1000"},
                                 {"fill_1000x1000_vs_memset", "BM_OursFill1000", "BM_Memset1000"},
                                 {"lines_vs_cairo", "BM_OursLines", "BM_CairoLines"},
                                 {"rectangle_vs_cairo", "BM_OursRectangle", "BM_CairoRectangle"},
                                 {"ellipse_vs_cairo", "BM_OursEllipse", "BM_CairoEllipse"},
                                 {"textout_20_chars_10pt_vs_cairo", "BM_OursText", "BM_CairoText"}});
}
