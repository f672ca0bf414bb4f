// A scroll box's bars under the mouse, pressed through the host as a user would: every press
// ends with SB_ENDSCROLL, a held arrow repeats on the application clock, a thumb drag tracks and
// then sets the position.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ScrollBox.h"

using namespace vcl;

namespace {

// Records the code of each vertical scroll message the bars send.
class TLoggingScrollBox : public TScrollBox {
 public:
  explicit TLoggingScrollBox(TComponent* AOwner) : TScrollBox(AOwner) {}
  std::vector<Word> Codes;

 protected:
  void WMVScroll(TMessage& M) override {
    Codes.push_back(static_cast<Word>(M.ScrollCode()));
    TScrollBox::WMVScroll(M);
  }
};

class ScrollBoxMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 250);
    box = new TLoggingScrollBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 150, 120);
    content = new TPanel(form);
    content->SetParent(box);
    content->SetBounds(0, 0, 100, 2000);
    box->UpdateScrollBars();
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }
  // A point of the box's client coordinates (the bars lie right of and below the client area)
  // in the form's.
  TPoint onForm(Integer X, Integer Y) const { return form->ScreenToClient(box->ClientToScreen(Point(X, Y))); }
  TControlScrollBar* vert() const { return box->VertScrollBar(); }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TLoggingScrollBox* box = nullptr;
  TPanel* content = nullptr;
};

TEST_F(ScrollBoxMouseTest, ArrowClickEndsTheScrollAndAHeldArrowRepeats) {
  ASSERT_TRUE(vert()->IsScrollBarVisible());
  const Integer inc = vert()->Increment();
  const TPoint down = onForm(box->ClientWidth() + 8, box->ClientHeight() - 3);
  host->Click(form, down.X, down.Y);
  EXPECT_EQ(box->Codes, (std::vector<Word>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(vert()->Position(), inc);
  EXPECT_EQ(content->Top(), -inc);
  EXPECT_EQ(Application->CaptureControl(), nullptr);

  // Held: one step at once, the next after 400 ms, then one every 100 ms.
  box->Codes.clear();
  host->MouseDown(form, down.X, down.Y);
  EXPECT_EQ(box->Codes.size(), 1u);
  host->AdvanceTime(399);
  EXPECT_EQ(box->Codes.size(), 1u);
  host->AdvanceTime(1);
  EXPECT_EQ(box->Codes.size(), 2u);
  host->AdvanceTime(200);
  EXPECT_EQ(box->Codes.size(), 4u);
  host->MouseUp(form, down.X, down.Y);
  EXPECT_EQ(box->Codes, (std::vector<Word>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(vert()->Position(), 5 * inc);
  EXPECT_EQ(content->Top(), -5 * inc);
  host->AdvanceTime(1000);
  EXPECT_EQ(box->Codes.size(), 5u);  // released: the repeat has stopped
  EXPECT_EQ(Application->ActiveTimerCount(), 0u);

  // The up arrow, held, walks back the same way and stops at the top.
  box->Codes.clear();
  const TPoint up = onForm(box->ClientWidth() + 8, 3);
  host->MouseDown(form, up.X, up.Y);
  host->AdvanceTime(1000);
  host->MouseUp(form, up.X, up.Y);
  EXPECT_EQ(vert()->Position(), 0);
  EXPECT_EQ(content->Top(), 0);
  ASSERT_GE(box->Codes.size(), 6u);
  EXPECT_EQ(box->Codes.front(), SB_LINEUP);
  EXPECT_EQ(box->Codes.back(), SB_ENDSCROLL);
}

TEST_F(ScrollBoxMouseTest, ThumbDragTracksThenSetsThePositionAndEnds) {
  Integer start = 0, len = 0;
  box->ScrollThumbExtent(SB_VERT, start, len);
  const TPoint grab = onForm(box->ClientWidth() + 8, start + 2);
  host->MouseDown(form, grab.X, grab.Y);
  EXPECT_TRUE(box->Codes.empty());
  host->MouseMove(form, grab.X, grab.Y + 30, TShiftState{ssLeft});
  ASSERT_EQ(box->Codes, std::vector<Word>{SB_THUMBTRACK});
  const Integer tracked = vert()->Position();
  EXPECT_GT(tracked, 0);
  EXPECT_EQ(content->Top(), -tracked);
  host->MouseUp(form, grab.X, grab.Y + 30);
  EXPECT_EQ(box->Codes, (std::vector<Word>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(vert()->Position(), tracked);
  EXPECT_EQ(Application->CaptureControl(), nullptr);
}

}  // namespace
