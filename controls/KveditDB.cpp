// The data-aware formatted edit: its data link, and where the link's calls fall among the
// formatted edit's own focus, key and clipboard handling.
#include "controls/KveditDB.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Application.h"
#include "platform/designer/DesignRegistry.h"

namespace KveditDB {

using namespace vcl;

TkvDBSuperEdit::TkvDBSuperEdit(TComponent* AOwner) : TkvSuperEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  // The data link decides whether the text may be changed, so the edit's own read-only flag stays
  // off. The qualified call is needed because SetReadOnly of this class sets the link's flag.
  TCustomEdit::SetReadOnly(false);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* Sender) { DataChange(Sender); };
  FDataLink->OnUpdateData = [this](TObject* Sender) { UpdateData(Sender); };
}

TkvDBSuperEdit::~TkvDBSuperEdit() {
  Destroying();
  // The handlers go before the data source: clearing the source could otherwise report a data
  // change to an edit that is half taken down.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

const TPropertyTable* TkvDBSuperEdit::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("DataField", &TkvDBSuperEdit::DataField, &TkvDBSuperEdit::SetDataField, Default(AnsiString())),
      Prop("DataSource", &TkvDBSuperEdit::DataSource, &TkvDBSuperEdit::SetDataSource),
      Prop("ReadOnly", &TkvDBSuperEdit::ReadOnly, &TkvDBSuperEdit::SetReadOnly, Default(false)),
  };
  return &t;
}

void TkvDBSuperEdit::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
}

void TkvDBSuperEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TkvSuperEdit::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

// The mask is off while the text goes in and is put back afterwards. A string field of size 20
// limits the text to 20 characters; other types set 0, which means no limit. A focused edit whose
// field can be modified shows EditText, otherwise DisplayText.
void TkvDBSuperEdit::DataChange(TObject*) {
  AnsiString mask = EditMask();
  if (TField* f = FDataLink->Field()) {
    SetEditMask("");
    SetMaxLength(f->DataType() == ftString ? f->Size() : 0);
    if (FFocused && FDataLink->CanModify())
      SetText(f->EditText());
    else
      SetEditText(f->DisplayText());
    SetEditMask(mask);
  } else {
    SetEditMask(mask);
    SetMaxLength(0);
    SetEditText(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
  }
}

// The field gets the text as it reads without the mask. The mask is put back also when the field
// refuses the text, and the exception then travels on to the caller.
void TkvDBSuperEdit::UpdateData(TObject*) {
  AnsiString mask = EditMask();
  SetEditMask("");
  AnsiString text = GetText();
  try {
    FDataLink->Field()->SetEditText(text);
  } catch (...) {
    SetEditMask(mask);
    throw;
  }
  SetEditMask(mask);
}

void TkvDBSuperEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  // Resetting the link runs DataChange, which swaps between the editing text and the display text.
  FDataLink->Reset();
}

bool TkvDBSuperEdit::EditCanModify() { return FDataLink->Edit(); }

void TkvDBSuperEdit::Reset() {
  FDataLink->Reset();
  SelectAll();
}

void TkvDBSuperEdit::Change() {
  // Without this mark UpdateRecord would find nothing to write.
  FDataLink->Modified();
  TkvSuperEdit::Change();
}

void TkvDBSuperEdit::KeyDown(Word& Key, TShiftState Shift) {
  TkvSuperEdit::KeyDown(Key, Shift);
  // These keys change the text without reaching KeyPress as characters, so the record is put into
  // edit state here.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) FDataLink->Edit();
}

void TkvDBSuperEdit::KeyPress(Char& Key) {
  TkvSuperEdit::KeyPress(Key);
  // Read after the inherited handler, which may have changed the key. As a byte, characters above
  // 127 count as 128 to 255 instead of as negative numbers and pass the test for 32.
  auto k = static_cast<Byte>(Key);
  if (k >= 32 && FDataLink->Field() && !FDataLink->Field()->IsValidChar(Key)) {
    if (Application) Application->Beep();
    Key = 0;
    return;
  }
  if (k == 8 || k == 22 || k == 24 || k >= 32) {
    FDataLink->Edit();
  } else if (k == 27) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
  }
}

void TkvDBSuperEdit::WMCut(TMessage& Message) {
  FDataLink->Edit();
  TkvSuperEdit::WMCut(Message);
}

void TkvDBSuperEdit::WMPaste(TMessage& Message) {
  FDataLink->Edit();
  TkvSuperEdit::WMPaste(Message);
}

void TkvDBSuperEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TkvSuperEdit::CMEnter(Message);
  // Entering blanks a number text while Value is 0, and Value only follows the field at the next
  // Validate: an amount the record holds must not look empty the first time the edit is entered.
  if (Focused() && Numeric() && Field() && !Field()->IsNull() && GetText().empty()) {
    FDataLink->Reset();
    SelectAll();
  }
}

void TkvDBSuperEdit::CMExit(TMessage& Message) {
  (void)Message;
  try {
    // Must come before SetFocused(false), whose reset of the link would replace the typed text
    // with the field's old value.
    FDataLink->UpdateRecord();
  } catch (...) {
    // The edit is not left: its text stays selected for the user to mend.
    SelectAll();
    SetFocus();
    throw;
  }
  SetFocused(false);
  SetSelStart(0);
  SetSelLength(0);
  DoExit();
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvDBSuperEdit>()}); }

}  // namespace KveditDB
