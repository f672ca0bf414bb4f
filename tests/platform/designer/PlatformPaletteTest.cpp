// The platform's palette pages: their order before a package's pages, an icon of its own for
// every class, and each class dropped by the designer, saved, read back by an application and
// painted as the same form built in code paints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/designer/StdPalette.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class PlatformPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    InitControls();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    RegisterPlatformPalette();
  }
  void TearDown() override { ClearDesignRegistry(); }
  static std::vector<TComponentClass> classes() {
    std::vector<TComponentClass> r;
    for (const TPalettePage& p : PalettePages())
      for (const TPaletteItem& i : p.Items) r.push_back(i.Class);
    return r;
  }
};

bool samePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (Integer y = 0; y < A.Height(); ++y)
    for (Integer x = 0; x < A.Width(); ++x)
      if (A.GetPixel(x, y) != B.GetPixel(x, y)) return false;
  return true;
}

TEST_F(PlatformPalette, PagesComeInTheClassicOrderBeforeALaterPackagesPages) {
  RegisterComponents("Later", {ComponentClassOf<TForm>()});
  // Registering again (a package reloaded) moves nothing.
  RegisterPlatformPalette();
  std::vector<AnsiString> names;
  for (const TPalettePage& p : PalettePages()) names.push_back(p.Name);
  const std::vector<AnsiString> order = {"Standard", "Additional", "Win32", "System", "Dialogs", "Data Access", "Data Controls"};
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), "Standard");
  EXPECT_EQ(names.back(), "Later");
  size_t last = 0;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    auto it = std::find(order.begin(), order.end(), names[i]);
    ASSERT_NE(it, order.end()) << names[i];
    size_t at = size_t(it - order.begin());
    EXPECT_TRUE(i == 0 || at > last) << names[i] << " out of order";
    last = at;
  }
  std::set<AnsiString> seen;
  for (const TComponentClass& c : classes()) EXPECT_TRUE(seen.insert(c.ClassName()).second) << c.ClassName() << " twice";
  for (const char* standard : {"TMainMenu", "TPopupMenu", "TLabel", "TEdit", "TButton", "TCheckBox", "TListBox", "TComboBox", "TPanel"})
    EXPECT_TRUE(seen.count(standard)) << standard;
}

TEST_F(PlatformPalette, EveryClassHasAnIconOfItsOwn) {
  std::map<AnsiString, std::unique_ptr<TBitmap>> icons;
  for (const TComponentClass& c : classes()) {
    std::unique_ptr<TBitmap> icon = PlatformPaletteIcon(c.ClassName());
    ASSERT_NE(icon, nullptr) << c.ClassName();
    EXPECT_EQ(icon->Width(), 24);
    EXPECT_EQ(icon->Height(), 24);
    // A picture, not the bare face: a good share of its pixels are drawn.
    int drawn = 0;
    for (Integer y = 0; y < 24; ++y)
      for (Integer x = 0; x < 24; ++x) drawn += icon->GetPixel(x, y) != clSilver;
    EXPECT_GT(drawn, 40) << c.ClassName();
    for (const auto& [other, bmp] : icons) EXPECT_FALSE(samePixels(*bmp, *icon)) << c.ClassName() << " looks like " << other;
    icons[c.ClassName()] = std::move(icon);
  }
  EXPECT_NE(PlatformPaletteIcon("tlabel"), nullptr);
  EXPECT_EQ(PlatformPaletteIcon("TNoSuchThing"), nullptr);
}

// Each class as the designer drops it, written to a form file, read back by the application's
// reader: the same text again, and the same pixels as the form made by code.
TEST_F(PlatformPalette, EveryClassDropsSavesReloadsAndPaintsAsBuiltInCode) {
  const std::string file = ::testing::TempDir() + "kv_palette_" + std::to_string(::getpid()) + ".dfm";
  for (const TComponentClass& c : classes()) {
    SCOPED_TRACE(c.ClassName());
    TFormDesigner designer;
    TComponent* dropped = designer.Drop(c, designer.Form(), 16, 24);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->ClassName(), c.ClassName());
    // The inspector lists it, Name first among what a user edits most.
    EXPECT_EQ(designer.GetProperty(dropped, "Name"), dropped->Name());
    EXPECT_FALSE(designer.Inspect(dropped).empty());
    ASSERT_TRUE(designer.Save(file));
    TFormDesigner reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.FormText(), designer.FormText());

    std::unique_ptr<TComponent> loaded(ReadComponentFile(file, nullptr));
    auto* loadedForm = dynamic_cast<TForm*>(loaded.get());
    ASSERT_NE(loadedForm, nullptr);
    TForm built(nullptr);
    built.SetName(designer.Form()->Name());
    built.SetCaption(designer.Form()->Caption());
    built.SetBounds(loadedForm->Left(), loadedForm->Top(), loadedForm->Width(), loadedForm->Height());
    TComponent* made = c.Create(&built);
    made->SetName(dropped->Name());
    if (auto* ctl = dynamic_cast<TControl*>(made)) {
      auto* src = dynamic_cast<TControl*>(dropped);
      ctl->SetParent(&built);
      ctl->SetBounds(src->Left(), src->Top(), src->Width(), src->Height());
      ctl->SetCaption(src->Caption());
      ctl->SetText(src->Text());
    }
    // One at a time, each the active form, as an application shows its one form.
    loadedForm->Show();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> fromFile = loadedForm->Snapshot();
    loaded.reset();
    built.Show();
    Application->ProcessMessages();
    EXPECT_TRUE(samePixels(*fromFile, *built.Snapshot()));
  }
  std::remove(file.c_str());
}

}  // namespace

namespace {

// Actions are made and reached through their list's editor, linked to a button in the
// inspector, and saved inside their list.
TEST_F(PlatformPalette, ActionListEditorMakesActionsTheInspectorEdits) {
  const auto find = [](const char* Name) {
    for (const TPalettePage& p : PalettePages())
      for (const TPaletteItem& i : p.Items)
        if (i.Class.ClassName() == Name) return i.Class;
    throw Exception(AnsiString("not on the palette: ") + Name);
  };
  TFormDesigner designer;
  TComponent* list = designer.Drop(find("TActionList"), designer.Form(), 200, 8);
  TComponent* button = designer.Drop(find("TButton"), designer.Form(), 16, 16);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(designer.Verbs(list), (std::vector<AnsiString>{"New Action"}));
  designer.DoubleClick(list);
  TComponent* action = designer.Form()->FindComponent("Action1");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(designer.Selection(), std::vector<TComponent*>{action});
  EXPECT_TRUE(action->ComponentState().Contains(csDesigning));
  ASSERT_TRUE(designer.SetProperty(action, "Caption", "&Open"));
  ASSERT_TRUE(designer.SetProperty(button, "Action", "Action1"));
  EXPECT_EQ(designer.GetProperty(button, "Caption"), "&Open");
  EXPECT_EQ(designer.Verbs(list), (std::vector<AnsiString>{"New Action", "Edit Action1"}));
  designer.ExecuteVerb(list, 0);
  EXPECT_NE(designer.Form()->FindComponent("Action2"), nullptr);
  designer.ExecuteVerb(list, 1);
  EXPECT_EQ(designer.Selection(), std::vector<TComponent*>{action});
  const AnsiString text = designer.FormText();
  const size_t at = text.find("object ActionList1: TActionList");
  ASSERT_NE(at, AnsiString::npos) << text;
  EXPECT_NE(text.find("object Action1: TAction", at), AnsiString::npos) << text;
  EXPECT_NE(text.find("Action = Action1"), AnsiString::npos) << text;
  const std::string file = ::testing::TempDir() + "kv_actions_" + std::to_string(::getpid()) + ".dfm";
  ASSERT_TRUE(designer.Save(file));
  TFormDesigner reopened;
  ASSERT_TRUE(reopened.Open(file));
  std::remove(file.c_str());
  auto* l = dynamic_cast<TActionList*>(reopened.Form()->FindComponent("ActionList1"));
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->ActionCount(), 2);
  EXPECT_EQ(l->Actions(0)->Caption(), "&Open");
  EXPECT_EQ(dynamic_cast<TButton*>(reopened.Form()->FindComponent("Button1"))->Action(), l->Actions(0));
}

}  // namespace
