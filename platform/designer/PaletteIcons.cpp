// The platform classes' palette icons, drawn in code on a grey face: a small picture of the
// control as a form shows it, in the 16 colours every icon of the palette keeps to.
#include <algorithm>
#include <functional>
#include <map>

#include "platform/designer/StdPalette.h"

namespace vcl {

namespace {

using Painter = std::function<void(TCanvas*)>;

// Sets all three pen properties each time because the painters share one canvas and change it as
// they go. A painter that wants a dotted or thicker line therefore has to set that after calling
// pen, as TPAINTBOX does; the next pen call puts the line back to solid and one pixel wide.
void pen(TCanvas* c, TColor col) {
  c->Pen()->SetColor(col);
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
}
// Restores the solid style first, since an outline drawn earlier in the same icon may have left
// the brush at bsClear. The right and bottom edges of r are not painted, so Rect(3, 4, 8, 7)
// covers x 3 to 7 and y 4 to 6. The brush keeps this colour afterwards.
void fill(TCanvas* c, TRect r, TColor col) {
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(col);
  c->FillRect(r);
}
// LineTo leaves out the end point, so a horizontal stroke from x1 to x2 is x2 - x1 pixels long. It
// draws with whatever pen was set last.
void line(TCanvas* c, Integer x1, Integer y1, Integer x2, Integer y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
// Raised (a button, a panel) or sunken (a field) two-tone frame inside r.
void frame(TCanvas* c, TRect r, bool Raised) {
  // The first colour goes to the top and left edges, the second to the bottom and right. r is a
  // copy, so callers can go on using their own rectangle unchanged.
  Frame3D(c, r, Raised ? clWhite : clGray, Raised ? clGray : clWhite, 1);
}
void field(TCanvas* c, TRect r) {
  fill(c, r, clWhite);
  frame(c, r, false);
}
// Rows of "text": short dark strokes, every other one shorter.
void text(TCanvas* c, Integer x, Integer y, Integer rows, Integer w, TColor col, Integer step = 3) {
  pen(c, col);
  // Odd rows lose three pixels: with rows 3 and w 7 the strokes are 7, 4 and 7 long. The pen stays
  // at col, which callers may rely on for a following line.
  for (Integer i = 0; i < rows; ++i) line(c, x, y + step * i, x + w - (i % 2) * 3, y + step * i);
}
void downArrow(TCanvas* c, Integer cx, Integer y) {
  pen(c, clBlack);
  // Each row starts one pixel further right and ends one earlier, giving widths 5, 3 and 1 centred
  // on cx. With cx 17 the rows cover 15 to 19, 16 to 18, then 17.
  for (Integer i = 0; i < 3; ++i) line(c, cx - 2 + i, y + i, cx + 3 - i, y + i);
}
void checkMark(TCanvas* c, Integer x, Integer y) {
  pen(c, clBlack);
  // The second pass repeats both strokes one pixel lower to thicken the tick. The long stroke
  // rises to y - 1, above the y passed in, so a box around it needs that extra row.
  for (Integer i = 0; i < 2; ++i) {
    line(c, x, y + 2 + i, x + 2, y + 4 + i);
    line(c, x + 2, y + 4 + i, x + 7, y - 1 + i);
  }
}
void radio(TCanvas* c, Integer x, Integer y, bool On) {
  // Only the colour is set here, so the brush style is the one already in force. The colour has to
  // be set again for each button because the dot of a chosen one leaves the brush black.
  c->Brush()->SetColor(clWhite);
  pen(c, clGray);
  c->Ellipse(x, y, x + 7, y + 7);
  if (On) fill(c, Rect(x + 2, y + 2, x + 5, y + 5), clBlack);
}
// A group frame with a caption gap at its top left.
void groupFrame(TCanvas* c, TRect r) {
  pen(c, clGray);
  // The clear brush keeps the second rectangle from painting over the first. Grey and white
  // outlines one pixel apart give the etched look; the silver fill then cuts the caption gap, so
  // it must follow both, and it leaves the brush solid again.
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
  pen(c, clWhite);
  c->Rectangle(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
  fill(c, Rect(r.Left + 2, r.Top - 1, r.Left + 9, r.Top + 3), clSilver);
  text(c, r.Left + 3, r.Top, 1, 5, clNavy);
}
void menuBar(TCanvas* c) {
  fill(c, Rect(2, 3, 22, 8), clWhite);
  fill(c, Rect(3, 4, 8, 7), clNavy);
  text(c, 10, 5, 1, 4, clBlack);
  text(c, 16, 5, 1, 4, clBlack);
}

// Built once, on the first call. Keys must be in upper case, because PlatformPaletteIcon converts
// the name before it looks it up; a key in mixed case would be listed but never found. The
// coordinates are those of the 24 x 24 bitmap that PaintPaletteIcon makes.
const std::map<AnsiString, Painter>& painters() {
  static const std::map<AnsiString, Painter> m = {
      {"TMAINMENU",
       [](TCanvas* c) {
         menuBar(c);
         fill(c, Rect(3, 8, 14, 20), clWhite);
         frame(c, Rect(3, 8, 14, 20), true);
         text(c, 5, 11, 3, 7, clBlack);
       }},
      {"TPOPUPMENU",
       [](TCanvas* c) {
         fill(c, Rect(6, 4, 20, 20), clWhite);
         frame(c, Rect(6, 4, 20, 20), true);
         fill(c, Rect(7, 9, 19, 13), clNavy);
         text(c, 9, 7, 1, 8, clBlack);
         text(c, 9, 11, 1, 8, clWhite);
         text(c, 9, 15, 2, 8, clBlack);
         pen(c, clBlack);  // the pointer that opened it
         // Row i is i + 1 pixels long from x 2, so the five rows build a solid triangle.
         for (Integer i = 0; i < 5; ++i) line(c, 2, 2 + i, 2 + i + 1, 2 + i);
       }},
      {"TLABEL",
       [](TCanvas* c) {
         // A capital A.
         pen(c, clBlack);
         for (Integer dx = 0; dx < 2; ++dx) {
           line(c, 6 + dx, 19, 11 + dx, 4);
           line(c, 12 + dx, 4, 17 + dx, 19);
         }
         line(c, 9, 14, 16, 14);
       }},
      {"TEDIT",
       [](TCanvas* c) {
         field(c, Rect(2, 7, 22, 17));
         text(c, 4, 11, 1, 9, clBlack);
         pen(c, clBlack);
         line(c, 15, 9, 15, 15);  // the caret
       }},
      {"TMEMO",
       [](TCanvas* c) {
         field(c, Rect(2, 3, 22, 21));
         text(c, 4, 6, 5, 14, clBlack);
       }},
      {"TBUTTON",
       [](TCanvas* c) {
         fill(c, Rect(2, 6, 22, 18), clSilver);
         pen(c, clBlack);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 6, 22, 18);
         frame(c, Rect(3, 7, 21, 17), true);
         text(c, 7, 11, 1, 10, clBlack);
         // A second, shorter stroke directly under the caption, drawn with the black pen that text
         // left set.
         line(c, 7, 12, 14, 12);
       }},
      {"TCHECKBOX",
       [](TCanvas* c) {
         field(c, Rect(2, 7, 11, 16));
         checkMark(c, 3, 9);
         text(c, 13, 11, 1, 8, clBlack);
       }},
      {"TRADIOBUTTON",
       [](TCanvas* c) {
         radio(c, 2, 4, true);
         radio(c, 2, 13, false);
         text(c, 12, 7, 1, 9, clBlack);
         text(c, 12, 16, 1, 9, clBlack);
       }},
      {"TLISTBOX",
       [](TCanvas* c) {
         field(c, Rect(2, 3, 22, 21));
         text(c, 4, 6, 1, 14, clBlack);
         // The selection bar has to be filled before its white row of text is drawn over it.
         fill(c, Rect(3, 9, 21, 13), clNavy);
         text(c, 4, 11, 1, 14, clWhite);
         text(c, 4, 15, 2, 14, clBlack);
       }},
      {"TCOMBOBOX",
       [](TCanvas* c) {
         field(c, Rect(2, 4, 22, 12));
         text(c, 4, 8, 1, 8, clBlack);
         fill(c, Rect(15, 5, 21, 11), clSilver);
         frame(c, Rect(15, 5, 21, 11), true);
         downArrow(c, 17, 7);
         fill(c, Rect(2, 12, 22, 21), clWhite);
         pen(c, clBlack);
         // Without the clear brush the outline would fill its inside with the brush colour.
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 12, 22, 21);
         text(c, 4, 14, 2, 12, clBlack, 4);
       }},
      {"TSCROLLBAR",
       [](TCanvas* c) {
         fill(c, Rect(2, 8, 22, 16), clWhite);
         for (Integer x : {2, 16}) {
           fill(c, Rect(x, 8, x + 6, 16), clSilver);
           frame(c, Rect(x, 8, x + 6, 16), true);
         }
         fill(c, Rect(9, 8, 14, 16), clSilver);
         frame(c, Rect(9, 8, 14, 16), true);
         pen(c, clBlack);
         line(c, 4, 12, 5, 12);
         line(c, 5, 11, 5, 14);
         line(c, 19, 11, 19, 14);
         line(c, 18, 12, 19, 12);
       }},
      {"TGROUPBOX",
       [](TCanvas* c) {
         groupFrame(c, Rect(2, 5, 22, 21));
       }},
      {"TRADIOGROUP",
       [](TCanvas* c) {
         groupFrame(c, Rect(2, 3, 22, 22));
         radio(c, 5, 7, true);
         radio(c, 5, 14, false);
         text(c, 14, 10, 1, 5, clBlack);
         text(c, 14, 17, 1, 5, clBlack);
       }},
      {"TPANEL",
       [](TCanvas* c) {
         // No fill is needed: the silver face that PaintPaletteIcon lays down first shows through
         // as the panel's surface.
         frame(c, Rect(2, 4, 22, 20), true);
         frame(c, Rect(4, 6, 20, 18), false);
       }},
      {"TACTIONLIST",
       [](TCanvas* c) {
         field(c, Rect(2, 3, 18, 21));
         for (Integer i = 0; i < 3; ++i) {
           fill(c, Rect(4, 6 + 5 * i, 7, 9 + 5 * i), i == 1 ? clRed : clGreen);
           text(c, 9, 7 + 5 * i, 1, 6, clBlack);
         }
         pen(c, clMaroon);  // a flash: the list runs things
         line(c, 21, 2, 18, 10);
         line(c, 18, 10, 22, 10);
         line(c, 22, 10, 19, 18);
       }},
      {"TBITBTN",
       [](TCanvas* c) {
         fill(c, Rect(2, 6, 22, 18), clSilver);
         frame(c, Rect(2, 6, 22, 18), true);
         checkMark(c, 4, 10);
         text(c, 13, 12, 1, 6, clBlack);
       }},
      {"TSPEEDBUTTON",
       [](TCanvas* c) {
         fill(c, Rect(4, 4, 20, 20), clSilver);
         frame(c, Rect(4, 4, 20, 20), true);
         c->Brush()->SetColor(clYellow);
         pen(c, clOlive);
         c->Ellipse(7, 7, 17, 17);
       }},
      {"TMASKEDIT",
       [](TCanvas* c) {
         field(c, Rect(2, 7, 22, 17));
         pen(c, clBlack);
         for (Integer x = 4; x < 20; x += 4) line(c, x, 14, x + 2, 14);
         pen(c, clRed);
         line(c, 4, 10, 6, 10);
         line(c, 12, 10, 14, 10);
       }},
      {"TSTRINGGRID",
       [](TCanvas* c) {
         fill(c, Rect(2, 3, 22, 21), clWhite);
         fill(c, Rect(2, 3, 22, 7), clSilver);
         fill(c, Rect(2, 3, 7, 21), clSilver);
         pen(c, clBlack);
         // The lines come after the fills so that they stay visible over the silver headings. They
         // fall at x 2, 7, 12, 17 and 22, and the next loop puts them at y 3, 7, 11, 15 and 19.
         for (Integer x = 2; x <= 22; x += 5) line(c, x, 3, x, 21);
         for (Integer y = 3; y <= 21; y += 4) line(c, 2, y, 22, y);
         text(c, 9, 9, 3, 2, clBlue, 4);
       }},
      {"TDRAWGRID",
       [](TCanvas* c) {
         fill(c, Rect(2, 3, 22, 21), clWhite);
         fill(c, Rect(2, 3, 22, 7), clSilver);
         pen(c, clBlack);
         for (Integer x = 2; x <= 22; x += 5) line(c, x, 3, x, 21);
         for (Integer y = 3; y <= 21; y += 4) line(c, 2, y, 22, y);
         // Each square sits inside a cell one column right and one row down from the last, clear
         // of the grid lines.
         fill(c, Rect(8, 8, 11, 11), clRed);
         fill(c, Rect(13, 12, 16, 15), clLime);
         fill(c, Rect(18, 16, 21, 19), clBlue);
       }},
      {"TIMAGE",
       [](TCanvas* c) {
         fill(c, Rect(2, 4, 22, 20), clAqua);
         fill(c, Rect(2, 15, 22, 20), clGreen);
         c->Brush()->SetColor(clYellow);
         pen(c, clYellow);
         c->Ellipse(14, 6, 19, 11);
         pen(c, clBlack);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 4, 22, 20);
       }},
      {"TBEVEL",
       [](TCanvas* c) {
         // A sunken frame with a raised one directly inside it reads as a groove, unlike the
         // panel's two frames, which lie two pixels apart.
         frame(c, Rect(3, 5, 21, 19), false);
         frame(c, Rect(4, 6, 20, 18), true);
       }},
      {"TSCROLLBOX",
       [](TCanvas* c) {
         fill(c, Rect(2, 3, 22, 21), clSilver);
         frame(c, Rect(2, 3, 22, 21), false);
         fill(c, Rect(17, 4, 21, 20), clWhite);
         fill(c, Rect(17, 8, 21, 12), clSilver);
         frame(c, Rect(17, 8, 21, 12), true);
         fill(c, Rect(5, 7, 14, 11), clWhite);
         frame(c, Rect(5, 7, 14, 11), false);
         fill(c, Rect(5, 14, 12, 18), clSilver);
         frame(c, Rect(5, 14, 12, 18), true);
       }},
      {"TPAINTBOX",
       [](TCanvas* c) {
         pen(c, clBlack);
         // Must follow pen, which sets the style to solid; the pen call for the red curve ends the
         // dots again.
         c->Pen()->SetStyle(psDot);
         c->Brush()->SetStyle(bsClear);
         c->Rectangle(2, 3, 22, 21);
         pen(c, clRed);
         c->Pen()->SetWidth(2);
         line(c, 5, 17, 10, 8);
         line(c, 10, 8, 14, 15);
         line(c, 14, 15, 19, 6);
       }},
  };
  return m;
}

}  // namespace

// The lookup ignores case. The painters here take precedence, and a name without one is passed on
// to ExtraPaletteIcon, whose result is returned as it is.
std::unique_ptr<TBitmap> PlatformPaletteIcon(const AnsiString& ClassName) {
  auto it = painters().find(UpperCase(ClassName));
  if (it == painters().end()) return ExtraPaletteIcon(ClassName);
  return PaintPaletteIcon(it->second);
}

// Draw runs before this returns and gets a canvas that belongs to the bitmap, so it must not keep
// the pointer. The face is painted first, letting a painter leave its background alone, and the
// change to 16 colours waits until the drawing is complete.
std::unique_ptr<TBitmap> PaintPaletteIcon(const std::function<void(TCanvas*)>& Draw) {
  auto bmp = std::make_unique<TBitmap>(24, 24);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clSilver);
  c->FillRect(Rect(0, 0, 24, 24));
  Draw(c);
  bmp->SetPixelFormat(pf4bit);
  return bmp;
}

std::vector<AnsiString> PlatformPaletteIconNames() {
  std::vector<AnsiString> n;
  for (const auto& p : painters()) n.push_back(p.first);
  for (const AnsiString& e : ExtraPaletteIconNames()) n.push_back(e);
  // The two lists are joined without removing duplicates, so a name present in both would appear
  // twice.
  std::sort(n.begin(), n.end());
  return n;
}

}  // namespace vcl
