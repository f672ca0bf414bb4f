/*
 * Wraps a raw-record array as a form component whose element type and size are set through
 * properties. The type setter derives the element size and item limit; Loaded then builds the
 * array from that size and appends one record per default line, while a component created in code
 * gets its array from the first operation that needs one. Indexed operations pass through one
 * translation from external to array index. The typed accessors copy bytes to or from the record
 * address it yields and do not consult the element type.
 */
#include "containers/kvDyncmp.h"

#include <cmath>

#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"

namespace kvDyncmp {

using namespace vcl;
using kvDynarr::EDynArrayIndexBounds;
using kvDynarr::TkvDynArray;

Longint DynTypeSize(TDynType Type) {
  switch (Type) {
    case dtCustom: return 0;
    case dtBoolean:
    case dtByte:
    case dtChar:
    case dtShortint: return 1;
    case dtWord:
    case dtSmallint: return 2;
    case dtLongint: return 8;  // 4 bytes of value, 4 unused: the files of this type rely on it
    case dtSingle: return 4;
    case dtDouble: return 8;
    case dtReal: return 6;
    case dtExtended: return 10;
    case dtPointer: return Longint(sizeof(void*));
  }
  return 0;
}

namespace {
void warn(const AnsiString& Text) { MessageDlg(Text, mtWarning, TMsgDlgButtons{mbOK}, 0); }
}  // namespace

// Going through SetDynType also fills in the item limit: 65520 for one-byte elements.
TkvDynComp::TkvDynComp(TComponent* AOwner) : TComponent(AOwner), FDefaults(std::make_unique<TStringList>()) {
  FArrayType = dtByte;
  FItemSize = 1;
  SetDynType(dtByte);
}

TkvDynComp::~TkvDynComp() = default;

// Replaces whatever array exists with an empty one, so the defaults become its only records. A
// size below 1 leaves the array alone.
void TkvDynComp::Loaded() {
  TComponent::Loaded();
  if (FItemSize >= 1) {
    FDyn = std::make_unique<TkvDynArray>(FItemSize);
    AddDefaults();
  }
}

// Changes only the component's fields; an array that already exists keeps the element size it was
// built with.
void TkvDynComp::SetDynType(TDynType Value) {
  FArrayType = Value;
  if (Value != dtCustom) FItemSize = DynTypeSize(Value);
  // Whole records that fit in 65520 bytes: 8190 for dtLongint at 8 bytes, 6552 for dtExtended at
  // 10.
  FMaxItems = FItemSize > 0 ? 65520 / FItemSize : 0;
}

void TkvDynComp::SetDynSize(Longint Value) {
  if (FArrayType != dtCustom) {
    warn("ItemSize can only be changed on Generic arrays.");
    return;
  }
  if (Value == 2147483647) {
    warn("Maximum size is 2,147,483,646.");
    return;
  }
  FItemSize = Value;
  // The type is unchanged here; the call recomputes the item limit, and dtCustom keeps the size
  // just set.
  SetDynType(FArrayType);
}

void TkvDynComp::SetMaxItems(Longint) { warn("MaxItems is read only."); }

// Copies the lines and leaves the array as it is; LoadDefaults is what refills it.
void TkvDynComp::SetDefaults(TStrings* Value) {
  if (Value && Value != FDefaults.get()) FDefaults->Assign(Value);
}

TkvDynArray& TkvDynComp::dyn() const {
  // A component made in code never saw Loaded: its array starts with the first operation that
  // needs one, with the element size set by then.
  if (!FDyn) const_cast<TkvDynComp*>(this)->FDyn = std::make_unique<TkvDynArray>(FItemSize);
  return *FDyn;
}

// With StartAt 1 and three elements, 1 to 3 become 0 to 2, while 0 and 4 raise. A missing array
// counts as empty, so every index raises.
Longint TkvDynComp::inner(Longint Index) const {
  Longint i = Index - Longint(FStartAt);
  if (i < 0 || i >= (FDyn ? FDyn->Count() : 0)) throw EDynArrayIndexBounds("DynComp: Index out of Bounds.");
  return i;
}

void* TkvDynComp::Add(const void* Item) { return dyn().Add(Item); }
void TkvDynComp::Clear() {
  if (FDyn) FDyn->Clear();
}
void* TkvDynComp::Delete(Longint Index) { return dyn().Delete(inner(Index)); }
// The index must name an existing element, so the position after the last one is refused; Add is
// the way to append.
void* TkvDynComp::Insert(Longint Index, const void* Item) { return dyn().Insert(inner(Index), Item); }
void* TkvDynComp::Shift(Longint FromIndex, Longint ToIndex) {
  // Both indices are translated before the call, so a bad one raises with nothing moved.
  Longint a = inner(FromIndex), b = inner(ToIndex);
  return dyn().Shift(a, b);
}
void* TkvDynComp::Swap(Longint I, Longint J) {
  Longint a = inner(I), b = inner(J);
  return dyn().Swap(a, b);
}
void* TkvDynComp::Sort(Word Offset, kvDynarr::TSortType SortType) { return dyn().Sort(Offset, SortType); }
void* TkvDynComp::Assign(const TkvDynArray& Source) { return dyn().Assign(Source); }
void* TkvDynComp::SaveToFile(const AnsiString& FileName) { return dyn().SaveToFile(FileName); }
void* TkvDynComp::LoadFromFile(const AnsiString& FileName) { return dyn().LoadFromFile(FileName); }
void* TkvDynComp::SaveToStream(TStream& Stream) { return dyn().SaveToStream(Stream); }
void* TkvDynComp::LoadFromStream(TStream& Stream) { return dyn().LoadFromStream(Stream); }

void TkvDynComp::LoadDefaults() {
  Clear();
  AddDefaults();
}

namespace {
// The line as a floating value, 0 when it is not one.
Extended floatOf(const AnsiString& Line) {
  AnsiString s = Trim(Line);
  if (s.empty()) return 0;
  char* end = nullptr;
  long double v = std::strtold(s.c_str(), &end);
  // The whole trimmed line must parse and be finite: "2.5" gives 2.5, but "2.5x", "inf" and "nan"
  // give 0.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return 0;
  return v;
}
}  // namespace

// Appends to what the array already holds; LoadDefaults clears first. Each line adds exactly one
// record, zero when it cannot be read, so records stay in step with lines.
void TkvDynComp::AddDefaults() {
  if (FArrayType == dtCustom || FArrayType == dtPointer) return;
  TkvDynArray& a = dyn();
  std::vector<Byte> item(size_t(a.ItemSize()), 0);
  auto put = [&](const void* Bytes, size_t N) {
    // Zeroing first clears bytes the value does not cover, such as the upper four of an 8-byte
    // dtLongint record; the copy is cut to the record's size.
    std::fill(item.begin(), item.end(), Byte(0));
    std::memcpy(item.data(), Bytes, std::min(N, item.size()));
    a.Add(item.data());
  };
  for (Integer n = 0; n < FDefaults->Count(); ++n) {
    const AnsiString line = FDefaults->Strings(n);
    switch (FArrayType) {
      case dtBoolean: {
        Byte b = SameText(line, "true") ? 1 : 0;
        put(&b, 1);
        break;
      }
      case dtChar: {
        char c = line.empty() ? '\0' : line[0];
        put(&c, 1);
        break;
      }
      case dtByte:
      case dtShortint:
      case dtWord:
      case dtSmallint:
      case dtLongint: {
        Longint v = StrToIntDef(line, 0);
        // Depends on the order of TDynType: dtByte and dtShortint come before dtWord, dtSmallint
        // after it.
        size_t width = FArrayType == dtLongint ? 4 : FArrayType >= dtWord ? 2 : 1;
        // Low byte first, so narrower types keep the low bytes: 300 is 2C 01 00 00, stored as 300
        // in a dtWord but as 44 in a dtByte.
        Byte le[4] = {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)};
        put(le, width);
        break;
      }
      case dtSingle: {
        float f = float(floatOf(line));
        put(&f, sizeof f);
        break;
      }
      case dtDouble: {
        double d = double(floatOf(line));
        put(&d, sizeof d);
        break;
      }
      case dtReal: {
        Extended v = floatOf(line);
        TReal48 r{};
        // A value beyond the 6-byte real's range is no value of the type: 0, as for text.
        if (std::fabs(v) <= Real48Max()) r = ExtendedToReal48(v);
        put(r.data(), r.size());
        break;
      }
      case dtExtended: {
        TExtended80 e = ExtendedToBytes(floatOf(line));
        put(e.data(), e.size());
        break;
      }
      // Not reached, since both types return before the loop.
      case dtCustom:
      case dtPointer: break;
    }
  }
}

Smallint TkvDynComp::Count() const { return FDyn ? Smallint(FDyn->Count()) : Smallint(0); }

// The address points into the array's own block, so it may go stale once records are added or
// removed.
void* TkvDynComp::GetMain(Longint Index) const { return FDyn->GetItems(inner(Index)); }

Extended TkvDynComp::GetExtended(Longint Index) const { return BytesToExtended(static_cast<const Byte*>(GetMain(Index))); }

// Writes ten bytes, so the record must be at least that long, as dtExtended records are.
void TkvDynComp::SetExtended(Longint Index, Extended Value) {
  TExtended80 e = ExtendedToBytes(Value);
  std::memcpy(GetMain(Index), e.data(), e.size());
}

// ItemSize is stored for dtCustom alone because the other types derive it, and MaxItems is always
// derived. The declared defaults must match the constructor's values, since a property equal to
// its default is left out of the form file.
const TPropertyTable* TkvDynComp::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("ArrayType", &TkvDynComp::ArrayType, &TkvDynComp::SetDynType, Default(dtByte)),
      Prop("ItemSize", &TkvDynComp::ItemSize, &TkvDynComp::SetDynSize, Stored(&TkvDynComp::StoreGen)),
      Prop("MaxItems", &TkvDynComp::MaxItems, &TkvDynComp::SetMaxItems, Stored(false)),
      Prop("Defaults", &TkvDynComp::Defaults, &TkvDynComp::SetDefaults),
      Prop("StartAt", &TkvDynComp::StartAt, &TkvDynComp::SetStartAt, Default(Byte(0))),
  };
  return &t;
}

void TDynEditor::EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool&) {
  if (SameText(PropertyEditor.GetName(), "DEFAULTS")) {
    PropertyEditor.Edit();
    // Ends the walk through the properties once the Defaults editor has been shown.
    Continue = false;
  }
}

void Register() {
  RegisterComponents("KVD", {ComponentClassOf<TkvDynComp>()});
  RegisterComponentEditor<TkvDynComp, TDynEditor>();
}

}  // namespace kvDyncmp
