// An edit with its own label: the label is a sub-object of the edit (form files carry it as
// EditLabel.Caption, EditLabel.Width, ...), lies on the edit's parent beside the edit and follows
// it when it moves, hides, is disabled or changes parent; its accelerator focuses the edit.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
VCL_ENUM_NAMES(TLabelPosition, "lpAbove", "lpBelow", "lpLeft", "lpRight")

class TCustomLabeledEdit;

// The label of a labeled edit. Its place is the edit's business: Left and Top are never stored.
class TBoundLabel : public TCustomLabel {
  VCL_CLASS(TBoundLabel, TCustomLabel)
 public:
  explicit TBoundLabel(TCustomLabeledEdit* AOwner);
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void AdjustBounds() override;
};

class TCustomLabeledEdit : public TCustomEdit {
  VCL_CLASS(TCustomLabeledEdit, TCustomEdit)
 public:
  explicit TCustomLabeledEdit(TComponent* AOwner);
  ~TCustomLabeledEdit() override;
  // Null only after the label's parent freed it first.
  TBoundLabel* EditLabel() const { return FEditLabel; }
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  // Pixels between the label and the edit.
  Integer LabelSpacing() const { return FLabelSpacing; }
  void SetLabelSpacing(Integer Value);
  // Puts the label where LabelPosition and LabelSpacing say, next to the edit's bounds.
  void PlaceLabel();

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const AnsiString& NewName) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void Loaded() override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

 private:
  TBoundLabel* FEditLabel = nullptr;
  TLabelPosition FLabelPosition = lpAbove;
  Integer FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
  VCL_CLASS(TLabeledEdit, TCustomLabeledEdit)
 public:
  explicit TLabeledEdit(TComponent* AOwner) : TCustomLabeledEdit(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

}  // namespace vcl
