// The status bar, progress bar, track bar and up-down buttons as a user meets them: what each
// paints where, the mouse, the keys and the wheel on the track bar and the buttons, and each
// through a form file and back.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ProgressBar.h"
#include "platform/stdctrls/StatusBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/TrackBar.h"
#include "platform/stdctrls/UpDown.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::readInto;
using formtext::toText;

namespace {

// Puts controls on a borderless 400 by 300 form under a headless host, sends them input through
// that host, and judges them by their state and by the pixels of a screenshot. Every test gets its
// own form, which owns the controls placed on it; the table-driven tests delete theirs after each
// case, so the next case starts on an empty form. Probes take coordinates relative to a control
// and translate them into the picture. A picture is a snapshot: after a change to a control a new
// one has to be taken before pixels are read again.
class Win32Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    // Text is found by counting pixels that differ from clBtnFace, so the form behind the controls
    // has that colour too.
    form->SetColor(clBtnFace);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
  }
  // Destroys the form here, and with it the controls a test has left on it.
  void TearDown() override { form.reset(); }
  template <typename T>
  T* make(Integer L, Integer T_, Integer W, Integer H) {
    // The form is both owner and parent. A test may delete the control early, which takes it off
    // the form; otherwise it goes with the form.
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(L, T_, W, H);
    return c;
  }
  std::unique_ptr<TBitmap> shot() { return host->Screenshot(form.get()); }
  // Adds the client area's place in the picture and the control's place in the client area. Left
  // and Top are relative to the parent, so this holds for direct children of the form.
  TColor at(const std::unique_ptr<TBitmap>& Shot, TControl* C, Integer X, Integer Y) {
    TPoint o = form->ClientInSurface();
    return Shot->GetPixel(o.X + C->Left() + X, o.Y + C->Top() + Y);
  }
  // Pixels of a colour in a rectangle of a control.
  Integer count(const std::unique_ptr<TBitmap>& Shot, TControl* C, const TRect& R, TColor Color) {
    Integer n = 0;
    // Right and Bottom are exclusive, so TRect{0, 0, 17, 12} covers 17 * 12 pixels. ColorToRGB
    // turns a system colour such as clBtnFace into the RGB value that GetPixel can be compared
    // with.
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += at(Shot, C, x, y) == ColorToRGB(Color);
    return n;
  }
  // Pixels that are not the face: text, however it is smoothed.
  Integer ink(const std::unique_ptr<TBitmap>& Shot, TControl* C, const TRect& R) {
    // Whatever is not face counts, bevels and the grip included, so callers inset their rectangles
    // to leave those out.
    return R.Width() * R.Height() - count(Shot, C, R, clBtnFace);
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
};

TEST_F(Win32Controls, ProgressBarKeepsItsPositionInRangeAndStepsRound) {
  struct Case {
    const char* Name;
    Integer Min, Max, Position, Step, Steps;
    Integer Want;
  };
  // A step past Max wraps over the Max - Min + 1 possible positions: 95 + 10 = 105, less 101,
  // gives 4. Landing exactly on Max does not wrap, and going down there is no wrap: 15 - 10 = 5,
  // then -5 is held at 0. In the last row Max rises from 10 to 50, and the position 30 is then
  // pulled up to 50 as well.
  const Case cases[] = {
      {"a position past Max", 0, 100, 150, 10, 0, 100},
      {"a position below Min", 20, 80, 5, 10, 0, 20},
      {"steps", 0, 100, 0, 10, 3, 30},
      {"a step past Max starts again from Min", 0, 100, 95, 10, 1, 4},
      {"landing on Max stays there", 0, 100, 90, 10, 1, 100},
      {"negative steps stop at Min", 0, 100, 15, -10, 2, 0},
      {"Max below Min is raised to it", 50, 10, 30, 10, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = make<TProgressBar>(10, 10, 150, 16);
    // SetParams takes the position first, while the table lists the range first.
    p->SetParams(c.Position, c.Min, c.Max);
    p->SetStep(c.Step);
    for (Integer i = 0; i < c.Steps; ++i) p->StepIt();
    EXPECT_EQ(p->Position(), c.Want);
    EXPECT_GE(p->Max(), p->Min());
    delete p;
  }
}

TEST_F(Win32Controls, ProgressBarFillsFromItsStartInBlocksOrSmoothly) {
  struct Case {
    const char* Name;
    TProgressBarOrientation Orientation;
    bool Smooth;
  };
  const Case cases[] = {
      {"blocks across", pbHorizontal, false},
      {"smooth across", pbHorizontal, true},
      {"blocks upright", pbVertical, false},
      {"smooth upright", pbVertical, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* p = make<TProgressBar>(10, 10, 200, 20);
    p->SetOrientation(c.Orientation);
    p->SetSmooth(c.Smooth);
    // Stands for half of the bar because the range is left at its default of 0 to 100.
    p->SetPosition(50);
    const bool across = c.Orientation == pbHorizontal;
    // The bar was made 200 by 20. Turning it upright has to swap the sides, or the probes along
    // 200 pixels below would miss it.
    ASSERT_EQ(across ? p->Width() : p->Height(), 200);
    auto s = shot();
    // A line along the middle of the bar: filled half from the start (the bottom upright).
    // Blocks show whole: the last one may reach past the half by less than a block.
    Integer end = 0, gaps = 0;
    // Pixels 0 and 199 belong to the frame, which leaves 198 inside, and half of that is 99.
    // Upright, 199 - k makes k count up from the bottom, so both orientations share the same
    // limits.
    for (Integer k = 1; k < 199; ++k) {
      const TColor px = across ? at(s, p, k, 10) : at(s, p, 10, 199 - k);
      if (px == ColorToRGB(clHighlight)) end = k;
    }
    // Looks at the stretch before the last filled pixel, so the empty half of the bar does not
    // count as a gap.
    for (Integer k = 1; k < end; ++k) gaps += (across ? at(s, p, k, 10) : at(s, p, 10, 199 - k)) != ColorToRGB(clHighlight);
    EXPECT_GE(end, 98);
    EXPECT_LE(end, c.Smooth ? 99 : 98 + 12);
    if (c.Smooth)
      EXPECT_EQ(gaps, 0);
    else
      EXPECT_GT(gaps, 5) << "blocks stand apart";
    // Both probes lie beyond any allowed end of the fill, which is at most 110: 150 across, and y
    // = 40 upright, which is 159 up from the bottom.
    EXPECT_EQ(at(s, p, across ? 150 : 10, across ? 10 : 40), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(s, p, 0, 0), ColorToRGB(clBtnShadow)) << "sunken frame";
    delete p;
  }
}

TEST_F(Win32Controls, StatusBarPanelsAndSimpleText) {
  // Built without make, whose SetBounds would replace the height and place that the bar gives
  // itself and that are checked next.
  auto* bar = new TStatusBar(form.get());
  bar->SetParent(form.get());
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Height(), 19);
  EXPECT_EQ(bar->Top(), form->ClientHeight() - 19);
  const struct {
    const char* Text;
    Integer Width;
    TAlignment Alignment;
    TStatusPanelBevel Bevel;
  } panels[] = {{"Left", 100, taLeftJustify, pbLowered},
                {"Right", 120, taRightJustify, pbRaised},
                {"Mid", 80, taCenter, pbNone}};
  for (const auto& d : panels) {
    TStatusPanel* p = bar->Panels()->Add();
    p->SetText(d.Text);
    p->SetWidth(d.Width);
    p->SetAlignment(d.Alignment);
    p->SetBevel(d.Bevel);
  }
  // Panel 0 is 100 wide and a gap of 2 follows it.
  EXPECT_EQ(bar->PanelRect(1).Left, 102);
  // The last panel's own Width of 80 does not count: it stretches to 400 - 16 = 384.
  EXPECT_EQ(bar->PanelRect(2).Right, bar->Width() - 16) << "the last panel reaches the grip";
  auto s = shot();
  struct Probe {
    Integer Panel;
    const char* What;
    TColor TopLeft;
  } probes[] = {{0, "lowered", clBtnShadow}, {1, "raised", clBtnHighlight}, {2, "no bevel", clBtnFace}};
  for (const Probe& p : probes) {
    const TRect r = bar->PanelRect(p.Panel);
    // Five pixels below the top the probe meets the panel's left edge, clear of the corner.
    EXPECT_EQ(at(s, bar, r.Left, r.Top + 5), ColorToRGB(p.TopLeft)) << p.What;
  }
  // The text stands where its alignment puts it: ink in that third of the panel only.
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect r = bar->PanelRect(i);
    // Each third is inset by 2 pixels on its sides to keep bevels out. For the 100-wide panel a
    // third is 33, and the strips run from 2 to 31, 35 to 64 and 68 to 97.
    const Integer third = r.Width() / 3;
    Integer inked[3];
    for (Integer k = 0; k < 3; ++k)
      inked[k] = ink(s, bar, TRect{r.Left + 2 + k * third, r.Top + 2, r.Left + (k + 1) * third - 2, r.Bottom - 2});
    const Integer want = panels[i].Alignment == taLeftJustify ? 0 : panels[i].Alignment == taCenter ? 1 : 2;
    // Centred text has to put ink in the middle third, but ink in the outer thirds is accepted for
    // it; for the other alignments those thirds must be empty.
    for (Integer k = 0; k < 3; ++k) {
      if (k == want) {
        EXPECT_GT(inked[k], 5) << k;
      } else if (panels[i].Alignment != taCenter) {
        EXPECT_EQ(inked[k], 0) << k;
      }
    }
  }
  // The grip's ridges in the corner.
  EXPECT_GT(count(s, bar, TRect{bar->Width() - 14, 4, bar->Width(), bar->Height()}, clBtnShadow), 10);
  bar->SetSizeGrip(false);
  s = shot();
  // Stops one pixel short of the right and bottom edges, so a shadow line along the edge of the
  // bar would not be taken for the grip.
  EXPECT_EQ(count(s, bar, TRect{bar->Width() - 14, 4, bar->Width() - 1, bar->Height() - 1}, clBtnShadow), 0);
  // Simple text takes the whole bar; the panels wait.
  bar->SetSimpleText("Working...");
  bar->SetSimplePanel(true);
  s = shot();
  // Panel 1 held "Right" before; its inside must now be blank. The simple text is looked for at
  // the left of the bar, well before this panel starts at 102.
  EXPECT_EQ(ink(s, bar, TRect{bar->PanelRect(1).Left + 2, 4, bar->PanelRect(1).Right - 2, 17}), 0);
  EXPECT_GT(ink(s, bar, TRect{2, 4, 80, 17}), 10);
  EXPECT_EQ(at(s, bar, 0, 5), ColorToRGB(clBtnShadow));
}

TEST_F(Win32Controls, TrackBarFollowsKeysWheelAndMouse) {
  enum Act { Key, Wheel, ClickBeside, Drag };
  struct Case {
    const char* Name;
    TTrackBarOrientation Orientation;
    Integer Start;
    Act How;
    Word Key;
    Integer Arg;  // wheel delta, or the position dragged to
    Integer Want;
  };
  // The range and step sizes are left at their defaults: Min 0, Max 10, 1 for an arrow key and 2
  // for a page. A positive wheel delta moves towards Min, so two notches back take 5 to 7, while
  // half a notch moves nothing. Upright, Min is at the top, so a click above the thumb goes from 5
  // to 3.
  const Case cases[] = {
      {"right arrow", trHorizontal, 3, Key, VK_RIGHT, 0, 4},
      {"up arrow", trHorizontal, 3, Key, VK_UP, 0, 2},
      {"page down", trHorizontal, 3, Key, VK_NEXT, 0, 5},
      {"page up past Min", trHorizontal, 1, Key, VK_PRIOR, 0, 0},
      {"home", trHorizontal, 6, Key, VK_HOME, 0, 0},
      {"end", trHorizontal, 6, Key, VK_END, 0, 10},
      {"down arrow upright", trVertical, 3, Key, VK_DOWN, 0, 4},
      {"a notch away", trHorizontal, 5, Wheel, 0, WHEEL_DELTA, 4},
      {"two notches back", trHorizontal, 5, Wheel, 0, -2 * WHEEL_DELTA, 7},
      {"half a notch", trHorizontal, 5, Wheel, 0, WHEEL_DELTA / 2, 5},
      {"a click past the thumb pages", trHorizontal, 2, ClickBeside, 0, 1, 4},
      {"a click before it pages back", trVertical, 5, ClickBeside, 0, -1, 3},
      {"the thumb dragged", trHorizontal, 2, Drag, 0, 7, 7},
      {"the thumb dragged upright", trVertical, 8, Drag, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* t = make<TTrackBar>(10, 10, 150, 45);
    t->SetOrientation(c.Orientation);
    t->SetPosition(c.Start);
    int changes = 0;
    // Hooked up after the start position is set, so that setting it is not counted as a change.
    t->OnChange = [&](TObject*) { ++changes; };
    // PressKey names no control; the key goes to the one with the focus.
    t->SetFocus();
    const TRect th = t->ThumbRect();
    const bool across = c.Orientation == trHorizontal;
    const Integer mid = across ? (th.Top + th.Bottom) / 2 : (th.Left + th.Right) / 2;
    // Lets the cases below work with one coordinate along the track; the other stays at the middle
    // of the thumb.
    auto pt = [&](Integer Along) { return across ? Point(Along, mid) : Point(mid, Along); };
    switch (c.How) {
      // The bare Key is the kind of act; c.Key is the virtual key code, used by this act alone.
      case Key: host->PressKey(c.Key); break;
      case Wheel: host->MouseWheel(t, 20, 20, c.Arg); break;
      case ClickBeside: {
        // PositionToPixel gives the thumb's centre, and 20 pixels to either side of it is on the
        // track beside the thumb.
        TPoint p = pt(t->PositionToPixel(c.Start) + c.Arg * 20);
        host->Click(t, p.X, p.Y);
        break;
      }
      case Drag: {
        // Both ends are shifted by the same pixel, so the pointer travels exactly the distance
        // between the two positions although it does not grab the thumb at its centre.
        TPoint from = pt(t->PositionToPixel(c.Start) + 1), to = pt(t->PositionToPixel(c.Arg) + 1);
        host->MouseDown(t, from.X, from.Y);
        host->MouseMove(t, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
        host->MouseMove(t, to.X, to.Y);
        host->MouseUp(t, to.X, to.Y);
        break;
      }
    }
    EXPECT_EQ(t->Position(), c.Want);
    // Asks whether OnChange fired, not how often, since a drag may report positions on its way.
    // Where the position stays, as with half a notch, it must not fire at all.
    EXPECT_EQ(changes > 0, c.Want != c.Start);
    delete t;
  }
}

TEST_F(Win32Controls, TrackBarDrawsATickEveryFrequency) {
  struct Case {
    Integer Max, Frequency;
    TTrackBarOrientation Orientation;
    Integer WantTicks;
  };
  // Both ends get a tick even when the frequency does not land on Max: 20 by 3 gives 0, 3, ... 18,
  // which is seven, plus one at 20. A frequency of 0 leaves just the two ends.
  const Case cases[] = {{10, 1, trHorizontal, 11}, {10, 5, trHorizontal, 3}, {20, 3, trVertical, 8}, {10, 0, trHorizontal, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Max << "/" << c.Frequency);
    auto* t = make<TTrackBar>(10, 10, 150, 45);
    t->SetOrientation(c.Orientation);
    t->SetMax(c.Max);
    t->SetFrequency(c.Frequency);
    t->SetPosition(c.Max / 2);
    const bool across = c.Orientation == trHorizontal;
    const TRect th = t->ThumbRect();
    // A line just beyond the thumb, across the ticks.
    const Integer line = (across ? th.Bottom : th.Right) + 3;
    auto s = shot();
    Integer ticks = 0;
    // Counts pixels, not lines, so it relies on each tick being one pixel wide and on nothing else
    // along this line having the text colour.
    for (Integer k = 0; k < (across ? t->Width() : t->Height()); ++k)
      ticks += (across ? at(s, t, k, line) : at(s, t, line, k)) == ColorToRGB(clBtnText);
    EXPECT_EQ(ticks, c.WantTicks);
    EXPECT_EQ(static_cast<Integer>(t->TickPositions().size()), c.WantTicks);
    // The thumb sits on its position.
    const Integer centre = across ? (th.Left + th.Right) / 2 : (th.Top + th.Bottom) / 2;
    EXPECT_EQ(centre, t->PositionToPixel(c.Max / 2));
    EXPECT_EQ(at(s, t, th.Left, th.Top), ColorToRGB(clBtnHighlight));
    delete t;
  }
}

TEST_F(Win32Controls, UpDownStepsItsEditRoundTheEnds) {
  struct Case {
    const char* Name;
    Smallint Min, Max, Start;
    Integer Increment;
    bool Wrap;
    std::vector<TUDBtnType> Presses;
    const char* Typed;  // what the user typed into the edit first, or null
    Smallint Want;
    const char* WantText;
  };
  // A step is cut off at the end of the range before any wrapping: 9 + 5 stops at 10, and the next
  // press goes to 0. With Min 10 and Max 0 the up button still heads for Max, so 5 becomes 4. From
  // 1999 the edit shows 2,000 with a separator, while the position is the plain number.
  const Case cases[] = {
      {"up twice", 0, 100, 5, 1, false, {btNext, btNext}, nullptr, 7, "7"},
      {"down by the increment", 0, 100, 50, 20, false, {btPrev}, nullptr, 30, "30"},
      {"stops at Max", 0, 100, 95, 10, false, {btNext, btNext}, nullptr, 100, "100"},
      {"wraps past Max", 0, 10, 10, 1, true, {btNext}, nullptr, 0, "0"},
      {"wraps past Min", 0, 10, 0, 1, true, {btPrev}, nullptr, 10, "10"},
      {"reaches Max before wrapping", 0, 10, 9, 5, true, {btNext, btNext}, nullptr, 0, "0"},
      {"thousands", 0, 30000, 1999, 1, false, {btNext}, nullptr, 2000, "2,000"},
      {"from the number typed", 0, 100, 5, 1, false, {btNext}, "40", 41, "41"},
      {"a reversed range", 10, 0, 5, 1, false, {btNext}, nullptr, 4, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* edit = make<TEdit>(10, 10, 100, 21);
    auto* ud = make<TUpDown>(0, 0, 17, 25);
    ud->SetMin(c.Min);
    ud->SetMax(c.Max);
    ud->SetPosition(c.Start);
    ud->SetIncrement(c.Increment);
    ud->SetWrap(c.Wrap);
    ud->SetAssociate(edit);
    // The buttons stand at the edit's right, as tall as it, taking their width from it.
    EXPECT_EQ(edit->Width(), 100 - 17);
    EXPECT_EQ(ud->Left(), edit->Left() + edit->Width());
    EXPECT_EQ(ud->Height(), 21);
    // Comes after SetPosition(5), so a press has to start from the edit's text to reach 41; from
    // the 5 set earlier it would reach 6.
    if (c.Typed) edit->SetText(c.Typed);
    int clicks = 0;
    ud->OnClick = [&](TObject*, TUDBtnType) { ++clicks; };
    // The buttons are stacked: 3 pixels from the top is the up button, 3 from the bottom the down
    // button.
    for (TUDBtnType b : c.Presses) host->Click(ud, 8, b == btNext ? 3 : ud->Height() - 3);
    EXPECT_EQ(ud->Position(), c.Want);
    EXPECT_EQ(edit->Text(), c.WantText);
    // A press that cannot move the position still counts, as the second one does in "stops at
    // Max".
    EXPECT_EQ(clicks, static_cast<int>(c.Presses.size()));
    // The buttons go first, while the edit they are tied to still exists.
    delete ud;
    delete edit;
  }
}

TEST_F(Win32Controls, UpDownRefusedOrByKeys) {
  auto* ud = make<TUpDown>(10, 10, 17, 25);
  ud->SetTabStop(true);
  ud->SetPosition(5);
  bool allow = false;
  // Holds allow by reference, so setting it to true further down lifts the refusal without a new
  // handler.
  ud->OnChanging = [&](TObject*, bool& Allow) { Allow = allow; };
  host->Click(ud, 8, 3);
  EXPECT_EQ(ud->Position(), 5);
  allow = true;
  ud->SetFocus();
  host->PressKey(VK_UP);
  EXPECT_EQ(ud->Position(), 6);
  host->PressKey(VK_DOWN);
  host->PressKey(VK_DOWN);
  EXPECT_EQ(ud->Position(), 4);
  ud->SetArrowKeys(false);
  host->PressKey(VK_UP);
  EXPECT_EQ(ud->Position(), 4);
  // The button that cannot go further greys its arrow.
  ud->SetPosition(100);
  auto s = shot();
  // Of the 25 rows the upper 12 are taken for the up button and the lower 12 for the down button;
  // row 12 between them is left out. At 100, the default Max, the up button is the one that is
  // stuck.
  const Integer grey = count(s, ud, TRect{0, 0, 17, 12}, clGrayText), black = count(s, ud, TRect{0, 13, 17, 25}, clBtnText);
  EXPECT_GT(grey, 3);
  EXPECT_GT(black, 3);
}

TEST_F(Win32Controls, FormFilesCarryThemAndWriteThemBack) {
  // The order of the lines matters: TrackBar1 gets its Max of 20 before the position 15, which the
  // default range would not hold, and Edit1 stands before the UpDown1 that refers to it. UpDown1
  // already sits at the edit's right edge, 8 + 104 = 112.
  const char* text =
      "object Form2: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 400\n"
      "  Height = 300\n"
      "  object ProgressBar1: TProgressBar\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 150\n"
      "    Height = 16\n"
      "    Position = 70\n"
      "    Max = 80\n"
      "    Min = 60\n"
      "    Smooth = True\n"
      "    Step = 5\n"
      "    TabOrder = 0\n"
      "  end\n"
      "  object TrackBar1: TTrackBar\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 150\n"
      "    Height = 45\n"
      "    Max = 20\n"
      "    Frequency = 5\n"
      "    Position = 15\n"
      "    TabOrder = 1\n"
      "  end\n"
      "  object Edit1: TEdit\n"
      "    Left = 8\n"
      "    Top = 100\n"
      "    Width = 104\n"
      "    Height = 21\n"
      "    TabOrder = 2\n"
      "    Text = '0'\n"
      "  end\n"
      "  object UpDown1: TUpDown\n"
      "    Left = 112\n"
      "    Top = 100\n"
      "    Width = 16\n"
      "    Height = 21\n"
      "    Associate = Edit1\n"
      "    Max = 50\n"
      "    Position = 12\n"
      "    TabOrder = 3\n"
      "  end\n"
      "  object StatusBar1: TStatusBar\n"
      "    Left = 0\n"
      "    Top = 254\n"
      "    Width = 392\n"
      "    Height = 19\n"
      "    Panels = <\n"
      "      item\n"
      "        Width = 50\n"
      "      end\n"
      "      item\n"
      "        Alignment = taCenter\n"
      "        Bevel = pbRaised\n"
      "        Text = 'Ready'\n"
      "        Width = 200\n"
      "      end>\n"
      "  end\n"
      "end\n";
  auto root = std::make_unique<TForm>(nullptr);
  readInto(text, root.get());
  auto* pb = dynamic_cast<TProgressBar*>(root->FindComponent("ProgressBar1"));
  auto* tb = dynamic_cast<TTrackBar*>(root->FindComponent("TrackBar1"));
  auto* ud = dynamic_cast<TUpDown*>(root->FindComponent("UpDown1"));
  auto* sb = dynamic_cast<TStatusBar*>(root->FindComponent("StatusBar1"));
  auto* ed = dynamic_cast<TEdit*>(root->FindComponent("Edit1"));
  // A cast gives null for a missing component and for one of the wrong class alike; stopping here
  // keeps the checks below from using a null pointer.
  ASSERT_TRUE(pb && tb && ud && sb && ed);
  // The position came before its range in the file and still stands.
  EXPECT_EQ(pb->Position(), 70);
  EXPECT_EQ(pb->Min(), 60);
  EXPECT_TRUE(pb->Smooth());
  EXPECT_EQ(tb->Position(), 15);
  // Ticks at 0, 5, 10, 15 and 20.
  EXPECT_EQ(tb->TickPositions().size(), 5u);
  EXPECT_EQ(ud->Associate(), ed);
  // The file gives the edit the text '0'; the position of the buttons tied to it replaces that.
  EXPECT_EQ(ed->Text(), "12");
  EXPECT_EQ(ed->Width(), 104) << "a file's edit keeps the width the designer saved";
  ASSERT_EQ(sb->Panels()->Count(), 2);
  EXPECT_EQ(sb->Panels()->Items(1)->Text(), "Ready");
  EXPECT_EQ(sb->Panels()->Items(1)->Alignment(), taCenter);
  EXPECT_EQ(sb->Panels()->Items(1)->Bevel(), pbRaised);
  EXPECT_EQ(sb->Panels()->Items(0)->Width(), 50);
  EXPECT_EQ(sb->Panels()->Items(1)->Width(), 200);
  EXPECT_EQ(sb->PanelRect(1).Left, 52);
  root->Show();
  EXPECT_NE(host->Screenshot(root.get()), nullptr);
  const AnsiString back = toText(root.get());
  for (const char* line : {"Associate = Edit1", "Smooth = True", "Frequency = 5", "Text = 'Ready'", "Bevel = pbRaised", "Width = 200"})
    EXPECT_NE(back.find(line), AnsiString::npos) << line << "\n" << back;
  // The status bar aligns itself to the bottom by default, and a default value is not written out.
  EXPECT_EQ(back.find("Align = alBottom"), AnsiString::npos);
  auto again = std::make_unique<TForm>(nullptr);
  readInto(back, again.get());
  // Compares the second writing with the first, not with the text at the top, so leaving out
  // defaults does no harm as long as reading and writing again changes nothing.
  EXPECT_EQ(toText(again.get()), back);
}

}  // namespace
