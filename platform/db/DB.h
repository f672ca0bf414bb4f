// The dataset model that data-aware code is written against: a dataset walks the rows of a
// database through one current record, fields read and write that record's values with the
// conversions and texts users see, and data sources and data links carry its changes to controls.
// The drivers (SQLite.h, PostgreSQL.h) are datasets over a real engine.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Strings.h"
#include "platform/system/Sets.h"
#include "platform/system/SysUtils.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EDatabaseError, Exception);

class TDataSet;
class TDataSource;
class TDataLink;
class TField;

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftDate, ftTime,
  ftDateTime, ftBlob, ftMemo, ftGraphic, ftAutoInc, ftLargeint
};
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
  deUpdateState, deCheckBrowseMode
};
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption>;

// The name the type is known by in messages ("String", "Integer", ...).
AnsiString FieldTypeName(TFieldType Type);

// One value of a record as the drivers hand it over: nothing (SQL NULL), a 64-bit integer (also
// Booleans), a double (also dates and times as TDateTime, and currency), text or bytes.
class TDbValue {
 public:
  enum TKind : Byte { vkNull, vkInteger, vkFloat, vkText, vkBlob };
  TDbValue() = default;
  TDbValue(Int64 V) : FKind(vkInteger), FInt(V) {}
  TDbValue(Integer V) : FKind(vkInteger), FInt(V) {}
  TDbValue(double V) : FKind(vkFloat), FFloat(V) {}
  TDbValue(bool V) : FKind(vkInteger), FInt(V ? 1 : 0) {}
  TDbValue(AnsiString V) : FKind(vkText), FText(std::move(V)) {}
  TDbValue(const char* V) : FKind(vkText), FText(V) {}
  static TDbValue Blob(AnsiString Bytes) {
    TDbValue v(std::move(Bytes));
    v.FKind = vkBlob;
    return v;
  }

  TKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == vkNull; }
  Int64 Int() const { return FInt; }
  double Float() const { return FFloat; }
  const AnsiString& Text() const { return FText; }

  // In-place setters keep the text's storage, so a driver refilling a row does not allocate.
  void SetNull() { FKind = vkNull; }
  void SetInt(Int64 V) { FKind = vkInteger; FInt = V; }
  void SetFloat(double V) { FKind = vkFloat; FFloat = V; }
  void SetText(const char* P, size_t N, bool AsBlob = false) {
    FKind = AsBlob ? vkBlob : vkText;
    FText.assign(P, N);
  }

  friend bool operator==(const TDbValue& A, const TDbValue& B);

 private:
  TKind FKind = vkNull;
  Int64 FInt = 0;
  double FFloat = 0;
  AnsiString FText;
};
using TDbRow = std::vector<TDbValue>;

using TFieldNotifyEvent = std::function<void(TField*)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, AnsiString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const AnsiString& Text)>;

// A column of the dataset's current record. Reading gives the current value (the edit buffer
// while editing); writing needs the dataset in edit or insert state and runs OnValidate, then
// OnChange, then tells the data sources.
class TField : public TComponent {
  VCL_CLASS(TField, TComponent)
 public:
  TField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType, Integer ASize);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Position in the dataset's fields, from 0.
  Integer Index() const { return FIndex; }
  const AnsiString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  Integer Size() const { return FSize; }
  // The field name unless set otherwise.
  AnsiString DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const AnsiString& Value) { FDisplayLabel = Value; }
  AnsiString DisplayName() const { return DisplayLabel(); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  const AnsiString& EditMask() const { return FEditMask; }
  void SetEditMask(const AnsiString& Value) { FEditMask = Value; }
  Integer DisplayWidth() const;
  void SetDisplayWidth(Integer Value) { FDisplayWidth = Value; }

  bool IsNull() const;
  void Clear();
  // Not read-only, on a dataset that can be modified.
  bool CanModify() const;

  virtual AnsiString AsString() const;
  virtual void SetAsString(const AnsiString& Value);
  virtual Longint AsInteger() const;
  virtual void SetAsInteger(Longint Value);
  virtual Int64 AsLargeInt() const;
  virtual void SetAsLargeInt(Int64 Value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double Value);
  virtual Currency AsCurrency() const { return AsFloat(); }
  virtual void SetAsCurrency(Currency Value) { SetAsFloat(Value); }
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool Value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime Value);

  // The text shown while browsing and the text offered for editing, through OnGetText when set.
  AnsiString DisplayText() const;
  AnsiString EditText() const;
  // Through OnSetText when set, else AsString.
  void SetEditText(const AnsiString& Value);
  AnsiString Text() const { return EditText(); }
  void SetText(const AnsiString& Value) { SetEditText(Value); }
  // Whether a typed character can be part of this field's text.
  virtual bool IsValidChar(Char InputChar) const;

  // The stored value, as the dataset holds it.
  const TDbValue& Value() const;
  void SetValue(const TDbValue& Value);

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // For the dataset: after a value was stored.
  virtual void Change();
  virtual void Validate();

 protected:
  virtual AnsiString GetText(bool DisplayText) const;
  // A stored value of another type than the field's (engines that keep what they are given hold
  // '' or 'abc' in an integer column): such a field reads as null and shows what is stored.
  virtual bool Unreadable(const TDbValue& V) const {
    (void)V;
    return false;
  }
  [[noreturn]] void AccessError(const AnsiString& TypeName) const;
  [[noreturn]] void ConvertError(const AnsiString& Value, const AnsiString& What) const;
  void SetStored(TDbValue V);

 private:
  TDataSet* FDataSet;
  Integer FIndex;
  AnsiString FFieldName;
  TFieldType FDataType;
  Integer FSize;
  AnsiString FDisplayLabel;
  AnsiString FEditMask;
  Integer FDisplayWidth = -1;
  bool FReadOnly = false;
  bool FRequired = false;
};

class TStringField : public TField {
  VCL_CLASS(TStringField, TField)
 public:
  TStringField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, Integer ASize);
  // Longer text is cut to Size (when Size is set).
  void SetAsString(const AnsiString& Value) override;
  Longint AsInteger() const override;
  void SetAsInteger(Longint Value) override { SetAsString(IntToStr(Value)); }
  Int64 AsLargeInt() const override;
  void SetAsLargeInt(Int64 Value) override { SetAsString(IntToStr(Value)); }
  double AsFloat() const override;
  void SetAsFloat(double Value) override;
  // True for text starting with T, t, Y or y.
  bool AsBoolean() const override;
  void SetAsBoolean(bool Value) override { SetAsString(Value ? "True" : "False"); }
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime Value) override;
};

// Integer and floating fields: DisplayFormat and EditFormat are FormatFloat patterns.
class TNumericField : public TField {
  VCL_CLASS(TNumericField, TField)
 public:
  using TField::TField;
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }
  const AnsiString& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const AnsiString& Value) { FEditFormat = Value; }

 private:
  AnsiString FDisplayFormat;
  AnsiString FEditFormat;
};

class TIntegerField : public TNumericField {
  VCL_CLASS(TIntegerField, TNumericField)
 public:
  TIntegerField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType = ftInteger);
  AnsiString AsString() const override;
  void SetAsString(const AnsiString& Value) override;
  Longint AsInteger() const override;
  void SetAsInteger(Longint Value) override { SetAsLargeInt(Value); }
  Int64 AsLargeInt() const override;
  void SetAsLargeInt(Int64 Value) override;
  double AsFloat() const override { return static_cast<double>(AsLargeInt()); }
  // Rounded half away from zero.
  void SetAsFloat(double Value) override;
  bool IsValidChar(Char InputChar) const override;

 protected:
  AnsiString GetText(bool DisplayText) const override;
  bool Unreadable(const TDbValue& V) const override;
  virtual bool Wide() const { return false; }
};

// 64-bit integers.
class TLargeintField : public TIntegerField {
  VCL_CLASS(TLargeintField, TIntegerField)
 public:
  TLargeintField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);

 protected:
  bool Wide() const override { return true; }
};

class TFloatField : public TNumericField {
  VCL_CLASS(TFloatField, TNumericField)
 public:
  TFloatField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType = ftFloat);
  AnsiString AsString() const override;
  void SetAsString(const AnsiString& Value) override;
  Longint AsInteger() const override;
  void SetAsInteger(Longint Value) override { SetAsFloat(Value); }
  Int64 AsLargeInt() const override;
  void SetAsLargeInt(Int64 Value) override { SetAsFloat(static_cast<double>(Value)); }
  double AsFloat() const override;
  void SetAsFloat(double Value) override;
  bool IsValidChar(Char InputChar) const override;
  // Shown as money (the locale's currency format) and edited with the currency decimals.
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value < 2 ? 2 : Value > 15 ? 15 : Value; }

 protected:
  AnsiString GetText(bool DisplayText) const override;
  bool Unreadable(const TDbValue& V) const override;

 private:
  bool FCurrency = false;
  Integer FPrecision = 15;
};

class TCurrencyField : public TFloatField {
  VCL_CLASS(TCurrencyField, TFloatField)
 public:
  TCurrencyField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
};

class TBooleanField : public TField {
  VCL_CLASS(TBooleanField, TField)
 public:
  TBooleanField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
  AnsiString AsString() const override;
  // Empty clears; otherwise a prefix of the false or the true text, case ignored.
  void SetAsString(const AnsiString& Value) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool Value) override;
  Longint AsInteger() const override { return AsBoolean() ? 1 : 0; }
  void SetAsInteger(Longint Value) override { SetAsBoolean(Value != 0); }
  // "True;False": the texts of the two values.
  AnsiString DisplayValues() const { return FTrueText + ";" + FFalseText; }
  void SetDisplayValues(const AnsiString& Value);

 protected:
  AnsiString GetText(bool DisplayText) const override;

 private:
  AnsiString FTrueText = "True";
  AnsiString FFalseText = "False";
};

// Dates, times and both: DisplayFormat is a FormatDateTime pattern; without it the locale's short
// date, long time, or both.
class TDateTimeField : public TField {
  VCL_CLASS(TDateTimeField, TField)
 public:
  TDateTimeField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType = ftDateTime);
  AnsiString AsString() const override { return GetText(false); }
  void SetAsString(const AnsiString& Value) override;
  double AsFloat() const override { return AsDateTime(); }
  void SetAsFloat(double Value) override { SetAsDateTime(Value); }
  TDateTime AsDateTime() const override;
  // Dates keep the day, times the time of day.
  void SetAsDateTime(TDateTime Value) override;
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value) { FDisplayFormat = Value; }

 protected:
  AnsiString GetText(bool DisplayText) const override;
  bool Unreadable(const TDbValue& V) const override;

 private:
  AnsiString FDisplayFormat;
};

class TDateField : public TDateTimeField {
  VCL_CLASS(TDateField, TDateTimeField)
 public:
  TDateField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
};

class TTimeField : public TDateTimeField {
  VCL_CLASS(TTimeField, TDateTimeField)
 public:
  TTimeField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
};

// Bytes: AsString gives them as they are; the text shown is "(BLOB)".
class TBlobField : public TField {
  VCL_CLASS(TBlobField, TField)
 public:
  TBlobField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType = ftBlob);
  void SetAsString(const AnsiString& Value) override;
  Integer BlobSize() const { return static_cast<Integer>(Value().Text().size()); }

 protected:
  AnsiString GetText(bool DisplayText) const override;
};

// Long text, shown and edited as it is.
class TMemoField : public TBlobField {
  VCL_CLASS(TMemoField, TBlobField)
 public:
  TMemoField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
  void SetAsString(const AnsiString& Value) override;

 protected:
  AnsiString GetText(bool DisplayText) const override;
};

// A picture (BMP or PNG bytes) for image controls.
class TGraphicField : public TBlobField {
  VCL_CLASS(TGraphicField, TBlobField)
 public:
  TGraphicField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName);
};

// The description of a column a driver gives when opening.
struct TFieldDef {
  AnsiString Name;
  TFieldType DataType = ftString;
  Integer Size = 0;
  bool Required = false;
  bool ReadOnly = false;
};

// The fields of an open dataset, in column order.
class TFields {
 public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Raises EListError "List index out of bounds (N)".
  TField* Fields(Integer Index) const;
  TField* operator[](Integer Index) const { return Fields(Index); }
  // Case-insensitive; null when absent.
  TField* FindField(const AnsiString& FieldName) const;

 private:
  friend class TDataSet;
  std::vector<std::unique_ptr<TField>> FItems;
};

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

// The dataset and its record cursor. Navigation first posts a pending edit; every move runs
// BeforeScroll and AfterScroll and tells the data sources, unless controls are disabled, in which
// case they hear once, when the last EnableControls runs. Drivers supply the rows (Internal*).
class TDataSet : public TComponent {
  VCL_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // A failed open leaves the dataset closed and raises the cause.
  void Open();
  // A pending edit is cancelled.
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  TDataSetState State() const { return FState; }

  void First();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  void Last();
  // The number of records actually moved.
  Integer MoveBy(Integer Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return Active() && !FCurrent && FState != dsInsert; }
  // 1-based; 0 when empty, -1 for a record being inserted.
  Integer RecNo() const;
  void SetRecNo(Integer Value);
  Integer RecordCount();
  // Searches from the first record; moves there when found (with the scroll events).
  bool Locate(const AnsiString& KeyFields, const std::vector<TDbValue>& KeyValues, TLocateOptions Options = {});
  bool Locate(const AnsiString& KeyField, const TDbValue& KeyValue, TLocateOptions Options = {}) {
    return Locate(KeyField, std::vector<TDbValue>{KeyValue}, Options);
  }

  void Edit();
  void Insert();
  void Append();
  // A refused write raises with the cause and leaves the dataset in its edit state, values kept.
  void Post();
  void Cancel();
  void Delete();
  // Re-reads the rows; stays on the current record when it is still there.
  void Refresh();
  // Posts a pending edit.
  void CheckBrowseMode();
  // Asks the data links to write their controls' pending text to the fields.
  void UpdateRecord();
  bool Modified() const { return FModified; }
  virtual bool CanModify() const { return false; }

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  Integer FieldCount() const { return FFields.Count(); }
  // Raises EDatabaseError "Field 'X' not found".
  TField* FieldByName(const AnsiString& FieldName) const;
  TField* FindField(const AnsiString& FieldName) const { return FFields.FindField(FieldName); }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  TDataSetNotifyEvent OnNewRecord;

  void Loaded() override;
  static const TPropertyTable* OwnPublishedProperties();

  // For fields and data sources.
  const TDbValue& FieldValue(Integer Index) const;
  void SetFieldValue(TField* Field, TDbValue Value);
  void DataEvent(TDataEvent Event, TField* Field = nullptr, Integer Info = 0);
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);

  // "Name: Msg" when the dataset has a name.
  [[noreturn]] void DatabaseError(const AnsiString& Msg) const;

 protected:
  // Prepares the rows and describes the columns; raises on failure (the dataset stays closed).
  virtual void InternalOpen(std::vector<TFieldDef>& Defs) = 0;
  virtual void InternalClose() = 0;
  // Makes record RecNo (from 1) available and returns it, or null past the last record. The row
  // stays valid until the next InternalFetch, InternalRefresh or InternalClose. A row may carry
  // more values than there are fields (hidden columns a driver needs for writing).
  virtual const TDbRow* InternalFetch(Integer RecNo) = 0;
  // The number of records (may walk them once).
  virtual Integer InternalRecordCount();
  // Re-runs the query: afterwards records are fetched afresh.
  virtual void InternalRefresh() {}
  // Writes a new or changed record; Original is the record as read (for an update). Raises on
  // refusal, having written nothing. May fill Values with what the database stored.
  virtual void InternalPost(TDbRow& Values, bool Inserting, const TDbRow& Original);
  virtual void InternalDelete(const TDbRow& Row);
  // Whether two rows are the same record (by key); drivers without keys compare nothing.
  virtual bool SameRecord(const TDbRow& A, const TDbRow& B) const;
  // A new record's values: all null.
  virtual void InitRecord(TDbRow& Row) const;
  void CheckActive() const;
  // Raises EDatabaseError when the dataset cannot be modified.
  void CheckCanModify() const;

 private:
  void SetState(TDataSetState Value);
  void createFields(const std::vector<TFieldDef>& Defs);
  bool fetch(Integer RecNo);
  void resyncTo(const TDbRow& Row, Integer Near);
  void beginInsert(bool Append);
  void fire(const TDataSetNotifyEvent& E) {
    if (E) E(this);
  }

  TDataSetState FState = dsInactive;
  TFields FFields;
  Integer FFieldCount = 0;
  const TDbRow* FCurrent = nullptr;
  TDbRow FEditRow;
  TDbRow FOriginalRow;
  Integer FRecNo = 0;
  Integer FRecordCount = -1;
  bool FBof = true;
  bool FEof = true;
  bool FModified = false;
  bool FStreamedActive = false;
  Integer FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  bool FPendingEvent = false;
  std::vector<TDataSource*> FDataSources;
};

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// Joins a dataset to data links; OnDataChange hears of new values and moves, OnStateChange of
// state changes, OnUpdateData of the request to write pending control text.
class TDataSource : public TComponent {
  VCL_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Editing keys in a control put a browsing dataset into edit state.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // dsInactive without an active dataset or when disabled.
  TDataSetState State() const { return FState; }
  // Puts the dataset into edit state when AutoEdit allows and it is browsing.
  void Edit();

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

  // For the dataset and the links.
  void DataEvent(TDataEvent Event, TField* Field, Integer Info);
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);
  const std::vector<TDataLink*>& DataLinks() const { return FDataLinks; }

 private:
  void updateState();
  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FDataLinks;
};

// What a control keeps to follow a data source: whether the dataset is active and editing, and
// the notifications of the dataset's events.
class TDataLink : public TObject {
  VCL_CLASS(TDataLink, TObject)
 public:
  TDataLink() = default;
  ~TDataLink() override;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Asks the data source to edit; answers whether the dataset is now editing.
  virtual bool Edit();
  // Writes the control's pending change (UpdateData) with change notifications held back.
  void UpdateRecord();

  // For the data source.
  void DataEvent(TDataEvent Event, TField* Field, Integer Info);
  void UpdateState();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void RecordChanged(TField* Field) { (void)Field; }
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(Integer Distance) {
    (void)Distance;
    DataSetChanged();
  }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}

 private:
  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
  VCL_CLASS(TFieldDataLink, TDataLink)
 public:
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value);
  TField* Field() const { return FField; }
  // Editable link, field and dataset.
  bool CanModify() const;
  // Editing answers whether the field can be changed now.
  bool Editing() const { return FEditing; }
  bool Edit() override;
  // The control's text changed: UpdateRecord will write it.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Shows the field's value again (OnDataChange), dropping a pending change.
  void Reset() { RecordChanged(nullptr); }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* Field) override;
  void LayoutChanged() override;
  void UpdateData() override;

 private:
  void updateField();
  void setField(TField* Value);
  void setEditing(bool Value);
  TComponent* FControl = nullptr;
  AnsiString FFieldName;
  TField* FField = nullptr;
  bool FEditing = false;
  bool FModified = false;
};

// A control's side of its link: binds Link to Value for Client, which is then told (Notification)
// when the source is freed; and, from Client's Notification, lets go of a source being removed.
void LinkDataSource(TDataLink& Link, TComponent* Client, TDataSource* Value);
void UnlinkRemovedSource(TDataLink& Link, TComponent* Removed, TOperation Operation);

// ---- parameters of SQL text ----

// A named value bound to ":Name" in SQL text; DataType says how a driver sends it.
class TParam {
 public:
  explicit TParam(AnsiString AName) : FName(std::move(AName)) {}
  const AnsiString& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  const TDbValue& Value() const { return FValue; }
  // A value was given (Clear counts: it binds NULL).
  bool Bound() const { return FBound; }
  bool IsNull() const { return FValue.IsNull(); }
  void Clear() { set(ftUnknown, TDbValue()); }
  void SetAsString(const AnsiString& V) { set(ftString, TDbValue(V)); }
  void SetAsInteger(Int64 V) { set(ftInteger, TDbValue(V)); }
  void SetAsFloat(double V) { set(ftFloat, TDbValue(V)); }
  void SetAsCurrency(Currency V) { set(ftCurrency, TDbValue(static_cast<double>(V))); }
  void SetAsBoolean(bool V) { set(ftBoolean, TDbValue(V)); }
  void SetAsDate(TDateTime V) { set(ftDate, TDbValue(static_cast<double>(V))); }
  void SetAsTime(TDateTime V) { set(ftTime, TDbValue(static_cast<double>(V))); }
  void SetAsDateTime(TDateTime V) { set(ftDateTime, TDbValue(static_cast<double>(V))); }
  void SetAsBlob(const AnsiString& Bytes) { set(ftBlob, TDbValue::Blob(Bytes)); }
  AnsiString AsString() const;
  // The value of a field, with its type.
  void AssignField(const TField* Field);

 private:
  void set(TFieldType T, TDbValue V) {
    FDataType = T;
    FValue = std::move(V);
    FBound = true;
  }
  AnsiString FName;
  TFieldType FDataType = ftUnknown;
  TDbValue FValue;
  bool FBound = false;
};

// What SQL text may hold besides ":Name" markers. The standard form has '...' strings, "..." `...`
// and [...] identifiers; PostgreSQL has no bracket or back-quote names but E'...' strings with
// backslash escapes, $tag$...$tag$ strings and nested block comments.
enum TSqlDialect { sdStandard, sdPostgreSQL };

class TParams {
 public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TParam& Items(Integer Index);
  TParam& operator[](Integer Index) { return Items(Index); }
  // Case-insensitive; null when absent.
  TParam* FindParam(const AnsiString& Name);
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam& ParamByName(const AnsiString& Name);
  void Clear() { FItems.clear(); }
  // Re-reads the names from SQL text, keeping the values of names that stay.
  void ParseSQL(const AnsiString& SQL, TSqlDialect Dialect = sdStandard);

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

// The ":Name" markers of SQL text, in order (repeats included), with their byte ranges; quoted
// text, quoted identifiers, comments and "::" casts are skipped.
struct TSqlParamRef {
  AnsiString Name;
  size_t Start;  // the ':'
  size_t Length;
};
// The ":Name" markers outside every literal, quoted identifier and comment the dialect knows.
std::vector<TSqlParamRef> FindSqlParams(const AnsiString& SQL, TSqlDialect Dialect = sdStandard);

// A name made safe to place in SQL text as one identifier: in double quotes, quotes doubled.
AnsiString QuoteIdentifier(const AnsiString& Name);
// The columns of Names at the indexes of Key, each quoted, separated by ", ".
AnsiString QuotedColumnList(const std::vector<AnsiString>& Names, const std::vector<Integer>& Key);
// Whether A and B hold the same values, none null, at every index of Key; never for an empty key.
bool SameKeyValues(const std::vector<Integer>& Key, const TDbRow& A, const TDbRow& B);
// The statements a table writes a record with, over the columns of Names. Mark(i) gives the placeholder for column i's new value
// (and takes note of it). An insert names only the columns with a value, so the table's defaults
// apply to the rest; an update's assignments cover only what changed and are empty when nothing did.
AnsiString InsertStatement(const AnsiString& Table, std::span<const AnsiString> Names, const TDbRow& Values,
                           const std::function<AnsiString(size_t)>& Mark);
AnsiString UpdateAssignments(std::span<const AnsiString> Names, const TDbRow& Values, const TDbRow& Original,
                             const std::function<AnsiString(size_t)>& Mark);

// How a database's SQL opens, keeps and drops a write: a transaction of its own, or a savepoint
// inside one the application has open.
struct TWriteSql {
  const char* Begin;
  const char* Commit;
  const char* Rollback;
  const char* Savepoint;
  const char* Release;
  const char* RollbackToSavepoint;  // and releases it
};

// Runs Work so that all of what it writes is kept or none: a failure rolls back and raises again
// (a failing rollback is not what the caller wants to hear about). Db answers InTransaction() and
// Exec(SQL).
template <typename TDb, typename F>
void AllOrNothing(TDb* Db, const TWriteSql& Sql, F Work) {
  const bool outer = !Db->InTransaction();
  Db->Exec(outer ? Sql.Begin : Sql.Savepoint);
  try {
    Work();
    Db->Exec(outer ? Sql.Commit : Sql.Release);
  } catch (...) {
    try {
      Db->Exec(outer ? Sql.Rollback : Sql.RollbackToSavepoint);
    } catch (...) {
    }
    throw;
  }
}

// ISO texts of dates and times as databases store them: "2024-03-05", "13:45:30.250",
// "2024-03-05 13:45:30"; milliseconds only when there are any.
AnsiString DateToIso(TDateTime Value);
AnsiString TimeToIso(TDateTime Value);
AnsiString DateTimeToIso(TDateTime Value);
// Accepts a date, a time, or both (separated by a blank or 'T'), with optional fractional
// seconds and a trailing time zone (ignored). False for anything else.
bool IsoToDateTime(const AnsiString& Text, TDateTime& Value);
// The shortest decimal text that reads back to the same double (C locale).
AnsiString DoubleToText(double Value);

}  // namespace vcl
