// The check list box: a list box whose every item has a check box in front of it. A click on the
// box or the Space key toggles the current item (through the grayed state when AllowGrayed);
// disabled items keep their state. The states follow their items as items are added, inserted,
// deleted, exchanged and moved.
#pragma once

#include <vector>

#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

class TCheckListBox : public TCustomListBox {
  VCL_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);

  // Out-of-range indices raise EListError "List index out of bounds (N)".
  bool Checked(Integer Index) const { return State(Index) == cbChecked; }
  void SetChecked(Integer Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State(Integer Index) const;
  void SetState(Integer Index, TCheckBoxState Value);
  bool ItemEnabled(Integer Index) const;
  void SetItemEnabled(Integer Index, bool Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // Flat boxes have a one-line frame; others the sunken 3-D one.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // What a click on the item's box does: the next state, then OnClickCheck.
  void ToggleClickCheck(Integer Index);
  // The width in front of each item that its check box takes.
  static constexpr Integer CheckWidth = 16;
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnClickCheck;

 protected:
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  void LBAddString(TMessage& Message) override;
  void LBInsertString(TMessage& Message) override;
  void LBDeleteString(TMessage& Message) override;
  void LBResetContent(TMessage& Message) override;
  void ItemsMoved(Integer From, Integer To, bool Exchanged) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyPress(Char& Key) override;

 private:
  struct TCheckItem {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
  };
  const TCheckItem& item(Integer Index) const;
  TCheckItem& item(Integer Index);
  void insertAt(LRESULT Index);
  std::vector<TCheckItem> FChecks;
  bool FAllowGrayed = false;
  bool FFlat = true;
};

}  // namespace vcl
