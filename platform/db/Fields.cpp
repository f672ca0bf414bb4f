// Fields: the conversions between a stored value and what code and users read and type, and the
// texts shown while browsing and offered for editing.
#include <cmath>
#include <limits>

#include "platform/db/DB.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"

namespace vcl {

namespace {

// Value() returns a reference, so a field without a dataset needs a null value that outlives the
// call. This shared constant is that value.
const TDbValue kNull;

bool isDigit(Char C) { return C >= '0' && C <= '9'; }

}  // namespace

// Kinds are compared before contents, so integer 1 and float 1.0 are unequal. Two nulls are equal,
// unlike in SQL, and a NaN float is not even equal to itself.
bool operator==(const TDbValue& A, const TDbValue& B) {
  if (A.FKind != B.FKind) return false;
  switch (A.FKind) {
    case TDbValue::vkNull:
      return true;
    case TDbValue::vkInteger:
      return A.FInt == B.FInt;
    case TDbValue::vkFloat:
      return A.FFloat == B.FFloat;
    default:
      return A.FText == B.FText;
  }
}

AnsiString FieldTypeName(TFieldType Type) {
  switch (Type) {
    case ftString: return "String";
    case ftSmallint: return "SmallInt";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftAutoInc: return "AutoInc";
    case ftLargeint: return "LargeInt";
    default: return "Unknown";
  }
}

// ---- TField ----

TField::TField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType, Integer ASize)
    : TComponent(nullptr), FDataSet(ADataSet), FIndex(AFieldNo), FFieldName(AFieldName), FDataType(ADataType), FSize(ASize) {}

TField::~TField() = default;

// A negative FDisplayWidth means no width was set, while an explicit 0 is kept. The fallback is
// the declared size, or 10 for types built with size 0: a string field of size 30 gives 30, an
// integer field gives 10.
Integer TField::DisplayWidth() const {
  if (FDisplayWidth >= 0) return FDisplayWidth;
  return FSize > 0 ? FSize : 10;
}

const TDbValue& TField::Value() const { return FDataSet ? FDataSet->FieldValue(FIndex) : kNull; }
// Stores the value as given. The conversions, range checks and cutting to Size() live in the SetAs
// methods and are bypassed here.
void TField::SetValue(const TDbValue& V) { SetStored(V); }
// Stored text that the field type cannot parse counts as null too. Typed reads then give 0 for
// such a value, and DisplayText and EditText look at Unreadable themselves to tell it from a real
// null.
bool TField::IsNull() const {
  const TDbValue& v = Value();
  return v.IsNull() || Unreadable(v);
}
void TField::Clear() { SetStored(TDbValue()); }
bool TField::CanModify() const { return !FReadOnly && FDataSet && FDataSet->Active() && FDataSet->CanModify(); }

// The setters in this file all end here, and the dataset, not the field, holds the value. Reading
// without a dataset gives null, but writing without one throws.
void TField::SetStored(TDbValue V) {
  if (!FDataSet) throw EDatabaseError("Field '" + FFieldName + "' has no dataset");
  FDataSet->SetFieldValue(this, std::move(V));
}

// Must always throw: the typed getters below consist of this call alone and have no value to
// return. The same holds for ConvertError, whose callers carry on as if the conversion had
// succeeded.
void TField::AccessError(const AnsiString& TypeName) const {
  throw EDatabaseError("Cannot access field '" + DisplayName() + "' as type " + TypeName);
}

void TField::ConvertError(const AnsiString& Value, const AnsiString& What) const {
  throw EConvertError("'" + Value + "' is not a valid " + What + " for field '" + DisplayName() + "'");
}

// Works on the raw value, so unparseable text comes back unchanged here. The integer and float
// overrides return an empty string for it instead.
AnsiString TField::AsString() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValue::vkNull: return "";
    case TDbValue::vkInteger: return IntToStr(v.Int());
    case TDbValue::vkFloat: return FloatToStr(v.Float());
    default: return v.Text();
  }
}
void TField::SetAsString(const AnsiString& Value) { SetStored(TDbValue(Value)); }
// The base class refuses typed access in both directions; a field class overrides just the
// conversions it supports. Text is the exception, as every kind of value has a text form.
Longint TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(Longint) { AccessError("Integer"); }
Int64 TField::AsLargeInt() const { AccessError("LargeInt"); }
void TField::SetAsLargeInt(Int64) { AccessError("LargeInt"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }

AnsiString TField::GetText(bool) const { return AsString(); }

// An OnGetText handler replaces the whole conversion, and its text starts empty, so a handler that
// assigns nothing shows a blank. The casts are there because the event takes a non-const field.
AnsiString TField::DisplayText() const {
  AnsiString s;
  if (OnGetText) {
    const_cast<TField*>(this)->OnGetText(const_cast<TField*>(this), s, true);
    return s;
  }
  // This has to come before GetText, which returns an empty string when IsNull() is true. Text
  // "abc" stored in an integer field is therefore shown as "abc" instead of looking like an empty
  // value.
  if (const TDbValue& v = Value(); Unreadable(v)) return v.Text();
  return GetText(true);
}

AnsiString TField::EditText() const {
  AnsiString s;
  if (OnGetText) {
    const_cast<TField*>(this)->OnGetText(const_cast<TField*>(this), s, false);
    return s;
  }
  if (const TDbValue& v = Value(); Unreadable(v)) return v.Text();
  return GetText(false);
}

// With OnSetText assigned nothing is stored here; the handler has to write the value itself.
// Otherwise the virtual SetAsString parses the text by field type.
void TField::SetEditText(const AnsiString& Value) {
  if (OnSetText)
    OnSetText(this, Value);
  else
    SetAsString(Value);
}

bool TField::IsValidChar(Char) const { return true; }

void TField::Change() {
  if (OnChange) OnChange(this);
}
// No result is looked at, so a handler can refuse a value only by throwing.
void TField::Validate() {
  if (OnValidate) OnValidate(this);
}

// ---- TStringField ----

TStringField::TStringField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, Integer ASize)
    : TField(ADataSet, AFieldNo, AFieldName, ftString, ASize) {}

// Text longer than a positive Size() is cut without an error: with size 3, "abcd" is stored as
// "abc". A size of 0 or less means no limit.
void TStringField::SetAsString(const AnsiString& Value) {
  if (Size() > 0 && static_cast<Integer>(Value.size()) > Size())
    SetStored(TDbValue(Value.substr(0, static_cast<size_t>(Size()))));
  else
    SetStored(TDbValue(Value));
}

// A null reads as an empty string, which is not a number, so this throws where a null integer
// field would return 0. Test IsNull() first.
Longint TStringField::AsInteger() const {
  AnsiString s = AsString();
  Integer v = 0;
  if (!TryStrToInt(s, v)) ConvertError(s, "integer value");
  return v;
}

Int64 TStringField::AsLargeInt() const {
  AnsiString s = AsString();
  Int64 v = 0;
  if (!TryStrToInt64(s, v)) ConvertError(s, "integer value");
  return v;
}

double TStringField::AsFloat() const {
  AnsiString s = AsString();
  Extended v = 0;
  if (!TextToFloat(s, v)) ConvertError(s, "floating point value");
  return static_cast<double>(v);
}

void TStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }

// Only the first character decides, and nothing is ever rejected: "Yes" and "today" are true; "1",
// "on" and an empty string are false.
bool TStringField::AsBoolean() const {
  AnsiString s = AsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

TDateTime TStringField::AsDateTime() const {
  AnsiString s = AsString();
  TDateTime v = 0;
  if (!TryStrToDateTime(s, v)) ConvertError(s, "date and time");
  return v;
}

void TStringField::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }

// ---- TIntegerField ----

TIntegerField::TIntegerField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType)
    : TNumericField(ADataSet, AFieldNo, AFieldName, ADataType, 0) {}

TLargeintField::TLargeintField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TIntegerField(ADataSet, AFieldNo, AFieldName, ftLargeint) {}

// Null and unparseable text both give 0, so callers that must tell them from a stored 0 need
// IsNull(). Floats round halves away from zero: 2.5 gives 3, -2.5 gives -3.
Int64 TIntegerField::AsLargeInt() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValue::vkInteger: return v.Int();
    case TDbValue::vkFloat: return static_cast<Int64>(std::llround(v.Float()));
    case TDbValue::vkText: {
      Int64 n = 0;
      return TryStrToInt64(Trim(v.Text()), n) ? n : 0;
    }
    default: return 0;
  }
}

// Must parse exactly as AsLargeInt does, including the Trim. If the two differed, a value could be
// reported null yet read as a number, or read as 0 without being reported.
bool TIntegerField::Unreadable(const TDbValue& V) const {
  Int64 n = 0;
  return V.Kind() == TDbValue::vkText && !TryStrToInt64(Trim(V.Text()), n);
}

Longint TIntegerField::AsInteger() const {
  Int64 v = AsLargeInt();
  if (v < std::numeric_limits<Longint>::min() || v > std::numeric_limits<Longint>::max())
    ConvertError(IntToStr(v), "integer value");
  return static_cast<Longint>(v);
}

AnsiString TIntegerField::AsString() const { return IsNull() ? AnsiString() : IntToStr(AsLargeInt()); }

// The integer setters shown here meet at this point, so the range check for fields that are not
// Wide() belongs here.
void TIntegerField::SetAsLargeInt(Int64 Value) {
  if (!Wide() && (Value < std::numeric_limits<Longint>::min() || Value > std::numeric_limits<Longint>::max()))
    ConvertError(IntToStr(Value), "integer value");
  SetStored(TDbValue(Value));
}

void TIntegerField::SetAsString(const AnsiString& Value) {
  AnsiString s = Trim(Value);
  // Blank input clears the field to null; it is neither 0 nor an error.
  if (s.empty()) {
    Clear();
    return;
  }
  if (Wide()) {
    Int64 v = 0;
    if (!TryStrToInt64(s, v)) ConvertError(Value, "integer value");
    SetAsLargeInt(v);
  } else {
    Integer v = 0;
    if (!TryStrToInt(s, v)) ConvertError(Value, "integer value");
    SetAsLargeInt(v);
  }
}

void TIntegerField::SetAsFloat(double Value) {
  double r = std::round(Value);
  // Converting a double outside the Int64 range is undefined in C++, so the limit sits just below
  // 2^63, about 9.223e18. NaN has to be caught by isfinite, since it would pass the comparison.
  // The narrower limit is left to SetAsLargeInt.
  if (!std::isfinite(r) || std::fabs(r) > 9.2e18) ConvertError(FloatToStr(Value), "integer value");
  SetAsLargeInt(static_cast<Int64>(r));
}

// Judges one character at a time, so "1-2" gets through while typing and is refused later by
// SetAsString.
bool TIntegerField::IsValidChar(Char C) const { return isDigit(C) || C == '+' || C == '-'; }

AnsiString TIntegerField::GetText(bool DisplayText) const {
  if (IsNull()) return "";
  const AnsiString& fmt = DisplayText ? DisplayFormat() : EditFormat();
  // Without a format the number stays an integer all the way, so no digits are lost to floating
  // point.
  if (fmt.empty()) return IntToStr(AsLargeInt());
  return FormatFloat(fmt, static_cast<Extended>(AsLargeInt()));
}

// ---- TFloatField ----

TFloatField::TFloatField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType)
    : TNumericField(ADataSet, AFieldNo, AFieldName, ADataType, 0) {}

TCurrencyField::TCurrencyField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TFloatField(ADataSet, AFieldNo, AFieldName, ftCurrency) {
  // Affects only how GetText formats the value; it is still stored as a double through SetAsFloat.
  SetCurrency(true);
}

double TFloatField::AsFloat() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValue::vkInteger: return static_cast<double>(v.Int());
    case TDbValue::vkFloat: return v.Float();
    case TDbValue::vkText: {
      Extended x = 0;
      // Stored text is read with fixed US settings, so data does not change meaning with the
      // user's locale. Text typed by the user goes through SetAsString, which does not use them.
      return TextToFloat(v.Text(), x, TFormatSettings::US()) ? static_cast<double>(x) : 0;
    }
    default: return 0;
  }
}

bool TFloatField::Unreadable(const TDbValue& V) const {
  Extended x = 0;
  return V.Kind() == TDbValue::vkText && !TextToFloat(V.Text(), x, TFormatSettings::US());
}

AnsiString TFloatField::AsString() const { return IsNull() ? AnsiString() : FloatToStr(AsFloat()); }

void TFloatField::SetAsFloat(double Value) {
  if (!std::isfinite(Value)) ConvertError(FloatToStr(Value), "floating point value");
  SetStored(TDbValue(Value));
}

void TFloatField::SetAsString(const AnsiString& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  Extended v = 0;
  if (!TextToFloat(Value, v)) ConvertError(Value, "floating point value");
  SetAsFloat(static_cast<double>(v));
}

Longint TFloatField::AsInteger() const {
  // Rounds before the range check, so a value that rounds up past the limit is refused and not
  // converted out of range.
  double v = std::round(AsFloat());
  if (v < std::numeric_limits<Longint>::min() || v > std::numeric_limits<Longint>::max())
    ConvertError(AsString(), "integer value");
  return static_cast<Longint>(v);
}

Int64 TFloatField::AsLargeInt() const {
  double v = std::round(AsFloat());
  // Written as a negated "less than" so that NaN, for which every such comparison is false, also
  // ends in the error.
  if (!(std::fabs(v) < 9.2e18)) ConvertError(AsString(), "integer value");
  return static_cast<Int64>(v);
}

bool TFloatField::IsValidChar(Char C) const {
  return isDigit(C) || C == '+' || C == '-' || C == 'E' || C == 'e' || C == FormatSettings.DecimalSeparator;
}

AnsiString TFloatField::GetText(bool DisplayText) const {
  if (IsNull()) return "";
  double v = AsFloat();
  const AnsiString& fmt = DisplayText ? DisplayFormat() : EditFormat();
  if (!fmt.empty()) return FormatFloat(fmt, v);
  if (FCurrency)
    return FloatToStrF(v, DisplayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
  return FloatToStrF(v, ffGeneral, FPrecision, 0);
}

// ---- TBooleanField ----

TBooleanField::TBooleanField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TField(ADataSet, AFieldNo, AFieldName, ftBoolean, 0) {}

bool TBooleanField::AsBoolean() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    case TDbValue::vkInteger: return v.Int() != 0;
    case TDbValue::vkFloat: return v.Float() != 0;
    case TDbValue::vkText: {
      const AnsiString& s = v.Text();
      // Unlike a string field, this also accepts a leading '1'. Other text, such as "0" or "no",
      // is false.
      return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y' || s[0] == '1');
    }
    default: return false;
  }
}

void TBooleanField::SetAsBoolean(bool Value) { SetStored(TDbValue(Value)); }

AnsiString TBooleanField::AsString() const {
  if (IsNull()) return "";
  return AsBoolean() ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const AnsiString& Value) {
  AnsiString s = Trim(Value);
  if (s.empty()) {
    Clear();
    return;
  }
  // Any leading part of a display text is accepted, ignoring case: with "Yes;No", both "y" and
  // "YE" mean true. The false text is tried first, so it wins when both texts start with what was
  // typed.
  auto prefixOf = [&](const AnsiString& Full) { return s.size() <= Full.size() && AnsiSameText(s, Full.substr(0, s.size())); };
  if (prefixOf(FFalseText))
    SetAsBoolean(false);
  else if (prefixOf(FTrueText))
    SetAsBoolean(true);
  else
    ConvertError(Value, "boolean value");
}

// Splits at the first semicolon and needs text on both sides: "Yes;No" is valid, ";No" and "Yes;"
// throw. The check comes before either assignment, so a failure leaves the old texts in place.
void TBooleanField::SetDisplayValues(const AnsiString& Value) {
  size_t p = Value.find(';');
  if (p == AnsiString::npos || p == 0 || p + 1 >= Value.size())
    throw EDatabaseError("'" + Value + "' is not a valid boolean display value for field '" + DisplayName() + "'");
  FTrueText = Value.substr(0, p);
  FFalseText = Value.substr(p + 1);
}

AnsiString TBooleanField::GetText(bool) const { return AsString(); }

// ---- TDateTimeField ----

TDateTimeField::TDateTimeField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType)
    : TField(ADataSet, AFieldNo, AFieldName, ADataType, 0) {}
TDateField::TDateField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TDateTimeField(ADataSet, AFieldNo, AFieldName, ftDate) {}
TTimeField::TTimeField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TDateTimeField(ADataSet, AFieldNo, AFieldName, ftTime) {}

TDateTime TDateTimeField::AsDateTime() const {
  const TDbValue& v = Value();
  switch (v.Kind()) {
    // A whole number is a day count, which means midnight of that day.
    case TDbValue::vkInteger: return static_cast<TDateTime>(v.Int());
    case TDbValue::vkFloat: return v.Float();
    case TDbValue::vkText: {
      TDateTime d = 0;
      return IsoToDateTime(v.Text(), d) ? d : 0;
    }
    default: return 0;
  }
}

bool TDateTimeField::Unreadable(const TDbValue& V) const {
  TDateTime d = 0;
  return V.Kind() == TDbValue::vkText && !IsoToDateTime(V.Text(), d);
}

void TDateTimeField::SetAsDateTime(TDateTime Value) {
  if (!std::isfinite(Value)) ConvertError(FloatToStr(Value), "date and time");
  // Keeps just the part the type stands for: 45000.75 becomes 45000 in a date field and 0.75 in a
  // time field. The fabs is for dates before day zero, where the fraction still counts forward:
  // -1.25 is 06:00, stored as 0.25.
  if (DataType() == ftDate) {
    Value = std::trunc(Value);
  } else if (DataType() == ftTime) {
    Value = std::fabs(Value - std::trunc(Value));
  }
  SetStored(TDbValue(static_cast<double>(Value)));
}

void TDateTimeField::SetAsString(const AnsiString& Value) {
  if (Trim(Value).empty()) {
    Clear();
    return;
  }
  TDateTime d = 0;
  // The parser follows the field type, so a date field reads its input as a date alone.
  // SetAsDateTime then drops any part that does not belong.
  switch (DataType()) {
    case ftDate:
      if (!TryStrToDate(Value, d)) ConvertError(Value, "date");
      break;
    case ftTime:
      if (!TryStrToTime(Value, d)) ConvertError(Value, "time");
      break;
    default:
      if (!TryStrToDateTime(Value, d)) ConvertError(Value, "date and time");
      break;
  }
  SetAsDateTime(d);
}

AnsiString TDateTimeField::GetText(bool DisplayText) const {
  if (IsNull()) return "";
  TDateTime v = AsDateTime();
  // The display format applies to display only. Edit text keeps the regular date and time formats,
  // as SetAsString has to parse it again.
  if (DisplayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, v);
  switch (DataType()) {
    case ftDate: return FormatDateTime(FormatSettings.ShortDateFormat, v);
    case ftTime: return FormatDateTime(FormatSettings.LongTimeFormat, v);
    default: return FormatDateTime("c", v);
  }
}

// ---- blobs ----

TBlobField::TBlobField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName, TFieldType ADataType)
    : TField(ADataSet, AFieldNo, AFieldName, ADataType, 0) {}
TMemoField::TMemoField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TBlobField(ADataSet, AFieldNo, AFieldName, ftMemo) {}
TGraphicField::TGraphicField(TDataSet* ADataSet, Integer AFieldNo, const AnsiString& AFieldName)
    : TBlobField(ADataSet, AFieldNo, AFieldName, ftGraphic) {}

void TBlobField::SetAsString(const AnsiString& Value) { SetStored(TDbValue::Blob(Value)); }
// The content may be binary, so a fixed marker stands in for it, for display and editing alike.
// Null gives an empty string, which lets a grid show whether there is content.
AnsiString TBlobField::GetText(bool) const { return IsNull() ? AnsiString() : AnsiString("(BLOB)"); }

// Memos undo both blob choices: the value is stored as ordinary text, and GetText shows the
// content itself.
void TMemoField::SetAsString(const AnsiString& Value) { SetStored(TDbValue(Value)); }
AnsiString TMemoField::GetText(bool) const { return AsString(); }

}  // namespace vcl
