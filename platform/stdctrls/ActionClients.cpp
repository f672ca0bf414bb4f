// How the standard controls and menu items follow an action beyond what every control takes
// from it: a check box its check, a menu item also its check and shortcut.
#include "platform/controls/ActnList.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

void TCheckBox::ActionChange(TCustomAction* Sender) {
  TWinControl::ActionChange(Sender);
  // The box shows the action's state; that is no click of its own.
  if (Checked() != Sender->Checked()) {
    TNotifyEvent click = std::move(OnClick);
    OnClick = nullptr;
    TCustomAction* action = Action();
    SetAction(nullptr);
    SetChecked(Sender->Checked());
    SetAction(action);
    OnClick = std::move(click);
  }
}

void TMenuItem::SetAction(TCustomAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  Value->RegisterChanges(this, [this] { actionChange(); });
  actionChange();
}

void TMenuItem::actionChange() {
  if (!FAction) return;
  SetCaption(FAction->Caption());
  SetChecked(FAction->Checked());
  SetEnabled(FAction->Enabled());
  SetHint(FAction->Hint());
  SetHelpContext(FAction->HelpContext());
  SetShortCut(FAction->ShortCut());
  if (!ComponentState().Contains(csDesigning)) SetVisible(FAction->Visible());
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
}

}  // namespace vcl
