// The list box used as a user and a program would: the item messages, selection in its three
// modes, keys, the wheel, the scroll bars, owner drawing, and painting that only touches the
// rows in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/winapi/WinUser.h"

using namespace vcl;

namespace {

class TCountingListBox : public TListBox {
 public:
  explicit TCountingListBox(TComponent* AOwner) : TListBox(AOwner) {}
  std::vector<Integer> Drawn;
  std::vector<UINT> Messages;

 protected:
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override {
    Drawn.push_back(Index);
    TListBox::DrawItem(Index, Rect, State);
  }
  void Dispatch(TMessage& M) override {
    if (M.Msg >= LB_ADDSTRING && M.Msg <= LB_ITEMFROMPOINT) Messages.push_back(M.Msg);
    TListBox::Dispatch(M);
  }
};

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 250);
    box = new TCountingListBox(form);
    box->SetParent(form);
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 150, 100);
    box->SetItemHeight(10);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }
  void fill(Integer N) {
    box->Items()->BeginUpdate();
    for (Integer i = 0; i < N; ++i) box->Items()->Add("item " + IntToStr(i));
    box->Items()->EndUpdate();
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TCountingListBox* box = nullptr;
};

TEST_F(ListBoxTest, ItemsTravelAsMessages) {
  box->Messages.clear();
  box->Items()->Add("b");
  box->Items()->Insert(0, "a");
  box->Items()->Delete(1);
  box->Items()->Clear();
  EXPECT_EQ(box->Messages, (std::vector<UINT>{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT}));
  // Bytes of any kind are kept as they are.
  AnsiString odd("a\0b\tc", 5);
  box->Items()->Add(odd);
  EXPECT_EQ(box->Items()->Strings(0), odd);
  AnsiString got;
  EXPECT_EQ(box->Perform(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&got)), 5);
  EXPECT_EQ(got, odd);
  EXPECT_EQ(box->Perform(LB_GETTEXT, 3, reinterpret_cast<LPARAM>(&got)), LB_ERR);
  EXPECT_THROW(box->Items()->Delete(5), Exception);
  EXPECT_THROW(box->Items()->Insert(9, "x"), Exception);
}

TEST_F(ListBoxTest, ItemsOutliveTheWindow) {
  box->Items()->SetCommaText("a,b,c");
  box->SetItemIndex(1);
  box->SetParent(nullptr);
  EXPECT_EQ(box->Items()->Count(), 3);
  box->SetParent(form);
  box->SetStyle(lbOwnerDrawFixed);  // makes the window again
  box->Messages.clear();
  box->SetStyle(lbStandard);
  EXPECT_EQ(box->Items()->CommaText(), "a,b,c");
  EXPECT_EQ(box->ItemIndex(), 1);
  // The new window heard each item come back.
  EXPECT_EQ(std::count(box->Messages.begin(), box->Messages.end(), LB_ADDSTRING), 3);
}

TEST_F(ListBoxTest, SortedBoxPlacesItemsWithoutRegardToCase) {
  box->SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "apple"}) box->Items()->Add(s);
  std::vector<std::string> got;
  for (Integer i = 0; i < box->Items()->Count(); ++i) got.push_back(box->Items()->Strings(i));
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
}

// An item put in at or above the selected row moves the row down; the selection stays with the
// item the user chose, never with the newcomer.
TEST_F(ListBoxTest, TheSelectionStaysWithItsItemWhenItemsComeBeforeIt) {
  const struct {
    const char* why;
    bool sorted;
    Integer insertAt;  // -1: Add
    const char* added;
    Integer wantIndex;
  } cases[] = {
      {"inserted at the selected row", false, 1, "x", 2},
      {"inserted above it", false, 0, "x", 2},
      {"inserted below it", false, 2, "x", 1},
      {"added at the end", false, -1, "x", 1},
      {"a sorted Add landing on the selected row", true, -1, "b", 2},
      {"a sorted Add landing below it", true, -1, "d", 1},
  };
  for (const auto& c : cases) {
    box->Items()->Clear();
    box->SetSorted(c.sorted);
    box->Items()->SetCommaText(c.sorted ? "a,c,e" : "a,b,c");
    box->SetItemIndex(1);
    const AnsiString chosen = box->Items()->Strings(1);
    if (c.insertAt < 0)
      box->Items()->Add(c.added);
    else
      box->Items()->Insert(c.insertAt, c.added);
    EXPECT_EQ(box->ItemIndex(), c.wantIndex) << c.why;
    ASSERT_GE(box->ItemIndex(), 0) << c.why;
    EXPECT_EQ(box->Items()->Strings(box->ItemIndex()), chosen) << c.why;
  }
  box->SetSorted(false);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScroll) {
  fill(50);
  form->SetActiveControl(box);
  box->SetFocus();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  const struct {
    Word key;
    Integer index, top;
  } steps[] = {
      {VK_DOWN, 0, 0},  {VK_DOWN, 1, 0},   {VK_NEXT, 10, 1}, {VK_END, 49, 40},
      {VK_UP, 48, 40},  {VK_PRIOR, 39, 39}, {VK_HOME, 0, 0},
  };
  for (const auto& s : steps) {
    host->PressKey(s.key);
    Application->ProcessMessages();
    EXPECT_EQ(box->ItemIndex(), s.index) << s.key;
    EXPECT_EQ(box->TopIndex(), s.top) << s.key;
  }
  EXPECT_EQ(clicks, 7);
  // Type-to-find: a letter finds the next item starting with it, quick letters a prefix.
  box->Items()->Clear();
  for (const char* s : {"Bern", "Basel", "Aarau", "Baden", "Biel"}) box->Items()->Add(s);
  box->SetItemIndex(-1);
  host->TypeText("b");
  EXPECT_EQ(box->ItemIndex(), 0);
  host->TypeText("b");
  EXPECT_EQ(box->ItemIndex(), 1);
  host->AdvanceTime(2000);
  host->TypeText("bi");
  EXPECT_EQ(box->ItemIndex(), 4);
}

TEST_F(ListBoxTest, ExtendedAndMultipleSelection) {
  fill(8);
  box->SetMultiSelect(true);
  host->Click(box, 20, 15);  // item 1
  host->Click(box, 20, 45, TShiftState{ssShift});
  Application->ProcessMessages();
  EXPECT_EQ(box->SelCount(), 4);
  EXPECT_TRUE(box->Selected(1) && box->Selected(4) && !box->Selected(5));
  host->Click(box, 20, 25, TShiftState{ssCtrl});
  EXPECT_EQ(box->SelCount(), 3);
  EXPECT_FALSE(box->Selected(2));
  host->Click(box, 20, 65);
  EXPECT_EQ(box->SelCount(), 1);
  EXPECT_TRUE(box->Selected(6));
  // Without extended selection every click toggles its item, and so does the space key.
  box->SetExtendedSelect(false);
  box->Perform(LB_SETSEL, 0, -1);
  host->Click(box, 20, 5);
  host->Click(box, 20, 15);
  EXPECT_EQ(box->SelCount(), 2);
  host->TypeText(" ");
  EXPECT_EQ(box->SelCount(), 1);
  EXPECT_EQ(box->Perform(LB_GETSELCOUNT, 0, 0), 1);
}

TEST_F(ListBoxTest, WheelAndScrollBars) {
  fill(100);
  EXPECT_TRUE(box->ScrollBarShown(SB_VERT));
  EXPECT_EQ(box->ClientWidth(), 150 - 16);
  EXPECT_FALSE(box->ScrollBarShown(SB_HORZ));
  box->Perform(WM_MOUSEWHEEL, MakeWParam(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(box->TopIndex(), 3);
  box->Perform(WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA * 2), 0);
  EXPECT_EQ(box->TopIndex(), 0);
  // Through the host: the focused list takes the wheel, half notches add up.
  box->SetFocus();
  host->MouseWheel(box, 20, 20, -WHEEL_DELTA / 2);
  EXPECT_EQ(box->TopIndex(), 0);
  host->MouseWheel(box, 20, 20, -WHEEL_DELTA / 2);
  EXPECT_EQ(box->TopIndex(), 3);
  box->SetTopIndex(0);
  // The down arrow of the bar, then a drag of its thumb to the bottom.
  host->Click(box, 150 - 8, 100 - 8);
  EXPECT_EQ(box->TopIndex(), 1);
  host->MouseDown(box, 150 - 8, 16 + 2);
  host->MouseMove(box, 150 - 8, 200, TShiftState{ssLeft});
  host->MouseUp(box, 150 - 8, 200);
  EXPECT_EQ(box->TopIndex(), 90);
  EXPECT_FALSE(box->MouseCapture());
  // The horizontal extent: a bar appears with the horizontal-scroll style once shown.
  EXPECT_TRUE(ShowScrollBar(box->Handle(), SB_HORZ, true));
  SendMessage(box->Handle(), LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_TRUE(box->ScrollBarShown(SB_HORZ));
  box->Perform(WM_HSCROLL, MakeWParam(SB_PAGERIGHT, 0), 0);
  EXPECT_EQ(GetScrollPos(box->Handle(), SB_HORZ), box->ClientWidth());
  EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), box->TopIndex());
  SendMessage(box->Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
  EXPECT_EQ(GetScrollPos(box->Handle(), SB_HORZ), 0);
  ShowScrollBar(box->Handle(), SB_HORZ, false);
  EXPECT_FALSE(box->ScrollBarShown(SB_HORZ));
}

TEST_F(ListBoxTest, ItemGeometryAndOwnerDrawing) {
  fill(20);
  box->SetTopIndex(5);
  EXPECT_EQ(box->ItemAtPos(TPoint{3, 25}, true), 7);
  EXPECT_EQ(box->ItemRect(7), (TRect{0, 20, box->ClientWidth(), 30}));
  box->SetTopIndex(15);
  EXPECT_EQ(box->TopIndex(), 10);  // the last page fills the view
  EXPECT_EQ(box->ItemAtPos(TPoint{3, 500}, true), -1);
  EXPECT_EQ(box->ItemAtPos(TPoint{3, 500}, false), 20);
  // Variable heights: each row asks for its own.
  box->SetStyle(lbOwnerDrawVariable);
  box->OnMeasureItem = [](TWinControl*, Integer I, Integer& H) { H = I % 2 == 0 ? 10 : 30; };
  std::vector<Integer> drawn;
  box->OnDrawItem = [&](TWinControl*, Integer I, TRect R, TOwnerDrawState) { drawn.push_back(R.Top), (void)I; };
  box->SetTopIndex(0);
  box->Repaint();
  EXPECT_EQ(drawn, (std::vector<Integer>{0, 10, 40, 50, 80, 90}));
  EXPECT_EQ(box->ItemAtPos(TPoint{3, 45}, true), 2);
  EXPECT_EQ(box->ItemAtPos(TPoint{3, 55}, true), 3);
  EXPECT_EQ(box->Perform(LB_GETITEMHEIGHT, 1, 0), 30);
  // Several columns: items flow down, then across.
  box->SetStyle(lbStandard);
  box->SetColumns(3);
  EXPECT_EQ(box->ItemAtPos(TPoint{box->ClientWidth() / 3 + 2, 5}, true), box->VisibleRows());
}

TEST_F(ListBoxTest, PaintingTouchesOnlyTheRowsInView) {
  box->SetStyle(lbOwnerDrawFixed);
  fill(100000);
  box->SetTopIndex(99990);
  box->Drawn.clear();
  box->Repaint();
  EXPECT_EQ(box->Drawn.size(), 10u);
  EXPECT_EQ(box->Drawn.front(), 99990);
  box->SetItemIndex(99995);
  // The thumb reaches positions beyond the 16 bits of a scroll message.
  // The thumb sits at the bottom of the track (16 + 60, 8 long).
  host->MouseDown(box, 150 - 8, 80);
  host->MouseMove(box, 150 - 8, -20, TShiftState{ssLeft});
  EXPECT_EQ(box->TopIndex(), 0);
  host->MouseMove(box, 150 - 8, 70, TShiftState{ssLeft});
  EXPECT_GT(box->TopIndex(), 80000);
  EXPECT_LT(box->TopIndex(), 86000);
  const Integer dragged = box->TopIndex();
  host->MouseUp(box, 150 - 8, 70);
  EXPECT_EQ(box->TopIndex(), dragged);
  box->SetTopIndex(99990);
  auto px = form->Snapshot();
  EXPECT_EQ(px->GetPixel(130, 55), ColorToRGB(clHighlight));
  EXPECT_EQ(px->GetPixel(130, 45), ColorToRGB(clWindow));
}

}  // namespace
