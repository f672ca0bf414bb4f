// Form classes that the build generated from form files: the members are the components the
// file holds, of their classes, and the handlers the file names run when the controls are used.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "GaugesBase.h"
#include "GreeterBase.h"
#include "StoreBase.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Application.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

const TPropertyTable* TGauge::OwnPublishedProperties() {
  static const TPropertyTable t{Prop("Percent", &TGauge::Percent, &TGauge::SetPercent, Default(0))};
  return &t;
}

namespace {

class TGreeter : public TGreeterBase {
 public:
  using TGreeterBase::TGreeterBase;
  std::vector<std::string> Calls;
  void FormCreate(TObject* Sender) override { Calls.push_back("FormCreate:" + Sender->ClassName()); }
  void NameChanged(TObject*) override { Calls.push_back("NameChanged:" + NameEdit->Text()); }
  void NameKeyPress(TObject*, Char& Key) override {
    // Typed capitals become small letters: the handler changes the key it is given.
    if (Key >= 'A' && Key <= 'Z') Key = static_cast<Char>(Key - 'A' + 'a');
  }
  void GreetClick(TObject* Sender) override {
    Calls.push_back(std::string("GreetClick:") + static_cast<TComponent*>(Sender)->Name());
  }
  void QuitClick(TObject*) override { Calls.push_back("QuitClick"); }
};

class TGauges : public TGaugesBase {
 public:
  using TGaugesBase::TGaugesBase;
  int Clicks = 0;
  void GaugeClick(TObject*) override { ++Clicks; }
};

class TStore : public TStoreBase {
 public:
  using TStoreBase::TStoreBase;
  int Created = 0, StateChanges = 0;
  void StoreCreate(TObject*) override { ++Created; }
  void SourceStateChange(TObject*) override { ++StateChanges; }
};

class Binding : public ::testing::Test {
 protected:
  void SetUp() override { host_ = &InstallHeadlessHost(); }
  THeadlessHost* host_ = nullptr;
};

TEST_F(Binding, MembersAreTheFormsComponentsOfTheirClasses) {
  static_assert(std::is_same_v<decltype(TGreeterBase::GreetButton), TButton*>);
  static_assert(std::is_same_v<decltype(TGreeterBase::Quit1), TMenuItem*>);
  TGreeter f(nullptr);
  ASSERT_NE(f.GreetButton, nullptr);
  EXPECT_EQ(f.GreetButton, f.FindComponent("GreetButton"));
  EXPECT_EQ(f.GreetButton->Caption(), "&Greet");
  EXPECT_EQ(f.Label1->Parent(), f.Panel1);
  EXPECT_EQ(f.ClearButton->Parent(), f.Panel1);
  EXPECT_EQ(f.Quit1->Caption(), "&Quit");
  EXPECT_EQ(f.Menu(), f.MainMenu1);
  EXPECT_EQ(f.Caption(), "Greeter");
  EXPECT_EQ(f.Name(), "Greeter");
}

TEST_F(Binding, HandlersRunByTheNamesTheFormGives) {
  TGreeter f(nullptr);
  f.Show();
  f.Calls.clear();
  host_->Click(f.GreetButton);
  host_->Click(f.ClearButton);  // the same handler, named twice in the file
  f.Quit1->Click();
  EXPECT_EQ(f.Calls, (std::vector<std::string>{"GreetClick:GreetButton", "GreetClick:ClearButton", "QuitClick"}));
}

TEST_F(Binding, AKeyHandlerChangesTheKeyItIsGiven) {
  TGreeter f(nullptr);
  f.Show();
  f.NameEdit->SetFocus();
  f.Calls.clear();
  host_->TypeText("HeLLo");
  EXPECT_EQ(f.NameEdit->Text(), "hello");
  ASSERT_FALSE(f.Calls.empty());
  EXPECT_EQ(f.Calls.back(), "NameChanged:hello");
}

// The form's creation event fires while its file is read, before the application's class is
// complete; it runs once the form is, and only once.
TEST_F(Binding, TheCreationHandlerRunsOnceTheFormIsComplete) {
  TGreeter f(nullptr);
  EXPECT_TRUE(f.Calls.empty());
  f.Show();
  const std::vector<std::string> once{"FormCreate:TGreeter"};
  EXPECT_EQ(f.Calls, once);
  f.Hide();
  f.Show();
  EXPECT_EQ(f.Calls, once);
}

// The application's way of making forms runs it as soon as the form is made, shown or not.
TEST_F(Binding, CreateFormRunsTheCreationHandler) {
  TGreeter* f = nullptr;
  Application->CreateForm(f);
  std::unique_ptr<TGreeter> owned(f);
  Application->RemoveComponent(f);
  if (Application->MainForm() == f) Application->SetMainForm(nullptr);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(f->Calls, (std::vector<std::string>{"FormCreate:TGreeter"}));
  f->Show();
  EXPECT_EQ(f->Calls.size(), 1u);
}

TEST_F(Binding, AClassOfTheApplicationsOwnIsTypedByItsNearestBase) {
  static_assert(std::is_same_v<decltype(TGaugesBase::Gauge1), TControl*>);
  TGauges f(nullptr);
  auto* gauge = dynamic_cast<TGauge*>(f.Gauge1);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Percent(), 40);
  f.Show();
  host_->Click(f.Gauge1);
  EXPECT_EQ(f.Clicks, 1);
}

// A root whose file shows a data module (its properties a data module's, nothing with bounds in
// it) makes a data module's class; the application makes it as it makes forms, and it is no
// main form.
TEST_F(Binding, ADataModuleFileMakesADataModuleClass) {
  static_assert(std::is_base_of_v<TDataModule, TStoreBase>);
  static_assert(std::is_same_v<decltype(TStoreBase::Source1), TDataSource*>);
  TCustomForm* main = Application->MainForm();
  TStore* store = nullptr;
  Application->CreateForm(store);
  std::unique_ptr<TStore> owned(store);
  Application->RemoveComponent(store);
  EXPECT_EQ(Application->MainForm(), main);
  EXPECT_EQ(store->Created, 1);
  EXPECT_EQ(store->ClassName(), "TStore");
  ASSERT_NE(store->Source1, nullptr);
  EXPECT_EQ(store->Source1->Owner(), store);
  store->Source1->OnStateChange(store->Source1);
  EXPECT_EQ(store->StateChanges, 1);
}

}  // namespace
