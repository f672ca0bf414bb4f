/*
 * Draws and runs a check box that can also act as a radio button. Clicks, the space bar and, with
 * AutoCheck, gaining focus all lead to SetChecked, which first clears the checked boxes of the
 * same group under the same parent, then changes its own state and calls OnChange. Property
 * changes mostly just ask for a repaint, and Paint does the rest, including fitting the control to
 * its caption. Since event handlers may destroy the control, methods that go on after calling one
 * hold a TControlRef and stop once it is empty.
 */
#include "controls/Kvcheck.h"

#include "controls/kvFlyovr.h"

#include "platform/designer/DesignRegistry.h"
#include "platform/winapi/Windows.h"

namespace Kvcheck {

using namespace vcl;

AnsiString StripAmpersands(const AnsiString& S) { return kvFlyovr::StripAmpersands(S); }

TkvSuperCheck::TkvSuperCheck(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption});
  SetBounds(Left(), Top(), 97, 15);
  SetTabStop(true);
  // Keeps the face colour that DoExit puts back after the focus highlight; Loaded takes it again
  // once the form file's colour is in.
  FNormalFace = FColorFace;
}

void TkvSuperCheck::Invalidate() {
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  TCustomControl::Invalidate();
}

void TkvSuperCheck::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TkvSuperCheck::SetColorFace(TColor Value) {
  FColorFace = Value;
  Invalidate();
}
void TkvSuperCheck::SetColorCheck(TColor Value) {
  FColorCheck = Value;
  Invalidate();
}
void TkvSuperCheck::SetCheckStyle(TCheckStyle Value) {
  FCheckStyle = Value;
  Invalidate();
}
void TkvSuperCheck::SetGroupCanUnChk(bool Value) {
  FGroupCanUnChk = Value;
  Invalidate();
}
// No resizing happens here: DrawCaption does it at the next paint.
void TkvSuperCheck::SetAutoSizeText(bool Value) {
  FAutoSizeText = Value;
  Invalidate();
}
void TkvSuperCheck::SetAutoSizeBox(bool Value) {
  FAutoSizeBox = Value;
  Invalidate();
}
void TkvSuperCheck::SetAutoCheck(bool Value) {
  FAutoCheck = Value;
  Invalidate();
}

// Only boxes with the same parent and the same GroupID above 0 count as a group. They are cleared
// through SetChecked, so each one calls its own OnChange, and FGroupCanUnChk does not hold them
// back.
void TkvSuperCheck::uncheckGroup() {
  TWinControl* p = Parent();
  if (!p || FGroupID <= 0) return;
  std::vector<TkvSuperCheck*> others;
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    auto* c = dynamic_cast<TkvSuperCheck*>(p->Controls(i));
    if (c && c != this && c->FGroupID > 0 && c->FGroupID == FGroupID && c->FChecked) others.push_back(c);
  }
  TControlRef self(this);
  // Clearing runs OnChange handlers, so it is kept apart from the walk over the parent's controls,
  // whose indices a handler could shift.
  for (TkvSuperCheck* c : others) {
    c->SetChecked(false);
    if (!self) return;
  }
}

void TkvSuperCheck::SetChecked(bool Value) {
  if (Value == FChecked) return;
  TControlRef self(this);
  // The others are cleared while this box is still unchecked. With A checked and B being checked
  // in one group, the order is A off, A's OnChange, B on, B's OnChange, so no handler sees both
  // checked. Clearing never reaches uncheckGroup, so the calls do not recurse further.
  if (Value) {
    uncheckGroup();
    if (!self) return;
  }
  FChecked = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TkvSuperCheck::SetGroupID(Smallint Value) {
  FGroupID = Value;
  TControlRef self(this);
  // A checked box that joins a group wins over the box checked there. The new ID must be stored
  // first, because uncheckGroup compares against it.
  if (FChecked) uncheckGroup();
  if (self) Invalidate();
}

void TkvSuperCheck::Paint() {
  TCustomControl::Paint();
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  if (Focused()) C->DrawFocusRect(ClientRect());
  // The caption comes before the box because DrawCaption may resize the control, and boxRect works
  // from the current Width and Height.
  DrawCaption();
  if (FCheckStyle == csRound)
    DrawRound();
  else
    DrawSquare();
}

void TkvSuperCheck::DrawCaption() {
  TCanvas* C = Canvas();
  C->SetFont(Font());
  // The text is measured without its ampersands, since DrawText turns them into an underline
  // instead of drawing them.
  const AnsiString s = StripAmpersands(Caption());
  const Smallint tw = static_cast<Smallint>(C->TextWidth(s)), th = static_cast<Smallint>(C->TextHeight(s));
  // Text 60 wide and 13 high gives a control of 79 by 15: the text, a box about as wide as the
  // text is high, and 6 pixels of space. The comparison keeps a control that already fits from
  // being resized at every paint.
  if (FAutoSizeText && !Caption().empty() && (Height() != th + 2 || Width() != tw + th + 6))
    SetBounds(Left(), Top(), tw + th + 6, th + 2);
  const Integer b = FAutoSizeBox ? Height() - 2 : 13;
  // A box as high as the control would shrink by two pixels at every paint: once square, it stays.
  if (FAutoSizeText && Caption().empty() && (Width() != b || Height() != b) && !(FAutoSizeBox && Width() == Height()))
    SetBounds(Left(), Top(), b, b);
  // The text starts 4 pixels from the box, on the side the box leaves free. In the 79 pixel
  // example with a box of 13 it gets 17 to 79, or 0 to 62 when the box is on the right.
  TRect r = FAlignment == taLeftJustify ? TRect{0, 1, Width() - b - 4, 1 + th} : TRect{b + 4, 1, Width(), 1 + th};
  C->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
  C->Brush()->SetStyle(bsClear);
  C->Brush()->SetColor(Color());
  UINT fmt = DT_SINGLELINE | DT_VCENTER;
  if (FAlignment == taLeftJustify) fmt |= DT_RIGHT;
  DrawText(C->Handle(), Caption().substr(0, 255), -1, r, fmt);
}

// taLeftJustify puts the text on the left and so the box at the right edge. In a control of 97 by
// 15 the fixed box is {84, 1, 97, 14} there, and {0, 1, 13, 14} otherwise.
TRect TkvSuperCheck::boxRect(bool Round) const {
  Integer s = 13, y = (Height() - 13) / 2;
  if (FAutoSizeBox) {
    s = Height();
    y = Round ? 1 : 0;
  }
  return FAlignment == taLeftJustify ? TRect{Width() - s, y, Width(), y + s} : TRect{0, y, s, y + s};
}

void TkvSuperCheck::DrawSquare() {
  TCanvas* C = Canvas();
  TRect B = boxRect(false);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FColorFace);
  C->FillRect(B);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  // LineTo leaves out its end point, so each side begins at the corner where the one before
  // stopped, and the last ends beside the pixel the first began with. Right and Bottom lie just
  // outside the rectangle, hence the - 1.
  auto frame = [&](const TRect& R, TColor First, TColor Last) {
    C->Pen()->SetColor(First);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Left, R.Top);
    C->MoveTo(R.Left, R.Top);
    C->LineTo(R.Right - 1, R.Top);
    C->Pen()->SetColor(Last);
    C->MoveTo(R.Right - 1, R.Top);
    C->LineTo(R.Right - 1, R.Bottom - 1);
    C->MoveTo(R.Right - 1, R.Bottom - 1);
    C->LineTo(R.Left, R.Bottom - 1);
  };
  // Dark lines at the top left and light ones at the bottom right, in two nested frames, make the
  // box look sunken.
  frame(B, clBtnShadow, clBtnHighlight);
  TRect inner = B;
  InflateRect(inner, -1, -1);
  frame(inner, clBlack, clBtnFace);
  if (!FChecked) return;
  TRect m = B;
  // For the box {0, 1, 13, 14} the mark fills {4, 5, 9, 10}. The tick then runs from (4, 7) down
  // to (4, 10) and up to (9, 5).
  InflateRect(m, -4, -4);
  C->Pen()->SetColor(FColorCheck);
  C->Pen()->SetWidth(2);
  if (FCheckStyle == csSquareX) {
    C->MoveTo(m.Left, m.Top);
    C->LineTo(m.Right, m.Bottom);
    C->MoveTo(m.Left, m.Bottom);
    C->LineTo(m.Right, m.Top);
  } else {
    C->MoveTo(m.Left, (m.Top + m.Bottom) / 2);
    C->LineTo(m.Left, m.Bottom);
    C->MoveTo(m.Left, m.Bottom);
    C->LineTo(m.Right, m.Top);
  }
  C->Pen()->SetWidth(1);
}

void TkvSuperCheck::DrawRound() {
  TCanvas* C = Canvas();
  TRect R = boxRect(true);
  const Integer s = R.Right - R.Left;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FColorFace);
  C->Pen()->SetColor(FColorFace);
  C->Pen()->SetWidth(1);
  C->Ellipse(R);
  // Arc runs counterclockwise, so going from the upper right point to the lower left one covers
  // the upper left half, and swapping the points covers the other half. For {0, 1, 13, 14} the
  // points are (9, 4) and (3, 10).
  auto arcs = [&](const TRect& Q, TColor UpperLeft, TColor LowerRight) {
    const Integer cx = (Q.Left + Q.Right) / 2, cy = (Q.Top + Q.Bottom) / 2;
    const TPoint ur{(cx + Q.Right) / 2, (Q.Top + cy) / 2};
    const TPoint ll{(Q.Left + cx) / 2, (cy + Q.Bottom) / 2};
    C->Pen()->SetColor(UpperLeft);
    C->Arc(Q.Left, Q.Top, Q.Right, Q.Bottom, ur.X, ur.Y, ll.X, ll.Y);
    C->Pen()->SetColor(LowerRight);
    C->Arc(Q.Left, Q.Top, Q.Right, Q.Bottom, ll.X, ll.Y, ur.X, ur.Y);
  };
  arcs(R, clBtnShadow, clBtnHighlight);
  TRect inner = R;
  InflateRect(inner, -1, -1);
  arcs(inner, clBlack, clBtnFace);
  if (!FChecked) return;
  TRect dot = R;
  // A circle 13 wide is inset by 4 on each side, which leaves a dot 5 wide.
  InflateRect(dot, -(s / 3), -(s / 3));
  C->Brush()->SetColor(FColorCheck);
  C->Pen()->SetColor(FColorCheck);
  C->Ellipse(dot);
}

// With FGroupCanUnChk off, a click never clears a checked box, as with a radio button;
// SetChecked(false) from code still does. The inherited Click comes last, so its handler sees the
// new state.
void TkvSuperCheck::Click() {
  TControlRef self(this);
  if (!Focused() && CanFocus()) SetFocus();
  if (!self) return;
  if (!FChecked)
    SetChecked(true);
  else if (FGroupCanUnChk)
    SetChecked(false);
  if (self) TCustomControl::Click();
}

void TkvSuperCheck::KeyPress(Char& Key) {
  if (Key == 13) {
    // Enter moves the focus to the next control, as Tab would. The key is then set to 0 so that
    // the inherited handling does not see it; a space is still passed on after the click.
    if (TCustomForm* f = GetParentForm(this)) f->Perform(WM_NEXTDLGCTL, 0, 0);
    Key = 0;
  } else if (Key == ' ') {
    TControlRef self(this);
    Click();
    if (!self) return;
  }
  if (Key != 0) TCustomControl::KeyPress(Key);
}

void TkvSuperCheck::DoEnter() {
  TControlRef self(this);
  // The field is set directly because the repaint is requested at the end. It is done before
  // SetChecked, so an OnChange handler already finds the highlight colour in place.
  if (FLocator == loFill) FColorFace = FLocColor;
  if (FAutoCheck) SetChecked(true);
  if (!self) return;
  TCustomControl::DoEnter();
  if (self) Invalidate();
}

void TkvSuperCheck::DoExit() {
  TControlRef self(this);
  // The inherited part runs first, so its handlers still find the highlight colour; the normal one
  // returns afterwards.
  TCustomControl::DoExit();
  if (!self) return;
  if (FLocator == loFill) FColorFace = FNormalFace;
  Invalidate();
}

void TkvSuperCheck::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TkvSuperCheck::CMDialogChar(TMessage& Message) {
  // The accelerator, such as Alt+S for "&Save", only moves the focus; the box changes only if
  // AutoCheck does so in DoEnter. Result 1 reports the key as handled.
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

void TkvSuperCheck::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TkvSuperCheck::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  Invalidate();
}

void TkvSuperCheck::Loaded() {
  TCustomControl::Loaded();
  FNormalFace = FColorFace;
  // A form whose Tag is 32768 or more turns on the focus highlight for its boxes, whatever Locator
  // was loaded; a lower Tag leaves Locator as it is.
  if (TCustomForm* f = GetParentForm(this))
    if (f->Tag() > 32767) FLocator = loFill;
}

const TPropertyTable* TkvSuperCheck::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Alignment", &TkvSuperCheck::Alignment, &TkvSuperCheck::SetAlignment, vcl::Default(taRightJustify)),
      Prop("ColorFace", &TkvSuperCheck::ColorFace, &TkvSuperCheck::SetColorFace, ColorIdents(), vcl::Default(TColor(clWhite))),
      Prop("ColorCheck", &TkvSuperCheck::ColorCheck, &TkvSuperCheck::SetColorCheck, ColorIdents(), vcl::Default(TColor(clBlack))),
      Prop("CheckStyle", &TkvSuperCheck::CheckStyle, &TkvSuperCheck::SetCheckStyle, vcl::Default(csSquareX)),
      Prop("GroupID", &TkvSuperCheck::GroupID, &TkvSuperCheck::SetGroupID, vcl::Default(Smallint(0))),
      Prop("GroupCanUnChk", &TkvSuperCheck::GroupCanUnChk, &TkvSuperCheck::SetGroupCanUnChk, vcl::Default(true)),
      Prop("Checked", &TkvSuperCheck::Checked, &TkvSuperCheck::SetChecked, vcl::Default(false)),
      Prop("AutoSizeText", &TkvSuperCheck::AutoSizeText, &TkvSuperCheck::SetAutoSizeText, vcl::Default(true)),
      Prop("AutoSizeBox", &TkvSuperCheck::AutoSizeBox, &TkvSuperCheck::SetAutoSizeBox, vcl::Default(false)),
      Prop("AutoCheck", &TkvSuperCheck::AutoCheck, &TkvSuperCheck::SetAutoCheck, vcl::Default(false)),
      Prop("Locator", &TkvSuperCheck::Locator, &TkvSuperCheck::SetLocator, vcl::Default(loNone)),
      Prop("LocColor", &TkvSuperCheck::LocColor, &TkvSuperCheck::SetLocColor, ColorIdents(), vcl::Default(TColor(0xFFFF00))),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, vcl::Default(AnsiString())),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, vcl::Default(true)),
      // A colour taken from the parent is the parent's to store, as for every control.
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), vcl::Default(TColor(clWindow)),
           TStoredOption{srPredicate, [](TPersistent* O) { return !static_cast<TControl*>(O)->ParentColor(); }}),
      Event("OnChange", &TkvSuperCheck::OnChange),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvSuperCheck>()}); }

}  // namespace Kvcheck
