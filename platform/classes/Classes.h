// The root of the class library: class information (names, parents, a registry of classes that
// form files can create), TPersistent, TComponent with its ownership and notification rules, and
// the pointer list TList.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/system/Sets.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Types.h"

namespace vcl {

class TObject;
class TPersistent;
class TComponent;
class TFiler;
class TReader;
class TWriter;
struct TPropertyTable;
struct TKeptFormData;

// What the run-time knows of a class: its name, its parent, and for registered components a
// factory. The streaming layer hangs the published-property table off the same record.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;
  // Published properties of this class alone (the parent's come from Parent); set by the class's
  // property block, null for classes without published properties of their own.
  const TPropertyTable* (*Properties)() = nullptr;

  bool InheritsFrom(const TClassInfo& Other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == &Other) return true;
    return false;
  }
};

// Placed first in the body of every class of ours that the run-time must know by name.
#define VCL_CLASS(Name, Parent)                                           \
 public:                                                                  \
  static const ::vcl::TClassInfo& StaticClass() {                         \
    static const ::vcl::TClassInfo info{#Name, &Parent::StaticClass(),    \
                                        ::vcl::detail::PropertiesOf<Name>()}; \
    return info;                                                          \
  }                                                                       \
  const ::vcl::TClassInfo& ClassInfo() const override { return StaticClass(); }

namespace detail {
// A class that declares `static const TPropertyTable* OwnPublishedProperties();` gets it entered in its
// class information; others inherit their parent's table only.
template <typename T>
constexpr auto PropertiesOf() -> const TPropertyTable* (*)() {
  if constexpr (requires { T::OwnPublishedProperties(); })
    return &T::OwnPublishedProperties;
  else
    return nullptr;
}
}  // namespace detail

class TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info{"TObject", nullptr, nullptr};
    return info;
  }
  virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
  AnsiString ClassName() const { return ClassInfo().Name; }
  const TClassInfo* ClassParent() const { return ClassInfo().Parent; }
  bool InheritsFrom(const TClassInfo& Other) const { return ClassInfo().InheritsFrom(Other); }
  template <typename T>
  bool InheritsFrom() const {
    return InheritsFrom(T::StaticClass());
  }
};

// `is<T>(obj)` and `as<T>(obj)` of the language: `as` raises EInvalidCast "Invalid class typecast".
template <typename T>
bool is(const TObject* Obj) {
  return Obj && Obj->InheritsFrom(T::StaticClass());
}
template <typename T>
T* as(TObject* Obj) {
  if (!Obj) return nullptr;
  if (T* t = dynamic_cast<T*>(Obj)) return t;
  throw EInvalidCast("Invalid class typecast");
}

class TPersistent : public TObject {
  VCL_CLASS(TPersistent, TObject)
 public:
  // Copies Source into this object; a source this class does not understand is offered AssignTo,
  // and when neither side knows the other EConvertError "Cannot assign a X to a Y" is raised.
  virtual void Assign(TPersistent* Source);
  // The name the designer shows for this object.
  virtual AnsiString GetNamePath() const { return ClassName(); }
  // Custom data written with the object in form files (DefineProperty / DefineBinaryProperty).
  virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups };
using TComponentState = Set<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent*)>;
using TNotifyEvent = std::function<void(TObject*)>;

// The component model: an owner keeps a list of the components it owns and destroys them, last
// created first; every component on an owner hears of its siblings coming and going through
// Notification, and any component can ask another to tell it when it is freed.
class TComponent : public TPersistent {
  VCL_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  // Raises EListError "List index out of bounds (N)".
  TComponent* Components(Integer Index) const;
  // Position in the owner's list, -1 without owner.
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);

  const AnsiString& Name() const { return FName; }
  // A valid identifier (or empty), unique among the owner's components regardless of case; raises
  // EComponentError otherwise.
  virtual void SetName(const AnsiString& NewName);
  Longint Tag() const { return FTag; }
  void SetTag(Longint Value) { FTag = Value; }
  // Where a designer shows a component without a window: left in the low 16 bits, top in the
  // high ones. Form files carry it as the component's Left and Top.
  Longint DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Longint Value) { FDesignInfo = Value; }
  // Left and Top of a component without a parent (its design position).
  void DefineProperties(TFiler* Filer) override;
  TComponentState ComponentState() const { return FComponentState; }

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  // Case-insensitive; null when none.
  TComponent* FindComponent(const AnsiString& AName) const;
  // Asks AComponent to be told (Notification with opRemove) when this component is freed, and the
  // other way round.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called once after the component's properties were read from a form file.
  virtual void Loaded();
  void SetDesigning(bool Value, bool SetChildren = true);
  // Marks the component as being destroyed, for the code that runs before the destructor ends.
  void Destroying();

  // Children written with this component in a form file: for a root, by default, the components it
  // owns that have no parent (controls write theirs through their parent).
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }

  AnsiString GetNamePath() const override { return FName; }
  // Name and Tag.
  static const TPropertyTable* OwnPublishedProperties();

  // Sent to every component on the owner when a component is inserted or removed, and to the
  // components that asked for FreeNotification.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // The reader and writer of form files and the designer switch these flags.
  void SetComponentStateFlag(TComponentStateItem Flag, bool On);

  // Handlers that events read from form files are bound to by name; a root registers its own:
  // RegisterMethod("Button1Click", [this](TObject* Sender) { ... }) or
  // RegisterMethod("Button1Click", this, &TForm1::Button1Click). A name registered again is replaced.
  template <typename F>
  void RegisterMethod(const AnsiString& Name, F Handler) {
    addMethod(Name, std::any(std::function(std::move(Handler))));
  }
  template <typename C, typename R, typename... A>
  void RegisterMethod(const AnsiString& Name, C* Obj, R (C::*Method)(A...)) {
    addMethod(Name, std::any(std::function<R(A...)>([Obj, Method](A... Args) { return (Obj->*Method)(Args...); })));
  }
  // Case-insensitive; null when none.
  const std::any* FindMethod(const AnsiString& Name) const;
  // The handler names this component's events were bound to by name, for writing them back.
  AnsiString EventHandlerName(const AnsiString& Event) const;
  void SetEventHandlerName(const AnsiString& Event, const AnsiString& Handler);

  // What a forgiving read of a form file kept of this component without understanding it (null
  // when nothing); the writer puts it back. KeepFormData makes the record on first use.
  const TKeptFormData* KeptFormData() const { return FKept.get(); }
  TKeptFormData& KeepFormData();
  // A property set anew no longer needs the value the file had for it.
  void ForgetKeptValue(const AnsiString& PropName);
  // The class name form files give this component: the file's own where it was kept.
  AnsiString StreamedClassName() const;

 protected:
  virtual void ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName);
  virtual void ValidateInsert(TComponent* AComponent) { (void)AComponent; }

 private:
  void insert(TComponent* AComponent);
  void remove(TComponent* AComponent);
  void addMethod(const AnsiString& Name, std::any Handler);

  TComponent* FOwner = nullptr;
  AnsiString FName;
  Longint FTag = 0;
  Longint FDesignInfo = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::vector<std::pair<AnsiString, std::any>> FMethods;
  std::vector<std::pair<AnsiString, AnsiString>> FEventHandlers;
  std::unique_ptr<TKeptFormData> FKept;
};

bool IsValidIdent(const AnsiString& Ident);

// A list of untyped pointers; an index out of range raises EListError "List index out of bounds (N)".
class TList : public TObject {
  VCL_CLASS(TList, TObject)
 public:
  Integer Add(void* Item);
  void Insert(Integer Index, void* Item);
  void Delete(Integer Index);
  Integer Remove(void* Item);
  void Clear() { FItems.clear(); }
  void Exchange(Integer Index1, Integer Index2);
  void Move(Integer CurIndex, Integer NewIndex);
  Integer IndexOf(void* Item) const;
  void* Items(Integer Index) const;
  void SetItems(Integer Index, void* Item);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer Capacity() const { return static_cast<Integer>(FItems.capacity()); }
  void SetCapacity(Integer Value) { FItems.reserve(static_cast<size_t>(Value < 0 ? 0 : Value)); }
  void Pack();
  // Compare returns < 0, 0, > 0 as the library's list sort callbacks do.
  void Sort(const std::function<Integer(void*, void*)>& Compare);

 private:
  void check(Integer Index) const;
  std::vector<void*> FItems;
};

}  // namespace vcl
