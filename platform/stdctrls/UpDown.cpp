/*
 * Draws a two-button stepper and keeps a position between two bounds, mirroring that position as
 * text in an associated control. Mouse and arrow-key input both end in Press, which starts from
 * the number in the associate's text, steps it, asks CanChange, stores the result through
 * SetPosition and fires OnClick. SetPosition clamps the value and passes it to updateAssociate,
 * which rewrites the text and repaints. While csLoading is set, clamping, text updates and layout
 * are held back, and Loaded then applies the clamping and the text.
 */
#include "platform/stdctrls/UpDown.h"

#include <algorithm>

#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

// The comma expression runs the registration during this file's static initialization and leaves
// true as the value.
const bool kRegistered = (RegisterWin32Controls(), true);

// Up means the btNext direction, which points right when Horizontal is set. The tip lies two
// pixels beyond the centre and the base one pixel behind it.
void arrow(TCanvas* C, const TRect& R, bool Up, bool Horizontal, TColor Color) {
  const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  C->Pen()->SetColor(Color);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  // A small triangle pointing the way the button steps.
  if (!Horizontal) {
    if (Up)
      C->Polygon({Point(cx - 3, cy + 1), Point(cx + 3, cy + 1), Point(cx, cy - 2)});
    else
      C->Polygon({Point(cx - 3, cy - 1), Point(cx + 3, cy - 1), Point(cx, cy + 2)});
  } else {
    if (Up)
      C->Polygon({Point(cx - 1, cy - 3), Point(cx - 1, cy + 3), Point(cx + 2, cy)});
    else
      C->Polygon({Point(cx + 1, cy - 3), Point(cx + 1, cy + 3), Point(cx - 2, cy)});
  }
}

}  // namespace

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetTabStop(false);
  FWidth = 17;
  FHeight = 25;
}

TUpDown::~TUpDown() {
  // Withdraws the request made in SetAssociate, so the associate does not go on to notify a
  // destroyed control.
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
}

void TUpDown::SetMin(Smallint Value) {
  FMin = Value;
  // Setting the same position again pulls it into the new range. During loading this waits,
  // because the other bound may not have been read yet and a valid position would be clipped
  // against a default.
  if (!ComponentState().Contains(csLoading)) SetPosition(FPosition);
}

void TUpDown::SetMax(Smallint Value) {
  FMax = Value;
  if (!ComponentState().Contains(csLoading)) SetPosition(FPosition);
}

void TUpDown::SetPosition(Smallint Value) {
  if (!ComponentState().Contains(csLoading)) {
    // The bounds may stand in reverse, and std::clamp needs the lower one first.
    const Smallint lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
    Value = std::clamp(Value, lo, hi);
  }
  FPosition = Value;
  updateAssociate();
}

void TUpDown::SetThousands(bool Value) {
  FThousands = Value;
  updateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Height and width are passed in each other's place, so a 17 by 25 control becomes 25 by 17.
  // During loading the bounds are left as they are.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  FAlignButton = Value;
  placeBeside();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (Value == this || Value == FAssociate) return;
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (FAssociate) {
    FAssociate->FreeNotification(this);
    placeBeside();
    updateAssociate();
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Drops the pointer when the associate goes away, so later updates and the destructor do not
  // touch it.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

AnsiString TUpDown::positionText() const {
  // Widened to Integer before taking the absolute value, since 32768 does not fit a Smallint. The
  // sign is added last and so never counts as a digit in the grouping.
  AnsiString digits = IntToStr(std::abs(Integer(FPosition)));
  // Works from the right: "32768" has five digits, so the comma goes in at index 2, giving
  // "32,768", and the next index, -1, ends the loop.
  if (FThousands)
    for (Integer i = static_cast<Integer>(digits.size()) - 3; i > 0; i -= 3) digits.insert(digits.begin() + i, ',');
  return FPosition < 0 ? "-" + digits : digits;
}

void TUpDown::updateAssociate() {
  if (FAssociate && !ComponentState().Contains(csLoading)) FAssociate->SetText(positionText());
  // Repaints even without an associate, because the grey state of the arrows depends on the
  // position.
  Invalidate();
}

void TUpDown::placeBeside() {
  // Both bounds must be in the same parent's coordinates, so nothing is moved unless the two
  // controls are siblings.
  if (!FAssociate || ComponentState().Contains(csLoading) || FAssociate->Parent() != Parent()) return;
  // The buttons take a strip of the associate's width on their side and its height.
  const TRect a = FAssociate->BoundsRect();
  const Integer w = Width();
  if (FAlignButton == udRight) {
    FAssociate->SetBounds(a.Left, a.Top, std::max<Integer>(0, a.Width() - w), a.Height());
    // Reads the associate's bounds back after resizing it, so the buttons touch its actual edge.
    // An associate at 10 with width 100 shrinks to 83 beside 17-pixel buttons, which then start at
    // 93.
    SetBounds(FAssociate->Left() + FAssociate->Width(), a.Top, w, a.Height());
  } else {
    FAssociate->SetBounds(a.Left + w, a.Top, std::max<Integer>(0, a.Width() - w), a.Height());
    SetBounds(a.Left, a.Top, w, a.Height());
  }
}

void TUpDown::Loaded() {
  TCustomControl::Loaded();
  // A form file's associate stands where the designer left it; only the text follows.
  SetPosition(FPosition);
}

Smallint TUpDown::AssociatePosition() const {
  if (!FAssociate) return FPosition;
  AnsiString t;
  // Removes the separators positionText inserts, so "1,234" reads back as 1234.
  for (char ch : FAssociate->Text())
    if (ch != ',' && ch != ' ') t += ch;
  Integer v = 0;
  if (!TryStrToInt(t, v)) return FPosition;
  // Limits the number before narrowing it, so 40000 becomes 32767 instead of wrapping to a
  // negative value. Min and Max are not applied here; Press does that.
  return static_cast<Smallint>(std::clamp<Integer>(v, -32768, 32767));
}

bool TUpDown::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TUpDown::Press(TUDBtnType Button) {
  // OnChanging and OnClick may free this control, so self is tested before members are used again
  // after a handler could have run.
  TControlRef self(this);
  // A number the user typed into the associate is where the step starts.
  const Smallint from = AssociatePosition();
  const Integer lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // btNext moves toward Max, so the step changes sign when Max is below Min.
  const Integer sign = FMax >= FMin ? 1 : -1;
  Integer to = from + (Button == btNext ? 1 : -1) * sign * FIncrement;
  // Wrapping happens only from exactly on the bound. With 0 to 100 and an increment of 30, a step
  // from 90 stops at 100, and the next one goes to 0.
  if (to > hi) to = FWrap && from == hi ? lo : hi;
  if (to < lo) to = FWrap && from == lo ? hi : lo;
  // The second test covers typed text that differs from the position: at position 100 with "150"
  // typed, the step gives 100 again, yet SetPosition must run to rewrite the text.
  if (to != FPosition || from != FPosition) {
    if (!CanChange() || !self) return;
    SetPosition(static_cast<Smallint>(to));
  }
  // Also reached when the position is already at its end and did not move, but not after a
  // refusal.
  if (self && OnClick) OnClick(this, Button);
}

bool TUpDown::ButtonAt(Integer X, Integer Y, TUDBtnType& Button) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return false;
  // With a height of 25 the halves meet at 12: rows 0 to 11 are btNext and rows 12 to 24 are
  // btPrev.
  if (FOrientation == udVertical)
    Button = Y < Height() / 2 ? btNext : btPrev;
  else
    Button = X >= Width() / 2 ? btNext : btPrev;
  return true;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TUDBtnType b;
  if (Button == mbLeft && Enabled() && ButtonAt(X, Y, b)) {
    FPressed = b;
    Invalidate();
    TControlRef self(this);
    Press(b);
    // The inherited handler must not run on a control that an event handler has freed.
    if (!self) return;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FPressed = -1;
  Invalidate();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (!FArrowKeys) return;
  const bool vert = FOrientation == udVertical;
  if (Key == (vert ? VK_UP : VK_RIGHT)) {
    // Clearing Key marks it as handled. This comes before Press, after which no member is touched.
    Key = 0;
    Press(btNext);
  } else if (Key == (vert ? VK_DOWN : VK_LEFT)) {
    Key = 0;
    Press(btPrev);
  }
}

// Asks the dialog keyboard handling to leave the arrow keys to this control; otherwise they would
// move the focus.
void TUpDown::WMGetDlgCode(TMessage& Message) { Message.Result = FArrowKeys ? DLGC_WANTARROWS : 0; }

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  const bool vert = FOrientation == udVertical;
  // The index equals the TUDBtnType value, 0 for btNext and 1 for btPrev, so it can be compared
  // with FPressed. The split must match the one in ButtonAt.
  const TRect halves[2] = {vert ? TRect{0, 0, Width(), Height() / 2} : TRect{Width() / 2, 0, Width(), Height()},
                           vert ? TRect{0, Height() / 2, Width(), Height()} : TRect{0, 0, Width() / 2, Height()}};
  for (Integer i = 0; i < 2; ++i) {
    TRect r = halves[i];
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    const bool down = FPressed == i;
    TRect e = r;
    if (down) {
      Frame3D(c, e, clBtnShadow, clBtnShadow, 1);
    } else {
      Frame3D(c, e, cl3DLight, cl3DDkShadow, 1);
      Frame3D(c, e, clBtnHighlight, clBtnShadow, 1);
    }
    const Integer lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
    // A button that cannot step any further shows grey, unless it wraps.
    const bool atEnd = !FWrap && (i == 0 ? (FMax >= FMin ? FPosition >= hi : FPosition <= lo)
                                         : (FMax >= FMin ? FPosition <= lo : FPosition >= hi));
    TRect a = r;
    if (down) a = TRect{a.Left + 1, a.Top + 1, a.Right + 1, a.Bottom + 1};
    arrow(c, a, i == 0, !vert, Enabled() && !atEnd ? clBtnText : clGrayText);
  }
}

const TPropertyTable* TUpDown::OwnPublishedProperties() {
  (void)kRegistered;
  // The defaults repeat the field initializers and the constructor's tab stop setting, so a change
  // to one needs the same change in the other.
  static const TPropertyTable t{
      Prop("AlignButton", &TUpDown::AlignButton, &TUpDown::SetAlignButton, Default(udRight)),
      Prop("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys, Default(true)),
      Prop("Associate", &TUpDown::Associate, &TUpDown::SetAssociate),
      Prop("Increment", &TUpDown::Increment, &TUpDown::SetIncrement, Default(Integer(1))),
      Prop("Max", &TUpDown::Max, &TUpDown::SetMax, Default(Smallint(100))),
      Prop("Min", &TUpDown::Min, &TUpDown::SetMin, Default(Smallint(0))),
      Prop("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation, Default(udVertical)),
      Prop("Position", &TUpDown::Position, &TUpDown::SetPosition, Default(Smallint(0))),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(false)),
      Prop("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands, Default(true)),
      Prop("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap, Default(false)),
      Event("OnChanging", &TUpDown::OnChanging),
      Event("OnClick", &TUpDown::OnClick),
  };
  return &t;
}

}  // namespace vcl
