/*
 * Implements a list box that stores, draws and scrolls its own rows while answering the LB_
 * messages of a Windows list box. The strings object sends adds, inserts, deletes and clears as
 * messages, which Dispatch routes to handlers that edit FItems; its other edits write FItems
 * directly. Mouse, arrow-key and type-to-find input meet in setFocusIndex, which updates the
 * selection, scrolls the row into view and calls Click. FItemIndex, FAnchor and FTopIndex are
 * positions in FItems, so inserting or deleting rows has to shift them, and clampTop has to follow
 * once the row count or view size changes. Painting and hit testing both work from FTopIndex and
 * the same row and column sizes.
 */
#include "platform/stdctrls/ListBox.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Timer.h"
#include "platform/winapi/Windows.h"

namespace vcl {

namespace {
// Bar thickness and arrow-button length of the window's scroll bars.
constexpr Integer kBar = TWindowScrollBars::BarSize;
// Letters typed within this many milliseconds of each other search as one prefix.
constexpr Cardinal kFindPause = 1000;
// Rows a wheel notch scrolls.
constexpr Integer kWheelRows = 3;

// LParam carries a pointer to an AnsiString here, not to a character buffer. Null reads as empty
// text; the static gives the returned reference something that outlives the call.
const AnsiString& textOf(LPARAM LParam) {
  static const AnsiString empty;
  return LParam ? *reinterpret_cast<const AnsiString*>(LParam) : empty;
}

// Compares character by character without regard to case. The length test comes first so that S[i]
// stays in range; an empty prefix matches any text.
bool startsWithText(const AnsiString& S, const AnsiString& Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (AnsiUpperChar(S[i]) != AnsiUpperChar(Prefix[i])) return false;
  return true;
}
}  // namespace

// ---- TListBoxStrings ----

AnsiString TListBoxStrings::Get(Integer Index) const {
  // The range test has to come before the access, since indexing the vector does no checking of
  // its own.
  if (Index < 0 || Index >= FListBox->ItemCount()) IndexError(Index);
  return FListBox->ItemText(Index);
}

Integer TListBoxStrings::GetCount() const { return FListBox->ItemCount(); }

TObject* TListBoxStrings::GetObject(Integer Index) const {
  if (Index < 0 || Index >= FListBox->ItemCount()) IndexError(Index);
  return FListBox->FItems[static_cast<size_t>(Index)].Object;
}

// The pointer is stored beside the text and is not deleted when the row goes, so its lifetime is
// the caller's business. Nothing is repainted, as the default drawing does not show it.
void TListBoxStrings::PutObject(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= FListBox->ItemCount()) IndexError(Index);
  FListBox->FItems[static_cast<size_t>(Index)].Object = AObject;
}

// The result is the row's real position, which in a sorted box need not be the end: adding "b" to
// "a", "c" gives 1. A negative result is the handler's LB_ERR.
Integer TListBoxStrings::Add(const AnsiString& S) {
  LRESULT r = FListBox->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&S));
  if (r < 0) Error("Unable to insert a line");
  return static_cast<Integer>(r);
}

// The object is attached by the index Add returned, because sorting may have placed the row
// anywhere. Until PutObject runs the row holds a null object.
Integer TListBoxStrings::AddObject(const AnsiString& S, TObject* AObject) {
  Integer i = Add(S);
  PutObject(i, AObject);
  return i;
}

// Index may equal the count, which appends. The row goes where it is told even in a sorted box,
// since the insert handler does not look at FSorted.
void TListBoxStrings::Insert(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index > FListBox->ItemCount()) IndexError(Index);
  if (FListBox->Perform(LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&S)) < 0)
    Error("Unable to insert a line");
}

void TListBoxStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= FListBox->ItemCount()) IndexError(Index);
  // A copy is taken so that the pointer sent in LParam still points at valid text after the row
  // has been erased.
  AnsiString text = FListBox->ItemText(Index);
  FListBox->Perform(LB_DELETESTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&text));
}

void TListBoxStrings::Clear() { FListBox->Perform(LB_RESETCONTENT, 0, 0); }

void TListBoxStrings::Put(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index >= FListBox->ItemCount()) IndexError(Index);
  // The old text is saved before it is overwritten, because ItemTextChanged is given it. Only Text
  // is replaced, so the row keeps its object and selection flag.
  AnsiString old = FListBox->ItemText(Index);
  FListBox->FItems[static_cast<size_t>(Index)].Text = S;
  FListBox->ItemTextChanged(Index, old);
  FListBox->Invalidate();
}

void TListBoxStrings::Exchange(Integer Index1, Integer Index2) {
  const Integer n = FListBox->ItemCount();
  if (Index1 < 0 || Index1 >= n) IndexError(Index1);
  if (Index2 < 0 || Index2 >= n) IndexError(Index2);
  if (Index1 == Index2) return;
  // Whole rows are swapped, so object and selection flag travel with the text. ItemsMoved gets
  // true for a swap and false for a move.
  std::swap(FListBox->FItems[static_cast<size_t>(Index1)], FListBox->FItems[static_cast<size_t>(Index2)]);
  FListBox->ItemsMoved(Index1, Index2, true);
  FListBox->Invalidate();
}

void TListBoxStrings::Move(Integer CurIndex, Integer NewIndex) {
  const Integer n = FListBox->ItemCount();
  if (CurIndex < 0 || CurIndex >= n) IndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= n) IndexError(NewIndex);
  if (CurIndex == NewIndex) return;
  auto& v = FListBox->FItems;
  auto from = v.begin() + CurIndex, to = v.begin() + NewIndex;
  // NewIndex is where the row ends up, and the rows between shift by one. With A B C D, moving 0
  // to 2 rotates the first three into B C A D; moving 3 to 1 rotates the last three into A D B C.
  if (CurIndex < NewIndex)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
  FListBox->ItemsMoved(CurIndex, NewIndex, false);
  FListBox->Invalidate();
}

void TListBoxStrings::SetUpdateState(bool Updating) {
  // Inserts and deletes skip itemsChanged while an update is open, so the end of the update makes
  // up for all of them with one clamp and repaint.
  if (!Updating) FListBox->itemsChanged();
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner),
      FItemStrings(std::make_unique<TListBoxStrings>(this)),
      FBars(std::make_unique<TWindowScrollBars>(this, [this](int Kind) { return barInfo(Kind); })) {
  // Clicks come from selection changes, not from every press and release.
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csOpaque});
  // TListBox's property table repeats the color, parent color, tab stop and border set here as
  // defaults, so the two places have to be changed together.
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  SetBorderStyle(bsSingle);
  updateDefaultItemHeight();
}

TCustomListBox::~TCustomListBox() = default;

// These bits are fixed when the window is made, which is why the setters of the properties read
// here recreate an existing window. Extended selection counts only together with MultiSelect, and
// WS_HSCROLL is added only for columns.
void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL | LBS_USETABSTOPS;
  if (FSorted) Params.Style |= LBS_SORT;
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FColumns > 0) Params.Style |= LBS_MULTICOLUMN | WS_HSCROLL;
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // A first creation has nothing to restore. Only DestroyWnd sets the flag, and it is cleared
  // before the replay below.
  if (!FRecreating) return;
  FRecreating = false;
  // A re-created window gets its items back one by one, as a real list box window does; until
  // then (a box taken off its parent) they stay where they were.
  std::vector<TItem> items = std::move(FItems);
  // A moved-from vector is valid but its contents are unspecified, so it is cleared before the
  // rows are added again. The positions below are reset too, otherwise insertItem would shift
  // stale indexes.
  FItems.clear();
  FItemIndex = -1;
  FAnchor = -1;
  FTopIndex = 0;
  FHorzExtent = 0;
  FHorzScroll = 0;
  for (const TItem& it : items) {
    LRESULT i = Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&it.Text));
    // The object goes to the index the message returned, since a sorted box may place the row
    // elsewhere. The row's selection flag is not carried over; insertItem starts it as false.
    if (i >= 0 && i < ItemCount()) FItems[static_cast<size_t>(i)].Object = it.Object;
  }
  // The saved focus is applied after all rows are back, because an index beyond the current count
  // would be refused. In a multi-select box this also selects that row.
  if (FSavedIndex >= 0 && FSavedIndex < ItemCount()) SetItemIndex(FSavedIndex);
  FSavedIndex = -1;
}

void TCustomListBox::DestroyWnd() {
  // When the component itself is being destroyed there will be no new window to restore. Otherwise
  // the rows stay in FItems and only the focused index is set aside, as CreateWnd resets it.
  if (!ComponentState().Contains(csDestroying)) {
    FRecreating = true;
    FSavedIndex = FItemIndex;
  }
  TCustomControl::DestroyWnd();
}

void TCustomListBox::Loaded() {
  TCustomControl::Loaded();
  // The font may have changed while properties were loaded, so the height is measured again unless
  // an explicit ItemHeight was given.
  if (!FItemHeightSet) updateDefaultItemHeight();
}

// Messages handled here return without reaching the inherited Dispatch, so each case has to leave
// its own result. Whatever is not listed goes on to the base class.
void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case LB_ADDSTRING: LBAddString(Message); return;
    case LB_INSERTSTRING: LBInsertString(Message); return;
    case LB_DELETESTRING: LBDeleteString(Message); return;
    case LB_RESETCONTENT: LBResetContent(Message); return;
    case LB_SETCURSEL: LBSetCurSel(Message); return;
    case LB_SETHORIZONTALEXTENT: LBSetHorizontalExtent(Message); return;
    case LB_SETTABSTOPS: LBSetTabStops(Message); return;
    case WM_SHOWWINDOWSCROLLBAR:
      ShowScrollBar(static_cast<int>(Message.WParam), Message.LParam != 0);
      Message.Result = 1;
      return;
    case WM_GETWINDOWSCROLLPOS: Message.Result = GetScrollPos(static_cast<int>(Message.WParam)); return;
    // No focused row is stored as -1, which is also the value of LB_ERR, so the field can be
    // returned unchanged.
    case LB_GETCURSEL: Message.Result = FItemIndex; return;
    case LB_GETCOUNT: Message.Result = ItemCount(); return;
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
    case LB_SETTOPINDEX:
      SetTopIndex(static_cast<Integer>(Message.WParam));
      Message.Result = 0;
      return;
    case LB_GETHORIZONTALEXTENT: Message.Result = FHorzExtent; return;
    case LB_GETSELCOUNT: Message.Result = FMultiSelect ? SelCount() : LB_ERR; return;
    case LB_GETSEL: {
      Integer i = static_cast<Integer>(Message.WParam);
      Message.Result = i >= 0 && i < ItemCount() ? (Selected(i) ? 1 : 0) : LB_ERR;
      return;
    }
    // The row is in LParam and the new state in WParam, the reverse of most LB_ messages. Row -1
    // means all rows; other rows out of range are ignored and still answer 0.
    case LB_SETSEL: {
      Integer i = static_cast<Integer>(Message.LParam);
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return;
      }
      if (i == -1)
        selectRange(0, ItemCount() - 1, Message.WParam != 0);
      else if (i >= 0 && i < ItemCount())
        SetSelected(i, Message.WParam != 0);
      Message.Result = 0;
      return;
    }
    // The text is assigned to the AnsiString that LParam points to, so the caller needs no buffer
    // of the right size. The result is the length without a terminator.
    case LB_GETTEXT: {
      Integer i = static_cast<Integer>(Message.WParam);
      if (i < 0 || i >= ItemCount() || !Message.LParam) {
        Message.Result = LB_ERR;
        return;
      }
      *reinterpret_cast<AnsiString*>(Message.LParam) = ItemText(i);
      Message.Result = static_cast<LRESULT>(ItemText(i).size());
      return;
    }
    case LB_GETTEXTLEN: {
      Integer i = static_cast<Integer>(Message.WParam);
      Message.Result = i >= 0 && i < ItemCount() ? static_cast<LRESULT>(ItemText(i).size()) : LB_ERR;
      return;
    }
    // The index matters only for rows of variable height; the other styles give the common height
    // even for an index out of range.
    case LB_GETITEMHEIGHT: {
      Integer i = static_cast<Integer>(Message.WParam);
      Message.Result = FStyle == lbOwnerDrawVariable && i >= 0 && i < ItemCount() ? RowHeight(i) : FItemHeight;
      return;
    }
    case LB_SETITEMHEIGHT:
      SetItemHeight(static_cast<Integer>(Message.LParam));
      Message.Result = 0;
      return;
    case LB_GETITEMRECT: {
      Integer i = static_cast<Integer>(Message.WParam);
      if (i < 0 || i >= ItemCount() || !Message.LParam) {
        Message.Result = LB_ERR;
        return;
      }
      *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(i);
      Message.Result = 1;
      return;
    }
    // The low word is the row and the high word tells whether the point missed the rows. A miss
    // reports the last row: with 10 rows, a point below them gives 9 and 1. An empty box gives 0
    // and 1.
    case LB_ITEMFROMPOINT: {
      TPoint p{Message.XPos(), Message.YPos()};
      Integer i = ItemAtPos(p, true);
      bool outside = i < 0;
      if (outside) i = std::max(0, ItemCount() - 1);
      Message.Result = static_cast<LRESULT>(MAKELONG(static_cast<Word>(i), outside ? 1 : 0));
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- the item store ----

Integer TCustomListBox::sortedPlace(const AnsiString& S) const {
  // After the last equal item, so equal texts keep the order they came in.
  auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                             [](const AnsiString& a, const TItem& b) { return AnsiCompareText(a, b.Text) < 0; });
  // The search relies on FItems being in AnsiCompareText order. Adding "b" to "a", "B", "b", "c"
  // stops at "c" and gives 3; if no row is greater, the result is the count and the row is
  // appended.
  return static_cast<Integer>(it - FItems.begin());
}

// Index has to lie between 0 and the row count; both message handlers see to that before calling.
Integer TCustomListBox::insertItem(Integer Index, const AnsiString& S) {
  // Refusing further rows here keeps row counts and indexes representable as Integer.
  if (FItems.size() >= static_cast<size_t>(std::numeric_limits<Integer>::max() - 1)) return static_cast<Integer>(LB_ERR);
  FItems.insert(FItems.begin() + Index, TItem{S, nullptr, false});
  // Focus and anchor stay with their rows: with row 2 focused, inserting at 2 makes it 3. The
  // value -1 is below any valid Index and so is left alone.
  if (FItemIndex >= Index) ++FItemIndex;
  if (FAnchor >= Index) ++FAnchor;
  if (FStyle == lbOwnerDrawVariable || FTopIndex > Index) {
    // Rows above the view moved the view's first row down by one.
    if (FTopIndex > Index) ++FTopIndex;
  }
  // Inside an update the clamp and repaint are put off until SetUpdateState, which saves a pass
  // for each added row.
  if (Items()->UpdateCount() == 0) itemsChanged();
  return Index;
}

void TCustomListBox::LBAddString(TMessage& Message) {
  const AnsiString& s = textOf(Message.LParam);
  Integer at = FSorted ? sortedPlace(s) : ItemCount();
  Message.Result = insertItem(at, s);
}

void TCustomListBox::LBInsertString(TMessage& Message) {
  // Going through the signed LPARAM keeps -1 negative. A negative or too large index then appends
  // instead of failing.
  Integer i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  if (i < 0 || i > ItemCount()) i = ItemCount();
  Message.Result = insertItem(i, textOf(Message.LParam));
}

void TCustomListBox::LBDeleteString(TMessage& Message) {
  Integer i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  if (i < 0 || i >= ItemCount()) {
    Message.Result = LB_ERR;
    return;
  }
  FItems.erase(FItems.begin() + i);
  // A deleted row takes the focus with it, and rows after it move up: focus 5 becomes 4 when row 3
  // goes. The anchor follows the same rule.
  if (FItemIndex == i)
    FItemIndex = -1;
  else if (FItemIndex > i)
    --FItemIndex;
  if (FAnchor == i)
    FAnchor = -1;
  else if (FAnchor > i)
    --FAnchor;
  // Deleting a row above the view keeps the same rows in sight. Deleting the top row itself leaves
  // the index, and the next row moves into its place.
  if (FTopIndex > i) --FTopIndex;
  if (Items()->UpdateCount() == 0) itemsChanged();
  Message.Result = ItemCount();
}

// Unlike insert and delete, this refreshes even inside an update. The horizontal extent is kept,
// while the scroll offset goes back to 0.
void TCustomListBox::LBResetContent(TMessage& Message) {
  FItems.clear();
  FItems.shrink_to_fit();
  FItemIndex = -1;
  FAnchor = -1;
  FTopIndex = 0;
  FHorzScroll = 0;
  itemsChanged();
  Message.Result = 0;
}

// Moves only the focused index and scrolls to it; the flags of a multi-select box are untouched
// and Click is not called. A value out of range means no row, and that also answers LB_ERR.
void TCustomListBox::LBSetCurSel(TMessage& Message) {
  Integer i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  if (i < -1 || i >= ItemCount()) i = -1;
  if (FMultiSelect) {
    FItemIndex = i;
  } else {
    FItemIndex = i;
  }
  if (i >= 0) MakeVisible(i);
  Invalidate();
  Message.Result = i >= 0 ? i : LB_ERR;
}

void TCustomListBox::LBSetHorizontalExtent(TMessage& Message) {
  FHorzExtent = std::max<Integer>(0, static_cast<Integer>(Message.WParam));
  // Setting the offset to itself clamps it to the new extent: scrolled to 300 with a client width
  // of 200, shrinking the extent to 400 pulls it back to 200.
  setHorzScroll(FHorzScroll);
  Invalidate();
}

// WParam is the count and LParam the array. The stops are copied, so the caller's array need not
// outlive the message; a null array leaves the list empty.
void TCustomListBox::LBSetTabStops(TMessage& Message) {
  FTabStops.clear();
  const auto* stops = reinterpret_cast<const Integer*>(Message.LParam);
  for (WPARAM i = 0; stops && i < Message.WParam; ++i) FTabStops.push_back(stops[i]);
  Message.Result = 1;
  Invalidate();
}

// The top row is clamped before the repaint, as fewer rows may have left it past the last valid
// position.
void TCustomListBox::itemsChanged() {
  clampTop();
  Invalidate();
}

// ---- properties ----

void TCustomListBox::SetItemIndex(Integer Value) {
  // For -1 or a row out of range this part is skipped, so a multi-select box keeps its flags and
  // loses only its focused row.
  if (FMultiSelect && Value >= 0 && Value < ItemCount()) {
    // The program's choice in a multi-select box: that item alone is selected and focused.
    clearSelection();
    FItems[static_cast<size_t>(Value)].Selected = true;
    FAnchor = Value;
  }
  // The double cast carries -1 through the unsigned WParam, so that the handler reads it back as
  // -1.
  Perform(LB_SETCURSEL, static_cast<WPARAM>(static_cast<LPARAM>(Value)), 0);
}

void TCustomListBox::SetTopIndex(Integer Value) {
  // Callers may pass any number, such as a top row minus a page or the item count, and rely on
  // this clamp. maxTop is never negative, which std::clamp needs for a valid range.
  Integer top = std::clamp(Value, 0, maxTop());
  // In a column layout the top row has to start a column: with 10 rows per column, 27 becomes 20.
  if (FColumns > 0) top -= top % rowsPerColumn();
  if (top == FTopIndex) return;
  FTopIndex = top;
  Invalidate();
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // The height is used as a divisor, so values below 1 are ignored.
  if (Value < 1) return;
  // Marked even if the value is unchanged: setting the height explicitly stops later font changes
  // from replacing it.
  FItemHeightSet = true;
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  clampTop();
  Invalidate();
}

// The text is measured on a scratch bitmap, so this works before the box has a window, as in the
// constructor. The result is at least 1 because other methods divide by it.
void TCustomListBox::updateDefaultItemHeight() {
  TBitmap probe;
  probe.SetWidth(1);
  probe.SetHeight(1);
  probe.Canvas()->Font()->Assign(Font());
  FItemHeight = std::max(1, probe.Canvas()->TextHeight("Wg"));
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // Only standard rows follow the font, and only while no height was set explicitly; owner-drawn
  // rows keep theirs.
  if (!FItemHeightSet && FStyle == lbStandard) updateDefaultItemHeight();
  clampTop();
  Invalidate();
}

void TCustomListBox::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  // The flags are dropped so that none left from the earlier mode show up later. The focused row
  // survives, and if a window exists, recreating it selects that row again through SetItemIndex.
  clearSelection();
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (Value == FExtendedSelect) return;
  FExtendedSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  // The stable sort keeps equal texts in their present order, as sortedPlace does for new ones.
  // Switching sorting off leaves the rows where they are.
  if (FSorted) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& a, const TItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
  }
  // The window is made again with the sorting style, which brings the items back in order.
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetColumns(Integer Value) {
  // Negative counts become 0, which is the plain one-column list with vertical scrolling.
  Value = std::max(0, Value);
  if (Value == FColumns) return;
  FColumns = Value;
  // A row that starts a column in one layout may be in the middle of one in another, so the view
  // goes back to the start.
  FTopIndex = 0;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (Value == FIntegralHeight) return;
  FIntegralHeight = Value;
  // Applying the present bounds again lets SetBounds cut the height. Turning the property off does
  // not bring back the pixels cut earlier.
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Variable rows share no height that the client area could be a multiple of, so that style is
  // left out.
  if (FIntegralHeight && FStyle != lbOwnerDrawVariable && FItemHeight > 0) {
    // Whole rows only: the client area is cut to a multiple of the row height.
    TRect nc = NonClientInsets();
    Integer client = AHeight - nc.Top - nc.Bottom;
    // With height 97, insets of 2 and 2 and rows of 13, the client is 93; the remainder 2 is cut
    // and the height becomes 95. A client of one row or less is left alone.
    if (client > FItemHeight) AHeight -= client % FItemHeight;
  }
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A larger view has a smaller last top row and a smaller largest offset, so both positions are
  // brought back into range after the size is set.
  clampTop();
  setHorzScroll(FHorzScroll);
}

// The selection lives in two places: FItemIndex for single selection, the rows' own flags for
// multiple selection. Callers should ask here and not read either directly.
bool TCustomListBox::Selected(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) return false;
  if (!FMultiSelect) return Index == FItemIndex;
  return FItems[static_cast<size_t>(Index)].Selected;
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= ItemCount()) return;
  // In a single-select box, selecting moves the focus, and deselecting acts only on the row that
  // is selected. With multiple selection the focus and anchor stay put.
  if (!FMultiSelect) {
    if (Value)
      SetItemIndex(Index);
    else if (FItemIndex == Index)
      SetItemIndex(-1);
    return;
  }
  FItems[static_cast<size_t>(Index)].Selected = Value;
  Invalidate();
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
  Integer n = 0;
  for (const TItem& it : FItems) n += it.Selected ? 1 : 0;
  return n;
}

void TCustomListBox::selectRange(Integer From, Integer To, bool Value) {
  // The ends may come in either order. For an empty box the call with 0 and -1 is swapped to -1
  // and 0, then clamped to 0 and -1, so the loop does not run.
  if (From > To) std::swap(From, To);
  From = std::max(0, From);
  To = std::min(ItemCount() - 1, To);
  for (Integer i = From; i <= To; ++i) FItems[static_cast<size_t>(i)].Selected = Value;
  Invalidate();
}

// Changes the flags only; repainting is left to the caller.
void TCustomListBox::clearSelection() {
  for (TItem& it : FItems) it.Selected = false;
}

// ---- geometry ----

Integer TCustomListBox::RowHeight(Integer Index) {
  // Variable rows ask the handler each time, since heights are not cached, so OnMeasureItem runs
  // for every row a geometry loop visits. It starts from the common height, and the minimum of 1
  // keeps those loops advancing.
  if (FStyle != lbOwnerDrawVariable) return FItemHeight;
  Integer h = FItemHeight;
  MeasureItem(Index, h);
  return std::max(1, h);
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// Counts whole rows: a client of 100 with rows of 13 gives 7. With variable rows this is only an
// estimate from the common height. The minimum of 1 allows dividing by it.
Integer TCustomListBox::VisibleRows() const { return std::max(1, ClientHeight() / std::max(1, FItemHeight)); }

Integer TCustomListBox::rowsPerColumn() const { return VisibleRows(); }

Integer TCustomListBox::columnWidth() const { return std::max(1, ClientWidth() / std::max(1, FColumns)); }

// Gives the largest top row that still fills the view, and 0 if everything fits. With 20 rows and
// 7 visible it is 13.
Integer TCustomListBox::maxTop() {
  const Integer n = ItemCount();
  if (n == 0) return 0;
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    // Rounds up to count a part-filled last column: 45 items at 10 rows make 5 columns, so with 3
    // in view the last top row is (5 - 3) * 10 = 20.
    Integer cols = (n + rows - 1) / rows;
    return std::max(0, cols - FColumns) * rows;
  }
  if (FStyle == lbOwnerDrawVariable) {
    // The last rows that fill the view, measured from the end.
    Integer y = 0, i = n;
    const Integer ch = ClientHeight();
    while (i > 0) {
      Integer h = RowHeight(i - 1);
      // The test on y lets the last row in even if it alone is taller than the view. With rows of
      // 30 in a view of 100, three fit and the fourth would reach 120, so the result is n - 3.
      if (y + h > ch && y > 0) break;
      y += h;
      --i;
    }
    return i;
  }
  return std::max(0, n - VisibleRows());
}

// Writes the field directly and does not repaint, unlike SetTopIndex.
void TCustomListBox::clampTop() {
  Integer m = maxTop();
  if (FTopIndex > m) FTopIndex = m;
  if (FTopIndex < 0) FTopIndex = 0;
}

// Scrolls no further than needed to show the row, and not at all if it is already in view.
void TCustomListBox::MakeVisible(Integer Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  Integer top = FTopIndex;
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    Integer col = Index / rows, first = FTopIndex / rows;
    if (col < first) top = col * rows;
    // The row's column becomes the last one in view. With 10 rows, 3 columns and the view at the
    // start, row 35 is in column 3, so the top becomes (3 - 3 + 1) * 10 = 10.
    if (col >= first + FColumns) top = (col - FColumns + 1) * rows;
  } else if (Index < FTopIndex) {
    top = Index;
  } else if (FStyle == lbOwnerDrawVariable) {
    const Integer ch = ClientHeight();
    Integer y = 0;
    // The sum includes the row itself, so y is its lower edge and the test asks whether the whole
    // row fits.
    for (Integer i = FTopIndex; i <= Index; ++i) y += RowHeight(i);
    if (y > ch) {
      // Walk back from the item until the rows above it fill the view.
      top = Index;
      Integer used = RowHeight(Index);
      while (top > 0 && used + RowHeight(top - 1) <= ch) used += RowHeight(--top);
    }
  } else if (Index >= FTopIndex + VisibleRows()) {
    // Puts the row at the bottom of the view: with 7 visible, row 12 gives a top of 6, showing
    // rows 6 to 12.
    top = Index - VisibleRows() + 1;
  }
  SetTopIndex(top);
}

TRect TCustomListBox::ItemRect(Integer Index) {
  // An empty rectangle stands for a row that does not exist, and below also for one that starts
  // past the bottom of a variable-height view.
  if (Index < 0 || Index >= ItemCount()) return TRect{};
  const Integer cw = std::max(ClientWidth(), FHorzExtent);
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    Integer rel = Index - FTopIndex;
    // Integer division rounds towards zero, so columns left of the view need their own formula.
    // With 10 rows per column, rel -1 and -10 both give column -1, and -11 gives -2.
    Integer col = rel >= 0 ? rel / rows : -((rows - 1 - rel) / rows);
    // The plain remainder is right because SetTopIndex keeps the top row at the start of a column.
    Integer row = Index % rows;
    Integer w = columnWidth();
    return TRect{col * w, row * FItemHeight, (col + 1) * w, (row + 1) * FItemHeight};
  }
  if (FStyle != lbOwnerDrawVariable) {
    Integer y = (Index - FTopIndex) * FItemHeight;
    return TRect{-FHorzScroll, y, cw - FHorzScroll, y + FItemHeight};
  }
  Integer y = 0;
  if (Index >= FTopIndex) {
    const Integer ch = ClientHeight();
    for (Integer i = FTopIndex; i < Index; ++i) {
      y += RowHeight(i);
      // Once past the bottom, further rows are not measured, which spares handler calls in a long
      // list.
      if (y > ch) return TRect{};
    }
  } else {
    // Rows above the view get a negative y, the sum of the heights from the row down to the top
    // one.
    for (Integer i = Index; i < FTopIndex; ++i) y -= RowHeight(i);
  }
  return TRect{-FHorzScroll, y, cw - FHorzScroll, y + RowHeight(Index)};
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  const Integer n = ItemCount();
  // A miss gives -1 if the caller wants an existing row, otherwise the item count, which can serve
  // as an insert position.
  const Integer none = Existing ? -1 : n;
  if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight()) return none;
  Integer i;
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    Integer row = Pos.Y / FItemHeight;
    // The strip below the last whole row of a column belongs to no item; without this test it
    // would count as the first row of the next column.
    if (row >= rows) return none;
    i = FTopIndex + (Pos.X / columnWidth()) * rows + row;
  } else if (FStyle != lbOwnerDrawVariable) {
    i = FTopIndex + Pos.Y / FItemHeight;
  } else {
    Integer y = 0;
    // y is the lower edge of row i, so the first edge below the point ends the search. Past the
    // last row i equals n, which the return turns into a miss.
    for (i = FTopIndex; i < n; ++i) {
      y += RowHeight(i);
      if (Pos.Y < y) break;
    }
  }
  return i >= 0 && i < n ? i : none;
}

// ---- scroll bars ----

bool TCustomListBox::vertBarWanted() const {
  if (FColumns > 0) return false;
  const Integer n = ItemCount();
  if (n == 0) return false;
  TRect b = BorderInsets();
  // Worked out from the outer height, not ClientHeight, because the client area itself depends on
  // which bars are shown.
  Integer ch = Height() - b.Top - b.Bottom - (horzBarVisible() ? kBar : 0);
  // The product is taken in 64 bits, as many rows times their height can exceed an Integer.
  if (FStyle != lbOwnerDrawVariable) return static_cast<Int64>(n) * FItemHeight > ch;
  return n * 1LL * FItemHeight > ch || FTopIndex > 0;
}

bool TCustomListBox::horzBarVisible() const {
  if (FColumns > 0) {
    const Integer n = ItemCount();
    TRect b = BorderInsets();
    Integer ch = Height() - b.Top - b.Bottom;
    // The rows are counted as if no bar were shown, so that the decision does not depend on its
    // own outcome.
    Integer rows = std::max(1, ch / std::max(1, FItemHeight));
    return (n + rows - 1) / rows > FColumns;
  }
  if (FHorzBarShown) return true;
  // With the horizontal-scroll style the bar appears on its own once the extent is wider.
  if (!(WindowStyle() & WS_HSCROLL)) return false;
  TRect b = BorderInsets();
  // The vertical bar's width is deducted whether or not that bar is shown. Asking vertBarWanted
  // instead would recurse, since it asks this method.
  return FHorzExtent > Width() - b.Left - b.Right - kBar;
}

TRect TCustomListBox::NonClientInsets() const {
  TRect r = BorderInsets();
  if (vertBarWanted()) r.Right += kBar;
  if (horzBarVisible()) r.Bottom += kBar;
  return r;
}

void TCustomListBox::ShowScrollBar(int Bar, bool Show) {
  // The vertical bar follows the rows by itself, so only requests that include the horizontal one
  // count. Hiding removes the forced bar, but a wide extent can still show it under WS_HSCROLL.
  if (Bar != SB_HORZ && Bar != SB_BOTH) return;
  if (FHorzBarShown == Show) return;
  FHorzBarShown = Show;
  setHorzScroll(FHorzScroll);
  clampTop();
  Invalidate();
}

bool TCustomListBox::ScrollBarShown(int Bar) const { return Bar == SB_HORZ ? horzBarVisible() : vertBarWanted(); }

Integer TCustomListBox::GetScrollPos(int Bar) const { return Bar == SB_HORZ ? FHorzScroll : FTopIndex; }

void TCustomListBox::setHorzScroll(Integer Value) {
  // The inner maximum keeps the range valid when the content is narrower than the view; the offset
  // is then 0.
  Integer v = std::clamp(Value, 0, std::max(0, FHorzExtent - ClientWidth()));
  if (v == FHorzScroll) return;
  FHorzScroll = v;
  Invalidate();
}

// Answers the bars' request with visibility, range, page and position. Units differ: rows
// vertically, whole columns in a column layout, pixels otherwise. With 45 items, 10 rows, 3
// columns and top row 20, that is 5, 3 and 2.
TWindowScrollBars::TBarInfo TCustomListBox::barInfo(int Kind) const {
  if (Kind == SB_VERT) return {vertBarWanted(), ItemCount(), VisibleRows(), FTopIndex};
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    return {horzBarVisible(), (ItemCount() + rows - 1) / rows, FColumns, FTopIndex / rows};
  }
  return {horzBarVisible(), FHorzExtent, ClientWidth(), FHorzScroll};
}

// A scroll message carries just 16 bits of position. If they match the low bits of the position
// the bars track, the full value is used: 70000 arrives as 4464 and comes back as 70000. Otherwise
// the message's own value stands.
Integer TCustomListBox::thumbPosition(const TMessage& Message) const {
  const Int64 tracked = FBars->TrackPosition();
  const Word pos = static_cast<Word>(Message.ScrollPos());
  return static_cast<Word>(tracked) == pos ? static_cast<Integer>(tracked) : pos;
}

void TCustomListBox::WMVScroll(TMessage& Message) {
  // A page is one row short of the view, so a row of the old page stays in sight. The cases below
  // do no range checks, as SetTopIndex clamps.
  const Integer page = std::max(1, VisibleRows() - 1);
  switch (Message.ScrollCode()) {
    case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
    case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
    case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
    case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetTopIndex(thumbPosition(Message)); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(ItemCount()); break;
    default: break;
  }
}

void TCustomListBox::WMHScroll(TMessage& Message) {
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn();
    switch (Message.ScrollCode()) {
      case SB_LINEUP: SetTopIndex(FTopIndex - rows); break;
      case SB_LINEDOWN: SetTopIndex(FTopIndex + rows); break;
      case SB_PAGEUP: SetTopIndex(FTopIndex - rows * FColumns); break;
      case SB_PAGEDOWN: SetTopIndex(FTopIndex + rows * FColumns); break;
      case SB_THUMBPOSITION:
      // The bar counts columns here, so the thumb position is turned back into a row.
      case SB_THUMBTRACK: SetTopIndex(thumbPosition(Message) * rows); break;
      case SB_TOP: SetTopIndex(0); break;
      case SB_BOTTOM: SetTopIndex(ItemCount()); break;
      default: break;
    }
    return;
  }
  const Integer line = std::max(1, Canvas()->TextWidth("X"));
  switch (Message.ScrollCode()) {
    case SB_LINELEFT: setHorzScroll(FHorzScroll - line); break;
    case SB_LINERIGHT: setHorzScroll(FHorzScroll + line); break;
    case SB_PAGELEFT: setHorzScroll(FHorzScroll - ClientWidth()); break;
    case SB_PAGERIGHT: setHorzScroll(FHorzScroll + ClientWidth()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: setHorzScroll(thumbPosition(Message)); break;
    case SB_TOP: setHorzScroll(0); break;
    case SB_BOTTOM: setHorzScroll(FHorzExtent); break;
    default: break;
  }
}

void TCustomListBox::WMMouseWheel(TMessage& Message) {
  // Fine-grained wheels turn in parts of a notch: they add up to whole ones.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  // With 120 units to a notch, three turns of 40 make one notch. Division rounds towards zero, so
  // -150 gives one notch down and leaves -30 for the next message.
  const Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  // A positive turn scrolls up, hence the subtraction. A column layout moves one whole column per
  // notch.
  if (notches != 0) SetTopIndex(FTopIndex - notches * (FColumns > 0 ? rowsPerColumn() : kWheelRows));
  Message.Result = 1;
}

// ---- painting ----

void TCustomListBox::Paint() {
  TCanvas* C = Canvas();
  const Integer cw = ClientWidth(), ch = ClientHeight();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // The whole client area is filled first, so the space below the last row or beside the last
  // column is covered too.
  C->FillRect(TRect{0, 0, cw, ch});
  const Integer n = ItemCount();
  const bool focused = Focused();
  auto state = [&](Integer i) {
    TOwnerDrawState s;
    if (Selected(i)) s.Include(odSelected);
    if (!Enabled()) s.Include(odDisabled);
    if (focused && i == FItemIndex) s.Include(odFocused);
    return s;
  };
  if (FColumns > 0) {
    const Integer rows = rowsPerColumn(), w = columnWidth();
    for (Integer i = FTopIndex; i < n; ++i) {
      Integer col = (i - FTopIndex) / rows;
      // A column that starts inside the view is drawn even if cut off: 3 columns in a width of 200
      // are 66 wide, and a fourth starts at 198.
      if (col * w >= cw) break;
      TRect r = ItemRect(i);
      DrawItem(i, r, state(i));
      if (state(i).Contains(odFocused)) C->DrawFocusRect(r);
    }
    return;
  }
  // Items are drawn in a frame that starts at the left edge of the scrolled content, so tab
  // stops and anything drawn at fixed x positions move with the horizontal scroll.
  const Integer rowWidth = std::max(cw, FHorzExtent);
  // The shift has to be undone after the loop. Rectangles in this frame start at x 0, whereas
  // ItemRect already subtracts the scroll offset, so the two must not be mixed.
  C->MoveOrigin(-FHorzScroll, 0);
  Integer y = 0;
  // The test on y also lets in a last row that is only partly visible.
  for (Integer i = FTopIndex; i < n && y < ch; ++i) {
    Integer h = RowHeight(i);
    TRect r{0, y, rowWidth, y + h};
    TOwnerDrawState s = state(i);
    DrawItem(i, r, s);
    if (s.Contains(odFocused)) {
      // Drawing the row may have left another font or font color on the canvas, so the control's
      // own is put back first.
      C->Font()->Assign(Font());
      C->DrawFocusRect(r);
    }
    y += h;
  }
  C->MoveOrigin(FHorzScroll, 0);
  // An empty box has no row to mark, so the focus is shown where the first one would be.
  if (focused && n == 0) C->DrawFocusRect(TRect{0, 0, cw, FItemHeight});
}

// The handler replaces the default drawing entirely, background included, but is not called for
// the standard style. Paint adds the focus frame afterwards.
void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem && FStyle != lbStandard)
    OnDrawItem(this, Index, Rect, State);
  else
    DrawItemDefault(Index, Rect, State);
}

void TCustomListBox::DrawItemDefault(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  if (State.Contains(odSelected)) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  } else {
    C->Brush()->SetColor(Color());
  }
  // Placed after the selection colors so that gray text wins; a selected row of a disabled box
  // keeps its highlight background.
  if (State.Contains(odDisabled)) C->Font()->SetColor(clGrayText);
  // The fill comes before the index test, so an index without a row still gives a blank row.
  C->FillRect(Rect);
  if (Index < 0 || Index >= ItemCount()) return;
  const AnsiString& s = ItemText(Index);
  // Text starts 2 pixels in, while tab stops are counted from the row's left edge. At most 1024
  // characters are drawn, and without stops a null pointer goes with the count of 0.
  TabbedTextOut(C, Rect.Left + 2, Rect.Top, s, static_cast<Integer>(std::min<size_t>(s.size(), 1024)),
                static_cast<Integer>(FTabStops.size()), FTabStops.empty() ? nullptr : FTabStops.data(), Rect.Left);
}

void TCustomListBox::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TCustomControl::PaintNonClient(Surface, Outer);
  TRect b = BorderInsets();
  // The bars get the area inside the border, the same area NonClientInsets takes their space from.
  FBars->Paint(Surface, TRect{Outer.Left + b.Left, Outer.Top + b.Top, Outer.Right - b.Right, Outer.Bottom - b.Bottom});
}

// ---- input ----

void TCustomListBox::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  // Asks a dialog to leave arrow keys and characters to the box; otherwise arrows would move
  // between controls.
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TCustomListBox::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  // Losing the focus ends a drag selection, so later mouse moves do not go on changing rows.
  FSelecting = false;
  Invalidate();
}

// Applies a user's choice of row. Single selection just moves the focus; plain multiple selection
// also toggles the row on a click, while keys only move the focus. Extended selection depends on
// Shift and Ctrl.
void TCustomListBox::setFocusIndex(Integer Index, TShiftState Shift, bool ByMouse) {
  const Integer n = ItemCount();
  if (n == 0) return;
  Index = std::clamp(Index, 0, n - 1);
  const Integer old = FItemIndex;
  bool changed = Index != old;
  if (!FMultiSelect) {
    FItemIndex = Index;
  } else if (!FExtendedSelect) {
    FItemIndex = Index;
    if (ByMouse) {
      TItem& it = FItems[static_cast<size_t>(Index)];
      it.Selected = !it.Selected;
      changed = true;
    }
  } else {
    FItemIndex = Index;
    const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    if (shift) {
      // Shift selects from the anchor, which stays put: with anchor 3, Shift with row 6 selects 3
      // to 6, and Shift with row 1 then selects 1 to 3. Without an anchor the previously focused
      // row is used. Ctrl as well keeps the earlier selection.
      if (FAnchor < 0) FAnchor = old >= 0 ? old : Index;
      if (!ctrl) clearSelection();
      selectRange(FAnchor, Index, true);
      changed = true;
    } else if (ctrl) {
      // Ctrl with a key only moves the focus, which lets the user reach a row and toggle it with
      // the space key.
      if (ByMouse) {
        TItem& it = FItems[static_cast<size_t>(Index)];
        it.Selected = !it.Selected;
        FAnchor = Index;
        changed = true;
      }
    } else {
      // A plain click or key: this item alone.
      bool already = FItems[static_cast<size_t>(Index)].Selected && SelCount() == 1;
      clearSelection();
      FItems[static_cast<size_t>(Index)].Selected = true;
      FAnchor = Index;
      // Choosing the one row that is already selected and focused counts as no change, so Click is
      // not called again.
      changed = changed || !already;
    }
  }
  MakeVisible(Index);
  Invalidate();
  // Comes last, with state and scrolling complete, because handlers may read or change the box. No
  // member is touched afterwards.
  if (changed) Click();
}

void TCustomListBox::WMLButtonDown(TMessage& Message) {
  // The scroll bars see the press first; one they take neither selects a row nor moves the focus.
  if (FBars->Press(Message.Pos())) return;
  if (CanFocus() && !Focused()) SetFocus();
  TControlRef self(this);
  Integer i = ItemAtPos(Message.Pos(), true);
  if (i >= 0) {
    setFocusIndex(i, KeysToShiftState(Message.Keys()), true);
    // Dragging extends the selection in single and extended mode. It is left out where a click
    // toggles a row, that is, in plain multiple selection and with Ctrl held.
    FSelecting = !FMultiSelect || (FExtendedSelect && !(Message.Keys() & MK_CONTROL));
  }
  if (self) TCustomControl::WMLButtonDown(Message);
}

void TCustomListBox::WMLButtonDblClk(TMessage& Message) {
  if (FBars->Press(Message.Pos())) return;
  // The double-click handler may destroy the box, so the reference is tested before the inherited
  // handler runs on it.
  TControlRef self(this);
  DblClick();
  if (self) TCustomControl::WMLButtonDblClk(Message);
}

void TCustomListBox::WMMouseMove(TMessage& Message) {
  // While the thumb is held the moves belong to the bars, and the inherited mouse handling is not
  // reached.
  if (FBars->Tracking()) {
    FBars->Move(Message.Pos());
    return;
  }
  TCustomControl::WMMouseMove(Message);
}

void TCustomListBox::WMLButtonUp(TMessage& Message) {
  if (FBars->Tracking()) {
    FBars->Release(false);
    return;
  }
  FSelecting = false;
  TCustomControl::WMLButtonUp(Message);
}

void TCustomListBox::WMCancelMode(TMessage& Message) {
  // Release is given true here, as the tracking is broken off, and false when the button comes up
  // normally.
  if (FBars->Tracking()) FBars->Release(true);
  FSelecting = false;
  TCustomControl::WMCancelMode(Message);
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FSelecting || !Shift.Contains(ssLeft)) return;
  // Dragging with the button down follows the mouse, scrolling when it leaves the rows.
  Integer i;
  // Above the rows the target is the row before the top one, so each mouse move there scrolls up
  // by one. At the start of the list it is -1 and is dropped below.
  if (Y < 0)
    i = FTopIndex - 1;
  else if (Y >= ClientHeight())
    i = ItemAtPos(TPoint{std::clamp(X, 0, ClientWidth() - 1), ClientHeight() - 1}, true) + 1;
  else
    i = ItemAtPos(TPoint{std::clamp(X, 0, ClientWidth() - 1), Y}, true);
  if (i < 0 || i >= ItemCount() || i == FItemIndex) return;
  TShiftState s;
  // Shift makes setFocusIndex extend the range from the anchor that the button press set.
  if (FMultiSelect) s.Include(ssShift);
  setFocusIndex(i, s, false);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer n = ItemCount();
  // The inherited call comes first, so a key handler can cancel a key by setting it to 0.
  if (n == 0 || Key == 0) return;
  const Integer cur = FItemIndex < 0 ? -1 : FItemIndex;
  const Integer page = std::max(1, VisibleRows() - 1);
  const Integer rows = FColumns > 0 ? rowsPerColumn() : 1;
  Integer target;
  switch (Key) {
    // With no row focused, Up and Down both go to the first row, Down because -1 + 1 is 0.
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_LEFT:
      if (FColumns > 0) {
        target = cur < 0 ? 0 : cur - rows;
        break;
      }
      // Without columns, Left and Right scroll the content sideways and leave the focused row
      // alone.
      setHorzScroll(FHorzScroll - std::max(1, Canvas()->TextWidth("X")));
      return;
    case VK_RIGHT:
      if (FColumns > 0) {
        target = cur < 0 ? 0 : cur + rows;
        break;
      }
      setHorzScroll(FHorzScroll + std::max(1, Canvas()->TextWidth("X")));
      return;
    case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: target = cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    default: return;
  }
  TShiftState s = Shift;
  if (!FExtendedSelect) s = TShiftState{};
  // The clamp stops movement at either end instead of wrapping, so the targets above may run past
  // the list.
  setFocusIndex(std::clamp(target, 0, n - 1), s, false);
  // A zero key tells the caller that the key has been used.
  Key = 0;
}

void TCustomListBox::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  const Integer n = ItemCount();
  if (Key == 0 || n == 0) return;
  if (Key == ' ' && FMultiSelect) {
    // The space key toggles the focused item of a multi-select box.
    if (FItemIndex >= 0) {
      TItem& it = FItems[static_cast<size_t>(FItemIndex)];
      it.Selected = !it.Selected;
      Invalidate();
      Click();
    }
    return;
  }
  // Control characters such as Enter, Escape and Backspace take no part in the search.
  if (static_cast<unsigned char>(Key) < 32) return;
  // Type-to-find: letters typed in quick succession search as one prefix; a single letter
  // starts after the current item, so pressing it again walks through the items that start so.
  Cardinal now = Application ? Application->TickCount() : 0;
  // The difference is unsigned, so it stays right when the tick counter wraps round to 0.
  bool more = !FFind.empty() && now - FFindTime < kFindPause;
  FFind = more ? FFind + Key : AnsiString(1, Key);
  FFindTime = now;
  // A second press of the same letter is cut back to one letter and counts as a new search, so it
  // moves on to the next match.
  if (FFind.size() == 2 && FFind[0] == FFind[1]) FFind.resize(1), more = false;
  // A growing prefix starts at the current row, which stays if it still matches. With "apple",
  // "apricot", "avocado" and the first focused, "a" goes to "apricot", and a quick "v" then goes
  // to "avocado".
  Integer start = FItemIndex < 0 ? 0 : (more ? FItemIndex : FItemIndex + 1);
  for (Integer k = 0; k < n; ++k) {
    // The remainder wraps the search, so each row is tried once; starting after the last row
    // begins again at 0. If nothing matches, the focus stays.
    Integer i = (start + k) % n;
    if (startsWithText(ItemText(i), FFind)) {
      setFocusIndex(i, TShiftState{}, false);
      return;
    }
  }
}

// ---- published ----

namespace {
// The initializer registers the class while the program's static objects are set up, before
// anything asks for it by name.
const bool kRegistered = (RegisterListBoxes(), true);
}

const TPropertyTable* TListBox::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and kept for the rest of the program, so the returned pointer stays
  // valid. Defaults here have to match what the constructor sets.
  static const TPropertyTable t{
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(TColor(clWindow))),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(false)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsSingle)),
      Prop("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns, Default(Integer(0))),
      Prop("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect, Default(true)),
      Prop("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight, Default(false)),
      Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, Stored(true)),
      Prop("Items", [](TCustomListBox* L) { return L->Items(); }, nullptr),
      Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, Default(false)),
      Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, Default(false)),
      Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle, Default(lbStandard)),
      Event("OnDrawItem", &TCustomListBox::OnDrawItem),
      Event("OnMeasureItem", &TCustomListBox::OnMeasureItem),
  };
  return &t;
}

// The custom class publishes nothing of its own; TListBox decides which of its properties are
// published.
const TPropertyTable* TCustomListBox::OwnPublishedProperties() { return nullptr; }

void RegisterListBoxes() {
  // The flag makes repeated calls harmless, so this may be called directly as well as by the
  // static initializer above.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TListBox>();
}

}  // namespace vcl
