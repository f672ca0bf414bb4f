// A typed array on a form: a non-visual component holding an extended array whose element type
// the designer picks, filled from default lines when the form is loaded and read and written
// through accessors of each width, with indices that start at StartAt.
#pragma once

#include <cstring>
#include <memory>

#include "containers/kvDynarr.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignEditors.h"
#include "platform/system/FloatCodec.h"

namespace kvDyncmp {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Extended;
using vcl::Integer;
using vcl::Longint;
using vcl::Smallint;
using vcl::Word;

enum TDynType {
  dtCustom, dtBoolean, dtByte, dtChar, dtShortint, dtWord, dtSmallint, dtLongint,
  dtSingle, dtDouble, dtReal, dtExtended, dtPointer
};
VCL_ENUM_NAMES(TDynType, "dtCustom", "dtBoolean", "dtByte", "dtChar", "dtShortint", "dtWord", "dtSmallint",
               "dtLongint", "dtSingle", "dtDouble", "dtReal", "dtExtended", "dtPointer")

// The element bytes SetDynType gives a type (dtCustom keeps the size it has: 0 here). Pointers are
// native addresses, as in the arrays' pointer keys.
Longint DynTypeSize(TDynType Type);

class TkvDynComp : public vcl::TComponent {
  VCL_CLASS(TkvDynComp, vcl::TComponent)
 public:
  explicit TkvDynComp(vcl::TComponent* AOwner);
  ~TkvDynComp() override;

  void Loaded() override;

  TDynType ArrayType() const { return FArrayType; }
  void SetDynType(TDynType Value);
  Longint ItemSize() const { return FItemSize; }
  // Refused with a warning (and nothing changed) unless the array is dtCustom.
  void SetDynSize(Longint Value);
  Longint MaxItems() const { return FMaxItems; }
  // Read-only: says so and changes nothing.
  void SetMaxItems(Longint Value);
  vcl::TStrings* Defaults() const { return FDefaults.get(); }
  void SetDefaults(vcl::TStrings* Value);
  Byte StartAt() const { return FStartAt; }
  void SetStartAt(Byte Value) { FStartAt = Value; }
  // ItemSize is written to form files only for dtCustom arrays.
  bool StoreGen() const { return FArrayType == dtCustom; }

  // The array, once Loaded made it (null before).
  kvDynarr::TkvDynArray* Dyn() const { return FDyn.get(); }

  void* Add(const void* Item);
  void Clear();
  void* Delete(Longint Index);
  void* Insert(Longint Index, const void* Item);
  void* Shift(Longint FromIndex, Longint ToIndex);
  void* Swap(Longint I, Longint J);
  void* Sort(Word Offset, kvDynarr::TSortType SortType);
  // Copies an array into the component's array; the persistent Assign stays as it is.
  using vcl::TComponent::Assign;
  void* Assign(const kvDynarr::TkvDynArray& Source);
  void* SaveToFile(const AnsiString& FileName);
  void* LoadFromFile(const AnsiString& FileName);
  void* SaveToStream(vcl::TStream& Stream);
  void* LoadFromStream(vcl::TStream& Stream);
  void LoadDefaults();
  void AddDefaults();

  Smallint Count() const;
  Longint GetLow() const { return FStartAt; }
  Longint GetHigh() const { return Longint(FStartAt) + Count() - 1; }
  void* GetMain(Longint Index) const;

  bool GetBoolean(Longint Index) const { return get<Byte>(Index) != 0; }
  void SetBoolean(Longint Index, bool Value) { set<Byte>(Index, Value ? 1 : 0); }
  Byte GetByte(Longint Index) const { return get<Byte>(Index); }
  void SetByte(Longint Index, Byte Value) { set(Index, Value); }
  char GetChar(Longint Index) const { return get<char>(Index); }
  void SetChar(Longint Index, char Value) { set(Index, Value); }
  signed char GetShortint(Longint Index) const { return get<signed char>(Index); }
  void SetShortint(Longint Index, signed char Value) { set(Index, Value); }
  Word GetWord(Longint Index) const { return get<Word>(Index); }
  void SetWord(Longint Index, Word Value) { set(Index, Value); }
  Smallint GetSmallint(Longint Index) const { return get<Smallint>(Index); }
  void SetSmallint(Longint Index, Smallint Value) { set(Index, Value); }
  Longint GetLongint(Longint Index) const { return get<Longint>(Index); }
  void SetLongint(Longint Index, Longint Value) { set(Index, Value); }
  float GetSingle(Longint Index) const { return get<float>(Index); }
  void SetSingle(Longint Index, float Value) { set(Index, Value); }
  double GetDouble(Longint Index) const { return get<double>(Index); }
  void SetDouble(Longint Index, double Value) { set(Index, Value); }
  vcl::TReal48 GetReal(Longint Index) const { return get<vcl::TReal48>(Index); }
  void SetReal(Longint Index, const vcl::TReal48& Value) { set(Index, Value); }
  Extended GetExtended(Longint Index) const;
  void SetExtended(Longint Index, Extended Value);
  void* GetPointer(Longint Index) const { return get<void*>(Index); }
  void SetPointer(Longint Index, void* Value) { set(Index, Value); }

  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  // The array's own index of an external one; raises "DynComp: Index out of Bounds." outside.
  Longint inner(Longint Index) const;
  kvDynarr::TkvDynArray& dyn() const;
  template <typename T>
  T get(Longint Index) const {
    T v;
    std::memcpy(&v, GetMain(Index), sizeof v);
    return v;
  }
  template <typename T>
  void set(Longint Index, const T& Value) {
    std::memcpy(GetMain(Index), &Value, sizeof Value);
  }

  TDynType FArrayType = dtByte;
  Longint FItemSize = 1;
  Longint FMaxItems = 0;
  std::unique_ptr<vcl::TStringList> FDefaults;
  Byte FStartAt = 0;
  std::unique_ptr<kvDynarr::TkvDynArray> FDyn;
};

// Double-clicking a typed array opens the editor of its Defaults lines.
class TDynEditor : public vcl::TDefaultEditor {
  VCL_CLASS(TDynEditor, vcl::TDefaultEditor)
 public:
  using vcl::TDefaultEditor::TDefaultEditor;

 protected:
  void EditProperty(vcl::TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) override;
};

// Puts TkvDynComp on the "KVD" page with its component editor.
void Register();

}  // namespace kvDyncmp
