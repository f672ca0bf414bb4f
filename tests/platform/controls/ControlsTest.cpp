// Message order, focus, input routing, painting, timers and modal loops of the control framework,
// driven through the headless host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Timer.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

// Shared by the probes and boxes of a test, so that the order of events across controls can be
// compared as one list.
std::vector<std::string> gLog;

// A focusable windowed control that logs its focus and key traffic and acts as a default or
// cancel button for dialog keys and as an accelerator target.
class TProbe : public TCustomControl {
 public:
  // Gives the probe a tab stop and a size that is not empty. The owner only decides its lifetime:
  // a test must also call SetParent before the probe takes part in focus or painting.
  explicit TProbe(TComponent* AOwner, const char* Tag) : TCustomControl(AOwner), FTag(Tag) {
    SetTabStop(true);
    SetBounds(0, 0, 20, 20);
  }
  // Set by a test to choose which dialog key this probe answers, Enter or Escape. With both off,
  // the key goes to the inherited handling.
  bool IsDefault = false, IsCancel = false;
  TColor Fill = clRed;

 protected:
  void log(const std::string& s) { gLog.push_back(FTag + ":" + s); }
  // Like the other notification overrides, this logs before it calls the inherited method. Entries
  // therefore stand in order of arrival, ahead of those caused by the inherited handling.
  void DoEnter() override {
    log("enter");
    TCustomControl::DoEnter();
  }
  void DoExit() override {
    log("exit");
    TCustomControl::DoExit();
  }
  void WMSetFocus(TMessage& M) override {
    log("setfocus");
    TCustomControl::WMSetFocus(M);
  }
  void WMKillFocus(TMessage& M) override {
    log("killfocus");
    TCustomControl::WMKillFocus(M);
  }
  void CMMouseEnter(TMessage& M) override {
    log("mouseenter");
    TCustomControl::CMMouseEnter(M);
  }
  void CMMouseLeave(TMessage& M) override {
    log("mouseleave");
    TCustomControl::CMMouseLeave(M);
  }
  void CMDialogKey(TMessage& M) override {
    if ((M.CharCode() == VK_RETURN && IsDefault) || (M.CharCode() == VK_ESCAPE && IsCancel)) {
      log(M.CharCode() == VK_RETURN ? "default" : "cancel");
      // A result of 1 marks the key as handled. Returning without the inherited call keeps it from
      // being offered further, so one key gives one log entry.
      M.Result = 1;
      return;
    }
    TCustomControl::CMDialogKey(M);
  }
  void CMDialogChar(TMessage& M) override {
    // Compares the character with the letter marked by '&' in the caption, so "&No" answers to n.
    if (IsAccel(M.CharCode(), Caption())) {
      log("accel");
      M.Result = 1;
      return;
    }
    TCustomControl::CMDialogChar(M);
  }
  void KeyPress(Char& Key) override {
    // Goes through unsigned char so that characters above 127 are logged as positive codes where
    // char is signed. A 'q' is logged as 113.
    log(std::string("char ") + std::to_string(static_cast<int>(static_cast<unsigned char>(Key))));
    TCustomControl::KeyPress(Key);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
    // Painting is logged only on request, since showing a form also paints and would fill the logs
    // of focus and mouse tests.
    if (LogPaint) log("paint");
  }

 public:
  // One switch for both control classes. It is static and outlives a test, so SetUp turns it off
  // again.
  static inline bool LogPaint = false;

 private:

 private:
  std::string FTag;
};

// A control without a window of its own, drawn on its parent's surface. Next to TProbe it shows
// where windowed and graphic controls differ in painting and where they agree in mouse tracking.
class TBox : public TGraphicControl {
 public:
  TBox(TComponent* AOwner, const char* Tag, TColor C) : TGraphicControl(AOwner), FTag(Tag), FColor(C) {}
  bool Hollow = false;

 protected:
  void Paint() override {
    if (TProbe::LogPaint) gLog.push_back(FTag + ":paint");
    Canvas()->Brush()->SetColor(FColor);
    if (Hollow) {
      // Draws only the outline, so the pixels inside must still show what the parent painted.
      Canvas()->FrameRect(ClientRect());
    } else {
      // Paint past the control's own bounds: the clip must keep it inside.
      Canvas()->FillRect(Rect(-50, -50, Width() + 50, Height() + 50));
    }
  }
  void CMMouseEnter(TMessage& M) override {
    gLog.push_back(FTag + ":mouseenter");
    TGraphicControl::CMMouseEnter(M);
  }
  void CMMouseLeave(TMessage& M) override {
    gLog.push_back(FTag + ":mouseleave");
    TGraphicControl::CMMouseLeave(M);
  }

 private:
  std::string FTag;
  TColor FColor;
};

// Gives each test a headless host and a form that is not yet shown. Controls made with the form as
// owner are freed with it, so tests can create them with new and leave them.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    gLog.clear();
    TProbe::LogPaint = false;
    form = new TForm(nullptr);
    // The frame takes 4 pixels on the left, right and bottom and 23 at the top, so 208 - 8 = 200
    // and 127 - 27 = 100.
    form->SetBounds(0, 0, 208, 127);  // client 200 x 100 with the sizeable frame
  }
  void TearDown() override {
    // The form goes before the log is cleared, so entries made while its controls are destroyed do
    // not reach the next test.
    delete form;
    gLog.clear();
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
};

TEST_F(ControlsTest, FocusFollowsTabOrderWithExitBeforeEnterAcrossContainers) {
  // a and c on the form, b inside a panel-like container between them in tab order.
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  auto* box = new TCustomControl(form);
  box->SetParent(form);
  box->SetBounds(30, 0, 60, 60);
  auto* b = new TProbe(form, "b");
  b->SetParent(box);
  auto* c = new TProbe(form, "c");
  c->SetParent(form);
  c->SetLeft(100);
  // Moves c to the front and shifts the others back, so the form gives it the focus first although
  // it was created last.
  c->SetTabOrder(0);  // c, a, box(b)
  form->Show();
  EXPECT_TRUE(c->Focused());
  gLog.clear();

  host->PressKey(VK_TAB);
  EXPECT_TRUE(a->Focused());
  host->PressKey(VK_TAB);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(form->ActiveControl(), b);
  // Going backwards from b leaves the container and lands on a, the stop before it.
  host->PressKey(VK_TAB, {ssShift});
  EXPECT_TRUE(a->Focused());
  // Each of the three focus moves gives four entries: the two window messages first, then exit for
  // the old control and enter for the new one. The box itself logs nothing, because it is not a
  // probe.
  std::vector<std::string> want = {"c:killfocus", "a:setfocus", "c:exit",      "a:enter",
                                   "a:killfocus", "b:setfocus", "a:exit",      "b:enter",
                                   "b:killfocus", "a:setfocus", "b:exit",      "a:enter"};
  EXPECT_EQ(gLog, want);
}

TEST_F(ControlsTest, HiddenDisabledAndNonTabStopControlsAreSkipped) {
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  auto* hidden = new TProbe(form, "h");
  hidden->SetParent(form);
  hidden->SetVisible(false);
  auto* disabled = new TProbe(form, "d");
  disabled->SetParent(form);
  disabled->SetEnabled(false);
  auto* notab = new TProbe(form, "n");
  notab->SetParent(form);
  notab->SetTabStop(false);
  auto* z = new TProbe(form, "z");
  z->SetParent(form);
  form->Show();
  ASSERT_TRUE(a->Focused());
  // Three probes stand between a and z, each ruled out for a different reason, so one Tab has to
  // pass over all of them.
  host->PressKey(VK_TAB);
  EXPECT_TRUE(z->Focused());
  host->PressKey(VK_TAB);
  EXPECT_TRUE(a->Focused());  // wraps round
  // Asking for the focus directly is an error for a control that cannot take it, while Tab just
  // passes it by.
  EXPECT_THROW(hidden->SetFocus(), EInvalidOperation);
  // WM_NEXTDLGCTL with zero parameters moves on as Tab does.
  SendMessage(form->Handle(), WM_NEXTDLGCTL, 0, 0);
  EXPECT_TRUE(z->Focused());
  // Hiding the focused control hands the focus back to the form.
  z->SetVisible(false);
  EXPECT_FALSE(z->Focused());
  EXPECT_TRUE(form->Focused());
}

TEST_F(ControlsTest, EnterAndEscapeReachDefaultAndCancelButtonsCharactersReachAccelerators) {
  auto* edit = new TProbe(form, "e");
  edit->SetParent(form);
  auto* ok = new TProbe(form, "ok");
  ok->SetParent(form);
  ok->IsDefault = true;
  ok->SetCaption("&Yes");
  auto* cancel = new TProbe(form, "cancel");
  cancel->SetParent(form);
  cancel->IsCancel = true;
  cancel->SetCaption("&No");
  form->Show();
  ASSERT_TRUE(edit->Focused());
  gLog.clear();
  // The focused probe is neither default nor cancel, so the dialog keys must find their way to the
  // other probes.
  host->PressKey(VK_RETURN);
  host->PressKey(VK_ESCAPE);
  host->TypeText("n");       // a control that does not ask for characters: accelerator
  host->TypeText("q");       // no accelerator: the character reaches the control
  host->PressKey('Y', {ssAlt});  // Alt+letter always goes to the accelerators
  // The log shows which probe answered. The n goes to cancel because of "&No", while q matches no
  // caption and arrives at the focused probe as character 113.
  std::vector<std::string> want = {"ok:default", "cancel:cancel", "cancel:accel", "e:char 113", "ok:accel"};
  EXPECT_EQ(gLog, want);
}

TEST_F(ControlsTest, MouseCaptureKeepsMessagesAtThePressedControlAndClickNeedsReleaseInside) {
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  a->SetBounds(10, 10, 40, 40);
  auto* b = new TProbe(form, "b");
  b->SetParent(form);
  b->SetBounds(100, 10, 40, 40);
  std::vector<std::string> events;
  // Coordinates are relative to the control and not to the form. The suffix L records that the
  // left button was held during the move.
  a->OnMouseMove = [&](TObject*, TShiftState s, Integer x, Integer y) {
    events.push_back("a move " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssLeft) ? " L" : ""));
  };
  b->OnMouseMove = [&](TObject*, TShiftState, Integer, Integer) { events.push_back("b move"); };
  a->OnClick = [&](TObject*) { events.push_back("a click"); };
  a->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer) {
    events.push_back("a up " + std::to_string(x));
  };
  form->Show();
  host->MouseDown(form, 20, 20);
  EXPECT_TRUE(a->MouseCapture());
  // The point 110,20 on the form is 100,10 for a, which starts at 10,10. It lies far outside a's
  // 40 pixels, so only the capture can bring it there.
  host->MouseMove(form, 110, 20);  // over b, but a holds the mouse
  host->MouseUp(form, 110, 20);    // released outside a: no click
  EXPECT_FALSE(a->MouseCapture());
  // The same point again, now without capture, goes to b, the control that lies there.
  host->MouseMove(form, 110, 20);
  host->Click(form, 15, 15);
  // A press away from the pointer moves it there first; a release where it already is moves
  // nothing, so a click in place reports no extra move.
  std::vector<std::string> want = {"a move 10,10", "a move 100,10 L", "a up 100", "b move",
                                   "a move 5,5",   "a click",         "a up 5"};
  // The last two entries also fix the order within a click: OnClick comes before OnMouseUp. Code
  // in a click handler that frees the control therefore runs before the release has been fully
  // handled.
  EXPECT_EQ(events, want);
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowTheControlUnderTheMouse) {
  auto* box = new TBox(form, "g", clBlue);
  box->SetParent(form);
  box->SetBounds(0, 0, 50, 50);
  auto* p = new TProbe(form, "p");
  p->SetParent(form);
  p->SetBounds(60, 0, 50, 50);
  form->Show();
  gLog.clear();
  host->MouseMove(form, 10, 10);
  host->MouseMove(form, 20, 20);  // same control: nothing
  host->MouseMove(form, 70, 10);
  host->MouseMove(form, 150, 80);  // the form itself
  // The old control's leave comes before the new one's enter. The graphic box is tracked just like
  // the windowed probe, and moving onto the bare form gives only a leave.
  std::vector<std::string> want = {"g:mouseenter", "g:mouseleave", "p:mouseenter", "p:mouseleave"};
  EXPECT_EQ(gLog, want);
}

TEST_F(ControlsTest, PaintingGoesBackToFrontWithEachControlClippedToItsBounds) {
  form->SetColor(clWhite);
  auto* back = new TBox(form, "back", clBlue);
  back->SetParent(form);
  back->SetBounds(10, 10, 50, 50);
  auto* front = new TBox(form, "front", clLime);
  front->SetParent(form);
  front->SetBounds(40, 40, 50, 50);
  auto* win = new TProbe(form, "win");  // windowed: above both graphic controls
  win->SetParent(form);
  win->SetBounds(80, 20, 30, 30);
  auto* hollow = new TBox(form, "hollow", clBlack);
  hollow->SetParent(form);
  hollow->SetBounds(150, 10, 20, 20);
  hollow->Hollow = true;
  form->Show();
  // Handles the painting caused by Show before logging starts, so the log below holds only what
  // the snapshot paints.
  form->Update();
  TProbe::LogPaint = true;
  gLog.clear();
  auto shot = form->Snapshot();
  // Graphic controls paint first, in the order they were created, and windowed children follow.
  // Hollow therefore comes before win although it was created after it.
  EXPECT_EQ(gLog, (std::vector<std::string>{"back:paint", "front:paint", "hollow:paint", "win:paint"}));
  // A point in client coordinates and the colour that must win there. For example, 45,45 lies in
  // both back (10 to 59) and front (40 to 89), so it shows which was painted last.
  struct Probe {
    int x, y;
    TColor want;
  } probes[] = {
      {5, 5, clWhite},     // form background
      {9, 30, clWhite},    // just left of back: its overpaint was clipped
      {15, 15, clBlue},    // back alone
      {45, 45, clLime},    // overlap: front is above back
      {89, 45, clRed},     // the windowed control lies above the graphic ones
      {85, 85, clLime},    // front's bottom right
      {100, 95, clWhite},  // below front: clipped
      {150, 10, clBlack},  // hollow frame
      {160, 20, clWhite},  // non-opaque: the form shows through
  };
  for (auto& p : probes) EXPECT_EQ(shot->GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;

  // Invalidating one control repaints what lies in its rectangle, parent first.
  gLog.clear();
  back->Invalidate();
  form->Update();
  // Back covers 10 to 59 and overlaps only front, which starts at 40. Win starts at 80 and hollow
  // at 150, so neither is painted again.
  EXPECT_EQ(gLog, (std::vector<std::string>{"back:paint", "front:paint"}));
}

TEST_F(ControlsTest, AlignmentSplitsTheClientAreaInOrder) {
  // The expected rectangles follow from the order of the split: top and bottom take the full
  // width, the sides take the height between them, from 10 to 80, and the client control gets the
  // rest.
  struct Case {
    TAlign align;
    TRect want;
  } cases[] = {
      {alTop, Rect(0, 0, 200, 10)},
      {alBottom, Rect(0, 80, 200, 100)},
      {alLeft, Rect(0, 10, 30, 80)},
      {alRight, Rect(170, 10, 200, 80)},
      {alClient, Rect(30, 10, 170, 80)},
  };
  std::vector<TControl*> made;
  for (auto& c : cases) {
    auto* b = new TBox(form, "x", clBlack);
    // Only one dimension survives alignment: the height for top and bottom, the width of 30 for
    // the sides. The bottom box is 20 high, so it starts at 100 - 20 = 80.
    b->SetBounds(0, 0, 30, c.align == alBottom ? 20 : 10);
    b->SetParent(form);
    b->SetAlign(c.align);
    made.push_back(b);
  }
  // Compared only after all five are aligned, because each further one can move those placed
  // before it.
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->BoundsRect(), cases[i].want) << i;
  form->SetClientSize(300, 120);
  // With a client area of 300 by 120, the right box starts at 270 and the bottom one at 100, which
  // leaves this rectangle between them.
  EXPECT_EQ(made[4]->BoundsRect(), Rect(30, 10, 270, 100));
  made[0]->SetVisible(false);
  // A hidden control gives up its space, so the client box grows upwards over the 10 rows of the
  // top one.
  EXPECT_EQ(made[4]->BoundsRect(), Rect(30, 0, 270, 100));
}

TEST_F(ControlsTest, TimersFireInDeadlineOrderOnTheVirtualClock) {
  std::vector<std::string> fired;
  auto* t100 = new TTimer(form);
  t100->SetInterval(100);
  // Records the clock as the handler sees it. This shows that time stops at each deadline on the
  // way and does not jump to the end of the advance.
  t100->OnTimer = [&](TObject*) { fired.push_back("100@" + std::to_string(GetTickCount())); };
  auto* t250 = new TTimer(form);
  t250->SetInterval(250);
  t250->OnTimer = [&](TObject*) { fired.push_back("250@" + std::to_string(GetTickCount())); };
  auto* zero = new TTimer(form);
  // An interval of 0 means the timer does not fire, even though it is enabled.
  zero->SetInterval(0);
  zero->OnTimer = [&](TObject*) { fired.push_back("zero"); };
  auto* off = new TTimer(form);
  off->SetInterval(50);
  off->SetEnabled(false);
  off->OnTimer = [&](TObject*) { fired.push_back("off"); };
  // Deadlines are compared relative to this value, since the clock need not start at 0.
  Cardinal t0 = GetTickCount();
  // One millisecond short of the first deadline. The next advance of 401 brings the total to 500.
  host->AdvanceTime(99);
  EXPECT_TRUE(fired.empty());
  host->AdvanceTime(401);
  auto at = [&](int v, int ms) { return std::to_string(v) + "@" + std::to_string(t0 + ms); };
  // At 500 both timers are due, and the one with the 100 ms interval comes first. The zero and
  // disabled timers must not appear at all.
  std::vector<std::string> want = {at(100, 100), at(100, 200), at(250, 250), at(100, 300),
                                   at(100, 400), at(100, 500), at(250, 500)};
  EXPECT_EQ(fired, want);
  // Re-enabling restarts the interval from now; a timer stopped by a handler does not fire again.
  fired.clear();
  t250->SetEnabled(false);
  t100->OnTimer = [&](TObject* s) {
    fired.push_back("last");
    static_cast<TTimer*>(s)->SetEnabled(false);
  };
  // Ten intervals of 100 ms fit in here, but the handler stops its timer on the first, so there is
  // a single entry.
  host->AdvanceTime(1000);
  EXPECT_EQ(fired, std::vector<std::string>{"last"});
}

TEST_F(ControlsTest, ATimerFreedByItsOwnHandlerIsGone) {
  auto* t = new TTimer(form);
  t->SetInterval(10);
  int n = 0;
  t->OnTimer = [&](TObject* s) {
    // Counts before the delete, because the handler belongs to the timer and may be destroyed with
    // it. Nothing captured should be used after that.
    ++n;
    delete s;
  };
  // Taken while t is active, so the count must drop by exactly one. The advance below covers ten
  // deadlines, of which only the first may fire.
  size_t before = Application->ActiveTimerCount();
  host->AdvanceTime(100);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Application->ActiveTimerCount(), before - 1);
}

TEST_F(ControlsTest, ShowModalReturnsTheScriptedResultAndStallsLoudlyWithoutOne) {
  auto* dlg = new TForm(form);
  dlg->SetCaption("Question");
  auto* p = new TProbe(dlg, "p");
  p->SetParent(dlg);
  std::vector<std::string> seen;
  dlg->OnShow = [&](TObject*) { seen.push_back("show"); };
  dlg->OnActivate = [&](TObject*) { seen.push_back("activate"); };
  // The action arrives as caHide, so closing only hides the dialog. That is why the same object
  // can be shown again further down.
  dlg->OnClose = [&](TObject*, TCloseAction& a) {
    seen.push_back("close");
    EXPECT_EQ(a, caHide);
  };
  // Stores a script that runs inside the next ShowModal loop, when the dialog is visible and has
  // the focus. One script serves one call, so the second ShowModal finds none.
  host->QueueModal([&](TCustomForm& f) {
    EXPECT_EQ(&f, dlg);
    EXPECT_TRUE(p->Focused());
    host->PressKey(VK_TAB);
    // Setting a result that is not zero ends the loop, and ShowModal returns that value.
    f.SetModalResult(mrYes);
  });
  EXPECT_EQ(dlg->ShowModal(), mrYes);
  EXPECT_FALSE(dlg->Visible());
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "activate", "close"}));
  // Nothing scripted: the loop raises instead of waiting for a human, and the form is cleaned up.
  EXPECT_THROW(dlg->ShowModal(), EModalStall);
  EXPECT_FALSE(dlg->Visible());
  // The modal state must be undone on the exception path too, otherwise the application would go
  // on treating the dialog as modal.
  EXPECT_EQ(Application->ModalForm(), nullptr);
  // Close on a modal form answers mrCancel.
  host->QueueModal([](TCustomForm& f) { f.Close(); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  // A form that is already visible cannot be shown modally, so ShowModal raises here before any
  // loop starts.
  EXPECT_THROW(
      {
        dlg->Show();
        dlg->ShowModal();
      },
      EInvalidOperation);
}

TEST_F(ControlsTest, MessagesForDestroyedControlsAreDropped) {
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  form->Show();
  // Kept as a value, because the control cannot be asked for its handle once it is deleted.
  HWND h = a->Handle();
  int got = 0;
  a->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++got; };
  // Posting only queues the message, so it is still waiting when the control is deleted.
  // ProcessMessages then meets a message whose window is gone.
  EXPECT_TRUE(PostMessage(h, WM_KEYDOWN, 'A', 0));
  delete a;
  Application->ProcessMessages();
  EXPECT_EQ(got, 0);
  // With the window gone, sending answers 0 and posting reports failure. Neither may reach the
  // freed control.
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(PostMessage(h, WM_KEYDOWN, 'A', 0));
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ControlsTest, AControlMayFreeItselfInsideItsOwnEventHandlers) {
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  a->SetBounds(10, 10, 40, 40);
  auto* b = new TProbe(form, "b");
  b->SetParent(form);
  b->SetBounds(60, 10, 40, 40);
  auto* c = new TProbe(form, "c");
  c->SetParent(form);
  c->SetBounds(110, 10, 40, 40);
  a->OnClick = [](TObject* s) { delete static_cast<TControl*>(s); };
  b->OnExit = [](TObject* s) { delete static_cast<TControl*>(s); };
  form->Show();
  // These references turn false when their control is destroyed, so the test can check that
  // without using the old pointers.
  TControlRef ra(a), rb(b);
  host->Click(form, 20, 20);  // the click frees a; the mouse-up after it must not touch it
  EXPECT_FALSE(ra);
  b->SetFocus();
  // The focus change is still under way when b disappears, and it must go on to reach c.
  host->PressKey(VK_TAB);  // b's exit frees b while the focus moves on
  EXPECT_FALSE(rb);
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(form->ControlCount(), 1);
}

TEST_F(ControlsTest, AControlFreedByItsKeyHandlerOrATimerGetsNothingMore) {
  auto* a = new TProbe(form, "a");
  a->SetParent(form);
  auto* b = new TProbe(form, "b");
  b->SetParent(form);
  b->SetLeft(40);
  form->Show();
  a->SetFocus();
  int ups = 0;
  a->OnKeyUp = [&](TObject*, Word&, TShiftState) { ++ups; };
  // Frees the control between the two halves of a key press, since PressKey sends both the key
  // down and its release.
  a->OnKeyDown = [](TObject* s, Word&, TShiftState) { delete static_cast<TControl*>(s); };
  TControlRef ra(a);
  host->PressKey('A');  // the key's release has nobody left to go to
  host->TypeText("x");
  EXPECT_FALSE(ra);
  EXPECT_EQ(ups, 0);
  // The form must forget the freed control. A stale pointer here would receive the next key.
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // A timer frees the focused control while messages for it wait in the queue.
  b->SetFocus();
  HWND h = b->Handle();
  gLog.clear();
  // A local timer that also has an owner. It is destroyed at the end of the test, before TearDown
  // deletes the form, so the form must no longer hold it by then.
  TTimer timer(form);
  timer.SetInterval(10);
  TControlRef rb(b);
  timer.OnTimer = [&](TObject*) {
    // Posts first and deletes afterwards, so the character is already in the queue for a window
    // that is about to go.
    PostMessage(h, WM_CHAR, 'z', 0);
    delete rb.Get();
    timer.SetEnabled(false);
  };
  host->AdvanceTime(10);
  EXPECT_FALSE(rb);
  host->TypeText("y");
  // An empty log shows that neither the waiting z nor the y typed later reached a probe. The
  // message after << is evaluated only on failure, when the log has a front entry.
  EXPECT_TRUE(gLog.empty()) << gLog.front();
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ControlsTest, FreeingAFormReleasesItsWindowsAndTimers) {
  // Both counts are compared as differences, so windows and timers that exist already do not
  // matter.
  size_t windows = WindowCount();
  size_t timers = Application->ActiveTimerCount();
  auto* f = new TForm(nullptr);
  for (int i = 0; i < 3; ++i) (new TProbe(f, "x"))->SetParent(f);
  (new TTimer(f))->SetInterval(10);
  f->Show();
  // One window for the form and one for each of the three probes. The timer has no window in this
  // count.
  EXPECT_EQ(WindowCount(), windows + 4);
  EXPECT_EQ(Application->ActiveTimerCount(), timers + 1);
  // The fixture's own form has not been shown, so f is the only visible one.
  EXPECT_EQ(host->VisibleWindows(), std::vector<TCustomForm*>{f});
  // Release puts off the destruction, which lets a form ask for its own end from one of its
  // handlers. The windows go when the messages are processed.
  f->Release();
  EXPECT_EQ(WindowCount(), windows + 4);  // until its messages are handled
  Application->ProcessMessages();
  EXPECT_EQ(WindowCount(), windows);
  EXPECT_EQ(Application->ActiveTimerCount(), timers);
}

TEST_F(ControlsTest, ParentColorAndFontFollowTheParentUntilSetOwnValues) {
  auto* p = new TCustomControl(form);
  p->SetParent(form);
  auto* c = new TBox(form, "c", clBlack);
  c->SetParent(p);
  // The colour passes through p to c, two levels down, because neither has a colour of its own
  // yet.
  form->SetColor(clYellow);
  EXPECT_EQ(p->Color(), clYellow);
  EXPECT_EQ(c->Color(), clYellow);
  // Setting a colour directly turns ParentColor off, so the next change of the form stops at p.
  c->SetColor(clRed);
  EXPECT_FALSE(c->ParentColor());
  form->SetColor(clAqua);
  EXPECT_EQ(p->Color(), clAqua);
  EXPECT_EQ(c->Color(), clRed);
  form->Font()->SetName("Arial");
  EXPECT_EQ(c->Font()->Name(), "Arial");
  // Changing one attribute detaches the whole font: the name stays Arial when the form turns to
  // Courier New.
  c->Font()->SetSize(20);
  EXPECT_FALSE(c->ParentFont());
  form->Font()->SetName("Courier New");
  EXPECT_EQ(c->Font()->Name(), "Arial");
  // Takes over the parent's present font at once, without waiting for its next change.
  c->SetParentFont(true);
  EXPECT_EQ(c->Font()->Name(), "Courier New");
}

TEST_F(ControlsTest, WindowStateAndCreateParams) {
  auto* p = new TProbe(form, "p");
  EXPECT_FALSE(p->HandleAllocated());
  p->SetParent(form);
  EXPECT_FALSE(p->HandleAllocated());
  // Windows are made on demand: neither the constructor nor SetParent created one. Asking for the
  // child's handle creates the form's window too, since a child window needs its parent's.
  HWND h = p->Handle();
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(p->WindowStyle() & WS_CHILD);
  EXPECT_TRUE(p->WindowStyle() & WS_TABSTOP);
  EXPECT_EQ(FindControl(h), p);
  p->SetBorderStyle(bsSingle);  // the border is part of the window: a new one
  EXPECT_NE(p->Handle(), h);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(p->WindowExStyle() & WS_EX_CLIENTEDGE);
  p->SetBounds(0, 0, 50, 30);
  // The client edge takes 2 pixels on each side, so 50 by 30 leaves 46 by 26.
  EXPECT_EQ(p->ClientRect(), Rect(0, 0, 46, 26));
  EXPECT_EQ(form->ClientWidth(), 200);
  TPoint s = p->ClientToScreen(Point(0, 0));
  EXPECT_EQ(p->ScreenToClient(s), Point(0, 0));
  // The origin of the client area lies inside two borders: the form's frame of 4 and 23 pixels,
  // and the probe's own edge of 2.
  EXPECT_EQ(s, Point(form->Left() + 4 + 2, form->Top() + 23 + 2));
}

TEST_F(ControlsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto* p = new TProbe(form, "p");
  p->SetParent(form);
  std::vector<std::string> seen;
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
    seen.push_back("form " + std::to_string(k));
    // The key is passed by reference, and setting it to 0 uses it up, so the focused probe sees A
    // (65) but not X (88).
    if (k == 'X') k = 0;
  };
  p->OnKeyDown = [&](TObject*, Word& k, TShiftState) { seen.push_back("p " + std::to_string(k)); };
  form->Show();
  host->PressKey('A');
  host->PressKey('X');
  EXPECT_EQ(seen, (std::vector<std::string>{"form 65", "p 65", "form 88"}));
}

TEST_F(ControlsTest, ScreenCentredFormsAndCaptionReachTheHostWindow) {
  form->SetPosition(poScreenCenter);
  form->SetCaption("Hello");
  form->Show();
  // The headless screen is 1024 by 768, which gives 408 here and 320 for the top, the odd pixel of
  // 641 being dropped by integer division.
  EXPECT_EQ(form->Left(), (1024 - 208) / 2);
  EXPECT_EQ(form->Top(), (768 - 127) / 2);
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_TRUE(form->Active());
  form->Hide();
  // Hiding the only visible form leaves no active one, and the screen must not keep pointing at
  // it.
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

}  // namespace
