// The data-aware controls: an edit, a label, a check box and an image bound to one field each, and
// the navigator whose ten buttons move through a dataset and edit it, enabled by its state.
#pragma once

#include <functional>
#include <memory>

#include "platform/db/DB.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Mask.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// An edit showing its field's display text, and its edit text (through the field's edit mask)
// while it has the focus. The first editing key puts the dataset into edit state; leaving writes
// the text back; Escape restores it.
class TDBEdit : public TCustomMaskEdit {
  VCL_CLASS(TDBEdit, TCustomMaskEdit)
 public:
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Change() override;
  bool EditCanModify() override;
  void Reset() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WMCut(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;

 private:
  void dataChange();
  void updateData();
  void setFocused(bool Value);
  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FFocused = false;
};

// A label showing its field's display text.
class TDBText : public TCustomLabel {
  VCL_CLASS(TDBText, TCustomLabel)
 public:
  explicit TDBText(TComponent* AOwner);
  ~TDBText() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  void dataChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
};

// A check box over a Boolean field, or over a text field holding ValueChecked / ValueUnchecked.
// A null value shows grey.
class TDBCheckBox : public TCheckBox {
  VCL_CLASS(TDBCheckBox, TCheckBox)
 public:
  explicit TDBCheckBox(TComponent* AOwner);
  ~TDBCheckBox() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  const AnsiString& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const AnsiString& Value);
  const AnsiString& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const AnsiString& Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Click() override;
  void DefaultHandler(TMessage& Message) override;
  void CMExit(TMessage& Message) override;

 private:
  void dataChange();
  void updateData();
  // Toggles when the dataset can be edited.
  void userToggle();
  std::unique_ptr<TFieldDataLink> FDataLink;
  AnsiString FValueChecked = "True";
  AnsiString FValueUnchecked = "False";
};

// Shows the picture (a BMP) held in a blob field.
class TDBImage : public TCustomControl {
  VCL_CLASS(TDBImage, TCustomControl)
 public:
  explicit TDBImage(TComponent* AOwner);
  ~TDBImage() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TPicture* Picture() const { return FPicture.get(); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  void dataChange();
  std::unique_ptr<TFieldDataLink> FDataLink;
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = true;
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
VCL_ENUM_NAMES(TNavigateBtn, "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost",
               "nbCancel", "nbRefresh")
using TButtonSet = Set<TNavigateBtn>;
using TNavClick = std::function<void(TObject* Sender, TNavigateBtn Button)>;

class TDBNavigator : public TCustomControl {
  VCL_CLASS(TDBNavigator, TCustomControl)
 public:
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TButtonSet VisibleButtons() const { return FVisibleButtons; }
  void SetVisibleButtons(TButtonSet Value);
  // Asks "Delete record?" before deleting.
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  // Whether a button can be pressed now (visible and allowed by the dataset's state).
  bool ButtonEnabled(TNavigateBtn Button) const;
  // The button's place in the client area (empty when hidden).
  TRect ButtonRect(TNavigateBtn Button) const;
  // Does what the button does, as a click would: BeforeAction, the action, then OnClick.
  void BtnClick(TNavigateBtn Button);
  TNavClick BeforeAction;
  TNavClick OnClick;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

  // For its data link.
  void DataChanged();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  Integer buttonAt(Integer X, Integer Y) const;
  void drawGlyph(TCanvas* C, TNavigateBtn B, const TRect& R, bool Enabled);
  class TNavDataLink;
  std::unique_ptr<TNavDataLink> FDataLink;
  TButtonSet FVisibleButtons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
  bool FConfirmDelete = true;
  Integer FPressed = -1;
};

// Registers the data-aware controls and the data components for form files (repeating is harmless).
void RegisterDBControls();

}  // namespace vcl
