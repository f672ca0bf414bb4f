/*
 * Draws a caption in a window of its own and keeps the window's size in step with it. Changes that
 * can alter the text's extent go through adjustBounds, which measures on a throwaway bitmap and so
 * works outside a paint. Paint then lays the text out with the same tab and prefix rules. The link
 * to the focus control is kept valid through free notifications.
 */
#include "platform/stdctrls/StaticText.h"

#include <algorithm>

#include "platform/winapi/Windows.h"

namespace vcl {

TStaticText::TStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
  FWidth = 65;
  FHeight = 17;
  SetParentColor(true);
}

void TStaticText::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TStaticText::SetAutoSize(bool Value) {
  FAutoSize = Value;
  adjustBounds();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  FBorderStyle = Value;
  adjustBounds();
  Invalidate();
}

// The old control is told to forget this one before the new one is asked to report its removal.
// Notification relies on that report to null the pointer.
void TStaticText::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TStaticText::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  adjustBounds();
  Invalidate();
}

void TStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

TRect TStaticText::TextRect() const {
  Integer b = borderWidth();
  // The max keeps a tiny control from giving an inverted box: width 1 with a border of 1 yields
  // left 1 and right 1, not 0.
  return Rect(b, b, std::max(b, Width() - b), std::max(b, Height() - b));
}

void TStaticText::adjustBounds() {
  // While a form loads, the caption, font and border may still be changing, so measuring waits for
  // Loaded.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TBitmap scratch(1, 1);
  TCanvas* c = scratch.Canvas();
  c->SetFont(Font());
  TRect r = Rect(0, 0, 0, 0);
  // An empty caption is measured as one space, which keeps a line's height instead of shrinking
  // the control to nothing.
  AnsiString t = Caption().empty() ? AnsiString(" ") : Caption();
  DrawText(c, t, -1, r, DT_CALCRECT | DT_EXPANDTABS | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
  Integer b = borderWidth() * 2;
  // The measured box starts at 0, 0, so Right and Bottom are its size: text of 40 by 13 with a
  // border of 1 gives 42 by 15.
  SetBounds(Left(), Top(), r.Right + b, r.Bottom + b);
}

void TStaticText::Loaded() {
  TCustomControl::Loaded();
  adjustBounds();
}

void TStaticText::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  adjustBounds();
  Invalidate();
}

void TStaticText::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  adjustBounds();
  Invalidate();
}

void TStaticText::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TStaticText::CMDialogChar(TMessage& Message) {
  // The key is used up only when focus can really move; otherwise the inherited handler gets it.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

void TStaticText::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  switch (FBorderStyle) {
    case sbsNone: break;
    case sbsSingle: Frame3D(c, r, clWindowFrame, clWindowFrame, 1); break;
    case sbsSunken: Frame3D(c, r, clBtnShadow, clBtnHighlight, 1); break;
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  UINT f = DT_EXPANDTABS | DT_WORDBREAK | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX));
  if (FAlignment == taCenter) f |= DT_CENTER;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  if (!Enabled()) {
    // Disabled text is engraved: a highlight copy one pixel down and right under the grey.
    TRect shifted = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    // The highlight goes down first so that the grey text covers it where the two overlap.
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c, Caption(), -1, shifted, f);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c, Caption(), -1, r, f);
}

}  // namespace vcl
