// Pixel probes of the scroll bars a scroll box draws in its frame: raised arrow buttons carrying
// a solid triangle that points away from the track, and a plain raised thumb.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ScrollBox.h"

using namespace vcl;

namespace {

class ScrollBarPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 250);
    form->SetColor(clGreen);
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 150, 120);
    auto* content = new TPanel(form);
    content->SetParent(box);
    content->SetBounds(0, 0, 500, 600);
    box->UpdateScrollBars();
    form->Show();
  }
  void TearDown() override { delete form; }
  // The client-area origin of the box on the form: the bars lie right of and below it.
  TPoint origin() const { return form->ScreenToClient(box->ClientToScreen(Point(0, 0))); }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TScrollBox* box = nullptr;
};

struct Probe {
  Integer dx, dy;  // from the button's centre pixel
  bool glyph;      // glyph colour, else the button face
};

// Each arrow: apex two pixels from the centre towards the outside, base of seven pixels two
// pixels the other way; nothing beyond either.
TEST_F(ScrollBarPaintTest, ArrowButtonsCarryTheirGlyphs) {
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  const TPoint o = origin();
  const Integer cw = box->ClientWidth(), ch = box->ClientHeight();
  struct Arrow {
    const char* name;
    TPoint buttonTopLeft;
    std::vector<Probe> probes;
  } arrows[] = {
      {"up", Point(o.X + cw, o.Y),
       {{0, -2, true}, {-1, -2, false}, {1, -2, false}, {0, -3, false}, {-3, 1, true}, {3, 1, true}, {-4, 1, false},
        {4, 1, false}, {0, 2, false}, {-2, 0, true}, {-3, 0, false}}},
      {"down", Point(o.X + cw, o.Y + ch - 16),
       {{0, 2, true}, {-1, 2, false}, {1, 2, false}, {0, 3, false}, {-3, -1, true}, {3, -1, true}, {-4, -1, false},
        {4, -1, false}, {0, -2, false}}},
      {"left", Point(o.X, o.Y + ch),
       {{-2, 0, true}, {-2, -1, false}, {-2, 1, false}, {-3, 0, false}, {1, -3, true}, {1, 3, true}, {1, -4, false},
        {1, 4, false}, {2, 0, false}}},
      {"right", Point(o.X + cw - 16, o.Y + ch),
       {{2, 0, true}, {2, -1, false}, {2, 1, false}, {3, 0, false}, {-1, -3, true}, {-1, 3, true}, {-1, -4, false},
        {-1, 4, false}, {-2, 0, false}}},
  };
  auto shot = host->Screenshot(form);
  const TColor glyph = ColorToRGB(clBtnText), face = ColorToRGB(clBtnFace);
  for (const Arrow& a : arrows) {
    const Integer cx = a.buttonTopLeft.X + 7, cy = a.buttonTopLeft.Y + 7;
    for (const Probe& p : a.probes)
      EXPECT_EQ(shot->GetPixel(cx + p.dx, cy + p.dy), p.glyph ? glyph : face)
          << a.name << " at " << p.dx << "," << p.dy;
    // The raised edges: light outer top-left, darkest shadow outer bottom-right.
    EXPECT_EQ(shot->GetPixel(a.buttonTopLeft.X, a.buttonTopLeft.Y + 8), ColorToRGB(cl3DLight)) << a.name;
    EXPECT_EQ(shot->GetPixel(a.buttonTopLeft.X + 15, a.buttonTopLeft.Y + 8), ColorToRGB(cl3DDkShadow)) << a.name;
    EXPECT_EQ(shot->GetPixel(a.buttonTopLeft.X + 1, a.buttonTopLeft.Y + 8), ColorToRGB(clBtnHighlight)) << a.name;
    EXPECT_EQ(shot->GetPixel(a.buttonTopLeft.X + 14, a.buttonTopLeft.Y + 8), ColorToRGB(clBtnShadow)) << a.name;
  }
  // The thumb carries no glyph.
  Integer start = 0, len = 0;
  box->ScrollThumbExtent(SB_VERT, start, len);
  ASSERT_GE(len, 8);
  EXPECT_EQ(shot->GetPixel(o.X + cw + 7, o.Y + start + len / 2), face);
  EXPECT_EQ(shot->GetPixel(o.X + cw, o.Y + start + len / 2), ColorToRGB(cl3DLight));

  // A disabled box greys its glyphs.
  box->SetEnabled(false);
  shot = host->Screenshot(form);
  EXPECT_EQ(shot->GetPixel(o.X + cw + 7, o.Y + 5), ColorToRGB(clGrayText));
}

}  // namespace
