// The grids used as a user and a program would: geometry with lines, painting that visits only
// the cells in view, keys, the mouse (selection and sizing by the dividers), both scroll bars and
// the wheel, the in-place editor, the string grid's columns, rows and objects, and form files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Grids.h"

using namespace vcl;

namespace {

class TCountingGrid : public TStringGrid {
 public:
  explicit TCountingGrid(TComponent* AOwner) : TStringGrid(AOwner) {}
  std::vector<std::pair<Longint, Longint>> Drawn;
  using TCustomGrid::InvalidateGrid;

 protected:
  void DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) override {
    Drawn.push_back({ACol, ARow});
    TStringGrid::DrawCell(ACol, ARow, ARect, AState);
  }
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    grid = new TCountingGrid(form);
    grid->SetParent(form);
    grid->SetBorderStyle(bsNone);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(20);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }
  void paint() {
    grid->Drawn.clear();
    grid->InvalidateGrid();
    Application->ProcessMessages();
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TCountingGrid* grid = nullptr;
};

TEST_F(GridTest, CellsLieAfterTheLinesOfTheCellsBefore) {
  grid->SetColWidths(1, 30);
  grid->SetRowHeights(0, 10);
  // Column 0 is 50 wide plus a 1-pixel line, column 1 starts at 51 and is 30 wide.
  EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, 50, 10}));
  EXPECT_EQ(grid->CellRect(1, 1), (TRect{51, 11, 81, 31}));
  EXPECT_EQ(grid->CellRect(2, 2), (TRect{82, 32, 132, 52}));
  grid->SetGridLineWidth(3);
  EXPECT_EQ(grid->CellRect(2, 2), (TRect{86, 36, 136, 56}));
  grid->SetOptions(TGridOptions{});  // no lines at all: no room is kept for them
  EXPECT_EQ(grid->CellRect(2, 2), (TRect{80, 30, 130, 50}));
  // A point on a line belongs to the cell before it; outside the cells is -1.
  grid->SetOptions(TGridOptions{goVertLine, goHorzLine});
  grid->SetGridLineWidth(1);
  EXPECT_EQ(grid->MouseCoord(50, 5), (TGridCoord{0, 0}));
  EXPECT_EQ(grid->MouseCoord(51, 11), (TGridCoord{1, 1}));
  EXPECT_EQ(grid->MouseCoord(299, 199).X, -1);  // right of the fifth column
  EXPECT_THROW(grid->SetColWidths(5, 10), EInvalidGridOperation);
  EXPECT_THROW(grid->RowHeights(-1), EInvalidGridOperation);
}

TEST_F(GridTest, PaintingOneScreenCostsTheSameForAHundredAndAMillionRows) {
  std::vector<size_t> counts;
  for (Longint rows : {100, 1000000}) {
    grid->SetRowCount(rows);
    grid->SetTopRow(rows / 2);
    paint();
    counts.push_back(grid->Drawn.size());
    std::set<Longint> seen;
    for (auto& [c, r] : grid->Drawn) seen.insert(r);
    // The fixed row and the rows from the top row down to the bottom of the client area.
    EXPECT_TRUE(seen.count(0));
    EXPECT_TRUE(seen.count(grid->TopRow()));
    EXPECT_FALSE(seen.count(grid->TopRow() - 1));
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_LE(counts[1], 5u * 11u);
  // The last row can be scrolled to and shown wholly.
  grid->SetRow(999999);
  EXPECT_EQ(grid->Row(), 999999);
  TRect last = grid->CellRect(1, 999999);
  EXPECT_GT(last.Height(), 0);
  EXPECT_LE(last.Bottom, grid->ClientHeight());
}

TEST_F(GridTest, KeysMoveTheCurrentCellAndScroll) {
  grid->SetColCount(10);
  grid->SetRowCount(50);
  grid->SetFocus();
  struct Step {
    Word key;
    TShiftState shift;
    Longint col, row;
  };
  const std::vector<Step> steps{
      {VK_DOWN, {}, 1, 2},  {VK_RIGHT, {}, 2, 2},        {VK_END, {}, 9, 2},  {VK_HOME, {}, 1, 2},
      {VK_UP, {}, 1, 1},    {VK_UP, {}, 1, 1},           {VK_LEFT, {}, 1, 1},  // fixed cells are never current
      {VK_END, {ssCtrl}, 1, 49}, {VK_HOME, {ssCtrl}, 1, 1},
  };
  for (const Step& s : steps) {
    host->PressKey(s.key, s.shift);
    EXPECT_EQ(grid->Col(), s.col) << "key " << s.key;
    EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
  }
  // A page down moves by the rows in view and scrolls them.
  const Longint page = grid->VisibleRowCount();
  host->PressKey(VK_NEXT);
  EXPECT_EQ(grid->Row(), 1 + page);
  EXPECT_EQ(grid->TopRow(), 1 + page);
  host->PressKey(VK_END, {ssCtrl});
  EXPECT_EQ(grid->TopRow(), 50 - grid->VisibleRowCount());
  // Shift extends a range; without goRangeSelect it only moves.
  host->PressKey(VK_HOME, {ssCtrl});
  host->PressKey(VK_DOWN, {ssShift});
  host->PressKey(VK_RIGHT, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
  grid->SetOptions(grid->Options() - TGridOptions{goRangeSelect});
  host->PressKey(VK_DOWN, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
  // Tab moves along the row and wraps only with goTabs.
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->SetCol(9);
  host->PressKey(VK_TAB);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 4);
  host->PressKey(VK_TAB, {ssShift});
  EXPECT_EQ(grid->Col(), 9);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridTest, RowSelectSelectsWholeRows) {
  grid->SetOptions(TGridOptions{goRowSelect, goRangeSelect});
  grid->SetFocus();
  host->PressKey(VK_DOWN, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 4, 2}));
}

TEST_F(GridTest, SelectCellCanRefuseAMove) {
  grid->OnSelectCell = [](TObject*, Longint ACol, Longint, bool& CanSelect) { CanSelect = ACol != 3; };
  grid->SetFocus();
  host->PressKey(VK_RIGHT);
  host->PressKey(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 2);
  host->Click(grid, 51 * 3 + 10, 21 + 5);
  EXPECT_EQ(grid->Col(), 2);
  host->Click(grid, 51 * 4 + 10, 21 * 2 + 5);
  EXPECT_EQ(grid->Col(), 4);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridTest, MouseSelectsARangeByDragging) {
  host->MouseDown(grid, 51 + 5, 21 + 5);
  host->MouseMove(grid, 51 * 3 + 5, 21 * 3 + 5, {ssLeft});
  host->MouseUp(grid, 51 * 3 + 5, 21 * 3 + 5);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 3}));
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 3);
  // Shift-click extends from the anchor.
  host->Click(grid, 51 * 2 + 5, 21 * 2 + 5);
  host->Click(grid, 51 * 4 + 5, 21 * 4 + 5, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 4, 4}));
  // A click on a fixed cell selects nothing.
  host->Click(grid, 5, 5);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 2, 4, 4}));
}

TEST_F(GridTest, DividersInTheFixedCellsSizeColumnsAndRows) {
  // Without the options a press on the divider is a press on a cell.
  host->MouseDown(grid, 100, 5);
  host->MouseMove(grid, 130, 5, {ssLeft});
  host->MouseUp(grid, 130, 5);
  EXPECT_EQ(grid->ColWidths(1), 50);
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing, goRowSizing});
  // Column 1's right divider is at x 101 (51 + 50); dragging it 30 to the right widens it.
  host->MouseDown(grid, 101, 5);
  host->MouseMove(grid, 131, 5, {ssLeft});
  host->MouseUp(grid, 131, 5);
  EXPECT_EQ(grid->ColWidths(1), 80);
  EXPECT_EQ(grid->ColWidths(2), 50);
  // Row 2's bottom divider is at y 62 (42 + 20); drag it up by 8.
  host->MouseDown(grid, 5, 62);
  host->MouseMove(grid, 5, 54, {ssLeft});
  host->MouseUp(grid, 5, 54);
  EXPECT_EQ(grid->RowHeights(2), 12);
  // A divider among the scrollable cells sizes nothing.
  host->MouseDown(grid, 101 + 30, 40);
  host->MouseMove(grid, 200, 40, {ssLeft});
  host->MouseUp(grid, 200, 40);
  EXPECT_EQ(grid->ColWidths(1), 80);
}

TEST_F(GridTest, ScrollBarsAndWheelMoveTheTopRowAndLeftColumn) {
  grid->SetRowCount(200000);
  grid->SetColCount(20);
  Application->ProcessMessages();
  EXPECT_TRUE(grid->ScrollBarShown(SB_VERT));
  EXPECT_TRUE(grid->ScrollBarShown(SB_HORZ));
  host->MouseWheel(grid, 50, 50, -WHEEL_DELTA);
  EXPECT_EQ(grid->TopRow(), 4);
  host->MouseWheel(grid, 50, 50, WHEEL_DELTA * 2);
  EXPECT_EQ(grid->TopRow(), 1);
  host->MouseWheel(grid, 50, 50, -WHEEL_DELTA, {ssShift});
  EXPECT_EQ(grid->LeftCol(), 4);
  grid->Perform(WM_VSCROLL, MakeWParam(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(grid->TopRow(), 2);
  grid->Perform(WM_HSCROLL, MakeWParam(SB_LINEUP, 0), 0);
  EXPECT_EQ(grid->LeftCol(), 3);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 1);
  EXPECT_EQ(grid->GetScrollPos(SB_HORZ), 2);
  // Dragging the thumb half way down reaches rows past 16 bits.
  grid->SetTopRow(1);
  const Integer bx = grid->ClientWidth() + 8;
  host->MouseDown(grid, bx, 20);
  host->MouseMove(grid, bx, 20 + (grid->ClientHeight() - 32 - 8) / 2, {ssLeft});
  host->MouseUp(grid, bx, 20 + (grid->ClientHeight() - 32 - 8) / 2);
  EXPECT_GT(grid->TopRow(), 95000);
  EXPECT_LT(grid->TopRow(), 105000);
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), grid->TopRow() - 1);
  // The arrow at the bottom of the bar steps one row.
  const Longint top = grid->TopRow();
  host->Click(grid, bx, grid->ClientHeight() - 4);
  EXPECT_EQ(grid->TopRow(), top + 1);
  grid->Perform(WM_VSCROLL, MakeWParam(SB_BOTTOM, 0), 0);
  EXPECT_EQ(grid->TopRow(), 200000 - grid->VisibleRowCount());
  // A page moves by the cells in view; a thumb position counts from the first scrolling cell.
  grid->SetTopRow(10);
  grid->Perform(WM_VSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(grid->TopRow(), 10 + grid->VisibleRowCount());
  grid->Perform(WM_VSCROLL, MakeWParam(SB_PAGEUP, 0), 0);
  EXPECT_EQ(grid->TopRow(), 10);
  grid->SetLeftCol(1);
  grid->Perform(WM_HSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(grid->LeftCol(), 1 + grid->VisibleColCount());
  grid->Perform(WM_HSCROLL, MakeWParam(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(grid->LeftCol(), 8);
  grid->Perform(WM_HSCROLL, MakeWParam(SB_TOP, 0), 0);
  EXPECT_EQ(grid->LeftCol(), 1);
  // A grid that fits shows no bars and lets the wheel go on to its parent.
  grid->SetRowCount(3);
  grid->SetColCount(3);
  EXPECT_FALSE(grid->ScrollBarShown(SB_VERT));
  EXPECT_FALSE(grid->ScrollBarShown(SB_HORZ));
  EXPECT_EQ(grid->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<Word>(-WHEEL_DELTA)), 0), 0);
}

TEST_F(GridTest, TypingEditsTheCellInPlace) {
  std::vector<std::string> sets;
  grid->OnSetEditText = [&](TObject*, Longint C, Longint R, const AnsiString& V) {
    sets.push_back(std::to_string(C) + "," + std::to_string(R) + "=" + V);
  };
  grid->SetCells(1, 1, "old");
  grid->SetFocus();
  // Without goEditing typing does nothing.
  host->TypeText("x");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "old");
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  host->TypeText("ab");
  ASSERT_TRUE(grid->EditorMode());
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid->InplaceEditor()->Focused());
  EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(1, 1));
  EXPECT_EQ(grid->Cells(1, 1), "ab");
  EXPECT_EQ(sets, (std::vector<std::string>{"1,1=a", "1,1=ab"}));
  // Escape gives the cell its old text back and leaves editing.
  host->PressKey(VK_ESCAPE);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "old");
  EXPECT_TRUE(grid->Focused());
  // F2 edits the current text; Enter keeps it; the arrow keys move to the next cell.
  host->PressKey(0x71);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "old");
  host->PressKey(VK_END);
  host->TypeText("er");
  host->PressKey(VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "older");
  host->TypeText("z");
  host->PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Cells(1, 1), "z");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_TRUE(grid->Focused());
  // The text shown to edit comes through OnGetEditText.
  grid->OnGetEditText = [](TObject*, Longint, Longint, AnsiString& V) { V = "<" + V + ">"; };
  grid->SetCells(1, 2, "v");
  host->PressKey(0x71);
  EXPECT_EQ(grid->InplaceEditor()->Text(), "<v>");
}

TEST_F(GridTest, AlwaysShowEditorFollowsTheCurrentCell) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
  grid->SetCells(2, 1, "b");
  grid->SetFocus();
  ASSERT_TRUE(grid->EditorMode());
  host->PressKey(VK_RIGHT);  // the caret is at the end of an empty text: the grid moves
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "b");
  EXPECT_EQ(grid->InplaceEditor()->BoundsRect(), grid->CellRect(2, 1));
  host->PressKey(VK_RETURN);
  EXPECT_TRUE(grid->EditorMode());
}

TEST_F(GridTest, ColumnsRowsAndObjectsAreViewsOfTheCells) {
  TObject tag;
  grid->Cols(2)->SetStrings(3, "c3");
  grid->Rows(1)->SetStrings(4, "r4");
  grid->Rows(1)->SetObjects(0, &tag);
  EXPECT_EQ(grid->Cells(2, 3), "c3");
  EXPECT_EQ(grid->Cells(4, 1), "r4");
  EXPECT_EQ(grid->Objects(0, 1), &tag);
  EXPECT_EQ(grid->Cols(2)->Count(), 5);
  TStringList l;
  l.Add("a");
  l.Add("b");
  grid->SetRows(0, &l);
  EXPECT_EQ(grid->Cells(0, 0), "a");
  EXPECT_EQ(grid->Cells(1, 0), "b");
  EXPECT_EQ(grid->Cells(2, 0), "");
  EXPECT_EQ(grid->Rows(0)->Text(), "a\r\nb\r\n\r\n\r\n\r\n");
  EXPECT_THROW(grid->Cols(5), EInvalidGridOperation);
  EXPECT_THROW(grid->SetCells(0, 5, "x"), EInvalidGridOperation);
  // Shrinking the grid drops what lay outside.
  grid->SetColCount(3);
  grid->SetColCount(5);
  EXPECT_EQ(grid->Cells(4, 1), "");
  EXPECT_EQ(grid->Cells(2, 3), "c3");
}

TEST_F(GridTest, PaintShowsFixedCellsSelectionLinesAndText) {
  grid->SetCells(2, 2, "W");
  grid->SetSelection(TGridRect{1, 1, 2, 1});
  auto shot = host->Screenshot(form);
  TCanvas* c = shot->Canvas();
  EXPECT_EQ(c->Pixels(25, 15) & 0xFFFFFF, TColor(0xC0C0C0));  // fixed cell
  EXPECT_EQ(c->Pixels(50, 15) & 0xFFFFFF, TColor(0x000000));  // fixed line
  EXPECT_EQ(c->Pixels(101, 30), TColor(0xC0C0C0));            // line between scrollable cells
  EXPECT_EQ(c->Pixels(75, 30), TColor(0x800000));             // selected
  EXPECT_EQ(c->Pixels(130, 35), TColor(0xFFFFFF));            // the current cell of a focused grid
  EXPECT_EQ(c->Pixels(130, 50), TColor(0xFFFFFF));            // unselected cell
  bool text = false;
  for (Integer y = 44; y < 62; ++y)
    for (Integer x = 104; x < 150; ++x) text = text || c->Pixels(x, y) == TColor(0);
  EXPECT_TRUE(text);
  // Right of the last column the grid's colour.
  EXPECT_EQ(c->Pixels(270, 150), TColor(0xFFFFFF));
}

TEST_F(GridTest, FormFilesKeepColumnWidthsAndRowHeights) {
  grid->SetName("Grid1");
  form->SetName("Form1");
  grid->SetColCount(4);
  grid->SetRowCount(3);
  grid->SetFixedCols(2);
  grid->SetOptions(TGridOptions{goEditing, goColSizing});
  grid->SetColWidths(3, 77);
  grid->SetRowHeights(1, 9);
  TMemoryStream s;
  WriteComponentText(form, s);
  AnsiString text(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  EXPECT_NE(text.find("ColWidths = ("), AnsiString::npos) << text;
  EXPECT_NE(text.find("RowHeights = ("), AnsiString::npos) << text;
  EXPECT_EQ(text.find("AutoScroll"), AnsiString::npos) << text;
  auto back = std::make_unique<TForm>(nullptr);
  s.SetPosition(0);
  ReadComponent(s, back.get());
  auto* g = dynamic_cast<TStringGrid*>(back->FindComponent("Grid1"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->FixedCols(), 2);
  EXPECT_EQ(g->Options(), (TGridOptions{goEditing, goColSizing}));
  EXPECT_EQ(g->ColWidths(3), 77);
  EXPECT_EQ(g->ColWidths(2), 50);
  EXPECT_EQ(g->RowHeights(1), 9);
  EXPECT_EQ(g->RowHeights(0), 20);
  // Sizes at their defaults are not written.
  auto plain = std::make_unique<TForm>(nullptr);
  plain->SetName("F");
  auto* p = new TStringGrid(plain.get());
  p->SetParent(plain.get());
  p->SetName("G");
  TMemoryStream s2;
  WriteComponentText(plain.get(), s2);
  AnsiString t2(static_cast<const char*>(s2.Memory()), static_cast<size_t>(s2.Size()));
  EXPECT_EQ(t2.find("ColWidths"), AnsiString::npos);
  EXPECT_EQ(t2.find("RowHeights"), AnsiString::npos);
}

TEST_F(GridTest, DrawGridHandsEachCellInViewToOnDrawCell) {
  auto* g = new TDrawGrid(form);
  g->SetParent(form);
  g->SetBorderStyle(bsNone);
  g->SetBounds(0, 0, 200, 100);
  g->SetDefaultColWidth(40);
  g->SetDefaultRowHeight(20);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetSelection(TGridRect{1, 1, 2, 2});
  g->SetFocus();
  struct Call {
    Longint c, r;
    TRect rect;
    TGridDrawState state;
  };
  std::vector<Call> calls;
  g->OnDrawCell = [&](TObject* Sender, Longint C, Longint R, TRect Rect, TGridDrawState State) {
    EXPECT_EQ(Sender, g);
    calls.push_back({C, R, Rect, State});
    // The handler paints on the grid's canvas.
    g->Canvas()->Brush()->SetColor(clRed);
    if (C == 2 && R == 1) g->Canvas()->FillRect(Rect);
  };
  host->Screenshot(form);
  calls.clear();
  g->Invalidate();
  auto shot = host->Screenshot(form);
  std::set<std::pair<Longint, Longint>> cells;
  for (const Call& k : calls) cells.insert({k.c, k.r});
  ASSERT_EQ(cells.size(), 9u);
  auto at = [&](Longint C, Longint R) {
    for (const Call& k : calls)
      if (k.c == C && k.r == R) return k;
    return Call{-1, -1, {}, {}};
  };
  EXPECT_EQ(at(0, 0).state, (TGridDrawState{gdFixed}));
  EXPECT_EQ(at(1, 0).state, (TGridDrawState{gdFixed}));
  EXPECT_EQ(at(2, 2).state, (TGridDrawState{gdFocused}));  // the current cell of a focused grid
  EXPECT_EQ(at(1, 2).state, (TGridDrawState{gdSelected}));
  EXPECT_EQ(at(2, 1).rect, (TRect{82, 21, 122, 41}));
  EXPECT_EQ(shot->Canvas()->Pixels(100, 30), clRed);
  // The handler fills every cell; with default drawing the grid still marks the focused cell,
  // without it the cells are the handler's alone.
  g->OnDrawCell = [&](TObject*, Longint, Longint, TRect Rect, TGridDrawState) {
    g->Canvas()->Brush()->SetColor(clLime);
    g->Canvas()->FillRect(Rect);
  };
  auto topEdgeAllLime = [&] {
    g->Invalidate();
    auto s = host->Screenshot(form);
    bool all = true;
    for (Integer x = 82; x < 122; ++x) all = all && s->Canvas()->Pixels(x, 42) == clLime;
    return all;
  };
  EXPECT_FALSE(topEdgeAllLime());
  g->SetDefaultDrawing(false);
  EXPECT_TRUE(topEdgeAllLime());
}

}  // namespace
