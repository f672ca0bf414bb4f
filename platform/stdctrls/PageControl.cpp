#include "platform/stdctrls/PageControl.h"

#include <algorithm>

#include "platform/stdctrls/ComCtrls.h"
#include "platform/winapi/Windows.h"

namespace vcl {

namespace {

const bool kRegistered = (RegisterWin32Controls(), true);

// The frame round the sheets, and how far the selected tab stands out of its row.
constexpr Integer kFrame = 2;
constexpr Integer kMargin = 2;
constexpr Integer kLift = 2;
constexpr Integer kTextPad = 6;

bool vertical(TTabPosition P) { return P == tpLeft || P == tpRight; }

}  // namespace

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetVisible(false);
  SetParentColor(true);
}

TTabSheet::~TTabSheet() {
  // A sheet freed on its own leaves its control's list before the controls go.
  if (FPageControl) FPageControl->removeSheet(this);
  FPageControl = nullptr;
}

void TTabSheet::SetParent(TWinControl* AParent) {
  auto* pc = dynamic_cast<TPageControl*>(AParent);
  if (FPageControl && FPageControl != pc) {
    TPageControl* old = FPageControl;
    FPageControl = nullptr;
    old->removeSheet(this);
  }
  TCustomControl::SetParent(AParent);
  if (pc && FPageControl != pc) {
    FPageControl = pc;
    pc->insertSheet(this);
  }
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

Integer TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& p = FPageControl->FPages;
  return static_cast<Integer>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
  if (FPageControl) FPageControl->moveSheet(this, Value);
}

Integer TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  Integer n = 0;
  for (TTabSheet* s : FPageControl->FPages) {
    if (s == this) return n;
    if (s->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->tabsChanged();
}

void TTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  if (FPageControl) FPageControl->tabsChanged();
}

void TTabSheet::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

const TPropertyTable* TTabSheet::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted, Default(false)),
      Prop("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, Default(Integer(0))),
      // The order of the sheets in the file is their order.
      Prop("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex, Stored(false)),
      Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, Default(true)),
  };
  return &t;
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  SetTabStop(true);
  FWidth = 289;
  FHeight = 193;
}

TPageControl::~TPageControl() {
  // The sheets go with the children; none may call back into a half-gone control.
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) return nullptr;
  return FPages[Index];
}

void TPageControl::insertSheet(TTabSheet* Sheet) {
  FPages.push_back(Sheet);
  if (ComponentState().Contains(csDesigning)) Sheet->SetDesigning(true);
  // The first sheet shows at once; later ones wait behind it.
  if (!FActivePage && !ComponentState().Contains(csLoading)) FActivePage = Sheet;
  tabsChanged();
}

void TPageControl::removeSheet(TTabSheet* Sheet) {
  auto it = std::find(FPages.begin(), FPages.end(), Sheet);
  if (it == FPages.end()) return;
  const Integer index = static_cast<Integer>(it - FPages.begin());
  FPages.erase(it);
  if (FLoadedPage == Sheet) FLoadedPage = nullptr;
  if (FActivePage == Sheet) {
    // The neighbour takes the freed sheet's place, as closing a tab does.
    FActivePage = nullptr;
    if (!FPages.empty()) FActivePage = FPages[std::min<Integer>(index, PageCount() - 1)];
  }
  tabsChanged();
}

void TPageControl::moveSheet(TTabSheet* Sheet, Integer Index) {
  auto it = std::find(FPages.begin(), FPages.end(), Sheet);
  if (it == FPages.end()) return;
  Index = std::clamp<Integer>(Index, 0, PageCount() - 1);
  FPages.erase(it);
  FPages.insert(FPages.begin() + Index, Sheet);
  tabsChanged();
}

void TPageControl::tabsChanged() {
  FLaidOut = false;
  FFirstTab = std::clamp<Integer>(FFirstTab, 0, std::max<Integer>(0, PageCount() - 1));
  showActive();
  Realign();
  Invalidate();
}

void TPageControl::showActive() {
  for (TTabSheet* s : FPages) {
    if (s == FActivePage) s->BringToFront();
    s->SetVisible(s == FActivePage);
  }
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedPage = Value;
    return;
  }
  if (Value && Value->FPageControl != this) return;
  if (Value == FActivePage) return;
  FActivePage = Value;
  // A single row shows the chosen tab.
  if (Integer ti = TabIndex(); ti >= 0 && ti < FFirstTab) FFirstTab = ti;
  FLaidOut = false;
  showActive();
  if (FActivePage && FActivePage->Visible()) {
    // The focus does not stay on a control that just went out of sight.
    TCustomForm* f = GetParentForm(this);
    if (f && f->ActiveControl() && f->ActiveControl() != this && ContainsControl(f->ActiveControl()) &&
        !FActivePage->ContainsControl(f->ActiveControl()) && CanFocus())
      SetFocus();
  }
  Invalidate();
}

Integer TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer Value) {
  if (Value >= 0 && Value < PageCount()) SetActivePage(FPages[Value]);
}

Integer TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedTabIndex = Value;
    return;
  }
  Integer n = 0;
  for (TTabSheet* s : FPages)
    if (s->FTabVisible && n++ == Value) {
      SetActivePage(s);
      return;
    }
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
  const Integer n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), Current);
  Integer start = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(it - FPages.begin());
  Integer i = start;
  for (Integer k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    if (!CheckTabVisible || FPages[i]->FTabVisible) return FPages[i];
  }
  return nullptr;
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

bool TPageControl::userSelect(TTabSheet* Sheet) {
  if (!Sheet || Sheet == FActivePage) return false;
  TControlRef self(this);
  if (!CanChange() || !self) return false;
  SetActivePage(Sheet);
  if (FActivePage != Sheet) return false;
  Change();
  return true;
}

void TPageControl::SelectNextPage(bool GoForward) { userSelect(FindNextPage(FActivePage, GoForward, true)); }

void TPageControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  FFirstTab = 0;
  tabsChanged();
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  tabsChanged();
}

void TPageControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  tabsChanged();
}

void TPageControl::SetTabHeight(Smallint Value) {
  if (FTabHeight == Value) return;
  FTabHeight = std::max<Smallint>(0, Value);
  tabsChanged();
}

void TPageControl::SetTabWidth(Smallint Value) {
  if (FTabWidth == Value) return;
  FTabWidth = std::max<Smallint>(0, Value);
  tabsChanged();
}

void TPageControl::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  tabsChanged();
}

// ---- geometry ----

Integer TPageControl::tabExtent() const {
  if (FTabHeight > 0) return FTabHeight;
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(Font());
  return probe.Canvas()->TextHeight("Wg") + kTextPad;
}

namespace {
// A tab's caption carries its accelerator as '&', drawn as an underline and not as itself.
TPoint captionSize(TCanvas* C, const AnsiString& Text) {
  TRect calc{0, 0, 0, 0};
  DrawText(C, Text, -1, calc, DT_SINGLELINE | DT_CALCRECT);
  return TPoint{calc.Width(), calc.Height()};
}
}  // namespace

Integer TPageControl::tabSize(TTabSheet* Sheet) const {
  if (FTabWidth > 0) return FTabWidth;
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(Font());
  return captionSize(probe.Canvas(), Sheet->Caption()).X + 2 * kTextPad;
}

// Tabs are first laid out as if along the top edge (rows growing upwards from the frame), then
// turned to the side they stand on.
void TPageControl::layout() const {
  if (FLaidOut) return;
  FLaidOut = true;
  FTabs.clear();
  const bool side = vertical(FTabPosition);
  const Integer along = (side ? Height() : Width()) - 2 * kLift;
  const Integer rowH = tabExtent();
  // Rows: in a single row the tabs start at the first one shown; the rest run off the end.
  std::vector<std::vector<TTab>> rows(1);
  Integer x = 0;
  Integer n = 0;
  for (TTabSheet* s : FPages) {
    if (!s->FTabVisible) continue;
    const Integer index = n++;
    if (!FMultiLine && index < FFirstTab) continue;
    // Side tabs are as long as the widest caption so the text reads across.
    Integer w = side && FTabWidth == 0 ? 0 : tabSize(s);
    if (FMultiLine && x > 0 && x + w > along) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(TTab{s, Bounds(x, 0, w, rowH), 0});
    x += w;
  }
  if (side && FTabWidth == 0) {
    // Every tab of a side column is as long as the longest caption.
    Integer widest = 0;
    for (auto& row : rows)
      for (TTab& t : row) widest = std::max(widest, tabSize(t.Sheet));
    for (auto& row : rows) {
      Integer y = 0;
      for (TTab& t : row) {
        t.R = Bounds(y, 0, widest, rowH);
        y += widest;
      }
    }
  }
  // Full rows are stretched to the width, unless ragged; the row holding the active tab moves
  // next to the sheets, as a multi-line tab control does.
  if (FMultiLine && rows.size() > 1 && !FRaggedRight)
    for (auto& row : rows) {
      Integer used = row.empty() ? 0 : row.back().R.Right;
      Integer extra = along - used;
      if (extra <= 0 || row.empty()) continue;
      Integer acc = 0;
      for (size_t i = 0; i < row.size(); ++i) {
        Integer add = extra * static_cast<Integer>(i + 1) / static_cast<Integer>(row.size());
        row[i].R.Left += acc;
        row[i].R.Right += add;
        acc = add;
      }
    }
  size_t activeRow = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (TTab& t : rows[r])
      if (t.Sheet == FActivePage) activeRow = r;
  if (activeRow != 0) std::rotate(rows.begin(), rows.begin() + static_cast<long>(activeRow), rows.end());
  FRows = static_cast<Integer>(rows.size());
  const Integer band = FRows * rowH + kLift;
  for (size_t r = 0; r < rows.size(); ++r)
    for (TTab t : rows[r]) {
      // Distance from the frame: row 0 touches it.
      const Integer near = static_cast<Integer>(r) * rowH, far = near + rowH;
      const Integer a = t.R.Left + kLift, b = t.R.Right + kLift;
      switch (FTabPosition) {
        case tpTop: t.R = TRect{a, band - far, b, band - near}; break;
        case tpBottom: t.R = TRect{a, Height() - band + near, b, Height() - band + far}; break;
        case tpLeft: t.R = TRect{band - far, a, band - near, b}; break;
        case tpRight: t.R = TRect{Width() - band + near, a, Width() - band + far, b}; break;
      }
      t.Row = static_cast<Integer>(r);
      FTabs.push_back(t);
    }
}

Integer TPageControl::RowCount() const {
  layout();
  return FRows;
}

TRect TPageControl::TabRect(Integer Index) const {
  layout();
  for (const TTab& t : FTabs)
    if (t.Sheet->TabIndex() == Index) {
      TRect r = t.R;
      if (t.Sheet == FActivePage) {
        // The selected tab stands out over its neighbours and into the frame.
        switch (FTabPosition) {
          case tpTop: r = TRect{r.Left - kLift, r.Top - kLift, r.Right + kLift, r.Bottom + 1}; break;
          case tpBottom: r = TRect{r.Left - kLift, r.Top - 1, r.Right + kLift, r.Bottom + kLift}; break;
          case tpLeft: r = TRect{r.Left - kLift, r.Top - kLift, r.Right + 1, r.Bottom + kLift}; break;
          case tpRight: r = TRect{r.Left - 1, r.Top - kLift, r.Right + kLift, r.Bottom + kLift}; break;
        }
      }
      return r;
    }
  return TRect{};
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y) const {
  layout();
  // The selected tab lies over its neighbours.
  if (FActivePage && PtInRect(TabRect(FActivePage->TabIndex()), Point(X, Y))) return FActivePage->TabIndex();
  for (const TTab& t : FTabs)
    if (PtInRect(t.R, Point(X, Y))) return t.Sheet->TabIndex();
  return -1;
}

TRect TPageControl::DisplayRect() const {
  TRect r{0, 0, Width(), Height()};
  layout();
  const Integer band = FTabs.empty() ? 0 : FRows * tabExtent() + kLift;
  switch (FTabPosition) {
    case tpTop: r.Top += band; break;
    case tpBottom: r.Bottom -= band; break;
    case tpLeft: r.Left += band; break;
    case tpRight: r.Right -= band; break;
  }
  const Integer in = kFrame + kMargin;
  r = TRect{r.Left + in, r.Top + in, r.Right - in, r.Bottom - in};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TPageControl::Resize() {
  FLaidOut = false;
  TCustomControl::Resize();
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  FLaidOut = false;
  const TRect d = DisplayRect();
  for (TTabSheet* s : FPages) s->SetBounds(d.Left, d.Top, d.Width(), d.Height());
  Rect = d;
  TCustomControl::AlignControls(AControl, Rect);
}

// ---- painting ----

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  layout();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const TRect d = DisplayRect();
  const bool buttons = FStyle != tsTabs;
  TRect frame{d.Left - kFrame - kMargin, d.Top - kFrame - kMargin, d.Right + kFrame + kMargin,
              d.Bottom + kFrame + kMargin};
  if (!buttons) {
    TRect f = frame;
    Frame3D(c, f, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(c, f, cl3DLight, clBtnShadow, 1);
  }
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  // The selected tab paints last, over the frame it opens into.
  std::vector<const TTab*> order;
  for (const TTab& t : FTabs)
    if (t.Sheet != FActivePage) order.push_back(&t);
  for (const TTab& t : FTabs)
    if (t.Sheet == FActivePage) order.push_back(&t);
  for (const TTab* t : order) {
    const bool sel = t->Sheet == FActivePage;
    TRect r = TabRect(t->Sheet->TabIndex());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(t->Sheet->Highlighted() ? clHighlight : clBtnFace);
    c->FillRect(r);
    if (buttons) {
      TRect b = r;
      if (sel)
        Frame3D(c, b, clBtnShadow, clBtnHighlight, 1);
      else if (FStyle == tsButtons)
        Frame3D(c, b, clBtnHighlight, cl3DDkShadow, 1);
    } else {
      // Three raised sides; the side towards the sheets stays open.
      TRect b = r;
      Frame3D(c, b, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(c, b, cl3DLight, clBtnShadow, 1);
      c->Brush()->SetColor(clBtnFace);
      switch (FTabPosition) {
        case tpTop: c->FillRect(TRect{r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom + (sel ? 1 : -1)}); break;
        case tpBottom: c->FillRect(TRect{r.Left + 1, r.Top - (sel ? 1 : -1), r.Right - 1, r.Top + 2}); break;
        case tpLeft: c->FillRect(TRect{r.Right - 2, r.Top + 1, r.Right + (sel ? 1 : -1), r.Bottom - 1}); break;
        case tpRight: c->FillRect(TRect{r.Left - (sel ? 1 : -1), r.Top + 1, r.Left + 2, r.Bottom - 1}); break;
      }
      if (!sel) {
        // An unselected tab sits on the frame's edge line.
        c->Brush()->SetColor(clBtnHighlight);
        if (FTabPosition == tpTop) c->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
        if (FTabPosition == tpLeft) c->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
      }
    }
    const AnsiString text = t->Sheet->Caption();
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(t->Sheet->Highlighted() ? clHighlightText : (Enabled() ? clBtnText : clGrayText));
    const TPoint size = captionSize(c, text);
    const Integer tw = size.X, th = size.Y;
    const Integer tx = (r.Left + r.Right - tw) / 2, ty = (r.Top + r.Bottom - th) / 2;
    TRect at{std::max(tx, r.Left + 2), ty, std::min(tx + tw, r.Right - 2), ty + th};
    DrawText(c, text, -1, at, DT_SINGLELINE);
    if (sel && Focused()) {
      c->Brush()->SetColor(clBtnFace);
      c->DrawFocusRect(TRect{tx - 2, ty - 1, tx + tw + 2, ty + th + 1});
    }
  }
  if (!FMultiLine && !FTabs.empty()) {
    // A row too long for the control leaves its last tab cut at the edge; the arrows of a
    // single row scroll it.
    const TTab& last = FTabs.back();
    const bool more = (vertical(FTabPosition) ? last.R.Bottom : last.R.Right) >
                      (vertical(FTabPosition) ? Height() : Width()) - kLift;
    if (more || FFirstTab > 0) {
      const Integer s = 16;
      const Integer top = FTabPosition == tpBottom ? Height() - s - 1 : 1;
      for (Integer k = 0; k < 2 && !vertical(FTabPosition); ++k) {
        TRect b = Bounds(Width() - 2 * s + k * s, top, s, s);
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(b);
        TRect e = b;
        Frame3D(c, e, clBtnHighlight, cl3DDkShadow, 1);
        const bool on = k == 0 ? FFirstTab > 0 : more;
        c->Pen()->SetColor(on ? clBtnText : clGrayText);
        c->Brush()->SetColor(on ? clBtnText : clGrayText);
        const Integer cx = b.Left + s / 2, cy = b.Top + s / 2;
        if (k == 0)
          c->Polygon({Point(cx + 2, cy - 4), Point(cx + 2, cy + 4), Point(cx - 2, cy)});
        else
          c->Polygon({Point(cx - 2, cy - 4), Point(cx - 2, cy + 4), Point(cx + 2, cy)});
      }
    }
  }
}

// ---- input ----

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !FMultiLine && !vertical(FTabPosition)) {
    const Integer s = 16;
    const Integer top = FTabPosition == tpBottom ? Height() - s - 1 : 1;
    layout();
    const bool more = !FTabs.empty() && FTabs.back().R.Right > Width() - kLift;
    if ((more || FFirstTab > 0) && Y >= top && Y < top + s && X >= Width() - 2 * s) {
      if (X < Width() - s) {
        if (FFirstTab > 0) --FFirstTab;
      } else if (more) {
        ++FFirstTab;
      }
      FLaidOut = false;
      Invalidate();
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  if (Button == mbLeft) {
    const Integer i = IndexOfTabAt(X, Y);
    if (i >= 0) {
      TControlRef self(this);
      Integer n = 0;
      TTabSheet* hit = nullptr;
      for (TTabSheet* s : FPages)
        if (s->FTabVisible && n++ == i) hit = s;
      userSelect(hit);
      if (!self) return;
      if (!ComponentState().Contains(csDesigning) && CanFocus() && !Focused()) SetFocus();
      if (!self) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || Shift.Contains(ssAlt)) return;
  const bool back = Key == VK_LEFT || Key == VK_UP;
  const bool fwd = Key == VK_RIGHT || Key == VK_DOWN;
  if (back || fwd) {
    // The arrows stop at the ends, as the tab row does.
    TTabSheet* next = FindNextPage(FActivePage, fwd, true);
    if (next && (fwd ? next->PageIndex() > ActivePageIndex() : next->PageIndex() < ActivePageIndex()))
      userSelect(next);
    Key = 0;
  }
}

void TPageControl::CMDialogKey(TMessage& Message) {
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  if (Message.CharCode() == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // Ctrl+Tab turns the pages of the control the focus is in (or on).
    TCustomForm* f = GetParentForm(this);
    TWinControl* a = f ? f->ActiveControl() : nullptr;
    if (a && (a == this || ContainsControl(a)) && Showing()) {
      SelectNextPage(!shift.Contains(ssShift));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::CMDialogKey(Message);
}

void TPageControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TPageControl::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TPageControl::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// ---- form files ----

void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TTabSheet* s : FPages)
    if (!Root || s->Owner() == Root) Proc(s);
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  TTabSheet* want = FLoadedPage;
  FLoadedPage = nullptr;
  if (!want && FLoadedTabIndex >= 0) {
    Integer n = 0;
    for (TTabSheet* s : FPages)
      if (s->FTabVisible && n++ == FLoadedTabIndex) want = s;
  }
  FLoadedTabIndex = -1;
  // A name or index that is not one of the sheets leaves the first one showing.
  if (!want || want->FPageControl != this) want = FActivePage ? FActivePage : (FPages.empty() ? nullptr : FPages[0]);
  FActivePage = nullptr;
  SetActivePage(want);
  tabsChanged();
}

const TPropertyTable* TPageControl::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage),
      Prop("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack, Default(false)),
      Prop("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine, Default(false)),
      Prop("RaggedRight", &TPageControl::RaggedRight, &TPageControl::SetRaggedRight, Default(false)),
      Prop("ScrollOpposite", &TPageControl::ScrollOpposite, &TPageControl::SetScrollOpposite, Default(false)),
      Prop("Style", &TPageControl::Style, &TPageControl::SetStyle, Default(tsTabs)),
      Prop("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight, Default(Smallint(0))),
      // ActivePage says it; an older file's index is still read.
      Prop("TabIndex", &TPageControl::TabIndex, &TPageControl::SetTabIndex, Stored(false)),
      Prop("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition, Default(tpTop)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth, Default(Smallint(0))),
      Event("OnChange", &TPageControl::OnChange),
      Event("OnChanging", &TPageControl::OnChanging),
  };
  return &t;
}

}  // namespace vcl
