// The dataset's state machine: opening and closing, moving the cursor, the edit buffer and its
// posting, and the order in which events and data sources hear of each step.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DB.h"
#include "platform/system/FormatSettings.h"

namespace vcl {

namespace {
// FieldValue returns a reference, so it needs a null value that outlives the call.
const TDbValue kNullValue;

// Splits at semicolons, trims the parts and drops empty ones: "ID; Name;" gives "ID" and "Name".
// After the last part p equals the size, so start goes past it and the loop ends.
std::vector<AnsiString> splitFieldNames(const AnsiString& S) {
  std::vector<AnsiString> out;
  size_t start = 0;
  while (start <= S.size()) {
    size_t p = S.find(';', start);
    if (p == AnsiString::npos) p = S.size();
    AnsiString part = Trim(S.substr(start, p - start));
    if (!part.empty()) out.push_back(part);
    start = p + 1;
  }
  return out;
}
}  // namespace

TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

// Ignores case and returns null when nothing matches; FieldByName is the variant that raises.
TField* TFields::FindField(const AnsiString& FieldName) const {
  for (const auto& f : FItems)
    if (AnsiSameText(f->FieldName(), FieldName)) return f.get();
  return nullptr;
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  Destroying();
  // Data sources outlive nothing of ours; they must stop pointing here before we go. Drivers close
  // in their own destructors (their rows are gone by now); this only drops the fields.
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  FCurrent = nullptr;
  // The fields go after the data sources have been detached, since links let go of their TField
  // pointers when they turn inactive.
  FFields.FItems.clear();
}

// Always throws, so callers may use it as the end of a failed check without a return.
void TDataSet::DatabaseError(const AnsiString& Msg) const {
  if (!Name().empty()) throw EDatabaseError(Name() + ": " + Msg);
  throw EDatabaseError(Msg);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
}

const TPropertyTable* TDataSet::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Active", &TDataSet::Active, &TDataSet::SetActive, Default(false)),
      Event("BeforeOpen", &TDataSet::BeforeOpen),
      Event("AfterOpen", &TDataSet::AfterOpen),
      Event("BeforeClose", &TDataSet::BeforeClose),
      Event("AfterClose", &TDataSet::AfterClose),
      Event("BeforeScroll", &TDataSet::BeforeScroll),
      Event("AfterScroll", &TDataSet::AfterScroll),
      Event("BeforeEdit", &TDataSet::BeforeEdit),
      Event("AfterEdit", &TDataSet::AfterEdit),
      Event("BeforeInsert", &TDataSet::BeforeInsert),
      Event("AfterInsert", &TDataSet::AfterInsert),
      Event("BeforePost", &TDataSet::BeforePost),
      Event("AfterPost", &TDataSet::AfterPost),
      Event("BeforeCancel", &TDataSet::BeforeCancel),
      Event("AfterCancel", &TDataSet::AfterCancel),
      Event("BeforeDelete", &TDataSet::BeforeDelete),
      Event("AfterDelete", &TDataSet::AfterDelete),
      Event("OnNewRecord", &TDataSet::OnNewRecord),
  };
  return &t;
}

void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // The connection and the SQL may come later in the stream.
    FStreamedActive = Value;
    return;
  }
  if (Value)
    Open();
  else
    Close();
}

// Carries out the opening that SetActive put off during loading. In the designer the dataset stays
// closed.
void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive && !ComponentState().Contains(csDesigning)) {
    FStreamedActive = false;
    Open();
  }
}

// A field's index is also the position of its value in a row, so the definitions must come in the
// order in which the driver lays out its rows.
void TDataSet::createFields(const std::vector<TFieldDef>& Defs) {
  FFields.FItems.clear();
  Integer i = 0;
  for (const TFieldDef& d : Defs) {
    std::unique_ptr<TField> f;
    switch (d.DataType) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc: f = std::make_unique<TIntegerField>(this, i, d.Name, d.DataType); break;
      case ftLargeint: f = std::make_unique<TLargeintField>(this, i, d.Name); break;
      case ftFloat: f = std::make_unique<TFloatField>(this, i, d.Name); break;
      case ftCurrency: f = std::make_unique<TCurrencyField>(this, i, d.Name); break;
      case ftBoolean: f = std::make_unique<TBooleanField>(this, i, d.Name); break;
      case ftDate: f = std::make_unique<TDateField>(this, i, d.Name); break;
      case ftTime: f = std::make_unique<TTimeField>(this, i, d.Name); break;
      case ftDateTime: f = std::make_unique<TDateTimeField>(this, i, d.Name); break;
      case ftBlob: f = std::make_unique<TBlobField>(this, i, d.Name); break;
      case ftMemo: f = std::make_unique<TMemoField>(this, i, d.Name); break;
      case ftGraphic: f = std::make_unique<TGraphicField>(this, i, d.Name); break;
      // Types without a case of their own become string fields.
      default: f = std::make_unique<TStringField>(this, i, d.Name, d.Size); break;
    }
    f->SetRequired(d.Required);
    f->SetReadOnly(d.ReadOnly);
    FFields.FItems.push_back(std::move(f));
    ++i;
  }
  FFieldCount = i;
}

// The state stays dsInactive until everything has succeeded, so a failed open sends no state
// change to the data sources.
void TDataSet::Open() {
  if (Active()) return;
  fire(BeforeOpen);
  std::vector<TFieldDef> defs;
  try {
    InternalOpen(defs);
    createFields(defs);
    // A damaged file may only show at the first row: that is still a failed open.
    FCurrent = InternalFetch(1);
  } catch (...) {
    FCurrent = nullptr;
    FFields.FItems.clear();
    FFieldCount = 0;
    // An error while cleaning up is swallowed so that the caller gets the one that made the open
    // fail.
    try {
      InternalClose();
    } catch (...) {
    }
    throw;
  }
  // Minus one means not counted yet; RecordCount counts on first demand.
  FRecordCount = -1;
  FModified = false;
  FBof = true;
  // An empty result has record number 0 with both FBof and FEof true.
  FRecNo = FCurrent ? 1 : 0;
  FEof = !FCurrent;
  // Comes after the cursor fields are set, because links read values as soon as they hear of the
  // new state.
  SetState(dsBrowse);
  fire(AfterOpen);
}

// Pending edits are thrown away, not posted; call Post or CheckBrowseMode first to keep them.
void TDataSet::Close() {
  if (!Active()) return;
  fire(BeforeClose);
  if (FState == dsEdit || FState == dsInsert) {
    FEditRow.clear();
    FModified = false;
  }
  FCurrent = nullptr;
  // The sources are told before the driver closes and the fields are freed, so links can drop
  // their field pointers while the fields still exist.
  SetState(dsInactive);
  InternalClose();
  FFields.FItems.clear();
  FFieldCount = 0;
  FRecNo = 0;
  FBof = FEof = true;
  FRecordCount = -1;
  fire(AfterClose);
}

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  DataEvent(deUpdateState);
}

// FCurrent and FRecNo change only on success. Numbers below 1 fail without asking the driver,
// which lets callers try fetch(at - 1) on the first record.
bool TDataSet::fetch(Integer RecNo) {
  const TDbRow* r = RecNo >= 1 ? InternalFetch(RecNo) : nullptr;
  if (!r) return false;
  FCurrent = r;
  FRecNo = RecNo;
  return true;
}

// While editing, values come from the edit buffer, otherwise from the current row. A missing row
// or an index out of range reads as null. The reference is good only until the row or buffer
// changes.
const TDbValue& TDataSet::FieldValue(Integer Index) const {
  if (FState == dsEdit || FState == dsInsert) {
    if (Index >= 0 && static_cast<size_t>(Index) < FEditRow.size()) return FEditRow[static_cast<size_t>(Index)];
    return kNullValue;
  }
  if (FCurrent && Index >= 0 && static_cast<size_t>(Index) < FCurrent->size()) return (*FCurrent)[static_cast<size_t>(Index)];
  return kNullValue;
}

void TDataSet::SetFieldValue(TField* Field, TDbValue Value) {
  if (FState != dsEdit && FState != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  if (Field->ReadOnly()) DatabaseError("Field '" + Field->DisplayName() + "' cannot be modified");
  auto i = static_cast<size_t>(Field->Index());
  // The new value goes into the buffer before validation so that OnValidate reads it through the
  // field. If the handler raises, the old value is put back and no event is sent.
  TDbValue old = std::move(FEditRow[i]);
  FEditRow[i] = std::move(Value);
  try {
    Field->Validate();
  } catch (...) {
    FEditRow[i] = std::move(old);
    throw;
  }
  FModified = true;
  DataEvent(deFieldChange, Field);
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field, Integer Info) {
  // The field's OnChange fires even while controls are disabled; only the data sources are held
  // back.
  if (Event == deFieldChange && Field) Field->Change();
  if (FDisableCount > 0) {
    // Held events are not queued. Whatever their kind and number, they leave one flag, which
    // EnableControls turns into a single deDataSetChange.
    FPendingEvent = true;
    return;
  }
  // A data source may leave while it is told; walk a copy.
  if (FDataSources.size() == 1) {
    FDataSources[0]->DataEvent(Event, Field, Info);
    return;
  }
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* s : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(Event, Field, Info);
}

// Calls nest, and only the outermost one records the state. With two calls to DisableControls, the
// first EnableControls brings the count to 1 and sends nothing.
void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FPendingEvent = false;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  // The state goes first, because a source that still thinks it is inactive would drop the change
  // event that follows.
  if (FDisableState != FState) DataEvent(deUpdateState);
  if (FPendingEvent && FState != dsInactive) DataEvent(deDataSetChange);
  FPendingEvent = false;
}

void TDataSet::AddDataSource(TDataSource* Source) {
  if (std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end()) FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

TField* TDataSet::FieldByName(const AnsiString& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseError("Field '" + FieldName + "' not found");
  return f;
}

// ---- moving ----

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Links may react before the state is tested, so the test below sees whatever state they leave
  // behind.
  DataEvent(deCheckBrowseMode);
  if (FState == dsEdit || FState == dsInsert) {
    // Controls hand over their pending text here. Without it FModified could still be false and
    // the user's typing would be cancelled instead of posted.
    UpdateRecord();
    // An insert holding nothing but OnNewRecord's defaults is not modified, so moving away cancels
    // it.
    if (FModified)
      Post();
    else
      Cancel();
  }
}

// Fetches record 1 even when already there. On an empty result the cursor ends at 0 with both end
// flags set.
void TDataSet::First() {
  CheckBrowseMode();
  fire(BeforeScroll);
  if (!fetch(1)) {
    FCurrent = nullptr;
    FRecNo = 0;
  }
  FBof = true;
  FEof = !FCurrent;
  fire(AfterScroll);
  DataEvent(deDataSetChange);
}

// Returns how far the cursor really moved, negative for backward. Already standing at the end
// asked for, it returns 0 and fires no scroll events.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  Integer moved = 0;
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    FBof = false;
    FEof = false;
    fire(BeforeScroll);
    if (Distance > 0) {
      // The number of rows is not known, so going forward tries one at a time. From record 4 of 5,
      // MoveBy(3) makes one step, sets FEof, stays on 5 and returns 1.
      while (moved < Distance) {
        if (!fetch(FRecNo + 1)) {
          FEof = true;
          // The failed fetch may have let go of the current row; take it again.
          if (FRecNo > 0) fetch(FRecNo);
          break;
        }
        ++moved;
      }
    } else {
      // Backward can jump straight to the target. From record 3, MoveBy(-5) aims at -2, is held at
      // 1 with FBof set, and returns -2. MoveBy(-2) reaches record 1 too, but leaves FBof false
      // because nothing was overshot.
      Integer target = FRecNo + Distance;
      if (target < 1) {
        target = 1;
        FBof = true;
      }
      // Must be taken before fetch, which overwrites FRecNo.
      moved = target - FRecNo;
      if (!fetch(target)) {
        FCurrent = nullptr;
        FRecNo = 0;
        FBof = FEof = true;
      }
    }
    fire(AfterScroll);
    DataEvent(deDataSetScroll, nullptr, moved);
  }
  return moved;
}

void TDataSet::Last() {
  CheckBrowseMode();
  fire(BeforeScroll);
  FBof = false;
  // An unpositioned cursor first has to find record 1; if there is none the dataset is empty and
  // FBof is set as well.
  if (FRecNo == 0 && !fetch(1)) {
    FBof = true;
  } else {
    while (fetch(FRecNo + 1)) {
    }
    // The fetch that ran past the end may have released the row, so the last good one is taken
    // again.
    fetch(FRecNo);
  }
  FEof = true;
  fire(AfterScroll);
  DataEvent(deDataSetChange);
}

// A record being inserted has no position yet, so -1 is returned; FRecNo still holds the place to
// return to on Cancel.
Integer TDataSet::RecNo() const {
  if (FState == dsInsert) return -1;
  return FRecNo;
}

// The distance is computed after CheckBrowseMode, since posting may have moved the cursor. A
// number past the end stops at the last record.
void TDataSet::SetRecNo(Integer Value) {
  CheckBrowseMode();
  if (Value < 1) Value = 1;
  if (Value != FRecNo) MoveBy(Value - FRecNo);
}

Integer TDataSet::InternalRecordCount() {
  // Walks the rows once; the drivers that can count better do so.
  Integer n = 0;
  while (InternalFetch(n + 1)) ++n;
  // The walk may have replaced the driver's current row, so the row at FRecNo is fetched again
  // without moving the cursor.
  FCurrent = FRecNo > 0 ? InternalFetch(FRecNo) : nullptr;
  return n;
}

// The count is cached until Post, Delete, Refresh or reopening resets it to -1.
Integer TDataSet::RecordCount() {
  CheckActive();
  if (FRecordCount < 0) FRecordCount = InternalRecordCount();
  return FRecordCount;
}

// Scans from record 1 and stops at the first row matching all keys. Scroll events are sent only
// for a hit; on a miss the cursor goes back to where it was.
bool TDataSet::Locate(const AnsiString& KeyFields, const std::vector<TDbValue>& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<AnsiString> names = splitFieldNames(KeyFields);
  if (names.empty() || names.size() != KeyValues.size())
    DatabaseError("Locate needs one value for each key field");
  std::vector<TField*> fields;
  for (const AnsiString& n : names) fields.push_back(FieldByName(n));
  // Key texts are prepared once before the scan, in the order of KeyValues, so that texts[k]
  // belongs to fields[k].
  std::vector<AnsiString> texts;
  for (const TDbValue& v : KeyValues) {
    AnsiString t = v.Kind() == TDbValue::vkInteger ? IntToStr(v.Int())
                   : v.Kind() == TDbValue::vkFloat ? FloatToStr(v.Float())
                                                   : v.Text();
    texts.push_back(Options.Contains(loCaseInsensitive) ? AnsiUpperCase(t) : t);
  }
  Integer start = FRecNo;
  // The scan uses fetch so that the fields read the row under test through FCurrent.
  for (Integer r = 1;; ++r) {
    if (!fetch(r)) break;
    bool match = true;
    for (size_t k = 0; k < fields.size() && match; ++k) {
      const TDbValue& key = KeyValues[k];
      // A null key matches only a null field, and a null field matches no other key.
      if (key.IsNull()) {
        match = fields[k]->IsNull();
        continue;
      }
      if (fields[k]->IsNull()) {
        match = false;
        continue;
      }
      const TDbValue& stored = fields[k]->Value();
      bool numeric = key.Kind() == TDbValue::vkInteger || key.Kind() == TDbValue::vkFloat;
      // Numbers are compared as numbers, so an integer key 5 finds a stored float 5.0. A partial
      // key, or a value stored as text or blob, goes through the text comparison below.
      if (numeric && !Options.Contains(loPartialKey) && stored.Kind() != TDbValue::vkText && stored.Kind() != TDbValue::vkBlob) {
        double want = key.Kind() == TDbValue::vkInteger ? static_cast<double>(key.Int()) : key.Float();
        double have = stored.Kind() == TDbValue::vkInteger ? static_cast<double>(stored.Int()) : stored.Float();
        match = want == have;
        continue;
      }
      AnsiString s = fields[k]->AsString();
      if (Options.Contains(loCaseInsensitive)) s = AnsiUpperCase(s);
      if (Options.Contains(loPartialKey))
        match = s.compare(0, texts[k].size(), texts[k]) == 0;
      else
        match = s == texts[k];
    }
    if (match) {
      Integer found = r;
      // Back to where we were for BeforeScroll, then onto the record found.
      if (start > 0) fetch(start);
      fire(BeforeScroll);
      fetch(found);
      FBof = FEof = false;
      fire(AfterScroll);
      DataEvent(deDataSetChange);
      return true;
    }
  }
  if (start > 0)
    fetch(start);
  else
    FCurrent = nullptr;
  return false;
}

// ---- editing ----

void TDataSet::InitRecord(TDbRow& Row) const {
  // One null per field, so that SetFieldValue can index the buffer directly.
  Row.assign(static_cast<size_t>(FFieldCount), TDbValue());
}

// On an empty dataset there is nothing to edit, so an insert is started instead.
void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  CheckCanModify();
  if (!FCurrent) {
    Insert();
    return;
  }
  fire(BeforeEdit);
  // Both copies are made before SetState, because FieldValue reads the buffer from then on.
  // FEditRow takes the changes; FOriginalRow keeps the values as read and goes to the driver at
  // Post.
  FEditRow = *FCurrent;
  FOriginalRow = *FCurrent;
  FModified = false;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  fire(AfterEdit);
}

void TDataSet::beginInsert(bool Append) {
  (void)Append;
  CheckBrowseMode();
  CheckCanModify();
  fire(BeforeInsert);
  InitRecord(FEditRow);
  FOriginalRow.clear();
  // The state must be dsInsert before OnNewRecord runs, or the handler's assignments would be
  // refused by SetFieldValue.
  SetState(dsInsert);
  FModified = false;
  try {
    fire(OnNewRecord);
  } catch (...) {
    // The cursor has not moved, so dropping the buffer and going back to browse shows the earlier
    // record again.
    FEditRow.clear();
    SetState(dsBrowse);
    throw;
  }
  // Defaults set by OnNewRecord are not the user's changes.
  FModified = false;
  DataEvent(deDataSetChange);
  fire(AfterInsert);
}

void TDataSet::Insert() { beginInsert(false); }
void TDataSet::Append() { beginInsert(true); }

void TDataSet::UpdateRecord() {
  if (FState != dsEdit && FState != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  DataEvent(deUpdateRecord);
}

// Any failure up to and including InternalPost leaves the dataset in edit or insert with its
// buffer intact, so the user can correct the values and post again.
void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  // BeforePost runs ahead of the check for required fields, which gives its handler the chance to
  // fill them. Read-only fields are exempt, as nobody could enter a value.
  fire(BeforePost);
  for (const auto& f : FFields.FItems)
    if (f->Required() && !f->ReadOnly() && f->IsNull()) DatabaseError("Field '" + f->DisplayName() + "' must have a value");
  bool inserting = FState == dsInsert;
  // The driver may fill in what the database stored (keys, defaults); it works on a copy so that
  // a refusal leaves the user's values as they were.
  TDbRow values = FEditRow;
  InternalPost(values, inserting, FOriginalRow);
  Integer near = FRecNo;
  FEditRow.clear();
  FOriginalRow.clear();
  FModified = false;
  FRecordCount = -1;
  // The refresh may replace the driver's rows, so the pointer into them is dropped first.
  FCurrent = nullptr;
  InternalRefresh();
  // A new record has no old place to try, so 0 is passed and the search starts at record 1.
  resyncTo(values, inserting ? 0 : near);
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  fire(AfterPost);
}

// Relies on the driver's SameRecord. The base version says false for any pair, so without an
// override the cursor just stays near its old number.
void TDataSet::resyncTo(const TDbRow& Row, Integer Near) {
  // The record written is usually where it was; else look for it from the start.
  if (Near > 0 && fetch(Near) && SameRecord(*FCurrent, Row)) {
    FBof = FEof = false;
    return;
  }
  for (Integer r = 1; fetch(r); ++r) {
    if (SameRecord(*FCurrent, Row)) {
      FBof = FEof = false;
      return;
    }
  }
  // Gone from the result (or no key): stay near the old place.
  Integer n = 0;
  while (InternalFetch(n + 1)) ++n;
  FCurrent = nullptr;
  FRecNo = 0;
  // With Near 5 and four rows left, record 4 is taken. Near 0, as after an insert, leads to the
  // last row.
  if (n > 0) fetch(Near > 0 && Near <= n ? Near : n);
  FBof = FRecNo <= 1;
  FEof = !FCurrent;
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  fire(BeforeCancel);
  bool inserting = FState == dsInsert;
  FEditRow.clear();
  FOriginalRow.clear();
  FModified = false;
  // An edit leaves FCurrent untouched, so just an insert takes its earlier row again.
  if (inserting && FRecNo > 0) fetch(FRecNo);
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  fire(AfterCancel);
}

// Deleting a record still being inserted merely cancels the insert; nothing reaches the driver and
// BeforeDelete does not fire.
void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (!FCurrent) DatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  if (FState == dsEdit) Cancel();
  fire(BeforeDelete);
  // A copy is passed because FCurrent points to the driver's own row, which may change during the
  // deletion.
  TDbRow row = *FCurrent;
  InternalDelete(row);
  Integer at = FRecNo;
  FRecordCount = -1;
  FCurrent = nullptr;
  InternalRefresh();
  // The next record moves up into the freed number. Deleting record 5 of 5 fails at 5 and lands on
  // 4; deleting the sole record fails at 1 and at 0, leaving the dataset empty.
  if (!fetch(at) && !fetch(at - 1)) {
    FCurrent = nullptr;
    FRecNo = 0;
  }
  FBof = FRecNo <= 1;
  FEof = !FCurrent;
  fire(AfterDelete);
  DataEvent(deDataSetChange);
}

// Pending changes are posted or cancelled first. The current row is copied before the reload, so
// resyncTo can look for the same record afterwards, even under another number.
void TDataSet::Refresh() {
  CheckBrowseMode();
  TDbRow row = FCurrent ? *FCurrent : TDbRow();
  Integer at = FRecNo;
  FRecordCount = -1;
  FCurrent = nullptr;
  InternalRefresh();
  if (row.empty()) {
    FBof = true;
    FEof = !fetch(1);
    if (FEof) FRecNo = 0;
  } else {
    resyncTo(row, at);
  }
  DataEvent(deDataSetChange);
}

// Drivers that can write override these; by default posting and deleting are refused.
void TDataSet::InternalPost(TDbRow&, bool, const TDbRow&) { DatabaseError("Cannot modify a read-only dataset"); }
void TDataSet::InternalDelete(const TDbRow&) { DatabaseError("Cannot modify a read-only dataset"); }
bool TDataSet::SameRecord(const TDbRow&, const TDbRow&) const { return false; }

}  // namespace vcl
