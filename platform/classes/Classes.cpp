/*
 * Keeps the component tree consistent: owner and owned refer to each other, and so do components
 * linked by free notification, so both sides must change together. Insertion validates first, then
 * detaches from the old owner, links, and broadcasts; removal broadcasts first and unlinks
 * afterwards. Destruction drops the free-notification links, then the owned components, then the
 * entry in the owner's list. The rest is copying between persistent objects, name lookups for
 * methods and event handlers, data kept from form files, and the bounds-checked pointer list.
 */
#include "platform/classes/Classes.h"

#include <algorithm>

#include "platform/classes/Filer.h"

namespace vcl {

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    // The source gets its turn here, so an override that does not recognise Source must call this
    // base version. If the source's AssignTo is not overridden either, it ends in AssignError on
    // the destination, which can then name both classes.
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  AnsiString from = Source ? Source->ClassName() : AnsiString("nil");
  throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

// ---- TComponent ----

bool IsValidIdent(const AnsiString& Ident) {
  if (Ident.empty()) return false;
  // Explicit ASCII ranges keep the answer independent of the locale: "Button1" and "_x" pass,
  // "1Button" fails on its first character.
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  // The object is still a plain TComponent during this call, so a handler of the resulting
  // opInsert cannot yet see the derived class or call its overrides.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Everyone who asked to hear of our end drops their references now; they also forget us.
  while (!FFreeNotifies.empty()) {
    // The entry is popped and the reverse link cut before the call, because the handler may itself
    // change these lists. Reading back() afresh each round keeps the loop valid.
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = c->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  // The owner's broadcast still reaches this object, but only TComponent's own Notification runs,
  // as the derived parts are already gone.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& l = FOwner->FComponents;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<Integer>(it - l.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  auto& l = FOwner->FComponents;
  Integer cur = ComponentIndex();
  // Out-of-range positions are moved to the nearest end. The list holds at least this component,
  // so the upper bound is not below 0.
  Value = std::clamp(Value, 0, static_cast<Integer>(l.size()) - 1);
  if (cur < 0 || cur == Value) return;
  l.erase(l.begin() + cur);
  // Value is the final position, counted after the erase: moving A to 2 in A, B, C, D leaves B, C,
  // D and then gives B, C, A, D.
  l.insert(l.begin() + Value, this);
}

void TComponent::SetName(const AnsiString& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // The owner checks the name because uniqueness is among its components. Without an owner the
  // base check passes any name, but an override is still asked.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName) {
  // A change of case only, such as "edit1" to "Edit1", skips the search. Insertion passes an empty
  // current name, so a named newcomer is checked in full.
  if (AComponent && !SameText(CurName, NewName) && !NewName.empty()) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent) throw EComponentError("A component named " + NewName + " already exists");
  }
}

void TComponent::insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Both checks come before the old owner lets go, so a refused component stays where it was.
  ValidateInsert(AComponent);
  if (!AComponent->FName.empty()) ValidateRename(AComponent, AnsiString(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  insert(AComponent);
  // Design mode is only switched on here; joining an owner that is not designing leaves the flag
  // as it was.
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while the component is still listed and owned, so handlers can still find it through its
  // owner.
  Notification(AComponent, opRemove);
  remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Unlinking first clears the child's owner, so its destructor does not come back to this list.
    RemoveComponent(c);
    delete c;
  }
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  // The link is stored on both sides, so whichever component dies first can remove itself from the
  // other's list and leave no dangling pointer.
  auto& theirs = AComponent->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& theirs = AComponent->FFreeNotifies;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Clears only this side's link to the departing component; the destructor and
  // RemoveFreeNotification clear both.
  if (Operation == opRemove && AComponent)
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  // A handler may add or remove components; walk a snapshot and skip those gone meanwhile.
  std::vector<TComponent*> snapshot = FComponents;
  for (TComponent* c : snapshot)
    if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end()) c->Notification(AComponent, Operation);
}

// An override has to call this, or csLoading stays set.
void TComponent::Loaded() { FComponentState >> csLoading; }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::Destroying() { FComponentState << csDestroying; }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only the root lists components here, so nested ones do not repeat them.
  if (Root != this) return;
  for (TComponent* c : FComponents)
    if (!c->HasParent()) Proc(c);
}

void TComponent::addMethod(const AnsiString& Name, std::any Handler) {
  for (auto& m : FMethods)
    if (SameText(m.first, Name)) {
      m.second = std::move(Handler);
      return;
    }
  FMethods.emplace_back(Name, std::move(Handler));
}

// The pointer leads into the method list, so adding another method may invalidate it.
const std::any* TComponent::FindMethod(const AnsiString& Name) const {
  for (const auto& m : FMethods)
    if (SameText(m.first, Name)) return &m.second;
  return nullptr;
}

AnsiString TComponent::EventHandlerName(const AnsiString& Event) const {
  for (const auto& e : FEventHandlers)
    if (SameText(e.first, Event)) return e.second;
  return AnsiString();
}

void TComponent::SetEventHandlerName(const AnsiString& Event, const AnsiString& Handler) {
  for (auto it = FEventHandlers.begin(); it != FEventHandlers.end(); ++it)
    if (SameText(it->first, Event)) {
      // An empty handler name removes the binding; the return below matters because erasing
      // invalidates the iterator.
      if (Handler.empty())
        FEventHandlers.erase(it);
      else
        it->second = Handler;
      return;
    }
  if (!Handler.empty()) FEventHandlers.emplace_back(Event, Handler);
}

void TComponent::SetComponentStateFlag(TComponentStateItem Flag, bool On) {
  if (On)
    FComponentState << Flag;
  else
    FComponentState >> Flag;
}

// ---- TList ----

void TList::check(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

Integer TList::Add(void* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TList::Insert(Integer Index, void* Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(Integer Index) {
  check(Index);
  FItems.erase(FItems.begin() + Index);
}

Integer TList::Remove(void* Item) {
  Integer i = IndexOf(Item);
  // Only the first occurrence goes; the result is its former index, or -1.
  if (i >= 0) Delete(i);
  return i;
}

void TList::Exchange(Integer Index1, Integer Index2) {
  check(Index1);
  check(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  check(CurIndex);
  check(NewIndex);
  void* item = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  // NewIndex is the position after the erase, as in SetComponentIndex.
  FItems.insert(FItems.begin() + NewIndex, item);
}

Integer TList::IndexOf(void* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void* TList::Items(Integer Index) const {
  check(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TList::SetItems(Integer Index, void* Item) {
  check(Index);
  FItems[static_cast<size_t>(Index)] = Item;
}

void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::Sort(const std::function<Integer(void*, void*)>& Compare) {
  // A stable sort keeps items that compare equal in their previous order.
  std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Controls carry their own Left and Top; a design position is for the others.
  if (HasParent()) return;
  // The cast to Smallint restores the sign: a low half of 0xFFF8 reads as -8.
  auto half = [this](bool High) { return static_cast<Smallint>(High ? (FDesignInfo >> 16) & 0xFFFF : FDesignInfo & 0xFFFF); };
  auto setHalf = [this](bool High, Int64 V) {
    // Going through Word stops a negative value from spilling its sign bits into the other half.
    // With Top 16 and Left -8 the field is 0x0010FFF8.
    Longint h = static_cast<Longint>(static_cast<Word>(static_cast<Smallint>(V)));
    FDesignInfo = High ? static_cast<Longint>((FDesignInfo & 0xFFFF) | (h << 16)) : static_cast<Longint>((FDesignInfo & ~0xFFFF) | h);
  };
  Filer->DefineProperty(
      "Left", [setHalf](TReader& R) { setHalf(false, R.ReadInteger()); },
      [half](TWriter& W) { W.WriteInteger(half(false)); }, half(false) != 0);
  Filer->DefineProperty(
      "Top", [setHalf](TReader& R) { setHalf(true, R.ReadInteger()); },
      [half](TWriter& W) { W.WriteInteger(half(true)); }, half(true) != 0);
}

}  // namespace vcl

namespace vcl {

TKeptFormData& TComponent::KeepFormData() {
  if (!FKept) FKept = std::make_unique<TKeptFormData>();
  return *FKept;
}

void TComponent::ForgetKeptValue(const AnsiString& PropName) {
  if (!FKept) return;
  // Both lists can hold the property, so both are searched; the record itself stays, with its
  // class name and other entries.
  auto& props = FKept->Props;
  props.erase(std::remove_if(props.begin(), props.end(), [&](const TFormProperty& p) { return SameText(p.Name, PropName); }),
              props.end());
  auto& drift = FKept->Drift;
  drift.erase(std::remove_if(drift.begin(), drift.end(), [&](const TKeptFormData::TDrift& d) { return SameText(d.Loaded.Name, PropName); }),
              drift.end());
}

AnsiString TComponent::StreamedClassName() const {
  return FKept && !FKept->ClassName.empty() ? FKept->ClassName : ClassName();
}

}  // namespace vcl
