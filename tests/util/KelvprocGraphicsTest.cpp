// DrawTrans: the transparent colour leaves the canvas as it was, every other pixel is copied.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "util/Kelvproc.h"

using namespace vcl;

TEST(DrawTrans, TransparentColourKeepsTheDestination) {
  // A glyph with a magenta background, a red cross and pure black and white pixels (the two
  // colours the masks are made of must survive too).
  TBitmap glyph(5, 5);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 5, 5));
  for (Integer i = 0; i < 5; ++i) {
    glyph.SetPixel(i, 2, clRed);
    glyph.SetPixel(2, i, clRed);
  }
  glyph.SetPixel(0, 0, clBlack);
  glyph.SetPixel(4, 0, clWhite);
  for (TColor background : {clTeal, clWhite, clBlack, TColor(0x3C5A7E)}) {
    TBitmap target(9, 8);
    target.Canvas()->Brush()->SetColor(background);
    target.Canvas()->FillRect(Rect(0, 0, 9, 8));
    target.Canvas()->SetCopyMode(cmMergePaint);
    Kelvproc::DrawTrans(target.Canvas(), 2, 1, &glyph, clFuchsia);
    EXPECT_EQ(target.Canvas()->CopyMode(), cmMergePaint);  // restored
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 9; ++x) {
        bool inside = x >= 2 && x < 7 && y >= 1 && y < 6;
        TColor g = inside ? glyph.GetPixel(x - 2, y - 1) : clFuchsia;
        TColor want = g == clFuchsia ? background : g;
        EXPECT_EQ(target.GetPixel(x, y), want) << std::hex << background << " at " << std::dec << x << "," << y;
      }
  }
  // Drawing with the lower-left colour as the key, as the controls do.
  TBitmap target(5, 5);
  Kelvproc::DrawTrans(target.Canvas(), 0, 0, &glyph, glyph.TransparentColor());
  EXPECT_EQ(target.GetPixel(1, 1), clWhite);
  EXPECT_EQ(target.GetPixel(2, 1), clRed);
  Kelvproc::DrawTrans(target.Canvas(), 0, 0, nullptr, clBlack);  // nothing to draw
}
