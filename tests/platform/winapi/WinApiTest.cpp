// DrawText, tabbed text, rectangles and DIBs, checked against plain canvas drawing of the same
// text at the positions the rules give.
#include <gtest/gtest.h>

#include "platform/winapi/Windows.h"

using namespace vcl;

namespace {

// Two surfaces of the same size start out identical, so after drawing on both, any differing pixel
// comes from the calls being compared.
struct Surface {
  TBitmap Bmp;
  Surface(Integer W = 120, Integer H = 40) : Bmp(W, H) {
    Bmp.Canvas()->Font()->SetName("Arial");
    Bmp.Canvas()->Font()->SetSize(10);
    // With a clear brush only the glyphs are painted; a solid one would also fill the background
    // behind the text.
    Bmp.Canvas()->Brush()->SetStyle(bsClear);
  }
  TCanvas* C() { return Bmp.Canvas(); }
};

// Pixels where two bitmaps differ.
std::vector<TPoint> diff(TBitmap& a, TBitmap& b) {
  // The scan is bounded by the first bitmap's size, so both must have the same dimensions.
  std::vector<TPoint> d;
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) d.push_back(Point(x, y));
  return d;
}

}  // namespace

// Inflating moves each pair of edges apart, or together for a negative amount: by 2 and -3 the
// left edge goes from 10 to 8 and the right from 20 to 22, while the top goes from 10 to 13 and
// the bottom from 30 to 27.
TEST(Rects, Helpers) {
  TRect r = Rect(10, 10, 20, 30);
  InflateRect(r, 2, -3);
  EXPECT_EQ(r, Rect(8, 13, 22, 27));
  OffsetRect(r, -8, 1);
  EXPECT_EQ(r, Rect(0, 14, 14, 28));
  struct Case {
    TRect A, B, Inter, Union;
    bool Overlap;
  } cases[] = {
      {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(5, 5, 10, 10), Rect(0, 0, 15, 15), true},
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(0, 0, 0, 0), Rect(0, 0, 20, 10), false},  // touching
      {Rect(0, 0, 0, 0), Rect(3, 4, 5, 6), Rect(0, 0, 0, 0), Rect(3, 4, 5, 6), false},
  };
  // Right and bottom edges are exclusive, so rectangles that merely touch do not intersect, and
  // the result is then set to zeros. An empty rectangle adds nothing to a union, so the third row
  // gives back B without stretching it to the origin.
  for (const Case& c : cases) {
    TRect i, u;
    EXPECT_EQ(IntersectRect(i, c.A, c.B), c.Overlap);
    EXPECT_EQ(i, c.Inter);
    EXPECT_TRUE(UnionRect(u, c.A, c.B));
    EXPECT_EQ(u, c.Union);
  }
}

// Each caption is drawn through DrawText on one surface, and the text expected to be visible
// through TextOut on another. With no marked character the two must match pixel for pixel;
// otherwise the leftover pixels must be the underline.
TEST(DrawText, AmpersandsUnderlineAndDouble) {
  struct Case {
    const char* Text;
    UINT Format;
    const char* Shown;      // what TextOut must draw for the same pixels
    Integer UnderlinedChar;  // index in Shown, -1 for none
  } cases[] = {
      {"&File", DT_SINGLELINE, "File", 0},
      {"Fi&le", DT_SINGLELINE, "File", 2},
      {"A&&B", DT_SINGLELINE, "A&B", -1},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, "&File", -1},
      {"Save &As", DT_SINGLELINE, "Save As", 5},
  };
  for (const Case& c : cases) {
    Surface a, b;
    TRect r = Rect(4, 3, 110, 35);
    DrawText(a.C(), c.Text, -1, r, c.Format);
    b.C()->TextOut(4, 3, c.Shown);
    std::vector<TPoint> d = diff(a.Bmp, b.Bmp);
    if (c.UnderlinedChar < 0) {
      EXPECT_TRUE(d.empty()) << c.Text;
      continue;
    }
    // Only the underline differs: one row below the baseline, under that character.
    AnsiString shown = c.Shown;
    // Offsets are measured in the visible text, without the ampersand: for "Save &As" the
    // underline starts after the width of "Save " and is at most as wide as the "A".
    Integer x0 = 4 + b.C()->TextWidth(shown.substr(0, size_t(c.UnderlinedChar)));
    Integer x1 = x0 + b.C()->TextWidth(shown.substr(size_t(c.UnderlinedChar), 1));
    Integer base = 3 + b.C()->TextMetrics().tmAscent;
    // Without this check a missing underline would leave the loop below nothing to examine, and
    // the case would pass.
    ASSERT_FALSE(d.empty()) << c.Text;
    for (TPoint p : d) {
      EXPECT_EQ(p.Y, base + 1) << c.Text;
      EXPECT_GE(p.X, x0) << c.Text;
      EXPECT_LT(p.X, x1) << c.Text;
    }
  }
}

// The box is 90 wide and 30 high, which is where the constants in the table come from. For a text
// 30 wide, centring gives x = 10 + (90 - 30) / 2 = 40 and right alignment gives 100 - 30 = 70.
TEST(DrawText, AlignmentVerticalCentreAndCalcRect) {
  Surface probe;
  const AnsiString text = "Okay";
  Integer w = probe.C()->TextWidth(text), h = probe.C()->TextHeight(text);
  const TRect box = Rect(10, 5, 100, 35);
  struct Case {
    UINT Format;
    Integer X, Y;
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT, 10, 5},
      {DT_SINGLELINE | DT_CENTER, 10 + (90 - w) / 2, 5},
      {DT_SINGLELINE | DT_RIGHT, 100 - w, 5},
      {DT_SINGLELINE | DT_VCENTER, 10, 5 + (30 - h) / 2},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 100 - w, 35 - h},
  };
  for (const Case& c : cases) {
    Surface a, b;
    // DrawText takes the rectangle by reference and can change it, so each case works on its own
    // copy of the box.
    TRect r = box;
    DrawText(a.C(), text, -1, r, c.Format);
    b.C()->TextOut(c.X, c.Y, text);
    EXPECT_TRUE(diff(a.Bmp, b.Bmp).empty()) << c.Format;
  }
  // Starts with zero size, so the right and bottom edges found afterwards can only come from the
  // measurement; the left and top must stay at 3 and 4. The ampersand takes up no width.
  TRect r = Rect(3, 4, 3, 4);
  Surface s;
  EXPECT_EQ(DrawText(s.C(), "&Wide text", -1, r, DT_SINGLELINE | DT_CALCRECT), h);
  EXPECT_EQ(r, Rect(3, 4, 3 + s.C()->TextWidth("Wide text"), 4 + h));
  EXPECT_EQ(s.Bmp.GetPixel(5, 10), clWhite);  // measuring draws nothing
  // Two lines, and word breaking to the rectangle's width.
  r = Rect(0, 0, 0, 0);
  DrawText(s.C(), "one\r\ntwo words", -1, r, DT_CALCRECT);
  EXPECT_EQ(r.Bottom, 2 * h);
  EXPECT_EQ(r.Right, s.C()->TextWidth("two words"));
  // Wide enough for the first word plus two pixels but not for both words, which forces the break.
  // The height starts at 0 and must grow to two lines.
  r = Rect(0, 0, s.C()->TextWidth("two") + 2, 0);
  DrawText(s.C(), "two words", -1, r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Bottom, 2 * h);
}

TEST(DrawText, ClipsToRectAndPaintsBackgroundOnlyWithSolidBrush) {
  Surface a(60, 30);
  a.C()->Brush()->SetStyle(bsSolid);
  a.C()->Brush()->SetColor(clYellow);
  TRect r = Rect(5, 5, 20, 25);
  DrawText(a.C(), "Clipped text", -1, r, DT_SINGLELINE);
  // The right edge, 20, is the first column that must stay untouched. ASSERT stops at the first
  // stray pixel, where EXPECT could report up to 1200 of them.
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 20; x < 60; ++x) ASSERT_EQ(a.Bmp.GetPixel(x, y), clWhite) << x << "," << y;
  EXPECT_EQ(a.Bmp.GetPixel(5, 5), clYellow);               // behind the text
  // Row 24 is the last one inside the rectangle. It stays white because the solid brush fills only
  // behind the line of text, not the whole rectangle.
  EXPECT_EQ(a.Bmp.GetPixel(5, 24), clWhite);               // below the text line, inside the rect
}

TEST(DrawText, TabsEllipsisAndNoClip) {
  Surface probe;
  // The default tab distance is eight average character widths, counted from the left edge of the
  // rectangle, so the "b" is expected at 2 + step.
  Integer step = 8 * probe.C()->TextMetrics().tmAveCharWidth;
  struct Case {
    const char* Text;
    UINT Format;
    std::vector<std::pair<const char*, Integer>> Pieces;  // what TextOut draws, and where
    Integer Right;
  } cases[] = {
      {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, {{"a", 2}, {"b", 2 + step}}, 110},
      {"Long caption text", DT_SINGLELINE | DT_END_ELLIPSIS, {}, 2 + probe.C()->TextWidth("Long cap...")},
      {"Wider than its box", DT_SINGLELINE | DT_NOCLIP, {{"Wider than its box", 2}}, 20},
  };
  // The ellipsis case: the longest start of the text that fits with "..." after it.
  AnsiString fit = "Long caption text";
  while (probe.C()->TextWidth(fit + "...") > cases[1].Right - 2) fit.pop_back();
  // The null text is a marker: the shortened string is known only at run time, and the drawing
  // loop puts it in place of the null.
  cases[1].Pieces = {{nullptr, 2}};
  for (Case& c : cases) {
    Surface a, b;
    // In the last case this is only 18 pixels wide, narrower than its text, so the match with an
    // unclipped TextOut shows that clipping is really off.
    TRect r = Rect(2, 2, c.Right, 30);
    DrawText(a.C(), c.Text, -1, r, c.Format);
    AnsiString ellipsized = fit + "...";
    for (auto& [t, x] : c.Pieces) b.C()->TextOut(x, 2, t ? AnsiString(t) : ellipsized);
    EXPECT_TRUE(diff(a.Bmp, b.Bmp).empty()) << c.Text;
  }
}

// Stops are distances from the origin, not from the surface: with origin 2 and a stop at 40 the
// next piece starts at 42. Each tab moves to the next stop beyond the current position, so two
// tabs after "ab" pass 25 and land on 50.
TEST(TabbedText, StopsFromTheOrigin) {
  struct Case {
    const char* Text;
    std::vector<Integer> Stops;
    Integer Origin;
    std::vector<std::pair<const char*, Integer>> Pieces;  // text and where it starts
  } cases[] = {
      {"a\tb", {40}, 2, {{"a", 2}, {"b", 42}}},
      {"a\tb\tc", {40}, 0, {{"a", 0}, {"b", 40}, {"c", 80}}},  // one stop: every 40 pixels
      {"a\tb\tc", {30, 70}, 0, {{"a", 0}, {"b", 30}, {"c", 70}}},
      {"ab\t\tc", {25, 50}, 0, {{"ab", 0}, {"c", 50}}},
  };
  for (const Case& c : cases) {
    Surface a(140, 20), b(140, 20);
    DWORD ext = TabbedTextOut(a.C(), c.Origin, 1, c.Text, -1, Integer(c.Stops.size()), c.Stops.data(), c.Origin);
    for (auto& [t, x] : c.Pieces) b.C()->TextOut(x, 1, t);
    EXPECT_TRUE(diff(a.Bmp, b.Bmp).empty()) << c.Text;
    auto last = c.Pieces.back();
    // The reported width runs from the origin to the end of the last piece, gaps included. It
    // comes back in the low word, with the line height in the high word.
    Integer width = last.second + b.C()->TextWidth(last.first) - c.Origin;
    EXPECT_EQ(LOWORD(ext), width) << c.Text;
    EXPECT_EQ(HIWORD(ext), b.C()->TextHeight("x"));
    DWORD measured = GetTabbedTextExtent(a.C(), c.Text, -1, Integer(c.Stops.size()), c.Stops.data());
    // The measuring call takes no origin, so it is compared only where the drawing used 0.
    if (c.Origin == 0) {
      EXPECT_EQ(measured, ext) << c.Text;
    }
  }
  // No stops: every eight average character widths.
  Surface a(200, 20), b(200, 20);
  // With a count of 0 and no stop array the default distance applies, the same one as for expanded
  // tabs in DrawText.
  Integer step = 8 * a.C()->TextMetrics().tmAveCharWidth;
  TabbedTextOut(a.C(), 0, 0, "x\ty", -1, 0, nullptr, 0);
  b.C()->TextOut(0, 0, "x");
  b.C()->TextOut(step, 0, "y");
  EXPECT_TRUE(diff(a.Bmp, b.Bmp).empty());
}

TEST(Accel, MarkedCharacter) {
  struct Case {
    Cardinal VK;
    const char* Caption;
    bool Is;
  } cases[] = {{'F', "&File", true},  {'f', "&File", true},  {'I', "&File", false}, {'A', "Save &As", true},
               {'B', "A&&B", false},  {'B', "A&&&B", true},  {'X', "Exit", false},  {'T', "Trail&", false}};
  // A doubled ampersand is a literal one, so in "A&&&B" the first two cancel out and the third
  // marks the B. An ampersand at the very end marks nothing, and the case of the key does not
  // matter.
  for (const Case& c : cases) EXPECT_EQ(IsAccel(c.VK, c.Caption), c.Is) << c.Caption << " " << char(c.VK);
}

TEST(Dib, GetDIBAndStretchDIBitsRoundTrip) {
  for (TPixelFormat pf : {pf24bit, pf4bit, pf8bit}) {
    TBitmap src(5, 3);
    // Each row starts two colours further on, red, then blue, then black, so an image flipped or
    // mirrored on the way would not match.
    const TColor cols[] = {clRed, clLime, clBlue, clYellow, clBlack, clWhite, clNavy};
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 5; ++x) src.SetPixel(x, y, cols[(x + 2 * y) % 7]);
    // The conversion comes before the export, and the expected pixels are read from the converted
    // bitmap, so the check covers the round trip and not the conversion itself.
    src.SetPixelFormat(pf);
    Cardinal infoSize = 0, imageSize = 0;
    // The sizes have to be asked for first, because the caller owns both buffers and the colour
    // table after the header depends on the pixel format.
    GetDIBSizes(&src, infoSize, imageSize);
    std::vector<Byte> info(infoSize), bits(imageSize);
    ASSERT_TRUE(GetDIB(&src, nullptr, info.data(), bits.data()));
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    EXPECT_EQ(bi->bmiHeader.biWidth, 5);
    EXPECT_EQ(bi->bmiHeader.biHeight, 3);
    TBitmap dst(12, 8);
    // Doubled, at (1, 1).
    EXPECT_EQ(StretchDIBits(dst.Canvas(), 1, 1, 10, 6, 0, 0, 5, 3, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY), 3);
    // Each source pixel covers a block of two by two, and halving the coordinates by integer
    // division finds it: target (9, 5) comes from source (4, 2), the last one.
    for (Integer y = 0; y < 6; ++y)
      for (Integer x = 0; x < 10; ++x) EXPECT_EQ(dst.GetPixel(1 + x, 1 + y), src.GetPixel(x / 2, y / 2)) << pf;
    // Both corners lie just outside the target area, which spans 1 to 10 across and 1 to 6 down.
    EXPECT_EQ(dst.GetPixel(0, 0), clWhite);
    EXPECT_EQ(dst.GetPixel(11, 7), clWhite);
  }
}

TEST(FontObjects, TurnedCopySelectedAndRestored) {
  Surface a(40, 80), b(40, 80);
  a.C()->Font()->SetColor(clRed);
  a.C()->Font()->SetStyle(TFontStyles{fsItalic});
  LOGFONT lf;
  ASSERT_EQ(GetObject(a.C()->Font(), sizeof lf, &lf), Integer(sizeof lf));
  EXPECT_EQ(std::string(lf.lfFaceName), "Arial");
  EXPECT_EQ(lf.lfHeight, a.C()->Font()->Height());
  EXPECT_EQ(lf.lfItalic, 1);
  // Escapement is in tenths of a degree, so 900 is a quarter turn and the text runs upwards. That
  // is why it is drawn from y = 70 on a surface 80 high.
  lf.lfEscapement = 900;
  HFONT turned = CreateFontIndirect(lf);
  // The previous object has to be kept, since it must be selected again before the turned font is
  // deleted; an object still in use by a canvas must not be destroyed.
  HGDIOBJ old = SelectObject(a.C(), turned);
  EXPECT_EQ(a.C()->Font()->Escapement(), 900);
  EXPECT_EQ(a.C()->Font()->Color(), clRed);  // colour is the canvas's, not the object's
  a.C()->TextOut(5, 70, "Up");
  SelectObject(a.C(), old);
  DeleteObject(turned);
  EXPECT_EQ(a.C()->Font()->Escapement(), 0);
  EXPECT_TRUE(a.C()->Font()->Style().Contains(fsItalic));
  // The same as drawing with the font's own escapement.
  b.C()->Font()->SetColor(clRed);
  b.C()->Font()->SetStyle(TFontStyles{fsItalic});
  b.C()->Font()->SetEscapement(900);
  b.C()->TextOut(5, 70, "Up");
  EXPECT_TRUE(diff(a.Bmp, b.Bmp).empty());
  Surface blank(40, 80);
  // Two blank surfaces would also be equal, so this makes sure that the comparison above had
  // something drawn to compare.
  EXPECT_GT(diff(a.Bmp, blank.Bmp).size(), 20u);  // there is turned text to compare
}
