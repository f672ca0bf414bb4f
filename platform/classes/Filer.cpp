/*
 * Turns live components into trees of TFormObject and such trees back into components, using
 * property information for declared properties and DefineProperties for the rest. The writer walks
 * an object's properties, then its defined properties, then its children. The reader creates or
 * finds each component, sets its properties, and holds references to other components back as
 * fixups until the whole tree exists; after that it calls Loaded(). If a read fails, it deletes
 * what it created and puts back snapshots that a writer took of components that existed before.
 * The functions at the end join both to the binary and text stream formats.
 */
#include "platform/classes/Filer.h"

#include <cmath>

#include "platform/classes/ClassRegistry.h"

namespace vcl {

namespace {

// A line of zero or less means the position is unknown and adds nothing to the message.
AnsiString onLine(Integer Line) { return Line > 0 ? " on line " + IntToStr(Line) : AnsiString(); }

// "Font.Name" gives {"Font", "Name"}. Even an empty string gives one empty part, so callers may
// use back() without a check.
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

[[noreturn]] void invalidValue() { throw EReadError("Invalid property value"); }

void setFlag(TComponent* C, TComponentStateItem F, bool On) { C->SetComponentStateFlag(F, On); }

}  // namespace

// ================================================================= writer

std::vector<TFormValue>& TWriter::current() {
  // FCollect is a stack of open value lists, and its back is where the next value goes. It is
  // filled only while DefineProperty runs a WriteData callback.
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
  // Currency is held as a whole number of ten-thousandths: 1.25 becomes 12500. Rounding, not
  // truncating, keeps a product that lands just below a whole number from losing a unit.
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
  // The pointer into the new element stays valid because, until WriteListEnd, values go to the
  // inner list and the outer vector does not grow.
  FCollect.push_back(&cur.back().Items);
}

void TWriter::WriteListEnd() {
  // The bottom entry belongs to DefineProperty itself, so only entries above it can be closed.
  if (FCollect.size() < 2) throw EWriteError("List end without a list");
  FCollect.pop_back();
}

void TWriter::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                             bool HasData) {
  (void)ReadData;
  // Properties without data are left out, except in a full snapshot (FAll), where the writer
  // callback runs regardless.
  if (!WriteData || !FOut || (!HasData && !FAll)) return;
  std::vector<TFormValue> values;
  // The callback collects into its own fresh stack, and the earlier one is put back whether or not
  // it throws.
  auto saved = FCollect;
  FCollect = {&values};
  try {
    WriteData(*this);
  } catch (...) {
    FCollect = saved;
    throw;
  }
  // One remaining entry means that each WriteListBegin had its WriteListEnd.
  bool balanced = FCollect.size() == 1;
  FCollect = saved;
  if (!balanced) throw EWriteError("Property " + FPrefix + Name + " left a list open");
  if (values.empty()) return;
  // A property holds a single value; a callback with several to store has to wrap them in a list.
  // Writing nothing at all omits the property.
  if (values.size() > 1) throw EWriteError("Property " + FPrefix + Name + " wrote more than one value");
  FOut->push_back(TFormProperty{FPrefix + Name, std::move(values.front()), 0});
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                   bool HasData) {
  (void)ReadData;
  if (!WriteData || !FOut || (!HasData && !FAll)) return;
  TMemoryStream data;
  WriteData(data);
  TFormValue v = TFormValue::Of(vaBinary);
  // The raw bytes travel in Str with an explicit length, so zero bytes inside the data are kept.
  v.Str.assign(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size()));
  FOut->push_back(TFormProperty{FPrefix + Name, std::move(v), 0});
}

// Fills V from the property's current value. A false result tells writeProperties to leave the
// property out, as for an unset event or reference outside a full snapshot.
bool TWriter::writeProperty(TPersistent* Obj, const TPropInfo& P, TFormValue& V) {
  TValue value = GetPropValue(Obj, P);
  switch (P.Kind) {
    case pkInteger: {
      AnsiString ident;
      // An integer that has a registered identifier is written by that name, otherwise as a
      // number.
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
      // Bit i stands for the element with ordinal i: a value of 5 (binary 101) yields the names of
      // ordinals 0 and 2. An element without a name is an error, since a set is stored by names
      // alone.
      auto bits = static_cast<std::uint64_t>(value.AsOrdinal());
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
      // An empty handler is written as nil only under FAll. A snapshot needs it, because restoring
      // must clear a handler that the failed read assigned.
      if (value.AsString().empty()) {
        V = TFormValue::Of(vaNil);
        return FAll;
      }
      V = TFormValue::Ident(value.AsString());
      return true;
    // A reference is stored by name: plain for the root, for what the root owns and for a
    // component without an owner, and as "Owner.Name" for the others. A component without a name
    // cannot be referred to and counts as unset.
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(value.AsObject());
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
    case pkClass:
      return false;
  }
  return false;
}

void TWriter::writeProperties(TPersistent* Obj, const AnsiString& Prefix, std::vector<TFormProperty>& Out, int Depth) {
  // The depth limit stops sub-objects that refer to each other in a circle from recursing without
  // end; what lies deeper is left out. A null sub-object writes nothing.
  if (!Obj || Depth > 16) return;
  // Name is skipped only for the component itself. A sub-object's own Name, as in "Font.Name", has
  // a non-empty prefix and is written.
  bool isComponentItself = Prefix.empty() && dynamic_cast<TComponent*>(Obj);
  for (const TPropInfo* p : GetPropList(Obj)) {
    // The name travels in the object's header.
    if (isComponentItself && SameText(p->Name, "Name")) continue;
    // A sub-object is flattened into the same list: its properties become entries with a dotted
    // prefix rather than a nested value. The stored setting of the class property decides for the
    // whole sub-object.
    if (p->Kind == pkClass) {
      if (!FAll && (p->Stored == srNever || (p->Stored == srPredicate && !p->StoredPredicate(Obj)))) continue;
      auto* sub = dynamic_cast<TPersistent*>(GetPropValue(Obj, *p).AsObject());
      writeProperties(sub, Prefix + p->Name + ".", Out, Depth + 1);
      continue;
    }
    // A snapshot takes what can be set back, events included, whether stored or not. A normal
    // write follows IsStoredProp.
    if (FAll ? (p->IsReadOnly() && p->Kind != pkEvent) : !IsStoredProp(Obj, *p)) continue;
    TFormValue v;
    if (writeProperty(Obj, *p, v)) Out.push_back(TFormProperty{Prefix + p->Name, std::move(v), 0});
  }
  // DefineProperty appends to FOut under FPrefix, so both are aimed at this object just for its
  // DefineProperties call and put back afterwards, also on a throw.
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

TFormObject TWriter::writeComponent(TComponent* C) {
  TFormObject o;
  o.ClassName = C->ClassName();
  o.Name = C->Name();
  // The earlier flag is remembered, so a component that was already marked as writing stays marked
  // after this call.
  bool wasWriting = C->ComponentState().Contains(csWriting);
  C->SetComponentStateFlag(csWriting, true);
  try {
    writeProperties(C, AnsiString(), o.Props, 0);
    // GetChildren decides which children belong to the tree and in what order; each is written
    // with its own subtree.
    C->GetChildren([&](TComponent* Child) { o.Children.push_back(writeComponent(Child)); }, FRoot);
  } catch (...) {
    C->SetComponentStateFlag(csWriting, wasWriting);
    throw;
  }
  C->SetComponentStateFlag(csWriting, wasWriting);
  return o;
}

TFormObject TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  FAll = false;
  return writeComponent(Root);
}

std::vector<TFormProperty> TWriter::WriteAllProperties(TComponent* Obj, TComponent* Root) {
  // Without a Root the object is its own root, which affects how references are named. Child
  // components are not written here, only the object's properties.
  FRoot = Root ? Root : Obj;
  FAll = true;
  std::vector<TFormProperty> props;
  writeProperties(Obj, AnsiString(), props, 0);
  FAll = false;
  return props;
}

// ================================================================= reader: values

const TFormValue& TReader::take() {
  // The innermost frame is the list being read. Asking for more than it holds raises an error
  // instead of running into the outer list.
  if (FFrames.empty() || FFrames.back().Index >= FFrames.back().Items->size()) throw EReadError("Value expected");
  Frame& f = FFrames.back();
  // The index advances before the caller checks the type, so a value of the wrong type is already
  // consumed when the error is raised.
  return (*f.Items)[f.Index++];
}

TValueType TReader::NextValue() const {
  // The end of a list also reports vaNull, which is a value type too; EndOfList() tells the two
  // apart.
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
  // Whole numbers are accepted as well, so a float stored as 2 reads as 2.0.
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
  // The frame points at the list's items without copying them, so the value being read must stay
  // in place until ReadListEnd.
  FFrames.push_back(Frame{&v.Items, 0});
}

void TReader::ReadListEnd() {
  // The bottom frame is the property value itself and cannot be closed here. Items left unread in
  // a list are an error.
  if (FFrames.size() < 2 || !EndOfList()) throw EReadError("List end expected");
  FFrames.pop_back();
}

TFormValue TReader::ReadValue() { return take(); }

void TReader::DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                             bool HasData) {
  (void)WriteData, (void)HasData;
  // An object's DefineProperties offers its names one after another; only the first that matches
  // the wanted name gets past this line.
  if (!FDefineTarget || FDefineFound || !SameText(Name, *FDefineTarget)) return;
  // Set before the callback is checked: a name defined without a reader counts as known, and its
  // value is skipped without an error.
  FDefineFound = true;
  if (!ReadData) return;
  // The value is wrapped in a one-element list, so the callback reads it with the same calls it
  // uses for the items of a list.
  FTop.assign(1, *FDefineValue);
  FFrames.assign(1, Frame{&FTop, 0});
  ReadData(*this);
  // The callback has to consume the value and close each list it opened. Reading nothing at all
  // also fails here.
  bool complete = FFrames.size() == 1 && EndOfList();
  FFrames.clear();
  if (!complete) throw EReadError("Invalid property value");
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                   bool HasData) {
  (void)WriteData, (void)HasData;
  if (!FDefineTarget || FDefineFound || !SameText(Name, *FDefineTarget)) return;
  FDefineFound = true;
  if (FDefineValue->Type != vaBinary) invalidValue();
  if (!ReadData) return;
  TMemoryStream data;
  if (!FDefineValue->Str.empty()) data.WriteBuffer(FDefineValue->Str.data(), static_cast<Longint>(FDefineValue->Str.size()));
  // Writing leaves the position at the end, so without this the callback would find no data.
  data.SetPosition(0);
  ReadData(data);
}

// ================================================================= reader: components

TComponent* TReader::create(const AnsiString& ClassName, TComponent* Owner, Integer Line) {
  const TComponentClass* cls = GetClass(ClassName);
  if (!cls || !cls->Create) throw EReadError("Class " + ClassName + " not found" + onLine(Line));
  TComponent* c = cls->Create(Owner);
  // Remembered for the undo in ReadRootComponent. A root created by the reader is the first entry,
  // because it is made before its children.
  FCreated.push_back(c);
  return c;
}

TComponent* TReader::findComponent(const AnsiString& Name) const {
  // Tried in this order: the root itself, a component found under the full name, then a name
  // qualified with the root. With a root Form1, "Form1.Button1" finds the same component as
  // "Button1".
  if (SameText(Name, FRoot->Name())) return FRoot;
  if (TComponent* c = FRoot->FindComponent(Name)) return c;
  size_t dot = Name.find('.');
  if (dot != AnsiString::npos && SameText(Name.substr(0, dot), FRoot->Name())) return FRoot->FindComponent(Name.substr(dot + 1));
  return nullptr;
}

void TReader::setProperty(TPersistent* Obj, const TPropInfo& Info, const TFormValue& V, const AnsiString& Where, Integer Line) {
  switch (Info.Kind) {
    case pkInteger:
    case pkInt64: {
      if (V.Type == vaIdent) {
        Longint n;
        // An identifier is looked up through the property's own table, the counterpart of
        // IntToIdent in the writer.
        if (!IdentToInt(Info, V.Str, n)) invalidValue();
        SetPropValue(Obj, Info, TValue::Ordinal(n));
      } else {
        if (!V.IsInteger()) invalidValue();
        SetPropValue(Obj, Info, TValue::Ordinal(V.Int));
      }
      return;
    }
    case pkChar:
      if (V.IsString()) {
        AnsiString s = V.AsAnsi();
        if (s.size() != 1) invalidValue();
        // Going through unsigned char keeps high characters positive: byte 0xE9 becomes 233, not
        // -23.
        SetPropValue(Obj, Info, TValue::Ordinal(static_cast<unsigned char>(s[0])));
      } else if (V.IsInteger()) {
        SetPropValue(Obj, Info, TValue::Ordinal(V.Int));
      } else {
        invalidValue();
      }
      return;
    case pkBoolean:
      if (V.Type != vaTrue && V.Type != vaFalse) invalidValue();
      SetPropValue(Obj, Info, TValue::Ordinal(V.Type == vaTrue));
      return;
    case pkEnumeration: {
      if (V.Type != vaIdent || !Info.EnumType) invalidValue();
      Integer i = Info.EnumType->IndexOf(V.Str);
      if (i < 0) invalidValue();
      SetPropValue(Obj, Info, TValue::Ordinal(i));
      return;
    }
    case pkSet: {
      if (V.Type != vaSet || !Info.EnumType) invalidValue();
      std::uint64_t bits = 0;
      for (const auto& n : V.Names) {
        Integer i = Info.EnumType->IndexOf(n);
        // The bits have to fit in 64, and shifting by 64 or more would be undefined in C++.
        if (i < 0 || i >= 64) invalidValue();
        bits |= std::uint64_t{1} << i;
      }
      SetPropValue(Obj, Info, TValue::Ordinal(static_cast<Int64>(bits)));
      return;
    }
    case pkFloat:
    case pkDateTime:
      if (!(V.IsInteger() || V.Type == vaExtended || V.Type == vaSingle || V.Type == vaDouble || V.Type == vaDate ||
            V.Type == vaCurrency))
        invalidValue();
      SetPropValue(Obj, Info, TValue::Float(V.AsFloat()));
      return;
    case pkString:
      if (!V.IsString()) invalidValue();
      SetPropValue(Obj, Info, TValue::String(V.AsAnsi()));
      return;
    case pkComponent:
      // Nil needs no lookup and is set at once. The fixup made for a name keeps raw pointers to
      // the object and its property information, so both must live until the fixups are resolved.
      if (V.Type == vaNil) {
        SetPropValue(Obj, Info, TValue::Object(nullptr));
      } else if (V.Type == vaIdent) {
        // Resolved once the whole tree is read: the component may come later in the stream.
        FFixups.push_back(Fixup{Obj, &Info, V.Str, Where, Line});
      } else {
        invalidValue();
      }
      return;
    case pkEvent: {
      // Handlers are attached by name against the root, and nil is passed on as an empty name. An
      // event inside a sub-object that is not a component is rejected.
      auto* c = dynamic_cast<TComponent*>(Obj);
      if (!c) invalidValue();
      if (V.Type == vaNil)
        SetEventHandler(c, Info, AnsiString(), FRoot);
      else if (V.Type == vaIdent)
        SetEventHandler(c, Info, V.Str, FRoot);
      else
        invalidValue();
      return;
    }
    case pkClass:
      // A sub-object is read through its own properties; nil leaves it as it is.
      if (V.Type != vaNil) invalidValue();
      return;
  }
}

void TReader::readProperty(TComponent* Comp, const TFormProperty& P) {
  std::vector<AnsiString> parts = splitDots(P.Name);
  TPersistent* obj = Comp;
  // Each part but the last must name a sub-object. For "Font.Name" the loop moves obj from the
  // component to its Font, and "Name" is then set on that; a name without a dot skips the loop.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const TPropInfo* info = GetPropInfo(obj, parts[i]);
    if (!info || info->Kind != pkClass) throw EReadError("Property " + parts[i] + " does not exist");
    obj = dynamic_cast<TPersistent*>(GetPropValue(obj, *info).AsObject());
    if (!obj) throw EReadError("Property " + parts[i] + " has no object");
  }
  const AnsiString& last = parts.back();
  // Declared properties come first; DefineProperties is asked only for names that the property
  // information does not know.
  if (const TPropInfo* info = GetPropInfo(obj, last)) {
    setProperty(obj, *info, P.Value, Comp->Name() + "." + P.Name, P.Line);
    return;
  }
  // These pointers refer to the local parts and to the caller's property, so the target is cleared
  // on both ways out.
  FDefineTarget = &last;
  FDefineValue = &P.Value;
  FDefineFound = false;
  try {
    obj->DefineProperties(this);
  } catch (...) {
    FDefineTarget = nullptr;
    // A callback that threw may have left frames open, and later reads must not see them.
    FFrames.clear();
    throw;
  }
  FDefineTarget = nullptr;
  if (!FDefineFound) throw EReadError("Property " + last + " does not exist");
}

void TReader::ReadProperties(TComponent* Obj, const std::vector<TFormProperty>& Props) {
  for (const TFormProperty& p : Props) {
    try {
      readProperty(Obj, p);
    } catch (const Exception& e) {
      // Inner messages name just the cause; the component, property and line are added here.
      throw EReadError("Error reading " + Obj->Name() + "." + p.Name + ": " + e.Message() + onLine(p.Line));
    }
  }
}

void TReader::readChildren(const std::vector<TFormObject>& Children, TComponent* Parent, const AnsiString& Path) {
  for (const TFormObject& o : Children) {
    TComponent* c;
    // An inherited object changes a component the root already has, so it is looked up and not
    // created. Its snapshot is taken before the flags below are set, so it holds the original
    // state.
    if (o.Flags & ffInherited) {
      c = FRoot->FindComponent(o.Name);
      if (!c) throw EReadError("Ancestor for '" + o.Name + "' not found" + onLine(o.Line));
      save(c);
    } else {
      c = create(o.ClassName, FRoot, o.Line);
    }
    // csLoading stays set until Loaded() is called at the end, whereas csReading is cleared once
    // this object and its children are read.
    setFlag(c, csLoading, true);
    setFlag(c, csReading, true);
    FLoaded.push_back(c);
    try {
      // Name and parent are set before the properties, so setters already run on a named component
      // in its place. An inherited component keeps its name.
      if (!(o.Flags & ffInherited)) c->SetName(o.Name);
      if (c->HasParent()) c->SetParentComponent(Parent);
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      throw EReadError("Error reading " + Path + (o.Name.empty() ? o.ClassName : o.Name) + ": " + e.Message() + onLine(o.Line));
    }
    ReadProperties(c, o.Props);
    readChildren(o.Children, c, Path + (o.Name.empty() ? o.ClassName : o.Name) + ".");
    setFlag(c, csReading, false);
  }
}

TComponent* TReader::ReadRootComponent(const TFormObject& Tree, TComponent* Root) {
  // Leftovers from an earlier read would otherwise be deleted or restored by the undo below.
  FCreated.clear();
  FLoaded.clear();
  FFixups.clear();
  FSaved.clear();
  bool existing = Root != nullptr;
  if (existing) {
    // FRoot must be set before save(), which names references relative to it.
    FRoot = Root;
    save(Root);
  }
  try {
    if (!Root) Root = create(Tree.ClassName, nullptr, Tree.Line);
    FRoot = Root;
    setFlag(Root, csLoading, true);
    setFlag(Root, csReading, true);
    FLoaded.push_back(Root);
    // An existing root that already has a name keeps it, even if the tree carries another.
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
    // Every component of the tree exists by now, so references forward, backward and to the root
    // resolve alike.
    for (const Fixup& f : FFixups) {
      TComponent* target = findComponent(f.Name);
      if (!target) {
        // A name with a dot belongs to another root, which this read cannot know.
        if (f.Name.find('.') != AnsiString::npos) continue;
        throw EReadError("Error reading " + f.Where + ": Unresolved reference to '" + f.Name + "'" + onLine(f.Line));
      }
      try {
        SetPropValue(f.Obj, *f.Prop, TValue::Object(target));
      } catch (const Exception& e) {
        throw EReadError("Error reading " + f.Where + ": " + e.Message() + onLine(f.Line));
      }
    }
    FFixups.clear();
    // The root last: a form's creation event then finds its controls loaded.
    std::vector<TComponent*> loaded = FLoaded;
    // Entry 0 is the root: for {Form, A, B} the calls go to A, B and then Form.
    for (size_t i = 1; i < loaded.size(); ++i) loaded[i]->Loaded();
    if (!loaded.empty()) loaded.front()->Loaded();
  } catch (...) {
    // Pending fixups may point at components that are about to be deleted, so they are dropped
    // first.
    FFixups.clear();
    FFrames.clear();
    // Undo: the components this read made go, last made first; an existing root gets its values back.
    std::vector<TComponent*> created = FCreated;
    FCreated.clear();
    FLoaded.clear();
    // Root counts as created here only if create() succeeded for it; it is still null when that
    // call threw. The others were created with it as their owner, so it is deleted after them.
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
  // Only the first snapshot of a component counts. A second one could hold values this read had
  // already changed.
  for (const Saved& s : FSaved)
    if (s.Comp == C) return;
  // A separate writer is used, and the component's state flags are kept beside its properties.
  TWriter w;
  FSaved.push_back({C, w.WriteAllProperties(C, FRoot), C->ComponentState()});
}

// Best effort: a value that no longer sets is skipped, so the rest still goes back.
void TReader::restoreSaved() {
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
  // Reading the snapshots queues references as new fixups, just as a normal read does, so they are
  // resolved in this second pass. A name that is not found is skipped.
  for (const Fixup& f : FFixups) {
    if (TComponent* target = findComponent(f.Name)) {
      try {
        SetPropValue(f.Obj, *f.Prop, TValue::Object(target));
      } catch (...) {
      }
    }
  }
  FFixups.clear();
  // Done after the values are back. Only the two flags this reader sets are restored; other state
  // flags stay as they are.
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
  // The resource header comes first and holds the data's size, so the data is built in memory
  // before anything reaches the stream.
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
  // Binary files carry the resource header; ReadComponent skips it again when loading.
  if (Format == sfBinary)
    WriteComponentBinary(Root, data, true);
  else
    WriteComponentText(Root, data);
  data.SaveToFile(FileName);
}

TComponent* ReadComponent(TStream& Stream, TComponent* Root) {
  TFormObject tree;
  // The format is detected from the content, so callers need not say which one they pass. The tree
  // is parsed completely before a component is touched, and a malformed stream therefore leaves
  // Root unchanged.
  if (DetectFormFormat(Stream) == sfBinary) {
    SkipResourceHeader(Stream);
    tree = ReadFormBinary(Stream);
  } else {
    tree = ReadFormText(Stream);
  }
  TReader r;
  return r.ReadRootComponent(tree, Root);
}

TComponent* ReadComponentFile(const AnsiString& FileName, TComponent* Root) {
  // Other programs may read the file during the load but not write to it. It is closed on return,
  // also after an error.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  return ReadComponent(f, Root);
}

}  // namespace vcl
