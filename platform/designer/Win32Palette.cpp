// The Win32 page: its classes in the classic order, the page control's verbs for its pages, and
// the classes' palette icons, drawn on the palette's grey face in its 16 colours.
#include <algorithm>
#include <functional>
#include <map>

#include "platform/designer/DesignEditors.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StdPalette.h"
#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

// A page control at design time: new pages come from here, and the verbs page through them
// without handlers running, as a click on a tab does.
class TPageControlEditor : public TComponentEditor {
  VCL_CLASS(TPageControlEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 3; }
  // The indexes here are the ones ExecuteVerb acts on, and GetVerbCount has to cover them, so a
  // new verb means changing all three together. The ampersand marks the menu's accelerator key.
  AnsiString GetVerb(Integer Index) override {
    switch (Index) {
      case 0: return "Ne&w Page";
      case 1: return "Nex&t Page";
      case 2: return "Pre&vious Page";
      default: return AnsiString();
    }
  }
  void ExecuteVerb(Integer Index) override {
    auto* pc = dynamic_cast<TPageControl*>(Component());
    if (!pc) return;
    if (Index == 0) {
      // The designer's root owns the new sheet, as it does components dropped on the form; without
      // a designer or a root, the page control's own owner steps in.
      TComponent* root = Designer() && Designer()->GetRoot() ? Designer()->GetRoot() : pc->Owner();
      auto* sheet = new TTabSheet(root);
      // Unique names come from TFormDesigner. With another kind of designer no name is set here,
      // and the caption below copies whatever Name() holds.
      if (auto* fd = dynamic_cast<TFormDesigner*>(Designer())) sheet->SetName(fd->UniqueName("TTabSheet"));
      sheet->SetCaption(sheet->Name());
      // The sheet joins the page control before it is made active, since the active page has to be
      // one of the control's own pages.
      sheet->SetPageControl(pc);
      pc->SetActivePage(sheet);
    } else if (Index == 1 || Index == 2) {
      // Index == 1 doubles as the direction: true goes forward, false back. The last argument
      // turns off the check for visible tabs, so pages with hidden tabs can be reached too.
      pc->SetActivePage(pc->FindNextPage(pc->ActivePage(), Index == 1, false));
    }
    if (Designer()) Designer()->Modified();
  }
};

// A tool bar at design time: its buttons and separators come from here, each at the bar's end.
class TToolBarEditor : public TComponentEditor {
  VCL_CLASS(TToolBarEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 2; }
  AnsiString GetVerb(Integer Index) override {
    switch (Index) {
      case 0: return "New &Button";
      case 1: return "New Separa&tor";
      default: return AnsiString();
    }
  }
  void ExecuteVerb(Integer Index) override {
    auto* bar = dynamic_cast<TToolBar*>(Component());
    // Unknown verbs leave before a button is made or Modified() is called.
    if (!bar || Index < 0 || Index > 1) return;
    TComponent* root = Designer() && Designer()->GetRoot() ? Designer()->GetRoot() : bar->Owner();
    auto* b = new TToolButton(root);
    if (auto* fd = dynamic_cast<TFormDesigner*>(Designer())) b->SetName(fd->UniqueName("TToolButton"));
    // The end of the bar is the largest right edge among its controls: buttons at 0 and 23, each
    // 23 wide, give 46. An empty bar gives 0.
    Integer end = 0;
    for (TControl* c : bar->Ordered()) end = std::max(end, c->Left() + c->Width());
    // Position, style and image are set before SetParent, so the bar meets the button complete and
    // already at its end.
    b->SetLeft(end);
    // ButtonCount() is read before the new button joins, so it is the next free index: with three
    // buttons on the bar the new one gets image 3. A separator gets no image.
    if (Index == 1) b->SetStyle(tbsSeparator);
    else b->SetImageIndex(bar->ButtonCount());
    b->SetParent(bar);
    if (Designer()) Designer()->Modified();
  }
};

using Drawing = std::function<void(TCanvas*)>;

// The right and bottom edges of R are left out, as FillRect does: Rect(2, 8, 22, 22) paints
// columns 2 to 21 and rows 8 to 21.
void fill(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// R is taken by value because Frame3D shrinks the rectangle it is given. White above and left with
// grey below and right looks raised; sunken swaps the two.
void raised(TCanvas* C, TRect R) { Frame3D(C, R, clWhite, clGray, 1); }
void sunken(TCanvas* C, TRect R) { Frame3D(C, R, clGray, clWhite, 1); }

// LineTo leaves out its end point, so a line from x = 5 to x = 18 paints columns 5 to 17.
void line(TCanvas* C, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor Color) {
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

// Built once, at the first call. Keys must be upper case, because Win32PaletteIcon looks them up
// that way, and the map's sorting gives Win32PaletteIconNames its alphabetical order.
const std::map<AnsiString, Drawing>& drawings() {
  static const std::map<AnsiString, Drawing> m = {
      {"TPAGECONTROL",
       [](TCanvas* c) {
         // Two tabs over a page, the front one open into it.
         fill(c, Rect(2, 8, 22, 22), clSilver);
         raised(c, Rect(2, 8, 22, 22));
         fill(c, Rect(11, 4, 19, 9), clSilver);
         raised(c, Rect(11, 4, 19, 10));
         fill(c, Rect(3, 2, 11, 9), clSilver);
         raised(c, Rect(3, 2, 11, 10));
         // Rows 8 and 9 hold the page's top edge and the front tab's bottom edge; painting over
         // both joins the tab to its page.
         fill(c, Rect(4, 8, 10, 10), clSilver);
         for (Integer y = 13; y <= 19; y += 3) line(c, 5, y, 18, y, clNavy);
       }},
      {"TTABSHEET",
       [](TCanvas* c) {
         fill(c, Rect(3, 9, 21, 21), clSilver);
         raised(c, Rect(3, 9, 21, 21));
         fill(c, Rect(4, 4, 13, 10), clSilver);
         raised(c, Rect(4, 4, 13, 11));
         // Opens the tab into the page: row 9 is the page's top edge, row 10 the tab's bottom
         // edge.
         fill(c, Rect(5, 9, 12, 11), clSilver);
       }},
      {"TSTATUSBAR",
       [](TCanvas* c) {
         // The bottom of a window: a strip of two sunken panels and the grip.
         fill(c, Rect(1, 3, 23, 21), clWhite);
         raised(c, Rect(1, 3, 23, 21));
         fill(c, Rect(2, 14, 22, 20), clSilver);
         sunken(c, Rect(3, 15, 11, 20));
         // Stops at column 18, which leaves the corner free for the grip's strokes.
         sunken(c, Rect(12, 15, 19, 20));
         line(c, 4, 17, 9, 17, clBlack);
         line(c, 19, 19, 22, 16, clGray);
         line(c, 21, 19, 22, 18, clGray);
       }},
      {"TPROGRESSBAR",
       [](TCanvas* c) {
         fill(c, Rect(1, 7, 23, 17), clSilver);
         sunken(c, Rect(1, 7, 23, 17));
         // Three blocks, at x = 3, 7 and 11, each 3 wide with a 1 pixel gap, so the bar looks
         // about half full.
         for (Integer x = 3; x < 15; x += 4) fill(c, Rect(x, 9, x + 3, 15), clNavy);
       }},
      {"TTRACKBAR",
       [](TCanvas* c) {
         fill(c, Rect(2, 8, 22, 11), clWhite);
         sunken(c, Rect(2, 8, 22, 11));
         fill(c, Rect(9, 3, 14, 15), clSilver);
         raised(c, Rect(9, 3, 14, 15));
         for (Integer x = 3; x <= 21; x += 3) line(c, x, 17, x, 20, clBlack);
       }},
      {"TIMAGELIST",
       [](TCanvas* c) {
         // Three small pictures side by side, as the list keeps them.
         fill(c, Rect(2, 5, 22, 19), clWhite);
         sunken(c, Rect(2, 5, 22, 19));
         fill(c, Rect(4, 8, 9, 13), clRed);
         fill(c, Rect(10, 8, 15, 13), clGreen);
         fill(c, Rect(16, 8, 21, 13), clBlue);
         for (Integer x = 4; x <= 16; x += 6) line(c, x, 15, x + 4, 15, clGray);
       }},
      {"TTOOLBAR",
       [](TCanvas* c) {
         // A strip of raised buttons, a gap between two of them.
         fill(c, Rect(1, 6, 23, 18), clSilver);
         // Each button is 6 wide, so those at 2 and 8 touch, and columns 14 and 15 stay empty
         // before the one at 16.
         for (Integer x : {2, 8, 16}) {
           raised(c, Rect(x, 7, x + 6, 17));
           fill(c, Rect(x + 2, 10, x + 4, 14), x == 16 ? clRed : clNavy);
         }
       }},
      {"TUPDOWN",
       [](TCanvas* c) {
         fill(c, Rect(7, 1, 17, 23), clSilver);
         raised(c, Rect(7, 1, 17, 12));
         raised(c, Rect(7, 12, 17, 23));
         // Polygon outlines with the pen and fills with the brush; both are black so the arrows
         // come out solid.
         c->Pen()->SetColor(clBlack);
         c->Brush()->SetColor(clBlack);
         c->Polygon({Point(9, 8), Point(14, 8), Point(12, 4)});
         c->Polygon({Point(9, 15), Point(14, 15), Point(12, 19)});
       }},
  };
  return m;
}

}  // namespace

void RegisterWin32Page() {
  // The order of this list is the order on the page. TTabSheet has an icon but no entry, since new
  // pages come from the page control editor's verb; tool buttons likewise come from the tool
  // bar's.
  RegisterComponents("Win32", {
                                  ComponentClassOf<TPageControl>(),
                                  ComponentClassOf<TTrackBar>(),
                                  ComponentClassOf<TProgressBar>(),
                                  ComponentClassOf<TUpDown>(),
                                  ComponentClassOf<TStatusBar>(),
                                  ComponentClassOf<TImageList>(),
                                  ComponentClassOf<TToolBar>(),
                              });
  RegisterComponentEditor<TToolBar, TToolBarEditor>();
  RegisterComponentEditor<TPageControl, TPageControlEditor>();
}

// Paints a new bitmap at each call, which the caller owns.
std::unique_ptr<TBitmap> Win32PaletteIcon(const AnsiString& ClassName) {
  auto it = drawings().find(UpperCase(ClassName));
  if (it == drawings().end()) return nullptr;
  return PaintPaletteIcon(it->second);
}

std::vector<AnsiString> Win32PaletteIconNames() {
  std::vector<AnsiString> n;
  for (const auto& d : drawings()) n.push_back(d.first);
  return n;
}

}  // namespace vcl
