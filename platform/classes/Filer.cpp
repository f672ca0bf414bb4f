/*
 * Turns live components into a plain TFormObject tree and back; other functions encode that tree
 * as text or binary. TWriter collects values on a stack of lists and recurses through children.
 * TReader creates or finds components, sets their properties in file order, and resolves
 * references once the whole tree is read. A forgiving read stores what it cannot use in the
 * component's TKeptFormData, and the writer merges that back so an unchanged form comes out as it
 * went in. A read that fails deletes what it created and puts saved values back.
 */
#include "platform/classes/Filer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/DataModule.h"

namespace vcl {

namespace {

AnsiString onLine(Integer Line) { return Line > 0 ? " on line " + IntToStr(Line) : AnsiString(); }

// "Font.Size" gives {"Font", "Size"}. A name without a dot, even an empty one, gives one part, so
// readProperty may call back() on the result without a check.
std::vector<AnsiString> splitDots(const AnsiString& s) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start));
    if (dot == AnsiString::npos) break;
    start = dot + 1;
  }
  return parts;
}

// ReadProperties compares messages with this exact text to decide whether to append the value, so
// the wording has to change in both places together.
[[noreturn]] void invalidValue() { throw EReadError("Invalid property value"); }
// Where the value is at hand the message shows it, so a user finds the mistake in the file.
// One line of at most 60 characters: lists and binary data span many in the text form.
AnsiString shortValueText(const TFormValue& V) {
  // Runs of blanks and line breaks shrink to one blank, and leading ones are dropped because
  // nothing has been put out yet.
  AnsiString t = FormValueText(V), out;
  for (char c : t) {
    if (c == '\r' || c == '\n' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // 57 characters plus three dots make the limit of 60.
  return out.size() > 60 ? out.substr(0, 57) + "..." : out;
}

[[noreturn]] void invalidValue(const TFormValue& V) { throw EReadError("Invalid property value " + shortValueText(V)); }

// What is kept must write back in both forms; bytes that only the binary reader let through (a
// name with a line break in it) make the file damaged, not something to keep.
void checkWritable(const AnsiString& ClassName, const TFormProperty* P) {
  // Writes a throwaway object holding just this class name or property to both formats in memory
  // and turns a write error into a read error. Callers that check a property pass "T" as a
  // harmless class name; callers that check a class pass no property.
  TFormObject o;
  o.ClassName = ClassName;
  if (P) o.Props.push_back(*P);
  try {
    TMemoryStream text, binary;
    WriteFormText(o, text);
    WriteFormBinary(o, binary);
  } catch (const EWriteError&) {
    throw EReadError(P ? "Invalid property " + P->Name : "Invalid class name " + ClassName);
  }
}

// The prefix carries its trailing dot, so "Font.Size" is under "Font." while "FontSize" is not.
// The prefix alone does not count, since something must follow it.
bool isDottedUnder(const AnsiString& Name, const AnsiString& Prefix) {
  return Name.size() > Prefix.size() && SameText(Name.substr(0, Prefix.size()), Prefix);
}

// Puts what the file kept back among the properties the writer made: a kept value replaces the
// written one of its name, and the properties take the file's order; those the file did not have
// follow the property they follow in the class.
bool sameValue(const TFormValue& A, const TFormValue& B) {
  // Float and Items have no comparison of their own here; the text form covers them, so two values
  // are equal when they would also print alike.
  return A.Type == B.Type && A.Int == B.Int && A.Str == B.Str && A.Names == B.Names && FormValueText(A) == FormValueText(B);
}

// The order of steps matters: duplicates go first, then values the load itself brought in, then
// drifted values are set back, then kept values override, and sorting comes last so that it sees
// the final set.
void mergeKept(std::vector<TFormProperty>& Props, const TKeptFormData& K) {
  // A name written twice (a published property and a defined one of the same name) counts once.
  for (size_t i = 1; i < Props.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (SameText(Props[i].Name, Props[j].Name)) {
        // The first of the two stays. Stepping i back makes the loop look at the same slot again,
        // which now holds the next property.
        Props.erase(Props.begin() + static_cast<std::ptrdiff_t>(i--));
        break;
      }
  Props.erase(std::remove_if(Props.begin(), Props.end(),
                             [&](const TFormProperty& p) {
                               // A property the file lacked is dropped only while it still has the
                               // value snapshot recorded right after loading. Once the program
                               // changes it, it differs from Added and is written.
                               if (K.InOrder(p.Name)) return false;
                               for (const TFormProperty& a : K.Added)
                                 if (SameText(a.Name, p.Name)) return sameValue(a.Value, p.Value);
                               return false;
                             }),
              Props.end());
  for (TFormProperty& p : Props)
    for (const TKeptFormData::TDrift& d : K.Drift)
      if (SameText(d.Loaded.Name, p.Name)) {
        // Example: the file says 100 and a setter limits it to 50, so Loaded is 50 and File is
        // 100. If the property is still 50, the file's 100 is written back; if it has since become
        // 60, the 60 stays.
        if (sameValue(d.Loaded.Value, p.Value)) p.Value = d.File;
        break;
      }
  // A kept property the writer did not produce is appended, and the sort below then moves it to
  // its place in the file.
  for (const TFormProperty& k : K.Props) {
    auto it = std::find_if(Props.begin(), Props.end(), [&](const TFormProperty& p) { return SameText(p.Name, k.Name); });
    if (it != Props.end())
      it->Value = k.Value;
    else
      Props.push_back(k);
  }
  if (K.Order.empty() || Props.size() < 2) return;
  // Each key is the place in the file's order plus a count of properties that follow it. With
  // Order {Width, Left, Caption} and Props {Left, Tag, Caption, Width}, the keys are (1,0), (1,1),
  // (2,0), (0,0), which sorts to Width, Left, Tag, Caption.
  std::vector<std::pair<std::pair<long, long>, size_t>> keys;
  keys.reserve(Props.size());
  // Starting at -1 puts properties that come before any the file knows at the very front.
  std::pair<long, long> prev{-1, 0};
  for (size_t i = 0; i < Props.size(); ++i) {
    long at = -1;
    for (size_t j = 0; j < K.Order.size(); ++j)
      if (SameText(K.Order[j], Props[i].Name)) {
        at = static_cast<long>(j);
        break;
      }
    prev = at >= 0 ? std::pair<long, long>{at, 0} : std::pair<long, long>{prev.first, prev.second + 1};
    keys.push_back({prev, i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TFormProperty> sorted;
  sorted.reserve(Props.size());
  // The keys hold indexes into the unsorted Props, so the values are moved out to a second vector
  // instead of being shuffled in place.
  for (const auto& k : keys) sorted.push_back(std::move(Props[k.second]));
  Props = std::move(sorted);
}

void setFlag(TComponent* C, TComponentStateItem F, bool On) { C->SetComponentStateFlag(F, On); }

}  // namespace

// ================================================================= writer

std::vector<TFormValue>& TWriter::current() {
  // FCollect is a stack of target lists: the bottom one receives the property's own value, and
  // each open list adds its Items on top. It is empty outside a property, where writing a value is
  // an error.
  if (FCollect.empty()) throw EWriteError("No property is being written");
  return *FCollect.back();
}

void TWriter::WriteValue(const TFormValue& Value) { current().push_back(Value); }
void TWriter::WriteInteger(Int64 Value) { WriteValue(TFormValue::Integer64(Value)); }
void TWriter::WriteBoolean(bool Value) { WriteValue(TFormValue::Boolean(Value)); }
void TWriter::WriteChar(Char Value) { WriteValue(TFormValue::String(AnsiString(1, Value))); }
void TWriter::WriteString(const AnsiString& Value) { WriteValue(TFormValue::String(Value)); }
void TWriter::WriteIdent(const AnsiString& Value) { WriteValue(TFormValue::Ident(Value)); }
void TWriter::WriteFloat(Extended Value) { WriteValue(TFormValue::ExtendedValue(Value)); }

void TWriter::WriteSingle(Single Value) {
  TFormValue v = TFormValue::Of(vaSingle);
  v.Float = Value;
  WriteValue(v);
}

void TWriter::WriteDouble(Double Value) {
  TFormValue v = TFormValue::Of(vaDouble);
  v.Float = Value;
  WriteValue(v);
}

void TWriter::WriteCurrency(Currency Value) {
  TFormValue v = TFormValue::Of(vaCurrency);
  // Currency travels as a whole number of ten-thousandths, so 12.34 becomes 123400. Rounding keeps
  // a binary fraction just under the true amount from losing a unit.
  v.Int = static_cast<Int64>(std::llround(static_cast<long double>(Value) * 10000));
  WriteValue(v);
}

void TWriter::WriteDate(TDateTime Value) {
  TFormValue v = TFormValue::Of(vaDate);
  v.Float = Value;
  WriteValue(v);
}

void TWriter::WriteListBegin() {
  auto& cur = current();
  cur.push_back(TFormValue::Of(vaList));
  // The pointer goes into the element just appended. It stays valid because everything written
  // until WriteListEnd goes to this inner list, so the outer vector does not grow and move.
  FCollect.push_back(&cur.back().Items);
}

void TWriter::WriteListEnd() {
  // The bottom entry belongs to the property itself, not to a list, so at least two are needed
  // before one may be closed.
  if (FCollect.size() < 2) throw EWriteError("List end without a list");
  FCollect.pop_back();
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                             bool HasData) {
  (void)ReadData;
  // A property without data is still written when everything is asked for, or when the file that
  // was read stated it. Without that last case a default value spelled out in the file would
  // vanish on writing back.
  if (!WriteData || !FOut || (!HasData && !FAll && !(FKept && FKept->InOrder(FPrefix + Name)))) return;
  std::vector<TFormValue> values;
  // The callback writes to a fresh list through the same WriteXxx methods. The previous stack is
  // put back on success and on an exception alike, so a failing callback leaves no pointer to the
  // local vector behind.
  auto saved = FCollect;
  FCollect = {&values};
  try {
    WriteData(*this);
  } catch (...) {
    FCollect = saved;
    throw;
  }
  // Anything above the bottom entry is a WriteListBegin without its WriteListEnd.
  bool balanced = FCollect.size() == 1;
  FCollect = saved;
  if (!balanced) throw EWriteError("Property " + FPrefix + Name + " left a list open");
  // A callback that writes nothing leaves the property out. More than one value is refused,
  // because a property holds exactly one; several belong in a list.
  if (values.empty()) return;
  if (values.size() > 1) throw EWriteError("Property " + FPrefix + Name + " wrote more than one value");
  FOut->push_back(TFormProperty{FPrefix + Name, std::move(values.front()), 0});
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                   bool HasData) {
  (void)ReadData;
  // The same conditions as for DefineProperty. Once they are met, the property is written even
  // when the callback puts no bytes in the stream.
  if (!WriteData || !FOut || (!HasData && !FAll && !(FKept && FKept->InOrder(FPrefix + Name)))) return;
  TMemoryStream data;
  WriteData(data);
  TFormValue v = TFormValue::Of(vaBinary);
  v.Str.assign(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size()));
  FOut->push_back(TFormProperty{FPrefix + Name, std::move(v), 0});
}

// Fills V with the property's value in file form. False means the property is to be left out,
// although V may already hold nil.
bool TWriter::writeProperty(TPersistent* Obj, const TPropInfo& P, TFormValue& V) {
  TValue value = GetPropValue(Obj, P);
  switch (P.Kind) {
    case pkInteger: {
      AnsiString ident;
      // A number with a known identifier is written by that name, and setProperty turns the name
      // back through IdentToInt.
      if (IntToIdent(P, static_cast<Longint>(value.AsOrdinal()), ident))
        V = TFormValue::Ident(ident);
      else
        V = TFormValue::Integer64(value.AsOrdinal());
      return true;
    }
    case pkInt64:
      V = TFormValue::Integer64(value.AsOrdinal());
      return true;
    case pkChar:
      V = TFormValue::String(AnsiString(1, static_cast<char>(value.AsOrdinal())));
      return true;
    case pkBoolean:
      V = TFormValue::Boolean(value.AsOrdinal() != 0);
      return true;
    case pkEnumeration: {
      AnsiString n = P.EnumType ? P.EnumType->NameOf(value.AsOrdinal()) : AnsiString();
      V = n.empty() ? TFormValue::Integer64(value.AsOrdinal()) : TFormValue::Ident(n);
      return true;
    }
    case pkSet: {
      V = TFormValue::Of(vaSet);
      auto bits = static_cast<std::uint64_t>(value.AsOrdinal());
      // Bit i stands for the element with ordinal i, so the value 5 (binary 101) gives the names
      // of elements 0 and 2. A nameless element is an error, since the file form of a set consists
      // of names alone.
      for (unsigned i = 0; i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) {
          AnsiString n = P.EnumType ? P.EnumType->NameOf(i) : AnsiString();
          if (n.empty()) throw EWriteError("Set " + P.Name + " holds an element without a name");
          V.Names.push_back(n);
        }
      return true;
    }
    case pkFloat:
      if (P.FloatType == ftSingle) {
        V = TFormValue::Of(vaSingle);
        V.Float = static_cast<float>(value.AsFloat());
      } else if (P.FloatType == ftCurr) {
        V = TFormValue::Of(vaCurrency);
        V.Int = static_cast<Int64>(std::llround(value.AsFloat() * 10000));
      } else {
        V = TFormValue::ExtendedValue(value.AsFloat());
      }
      return true;
    case pkDateTime:
      V = TFormValue::Of(vaDate);
      V.Float = static_cast<double>(value.AsFloat());
      return true;
    case pkString:
      V = TFormValue::String(value.AsString());
      return true;
    case pkEvent:
      // No handler is normally not worth writing. A full write includes the nil, because undoing a
      // read must be able to clear a handler that the read assigned.
      if (value.AsString().empty()) {
        V = TFormValue::Of(vaNil);
        return FAll;
      }
      V = TFormValue::Ident(value.AsString());
      return true;
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(value.AsObject());
      // A reference travels by name, so a component without one cannot be referred to and counts
      // as nil. As with events, the nil is written only in a full write.
      if (!c || c->Name().empty()) {
        V = TFormValue::Of(vaNil);
        return FAll;
      }
      // Components of another root are named with their root.
      if (c == FRoot || c->Owner() == FRoot || !c->Owner())
        V = TFormValue::Ident(c->Name());
      else
        V = TFormValue::Ident(c->Owner()->Name() + "." + c->Name());
      return true;
    }
    // Sub-objects have no value of their own; writeProperties goes into them and writes their
    // properties under dotted names.
    case pkClass:
      return false;
  }
  return false;
}

// Adds the properties of Obj to Out as one flat list, sub-objects included: the Size of a Font
// appears as "Font.Size". Published properties come first, then those that DefineProperties
// announces.
void TWriter::writeProperties(TPersistent* Obj, const AnsiString& Prefix, std::vector<TFormProperty>& Out, int Depth) {
  // The depth limit ends the walk when sub-objects refer to each other in a circle.
  if (!Obj || Depth > 16) return;
  bool isComponentItself = Prefix.empty() && dynamic_cast<TComponent*>(Obj);
  for (const TPropInfo* p : GetPropList(Obj)) {
    // The name travels in the object's header.
    if (isComponentItself && SameText(p->Name, "Name")) continue;
    if (p->Kind == pkClass) {
      // An unstored sub-object is skipped as a whole, unless the file named something inside it,
      // such as "Font.Size" for Font. Then it must be entered so that those names are written
      // again.
      if (!FAll && (p->Stored == srNever || (p->Stored == srPredicate && !p->StoredPredicate(Obj))) &&
          !(FKept && std::any_of(FKept->Order.begin(), FKept->Order.end(),
                                 [&](const AnsiString& n) { return isDottedUnder(n, Prefix + p->Name + "."); })))
        continue;
      auto* sub = dynamic_cast<TPersistent*>(GetPropValue(Obj, *p).AsObject());
      writeProperties(sub, Prefix + p->Name + ".", Out, Depth + 1);
      continue;
    }
    // A full write takes whatever can be set again, default or not, and events too. A normal write
    // takes stored properties, plus unstored ones the file stated, except where the property is
    // declared as never stored.
    if (FAll ? (p->IsReadOnly() && p->Kind != pkEvent)
             : !IsStoredProp(Obj, *p) && !(FKept && p->Stored != srNever && FKept->InOrder(Prefix + p->Name)))
      continue;
    TFormValue v;
    if (writeProperty(Obj, *p, v)) Out.push_back(TFormProperty{Prefix + p->Name, std::move(v), 0});
  }
  // DefineProperties calls back into DefineProperty, which reads its target and name prefix from
  // these two members. Since this method recurses, the outer values must return afterwards, also
  // when a callback throws.
  auto savedOut = FOut;
  auto savedPrefix = FPrefix;
  FOut = &Out;
  FPrefix = Prefix;
  try {
    Obj->DefineProperties(this);
  } catch (...) {
    FOut = savedOut, FPrefix = savedPrefix;
    throw;
  }
  FOut = savedOut, FPrefix = savedPrefix;
}

// Builds the file form of one component and, through the GetChildren callback, of everything below
// it. Class name, flags and position come from the kept data where a forgiving read left some.
TFormObject TWriter::writeComponent(TComponent* C) {
  TFormObject o;
  o.ClassName = C->StreamedClassName();
  o.Name = C->Name();
  const TKeptFormData* kept = C->KeptFormData();
  if (kept) {
    o.Flags = kept->Flags;
    o.Position = kept->Position;
  }
  // The earlier state is remembered instead of simply clearing the flag, so a write within a write
  // does not end the outer one.
  bool wasWriting = C->ComponentState().Contains(csWriting);
  C->SetComponentStateFlag(csWriting, true);
  try {
    FKept = kept;
    writeProperties(C, AnsiString(), o.Props, 0);
    // The kept data belongs to this component alone. It is dropped before the children are
    // visited, and each child sets its own.
    FKept = nullptr;
    if (kept) mergeKept(o.Props, *kept);
    // A frame put on the form owns what it holds, as the form owns the rest.
    TComponent* owner = kept && (kept->Flags & ffInline) ? C : FChildRoot ? FChildRoot : FRoot;
    TComponent* savedOwner = FChildRoot;
    // The owner is passed to GetChildren as the root and is inherited by deeper levels until
    // another inline frame replaces it.
    FChildRoot = owner;
    try {
      C->GetChildren([&](TComponent* Child) { o.Children.push_back(writeComponent(Child)); }, owner);
    } catch (...) {
      FChildRoot = savedOwner;
      throw;
    }
    FChildRoot = savedOwner;
  } catch (...) {
    FKept = nullptr;
    C->SetComponentStateFlag(csWriting, wasWriting);
    throw;
  }
  C->SetComponentStateFlag(csWriting, wasWriting);
  return o;
}

TFormObject TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  FChildRoot = Root;
  FAll = false;
  return writeComponent(Root);
}

// Returns the values as the properties have them now, without mergeKept. The snapshot needs them
// raw to compare them with the file; FKept is set only so that values the file stated are included
// even when they are defaults.
std::vector<TFormProperty> TWriter::WriteStoredProperties(TComponent* Obj, TComponent* Root) {
  FRoot = Root;
  FAll = false;
  FKept = Obj->KeptFormData();
  std::vector<TFormProperty> props;
  try {
    writeProperties(Obj, AnsiString(), props, 0);
  } catch (...) {
    FKept = nullptr;
    throw;
  }
  FKept = nullptr;
  return props;
}

// Writes every settable value, defaults included, so that reading the list back restores an
// object. The reader uses it to save a component before changing it.
std::vector<TFormProperty> TWriter::WriteAllProperties(TComponent* Obj, TComponent* Root) {
  FRoot = Root ? Root : Obj;
  FAll = true;
  std::vector<TFormProperty> props;
  writeProperties(Obj, AnsiString(), props, 0);
  FAll = false;
  return props;
}

// ================================================================= reader: values

const TFormValue& TReader::take() {
  // FFrames is a stack of reading positions, one for the value at hand and one for each list
  // entered. Reading past the end of the innermost frame is an error, even if an outer frame still
  // has values.
  if (FFrames.empty() || FFrames.back().Index >= FFrames.back().Items->size()) throw EReadError("Value expected");
  Frame& f = FFrames.back();
  return (*f.Items)[f.Index++];
}

// Looks ahead without consuming. vaNull is also the answer at the end of a list, so EndOfList is
// the way to tell the two apart.
TValueType TReader::NextValue() const {
  if (FFrames.empty() || FFrames.back().Index >= FFrames.back().Items->size()) return vaNull;
  return (*FFrames.back().Items)[FFrames.back().Index].Type;
}

bool TReader::EndOfList() const { return FFrames.empty() || FFrames.back().Index >= FFrames.back().Items->size(); }

Int64 TReader::ReadInteger() {
  const TFormValue& v = take();
  if (!v.IsInteger()) invalidValue();
  return v.Int;
}

bool TReader::ReadBoolean() {
  const TFormValue& v = take();
  if (v.Type != vaTrue && v.Type != vaFalse) invalidValue();
  return v.Type == vaTrue;
}

Char TReader::ReadChar() {
  AnsiString s = ReadString();
  if (s.size() != 1) invalidValue();
  return s[0];
}

AnsiString TReader::ReadString() {
  const TFormValue& v = take();
  if (!v.IsString()) invalidValue();
  return v.AsAnsi();
}

AnsiString TReader::ReadIdent() {
  const TFormValue& v = take();
  // These words have value types of their own in the tree, so they are turned back into the text
  // an identifier reader expects.
  switch (v.Type) {
    case vaIdent:
      return v.Str;
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      invalidValue();
  }
}

Extended TReader::ReadFloat() {
  const TFormValue& v = take();
  // Whole numbers are accepted as well, so a property set to 2 need not be stored as 2.0.
  if (!(v.IsInteger() || v.Type == vaExtended || v.Type == vaSingle || v.Type == vaDouble || v.Type == vaDate || v.Type == vaCurrency))
    invalidValue();
  return v.AsFloat();
}

Single TReader::ReadSingle() { return static_cast<Single>(ReadFloat()); }
Currency TReader::ReadCurrency() { return static_cast<Currency>(ReadFloat()); }
TDateTime TReader::ReadDate() { return static_cast<TDateTime>(ReadFloat()); }

void TReader::ReadListBegin() {
  const TFormValue& v = take();
  if (v.Type != vaList) throw EReadError("List expected");
  // take has already moved the outer frame past the list, so after ReadListEnd reading goes on
  // with the value behind it.
  FFrames.push_back(Frame{&v.Items, 0});
}

void TReader::ReadListEnd() {
  // Items left unread are an error, which shows up a reader that understood only part of a list.
  if (FFrames.size() < 2 || !EndOfList()) throw EReadError("List end expected");
  FFrames.pop_back();
}

TFormValue TReader::ReadValue() { return take(); }

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                             bool HasData) {
  (void)HasData;
  // Works as a search: the object announces its defined properties one by one, and only the first
  // whose name matches the target is read. Outside readProperty there is no target and the call
  // does nothing.
  if (!FDefineTarget || FDefineFound || !SameText(Name, *FDefineTarget)) return;
  FDefineFound = true;
  FDefineUnwritten = !WriteData;
  if (!ReadData) return;
  // The value is copied into a list of one, so the callback can use the same take-based methods
  // for a single value as inside a list.
  FTop.assign(1, *FDefineValue);
  FFrames.assign(1, Frame{&FTop, 0});
  ReadData(*this);
  // The callback must have closed its lists and consumed the value; stopping early counts as an
  // invalid value.
  bool complete = FFrames.size() == 1 && EndOfList();
  FFrames.clear();
  if (!complete) throw EReadError("Invalid property value");
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                   bool HasData) {
  (void)HasData;
  if (!FDefineTarget || FDefineFound || !SameText(Name, *FDefineTarget)) return;
  FDefineFound = true;
  FDefineUnwritten = !WriteData;
  // The type is checked before looking for a callback, so a value that is not binary is refused
  // even where nobody would read it.
  if (FDefineValue->Type != vaBinary) invalidValue(*FDefineValue);
  if (!ReadData) return;
  TMemoryStream data;
  if (!FDefineValue->Str.empty()) data.WriteBuffer(FDefineValue->Str.data(), static_cast<Longint>(FDefineValue->Str.size()));
  // Writing left the position at the end; the callback has to start at the first byte. Empty data
  // still reaches it, as an empty stream.
  data.SetPosition(0);
  ReadData(data);
}

// ================================================================= reader: components

TComponent* TReader::create(const AnsiString& ClassName, TComponent* Owner, Integer Line) {
  const TComponentClass* cls = GetClass(ClassName);
  if (!cls || !cls->Create) throw EReadError("Class " + ClassName + " not found" + onLine(Line));
  TComponent* c = cls->Create(Owner);
  // Recorded straight after creation, so that a failure at a later step can delete it.
  FCreated.push_back(c);
  return c;
}

// Tries the root itself, then a component the root owns, then the same with the root's own name in
// front: with root Form1, "Form1.Edit1" finds Edit1. A dotted name with another prefix gives null.
TComponent* TReader::findComponent(const AnsiString& Name) const {
  if (SameText(Name, FRoot->Name())) return FRoot;
  if (TComponent* c = FRoot->FindComponent(Name)) return c;
  size_t dot = Name.find('.');
  if (dot != AnsiString::npos && SameText(Name.substr(0, dot), FRoot->Name())) return FRoot->FindComponent(Name.substr(dot + 1));
  return nullptr;
}

// Checks that the file's value fits the kind of property before setting it, and raises an error
// that quotes the value if not. Component references are the exception: they are queued in FFixups
// and set later.
void TReader::setProperty(TPersistent* Obj, const TPropInfo& Info, const TFormValue& V, const AnsiString& Where, Integer Line) {
  switch (Info.Kind) {
    case pkInteger:
    case pkInt64: {
      if (V.Type == vaIdent) {
        Longint n;
        if (!IdentToInt(Info, V.Str, n)) invalidValue(V);
        SetPropValue(Obj, Info, TValue::Ordinal(n));
      } else {
        if (!V.IsInteger()) invalidValue(V);
        SetPropValue(Obj, Info, TValue::Ordinal(V.Int));
      }
      return;
    }
    case pkChar:
      if (V.IsString()) {
        AnsiString s = V.AsAnsi();
        if (s.size() != 1) invalidValue(V);
        // Going through unsigned char keeps characters above 127 positive: byte 0xE9 becomes 233,
        // not -23.
        SetPropValue(Obj, Info, TValue::Ordinal(static_cast<unsigned char>(s[0])));
      } else if (V.IsInteger()) {
        SetPropValue(Obj, Info, TValue::Ordinal(V.Int));
      } else {
        invalidValue(V);
      }
      return;
    case pkBoolean:
      if (V.Type != vaTrue && V.Type != vaFalse) invalidValue(V);
      SetPropValue(Obj, Info, TValue::Ordinal(V.Type == vaTrue));
      return;
    case pkEnumeration: {
      if (V.Type != vaIdent || !Info.EnumType) invalidValue(V);
      Integer i = Info.EnumType->IndexOf(V.Str);
      if (i < 0) invalidValue(V);
      SetPropValue(Obj, Info, TValue::Ordinal(i));
      return;
    }
    case pkSet: {
      if (V.Type != vaSet || !Info.EnumType) invalidValue(V);
      std::uint64_t bits = 0;
      for (const auto& n : V.Names) {
        Integer i = Info.EnumType->IndexOf(n);
        // The set is held in 64 bits, so an element at position 64 or beyond has no bit, and
        // shifting that far would be undefined.
        if (i < 0 || i >= 64) invalidValue(V);
        bits |= std::uint64_t{1} << i;
      }
      SetPropValue(Obj, Info, TValue::Ordinal(static_cast<Int64>(bits)));
      return;
    }
    case pkFloat:
    case pkDateTime:
      if (!(V.IsInteger() || V.Type == vaExtended || V.Type == vaSingle || V.Type == vaDouble || V.Type == vaDate ||
            V.Type == vaCurrency))
        invalidValue(V);
      SetPropValue(Obj, Info, TValue::Float(V.AsFloat()));
      return;
    case pkString:
      if (!V.IsString()) invalidValue(V);
      SetPropValue(Obj, Info, TValue::String(V.AsAnsi()));
      return;
    case pkComponent:
      if (V.Type == vaNil) {
        SetPropValue(Obj, Info, TValue::Object(nullptr));
      } else if (V.Type == vaIdent) {
        // Resolved once the whole tree is read: the component may come later in the stream.
        FFixups.push_back(Fixup{Obj, &Info, FReadComp, FReadProp, V.Str, Where, Line});
      } else {
        invalidValue(V);
      }
      return;
    case pkEvent: {
      auto* c = dynamic_cast<TComponent*>(Obj);
      if (!c) invalidValue(V);
      // nil clears the handler. A name is handed over together with FRoot, the root of the form
      // being read.
      if (V.Type == vaNil)
        SetEventHandler(c, Info, AnsiString(), FRoot);
      else if (V.Type == vaIdent)
        SetEventHandler(c, Info, V.Str, FRoot);
      else
        invalidValue(V);
      return;
    }
    case pkClass:
      // A sub-object is read through its own properties; nil leaves it as it is.
      if (V.Type != vaNil) invalidValue(V);
      return;
  }
}

// Sets one property by its dotted name. Each part but the last must be a sub-object: for
// "Font.Size" the loop steps into Font, and Size is then sought among its published properties
// first and its defined ones second. A forgiving read keeps what fails on the way; a strict one
// raises.
void TReader::readProperty(TComponent* Comp, const TFormProperty& P) {
  std::vector<AnsiString> parts = splitDots(P.Name);
  TPersistent* obj = Comp;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const TPropInfo* info = GetPropInfo(obj, parts[i]);
    if (!info || info->Kind != pkClass) {
      if (forgiving()) return keep(Comp, P, TFormReadNote::nkProperty);
      throw EReadError("Property " + parts[i] + " does not exist");
    }
    obj = dynamic_cast<TPersistent*>(GetPropValue(obj, *info).AsObject());
    if (!obj) {
      if (forgiving()) return keep(Comp, P, TFormReadNote::nkProperty);
      throw EReadError("Property " + parts[i] + " has no object");
    }
  }
  const AnsiString& last = parts.back();
  if (const TPropInfo* info = GetPropInfo(obj, last)) {
    // A component reference is finished only after the tree is read, so setProperty stores these
    // two with the fixup; a reference that leads nowhere can then still be kept with its
    // component.
    FReadComp = Comp;
    FReadProp = &P;
    if (!forgiving()) {
      setProperty(obj, *info, P.Value, Comp->Name() + "." + P.Name, P.Line);
      return;
    }
    try {
      setProperty(obj, *info, P.Value, Comp->Name() + "." + P.Name, P.Line);
    } catch (const Exception&) {
      if (info->Kind != pkEvent) return keep(Comp, P, TFormReadNote::nkValue);
      // The program lacks the handler: the name stays for the designer to show and for writing back.
      if (P.Value.Type == vaIdent && obj == Comp) Comp->SetEventHandlerName(info->Name, P.Value.Str);
      keep(Comp, P, TFormReadNote::nkHandler);
    }
    return;
  }
  // Sets up the search that DefineProperty and DefineBinaryProperty carry out when the object
  // calls them back below. FDefineComp and FDefineProp let NoteKept say what is being read.
  FDefineTarget = &last;
  FDefineValue = &P.Value;
  FDefineFound = false;
  FDefineUnwritten = false;
  FDefineComp = Comp;
  FDefineProp = &P;
  try {
    obj->DefineProperties(this);
  } catch (const Exception&) {
    FDefineTarget = nullptr;
    // A callback that threw may have left lists half read; without this the next reading method
    // would continue in them.
    FFrames.clear();
    if (!forgiving()) throw;
    return keep(Comp, P, TFormReadNote::nkValue);
  }
  FDefineTarget = nullptr;
  if (!FDefineFound) {
    if (forgiving()) return keep(Comp, P, TFormReadNote::nkProperty);
    throw EReadError("Property " + last + " does not exist");
  }
  // Read for its meaning but never written: kept, so writing back still has it.
  if (FDefineUnwritten && forgiving()) {
    // Stored directly and not through keep, because the value was understood and the user needs no
    // note about it.
    checkWritable("T", &P);
    TKeptFormData& k = Comp->KeepFormData();
    k.Props.push_back(P);
  }
}

// Stores a property the read could not use with its component, for mergeKept to write back, and
// adds a note to the report. A property that cannot be written in both formats raises an error
// instead.
void TReader::keep(TComponent* Comp, const TFormProperty& P, TFormReadNote::TKind Kind) {
  checkWritable("T", &P);
  TKeptFormData& k = Comp->KeepFormData();
  // Read twice (an inherited component's ancestor value, then its own): the later value counts.
  auto it = std::find_if(k.Props.begin(), k.Props.end(), [&](const TFormProperty& q) { return SameText(q.Name, P.Name); });
  if (it != k.Props.end())
    *it = P;
  else
    k.Props.push_back(P);
  note(Kind, Comp, P.Name, &P.Value, P.Line);
}

// Gives a path such as "Form1.Panel1.Edit1", using the class name where a component has no name.
// The walk stops after 256 parents, so a circular parent chain cannot hang it.
AnsiString TReader::pathOf(TComponent* C) const {
  AnsiString path = C->Name().empty() ? C->StreamedClassName() : C->Name();
  if (C == FRoot) return path;
  int guard = 0;
  for (TComponent* p = C->GetParentComponent(); p && p != FRoot && guard < 256; p = p->GetParentComponent(), ++guard)
    path = (p->Name().empty() ? p->StreamedClassName() : p->Name()) + "." + path;
  return (FRoot->Name().empty() ? FRoot->StreamedClassName() : FRoot->Name()) + "." + path;
}

void TReader::note(TFormReadNote::TKind Kind, TComponent* Comp, const AnsiString& Name, const TFormValue* Value, Integer Line) {
  if ((Kind == TFormReadNote::nkProperty || Kind == TFormReadNote::nkValue) && FStandIns.count(Comp)) return;
  TFormReadNote n;
  n.Kind = Kind;
  n.Object = pathOf(Comp);
  n.Class = Comp->StreamedClassName();
  n.Name = Name;
  if (Value) n.Value = shortValueText(*Value);
  n.Line = Line;
  FReport.Notes.push_back(std::move(n));
}

// Lets code that reads a defined property report that it kept the value, with a reason in place of
// the value. It does nothing outside such a read.
void TReader::NoteKept(const AnsiString& Why) {
  if (!forgiving() || !FDefineTarget || !FDefineComp || !FDefineProp) return;
  size_t before = FReport.Notes.size();
  note(TFormReadNote::nkValue, FDefineComp, FDefineProp->Name, nullptr, FDefineProp->Line);
  if (FReport.Notes.size() > before) FReport.Notes.back().Value = Why;
}

void TReader::ReadProperties(TComponent* Obj, const std::vector<TFormProperty>& Props) {
  for (const TFormProperty& p : Props) {
    try {
      readProperty(Obj, p);
    } catch (const Exception& e) {
      AnsiString msg = e.Message();
      // A setter only knows the value was wrong; the file's text of it tells the user which.
      if (msg == "Invalid property value") msg += " " + shortValueText(p.Value);
      throw EReadError("Error reading " + Obj->Name() + "." + p.Name + ": " + msg + onLine(p.Line));
    }
  }
}

void TReader::readChildren(const std::vector<TFormObject>& Children, TComponent* Parent, const AnsiString& Path) {
  for (const TFormObject& o : Children) readChild(o, Parent, Path);
}

namespace {

// Width or Height at the top level is taken as the sign of a visual control.
bool hasBounds(const TFormObject& O) {
  for (const TFormProperty& p : O.Props)
    if (SameText(p.Name, "Width") || SameText(p.Name, "Height")) return true;
  return false;
}

bool isWindowlessStandIn(TComponent* C) { return dynamic_cast<TStandInComponent*>(C) != nullptr; }

// Records what the file says about the object itself: its class name if the component is of
// another class, its flags and position, and the order of its properties. The order is rebuilt
// each time, so it reflects the latest read.
void keepShape(TComponent* C, const TFormObject& O) {
  TKeptFormData& k = C->KeepFormData();
  if (!SameText(O.ClassName, C->ClassName())) {
    checkWritable(O.ClassName, nullptr);
    k.ClassName = O.ClassName;
  }
  k.Flags = O.Flags;
  k.Position = O.Position;
  k.Order.clear();
  k.Order.reserve(O.Props.size());
  for (const TFormProperty& p : O.Props) k.Order.push_back(p.Name);
}

}  // namespace

TComponent* TReader::createStandIn(const TFormObject& O, TComponent* Parent) {
  // Whatever sits in a windowless stand-in is kept whole with it: only a stand-in takes children there.
  bool underStandIn = isWindowlessStandIn(Parent);
  const TComponentClass* cls = underStandIn ? nullptr : GetClass(O.ClassName);
  if (!cls || !cls->Create) {
    cls = hasBounds(O) && !underStandIn ? StandInClass(siControl) : nullptr;
    if (!cls) cls = StandInClass(siComponent);
  }
  // Inside an inline frame the frame is the owner, otherwise the root.
  TComponent* c = cls->Create(FOwnerNow ? FOwnerNow : FRoot);
  FCreated.push_back(c);
  return c;
}

// How the form stands once loaded, against the file: what writing it back must leave out or put
// back so that an unchanged form comes out as it went in.
void TReader::snapshot() {
  // Compares what the writer would now produce with the file. Properties the file lacked go to
  // Added, and those whose value differs go to Drift with both values; mergeKept uses the two
  // lists when the form is written.
  TWriter w;
  for (const auto& [c, o] : FSources) {
    TKeptFormData& k = c->KeepFormData();
    k.Added.clear();
    k.Drift.clear();
    for (TFormProperty& p : w.WriteStoredProperties(c, FRoot)) {
      if (!k.InOrder(p.Name)) {
        k.Added.push_back(std::move(p));
        continue;
      }
      for (const TFormProperty& f : o->Props)
        if (SameText(f.Name, p.Name)) {
          if (!sameValue(f.Value, p.Value)) k.Drift.push_back({std::move(p), f.Value});
          break;
        }
    }
  }
  // The entries point into the tree the caller passed in, which need not live longer than the
  // read.
  FSources.clear();
}

// Reads one object with everything below it: find or create the component, name it, give it its
// parent, then set its properties, then read its children.
TComponent* TReader::readChild(const TFormObject& o, TComponent* Parent, const AnsiString& Path) {
  TComponent* c = nullptr;
  if (o.Flags & ffInherited) {
    c = (FOwnerNow ? FOwnerNow : FRoot)->FindComponent(o.Name);
    // Only what was there before the read is an ancestor's; one this read made is a second
    // object of that name, and taking it would move it under a later parent.
    if (c && std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end()) c = nullptr;
    // An ancestor's component is changed in place, so its values are saved first for undoing. When
    // none is found, a strict read fails and a forgiving one creates the component.
    if (c)
      save(c);
    else if (!forgiving())
      throw EReadError("Ancestor for '" + o.Name + "' not found" + onLine(o.Line));
  }
  bool made = !c;
  if (!c) c = forgiving() ? createStandIn(o, Parent) : create(o.ClassName, FRoot, o.Line);
  setFlag(c, csLoading, true);
  setFlag(c, csReading, true);
  // Parents enter this list before their children, and the root is first; ReadRootComponent relies
  // on that.
  FLoaded.push_back(c);
  try {
    if (made) c->SetName(o.Name);
    if (c->HasParent() || (forgiving() && isWindowlessStandIn(Parent))) c->SetParentComponent(Parent);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    throw EReadError("Error reading " + Path + (o.Name.empty() ? o.ClassName : o.Name) + ": " + e.Message() + onLine(o.Line));
  }
  if (forgiving()) {
    keepShape(c, o);
    FSources.push_back({c, &o});
    if (made && !SameText(c->ClassName(), o.ClassName)) {
      FStandIns.insert(c);
      note(TFormReadNote::nkClass, c, AnsiString(), nullptr, o.Line);
    }
  }
  ReadProperties(c, o.Props);
  // What a frame put on the form holds belongs to the frame: two frames of one kind hold
  // components of the same names.
  TComponent* owner = FOwnerNow;
  // FOwnerNow applies to the children alone and goes back to the previous owner afterwards, so
  // frames may be nested.
  if (forgiving() && (o.Flags & ffInline)) FOwnerNow = c;
  readChildren(o.Children, c, Path + (o.Name.empty() ? o.ClassName : o.Name) + ".");
  FOwnerNow = owner;
  // Only csReading ends here. Loaded is still to come for this component, after the references are
  // set.
  setFlag(c, csReading, false);
  return c;
}

// An unknown root is a form unless it is plainly a data module: its own properties are those of a
// data module and none of its objects has bounds.
TComponent* TReader::createRoot(const TFormObject& Tree) {
  if (const TComponentClass* cls = GetClass(Tree.ClassName); cls && cls->Create) {
    TComponent* c = cls->Create(nullptr);
    FCreated.push_back(c);
    return c;
  }
  static const char* const moduleProps[] = {"Left", "Top", "Width", "Height", "HorizontalOffset", "VerticalOffset",
                                            "OldCreateOrder", "PixelsPerInch", "Tag", "OnCreate", "OnDestroy"};
  // An empty property list passes this test, so a root without properties counts as a data module
  // unless one of its direct children has bounds.
  bool module = std::all_of(Tree.Props.begin(), Tree.Props.end(), [](const TFormProperty& p) {
    return std::any_of(std::begin(moduleProps), std::end(moduleProps), [&](const char* n) { return SameText(p.Name, n); });
  });
  module = module && std::none_of(Tree.Children.begin(), Tree.Children.end(), hasBounds);
  const TComponentClass* cls = StandInClass(module ? siDataModule : siForm);
  // Without the form layer a form's objects still have somewhere to live.
  if (!cls) cls = StandInClass(siDataModule);
  TComponent* c = cls->Create(nullptr);
  FCreated.push_back(c);
  return c;
}

// Reads a whole tree into Root, or into a new root when it is null. The stages depend on each
// other: components and properties, then references, then Loaded, then the snapshot. An exception
// at any stage undoes the read and is passed on.
TComponent* TReader::ReadRootComponent(const TFormObject& Tree, TComponent* Root) {
  // State from an earlier read is dropped, so one reader can be used several times.
  FCreated.clear();
  FLoaded.clear();
  FFixups.clear();
  FSaved.clear();
  FReport = TFormReadReport();
  FStandIns.clear();
  FSources.clear();
  FOwnerNow = nullptr;
  bool existing = Root != nullptr;
  if (existing) {
    FRoot = Root;
    // Saved before anything is set, since the undo below needs the values from before the read.
    save(Root);
  }
  try {
    if (!Root) Root = forgiving() ? createRoot(Tree) : create(Tree.ClassName, nullptr, Tree.Line);
    FRoot = Root;
    if (forgiving()) {
      keepShape(Root, Tree);
      FSources.push_back({Root, &Tree});
      if (Tree.Flags & ffInherited) {
        // Only the form's own text is at hand; what its ancestor holds is not.
        TFormReadNote n;
        n.Kind = TFormReadNote::nkAncestor;
        n.Object = Tree.Name;
        n.Class = Tree.ClassName;
        n.Line = Tree.Line;
        FReport.Notes.push_back(n);
      }
    }
    setFlag(Root, csLoading, true);
    setFlag(Root, csReading, true);
    FLoaded.push_back(Root);
    // An existing root keeps its name; the file's name is used only for a new or nameless one.
    if (!existing || Root->Name().empty()) {
      try {
        Root->SetName(Tree.Name);
      } catch (const Exception& e) {
        throw EReadError("Error reading " + Tree.Name + ": " + e.Message() + onLine(Tree.Line));
      }
    }
    ReadProperties(Root, Tree.Props);
    readChildren(Tree.Children, Root, Root->Name() + ".");
    setFlag(Root, csReading, false);
    // By now every component has been created, so references forward and backward in the file
    // resolve alike.
    for (const Fixup& f : FFixups) {
      TComponent* target = findComponent(f.Name);
      if (!target) {
        // A name with a dot belongs to another root, which this read cannot know; a forgiving read
        // keeps it to write it back.
        bool other = f.Name.find('.') != AnsiString::npos;
        if (forgiving() && f.Comp && f.Source) {
          if (other) {
            checkWritable("T", f.Source);
            f.Comp->KeepFormData().Props.push_back(*f.Source);
          }
          else
            keep(f.Comp, *f.Source, TFormReadNote::nkReference);
          continue;
        }
        // A strict read leaves such a property untouched and goes on; an unresolved name without a
        // dot is an error.
        if (other) continue;
        throw EReadError("Error reading " + f.Where + ": Unresolved reference to '" + f.Name + "'" + onLine(f.Line));
      }
      try {
        SetPropValue(f.Obj, *f.Prop, TValue::Object(target));
      } catch (const Exception& e) {
        if (forgiving() && f.Comp && f.Source) {
          keep(f.Comp, *f.Source, TFormReadNote::nkValue);
          continue;
        }
        throw EReadError("Error reading " + f.Where + ": " + e.Message() + onLine(f.Line));
      }
    }
    FFixups.clear();
    // The root last: a form's creation event then finds its controls loaded.
    std::vector<TComponent*> loaded = FLoaded;
    for (size_t i = 1; i < loaded.size(); ++i) loaded[i]->Loaded();
    if (!loaded.empty()) loaded.front()->Loaded();
    // Taken after Loaded, because Loaded may change values too, and such changes should not look
    // like the user's edits.
    if (forgiving()) snapshot();
  } catch (...) {
    // References queued by the failed read point to components about to be deleted. restoreSaved
    // queues its own and must find the list empty.
    FFixups.clear();
    FFrames.clear();
    // Undo: the components this read made go, last made first; an existing root gets its values back.
    std::vector<TComponent*> created = FCreated;
    FCreated.clear();
    FLoaded.clear();
    // The new root is kept out of the loop and deleted last, after the components that were
    // created under it.
    TComponent* createdRoot = !existing && !created.empty() && created.front() == Root ? Root : nullptr;
    for (auto it = created.rbegin(); it != created.rend(); ++it)
      if (*it != createdRoot) delete *it;
    delete createdRoot;
    if (existing) {
      FRoot = Root;
      restoreSaved();
    }
    throw;
  }
  FCreated.clear();
  FLoaded.clear();
  FSaved.clear();
  return Root;
}

void TReader::save(TComponent* C) {
  // The first save holds the original values. Saving again halfway through the read would record
  // values the read had already changed.
  for (const Saved& s : FSaved)
    if (s.Comp == C) return;
  TWriter w;
  FSaved.push_back({C, w.WriteAllProperties(C, FRoot), C->ComponentState()});
}

// Best effort: a value that no longer sets is skipped, so the rest still goes back.
void TReader::restoreSaved() {
  // Takes the list out of the member first, then replays each saved value through readProperty,
  // the same way as values from a file.
  std::vector<Saved> saved = std::move(FSaved);
  FSaved.clear();
  for (const Saved& s : saved) {
    for (const TFormProperty& p : s.Props) {
      try {
        readProperty(s.Comp, p);
      } catch (...) {
      }
    }
  }
  // Component references were only queued by the replay above, so they are set here, and those
  // that no longer resolve are passed over.
  for (const Fixup& f : FFixups) {
    if (TComponent* target = findComponent(f.Name)) {
      try {
        SetPropValue(f.Obj, *f.Prop, TValue::Object(target));
      } catch (...) {
      }
    }
  }
  FFixups.clear();
  // The flags go back last, to what they were before the read, so a component that was not loading
  // does not remain marked as such.
  for (const Saved& s : saved)
    for (TComponentStateItem f : {csLoading, csReading}) s.Comp->SetComponentStateFlag(f, s.State.Contains(f));
}

// ================================================================= entry points

void WriteComponentBinary(TComponent* Root, TStream& Stream, bool ResourceHeader) {
  TWriter w;
  TFormObject tree = w.WriteRootComponent(Root);
  if (!ResourceHeader) {
    WriteFormBinary(tree, Stream);
    return;
  }
  // The resource header states the size of the data and comes before it, so the data is built in
  // memory first.
  TMemoryStream data;
  WriteFormBinary(tree, data);
  WriteResourceHeader(Stream, tree.ClassName, static_cast<Cardinal>(data.Size()));
  data.SaveToStream(Stream);
}

void WriteComponentText(TComponent* Root, TStream& Stream) {
  TWriter w;
  WriteFormText(w.WriteRootComponent(Root), Stream);
}

void WriteComponentFile(TComponent* Root, const AnsiString& FileName, TFormFileFormat Format) {
  // Build the whole file first so a failure leaves an existing file alone.
  TMemoryStream data;
  if (Format == sfBinary)
    WriteComponentBinary(Root, data, true);
  else
    WriteComponentText(Root, data);
  data.SaveToFile(FileName);
}

TComponent* ReadComponent(TStream& Stream, TComponent* Root, TReadMode Mode, TFormReadReport* Report) {
  // The reader holds pointers into this tree for references and the snapshot, so it has to live
  // until ReadRootComponent returns.
  TFormObject tree;
  if (DetectFormFormat(Stream) == sfBinary) {
    SkipResourceHeader(Stream);
    tree = ReadFormBinary(Stream);
  } else {
    tree = ReadFormText(Stream);
  }
  TReader r;
  r.Mode = Mode;
  TComponent* c = r.ReadRootComponent(tree, Root);
  // Copied only after success; when the read raises an exception, the caller's report is
  // unchanged.
  if (Report) *Report = r.Report();
  return c;
}

TComponent* ReadComponentFile(const AnsiString& FileName, TComponent* Root, TReadMode Mode, TFormReadReport* Report) {
  // Others may read the file meanwhile but not write it.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadComponent(f, Root, Mode, Report);
}

// Writes a small object with a single property V in text form and cuts out what stands between "V
// = " and the final "end". This way the text is the same as in a form file, without a second
// formatter.
AnsiString FormValueText(const TFormValue& Value) {
  TFormObject o;
  o.ClassName = "T";
  o.Name = "A";
  o.Props.push_back(TFormProperty{"V", Value, 0});
  TMemoryStream out;
  WriteFormText(o, out);
  AnsiString text(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
  size_t start = text.find("V = ");
  // The last "end" is sought, so a value that spans several lines is returned whole.
  size_t end = text.rfind("\nend");
  if (start == AnsiString::npos || end == AnsiString::npos || end < start + 4) return AnsiString();
  if (end > start + 4 && text[end - 1] == '\r') --end;
  return text.substr(start + 4, end - start - 4);
}

bool TKeptFormData::InOrder(const AnsiString& Name) const {
  for (const AnsiString& n : Order)
    if (SameText(n, Name)) return true;
  return false;
}

std::vector<AnsiString> TFormReadReport::Lines() const {
  std::vector<AnsiString> lines;
  for (const TFormReadNote& n : Notes) {
    AnsiString at = n.Line > 0 ? "line " + IntToStr(n.Line) + ": " : AnsiString();
    // Most values were shortened when noted, but a reason set through NoteKept can have any
    // length.
    AnsiString shown = n.Value.size() > 60 ? n.Value.substr(0, 57) + "..." : n.Value;
    switch (n.Kind) {
      case TFormReadNote::nkClass:
        lines.push_back(at + "unknown class " + n.Class + " (" + n.Object + "), kept");
        break;
      case TFormReadNote::nkProperty:
        lines.push_back(at + "unknown property " + n.Object + "." + n.Name + " of " + n.Class + ", kept");
        break;
      case TFormReadNote::nkValue:
        lines.push_back(at + "value not taken: " + n.Object + "." + n.Name + " = " + shown + ", kept");
        break;
      case TFormReadNote::nkHandler:
        lines.push_back(at + "handler kept by name: " + n.Object + "." + n.Name + " = " + shown);
        break;
      case TFormReadNote::nkReference:
        lines.push_back(at + "reference to nothing: " + n.Object + "." + n.Name + " = " + shown + ", kept");
        break;
      case TFormReadNote::nkAncestor:
        lines.push_back(at + "the ancestor of " + n.Class + " (" + n.Object + ") is not at hand; only the form's own text is read");
        break;
    }
  }
  return lines;
}

// Condenses the notes to a few lines for the user: classes with a count, properties and values
// once each. Handlers kept by name are left out, so a report with nothing else gives an empty
// text.
AnsiString TFormReadReport::Summary() const {
  std::vector<std::pair<AnsiString, int>> classes;
  std::vector<AnsiString> props, values;
  bool ancestor = false;
  auto addOnce = [](std::vector<AnsiString>& list, const AnsiString& s) {
    for (const AnsiString& x : list)
      if (SameText(x, s)) return;
    list.push_back(s);
  };
  for (const TFormReadNote& n : Notes) {
    switch (n.Kind) {
      case TFormReadNote::nkClass: {
        // Objects of one class are counted together, ignoring case: two of TFoo and one of TBar
        // give "TFoo (2), TBar (1)".
        auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return SameText(c.first, n.Class); });
        if (it == classes.end())
          classes.push_back({n.Class, 1});
        else
          ++it->second;
        break;
      }
      case TFormReadNote::nkProperty:
        addOnce(props, n.Class + "." + n.Name);
        break;
      case TFormReadNote::nkValue:
      case TFormReadNote::nkReference:
        // 37 characters plus three dots make 40, shorter than in Lines because several values
        // share one line here. The text is cut before addOnce, so long values that differ only at
        // the end appear once.
        addOnce(values, n.Class + "." + n.Name + " = " + (n.Value.size() > 40 ? n.Value.substr(0, 37) + "..." : n.Value));
        break;
      case TFormReadNote::nkAncestor:
        ancestor = true;
        break;
      case TFormReadNote::nkHandler:
        break;
    }
  }
  AnsiString text;
  // The break goes in front of each line but the first, so the text does not end with one.
  auto line = [&](const AnsiString& s) { text += (text.empty() ? "" : "\n") + s; };
  if (!classes.empty()) {
    AnsiString s = "Unknown classes, shown as placeholders: ";
    for (size_t i = 0; i < classes.size(); ++i)
      s += (i ? ", " : "") + classes[i].first + " (" + IntToStr(classes[i].second) + ")";
    line(s);
  }
  auto list = [&](const char* Head, const std::vector<AnsiString>& Items) {
    if (Items.empty()) return;
    AnsiString s = Head;
    for (size_t i = 0; i < Items.size(); ++i) s += (i ? ", " : "") + Items[i];
    line(s);
  };
  list("Unknown properties, kept: ", props);
  list("Values not understood, kept: ", values);
  if (ancestor) line("The form inherits from a form that is not at hand; only its own part is shown.");
  return text;
}

}  // namespace vcl
