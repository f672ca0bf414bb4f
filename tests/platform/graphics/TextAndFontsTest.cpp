// Fonts, colours and text on the raster device: name matching, metrics, backgrounds, turning.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/FontEngine.h"
#include "platform/graphics/Graphics.h"

using namespace vcl;

namespace {

Integer countNot(const TBitmap& b, TColor c, TRect r) {
  Integer n = 0;
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x)
      if (b.GetPixel(x, y) != c) ++n;
  return n;
}

}  // namespace

TEST(Colors, SystemColoursResolveThroughTheClassicScheme) {
  struct Case {
    TColor Color, Rgb;
  } cases[] = {
      {clBtnFace, 0xC0C0C0},  {clBtnShadow, 0x808080},     {clBtnHighlight, 0xFFFFFF},
      {clWindow, 0xFFFFFF},   {clWindowText, 0x000000},    {clHighlight, 0x800000},
      {clHighlightText, 0xFFFFFF}, {clGrayText, 0x808080}, {clBtnText, 0x000000},
      {clInfoBk, 0xE1FFFF},   {clRed, 0x0000FF},           {clNavy, 0x800000},
      {TColorOf(0x800000FFu), 0},  // an index past the scheme
      {clNone, 0},            {TColorOf(0x01123456u), 0x123456},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
  TColor old = SetSysColor(COLOR_BTNFACE, 0x123456);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456);
  SetSysColor(COLOR_BTNFACE, old);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
}

TEST(Colors, NamesAndTextForms) {
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor("clAqua"), clAqua);
  EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("clNoSuch"), EConvertError);
}

TEST(Fonts, SizeAndHeightAtTheResolution) {
  struct Case {
    Integer Size, Height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {24, -32}};
  for (const Case& c : cases) {
    TFont f;
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height);
    TFont g;
    g.SetHeight(c.Height);
    EXPECT_EQ(g.Size(), c.Size);
  }
  TFont printer;
  printer.SetPixelsPerInch(300);
  printer.SetSize(10);
  EXPECT_EQ(printer.Height(), -42);
  TFont screen;
  screen.Assign(&printer);  // keeps the point size
  EXPECT_EQ(screen.Size(), 10);
  EXPECT_EQ(screen.Height(), -13);
}

TEST(Fonts, ChangeEventsAndAssign) {
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &f);
    ++changes;
  };
  f.SetName("Arial");
  f.SetName("Arial");  // unchanged: no event
  f.SetStyle(TFontStyles{fsBold, fsUnderline});
  f.SetColor(clRed);
  EXPECT_EQ(changes, 3);
  TFont g;
  g.Assign(&f);
  EXPECT_TRUE(g.SameAs(f));
  TPen p;
  TBrush b;
  EXPECT_THROW(p.Assign(&b), EConvertError);
  b.SetStyle(bsClear);
  b.SetColor(clRed);  // a colour makes a clear brush solid again
  EXPECT_EQ(b.Style(), bsSolid);
}

TEST(Fonts, PensAndBrushesTellTheirChangesAndAssign) {
  TPen p;
  int penChanges = 0;
  p.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &p);
    ++penChanges;
  };
  p.SetColor(clRed);
  p.SetColor(clRed);  // unchanged: no event
  p.SetWidth(3);
  p.SetStyle(psDot);
  p.SetMode(pmXor);
  p.SetWidth(-2);  // a negative width is width 0
  EXPECT_EQ(p.Width(), 0);
  EXPECT_EQ(penChanges, 5);
  TPen q;
  int qChanges = 0;
  q.OnChange = [&](TObject*) { ++qChanges; };
  q.Assign(&p);
  EXPECT_EQ(qChanges, 1);
  EXPECT_EQ(q.Color(), clRed);
  EXPECT_EQ(q.Style(), psDot);
  EXPECT_EQ(q.Mode(), pmXor);
  EXPECT_EQ(q.Width(), 0);

  TBrush b;
  int brushChanges = 0;
  b.OnChange = [&](TObject*) { ++brushChanges; };
  b.SetStyle(bsDiagCross);
  b.SetStyle(bsDiagCross);
  b.SetColor(clNavy);
  EXPECT_EQ(b.Style(), bsDiagCross);  // a hatch keeps its style when the colour changes
  EXPECT_EQ(brushChanges, 2);
  TBrush c;
  c.Assign(&b);
  EXPECT_EQ(c.Style(), bsDiagCross);
  EXPECT_EQ(c.Color(), clNavy);
  // Assigned brushes draw the same pixels.
  TBitmap x(16, 16), y(16, 16);
  x.Canvas()->Brush()->Assign(&b);
  y.Canvas()->Brush()->Assign(&c);
  x.Canvas()->FillRect(Rect(0, 0, 16, 16));
  y.Canvas()->FillRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(countNot(x, clWhite, Rect(0, 0, 16, 16)), countNot(y, clWhite, Rect(0, 0, 16, 16)));
  EXPECT_GT(countNot(x, clWhite, Rect(0, 0, 16, 16)), 16);
  EXPECT_EQ(x.GetPixel(0, 0), clNavy);
}

TEST(Fonts, NamesMatchTheShippedFaces) {
  struct Case {
    const char* Name;
    bool Bold;
    const char* Family;
    const char* FileEnd;
  } cases[] = {
      {"Arial", false, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"Arial", true, "Liberation Sans", "LiberationSans-Bold.ttf"},
      {"Courier New", false, "Liberation Mono", "LiberationMono-Regular.ttf"},
      {"Times New Roman", false, "Liberation Serif", "LiberationSerif-Regular.ttf"},
      {"MS Sans Serif", false, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"DejaVu Sans", false, "DejaVu Sans", "DejaVuSans.ttf"},
      {"No Such Face At All", false, "Liberation Sans", "LiberationSans-Regular.ttf"},
  };
  for (const Case& c : cases) {
    detail::TFontMatch m = detail::MatchFont(c.Name, c.Bold, false);
    EXPECT_EQ(m.Family, c.Family) << c.Name;
    ASSERT_GE(m.File.size(), strlen(c.FileEnd)) << c.Name;
    EXPECT_EQ(m.File.substr(m.File.size() - strlen(c.FileEnd)), c.FileEnd) << c.Name;
  }
}

TEST(Text, MetricsFollowHeightSign) {
  TBitmap b(10, 10);
  TCanvas* c = b.Canvas();
  c->Font()->SetName("Arial");
  for (Integer h : {-11, -13, -16, -20, 15, 24}) {
    c->Font()->SetHeight(h);
    TTextMetric m = c->TextMetrics();
    EXPECT_EQ(c->TextHeight("Xg"), m.tmAscent + m.tmDescent) << h;
    // Above 0 the cell height, below 0 the character height (cell minus internal leading).
    EXPECT_EQ(h > 0 ? m.tmHeight : m.tmHeight - m.tmInternalLeading, h > 0 ? h : -h) << h;
  }
  c->Font()->SetName("Courier New");
  c->Font()->SetSize(10);
  EXPECT_EQ(c->TextWidth("iiii"), c->TextWidth("WWWW"));
  EXPECT_EQ(c->TextWidth("ab") + c->TextWidth("cd"), c->TextWidth("abcd"));
  c->Font()->SetName("Arial");
  EXPECT_LT(c->TextWidth("iiii"), c->TextWidth("WWWW"));
  TCanvas detached;  // measuring needs no device
  detached.Font()->SetName("Arial");
  detached.Font()->SetSize(10);
  EXPECT_EQ(detached.TextWidth("Hello"), c->TextWidth("Hello"));
}

TEST(Text, CellTopLeftAndBackgroundOnlyWithSolidBrush) {
  for (bool solid : {true, false}) {
    TBitmap b(60, 30);
    TCanvas* c = b.Canvas();
    c->Font()->SetName("Arial");
    c->Font()->SetSize(10);
    c->Font()->SetColor(clBlack);
    c->Brush()->SetColor(clYellow);
    if (!solid) c->Brush()->SetStyle(bsClear);
    TSize ext = c->TextExtent("Hm");
    c->TextOut(5, 4, "Hm");
    TRect cell = Bounds(5, 4, ext.cx, ext.cy);
    // Nothing outside the cell.
    EXPECT_EQ(countNot(b, clWhite, Rect(0, 0, 60, 4)), 0);
    EXPECT_EQ(countNot(b, clWhite, Rect(0, 0, 5, 30)), 0);
    EXPECT_EQ(countNot(b, clWhite, Rect(0, cell.Bottom, 60, 30)), 0);
    EXPECT_EQ(countNot(b, clWhite, Rect(cell.Right + 1, 0, 60, 30)), 0);
    // The cell's top row is background: yellow with a solid brush, untouched with a clear one.
    for (Integer x = cell.Left; x < cell.Right; ++x) EXPECT_EQ(b.GetPixel(x, cell.Top), solid ? clYellow : clWhite);
    EXPECT_GT(countNot(b, solid ? clYellow : clWhite, cell), 10);  // the glyphs
    EXPECT_EQ(c->PenPos(), Point(5 + ext.cx, 4));
  }
}

TEST(Text, NonAntialiasedQualityUsesOnlyTheTwoColours) {
  for (TFontQuality q : {fqNonAntialiased, fqDefault}) {
    TBitmap b(80, 30);
    TCanvas* c = b.Canvas();
    c->Font()->SetName("Times New Roman");
    c->Font()->SetSize(12);
    c->Font()->SetQuality(q);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(2, 2, "Soft grey");
    Integer other = 0;
    for (Integer y = 0; y < 30; ++y)
      for (Integer x = 0; x < 80; ++x) {
        TColor p = b.GetPixel(x, y);
        if (p != clBlack && p != clWhite) ++other;
      }
    if (q == fqNonAntialiased)
      EXPECT_EQ(other, 0);
    else
      EXPECT_GT(other, 0);
  }
}

TEST(Text, EscapementTurnsExactlyForRightAngles) {
  const AnsiString text = "Ag_";
  TBitmap up(1, 1);
  up.Canvas()->Font()->SetName("Arial");
  up.Canvas()->Font()->SetSize(11);
  up.Canvas()->Font()->SetStyle(TFontStyles{fsUnderline});
  TSize ext = up.Canvas()->TextExtent(text);
  const Integer W = ext.cx, H = ext.cy;
  up.SetSize(W, H);
  up.Canvas()->Brush()->SetColor(clAqua);
  up.Canvas()->TextOut(0, 0, text);
  struct Case {
    Integer Escapement;
    Integer BmpW, BmpH, X, Y;
    // Where upright pixel (u, v) lands.
    std::function<TPoint(Integer, Integer)> Map;
  } cases[] = {
      {900, H, W, 0, W, [&](Integer u, Integer v) { return Point(v, W - u - 1); }},
      {2700, H, W, H, 0, [&](Integer u, Integer v) { return Point(H - v - 1, u); }},
      {1800, W, H, W, H, [&](Integer u, Integer v) { return Point(W - u - 1, H - v - 1); }},
  };
  for (const Case& c : cases) {
    TBitmap t(c.BmpW, c.BmpH);
    t.Canvas()->Font()->Assign(up.Canvas()->Font());
    t.Canvas()->Font()->SetEscapement(c.Escapement);
    t.Canvas()->Brush()->SetColor(clAqua);
    t.Canvas()->TextOut(c.X, c.Y, text);
    Integer mismatches = 0;
    for (Integer v = 0; v < H; ++v)
      for (Integer u = 0; u < W; ++u) {
        TPoint p = c.Map(u, v);
        if (t.GetPixel(p.X, p.Y) != up.GetPixel(u, v)) ++mismatches;
      }
    EXPECT_EQ(mismatches, 0) << c.Escapement;
  }
  // Other angles draw the same amount of ink, turned.
  TBitmap d(80, 80);
  d.Canvas()->Font()->Assign(up.Canvas()->Font());
  d.Canvas()->Font()->SetEscapement(450);
  d.Canvas()->Brush()->SetStyle(bsClear);
  d.Canvas()->TextOut(20, 60, text);
  TBitmap u2(80, 80);
  u2.Canvas()->Font()->Assign(up.Canvas()->Font());
  u2.Canvas()->Brush()->SetStyle(bsClear);
  u2.Canvas()->TextOut(20, 20, text);
  Integer inkTurned = countNot(d, clWhite, Rect(0, 0, 80, 80)), inkUp = countNot(u2, clWhite, Rect(0, 0, 80, 80));
  EXPECT_GT(inkTurned, inkUp / 2);
  EXPECT_LT(inkTurned, inkUp * 2);
  // The baseline rises to the right and the cell hangs to the lower right of the start point.
  EXPECT_EQ(countNot(d, clWhite, Rect(0, 0, 19, 80)), 0);
  EXPECT_EQ(countNot(d, clWhite, Rect(0, 60 + H * 3 / 4 + 2, 80, 80)), 0);
  EXPECT_GT(countNot(d, clWhite, Rect(20 + W / 3, 0, 80, 56)), 0);
}

TEST(Text, TurnedTextPaintsItsTurnedCellWithASolidBrush) {
  for (Integer esc : {450, 1200, 3300}) {
    TBitmap b(120, 120);
    TCanvas* c = b.Canvas();
    c->Font()->SetName("Arial");
    c->Font()->SetSize(12);
    c->Font()->SetEscapement(esc);
    c->Brush()->SetColor(clYellow);
    TSize ext = c->TextExtent("Turn");
    c->TextOut(60, 60, "Turn");
    // The cell turned about (60, 60): every pixel whose centre is well inside it is painted,
    // every pixel well outside is left; the area is the cell's.
    const double a = esc * 3.14159265358979323846 / 1800, cs = std::cos(a), sn = std::sin(a);
    Integer painted = 0, wrongIn = 0, wrongOut = 0;
    for (Integer y = 0; y < 120; ++y)
      for (Integer x = 0; x < 120; ++x) {
        double dx = x + 0.5 - 60, dy = y + 0.5 - 60;
        double u = dx * cs - dy * sn, v = dx * sn + dy * cs;  // back into the upright cell
        bool on = b.GetPixel(x, y) != clWhite;
        painted += on;
        if (u > 1 && u < ext.cx - 1 && v > 1 && v < ext.cy - 1 && !on) ++wrongIn;
        if ((u < -1 || u > ext.cx + 1 || v < -1 || v > ext.cy + 1) && on) ++wrongOut;
      }
    EXPECT_EQ(wrongIn, 0) << esc;
    EXPECT_EQ(wrongOut, 0) << esc;
    EXPECT_NEAR(double(painted), double(ext.cx * ext.cy), double(ext.cx + ext.cy) * 1.5) << esc;
    EXPECT_GT(countNot(b, clYellow, Rect(0, 0, 120, 120)) - (120 * 120 - painted), 10) << esc;  // the glyphs
  }
}

TEST(Text, Windows1252BytesAndStyles) {
  TBitmap b(40, 20);
  TCanvas* c = b.Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetSize(10);
  // The euro sign and e-acute of the code page are real glyphs, not the missing-glyph box.
  EXPECT_NE(c->TextWidth("\x80"), c->TextWidth("\x81"));
  EXPECT_EQ(c->TextWidth("\xE9"), c->TextWidth("e"));
  Integer plain = c->TextWidth("mmmm");
  c->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_GT(c->TextWidth("mmmm"), plain);
  // Underline and strike-out add full-width rows.
  c->Font()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
  c->Brush()->SetStyle(bsClear);
  c->TextOut(0, 0, "i i");
  Integer fullRows = 0;
  Integer w = c->TextWidth("i i");
  for (Integer y = 0; y < 20; ++y) {
    bool full = true;
    for (Integer x = 0; x < w; ++x) full = full && b.GetPixel(x, y) == clBlack;
    if (full) ++fullRows;
  }
  EXPECT_GE(fullRows, 2);
}

TEST(Text, GlyphCacheStaysBounded) {
  TBitmap b(1, 1);
  TCanvas* c = b.Canvas();
  c->Brush()->SetStyle(bsClear);
  // One character at a time at the origin, so every glyph is rendered (glyphs far off the
  // bitmap are skipped). Many sizes, then one size whose glyphs alone exceed the bound.
  size_t worst = 0;
  auto everyGlyph = [&] {
    for (int ch = 33; ch < 256; ++ch) {
      c->TextOut(0, 0, AnsiString(1, char(ch)));
      worst = std::max(worst, detail::GlyphCacheBytes());
    }
  };
  for (Integer h = 10; h < 140; h += 6) {
    c->Font()->SetHeight(-h);
    everyGlyph();
  }
  EXPECT_LE(worst, detail::kGlyphCacheLimit);
  c->Font()->SetHeight(-600);
  everyGlyph();
  EXPECT_LE(worst, detail::kGlyphCacheLimit);
  // Glyphs let go are rendered again, to the same pixels.
  TBitmap first(700, 700), again(700, 700);
  for (TBitmap* t : {&first, &again}) {
    t->Canvas()->Font()->Assign(c->Font());
    t->Canvas()->TextOut(0, 0, "Q");
    if (t == &first) everyGlyph();
  }
  Integer diff = 0;
  for (Integer y = 0; y < 700; y += 3)
    for (Integer x = 0; x < 700; x += 3) diff += first.GetPixel(x, y) != again.GetPixel(x, y);
  EXPECT_EQ(diff, 0);
  EXPECT_GT(countNot(first, clWhite, Rect(0, 0, 700, 700)), 1000);
}

TEST(Text, TextRectClipsAndFillsItsRectangleOnlyWhenSolid) {
  for (bool solid : {true, false}) {
    TBitmap b(60, 24);
    TCanvas* c = b.Canvas();
    c->Font()->SetName("Arial");
    c->Font()->SetSize(12);
    c->Brush()->SetColor(clLime);
    if (!solid) c->Brush()->SetStyle(bsClear);
    const TRect r = Rect(10, 2, 30, 20);
    c->TextRect(r, 12, 0, "WWWWWW");
    // Nothing outside the rectangle, though the text is wider and starts above it.
    EXPECT_EQ(countNot(b, clWhite, Rect(0, 0, 60, 2)), 0);
    EXPECT_EQ(countNot(b, clWhite, Rect(30, 0, 60, 24)), 0);
    EXPECT_EQ(countNot(b, clWhite, Rect(0, 0, 10, 24)), 0);
    EXPECT_GT(countNot(b, solid ? clLime : clWhite, r), 0);
    // The rectangle's corner: brush colour with a solid brush, untouched with a clear one.
    EXPECT_EQ(b.GetPixel(10, 19), solid ? clLime : clWhite);
  }
}

TEST(Regions, UnionSubtractAndEquality) {
  TRegion r(Rect(0, 0, 10, 10));
  r.Union(Rect(5, 5, 15, 15));
  EXPECT_TRUE(r.Contains(14, 14));
  EXPECT_TRUE(r.Contains(2, 2));
  EXPECT_FALSE(r.Contains(12, 2));
  EXPECT_EQ(r.Bounds(), Rect(0, 0, 15, 15));
  r.Subtract(Rect(0, 0, 15, 5));
  EXPECT_FALSE(r.Contains(2, 2));
  // The same point set built from other rectangles compares equal; one without a corner does not.
  TRegion expect(Rect(0, 5, 10, 10));
  expect.Union(Rect(5, 10, 15, 15));
  expect.Union(Rect(10, 5, 15, 10));
  EXPECT_TRUE(expect == r);
  TRegion partial(Rect(0, 5, 10, 10));
  partial.Union(Rect(5, 10, 15, 15));
  EXPECT_FALSE(partial == r);
  r.Offset(100, 0);
  EXPECT_TRUE(r.Contains(104, 7));
}

// With one clip rectangle the device takes its fast paths (whole glyph rows blended several
// pixels at a time, turned rows gathered, hatch columns strided); with a clip of two rectangles
// it goes pixel by pixel. Both must paint the same pixels over a background of every shade.
TEST(Text, FastAndPixelByPixelPathsPaintTheSame) {
  const Integer W = 160, H = 150;
  auto background = [&](TBitmap& b) {
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) b.SetPixel(x, y, TColor(((x * 7) & 0xFF) | (((y * 5) & 0xFF) << 8) | (((x + y) * 3 & 0xFF) << 16)));
  };
  // Everything but the bottom right pixel, which no case reaches: two rectangles that no
  // region can merge.
  TRegion split(Rect(0, 0, W, H - 1));
  split.Union(Rect(0, H - 1, W - 1, H));
  struct Case {
    const char* What;
    std::function<void(TCanvas*)> Draw;
  } cases[] = {
      {"upright, several sizes and colours",
       [](TCanvas* c) {
         c->Brush()->SetStyle(bsClear);
         c->Font()->SetName("Arial");
         c->Font()->SetColor(clNavy);
         c->Font()->SetSize(23);
         c->TextOut(-7, 3, "Wavy Qg&@");
         c->Font()->SetSize(8);
         c->Font()->SetStyle(TFontStyles{fsItalic});
         c->Font()->SetColor(clRed);
         c->TextOut(5, 45, "small italic text, cut at the right edge of it all");
         c->Font()->SetName("Times New Roman");
         c->Font()->SetStyle(TFontStyles{fsBold});
         c->Font()->SetSize(14);
         c->Font()->SetColor(TColor(0x3377AA));
         c->TextOut(33, 128, "bottom row");
       }},
      {"turned both ways, partly off the bitmap",
       [](TCanvas* c) {
         c->Brush()->SetStyle(bsClear);
         c->Font()->SetName("Arial");
         c->Font()->SetSize(12);
         c->Font()->SetColor(clGreen);
         c->Font()->SetEscapement(900);
         c->TextOut(10, 140, "Upwards text running long");
         c->Font()->SetEscapement(2700);
         c->Font()->SetColor(clPurple);
         c->TextOut(150, -10, "Downwards Text");
         c->Font()->SetSize(30);
         c->TextOut(90, 20, "Big");
       }},
      {"hatched rectangles at odd offsets",
       [](TCanvas* c) {
         const TBrushStyle styles[] = {bsFDiagonal, bsDiagCross, bsBDiagonal, bsCross};
         Integer i = 0;
         for (TBrushStyle s : styles) {
           c->Brush()->SetStyle(s);
           c->Brush()->SetColor(i % 2 ? clRed : clBlue);
           c->Pen()->SetMode(i == 3 ? pmXor : pmCopy);
           c->Rectangle(-3 + i * 37, 5 + i * 11, 41 + i * 37, 97 + i * 13);
           ++i;
         }
       }},
  };
  for (const Case& k : cases) {
    TBitmap fast(W, H), slow(W, H);
    background(fast);
    background(slow);
    k.Draw(fast.Canvas());
    slow.Canvas()->SetClipRegion(split);
    k.Draw(slow.Canvas());
    Integer differ = 0, touched = 0;
    TBitmap plain(W, H);
    background(plain);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        if (x == W - 1 && y == H - 1) continue;
        if (fast.GetPixel(x, y) != slow.GetPixel(x, y)) ++differ;
        if (fast.GetPixel(x, y) != plain.GetPixel(x, y)) ++touched;
      }
    EXPECT_EQ(differ, 0) << k.What;
    EXPECT_GT(touched, 300) << k.What;
  }
}

// Huge glyphs are rendered only where they show, with the pixels of the whole glyph: the
// rasteriser may round an edge pixel's coverage one level differently at another position.
TEST(Text, HugeGlyphsDrawOnlyWhatShowsWithTheSamePixels) {
  struct Case {
    Integer Height;
    bool Bold, Italic, Mono;
    Integer X, Y;
    const char* Text;
  } cases[] = {
      {-450, false, false, false, -60, -40, "Ag"},
      {-700, true, false, false, -300, -500, "W"},
      {-520, false, true, false, 20, -100, "fj"},
      {-480, false, false, true, -10, -20, "Q&"},
      {-900, true, true, false, -800, -200, "MM"},
  };
  const Integer saved = detail::HugeGlyphEm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TBitmap whole(160, 120), part(160, 120);
    for (TBitmap* b : {&whole, &part}) {
      detail::HugeGlyphEm = b == &whole ? 100000 : 100;
      TCanvas* cv = b->Canvas();
      cv->Font()->SetName("Arial");
      cv->Font()->SetHeight(c.Height);
      TFontStyles style;
      if (c.Bold) style.Include(fsBold);
      if (c.Italic) style.Include(fsItalic);
      cv->Font()->SetStyle(style);
      if (c.Mono) cv->Font()->SetQuality(fqNonAntialiased);
      cv->Brush()->SetStyle(bsClear);
      cv->TextOut(c.X, c.Y, c.Text);
      // Through a clip of two rectangles as well, which takes the other blending path.
      TRegion clip(Rect(0, 60, 70, 120));
      clip.Union(Rect(90, 60, 160, 120));
      cv->SetClipRegion(clip);
      cv->Font()->SetColor(clRed);
      cv->TextOut(c.X + 7, c.Y + 3, c.Text);
    }
    Integer diff = 0, far = 0, ink = 0;
    for (Integer y = 0; y < 120; ++y)
      for (Integer x = 0; x < 160; ++x) {
        TColor a = whole.GetPixel(x, y), b = part.GetPixel(x, y);
        diff += a != b;
        for (int shift : {0, 8, 16}) far += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1;
        ink += a != clWhite;
      }
    EXPECT_EQ(far, 0);
    EXPECT_LE(diff * 100, ink) << "at most one pixel in a hundred a level off";
    EXPECT_GT(ink, 200) << "the glyphs show";
  }
  detail::HugeGlyphEm = saved;
}
