/*
 * Draws, scrolls and edits a table of cells whose leading fixed rows and columns stay put while
 * the rest scroll. Positions are running sums that start from FTopLeft, the first scrolling cell,
 * so painting, mouse hits and the editor's place agree. Cell moves by mouse or keyboard go through
 * moveCurrent, which asks SelectCell, closes the editor, sets FCurrent and FAnchor and scrolls.
 * One in-place edit, made on demand, lies over the current cell and passes each change to
 * SetEditText; the string grid stores it in a sparse map. After sizes, counts or options change,
 * the picture, the bars and the editor must be refreshed together.
 */
#include "platform/stdctrls/Grids.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"

namespace vcl {

namespace {
constexpr Word kVK_F2 = 0x71;
// How near a divider (in pixels, either side) a press in the fixed cells starts sizing.
constexpr Integer kSizingSlack = 2;
// One wheel notch moves this many rows, or this many columns when the wheel scrolls sideways.
constexpr Integer kWheelRows = 3;
const char* const kIndexError = "Grid index out of range";
}  // namespace

// ---- the in-place editor ----

TInplaceEdit::TInplaceEdit(TCustomGrid* Grid) : TCustomEdit(Grid), FGrid(Grid) {
  // The edit starts hidden and without a border because placeEditor gives it exactly the cell's
  // rectangle. It is no tab stop: focus reaches it through ShowEditor, not through the form's tab
  // order.
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetVisible(false);
}

// The edit claims the keys its KeyDown acts on. Tab is asked for just with goTabs, the same
// condition under which KeyDown hands it to the grid.
void TInplaceEdit::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  if (FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

// The inherited handler runs first, so a key it sets to 0 matches no case below. Vertical moves go
// to the grid, while Left and Right do so just when the caret cannot move further: in "abc" with
// the caret at 3, Right goes to the next cell, with the caret at 1 it moves within the text.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  TControlRef self(this);
  const Integer len = static_cast<Integer>(Text().size());
  auto toGrid = [&] {
    // The grid may close or reload this edit while it handles the key, so nothing of the edit is
    // touched afterwards. Clearing the caller's Key marks it as used.
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  };
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: toGrid(); break;
    case VK_LEFT:
      if (SelLength() == 0 && SelStart() == 0) toGrid();
      break;
    case VK_RIGHT:
      if (SelLength() == 0 && SelStart() >= len) toGrid();
      break;
    case VK_TAB:
      if (FGrid->Options().Contains(goTabs)) toGrid();
      break;
    case VK_RETURN:
      // Nothing has to be stored on Return, because Change has already passed every edit on to the
      // grid. With goAlwaysShowEditor the edit stays open and its text is selected, so the next
      // typed character replaces it.
      Key = 0;
      if (FGrid->Options().Contains(goAlwaysShowEditor))
        SelectAll();
      else
        FGrid->HideEditor();
      break;
    case VK_ESCAPE:
      Key = 0;
      // The cell gets back the text it had when editing began.
      if (Text() != FGrid->FEditOriginal) SetText(FGrid->FEditOriginal);
      // Putting the old text back can reach user handlers through Change and SetEditText, and one
      // of them may destroy this edit.
      if (!self) return;
      if (FGrid->Options().Contains(goAlwaysShowEditor))
        SelectAll();
      else
        FGrid->HideEditor();
      break;
    default: break;
  }
}

void TInplaceEdit::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  // These keys were dealt with in KeyDown; their characters are dropped here so that they are not
  // typed into the cell.
  if (Key == '\r' || Key == '\x1b' || Key == '\t') Key = 0;
}

void TInplaceEdit::Change() {
  TCustomEdit::Change();
  // Text goes to the current cell at each change, not when editing ends. FLoading is set while the
  // grid itself fills the edit; without the test, loading a cell would count as a user's change
  // and fire OnSetEditText.
  if (!FLoading) FGrid->SetEditText(FGrid->Col(), FGrid->Row(), Text());
}

// ---- TCustomGrid ----

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      FBars(std::make_unique<TWindowScrollBars>(this, [this](int Kind) { return barInfo(Kind); })) {
  TControlStyle s = ControlStyle();
  s.Include(csCaptureMouse);
  // The grid declares that it covers its client area itself: Paint also fills the strips beyond
  // the last column and row. With DefaultDrawing off, the background of the cells is left to
  // DrawCell.
  s.Include(csOpaque);
  s.Include(csDoubleClicks);
  SetControlStyle(s);
  SetBorderStyle(bsSingle);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// One line width holds for all columns, fixed or not, as soon as either kind of line is on. If
// just the fixed lines are on, the scrolled cells keep the same gap, and Paint fills it with the
// grid's colour.
Integer TCustomGrid::vertLineWidth() const {
  return FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine) ? FGridLineWidth : 0;
}
Integer TCustomGrid::horzLineWidth() const {
  return FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine) ? FGridLineWidth : 0;
}

// Includes the line after each fixed column: one column of 64 with a line of 1 gives 65. The test
// against FColCount matters while a form loads, when the fixed count may be the larger one and
// ColWidths would throw.
Integer TCustomGrid::fixedWidth() const {
  Integer w = 0;
  for (Integer c = 0; c < FFixedCols && c < FColCount; ++c) w += ColWidths(c) + vertLineWidth();
  return w;
}
Integer TCustomGrid::fixedHeight() const {
  Integer h = 0;
  for (Integer r = 0; r < FFixedRows && r < FRowCount; ++r) h += RowHeights(r) + horzLineWidth();
  return h;
}

void TCustomGrid::checkCol(Longint Index) const {
  if (Index < 0 || Index >= FColCount) throw EInvalidGridOperation(kIndexError);
}
void TCustomGrid::checkRow(Longint Index) const {
  if (Index < 0 || Index >= FRowCount) throw EInvalidGridOperation(kIndexError);
}

// An empty FColWidths means that every column has the default width. Once filled, it holds one
// entry per column, which sizeTo keeps in step with FColCount. RowHeights follows the same rule.
Integer TCustomGrid::ColWidths(Longint Index) const {
  checkCol(Index);
  return FColWidths.empty() ? FDefaultColWidth : FColWidths[static_cast<size_t>(Index)];
}
Integer TCustomGrid::RowHeights(Longint Index) const {
  checkRow(Index);
  return FRowHeights.empty() ? FDefaultRowHeight : FRowHeights[static_cast<size_t>(Index)];
}

// The vector is filled at the first width that differs from the default: with five columns of 64,
// setting column 2 to 100 gives 64, 64, 100, 64, 64. Negative widths become 0. The width is stored
// before the bars and the editor are updated, since both measure the columns again.
void TCustomGrid::SetColWidths(Longint Index, Integer Value) {
  checkCol(Index);
  Value = std::max(0, Value);
  if (FColWidths.empty()) {
    if (Value == FDefaultColWidth) return;
    FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
  }
  if (FColWidths[static_cast<size_t>(Index)] == Value) return;
  FColWidths[static_cast<size_t>(Index)] = Value;
  Invalidate();
  updateScrollBars();
  placeEditor();
  ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(Longint Index, Integer Value) {
  checkRow(Index);
  Value = std::max(0, Value);
  if (FRowHeights.empty()) {
    if (Value == FDefaultRowHeight) return;
    FRowHeights.assign(static_cast<size_t>(FRowCount), FDefaultRowHeight);
  }
  if (FRowHeights[static_cast<size_t>(Index)] == Value) return;
  FRowHeights[static_cast<size_t>(Index)] = Value;
  Invalidate();
  updateScrollBars();
  placeEditor();
  RowHeightsChanged();
}

void TCustomGrid::SetDefaultColWidth(Integer Value) {
  Value = std::max(0, Value);
  // Setting the same default again still has an effect when single columns were sized: their own
  // widths are dropped.
  if (Value == FDefaultColWidth && FColWidths.empty()) return;
  // A new default resets every column, as the classic grid does.
  FDefaultColWidth = Value;
  FColWidths.clear();
  Invalidate();
  updateScrollBars();
  placeEditor();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FDefaultRowHeight && FRowHeights.empty()) return;
  FDefaultRowHeight = Value;
  FRowHeights.clear();
  Invalidate();
  updateScrollBars();
  placeEditor();
  RowHeightsChanged();
}

// Both count setters end here. Sizes already set for single columns or rows survive, new ones get
// the default, and an empty size vector stays empty. The setters have made sure that both counts
// are at least 1.
void TCustomGrid::sizeTo(Longint NewCols, Longint NewRows) {
  const Longint oldCols = FColCount, oldRows = FRowCount;
  if (NewCols == oldCols && NewRows == oldRows) return;
  if (!FColWidths.empty()) FColWidths.resize(static_cast<size_t>(NewCols), FDefaultColWidth);
  if (!FRowHeights.empty()) FRowHeights.resize(static_cast<size_t>(NewRows), FDefaultRowHeight);
  FColCount = NewCols;
  FRowCount = NewRows;
  auto clampCoord = [&](TGridCoord& g) {
    // The lower bound is limited to the last column as well, since std::clamp needs a lower bound
    // no greater than the upper one. With one fixed column and three left, a current column of 4
    // becomes 2; with fixed 3 and count 2, as can happen during loading, both bounds are 1.
    g.X = std::clamp<Longint>(g.X, std::min<Longint>(FFixedCols, FColCount - 1), std::max<Longint>(0, FColCount - 1));
    g.Y = std::clamp<Longint>(g.Y, std::min<Longint>(FFixedRows, FRowCount - 1), std::max<Longint>(0, FRowCount - 1));
  };
  clampCoord(FCurrent);
  clampCoord(FAnchor);
  FTopLeft.X = std::max<Longint>(FFixedCols, std::min(FTopLeft.X, FColCount - 1));
  FTopLeft.Y = std::max<Longint>(FFixedRows, std::min(FTopLeft.Y, FRowCount - 1));
  // Called once the new counts are in place, so an override compares them with the old ones passed
  // in. The string grid drops its lost cells here, before anything is measured or painted again.
  SizeChanged(oldCols, oldRows);
  Invalidate();
  updateScrollBars();
  if (FEditorMode && (FCurrent.X < FFixedCols || FCurrent.Y < FFixedRows)) HideEditor();
  placeEditor();
}

void TCustomGrid::SetColCount(Longint Value) {
  // There is always one scrollable column beside the fixed ones.
  Value = std::max<Longint>(Value, 1);
  // The fixed columns must shrink first, so that sizeTo finds fewer fixed columns than columns.
  // With 3 fixed and a new count of 2, the fixed count becomes 1 and then the count 2.
  // SetFixedCols still checks against the old, larger count and accepts this.
  if (Value <= FFixedCols) SetFixedCols(static_cast<Integer>(Value - 1));
  sizeTo(Value, FRowCount);
}

void TCustomGrid::SetRowCount(Longint Value) {
  Value = std::max<Longint>(Value, 1);
  if (Value <= FFixedRows) SetFixedRows(static_cast<Integer>(Value - 1));
  sizeTo(FColCount, Value);
}

void TCustomGrid::SetFixedCols(Integer Value) {
  // During loading a fixed count may be read before the count it belongs to, such as 6 while
  // ColCount is still 5, so just negative values are refused then. Loaded brings both into range.
  if (Value < 0 || (Value >= FColCount && !ComponentState().Contains(csLoading)))
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  if (Value == FFixedCols) return;
  FFixedCols = Value;
  if (ComponentState().Contains(csLoading)) return;
  // Raising the fixed count pushes the view, the current cell and the anchor out of the fixed
  // area. Lowering it leaves them where they are, apart from what updateScrollBars corrects in
  // FTopLeft.
  FTopLeft.X = std::max<Longint>(FTopLeft.X, FFixedCols);
  FCurrent.X = std::max<Longint>(FCurrent.X, FFixedCols);
  FAnchor.X = std::max<Longint>(FAnchor.X, FFixedCols);
  Invalidate();
  updateScrollBars();
  placeEditor();
}

void TCustomGrid::SetFixedRows(Integer Value) {
  if (Value < 0 || (Value >= FRowCount && !ComponentState().Contains(csLoading)))
    throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (Value == FFixedRows) return;
  FFixedRows = Value;
  if (ComponentState().Contains(csLoading)) return;
  FTopLeft.Y = std::max<Longint>(FTopLeft.Y, FFixedRows);
  FCurrent.Y = std::max<Longint>(FCurrent.Y, FFixedRows);
  FAnchor.Y = std::max<Longint>(FAnchor.Y, FFixedRows);
  Invalidate();
  updateScrollBars();
  placeEditor();
}

void TCustomGrid::Loaded() {
  // The inherited call must come first: it ends the csLoading state, during which updateScrollBars
  // returns without doing anything.
  TCustomControl::Loaded();
  // Counts and fixed counts come in any order from a form file; put them in step now.
  FFixedCols = std::clamp<Integer>(FFixedCols, 0, static_cast<Integer>(FColCount - 1));
  FFixedRows = std::clamp<Integer>(FFixedRows, 0, static_cast<Integer>(FRowCount - 1));
  // The view and the selection start at the first scrollable cell, whatever the setters left
  // behind while the counts were coming in.
  FTopLeft = {FFixedCols, FFixedRows};
  FCurrent = FAnchor = FTopLeft;
  updateScrollBars();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  Invalidate();
  updateScrollBars();
  placeEditor();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // These are option conditions CanEditShow tests too. An open editor has to close when they stop
  // holding, since CanEditShow is asked just when an editor is to be opened.
  if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) HideEditor();
  // With whole rows selected, the range shrinks to the current row.
  if (FOptions.Contains(goRowSelect)) FAnchor = FCurrent;
  Invalidate();
  updateScrollBars();
  placeEditor();
  if (FOptions.Contains(goAlwaysShowEditor) && Focused()) ShowEditor();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TGridScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  updateScrollBars();
  Invalidate();
}

TRect TCustomGrid::NonClientInsets() const {
  TRect r = BorderInsets();
  // The bars take their room from the client area, so a change of FVertShown or FHorzShown changes
  // what ClientWidth and ClientHeight answer and with it each measurement made from them.
  if (FVertShown) r.Right += TWindowScrollBars::BarSize;
  if (FHorzShown) r.Bottom += TWindowScrollBars::BarSize;
  return r;
}

void TCustomGrid::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TCustomControl::PaintNonClient(Surface, Outer);
  TRect b = BorderInsets();
  FBars->Paint(Surface, TRect{Outer.Left + b.Left, Outer.Top + b.Top, Outer.Right - b.Right, Outer.Bottom - b.Bottom});
}

// The bars count in cells: all the scrollable rows (columns), of which those that fit at the end
// make a page, so the thumb runs from the first top row to the last.
TWindowScrollBars::TBarInfo TCustomGrid::barInfo(int Kind) const {
  // With 100 rows, one of them fixed, and 91 as the last top row, the bar gets a range of 99 and a
  // page of 9. Its position then runs from 0 to 90, which stands for top rows 1 to 91.
  if (Kind == SB_VERT)
    return {FVertShown, FRowCount - FFixedRows, FRowCount - maxTopRow(), FTopLeft.Y - FFixedRows};
  return {FHorzShown, FColCount - FFixedCols, FColCount - maxLeftCol(), FTopLeft.X - FFixedCols};
}

Integer TCustomGrid::GetScrollPos(int Bar) const {
  return static_cast<Integer>(Bar == SB_HORZ ? FTopLeft.X - FFixedCols : FTopLeft.Y - FFixedRows);
}

// A thumb position travels in 16 bits; one past that is read from the bars themselves.
Longint TCustomGrid::thumbPosition(const TMessage& Message) const {
  // A tracked position of 70000 arrives in the message as 4464. The low 16 bits agree, so the full
  // value is returned; if they differ, the message did not come from this drag and its own number
  // counts.
  const Int64 tracked = FBars->TrackPosition();
  const Word pos = static_cast<Word>(Message.ScrollPos());
  return static_cast<Word>(tracked) == pos ? static_cast<Longint>(tracked) : pos;
}

// ---- geometry ----

bool TCustomGrid::colLeft(Longint ACol, Integer& X) const {
  // Answers false for a column that is not in view: one scrolled off behind the fixed columns, or
  // one starting at or past the client's right edge. X may have been changed by then, so use it
  // just on true. With a fixed width of 65, 65 pixels per column and FTopLeft.X at 3, column 4
  // starts at 130.
  if (ACol < 0 || ACol >= FColCount) return false;
  const Integer lw = vertLineWidth();
  if (ACol < FFixedCols) {
    X = 0;
    for (Longint c = 0; c < ACol; ++c) X += ColWidths(c) + lw;
    return true;
  }
  if (ACol < FTopLeft.X) return false;
  const Integer cw = ClientWidth();
  X = fixedWidth();
  for (Longint c = FTopLeft.X; c < ACol; ++c) {
    X += ColWidths(c) + lw;
    if (X >= cw) return false;
  }
  return X < cw;
}

bool TCustomGrid::rowTop(Longint ARow, Integer& Y) const {
  if (ARow < 0 || ARow >= FRowCount) return false;
  const Integer lw = horzLineWidth();
  if (ARow < FFixedRows) {
    Y = 0;
    for (Longint r = 0; r < ARow; ++r) Y += RowHeights(r) + lw;
    return true;
  }
  if (ARow < FTopLeft.Y) return false;
  const Integer ch = ClientHeight();
  Y = fixedHeight();
  for (Longint r = FTopLeft.Y; r < ARow; ++r) {
    Y += RowHeights(r) + lw;
    if (Y >= ch) return false;
  }
  return Y < ch;
}

// The rectangle leaves out the grid lines and is not cut at the client's edge. A cell out of view
// gives an empty one, which callers test by its width.
TRect TCustomGrid::CellRect(Longint ACol, Longint ARow) const {
  Integer x = 0, y = 0;
  if (!colLeft(ACol, x) || !rowTop(ARow, y)) return TRect{0, 0, 0, 0};
  return TRect{x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

// Each axis is -1 when the point lies outside the client or beyond the last cell. A line counts as
// part of the cell before it. With a fixed width of 65 and FTopLeft.X at 3, X = 70 passes the
// fixed column, and the sum of 130 then gives column 3.
TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const {
  TGridCoord g{-1, -1};
  const Integer lwV = vertLineWidth(), lwH = horzLineWidth();
  if (X >= 0 && X < ClientWidth()) {
    Integer x = 0;
    Longint c = 0;
    for (; c < FFixedCols && c < FColCount; ++c) {
      x += ColWidths(c) + lwV;
      if (X < x) break;
    }
    // Reached with c at the fixed count just when no fixed column was hit. The sum goes on from
    // there with the first scrolled column, skipping the hidden ones between.
    if (c >= FFixedCols) {
      for (c = FTopLeft.X; c < FColCount; ++c) {
        x += ColWidths(c) + lwV;
        if (X < x) break;
      }
    }
    if (c < FColCount) g.X = c;
  }
  if (Y >= 0 && Y < ClientHeight()) {
    Integer y = 0;
    Longint r = 0;
    for (; r < FFixedRows && r < FRowCount; ++r) {
      y += RowHeights(r) + lwH;
      if (Y < y) break;
    }
    if (r >= FFixedRows) {
      for (r = FTopLeft.Y; r < FRowCount; ++r) {
        y += RowHeights(r) + lwH;
        if (Y < y) break;
      }
    }
    if (r < FRowCount) g.Y = r;
  }
  return g;
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Longint& ACol, Longint& ARow) const {
  TGridCoord g = MouseCoord(X, Y);
  ACol = g.X;
  ARow = g.Y;
}

namespace {

// Along one axis, cells First .. Count-1 of Size(i) pixels, each followed by a Line-wide line, in
// Avail pixels. The last start cell: the one from which the remaining cells just fit. Only the
// cells of one screen at the end are measured.
template <typename F>
Longint lastStartCell(Integer Avail, Integer Line, Longint First, Longint Count, F Size) {
  // Walks back from the last cell. With 100 pixels, cells of 24, lines of 1 and 10 cells, cells 9
  // to 6 use 25, 50, 75 and 100, so 6 is returned. The test used > 0 accepts the last cell even if
  // it is larger than the space, so the answer is never past it.
  Integer used = 0;
  Longint i = Count - 1;
  while (i >= First) {
    Integer s = Size(i) + Line;
    if (used + s > Avail && used > 0) break;
    used += s;
    --i;
    if (used >= Avail) break;
  }
  return std::max<Longint>(First, std::min<Longint>(i + 1, Count - 1));
}

// How many cells from Start on fit whole.
template <typename F>
Longint wholeCells(Integer Avail, Integer Line, Longint Start, Longint Count, F Size) {
  // The line after a cell is not needed for that cell to count: 99 pixels hold four cells of 24
  // with lines of 1. The result is 0 when even the first cell is cut off, so callers that page by
  // it use at least 1.
  Integer used = 0;
  Longint n = 0;
  for (Longint i = Start; i < Count; ++i) {
    used += Size(i);
    if (used > Avail) break;
    used += Line;
    ++n;
  }
  return n;
}

}  // namespace

Longint TCustomGrid::maxTopRow() const {
  return lastStartCell(ClientHeight() - fixedHeight(), horzLineWidth(), FFixedRows, FRowCount,
                       [this](Longint r) { return RowHeights(r); });
}

Longint TCustomGrid::maxLeftCol() const {
  return lastStartCell(ClientWidth() - fixedWidth(), vertLineWidth(), FFixedCols, FColCount,
                       [this](Longint c) { return ColWidths(c); });
}

Longint TCustomGrid::VisibleRowCount() const {
  return wholeCells(ClientHeight() - fixedHeight(), horzLineWidth(), FTopLeft.Y, FRowCount,
                    [this](Longint r) { return RowHeights(r); });
}

Longint TCustomGrid::VisibleColCount() const {
  return wholeCells(ClientWidth() - fixedWidth(), vertLineWidth(), FTopLeft.X, FColCount,
                    [this](Longint c) { return ColWidths(c); });
}

void TCustomGrid::updateScrollBars() {
  // During loading the counts may not fit together yet. The flag stops a nested call from starting
  // over while the bars are being settled.
  if (FUpdatingBars || ComponentState().Contains(csLoading)) return;
  FUpdatingBars = true;
  const bool oldV = FVertShown, oldH = FHorzShown;
  // A bar takes room from the client area, which may make the other one needed: settle twice.
  for (int pass = 0; pass < 2; ++pass) {
    // A bar is needed when the last possible start lies beyond the first scrollable cell, that is,
    // when not everything fits. The first pass measures the columns with the vertical bar's room
    // already taken; the second lets a horizontal bar that has just appeared count against the
    // rows.
    FVertShown = (FScrollBars == ssVertical || FScrollBars == ssBoth) && maxTopRow() > FFixedRows;
    FHorzShown = (FScrollBars == ssHorizontal || FScrollBars == ssBoth) && maxLeftCol() > FFixedCols;
  }
  // When the view grows or cells go, the start moves back so that no needless gap opens after the
  // last cell. FTopLeft is set directly here, so TopLeftChanged is not called for this correction.
  FTopLeft.Y = std::clamp<Longint>(FTopLeft.Y, FFixedRows, std::max<Longint>(FFixedRows, maxTopRow()));
  FTopLeft.X = std::clamp<Longint>(FTopLeft.X, FFixedCols, std::max<Longint>(FFixedCols, maxLeftCol()));
  FUpdatingBars = false;
  if (oldV != FVertShown || oldH != FHorzShown) {
    Invalidate();
    placeEditor();
  }
}

void TCustomGrid::SetTopRow(Longint Value) { setStart(FTopLeft.Y, Value, FFixedRows, maxTopRow()); }

void TCustomGrid::SetLeftCol(Longint Value) { setStart(FTopLeft.X, Value, FFixedCols, maxLeftCol()); }

void TCustomGrid::setStart(Longint& Start, Longint Value, Longint First, Longint Last) {
  // Start refers to a member of FTopLeft, so the new position is in force before the bars and the
  // editor are updated. The event comes last, and its handler sees a settled grid. A value that
  // clamps to the present start does nothing.
  Value = std::clamp<Longint>(Value, First, std::max<Longint>(First, Last));
  if (Value == Start) return;
  Start = Value;
  updateScrollBars();
  Invalidate();
  placeEditor();
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Where a scroll bar message moves the first scrolling cell of an axis; false for codes that move
// nothing. The setters clamp what this answers.
bool TCustomGrid::scrollTarget(const TMessage& Message, Longint Current, Longint Page, Longint First, Longint Count,
                               Longint& To) const {
  // No whole cell may fit in the view, which makes the page 0; at least one cell is moved so that
  // paging still gets on.
  Page = std::max<Longint>(1, Page);
  switch (Message.ScrollCode()) {
    case SB_LINEUP: To = Current - 1; return true;
    case SB_LINEDOWN: To = Current + 1; return true;
    case SB_PAGEUP: To = Current - Page; return true;
    case SB_PAGEDOWN: To = Current + Page; return true;
    // The bars count from the first scrollable cell, as barInfo tells them, so First is added
    // back: position 5 with one fixed row means row 6.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: To = First + thumbPosition(Message); return true;
    case SB_TOP: To = First; return true;
    case SB_BOTTOM: To = Count; return true;
    default: return false;
  }
}

void TCustomGrid::WMVScroll(TMessage& Message) {
  Longint to = 0;
  if (scrollTarget(Message, FTopLeft.Y, VisibleRowCount(), FFixedRows, FRowCount, to)) SetTopRow(to);
}

void TCustomGrid::WMHScroll(TMessage& Message) {
  Longint to = 0;
  if (scrollTarget(Message, FTopLeft.X, VisibleColCount(), FFixedCols, FColCount, to)) SetLeftCol(to);
}

void TCustomGrid::WMMouseWheel(TMessage& Message) {
  // The wheel scrolls sideways with Shift held or when there is no vertical bar. If the bar of the
  // chosen direction is not shown, the message goes on to the inherited handler.
  const bool sideways = (Message.Keys() & MK_SHIFT) != 0 || !FVertShown;
  if (!(sideways ? FHorzShown : FVertShown)) {
    TCustomControl::WMMouseWheel(Message);
    return;
  }
  // Small steps add up until they make a whole notch, and the rest is kept for the next message.
  // With a WHEEL_DELTA of 120, three steps of 50 give one notch and leave 30. The cast keeps the
  // sign; a positive turn lowers the start cell.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  const Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  if (notches != 0) {
    if (sideways)
      SetLeftCol(FTopLeft.X - notches * kWheelRows);
    else
      SetTopRow(FTopLeft.Y - notches * kWheelRows);
  }
  Message.Result = 1;
}

void TCustomGrid::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  updateScrollBars();
  placeEditor();
}

// ---- selection ----

TGridRect TCustomGrid::Selection() const {
  // Anchor and current cell are opposite corners in either order: anchor (3, 4) and current (1, 6)
  // give columns 1 to 3 and rows 4 to 6.
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
              std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  auto clampC = [&](Longint v) { return std::clamp<Longint>(v, FFixedCols, FColCount - 1); };
  auto clampR = [&](Longint v) { return std::clamp<Longint>(v, FFixedRows, FRowCount - 1); };
  // The left top corner becomes the anchor, the right bottom one the current cell. Both are kept
  // among the scrollable cells. Unlike moveCurrent, this neither asks SelectCell nor scrolls.
  FAnchor = {clampC(Value.Left), clampR(Value.Top)};
  FCurrent = {clampC(Value.Right), clampR(Value.Bottom)};
  if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  Invalidate();
  placeEditor();
}

void TCustomGrid::SetCol(Longint Value) {
  checkCol(Value);
  moveCurrent(Value, FCurrent.Y, true, true);
}

void TCustomGrid::SetRow(Longint Value) {
  checkRow(Value);
  moveCurrent(FCurrent.X, Value, true, true);
}

// MoveAnchor false keeps the anchor and so stretches the selection, provided goRangeSelect is on.
// Out-of-range targets are clamped, which lets the key handling step past the ends freely. A move
// to the same cell skips SelectCell but still resets the anchor and scrolls the cell into view.
void TCustomGrid::moveCurrent(Longint ACol, Longint ARow, bool MoveAnchor, bool Show) {
  if (FColCount <= FFixedCols || FRowCount <= FFixedRows) return;
  ACol = std::clamp<Longint>(ACol, FFixedCols, FColCount - 1);
  ARow = std::clamp<Longint>(ARow, FFixedRows, FRowCount - 1);
  const bool same = ACol == FCurrent.X && ARow == FCurrent.Y;
  if (!same) {
    TControlRef self(this);
    // SelectCell can run a user handler, which may refuse the move or destroy the grid. In either
    // case nothing has been changed yet.
    bool ok = SelectCell(ACol, ARow);
    if (!self || !ok) return;
  }
  // Noted now because HideEditor clears FEditorMode; it decides below whether the editor opens
  // again on the new cell. Hiding comes before FCurrent changes, since HideEditor works on the
  // cell being left.
  const bool editing = FEditorMode;
  if (!same && editing) HideEditor();
  FCurrent = {ACol, ARow};
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  Invalidate();
  if (Show) scrollIntoView(ACol, ARow);
  if (!same && FOptions.Contains(goAlwaysShowEditor) && (editing || Focused())) ShowEditor();
  placeEditor();
}

void TCustomGrid::scrollIntoView(Longint ACol, Longint ARow) {
  if (ARow >= FFixedRows) {
    if (ARow < FTopLeft.Y) {
      SetTopRow(ARow);
    } else {
      // The top row that makes ARow the last row wholly in view, if it is not in view now.
      const Integer avail = ClientHeight() - fixedHeight();
      const Integer lw = horzLineWidth();
      // Adds rows above ARow as long as all of them fit. With 100 pixels, rows of 24 and lines of
      // 1, ARow = 9 gives 24, 49, 74 and 99, so the top row is 6. If the view already starts at 7,
      // it stays there. A row taller than the view becomes the top row itself.
      Integer used = RowHeights(ARow);
      Longint top = ARow;
      while (top > FFixedRows && used + lw + RowHeights(top - 1) <= avail) {
        used += lw + RowHeights(top - 1);
        --top;
      }
      if (top > FTopLeft.Y) SetTopRow(top);
    }
  }
  // With whole rows selected there is no single column to bring into view, so the horizontal
  // position is left alone.
  if (ACol >= FFixedCols && !FOptions.Contains(goRowSelect)) {
    if (ACol < FTopLeft.X) {
      SetLeftCol(ACol);
    } else {
      const Integer avail = ClientWidth() - fixedWidth();
      const Integer lw = vertLineWidth();
      Integer used = ColWidths(ACol);
      Longint left = ACol;
      while (left > FFixedCols && used + lw + ColWidths(left - 1) <= avail) {
        used += lw + ColWidths(left - 1);
        --left;
      }
      if (left > FTopLeft.X) SetLeftCol(left);
    }
  }
}

void TCustomGrid::InvalidateCell(Longint ACol, Longint ARow) {
  TRect r = CellRect(ACol, ARow);
  // A cell out of view has an empty rectangle and needs no repaint. The lines after the cell are
  // included below.
  if (r.Width() <= 0) return;
  InvalidateRect(TRect{r.Left, r.Top, r.Right + vertLineWidth(), r.Bottom + horzLineWidth()});
}

// ---- editing ----

bool TCustomGrid::CanEditShow() {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && !ComponentState().Contains(csDesigning) &&
         FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows && FCurrent.X < FColCount && FCurrent.Y < FRowCount;
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // The edit is made at first use and then kept, hidden between uses. It takes the grid's font at
  // that moment.
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->SetParent(this);
    FInplaceEdit->Font()->Assign(Font());
  }
  scrollIntoView(FCurrent.X, FCurrent.Y);
  // Focus passes to the editor just when the grid had it, so opening the editor from code does not
  // pull focus away from another control.
  const bool hadFocus = Focused();
  FEditorMode = true;
  TControlRef self(this);
  // Kept so that Escape can put it back. GetEditText can run a user handler, hence the test that
  // the grid still exists.
  FEditOriginal = GetEditText(FCurrent.X, FCurrent.Y);
  if (!self) return;
  FInplaceEdit->FLoading = true;
  FInplaceEdit->SetText(FEditOriginal);
  FInplaceEdit->FLoading = false;
  // Placed before it is shown, so that it does not appear at its last cell first.
  placeEditor();
  FInplaceEdit->Show();
  if (hadFocus && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
  FInplaceEdit->SelectAll();
}

void TCustomGrid::HideEditor() {
  if (!FEditorMode) return;
  // Cleared before anything else, so a nested call made while the edit is hidden returns at once.
  FEditorMode = false;
  if (!FInplaceEdit) return;
  // Asked before hiding, as a hidden edit cannot keep the focus. Giving it back to the grid keeps
  // the keyboard working on the cells.
  const bool hadFocus = FInplaceEdit->Focused();
  FInplaceEdit->Hide();
  if (hadFocus && CanFocus()) SetFocus();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::placeEditor() {
  if (!FInplaceEdit || !FEditorMode) return;
  TRect r = CellRect(FCurrent.X, FCurrent.Y);
  // When the cell is scrolled out of view, the edit is moved outside the client instead of being
  // hidden. Edit mode and the typed text last, and the next call brings the edit back once the
  // cell is in view.
  if (r.Width() <= 0 || r.Height() <= 0) {
    FInplaceEdit->SetBounds(-1000, -1000, 0, 0);
    return;
  }
  FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomGrid::updateEditor() { placeEditor(); }

// ---- painting ----

void TCustomGrid::Paint() {
  TCanvas* C = Canvas();
  const Integer cw = ClientWidth(), ch = ClientHeight();
  const Integer lwV = vertLineWidth(), lwH = horzLineWidth();
  const TRect clip = C->ClipRect();
  const TGridRect sel = Selection();
  // While the editor has the focus the grid still counts as focused, so the cells do not change
  // their look when editing begins.
  const bool focused = Focused() || (FInplaceEdit && FInplaceEdit->Focused());

  // The rows and columns in view: the fixed ones, then the scrolled ones until the client ends.
  auto visible = [](Longint Fixed, Longint First, Longint Count, Integer Extent, auto Size, Integer Line) {
    // Gives each cell's index and its start in pixels, and the pixel where the last one ends. One
    // fixed column, FTopLeft.X at 3 and 65 pixels per column give (0, 0), (3, 65), (4, 130) and so
    // on.
    std::vector<std::pair<Longint, Integer>> out;
    Integer at = 0;
    for (Longint i = 0; i < Fixed && i < Count && at < Extent; ++i) {
      out.push_back({i, at});
      at += Size(i) + Line;
    }
    for (Longint i = std::max(First, Fixed); i < Count && at < Extent; ++i) {
      out.push_back({i, at});
      at += Size(i) + Line;
    }
    return std::make_pair(out, at);
  };
  auto [cols, right] = visible(FFixedCols, FTopLeft.X, FColCount, cw, [this](Longint i) { return ColWidths(i); }, lwV);
  auto [rows, bottom] = visible(FFixedRows, FTopLeft.Y, FRowCount, ch, [this](Longint i) { return RowHeights(i); }, lwH);

  for (const auto& [r, y] : rows) {
    const Integer h = RowHeights(r);
    if (y >= clip.Bottom || y + h + lwH <= clip.Top) continue;
    for (const auto& [c, x] : cols) {
      const Integer w = ColWidths(c);
      if (x >= clip.Right || x + w + lwV <= clip.Left) continue;
      const bool fixed = c < FFixedCols || r < FFixedRows;
      TGridDrawState state;
      if (fixed) state << gdFixed;
      const bool isCurrent = c == FCurrent.X && r == FCurrent.Y;
      if (!fixed && isCurrent && focused) state << gdFocused;
      // In a focused grid the current cell keeps its normal colours and gets the focus rectangle
      // instead, unless goDrawFocusSelected or goRowSelect asks for the highlight. Without focus
      // it is highlighted like the rest of the selection.
      if (!fixed && c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom &&
          (!isCurrent || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect) || !focused))
        state << gdSelected;
      const TRect cell{x, y, x + w, y + h};
      if (FDefaultDrawing) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(fixed ? FFixedColor : state.Contains(gdSelected) ? TColor(clHighlight) : Color());
        C->Font()->SetColor(state.Contains(gdSelected) ? TColor(clHighlightText) : Font()->Color());
        C->FillRect(cell);
      }
      // DrawCell may run user code that changes the brush, pen or font; restoring them keeps one
      // cell's settings from reaching the lines and the next cell.
      TCanvasState saved = C->SaveState();
      DrawCell(c, r, cell, state);
      C->RestoreState(saved);
      if (FDefaultDrawing && fixed && Ctl3D() && w > 1 && h > 1) {
        C->Pen()->SetStyle(psSolid);
        C->Pen()->SetWidth(1);
        C->Pen()->SetColor(clBtnHighlight);
        C->MoveTo(x, y + h - 1);
        C->LineTo(x, y);
        C->LineTo(x + w, y);
      }
      if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) && !FEditorMode)
        C->DrawFocusRect(cell);
      // The lines to the right of and below the cell.
      C->Brush()->SetStyle(bsSolid);
      // The line's room is filled even if this kind of line is off, with the grid's own colour,
      // because the other kind reserved it. The vertical strip takes the corner too, so the
      // horizontal one below stops at the cell's right edge.
      if (lwV > 0) {
        const bool drawn = fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
        C->Brush()->SetColor(drawn ? (fixed ? TColor(clBlack) : TColor(clSilver)) : Color());
        C->FillRect(TRect{x + w, y, x + w + lwV, y + h + lwH});
      }
      if (lwH > 0) {
        const bool drawn = fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
        C->Brush()->SetColor(drawn ? (fixed ? TColor(clBlack) : TColor(clSilver)) : Color());
        C->FillRect(TRect{x, y + h, x + w, y + h + lwH});
      }
    }
  }
  // What lies beyond the last column and row.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // The right strip has the full height and the lower one ends where the columns end, so the two
  // do not overlap.
  if (right < cw) C->FillRect(TRect{right, 0, cw, ch});
  if (bottom < ch) C->FillRect(TRect{0, bottom, std::min(right, cw), ch});
}

// ---- input ----

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
  // Getting the focus opens the editor, to which ShowEditor then passes the focus on. The test of
  // FEditorMode avoids loading the text again when the editor is already open.
  if (FOptions.Contains(goAlwaysShowEditor) && !FEditorMode) ShowEditor();
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomGrid::WMLButtonDown(TMessage& Message) {
  // The bars see each press first; one they take never reaches MouseDown, so it neither selects a
  // cell nor starts sizing.
  if (FBars->Press(Message.Pos())) return;
  TCustomControl::WMLButtonDown(Message);
}

void TCustomGrid::WMLButtonDblClk(TMessage& Message) {
  // A quick second press on a bar arrives as a double-click and has to count as a press too.
  if (FBars->Press(Message.Pos())) return;
  TCustomControl::WMLButtonDblClk(Message);
}

void TCustomGrid::WMMouseMove(TMessage& Message) {
  // While a thumb is dragged, moves belong to the bar wherever the pointer is, and the cells do
  // not follow.
  if (FBars->Tracking()) {
    FBars->Move(Message.Pos());
    return;
  }
  TCustomControl::WMMouseMove(Message);
}

void TCustomGrid::WMLButtonUp(TMessage& Message) {
  if (FBars->Tracking()) {
    FBars->Release(false);
    return;
  }
  TCustomControl::WMLButtonUp(Message);
}

void TCustomGrid::WMCancelMode(TMessage& Message) {
  if (FBars->Tracking()) FBars->Release(true);
  FGridState = gsNormal;
  TCustomControl::WMCancelMode(Message);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  if (Button == mbLeft) {
    // If the editor has the focus it is not taken back here: a press on another cell is handled by
    // moveCurrent, which closes the editor. Setting the focus can run handlers, so the grid is
    // tested afterwards.
    if (CanFocus() && !Focused() && !(FInplaceEdit && FInplaceEdit->Focused())) SetFocus();
    if (!self) return;
    const Integer lwV = vertLineWidth(), lwH = horzLineWidth();
    // A press on a divider among the fixed cells sizes the column (row) before it.
    if (FOptions.Contains(goColSizing) && Y >= 0 && Y < fixedHeight()) {
      for (Longint c = 0; c < FColCount; ++c) {
        Integer x = 0;
        // A column before FTopLeft.X is just scrolled off, so the search goes on; from FTopLeft.X
        // on, false means that the client's edge was reached and no later column can be hit.
        if (!colLeft(c, x)) {
          if (c >= FTopLeft.X) break;
          continue;
        }
        // For a column of 64 at 0 with a line of 1 the divider is at 64, and a press from 62 to 66
        // takes hold of it.
        const Integer edge = x + ColWidths(c) + lwV / 2;
        if (X >= edge - kSizingSlack && X <= edge + kSizingSlack) {
          FGridState = gsColSizing;
          FSizingIndex = c;
          // Keeps the distance between the press and the true edge, so the column does not jump at
          // the first move. Pressed at 62, the offset is 2, and moving to 82 gives a width of 84.
          FSizingOffset = x + ColWidths(c) - X;
          TCustomControl::MouseDown(Button, Shift, X, Y);
          return;
        }
      }
    }
    if (FOptions.Contains(goRowSizing) && X >= 0 && X < fixedWidth()) {
      for (Longint r = 0; r < FRowCount; ++r) {
        Integer y = 0;
        if (!rowTop(r, y)) {
          if (r >= FTopLeft.Y) break;
          continue;
        }
        const Integer edge = y + RowHeights(r) + lwH / 2;
        if (Y >= edge - kSizingSlack && Y <= edge + kSizingSlack) {
          FGridState = gsRowSizing;
          FSizingIndex = r;
          FSizingOffset = y + RowHeights(r) - Y;
          TCustomControl::MouseDown(Button, Shift, X, Y);
          return;
        }
      }
    }
    TGridCoord g = MouseCoord(X, Y);
    if (g.X >= FFixedCols && g.Y >= FFixedRows) {
      // The first click on a cell makes it current; a further click on the current cell opens the
      // editor.
      if (FOptions.Contains(goEditing) && g.X == FCurrent.X && g.Y == FCurrent.Y && !Shift.Contains(ssShift)) {
        ShowEditor();
      } else {
        moveCurrent(g.X, g.Y, !(Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect)), true);
        if (!self) return;
        FGridState = gsSelecting;
      }
    }
  }
  if (self) TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  switch (FGridState) {
    case gsColSizing: {
      Integer x = 0;
      // Dragging stops at 1 pixel, although SetColWidths accepts 0, so a column cannot vanish
      // under the mouse.
      if (colLeft(FSizingIndex, x)) SetColWidths(FSizingIndex, std::max(1, X + FSizingOffset - x));
      break;
    }
    case gsRowSizing: {
      Integer y = 0;
      if (rowTop(FSizingIndex, y)) SetRowHeights(FSizingIndex, std::max(1, Y + FSizingOffset - y));
      break;
    }
    case gsSelecting: {
      // The button may have been let go without MouseUp reaching the grid; such a move must not
      // stretch the selection.
      if (!Shift.Contains(ssLeft)) break;
      // Outside the cells the selection follows to the next row (column) and scrolls there.
      TGridCoord g = MouseCoord(std::clamp(X, 0, std::max(0, ClientWidth() - 1)),
                                std::clamp(Y, 0, std::max(0, ClientHeight() - 1)));
      // Below the client the target is the first row not wholly in view: with rows 5 to 8 whole,
      // it is row 9, and moveCurrent scrolls it in. Above the client it is the row before the top
      // one. Columns work alike.
      if (Y >= ClientHeight()) g.Y = std::min<Longint>(FRowCount - 1, FTopLeft.Y + VisibleRowCount());
      if (Y < 0) g.Y = FTopLeft.Y - 1;
      if (X >= ClientWidth()) g.X = std::min<Longint>(FColCount - 1, FTopLeft.X + VisibleColCount());
      if (X < 0) g.X = FTopLeft.X - 1;
      if (g.X < FFixedCols) g.X = FFixedCols;
      if (g.Y < FFixedRows) g.Y = FFixedRows;
      // Moves within one cell are passed over, so SelectCell is asked just when the pointer enters
      // another cell.
      if (g.X != FCurrent.X || g.Y != FCurrent.Y) moveCurrent(g.X, g.Y, !FOptions.Contains(goRangeSelect), true);
      break;
    }
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FGridState = gsNormal;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Also called by the in-place editor for the keys it does not use itself. Most cases just compute
// a target and leave it to moveCurrent to clamp it to the scrollable cells; a Key of 0 tells the
// caller that the key was used.
void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  const Longint page = std::max<Longint>(1, VisibleRowCount());
  Longint c = FCurrent.X, r = FCurrent.Y;
  switch (Key) {
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_LEFT:
      // With whole rows selected a column move would show nothing, so Left and Right scroll the
      // view by one column instead.
      if (FOptions.Contains(goRowSelect)) {
        SetLeftCol(FTopLeft.X - 1);
        Key = 0;
        return;
      }
      --c;
      break;
    case VK_RIGHT:
      if (FOptions.Contains(goRowSelect)) {
        SetLeftCol(FTopLeft.X + 1);
        Key = 0;
        return;
      }
      ++c;
      break;
    case VK_PRIOR:
      // The view moves by the same page as the current cell, which so keeps its place on the
      // screen except near the ends.
      SetTopRow(FTopLeft.Y - page);
      r -= page;
      break;
    case VK_NEXT:
      SetTopRow(FTopLeft.Y + page);
      r += page;
      break;
    case VK_HOME:
      if (ctrl)
        r = FFixedRows;
      else
        c = FFixedCols;
      break;
    case VK_END:
      if (ctrl)
        r = FRowCount - 1;
      else
        c = FColCount - 1;
      break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt) || ctrl) return;
      // Tab runs through the scrollable cells row by row. With five columns, one of them fixed,
      // Tab goes from (4, 2) to (1, 3), and Shift+Tab goes back. At the very first or last cell it
      // stays where it is.
      if (Shift.Contains(ssShift)) {
        if (c > FFixedCols) {
          --c;
        } else if (r > FFixedRows) {
          c = FColCount - 1;
          --r;
        }
      } else {
        if (c < FColCount - 1) {
          ++c;
        } else if (r < FRowCount - 1) {
          c = FFixedCols;
          ++r;
        }
      }
      moveCurrent(c, r, true, true);
      Key = 0;
      return;
    case kVK_F2:
      ShowEditor();
      Key = 0;
      return;
    case VK_RETURN:
      // Return opens the editor just when none is open; otherwise the key is left unused for the
      // caller.
      if (FOptions.Contains(goEditing) && !FEditorMode) {
        ShowEditor();
        Key = 0;
      }
      return;
    default: return;
  }
  Key = 0;
  moveCurrent(c, r, !extend, true);
}

void TCustomGrid::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0 || !FOptions.Contains(goEditing) || FEditorMode) return;
  // Taken as an unsigned byte so that characters above 127 are not negative and do not fall under
  // the test for control characters.
  const Byte b = static_cast<Byte>(Key);
  if (b < 32 || b == 127) return;
  ShowEditor();
  // ShowEditor may have declined, for example with goRowSelect on; the key then stays with the
  // caller.
  if (!FEditorMode || !FInplaceEdit) return;
  // The typed character replaces the cell's text, as typing over a selected cell does.
  FInplaceEdit->SelectAll();
  // Sent as a message so that the edit treats it like its own typing, and the change reaches the
  // cell through Change.
  FInplaceEdit->Perform(WM_CHAR, static_cast<WPARAM>(b), 0);
  Key = 0;
}

// ---- form files ----

void TCustomGrid::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Reads to the end of the list even when it is longer than the count, since ReadListEnd needs
  // the reader to stand there. Sizes are limited to what an Integer can hold, from 0 up.
  auto readSizes = [](TReader& Reader, Longint Count, auto Set) {
    Reader.ReadListBegin();
    Longint i = 0;
    while (!Reader.EndOfList()) {
      Int64 v = Reader.ReadInteger();
      // Sizes beyond the counts read from the file are passed over.
      if (i < Count) Set(i, static_cast<Integer>(std::clamp<Int64>(v, 0, 0x7FFFFFFF)));
      ++i;
    }
    Reader.ReadListEnd();
  };
  // The list is written just if some column differs from the default width; an empty FColWidths
  // means none does. It then holds the width of every column in order, because reading assigns the
  // sizes by position.
  Filer->DefineProperty(
      "ColWidths", [this, readSizes](TReader& R) { readSizes(R, FColCount, [this](Longint i, Integer v) { SetColWidths(i, v); }); },
      [this](TWriter& W) {
        W.WriteListBegin();
        for (Longint i = 0; i < FColCount; ++i) W.WriteInteger(ColWidths(i));
        W.WriteListEnd();
      },
      std::any_of(FColWidths.begin(), FColWidths.end(), [this](Integer w) { return w != FDefaultColWidth; }));
  Filer->DefineProperty(
      "RowHeights",
      [this, readSizes](TReader& R) { readSizes(R, FRowCount, [this](Longint i, Integer v) { SetRowHeights(i, v); }); },
      [this](TWriter& W) {
        W.WriteListBegin();
        for (Longint i = 0; i < FRowCount; ++i) W.WriteInteger(RowHeights(i));
        W.WriteListEnd();
      },
      std::any_of(FRowHeights.begin(), FRowHeights.end(), [this](Integer h) { return h != FDefaultRowHeight; }));
}

// ---- TDrawGrid ----

void TDrawGrid::DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(Longint ACol, Longint ARow) {
  // Without a handler each cell may be chosen. A handler that sets this to false makes moveCurrent
  // leave the grid as it is.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

AnsiString TDrawGrid::GetEditText(Longint ACol, Longint ARow) {
  AnsiString v;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
  return v;
}

void TDrawGrid::SetEditText(Longint ACol, Longint ARow, const AnsiString& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

// ---- TStringGrid ----

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}
TStringGrid::~TStringGrid() = default;

AnsiString TStringGrid::Cells(Longint ACol, Longint ARow) const {
  // A cell that was never filled has no entry and reads as empty; reading does not add one.
  auto it = FCells.find(key(ACol, ARow));
  return it == FCells.end() ? AnsiString() : it->second.Text;
}

void TStringGrid::SetCells(Longint ACol, Longint ARow, const AnsiString& Value) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) throw EInvalidGridOperation(kIndexError);
  auto it = FCells.find(key(ACol, ARow));
  if (it == FCells.end()) {
    // Entries exist just for cells with a text or an object, so a large, mostly empty grid stays
    // small. Clearing a cell without an entry has nothing to do.
    if (Value.empty()) return;
    it = FCells.emplace(key(ACol, ARow), TCell{}).first;
  }
  if (it->second.Text == Value) return;
  it->second.Text = Value;
  // The entry goes once neither text nor object is left; the iterator must not be used after this.
  if (Value.empty() && !it->second.Object) FCells.erase(it);
  InvalidateCell(ACol, ARow);
  // Text set by the program while the cell is being edited shows in the editor too.
  if (!FEditUpdate && EditorMode() && ACol == Col() && ARow == Row() && InplaceEditor()) {
    // Skipped when the text came from the editor itself, which FEditUpdate tells. FLoading keeps
    // the edit from reporting this text back as a user's change.
    InplaceEditor()->FLoading = true;
    InplaceEditor()->SetText(Value);
    InplaceEditor()->FLoading = false;
  }
}

TObject* TStringGrid::Objects(Longint ACol, Longint ARow) const {
  auto it = FCells.find(key(ACol, ARow));
  return it == FCells.end() ? nullptr : it->second.Object;
}

void TStringGrid::SetObjects(Longint ACol, Longint ARow, TObject* Value) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) throw EInvalidGridOperation(kIndexError);
  auto it = FCells.find(key(ACol, ARow));
  if (it == FCells.end()) {
    if (!Value) return;
    it = FCells.emplace(key(ACol, ARow), TCell{}).first;
  }
  // Just the pointer is replaced; the former object is not freed here. No repaint follows, since
  // DrawCell draws the text alone.
  it->second.Object = Value;
  if (!Value && it->second.Text.empty()) FCells.erase(it);
}

TStrings* TStringGrid::Cols(Longint Index) {
  if (Index < 0 || Index >= ColCount()) throw EInvalidGridOperation(kIndexError);
  // A view is made at the first request and owned by the grid. It holds no texts but reads and
  // writes the grid's cells, and the returned pointer is good until the column is removed or the
  // grid goes.
  auto& v = FColViews[Index];
  if (!v) v = std::make_unique<TStringGridStrings>(this, true, Index);
  return v.get();
}

TStrings* TStringGrid::Rows(Longint Index) {
  if (Index < 0 || Index >= RowCount()) throw EInvalidGridOperation(kIndexError);
  auto& v = FRowViews[Index];
  if (!v) v = std::make_unique<TStringGridStrings>(this, false, Index);
  return v.get();
}

void TStringGrid::SizeChanged(Longint OldColCount, Longint OldRowCount) {
  TDrawGrid::SizeChanged(OldColCount, OldRowCount);
  // Cells outside the new size are gone, as are the views of columns and rows that went.
  if (ColCount() < OldColCount || RowCount() < OldRowCount) {
    for (auto it = FCells.begin(); it != FCells.end();) {
      // The key holds the row in its upper 32 bits and the column in its lower 32: column 2 of row
      // 3 is 0x0000000300000002.
      const Longint c = static_cast<Longint>(it->first & 0xFFFFFFFFu), r = static_cast<Longint>(it->first >> 32);
      if (c >= ColCount() || r >= RowCount())
        it = FCells.erase(it);
      else
        ++it;
    }
    // The views are ordered by index, so everything from the new count on goes: from five columns
    // to three, views 3 and 4. Pointers that callers got from Cols or Rows for these must no
    // longer be used.
    FColViews.erase(FColViews.lower_bound(ColCount()), FColViews.end());
    FRowViews.erase(FRowViews.lower_bound(RowCount()), FRowViews.end());
  }
}

void TStringGrid::DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) {
  if (DefaultDrawing()) {
    TCanvas* C = Canvas();
    const AnsiString text = Cells(ACol, ARow);
    if (!text.empty()) {
      // The clear brush leaves the background Paint has just filled, highlight included. Paint
      // restores the canvas after this call.
      C->Brush()->SetStyle(bsClear);
      C->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, text);
    }
  }
  // The event comes after the text, so a handler draws on top of it.
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

AnsiString TStringGrid::GetEditText(Longint ACol, Longint ARow) {
  AnsiString v = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
  return v;
}

void TStringGrid::SetEditText(Longint ACol, Longint ARow, const AnsiString& Value) {
  // Tells SetCells that the editor already shows this text. The flag is cleared on an exception
  // too, otherwise texts set later by the program would no longer appear in the open editor.
  FEditUpdate = true;
  try {
    SetCells(ACol, ARow, Value);
  } catch (...) {
    FEditUpdate = false;
    throw;
  }
  FEditUpdate = false;
  // Runs with the flag already cleared, so a handler that sets the cell to another text sees it
  // appear in the editor.
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

// ---- TStringGridStrings ----

void TStringGridStrings::coords(Integer Index, Longint& C, Longint& R) const {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  // In a column's view the list index is the row, in a row's view the column: item 3 of Cols(2) is
  // cell (2, 3), item 3 of Rows(2) is cell (3, 2).
  C = FIsCol ? FIndex : Index;
  R = FIsCol ? Index : FIndex;
}

Integer TStringGridStrings::GetCount() const {
  // Asked of the grid each time, so a view follows later changes of the counts.
  return static_cast<Integer>(FIsCol ? FGrid->RowCount() : FGrid->ColCount());
}

AnsiString TStringGridStrings::Get(Integer Index) const {
  Longint c, r;
  coords(Index, c, r);
  return FGrid->Cells(c, r);
}

TObject* TStringGridStrings::GetObject(Integer Index) const {
  Longint c, r;
  coords(Index, c, r);
  return FGrid->Objects(c, r);
}

void TStringGridStrings::Put(Integer Index, const AnsiString& S) {
  Longint c, r;
  coords(Index, c, r);
  FGrid->SetCells(c, r, S);
}

void TStringGridStrings::PutObject(Integer Index, TObject* AObject) {
  Longint c, r;
  coords(Index, c, r);
  FGrid->SetObjects(c, r, AObject);
}

// A column (row) has a fixed number of places: adding fills the first empty one from the start,
// as the classic grid's lists do.
Integer TStringGridStrings::Add(const AnsiString& S) {
  for (Integer i = 0; i < GetCount(); ++i) {
    // A place with an object counts as taken even without text. When no place is free, -1 is
    // returned and nothing is stored.
    if (Get(i).empty() && !GetObject(i)) {
      Put(i, S);
      return i;
    }
  }
  return -1;
}

void TStringGridStrings::Insert(Integer Index, const AnsiString& S) {
  (void)Index;
  (void)S;
  throw EInvalidGridOperation("Grid rows and columns cannot insert");
}

void TStringGridStrings::Delete(Integer Index) {
  (void)Index;
  throw EInvalidGridOperation("Grid rows and columns cannot delete");
}

// Empties the cells but keeps their number. Text and object must both go for the entry to leave
// the grid's map.
void TStringGridStrings::Clear() {
  for (Integer i = 0; i < GetCount(); ++i) {
    Put(i, AnsiString());
    PutObject(i, nullptr);
  }
}

// ---- published ----

namespace {
// Registers the classes while the program's static objects are set up, so no explicit call is
// needed first. RegisterGrids can still be called later, as its flag makes it run once.
const bool kRegistered = (RegisterGrids(), true);

// The defaults must agree with what a newly made grid has: a value equal to its default need not
// stand in a form file, so a mismatch would change the grid when it is read back. The constructor
// sets the colour, tab stop and border style given here.
std::vector<TPropInfo> gridProperties() {
  return {
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(TColor(clWindow))),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(false)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsSingle)),
      Prop("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount, Default(Longint(5))),
      Prop("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth, Default(Integer(64))),
      Prop("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing, Default(true)),
      Prop("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight, Default(Integer(24))),
      Prop("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor, ColorIdents(), Default(TColor(clBtnFace))),
      Prop("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols, Default(Integer(1))),
      Prop("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows, Default(Integer(1))),
      Prop("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth, Default(Integer(1))),
      Prop("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions,
           Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect})),
      Prop("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount, Default(Longint(5))),
      Prop("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars, Default(ssBoth)),
      Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged),
  };
}
}  // namespace

// The base grid publishes nothing itself; its properties come in through TDrawGrid's table.
const TPropertyTable* TCustomGrid::OwnPublishedProperties() { return nullptr; }

const TPropertyTable* TDrawGrid::OwnPublishedProperties() {
  (void)kRegistered;
  // Built at the first call and kept for the life of the program, so the returned pointer stays
  // good.
  static const TPropertyTable t = [] {
    std::vector<TPropInfo> p = gridProperties();
    p.push_back(Event("OnDrawCell", &TDrawGrid::OnDrawCell));
    p.push_back(Event("OnGetEditText", &TDrawGrid::OnGetEditText));
    p.push_back(Event("OnSelectCell", &TDrawGrid::OnSelectCell));
    p.push_back(Event("OnSetEditText", &TDrawGrid::OnSetEditText));
    TPropertyTable t{};
    t.Props = p;
    return t;
  }();
  return &t;
}

// The string grid publishes what the draw grid does (its table is inherited).
const TPropertyTable* TStringGrid::OwnPublishedProperties() { return nullptr; }

void RegisterGrids() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TDrawGrid>();
  RegisterClass<TStringGrid>();
}

}  // namespace vcl
