// The grid controls: a scrolling table of cells with fixed rows and columns, lines, sizing of
// columns and rows by their dividers, single and range selection, keyboard and wheel navigation
// and an in-place editor. TDrawGrid leaves the cells to its OnDrawCell; TStringGrid keeps a text
// and an object per cell. Only the cells in view are visited when painting, so a screenful costs
// the same for a hundred rows as for a million.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

class EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
};

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking,
};
VCL_ENUM_NAMES(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
               "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
               "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
using TGridOptions = Set<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateItem>;

// Grids and memos share the one scroll style.
using TGridScrollStyle = TScrollStyle;

struct TGridCoord {
  Longint X = 0;
  Longint Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
  Longint Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

class TCustomGrid;

using TDrawCellEvent = std::function<void(TObject* Sender, Longint ACol, Longint ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, Longint ACol, Longint ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, Longint ACol, Longint ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, Longint ACol, Longint ARow, const AnsiString& Value)>;

// The edit that lies over the current cell while it is being edited. The keys that move between
// cells go on to the grid.
class TInplaceEdit : public TCustomEdit {
  VCL_CLASS(TInplaceEdit, TCustomEdit)
 public:
  explicit TInplaceEdit(TCustomGrid* Grid);
  TCustomGrid* Grid() const { return FGrid; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Change() override;

 private:
  friend class TCustomGrid;
  friend class TStringGrid;
  TCustomGrid* FGrid;
  bool FLoading = false;  // text set by the grid, not typed
};

class TCustomGrid : public TCustomControl {
  VCL_CLASS(TCustomGrid, TCustomControl)
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  Longint ColCount() const { return FColCount; }
  void SetColCount(Longint Value);
  Longint RowCount() const { return FRowCount; }
  void SetRowCount(Longint Value);
  Integer FixedCols() const { return FFixedCols; }
  void SetFixedCols(Integer Value);
  Integer FixedRows() const { return FFixedRows; }
  void SetFixedRows(Integer Value);
  // Index errors raise EInvalidGridOperation "Grid index out of range".
  Integer ColWidths(Longint Index) const;
  void SetColWidths(Longint Index, Integer Value);
  Integer RowHeights(Longint Index) const;
  void SetRowHeights(Longint Index, Integer Value);
  Integer DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(Integer Value);
  Integer DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TGridScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TGridScrollStyle Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; Invalidate(); }

  // The current cell; setting it selects that cell alone (asks SelectCell first).
  Longint Col() const { return FCurrent.X; }
  void SetCol(Longint Value);
  Longint Row() const { return FCurrent.Y; }
  void SetRow(Longint Value);
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  Longint TopRow() const { return FTopLeft.Y; }
  void SetTopRow(Longint Value);
  Longint LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(Longint Value);
  // Scrollable columns and rows wholly in view from LeftCol and TopRow.
  Longint VisibleColCount() const;
  Longint VisibleRowCount() const;
  // The window's scroll bars, counted in rows and columns.
  bool ScrollBarShown(int Bar) const { return Bar == SB_HORZ ? FHorzShown : FVertShown; }
  Integer GetScrollPos(int Bar) const;
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

  // Client rectangle of a cell without its lines; empty when the cell is out of view.
  TRect CellRect(Longint ACol, Longint ARow) const;
  // The cell under a client point, -1 in a coordinate outside the cells.
  TGridCoord MouseCoord(Integer X, Integer Y) const;
  void MouseToCell(Integer X, Integer Y, Longint& ACol, Longint& ARow) const;

  TRect NonClientInsets() const override;
  void DefineProperties(TFiler* Filer) override;
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnTopLeftChanged;

 protected:
  friend class TInplaceEdit;

  virtual void DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) {
    (void)ACol, (void)ARow, (void)ARect, (void)AState;
  }
  virtual bool SelectCell(Longint ACol, Longint ARow) {
    (void)ACol, (void)ARow;
    return true;
  }
  virtual AnsiString GetEditText(Longint ACol, Longint ARow) {
    (void)ACol, (void)ARow;
    return AnsiString();
  }
  virtual void SetEditText(Longint ACol, Longint ARow, const AnsiString& Value) {
    (void)ACol, (void)ARow, (void)Value;
  }
  virtual bool CanEditShow();
  virtual TInplaceEdit* CreateEditor();
  virtual void ColWidthsChanged() {}
  virtual void RowHeightsChanged() {}
  virtual void SizeChanged(Longint OldColCount, Longint OldRowCount) { (void)OldColCount, (void)OldRowCount; }
  virtual void TopLeftChanged();
  void ShowEditor();
  void HideEditor();
  void InvalidateCell(Longint ACol, Longint ARow);
  void InvalidateGrid() { Invalidate(); }
  void Paint() override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  void WMSize(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Loaded() override;

 private:
  enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing };
  Integer vertLineWidth() const;  // lines between columns
  Integer horzLineWidth() const;  // lines between rows
  Integer fixedWidth() const;
  Integer fixedHeight() const;
  Longint maxLeftCol() const;
  Longint maxTopRow() const;
  // Left edge of a column in client coordinates, when it is in view.
  bool colLeft(Longint ACol, Integer& X) const;
  bool rowTop(Longint ARow, Integer& Y) const;
  TWindowScrollBars::TBarInfo barInfo(int Kind) const;
  Longint thumbPosition(const TMessage& Message) const;
  bool scrollTarget(const TMessage& Message, Longint Current, Longint Page, Longint First, Longint Count,
                    Longint& To) const;
  void updateScrollBars();
  // Moves the first scrolling row or column, kept within First .. Last.
  void setStart(Longint& Start, Longint Value, Longint First, Longint Last);
  void moveCurrent(Longint ACol, Longint ARow, bool MoveAnchor, bool Show);
  void scrollIntoView(Longint ACol, Longint ARow);
  void placeEditor();
  void updateEditor();
  void checkCol(Longint Index) const;
  void checkRow(Longint Index) const;
  void sizeTo(Longint ColCount, Longint RowCount);

  Longint FColCount = 5, FRowCount = 5;
  Integer FFixedCols = 1, FFixedRows = 1;
  Integer FDefaultColWidth = 64, FDefaultRowHeight = 24;
  Integer FGridLineWidth = 1;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = clBtnFace;
  TGridScrollStyle FScrollBars = ssBoth;
  bool FDefaultDrawing = true;
  // Empty: every column (row) has the default size.
  std::vector<Integer> FColWidths, FRowHeights;
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  TGridState FGridState = gsNormal;
  Longint FSizingIndex = 0;
  Integer FSizingOffset = 0;
  Integer FWheelDelta = 0;
  bool FEditorMode = false;
  bool FUpdatingBars = false;
  bool FVertShown = false, FHorzShown = false;
  TInplaceEdit* FInplaceEdit = nullptr;
  std::unique_ptr<TWindowScrollBars> FBars;
  AnsiString FEditOriginal;
};

class TDrawGrid : public TCustomGrid {
  VCL_CLASS(TDrawGrid, TCustomGrid)
 public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
  void MouseToCell(Integer X, Integer Y, Longint& ACol, Longint& ARow) { TCustomGrid::MouseToCell(X, Y, ACol, ARow); }
  using TCustomGrid::InvalidateCell;
  static const TPropertyTable* OwnPublishedProperties();

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

 protected:
  void DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(Longint ACol, Longint ARow) override;
  AnsiString GetEditText(Longint ACol, Longint ARow) override;
  void SetEditText(Longint ACol, Longint ARow, const AnsiString& Value) override;
};

class TStringGrid;

// A column or a row of a string grid as a string list: its count is the grid's row (column)
// count and each change goes to the cells.
class TStringGridStrings : public TStrings {
  VCL_CLASS(TStringGridStrings, TStrings)
 public:
  TStringGridStrings(TStringGrid* Grid, bool IsCol, Longint Index) : FGrid(Grid), FIsCol(IsCol), FIndex(Index) {}
  Integer Add(const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;

 protected:
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;
  void PutObject(Integer Index, TObject* AObject) override;

 private:
  void coords(Integer Index, Longint& C, Longint& R) const;
  TStringGrid* FGrid;
  bool FIsCol;
  Longint FIndex;
};

class TStringGrid : public TDrawGrid {
  VCL_CLASS(TStringGrid, TDrawGrid)
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  AnsiString Cells(Longint ACol, Longint ARow) const;
  void SetCells(Longint ACol, Longint ARow, const AnsiString& Value);
  TObject* Objects(Longint ACol, Longint ARow) const;
  void SetObjects(Longint ACol, Longint ARow, TObject* Value);
  TStrings* Cols(Longint Index);
  void SetCols(Longint Index, TStrings* Value) { Cols(Index)->Assign(Value); }
  TStrings* Rows(Longint Index);
  void SetRows(Longint Index, TStrings* Value) { Rows(Index)->Assign(Value); }

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void DrawCell(Longint ACol, Longint ARow, const TRect& ARect, TGridDrawState AState) override;
  AnsiString GetEditText(Longint ACol, Longint ARow) override;
  void SetEditText(Longint ACol, Longint ARow, const AnsiString& Value) override;
  void SizeChanged(Longint OldColCount, Longint OldRowCount) override;

 private:
  struct TCell {
    AnsiString Text;
    TObject* Object = nullptr;
  };
  static std::uint64_t key(Longint ACol, Longint ARow) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(ARow)) << 32 | static_cast<std::uint32_t>(ACol);
  }
  std::unordered_map<std::uint64_t, TCell> FCells;
  std::map<Longint, std::unique_ptr<TStringGridStrings>> FColViews, FRowViews;
  bool FEditUpdate = false;
};

void RegisterGrids();

}  // namespace vcl
