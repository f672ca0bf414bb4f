// The scroll bar control through the headless host: its range rules, the mouse on its arrows,
// track and thumb, the keyboard, OnScroll's say over the position, its look, and form files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ScrollBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;

namespace {

// Puts one 200 x 16 horizontal scroll bar on a form in the headless host and logs what it reports:
// OnChange bumps changes, OnScroll appends its code to codes. The tests press and drag through the
// host, then compare the position with those logs, or read pixels from a screenshot. The handlers
// capture the fixture and the form owns the bar, so TearDown deletes the form while the fixture
// still lives.
class ScrollBarControl : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    RegisterStdControls();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    bar = new TScrollBar(form);
    bar->SetParent(form);
    bar->SetBounds(10, 10, 200, 16);
    bar->OnChange = [this](TObject*) { ++changes; };
    bar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
      codes.push_back(Code);
      // Pos comes by reference and decides where the bar goes: writing the current position back
      // cancels the move, though the code is still logged.
      if (hold) Pos = bar->Position();
    };
  }
  void TearDown() override {
    // Keys pressed with modifiers leave them held in the host: let go before the next test.
    host->KeyUp(VK_SHIFT);
    delete form;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TScrollBar* bar = nullptr;
  int changes = 0;
  bool hold = false;
  std::vector<TScrollCode> codes;
};

TEST_F(ScrollBarControl, RangeRules) {
  struct Case {
    Integer pos, min, max, page;
    Integer wantPos, wantMin, wantMax;
  } cases[] = {
      {50, 0, 100, 0, 50, 0, 100},  {-5, 0, 100, 0, 0, 0, 100},   {500, 0, 100, 0, 100, 0, 100},
      {5, 10, 3, 0, 10, 10, 10},    {95, 0, 100, 10, 91, 0, 100}, {7, -20, -10, 0, -10, -20, -10},
      {0, 0, 100, 1000, 0, 0, 100},
  };
  for (const Case& c : cases) {
    // Back to no page and 0..100 first, so the limits of one case cannot clamp the next.
    bar->SetPageSize(0);
    bar->SetParams(0, 0, 100);
    bar->SetPageSize(c.page);
    bar->SetParams(c.pos, c.min, c.max);
    // With a page, the last position is Max - PageSize + 1: 100 - 10 + 1 = 91, so 95 becomes 91. A
    // Max below Min is lifted to Min, so 10..3 becomes 10..10.
    EXPECT_EQ(bar->Position(), c.wantPos) << c.pos << " in " << c.min << ".." << c.max << " page " << c.page;
    EXPECT_EQ(bar->Min(), c.wantMin);
    EXPECT_EQ(bar->Max(), c.wantMax);
    // A page may fill the range but not exceed it: 1000 over 0..100 has to come down to 101 or
    // less.
    EXPECT_LE(bar->PageSize(), bar->Max() - bar->Min() + 1);
  }
}

TEST_F(ScrollBarControl, MouseAndKeysMoveThePosition) {
  bar->SetSmallChange(2);
  bar->SetLargeChange(10);
  // A page of 20 puts the last position at 100 - 20 + 1 = 81, which the drag and the End key must
  // reach.
  bar->SetPageSize(20);
  form->Show();
  Integer start = 0, len = 0;
  bar->ThumbExtent(start, len);
  ASSERT_GT(len, 0);
  const Integer right = bar->Width() - 5;
  struct Step {
    const char* name;
    std::function<void()> act;
    Integer pos;
    TScrollCode last;
  } steps[] = {
      {"right arrow", [&] { host->Click(bar, right, 8); }, 2, scEndScroll},
      {"track after the thumb", [&] {
         // Asked for afresh, since the step before moved the thumb. A press just past its end adds
         // LargeChange: 2 + 10 = 12.
         Integer s = 0, l = 0;
         bar->ThumbExtent(s, l);
         host->Click(bar, s + l + 5, 8);
       }, 12, scEndScroll},
      {"left arrow", [&] { host->Click(bar, 4, 8); }, 10, scEndScroll},
      {"thumb dragged to the end", [&] {
         Integer s = 0, l = 0;
         bar->ThumbExtent(s, l);
         host->MouseDown(bar, s + 2, 8);
         host->MouseMove(bar, bar->Width() + 50, 8, {ssLeft});
         host->MouseUp(bar, bar->Width() + 50, 8);
       }, 81, scEndScroll},
      {"home key", [&] { bar->SetFocus(); host->PressKey(VK_HOME); }, 0, scEndScroll},
      {"right key", [&] { host->PressKey(VK_RIGHT); }, 2, scEndScroll},
      {"page down key", [&] { host->PressKey(VK_NEXT); }, 12, scEndScroll},
      {"end key", [&] { host->PressKey(VK_END); }, 81, scEndScroll},
      {"OnScroll holds the position", [&] { hold = true; host->PressKey(VK_HOME); hold = false; }, 81, scEndScroll},
  };
  // The steps form a chain, each starting where the one before left the bar: 0, 2, 12, 10, 81, 0,
  // 2, 12, 81. Reordering them changes the wanted values.
  for (const Step& s : steps) {
    // Emptied for each step, so back() belongs to this step alone. After the loop only the codes
    // of the last step remain, the Home key held by OnScroll.
    codes.clear();
    s.act();
    EXPECT_EQ(bar->Position(), s.pos) << s.name;
    ASSERT_FALSE(codes.empty()) << s.name;
    EXPECT_EQ(codes.back(), s.last) << s.name;
  }
  EXPECT_GT(changes, 5);
  // The thumb drag tracked and ended with a position report.
  EXPECT_TRUE(std::find(codes.begin(), codes.end(), scTop) != codes.end());
}

TEST_F(ScrollBarControl, LookAndKind) {
  form->SetColor(clBtnFace);
  form->Show();
  // Pixels are in form coordinates and the bar starts at 10, 10: the left arrow covers 10 to 25
  // and the thumb at position 0 starts at 26.
  auto shot = host->Screenshot(form);
  struct Probe {
    Integer x, y;
    TColor want;
    const char* what;
  } probes[] = {
      {10, 10, cl3DLight, "left arrow's outer light edge"},
      {11, 11, clBtnHighlight, "and its inner highlight"},
      {25, 25, cl3DDkShadow, "left arrow's dark corner"},
      {10 + 16 + 1, 11, clBtnHighlight, "the thumb at Position 0 follows the arrow"},
      {120, 18, clScrollBar, "the track"},
  };
  for (const Probe& p : probes) EXPECT_EQ(shot->GetPixel(p.x, p.y), ColorToRGB(p.want)) << p.what;
  // The thumb goes where Position says.
  bar->SetPosition(100);
  shot = host->Screenshot(form);
  EXPECT_EQ(shot->GetPixel(120, 18), ColorToRGB(clScrollBar));
  EXPECT_EQ(shot->GetPixel(10 + 16 + 1, 11), ColorToRGB(clScrollBar)) << "the thumb has left the start";
  EXPECT_EQ(shot->GetPixel(10 + 200 - 16 + 1, 11), ColorToRGB(clBtnHighlight)) << "right arrow";
  Integer s = 0, l = 0;
  bar->ThumbExtent(s, l);
  // ThumbExtent counts from the bar's own edge, arrow included, so at the last position the thumb
  // ends at 184, where the right arrow begins.
  EXPECT_EQ(s + l, 200 - 16);
  EXPECT_EQ(shot->GetPixel(10 + s + 1, 11), ColorToRGB(clBtnHighlight)) << "the thumb at the end";
  // A vertical bar trades width for height.
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), 16);
  EXPECT_EQ(bar->Height(), 200);
  codes.clear();
  // 195 lies in the last 16 pixels, the arrow at the bottom; front() is read because the end of
  // the scroll is reported after the line step.
  host->Click(bar, 8, 195);
  EXPECT_EQ(codes.front(), scLineDown);
}

TEST_F(ScrollBarControl, FormFilesInAnyOrderAndWithJunk) {
  struct Case {
    const char* body;
    TScrollBarKind kind;
    Integer pos, min, max;
  } cases[] = {
      {"    Kind = sbVertical\n    Position = 500\n    Max = 1000\n", sbVertical, 500, 0, 1000},
      {"    Min = 50\n    Max = 10\n    Position = 3\n", sbHorizontal, 50, 50, 50},
      {"    Max = 10\n    PageSize = 99999\n    Position = 8\n", sbHorizontal, 0, 0, 10},
      {"    Min = -2147483647\n    Max = 2147483647\n    Position = 2147483647\n", sbHorizontal, 2147483647, -2147483647, 2147483647},
  };
  // Position 500 stands before Max 1000 in the first body, so the limits must not cut it before
  // Max is known. A page of 99999 over 0..10 is cut to 11, leaving 10 - 11 + 1 = 0 as the last
  // position.
  for (const Case& c : cases) {
    AnsiString text = AnsiString("object Form1: TForm\n  Width = 300\n  Height = 200\n  object ScrollBar1: TScrollBar\n"
                                 "    Left = 8\n    Top = 8\n    Width = 121\n    Height = 16\n") +
                      c.body + "    TabOrder = 0\n  end\nend\n";
    TForm f(nullptr);
    formtext::readInto(text, &f);
    auto* b = dynamic_cast<TScrollBar*>(f.FindComponent("ScrollBar1"));
    ASSERT_NE(b, nullptr) << c.body;
    EXPECT_EQ(b->Kind(), c.kind) << c.body;
    // Unlike SetKind on a live bar, which swaps width and height, a Kind read from a file leaves
    // 121 x 16 alone.
    EXPECT_EQ(b->Width(), 121) << "a file's kind keeps the file's size";
    EXPECT_EQ(b->Position(), c.pos) << c.body;
    EXPECT_EQ(b->Min(), c.min) << c.body;
    EXPECT_EQ(b->Max(), c.max) << c.body;
    f.Show();
    // The widest case spans 4294967294, more than a 32-bit Integer holds, so each bar is also
    // shown and captured with its extreme values.
    EXPECT_NE(host->Screenshot(&f), nullptr);
  }
}

}  // namespace
