// Action lists and their actions through the headless host: buttons, check boxes and menu items
// that follow an action, what runs on a click or a shortcut, OnUpdate and the list's own events,
// and action lists in form files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;

namespace {

// Each test starts with one action, captioned "&Save", at index 0 of the list, and a button not
// yet linked to it. Everything is created with the form as owner, including what the tests add, so
// nothing else needs deleting.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    RegisterStdControls();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    list = new TActionList(form);
    action = new TAction(form);
    action->SetActionList(list);
    action->SetCaption("&Save");
    // Counts only runs of the action's own OnExecute; a run that the list's handler takes over
    // leaves it unchanged.
    action->OnExecute = [this](TObject*) { ++executed; };
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 75, 25);
  }
  void TearDown() override {
    // Keys pressed with modifiers leave them held in the host: let go before the next test.
    host->KeyUp(VK_SHIFT);
    // Frees the list, the actions and the controls with it. The host is only borrowed and is not
    // deleted here.
    delete form;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TActionList* list = nullptr;
  TAction* action = nullptr;
  TButton* button = nullptr;
  int executed = 0;
};

// The steps build on each other: each starts from the state the one before left, and the executed
// column is a running total. They cannot be reordered or dropped without working out the later
// rows again.
TEST_F(ActionTest, AButtonFollowsItsActionAndRunsIt) {
  button->SetAction(action);
  form->Show();
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* caption;
    bool enabled, visible;
    int executed;
  } steps[] = {
      {"linking takes the caption", [] {}, "&Save", true, true, 0},
      {"a click runs the action", [&] { host->Click(button); }, "&Save", true, true, 1},
      {"the accelerator too", [&] { host->PressKey('S', {ssAlt}); }, "&Save", true, true, 2},
      {"a new caption", [&] { action->SetCaption("Save &as"); }, "Save &as", true, true, 2},
      {"disabled: the click does nothing", [&] { action->SetEnabled(false); host->Click(button); }, "Save &as", false, true, 2},
      {"hidden", [&] { action->SetEnabled(true); action->SetVisible(false); }, "Save &as", true, false, 2},
      {"an OnClick of its own wins", [&] {
         // The step before hid the button, so it is shown again first. The empty handler takes the
         // click, which leaves the total at 2, and is removed afterwards so that the button is
         // back to its action alone.
         action->SetVisible(true);
         button->OnClick = [](TObject*) {};
         host->Click(button);
         button->OnClick = nullptr;
       }, "Save &as", true, true, 2},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(button->Caption(), s.caption) << s.name;
    EXPECT_EQ(button->Enabled(), s.enabled) << s.name;
    EXPECT_EQ(button->Visible(), s.visible) << s.name;
    EXPECT_EQ(executed, s.executed) << s.name;
  }
  // Unlinked, the button keeps what it had and no longer changes with the action.
  button->SetAction(nullptr);
  // The caption goes from "Save &as" to "Other" on the action only; the button must not follow.
  action->SetCaption("Other");
  EXPECT_EQ(button->Caption(), "Save &as");
  // An action that goes away leaves no dangling link.
  button->SetAction(action);
  // The form still gets deleted in TearDown, so the action has to leave its owner here as well as
  // the list and the button, or it would be freed twice.
  delete action;
  action = nullptr;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(list->ActionCount(), 0);
  // Nothing is checked after this click: with neither an action nor an OnClick, it only has to do
  // nothing. A stale link would reach the deleted action here.
  host->Click(button);
}

TEST_F(ActionTest, UpdateAndTheListsOwnEvents) {
  int updates = 0;
  bool enable = false;
  // Reads enable through a reference, so changing the variable takes effect only at the next
  // update and not at once.
  action->OnUpdate = [&](TObject*) {
    ++updates;
    action->SetEnabled(enable);
  };
  button->SetAction(action);
  form->Show();
  // Execute asks OnUpdate first: the update may disable the action before it runs.
  EXPECT_FALSE(action->Execute());
  // Exactly one call shows that linking and showing the form did not ask OnUpdate; the count comes
  // from Execute alone.
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(button->Enabled());
  enable = true;
  // Asks OnUpdate without running anything, so the button is enabled again before the next
  // Execute.
  list->UpdateActions();
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(executed, 1);
  // The list's OnExecute sees every action first and may take it.
  std::vector<AnsiString> seen;
  list->OnExecute = [&](TCustomAction* A, bool& Handled) {
    seen.push_back(A->Caption());
    // Tag 1 makes the list take the action: Execute still returns true, but executed stays at 1.
    // With tag 0 the action's own handler runs and the total becomes 2. The list sees both, hence
    // two entries in seen.
    Handled = A->Tag() == 1;
  };
  action->SetTag(1);
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(executed, 1);
  action->SetTag(0);
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(executed, 2);
  EXPECT_EQ(seen.size(), 2u);
  int changes = 0;
  // Attached only now, so that the earlier changes of tag and state are not counted and the new
  // hint accounts for the single call.
  list->OnChange = [&](TObject*) { ++changes; };
  action->SetHint("Saves the file");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(button->Hint(), "Saves the file");
}

TEST_F(ActionTest, CheckBoxesAndGroupsFollowChecked) {
  auto* box = new TCheckBox(form);
  box->SetParent(form);
  box->SetBounds(10, 50, 120, 17);
  action->SetAutoCheck(true);
  box->SetAction(action);
  form->Show();
  EXPECT_FALSE(box->Checked());
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(executed, 0) << "showing the action's state runs nothing";
  // The box and the action were both checked, so one click must clear both. If the box and
  // AutoCheck each flipped the state, it would end up checked again.
  host->Click(box);
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(action->Checked());
  EXPECT_EQ(executed, 1);
  // Actions of one group index check one at a time.
  auto* left = new TAction(form);
  auto* right = new TAction(form);
  for (TAction* a : {left, right}) {
    a->SetActionList(list);
    a->SetGroupIndex(3);
  }
  left->SetChecked(true);
  // Checking the second action of group 3 has to clear the first, without any call on left.
  right->SetChecked(true);
  EXPECT_FALSE(left->Checked());
  EXPECT_TRUE(right->Checked());
  // Index 0 is taken by the action from SetUp, so the two added here follow as 1 and 2.
  EXPECT_EQ(left->Index(), 1);
  EXPECT_EQ(right->Index(), 2);
}

// Two routes are compared: Ctrl+S belongs to an action with a menu item, Ctrl+K to one that is
// only in the list.
TEST_F(ActionTest, ShortCutsReachActionsThroughMenusOrTheList) {
  auto* other = new TAction(form);
  other->SetActionList(list);
  other->SetShortCut(ShortCut('K', {ssCtrl}));
  int others = 0;
  other->OnExecute = [&](TObject*) { ++others; };
  action->SetShortCut(ShortCut('S', {ssCtrl}));
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* save = new TMenuItem(form);
  save->SetAction(action);
  file->Add(save);
  form->SetMenu(menu);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 80, 100, 21);
  form->Show();
  // The edit has the focus so that a key no shortcut takes would end up in its text, which is
  // checked after the steps.
  edit->SetFocus();
  EXPECT_EQ(save->Caption(), "&Save");
  EXPECT_EQ(save->ShortCut(), ShortCut('S', {ssCtrl}));
  struct Step {
    const char* name;
    std::function<void()> act;
    int executed, others;
  } steps[] = {
      {"the menu item's shortcut", [&] { host->PressKey('S', {ssCtrl}); }, 1, 0},
      {"a shortcut no menu has: the list's", [&] { host->PressKey('K', {ssCtrl}); }, 1, 1},
      {"a disabled action keeps its key but does not run", [&] { other->SetEnabled(false); host->PressKey('K', {ssCtrl}); }, 1, 1},
      {"the menu item clicked", [&] { save->Click(); }, 2, 1},
  };
  // Both columns are running totals, so each row also shows that the other action did not run:
  // Ctrl+K moves others to 1 and leaves executed at 1.
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(executed, s.executed) << s.name;
    EXPECT_EQ(others, s.others) << s.name;
  }
  EXPECT_EQ(edit->Text(), "") << "no shortcut reached the edit as a character";
  action->SetChecked(true);
  EXPECT_TRUE(save->Checked());
}

TEST_F(ActionTest, FormFilesNestActionsInTheirListAndLinkControls) {
  // The button and the check box name their actions before the list that holds them is read, so
  // the links can only be settled once those objects exist. Neither control has a caption of its
  // own in the text, and the button has no hint: what the test finds there must come from the
  // action.
  const AnsiString text =
      "object Form1: TForm\n  Width = 300\n  Height = 200\n"
      "  object Button1: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n    Action = actOpen\n"
      "    TabOrder = 0\n  end\n"
      "  object CheckBox1: TCheckBox\n    Left = 8\n    Top = 40\n    Width = 97\n    Height = 17\n    Action = actWrap\n"
      "    TabOrder = 1\n  end\n"
      "  object ActionList1: TActionList\n    Left = 200\n    Top = 8\n"
      "    object actOpen: TAction\n      Category = 'File'\n      Caption = '&Open...'\n      Hint = 'Open a file'\n"
      "      ShortCut = 16463\n      OnExecute = actOpenExecute\n    end\n"
      "    object actWrap: TAction\n      AutoCheck = True\n      Caption = 'Word wrap'\n      Checked = True\n    end\n"
      "  end\nend\n";
  auto f = std::make_unique<TForm>(nullptr);
  int opened = 0;
  // The handler is registered before the text is read, so that the name in OnExecute can be
  // matched to it.
  f->RegisterMethod("actOpenExecute", [&](TObject*) { ++opened; });
  formtext::readInto(text, f.get());
  auto* l = dynamic_cast<TActionList*>(f->FindComponent("ActionList1"));
  auto* b = dynamic_cast<TButton*>(f->FindComponent("Button1"));
  auto* c = dynamic_cast<TCheckBox*>(f->FindComponent("CheckBox1"));
  ASSERT_NE(l, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(l->ActionCount(), 2);
  EXPECT_EQ(l->Actions(0)->Name(), "actOpen");
  // 16463 is 16384 for Ctrl plus 79, the code of 'O'.
  EXPECT_EQ(l->Actions(0)->ShortCut(), ShortCut('O', {ssCtrl}));
  EXPECT_EQ(b->Caption(), "&Open...");
  EXPECT_EQ(b->Hint(), "Open a file");
  EXPECT_TRUE(c->Checked());
  f->Show();
  host->Click(b);
  host->PressKey('O', {ssCtrl});
  // One run from the click and one from Ctrl+O, which reaches the action through the list as this
  // form has no menu.
  EXPECT_EQ(opened, 2);
  // Written back: the actions inside the list, the links by name.
  AnsiString back = formtext::toText(f.get());
  // The searches below contain bare line feeds, so carriage returns are taken out first.
  back.erase(std::remove(back.begin(), back.end(), '\r'), back.end());
  EXPECT_NE(back.find("    Action = actOpen\n"), AnsiString::npos) << back;
  const size_t listAt = back.find("object ActionList1: TActionList"), actAt = back.find("object actOpen: TAction");
  ASSERT_NE(listAt, AnsiString::npos) << back;
  ASSERT_NE(actAt, AnsiString::npos) << back;
  // The order alone would also hold for an action written after the list. The six spaces before
  // OnExecute below show the nesting: a property of an object directly in the form has four, as
  // the button's Action does.
  EXPECT_LT(listAt, actAt);
  EXPECT_NE(back.find("      OnExecute = actOpenExecute\n"), AnsiString::npos) << back;
  EXPECT_NE(back.find("      ShortCut = 16463\n"), AnsiString::npos) << back;
}

}  // namespace
