// The pop-up form through the headless host: where it opens, the keys and presses that close it,
// and the capture it holds while the controls inside still get their clicks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/PopupForm.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class PopupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    host->SetScreenSize(TSize{800, 600});
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 300);
    owner = new TEdit(form);
    owner->SetParent(form);
    owner->SetBounds(10, 20, 120, 22);
    form->Show();
    pop = new TPopupForm(nullptr);
    list = new TListBox(pop);
    list->SetParent(pop);
    list->SetAlign(alClient);
    list->SetItemHeight(10);
    list->Items()->SetCommaText("a,b,c,d");
    pop->OnCloseUp = [this](TObject*, TCloseUpReason R) {
      reasons.push_back(R);
      pop->Hide();
      owner->SetFocus();
    };
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete pop;
    delete form;
    host->SetScreenSize(TSize{1024, 768});
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TEdit* owner = nullptr;
  TPopupForm* pop = nullptr;
  TListBox* list = nullptr;
  std::vector<TCloseUpReason> reasons;
};

TEST_F(PopupFormTest, OpensBelowOrAboveItsOwner) {
  pop->Popup(owner, 120, 44);
  EXPECT_EQ(pop->BorderStyle(), bsNone);
  EXPECT_EQ(pop->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(pop->Visible());
  EXPECT_EQ(pop->Left(), 110);
  EXPECT_EQ(pop->Top(), 120 + 22 + 1);
  EXPECT_TRUE(pop->MouseCapture());
  pop->Hide();
  EXPECT_FALSE(pop->MouseCapture());
  // No room below: above the owner, the same gap away.
  host->SetScreenSize(TSize{800, 160});
  pop->Popup(owner, 120, 44);
  EXPECT_EQ(pop->Top(), 120 - 1 - 44);
  pop->Hide();
  // No room either way: below, as far as it goes.
  EXPECT_EQ(TPopupForm::PlaceFor(owner, 400, 1).Y, 143);
}

TEST_F(PopupFormTest, KeysAndPressesOutsideClose) {
  const struct {
    Word key;
    TShiftState shift;
    TCloseUpReason reason;
  } keys[] = {{VK_ESCAPE, {}, cuEscape}, {VK_RETURN, {}, cuEnter}, {VK_UP, {ssAlt}, cuAltArrow},
              {VK_DOWN, {ssAlt}, cuAltArrow}};
  for (const auto& k : keys) {
    reasons.clear();
    pop->Popup(owner, 120, 44);
    list->SetFocus();
    Application->ProcessMessages();
    host->PressKey(k.key, k.shift);
    Application->ProcessMessages();
    EXPECT_EQ(reasons, std::vector<TCloseUpReason>{k.reason}) << k.key;
    EXPECT_FALSE(pop->Visible());
    EXPECT_TRUE(owner->Focused()) << "the focus goes back to the owner";
  }
  // Plain arrows move in the list and close nothing.
  reasons.clear();
  pop->Popup(owner, 120, 44);
  list->SetFocus();
  host->PressKey(VK_DOWN);
  EXPECT_TRUE(reasons.empty());
  EXPECT_EQ(list->ItemIndex(), 0);
  // A press anywhere off the form while it holds the capture.
  host->MouseDown(pop, -30, 10);
  host->MouseUp(pop, -30, 10);
  Application->ProcessMessages();
  EXPECT_EQ(reasons, std::vector<TCloseUpReason>{cuOutside});
}

TEST_F(PopupFormTest, ControlsInsideGetTheirClicksUnderTheCapture) {
  pop->Popup(owner, 120, 44);
  list->SetFocus();
  host->Click(pop, 20, 25);  // the third row, through the form's capture
  Application->ProcessMessages();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(pop->MouseCapture()) << "the form keeps the capture after the list's click";
  EXPECT_TRUE(reasons.empty());
  host->Click(pop, 20, 5);
  EXPECT_EQ(list->ItemIndex(), 0);
}

}  // namespace
