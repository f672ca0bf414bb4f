// The wheel scrolls the scroll box and the form that hold the focused control, and a control
// that takes the focus is scrolled into view, driven through the headless host.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class ScrollWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 250);
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 150, 120);
    top = new TEdit(form);
    top->SetParent(box);
    top->SetBounds(0, 0, 100, 22);
    bottom = new TEdit(form);
    bottom->SetParent(box);
    bottom->SetBounds(0, 1500, 100, 22);
    form->Show();
    Application->ProcessMessages();
    top->SetFocus();
  }
  void TearDown() override { delete form; }
  Integer vert() const { return box->VertScrollBar()->Position(); }
  Integer step() const { return 3 * box->VertScrollBar()->Increment(); }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TScrollBox* box = nullptr;
  TEdit* top = nullptr;
  TEdit* bottom = nullptr;
};

TEST_F(ScrollWheelTest, TheWheelScrollsTheBoxHoldingTheFocusedControlByNotches) {
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  ASSERT_EQ(vert(), 0);
  host->MouseWheel(top, 5, 5, -WHEEL_DELTA);  // towards the user: down
  EXPECT_EQ(vert(), step());
  EXPECT_EQ(top->Top(), -step());  // the children moved with the view
  host->MouseWheel(top, 5, 5, -2 * WHEEL_DELTA);
  EXPECT_EQ(vert(), 3 * step());
  host->MouseWheel(top, 5, 5, WHEEL_DELTA);
  EXPECT_EQ(vert(), 2 * step());
  // Half notches add up to whole ones.
  host->MouseWheel(top, 5, 5, -WHEEL_DELTA / 2);
  EXPECT_EQ(vert(), 2 * step());
  host->MouseWheel(top, 5, 5, -WHEEL_DELTA / 2);
  EXPECT_EQ(vert(), 3 * step());
  // The view stops at the end of the content.
  host->MouseWheel(top, 5, 5, -100 * WHEEL_DELTA);
  EXPECT_EQ(vert(), box->VertScrollBar()->Range() - box->ClientHeight());
  host->MouseWheel(top, 5, 5, 100 * WHEEL_DELTA);
  EXPECT_EQ(vert(), 0);
}

TEST_F(ScrollWheelTest, ShiftTurnsTheWheelSidewaysAndABoxWithoutThatBarPassesItOn) {
  auto* wide = new TEdit(form);
  wide->SetParent(box);
  wide->SetBounds(600, 30, 100, 22);
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  const Integer hstep = 3 * box->HorzScrollBar()->Increment();
  host->MouseWheel(top, 5, 5, -WHEEL_DELTA, {ssShift});
  EXPECT_EQ(box->HorzScrollBar()->Position(), hstep);
  EXPECT_EQ(vert(), 0);
  wide->SetBounds(0, 30, 100, 22);
  ASSERT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  // Nothing to scroll sideways: the box leaves the wheel to its parent (the form), which has no
  // bars either; nothing moves.
  host->MouseWheel(top, 5, 5, -WHEEL_DELTA, {ssShift});
  EXPECT_EQ(vert(), 0);
  EXPECT_EQ(box->HorzScrollBar()->Position(), 0);
}

TEST_F(ScrollWheelTest, AFocusedControlIsScrolledIntoViewInTheBoxAndTheForm) {
  bottom->SetFocus();
  EXPECT_EQ(vert(), 1500 + 22 - box->ClientHeight());
  EXPECT_EQ(bottom->Top(), box->ClientHeight() - 22);
  // Back up with Shift+Tab: the first edit comes into view again.
  host->PressKey(VK_TAB, {ssShift});
  ASSERT_TRUE(top->Focused());
  EXPECT_EQ(vert(), 0);
  // A control below the form's own view: the form scrolls.
  auto* low = new TEdit(form);
  low->SetParent(form);
  low->SetBounds(10, 600, 100, 22);
  ASSERT_TRUE(form->VertScrollBar()->IsScrollBarVisible());
  low->SetFocus();
  EXPECT_EQ(form->VertScrollBar()->Position(), 600 + 22 - form->ClientHeight());
  EXPECT_EQ(low->Top() + low->Height(), form->ClientHeight());
  // A control deep in a box that lies out of the form's view: the box scrolls it into its own
  // view, then the form scrolls the box's part that shows it into the form's.
  top->SetFocus();
  form->VertScrollBar()->SetPosition(0);
  box->SetTop(400);
  ASSERT_GT(box->Top(), form->ClientHeight());
  bottom->SetFocus();
  EXPECT_GE(bottom->Top(), 0);
  EXPECT_LE(bottom->Top() + bottom->Height(), box->ClientHeight());
  TPoint at = form->ScreenToClient(box->ClientToScreen(Point(0, bottom->Top())));
  EXPECT_GE(at.Y, 0);
  EXPECT_LE(at.Y + bottom->Height(), form->ClientHeight());
}

}  // namespace
