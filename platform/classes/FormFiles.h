// The two forms of a form file, the binary form resource (signature "TPF0") and its text form
// (`object Name: TClass ... end`), as one tree of objects and tagged values that both readers fill
// and both writers print, so the converters between them lose nothing, even for classes this
// program does not know.
#pragma once

#include <array>
#include <vector>

#include "platform/classes/Streams.h"

namespace vcl {

// Raised by the text reader; the message ends with " on line N".
VCL_DECLARE_EXCEPTION(EParserError, Exception);

// The one-byte tags of values in the binary form.
enum TValueType : Byte {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// Object flags in the binary form (a prefix byte $F0 + flags before the class name).
enum : Byte { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct TFormProperty;
struct TFormCollectionItem;

struct TFormValue {
  TValueType Type = vaNull;
  Int64 Int = 0;                   // integers; currency as its scaled 64-bit image
  double Float = 0;                // single, double, date
  std::array<Byte, 10> Ext{};      // extended, as its 10-byte image
  AnsiString Str;                  // strings, identifiers, UTF-8 bytes, binary data
  std::vector<Word> Wide;          // wide strings
  std::vector<AnsiString> Names;   // set elements
  std::vector<TFormValue> Items;   // list elements
  std::vector<TFormCollectionItem> Collection;
  Integer Line = 0;                // in the text form, 0 when read from the binary form

  // Collection holds a type completed below; the members that destroy or copy it are defined
  // after it, which Clang's library needs.
  TFormValue();
  TFormValue(const TFormValue&);
  TFormValue(TFormValue&&) noexcept;
  TFormValue& operator=(const TFormValue&);
  TFormValue& operator=(TFormValue&&) noexcept;
  ~TFormValue();

  static TFormValue Integer64(Int64 V);  // the smallest integer tag that holds V
  static TFormValue Ident(const AnsiString& V);
  static TFormValue String(const AnsiString& V);  // short or long string by length
  static TFormValue Boolean(bool V);
  static TFormValue ExtendedValue(Extended V);
  static TFormValue Of(TValueType T);
  bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
  bool IsString() const { return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String; }
  // The value of any string tag as bytes of the ANSI code page (characters outside it become '?').
  AnsiString AsAnsi() const;
  // Single, double, date, extended, currency or integer as a float.
  Extended AsFloat() const;
};

struct TFormProperty {
  AnsiString Name;  // dotted for sub-objects: "Font.Name", "Items.Strings"
  TFormValue Value;
  Integer Line = 0;
};

struct TFormCollectionItem {
  bool HasIndex = false;
  TFormValue Index;
  std::vector<TFormProperty> Props;
};

inline TFormValue::TFormValue() = default;
inline TFormValue::TFormValue(const TFormValue&) = default;
inline TFormValue::TFormValue(TFormValue&&) noexcept = default;
inline TFormValue& TFormValue::operator=(const TFormValue&) = default;
inline TFormValue& TFormValue::operator=(TFormValue&&) noexcept = default;
inline TFormValue::~TFormValue() = default;
inline TFormValue TFormValue::Of(TValueType T) {
  TFormValue v;
  v.Type = T;
  return v;
}
inline TFormValue TFormValue::Boolean(bool V) { return Of(V ? vaTrue : vaFalse); }

struct TFormObject {
  Byte Flags = 0;
  TFormValue Position;  // with ffChildPos
  AnsiString ClassName;
  AnsiString Name;
  std::vector<TFormProperty> Props;
  std::vector<TFormObject> Children;
  Integer Line = 0;
};

// Readers raise EReadError (binary, naming the offset) or EParserError (text, naming the line) for
// input that is not a well-formed form file; nothing is read past the object's end.
TFormObject ReadFormBinary(TStream& Stream);  // from "TPF0"
TFormObject ReadFormText(TStream& Stream);
void WriteFormBinary(const TFormObject& Obj, TStream& Stream);  // with "TPF0"
void WriteFormText(const TFormObject& Obj, TStream& Stream);

// The resource header the designer puts before the binary form in form files: $FF, type 10
// (RCDATA), the root's class name in capitals, flags $1030 and the data size.
void WriteResourceHeader(TStream& Stream, const AnsiString& Name, Cardinal Size);
// Skips a resource header at the stream's position when there is one; false when there is none.
bool SkipResourceHeader(TStream& Stream);

enum TFormFileFormat { sfBinary, sfText };
// Looks at the bytes at the stream's position without moving it.
TFormFileFormat DetectFormFormat(TStream& Stream);

// Binary (with or without a resource header) to text, and text to the binary form with a
// resource header, from the input's position to the output's.
void ObjectResourceToText(TStream& Input, TStream& Output);
void ObjectTextToResource(TStream& Input, TStream& Output);
// The same without resource headers.
void ObjectBinaryToText(TStream& Input, TStream& Output);
void ObjectTextToBinary(TStream& Input, TStream& Output);

}  // namespace vcl
