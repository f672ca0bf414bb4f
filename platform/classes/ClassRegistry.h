// Classes that form files and the designer create by name. A registered component class is its
// class information plus a factory taking the owner.
#pragma once

#include <typeinfo>
#include <vector>

#include "platform/classes/Classes.h"

namespace vcl {

using TComponentFactory = TComponent* (*)(TComponent* AOwner);

struct TComponentClass {
  const TClassInfo* Info = nullptr;
  TComponentFactory Create = nullptr;
  // The C++ type the factory makes, for tools that write code naming it (the form-class generator).
  const std::type_info* Type = nullptr;
  AnsiString ClassName() const { return Info ? Info->Name : ""; }
  friend bool operator==(const TComponentClass& a, const TComponentClass& b) { return a.Info == b.Info; }
};

template <typename T>
TComponentClass ComponentClassOf() {
  return TComponentClass{&T::StaticClass(), [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }, &typeid(T)};
}

// Registering a class twice is harmless; a different class under a registered name raises
// EFilerError "A class named X already exists".
void RegisterClass(const TComponentClass& AClass);
template <typename T>
void RegisterClass() {
  RegisterClass(ComponentClassOf<T>());
}
void UnRegisterClass(const TComponentClass& AClass);
// Case-insensitive; null when not registered.
const TComponentClass* GetClass(const AnsiString& ClassName);
// Raises EClassNotFound "Class X not found".
const TComponentClass& FindClass(const AnsiString& ClassName);
std::vector<TComponentClass> RegisteredClasses();

// The classes a forgiving read of a form file puts in place of classes the program does not know:
// a root with form properties or controls, a root holding components without a window only, an
// object with bounds and one without. The layers that own them register them; a role nobody
// registered has none, except the two windowless ones, which this layer provides.
enum TStandInRole { siForm, siDataModule, siControl, siComponent };
void RegisterStandIn(TStandInRole Role, const TComponentClass& AClass);
const TComponentClass* StandInClass(TStandInRole Role);

}  // namespace vcl
