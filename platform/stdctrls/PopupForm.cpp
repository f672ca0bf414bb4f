#include "platform/stdctrls/PopupForm.h"

#include <algorithm>

#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// ---- TPopupForm ----

TPopupForm::TPopupForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetKeyPreview(true);
}

TPoint TPopupForm::PlaceFor(TControl* Anchor, Integer AHeight, Integer Gap) {
  TPoint top = Anchor->ClientToScreen(Point(0, 0));
  // The anchor's outer rectangle on the screen: its client origin less its frame.
  if (Anchor->Parent()) top = Anchor->Parent()->ClientToScreen(Point(Anchor->Left(), Anchor->Top()));
  const Integer screenH = Screen ? Screen->Height() : 0;
  Integer y = top.Y + Anchor->Height() + Gap;
  if (screenH > 0 && y + AHeight > screenH && top.Y - Gap - AHeight >= 0) y = top.Y - Gap - AHeight;
  return Point(top.X, y);
}

void TPopupForm::Popup(TControl* Anchor, Integer AWidth, Integer AHeight, Integer Gap) {
  TPoint p = PlaceFor(Anchor, AHeight, Gap);
  SetBounds(p.X, p.Y, AWidth, AHeight);
  FClosing = false;
  Show();
  SetMouseCapture(true);
}

void TPopupForm::closeUp(TCloseUpReason Reason) {
  if (FClosing) return;
  FClosing = true;
  if (MouseCapture()) SetMouseCapture(false);
  TControlRef self(this);
  if (OnCloseUp) OnCloseUp(this, Reason);
  if (self) FClosing = false;
}

void TPopupForm::DoHide() {
  if (MouseCapture()) SetMouseCapture(false);
  TForm::DoHide();
}

void TPopupForm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  const bool alt = Shift.Contains(ssAlt);
  if (Key == VK_ESCAPE) {
    Key = 0;
    closeUp(cuEscape);
  } else if (Key == VK_RETURN) {
    Key = 0;
    closeUp(cuEnter);
  } else if (alt && (Key == VK_UP || Key == VK_DOWN)) {
    Key = 0;
    closeUp(cuAltArrow);
  }
}

void TPopupForm::WndProc(TMessage& Message) {
  const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
  if (!mouse || !MouseCapture()) {
    TForm::WndProc(Message);
    return;
  }
  // While the form holds the capture every mouse message comes here: a press outside closes it,
  // everything inside goes on to the control under the mouse (or the one a press went to).
  const TPoint p = Message.Pos();
  const bool inside = PtInRect(ClientRect(), p);
  const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                     Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  if (!inside && press) {
    closeUp(cuOutside);
    return;
  }
  TControl* target = FMouseTarget.Get();
  if (!target || press) target = inside ? ControlAtPos(p, false) : nullptr;
  if (!target) {
    TForm::WndProc(Message);
    return;
  }
  FMouseTarget = TControlRef(press ? target : nullptr);
  TPoint local = target->ScreenToClient(ClientToScreen(p));
  TControlRef self(this);
  target->Perform(Message.Msg, Message.WParam, MakeLParam(local.X, local.Y));
  // A control takes the capture for its press and gives it up on the release: the form keeps it
  // while it stays open and passes the control its moves and its release.
  if (self && Visible() && !FClosing && WindowManager().Capture() != this) SetMouseCapture(true);
  if (self && (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP)) FMouseTarget = TControlRef();
}

}  // namespace vcl
