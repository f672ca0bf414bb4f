/*
 * Draws objects and pages of a form document on a recording canvas and compares the calls, with
 * their pen, brush and font state, to the expected ones. A test builds a record with shape or
 * text, appends it to a Page and draws it by index; the size of the rectangle against the page
 * size in the header gives the scale, and its corner the shift. Pen carry-over, the empty document
 * and the pixel checks draw the whole document instead. The last test feeds numbers straight to
 * the two functions that turn scaled coordinates into integers.
 */
#include <cmath>

#include "KfmTestSupport.h"

using namespace kvKfm;

namespace {

// A document of one page with objects added by hand (no sizing), and a recording canvas.
struct Page {
  TKFM Doc;
  // Several cases draw far beyond this size, which does no harm because they compare recorded
  // calls and not pixels.
  vcl::TBitmap Target{820, 1100};
  // With the default size, Rect(0, 0, 800, 1035) means scale 1 in both directions, and a width of
  // 1600 means ScaleX 2.
  Page(int W = 800, int H = 1035) {
    Doc.Header.SetPageWidth(static_cast<Word>(W));
    Doc.Header.SetPageHeight(static_cast<Word>(H));
  }
  // The record goes in at the end, so its index is the new count less one.
  Smallint Add(const TKFMRec& R) {
    Doc.Objects->Add(R.data());
    return static_cast<Smallint>(Doc.ObjCount() - 1);
  }
  // The drawing operations (not the state changes) one DrawObj makes.
  std::vector<vcl::TCanvasOp> Draw(Smallint Index, TRect R) {
    TCanvas* c = Target.Canvas();
    // Only the record of calls is cleared. The pen and brush stay as the previous object left
    // them, which FillAndLineStyleCodes depends on.
    c->ClearRecorded();
    c->StartRecording();
    Doc.DrawObj(c, R, Index);
    c->StopRecording();
    return c->Recorded();
  }
  std::vector<AnsiString> Calls(Smallint Index, TRect R) {
    std::vector<AnsiString> r;
    for (auto& op : Draw(Index, R)) r.push_back(op.ToString());
    return r;
  }
};

// Line width 1 and fill colour 15, which is white, are the defaults; a test sets just the
// properties it is about.
TKFMRec shape(TDrawType Kind, int X, int Y, int W, int H) {
  TKFMRec r;
  r.SetKind(Kind);
  r.SetX(static_cast<Smallint>(X));
  r.SetY(static_cast<Smallint>(Y));
  r.SetObjWidth(static_cast<Word>(W));
  r.SetObjHeight(static_cast<Word>(H));
  r.SetLineWidth(1);
  r.SetFillColor(15);
  return r;
}

TKFMRec text(Page& P, const AnsiString& S, int X, int Y, int W, int H, int FontHeight) {
  TKFMRec r = shape(kfText, X, Y, W, H);
  // A record holds indices into the document's string table and not the strings, so text and font
  // name are added to the document first. The result is valid only for the Page passed in.
  r.SetTextIndex(static_cast<Word>(P.Doc.AddString(S)));
  r.SetFontIndex(static_cast<Word>(P.Doc.AddString("Arial")));
  r.SetFontSize(10);
  r.SetFontHeight(static_cast<Smallint>(FontHeight));
  return r;
}

// The one drawing operation expected.
vcl::TCanvasOp only(const std::vector<vcl::TCanvasOp>& Ops) {
  // With no operation at all, an empty one is returned, so the caller's comparisons fail in the
  // ordinary way instead of reading past the vector.
  EXPECT_EQ(Ops.size(), 1u);
  return Ops.empty() ? vcl::TCanvasOp{} : Ops.back();
}

// The edges are scaled as positions and then cut. In the last case the right edge is 301 * 533 /
// 800 = 200.5, cut to 200; scaling the width by itself would give 66 + 133 = 199.
TEST(KfmDraw, CornersScaleAndShift) {
  struct Case {
    TRect R;
    AnsiString Want;
  };
  // Page 800 x 1035; frame at X 100, width 201; Y 10, height 30.
  const Case cases[] = {
      {vcl::Rect(0, 0, 400, 1035), "Rectangle(50,10,150,40)"},
      {vcl::Rect(10, 20, 410, 1055), "Rectangle(60,30,160,60)"},
      {vcl::Rect(0, 0, 800, 1035), "Rectangle(100,10,301,40)"},
      {vcl::Rect(0, 0, 1600, 2070), "Rectangle(200,20,602,80)"},
      {vcl::Rect(0, 0, 533, 690), "Rectangle(66,6,200,26)"},
  };
  Page p;
  Smallint i = p.Add(shape(kfFrame, 100, 10, 201, 30));
  for (const auto& c : cases) EXPECT_EQ(p.Calls(i, c.R), std::vector<AnsiString>{c.Want}) << c.Want;

  // A page without a size draws at scale 1 in that direction.
  Page flat(0, 0);
  Smallint j = flat.Add(shape(kfFrame, 100, 10, 201, 30));
  EXPECT_EQ(flat.Calls(j, vcl::Rect(5, 5, 40, 40)), std::vector<AnsiString>{"Rectangle(105,15,306,45)"});

  // Absurd scales saturate rather than wrap.
  Page tiny(1, 1);
  // Only X overflows: the vertical scale is 10, so 10 and 40 become 100 and 400 as usual. The
  // lower limit is -2147483647, one short of the smallest 32-bit value.
  TKFMRec far = shape(kfFrame, 30000, 10, 65535, 30);
  Smallint k = tiny.Add(far);
  EXPECT_EQ(tiny.Calls(k, vcl::Rect(0, 0, 2000000000, 10)),
            std::vector<AnsiString>{"Rectangle(2147483647,100,2147483647,400)"});
  EXPECT_EQ(tiny.Calls(k, vcl::Rect(0, 0, -2000000000, 10)),
            std::vector<AnsiString>{"Rectangle(-2147483647,100,-2147483647,400)"});
}

// For frames, gray shading replaces a coloured fill and no shading clears the brush, while white
// (15) stays solid white under each shade style. Ellipses keep their own colour whatever the
// style.
TEST(KfmDraw, ShadingOfFilledShapes) {
  struct Case {
    TDrawType Kind;
    Byte Fill;
    TShadeStyle Shade;
    // Colours are in TColor order, blue-green-red, so 0x0000FF is red and 0xFF0000 is blue.
    TColor Color;
    vcl::TBrushStyle Style;
  };
  const Case cases[] = {
      {kfFrame, 9, shDefault, 0x0000FF, vcl::bsSolid},     {kfFrame, 9, shGray, 0xD0D0D0, vcl::bsSolid},
      {kfFrame, 9, shNone, 0x0000FF, vcl::bsClear},        {kfFrame, 15, shDefault, 0xFFFFFF, vcl::bsSolid},
      {kfFrame, 15, shGray, 0xFFFFFF, vcl::bsSolid},       {kfFrame, 15, shNone, 0xFFFFFF, vcl::bsSolid},
      {kfRoundRect, 9, shGray, 0xD0D0D0, vcl::bsSolid},    {kfEllipse, 9, shGray, 0x0000FF, vcl::bsSolid},
      {kfEllipse, 9, shNone, 0x0000FF, vcl::bsSolid},
  };
  for (const auto& c : cases) {
    Page p;
    TKFMRec r = shape(c.Kind, 10, 10, 50, 50);
    r.SetFillStyle(fsSolid);
    r.SetFillColor(c.Fill);
    p.Doc.ShadeStyle = c.Shade;
    Smallint i = p.Add(r);
    const auto op = only(p.Draw(i, vcl::Rect(0, 0, 800, 1035)));
    EXPECT_EQ(op.BrushColor, c.Color) << DrawTypeName(c.Kind) << " shade " << int(c.Shade);
    EXPECT_EQ(op.BrushStyle, c.Style) << DrawTypeName(c.Kind) << " shade " << int(c.Shade);
  }
}

TEST(KfmDraw, FillAndLineStyleCodes) {
  struct Case {
    Byte Fill;
    vcl::TBrushStyle Brush;
    Byte Line;
    vcl::TPenStyle Pen;
  };
  // Codes outside the tables leave the style the canvas had: the brush was made clear for the
  // object and then coloured (which makes it solid), the pen keeps the previous object's style.
  const Case cases[] = {{fsClear, vcl::bsClear, 0, vcl::psSolid},    {fsSolid, vcl::bsSolid, 1, vcl::psDash},
                        {fsDiagonal, vcl::bsFDiagonal, 2, vcl::psDot}, {fsHash, vcl::bsDiagCross, 5, vcl::psClear},
                        {4, vcl::bsSolid, 3, vcl::psClear},            {200, vcl::bsSolid, 4, vcl::psClear}};
  // One page serves all the cases, and their order matters: line codes 3 and 4 expect psClear
  // because code 5 was drawn just before them.
  Page p;
  for (const auto& c : cases) {
    TKFMRec r = shape(kfFrame, 0, 0, 10, 10);
    r.SetFillStyle(static_cast<TFillStyle>(c.Fill));
    r.SetFillColor(9);
    r.SetLineStyle(c.Line);
    Smallint i = p.Add(r);
    const auto op = only(p.Draw(i, vcl::Rect(0, 0, 800, 1035)));
    EXPECT_EQ(op.BrushStyle, c.Brush) << int(c.Fill);
    EXPECT_EQ(op.PenStyle, c.Pen) << int(c.Line);
  }
}

// Line codes 3 and 9 set no style of their own. The frame therefore takes the page's dash (1), the
// line sets dots (2), and the ellipse inherits those dots, which also shows that objects are drawn
// in the order they were added.
TEST(KfmDraw, PenStyleCarriesFromThePageIntoObjects) {
  Page p;
  p.Doc.Header.SetPenStyle(1);
  TKFMRec a = shape(kfFrame, 0, 0, 10, 10);
  a.SetLineStyle(3);
  p.Add(a);
  TKFMRec b = shape(kfLine, 0, 0, 10, 10);
  b.SetLineStyle(2);
  p.Add(b);
  TKFMRec c = shape(kfEllipse, 0, 0, 10, 10);
  c.SetLineStyle(9);
  p.Add(c);
  TCanvas* cv = p.Target.Canvas();
  cv->StartRecording();
  p.Doc.DrawTo(vcl::Rect(0, 0, 800, 1035), cv, true);
  cv->StopRecording();
  std::vector<std::pair<AnsiString, vcl::TPenStyle>> got;
  for (auto& op : cv->Recorded())
    if (op.Name == "Rectangle" || op.Name == "LineTo" || op.Name == "Ellipse") got.push_back({op.Name, op.PenStyle});
  std::vector<std::pair<AnsiString, vcl::TPenStyle>> want = {
      {"Rectangle", vcl::psDash}, {"LineTo", vcl::psDot}, {"Ellipse", vcl::psDot}};
  EXPECT_EQ(got, want);
  ASSERT_FALSE(cv->Recorded().empty());
  // The white background has to be painted before any object, or it would cover what was already
  // drawn.
  EXPECT_EQ(cv->Recorded().front().Name, "FillRect");
  EXPECT_EQ(cv->Recorded().front().BrushColor, 0xFFFFFF);
}

// The height is FontHeight, or ObjHeight when FontHeight is zero or negative, times ScaleX alone.
// In the second case 20 * 1200 / 800 = 30. Halves go to the even neighbour.
TEST(KfmDraw, TextHeightsScaleWithScaleX) {
  struct Case {
    int FontHeight, ObjHeight;
    TRect R;
    int Want;
  };
  const Case cases[] = {
      {13, 50, vcl::Rect(0, 0, 1600, 1035), 26},  // ScaleX 2, ScaleY 1
      {0, 20, vcl::Rect(0, 0, 1200, 1552), 30},   // from ObjHeight at 1.5
      {-4, 20, vcl::Rect(0, 0, 1200, 1552), 30},
      {5, 20, vcl::Rect(0, 0, 1200, 1035), 8},    // 7.5 goes to the even 8
      {3, 20, vcl::Rect(0, 0, 1200, 1035), 4},    // 4.5 goes to the even 4
      {13, 20, vcl::Rect(0, 0, 400, 3000), 6},    // 6.5 to 6; ScaleY plays no part
  };
  for (const auto& c : cases) {
    Page p;
    Smallint i = p.Add(text(p, "Hello", 10, 20, 60, c.ObjHeight, c.FontHeight));
    const auto op = only(p.Draw(i, c.R));
    EXPECT_EQ(op.Name, "TextOut");
    // The canvas gets the height negated, which in font terms asks for a character height instead
    // of a line height.
    EXPECT_EQ(op.FontHeight, -c.Want) << c.FontHeight << "/" << c.ObjHeight;
    EXPECT_EQ(op.BrushStyle, vcl::bsClear);
    EXPECT_EQ(op.Text, "Hello");
  }
}

// Escapement counts tenths of a degree counterclockwise. Rotation 1 reads downward and starts at
// the right edge, (10 + 40) * 2 = 100; rotation 2 reads upward and starts at the bottom, 20 + 90 =
// 110. Other codes draw upright from the top left.
TEST(KfmDraw, TurnedTexts) {
  struct Case {
    Byte Rotation;
    int Escapement;
    AnsiString Call;
  };
  // X 10, Y 20, 40 x 90 at scale 2 x 1.
  const Case cases[] = {{0, 0, "TextOut(20,20,'Up')"}, {1, 2700, "TextOut(100,20,'Up')"}, {2, 900, "TextOut(20,110,'Up')"},
                        {3, 0, "TextOut(20,20,'Up')"}};
  for (const auto& c : cases) {
    Page p;
    TKFMRec r = text(p, "Up", 10, 20, 40, 90, 12);
    r.SetRotation(c.Rotation);
    r.SetFontStyle(fbBold | fbStrikeOut);
    r.SetFontColor(12);
    Smallint i = p.Add(r);
    const auto op = only(p.Draw(i, vcl::Rect(0, 0, 1600, 1035)));
    EXPECT_EQ(op.ToString(), c.Call);
    EXPECT_EQ(op.FontEscapement, c.Escapement);
    EXPECT_TRUE(op.FontStyle == (vcl::TFontStyles{vcl::fsBold, vcl::fsStrikeOut}));
    EXPECT_EQ(op.FontColor, 0xFF0000);
    EXPECT_EQ(op.FontName, "Arial");
    // Drawing must put the escapement back, otherwise whatever is written on the canvas next would
    // come out turned.
    EXPECT_EQ(p.Target.Canvas()->Font()->Escapement(), 0) << "the turned font stays selected";
  }
}

TEST(KfmDraw, FieldsShowOnlyTheirNamesAtDesignTime) {
  Page p;
  TKFMRec r = text(p, "Total", 10, 20, 60, 30, 0);
  // The kind is changed before the height is set, because SetFontHeight picks the offset by kind.
  r.SetKind(kfField);
  r.SetFormat(ffDollar);            // offset 17, where a text keeps its height
  r.SetFontHeight(11);              // offset 18 for fields
  Smallint i = p.Add(r);
  EXPECT_TRUE(p.Draw(i, vcl::Rect(0, 0, 800, 1035)).empty());
  p.Doc.ShowFields = true;
  const auto op = only(p.Draw(i, vcl::Rect(0, 0, 800, 1035)));
  EXPECT_EQ(op.ToString(), "TextOut(10,20,'Total')");
  EXPECT_EQ(op.FontHeight, -11);
}

// A bad index does not raise; the drawing shows it in place of the string. Indices are stored as
// words but reported signed, so 0xFFFF reads as -1.
TEST(KfmDraw, BadStringIndicesDrawTheErrorText) {
  Page p;
  TKFMRec r = shape(kfText, 0, 0, 10, 10);
  r.SetTextIndex(40);
  r.SetFontIndex(0xFFFF);
  Smallint i = p.Add(r);
  const auto op = only(p.Draw(i, vcl::Rect(0, 0, 800, 1035)));
  EXPECT_EQ(op.Text, "ERROR 40");
  EXPECT_EQ(op.FontName, "ERROR -1");
}

// Drawing a check box is not read-only: it writes the cleared fill style, radius 0, line width 1
// and line colour 0 back into the stored record. The fill colour and the unused byte must survive,
// since the record is what gets saved.
TEST(KfmDraw, CheckBoxIsNormalisedInTheDocumentToo) {
  Page p;
  TKFMRec r = shape(kfCkBox, 10, 10, 20, 20);
  r.SetFillStyle(fsSolid);
  r.SetFillColor(9);
  r.SetRadius(6);
  r.SetLineWidth(4);
  r.SetLineColor(12);
  r.Bytes[16] = 0x3C;  // unused by the kind: stays
  Smallint i = p.Add(r);
  const auto op = only(p.Draw(i, vcl::Rect(0, 0, 800, 1035)));
  EXPECT_EQ(op.ToString(), "Rectangle(10,10,30,30)");
  EXPECT_EQ(op.BrushStyle, vcl::bsClear);
  EXPECT_EQ(op.PenColor, 0);
  EXPECT_EQ(op.PenWidth, 1);
  TKFMRec stored = p.Doc.GetObj(i);
  EXPECT_EQ(stored.FillStyle(), fsClear);
  EXPECT_EQ(stored.Radius(), 0);
  EXPECT_EQ(stored.LineWidth(), 1);
  EXPECT_EQ(stored.LineColor(), 0);
  EXPECT_EQ(stored.FillColor(), 9);
  EXPECT_EQ(stored.Bytes[16], 0x3C);
}

// The scales are 2 and 3, so radius 12 becomes 24 by 36. The pen follows the horizontal scale: 200
// * 2 = 400, and 400 - 256 = 144.
TEST(KfmDraw, RoundedCornersAndPenWidths) {
  Page p;
  TKFMRec r = shape(kfRoundRect, 10, 10, 100, 50);
  r.SetRadius(12);
  r.SetLineWidth(200);  // 400 pixels at scale 2, kept to a byte: 144
  r.SetLineColor(4);
  Smallint i = p.Add(r);
  const auto op = only(p.Draw(i, vcl::Rect(0, 0, 1600, 3105)));
  EXPECT_EQ(op.ToString(), "RoundRect(20,30,220,180,24,36)");
  EXPECT_EQ(op.PenWidth, 144);
  EXPECT_EQ(op.PenColor, 0x800000);

  // A frame with a radius is rounded; zero or negative is square.
  TKFMRec f = shape(kfFrame, 0, 0, 10, 10);
  f.SetRadius(-3);
  Smallint j = p.Add(f);
  EXPECT_EQ(p.Calls(j, vcl::Rect(0, 0, 800, 1035)), std::vector<AnsiString>{"Rectangle(0,0,10,10)"});
}

// The box of 100 x 50 is crossed through its middle, at Y 25 or X 50, or from corner to corner. An
// unknown type makes no call, not even the MoveTo.
TEST(KfmDraw, LineTypes) {
  struct Case {
    Byte Type;
    std::vector<AnsiString> Want;
  };
  const Case cases[] = {{ltHorz, {"MoveTo(0,25)", "LineTo(100,25)"}},
                        {ltVert, {"MoveTo(50,0)", "LineTo(50,50)"}},
                        {ltDiagL, {"MoveTo(0,0)", "LineTo(100,50)"}},
                        {ltDiagR, {"MoveTo(100,0)", "LineTo(0,50)"}},
                        {4, {}}};
  for (const auto& c : cases) {
    Page p;
    TKFMRec r = shape(kfLine, 0, 0, 100, 50);
    r.SetLineType(static_cast<TLineType>(c.Type));
    r.SetLineColor(9);
    r.SetLineWidth(3);
    Smallint i = p.Add(r);
    auto ops = p.Draw(i, vcl::Rect(0, 0, 800, 1035));
    std::vector<AnsiString> calls;
    for (auto& op : ops) calls.push_back(op.ToString());
    EXPECT_EQ(calls, c.Want) << int(c.Type);
    for (auto& op : ops) {
      EXPECT_EQ(op.PenColor, 0x0000FF);
      EXPECT_EQ(op.PenWidth, 3);
    }
  }
}

// A kind that cannot be drawn is skipped quietly, while an index one past the last object raises.
TEST(KfmDraw, KindsThatDrawNothing) {
  Page p;
  for (int kind : {int(kfNone), int(kfUnused), 9, 200}) {
    Smallint i = p.Add(shape(static_cast<TDrawType>(kind), 0, 0, 10, 10));
    EXPECT_TRUE(p.Draw(i, vcl::Rect(0, 0, 800, 1035)).empty()) << kind;
  }
  EXPECT_THROW(p.Draw(static_cast<Smallint>(p.Doc.ObjCount()), vcl::Rect(0, 0, 800, 1035)),
               kvDynslm::EDynArrayIndexBounds);
}

TEST(KfmDraw, EmptyDocumentLeavesTheCanvasAlone) {
  Page p;
  vcl::TBitmap b(40, 30);
  b.Canvas()->Brush()->SetColor(0x123456);
  b.Canvas()->FillRect(vcl::Rect(0, 0, 40, 30));
  // Recording starts after the test's own fill, so any operation found comes from DrawTo. Even the
  // white background must be left out for an empty document.
  b.Canvas()->StartRecording();
  p.Doc.DrawTo(vcl::Rect(0, 0, 40, 30), b.Canvas(), true);
  EXPECT_TRUE(b.Canvas()->Recorded().empty());
  EXPECT_EQ(b.GetPixel(20, 15), 0x123456);
}

// Right and bottom edges are exclusive: the frame at X 10 with width 50 has its outline in column
// 59 and leaves column 60 white. The line runs at Y 60 + 20 / 2 = 70, from 100 to 179, because
// LineTo leaves out its end point.
TEST(KfmDraw, PixelsOfARenderedPage) {
  Page p(200, 100);
  TKFMRec red = shape(kfFrame, 10, 10, 50, 40);
  red.SetFillStyle(fsSolid);
  red.SetFillColor(9);
  p.Add(red);
  TKFMRec line = shape(kfLine, 100, 60, 80, 20);
  line.SetLineColor(12);
  p.Add(line);
  TKFMRec box = shape(kfCkBox, 120, 10, 20, 20);
  p.Add(box);
  p.Doc.Draw();
  vcl::TBitmap& b = *p.Doc.Bitmap;
  ASSERT_EQ(b.Width(), 200);
  ASSERT_EQ(b.Height(), 100);
  struct Probe {
    int X, Y;
    TColor Want;
  };
  const Probe probes[] = {
      {5, 5, 0xFFFFFF},   {10, 10, 0x000000},  {59, 30, 0x000000},  {60, 30, 0xFFFFFF}, {30, 30, 0x0000FF},
      {100, 70, 0xFF0000}, {179, 70, 0xFF0000}, {180, 70, 0xFFFFFF}, {100, 69, 0xFFFFFF}, {120, 20, 0x000000},
      {130, 20, 0xFFFFFF}, {139, 29, 0x000000}, {140, 30, 0xFFFFFF},
  };
  for (auto pr : probes) EXPECT_EQ(b.GetPixel(pr.X, pr.Y), pr.Want) << pr.X << "," << pr.Y;

  // Gray shading turns the red interior grey; the outline stays.
  p.Doc.ShadeStyle = shGray;
  // Only the size of the rectangle counts for the cached bitmap: 400 x 200 is scale 2, and the
  // frame's corner lands on (20, 20), not shifted by the 50.
  p.Doc.ScaleDraw(vcl::Rect(50, 50, 450, 250));
  EXPECT_EQ(p.Doc.Bitmap->Width(), 400);
  EXPECT_EQ(p.Doc.Bitmap->GetPixel(60, 60), 0xD0D0D0);
  EXPECT_EQ(p.Doc.Bitmap->GetPixel(20, 20), 0x000000);
}

// Scaled coordinates in extended precision: cut toward zero, halves to the even neighbour,
// values a hair from an integer kept on their side, and the 32-bit range saturated.
TEST(KfmDraw, ScaledTruncationAndRounding) {
  // Squeezed into a double, 8 - hair would become 8 and be cut to 8 instead of 7, and 7.5 - hair
  // would round to 8 instead of 7. These rows need a long double wider than a double.
  const long double hair = std::ldexp(1.0L, -52);  // finer than a double can tell near 8
  struct Case {
    long double V;
    Longint Trunc, Round;
  };
  const Case cases[] = {
      {0.0L, 0, 0},           {-0.0L, 0, 0},          {0.4L, 0, 0},           {0.5L, 0, 0},
      {1.5L, 1, 2},           {2.5L, 2, 2},           {2.7L, 2, 3},           {-0.5L, 0, 0},
      {-1.5L, -1, -2},        {-2.5L, -2, -2},        {-2.7L, -2, -3},        {-3.2L, -3, -3},
      {8.0L - hair, 7, 8},    {8.0L + hair, 8, 8},    {-8.0L + hair, -7, -8}, {7.5L - hair, 7, 7},
      {1234567.5L, 1234567, 1234568},                 {-1234566.5L, -1234566, -1234566},
      {3.0e9L, 2147483647, 2147483647},               {-3.0e9L, -2147483647, -2147483647},
      {1.0e30L, 2147483647, 2147483647},              {2147483646.9L, 2147483646, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaledTrunc(c.V), c.Trunc) << static_cast<double>(c.V);
    EXPECT_EQ(ScaledRound(c.V), c.Round) << static_cast<double>(c.V);
  }
}

}  // namespace
