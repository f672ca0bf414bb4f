// The window manager's paint lock and focus moves, and the window calls it answers, driven through
// the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

std::vector<std::string> gFocusLog;

// A focusable window that fills itself with Fill and logs its focus messages.
class TFill : public TCustomControl {
 public:
  TFill(TComponent* AOwner, const char* Tag) : TCustomControl(AOwner), FTag(Tag) { SetTabStop(true); }
  TColor Fill = clRed;
  // Moves the focus on to this window when the control loses it.
  TWinControl* PassFocusTo = nullptr;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
  void WMSetFocus(TMessage& M) override {
    gFocusLog.push_back(FTag + ":setfocus");
    TCustomControl::WMSetFocus(M);
  }
  void WMKillFocus(TMessage& M) override {
    gFocusLog.push_back(FTag + ":killfocus");
    TCustomControl::WMKillFocus(M);
    if (PassFocusTo) {
      TWinControl* next = PassFocusTo;
      PassFocusTo = nullptr;
      next->SetFocus();
    }
  }

 private:
  std::string FTag;
};

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    gFocusLog.clear();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 208, 127);
    a = new TFill(form, "a");
    a->SetParent(form);
    a->SetBounds(10, 10, 40, 40);
    b = new TFill(form, "b");
    b->SetParent(form);
    b->SetBounds(60, 10, 40, 40);
    c = new TFill(form, "c");
    c->SetParent(form);
    c->SetBounds(110, 10, 40, 40);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    LockWindowUpdate(0);
    delete form;
  }
  TColor shown(Integer X, Integer Y) { return form->Surface()->GetPixel(X, Y); }
  TForm* form = nullptr;
  TFill* a = nullptr;
  TFill* b = nullptr;
  TFill* c = nullptr;
};

TEST_F(WindowManagerTest, ALockedWindowPaintsOnlyOnceUnlocked) {
  ASSERT_EQ(shown(20, 20), clRed);
  ASSERT_TRUE(LockWindowUpdate(form->Handle()));
  // One window at a time: another lock is refused, the same one again is fine.
  EXPECT_FALSE(LockWindowUpdate(a->Handle()));
  EXPECT_TRUE(LockWindowUpdate(form->Handle()));
  a->Fill = clBlue;
  a->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(shown(20, 20), clRed) << "painted while locked";
  // Unlocking repaints the whole window, also where nobody invalidated it.
  form->Surface()->Canvas()->SetPixels(70, 20, clLime);
  EXPECT_TRUE(LockWindowUpdate(0));
  Application->ProcessMessages();
  EXPECT_EQ(shown(20, 20), clBlue);
  EXPECT_EQ(shown(70, 20), clRed);
}

TEST_F(WindowManagerTest, AWindowThatGoesTakesItsLockWithIt) {
  ASSERT_TRUE(LockWindowUpdate(b->Handle()));
  EXPECT_FALSE(LockWindowUpdate(a->Handle()));
  delete b;
  EXPECT_TRUE(LockWindowUpdate(a->Handle()));
}

TEST_F(WindowManagerTest, FocusMovesWithKillBeforeSetAndAHandlerMayMoveItOn) {
  a->SetFocus();
  EXPECT_EQ(GetFocus(), a->Handle());
  gFocusLog.clear();
  b->SetFocus();
  EXPECT_EQ(gFocusLog, (std::vector<std::string>{"a:killfocus", "b:setfocus"}));
  // b, losing the focus, hands it to c: the window the focus was going to never receives it.
  b->PassFocusTo = c;
  gFocusLog.clear();
  a->SetFocus();
  ASSERT_FALSE(gFocusLog.empty());
  EXPECT_EQ(gFocusLog.front(), "b:killfocus");
  EXPECT_EQ(gFocusLog.back(), "c:setfocus");
  EXPECT_EQ(std::count(gFocusLog.begin(), gFocusLog.end(), "a:setfocus"), 0);
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_TRUE(c->Focused());
  EXPECT_FALSE(a->Focused());
}

TEST_F(WindowManagerTest, WindowCallsFindOnlyWindowsThatExist) {
  HWND h = b->Handle();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(FindControl(h), b);
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
  delete b;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindControl(h), nullptr);
  EXPECT_FALSE(PostMessage(h, WM_NULL, 0, 0));
  // Handles are never reused: a new window gets a new one.
  auto* d = new TFill(form, "d");
  d->SetParent(form);
  EXPECT_NE(d->Handle(), h);
}

}  // namespace
