// Every test of a program that runs controls starts from a fresh application, whatever the test
// before it left: the first test here leaves everything it can behind, as one that fails half-way
// would; the second (run after it, or alone) finds none of it.
#include <gtest/gtest.h>

#include "platform/classes/DialogService.h"
#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

TEST(CleanState, ATestLeavesItsStateBehind) {
  THeadlessHost& host = InstallHeadlessHost();
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  Application->SetMainForm(form);
  Application->Terminate();
  WindowManager().SetCapture(form);
  WindowManager().StartTimer(10, [] {});
  host.QueueStep([] {});
  HeadlessDialogs().QueueAnswer(mrYes);
  host.MouseDown(form, 10, 10);  // the button is never let go
  EXPECT_TRUE(Application->Terminated());
  // The form goes; the main form and the capture would point at nothing.
  delete form;
}

TEST(CleanState, TheNextTestStartsFresh) {
  THeadlessHost& host = InstallHeadlessHost();
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(WindowManager().Capture(), nullptr);
  EXPECT_EQ(WindowManager().Focus(), static_cast<HWND>(0));
  EXPECT_EQ(WindowManager().ActiveTimerCount(), 0u);
  EXPECT_EQ(host.PendingSteps(), 0u);
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
  // The pointer moves over a new form without a button held: no drag, a plain move.
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  std::vector<TShiftState> moves;
  form->OnMouseMove = [&](TObject*, TShiftState Shift, Integer, Integer) { moves.push_back(Shift); };
  host.MouseMove(form, 20, 20);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FALSE(moves[0].Contains(ssLeft));
  delete form;
}

}  // namespace
