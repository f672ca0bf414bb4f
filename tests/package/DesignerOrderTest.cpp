// The designer's tab order and creation order over the package's palette: the dialogs answered
// by script and as real forms, what OK, Cancel and undo do to the form, and what a saved form
// keeps of the new order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/OrderDialogs.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Menus.h"
#include "tests/package/PaletteTestSupport.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Drives the tab order and creation order dialogs against one designer whose form is filled by
// palette drops. A test queues the dialog's answer first and then calls the edit function that
// consumes it. The list travels as text both ways, a "Name: Class" line per component, and the
// outcome is judged by component names, the form's text and the undo steps. The last test replaces
// the scripted dialogs with real forms, driven by steps queued in the host. Registry and dialog
// script are shared between tests, so they are emptied before and after.
class DesignerOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &InstallHeadlessHost();
    HeadlessDialogs().Reset();
    // Emptied before the registrations fill it again; the other way round, the drops would find no
    // palette classes.
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
  }
  void TearDown() override {
    // An answer still queued means that a dialog the test expected never opened.
    EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
  }
  // The drop height grows by 40 for each component already on the form, so the third drop lands at
  // 8 + 40 * 2 = 88. The result is null for a class without a window, which is why such components
  // are dropped through the designer directly.
  TWinControl* drop(const char* Class, TWinControl* Parent = nullptr) {
    return dynamic_cast<TWinControl*>(
        d_.Drop(kvtest::PaletteClass(Class), Parent, 8, 8 + 40 * d_.Form()->ComponentCount()));
  }
  // The names of the controls in tab order, or of the components in creation order.
  template <typename T>
  static std::vector<AnsiString> names(const std::vector<T*>& List) {
    std::vector<AnsiString> n;
    for (T* c : List) n.push_back(c->Name());
    return n;
  }
  // A null container stands for the form itself.
  std::vector<AnsiString> tabNames(TWinControl* Container = nullptr) { return names(TabOrderControls(d_, Container)); }
  std::vector<AnsiString> creationNames() { return names(CreationOrderComponents(d_)); }
  THeadlessHost* host_ = nullptr;
  TFormDesigner d_;
};

using Names = std::vector<AnsiString>;

TEST_F(DesignerOrder, TabOrderDialogReordersOnOkAsOneUndoableChange) {
  drop("TkvListBox");
  drop("TkvSuperEdit");
  drop("TkvListBox");
  // Has no window, so it must not turn up in the tab order checked next.
  d_.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 300, 8);
  ASSERT_EQ(tabNames(), (Names{"kvListBox1", "kvSuperEdit1", "kvListBox2"}));
  fs::path file = fs::temp_directory_path() / ("kv_order_" + std::to_string(::getpid()) + ".dfm");
  ASSERT_TRUE(d_.Save(file.string()));
  // The save has cleared the flag, so a later change of it can only come from the dialog.
  ASSERT_FALSE(d_.IsModified());

  // Cancel changes nothing.
  AnsiString before = d_.FormText();
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  EXPECT_FALSE(EditTabOrder(d_));
  const TSettingsDialogRequest& shown = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(shown.Kind, "TabOrder");
  EXPECT_EQ(shown.Caption, "Edit Tab Order");
  EXPECT_EQ(shown.Get("Items"), "kvListBox1: TkvListBox\nkvSuperEdit1: TkvSuperEdit\nkvListBox2: TkvListBox");
  EXPECT_EQ(d_.FormText(), before);
  EXPECT_FALSE(d_.IsModified());

  // First and last change places and the middle one stays, so the answer cannot be mistaken for a
  // mere shift.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Items", "kvListBox2: TkvListBox\nkvSuperEdit1: TkvSuperEdit\nkvListBox1: TkvListBox"}});
  EXPECT_TRUE(EditTabOrder(d_));
  EXPECT_EQ(tabNames(), (Names{"kvListBox2", "kvSuperEdit1", "kvListBox1"}));
  // Tab orders count from 0, so the last of three has 2.
  EXPECT_EQ(dynamic_cast<TWinControl*>(d_.Form()->FindComponent("kvListBox1"))->TabOrder(), 2);
  EXPECT_TRUE(d_.IsModified());

  // What is saved comes back in that order.
  ASSERT_TRUE(d_.Save(file.string()));
  // A second designer, so the order it lists can only have come from the file.
  TFormDesigner reopened;
  ASSERT_TRUE(reopened.Open(file.string()));
  EXPECT_EQ(names(TabOrderControls(reopened, nullptr)), (Names{"kvListBox2", "kvSuperEdit1", "kvListBox1"}));
  fs::remove(file);

  // The whole reorder is the one step undo takes back.
  ASSERT_TRUE(d_.Undo());
  EXPECT_EQ(tabNames(), (Names{"kvListBox1", "kvSuperEdit1", "kvListBox2"}));
}

TEST_F(DesignerOrder, TabOrderOfTheSelectedContainer) {
  TWinControl* list = drop("TkvListBox");
  TWinControl* box = drop("TkvScrollBox");
  box->SetBounds(100, 100, 200, 200);
  TComponent* dyn = d_.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 300, 8);

  // An empty container lists nothing, and OK leaves the form alone.
  d_.Select(box);
  ASSERT_EQ(TabOrderContainer(d_), box);
  AnsiString before = d_.FormText();
  // The drops have already marked the form, so the flag is compared with its earlier value and not
  // with false.
  bool wasModified = d_.IsModified();
  // The answer names a control of the form, not of the box. It is not in the box's list, so it
  // moves nothing.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Items", "kvListBox1: TkvListBox"}});
  // True says that the dialog was left with OK, not that an order changed.
  EXPECT_TRUE(EditTabOrder(d_, TabOrderContainer(d_)));
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Items"), "");
  EXPECT_EQ(d_.FormText(), before);
  EXPECT_EQ(d_.IsModified(), wasModified);
  EXPECT_EQ(tabNames(), (Names{"kvListBox1", "kvScrollBox1"}));

  // Names are unique over the whole form: kvListBox1 is taken outside the box, so this one becomes
  // kvListBox2.
  TWinControl* a = drop("TkvListBox", box);
  TWinControl* b = drop("TkvSuperEdit", box);
  struct Case {
    std::vector<TComponent*> selection;
    TWinControl* container;
  } cases[] = {
      {{}, d_.Form()}, {{list}, d_.Form()}, {{box}, box}, {{a}, box}, {{dyn}, d_.Form()}, {{list, a}, d_.Form()},
  };
  // A selected container gives itself, and a control that is no container gives its parent: the
  // list gives the form, the list inside the box gives the box. No selection, a windowless
  // component, or two controls with different parents give the form.
  for (const Case& c : cases) {
    d_.ClearSelection();
    for (TComponent* s : c.selection) d_.Select(s, true);
    EXPECT_EQ(TabOrderContainer(d_), c.container) << c.selection.size();
  }
  // Lines that name nothing listed are passed over; the ones left out keep their turn after.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Items", "nothing: TkvListBox\nkvSuperEdit1"}});
  // The first line matches nothing and the second is found by its name alone, without the class.
  // kvSuperEdit1 therefore gets 0, and kvListBox2, which the answer omits, follows with 1.
  EXPECT_TRUE(EditTabOrder(d_, box));
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Items"), "kvListBox2: TkvListBox\nkvSuperEdit1: TkvSuperEdit");
  EXPECT_EQ(tabNames(box), (Names{"kvSuperEdit1", "kvListBox2"}));
  EXPECT_EQ(b->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  // The form's own order is another list.
  EXPECT_EQ(tabNames(), (Names{"kvListBox1", "kvScrollBox1"}));
}

TEST_F(DesignerOrder, CreationOrderDialogReordersComponentsWithoutAWindow) {
  d_.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 8, 8);
  // Has a window, so the creation order lists leave it out.
  drop("TkvListBox");
  d_.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 48, 8);
  d_.Drop(kvtest::PaletteClass("TkvWavePlayer"), nullptr, 88, 8);
  // A menu's items belong to their menu; the menu itself is one of the components.
  auto* menu = dynamic_cast<TPopupMenu*>(d_.Drop(ComponentClassOf<TPopupMenu>(), nullptr, 128, 8));
  ASSERT_NE(menu, nullptr);
  // The form owns the item directly, so only its place in a menu can keep it out of the list.
  auto* item = new TMenuItem(d_.Form());
  item->SetName("Item1");
  menu->Items()->Add(item);
  EXPECT_EQ(creationNames(), (Names{"kvDynComp1", "kvDynComp2", "kvWavePlayer1", "PopupMenu1"}));
  d_.Select(menu);
  // The menu goes before the text is taken, which leaves three components for the cases below.
  d_.DeleteSelection();
  ASSERT_EQ(creationNames(), (Names{"kvDynComp1", "kvDynComp2", "kvWavePlayer1"}));
  AnsiString before = d_.FormText();

  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  EXPECT_FALSE(EditCreationOrder(d_));
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "CreationOrder");
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Caption, "Creation Order");
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Items"),
            "kvDynComp1: TkvDynComp\nkvDynComp2: TkvDynComp\nkvWavePlayer1: TkvWavePlayer");
  EXPECT_EQ(d_.FormText(), before);

  // The second answer names one component, and the others follow in their old order. The third
  // repeats a name, ends its lines with CR LF and names a control with a window: the repeat and
  // the control are dropped, and the order stays as it was.
  struct Case {
    AnsiString answer;
    Names order;
  } cases[] = {
      {"kvWavePlayer1: TkvWavePlayer\nkvDynComp1: TkvDynComp\nkvDynComp2: TkvDynComp",
       {"kvWavePlayer1", "kvDynComp1", "kvDynComp2"}},
      {"kvDynComp2: TkvDynComp", {"kvDynComp2", "kvDynComp1", "kvWavePlayer1"}},
      {"kvDynComp1\r\nkvDynComp1\r\nkvListBox1: TkvListBox", {"kvDynComp1", "kvDynComp2", "kvWavePlayer1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Items", c.answer}});
    const size_t steps = d_.UndoSteps();
    EXPECT_TRUE(EditCreationOrder(d_));
    EXPECT_EQ(creationNames(), c.order);
    // The text holds the new order.
    AnsiString text = d_.FormText();
    size_t p0 = text.find("object " + c.order[0] + ":"), p1 = text.find("object " + c.order[1] + ":"),
           p2 = text.find("object " + c.order[2] + ":");
    EXPECT_LT(p0, p1);
    EXPECT_LT(p1, p2);
    // npos is the largest value, so with p0 < p1 < p2 this one check proves that all three were
    // found.
    EXPECT_NE(p2, AnsiString::npos);
    // A change is one undo step; a list that changes nothing leaves none.
    bool changed = c.order != Names{"kvDynComp1", "kvDynComp2", "kvWavePlayer1"};
    EXPECT_EQ(d_.UndoSteps(), steps + (changed ? 1 : 0));
    // Undo puts the starting order back for the next case. Without a change it would take back an
    // earlier step, the deletion of the menu.
    if (changed) {
      EXPECT_TRUE(d_.Undo());
    }
    EXPECT_EQ(d_.FormText(), before);
  }
}

TEST_F(DesignerOrder, OrderDialogsAsRealForms) {
  // The previous service is put back at the end of the test, so that later tests get their
  // scripted dialogs again.
  TDialogService* previous = InstallFormDialogs();
  drop("TkvListBox");
  drop("TkvSuperEdit");
  drop("TkvListBox");
  auto click = [&](TCustomForm& f, const char* Name) { host_->Click(dynamic_cast<TControl*>(f.FindComponent(Name))); };
  std::vector<AnsiString> shown;
  // The step is only queued here and runs once the dialog is open, so it has to be queued before
  // the edit call.
  host_->QueueModal([&](TCustomForm& f) {
    auto* list = dynamic_cast<TListBox*>(f.FindComponent("Items"));
    ASSERT_NE(list, nullptr);
    for (Integer i = 0; i < list->Items()->Count(); ++i) shown.push_back(list->Items()->Strings(i));
    // The last line up twice, past the top does nothing; then the new first line down once.
    list->SetItemIndex(2);
    click(f, "Up");
    click(f, "Up");
    click(f, "Up");
    click(f, "Down");
    click(f, "OK");
  });
  EXPECT_TRUE(EditTabOrder(d_));
  EXPECT_EQ(shown, (Names{"kvListBox1: TkvListBox", "kvSuperEdit1: TkvSuperEdit", "kvListBox2: TkvListBox"}));
  EXPECT_EQ(tabNames(), (Names{"kvListBox1", "kvListBox2", "kvSuperEdit1"}));
  AnsiString after = d_.FormText();
  host_->QueueModal([&](TCustomForm& f) {
    // The line is moved before Escape, so the test shows that a reorder inside the dialog stays
    // there until OK.
    click(f, "Down");
    host_->PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(EditTabOrder(d_));
  EXPECT_EQ(d_.FormText(), after);

  d_.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 8, 8);
  d_.Drop(kvtest::PaletteClass("TkvWavePlayer"), nullptr, 48, 8);
  AnsiString caption;
  host_->QueueModal([&](TCustomForm& f) {
    caption = f.Caption();
    // No line is picked first, so Down moves the first one. With two lines it is then at the
    // bottom, and the second click does nothing.
    click(f, "Down");
    click(f, "Down");
    click(f, "OK");
  });
  EXPECT_TRUE(EditCreationOrder(d_));
  EXPECT_EQ(caption, "Creation Order");
  EXPECT_EQ(creationNames(), (Names{"kvWavePlayer1", "kvDynComp1"}));
  // The checks inside the steps count only if the steps ran, so none may be left over.
  EXPECT_EQ(host_->PendingSteps(), 0u);
  SetDialogService(previous);
}

}  // namespace
