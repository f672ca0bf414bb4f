// Pixel probes for the classic device rules on small bitmaps.
#include <gtest/gtest.h>

#include <functional>
#include <set>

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

// With a mixing pen mode every pixel of a plain rectangle is changed exactly once, by the pen in
// the frame of the pen's width and by the brush inside, whatever the pen's width against the size,
// and only where the clip lets it.
TEST(CanvasRules, RectangleChangesEachPixelOnceByPenOrBrush) {
  struct {
    TRect Box;
    Integer PenWidth;
  } cases[] = {
      {{2, 1, 12, 9}, 1},  {{2, 1, 12, 9}, 3},  {{1, 1, 6, 4}, 2},   {{1, 1, 6, 4}, 3},
      {{3, 2, 5, 10}, 2},  {{0, 0, 14, 3}, 2},  {{4, 4, 5, 5}, 1},   {{-3, -2, 9, 7}, 2},
      {{8, 5, 20, 15}, 4}, {{2, 2, 13, 10}, 5},
  };
  for (TPenMode mode : {pmXor, pmNot}) {
    for (auto& c : cases) {
      Surface s(14, 11);
      for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 14; ++x) s.Bmp.SetPixel(x, y, TColor((x * 37 + y * 101) * 0x010305 & 0xFFFFFF));
      TBitmap before(14, 11);
      for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 14; ++x) before.SetPixel(x, y, s.At(x, y));
      s.C()->ExcludeClipRect(Rect(5, 3, 8, 6));  // a hole, so the clip is more than one rectangle
      s.C()->Pen()->SetColor(TColor(0x0000F0));
      s.C()->Pen()->SetWidth(c.PenWidth);
      s.C()->Pen()->SetMode(mode);
      s.C()->Brush()->SetColor(TColor(0x3C0000));
      s.C()->Rectangle(c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom);
      const TRect& b = c.Box;
      const Integer w = c.PenWidth;
      for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 14; ++x) {
          TColor old = before.GetPixel(x, y), want = old;
          bool inBox = x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
          bool hole = x >= 5 && x < 8 && y >= 3 && y < 6;
          if (inBox && !hole) {
            bool frame = x < b.Left + w || x >= b.Right - w || y < b.Top + w || y >= b.Bottom - w;
            TColor by = frame ? TColor(0x0000F0) : TColor(0x3C0000);
            want = mode == pmXor ? TColor(old ^ by) : TColor(~old & 0xFFFFFF);
          }
          ASSERT_EQ(s.At(x, y), want) << "mode " << int(mode) << " box " << b.Left << "," << b.Top << "," << b.Right
                                      << "," << b.Bottom << " pen " << w << " at " << x << "," << y;
        }
    }
  }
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

TEST(CanvasRules, PenStylesWidthsAndClear) {
  struct Case {
    TPenStyle Style;
    Integer Width;
    TBrushStyle Brush;
    std::string Row;  // row 0 of a 30-pixel line from x = 0 to 30
  } cases[] = {
      {psSolid, 1, bsClear, std::string(30, '#')},
      {psSolid, 0, bsClear, std::string(30, '#')},  // width 0 draws one pixel wide
      {psDash, 1, bsClear, std::string(18, '#') + std::string(6, '.') + std::string(6, '#')},
      {psDot, 1, bsClear, "###...###...###...###...###..."},
      {psDashDot, 1, bsClear, std::string(9, '#') + "......###......" + std::string(6, '#')},
      {psClear, 1, bsClear, std::string(30, '.')},
      // Gaps take the brush colour when the brush is solid (marked 'g').
      {psDot, 1, bsSolid, "###ggg###ggg###ggg###ggg###ggg"},
      // Wider than one pixel: solid whatever the style.
      {psDash, 2, bsClear, std::string(30, '#')},
  };
  for (const Case& c : cases) {
    Surface s(32, 4);
    s.C()->Pen()->SetStyle(c.Style);
    s.C()->Pen()->SetWidth(c.Width);
    s.C()->Brush()->SetStyle(c.Brush);
    if (c.Brush == bsSolid) s.C()->Brush()->SetColor(clLime);
    s.C()->MoveTo(0, 1);
    s.C()->LineTo(30, 1);
    std::string row;
    for (Integer x = 0; x < 30; ++x) {
      TColor p = s.At(x, 1);
      row += p == clBlack ? '#' : p == clLime ? 'g' : p == clWhite ? '.' : '?';
    }
    EXPECT_EQ(row, c.Row) << "style " << c.Style << " width " << c.Width;
  }
}

TEST(CanvasRules, NullPenShrinksFilledShapesByOne) {
  Surface s(6, 6);
  s.C()->Pen()->SetStyle(psClear);
  s.C()->Brush()->SetColor(clRed);
  s.C()->Rectangle(1, 1, 5, 5);
  EXPECT_EQ(s.Picture(),
            "......\n"
            ".###..\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
}

TEST(CanvasRules, PenModesAgainstTheDestination) {
  struct Case {
    TPenMode Mode;
    TColor Dest, Pen, Result;
  } cases[] = {
      {pmCopy, 0x123456, 0x0000FF, 0x0000FF},   {pmXor, 0x123456, 0x0000FF, 0x1234A9},
      {pmNot, 0x123456, 0x0000FF, 0xEDCBA9},    {pmNop, 0x123456, 0x0000FF, 0x123456},
      {pmBlack, 0x123456, 0x0000FF, 0x000000},  {pmWhite, 0x123456, 0x0000FF, 0xFFFFFF},
      {pmMerge, 0x123456, 0x0000FF, 0x1234FF},  {pmMask, 0x123456, 0x0000FF, 0x000056},
      {pmNotCopy, 0x123456, 0x0000FF, 0xFFFF00}, {pmNotXor, 0x123456, 0x0000FF, 0xEDCB56},
      {pmMaskPenNot, 0x123456, 0x0000FF, 0x0000A9}, {pmMergeNotPen, 0x123456, 0x0000FF, 0xFFFF56},
  };
  for (const Case& c : cases) {
    Surface s(4, 3);
    s.C()->Brush()->SetColor(c.Dest);
    s.C()->FillRect(Rect(0, 0, 4, 3));
    s.C()->Pen()->SetColor(c.Pen);
    s.C()->Pen()->SetMode(c.Mode);
    s.C()->MoveTo(0, 1);
    s.C()->LineTo(4, 1);
    EXPECT_EQ(s.At(2, 1), c.Result) << "mode " << c.Mode;
    EXPECT_EQ(s.At(2, 0), c.Dest);
  }
}

TEST(CanvasRules, RasterOperationsOfCopyRectAndDraw) {
  const TColor src = 0x00F0CC, dst = 0x0F33AA, brush = 0x5A5A5A;
  struct Case {
    TCopyMode Mode;
    TColor Result;
  } cases[] = {
      {cmSrcCopy, src},
      {cmSrcAnd, src & dst},
      {cmSrcPaint, src | dst},
      {cmSrcInvert, src ^ dst},
      {cmSrcErase, src & (~dst & 0xFFFFFF)},
      {cmNotSrcCopy, ~src & 0xFFFFFF},
      {cmNotSrcErase, ~(src | dst) & 0xFFFFFF},
      {cmMergePaint, (~src & 0xFFFFFF) | dst},
      {cmDstInvert, ~dst & 0xFFFFFF},
      {cmBlackness, 0},
      {cmWhiteness, 0xFFFFFF},
      {cmPatCopy, brush},
      {cmPatInvert, brush ^ dst},
      {cmMergeCopy, brush & src},
      {cmPatPaint, brush | (~src & 0xFFFFFF) | dst},
  };
  TBitmap source(3, 3);
  source.Canvas()->Brush()->SetColor(src);
  source.Canvas()->FillRect(Rect(0, 0, 3, 3));
  for (const Case& c : cases) {
    for (bool viaDraw : {false, true}) {
      Surface s(5, 5);
      s.C()->Brush()->SetColor(dst);
      s.C()->FillRect(Rect(0, 0, 5, 5));
      s.C()->Brush()->SetColor(brush);
      s.C()->SetCopyMode(c.Mode);
      if (viaDraw)
        s.C()->Draw(1, 1, &source);
      else
        s.C()->CopyRect(Rect(1, 1, 4, 4), source.Canvas(), Rect(0, 0, 3, 3));
      EXPECT_EQ(s.At(2, 2), c.Result) << std::hex << c.Mode << (viaDraw ? " Draw" : " CopyRect");
      EXPECT_EQ(s.At(4, 4), dst);
      EXPECT_EQ(s.At(0, 0), dst);
    }
  }
}

TEST(CanvasRules, StretchDrawScalesByNearestPixel) {
  TBitmap src(2, 2);
  src.SetPixel(0, 0, clRed);
  src.SetPixel(1, 0, clLime);
  src.SetPixel(0, 1, clBlue);
  src.SetPixel(1, 1, clBlack);
  Surface s(6, 6);
  s.C()->StretchDraw(Rect(1, 1, 5, 5), &src);
  EXPECT_EQ(s.At(1, 1), clRed);
  EXPECT_EQ(s.At(2, 2), clRed);
  EXPECT_EQ(s.At(3, 1), clLime);
  EXPECT_EQ(s.At(1, 4), clBlue);
  EXPECT_EQ(s.At(4, 4), clBlack);
  EXPECT_EQ(s.At(5, 5), clWhite);
  EXPECT_EQ(s.At(0, 0), clWhite);
}

TEST(CanvasRules, BrushCopyReplacesOneColourByTheBrush) {
  TBitmap src(3, 1);
  src.SetPixel(0, 0, clRed);
  src.SetPixel(1, 0, clLime);
  src.SetPixel(2, 0, clRed);
  Surface s(5, 2);
  s.C()->Brush()->SetColor(clBlue);
  s.C()->BrushCopy(Rect(1, 0, 4, 1), &src, Rect(0, 0, 3, 1), clRed);
  EXPECT_EQ(s.At(0, 0), clWhite);
  EXPECT_EQ(s.At(1, 0), clBlue);
  EXPECT_EQ(s.At(2, 0), clLime);
  EXPECT_EQ(s.At(3, 0), clBlue);
  EXPECT_EQ(s.At(4, 0), clWhite);
  EXPECT_EQ(src.GetPixel(0, 0), clRed);  // the source stays as it was
}

TEST(CanvasRules, TransparentBitmapUsesLowerLeftPixel) {
  TBitmap glyph(2, 2);
  glyph.SetPixel(0, 0, clRed);
  glyph.SetPixel(1, 0, clFuchsia);
  glyph.SetPixel(0, 1, clFuchsia);  // lower-left: the transparent colour
  glyph.SetPixel(1, 1, clNavy);
  EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
  glyph.SetTransparent(true);
  Surface s(3, 3);
  s.C()->Brush()->SetColor(clYellow);
  s.C()->FillRect(Rect(0, 0, 3, 3));
  s.C()->Draw(1, 1, &glyph);
  EXPECT_EQ(s.At(1, 1), clRed);
  EXPECT_EQ(s.At(2, 1), clYellow);
  EXPECT_EQ(s.At(1, 2), clYellow);
  EXPECT_EQ(s.At(2, 2), clNavy);
  glyph.SetTransparentColor(clRed);
  EXPECT_EQ(glyph.TransparentMode(), tmFixed);
  EXPECT_EQ(glyph.TransparentColor(), clRed);
}

TEST(CanvasRules, OriginAndClipConfineChildPainting) {
  Surface s(10, 10);
  s.C()->SetOrigin(Point(4, 3));
  s.C()->SetClipRect(Rect(0, 0, 3, 2));
  EXPECT_EQ(s.C()->ClipRect(), Rect(0, 0, 3, 2));
  s.C()->Brush()->SetColor(clRed);
  s.C()->FillRect(Rect(-5, -5, 50, 50));
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 10; ++x) {
      bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
      EXPECT_EQ(s.At(x, y), inside ? clRed : clWhite) << x << "," << y;
    }
  EXPECT_EQ(s.C()->Pixels(0, 0), clRed);
  EXPECT_EQ(s.C()->Pixels(5, 5), CLR_INVALID);  // outside the clip
  // A region with a hole: ExcludeClipRect.
  Surface r(6, 1);
  r.C()->ExcludeClipRect(Rect(2, 0, 4, 1));
  r.C()->Brush()->SetColor(clBlack);
  r.C()->FillRect(Rect(0, 0, 6, 1));
  EXPECT_EQ(r.Picture(), "##..##\n");
  TCanvasState st = r.C()->SaveState();
  r.C()->ResetClip();
  r.C()->SetOrigin(Point(1, 0));
  r.C()->RestoreState(st);
  EXPECT_EQ(r.C()->Origin(), Point(0, 0));
  EXPECT_EQ(r.C()->ClipRect(), Rect(0, 0, 6, 1));
}

TEST(CanvasRules, DrawingFarOutsideIsClippedSafely) {
  Surface s(4, 4);
  TCanvas* c = s.C();
  c->MoveTo(-100000, -100000);
  c->LineTo(100000, 100000);
  c->Rectangle(-50, -50, 2, 2);
  c->Ellipse(-1000, -1000, 1000, 1000);
  c->Pen()->SetWidth(9);
  c->MoveTo(-20, 2);
  c->LineTo(30, 2);
  EXPECT_EQ(s.At(0, 0), clBlack);  // the 9-pixel pen covers the whole bitmap, clipped at its edges
  EXPECT_EQ(s.At(3, 3), clBlack);
  c->SetPixels(-1, 0, clRed);
  c->SetPixels(4, 4, clRed);
  c->TextOut(-3, -3, "Wg");
  c->TextOut(3, 3, "Wg");
  const TPoint tri[] = {{-10, -10}, {20, 0}, {0, 20}};
  c->Polygon(tri, 3);
  c->Arc(-5, -5, 9, 9, 0, 0, 4, 4);
  // Huge curves, solid and styled: only what lands on the bitmap is visited.
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(clRed);
  c->Pie(-100000, -100000, 100000, 100000, 0, 100000, 100000, 0);  // south to east
  EXPECT_EQ(s.At(2, 2), clRed);
  c->Pen()->SetStyle(psDot);
  c->Ellipse(-100000, -3, 100000, 3);
  c->Chord(-100000, -100000, 100000, 100000, 0, 100000, 100000, 0);
  EXPECT_EQ(s.Bmp.Width(), 4);
  EXPECT_EQ(c->Pixels(-1, 0), CLR_INVALID);
  EXPECT_EQ(c->Pixels(4, 0), CLR_INVALID);
}

TEST(CanvasRules, FocusRectAndXorPenUndoThemselves) {
  Surface s(9, 7);
  s.C()->Brush()->SetColor(clTeal);
  s.C()->FillRect(Rect(2, 2, 6, 5));
  TBitmap before;
  before.Assign(&s.Bmp);
  s.C()->DrawFocusRect(Rect(1, 1, 8, 6));
  Integer changed = 0;
  for (Integer y = 0; y < 7; ++y)
    for (Integer x = 0; x < 9; ++x)
      if (s.At(x, y) != before.GetPixel(x, y)) {
        ++changed;
        EXPECT_TRUE(x == 1 || x == 7 || y == 1 || y == 5) << x << "," << y;
      }
  EXPECT_GT(changed, 6);
  EXPECT_LT(changed, 2 * (7 + 5) - 4);  // dotted, not solid
  s.C()->DrawFocusRect(Rect(1, 1, 8, 6));
  s.C()->Pen()->SetMode(pmXor);
  s.C()->Pen()->SetColor(clRed);
  for (int i = 0; i < 2; ++i) {
    s.C()->MoveTo(0, 0);
    s.C()->LineTo(8, 6);
  }
  for (Integer y = 0; y < 7; ++y)
    for (Integer x = 0; x < 9; ++x) EXPECT_EQ(s.At(x, y), before.GetPixel(x, y)) << x << "," << y;
}

TEST(CanvasRules, PieChordArcStayOnTheirSide) {
  // Quarter from the right (east) counter-clockwise to the top (north).
  Surface s(21, 21);
  s.C()->Brush()->SetColor(clRed);
  s.C()->Pie(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(s.At(15, 5), clRed);     // inside the north-east quarter
  EXPECT_EQ(s.At(5, 15), clWhite);   // south-west stays
  EXPECT_EQ(s.At(5, 5), clWhite);    // north-west stays
  EXPECT_EQ(s.At(15, 15), clWhite);  // south-east stays
  Surface a(21, 21);
  a.C()->Arc(0, 0, 21, 21, 20, 10, 10, 0);
  Integer painted = 0;
  for (Integer y = 0; y < 21; ++y)
    for (Integer x = 0; x < 21; ++x)
      if (a.At(x, y) != clWhite) {
        ++painted;
        EXPECT_TRUE(x >= 9 && y <= 11) << x << "," << y;
      }
  EXPECT_GT(painted, 10);
  Surface ch(21, 21);
  ch.C()->Brush()->SetColor(clBlue);
  ch.C()->Chord(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(ch.At(16, 4), clBlue);    // between the arc and the chord
  EXPECT_EQ(ch.At(11, 9), clWhite);   // the centre's side of the chord
}

TEST(CanvasRules, PolygonFillsAndOutlinesEveryVertex) {
  Surface s(8, 8);
  s.C()->Brush()->SetColor(clRed);
  const TPoint sq[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
  s.C()->Polygon(sq, 4);
  for (TPoint p : sq) EXPECT_EQ(s.At(p.X, p.Y), clBlack);
  EXPECT_EQ(s.At(3, 3), clRed);
  EXPECT_EQ(s.At(7, 7), clWhite);
  Surface l(8, 8);
  l.C()->MoveTo(7, 7);
  l.C()->Polyline(sq, 4);
  EXPECT_EQ(l.At(1, 6), clWhite);  // the last point is not painted
  EXPECT_EQ(l.At(6, 6), clBlack);
  EXPECT_EQ(l.C()->PenPos(), Point(7, 7));
}

TEST(CanvasRecording, OperationsWithTheirStateInOrder) {
  Surface s(20, 20);
  TCanvas* c = s.C();
  c->StartRecording();
  c->Pen()->SetColor(clRed);
  c->MoveTo(1, 2);
  c->LineTo(5, 6);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, 10, 10);
  c->TextOut(3, 4, "Hi");
  TBitmap b(2, 2);
  c->Draw(7, 8, &b);
  c->StopRecording();
  c->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(c->RecordedCalls(),
            (std::vector<AnsiString>{"MoveTo(1,2)", "LineTo(5,6)", "Rectangle(0,0,10,10)", "TextOut(3,4,'Hi')",
                                     "Draw(7,8,2,2)"}));
  const auto& ops = c->Recorded();
  EXPECT_EQ(ops[1].PenColor, clRed);
  EXPECT_EQ(ops[2].BrushStyle, bsClear);
  EXPECT_EQ(ops[3].FontName, "MS Sans Serif");
  EXPECT_EQ(s.At(1, 2), clRed);  // recorded and drawn
}

TEST(CanvasEvents, ChangeEventsAndLocking) {
  TBitmap b(4, 4);
  int canvasChanges = 0, bitmapChanges = 0;
  b.Canvas()->OnChange = [&](TObject*) { ++canvasChanges; };
  b.OnChange = [&](TObject*) { ++bitmapChanges; };
  b.Canvas()->FillRect(Rect(0, 0, 2, 2));
  b.Canvas()->LineTo(3, 3);
  EXPECT_EQ(canvasChanges, 2);
  EXPECT_EQ(bitmapChanges, 2);
  TCanvas* c = b.Canvas();
  EXPECT_TRUE(c->TryLock());
  EXPECT_FALSE(c->TryLock());
  c->Lock();
  EXPECT_EQ(c->LockCount(), 2);
  c->Unlock();
  c->Unlock();
  EXPECT_EQ(c->LockCount(), 0);
  TCanvas none;
  EXPECT_THROW(none.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

namespace {

// Pixels not white, as a set of positions.
std::set<std::pair<Integer, Integer>> paintedSet(TBitmap& b) {
  std::set<std::pair<Integer, Integer>> s;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != clWhite) s.insert({x, y});
  return s;
}

// Painted pixels in rows [Y0, Y1).
Integer countNotWhiteRows(TBitmap& b, Integer Y0, Integer Y1) {
  Integer n = 0;
  for (Integer y = Y0; y < Y1; ++y)
    for (Integer x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) != clWhite;
  return n;
}

using ShapeCall = std::function<void(TCanvas*)>;

// Every outline the canvas draws, in a 44 x 34 box.
const std::vector<std::pair<const char*, ShapeCall>>& outlineShapes() {
  static const TPoint poly[] = {{3, 3}, {40, 6}, {30, 30}, {8, 26}};
  static const std::vector<std::pair<const char*, ShapeCall>> shapes = {
      {"Rectangle", [](TCanvas* c) { c->Rectangle(1, 1, 43, 33); }},
      {"Ellipse", [](TCanvas* c) { c->Ellipse(1, 1, 43, 33); }},
      {"RoundRect", [](TCanvas* c) { c->RoundRect(1, 1, 43, 33, 16, 12); }},
      {"Arc", [](TCanvas* c) { c->Arc(1, 1, 43, 33, 43, 17, 1, 33); }},
      {"Pie", [](TCanvas* c) { c->Pie(1, 1, 43, 33, 43, 17, 1, 33); }},
      {"Chord", [](TCanvas* c) { c->Chord(1, 1, 43, 33, 43, 17, 1, 33); }},
      {"Polygon", [](TCanvas* c) { c->Polygon(poly, 4); }},
      {"Polyline", [](TCanvas* c) { c->Polyline(poly, 4); }},
  };
  return shapes;
}

}  // namespace

TEST(CanvasRules, StyledOnePixelPensRunAlongEveryOutline) {
  struct Style {
    TPenStyle Style;
    double OnShare;  // share of the pattern that is ink
  } styles[] = {{psDash, 18.0 / 24}, {psDot, 0.5}, {psDashDot, 12.0 / 24}, {psDashDotDot, 15.0 / 24}};
  for (const auto& [name, draw] : outlineShapes()) {
    Surface solid(44, 34);
    solid.C()->Brush()->SetStyle(bsClear);
    draw(solid.C());
    auto full = paintedSet(solid.Bmp);
    ASSERT_GT(full.size(), 40u) << name;
    for (const Style& st : styles) {
      Surface s(44, 34);
      s.C()->Brush()->SetStyle(bsClear);
      s.C()->Pen()->SetStyle(st.Style);
      draw(s.C());
      auto ink = paintedSet(s.Bmp);
      double share = double(ink.size()) / double(full.size());
      EXPECT_NEAR(share, st.OnShare, 0.12) << name << " style " << st.Style;
      // Dashes leave gaps in the solid outline; they never paint beside it.
      Integer outside = 0;
      for (const auto& p : ink) outside += full.count(p) ? 0 : 1;
      EXPECT_LE(outside, 2) << name << " style " << st.Style;
      // With a solid brush the gaps take the brush colour: the whole outline is covered.
      Surface o(44, 34);
      o.C()->Brush()->SetColor(clLime);
      o.C()->Pen()->SetStyle(st.Style);
      draw(o.C());
      Integer pen = 0, gap = 0, bare = 0;
      for (const auto& [x, y] : full) {
        TColor c = o.At(x, y);
        (c == clBlack ? pen : c == clLime ? gap : bare)++;
      }
      EXPECT_GT(pen, 0) << name;
      EXPECT_GT(gap, 0) << name;
      EXPECT_LE(bare, 2) << name << " style " << st.Style;
    }
  }
}

TEST(CanvasRules, InsideFrameAndWideStyledPensDrawSolidWithinTheBox) {
  for (const auto& [name, draw] : outlineShapes()) {
    for (Integer width : {1, 3}) {
      Surface solid(44, 34), inside(44, 34), dashed(44, 34);
      for (Surface* s : {&solid, &inside, &dashed}) {
        s->C()->Brush()->SetColor(clRed);
        s->C()->Pen()->SetWidth(width);
      }
      inside.C()->Pen()->SetStyle(psInsideFrame);
      dashed.C()->Pen()->SetStyle(psDash);
      draw(solid.C());
      draw(inside.C());
      EXPECT_EQ(inside.Picture(), solid.Picture()) << name << " width " << width;
      if (width > 1) {
        draw(dashed.C());
        EXPECT_EQ(dashed.Picture(), solid.Picture()) << name;
      }
    }
  }
  // A wide pen on the closed curves stays inside the bounding box.
  for (bool round : {false, true}) {
    Surface s(24, 20);
    s.C()->Pen()->SetWidth(5);
    s.C()->Brush()->SetColor(clRed);
    if (round)
      s.C()->RoundRect(2, 3, 21, 17, 10, 8);
    else
      s.C()->Ellipse(2, 3, 21, 17);
    for (const auto& [x, y] : paintedSet(s.Bmp)) EXPECT_TRUE(x >= 2 && x < 21 && y >= 3 && y < 17) << x << "," << y;
    EXPECT_EQ(s.At(11, 3), clBlack);  // the outline touches the box
    EXPECT_EQ(s.At(20, 10), clBlack);
    EXPECT_EQ(s.At(11, 10), clRed);
  }
}

TEST(CanvasRules, RoundRectCornersFollowTheirSize) {
  // A corner as large as the box is the ellipse; a zero corner the rectangle.
  Surface e(30, 20), re(30, 20), r(30, 20), rr(30, 20);
  for (Surface* s : {&e, &re, &r, &rr}) s->C()->Brush()->SetColor(clRed);
  e.C()->Ellipse(2, 2, 28, 18);
  re.C()->RoundRect(2, 2, 28, 18, 26, 16);
  r.C()->Rectangle(2, 2, 28, 18);
  rr.C()->RoundRect(2, 2, 28, 18, 0, 0);
  EXPECT_EQ(re.Picture(), e.Picture());
  EXPECT_EQ(rr.Picture(), r.Picture());
  // The corner ellipse is X3 wide and Y3 high: the straight edges start within half of it.
  Surface s(30, 20);
  s.C()->RoundRect(0, 0, 30, 20, 12, 8);
  for (Integer x = 6; x < 24; ++x) EXPECT_EQ(s.At(x, 0), clBlack) << x;
  for (Integer y = 4; y < 16; ++y) EXPECT_EQ(s.At(0, y), clBlack) << y;
  EXPECT_EQ(s.At(0, 0), clWhite);
  EXPECT_EQ(s.At(1, 0), clWhite);
  EXPECT_EQ(s.At(0, 1), clWhite);
  EXPECT_EQ(s.At(29, 19), clWhite);
  EXPECT_NE(s.At(2, 1), clWhite);  // a wide corner curves over several columns
}

TEST(CanvasRules, PieChordArcGoCounterClockwiseFromStartToEnd) {
  // North to east counter-clockwise is three quarters, east to north one quarter.
  Surface big(21, 21), small(21, 21);
  big.C()->Brush()->SetColor(clRed);
  small.C()->Brush()->SetColor(clRed);
  big.C()->Pie(0, 0, 21, 21, 10, 0, 20, 10);
  small.C()->Pie(0, 0, 21, 21, 20, 10, 10, 0);
  for (TPoint p : {Point(5, 5), Point(5, 15), Point(15, 15)}) {
    EXPECT_EQ(big.At(p.X, p.Y), clRed) << p.X << "," << p.Y;
    EXPECT_EQ(small.At(p.X, p.Y), clWhite) << p.X << "," << p.Y;
  }
  EXPECT_EQ(big.At(15, 5), clWhite);
  EXPECT_EQ(small.At(15, 5), clRed);
  // The start and end points only give directions: far-away points on the same radials agree.
  Surface far(21, 21);
  far.C()->Brush()->SetColor(clRed);
  far.C()->Pie(0, 0, 21, 21, 10, -500, 900, 10);
  EXPECT_EQ(far.Picture(), big.Picture());
  // Chord west to east: the lower half, closed by the horizontal diameter.
  Surface ch(21, 21);
  ch.C()->Brush()->SetColor(clBlue);
  ch.C()->Chord(0, 0, 21, 21, 0, 10, 20, 10);
  EXPECT_EQ(ch.At(10, 15), clBlue);
  EXPECT_EQ(ch.At(10, 5), clWhite);
  EXPECT_EQ(countNotWhiteRows(ch.Bmp, 0, 10), 0);
  // Arc from south-east to north-east: the short way round through the east.
  Surface a(21, 21);
  a.C()->Arc(0, 0, 21, 21, 20, 20, 20, 0);
  for (const auto& [x, y] : paintedSet(a.Bmp)) EXPECT_GE(x, 14) << x << "," << y;
  EXPECT_EQ(a.At(20, 10), clBlack);
}

TEST(CanvasRules, PolygonFillsAlternateAndStaysWithinItsOutline) {
  // A five-pointed star drawn in one stroke: the centre pentagon is crossed twice, so outside.
  const TPoint star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  Surface s(21, 21);
  s.C()->Brush()->SetColor(clRed);
  s.C()->Polygon(star, 5);
  EXPECT_EQ(s.At(10, 11), clWhite);  // the centre
  EXPECT_EQ(s.At(10, 3), clRed);     // the top point
  EXPECT_EQ(s.At(3, 8), clRed);      // the left point
  // On every row the brush lies between the outline's outermost pixels.
  for (Integer y = 0; y < 21; ++y) {
    Integer lo = 100, hi = -1;
    for (Integer x = 0; x < 21; ++x)
      if (s.At(x, y) == clBlack) lo = std::min(lo, x), hi = std::max(hi, x);
    for (Integer x = 0; x < 21; ++x)
      if (s.At(x, y) == clRed) {
        EXPECT_TRUE(x > lo && x < hi) << x << "," << y;
      }
  }
}

TEST(CanvasRules, StretchDrawKeepsTheTransparentColourOut) {
  TBitmap g(2, 2);
  g.SetPixel(0, 0, clRed);
  g.SetPixel(1, 0, clBlue);
  g.SetPixel(0, 1, clLime);  // lower left: the transparent colour
  g.SetPixel(1, 1, clBlue);
  g.SetTransparent(true);
  Surface s(10, 10);
  s.C()->Brush()->SetColor(clYellow);
  s.C()->FillRect(Rect(0, 0, 10, 10));
  s.C()->StretchDraw(Rect(1, 1, 9, 9), &g);
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 10; ++x) {
      TColor want = clYellow;
      if (x >= 1 && x < 9 && y >= 1 && y < 9) {
        bool right = x >= 5, lower = y >= 5;
        want = right ? clBlue : lower ? clYellow : clRed;
      }
      EXPECT_EQ(s.At(x, y), want) << x << "," << y;
    }
}

// A line that runs far past the bitmap draws the pixels, and leaves the dash phase, of the whole
// walk: the same window cut from a bitmap that holds all of the line.
TEST(CanvasRules, LinesBeyondTheBitmapDrawWhatTheWholeWalkWould) {
  const Integer BigW = 900, BigH = 700, Ox = 410, Oy = 290, W = 48, H = 36;
  struct Case {
    TPoint From, Via, To;  // a polyline: the second segment shows the phase the first left
  };
  const std::vector<Case> cases = {
      {{0, 300}, {899, 310}, {420, 699}},  // long along x, then down through the window
      {{899, 0}, {400, 699}, {460, 0}},    // steep, right to left, then back up
      {{5, 5}, {880, 690}, {0, 320}},      // diagonal
      {{430, 0}, {431, 699}, {899, 300}},  // near-vertical through the window
      {{899, 320}, {0, 318}, {440, 0}},    // right to left, shallow
      {{0, 0}, {600, 100}, {103, 699}},    // the first segment misses the window, the second crosses it
      {{0, 305}, {899, 306}, {300, 330}},  // both cross it: the phase past its far side carries over
      {{430, 0}, {431, 699}, {440, 200}},
  };
  for (TPenStyle style : {psSolid, psDash, psDot, psDashDot, psDashDotDot})
    for (const Case& c : cases) {
      TBitmap big(BigW, BigH), small(W, H);
      for (TBitmap* b : {&big, &small}) {
        const TPoint o = b == &big ? Point(0, 0) : Point(-Ox, -Oy);
        TCanvas* cv = b->Canvas();
        cv->Brush()->SetColor(clWhite);
        cv->FillRect(Rect(0, 0, b->Width(), b->Height()));
        cv->Brush()->SetStyle(bsClear);
        cv->Pen()->SetStyle(style);
        cv->Pen()->SetColor(clBlack);
        cv->Polyline({Point(c.From.X + o.X, c.From.Y + o.Y), Point(c.Via.X + o.X, c.Via.Y + o.Y),
                      Point(c.To.X + o.X, c.To.Y + o.Y)});
      }
      Integer differ = 0, ink = 0;
      for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) {
          differ += small.GetPixel(x, y) != big.GetPixel(Ox + x, Oy + y);
          ink += small.GetPixel(x, y) == clBlack;
        }
      EXPECT_EQ(differ, 0) << "style " << style << " from " << c.From.X << "," << c.From.Y;
      EXPECT_GT(ink, 0) << "each case crosses the window";
    }
}
