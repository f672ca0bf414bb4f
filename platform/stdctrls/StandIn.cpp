#include "platform/stdctrls/StandIn.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/CustomForm.h"
#include "platform/winapi/Windows.h"

namespace vcl {

TStandInControl::TStandInControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetBounds(Left(), Top(), 100, 40);
}

void TStandInControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  // Dark enough to be seen on any form colour, and unlike any bevel a real control draws.
  c->Brush()->SetColor(clGray);
  c->FrameRect(r);
  TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  c->FrameRect(inner);
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  TRect text{r.Left + 4, r.Top + 3, r.Right - 4, r.Bottom - 3};
  AnsiString label = Name().empty() ? StreamedClassName() : Name() + ": " + StreamedClassName();
  // Children mostly sit from the top left; where one would hide the name it goes to the bottom line.
  const Integer lineHeight = c->TextHeight(label), lineWidth = c->TextWidth(label);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (child->Visible() && child->Top() < text.Top + lineHeight && child->Left() < text.Left + lineWidth &&
        child->Left() + child->Width() > text.Left && child->Top() + child->Height() > text.Top) {
      text.Top = std::max(text.Top, text.Bottom - lineHeight);
      break;
    }
  }
  DrawText(c, label, -1, text, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
}

void RegisterFormStandIns() {
  RegisterStandIn(siForm, ComponentClassOf<TForm>());
  RegisterStandIn(siControl, ComponentClassOf<TStandInControl>());
}

}  // namespace vcl
