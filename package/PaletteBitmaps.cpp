// Palette icons drawn in code with the canvas: a grey button face with a small pictogram of
// what the component does, reduced to the standard 16-colour table when written.
#include "package/PaletteBitmaps.h"

#include <algorithm>
#include <functional>
#include <map>

namespace PaletteBitmaps {

using namespace vcl;

namespace {

using Painter = std::function<void(TCanvas*)>;

// Sets all three pen properties, since the painters share one canvas and a width of 2 would
// otherwise carry over into the next strokes.
void pen(TCanvas* c, TColor col, Integer w = 1) {
  c->Pen()->SetColor(col);
  c->Pen()->SetWidth(w);
  c->Pen()->SetStyle(psSolid);
}
void brush(TCanvas* c, TColor col) {
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(col);
}
// LineTo leaves out the end point, so the coordinates in the painters often run one pixel past the
// last one drawn.
void line(TCanvas* c, Integer x1, Integer y1, Integer x2, Integer y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
// A sunken white field, as edit-like controls show.
void field(TCanvas* c, TRect r) {
  brush(c, clWhite);
  c->FillRect(r);
  pen(c, clGray);
  // The order of the edges settles the corners. The grey left edge starts in the bottom row, but
  // the white bottom edge drawn last covers that pixel; the white right edge starts one row down,
  // so the top right corner stays grey.
  line(c, r.Left, r.Bottom - 1, r.Left, r.Top);
  line(c, r.Left, r.Top, r.Right, r.Top);
  pen(c, clWhite);
  line(c, r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom);
  line(c, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
}
// Draws n strokes three rows apart to suggest text, every second one 3 pixels shorter: n = 3 and w
// = 14 give lengths 14, 11 and 14.
void text_lines(TCanvas* c, Integer x, Integer y, Integer n, Integer w, TColor col) {
  pen(c, col);
  for (Integer i = 0; i < n; ++i) line(c, x, y + 3 * i, x + w - (i % 2) * 3, y + 3 * i);
}

// Built on the first call and kept. Find looks names up in upper case, so a key with a small
// letter would not be found. Each painter gets a 24 x 24 canvas already filled with silver and
// must set the pen and brush it needs.
const std::map<AnsiString, Painter>& painters() {
  static const std::map<AnsiString, Painter> m = {
      {"TKVANIMIMAGE",  // film strip
       [](TCanvas* c) {
         brush(c, clBlack);
         c->FillRect(Rect(3, 5, 21, 19));
         brush(c, clWhite);
         // x takes 4, 8, 12 and 16, which gives four 2 x 2 holes along each edge of the strip.
         for (Integer x = 4; x < 20; x += 4) {
           c->FillRect(Rect(x, 6, x + 2, 8));
           c->FillRect(Rect(x, 16, x + 2, 18));
         }
         brush(c, clAqua);
         c->FillRect(Rect(4, 9, 11, 15));
         brush(c, clYellow);
         c->FillRect(Rect(13, 9, 20, 15));
       }},
      {"TKVDBSUPEREDIT",  // edit with a database drum
       [](TCanvas* c) {
         field(c, Rect(2, 4, 22, 12));
         text_lines(c, 4, 8, 1, 10, clBlack);
         pen(c, clNavy);
         brush(c, clYellow);
         c->Rectangle(8, 15, 17, 22);
         // The lid is drawn after the body so that it hides the middle of the body's straight top
         // edge in row 15.
         c->Ellipse(8, 13, 17, 17);
       }},
      {"TKVDYNCOMP",  // a row of array cells
       [](TCanvas* c) {
         pen(c, clNavy);
         brush(c, clWhite);
         // Cells are 6 wide at a step of 5, so neighbours share one border column: the first
         // covers 2 to 7, the second 7 to 12.
         for (Integer i = 0; i < 4; ++i) c->Rectangle(2 + 5 * i, 8, 8 + 5 * i, 16);
         brush(c, clRed);
         c->FillRect(Rect(4, 10, 6, 14));
         c->FillRect(Rect(14, 10, 16, 14));
       }},
      {"TKVFLYOVERBUTTON",  // raised button with a pointer over it
       [](TCanvas* c) {
         pen(c, clWhite);
         line(c, 3, 17, 3, 5);
         line(c, 3, 5, 19, 5);
         // Black comes second and takes over the bottom left pixel where the white edge began,
         // which completes the shadow side.
         pen(c, clBlack);
         line(c, 19, 5, 19, 18);
         line(c, 19, 17, 2, 17);
         brush(c, clBlack);
         pen(c, clBlack);
         const TPoint arrow[] = {{12, 9}, {12, 21}, {15, 18}, {18, 22}, {19, 21}, {17, 17}, {20, 17}};
         brush(c, clWhite);
         c->Polygon(arrow, 7);
       }},
      {"TKVFORMGROW",  // a window with a resize arrow
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clWhite);
         c->Rectangle(2, 3, 16, 15);
         brush(c, clNavy);
         c->FillRect(Rect(3, 4, 15, 6));
         pen(c, clRed, 2);
         line(c, 12, 12, 21, 21);
         // Both barbs start at the tip in (21, 21), where the shaft ends.
         line(c, 21, 21, 21, 16);
         line(c, 21, 21, 16, 21);
       }},
      {"TKVGRAPH",  // axes and a curve
       [](TCanvas* c) {
         field(c, Rect(2, 2, 22, 22));
         pen(c, clBlack);
         line(c, 4, 4, 4, 20);
         line(c, 4, 19, 21, 19);
         pen(c, clRed);
         const TPoint curve[] = {{5, 17}, {9, 11}, {12, 14}, {16, 6}, {20, 9}};
         c->Polyline(curve, 5);
       }},
      {"TKVHELP",  // a question mark in a bubble
       [](TCanvas* c) {
         pen(c, clNavy);
         brush(c, clYellow);
         c->Ellipse(2, 2, 22, 20);
         pen(c, clNavy, 2);
         // The arc runs counter-clockwise from the first point to the second; swapping the two
         // would give the lower half.
         c->Arc(8, 4, 17, 12, 17, 8, 8, 8);  // the upper half, east to west
         line(c, 15, 9, 12, 12);
         line(c, 12, 12, 12, 14);
         brush(c, clNavy);
         c->FillRect(Rect(11, 15, 13, 17));
       }},
      {"TKVLABEL",  // a capital A on a ruled line
       [](TCanvas* c) {
         pen(c, clNavy, 2);
         line(c, 5, 19, 12, 3);
         line(c, 12, 3, 19, 19);
         line(c, 8, 13, 16, 13);
         pen(c, clRed);
         line(c, 2, 21, 22, 21);
       }},
      {"TKVLISTBOX",  // list with a check box column
       [](TCanvas* c) {
         field(c, Rect(2, 2, 22, 22));
         brush(c, clNavy);
         // The bar for the selected row goes in before the boxes and text, which are drawn over
         // it. The row with i = 1 has its text at y = 12, inside the bar, hence the white stroke
         // there.
         c->FillRect(Rect(3, 9, 21, 14));
         for (Integer i = 0; i < 3; ++i) {
           pen(c, clBlack);
           brush(c, clWhite);
           c->Rectangle(4, 4 + 6 * i, 8, 8 + 6 * i);
           text_lines(c, 10, 6 + 6 * i, 1, 9, i == 1 ? clWhite : clBlack);
         }
       }},
      {"TKVLISTHEADER",  // header sections above a list
       [](TCanvas* c) {
         field(c, Rect(2, 9, 22, 22));
         brush(c, clSilver);
         pen(c, clBlack);
         c->Rectangle(2, 3, 11, 9);
         // Starts on column 10, the last column of the first section, so the two share one
         // dividing line.
         c->Rectangle(10, 3, 22, 9);
         text_lines(c, 4, 13, 3, 14, clBlack);
       }},
      {"TKVMETER",  // progress blocks
       [](TCanvas* c) {
         field(c, Rect(1, 7, 23, 17));
         brush(c, clNavy);
         pen(c, clNavy);
         // Blocks are 3 wide at a step of 4, leaving a one-pixel gap; the last ends at column 17,
         // so the meter looks partly filled.
         for (Integer i = 0; i < 4; ++i) c->Rectangle(3 + 4 * i, 9, 6 + 4 * i, 15);
       }},
      {"TKVPAGEBOX",  // stacked pages
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clWhite);
         // Back to front: each page is filled white and covers part of the one before it, moved 3
         // left and 3 down.
         c->Rectangle(8, 2, 21, 17);
         c->Rectangle(5, 5, 18, 20);
         c->Rectangle(2, 8, 15, 23);
         text_lines(c, 4, 12, 3, 8, clNavy);
       }},
      {"TKVKFMIMAGE",  // a form page with fields
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clWhite);
         c->Rectangle(4, 1, 20, 23);
         brush(c, clAqua);
         c->Rectangle(6, 4, 18, 8);
         c->Rectangle(6, 10, 13, 14);
         text_lines(c, 6, 17, 2, 11, clBlack);
       }},
      {"TKVSUPERCHECK",  // a ticked box
       [](TCanvas* c) {
         field(c, Rect(4, 4, 20, 20));
         pen(c, clBlack, 2);
         line(c, 7, 12, 10, 16);
         line(c, 10, 16, 17, 7);
       }},
      {"TKVSUPERCOMBO",  // combo with drop-down button and a check list
       [](TCanvas* c) {
         field(c, Rect(2, 3, 22, 10));
         brush(c, clSilver);
         pen(c, clBlack);
         c->Rectangle(16, 3, 22, 10);
         brush(c, clBlack);
         const TPoint tri[] = {{17, 5}, {21, 5}, {19, 8}};
         c->Polygon(tri, 3);
         // The list overlaps nothing: the edit part above ends in row 9 and this starts in row 11.
         field(c, Rect(2, 11, 22, 22));
         brush(c, clWhite);
         c->Rectangle(4, 13, 8, 17);
         text_lines(c, 10, 15, 2, 9, clBlack);
       }},
      {"TKVSUPEREDIT",  // edit with a mask
       [](TCanvas* c) {
         field(c, Rect(1, 7, 23, 17));
         pen(c, clBlack);
         // Three place marks, each 4 pixels long, start at columns 4, 10 and 16; the red
         // separators below stand in the gaps at columns 9 and 15.
         for (Integer i = 0; i < 3; ++i) line(c, 4 + 6 * i, 14, 8 + 6 * i, 14);
         brush(c, clRed);
         c->FillRect(Rect(9, 13, 10, 15));
         c->FillRect(Rect(15, 13, 16, 15));
       }},
      {"TKVTABSET",  // tabs
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clSilver);
         c->Rectangle(2, 10, 22, 20);
         brush(c, clWhite);
         // Both tabs reach down to row 11, one past the body's top edge in row 10, so they must be
         // drawn after the body to cover that edge.
         c->RoundRect(3, 4, 12, 12, 4, 4);
         brush(c, clSilver);
         c->RoundRect(12, 6, 21, 12, 4, 4);
         pen(c, clWhite);
         line(c, 4, 10, 11, 10);
       }},
      {"TKVTIP",  // a light bulb
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clYellow);
         c->Ellipse(5, 2, 19, 16);
         brush(c, clGray);
         // Starts in row 15, the last row of the bulb, so no silver shows between bulb and socket.
         c->Rectangle(9, 15, 15, 21);
         pen(c, clBlack);
         line(c, 9, 17, 15, 17);
         line(c, 9, 19, 15, 19);
       }},
      {"TKVWAVEPLAYER",  // a loudspeaker and a wave
       [](TCanvas* c) {
         pen(c, clBlack);
         brush(c, clGray);
         const TPoint spk[] = {{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}};
         // Polygon joins the last point to the first by itself, which closes the back of the
         // loudspeaker.
         c->Polygon(spk, 6);
         pen(c, clNavy);
         c->Arc(8, 6, 17, 18, 16, 18, 16, 6);  // right-hand halves: south-east to north-east
         c->Arc(8, 2, 22, 22, 21, 20, 21, 4);
       }},
  };
  return m;
}

}  // namespace

// The keys of the painter table, in upper case and sorted because the map keeps them so. The list
// is made once, and callers share it by reference.
const std::vector<AnsiString>& Names() {
  static const std::vector<AnsiString> names = [] {
    std::vector<AnsiString> n;
    for (const auto& p : painters()) n.push_back(p.first);
    return n;
  }();
  return names;
}

// Draws a new bitmap on each call and hands it to the caller. The case of ClassName does not
// matter; a name without a painter gives null.
std::unique_ptr<TBitmap> Find(const AnsiString& ClassName) {
  auto it = painters().find(UpperCase(ClassName));
  if (it == painters().end()) return nullptr;
  auto bmp = std::make_unique<TBitmap>(24, 24);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clSilver);
  c->FillRect(Rect(0, 0, 24, 24));
  it->second(c);
  // Comes after the painter, so all drawing is done in the bitmap's initial format and the colours
  // are reduced once at the end.
  bmp->SetPixelFormat(pf4bit);
  return bmp;
}

// The icon as the bytes that SaveToStream writes, or an empty vector for a name that Find does not
// know.
std::vector<Byte> FindResource(const AnsiString& ClassName) {
  auto bmp = Find(ClassName);
  if (!bmp) return {};
  TMemoryStream s;
  bmp->SaveToStream(&s);
  const Byte* p = static_cast<const Byte*>(s.Memory());
  // Copies the bytes, because the stream's memory goes away when this function returns.
  return std::vector<Byte>(p, p + s.Size());
}

}  // namespace PaletteBitmaps
