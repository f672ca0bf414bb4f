// The designer's own editors: the string-list editor as a scripted request and as a real form
// driven through the headless host, and typed values refused with a message.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class TListHolder : public TComponent {
  VCL_CLASS(TListHolder, TComponent)
 public:
  using TComponent::TComponent;
  TStringList* Lines() const { return FLines.get(); }
  Smallint Width() const { return FWidth; }
  void SetWidth(Smallint V) { FWidth = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Lines", &TListHolder::Lines, nullptr),
        Prop("Width", &TListHolder::Width, &TListHolder::SetWidth),
    };
    return &t;
  }

 private:
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  Smallint FWidth = 10;
};

struct TCountingDesigner : TDesigner {
  int modified = 0;
  void Modified() override { ++modified; }
};

class StandardEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
  }
  void TearDown() override {
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
  }
};

TEST_F(StandardEditors, StringListEditorAsRequest) {
  TCountingDesigner d;
  TListHolder h(nullptr);
  h.SetName("Holder1");
  h.Lines()->Add("a");
  h.Lines()->Add("b");
  auto e = GetPropertyEditor(&h, *GetPropInfo(&h, "Lines"), &d);
  EXPECT_EQ(e->ClassName(), "TStringListProperty");
  EXPECT_TRUE(e->GetAttributes().Contains(paDialog));
  EXPECT_EQ(e->GetValue(), "(TStringList)");
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "x\r\ny"}});
  e->Edit();
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Lines"), "a\nb");
  EXPECT_EQ(h.Lines()->Text(), "x\r\ny\r\n");
  EXPECT_EQ(d.modified, 1);
}

TEST_F(StandardEditors, StringListEditorAsRealForm) {
  THeadlessHost& host = InstallHeadlessHost();
  TDialogService* previous = InstallFormDialogs();
  TListHolder h(nullptr);
  h.Lines()->Add("one");
  h.Lines()->Add("two");
  h.Lines()->Add("three");
  AnsiString caption;
  host.QueueModal([&](TCustomForm& f) {
    caption = f.Caption();
    auto* list = dynamic_cast<TListBox*>(f.FindComponent("Lines"));
    auto* line = dynamic_cast<TEdit*>(f.FindComponent("Line"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(list->Items()->Count(), 3);
    line->SetText("four");
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Add")));
    list->SetItemIndex(0);
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Delete")));
    list->SetItemIndex(0);
    line->SetText("TWO");
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Replace")));
    host.Click(dynamic_cast<TControl*>(f.FindComponent("OK")));
  });
  EXPECT_TRUE(EditStringList(*h.Lines(), "Holder.Lines"));
  EXPECT_EQ(caption, "Holder.Lines");
  EXPECT_EQ(h.Lines()->Text(), "TWO\r\nthree\r\nfour\r\n");
  host.QueueModal([&](TCustomForm& f) {
    dynamic_cast<TEdit*>(f.FindComponent("Line"))->SetText("gone");
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Add")));
    host.PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(EditStringList(*h.Lines(), "Holder.Lines"));
  EXPECT_EQ(h.Lines()->Text(), "TWO\r\nthree\r\nfour\r\n");
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}

TEST_F(StandardEditors, IllTypedAndOutOfRangeValuesKeepTheOldValue) {
  TCountingDesigner d;
  TListHolder h(nullptr);
  auto e = GetPropertyEditor(&h, *GetPropInfo(&h, "Width"), &d);
  for (const char* bad : {"abc", "40000", "-32769", ""}) {
    HeadlessDialogs().QueueAnswer(mrOk);
    EXPECT_FALSE(ApplyPropertyValue(*e, bad)) << bad;
    EXPECT_EQ(h.Width(), 10) << bad;
    ASSERT_FALSE(HeadlessDialogs().Shown().empty());
    EXPECT_EQ(HeadlessDialogs().Shown().back().DlgType, mtError);
  }
  EXPECT_EQ(d.modified, 0);
  EXPECT_TRUE(ApplyPropertyValue(*e, "-32768"));
  EXPECT_EQ(h.Width(), -32768);
  EXPECT_EQ(d.modified, 1);
}

}  // namespace
