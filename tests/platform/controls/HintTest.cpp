// Hints: the long part of a hovered control's hint in Application->Hint at once, the short part
// in a hint window once the mouse has rested, gone again after a while or on a press, all on the
// application clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    Application->CancelHint();
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 208, 127);
    save = new TCustomControl(form);
    save->SetParent(form);
    save->SetBounds(10, 10, 40, 20);
    save->SetHint("Save|Saves the document");
    save->SetShowHint(true);
    plain = new TCustomControl(form);
    plain->SetParent(form);
    plain->SetBounds(100, 10, 40, 20);
    plain->SetHint("Never shown");
    form->Show();
    Application->OnHint = [this](TObject*) { hints.push_back(Application->Hint()); };
    timers = Application->ActiveTimerCount();
  }
  void TearDown() override {
    Application->OnHint = nullptr;
    delete form;
    Application->CancelHint();
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TCustomControl* save = nullptr;
  TCustomControl* plain = nullptr;
  std::vector<AnsiString> hints;
  size_t timers = 0;
};

TEST_F(HintTest, TheHintShowsAfterTheMouseRestsAndHidesAfterItsTime) {
  host->MouseMove(form, 20, 15);
  EXPECT_EQ(Application->Hint(), "Saves the document");
  EXPECT_EQ(hints, std::vector<AnsiString>{"Saves the document"});
  host->AdvanceTime(499);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  host->AdvanceTime(1);
  THintWindow* hint = Application->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Caption(), "Save");
  EXPECT_TRUE(hint->Visible());
  // Below the pointer, and the form it lies over stays the active one.
  TPoint mouse = form->ClientToScreen(Point(20, 15));
  EXPECT_EQ(hint->Left(), mouse.X);
  EXPECT_EQ(hint->Top(), mouse.Y + 20);
  EXPECT_EQ(Screen->ActiveForm(), form);
  // Drawn as a framed box of the tooltip colour with its text.
  auto shot = host->Screenshot(hint);
  ASSERT_GT(shot->Width(), 10);
  EXPECT_EQ(shot->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(shot->Canvas()->Pixels(1, 1), ColorToRGB(clInfoBk));
  bool text = false;
  for (Integer x = 3; x < shot->Width() - 3; ++x)
    for (Integer y = 2; y < shot->Height() - 2; ++y)
      if (shot->Canvas()->Pixels(x, y) == ColorToRGB(clInfoText)) text = true;
  EXPECT_TRUE(text);
  host->AdvanceTime(2499);
  EXPECT_NE(Application->HintWindow(), nullptr);
  host->AdvanceTime(1);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  EXPECT_FALSE(hint->Visible());
  // Resting on longer does not bring it back, and no timer is left running.
  host->AdvanceTime(5000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->ActiveTimerCount(), timers);
}

TEST_F(HintTest, LeavingPressingOrAControlWithoutShowHintShowsNothing) {
  // Leaving before the pause ends: no hint, and the application hint follows the mouse.
  host->MouseMove(save, 5, 5);
  host->AdvanceTime(300);
  host->MouseMove(plain, 5, 5);
  EXPECT_EQ(Application->Hint(), "Never shown");  // the long hint is there even without ShowHint
  host->AdvanceTime(3000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // A press hides a shown hint at once.
  host->MouseMove(save, 5, 5);
  host->AdvanceTime(500);
  ASSERT_NE(Application->HintWindow(), nullptr);
  host->Click(save);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // So does a key.
  host->MouseMove(form, 180, 90);
  EXPECT_EQ(Application->Hint(), "");
  host->MouseMove(save, 6, 6);
  host->AdvanceTime(500);
  ASSERT_NE(Application->HintWindow(), nullptr);
  host->PressKey(VK_SHIFT);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // Application->ShowHint off: no hint windows at all.
  Application->SetShowHint(false);
  host->MouseMove(form, 180, 90);
  host->MouseMove(save, 5, 5);
  host->AdvanceTime(1000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  Application->SetShowHint(true);
}

TEST_F(HintTest, ChildrenTakeShowHintFromTheirParentAndAFreedControlTakesItsHintAlong) {
  auto* panel = new TCustomControl(form);
  panel->SetParent(form);
  panel->SetBounds(10, 40, 100, 50);
  panel->SetShowHint(true);
  auto* inner = new TCustomControl(form);
  inner->SetParent(panel);
  inner->SetBounds(5, 5, 30, 30);
  inner->SetHint("Inner");
  EXPECT_TRUE(inner->ShowHint());
  host->MouseMove(inner, 5, 5);
  host->AdvanceTime(500);
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), "Inner");
  delete inner;
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // Freed while its hint is still waiting: nothing shows and the wait ends.
  auto* other = new TCustomControl(form);
  other->SetParent(panel);
  other->SetBounds(50, 5, 30, 30);
  other->SetHint("Other");
  host->MouseMove(other, 5, 5);
  host->AdvanceTime(200);
  delete other;
  host->AdvanceTime(1000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->ActiveTimerCount(), timers);
}

}  // namespace
