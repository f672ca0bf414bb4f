// Containers without a window: the data module, which holds a program's non-visual components
// (tables, queries, timers) and remembers where the designer showed it, and the stand-in that a
// forgiving read of a form file makes of an object of a class without bounds that the program
// does not know.
#pragma once

#include <vector>

#include "platform/classes/Classes.h"

namespace vcl {

class TDataModule : public TComponent {
  VCL_CLASS(TDataModule, TComponent)
 public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;

  // Compatibility switch of older files: kept and written back, nothing in this library reads it.
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  // The designer's window for the module: its size and where its view was scrolled to.
  TPoint DesignSize() const { return FDesignSize; }
  void SetDesignSize(TPoint Value) { FDesignSize = Value; }
  TPoint DesignOffset() const { return FDesignOffset; }
  void SetDesignOffset(TPoint Value) { FDesignOffset = Value; }
  // 0 when the file does not say.
  Longint DesignPixelsPerInch() const { return FPixelsPerInch; }

  // OnCreate runs once the module and everything in it is loaded (not while it is designed);
  // OnDestroy before its components go.
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  bool FOldCreateOrder = false;
  TPoint FDesignSize{215, 150};
  TPoint FDesignOffset{0, 0};
  Longint FPixelsPerInch = 0;
};

// An object of a class the program does not know and that has no bounds. What it held is kept
// with it by the reader (see TKeptFormData); objects nested in it are stand-ins too and stay its
// children, so the whole block is written back as it was.
class TStandInComponent : public TComponent {
  VCL_CLASS(TStandInComponent, TComponent)
 public:
  using TComponent::TComponent;
  ~TStandInComponent() override;
  bool HasParent() const override { return FParentStandIn != nullptr; }
  TComponent* GetParentComponent() const override { return FParentStandIn; }
  // Only another stand-in holds one; any other parent leaves it at the root.
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TStandInComponent* FParentStandIn = nullptr;
  std::vector<TStandInComponent*> FChildren;
};

}  // namespace vcl
