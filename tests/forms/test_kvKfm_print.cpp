// The sample order form through the printer canvas, read back by poppler: the page pdftoppm
// makes of our PDF against our own raster rendering at the same resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "samples/OrderForm.h"
#include "platform/printers/Printers.h"
#include "tests/forms/KfmTestSupport.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace kvKfm;

namespace {

std::unique_ptr<vcl::TPrinter> pdfPrinter() {
  std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
  q.push_back(vcl::CreatePdfFileQueue());
  return std::make_unique<vcl::TPrinter>(std::move(q));
}

struct Match {
  long Pixels = 0;
  long Edge = 0;       // pixels next to a colour change in either picture
  long Off = 0;        // pixels away from any edge that differ by more than 48 in a channel
  long Close = 0;      // pixels within 16 in every channel
};

int channelDiff(std::uint32_t A, std::uint32_t B) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF)));
  return d;
}

// Compares a poppler page with our bitmap shifted by (DX, DY).
Match compare(const pdftest::Raster& Page, const vcl::TBitmap& Ours, int DX, int DY) {
  Match m;
  const int w = std::min(Page.W, Ours.Width()), h = std::min(Page.H, Ours.Height());
  auto ours = [&](int x, int y) -> std::uint32_t {
    x -= DX;
    y -= DY;
    if (x < 0 || y < 0 || x >= Ours.Width() || y >= Ours.Height()) return 0xFFFFFF;
    return Ours.Bits()[size_t(y) * size_t(Ours.Width()) + size_t(x)] & 0xFFFFFF;
  };
  // An edge of our own picture: a colour change within one pixel. Smoothing moves an edge by
  // less than that; a misplaced shape moves it further.
  auto edgeAt = [&](int x, int y) {
    std::uint32_t a = ours(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
        if (channelDiff(ours(xx, yy), a) > 24) return true;
      }
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ++m.Pixels;
      int d = channelDiff(ours(x, y), Page.At(x, y));
      if (d <= 16) ++m.Close;
      if (d <= 48) continue;
      if (edgeAt(x, y))
        ++m.Edge;
      else
        ++m.Off;
    }
  return m;
}

}  // namespace

TEST(KfmPrint, PopplerPageMatchesOurRasterAwayFromEdges) {
  pdftest::Scratch dir;
  TKFM d;
  OrderForm::Load(d);
  auto p = pdfPrinter();
  const int dpi = 300;
  p->SetFileName(dir.File("sample.pdf"));
  p->BeginDoc();
  vcl::TRect r = vcl::Rect(0, 0, p->PageWidth(), p->PageHeight());
  d.DrawTo(r, p->Canvas(), true);
  p->EndDoc();

  vcl::TBitmap ours(r.Width(), r.Height());
  d.DrawTo(r, ours.Canvas(), true);
  pdftest::Raster page = pdftest::Rasterize(dir.File("sample.pdf"), 1, dpi, dir.Path());
  ASSERT_EQ(page.W, r.Width());
  ASSERT_EQ(page.H, r.Height());

  Match same = compare(page, ours, 0, 0);
  std::printf("pdftoppm vs raster at %d dpi: %.3f%% of pixels within 16, %.4f%% differ only along edges, "
              "%.4f%% differ away from edges\n",
              dpi, 100.0 * same.Close / same.Pixels, 100.0 * same.Edge / same.Pixels, 100.0 * same.Off / same.Pixels);
  EXPECT_LT(same.Off, same.Pixels / 10000) << "more than 0.01% of the page differs away from edges";
  Match shifted = compare(page, ours, 2, 0);
  std::printf("shifted two pixels right: %.4f%% away from edges\n", 100.0 * shifted.Off / shifted.Pixels);
  EXPECT_GT(shifted.Off, same.Pixels / 1000) << "a two-pixel shift must show";
  Match down = compare(page, ours, 0, 2);
  EXPECT_GT(down.Off, same.Pixels / 1000);
}
