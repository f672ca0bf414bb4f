/*
 * Keeps one list of registration calls and answers the designer's look-ups by scanning it.
 * Registering appends to the list, and its order matters: it lays out the palette, ties editors to
 * the component registered before them and settles ties in favour of the later call. Look-ups
 * measure how many inheritance steps separate a class from the registered one, take the best match
 * and create the editor through the stored factory. When nothing matches, they fall back to the
 * default editor classes.
 */
#include "platform/designer/DesignRegistry.h"

#include <climits>
#include <tuple>

#include "platform/classes/TypInfo.h"

namespace vcl {

namespace {

struct TRegistry {
  std::vector<TRegistration> Calls;
};

TRegistry& registry() {
  // Built on the first call, so registrations made while other static objects are being
  // initialised find it ready.
  static TRegistry r;
  return r;
}

// Steps from Class up to Ancestor, or -1 when Class does not descend from it.
int distance(const TClassInfo* Class, const TClassInfo* Ancestor) {
  // A class is at distance 0 from itself and 1 from its direct parent. A null Class skips the loop
  // and gives -1.
  int d = 0;
  for (const TClassInfo* c = Class; c; c = c->Parent, ++d)
    if (c == Ancestor) return d;
  return -1;
}

bool onPalette(const TComponentClass& Class) {
  for (const TRegistration& r : registry().Calls)
    if (r.Kind == rkComponent && r.Component == Class) return true;
  return false;
}

// Yields the names that PropertyTypeNamed registrations are compared with, so changing a spelling
// here stops those registrations from matching.
AnsiString propertyTypeName(const TPropInfo& P) {
  switch (P.Kind) {
    case pkInteger: return "Integer";
    case pkInt64: return "Int64";
    case pkChar: return "Char";
    case pkEnumeration: return P.EnumType ? AnsiString(P.EnumType->TypeName) : AnsiString();
    case pkBoolean: return "Boolean";
    case pkSet: return P.EnumType ? "set of " + AnsiString(P.EnumType->TypeName) : AnsiString();
    case pkFloat:
      switch (P.FloatType) {
        case ftSingle: return "Single";
        case ftDouble: return "Double";
        case ftCurr: return "Currency";
        case ftExtended: return "Extended";
      }
      return "Extended";
    case pkString: return "AnsiString";
    case pkDateTime: return "TDateTime";
    case pkClass:
    case pkComponent: return P.ClassType ? AnsiString(P.ClassType->Name) : AnsiString();
    case pkEvent: return "event";
  }
  return AnsiString();
}

// How far the property's type is from the registered one, or -1 when it does not match.
int typeDistance(const TPropertyType& Type, const TPropInfo& P) {
  if (Type.Class) {
    if (P.Kind != pkClass && P.Kind != pkComponent) return -1;
    // The property's declared class is measured, not the class of the object it currently holds.
    return distance(P.ClassType, Type.Class);
  }
  return SameText(Type.Name, propertyTypeName(P)) ? 0 : -1;
}

}  // namespace

void RegisterComponents(const AnsiString& Page, const std::vector<TComponentClass>& Classes) {
  for (const TComponentClass& c : Classes) {
    // Comes before the palette check, so a class that is already on the palette is still passed to
    // RegisterClass.
    RegisterClass(c);
    if (onPalette(c)) continue;
    TRegistration r;
    r.Kind = rkComponent;
    r.Page = Page;
    r.Component = c;
    registry().Calls.push_back(std::move(r));
  }
}

void RegisterComponents(const AnsiString& Page, std::initializer_list<TComponentClass> Classes) {
  RegisterComponents(Page, std::vector<TComponentClass>(Classes));
}

void RegisterComponentEditor(const TClassInfo& ComponentClass, const TComponentEditorClass& Editor) {
  TRegistration r;
  r.Kind = rkComponentEditor;
  r.ComponentClass = &ComponentClass;
  r.ComponentEditor = Editor;
  registry().Calls.push_back(std::move(r));
}

void RegisterPropertyEditor(const TPropertyType& PropertyType, const TClassInfo* ComponentClass,
                            const AnsiString& PropertyName, const TPropertyEditorClass& Editor) {
  TRegistration r;
  r.Kind = rkPropertyEditor;
  r.ComponentClass = ComponentClass;
  r.PropertyType = PropertyType;
  r.PropertyName = PropertyName;
  r.PropertyEditor = Editor;
  registry().Calls.push_back(std::move(r));
}

std::vector<TRegistration> Registrations() { return registry().Calls; }

std::vector<TPalettePage> PalettePages() {
  std::vector<TPalettePage> pages;
  TPaletteItem* last = nullptr;
  for (const TRegistration& r : registry().Calls) {
    if (r.Kind != rkComponent) {
      // An editor belongs to the latest component registered before it, whatever its page. Editors
      // registered before the first component appear on no page.
      if (last) last->Editors.push_back(r);
      continue;
    }
    TPalettePage* page = nullptr;
    for (auto& p : pages)
      if (AnsiSameText(p.Name, r.Page)) page = &p;
    if (!page) {
      pages.push_back(TPalettePage{r.Page, {}});
      page = &pages.back();
    }
    page->Items.push_back(TPaletteItem{r.Component, {}});
    // Taken again after each insertion, because adding to pages or Items can move the elements an
    // older pointer referred to.
    last = &page->Items.back();
  }
  return pages;
}

void ClearDesignRegistry() { registry().Calls.clear(); }

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TDesigner* Designer) {
  const TRegistration* best = nullptr;
  int bestDistance = INT_MAX;
  for (const TRegistration& r : registry().Calls) {
    if (r.Kind != rkComponentEditor || !r.ComponentEditor.Create) continue;
    // Component is dereferenced here, so it must not be null once a usable component editor is
    // registered.
    int d = distance(&Component->ClassInfo(), r.ComponentClass);
    // Accepting an equal distance lets the later registration win. An editor for the component's
    // own class (0) beats one for its parent (1), whichever came first.
    if (d >= 0 && d <= bestDistance) {
      best = &r;
      bestDistance = d;
    }
  }
  if (best) return best->ComponentEditor.Create(Component, Designer);
  return std::make_unique<TDefaultEditor>(Component, Designer);
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(TPersistent* Instance, const TPropInfo& Prop, TDesigner* Designer) {
  const TRegistration* best = nullptr;
  // Larger is more specific; the later registration wins a tie.
  std::tuple<bool, bool, int, int> bestRank{};
  for (const TRegistration& r : registry().Calls) {
    if (r.Kind != rkPropertyEditor || !r.PropertyEditor.Create) continue;
    int td = typeDistance(r.PropertyType, Prop);
    if (td < 0) continue;
    int cd = 0;
    if (r.ComponentClass) {
      cd = distance(&Instance->ClassInfo(), r.ComponentClass);
      if (cd < 0) continue;
    }
    if (!r.PropertyName.empty() && !SameText(r.PropertyName, Prop.Name)) continue;
    // Compared from left to right, so a named property outweighs a component class, and the
    // distances count only when both flags agree. They are negated because larger wins: one step
    // away (-1) beats three steps (-3).
    std::tuple<bool, bool, int, int> rank{!r.PropertyName.empty(), r.ComponentClass != nullptr, -cd, -td};
    // The test for no best yet is needed because the initial rank holds zeros and would beat a
    // first match such as (false, false, 0, -1).
    if (!best || rank >= bestRank) {
      best = &r;
      bestRank = rank;
    }
  }
  // The editor stores the address of Prop, so the property information must outlive it.
  if (best) return best->PropertyEditor.Create(Designer, Instance, &Prop);
  return std::make_unique<TPropertyEditor>(Designer, Instance, &Prop);
}

}  // namespace vcl
