// Reaching and moving through menus the classic way, through the headless host: F10 and the
// context key, sub-menus that open after the pointer rests on their item, and a menu taller than
// the screen that scrolls between two arrow strips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class MenuNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    mm = new TMainMenu(form);
    file = item(mm->Items(), "&File");
    item(file, "&New");
    item(file, "&Close");
    edits = item(mm->Items(), "&Edit");
    item(edits, "&Copy");
    about = item(mm->Items(), "&About");
    form->Show();
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 100, 120, 22);
    Application->ProcessMessages();
  }
  void TearDown() override {
    host->ClearScript();
    delete form;
    Application->ProcessMessages();
  }
  TMenuItem* item(TMenuItem* Parent, const std::string& Caption) {
    auto* i = new TMenuItem(form);
    i->SetCaption(Caption);
    i->OnClick = [this, Caption](TObject*) { clicked.push_back(Caption); };
    Parent->Add(i);
    return i;
  }
  // &Open, &More > (&First, &Second), &Other > (&Third), &Last.
  TPopupMenu* makePopup() {
    auto* m = new TPopupMenu(form);
    item(m->Items(), "&Open");
    more = item(m->Items(), "&More");
    item(more, "&First");
    item(more, "&Second");
    other = item(m->Items(), "O&ther");
    item(other, "&Third");
    item(m->Items(), "&Last");
    return m;
  }
  TMenuWindow* window(size_t Level) {
    auto w = OpenMenuWindows();
    return Level < w.size() ? w[Level] : nullptr;
  }
  TPoint centre(TRect R) { return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  void moveTo(size_t Level, TMenuItem* I) {
    TPoint p = centre(window(Level)->ItemRect(I));
    host->MouseMove(window(Level), p.X, p.Y);
  }
  // The parent items of the open windows, outermost first.
  std::vector<TMenuItem*> open() {
    std::vector<TMenuItem*> r;
    for (TMenuWindow* w : OpenMenuWindows()) r.push_back(w->ParentItem());
    return r;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TMainMenu* mm = nullptr;
  TMenuItem *file = nullptr, *edits = nullptr, *about = nullptr, *more = nullptr, *other = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(MenuNavigationTest, F10SelectsTheBarWithoutOpeningItAndArrowsMoveAlongIt) {
  TMenuBar* bar = mm->Bar();
  ASSERT_NE(bar, nullptr);
  std::vector<TMenuItem*> seen;
  host->QueueStep([&] {
    seen.push_back(bar->Selected());
    EXPECT_TRUE(OpenMenuWindows().empty());
    for (Word k : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT}) {
      host->PressKey(k);
      seen.push_back(bar->Selected());
    }
    EXPECT_TRUE(OpenMenuWindows().empty());
    host->PressKey(VK_DOWN);
    EXPECT_EQ(open(), std::vector<TMenuItem*>{edits});
    host->PressKey(VK_ESCAPE);
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_EQ(bar->Selected(), edits);
    host->PressKey(VK_ESCAPE);
  });
  edit->SetFocus();
  host->PressKey(VK_F10);
  EXPECT_EQ(seen, (std::vector<TMenuItem*>{file, edits, about, file, about, edits}));
  EXPECT_EQ(ActiveMenuSession(), nullptr);
  EXPECT_EQ(bar->Selected(), nullptr);
  EXPECT_EQ(host->PendingSteps(), 0u);
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(MenuNavigationTest, FromTheBarSelectedByF10) {
  struct Case {
    std::vector<Word> Keys;
    std::vector<std::string> Clicked;
  };
  const std::vector<Case> cases = {
      {{VK_F10}, {}},
      {{VK_DOWN, VK_F10}, {}},
      {{VK_RETURN, VK_DOWN, VK_RETURN}, {"&Close"}},
      {{VK_RIGHT, VK_DOWN, VK_RETURN}, {"&Copy"}},
      {{VK_LEFT, VK_RETURN}, {"&About"}},
      {{VK_ESCAPE}, {}},
  };
  for (const Case& c : cases) {
    clicked.clear();
    host->QueueStep([&] {
      for (Word k : c.Keys) host->PressKey(k);
    });
    host->PressKey(VK_F10);
    EXPECT_EQ(clicked, c.Clicked) << c.Keys.size();
    EXPECT_EQ(ActiveMenuSession(), nullptr);
    EXPECT_EQ(host->PendingSteps(), 0u);
    // The form has its mouse back.
    EXPECT_FALSE(mm->Bar()->MouseCapture());
  }
  // With the bar selected from the keyboard a press on a cell opens it, one elsewhere leaves.
  TMenuBar* bar = mm->Bar();
  const TRect er = bar->ItemRect(edits);
  clicked.clear();
  host->QueueStep([&] {
    host->Click(bar, (er.Left + er.Right) / 2, 5);
    ASSERT_EQ(open(), std::vector<TMenuItem*>{edits});
    TPoint p = centre(window(0)->ItemRect(edits->Items(0)));
    host->Click(window(0), p.X, p.Y);
  });
  host->PressKey(VK_F10);
  EXPECT_EQ(clicked, std::vector<std::string>{"&Copy"});
  host->QueueStep([&] { host->Click(form, 300, 200); });
  host->PressKey(VK_F10);
  EXPECT_EQ(ActiveMenuSession(), nullptr);
  EXPECT_EQ(host->PendingSteps(), 0u);
  EXPECT_EQ(clicked.size(), 1u);
  // A form without a menu lets F10 pass: no session starts, so no step is taken.
  form->SetMenu(nullptr);
  host->QueueStep([&] { CloseMenus(); });
  host->PressKey(VK_F10);
  EXPECT_EQ(host->PendingSteps(), 1u);
}

TEST_F(MenuNavigationTest, TheContextKeyPopsUpTheFocusedControlsMenuOverIt) {
  TPopupMenu* m = makePopup();
  edit->SetPopupMenu(m);
  edit->SetFocus();
  const TPoint mid = edit->ClientToScreen(Point(edit->Width() / 2, edit->Height() / 2));
  struct Case {
    Word Key;
    TShiftState Shift;
  };
  for (const Case& c : {Case{VK_F10, {ssShift}}, Case{VK_APPS, {}}}) {
    clicked.clear();
    TPoint at;
    host->QueueStep([&] {
      ASSERT_NE(window(0), nullptr);
      at = Point(window(0)->Left(), window(0)->Top());
      EXPECT_EQ(window(0)->ParentItem(), m->Items());
      host->PressKey(VK_DOWN);
      host->PressKey(VK_RETURN);
    });
    host->PressKey(c.Key, c.Shift);
    EXPECT_EQ(clicked, std::vector<std::string>{"&Open"}) << c.Key;
    EXPECT_EQ(at, mid);
    EXPECT_EQ(m->PopupComponent(), edit);
    EXPECT_TRUE(edit->Focused());
  }
  // A control without a menu of its own gets the nearest parent's, still over the control.
  edit->SetPopupMenu(nullptr);
  form->SetPopupMenu(m);
  TPoint at;
  host->QueueStep([&] {
    at = Point(window(0)->Left(), window(0)->Top());
    host->PressKey(VK_ESCAPE);
  });
  host->PressKey(VK_F10, {ssShift});
  EXPECT_EQ(at, mid);
  EXPECT_EQ(host->PendingSteps(), 0u);
  // With AutoPopup off the key opens nothing.
  m->SetAutoPopup(false);
  host->QueueStep([&] { CloseMenus(); });
  host->PressKey(VK_F10, {ssShift});
  EXPECT_EQ(host->PendingSteps(), 1u);
}

TEST_F(MenuNavigationTest, SubMenusOpenAndSwitchAfterThePointerRestsOnTheirItem) {
  TPopupMenu* m = makePopup();
  TMenuItem* open0 = m->Items()->Items(0);
  host->QueueStep([&] {
    TMenuItem* root = m->Items();
    moveTo(0, more);
    EXPECT_EQ(window(0)->Selected(), more);
    host->AdvanceTime(399);
    EXPECT_EQ(open(), std::vector<TMenuItem*>{root});
    host->AdvanceTime(1);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, more}));
    // A sibling with a sub-menu takes over after the same delay.
    moveTo(0, other);
    host->AdvanceTime(399);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, more}));
    host->AdvanceTime(1);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, other}));
    // An item without one closes the sibling's after the delay too.
    moveTo(0, open0);
    host->AdvanceTime(399);
    EXPECT_EQ(open().size(), 2u);
    host->AdvanceTime(1);
    EXPECT_EQ(open(), std::vector<TMenuItem*>{root});
    // Leaving the item before the delay cancels its sub-menu.
    moveTo(0, more);
    host->AdvanceTime(300);
    moveTo(0, open0);
    host->AdvanceTime(1000);
    EXPECT_EQ(open(), std::vector<TMenuItem*>{root});
    // A press opens at once.
    TPoint p = centre(window(0)->ItemRect(more));
    host->MouseDown(window(0), p.X, p.Y);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, more}));
    host->MouseUp(window(0), p.X, p.Y);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, more}));
    // Crossing a sibling on the way into the open sub-menu keeps it.
    moveTo(0, other);
    host->AdvanceTime(200);
    moveTo(1, more->Items(1));
    EXPECT_EQ(window(0)->Selected(), more);
    host->AdvanceTime(1000);
    EXPECT_EQ(open(), (std::vector<TMenuItem*>{root, more}));
    // Back on the item whose sub-menu is open before the delay: that window stays as it is.
    TMenuWindow* sub = window(1);
    moveTo(0, other);
    host->AdvanceTime(200);
    moveTo(0, more);
    host->AdvanceTime(1000);
    EXPECT_EQ(window(1), sub);
    p = centre(window(1)->ItemRect(more->Items(1)));
    host->Click(window(1), p.X, p.Y);
  });
  m->Popup(10, 10);
  EXPECT_EQ(clicked, std::vector<std::string>{"&Second"});
  EXPECT_EQ(host->PendingSteps(), 0u);
}

class LongMenuTest : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    menu = new TPopupMenu(form);
    for (int i = 0; i < 200; ++i) items.push_back(item(menu->Items(), "Item " + std::to_string(i)));
  }
  // Whether the item is in view, wholly between the arrow strips.
  bool inView(TMenuWindow* W, TMenuItem* I) {
    TRect r = W->ItemRect(I);
    return r.Bottom > r.Top && r.Top >= W->ScrollArrowRect(false).Bottom && r.Bottom <= W->ScrollArrowRect(true).Top;
  }
  TPopupMenu* menu = nullptr;
  std::vector<TMenuItem*> items;
};

TEST_F(LongMenuTest, ScrollsWhileThePointerRestsOnAnArrowAndTheLastItemCanBeChosen) {
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Scrolling());
    EXPECT_EQ(w->Top(), 0);
    EXPECT_EQ(w->Height(), 768);
    EXPECT_TRUE(inView(w, items[0]));
    EXPECT_FALSE(inView(w, items[199]));
    EXPECT_EQ(w->ItemRect(items[199]), (TRect{0, 0, 0, 0}));
    // The strips show their arrows: ink on the face at the middle of each.
    auto shot = host->Screenshot(w);
    for (bool down : {false, true}) {
      TPoint c = centre(w->ScrollArrowRect(down));
      EXPECT_NE(shot->Canvas()->Pixels(c.X, c.Y), ColorToRGB(clBtnFace)) << down;
      EXPECT_EQ(shot->Canvas()->Pixels(w->ScrollArrowRect(down).Left + 2, c.Y), ColorToRGB(clBtnFace)) << down;
    }
    // Resting on the down arrow scrolls one item a tick.
    TPoint a = centre(w->ScrollArrowRect(true));
    host->MouseMove(w, a.X, a.Y);
    host->AdvanceTime(49);
    EXPECT_EQ(w->TopIndex(), 0);
    host->AdvanceTime(1);
    EXPECT_EQ(w->TopIndex(), 1);
    host->AdvanceTime(500);
    EXPECT_EQ(w->TopIndex(), 11);
    // Off the arrow it stops; hit testing follows the slice.
    TRect first = w->ItemRect(items[11]);
    host->MouseMove(w, a.X, first.Top + 2);
    EXPECT_EQ(w->Selected(), items[11]);
    host->AdvanceTime(500);
    EXPECT_EQ(w->TopIndex(), 11);
    // The up arrow goes back.
    TPoint u = centre(w->ScrollArrowRect(false));
    host->MouseMove(w, u.X, u.Y);
    host->AdvanceTime(100);
    EXPECT_EQ(w->TopIndex(), 9);
    host->MouseMove(w, a.X, a.Y);
    host->AdvanceTime(200 * 50);
    EXPECT_TRUE(inView(w, items[199]));
    EXPECT_FALSE(inView(w, items[0]));
    TPoint last = centre(w->ItemRect(items[199]));
    host->MouseMove(w, last.X, last.Y);
    host->Click(w, last.X, last.Y);
  });
  menu->Popup(10, 10);
  EXPECT_EQ(clicked, std::vector<std::string>{"Item 199"});
}

TEST_F(LongMenuTest, TheWheelScrollsThreeItemsANotch) {
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    TPoint p = centre(w->ItemRect(items[2]));
    host->MouseWheel(w, p.X, p.Y, WHEEL_DELTA);  // up at the top: nowhere to go
    EXPECT_EQ(w->TopIndex(), 0);
    host->MouseWheel(w, p.X, p.Y, -WHEEL_DELTA);
    EXPECT_EQ(w->TopIndex(), 3);
    host->MouseWheel(w, p.X, p.Y, -WHEEL_DELTA / 2);
    EXPECT_EQ(w->TopIndex(), 3);
    host->MouseWheel(w, p.X, p.Y, -WHEEL_DELTA / 2);
    EXPECT_EQ(w->TopIndex(), 6);
    host->MouseWheel(w, p.X, p.Y, -100 * WHEEL_DELTA);
    EXPECT_TRUE(inView(w, items[199]));
    host->MouseWheel(w, p.X, p.Y, 2 * WHEEL_DELTA);
    EXPECT_FALSE(inView(w, items[199]));
    host->PressKey(VK_ESCAPE);
  });
  menu->Popup(10, 10);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(LongMenuTest, TheKeyboardSelectionScrollsIntoView) {
  std::vector<Integer> tops;
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    // Up from nothing wraps to the last item: the slice goes to the end.
    host->PressKey(VK_UP);
    EXPECT_EQ(w->Selected(), items[199]);
    EXPECT_TRUE(inView(w, items[199]));
    // Down wraps to the first again.
    host->PressKey(VK_DOWN);
    EXPECT_EQ(w->Selected(), items[0]);
    EXPECT_EQ(w->TopIndex(), 0);
    host->PressKey(VK_END);
    EXPECT_EQ(w->Selected(), items[199]);
    EXPECT_TRUE(inView(w, items[199]));
    host->PressKey(VK_HOME);
    EXPECT_EQ(w->Selected(), items[0]);
    EXPECT_TRUE(inView(w, items[0]));
    for (int k = 0; k < 60; ++k) {
      host->PressKey(VK_DOWN);
      EXPECT_TRUE(inView(w, w->Selected())) << k;
    }
    EXPECT_GT(w->TopIndex(), 0);
    // The highlight is painted where the scrolled slice puts the selection.
    auto shot = host->Screenshot(w);
    const TRect sel = w->ItemRect(items[60]), above = w->ItemRect(items[59]);
    EXPECT_EQ(shot->Canvas()->Pixels(sel.Left + 2, (sel.Top + sel.Bottom) / 2), ColorToRGB(clHighlight));
    EXPECT_EQ(shot->Canvas()->Pixels(above.Left + 2, (above.Top + above.Bottom) / 2), ColorToRGB(clBtnFace));
    host->PressKey(VK_RETURN);
  });
  menu->Popup(10, 10);
  EXPECT_EQ(clicked, std::vector<std::string>{"Item 60"});
}

}  // namespace
