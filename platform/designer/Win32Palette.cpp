// The Win32 page: its classes in the classic order and their palette icons, drawn on the
// palette's grey face in its 16 colours.
#include <functional>
#include <map>

#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StdPalette.h"
#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

using Drawing = std::function<void(TCanvas*)>;

void fill(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

void raised(TCanvas* C, TRect R) { Frame3D(C, R, clWhite, clGray, 1); }
[[maybe_unused]] void sunken(TCanvas* C, TRect R) { Frame3D(C, R, clGray, clWhite, 1); }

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
         fill(c, Rect(4, 8, 10, 10), clSilver);
         c->Pen()->SetColor(clNavy);
         for (Integer y = 13; y <= 19; y += 3) {
           c->MoveTo(5, y);
           c->LineTo(18, y);
         }
       }},
      {"TTABSHEET",
       [](TCanvas* c) {
         fill(c, Rect(3, 9, 21, 21), clSilver);
         raised(c, Rect(3, 9, 21, 21));
         fill(c, Rect(4, 4, 13, 10), clSilver);
         raised(c, Rect(4, 4, 13, 11));
         fill(c, Rect(5, 9, 12, 11), clSilver);
       }},
  };
  return m;
}

}  // namespace

void RegisterWin32Page() {
  RegisterComponents("Win32", {
                                  ComponentClassOf<TPageControl>(),
                              });
}

std::unique_ptr<TBitmap> Win32PaletteIcon(const AnsiString& ClassName) {
  auto it = drawings().find(UpperCase(ClassName));
  if (it == drawings().end()) return nullptr;
  auto bmp = std::make_unique<TBitmap>(24, 24);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clSilver);
  c->FillRect(Rect(0, 0, 24, 24));
  it->second(c);
  bmp->SetPixelFormat(pf4bit);
  return bmp;
}

std::vector<AnsiString> Win32PaletteIconNames() {
  std::vector<AnsiString> n;
  for (const auto& d : drawings()) n.push_back(d.first);
  return n;
}

}  // namespace vcl
