/*
 * Gives run-time access to the published properties of objects: lists them, reads and writes them
 * as typed values, and converts them to and from text. A property is found by walking the class
 * chain and matching names without regard to case; its TPropInfo record then drives the work, with
 * Kind choosing the branch. The text functions sit on GetPropValue and SetPropValue, which call
 * the getter or setter, or for events go through the handler names held by the component. The
 * stored rules use the same records to decide whether a property needs writing. Bad values and
 * unknown names end in EPropertyError, while the lower-level parsers and lookups report failure by
 * their result.
 */
#include "platform/classes/TypInfo.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vcl {

namespace {
// Being noreturn, it can end a value-returning function or a switch case without a return or break
// after it.
[[noreturn]] void invalidValue() { throw EPropertyError("Invalid property value"); }
}  // namespace

// The position in Names is the ordinal value itself, so the names must stand in ordinal order from
// 0. Gives -1 when no name matches.
Integer TEnumInfo::IndexOf(const AnsiString& Name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<Integer>(i);
  return -1;
}

// An ordinal outside the table gives "" instead of an error, which OrdinalToText takes as the sign
// to write the number.
AnsiString TEnumInfo::NameOf(Int64 Value) const {
  if (Value < 0 || Value >= static_cast<Int64>(Names.size())) return AnsiString();
  return Names[static_cast<size_t>(Value)];
}

// Strict: a value holding a float or a string is refused, not converted.
Int64 TValue::AsOrdinal() const {
  if (auto* p = std::get_if<Int64>(&v_)) return *p;
  invalidValue();
}

// An ordinal is widened, so a whole number can be given to a float property: 3 reads as 3.0.
// Strings are not parsed here.
Extended TValue::AsFloat() const {
  if (auto* p = std::get_if<Extended>(&v_)) return *p;
  if (auto* p = std::get_if<Int64>(&v_)) return static_cast<Extended>(*p);
  invalidValue();
}

// The reference points into this TValue, so it must not outlive it.
const AnsiString& TValue::AsString() const {
  if (auto* p = std::get_if<AnsiString>(&v_)) return *p;
  invalidValue();
}

// A held null pointer is a valid result and comes back as null; only a value of another type
// raises.
TObject* TValue::AsObject() const {
  if (auto* p = std::get_if<TObject*>(&v_)) return *p;
  invalidValue();
}

// Both ends belong to the range: with Lo 0 and Hi 255, 255 passes and 256 raises.
void detail::CheckOrdinalRange(Int64 V, Int64 Lo, Int64 Hi) {
  if (V < Lo || V > Hi) invalidValue();
}

// Holds only what this class adds, as the lookups visit the ancestors' tables themselves. The
// table is static because callers keep pointers to its records.
const TPropertyTable* TComponent::OwnPublishedProperties() {
  static const TPropertyTable t{
      // The name travels in the header of the object in form files.
      Prop("Name", &TComponent::Name, &TComponent::SetName, Stored(false)),
      Prop("Tag", &TComponent::Tag, &TComponent::SetTag, Default(0)),
  };
  return &t;
}

// ---- lists ----

std::vector<const TPropInfo*> GetPropList(const TClassInfo& Class) {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = &Class; c; c = c->Parent) chain.push_back(c);
  std::vector<const TPropInfo*> list;
  // From the root ancestor down, so inherited properties come first and a later table can override
  // an earlier one.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->Properties) continue;
    const TPropertyTable* table = (*it)->Properties();
    if (!table) continue;
    for (const TPropInfo& p : table->Props) {
      bool replaced = false;
      for (auto& q : list)
        if (SameText(q->Name, p.Name)) {
          // A redeclared property takes over the ancestor's slot: the list keeps one entry per
          // name, in the ancestor's position but with the descendant's record.
          q = &p;
          replaced = true;
          break;
        }
      if (!replaced) list.push_back(&p);
    }
  }
  return list;
}

std::vector<const TPropInfo*> GetPropList(const TPersistent* Obj) {
  return Obj ? GetPropList(Obj->ClassInfo()) : std::vector<const TPropInfo*>{};
}

// Gives the same record that GetPropList would list for the name, or null when no class in the
// chain declares it.
const TPropInfo* GetPropInfo(const TClassInfo& Class, const AnsiString& Name) {
  // The most derived declaration wins, so search from the class towards its ancestors.
  for (const TClassInfo* c = &Class; c; c = c->Parent) {
    if (!c->Properties) continue;
    if (const TPropertyTable* table = c->Properties())
      for (const TPropInfo& p : table->Props)
        if (SameText(p.Name, Name)) return &p;
  }
  return nullptr;
}

const TPropInfo* GetPropInfo(const TPersistent* Obj, const AnsiString& Name) {
  return Obj ? GetPropInfo(Obj->ClassInfo(), Name) : nullptr;
}

// For callers that need the property to exist. A null Obj also ends in the "Unknown property"
// error, since GetPropInfo gives null for it.
const TPropInfo& FindPropInfo(const TPersistent* Obj, const AnsiString& Name) {
  if (const TPropInfo* p = GetPropInfo(Obj, Name)) return *p;
  throw EPropertyError("Unknown property: " + Name);
}

// ---- values ----

TValue GetPropValue(TPersistent* Obj, const TPropInfo& Prop) {
  // An event's value is the name of its handler, so the getter is bypassed. An object that is not
  // a component has no handler names and gives "".
  if (Prop.Kind == pkEvent) {
    auto* c = dynamic_cast<TComponent*>(Obj);
    return TValue::String(c ? GetEventHandler(c, Prop) : AnsiString());
  }
  return Prop.Getter(Obj);
}

TValue GetPropValue(TPersistent* Obj, const AnsiString& Name) { return GetPropValue(Obj, FindPropInfo(Obj, Name)); }

void SetPropValue(TPersistent* Obj, const TPropInfo& Prop, const TValue& Value) {
  if (Prop.Kind == pkEvent) {
    auto* c = dynamic_cast<TComponent*>(Obj);
    if (!c) invalidValue();
    // An empty value clears the event. No Root is passed, so the handler is looked up from the
    // component through its owners.
    SetEventHandler(c, Prop, Value.IsEmpty() ? AnsiString() : Value.AsString());
    // During reading the kept values must survive; outside it a new handler makes the one kept
    // under this name obsolete.
    if (!c->ComponentState().Contains(csReading)) c->ForgetKeptValue(Prop.Name);
    return;
  }
  if (!Prop.Setter) throw EPropertyError("Property " + Prop.Name + " is read-only");
  // Runs before the kept value is dropped, so a setter that raises leaves that value in place.
  Prop.Setter(Obj, Value);
  // A value kept from a form file for this property would otherwise be written in place of the new one.
  if (auto* c = dynamic_cast<TComponent*>(Obj); c && c->KeptFormData() && !c->ComponentState().Contains(csReading))
    c->ForgetKeptValue(Prop.Name);
}

void SetPropValue(TPersistent* Obj, const AnsiString& Name, const TValue& Value) {
  SetPropValue(Obj, FindPropInfo(Obj, Name), Value);
}

// ---- events ----

AnsiString GetEventHandler(TComponent* Obj, const TPropInfo& Prop) {
  AnsiString name = Obj->EventHandlerName(Prop.Name);
  // A handler assigned in code has no name to write; a cleared event forgets its old one.
  if (!name.empty() && Prop.EventAssigned && !Prop.EventAssigned(Obj) && !Obj->ComponentState().Contains(csDesigning))
    return AnsiString();
  return name;
}

void SetEventHandler(TComponent* Obj, const TPropInfo& Prop, const AnsiString& Handler, TComponent* Root) {
  if (Handler.empty()) {
    // Both halves are cleared, the binding and the recorded name; GetEventHandler would otherwise
    // still see a name in design mode.
    Prop.BindEvent(Obj, nullptr);
    Obj->SetEventHandlerName(Prop.Name, AnsiString());
    return;
  }
  const std::any* method = nullptr;
  // With a Root only its methods count. Without one the search starts at the component itself and
  // moves up the owners, so the nearest match wins.
  if (Root) {
    method = Root->FindMethod(Handler);
  } else {
    for (TComponent* c = Obj; c && !method; c = c->Owner()) method = c->FindMethod(Handler);
  }
  if (!method) {
    // A handler that cannot be found is an error at run time, but in design mode its name is kept
    // without binding so that it can still be shown and written.
    bool designing = Obj->ComponentState().Contains(csDesigning) || (Root && Root->ComponentState().Contains(csDesigning));
    if (!designing) throw EPropertyError("Method " + Handler + " not found");
    Obj->SetEventHandlerName(Prop.Name, Handler);
    return;
  }
  // Binding comes before the name is recorded: a method that does not fit raises and leaves the
  // recorded name as it was.
  if (!Prop.BindEvent(Obj, method)) throw EPropertyError("Method " + Handler + " does not fit event " + Prop.Name);
  Obj->SetEventHandlerName(Prop.Name, Handler);
}

// ---- stored rules ----

bool IsDefaultPropValue(TPersistent* Obj, const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case pkEvent: {
      auto* c = dynamic_cast<TComponent*>(Obj);
      return !c || GetEventHandler(c, Prop).empty();
    }
    case pkComponent:
      return Prop.Getter(Obj).AsObject() == nullptr;
    case pkClass:
      // An owned or nested object is not compared here, so the Stored rule alone decides for it.
      return false;
    default:
      return Prop.Default && *Prop.Default == Prop.Getter(Obj);
  }
}

// The Stored rule can only veto; a property that passes it must still differ from its default.
// Tag, declared with Default(0), is skipped at 0 and stored at 7.
bool IsStoredProp(TPersistent* Obj, const TPropInfo& Prop) {
  switch (Prop.Stored) {
    case srNever:
      return false;
    case srPredicate:
      if (!Prop.StoredPredicate(Obj)) return false;
      break;
    case srAlways:
      break;
  }
  return !IsDefaultPropValue(Obj, Prop);
}

// ---- text ----

bool IdentToInt(const TPropInfo& Prop, const AnsiString& Ident, Longint& Value) {
  for (size_t i = 0; i < Prop.IdentCount; ++i)
    if (SameText(Prop.Idents[i].Name, Ident)) {
      Value = Prop.Idents[i].Value;
      return true;
    }
  return false;
}

// When several identifiers share a value, the first in the table is the one written.
bool IntToIdent(const TPropInfo& Prop, Longint Value, AnsiString& Ident) {
  for (size_t i = 0; i < Prop.IdentCount; ++i)
    if (Prop.Idents[i].Value == Value) {
      Ident = Prop.Idents[i].Name;
      return true;
    }
  return false;
}

// Finds the shortest text that reads back to the same value at the property's own precision, so
// that 0.1 is not written with trailing noise digits.
AnsiString FloatToExactText(Extended Value, TFloatType Type) {
  if (std::isnan(Value)) return "NAN";
  // Beyond every range, so it reads back as infinity wherever a number is read.
  if (std::isinf(Value)) return Value < 0 ? "-1e99999" : "1e99999";
  char buf[64];
  int maxDigits = Type == ftSingle ? 9 : Type == ftDouble || Type == ftCurr ? 17 : 21;
  // Tries one more digit at a time. A double 0.1 already matches at 15 digits; one third needs 16,
  // as 0.333333333333333 reads back as a different double. If no try matches, the text with the
  // most digits stands.
  for (int digits = Type == ftSingle ? 6 : 15; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, Value);
    Extended back = std::strtold(buf, nullptr);
    bool same = Type == ftSingle   ? static_cast<float>(back) == static_cast<float>(Value)
                : Type == ftDouble ? static_cast<double>(back) == static_cast<double>(Value)
                                   : back == Value;
    if (same) break;
  }
  AnsiString s = buf;
  // A float keeps a decimal point so the text cannot be taken for an integer.
  if (s.find_first_of(".eE") == AnsiString::npos) s += ".0";
  return s;
}

// Reads what FloatToExactText writes, and also INF and -INF. Value is set only on success.
bool ExactTextToFloat(const AnsiString& Text, Extended& Value) {
  AnsiString t = Trim(Text);
  if (SameText(t, "NAN")) {
    Value = std::numeric_limits<Extended>::quiet_NaN();
    return true;
  }
  if (SameText(t, "INF") || SameText(t, "-INF")) {
    Value = t[0] == '-' ? -std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::infinity();
    return true;
  }
  if (t.empty()) return false;
  // strtold by itself would also take hexadecimal numbers and words such as "infinity"; this
  // filter limits the text to plain decimal notation.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  errno = 0;
  Extended v = std::strtold(t.c_str(), &end);
  // The whole text must be consumed: "1.5e" passes the filter, but strtold stops before the "e".
  // An overflow is not refused, which is how "1e99999" becomes infinity again.
  if (end != t.c_str() + t.size()) return false;
  Value = v;
  return true;
}

AnsiString OrdinalToText(const TPropInfo& Prop, Int64 Value) {
  switch (Prop.Kind) {
    case pkBoolean:
      return Value ? "True" : "False";
    case pkChar: {
      auto c = static_cast<unsigned char>(Value);
      // Only visible ASCII, 33 to 126, stands for itself. A blank becomes "#32", which survives
      // the trimming done on reading.
      if (c > 32 && c < 127) return AnsiString(1, static_cast<char>(c));
      return "#" + IntToStr(c);
    }
    case pkEnumeration: {
      AnsiString n = Prop.EnumType ? Prop.EnumType->NameOf(Value) : AnsiString();
      return n.empty() ? IntToStr(Value) : n;
    }
    case pkSet: {
      AnsiString s = "[";
      auto bits = static_cast<std::uint64_t>(Value);
      // Bit i stands for the enumeration's ordinal i: a value of 5 has bits 0 and 2 and gives "[",
      // the names of ordinals 0 and 2 with a comma between, and "]".
      for (unsigned i = 0; i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) {
          if (s.size() > 1) s += ",";
          AnsiString n = Prop.EnumType ? Prop.EnumType->NameOf(i) : AnsiString();
          s += n.empty() ? IntToStr(i) : n;
        }
      return s + "]";
    }
    default: {
      AnsiString ident;
      // A named constant is preferred to the number; TextToOrdinal tries the same table first when
      // reading.
      if (Prop.Kind == pkInteger && IntToIdent(Prop, static_cast<Longint>(Value), ident)) return ident;
      return IntToStr(Value);
    }
  }
}

// Returns false for text that does not fit and leaves Value alone, so the caller chooses how to
// report it.
bool TextToOrdinal(const TPropInfo& Prop, const AnsiString& Text, Int64& Value) {
  AnsiString t = Trim(Text);
  switch (Prop.Kind) {
    case pkBoolean:
      if (SameText(t, "True")) return Value = 1, true;
      if (SameText(t, "False")) return Value = 0, true;
      return false;
    case pkChar:
      // A single character is tested before the "#" form, so "#" alone means that character and
      // "5" means the digit's code 53, not 5.
      if (t.size() == 1) return Value = static_cast<unsigned char>(t[0]), true;
      if (Text.size() == 1) return Value = static_cast<unsigned char>(Text[0]), true;  // a blank
      if (t.size() > 1 && t[0] == '#') {
        Integer n;
        if (TryStrToInt(t.substr(1), n) && n >= 0 && n <= 255) return Value = n, true;
      }
      return false;
    case pkEnumeration: {
      Integer i = Prop.EnumType ? Prop.EnumType->IndexOf(t) : -1;
      if (i < 0) return false;
      Value = i;
      return true;
    }
    case pkSet: {
      // The brackets are optional, but an opening one needs its partner. A lone "[" fails the test
      // on its last character, so the length taken off below cannot go under zero.
      if (!t.empty() && t.front() == '[') {
        if (t.back() != ']') return false;
        t = t.substr(1, t.size() - 2);
      }
      std::uint64_t bits = 0;
      size_t start = 0;
      while (start <= t.size()) {
        size_t comma = t.find(',', start);
        AnsiString item = Trim(t.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (!item.empty()) {
          Integer i = Prop.EnumType ? Prop.EnumType->IndexOf(item) : -1;
          // The limit of 64 keeps the shift below within the width of bits.
          if (i < 0 || i >= 64) return false;
          bits |= std::uint64_t{1} << i;
        } else if (comma != AnsiString::npos) {
          return false;
        }
        if (comma == AnsiString::npos) break;
        start = comma + 1;
      }
      Value = static_cast<Int64>(bits);
      return true;
    }
    default: {
      Longint ident;
      if (Prop.Kind == pkInteger && IdentToInt(Prop, t, ident)) return Value = ident, true;
      Int64 v;
      if (!TryStrToInt64(t, v)) return false;
      Value = v;
      return true;
    }
  }
}

AnsiString GetPropText(TPersistent* Obj, const TPropInfo& Prop) {
  TValue v = GetPropValue(Obj, Prop);
  switch (Prop.Kind) {
    case pkFloat:
    case pkDateTime:
      // Dates are written at double precision, whatever FloatType says.
      return FloatToExactText(v.AsFloat(), Prop.Kind == pkDateTime ? ftDouble : Prop.FloatType);
    case pkString:
    case pkEvent:
      return v.AsString();
    case pkClass: {
      TObject* o = v.AsObject();
      // Only the class name in parentheses, for display; SetPropText refuses text for this kind.
      return o ? "(" + o->ClassName() + ")" : AnsiString();
    }
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(v.AsObject());
      if (!c) return AnsiString();
      auto* self = dynamic_cast<TComponent*>(Obj);
      // The owner of Obj, or Obj itself when it has none, is the scope in which a plain name is
      // enough. A component with another owner is written with that owner's name in front.
      TComponent* root = self ? (self->Owner() ? self->Owner() : self) : nullptr;
      if (c->Owner() && c->Owner() != root) return c->Owner()->Name() + "." + c->Name();
      return c->Name();
    }
    default:
      return OrdinalToText(Prop, v.AsOrdinal());
  }
}

AnsiString GetPropText(TPersistent* Obj, const AnsiString& Name) { return GetPropText(Obj, FindPropInfo(Obj, Name)); }

void SetPropText(TPersistent* Obj, const TPropInfo& Prop, const AnsiString& Text) {
  switch (Prop.Kind) {
    case pkFloat:
    case pkDateTime: {
      Extended v;
      if (!ExactTextToFloat(Text, v)) invalidValue();
      SetPropValue(Obj, Prop, TValue::Float(v));
      return;
    }
    case pkString:
    case pkEvent:
      // For an event the text is the handler's name, and SetPropValue looks it up; empty text
      // unbinds the event.
      SetPropValue(Obj, Prop, TValue::String(Text));
      return;
    case pkClass:
      invalidValue();
    case pkComponent: {
      AnsiString name = Trim(Text);
      // Empty or blank text clears the reference, matching the "" that GetPropText gives for a
      // null one.
      if (name.empty()) {
        SetPropValue(Obj, Prop, TValue::Object(nullptr));
        return;
      }
      auto* self = dynamic_cast<TComponent*>(Obj);
      TComponent* root = self ? (self->Owner() ? self->Owner() : self) : nullptr;
      TComponent* found = nullptr;
      // The root is compared by name first so that a component can refer to its own owner as well
      // as to the components the owner holds. If Obj is not a component there is no root, and a
      // non-empty name is refused.
      if (root) found = SameText(root->Name(), name) ? root : root->FindComponent(name);
      if (!found) invalidValue();
      SetPropValue(Obj, Prop, TValue::Object(found));
      return;
    }
    default: {
      Int64 v;
      // The text is parsed in full before the setter runs, so unreadable text leaves the property
      // unchanged.
      if (!TextToOrdinal(Prop, Text, v)) invalidValue();
      SetPropValue(Obj, Prop, TValue::Ordinal(v));
    }
  }
}

void SetPropText(TPersistent* Obj, const AnsiString& Name, const AnsiString& Text) {
  SetPropText(Obj, FindPropInfo(Obj, Name), Text);
}

}  // namespace vcl
