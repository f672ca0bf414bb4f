// Radio buttons, the group box that frames controls under a caption, and the radio group that
// makes its own buttons from a list of strings. Radio buttons with the same parent are one
// group: checking one clears the others, and the arrow keys move the check among them.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TRadioButton : public TWinControl {
  VCL_CLASS(TRadioButton, TWinControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  // Checking clears the other radio buttons of the parent and makes this one the group's tab
  // stop; a change fires OnClick.
  void SetChecked(bool Value);
  // The caption's side of the button: taRightJustify puts the circle on the left (the default).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Click() override;
  void WMPaint(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // The radio buttons sharing this one's parent, in tab order (this one included).
  std::vector<TRadioButton*> group() const;

 private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

// A frame with a caption in its top edge; the controls on it are laid out inside the frame.
class TCustomGroupBox : public TCustomControl {
  VCL_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CMDialogChar(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  // The caption's height: the frame's top edge runs through its middle.
  Integer captionHeight();
};

class TGroupBox : public TCustomGroupBox {
  VCL_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

// A group box of radio buttons, one per string of Items, in Columns columns; ItemIndex is the
// checked one (-1: none). The buttons belong to the group and are not stored in form files.
class TCustomRadioGroup : public TCustomGroupBox {
  VCL_CLASS(TCustomRadioGroup, TCustomGroupBox)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const { return FItemIndex; }
  // Clamped to -1 .. Items.Count-1; while loading kept as read, and clamped once the items are in.
  void SetItemIndex(Integer Value);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  TRadioButton* Buttons(Integer Index) const { return FButtons.at(static_cast<size_t>(Index)); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

 protected:
  void Loaded() override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  // A button was clicked by the user: it becomes the item.
  void buttonClicked(TRadioButton* Button);
  friend class TGroupButton;

 private:
  void itemsChanged();
  void arrange();
  void updateButtons();
  std::unique_ptr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  VCL_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

}  // namespace vcl
