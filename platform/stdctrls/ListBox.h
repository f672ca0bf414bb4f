// The list box: a scrolling column of one-line items with the classic item messages (add, insert,
// delete, reset, select), single, multiple and extended selection, sorting, owner drawing with
// fixed or variable item heights, several columns, keyboard and wheel navigation and its own
// vertical and horizontal scroll bars. Only the rows in view are measured and painted, so a
// screenful costs the same whatever the number of items.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

// ---- list-box messages (classic numbers) ----
// Texts travel as a pointer to an AnsiString in LParam, so an item may hold any bytes (NULs too).
constexpr UINT LB_ADDSTRING = 0x0180;     // LParam text; result: the index it got
constexpr UINT LB_INSERTSTRING = 0x0181;  // WParam index (-1: at the end), LParam text; result: index
constexpr UINT LB_DELETESTRING = 0x0182;  // WParam index, LParam the text being deleted (or 0); result: count
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;        // WParam select (0/1), LParam index (-1: all)
constexpr UINT LB_SETCURSEL = 0x0186;     // WParam index (-1: none)
constexpr UINT LB_GETSEL = 0x0187;        // WParam index
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;       // WParam index, LParam an AnsiString* to fill
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_SETTABSTOPS = 0x0192;   // WParam count, LParam const Integer* (pixels from the left)
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;  // WParam extent in pixels
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;   // WParam index, LParam TRect*
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;  // WParam index: the measure-item answer for it
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;  // LParam client point; high word 1 when outside the items
constexpr LRESULT LB_ERR = -1;

// Window styles of a list box.
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
VCL_ENUM_NAMES(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused };
using TOwnerDrawState = Set<TOwnerDrawStateItem>;

using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;

class TCustomListBox;

// The Items of a list box: every change goes to the box as its item message, so a descendant that
// handles the messages sees each add, insert, delete and clear with its index and text.
class TListBoxStrings : public TStrings {
  VCL_CLASS(TListBoxStrings, TStrings)
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : FListBox(ListBox) {}
  Integer Add(const AnsiString& S) override;
  Integer AddObject(const AnsiString& S, TObject* AObject) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  // Both keep the objects and, through the messages, whatever a descendant keeps per item: the
  // items move as a delete and an insert, then the box hears where they went (ItemsMoved).
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  TCustomListBox* ListBox() const { return FListBox; }

 protected:
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

 private:
  TCustomListBox* FListBox;
};

class TCustomListBox : public TCustomControl {
  VCL_CLASS(TCustomListBox, TCustomControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItemStrings.get(); }
  void SetItems(TStrings* Value) { FItemStrings->Assign(Value); }
  void Clear() { FItemStrings->Clear(); }

  // The current (focused) item; -1 for none. Setting it sends LB_SETCURSEL; in a multi-select
  // box it moves the focus and selects only that item.
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer Value);
  // The height of a row of a fixed-height box (and the default of a variable one).
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Selected(Integer Index) const;
  void SetSelected(Integer Index, bool Value);
  Integer SelCount() const;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // More than 0: the items flow down and into that many columns across the client width.
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);

  // The item under a client point; -1 (Existing) or the count (not Existing) below the last.
  Integer ItemAtPos(TPoint Pos, bool Existing);
  // The rectangle of an item in client coordinates (empty when it is out of view).
  TRect ItemRect(Integer Index);
  // Rows that fit into the client area (at least 1).
  Integer VisibleRows() const;

  // The scroll bars of the window: the horizontal one shown or hidden by hand (as
  // ShowScrollBar does), the vertical one whenever the items overflow the view.
  void ShowScrollBar(int Bar, bool Show);
  bool ScrollBarShown(int Bar) const;
  // SB_HORZ: the horizontal offset in pixels; SB_VERT: the top index.
  Integer GetScrollPos(int Bar) const;
  Integer HorizontalExtent() const { return FHorzExtent; }

  TRect NonClientInsets() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  static const TPropertyTable* OwnPublishedProperties();

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  friend class TListBoxStrings;

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  void Loaded() override;
  // The owner-draw painter of one item: fires OnDrawItem, or draws the text as a standard box does.
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);
  // The standard painting of an item (background, selection, tab-expanded text).
  void DrawItemDefault(Integer Index, const TRect& Rect, TOwnerDrawState State);
  // Items were exchanged or moved by Items (indices as after the change): descendants that keep
  // something per item put it in step here.
  virtual void ItemsMoved(Integer From, Integer To, bool Exchanged) { (void)From; (void)To; (void)Exchanged; }
  // An item's text was replaced in place (Items->Strings[I] := S); its object, selection and
  // whatever a descendant keeps for it stay.
  virtual void ItemTextChanged(Integer Index, const AnsiString& OldText) { (void)Index; (void)OldText; }

  // ---- the item messages; an override calls the base class's to let the window act ----
  virtual void LBAddString(TMessage& Message);
  virtual void LBInsertString(TMessage& Message);
  virtual void LBDeleteString(TMessage& Message);
  virtual void LBResetContent(TMessage& Message);
  virtual void LBSetCurSel(TMessage& Message);
  virtual void LBSetHorizontalExtent(TMessage& Message);
  virtual void LBSetTabStops(TMessage& Message);

  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

  // The items' text; descendants read it without going through TStrings.
  const AnsiString& ItemText(Integer Index) const { return FItems[static_cast<size_t>(Index)].Text; }
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  const std::vector<Integer>& TabStopTable() const { return FTabStops; }
  // Brings an item into view and repaints what changed.
  void MakeVisible(Integer Index);
  Integer RowHeight(Integer Index);

 private:
  struct TItem {
    AnsiString Text;
    TObject* Object = nullptr;
    bool Selected = false;
  };
  Integer insertItem(Integer Index, const AnsiString& S);
  Integer sortedPlace(const AnsiString& S) const;
  void setFocusIndex(Integer Index, TShiftState Shift, bool ByMouse);
  void selectRange(Integer From, Integer To, bool Value);
  void clearSelection();
  void itemsChanged();
  void clampTop();
  Integer maxTop();
  Integer columnWidth() const;
  Integer rowsPerColumn() const;
  bool vertBarWanted() const;
  bool horzBarVisible() const;
  void setHorzScroll(Integer Value);
  void updateDefaultItemHeight();

  TWindowScrollBars::TBarInfo barInfo(int Kind) const;
  // A thumb position from a scroll message: the bars' own 32-bit one when the message is theirs.
  Integer thumbPosition(const TMessage& Message) const;

  std::unique_ptr<TListBoxStrings> FItemStrings;
  std::vector<TItem> FItems;
  Integer FItemIndex = -1;
  Integer FTopIndex = 0;
  Integer FItemHeight = 16;
  bool FItemHeightSet = false;
  TListBoxStyle FStyle = lbStandard;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FSorted = false;
  Integer FColumns = 0;
  bool FIntegralHeight = false;
  Integer FAnchor = -1;
  std::vector<Integer> FTabStops;
  Integer FHorzExtent = 0;
  Integer FHorzScroll = 0;
  bool FHorzBarShown = false;
  bool FSelecting = false;
  // The window was destroyed (not the box): the next one gets the items as LB_ADDSTRING messages.
  bool FRecreating = false;
  Integer FSavedIndex = -1;
  // Type-to-find: the letters typed within a short time, and when the last one came.
  AnsiString FFind;
  Cardinal FFindTime = 0;
  std::unique_ptr<TWindowScrollBars> FBars;
  Integer FWheelDelta = 0;  // the part of a notch turned so far
};

class TListBox : public TCustomListBox {
  VCL_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

void RegisterListBoxes();

}  // namespace vcl
