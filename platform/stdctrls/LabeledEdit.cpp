#include "platform/stdctrls/LabeledEdit.h"

namespace vcl {

TBoundLabel::TBoundLabel(TCustomLabeledEdit* AOwner) : TCustomLabel(AOwner) {
  // Its caption is the edit's to give (the edit's name), never a name of its own.
  FControlStyle >> csSetCaption;
  SetName("SubLabel");
}

void TBoundLabel::AdjustBounds() {
  TCustomLabel::AdjustBounds();
  // A caption that grows moves a label on the left away from the edit, as it does above it.
  if (auto* edit = dynamic_cast<TCustomLabeledEdit*>(Owner())) edit->PlaceLabel();
}

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FEditLabel = new TBoundLabel(this);
  FEditLabel->FreeNotification(this);
  FEditLabel->SetFocusControl(this);
}

TCustomLabeledEdit::~TCustomLabeledEdit() {
  // The label is owned here and freed with the other owned components; it must not try to
  // place itself beside an edit that is going.
  if (FEditLabel) FEditLabel->RemoveFreeNotification(this);
}

void TCustomLabeledEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEditLabel) FEditLabel = nullptr;
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  PlaceLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(Integer Value) {
  FLabelSpacing = Value;
  PlaceLabel();
}

void TCustomLabeledEdit::PlaceLabel() {
  if (!FEditLabel || ComponentState().Contains(csDestroying)) return;
  Integer lw = FEditLabel->Width(), lh = FEditLabel->Height();
  Integer x = Left(), y = Top();
  switch (FLabelPosition) {
    case lpAbove: y = Top() - lh - FLabelSpacing; break;
    case lpBelow: y = Top() + Height() + FLabelSpacing; break;
    case lpLeft:
      x = Left() - lw - FLabelSpacing;
      y = Top() + (Height() - lh) / 2;
      break;
    case lpRight:
      x = Left() + Width() + FLabelSpacing;
      y = Top() + (Height() - lh) / 2;
      break;
  }
  if (x != FEditLabel->Left() || y != FEditLabel->Top()) FEditLabel->SetBounds(x, y, lw, lh);
}

void TCustomLabeledEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* AParent) {
  TCustomEdit::SetParent(AParent);
  if (!FEditLabel) return;
  FEditLabel->SetParent(AParent);
  FEditLabel->SetVisible(Visible());
  PlaceLabel();
}

void TCustomLabeledEdit::SetName(const AnsiString& NewName) {
  AnsiString old = Name();
  TCustomEdit::SetName(NewName);
  // A label that still says the old name (or nothing) says the new one, as a caption follows
  // the name of a control that has one; a form file's label caption comes after the name.
  if (FEditLabel && !ComponentState().Contains(csLoading) &&
      (FEditLabel->Caption().empty() || SameText(FEditLabel->Caption(), old)))
    FEditLabel->SetCaption(NewName);
}

void TCustomLabeledEdit::Loaded() {
  TCustomEdit::Loaded();
  PlaceLabel();
}

void TCustomLabeledEdit::CMVisibleChanged(TMessage& Message) {
  TCustomEdit::CMVisibleChanged(Message);
  if (FEditLabel) FEditLabel->SetVisible(Visible());
}

void TCustomLabeledEdit::CMEnabledChanged(TMessage& Message) {
  TCustomEdit::CMEnabledChanged(Message);
  if (FEditLabel) FEditLabel->SetEnabled(Enabled());
}

}  // namespace vcl
