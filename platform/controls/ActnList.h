// Actions: one command with its caption, shortcut, check and enabled state, run by every
// control and menu item that follows it, and the action list that holds them, updates them and
// answers their shortcuts on its form.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"

namespace vcl {

class TActionList;
using TShortCut = Word;

class TCustomAction : public TComponent {
  VCL_CLASS(TCustomAction, TComponent)
 public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  const AnsiString& Category() const { return FCategory; }
  void SetCategory(const AnsiString& Value) { FCategory = Value; }
  bool Checked() const { return FChecked; }
  // Checking one action of a group (GroupIndex above 0) of the same list clears the others.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  Longint HelpContext() const { return FHelpContext; }
  void SetHelpContext(Longint Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  // Its place in its list; -1 outside one.
  Integer Index() const;

  // Runs the action when it is enabled: the list's OnExecute first (it may handle it), then the
  // action's own; AutoCheck flips Checked first. Whether something ran it.
  virtual bool Execute();
  // Asks the list's OnUpdate, then the action's, to bring its state up to date. Whether one did.
  virtual bool Update();

  // The clients that follow the action hear of every change through their callback.
  void RegisterChanges(TComponent* Client, std::function<void()> Changed);
  void UnRegisterChanges(TComponent* Client);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  TNotifyEvent OnHint;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change();

 private:
  struct TClient {
    TComponent* Client;
    std::function<void()> Changed;
  };
  std::vector<TClient> FClients;
  TActionList* FActionList = nullptr;
  AnsiString FCaption;
  AnsiString FCategory;
  AnsiString FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FAutoCheck = false;
  Integer FGroupIndex = 0;
  Longint FHelpContext = 0;
  Integer FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FChanging = false;
};

class TAction : public TCustomAction {
  VCL_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

using TActionEvent = std::function<void(TCustomAction* Action, bool& Handled)>;

class TActionList : public TComponent {
  VCL_CLASS(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TActionList() override;
  Integer ActionCount() const { return static_cast<Integer>(FActions.size()); }
  TCustomAction* Actions(Integer Index) const { return FActions.at(static_cast<size_t>(Index)); }
  // Runs the enabled action with that shortcut (after updating it); whether there was one.
  bool IsShortCut(TShortCut ShortCut);
  // Brings every action's state up to date.
  void UpdateActions();
  // The shortcut lists of every action list owned by Form: what the application asks when a key
  // reaches a form.
  static bool FormShortCut(TComponent* Form, TShortCut ShortCut);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
};

}  // namespace vcl
