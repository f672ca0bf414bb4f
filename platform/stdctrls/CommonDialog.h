// The base of the dialog components a form carries (open and save, font, colour, find and
// replace, print): a component without a window whose Execute shows the dialog through the
// dialog service and reports whether the user accepted it.
#pragma once

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TCommonDialog : public TComponent {
  VCL_CLASS(TCommonDialog, TComponent)
 public:
  using TComponent::TComponent;
  // Kept for the form files that carry it; every dialog is drawn in the 3-D look.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  Longint HelpContext() const { return FHelpContext; }
  void SetHelpContext(Longint Value) { FHelpContext = Value; }
  virtual bool Execute() = 0;
  static const TPropertyTable* OwnPublishedProperties();

  // When the dialog comes up and when it goes (a scripted answer counts as both).
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 private:
  bool FCtl3D = true;
  Longint FHelpContext = 0;
};

// Fires the dialog's OnShow now and its OnClose when it goes out of scope: the span of an Execute
// in which the dialog is up, however Execute leaves.
class TDialogShowing {
 public:
  explicit TDialogShowing(TCommonDialog* Dialog) : FDialog(Dialog) {
    if (FDialog->OnShow) FDialog->OnShow(FDialog);
  }
  ~TDialogShowing() {
    if (FDialog->OnClose) FDialog->OnClose(FDialog);
  }
  TDialogShowing(const TDialogShowing&) = delete;
  TDialogShowing& operator=(const TDialogShowing&) = delete;

 private:
  TCommonDialog* FDialog;
};

// Makes a control of a dialog's form: owned by the form, named, placed on Parent.
template <typename C>
C* PlaceDialogControl(TWinControl* Parent, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
  TComponent* owner = Parent;
  while (owner && !dynamic_cast<TCustomForm*>(owner)) owner = static_cast<TWinControl*>(owner)->Parent();
  auto* c = new C(owner ? owner : Parent);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

}  // namespace vcl
