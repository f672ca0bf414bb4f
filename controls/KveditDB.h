// The data-aware formatted edit: the formatted edit bound to one field of a dataset through a
// field data link. It shows the field's text, starts editing the record at the first editing key,
// writes its text back when left and shows the field again on Escape; formats, keys, focus
// reformatting and painting are the formatted edit's.
#pragma once

#include <memory>

#include "controls/kvEdit.h"
#include "platform/db/DB.h"

namespace KveditDB {

using vcl::AnsiString;

class TkvDBSuperEdit : public kvEdit::TkvSuperEdit {
  VCL_CLASS(TkvDBSuperEdit, kvEdit::TkvSuperEdit)
 public:
  explicit TkvDBSuperEdit(vcl::TComponent* AOwner);
  ~TkvDBSuperEdit() override;

  vcl::TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(vcl::TDataSource* Value);
  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  // The data link's read-only flag, not the edit's.
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  // The data link's field; none when unbound.
  vcl::TField* Field() const { return FDataLink->Field(); }
  vcl::TFieldDataLink* DataLink() const { return FDataLink.get(); }

  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void DataChange(vcl::TObject* Sender);
  void UpdateData(vcl::TObject* Sender);
  void SetFocused(bool Value);
  bool EditCanModify() override;
  void Reset() override;
  void Change() override;
  void KeyDown(vcl::Word& Key, vcl::TShiftState Shift) override;
  void KeyPress(vcl::Char& Key) override;
  void WMCut(vcl::TMessage& Message) override;
  void WMPaste(vcl::TMessage& Message) override;
  void CMEnter(vcl::TMessage& Message) override;
  void CMExit(vcl::TMessage& Message) override;

 private:
  std::unique_ptr<vcl::TFieldDataLink> FDataLink;
  bool FFocused = false;
};

void Register();

}  // namespace KveditDB
