// Palette icons of the Additional, System and Dialogs classes beyond the first ones: each a small
// picture of what the class shows or does, on the palette's grey face and in its 16 colours.
#include <algorithm>
#include <functional>
#include <map>

#include "platform/designer/StdPalette.h"

namespace vcl {

namespace {

// A tiny drawing kit over one canvas: every call sets what it needs, so icons do not depend on
// what the previous call left behind.
struct Ink {
  // Borrowed for the length of one drawing; the kit never frees it.
  TCanvas* C;
  // The style is set along with the colour because a drawing may have left the brush at bsClear,
  // which would fill nothing.
  void box(Integer L, Integer T, Integer R, Integer B, TColor Fill) const {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Fill);
    C->FillRect(Rect(L, T, R, B));
  }
  // Frame3D shrinks the rectangle it is given, so it works on a local copy. Up puts white at the
  // top and left and grey at the bottom and right, which looks raised; false swaps them, which
  // looks sunken.
  void edge(Integer L, Integer T, Integer R, Integer B, bool Up) const {
    TRect r = Rect(L, T, R, B);
    Frame3D(C, r, Up ? clWhite : clGray, Up ? clGray : clWhite, 1);
  }
  void stroke(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor Color, Integer W = 1) const {
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(W);
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  }
  // A "line of text": dark dashes of a word's length.
  void words(Integer X, Integer Y, Integer W, TColor Color = clBlack) const {
    // Each dash runs four pixels in a step of five, and the last one is cut at X + W. With X = 3
    // and W = 17 the dashes run 3 to 7, 8 to 12, 13 to 17 and 18 to 20.
    for (Integer x = X; x < X + W; x += 5) stroke(x, Y, std::min(x + 4, X + W), Y, Color);
  }
  // A window with a caption bar: the dialogs' common frame.
  void window(Integer L, Integer T, Integer R, Integer B) const {
    // The order matters: the face would cover the bevel if it came later, and the caption is inset
    // by one so that the bevel stays visible around it. For T = 2 the caption covers rows 3 to 5,
    // so contents start below that.
    box(L, T, R, B, clSilver);
    edge(L, T, R, B, true);
    box(L + 1, T + 1, R - 1, T + 4, clNavy);
  }
  void tick(Integer X, Integer Y) const {
    stroke(X, Y + 2, X + 2, Y + 4, clBlack);
    stroke(X + 2, Y + 4, X + 7, Y - 1, clBlack);
    stroke(X, Y + 3, X + 2, Y + 5, clBlack);
    stroke(X + 2, Y + 5, X + 7, Y, clBlack);
  }
};

using Drawing = std::function<void(const Ink&)>;

// Keys are upper case because ExtraPaletteIcon folds the name it looks up; a key in mixed case
// would never be found. The map is built on the first call and the same one is returned
// afterwards, so iterators from separate calls can be compared.
const std::map<AnsiString, Drawing>& drawings() {
  static const std::map<AnsiString, Drawing> m = {
      {"TSHAPE",
       [](const Ink& k) {
         // Ellipse and Rectangle have no wrapper in Ink, so the pen is set by hand here; the
         // square comes second and overlaps the circle's lower right.
         k.C->Pen()->SetColor(clBlack);
         k.C->Pen()->SetWidth(1);
         k.C->Brush()->SetColor(clYellow);
         k.C->Ellipse(2, 2, 15, 15);
         k.C->Brush()->SetColor(clBlue);
         k.C->Rectangle(10, 10, 22, 22);
       }},
      {"TCHECKLISTBOX",
       [](const Ink& k) {
         k.box(2, 2, 22, 22, clWhite);
         k.edge(2, 2, 22, 22, false);
         for (Integer row = 0; row < 3; ++row) {
           // Rows start at 4, 10 and 16; boxes five high leave a pixel between them, and the last
           // ends at 21, inside the frame.
           Integer y = 4 + row * 6;
           k.box(4, y, 9, y + 5, clWhite);
           k.edge(4, y, 9, y + 5, false);
           // The middle row stays unticked, so the icon shows both states.
           if (row != 1) {
             k.stroke(5, y + 2, 6, y + 3, clBlack);
             k.stroke(6, y + 3, 8, y + 1, clBlack);
           }
           k.words(11, y + 2, 9);
         }
       }},
      {"TSPLITTER",
       [](const Ink& k) {
         k.box(2, 3, 10, 21, clWhite);
         k.edge(2, 3, 10, 21, false);
         k.box(14, 3, 22, 21, clWhite);
         k.edge(14, 3, 22, 21, false);
         // One pixel stays free on either side of the bar, between panes that end at 10 and start
         // at 14.
         k.box(11, 3, 13, 21, clGray);
         // The arrows of the pointer that drags it.
         k.stroke(5, 12, 19, 12, clBlack);
         k.stroke(6, 11, 6, 14, clBlack);
         k.stroke(17, 11, 17, 14, clBlack);
       }},
      {"TSTATICTEXT",
       [](const Ink& k) {
         // No box is filled first, so the palette face shows through the sunken edge.
         k.edge(2, 6, 22, 18, false);
         k.stroke(6, 15, 9, 8, clBlack, 2);
         k.stroke(9, 8, 12, 15, clBlack, 2);
         k.stroke(7, 13, 11, 13, clBlack);
         k.words(14, 12, 6, clNavy);
       }},
      {"TLABELEDEDIT",
       [](const Ink& k) {
         // Two rows of dashes directly under each other make the label look heavier than the text
         // in the edit.
         k.words(3, 5, 11, clNavy);
         k.words(3, 6, 11, clNavy);
         k.box(2, 10, 22, 20, clWhite);
         k.edge(2, 10, 22, 20, false);
         k.words(4, 15, 10);
         // The text cursor, standing just after the words, which end at 14.
         k.stroke(16, 12, 16, 18, clBlack);
       }},
      {"TAPPLICATIONEVENTS",
       [](const Ink& k) {
         k.window(2, 2, 18, 16);
         // A lightning flash: something happened.
         k.stroke(16, 8, 11, 15, clRed, 2);
         k.stroke(11, 15, 17, 15, clRed, 2);
         k.stroke(17, 15, 12, 22, clRed, 2);
       }},
      {"TTIMER",
       [](const Ink& k) {
         k.C->Pen()->SetColor(clBlack);
         k.C->Pen()->SetWidth(1);
         k.C->Brush()->SetColor(clWhite);
         k.C->Ellipse(2, 3, 22, 23);
         for (Integer i = 0; i < 4; ++i) {
           static const Integer dx[] = {0, 8, 0, -8}, dy[] = {-8, 0, 8, 0};
           // Each mark runs from seven to eight pixels off the centre (12, 13). For i = 1 that is
           // from (19, 13) to (20, 13); multiplying before dividing keeps the 7 exact.
           k.stroke(12 + dx[i] * 7 / 8, 13 + dy[i] * 7 / 8, 12 + dx[i], 13 + dy[i], clBlack);
         }
         k.stroke(12, 13, 12, 7, clBlack, 2);
         k.stroke(12, 13, 16, 15, clRed);
         k.box(10, 0, 14, 3, clGray);
       }},
      {"TOPENDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         // An opening folder.
         k.box(4, 9, 18, 19, clYellow);
         // These lines outline the folder's front flap, slanted and set lower than the yellow
         // back, so it reads as open.
         k.stroke(4, 9, 8, 9, clOlive);
         k.stroke(6, 12, 20, 12, clOlive);
         k.stroke(6, 12, 4, 19, clOlive);
         k.stroke(20, 12, 18, 19, clOlive);
       }},
      {"TSAVEDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         // A diskette.
         k.box(5, 7, 19, 20, clNavy);
         k.box(8, 7, 16, 11, clSilver);
         k.box(7, 14, 17, 20, clWhite);
         k.words(8, 16, 8);
       }},
      {"TFONTDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         k.stroke(5, 19, 9, 7, clBlack, 2);
         k.stroke(9, 7, 13, 19, clBlack, 2);
         k.stroke(6, 15, 12, 15, clBlack);
         k.stroke(16, 11, 16, 19, clRed, 2);
         k.stroke(16, 11, 20, 13, clRed);
         k.stroke(16, 15, 19, 16, clRed);
       }},
      {"TCOLORDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         static const TColor cells[] = {clRed, clYellow, clLime, clAqua, clBlue, clFuchsia};
         for (Integer i = 0; i < 6; ++i) {
           // Three cells to a row in steps of six, each five wide. For i = 4 this gives x = 10 and
           // y = 14, the blue cell.
           Integer x = 4 + (i % 3) * 6, y = 8 + (i / 3) * 6;
           k.box(x, y, x + 5, y + 5, cells[i]);
         }
       }},
      {"TPRINTDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         k.box(6, 7, 18, 12, clWhite);
         k.box(4, 12, 20, 18, clGray);
         k.edge(4, 12, 20, 18, true);
         // Painted after the printer's body and starting on its bottom row, so the sheet seems to
         // come out of it.
         k.box(7, 17, 17, 21, clWhite);
         k.words(8, 19, 8);
       }},
      {"TPRINTERSETUPDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         k.box(3, 10, 15, 17, clGray);
         k.edge(3, 10, 15, 17, true);
         k.box(5, 7, 13, 10, clWhite);
         // A spanner over the printer.
         k.stroke(13, 20, 20, 9, clBlack, 2);
         k.box(18, 6, 22, 10, clBlack);
         // The silver notch cut into the black block leaves two prongs, the spanner's open jaw.
         k.box(19, 6, 21, 8, clSilver);
       }},
      {"TFINDDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         k.words(3, 8, 17);
         k.words(3, 12, 12);
         // A magnifying glass.
         k.C->Pen()->SetColor(clBlack);
         k.C->Pen()->SetWidth(2);
         // A clear brush keeps the dashes under the lens visible; a solid one would paint over
         // them.
         k.C->Brush()->SetStyle(bsClear);
         k.C->Ellipse(9, 9, 17, 17);
         k.stroke(16, 16, 21, 21, clBlack, 2);
       }},
      {"TREPLACEDIALOG",
       [](const Ink& k) {
         k.window(1, 2, 23, 22);
         k.words(3, 8, 8);
         k.words(13, 8, 8, clRed);
         k.stroke(5, 13, 18, 13, clBlack);
         k.stroke(15, 11, 18, 13, clBlack);
         k.stroke(15, 15, 18, 13, clBlack);
         // The lower line repeats the upper one with black and red exchanged, to show the words
         // swapped.
         k.words(3, 18, 8, clRed);
         k.words(13, 18, 8);
       }},
  };
  return m;
}

}  // namespace

std::unique_ptr<TBitmap> ExtraPaletteIcon(const AnsiString& ClassName) {
  // Folding the case lets any spelling of the class name match. Names without a drawing here are
  // passed on unchanged to Win32PaletteIcon.
  auto it = drawings().find(UpperCase(ClassName));
  if (it == drawings().end()) return Win32PaletteIcon(ClassName);
  return PaintPaletteIcon([&](TCanvas* C) { it->second(Ink{C}); });
}

std::vector<AnsiString> ExtraPaletteIconNames() {
  std::vector<AnsiString> n;
  // These come out in upper case and in the map's sorted order, not as the classes are spelled;
  // the Win32 names follow in their own order.
  for (const auto& d : drawings()) n.push_back(d.first);
  for (const AnsiString& w : Win32PaletteIconNames()) n.push_back(w);
  return n;
}

}  // namespace vcl
