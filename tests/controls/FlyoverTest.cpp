// The fly-over button through the headless host: every state change by mouse enter, leave,
// press and release, radio groups, the hold-down repeat on the virtual clock, the menu under the
// button, modal results and dialog keys, the pixels of each look, and buttons freed by their own
// handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/kvFlyovr.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace kvFlyovr;

namespace {

// Each test starts with a fresh form and an ungrouped button B at (20, 20). The helpers turn a
// control's position into form client coordinates and feed the host mouse events there, so a test
// reads as a sequence of enter, press, release and leave, with the results showing in State,
// clicks and the pixels.
class FlyOverTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    host = HeadlessHost();
    ASSERT_NE(host, nullptr);
    B = button(20, 20);
  }
  void TearDown() override {
    host->ClearScript();
    FormFixture::TearDown();
  }
  // Buttons made here log themselves in clicks, in the order they were clicked. A test that
  // assigns its own OnClick replaces that logging.
  TkvFlyOverButton* button(Integer X, Integer Y, Smallint Group = 0) {
    auto* b = Place<TkvFlyOverButton>(X, Y);
    b->SetGroupID(Group);
    b->OnClick = [this, b](TObject*) { clicks.push_back(b); };
    return b;
  }
  TPoint at(TControl* C, Integer X, Integer Y) { return Point(C->Left() + X, C->Top() + Y); }
  // The point is 10 pixels in from the top left corner, so the control must be larger than that.
  // For B it is (30, 30).
  void enter(TControl* C) { host->MouseMove(Form, C->Left() + 10, C->Top() + 10); }
  // This point must stay clear of all the buttons a test places; the one furthest right starts at
  // x = 190.
  void leave() { host->MouseMove(Form, 390, 290); }
  void press(TControl* C) { host->MouseDown(Form, C->Left() + 10, C->Top() + 10); }
  void release(TControl* C) { host->MouseUp(Form, C->Left() + 10, C->Top() + 10); }
  // Goes through Pixels(), which paints first. Painting can itself change a button's state, as the
  // disabled case shows.
  TColor pixel(TControl* C, Integer X, Integer Y) {
    auto shot = Pixels();
    return shot->Canvas()->Pixels(C->Left() + X, C->Top() + Y);
  }
  // What the window shows now, without painting anything first.
  TColor shown(TControl* C, Integer X, Integer Y) {
    auto shot = host->Presented(Form);
    // The presented bitmap covers the whole window surface, so the client area's origin is added
    // before the control's own offset.
    const TPoint o = Form->ClientInSurface();
    return shot->GetPixel(o.X + C->Left() + X, o.Y + C->Top() + Y);
  }
  THeadlessHost* host = nullptr;
  TkvFlyOverButton* B = nullptr;
  std::vector<TkvFlyOverButton*> clicks;
};

TEST_F(FlyOverTest, EnterPressReleaseLeaveWalkTheStates) {
  int flyovers = 0;
  B->OnFlyOver = [&](TObject* S) {
    EXPECT_EQ(S, B);
    ++flyovers;
  };
  EXPECT_EQ(B->State(), bsInActive);
  EXPECT_EQ(B->Width(), 50);
  EXPECT_EQ(B->Height(), 40);
  enter(B);
  EXPECT_EQ(B->State(), bsActive);
  EXPECT_TRUE(B->MouseInside());
  EXPECT_EQ(flyovers, 1);
  press(B);
  EXPECT_EQ(B->State(), bsDown);
  release(B);
  EXPECT_EQ(B->State(), bsActive);
  EXPECT_EQ(clicks.size(), 1u);
  leave();
  EXPECT_EQ(B->State(), bsInActive);
  EXPECT_FALSE(B->MouseInside());
  // Pressed and dragged off: no click, flat again.
  enter(B);
  press(B);
  host->MouseMove(Form, 390, 290);
  host->MouseUp(Form, 390, 290);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(B->State(), bsInActive);
  // Disabled: enter and leave do nothing, the state follows the enabled flag when painted.
  B->SetEnabled(false);
  // The state catches up with the enabled flag only during a paint, so one is forced before State
  // is read.
  Pixels();
  EXPECT_EQ(B->State(), bsDisabled);
  enter(B);
  // Two is the first enter plus the one before the drag; the enter on the disabled button adds
  // nothing.
  EXPECT_EQ(flyovers, 2);
  EXPECT_EQ(B->State(), bsDisabled);
  B->SetEnabled(true);
  Pixels();
  // The mouse is still over the button, but its enter was ignored while disabled, so enabling
  // gives the resting state and not the hot one.
  EXPECT_EQ(B->State(), bsInActive);
}

// The pointer that came while the button was disabled is inside once it is enabled: a press and
// release where it rests give the pressed look and then the hot one.
TEST_F(FlyOverTest, APointerThatEnteredWhileDisabledIsInsideOnceEnabled) {
  int flyovers = 0;
  B->OnFlyOver = [&](TObject*) { ++flyovers; };
  B->SetEnabled(false);
  enter(B);
  EXPECT_TRUE(B->MouseInside());
  Pixels();
  EXPECT_EQ(B->State(), bsDisabled) << "the notice changes no look of a disabled button";
  EXPECT_EQ(flyovers, 0);
  B->SetEnabled(true);
  Pixels();
  EXPECT_EQ(B->State(), bsInActive);
  press(B);
  EXPECT_EQ(B->State(), bsDown);
  release(B);
  EXPECT_EQ(B->State(), bsActive);
  EXPECT_EQ(clicks.size(), 1u);
  // And the pointer leaving a disabled button is known to be gone.
  B->SetEnabled(false);
  leave();
  EXPECT_FALSE(B->MouseInside());
  B->SetEnabled(true);
  host->MouseDown(Form, 390, 290);
  host->MouseUp(Form, 390, 290);
  Pixels();
  EXPECT_EQ(B->State(), bsInActive);
}

// Every colour comes back from the form file, the face colour the button starts with and the
// window colour a file would otherwise leave out alike.
TEST_F(FlyOverTest, ColorSurvivesTheFormFile) {
  RegisterClass<TForm>();
  RegisterClass<TkvFlyOverButton>();
  Form->SetName("Host");
  B->SetName("Fly");
  for (TColor c : {TColor(clWindow), TColor(clBtnFace), TColor(clRed), TColor(0x123456)}) {
    B->SetColor(c);
    TMemoryStream s;
    WriteComponentText(Form, s);
    s.SetPosition(0);
    std::unique_ptr<TComponent> back(ReadComponent(s, nullptr));
    auto* b = dynamic_cast<TkvFlyOverButton*>(back->FindComponent("Fly"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Color(), c) << std::hex << c;
  }
  // Taken from the parent, the colour is the parent's to write.
  B->SetParentColor(true);
  EXPECT_FALSE(IsStoredProp(B, FindPropInfo(B, "Color")));
}

TEST_F(FlyOverTest, GroupMembersLatchLikeRadioButtons) {
  // B would overlap the first group button and could take its mouse events. The pointer dangles
  // from here on, so this test must not use B again.
  delete B;
  TkvFlyOverButton* g[3] = {button(10, 10, 1), button(70, 10, 1), button(130, 10, 1)};
  TkvFlyOverButton* other = button(190, 10, 2);
  auto states = [&] {
    std::string s;
    // One character per button: D only for the latched state. A button that is merely hot or held
    // down shows as a dash.
    for (auto* b : {g[0], g[1], g[2], other}) s += b->State() == bsGroupDown ? 'D' : '-';
    return s;
  };
  auto clickOn = [&](TkvFlyOverButton* b) {
    enter(b);
    press(b);
    release(b);
  };
  clickOn(other);
  EXPECT_EQ(states(), "---D");
  clickOn(g[1]);
  EXPECT_EQ(states(), "-D-D");
  clickOn(g[2]);
  EXPECT_EQ(states(), "--DD");
  // The mouse leaving does not lift a latched button.
  leave();
  EXPECT_EQ(states(), "--DD");
  // Clicking the latched member again lifts it and leaves its group with none down, which is
  // allowed until GroupAllowUp is switched off below. The button in group 2 is untouched
  // throughout.
  clickOn(g[2]);
  EXPECT_EQ(states(), "---D");
  g[0]->SetGroupAllowUp(false);
  clickOn(g[0]);
  clickOn(g[0]);
  EXPECT_EQ(states(), "D--D");
}

TEST_F(FlyOverTest, HoldDownRepeatsEveryHundredMillisecondsWhileHeld) {
  press(B);
  EXPECT_EQ(B->HoldTimer(), nullptr);  // no handler, no timer
  release(B);
  int holds = 0;
  B->OnHoldDown = [&](TObject* S) {
    EXPECT_EQ(S, B);
    ++holds;
  };
  enter(B);
  press(B);
  ASSERT_NE(B->HoldTimer(), nullptr);
  // Ticks fall at 100, 200 and 300 ms; the fourth would need 400, so three are counted.
  host->AdvanceTime(350);
  EXPECT_EQ(holds, 3);
  release(B);
  EXPECT_EQ(B->HoldTimer(), nullptr);
  // Long enough for five more ticks, had the timer outlived the release.
  host->AdvanceTime(500);
  EXPECT_EQ(holds, 3);
}

TEST_F(FlyOverTest, MenuPopsUpUnderTheButtonWithTheDownLook) {
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  item->SetCaption("&Item");
  int chosen = 0, popups = 0;
  item->OnClick = [&](TObject*) { ++chosen; };
  menu->Items()->Add(item);
  B->SetPopupMenu(menu);
  B->SetAutoPopMenu(true);
  B->OnPopup = [&](TObject* S) {
    EXPECT_EQ(S, B);
    ++popups;
  };
  TPoint where;
  TButtonState during = bsInActive;
  TColor corner = 0;
  // The step has to be queued before the press: the menu opens inside the press, which returns
  // only once the menu has closed. The step runs while it is open, records what it sees and then
  // picks the item by its accelerator.
  host->QueueStep([&] {
    auto w = OpenMenuWindows();
    ASSERT_EQ(w.size(), 1u);
    where = Point(w[0]->Left(), w[0]->Top());
    during = B->State();
    EXPECT_TRUE(B->PopupShowing());
    corner = pixel(B, 0, 0);
    host->PressKey('I');
  });
  enter(B);
  press(B);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(during, bsDown);
  EXPECT_EQ(corner, ColorToRGB(clBtnShadow));
  // One pixel left of the button and level with its bottom edge: client point (19, 60) for a 50 by
  // 40 button at (20, 20).
  EXPECT_EQ(where, Form->ClientToScreen(Point(B->Left() - 1, B->Top() + B->Height())));
  EXPECT_EQ(menu->PopupComponent(), B);
  EXPECT_FALSE(B->PopupShowing());
  // The mouse has not moved off, yet the button is flat again once the menu closes, before the
  // release arrives.
  EXPECT_EQ(B->State(), bsInActive);
  release(B);
  // A group member never pops its menu (no step is waiting).
  B->SetGroupID(1);
  press(B);
  release(B);
  EXPECT_EQ(popups, 1);
}

TEST_F(FlyOverTest, ModalResultAndDialogKeys) {
  B->SetModalResult(mrOk);
  enter(B);
  press(B);
  release(B);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->SetModalResult(mrNone);
  // With the result cleared on both form and button, the clicks below only show up in the log.
  B->SetModalResult(mrNone);
  B->SetDefault(true);
  auto* cancel = button(100, 20);
  cancel->SetCancel(true);
  clicks.clear();
  struct Case {
    Word Key;
    TShiftState Shift;
    std::vector<TkvFlyOverButton*> Clicked;
  };
  const std::vector<Case> cases = {
      {VK_RETURN, {}, {B}},
      {VK_ESCAPE, {}, {cancel}},
      {VK_RETURN, {ssCtrl}, {}},
      {VK_ESCAPE, {ssShift}, {}},
      {VK_SPACE, {}, {}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    // The modifier goes down as a key of its own before the tested key and comes up after it, so
    // it cannot leak into the next case.
    if (c.Shift.Contains(ssCtrl)) host->KeyDown(VK_CONTROL, {ssCtrl});
    if (c.Shift.Contains(ssShift)) host->KeyDown(VK_SHIFT, {ssShift});
    host->PressKey(c.Key, c.Shift);
    if (c.Shift.Contains(ssCtrl)) host->KeyUp(VK_CONTROL, {});
    if (c.Shift.Contains(ssShift)) host->KeyUp(VK_SHIFT, {});
    EXPECT_EQ(clicks, c.Clicked) << c.Key;
  }
  // The caption's accelerator clicks it too.
  B->SetCaption("&Go");
  clicks.clear();
  // A result of 1 means the character was taken. The lower-case g matches the capital in the
  // caption.
  EXPECT_EQ(Form->Perform(CM_DIALOGCHAR, 'g', 0), 1);
  EXPECT_EQ(clicks, std::vector<TkvFlyOverButton*>{B});
}

TEST_F(FlyOverTest, PixelsOfEachLook) {
  const TColor face = ColorToRGB(Form->Color());
  const TColor hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
  struct Look {
    const char* Name;
    TColor TopLeft, BottomRight;
  };
  // Two opposite corners tell the looks apart: highlight then shadow is raised, shadow then
  // highlight is sunken, and face colour at both means no frame.
  auto frame = [&] { return std::pair{pixel(B, 0, 0), pixel(B, B->Width() - 1, B->Height() - 1)}; };
  EXPECT_EQ(frame(), std::pair(face, face)) << "resting";
  enter(B);
  EXPECT_EQ(frame(), std::pair(hi, sh)) << "hot";
  press(B);
  EXPECT_EQ(frame(), std::pair(sh, hi)) << "down";
  release(B);
  leave();
  B->SetGroupID(3);
  press(B);
  release(B);
  leave();
  EXPECT_EQ(frame(), std::pair(sh, hi)) << "latched";
  B->SetGroupID(0);
  // The latched state is reset by hand after the button leaves its group, so that the raised frame
  // below can come only from AlwaysActive.
  B->SetState(bsInActive);
  B->SetAlwaysActive(true);
  EXPECT_EQ(frame(), std::pair(hi, sh)) << "always active";
  B->SetAlwaysActive(false);
  // Disabled: the caption engraved, highlight one pixel below and right of the shadow.
  // Text is smoothed: count pixels darker and lighter than the face.
  B->SetCaption("WWW");
  // Counts caption pixels darker (first) and lighter (second) than the face, comparing the green
  // channel. The outermost pixels are skipped so that a frame is not counted as text.
  auto ink = [&] {
    auto shot = Pixels();
    std::pair<Integer, Integer> n{0, 0};
    for (Integer y = 1; y < B->Height() - 1; ++y)
      for (Integer x = 1; x < B->Width() - 1; ++x) {
        const Integer g = GetGValue(shot->Canvas()->Pixels(B->Left() + x, B->Top() + y));
        n.first += g < GetGValue(face);
        n.second += g > GetGValue(face);
      }
    return n;
  };
  // An enabled caption only darkens the face; lighter pixels appear only with the engraved
  // highlight.
  EXPECT_EQ(ink().second, 0);
  B->SetEnabled(false);
  auto [dark, light] = ink();
  EXPECT_GT(dark, 10);
  EXPECT_GT(light, 10);
  EXPECT_EQ(frame(), std::pair(face, face));
}

TEST_F(FlyOverTest, GlyphsDrawnTransparentlyAndByLook) {
  B->SetCaption("");
  // An 8 by 8 olive square with a 4 by 4 centre in the given colour. Offset (0, 0) samples the
  // olive, which drops out when transparent, and (3, 3) samples the centre, which tells the glyphs
  // apart.
  auto glyph = [](TColor Inner) {
    auto b = std::make_unique<TBitmap>();
    b->SetWidth(8);
    b->SetHeight(8);
    b->Canvas()->Brush()->SetColor(clOlive);
    b->Canvas()->FillRect(TRect{0, 0, 8, 8});
    b->Canvas()->Brush()->SetColor(Inner);
    b->Canvas()->FillRect(TRect{2, 2, 6, 6});
    return b;
  };
  auto red = glyph(clRed), blue = glyph(clBlue);
  B->SetGlyphActive(red.get());
  B->SetGlyphInActive(blue.get());
  // Layout top, margin 2: the glyph sits centred at the top.
  const Integer gx = (B->Width() - 8) / 2, gy = 2;
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clBlue));
  EXPECT_EQ(pixel(B, gx, gy), ColorToRGB(clOlive));
  B->SetTransparent(true);
  B->Invalidate();
  EXPECT_EQ(pixel(B, gx, gy), ColorToRGB(Form->Color()));
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clBlue));
  enter(B);
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clRed));
  // Disabled: its own glyph when it has one, else the active one.
  leave();
  B->SetEnabled(false);
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clRed));
  auto grey = glyph(clGray);
  B->SetGlyphDisabled(grey.get());
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clGray));
  B->SetEnabled(true);
  // Without AutoClear the active glyph is used for every look, and leaving only clears the frame.
  leave();
  B->SetAutoClear(false);
  B->Invalidate();
  EXPECT_EQ(pixel(B, gx + 3, gy + 3), ColorToRGB(clRed));
  enter(B);
  EXPECT_EQ(pixel(B, 0, 0), ColorToRGB(clBtnHighlight));
  leave();
  EXPECT_EQ(pixel(B, 0, 0), ColorToRGB(clBtnFace));
  // That drawing goes straight to the window, not at its next repaint.
  enter(B);
  // Must read through shown(): pixel() would repaint first and so pass even if nothing had been
  // drawn directly.
  EXPECT_EQ(shown(B, 0, 0), ColorToRGB(clBtnHighlight));
  leave();
  EXPECT_EQ(shown(B, 0, 0), ColorToRGB(clBtnFace));
}

TEST_F(FlyOverTest, LayoutPlacesGlyphAndCaption) {
  TBitmap g;
  g.SetWidth(10);
  g.SetHeight(6);
  B->SetGlyphActive(&g);
  B->SetCaption("Ab");
  // The canvas needs the button's font before measuring, or the expected text size would come from
  // another font.
  B->Canvas()->SetFont(B->Font());
  const Integer tw = B->Canvas()->TextWidth("Ab"), th = B->Canvas()->TextHeight("Ab");
  const Integer W = B->Width(), H = B->Height();
  struct Case {
    TButtonLayout Layout;
    TRect Glyph, Text;
  };
  // Margin and gap are both 2. On a 50 by 40 button, glyph left puts the 10 by 6 glyph at x 2 to
  // 12 and y 17 to 23, with the caption starting at 14. Glyph bottom puts it at y 32 to 38, with
  // the caption ending at 30.
  const std::vector<Case> cases = {
      {blGlyphLeft, {2, (H - 6) / 2, 12, (H - 6) / 2 + 6}, {14, (H - th) / 2, 14 + tw, (H - th) / 2 + th}},
      {blGlyphRight, {W - 12, (H - 6) / 2, W - 2, (H - 6) / 2 + 6},
       {W - 12 - 2 - tw, (H - th) / 2, W - 14, (H - th) / 2 + th}},
      {blGlyphTop, {(W - 10) / 2, 2, (W - 10) / 2 + 10, 8}, {(W - tw) / 2, 10, (W - tw) / 2 + tw, 10 + th}},
      {blGlyphBottom, {(W - 10) / 2, H - 8, (W - 10) / 2 + 10, H - 2},
       {(W - tw) / 2, H - 8 - 2 - th, (W - tw) / 2 + tw, H - 10}},
  };
  for (const Case& c : cases) {
    B->SetLayout(c.Layout);
    // CalcRect takes both sizes as rectangles at the origin and moves them in place, so they are
    // set up afresh for each layout.
    TRect gr{0, 0, 10, 6}, tr{0, 0, tw, th};
    B->CalcRect(gr, tr);
    EXPECT_EQ(gr, c.Glyph) << c.Layout;
    EXPECT_EQ(tr, c.Text) << c.Layout;
  }
  // An empty glyph centres the caption both ways.
  B->SetLayout(blGlyphTop);
  TRect gr{0, 0, 0, 0}, tr{0, 0, tw, th};
  B->CalcRect(gr, tr);
  EXPECT_EQ(tr, (TRect{(W - tw) / 2, (H - th) / 2, (W - tw) / 2 + tw, (H - th) / 2 + th}));
  // A single ampersand is dropped, even at the very end, and a doubled one becomes one.
  EXPECT_EQ(StripAmpersands("&Save && &Exit&"), "Save & Exit");
}

TEST_F(FlyOverTest, AButtonFreedByItsOwnHandlersLeavesTheRestWorking) {
  auto* other = button(100, 20);
  B->OnClick = [&](TObject*) {
    delete B;
    B = nullptr;
  };
  enter(B);
  press(B);
  host->MouseUp(Form, 30, 30);
  EXPECT_EQ(B, nullptr);
  // Freed by its repeat handler.
  B = button(20, 20);
  B->OnHoldDown = [&](TObject*) {
    delete B;
    B = nullptr;
  };
  enter(B);
  press(B);
  // The tick at 100 ms frees the button. The clock then runs on past 200, where a surviving timer
  // would fire again.
  host->AdvanceTime(250);
  EXPECT_EQ(B, nullptr);
  // B is null by now, so release(B) cannot work out the point; these are the coordinates it would
  // have used.
  host->MouseUp(Form, 30, 30);
  clicks.clear();
  enter(other);
  press(other);
  release(other);
  // A full click still reaches the other button, so neither freed button is left holding the
  // mouse.
  EXPECT_EQ(clicks, std::vector<TkvFlyOverButton*>{other});
}

}  // namespace
