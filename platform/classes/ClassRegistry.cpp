#include "platform/classes/ClassRegistry.h"

#include "platform/classes/DataModule.h"

#include <algorithm>
#include <deque>

namespace vcl {

namespace {
// A deque keeps the records returned by GetClass in place when more classes register.
std::deque<TComponentClass>& registry() {
  // The data module is this layer's own container, there for every program's forms.
  static std::deque<TComponentClass> classes{ComponentClassOf<TDataModule>()};
  return classes;
}
}  // namespace

void RegisterClass(const TComponentClass& AClass) {
  if (!AClass.Info) return;
  if (const TComponentClass* known = GetClass(AClass.Info->Name)) {
    if (known->Info == AClass.Info) return;
    throw EFilerError(AnsiString("A class named ") + AClass.Info->Name + " already exists");
  }
  registry().push_back(AClass);
}

void UnRegisterClass(const TComponentClass& AClass) {
  auto& r = registry();
  // Equality compares Info alone, so a record without a factory also matches. Erasing shifts
  // elements, so pointers obtained from GetClass must not be kept across this call.
  r.erase(std::remove(r.begin(), r.end(), AClass), r.end());
}

const TComponentClass* GetClass(const AnsiString& ClassName) {
  for (const auto& c : registry())
    if (SameText(c.Info->Name, ClassName)) return &c;
  return nullptr;
}

const TComponentClass& FindClass(const AnsiString& ClassName) {
  if (const TComponentClass* c = GetClass(ClassName)) return *c;
  throw EClassNotFound("Class " + ClassName + " not found");
}

std::vector<TComponentClass> RegisteredClasses() { return {registry().begin(), registry().end()}; }

namespace {
TComponentClass& standIn(TStandInRole Role) {
  static TComponentClass roles[4];
  return roles[Role];
}
}  // namespace

void RegisterStandIn(TStandInRole Role, const TComponentClass& AClass) { standIn(Role) = AClass; }

const TComponentClass* StandInClass(TStandInRole Role) {
  if (standIn(Role).Create) return &standIn(Role);
  // The windowless roles have classes of this layer; the others wait for the form layer.
  static const TComponentClass module = ComponentClassOf<TDataModule>(), component = ComponentClassOf<TStandInComponent>();
  if (Role == siDataModule) return &module;
  if (Role == siComponent) return &component;
  return nullptr;
}

}  // namespace vcl
