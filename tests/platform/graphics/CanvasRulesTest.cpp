// Pixel probes for the classic device rules on small bitmaps.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"

using namespace vcl;

namespace {

// A white bitmap of the given size with a default canvas.
struct Surface {
  TBitmap Bmp;
  Surface(Integer W, Integer H) : Bmp(W, H) {}
  TCanvas* C() { return Bmp.Canvas(); }
  TColor At(Integer X, Integer Y) { return Bmp.GetPixel(X, Y); }
  // The painted pixels (not white) as a row-by-row picture: '#' painted, '.' white.
  std::string Picture() {
    std::string s;
    for (Integer y = 0; y < Bmp.Height(); ++y) {
      for (Integer x = 0; x < Bmp.Width(); ++x) s += At(x, y) == clWhite ? '.' : '#';
      s += '\n';
    }
    return s;
  }
};

}  // namespace

TEST(CanvasRules, LineToLeavesEndPointAndMovesPen) {
  struct Case {
    TPoint From, To;
    std::vector<TPoint> Painted;
  } cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    Surface s(7, 6);
    s.C()->MoveTo(c.From.X, c.From.Y);
    s.C()->LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(s.C()->PenPos(), c.To);
    Integer painted = 0;
    for (Integer y = 0; y < 6; ++y)
      for (Integer x = 0; x < 7; ++x)
        if (s.At(x, y) != clWhite) ++painted;
    EXPECT_EQ(painted, Integer(c.Painted.size()));
    for (TPoint p : c.Painted) EXPECT_EQ(s.At(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    EXPECT_EQ(s.At(c.To.X, c.To.Y), clWhite);
  }
}

TEST(CanvasRules, RectanglePenInsideBrushWithinHalfOpen) {
  Surface s(8, 6);
  s.C()->Brush()->SetColor(clRed);
  s.C()->Rectangle(1, 1, 6, 5);
  EXPECT_EQ(s.Picture(),
            "........\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            "........\n");
  EXPECT_EQ(s.At(1, 1), clBlack);
  EXPECT_EQ(s.At(5, 4), clBlack);
  EXPECT_EQ(s.At(2, 2), clRed);
  EXPECT_EQ(s.At(4, 3), clRed);
  // A three-pixel pen stays inside the box too.
  Surface w(10, 10);
  w.C()->Pen()->SetWidth(3);
  w.C()->Brush()->SetColor(clLime);
  w.C()->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(w.At(0, 0), clBlack);
  EXPECT_EQ(w.At(2, 2), clBlack);
  EXPECT_EQ(w.At(3, 3), clLime);
  EXPECT_EQ(w.At(6, 6), clLime);
  EXPECT_EQ(w.At(7, 7), clBlack);
  EXPECT_EQ(w.At(9, 9), clBlack);
}

TEST(CanvasRules, FillAndFrameRectUseTheBrushHalfOpen) {
  Surface s(6, 5);
  s.C()->Brush()->SetColor(clBlue);
  s.C()->FillRect(Rect(1, 1, 3, 3));
  s.C()->FrameRect(Rect(3, 0, 6, 4));
  EXPECT_EQ(s.Picture(),
            "...###\n"
            ".###.#\n"
            ".###.#\n"
            "...###\n"
            "......\n");
  EXPECT_EQ(s.At(2, 2), clBlue);
  EXPECT_EQ(s.At(3, 0), clBlue);
}

TEST(CanvasRules, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Surface s(12, 9);
  s.C()->Brush()->SetColor(clYellow);
  s.C()->Ellipse(1, 1, 11, 8);
  for (Integer y = 0; y < 9; ++y)
    for (Integer x = 0; x < 12; ++x) {
      bool painted = s.At(x, y) != clWhite;
      if (x < 1 || x >= 11 || y < 1 || y >= 8) {
        EXPECT_FALSE(painted) << x << "," << y;
      }
      // Mirror images across both axes of the box.
      if (x >= 1 && x < 11 && y >= 1 && y < 8) {  // inside the box
        EXPECT_EQ(painted, s.At(11 - x, y) != clWhite) << x << "," << y;
        EXPECT_EQ(painted, s.At(x, 8 - y) != clWhite) << x << "," << y;
      }
    }
  EXPECT_EQ(s.At(6, 1), clBlack);   // top of the outline
  EXPECT_EQ(s.At(1, 4), clBlack);   // left end
  EXPECT_EQ(s.At(10, 4), clBlack);  // right end, the last column inside the box
  EXPECT_EQ(s.At(5, 4), clYellow);  // interior
}

TEST(CanvasRules, HatchBrushLeavesBackgroundAlone) {
  for (TBrushStyle style : {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross}) {
    Surface s(16, 16);
    s.C()->Brush()->SetColor(clGreen);
    s.C()->Brush()->SetStyle(style);
    s.C()->FillRect(Rect(0, 0, 16, 16));
    Integer green = 0, white = 0, other = 0;
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 16; ++x) {
        TColor p = s.At(x, y);
        (p == clGreen ? green : p == clWhite ? white : other)++;
      }
    EXPECT_GT(green, 0) << style;
    EXPECT_GT(white, green) << style;
    EXPECT_EQ(other, 0) << style;
  }
  // Clear brush: nothing at all.
  Surface s(4, 4);
  s.C()->Brush()->SetStyle(bsClear);
  s.C()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(s.Picture(), "....\n....\n....\n....\n");
}
