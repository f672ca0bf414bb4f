// The page control as its user meets it: clicks on tabs (and a handler that refuses), Ctrl+Tab
// and the arrows, the open edge of the selected tab and the rows of a multi-line control on
// screen, and sheets with their controls through form files, a bad index included.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/PageControl.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::readInto;
using formtext::toText;

namespace {

// Drives a real page control on a headless form with scripted clicks and keys, then checks its
// state and the pixels it draws. The fixture builds three sheets, each holding one edit, and shows
// the form before a test body runs. Tests find a tab through its rectangle, so clicks keep landing
// on it when tabs move to another side or row. Tests that depend on a starting page mostly set it
// themselves first. The form file test instead reads its own forms from text, writes them out and
// reads them again.
class PageControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    form->SetColor(clBtnFace);
    form->SetBounds(0, 0, 400, 300);
    // The form owns the page control, the sheets and the edits, so the raw pointers stay valid
    // until TearDown resets the form.
    pc = new TPageControl(form.get());
    pc->SetName("PageControl1");
    pc->SetParent(form.get());
    pc->SetBounds(10, 10, 300, 200);
    for (const char* c : {"First", "Second", "Third"}) {
      auto* s = new TTabSheet(form.get());
      s->SetName(AnsiString("Sheet") + c);
      s->SetCaption(c);
      // Joining the control is what gives a sheet its page index, so the loop order makes First
      // page 0, Second page 1 and Third page 2.
      s->SetPageControl(pc);
      auto* e = new TEdit(form.get());
      e->SetName(AnsiString("Edit") + c);
      // The edit is the sheet's first child; KeysTurnThePages relies on this when it focuses
      // Controls(0).
      e->SetParent(s);
      e->SetBounds(8, 8, 100, 21);
    }
    form->Show();
  }
  void TearDown() override { form.reset(); }
  // X and Y count from the page control's top left corner, the same system TabRect and DisplayRect
  // use. The pixel is found by adding the control's place on the form and the offset of the client
  // area within the picture. Each call takes a new screenshot, so it shows the current state.
  TColor at(Integer X, Integer Y) {
    auto shot = host->Screenshot(form.get());
    TPoint o = form->ClientInSurface();
    return shot->GetPixel(o.X + pc->Left() + X, o.Y + pc->Top() + Y);
  }
  // Recomputed on each call because a tab's rectangle changes with the active page, the tab
  // position and the row layout.
  TPoint tabCentre(Integer I) {
    TRect r = pc->TabRect(I);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
  TPageControl* pc = nullptr;
};

// OnChanging is asked before a switch and can stop it, while OnChange tells of a switch that took
// place. Clicking tabs 2 and then 0 thus gives two of each, a refused click gives one question and
// no change, and a click on the active tab gives neither.
TEST_F(PageControlTest, ClicksOnTabsSwitchPagesUnlessOnChangingRefuses) {
  struct Case {
    const char* Name;
    std::vector<Integer> Clicks;  // tab indexes; -1 clicks the sheet's face
    bool Refuse;
    Integer WantPage, WantChanges, WantAsked;
  };
  const Case cases[] = {
      {"the second tab", {1}, false, 1, 1, 1},
      {"the third, then the first", {2, 0}, false, 0, 2, 2},
      {"the active tab again", {0}, false, 0, 0, 0},
      {"a click on the sheet", {-1}, false, 0, 0, 0},
      {"refused", {2}, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pc->SetActivePageIndex(0);
    int changes = 0, asked = 0;
    pc->OnChange = [&](TObject*) { ++changes; };
    pc->OnChanging = [&](TObject*, bool& Allow) {
      ++asked;
      Allow = !c.Refuse;
    };
    for (Integer i : c.Clicks) {
      // With the control 300 by 200 and its tabs on top, (150, 120) lies well below the tabs and
      // to the right of the edit, so no tab is hit.
      TPoint p = i >= 0 ? tabCentre(i) : Point(150, 120);
      host->Click(pc, p.X, p.Y);
    }
    EXPECT_EQ(pc->ActivePageIndex(), c.WantPage);
    EXPECT_EQ(changes, c.WantChanges);
    EXPECT_EQ(asked, c.WantAsked);
    // Checks the sheets as well as the index: the wanted one shows and the others are hidden.
    for (Integer i = 0; i < pc->PageCount(); ++i) EXPECT_EQ(pc->Pages(i)->Visible(), i == c.WantPage) << i;
  }
}

TEST_F(PageControlTest, KeysTurnThePages) {
  // FocusInSheet decides who gets the key first: the edit on the active page, or the page control
  // itself. Ctrl+Tab wraps, so page 2 leads to 0, whereas the arrows stop at either end.
  struct Case {
    const char* Name;
    bool FocusInSheet;
    Word Key;
    TShiftState Shift;
    Integer Start, Want;
  };
  const Case cases[] = {
      {"Ctrl+Tab from an edit on the page", true, VK_TAB, {ssCtrl}, 0, 1},
      {"Ctrl+Tab round the end", true, VK_TAB, {ssCtrl}, 2, 0},
      {"Ctrl+Shift+Tab back round the start", true, VK_TAB, {ssCtrl, ssShift}, 0, 2},
      {"Ctrl+Tab on the control itself", false, VK_TAB, {ssCtrl}, 1, 2},
      {"right arrow on the tabs", false, VK_RIGHT, {}, 0, 1},
      {"left arrow stops at the first", false, VK_LEFT, {}, 0, 0},
      {"right arrow stops at the last", false, VK_RIGHT, {}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pc->SetActivePageIndex(c.Start);
    if (c.FocusInSheet)
      dynamic_cast<TWinControl*>(pc->ActivePage()->Controls(0))->SetFocus();
    else
      pc->SetFocus();
    host->PressKey(c.Key, c.Shift);
    EXPECT_EQ(pc->ActivePageIndex(), c.Want);
  }
  // A hidden tab is passed over.
  pc->Pages(1)->SetTabVisible(false);
  // With the middle tab hidden, one step from page 0 must land on 2, not 1.
  pc->SetActivePageIndex(0);
  pc->SetFocus();
  host->PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(pc->ActivePageIndex(), 2);
  // Ctrl+Tab in a control outside the page control leaves it alone.
  auto* outside = new TEdit(form.get());
  // The parent is the form, so this edit is not inside the page control. Page 2 is still active
  // from the step before; had the control taken the key, it would have moved on.
  outside->SetParent(form.get());
  outside->SetBounds(320, 10, 60, 21);
  outside->SetFocus();
  host->PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(pc->ActivePageIndex(), 2);
}

// Samples single pixels on the line between tabs and page, once with the tabs above and once
// below, where light and dark edges swap.
TEST_F(PageControlTest, TheSelectedTabOpensIntoThePage) {
  for (TTabPosition pos : {tpTop, tpBottom}) {
    SCOPED_TRACE(pos == tpTop ? "top" : "bottom");
    pc->SetTabPosition(pos);
    pc->SetActivePageIndex(1);
    // Read after the position and page are set, since both affect the rectangles.
    const TRect d = pc->DisplayRect();
    const TRect sel = pc->TabRect(1), other = pc->TabRect(0);
    // The frame's outer line, where the tabs meet the page.
    const Integer edge = pos == tpTop ? d.Top - 4 : d.Bottom + 3;
    // The middle of each tab is sampled to keep clear of its side edges.
    const Integer mid = (sel.Left + sel.Right) / 2, otherMid = (other.Left + other.Right) / 2;
    // Face colour here means the frame line is broken under the selected tab, which makes tab and
    // page look like one surface.
    EXPECT_EQ(at(mid, edge), ColorToRGB(clBtnFace)) << "the selected tab has no line under it";
    EXPECT_EQ(at(otherMid, edge), ColorToRGB(pos == tpTop ? clBtnHighlight : cl3DDkShadow))
        << "an unselected tab stands on the frame";
    // The selected tab stands out beyond its neighbours.
    if (pos == tpTop)
      EXPECT_LT(sel.Top, other.Top);
    else
      EXPECT_GT(sel.Bottom, other.Bottom);
    // This is the tab's own outer edge. Bottom is exclusive, so the last row drawn is Bottom - 1.
    EXPECT_EQ(at(mid, pos == tpTop ? sel.Top : sel.Bottom - 1), ColorToRGB(pos == tpTop ? clBtnHighlight : cl3DDkShadow));
    // The sheets fill the inside of the frame.
    EXPECT_EQ(pc->ActivePage()->BoundsRect(), d);
    if (pos == tpTop)
      EXPECT_GT(d.Top, other.Bottom - 1);
    else
      EXPECT_LT(d.Bottom, other.Top);
  }
}

// Rows are rearranged when the active page changes, so each pass selects a page first and only
// then reads the rectangles.
TEST_F(PageControlTest, MultiLineWrapsAndKeepsTheActiveRowNextToThePage) {
  // Too narrow for three tabs in one row, yet there is still one row until MultiLine is turned on.
  pc->SetWidth(120);
  EXPECT_EQ(pc->RowCount(), 1);
  pc->SetMultiLine(true);
  ASSERT_GE(pc->RowCount(), 2);
  for (Integer active = 0; active < 3; ++active) {
    SCOPED_TRACE(active);
    pc->SetActivePageIndex(active);
    const TRect d = pc->DisplayRect();
    const TRect r = pc->TabRect(active);
    // The frame's outer line is at d.Top - 4, and the tab overlaps it by one pixel. If d.Top were
    // 50, the line would be row 46 and the tab's exclusive Bottom 47.
    EXPECT_EQ(r.Bottom, d.Top - 4 + 1) << "the active tab's row touches the frame";
    for (Integer i = 0; i < 3; ++i) {
      TRect t = pc->TabRect(i);
      EXPECT_FALSE(t.Width() == 0) << i;
      EXPECT_LE(t.Right, pc->Width()) << i;
      // Every tab is found where it is drawn.
      EXPECT_EQ(pc->IndexOfTabAt((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2), i);
    }
    // Both coordinates are worked out before the click, while the old row layout still holds. The
    // targets run 1, 2, 0, so tabs from other rows get clicked too.
    host->Click(pc, tabCentre((active + 1) % 3).X, tabCentre((active + 1) % 3).Y);
    EXPECT_EQ(pc->ActivePageIndex(), (active + 1) % 3);
  }
}

TEST_F(PageControlTest, SheetsWithTheirControlsGoThroughFormFiles) {
  struct Case {
    const char* Name;
    // This line is placed before the sheets in the text, so the page it names or counts to does
    // not exist yet when it is read. The choice has to wait until the sheets are loaded.
    const char* Select;  // what the file says of the active page
    const char* WantActive;
  };
  const Case cases[] = {
      {"ActivePage names the second", "    ActivePage = TabSheet2\n", "TabSheet2"},
      {"an index past the pages", "    TabIndex = 7\n", "TabSheet1"},
      {"an index into the pages", "    TabIndex = 1\n", "TabSheet2"},
      {"nothing said", "", "TabSheet1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto root = std::make_unique<TForm>(nullptr);
    // The fragment under test is spliced between the control's own properties and its child
    // objects. An empty fragment leaves the text valid and tests the default page.
    readInto(AnsiString("object Form2: TForm\n"
                        "  Left = 0\n"
                        "  Top = 0\n"
                        "  Width = 320\n"
                        "  Height = 240\n"
                        "  object PageControl1: TPageControl\n"
                        "    Left = 8\n"
                        "    Top = 8\n"
                        "    Width = 289\n"
                        "    Height = 193\n") +
                 c.Select +
                 "    TabOrder = 0\n"
                 "    object TabSheet1: TTabSheet\n"
                 "      Caption = 'First'\n"
                 "      object Button1: TButton\n"
                 "        Left = 16\n"
                 "        Top = 16\n"
                 "        Width = 75\n"
                 "        Height = 25\n"
                 "        Caption = 'One'\n"
                 "        TabOrder = 0\n"
                 "      end\n"
                 "    end\n"
                 "    object TabSheet2: TTabSheet\n"
                 "      Caption = 'Second'\n"
                 "      ImageIndex = 1\n"
                 "      object Edit1: TEdit\n"
                 "        Left = 16\n"
                 "        Top = 16\n"
                 "        Width = 121\n"
                 "        Height = 21\n"
                 "        TabOrder = 0\n"
                 "        Text = 'two'\n"
                 "      end\n"
                 "    end\n"
                 "  end\n"
                 "end\n",
             root.get());
    auto* p = dynamic_cast<TPageControl*>(root->FindComponent("PageControl1"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->PageCount(), 2);
    EXPECT_EQ(p->Pages(0)->Name(), "TabSheet1");
    EXPECT_EQ(p->Pages(1)->Caption(), "Second");
    EXPECT_EQ(p->Pages(1)->ImageIndex(), 1);
    ASSERT_NE(p->ActivePage(), nullptr);
    // Index 7 with two pages falls back to the first sheet, the same result as saying nothing.
    EXPECT_EQ(p->ActivePage()->Name(), c.WantActive);
    EXPECT_EQ(root->FindComponent("Button1")->GetParentComponent(), p->Pages(0));
    EXPECT_EQ(root->FindComponent("Edit1")->GetParentComponent(), p->Pages(1));
    // Loading must leave one sheet visible, even before the form is shown.
    for (Integer i = 0; i < 2; ++i) EXPECT_EQ(p->Pages(i)->Visible(), p->Pages(i) == p->ActivePage());
    root->Show();
    EXPECT_NE(host->Screenshot(root.get()), nullptr);
    // Written back, the file names the page that shows and holds the sheets in order.
    const AnsiString text = toText(root.get());
    // ActivePage is written whichever way the input chose the page, even when it chose none, and
    // the index properties stay out of the file.
    EXPECT_NE(text.find(AnsiString("ActivePage = ") + c.WantActive), AnsiString::npos) << text;
    EXPECT_EQ(text.find("TabIndex"), AnsiString::npos);
    EXPECT_EQ(text.find("PageIndex"), AnsiString::npos);
    EXPECT_LT(text.find("object TabSheet1"), text.find("object TabSheet2"));
    EXPECT_LT(text.find("object TabSheet2"), text.find("object Edit1"));
    auto again = std::make_unique<TForm>(nullptr);
    readInto(text, again.get());
    // Compared with the first output, not the input, because writing may normalise the text.
    // Reading and writing once more must change nothing.
    EXPECT_EQ(toText(again.get()), text);
  }
}

// Follows the page list through a delete, a move and a detach, with each step building on the one
// before.
TEST_F(PageControlTest, FreeingSheetsKeepsAPageShowing) {
  pc->SetActivePageIndex(1);
  // Deleting the active Second leaves First and Third. Third moves down to index 1 and becomes the
  // active page.
  delete pc->Pages(1);
  ASSERT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  EXPECT_TRUE(pc->Pages(1)->Visible());
  // Moving First to index 1 swaps the two, giving Third, First.
  pc->Pages(0)->SetPageIndex(1);
  EXPECT_EQ(pc->Pages(1)->Caption(), "First");
  EXPECT_EQ(pc->Pages(0)->Caption(), "Third");
  // Detaching takes Third out of the control without freeing it; the form still owns it. First is
  // then the one page left and must be active.
  pc->Pages(0)->SetPageControl(nullptr);
  EXPECT_EQ(pc->PageCount(), 1);
  EXPECT_EQ(pc->ActivePage()->Caption(), "First");
}

}  // namespace

namespace {

TEST_F(PageControlTest, TabsStandOnTheirSideAndAnswerClicks) {
  for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight}) {
    SCOPED_TRACE(static_cast<int>(pos));
    pc->SetTabPosition(pos);
    pc->SetActivePageIndex(0);
    const TRect d = pc->DisplayRect();
    EXPECT_EQ(pc->ActivePage()->BoundsRect(), d);
    TRect prev{};
    for (Integer i = 0; i < 3; ++i) {
      const TRect t = pc->TabRect(i);
      ASSERT_GT(t.Width(), 0);
      // Outside the page on the tabs' side, in order along it.
      switch (pos) {
        case tpTop: EXPECT_LT(t.Top, d.Top); break;
        case tpBottom: EXPECT_GT(t.Bottom, d.Bottom); break;
        case tpLeft: EXPECT_LT(t.Left, d.Left); break;
        case tpRight: EXPECT_GT(t.Right, d.Right); break;
      }
      if (i > 0) {
        // Tabs on the left or right are stacked downwards, so order is checked by Top and Bottom
        // there and by Left and Right otherwise.
        const bool side = pos == tpLeft || pos == tpRight;
        // Neighbours may overlap by up to two pixels: if the previous tab ends at 50, the next may
        // start at 48.
        EXPECT_GE(side ? t.Top : t.Left, (side ? prev.Bottom : prev.Right) - 2) << i;
      }
      prev = t;
    }
    host->Click(pc, tabCentre(2).X, tabCentre(2).Y);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
  }
}

// A tab's caption marks its accelerator with '&': the tab is as wide as the caption without it
// and shows an underline, not the '&'.
TEST_F(PageControlTest, AnAcceleratorInATabCaptionIsUnderlinedNotShown) {
  // Counts pure black pixels, which stand for caption ink. The margins leave out the tab's border
  // lines, which could be dark as well.
  auto darkIn = [&](TRect R) {
    int n = 0;
    for (Integer y = R.Top + 2; y < R.Bottom - 1; ++y)
      for (Integer x = R.Left + 2; x < R.Right - 2; ++x) n += at(x, y) == clBlack;
    return n;
  };
  const TRect plain = pc->TabRect(1);
  // Must be counted before the caption changes, as each reading looks at the screen as it is now.
  const int plainDark = darkIn(plain);
  pc->Pages(1)->SetCaption("&Second");
  const TRect marked = pc->TabRect(1);
  EXPECT_EQ(marked.Width(), plain.Width());
  const int markedDark = darkIn(marked);
  // The two limits allow 1 to 11 extra black pixels: with 60 before, 61 to 71 pass. That is room
  // for a short underline but not for a further character.
  EXPECT_GT(markedDark, plainDark);       // the underline
  EXPECT_LT(markedDark, plainDark + 12);  // and no '&' glyph
}
}  // namespace
