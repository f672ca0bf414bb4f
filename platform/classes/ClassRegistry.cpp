/*
 * Keeps the process-wide list of component classes that can be looked up by name regardless of
 * case. Registration searches the list through GetClass first, so a name stands for one class at a
 * time, and FindClass turns a failed search into an exception.
 */
#include "platform/classes/ClassRegistry.h"

#include <algorithm>
#include <deque>

namespace vcl {

namespace {
// A deque keeps the records returned by GetClass in place when more classes register.
std::deque<TComponentClass>& registry() {
  static std::deque<TComponentClass> classes;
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

}  // namespace vcl
