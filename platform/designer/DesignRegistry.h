// The palette and editor registry a package fills when the designer calls its registration: the
// pages and their components in call order, the component editors and property editors, and the
// look-ups the designer makes when a component is double-clicked or shown in the inspector.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/designer/DesignEditors.h"

namespace vcl {

struct TComponentEditorClass {
  const TClassInfo* Info = nullptr;
  std::function<std::unique_ptr<TComponentEditor>(TComponent*, TDesigner*)> Create;
  AnsiString ClassName() const { return Info ? Info->Name : ""; }
};

template <typename E>
TComponentEditorClass ComponentEditorClassOf() {
  return {&E::StaticClass(), [](TComponent* C, TDesigner* D) -> std::unique_ptr<TComponentEditor> { return std::make_unique<E>(C, D); }};
}

struct TPropertyEditorClass {
  const TClassInfo* Info = nullptr;
  std::function<std::unique_ptr<TPropertyEditor>(TDesigner*, TPersistent*, const TPropInfo*)> Create;
  AnsiString ClassName() const { return Info ? Info->Name : ""; }
};

template <typename E>
TPropertyEditorClass PropertyEditorClassOf() {
  return {&E::StaticClass(), [](TDesigner* D, TPersistent* I, const TPropInfo* P) -> std::unique_ptr<TPropertyEditor> {
            return std::make_unique<E>(D, I, P);
          }};
}

// The type a property editor serves. A class type matches properties holding that class or a
// descendant; a named type matches by name: an enumeration's type name, or one of "Integer",
// "Int64", "Char", "Boolean", "AnsiString", "Single", "Double", "Extended", "Currency",
// "TDateTime", "set of <enumeration>", "event".
struct TPropertyType {
  const TClassInfo* Class = nullptr;
  AnsiString Name;
  AnsiString TypeName() const { return Class ? AnsiString(Class->Name) : Name; }
  friend bool operator==(const TPropertyType& a, const TPropertyType& b) {
    return a.Class == b.Class && (a.Class || SameText(a.Name, b.Name));
  }
};

template <typename T>
TPropertyType PropertyTypeOf() {
  return {&T::StaticClass(), AnsiString()};
}
inline TPropertyType PropertyTypeNamed(const AnsiString& Name) { return {nullptr, Name}; }

// Puts each class on the page (created when first named), after the ones already there, and
// registers it for form files. A class already on the palette stays where it is.
void RegisterComponents(const AnsiString& Page, std::initializer_list<TComponentClass> Classes);
void RegisterComponents(const AnsiString& Page, const std::vector<TComponentClass>& Classes);
void RegisterComponentEditor(const TClassInfo& ComponentClass, const TComponentEditorClass& Editor);
// ComponentClass null: for that type in every class; PropertyName empty: for every property of the
// type.
void RegisterPropertyEditor(const TPropertyType& PropertyType, const TClassInfo* ComponentClass,
                            const AnsiString& PropertyName, const TPropertyEditorClass& Editor);

template <typename C, typename E>
void RegisterComponentEditor() {
  RegisterComponentEditor(C::StaticClass(), ComponentEditorClassOf<E>());
}

// ---- reading the registry back ----

enum TRegistrationKind { rkComponent, rkComponentEditor, rkPropertyEditor };

// One registration call (RegisterComponents makes one per class).
struct TRegistration {
  TRegistrationKind Kind = rkComponent;
  AnsiString Page;                         // rkComponent
  TComponentClass Component;               // rkComponent
  const TClassInfo* ComponentClass = nullptr;  // what an editor is for (property editors: may be null)
  TComponentEditorClass ComponentEditor;   // rkComponentEditor
  TPropertyType PropertyType;              // rkPropertyEditor
  AnsiString PropertyName;                 // rkPropertyEditor, may be empty
  TPropertyEditorClass PropertyEditor;     // rkPropertyEditor
  AnsiString EditorClassName() const {
    return Kind == rkComponentEditor ? ComponentEditor.ClassName() : Kind == rkPropertyEditor ? PropertyEditor.ClassName() : "";
  }
};

struct TPaletteItem {
  TComponentClass Class;
  // The editor registrations made after this component and before the next one.
  std::vector<TRegistration> Editors;
};

struct TPalettePage {
  AnsiString Name;
  std::vector<TPaletteItem> Items;
};

// Every call, in order.
std::vector<TRegistration> Registrations();
// The pages in the order they were first named, each with its components in call order.
std::vector<TPalettePage> PalettePages();
// Forgets every registration (the designer unloading its packages); registered classes stay.
void ClearDesignRegistry();

// ---- what the designer looks up ----

// The editor registered for the nearest class of the component (the later of two for the same
// class); a TDefaultEditor when none is.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TDesigner* Designer);
// The most specific registration for a property: one naming the property beats one for the whole
// type, one for a component class beats one for every class, a nearer class beats a farther one
// and the later of two equals wins. A plain TPropertyEditor when none matches.
std::unique_ptr<TPropertyEditor> GetPropertyEditor(TPersistent* Instance, const TPropInfo& Prop, TDesigner* Designer);

}  // namespace vcl
