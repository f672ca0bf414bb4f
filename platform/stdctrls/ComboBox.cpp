/*
 * Paints and runs a combo box in its own code, with the dropped-down list as a second control that
 * keeps a scroll position and a highlighted index and asks the box for items, item height and
 * drawing. Picks by mouse, arrow keys or type-ahead go through selectByUser, which sets the index
 * and then raises the events; setting ItemIndex or Text from code does not call Change. Index and
 * text are stored apart, so a path that changes one has to settle the other. The list control is
 * made on the first drop and then shown and hidden, so a non-null FDropList does not mean an open
 * list.
 */
#include "platform/stdctrls/ComboBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/winapi/WinUser.h"

namespace vcl {

namespace {
constexpr Integer ButtonWidth = 17;
constexpr Word KeyF4 = 0x73;

// Type-ahead starts again after this pause between keys.
constexpr Cardinal kTypeAheadPause = 1000;

// One ring of the edge, leaving R as it is.
void bevel(TCanvas& C, TRect R, TColor TopLeft, TColor BottomRight) { Frame3D(&C, R, TopLeft, BottomRight, 1); }
}  // namespace

// ---- TComboDropList ----

TComboDropList::TComboDropList(TComponent* AOwner, TComboBox* Combo) : TCustomControl(AOwner), FCombo(Combo) {
  SetColor(clWindow);
  SetParentColor(false);
  SetFont(Combo->Font());
  // The highlight starts on the box's current item; SetDroppedDown sets it again at each opening.
  FHot = Combo->ItemIndex();
}

Integer TComboDropList::ItemHeight() const { return FCombo->ItemHeight(); }

Integer TComboDropList::ItemAt(Integer Y) const {
  // The first row starts at y = 1, inside the border. With 15-pixel items and FTopIndex 4, Y = 31
  // gives 4 + 30 / 15 = 6.
  if (Y < 1) return -1;
  Integer i = FTopIndex + (Y - 1) / ItemHeight();
  return i < FCombo->Items()->Count() ? i : -1;
}

namespace {
constexpr Integer kDropBarWidth = 16;
}  // namespace

// Two pixels go to the border: a height of 122 with 15-pixel items shows 8. A list too low for one
// row still counts as showing one.
Integer TComboDropList::VisibleCount() const { return std::max(1, (Height() - 2) / ItemHeight()); }

bool TComboDropList::HasScrollBar() const { return FCombo->Items()->Count() > VisibleCount(); }

TRect TComboDropList::ScrollBarRect() const {
  // Without a bar the rectangle is empty, so the PtInRect tests in the mouse methods fail without
  // a check of their own.
  return HasScrollBar() ? TRect{Width() - 1 - kDropBarWidth, 1, Width() - 1, Height() - 1} : TRect{};
}

void TComboDropList::SetTopIndex(Integer Index) {
  // With 20 items and 8 rows the last possible top is 12; when all items fit, it is 0.
  Integer top = std::clamp<Integer>(Index, 0, std::max<Integer>(0, FCombo->Items()->Count() - VisibleCount()));
  if (top == FTopIndex) return;
  FTopIndex = top;
  Invalidate();
}

// Moves the list no further than needed to show Index: with 8 rows from top 0, Index 10 gives top
// 3. It repaints even when the top stays, because callers may have just changed FHot.
void TComboDropList::ScrollTo(Integer Index) {
  Integer visible = VisibleCount();
  if (Index < FTopIndex) FTopIndex = std::max(0, Index);
  if (Index >= FTopIndex + visible) FTopIndex = Index - visible + 1;
  Invalidate();
}

void TComboDropList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // A press on the bar pages towards it: above the thumb up, below it down.
  TRect bar = ScrollBarRect();
  if (Button != mbLeft || !PtInRect(bar, Point(X, Y))) return;
  const Integer count = FCombo->Items()->Count(), visible = VisibleCount();
  // The same sum places the thumb in Paint, so the two must change together. A 120-pixel bar
  // starting at 1, with 20 items and FTopIndex 5, gives 31.
  const Integer thumbTop = bar.Top + (bar.Bottom - bar.Top) * FTopIndex / std::max<Integer>(1, count);
  // A page is the number of rows shown; SetTopIndex clamps it at both ends.
  SetTopIndex(FTopIndex + (Y < thumbTop ? -visible : visible));
}

void TComboDropList::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  // With a clear brush Rectangle draws just the border and leaves the background filled above.
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(clWindowFrame);
  C->Rectangle(0, 0, Width(), Height());
  const Integer h = ItemHeight();
  TStrings* items = FCombo->Items();
  for (Integer i = FTopIndex, y = 1; i < items->Count() && y < Height() - 1; ++i, y += h) {
    // The last row is cut at the border, and rows stop short of the scroll bar when there is one.
    TRect r{1, y, HasScrollBar() ? ScrollBarRect().Left : Width() - 1, std::min(y + h, Height() - 1)};
    TOwnerDrawState state;
    if (i == FHot) state << odSelected << odFocused;
    // The box draws the row, so its styles and OnDrawItem apply in the list as well.
    FCombo->drawItem(C, i, r, state, Color());
  }
  if (HasScrollBar()) {
    // The track and a thumb as long as the share of the items shown, where they stand.
    TRect bar = ScrollBarRect();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clScrollBar);
    C->FillRect(bar);
    const Integer count = items->Count(), span = bar.Bottom - bar.Top;
    // count cannot be zero here, since a bar needs more items than the one row always counted.
    // With 20 items, 8 rows, FTopIndex 5 and a 120-pixel bar from 1, the thumb runs from 31 to 79.
    Integer top = bar.Top + span * FTopIndex / count, bottom = bar.Top + span * std::min(count, FTopIndex + VisibleCount()) / count;
    // A very long list would shrink the thumb to nothing, so it gets at least 8 pixels; the next
    // line cuts it at the bar's end.
    bottom = std::max(bottom, top + 8);
    TRect thumb{bar.Left, top, bar.Right, std::min(bottom, bar.Bottom)};
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(thumb);
    Frame3D(C, thumb, clBtnHighlight, clBtnShadow, 1);
  }
}

void TComboDropList::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  Integer i = ItemAt(Y);
  // Over the border or below the last item the old highlight stays; an unchanged row causes no
  // repaint.
  if (i >= 0 && i != FHot) {
    FHot = i;
    Invalidate();
  }
}

void TComboDropList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releasing the button over the scroll bar leaves the list open, so paging does not close it.
  if (Button != mbLeft || PtInRect(ScrollBarRect(), Point(X, Y))) return;
  Integer i = ItemAt(Y);
  // The list closes before the pick, so OnChange and OnClick handlers already find DroppedDown
  // false. A release where there is no item closes it without picking.
  FCombo->SetDroppedDown(false);
  if (i >= 0) FCombo->selectByUser(i);
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  TControlStyle s = ControlStyle();
  s.Include(csSetCaption);
  s.Include(csClickEvents);
  SetControlStyle(s);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetBounds(Left(), Top(), 145, 21);
  // Any change to the items, also one made directly through Items, comes back to itemsChanged.
  FItems->OnChange = [this](TObject*) { itemsChanged(); };
}

// The handler holds a bare pointer to the box, so it is taken off before the members are
// destroyed.
TComboBox::~TComboBox() { FItems->OnChange = nullptr; }

void TComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Whoever frees the list, the pointer goes with it: DroppedDown then answers false and the next
  // opening makes a new list.
  if (Operation == opRemove && AComponent == FDropList) FDropList = nullptr;
}

void TComboBox::itemsChanged() {
  // An index past the end becomes -1, but the text stays as it was; callers that want it emptied
  // use SetItemIndex or Clear.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  if (FDropList) FDropList->Invalidate();
  Invalidate();
}

void TComboBox::SetItemIndex(Integer Value) {
  // An index out of range counts as no item and so empties the text.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  // The inherited SetText is needed here: the box's own looks the text up again, which would call
  // back into this method in the list-only styles and could land on another item with the same
  // text.
  TCustomControl::SetText(Value >= 0 ? FItems->Strings(Value) : AnsiString());
  scrollSimpleTo(Value);
  if (FDropList) {
    FDropList->FHot = Value;
    if (Value >= 0) FDropList->ScrollTo(Value);
  }
  Invalidate();
}

void TComboBox::SetText(const AnsiString& Value) {
  // A form file gives the text before the items (they are written last): it finds its item once
  // the whole combo box is read.
  if (ComponentState().Contains(csLoading)) {
    TCustomControl::SetText(Value);
    return;
  }
  Integer i = FItems->IndexOf(Value);
  // IndexOf gives -1 for a text that is no item, and in these styles SetItemIndex then empties the
  // box. The other styles keep the text and just lose the index.
  if (listOnly()) {
    SetItemIndex(i);
    return;
  }
  FItemIndex = i;
  TCustomControl::SetText(Value);
  Invalidate();
}

void TComboBox::Loaded() {
  // Comes first because SetText merely stores the text while csLoading is set; the second SetText
  // below is what finds the index.
  TCustomControl::Loaded();
  if (!Text().empty()) SetText(Text());
}

void TComboBox::Clear() {
  FItems->Clear();
  // Emptying the items resets the index at most, so this call is what clears the text.
  SetItemIndex(-1);
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // A typed text that matches no item may not stay when the new style shows items only.
  if (listOnly() && FItemIndex < 0) TCustomControl::SetText(AnsiString());
  Invalidate();
}

void TComboBox::SetSorted(bool Value) {
  FSorted = Value;
  // Sorting moves the items, so the chosen one is found again by its text; an index of -1 stays
  // -1.
  AnsiString current = Text();
  FItems->SetSorted(Value);
  if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(current);
}

TRect TComboBox::ButtonRect() const {
  TRect c = ClientRect();
  // Two pixels on three sides are left to the frame. In a box 145 wide the button runs from 128 to
  // 143, so it is 15 wide, not 17; in a very narrow box its left edge stops at the client edge.
  return TRect{std::max(c.Left, c.Right - 2 - ButtonWidth + 2), c.Top + 2, c.Right - 2, c.Bottom - 2};
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

Integer TComboBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  // The box's own canvas is named outright, because Canvas() may be the list's during OnDrawItem.
  // Measuring replaces that canvas's font, so painting code has to set its font after this call.
  TCanvas* c = TCustomControl::Canvas();
  c->Font()->Assign(Font());
  // The two extra pixels leave one above the text, where drawItem starts it, and one below.
  return std::max(1, c->TextHeight("Wg") + 2);
}

void TComboBox::SetItemHeight(Integer Value) {
  // Zero or less goes back to the height taken from the font.
  FItemHeight = std::max(0, Value);
  Invalidate();
}

Integer TComboBox::simpleEditHeight() {
  TCanvas* c = TCustomControl::Canvas();
  c->Font()->Assign(Font());
  return c->TextHeight("Wg") + 8;
}

TRect TComboBox::SimpleListRect() const {
  const TRect r = ClientRect();
  // The gap of 4 leaves room for the list's 2-pixel frame and 2 pixels between it and the edit.
  // With a text height of 13 the edit is 21 high and the list starts at 25; a box lower than that
  // gets a list of zero height.
  const Integer top = const_cast<TComboBox*>(this)->simpleEditHeight() + 4;
  return TRect{r.Left + 2, std::min(r.Bottom, top), r.Right - 2, std::max(std::min(r.Bottom, top), r.Bottom - 2)};
}

void TComboBox::scrollSimpleTo(Integer Index) {
  if (FStyle != csSimple || Index < 0) return;
  // Only whole rows count: a list 73 high with 15-pixel items has 4, so from top 0 Index 6 gives
  // top 3.
  const Integer rows = std::max(1, SimpleListRect().Height() / ItemHeight());
  if (Index < FSimpleTop) FSimpleTop = Index;
  if (Index >= FSimpleTop + rows) FSimpleTop = Index - rows + 1;
}

void TComboBox::drawItem(TCanvas* On, Integer Index, const TRect& R, TOwnerDrawState State, TColor Back) {
  const bool selected = State.Contains(odSelected);
  On->Brush()->SetStyle(bsSolid);
  // Brush and font are set before the handler runs, so it starts with the right colours; the
  // background is left for it to fill.
  On->Brush()->SetColor(selected ? clHighlight : Back);
  On->Font()->Assign(Font());
  On->Font()->SetColor(State.Contains(odDisabled) ? clGrayText : selected ? clHighlightText : Font()->Color());
  if (ownerDrawn() && OnDrawItem) {
    // The handler draws on Canvas(), which is the canvas of the list or box being painted.
    TCanvas* was = FItemCanvas;
    FItemCanvas = On;
    OnDrawItem(this, Index, R, State);
    FItemCanvas = was;
    return;
  }
  On->FillRect(R);
  On->Brush()->SetStyle(bsClear);
  // The check lets a caller pass -1, which leaves a plain background.
  if (Index >= 0 && Index < FItems->Count()) On->TextRect(R, R.Left + 2, R.Top + 1, FItems->Strings(Index));
}

void TComboBox::selectByUser(Integer Index) {
  // Picking the current item again raises nothing. The text is compared too, because it can differ
  // from the item at the same index once the items have changed. Index must be a real item, as it
  // is read here unchecked.
  if (Index == FItemIndex && Text() == FItems->Strings(Index)) return;
  SetItemIndex(Index);
  Change();
  Click();
}

void TComboBox::SetDroppedDown(bool Value) {
  // Past this line a false Value means the list is open, so FDropList is not null below.
  if (Value == DroppedDown()) return;
  if (!Value) {
    FDropList->Hide();
    Invalidate();
    return;
  }
  TCustomForm* form = GetParentForm(this);
  // The list needs a form as its parent, and a simple combo box shows its list all the time.
  if (!form || FStyle == csSimple) return;
  // Raised before the items are counted, so a handler can fill the list just in time and the
  // height still fits.
  DropDown();
  if (!FDropList) FDropList = new TComboDropList(this, this);
  TComboDropList* list = FDropList;
  list->SetFont(Font());
  list->FHot = FItemIndex;
  list->FTopIndex = 0;
  // Laid over the form's other controls, right below the box; clipped by the form.
  TPoint at = form->ScreenToClient(ClientToScreen(Point(0, Height())));
  // Three items with a DropDownCount of 8 give 3 rows, 47 pixels at 15 each with the border; an
  // empty list still opens with one blank row.
  Integer rows = std::max<Integer>(1, std::min(FDropDownCount, FItems->Count()));
  const Integer h = rows * list->ItemHeight() + 2;
  // Above the box when the form has no room for it below but has room above.
  if (at.Y + h > form->ClientHeight() && at.Y - Height() - h >= 0) at.Y -= Height() + h;
  list->SetBounds(at.X, at.Y, Width(), h);
  list->SetParent(form);
  list->BringToFront();
  list->Show();
  Invalidate();
  // Has to follow SetBounds, since the number of visible rows comes from the list's height.
  if (FItemIndex >= 0) list->ScrollTo(FItemIndex);
}

void TComboBox::Paint() {
  TCanvas* C = Canvas();
  const TRect r = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(r);
  if (FStyle == csSimple) {
    // The edit on top and the list below it, each in its own sunken frame.
    const TRect edit{r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + simpleEditHeight())};
    const TRect list = SimpleListRect();
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(TRect{r.Left, edit.Bottom, r.Right, r.Bottom});
    for (TRect f : {edit, TRect{list.Left - 2, list.Top - 2, list.Right + 2, list.Bottom + 2}}) {
      // In a low box the list's frame may have no height left and is skipped.
      if (f.Bottom <= f.Top) continue;
      bevel(*C, f, clBtnShadow, clBtnHighlight);
      bevel(*C, TRect{f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1}, cl3DDkShadow, cl3DLight);
    }
    C->Brush()->SetColor(Color());
    C->FillRect(list);
    const Integer h = ItemHeight();
    for (Integer i = FSimpleTop, y = list.Top; i < FItems->Count() && y < list.Bottom; ++i, y += h) {
      TOwnerDrawState state;
      if (i == FItemIndex) state << odSelected;
      drawItem(C, i, TRect{list.Left, y, list.Right, std::min(y + h, list.Bottom)}, state, Color());
    }
    C->Brush()->SetStyle(bsClear);
    C->Font()->Assign(Font());
    TRect text{edit.Left + 2, edit.Top + 2, edit.Right - 2, edit.Bottom - 2};
    const Integer ty = text.Top + (text.Height() - C->TextHeight("Wg")) / 2;
    C->TextRect(text, text.Left + 1, ty, Text());
    if (Focused()) {
      // The caret always stands behind the last character, since KeyPress adds and removes
      // characters at the end only.
      const Integer cx = text.Left + 1 + C->TextWidth(Text());
      C->Pen()->SetColor(clWindowText);
      C->MoveTo(cx, ty);
      C->LineTo(cx, ty + C->TextHeight("Wg"));
    }
    return;
  }
  // Sunken frame, as a windowed edit has.
  bevel(*C, r, clBtnShadow, clBtnHighlight);
  bevel(*C, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, cl3DDkShadow, cl3DLight);
  TRect text{r.Left + 2, r.Top + 2, ButtonRect().Left, r.Bottom - 2};
  C->Font()->Assign(Font());
  if (!Enabled()) C->Font()->SetColor(clGrayText);
  // While the list is open the highlight is shown there, and the box drops its own highlight and
  // caret.
  bool selected = Focused() && !DroppedDown();
  if (selected && listOnly()) {
    C->Brush()->SetColor(clHighlight);
    C->FillRect(text);
    C->Font()->SetColor(clHighlightText);
  }
  C->Brush()->SetStyle(bsClear);
  Integer ty = text.Top + (text.Height() - C->TextHeight("Wg")) / 2;
  if (ownerDrawn()) {
    TOwnerDrawState state;
    if (selected) state << odSelected << odFocused;
    if (!Enabled()) state << odDisabled;
    // With no item chosen OnDrawItem is not called for the box, so handlers do not see -1 from
    // here.
    if (FItemIndex >= 0) drawItem(C, FItemIndex, text, state, Color());
  } else {
    C->TextRect(text, text.Left + 1, ty, Text());
  }
  if (selected && !listOnly()) {
    // The caret after the text.
    Integer cx = text.Left + 1 + C->TextWidth(Text());
    C->Pen()->SetColor(clWindowText);
    C->MoveTo(cx, ty);
    C->LineTo(cx, ty + C->TextHeight("Wg"));
  } else if (selected) {
    C->DrawFocusRect(text);
  }
  if (FStyle == csSimple) return;
  TRect b = ButtonRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(b);
  if (DroppedDown()) {
    bevel(*C, b, clBtnShadow, clBtnShadow);
  } else {
    bevel(*C, b, clBtnHighlight, cl3DDkShadow);
    bevel(*C, TRect{b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1}, cl3DLight, clBtnShadow);
  }
  // The arrow: a small downward triangle in the middle of the button.
  Integer cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2 - 1;
  C->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
  // LineTo leaves out its end point, so the four lines are 7, 5, 3 and 1 pixels wide.
  for (Integer i = 0; i < 4; ++i) {
    C->MoveTo(cx - 3 + i, cy + i);
    C->LineTo(cx + 4 - i, cy + i);
  }
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FStyle == csSimple) {
    const TRect list = SimpleListRect();
    if (PtInRect(list, Point(X, Y))) {
      // With the list's top at 25 and 15-pixel items, Y = 56 is row 31 / 15 = 2 below FSimpleTop.
      const Integer i = FSimpleTop + (Y - list.Top) / ItemHeight();
      if (i < FItems->Count()) selectByUser(i);
    }
    return;
  }
  // Where text can be typed, only the button opens the list; the list-only styles open it from a
  // click anywhere. A second click closes it.
  if (listOnly() || PtInRect(ButtonRect(), Point(X, Y))) SetDroppedDown(!DroppedDown());
  Invalidate();
}

void TComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Zero means that the inherited call, or a handler it ran, has used up the key.
  if (Key == 0) return;
  const Integer n = FItems->Count();
  // Tested before the plain arrows, or Alt+Down would move the selection instead of opening the
  // list.
  if ((Key == VK_DOWN && Shift.Contains(ssAlt)) || Key == KeyF4) {
    SetDroppedDown(!DroppedDown());
    Key = 0;
  } else if (Key == VK_UP || Key == VK_DOWN) {
    if (n > 0) {
      // With nothing chosen both arrows take the first item. At either end the clamp returns the
      // current index, and selectByUser then raises nothing if the text still matches.
      Integer i = FItemIndex < 0 ? 0 : std::clamp(FItemIndex + (Key == VK_UP ? -1 : 1), 0, n - 1);
      selectByUser(i);
    }
    Key = 0;
  } else if (Key == VK_HOME || Key == VK_END) {
    // Where text can be typed, these keys do nothing here and Key is left as it is.
    if (n > 0 && listOnly()) selectByUser(Key == VK_HOME ? 0 : n - 1);
  } else if ((Key == VK_RETURN || Key == VK_ESCAPE) && DroppedDown()) {
    // The arrows apply their choice at once, so both keys just close the list; Escape does not
    // bring back the earlier item.
    SetDroppedDown(false);
    Key = 0;
  }
}

void TComboBox::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  const unsigned char k = static_cast<unsigned char>(Key);
  if (listOnly()) {
    if (k < 32) return;
    // Type-ahead: keys typed in quick succession spell the start of the item to find; the same
    // key again steps through the items it starts.
    const Cardinal now = GetTickCount();
    // The subtraction is unsigned, so the pause comes out right even when the tick count has
    // wrapped round to zero.
    if (now - FSearchTick > kTypeAheadPause) FSearch.clear();
    FSearchTick = now;
    // A repeated first letter leaves FSearch at one character, so the search below moves on
    // instead of looking for a doubled letter.
    const bool repeat = FSearch.size() == 1 && AnsiUpperCase(FSearch) == AnsiUpperCase(AnsiString(1, Key));
    if (!repeat) FSearch += Key;
    const AnsiString want = AnsiUpperCase(FSearch);
    const Integer n = FItems->Count();
    // A longer prefix may still match the current item; a single key looks past it.
    const Integer from = FSearch.size() > 1 ? std::max<Integer>(FItemIndex, 0) : std::max<Integer>(FItemIndex, -1) + 1;
    for (Integer step = 0; step < n; ++step) {
      // The start may equal n when the last item is chosen; the remainder wraps it to 0, and n
      // steps try every item once.
      const Integer i = ((from + step) % n + n) % n;
      const AnsiString s = FItems->Strings(i);
      if (s.size() >= want.size() && AnsiUpperCase(s.substr(0, want.size())) == want) {
        selectByUser(i);
        break;
      }
    }
    return;
  }
  AnsiString t = Text();
  if (k == VK_BACK) {
    if (t.empty()) return;
    t.pop_back();
  } else if (k >= 32) {
    // A FMaxLength of 0 sets no limit.
    if (FMaxLength > 0 && static_cast<Integer>(t.size()) >= FMaxLength) return;
    t += Key;
  } else {
    return;
  }
  // Typing does not complete the text: the index is set if it matches an item as a whole, else -1.
  // Change runs for each edit, but Click does not, unlike a pick.
  FItemIndex = FItems->IndexOf(t);
  TCustomControl::SetText(t);
  Invalidate();
  Change();
}

void TComboBox::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  // Without these flags a dialog would take the arrows to move the focus, and they would not reach
  // KeyDown.
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Return and Escape with the list down close the list; the dialog's default and cancel
  // buttons must not take them too.
  if (DroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
}

void TComboBox::WMMouseWheel(TMessage& Message) {
  if (!DroppedDown()) {
    TCustomControl::WMMouseWheel(Message);
    return;
  }
  // The high word is signed: 65416 is -120, one notch towards the user, which moves the top 3
  // items down. Less than a full notch divides to 0 and does not scroll.
  Integer notches = static_cast<Smallint>(Message.WParamHi()) / WHEEL_DELTA;
  FDropList->SetTopIndex(FDropList->TopIndex() - notches * 3);
  Message.Result = 1;
}

void TComboBox::CMEnter(TMessage& Message) {
  TCustomControl::CMEnter(Message);
  // Highlight and caret depend on the focus, so the box is drawn again on entering and leaving.
  Invalidate();
}

void TComboBox::CMExit(TMessage& Message) {
  // The list is a child of the form and would stay open over it; it closes before the inherited
  // call does its part of the exit.
  SetDroppedDown(false);
  TCustomControl::CMExit(Message);
  Invalidate();
}

const TPropertyTable* TComboBox::OwnPublishedProperties() {
  // Built on the first call and kept, so the address returned stays valid.
  static const TPropertyTable t{
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("Style", &TComboBox::Style, &TComboBox::SetStyle, Default(csDropDown)),
      Prop("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, Default(Integer(8))),
      Prop("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength, Default(Integer(0))),
      Prop("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, Default(false)),
      Prop("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight, Stored(true)),
      Prop("Items", [](TComboBox* C) { return C->Items(); }, nullptr),
      // The text after the items, so that it selects its item.
      Prop("Text", [](TComboBox* C) { return C->Text(); }, [](TComboBox* C, const AnsiString& V) { C->SetText(V); },
           Default(AnsiString())),
      Event("OnChange", &TComboBox::OnChange),
      Event("OnDrawItem", &TComboBox::OnDrawItem),
      Event("OnDropDown", &TComboBox::OnDropDown),
      Event("OnMeasureItem", &TComboBox::OnMeasureItem),
  };
  return &t;
}

}  // namespace vcl
