// The scroll bars of scrolling controls and forms driven by the mouse: arrows, page areas and the
// thumb send the scroll codes a real window's bars send, held parts repeat on the application
// clock, and the content moves with the position.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

struct TScrollCall {
  UINT Msg;
  Word Code;
  Integer Pos;
  bool operator==(const TScrollCall& O) const { return Msg == O.Msg && Code == O.Code && Pos == O.Pos; }
};

class TScrollLogForm : public TForm {
 public:
  explicit TScrollLogForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<TScrollCall> Calls;
  std::vector<Word> Codes() const {
    std::vector<Word> r;
    for (const auto& c : Calls) r.push_back(c.Code);
    return r;
  }

 protected:
  void WMVScroll(TMessage& M) override {
    Calls.push_back({WM_VSCROLL, static_cast<Word>(M.ScrollCode()), M.ScrollPos()});
    TForm::WMVScroll(M);
  }
  void WMHScroll(TMessage& M) override {
    Calls.push_back({WM_HSCROLL, static_cast<Word>(M.ScrollCode()), M.ScrollPos()});
    TForm::WMHScroll(M);
  }
};

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TScrollLogForm(nullptr);
    form->SetBounds(0, 0, 208, 127);  // client 200 x 100 without bars
    // Content reaching 400 down and 500 across gives the form both bars.
    far = new TCustomControl(form);
    far->SetParent(form);
    far->SetBounds(480, 380, 20, 20);
    near = new TCustomControl(form);
    near->SetParent(form);
    near->SetBounds(10, 10, 20, 20);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }
  TControlScrollBar* vert() const { return form->VertScrollBar(); }
  TControlScrollBar* horz() const { return form->HorzScrollBar(); }
  THeadlessHost* host = nullptr;
  TScrollLogForm* form = nullptr;
  TCustomControl* far = nullptr;
  TCustomControl* near = nullptr;
};

TEST_F(ScrollBarTest, ArrowsAndPageAreasSendTheirCodesAndScrollTheContent) {
  ASSERT_TRUE(vert()->IsScrollBarVisible());
  ASSERT_TRUE(horz()->IsScrollBarVisible());
  const Integer cw = form->ClientWidth(), ch = form->ClientHeight();
  ASSERT_EQ(cw, 184);
  ASSERT_EQ(ch, 84);
  const Integer vx = cw + 8, hy = ch + 8;  // the middle of each bar
  struct Case {
    const char* What;
    TPoint At;
    UINT Msg;
    Word Code;
    Integer Vert, Horz;  // positions after the click, starting from (Vert 40, Horz 40)
  };
  const Case cases[] = {
      {"down arrow", Point(vx, ch - 3), WM_VSCROLL, SB_LINEDOWN, 48, 40},
      {"up arrow", Point(vx, 3), WM_VSCROLL, SB_LINEUP, 32, 40},
      {"below the thumb", Point(vx, ch - 20), WM_VSCROLL, SB_PAGEDOWN, 40 + ch, 40},
      {"above the thumb", Point(vx, 17), WM_VSCROLL, SB_PAGEUP, 0, 40},
      {"right arrow", Point(cw - 3, hy), WM_HSCROLL, SB_LINEDOWN, 40, 48},
      {"left arrow", Point(3, hy), WM_HSCROLL, SB_LINEUP, 40, 32},
      {"right of the thumb", Point(cw - 20, hy), WM_HSCROLL, SB_PAGEDOWN, 40, 40 + cw},
      {"left of the thumb", Point(17, hy), WM_HSCROLL, SB_PAGEUP, 40, 0},
  };
  bool downs = false;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { downs = true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    vert()->SetPosition(40);
    horz()->SetPosition(40);
    form->Calls.clear();
    host->Click(form, c.At.X, c.At.Y);
    EXPECT_EQ(form->Calls, (std::vector<TScrollCall>{{c.Msg, c.Code, 0}, {c.Msg, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(vert()->Position(), c.Vert);
    EXPECT_EQ(horz()->Position(), c.Horz);
    // The content moved with the view.
    EXPECT_EQ(near->Top(), 10 - c.Vert);
    EXPECT_EQ(near->Left(), 10 - c.Horz);
  }
  EXPECT_FALSE(downs);  // presses on the bars are not the form's mouse events
  EXPECT_EQ(Application->CaptureControl(), nullptr);
  // The client area still gets its own presses.
  host->Click(form, 100, 50);
  EXPECT_TRUE(downs);
  EXPECT_TRUE(form->Calls.size() == 2 && form->Calls.back().Code == SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnTheApplicationClockUntilReleased) {
  const Integer vx = form->ClientWidth() + 8, y = form->ClientHeight() - 3;
  host->MouseDown(form, vx, y);
  EXPECT_EQ(form->Codes(), std::vector<Word>{SB_LINEDOWN});
  host->AdvanceTime(399);
  EXPECT_EQ(form->Calls.size(), 1u);  // the pause before repeating
  host->AdvanceTime(1);
  EXPECT_EQ(form->Calls.size(), 2u);
  host->AdvanceTime(300);
  EXPECT_EQ(form->Calls.size(), 5u);
  EXPECT_EQ(vert()->Position(), 5 * vert()->Increment());
  host->MouseUp(form, vx, y);
  EXPECT_EQ(form->Calls.back().Code, SB_ENDSCROLL);
  size_t n = form->Calls.size();
  host->AdvanceTime(1000);
  EXPECT_EQ(form->Calls.size(), n);  // released: no more repeats
  EXPECT_EQ(Application->ActiveTimerCount(), 0u);

  // A held page area stops once the thumb has come under the mouse.
  vert()->SetPosition(0);
  form->Calls.clear();
  host->MouseDown(form, vx, 60);
  host->AdvanceTime(2000);
  host->MouseUp(form, vx, 60);
  Integer start = 0, len = 0;
  form->ScrollThumbExtent(SB_VERT, start, len);
  EXPECT_TRUE(start <= 60 && 60 < start + len) << start << "+" << len;
  ASSERT_GE(form->Calls.size(), 2u);
  for (size_t i = 0; i + 1 < form->Calls.size(); ++i) EXPECT_EQ(form->Calls[i].Code, SB_PAGEDOWN);
  EXPECT_LT(form->Calls.size(), 10u);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  const Integer vx = form->ClientWidth() + 8;
  Integer start = 0, len = 0;
  form->ScrollThumbExtent(SB_VERT, start, len);
  EXPECT_EQ(start, 16);
  const Integer grab = start + len / 2;
  host->MouseDown(form, vx, grab);
  EXPECT_TRUE(form->Calls.empty());  // the press alone does not scroll
  EXPECT_EQ(Application->CaptureControl(), form);
  host->MouseMove(form, vx, grab + 10);
  host->MouseMove(form, vx + 40, grab + 20);  // off the bar sideways: still the thumb's drag
  ASSERT_EQ(form->Calls.size(), 2u);
  EXPECT_EQ(form->Calls[0].Code, SB_THUMBTRACK);
  EXPECT_EQ(form->Calls[1].Code, SB_THUMBTRACK);
  EXPECT_LT(form->Calls[0].Pos, form->Calls[1].Pos);
  EXPECT_EQ(vert()->Position(), form->Calls[1].Pos);
  Integer tracked = vert()->Position();
  // The thumb is drawn where the mouse took it.
  Integer now = 0;
  form->ScrollThumbExtent(SB_VERT, now, len);
  EXPECT_NEAR(now, start + 20, 1);
  // Far past the end: clamped to the last position.
  host->MouseMove(form, vx, 1000);
  Integer last = vert()->Range() - form->ClientHeight();
  EXPECT_EQ(vert()->Position(), last);
  host->MouseUp(form, vx, 1000);
  ASSERT_GE(form->Calls.size(), 2u);
  EXPECT_EQ(form->Calls[form->Calls.size() - 2], (TScrollCall{WM_VSCROLL, SB_THUMBPOSITION, last}));
  EXPECT_EQ(form->Calls.back().Code, SB_ENDSCROLL);
  EXPECT_GT(last, tracked);
  EXPECT_EQ(Application->CaptureControl(), nullptr);
  EXPECT_EQ(near->Top(), 10 - last);
}

TEST_F(ScrollBarTest, AChildScrollingControlScrollsFromItsOwnBars) {
  // A bordered scrolling container on the form, its content taller than it.
  form->Calls.clear();
  auto* box = new TScrollingWinControl(form);
  box->SetParent(form);
  box->SetBorderStyle(bsSingle);
  box->SetBounds(20, 20, 100, 60);
  auto* inner = new TCustomControl(form);
  inner->SetParent(box);
  inner->SetBounds(0, 200, 10, 10);
  vert()->SetPosition(0);
  horz()->SetPosition(0);
  Application->ProcessMessages();
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  ASSERT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  // The box's down arrow in form coordinates: right edge inside the border, bottom inside it.
  TPoint arrow = form->ScreenToClient(box->ClientToScreen(Point(box->ClientWidth() + 8, box->ClientHeight() - 4)));
  host->Click(form, arrow.X, arrow.Y);
  EXPECT_EQ(box->VertScrollBar()->Position(), box->VertScrollBar()->Increment());
  EXPECT_EQ(inner->Top(), 200 - box->VertScrollBar()->Increment());
  EXPECT_TRUE(form->Calls.empty());  // the form's own bars were not touched
  EXPECT_EQ(vert()->Position(), 0);
  // Children coming back inside the view take the bar away again, with no resize needed.
  inner->SetTop(5);
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
}

}  // namespace
