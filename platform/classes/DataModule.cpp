#include "platform/classes/DataModule.h"

#include <algorithm>

#include "platform/classes/Filer.h"

namespace vcl {

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule() {
  if (OnDestroy && !ComponentState().Contains(csDesigning)) {
    try {
      OnDestroy(this);
    } catch (...) {
      // A destructor must not throw; the module goes either way.
    }
  }
}

void TDataModule::Loaded() {
  TComponent::Loaded();
  if (OnCreate && !ComponentState().Contains(csDesigning)) OnCreate(this);
}

void TDataModule::DefineProperties(TFiler* Filer) {
  // Left and Top: where the designer put the module's window.
  TComponent::DefineProperties(Filer);
  auto intProp = [Filer](const char* Name, Longint& Field, bool Has) {
    Filer->DefineProperty(
        Name, [&Field](TReader& R) { Field = static_cast<Longint>(R.ReadInteger()); },
        [&Field](TWriter& W) { W.WriteInteger(Field); }, Has);
  };
  // An offset of 0 is left out of the file, and a fresh module starts at 0, so nothing is lost.
  intProp("HorizontalOffset", FDesignOffset.X, FDesignOffset.X != 0);
  intProp("VerticalOffset", FDesignOffset.Y, FDesignOffset.Y != 0);
  // Height before Width, as the files have them.
  intProp("Height", FDesignSize.Y, true);
  intProp("Width", FDesignSize.X, true);
  intProp("PixelsPerInch", FPixelsPerInch, FPixelsPerInch != 0);
}

const TPropertyTable* TDataModule::OwnPublishedProperties() {
  static const TPropertyTable t{
      // Always written: files of every version state it.
      Prop("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder),
      Event("OnCreate", &TDataModule::OnCreate),
      Event("OnDestroy", &TDataModule::OnDestroy),
  };
  return &t;
}

TStandInComponent::~TStandInComponent() {
  if (FParentStandIn) {
    auto& c = FParentStandIn->FChildren;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  // The children are only unlinked, not deleted: this list does not own them.
  for (TStandInComponent* child : FChildren) child->FParentStandIn = nullptr;
}

void TStandInComponent::SetParentComponent(TComponent* Value) {
  auto* p = dynamic_cast<TStandInComponent*>(Value);
  // Setting the same parent again stops here, which keeps a child from being listed twice.
  if (p == FParentStandIn) return;
  if (FParentStandIn) {
    auto& c = FParentStandIn->FChildren;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  FParentStandIn = p;
  if (p) p->FChildren.push_back(this);
}

void TStandInComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Proc works on a copy, so a callback that changes FChildren cannot upset the loop.
  std::vector<TStandInComponent*> children = FChildren;
  for (TStandInComponent* c : children) Proc(c);
}

void TStandInComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FParentStandIn) FParentStandIn = nullptr;
  FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), AComponent), FChildren.end());
}

}  // namespace vcl
