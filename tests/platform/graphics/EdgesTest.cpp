// The three-dimensional edge of control frames, probed pixel by pixel.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Graphics.h"

using namespace vcl;

namespace {

// Each ring draws its first colour along the left and top sides and its second along the right
// and bottom ones, the corners where the two meet taking the second; R shrinks ring by ring.
TEST(EdgesTest, Frame3DRingsShrinkTheRectangleAndColourTheirSides) {
  TBitmap b(7, 6);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 7, 6));
  TRect r = Rect(0, 0, 7, 6);
  Frame3D(b.Canvas(), r, clRed, clBlue, 1);
  EXPECT_EQ(r, Rect(1, 1, 6, 5));
  Frame3D(b.Canvas(), r, clLime, clBlack, 1);
  EXPECT_EQ(r, Rect(2, 2, 5, 4));
  const char* want[] = {
      "RRRRRRB",
      "RGGGGKB",
      "RG...KB",
      "RG...KB",
      "RKKKKKB",
      "BBBBBBB",
  };
  for (Integer y = 0; y < 6; ++y) {
    std::string row;
    for (Integer x = 0; x < 7; ++x) {
      TColor c = b.GetPixel(x, y);
      row += c == clRed ? 'R' : c == clBlue ? 'B' : c == clLime ? 'G' : c == clBlack ? 'K' : c == clWhite ? '.' : '?';
    }
    EXPECT_EQ(row, want[y]) << "row " << y;
  }
  // Two rings in one call draw the same as two calls of one.
  TBitmap twice(7, 6);
  TRect r2 = Rect(0, 0, 7, 6);
  twice.Canvas()->Brush()->SetColor(clWhite);
  twice.Canvas()->FillRect(r2);
  Frame3D(twice.Canvas(), r2, clRed, clBlue, 2);
  EXPECT_EQ(r2, Rect(2, 2, 5, 4));
  EXPECT_EQ(twice.GetPixel(1, 1), clRed);
  EXPECT_EQ(twice.GetPixel(5, 1), clBlue);
  EXPECT_EQ(twice.GetPixel(1, 4), clBlue);
}

}  // namespace
