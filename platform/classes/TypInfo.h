// Published properties: the table each class keeps of the properties that form files store and the
// designer edits (name, kind, accessors, stream default, stored rule), and generic access to them by
// name, as values or as text. A class declares its table in one block next to the class:
//
//   static const TPropertyTable* OwnPublishedProperties() {
//     static const TPropertyTable t{
//         Prop("Percent", &TkvMeter::Percent, &TkvMeter::SetPercent, Default(0)),
//         Prop("Font", &TkvLabel::Font, &TkvLabel::SetFont, Stored(&TkvLabel::StoreFont)),
//         Event("OnChange", &TkvMeter::OnChange)};
//     return &t;
//   }
//
// Enumerations name their values once with VCL_ENUM_NAMES(TBevelStyle, "bvNone", "bvLowered", ...)
// right after the enumeration, in the same namespace.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/classes/Classes.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EPropertyError, Exception);

enum TPropKind {
  pkInteger,      // signed or unsigned integer of 8, 16 or 32 bits (OrdType)
  pkInt64,        // 64-bit integer
  pkChar,         // one byte
  pkEnumeration,  // EnumType names the values
  pkBoolean,
  pkSet,          // set of EnumType; the value is the bit mask
  pkFloat,        // FloatType says which
  pkString,
  pkDateTime,     // a TDateTime (double)
  pkClass,        // an owned persistent sub-object (TFont, TStrings, TBitmap, ...), ClassType
  pkComponent,    // a reference to another component, written by name
  pkEvent,        // a std::function member, written by the name of its handler
};

enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftCurr };

// The names of an enumeration's values, first value 0.
struct TEnumInfo {
  const char* TypeName;
  std::vector<const char*> Names;
  // Case-insensitive; -1 when the name is not a value.
  Integer IndexOf(const AnsiString& Name) const;
  AnsiString NameOf(Int64 Value) const;  // "" outside the range
};

// Declares the value names of enumeration E for property tables (found by argument-dependent lookup).
#define VCL_ENUM_NAMES(E, ...)                                  \
  inline const ::vcl::TEnumInfo& VclEnumInfo(E) {               \
    static const ::vcl::TEnumInfo info{#E, {__VA_ARGS__}};      \
    return info;                                                \
  }

// Identifiers that an integer property accepts and writes in place of some values (colours,
// cursors): `Color = clBtnFace`.
struct TIdentMapEntry {
  Longint Value;
  const char* Name;
};

// What a property holds, handed to and from generic access: nothing, an ordinal (integers,
// characters, enumerations, Booleans, set masks), a float, a string (also event handler names),
// or an object (sub-objects and component references).
class TValue {
 public:
  TValue() = default;
  static TValue Ordinal(Int64 V) { return TValue(V); }
  static TValue Float(Extended V) { return TValue(V); }
  static TValue String(AnsiString V) { return TValue(std::move(V)); }
  static TValue Object(TObject* V) { return TValue(V); }

  bool IsEmpty() const { return v_.index() == 0; }
  bool IsOrdinal() const { return v_.index() == 1; }
  bool IsFloat() const { return v_.index() == 2; }
  bool IsString() const { return v_.index() == 3; }
  bool IsObject() const { return v_.index() == 4; }
  // Ordinals convert to floats; anything else raises EPropertyError "Invalid property value".
  Int64 AsOrdinal() const;
  Extended AsFloat() const;
  const AnsiString& AsString() const;
  TObject* AsObject() const;
  friend bool operator==(const TValue&, const TValue&) = default;

 private:
  template <typename T>
  explicit TValue(T V) : v_(std::move(V)) {}
  std::variant<std::monostate, Int64, Extended, AnsiString, TObject*> v_;
};

enum TStoredRule { srAlways, srNever, srPredicate };

struct TPropInfo {
  AnsiString Name;
  TPropKind Kind = pkInteger;
  TOrdType OrdType = otSLong;
  TFloatType FloatType = ftExtended;
  const TEnumInfo* EnumType = nullptr;    // enumeration, or the element type of a set
  const TClassInfo* ClassType = nullptr;  // sub-object or component class
  const TIdentMapEntry* Idents = nullptr;
  size_t IdentCount = 0;
  std::function<TValue(TPersistent*)> Getter;
  std::function<void(TPersistent*, const TValue&)> Setter;  // empty: read-only
  // A value equal to the default is not written to form files.
  std::optional<TValue> Default;
  TStoredRule Stored = srAlways;
  std::function<bool(TPersistent*)> StoredPredicate;
  // Events: binds a handler (a std::any holding the event's std::function type) or clears it (null).
  // Returns false when the handler has another type.
  std::function<bool(TPersistent*, const std::any*)> BindEvent;
  std::function<bool(TPersistent*)> EventAssigned;
  // The event's std::function type, for tools that write handlers of the right signature.
  const std::type_info* EventType = nullptr;

  bool IsReadOnly() const { return !Setter; }
};

struct TPropertyTable {
  TPropertyTable(std::initializer_list<TPropInfo> Items) : Props(Items) {}
  std::vector<TPropInfo> Props;
};

// ---- declaring properties ----

struct TDefaultOption {
  TValue Value;
};
struct TStoredOption {
  TStoredRule Rule;
  std::function<bool(TPersistent*)> Predicate;
};
struct TKindOption {
  TPropKind Kind;
  TFloatType FloatType;
};
struct TIdentsOption {
  const TIdentMapEntry* Idents;
  size_t Count;
};

namespace detail {
template <typename T>
struct IsSet : std::false_type {};
template <typename E>
struct IsSet<Set<E>> : std::true_type {
  using Element = E;
};

template <typename T>
TValue ToValue(const T& V) {
  if constexpr (std::is_same_v<T, bool>)
    return TValue::Ordinal(V ? 1 : 0);
  else if constexpr (std::is_same_v<T, char>)
    return TValue::Ordinal(static_cast<unsigned char>(V));
  else if constexpr (std::is_enum_v<T>)
    return TValue::Ordinal(static_cast<Int64>(V));
  else if constexpr (std::is_integral_v<T>)
    return TValue::Ordinal(static_cast<Int64>(V));
  else if constexpr (IsSet<T>::value)
    return TValue::Ordinal(static_cast<Int64>(V.Bits()));
  else if constexpr (std::is_floating_point_v<T>)
    return TValue::Float(static_cast<Extended>(V));
  else if constexpr (std::is_convertible_v<T, AnsiString>)
    return TValue::String(AnsiString(V));
  else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
    return TValue::Object(const_cast<TObject*>(static_cast<const TObject*>(V)));
  else
    static_assert(sizeof(T) == 0, "no property kind for this type");
}

// Raises EPropertyError "Invalid property value" when V does not fit the type.
void CheckOrdinalRange(Int64 V, Int64 Lo, Int64 Hi);

template <typename T>
T FromValue(const TValue& V, const TClassInfo* ClassType) {
  (void)ClassType;
  if constexpr (std::is_same_v<T, bool>) {
    return V.AsOrdinal() != 0;
  } else if constexpr (std::is_same_v<T, char>) {
    Int64 n = V.AsOrdinal();
    CheckOrdinalRange(n, 0, 255);
    return static_cast<char>(static_cast<unsigned char>(n));
  } else if constexpr (std::is_enum_v<T>) {
    Int64 n = V.AsOrdinal();
    CheckOrdinalRange(n, 0, static_cast<Int64>(VclEnumInfo(T{}).Names.size()) - 1);
    return static_cast<T>(n);
  } else if constexpr (std::is_integral_v<T>) {
    Int64 n = V.AsOrdinal();
    if constexpr (sizeof(T) < 8)
      CheckOrdinalRange(n, static_cast<Int64>(std::numeric_limits<T>::min()), static_cast<Int64>(std::numeric_limits<T>::max()));
    return static_cast<T>(n);
  } else if constexpr (IsSet<T>::value) {
    auto bits = static_cast<std::uint64_t>(V.AsOrdinal());
    size_t n = VclEnumInfo(typename IsSet<T>::Element{}).Names.size();
    if (n < 64 && (bits >> n) != 0) CheckOrdinalRange(1, 0, 0);
    return T::FromBits(bits);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(V.AsFloat());
  } else if constexpr (std::is_same_v<T, AnsiString>) {
    return V.AsString();
  } else if constexpr (std::is_pointer_v<T>) {
    TObject* o = V.AsObject();
    if (!o) return nullptr;
    auto* t = dynamic_cast<T>(o);
    if (!t) throw EPropertyError("Invalid property value");
    return t;
  } else {
    static_assert(sizeof(T) == 0, "no property kind for this type");
  }
}

template <typename F>
struct GetterTraits : GetterTraits<decltype(&F::operator())> {};
template <typename C, typename R>
struct GetterTraits<R (C::*)() const> {
  using Class = C;
  using Type = std::remove_cvref_t<R>;
};
template <typename C, typename R>
struct GetterTraits<R (C::*)() const noexcept> : GetterTraits<R (C::*)() const> {};
template <typename C, typename R>
struct GetterTraits<R (C::*)()> : GetterTraits<R (C::*)() const> {};
// Lambdas and function objects taking the object: [](TGlyphList* g) { return g->Glyph(1); }
template <typename L, typename R, typename C>
struct GetterTraits<R (L::*)(C*) const> {
  using Class = C;
  using Type = std::remove_cvref_t<R>;
};
template <typename C, typename R>
struct GetterTraits<R (*)(C*)> {
  using Class = C;
  using Type = std::remove_cvref_t<R>;
};

template <typename S>
struct SetterClass {
  using Class = void;
};
template <typename C, typename R, typename A>
struct SetterClass<R (C::*)(A)> {
  using Class = C;
};

template <typename O>
void ApplyOption(TPropInfo& Info, O&& Option) {
  using T = std::remove_cvref_t<O>;
  if constexpr (std::is_same_v<T, TDefaultOption>) {
    Info.Default = Option.Value;
  } else if constexpr (std::is_same_v<T, TStoredOption>) {
    Info.Stored = Option.Rule;
    Info.StoredPredicate = Option.Predicate;
  } else if constexpr (std::is_same_v<T, TKindOption>) {
    Info.Kind = Option.Kind;
    Info.FloatType = Option.FloatType;
  } else if constexpr (std::is_same_v<T, TIdentsOption>) {
    Info.Idents = Option.Idents;
    Info.IdentCount = Option.Count;
  } else {
    static_assert(sizeof(T) == 0, "unknown property option");
  }
}

template <typename T>
void DescribeType(TPropInfo& Info) {
  if constexpr (std::is_same_v<T, bool>) {
    Info.Kind = pkBoolean;
  } else if constexpr (std::is_same_v<T, char>) {
    Info.Kind = pkChar;
  } else if constexpr (std::is_enum_v<T>) {
    Info.Kind = pkEnumeration;
    Info.EnumType = &VclEnumInfo(T{});
  } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
    Info.Kind = pkInt64;
  } else if constexpr (std::is_integral_v<T>) {
    Info.Kind = pkInteger;
    constexpr bool s = std::is_signed_v<T>;
    Info.OrdType = sizeof(T) == 1 ? (s ? otSByte : otUByte) : sizeof(T) == 2 ? (s ? otSWord : otUWord) : (s ? otSLong : otULong);
  } else if constexpr (IsSet<T>::value) {
    Info.Kind = pkSet;
    Info.EnumType = &VclEnumInfo(typename IsSet<T>::Element{});
  } else if constexpr (std::is_floating_point_v<T>) {
    Info.Kind = pkFloat;
    Info.FloatType = sizeof(T) == 4 ? ftSingle : sizeof(T) == 8 ? ftDouble : ftExtended;
  } else if constexpr (std::is_same_v<T, AnsiString>) {
    Info.Kind = pkString;
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TComponent, std::remove_pointer_t<T>>) {
    Info.Kind = pkComponent;
    Info.ClassType = &std::remove_pointer_t<T>::StaticClass();
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TPersistent, std::remove_pointer_t<T>>) {
    Info.Kind = pkClass;
    Info.ClassType = &std::remove_pointer_t<T>::StaticClass();
  } else {
    static_assert(sizeof(T) == 0, "no property kind for this type");
  }
}

template <typename T>
struct IsEventFunction : std::false_type {};
template <typename Sig>
struct IsEventFunction<std::function<Sig>> : std::true_type {};
}  // namespace detail

// The value not written to form files.
template <typename T>
TDefaultOption Default(const T& Value) {
  return {detail::ToValue(Value)};
}
// Always written (true, the rule without an option) or never (false).
inline TStoredOption Stored(bool Always) { return {Always ? srAlways : srNever, nullptr}; }
// Written when the predicate (a member such as StoreFont) says so.
template <typename C>
TStoredOption Stored(bool (C::*Predicate)() const) {
  return {srPredicate, [Predicate](TPersistent* O) { return (static_cast<C*>(O)->*Predicate)(); }};
}
template <typename C>
TStoredOption Stored(bool (C::*Predicate)()) {
  return {srPredicate, [Predicate](TPersistent* O) { return (static_cast<C*>(O)->*Predicate)(); }};
}
// A double that holds a TDateTime, or a currency amount.
inline TKindOption AsDateTime() { return {pkDateTime, ftDouble}; }
inline TKindOption AsCurrency() { return {pkFloat, ftCurr}; }
template <size_t N>
TIdentsOption IntIdents(const TIdentMapEntry (&Idents)[N]) {
  return {Idents, N};
}

// A published property from a getter and a setter: member functions (`&TkvMeter::Percent`,
// `&TkvMeter::SetPercent`) or lambdas taking the object. The kind follows from the getter's type.
// A setter of nullptr makes the property read-only (sub-objects edited in place).
template <typename G, typename S, typename... Opts>
TPropInfo Prop(const char* Name, G Getter, S Setter, Opts&&... Options) {
  using GT = detail::GetterTraits<G>;
  using T = typename GT::Type;
  using SC = typename detail::SetterClass<S>::Class;
  using C = std::conditional_t<!std::is_void_v<SC> && std::is_base_of_v<typename GT::Class, SC>, SC, typename GT::Class>;
  static_assert(std::is_base_of_v<TPersistent, C>, "published properties belong to persistent classes");
  TPropInfo info;
  info.Name = Name;
  detail::DescribeType<T>(info);
  info.Getter = [Getter](TPersistent* O) -> TValue { return detail::ToValue<T>(std::invoke(Getter, static_cast<C*>(O))); };
  if constexpr (!std::is_null_pointer_v<S>) {
    const TClassInfo* ct = info.ClassType;
    info.Setter = [Setter, ct](TPersistent* O, const TValue& V) {
      std::invoke(Setter, static_cast<C*>(O), detail::FromValue<T>(V, ct));
    };
  }
  (detail::ApplyOption(info, std::forward<Opts>(Options)), ...);
  return info;
}

// An event: a std::function member bound by the name of a handler its root registered.
template <typename C, typename F>
TPropInfo Event(const char* Name, F C::*Member) {
  static_assert(detail::IsEventFunction<F>::value, "events are std::function members");
  static_assert(std::is_base_of_v<TComponent, C>, "events belong to components");
  TPropInfo info;
  info.Name = Name;
  info.Kind = pkEvent;
  info.EventType = &typeid(F);
  info.EventAssigned = [Member](TPersistent* O) { return static_cast<bool>(static_cast<C*>(O)->*Member); };
  info.BindEvent = [Member](TPersistent* O, const std::any* Handler) {
    auto* c = static_cast<C*>(O);
    if (!Handler) {
      c->*Member = nullptr;
      return true;
    }
    if (const F* f = std::any_cast<F>(Handler)) {
      c->*Member = *f;
      return true;
    }
    return false;
  };
  return info;
}

// ---- generic access ----

// Every published property of the class and its ancestors, ancestors' first, each in declaration
// order; a class that declares a property of an ancestor's name again replaces it in its place.
std::vector<const TPropInfo*> GetPropList(const TClassInfo& Class);
std::vector<const TPropInfo*> GetPropList(const TPersistent* Obj);
// Case-insensitive; null when the class has no such published property.
const TPropInfo* GetPropInfo(const TClassInfo& Class, const AnsiString& Name);
const TPropInfo* GetPropInfo(const TPersistent* Obj, const AnsiString& Name);
// Raises EPropertyError "Unknown property: NAME".
const TPropInfo& FindPropInfo(const TPersistent* Obj, const AnsiString& Name);

// Events give the name of their handler as a string.
TValue GetPropValue(TPersistent* Obj, const TPropInfo& Prop);
TValue GetPropValue(TPersistent* Obj, const AnsiString& Name);
// Raises EPropertyError for read-only properties and values the property cannot take.
void SetPropValue(TPersistent* Obj, const TPropInfo& Prop, const TValue& Value);
void SetPropValue(TPersistent* Obj, const AnsiString& Name, const TValue& Value);

// The text the designer shows and accepts: integers in decimal (or their identifier), characters
// as themselves or #nn, enumeration and Boolean values by name, sets as "[a,b]", floats with as
// many digits as they need, strings as they are, components by name, events by handler name,
// sub-objects as "(TClassName)".
AnsiString GetPropText(TPersistent* Obj, const TPropInfo& Prop);
AnsiString GetPropText(TPersistent* Obj, const AnsiString& Name);
void SetPropText(TPersistent* Obj, const TPropInfo& Prop, const AnsiString& Text);
void SetPropText(TPersistent* Obj, const AnsiString& Name, const AnsiString& Text);

// Whether the property is written to a form file: its stored rule holds and its value differs from
// its default (for events: a handler is bound by name; for components: one is referenced).
bool IsStoredProp(TPersistent* Obj, const TPropInfo& Prop);
bool IsDefaultPropValue(TPersistent* Obj, const TPropInfo& Prop);

// Binds an event to the handler of that name that Root (or, without Root, the component or one of
// its owners) registered; an empty name clears the event. An unknown name raises EPropertyError
// unless the component is being designed, where only the name is kept.
void SetEventHandler(TComponent* Obj, const TPropInfo& Prop, const AnsiString& Handler, TComponent* Root = nullptr);
AnsiString GetEventHandler(TComponent* Obj, const TPropInfo& Prop);

// Text of values for the form files and the designer.
AnsiString OrdinalToText(const TPropInfo& Prop, Int64 Value);
// False when the text is no value of the property.
bool TextToOrdinal(const TPropInfo& Prop, const AnsiString& Text, Int64& Value);
// The shortest decimal text that reads back to the same value of the given precision.
AnsiString FloatToExactText(Extended Value, TFloatType Type = ftExtended);
bool ExactTextToFloat(const AnsiString& Text, Extended& Value);
bool IdentToInt(const TPropInfo& Prop, const AnsiString& Ident, Longint& Value);
bool IntToIdent(const TPropInfo& Prop, Longint Value, AnsiString& Ident);

}  // namespace vcl
