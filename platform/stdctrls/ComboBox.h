// The combo box: a one-line text with a button that drops down a list of items. The list is a
// child of the box's form laid over the controls below (or, short of room, above) the box; picking an
// item with the mouse or the arrow keys makes it the text and raises OnChange.
#pragma once

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/ListBox.h"

namespace vcl {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
VCL_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

class TComboBox;

// The list shown while a combo box is dropped down.
class TComboDropList : public TCustomControl {
  VCL_CLASS(TComboDropList, TCustomControl)
 public:
  TComboDropList(TComponent* AOwner, TComboBox* Combo);
  Integer ItemHeight() const;
  Integer TopIndex() const { return FTopIndex; }
  Integer HotIndex() const { return FHot; }
  // The item at a client point, -1 when none.
  Integer ItemAt(Integer Y) const;
  void ScrollTo(Integer Index);
  // How many items show at once, and whether the list needs its scroll bar (more items).
  Integer VisibleCount() const;
  bool HasScrollBar() const;
  // The first item shown, kept so the list stays full.
  void SetTopIndex(Integer Index);
  // The bar along the right edge when the list scrolls.
  TRect ScrollBarRect() const;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  friend class TComboBox;
  TComboBox* FCombo;
  Integer FTopIndex = 0;
  Integer FHot = -1;
};

class TComboBox : public TCustomControl {
  VCL_CLASS(TComboBox, TCustomControl)
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // -1: no item. Setting it shows the item's text; it raises no OnChange.
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value < 1 ? 1 : Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value) { FMaxLength = Value < 0 ? 0 : Value; }
  bool DroppedDown() const { return FDropList && FDropList->Visible(); }
  void SetDroppedDown(bool Value);
  // The rectangle of the drop-down button in client coordinates.
  TRect ButtonRect() const;
  // In csDropDownList a text that is not an item selects nothing and shows nothing.
  void SetText(const AnsiString& Value) override;
  void Clear();
  // The height of an item in the list (and, owner-drawn, in the box); 0 until set takes the
  // font's.
  Integer ItemHeight() const;
  void SetItemHeight(Integer Value);
  // While an owner-drawn item is drawn, the canvas it is drawn on (the list's or the box's).
  TCanvas* Canvas() const { return FItemCanvas ? FItemCanvas : TCustomControl::Canvas(); }
  // The first item the list of a simple combo box shows.
  Integer SimpleTopIndex() const { return FSimpleTop; }
  TRect SimpleListRect() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  friend class TComboDropList;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WMGetDlgCode(TMessage& Message) override;
  // With the list down the wheel scrolls it, three items a notch.
  void WMMouseWheel(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void Loaded() override;
  void CMEnter(TMessage& Message) override;
  virtual void Change();
  virtual void DropDown();
  // A user's pick: the item becomes the text, then OnChange and OnClick.
  void selectByUser(Integer Index);
  // Draws item Index in R: by OnDrawItem when owner-drawn, else its text.
  void drawItem(TCanvas* On, Integer Index, const TRect& R, TOwnerDrawState State, TColor Back);
  bool ownerDrawn() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
  // The styles whose box shows only an item of the list, never text of its own.
  bool listOnly() const { return FStyle == csDropDownList || ownerDrawn(); }

 private:
  void itemsChanged();
  std::unique_ptr<TStringList> FItems;
  Integer FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  Integer FDropDownCount = 8;
  bool FSorted = false;
  Integer FMaxLength = 0;
  // Owned by the box and parented by its form; hidden rather than freed when it closes, since
  // it closes from inside its own mouse handling.
  TComboDropList* FDropList = nullptr;
  Integer FItemHeight = 0;
  TCanvas* FItemCanvas = nullptr;
  Integer FSimpleTop = 0;
  // Type-ahead: what was typed in a row, and when the last key came.
  AnsiString FSearch;
  Cardinal FSearchTick = 0;
  Integer simpleEditHeight();
  void scrollSimpleTo(Integer Index);
};

}  // namespace vcl
