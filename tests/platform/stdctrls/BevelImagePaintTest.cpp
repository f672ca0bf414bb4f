// Pixel probes of bevels and images on a form: every bevel shape in both styles, and pictures
// drawn plain, centred, stretched, sized to the picture and with a transparent colour.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"

using namespace vcl;

namespace {

// Each test puts one control on a green 200 by 150 form, renders the form through the headless
// host and compares single pixels with expected colours. Green means nothing was painted at that
// spot, so it must differ from the bevel and picture colours. The tests change one property at a
// time and probe again through at(), which takes a new screenshot on each call. SetUp installs the
// host before it creates the form, and TearDown deletes the form, which owns the controls.
class BevelImagePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 200, 150);
    form->SetColor(clGreen);
    form->Show();
  }
  void TearDown() override { delete form; }
  // X and Y count from the control's own corner: with the bevel at 10,10, probe 39,5 reads form
  // pixel 49,15. Left and Top are added once, so C must sit directly on the form.
  TColor at(TControl* C, Integer X, Integer Y) {
    return host->Screenshot(form)->GetPixel(C->Left() + X, C->Top() + Y);
  }
  // Quadrants: red, blue on top; yellow, black below.
  static std::unique_ptr<TBitmap> quadrants() {
    auto b = std::make_unique<TBitmap>(10, 8);
    // The halves meet between x 4 and 5 and between y 3 and 4: pixel 4,3 is red and 5,4 is black.
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 10; ++x) b->SetPixel(x, y, x < 5 ? (y < 4 ? clRed : clYellow) : (y < 4 ? clBlue : clBlack));
    return b;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
};

TEST_F(BevelImagePaintTest, BevelShapesAndStyles) {
  auto* bevel = new TBevel(form);
  bevel->SetParent(form);
  bevel->SetBounds(10, 10, 40, 30);
  const TColor S = ColorToRGB(clBtnShadow), H = ColorToRGB(clBtnHighlight), G = clGreen;
  struct Probe {
    Integer x, y;
    TColor lowered;  // raised swaps shadow and highlight
  };
  struct Case {
    TBevelShape shape;
    std::vector<Probe> probes;
  } cases[] = {
      {bsBox, {{0, 5, S}, {5, 0, S}, {39, 5, H}, {5, 29, H}, {5, 5, G}, {1, 5, G}}},
      {bsFrame, {{0, 5, S}, {5, 0, S}, {38, 5, S}, {5, 28, S}, {1, 5, H}, {5, 1, H}, {39, 5, H}, {5, 29, H}, {5, 5, G}}},
      {bsTopLine, {{5, 0, S}, {5, 1, H}, {5, 2, G}, {5, 29, G}}},
      {bsBottomLine, {{5, 28, S}, {5, 29, H}, {5, 27, G}, {5, 0, G}}},
      {bsLeftLine, {{0, 5, S}, {1, 5, H}, {2, 5, G}, {39, 5, G}}},
      {bsRightLine, {{38, 5, S}, {39, 5, H}, {37, 5, G}, {0, 5, G}}},
      {bsSpacer, {{0, 0, G}, {0, 5, G}, {39, 29, G}, {5, 5, G}}},
  };
  for (const Case& c : cases)
    for (TBevelStyle style : {bsLowered, bsRaised}) {
      bevel->SetShape(c.shape);
      bevel->SetStyle(style);
      for (const Probe& p : c.probes) {
        // Raised swaps the two edge colours and leaves green alone: the box's left edge at 0,5 is
        // shadow when lowered and highlight when raised.
        TColor want = style == bsLowered ? p.lowered : p.lowered == S ? H : p.lowered == H ? S : p.lowered;
        EXPECT_EQ(at(bevel, p.x, p.y), want) << "shape " << c.shape << " style " << style << " at " << p.x << "," << p.y;
      }
    }
}

TEST_F(BevelImagePaintTest, ImagePlainCentredStretchedAndAutoSized) {
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(20, 20, 40, 30);
  auto pic = quadrants();
  image->Picture()->SetGraphic(pic.get());

  // Plain: the picture at the top-left, at its own size.
  EXPECT_EQ(at(image, 0, 0), clRed);
  EXPECT_EQ(at(image, 9, 0), clBlue);
  EXPECT_EQ(at(image, 0, 7), clYellow);
  EXPECT_EQ(at(image, 9, 7), clBlack);

  // Centring starts the 10 by 8 picture at (40-10)/2 = 15 and (30-8)/2 = 11, so its last pixel is
  // 24,18.
  image->SetCenter(true);
  EXPECT_EQ(at(image, 15, 11), clRed);
  EXPECT_EQ(at(image, 24, 18), clBlack);
  EXPECT_EQ(at(image, 15, 18), clYellow);
  EXPECT_EQ(at(image, 14, 11), clGreen) << "left of the centred picture";

  image->SetStretch(true);  // stretching wins over centring
  EXPECT_EQ(at(image, 0, 0), clRed);
  EXPECT_EQ(at(image, 39, 0), clBlue);
  EXPECT_EQ(at(image, 0, 29), clYellow);
  EXPECT_EQ(at(image, 39, 29), clBlack);
  // Stretched to 40 by 30, the colours meet between x 19 and 20 and between y 14 and 15.
  EXPECT_EQ(at(image, 19, 14), clRed);
  EXPECT_EQ(at(image, 20, 15), clBlack);

  image->SetStretch(false);
  image->SetCenter(false);
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 10);
  EXPECT_EQ(image->Height(), 8);
  TBitmap wide(25, 5);
  image->Picture()->SetGraphic(&wide);
  EXPECT_EQ(image->Width(), 25);
  EXPECT_EQ(image->Height(), 5);
  EXPECT_EQ(image->Left(), 20);
}

TEST_F(BevelImagePaintTest, TransparentImageShowsTheFormThroughItsBackground) {
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(20, 20, 12, 12);
  TBitmap pic(12, 12);
  pic.Canvas()->Brush()->SetColor(clFuchsia);
  pic.Canvas()->FillRect(Rect(0, 0, 12, 12));
  pic.Canvas()->Brush()->SetColor(clRed);
  // Rect excludes its right and bottom edges, so red covers 4 to 7 both ways; 5,5 is inside it.
  pic.Canvas()->FillRect(Rect(4, 4, 8, 8));
  image->Picture()->SetGraphic(&pic);
  EXPECT_EQ(at(image, 1, 1), clFuchsia);
  EXPECT_TRUE(image->ControlStyle().Contains(csOpaque));
  image->SetTransparent(true);
  EXPECT_FALSE(image->ControlStyle().Contains(csOpaque));
  EXPECT_EQ(at(image, 1, 1), clGreen);
  EXPECT_EQ(at(image, 11, 11), clGreen);
  EXPECT_EQ(at(image, 5, 5), clRed);
  image->SetTransparent(false);
  EXPECT_EQ(at(image, 1, 1), clFuchsia);
}

}  // namespace
