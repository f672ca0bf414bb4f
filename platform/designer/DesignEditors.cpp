/*
 * Turns published properties into the editors of an inspector, and decides what a double-click
 * does. GetComponentProperties makes one editor per property, and each reads and writes its
 * instance through the type information, calling Modified after a write. Class and set properties
 * unfold through GetProperties into further editors, those of a set all sharing its one stored
 * value. TDefaultEditor walks the same editors to find the event to open.
 */
#include "platform/designer/DesignEditors.h"

#include "platform/stdctrls/ColorDialog.h"

#include <algorithm>
#include <cstdint>

#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"

namespace vcl {

// ---- TComponentEditor ----

void TComponentEditor::Edit() {
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

// ---- TDefaultEditor ----

TDefaultEditor::~TDefaultEditor() = default;

namespace {
// The events a double-click most likely means, best last; 0 for other events.
int eventRank(const AnsiString& Name) {
  if (SameText(Name, "OnCreate")) return 3;
  if (SameText(Name, "OnChange")) return 2;
  if (SameText(Name, "OnClick")) return 1;
  return 0;
}
}  // namespace

void TDefaultEditor::Edit() {
  FFirst = nullptr;
  FBest = nullptr;
  bool keepGoing = true;
  for (auto& editor : GetComponentProperties(Component(), Designer())) {
    bool freeEditor = true;
    EditProperty(*editor, keepGoing, freeEditor);
    // Moving the pointer into FKept leaves the editor itself in place, so FFirst and FBest stay
    // valid once the loop's list is gone. Without this, the Edit calls below would use destroyed
    // editors.
    if (!freeEditor) FKept.push_back(std::move(editor));
    if (!keepGoing) return;
  }
  if (FBest)
    FBest->Edit();
  else if (FFirst)
    FFirst->Edit();
}

void TDefaultEditor::EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) {
  (void)Continue;
  const TPropInfo* p = PropertyEditor.GetPropInfo();
  if (!p || p->Kind != pkEvent) return;
  if (!FFirst) {
    FFirst = &PropertyEditor;
    FreeEditor = false;
  }
  int rank = eventRank(PropertyEditor.GetName());
  // Only a strictly higher rank replaces the best, so of two equal events the earlier stays. With
  // OnClick, OnCreate and OnChange in that order, the ranks 1, 3, 2 leave OnCreate chosen.
  if (rank > 0 && (!FBest || rank > eventRank(FBest->GetName()))) {
    FBest = &PropertyEditor;
    FreeEditor = false;
  }
}

// ---- TPropertyEditor ----

namespace {
// Colour properties are the integers that take the colour names.
bool isColour(const TPropInfo* P) { return P && P->Kind == pkInteger && P->Idents && P->Idents == ColorIdents().Idents; }
}  // namespace

TPropertyAttributes TPropertyEditor::GetAttributes() {
  if (!FProp) return {paReadOnly};
  TPropertyAttributes a{paMultiSelect};
  switch (FProp->Kind) {
    case pkEnumeration:
    case pkBoolean:
    case pkComponent:
    case pkEvent: a << paValueList << paSortList << paRevertable; break;
    case pkSet: a << paSubProperties << paReadOnly << paRevertable << paDialog; break;
    case pkInteger:
      // Integers with names (colours, cursors) offer them, and still take numbers.
      a << paRevertable;
      if (FProp->IdentCount > 0) a << paValueList;
      if (isColour(FProp)) a << paDialog;
      break;
    case pkClass:
      // Only a sub-object with published properties of its own has anything to unfold.
      a << paReadOnly;
      if (FInstance)
        if (auto* sub = dynamic_cast<TPersistent*>(GetPropValue(FInstance, *FProp).AsObject()); sub && !GetPropList(sub).empty())
          a << paSubProperties;
      break;
    default: a << paRevertable; break;
  }
  if (FProp->IsReadOnly() && FProp->Kind != pkEvent) a << paReadOnly;
  return a;
}

AnsiString TPropertyEditor::GetName() const { return FProp ? FProp->Name : AnsiString(); }

AnsiString TPropertyEditor::GetValue() {
  if (!FProp || !FInstance) return AnsiString();
  return GetPropText(FInstance, *FProp);
}

void TPropertyEditor::SetValue(const AnsiString& Value) {
  if (!FProp || !FInstance) return;
  SetPropText(FInstance, *FProp, Value);
  Modified();
}

void TPropertyEditor::GetValues(const std::function<void(const AnsiString&)>& Proc) {
  if (!FProp) return;
  switch (FProp->Kind) {
    case pkEnumeration:
      if (FProp->EnumType)
        for (const char* n : FProp->EnumType->Names) Proc(n);
      break;
    case pkBoolean:
      Proc("False");
      Proc("True");
      break;
    case pkInteger:
      for (size_t i = 0; i < FProp->IdentCount; ++i) Proc(FProp->Idents[i].Name);
      break;
    case pkComponent:
      // Components of the form being designed that the property can hold.
      if (TComponent* root = FDesigner ? FDesigner->GetRoot() : nullptr)
        for (Integer i = 0; i < root->ComponentCount(); ++i) {
          TComponent* c = root->Components(i);
          if (!c->Name().empty() && FProp->ClassType && c->InheritsFrom(*FProp->ClassType)) Proc(c->Name());
        }
      break;
    default: break;
  }
}

void TPropertyEditor::Edit() {
  if (!FProp) return;
  // Colours must be caught before the value-list step at the end: they can carry a list of names
  // too, and would move to the next name instead of opening the dialog. A read-only colour falls
  // through and stops at the attribute check.
  if (isColour(FProp) && FInstance && !FProp->IsReadOnly()) {
    TColorDialog d(nullptr);
    d.SetColor(TColor(GetPropValue(FInstance, *FProp).AsOrdinal()));
    if (d.Execute()) SetValue(ColorToString(d.Color()));
    return;
  }
  if (FProp->Kind == pkEvent) {
    if (FDesigner) FDesigner->EditEvent(FInstance, FProp->Name);
    return;
  }
  if (FProp->Kind == pkSet && FProp->EnumType && FInstance && !FProp->IsReadOnly()) {
    // Sets are edited as a check list of their elements.
    std::vector<AnsiString> elements, checked;
    for (const char* n : FProp->EnumType->Names) elements.push_back(n);
    AnsiString v = GetValue();
    // Drops the brackets, so "[a, b]" becomes "a, b" and the loop yields a and b after trimming.
    // The size test keeps size() - 2 from wrapping below zero, and "[]" leaves the loop nothing to
    // do.
    if (v.size() >= 2 && v.front() == '[') v = v.substr(1, v.size() - 2);
    size_t start = 0;
    while (start < v.size()) {
      size_t end = v.find(',', start);
      if (end == AnsiString::npos) end = v.size();
      checked.push_back(Trim(v.substr(start, end - start)));
      start = end + 1;
    }
    AnsiString caption = FProp->Name;
    if (auto* c = dynamic_cast<TComponent*>(FInstance); c && !c->Name().empty()) caption = c->Name() + "." + FProp->Name;
    // A false result returns before SetValue, so the property is not written and Modified is not
    // called.
    if (!EditSetElements(elements, checked, caption)) return;
    AnsiString text = "[";
    // The text starts as one bracket, so a size above 1 means an element is already there and
    // needs a comma: a and b give "[a,b]", and none gives "[]".
    for (const AnsiString& c : checked) text += (text.size() > 1 ? "," : "") + c;
    SetValue(text + "]");
    return;
  }
  if (!GetAttributes().Contains(paValueList) || GetAttributes().Contains(paReadOnly)) return;
  // Double-clicking a value-list property steps to the next value, wrapping round.
  std::vector<AnsiString> values;
  GetValues([&](const AnsiString& v) { values.push_back(v); });
  if (values.empty()) return;
  AnsiString current = GetValue();
  // Stays 0 when the current value is not in the list, so stepping starts at the first one. With
  // False and True, a current True sits at 1, and (1 + 1) % 2 wraps to False.
  size_t next = 0;
  for (size_t i = 0; i < values.size(); ++i)
    if (SameText(values[i], current)) next = (i + 1) % values.size();
  SetValue(values[next]);
}

void TPropertyEditor::GetProperties(const std::function<void(std::unique_ptr<TPropertyEditor>)>& Proc) {
  if (!FProp || !FInstance) return;
  if (FProp->Kind == pkSet && FProp->EnumType) {
    // Each element editor gets the set's own property info plus an index, as an element has no
    // property of its own to read or write.
    for (size_t i = 0; i < FProp->EnumType->Names.size(); ++i)
      Proc(std::make_unique<TSetElementProperty>(FDesigner, FInstance, FProp, Integer(i)));
    return;
  }
  if (FProp->Kind != pkClass) return;
  auto* sub = dynamic_cast<TPersistent*>(GetPropValue(FInstance, *FProp).AsObject());
  if (!sub) return;
  std::vector<const TPropInfo*> props = GetPropList(sub);
  // Sub-properties come out in name order, whereas GetComponentProperties keeps the order of
  // GetPropList.
  std::stable_sort(props.begin(), props.end(), [](const TPropInfo* a, const TPropInfo* b) { return CompareText(a->Name, b->Name) < 0; });
  for (const TPropInfo* p : props) Proc(GetPropertyEditor(sub, *p, FDesigner));
}

// ---- TSetElementProperty ----

bool TSetElementProperty::holds() {
  auto bits = static_cast<std::uint64_t>(GetPropValue(GetComponent(), *GetPropInfo()).AsOrdinal());
  // Element n is bit n of the set's ordinal: a value of 5 (binary 101) holds elements 0 and 2 but
  // not 1.
  return (bits >> FElement) & 1;
}

TPropertyAttributes TSetElementProperty::GetAttributes() {
  TPropertyAttributes a{paMultiSelect, paValueList, paSortList};
  if (GetPropInfo()->IsReadOnly()) a << paReadOnly;
  return a;
}

AnsiString TSetElementProperty::GetName() const { return GetPropInfo()->EnumType->Names[size_t(FElement)]; }

AnsiString TSetElementProperty::GetValue() { return holds() ? "True" : "False"; }

void TSetElementProperty::SetValue(const AnsiString& Value) {
  AnsiString v = Trim(Value);
  if (!SameText(v, "True") && !SameText(v, "False")) throw EPropertyError("Invalid property value");
  auto bits = static_cast<std::uint64_t>(GetPropValue(GetComponent(), *GetPropInfo()).AsOrdinal());
  // The 1 is widened before the shift, so elements past 31 reach their bit. From bits 5, setting
  // element 1 (mask 2) gives 7, and clearing element 0 (mask 1) gives 4; the other elements are
  // kept.
  const std::uint64_t mask = std::uint64_t{1} << FElement;
  bits = SameText(v, "True") ? bits | mask : bits & ~mask;
  SetPropValue(GetComponent(), *GetPropInfo(), TValue::Ordinal(static_cast<Int64>(bits)));
  Modified();
}

void TSetElementProperty::Edit() {
  if (!GetPropInfo()->IsReadOnly()) SetValue(holds() ? "False" : "True");
}

void TSetElementProperty::GetValues(const std::function<void(const AnsiString&)>& Proc) {
  Proc("False");
  Proc("True");
}

// The caller owns the returned editors. A null instance gives an empty list, which
// TDefaultEditor::Edit walks without opening anything.
std::vector<std::unique_ptr<TPropertyEditor>> GetComponentProperties(TPersistent* Instance, TDesigner* Designer) {
  std::vector<std::unique_ptr<TPropertyEditor>> editors;
  if (!Instance) return editors;
  for (const TPropInfo* p : GetPropList(Instance)) editors.push_back(GetPropertyEditor(Instance, *p, Designer));
  return editors;
}

}  // namespace vcl
