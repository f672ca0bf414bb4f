#include "platform/controls/ActnList.h"

#include <algorithm>

#include "platform/controls/Controls.h"

namespace vcl {

// ---- TCustomAction ----

TCustomAction::TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}

TCustomAction::~TCustomAction() {
  SetActionList(nullptr);
  // The clients forget the action through their free notification.
  FClients.clear();
}

void TCustomAction::Change() {
  if (FChanging) return;
  FChanging = true;
  // A client's callback may unregister others: walk a copy.
  std::vector<TClient> clients = FClients;
  for (const TClient& c : clients)
    if (std::any_of(FClients.begin(), FClients.end(), [&](const TClient& k) { return k.Client == c.Client; }) && c.Changed)
      c.Changed();
  FChanging = false;
  if (FActionList && FActionList->OnChange) FActionList->OnChange(FActionList);
}

void TCustomAction::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FGroupIndex > 0 && FActionList)
    for (TCustomAction* a : FActionList->FActions)
      if (a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Change();
}

void TCustomAction::SetHelpContext(Longint Value) {
  if (FHelpContext == Value) return;
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Change();
}

void TCustomAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) {
    auto& v = FActionList->FActions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    FActionList->RemoveFreeNotification(this);
  }
  FActionList = Value;
  if (Value) {
    Value->FActions.push_back(this);
    Value->FreeNotification(this);
  }
}

Integer TCustomAction::Index() const {
  if (!FActionList) return -1;
  const auto& v = FActionList->FActions;
  return static_cast<Integer>(std::find(v.begin(), v.end(), this) - v.begin());
}

TComponent* TCustomAction::GetParentComponent() const { return FActionList; }

void TCustomAction::SetParentComponent(TComponent* Value) {
  if (auto* l = dynamic_cast<TActionList*>(Value)) SetActionList(l);
}

void TCustomAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActionList) FActionList = nullptr;
  FClients.erase(std::remove_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Client == AComponent; }),
                 FClients.end());
}

void TCustomAction::RegisterChanges(TComponent* Client, std::function<void()> Changed) {
  UnRegisterChanges(Client);
  FClients.push_back(TClient{Client, std::move(Changed)});
  Client->FreeNotification(this);
}

void TCustomAction::UnRegisterChanges(TComponent* Client) {
  FClients.erase(std::remove_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Client == Client; }),
                 FClients.end());
}

bool TCustomAction::Execute() {
  if (ComponentState().Contains(csDesigning)) return false;
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked || FGroupIndex > 0);
  if (FActionList && FActionList->OnExecute) {
    bool handled = false;
    FActionList->OnExecute(this, handled);
    if (handled) return true;
  }
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

bool TCustomAction::Update() {
  if (FActionList && FActionList->OnUpdate) {
    bool handled = false;
    FActionList->OnUpdate(this, handled);
    if (handled) return true;
  }
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

// ---- TActionList ----

TActionList::~TActionList() {
  // The actions stay with their owner; they only leave the list.
  std::vector<TCustomAction*> actions = FActions;
  for (TCustomAction* a : actions) a->SetActionList(nullptr);
}

void TActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TCustomAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TActionList::UpdateActions() {
  std::vector<TCustomAction*> actions = FActions;
  for (TCustomAction* a : actions) a->Update();
}

bool TActionList::IsShortCut(TShortCut ShortCut) {
  if (ShortCut == 0) return false;
  for (TCustomAction* a : std::vector<TCustomAction*>(FActions))
    if (a->ShortCut() == ShortCut) {
      a->Update();
      // A disabled action's shortcut is still its own: nothing else takes the key.
      if (a->Enabled()) a->Execute();
      return true;
    }
  return false;
}

bool TActionList::FormShortCut(TComponent* Form, TShortCut ShortCut) {
  if (!Form || ShortCut == 0) return false;
  for (Integer i = 0; i < Form->ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TActionList*>(Form->Components(i)))
      if (l->IsShortCut(ShortCut)) return true;
  return false;
}

// ---- controls that follow an action ----

void TControl::SetAction(TCustomAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  Value->RegisterChanges(this, [this] {
    if (FAction) ActionChange(FAction);
  });
  ActionChange(Value);
}

void TControl::ActionChange(TCustomAction* Sender) {
  SetCaption(Sender->Caption());
  SetEnabled(Sender->Enabled());
  SetHint(Sender->Hint());
  SetHelpContext(Sender->HelpContext());
  // The designer shows every control: an invisible action hides its clients only at run time.
  if (!ComponentState().Contains(csDesigning)) SetVisible(Sender->Visible());
}

void TControl::executeAction() { FAction->Execute(); }

// ---- form files ----

const TPropertyTable* TAction::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck, Default(false)),
      Prop("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption, Default(AnsiString())),
      Prop("Category", &TCustomAction::Category, &TCustomAction::SetCategory, Default(AnsiString())),
      Prop("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked, Default(false)),
      Prop("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled, Default(true)),
      Prop("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex, Default(Integer(0))),
      Prop("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext, Default(Longint(0))),
      Prop("Hint", &TCustomAction::Hint, &TCustomAction::SetHint, Default(AnsiString())),
      Prop("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex, Default(Integer(-1))),
      Prop("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut, Default(TShortCut(0))),
      Prop("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible, Default(true)),
      Event("OnExecute", &TCustomAction::OnExecute),
      Event("OnHint", &TCustomAction::OnHint),
      Event("OnUpdate", &TCustomAction::OnUpdate),
  };
  return &t;
}

const TPropertyTable* TActionList::OwnPublishedProperties() {
  static const TPropertyTable t{
      Event("OnChange", &TActionList::OnChange),
      Event("OnExecute", &TActionList::OnExecute),
      Event("OnUpdate", &TActionList::OnUpdate),
  };
  return &t;
}

}  // namespace vcl
