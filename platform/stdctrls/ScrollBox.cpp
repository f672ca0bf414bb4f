/*
 * Sets up a bordered container that accepts child controls and captures the mouse, 185 by 41 to
 * begin with, and publishes its border style with the constructor's bsSingle as default.
 */
#include "platform/stdctrls/ScrollBox.h"

#include "platform/classes/TypInfo.h"

namespace vcl {

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  TControlStyle s = ControlStyle();
  s.Include(csAcceptsControls);
  s.Include(csCaptureMouse);
  SetControlStyle(s);
  SetBorderStyle(bsSingle);
  SetBounds(Left(), Top(), 185, 41);
}

const TPropertyTable* TScrollBox::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsSingle)),
  };
  return &t;
}

}  // namespace vcl
