// Data sources and data links: how a dataset's events reach the controls that show its fields,
// and how a control's pending change goes back to its field.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"

namespace vcl {

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// Detaching a link makes it call RemoveDataLink on this source, so the list shrinks with each pass
// and the loop ends. Taking the last one avoids walking a list that is being changed.
TDataSource::~TDataSource() {
  Destroying();
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

const TPropertyTable* TDataSource::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit, Default(true)),
      Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet),
      Prop("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, Default(true)),
      Event("OnDataChange", &TDataSource::OnDataChange),
      Event("OnStateChange", &TDataSource::OnStateChange),
      Event("OnUpdateData", &TDataSource::OnUpdateData),
  };
  return &t;
}

// The link to the dataset runs both ways: the dataset lists this source for its events, and the
// free notification tells us when it is destroyed. Both are undone on the old dataset before the
// new one is taken, and updateState comes last because it reads the new dataset's state.
void TDataSource::SetDataSet(TDataSet* Value) {
  if (FDataSet == Value) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    FDataSet->AddDataSource(this);
    FDataSet->FreeNotification(this);
  }
  updateState();
}

void TDataSource::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  updateState();
}

// The pointer is cleared before updateState, so the state works out as dsInactive and the links
// stop using a dataset that is going away.
void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    updateState();
  }
}

// A disabled source reports dsInactive whatever its dataset does: over a dataset in dsEdit,
// setting Enabled to false makes the links inactive. FState is stored before the links are told
// because they read it back through State().
void TDataSource::updateState() {
  TDataSetState s = (FEnabled && FDataSet) ? FDataSet->State() : dsInactive;
  bool changed = s != FState;
  FState = s;
  // Links find out for themselves whether they became active or editing.
  std::vector<TDataLink*> links = FDataLinks;
  // A link's handler may detach other links, so the loop walks a copy and looks up each one in the
  // real list before calling it.
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->UpdateState();
  if (changed && OnStateChange) OnStateChange(this);
}

// Does nothing unless the dataset is browsing and AutoEdit is on; with AutoEdit off, code has to
// call the dataset's own Edit.
void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

void TDataSource::AddDataLink(TDataLink* Link) {
  if (std::find(FDataLinks.begin(), FDataLinks.end(), Link) == FDataLinks.end()) FDataLinks.push_back(Link);
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

// Links hear of an event before the source's own handlers do.
void TDataSource::DataEvent(TDataEvent Event, TField* Field, Integer Info) {
  // Handled ahead of the inactive test below, since this is the event that takes FState out of
  // dsInactive when the dataset opens.
  if (Event == deUpdateState) {
    updateState();
    return;
  }
  if (FState == dsInactive) return;
  if (FDataLinks.size() == 1) {
    FDataLinks[0]->DataEvent(Event, Field, Info);
  } else {
    std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* l : links)
      if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(Event, Field, Info);
  }
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      // The handler gets a field when just that field changed, and null when the whole record or
      // the position may be different.
      if (OnDataChange) OnDataChange(this, Event == deFieldChange ? Field : nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---- TDataLink ----

TDataLink::~TDataLink() {
  // Only the list entry is removed. UpdateState is not run here, so no virtual change method is
  // called on a half-destroyed link.
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (FDataSource == Value) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateState();
}

// Compares the source's state with what the link last knew and calls ActiveChanged or
// EditingChanged only on a difference. Repeated calls in the same state are therefore harmless.
void TDataLink::UpdateState() {
  bool active = FDataSource && FDataSource->State() != dsInactive;
  if (active != FActive) {
    FActive = active;
    // Editing ends before the link goes inactive and starts after it became active.
    if (!active && FEditing) {
      FEditing = false;
      EditingChanged();
    }
    ActiveChanged();
  }
  // Worked out after FActive is settled, so FDataSource is known to be set here. A read-only link
  // stays out of editing even while the dataset edits.
  bool editing = FActive && !FReadOnly && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

// The dataset's state change comes back through UpdateState before this call returns, so FEditing
// already tells whether editing began. It stays false if, for example, AutoEdit is off.
bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

// Writing the field sends deFieldChange back to this same link. FUpdating makes DataEvent ignore
// that echo, and it must be reset on an exception too, or the link would stay deaf to later record
// changes.
void TDataLink::UpdateRecord() {
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent Event, TField* Field, Integer Info) {
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(Field);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(Info);
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    default:
      break;
  }
}

// The old source's notification is dropped first, while Link.DataSource() still returns it.
void LinkDataSource(TDataLink& Link, TComponent* Client, TDataSource* Value) {
  if (Link.DataSource() && Client) Link.DataSource()->RemoveFreeNotification(Client);
  Link.SetDataSource(Value);
  if (Value && Client) Value->FreeNotification(Client);
}

// Meant to be called from the client's Notification, which LinkDataSource signed up for.
void UnlinkRemovedSource(TDataLink& Link, TComponent* Removed, TOperation Operation) {
  if (Operation == opRemove && Removed && Removed == Link.DataSource()) Link.SetDataSource(nullptr);
}

// ---- TFieldDataLink ----

void TFieldDataLink::SetFieldName(const AnsiString& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  updateField();
}

// Looks the name up only while active, because a closed dataset has no fields. An empty name gives
// no field; an unknown one raises.
void TFieldDataLink::updateField() {
  TField* f = nullptr;
  if (Active() && !FFieldName.empty()) f = DataSet()->FieldByName(FFieldName);
  setField(f);
}

// The null passed to RecordChanged means "any field", so the control is refreshed even when the
// new field is null.
void TFieldDataLink::setField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

// Starting or ending editing discards the modified mark, so a later UpdateData does not write text
// left from before.
void TFieldDataLink::setEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  // A field name the dataset does not have must not leave the link pointing at nothing silently;
  // it raises, as FieldByName does.
  if (!Active()) {
    setField(nullptr);
  } else {
    updateField();
  }
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { setEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::RecordChanged(TField* Field) {
  // A null Field stands for the whole record and concerns any link; a change of another field is
  // ignored.
  if (Field && Field != FField) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, so text it puts into the control does not count as a change by the
  // user.
  FModified = false;
}

void TFieldDataLink::LayoutChanged() { updateField(); }

// The control's text is written only if it was modified. If OnUpdateData raises, FModified stays
// set and the change is still pending.
void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

}  // namespace vcl
