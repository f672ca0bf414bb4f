/*
 * Draws a strip of captioned tabs on its own canvas, finds the tab under a click and moves the
 * selection. Layout is not cached: painting, hit tests and scrolling recompute it from the caption
 * list, the tab sizes, the selected index and the scroll offset, so the metric methods must agree
 * with each other. User and program selections end in ChangeTab, which asks the event handler,
 * stores the index and moves the bound pages; its callers then repaint. Invalidate also copies the
 * page names back into the caption list. The glyph list supplies the bitmaps that caption markers
 * refer to.
 */
#include "controls/kvTabset.h"

#include <algorithm>
#include <cctype>

#include "platform/designer/DesignRegistry.h"
#include "platform/winapi/Windows.h"

namespace kvTabset {

using namespace vcl;

// "&File" gives "File" and "R&&D" gives "R&D": the first of two ampersands emits one, the second
// is followed by D and emits nothing. An ampersand at the end is dropped.
AnsiString StripAmpersands(const AnsiString& S) {
  AnsiString out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      out += S[i];
      continue;
    }
    if (i + 1 < S.size() && S[i + 1] == '&') out += '&';
  }
  return out;
}

// =============================================================================================
// TGlyphList

TGlyphList::TGlyphList() = default;
TGlyphList::~TGlyphList() = default;

TBitmap* TGlyphList::Slot(Integer Index) const {
  if (Index < 1 || Index > 9) return nullptr;
  return FGlyphs[Index - 1].get();
}

// Reading creates: asking for a slot not yet used leaves an empty bitmap in it. Code that only
// wants to look must use Slot. The list owns the returned bitmap.
TBitmap* TGlyphList::GetGlyph(Integer Index) {
  if (Index < 1 || Index > 9) return nullptr;
  auto& slot = FGlyphs[Index - 1];
  if (!slot) slot = std::make_unique<TBitmap>();
  return slot.get();
}

// The slot keeps its own bitmap object and Value only goes to Assign, so the caller's pointer is
// not stored. An index outside 1 to 9 is ignored.
void TGlyphList::SetGlyph(Integer Index, TBitmap* Value) {
  if (TBitmap* b = GetGlyph(Index)) b->Assign(Value);
}

// Goes through Slot rather than GetGlyph, so asking whether to store a glyph does not create one.
bool TGlyphList::StoreGlyph(Integer Index) const {
  TBitmap* b = Slot(Index);
  return b && !b->Empty();
}

void TGlyphList::AssignGlyphs(TGlyphList* Source) {
  // Without this test, assigning a list to itself would reset the very slots it is about to copy
  // from.
  if (Source == this) return;
  for (auto& g : FGlyphs) g.reset();
  // A null source is allowed and leaves the list empty.
  if (!Source) return;
  for (Integer i = 1; i <= 9; ++i)
    if (TBitmap* b = Source->Slot(i)) SetGlyph(i, b);
}

// Another kind of source, or null, fails the cast and is left to the base class.
void TGlyphList::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TGlyphList*>(Source)) {
    AssignGlyphs(src);
    return;
  }
  TPersistent::Assign(Source);
}

namespace {

template <Integer N>
TPropInfo glyphProp() {
  // Static, so the pointer from c_str() stays valid after the function returns; each N has its own
  // instantiation and so its own name.
  static const AnsiString name = "Glyph" + std::to_string(N);
  return Prop(
      name.c_str(), [](TGlyphList* L) { return L->GetGlyph(N); }, [](TGlyphList* L, TBitmap* B) { L->SetGlyph(N, B); },
      TStoredOption{srPredicate, [](TPersistent* O) { return static_cast<TGlyphList*>(O)->StoreGlyph(N); }});
}

}  // namespace

const TPropertyTable* TGlyphList::OwnPublishedProperties() {
  static const TPropertyTable t{glyphProp<1>(), glyphProp<2>(), glyphProp<3>(), glyphProp<4>(), glyphProp<5>(),
                                glyphProp<6>(), glyphProp<7>(), glyphProp<8>(), glyphProp<9>()};
  return &t;
}

// =============================================================================================
// TkvTabset

TkvTabset::TkvTabset(TComponent* AOwner)
    : TCustomControl(AOwner), FGlyphs(std::make_unique<TGlyphList>()), FTabs(std::make_unique<TStringList>()) {
  FBackColor = clBtnFace;
  FTabColor = clBtnFace;
  // Added before the change handler is attached, so this first caption does not trigger it. The
  // handler must call the base Invalidate: the override assigns page names to this same list,
  // which would fire the handler again.
  FTabs->Add("kvTabset");
  // Code that edits the list directly still sees its tabs repainted.
  FTabs->OnChange = [this](TObject*) { TCustomControl::Invalidate(); };
  FControlStyle = FControlStyle + TControlStyle{csCaptureMouse, csClickEvents};
  SetBounds(Left(), Top(), 185, 25);
  SetColor(clBtnFace);

  // Both buttons have this control as owner, which frees them; the fields are plain pointers for
  // access.
  FLButton = new TSpeedButton(this);
  FRButton = new TSpeedButton(this);
  for (bool left : {true, false}) {
    TSpeedButton* b = left ? FLButton : FRButton;
    b->SetParent(this);
    b->SetBounds(0, 0, 16, 16);
    b->SetCaption("");
    b->SetNumGlyphs(1);
    std::unique_ptr<TBitmap> glyph = scrollGlyph(left);
    b->SetGlyph(glyph.get());
    b->OnClick = [this, left](TObject* Sender) {
      if (left)
        LClick(Sender);
      else
        RClick(Sender);
    };
  }
  // The buttons start hidden; Paint shows them once the row turns out wider than the control.
  HideBtns();
}

TkvTabset::~TkvTabset() {
  // Detached first, so a late change to the list cannot call into a control that is being torn
  // down.
  FTabs->OnChange = nullptr;
  FNotebook = nullptr;
  FPagebox = nullptr;
}

// Draws a black triangle on a white 8 by 8 bitmap. The left one has its tip at (1, 3) and its
// upright edge at x = 6; the right one has its tip at (6, 3).
std::unique_ptr<TBitmap> TkvTabset::scrollGlyph(bool Left) {
  auto bmp = std::make_unique<TBitmap>(8, 8);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 8, 8));
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  if (Left)
    c->Polygon({Point(1, 3), Point(6, 1), Point(6, 6)});
  else
    c->Polygon({Point(1, 1), Point(6, 3), Point(1, 6)});
  return bmp;
}

// ---- setters ----

void TkvTabset::SetTabOrient(TTabOrient Value) {
  if (Value == FTabOrient) return;
  FTabOrient = Value;
  if (!FMultiLine) Invalidate();
}

void TkvTabset::SetBackColor(TColor Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  SetColor(Value);
  Invalidate();
}

void TkvTabset::SetTabColor(TColor Value) {
  if (Value == FTabColor) return;
  FTabColor = Value;
  Invalidate();
}

void TkvTabset::SetTabHeight(Integer Value) {
  if (Value == FTabHeight) return;
  // Zero and negative heights become 1, so rows always have some height to be stacked and hit by.
  FTabHeight = Value <= 0 ? 1 : Value;
  Invalidate();
}

void TkvTabset::SetTabWidth(Integer Value) {
  if (Value == FTabWidth) return;
  // The width must stay at least 1, because GetRowCount divides by it.
  FTabWidth = Value <= 0 ? 1 : Value;
  Invalidate();
}

// With a notebook or page box bound, the Invalidate that follows replaces these captions with the
// page names.
void TkvTabset::SetTabs(TStrings* Value) {
  FTabs->Assign(Value);
  Invalidate();
}

// -1 means no selection. The index can stay as it was even for a valid value, because ChangeTab
// lets the handler refuse.
void TkvTabset::SetTabIndex(Integer Value) {
  if (Value == FTabIndex) return;
  if (Value < -1 || Value > FTabs->Count() - 1) {
    // A form file naming a tab it does not have loads with the selection it had.
    if (ComponentState().Contains(csLoading)) return;
    throw EIndexError("Tabs: Index out of bounds.");
  }
  ChangeTab(Value);
  Invalidate();
}

// Switching to several rows forces other properties: no auto size, tabs at the top, at least 70
// wide, centred text. Switching back does not restore them. The fields are written directly,
// giving one repaint; SetAutoSize would also ignore the call, since FMultiLine is already true.
void TkvTabset::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  if (Value) {
    FAutoSize = false;
    if (FTabOrient == toBottom) FTabOrient = toTop;
    if (FTabWidth < 70) FTabWidth = 70;
    FTextAlign = taCenter;
  }
  Invalidate();
}

void TkvTabset::SetTextAlign(TAlignment Value) {
  if (Value == FTextAlign) return;
  FTextAlign = Value;
  Invalidate();
}

void TkvTabset::SetBorder(TTabBorder Value) {
  if (Value == FBorder) return;
  FBorder = Value;
  Invalidate();
}

// Ignored while there are several rows, where tabs in a row share one width.
void TkvTabset::SetAutoSize(bool Value) {
  if (FMultiLine || Value == FAutoSize) return;
  FAutoSize = Value;
  Invalidate();
}

void TkvTabset::SetNotebook(TNotebook* Value) {
  if (Value == FNotebook) return;
  FNotebook = Value;
  Invalidate();
}

void TkvTabset::SetPageBox(Kvpage::TkvPageBox* Value) {
  if (Value == FPagebox) return;
  FPagebox = Value;
  Invalidate();
}

// ---- caption transforms ----

AnsiString TkvTabset::StripID(const AnsiString& S) const {
  AnsiString r = S;
  size_t p = 0;
  while (p < r.size()) {
    if (r[p] == FGlyphIdent && p + 1 < r.size())
      r.erase(p, 2);
    else
      ++p;
  }
  return r;
}

// With "A^2B" and P = 1 the result is '2' and P becomes 3, the position of the digit. The next
// call resumes from there. A marker in last place yields the null character, as nothing follows
// it.
Char TkvTabset::GetNextID(Char C, const AnsiString& S, Integer& P) {
  // P is 1-based; the character at P+1 is S[P] in 0-based terms.
  while (P < static_cast<Integer>(S.size())) {
    if (S[P - 1] == C) {
      Char r = S[P];
      ++P;
      return r;
    }
    ++P;
  }
  return '\0';
}

// ---- metrics ----

TCanvas* TkvTabset::fontCanvas() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  return c;
}

// With auto size in one row, FTabHeight is a minimum; otherwise it is the exact height. The
// selected tab gets 3 pixels more, which DrawSTab counts on when placing it.
Smallint TkvTabset::GetTabHeight(TCanvas* C, Smallint Index) {
  Smallint h = static_cast<Smallint>(C->TextHeight(FTabs->Strings(Index)));
  if (h < FTabHeight) h = static_cast<Smallint>(FTabHeight);
  if (!FAutoSize || FMultiLine) h = static_cast<Smallint>(FTabHeight);
  if (Index == FTabIndex) h = static_cast<Smallint>(h + 3);
  return h;
}

// With FTabWidth 70 and auto size, a 50 pixel caption gives 54, raised to 70; an 80 pixel caption
// gives 84. The selected tab is 2 wider, and GetTabLeft takes those 2 back. Glyph markers still
// count in the measured text.
Smallint TkvTabset::GetTabWidth(TCanvas* C, Smallint Index) {
  Smallint w = static_cast<Smallint>(C->TextWidth(StripAmpersands(FTabs->Strings(Index))) + 4);
  if (w < FTabWidth) w = static_cast<Smallint>(FTabWidth);
  if (!FAutoSize || FMultiLine) w = static_cast<Smallint>(FTabWidth);
  if (Index == FTabIndex) w = static_cast<Smallint>(w + 2);
  return w;
}

// Adds up the widths of the tabs before Index plus a one pixel gap each. The selected tab's 2
// extra pixels are subtracted again, so selecting a tab does not shift the ones after it. With 70
// pixel tabs and tab 1 selected, the lefts are 0, 70 and 142: tab 1 spreads one pixel to each side
// of its usual place at 71.
Smallint TkvTabset::GetTabLeft(TCanvas* C, Smallint Index) {
  Smallint x = 0;
  for (Smallint j = 0; j < Index; ++j) {
    x = static_cast<Smallint>(x + GetTabWidth(C, j) + 1);
    if (j == FTabIndex) x = static_cast<Smallint>(x - 2);
  }
  if (Index == FTabIndex) x = static_cast<Smallint>(x - 1);
  return x;
}

// Width 300 and tab width 70 give 4 tabs per row, so 10 tabs need 3 rows, and index 5 lies in row
// 2, counted from 1. At least one tab goes in a row even when the control is narrower. No
// selection reports the last row, which makes GetRow keep the natural order.
void TkvTabset::GetRowCount(Smallint& Rows, Smallint& SelRow, Smallint& PerRow) const {
  PerRow = static_cast<Smallint>(std::max<Integer>(1, Width() / FTabWidth));
  Integer count = FTabs->Count();
  Rows = static_cast<Smallint>(count / PerRow + (count % PerRow ? 1 : 0));
  SelRow = FTabIndex < 0 ? Rows : static_cast<Smallint>(FTabIndex / PerRow + 1);
}

// Moves the row holding the selection to the bottom and closes the rows below it up by one. With 3
// rows and the selection in row 2, display rows 1, 2, 3 show rows 1, 3, 2. Row must lie between 1
// and the row count.
void TkvTabset::GetRow(Smallint Row, Smallint& First, Smallint& Count, Smallint& TabW) const {
  Smallint rows, selRow, perRow;
  GetRowCount(rows, selRow, perRow);
  Smallint logical = Row;
  if (selRow < rows) {
    if (Row >= selRow && Row <= rows - 1)
      logical = static_cast<Smallint>(Row + 1);
    else if (Row == rows)
      logical = selRow;
  }
  First = static_cast<Smallint>((logical - 1) * perRow);
  Count = logical == rows ? static_cast<Smallint>(FTabs->Count() - First) : perRow;
  // A short row stretches its tabs over the full width. At width 300, two left-over tabs are 300 /
  // 2 - 1 = 149 wide, while a full row of four has 74 each. The 1 is the gap between tabs.
  if (Count < perRow)
    TabW = static_cast<Smallint>(Width() / std::max<Integer>(1, Count) - 1);
  else
    TabW = static_cast<Smallint>(Width() / perRow - 1);
}

// ---- painting ----

void TkvTabset::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  Integer count = FTabs->Count();
  // The buttons are settled before any tab is drawn, because tabShown asks tabRoom, which depends
  // on whether they are visible.
  if (count > 0) {
    Smallint last = static_cast<Smallint>(count - 1);
    Integer right = GetTabLeft(c, last) + GetTabWidth(c, last);
    if (right > Width() && !FMultiLine)
      ShowBtns();
    else
      HideBtns();
  }
  TCustomControl::Paint();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FBackColor);
  c->FillRect(ClientRect());
  if (FBorder == tbLine) {
    if (FTabOrient == toBottom) {
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(0, 0);
      c->LineTo(Width(), 0);
      c->Pen()->SetColor(clBlack);
      c->MoveTo(0, 1);
      c->LineTo(Width(), 1);
    } else {
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(0, Height() - 1);
      c->LineTo(Width(), Height() - 1);
    }
  }
  if (count == 0) return;
  if (!FMultiLine) {
    // Only the tabs from the first scrolled to and wholly left of the scroll buttons: a tab
    // scrolled off is not drawn over the first one, nor a caption half under the buttons.
    for (Integer i = 0; i < count; ++i)
      if (i != FTabIndex && tabShown(c, static_cast<Smallint>(i))) DrawSTab(c, false, static_cast<Smallint>(i));
    // Drawn last, so that the selected tab's extra pixels lie over its neighbours. The index is
    // checked against the count because replacing the list leaves FTabIndex as it was.
    if (FTabIndex > -1 && FTabIndex < count && tabShown(c, static_cast<Smallint>(FTabIndex)))
      DrawSTab(c, true, static_cast<Smallint>(FTabIndex));
    return;
  }
  Smallint rows, selRow, perRow;
  GetRowCount(rows, selRow, perRow);
  // The rows are stacked up from the bottom edge: height 100 with 3 rows of 20 starts at 39.
  // FindMTab uses the same formula, and the two must change together.
  Smallint top0 = static_cast<Smallint>(Height() - rows * FTabHeight - 1);
  for (Smallint r = 1; r <= rows; ++r) {
    Smallint first, n, tw;
    GetRow(r, first, n, tw);
    for (Smallint i = first; i < first + n; ++i)
      DrawMTab(c, i == FTabIndex, i, r, static_cast<Smallint>(i - first + 1), tw, top0);
  }
}

void TkvTabset::DrawSTab(TCanvas* C, bool Selected, Smallint Index) {
  Smallint h = GetTabHeight(C, Index), w = GetTabWidth(C, Index);
  Integer x = GetTabLeft(C, Index) - FScrollOffset;
  // Selecting the first tab gives a left edge of -1, since GetTabLeft widens it to both sides.
  if (x < 0) x = 0;
  Integer y;
  if (FTabOrient == toBottom) {
    y = FBorder == tbLine ? 1 : 0;
    if (Selected) --y;
  } else {
    // At height 25 with a border, a 20 high tab spans 4 to 24 and leaves the line at 24 visible.
    // The selected one is 23 high and spans 2 to 25, so it covers the line and joins the page.
    y = Height() - h - (FBorder == tbLine ? 1 : 0);
    if (Selected) ++y;
  }
  DrawTab(C, Selected, FTabs->Strings(Index), x, y, h, w);
}

// Pos and Row count from 1. The selected tab grows by one pixel above and one below; with Top0 39
// and height 20 in row 3, it spans 78 to 100 instead of 79 to 99.
void TkvTabset::DrawMTab(TCanvas* C, bool Selected, Smallint Index, Smallint Row, Smallint Pos, Smallint TabW,
                         Smallint Top0) {
  Integer x = (Pos - 1) * (TabW + 1);
  Integer y = Top0 + (Row - 1) * FTabHeight;
  if (FBorder == tbNone) --y;
  Integer h = FTabHeight;
  if (Selected) {
    --y;
    h = FTabHeight + 2;
  }
  DrawTab(C, Selected, FTabs->Strings(Index), x, y, h, TabW);
}

void TkvTabset::DrawTab(TCanvas* C, bool Selected, const AnsiString& S, Integer L, Integer T, Integer H, Integer W) {
  (void)Selected;
  AnsiString measured = StripAmpersands(S);
  Integer tw = C->TextWidth(measured), th = C->TextHeight(measured);
  // Only the glyph markers are removed here. The ampersands stay in, because DrawText turns them
  // into accelerator underlines; the width for alignment comes from the other string.
  AnsiString text = StripID(S);
  if (text.size() > 255) text.resize(255);
  TRect r = Rect(L, T, L + W, T + H);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FTabColor);
  C->FillRect(r);
  TRect tr;
  switch (FTextAlign) {
    case taRightJustify: tr.Left = L + W - tw - 2; break;
    case taCenter: tr.Left = L + (W - tw) / 2; break;
    default: tr.Left = L + 2; break;
  }
  tr.Top = T + (H - th) / 2;
  tr.Right = r.Right;
  tr.Bottom = r.Bottom;
  DrawText(C, text, static_cast<Integer>(text.size()), tr, DT_SINGLELINE);
  // Passes the text's left edge, not the tab's, since marker positions are measured from the start
  // of the caption.
  DrawGlyphs(S, C, Rect(tr.Left, r.Top, r.Right, r.Bottom));

  // The right edge is drawn at L + W, one pixel outside the filled rectangle, in the gap that the
  // tab positions leave. LineTo does not paint its end point, so corner pixels are set one by one.
  TPen* pen = C->Pen();
  auto line = [C](Integer x1, Integer y1, Integer x2, Integer y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  if (FTabOrient == toBottom) {
    pen->SetColor(FBackColor);
    C->SetPixels(L, T + H - 1, FBackColor);
    pen->SetColor(clBtnHighlight);
    line(L, T, L, T + H - 1);
    C->SetPixels(L + 1, T + H - 1, clBtnHighlight);
    line(L + 2, T + H, L + W - 1, T + H);
    pen->SetColor(clBtnShadow);
    line(L + W - 1, T, L + W - 1, T + H);
    pen->SetColor(clBlack);
    line(L + W, T, L + W, T + H - 1);
    C->SetPixels(L + W - 1, T + H - 1, clBlack);
  } else {
    pen->SetColor(FBackColor);
    C->SetPixels(L, T, FBackColor);
    C->SetPixels(L + 1, T, FBackColor);
    C->SetPixels(L, T + 1, FBackColor);
    pen->SetColor(clBtnHighlight);
    line(L, T + H, L, T + 1);
    C->SetPixels(L + 1, T + 1, clBtnHighlight);
    line(L + 2, T, L + W - 1, T);
    pen->SetColor(clBtnShadow);
    line(L + W - 1, T + 2, L + W - 1, T + H);
    pen->SetColor(clBlack);
    line(L + W, T + 1, L + W, T + H);
    C->SetPixels(L + W - 1, T, clBlack);
  }
}

void TkvTabset::DrawGlyphs(const AnsiString& S, TCanvas* C, const TRect& G) {
  C->SetFont(Font());
  Integer p = 1;
  Integer n;
  // In a do loop, continue goes to the condition. An empty glyph slot therefore moves on to the
  // next marker, while a marker followed by 0 or a non-digit sets n to 0 and ends the search, as
  // does the end of the caption.
  do {
    Char ch = GetNextID(FGlyphIdent, S, p);
    n = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : 0;
    if (n < 1 || n > 9) continue;
    TBitmap* b = FGlyphs->Slot(n);
    if (!b || b->Empty()) continue;
    // p points at the digit: the text before the marker is the first p - 2 characters.
    AnsiString prefix = StripID(S.substr(0, static_cast<size_t>(std::max(0, p - 2))));
    // Earlier markers are stripped before measuring, as they are not in the drawn text either. The
    // glyph lands where its marker stood.
    Integer x = C->TextWidth(prefix);
    Integer gh = b->Height(), gw = b->Width();
    Integer dy = (G.Bottom - G.Top - gh) / 2;
    TRect dest = Rect(G.Left + x, G.Top + dy, G.Left + x + gw, G.Top + dy + gh);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FTabColor);
    // The bottom left pixel names the transparent colour, and BrushCopy replaces that colour with
    // the brush, here the tab colour. An empty bitmap has no such pixel to read.
    TColor transparent = gw > 0 && gh > 0 ? b->GetPixel(0, gh - 1) : clOlive;
    C->BrushCopy(dest, b, Rect(0, 0, gw, gh), transparent);
  } while (n != 0);
}

Integer TkvTabset::tabRoom() const { return FRButton->Visible() ? FLButton->Left() : Width(); }

bool TkvTabset::tabShown(TCanvas* C, Smallint Index) {
  if (Index < FindSTab(FScrollOffset + 1)) return false;
  return GetTabLeft(C, Index) - FScrollOffset + GetTabWidth(C, Index) <= tabRoom();
}

void TkvTabset::ShowBtns() {
  for (TSpeedButton* b : {FLButton, FRButton}) {
    b->SetTop(0);
    b->SetVisible(true);
  }
}

// At -20 the 16 pixel high buttons also lie wholly above the control, so ShowBtns has to bring the
// top back to 0.
void TkvTabset::HideBtns() {
  for (TSpeedButton* b : {FLButton, FRButton}) {
    b->SetVisible(false);
    b->SetTop(-20);
  }
}

// Keeps the buttons side by side at the right edge: at width 185 they sit at 153 and 169, which
// leaves 153 pixels for tabs while they show.
void TkvTabset::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  FLButton->SetLeft(Width() - 2 * FLButton->Width());
  FLButton->SetTop(0);
  FRButton->SetLeft(Width() - FRButton->Width());
  FRButton->SetTop(0);
}

// ---- input ----

void TkvTabset::ChangeTab(Integer NewTab) {
  if (ComponentState().Contains(csLoading)) {
    FTabIndex = NewTab;
    return;
  }
  bool allow = true;
  if (OnChange) {
    // The handler may destroy this control, so the reference is tested before any member is
    // touched again.
    TControlRef self(this);
    OnChange(this, NewTab, allow);
    if (!self) return;
  }
  if (!allow) return;
  FTabIndex = NewTab;
  // Tabs beyond the last page can still be selected; the page container then stays where it is.
  if (FNotebook && FTabIndex < FNotebook->Pages()->Count()) FNotebook->SetPageIndex(FTabIndex);
  if (FPagebox && FTabIndex < FPagebox->Pages()->Count()) FPagebox->SetIndex(static_cast<Smallint>(FTabIndex));
}

// X counts from the start of the unscrolled row, so callers add FScrollOffset. The result is the
// first tab whose running total of widths exceeds X, or -1 past the last one.
Smallint TkvTabset::FindSTab(Integer X) {
  TCanvas* c = fontCanvas();
  Integer sum = 0;
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    sum += GetTabWidth(c, static_cast<Smallint>(i));
    if (sum > X) return static_cast<Smallint>(i);
  }
  return -1;
}

// Goes through the display rows from the top and left to right, and takes the first tab whose
// right and bottom edges lie beyond the point. Only right and bottom are compared; a point above
// the rows gives -1.
Smallint TkvTabset::FindMTab(Integer X, Integer Y) {
  Smallint rows, selRow, perRow;
  GetRowCount(rows, selRow, perRow);
  Integer top0 = Height() - rows * FTabHeight - 1;
  if (Y < top0 || rows <= 0) return -1;
  for (Smallint r = 1; r <= rows; ++r) {
    Smallint first, n, tw;
    GetRow(r, first, n, tw);
    for (Smallint i = first; i < first + n; ++i)
      if (Y < top0 + (r - 1) * FTabHeight + FTabHeight && X < (i - first) * (tw + 1) + tw) return i;
  }
  return -1;
}

void TkvTabset::WMLButtonDown(TMessage& Message) {
  // The base handler and ChangeTab can both run user code that destroys the control, hence a test
  // after each.
  TControlRef self(this);
  TCustomControl::WMLButtonDown(Message);
  if (!self) return;
  Smallint x = static_cast<Smallint>(Message.XPos()), y = static_cast<Smallint>(Message.YPos());
  Smallint a = FMultiLine ? FindMTab(x, y) : FindSTab(x + FScrollOffset);
  // A tab that is scrolled off or cut by the buttons is not drawn, so a click at its position must
  // not select it.
  if (a == -1 || (!FMultiLine && !tabShown(fontCanvas(), a))) return;
  ChangeTab(a);
  if (self) Invalidate();
}

// Scrolls back by one whole tab. With 70 pixel tabs, none selected, and offset 142, the first
// shown tab is 2, so the offset becomes 71, the left edge of tab 1.
void TkvTabset::LClick(TObject* Sender) {
  (void)Sender;
  TCanvas* c = fontCanvas();
  Smallint i = FindSTab(FScrollOffset + 1);
  if (i > 0) {
    FScrollOffset = GetTabLeft(c, static_cast<Smallint>(i - 1));
    Invalidate();
  }
}

void TkvTabset::RClick(TObject* Sender) {
  (void)Sender;
  TCanvas* c = fontCanvas();
  Smallint i = FindSTab(FScrollOffset + 1);
  // Scrolled to its end once the last tab is in view: the row keeps its space filled.
  const Smallint last = static_cast<Smallint>(FTabs->Count() - 1);
  // Five 70 pixel tabs, none selected, end at 354. With room for 153, offset 142 leaves 212 and
  // scrolls on to 213; there 141 fits, and further clicks do nothing.
  if (last >= 0 && GetTabLeft(c, last) + GetTabWidth(c, last) - FScrollOffset <= tabRoom()) return;
  if (i < FTabs->Count() - 1) {
    FScrollOffset = GetTabLeft(c, static_cast<Smallint>(i + 1));
    Invalidate();
  }
}

// The first caption with a matching accelerator wins, even if its tab is scrolled out of view. A
// disabled control passes the key on to the base class.
void TkvTabset::CMDialogChar(TMessage& Message) {
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    if (IsAccel(static_cast<Cardinal>(Message.WParam), FTabs->Strings(i)) && Enabled()) {
      // Set before ChangeTab, so the key counts as handled even when the handler refuses the
      // change.
      Message.Result = 1;
      TControlRef self(this);
      ChangeTab(i);
      if (self) Invalidate();
      return;
    }
  }
  TCustomControl::CMDialogChar(Message);
}

void TkvTabset::Invalidate() {
  TCustomControl::Invalidate();
  // Construction and destruction repaint before and after the lists exist.
  if (!FTabs || ComponentState().Contains(csDestroying)) return;
  // Edits to the captions last only until the next call while something is bound. If both are
  // bound, the page box is copied last and its names stay.
  if (FNotebook) FTabs->Assign(FNotebook->Pages());
  if (FPagebox) FTabs->Assign(FPagebox->Pages());
}

void TkvTabset::Loaded() { TCustomControl::Loaded(); }

void TkvTabset::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Drops the pointer before the removed component is gone, so neither Invalidate nor ChangeTab
  // can reach it. The captions copied from it remain.
  if (AComponent == FNotebook) FNotebook = nullptr;
  if (AComponent == FPagebox) FPagebox = nullptr;
}

// The order matters when a form is loaded: Tabs comes before TabIndex, because SetTabIndex checks
// its range against the captions present at that moment.
const TPropertyTable* TkvTabset::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("GlyphIdent", &TkvTabset::GlyphIdent, &TkvTabset::SetGlyphIdent, Default(Char('^'))),
      Prop("Glyphs", &TkvTabset::Glyphs, &TkvTabset::SetGlyphs),
      // Before the properties that switching to several lines changes, so that each reads back as
      // it was saved.
      Prop("MultiLine", &TkvTabset::MultiLine, &TkvTabset::SetMultiLine, Stored(true)),
      Prop("TabOrient", &TkvTabset::TabOrient, &TkvTabset::SetTabOrient, Stored(true)),
      Prop("BackColor", &TkvTabset::BackColor, &TkvTabset::SetBackColor, ColorIdents(), Stored(true)),
      Prop("TabColor", &TkvTabset::TabColor, &TkvTabset::SetTabColor, ColorIdents(), Stored(true)),
      Prop("TabHeight", &TkvTabset::TabHeight, &TkvTabset::SetTabHeight, Stored(true)),
      Prop("TabWidth", &TkvTabset::TabWidth, &TkvTabset::SetTabWidth, Stored(true)),
      Prop("Tabs", &TkvTabset::Tabs, &TkvTabset::SetTabs, Stored(true)),
      Prop("TabIndex", &TkvTabset::TabIndex, &TkvTabset::SetTabIndex, Stored(true)),
      Prop("TextAlign", &TkvTabset::TextAlign, &TkvTabset::SetTextAlign, Stored(true)),
      Prop("Border", &TkvTabset::Border, &TkvTabset::SetBorder, Stored(true)),
      Prop("AutoSize", &TkvTabset::AutoSize, &TkvTabset::SetAutoSize, Stored(true)),
      Prop("Notebook", &TkvTabset::Notebook, &TkvTabset::SetNotebook),
      Prop("Pagebox", &TkvTabset::Pagebox, &TkvTabset::SetPagebox),
      Event("OnChange", &TkvTabset::OnChange),
  };
  return &t;
}

// =============================================================================================
// TkvTabsetEditor

AnsiString TkvTabsetEditor::GetVerb(Integer Index) {
  switch (Index) {
    case 0: return "&Next Tab";
    case 1: return "&Prev Tab";
    default: return AnsiString();
  }
}

// The index numbers must match those in GetVerb. Each step goes through SetTabIndex, so the change
// handler can refuse it here as well.
void TkvTabsetEditor::ExecuteVerb(Integer Index) {
  auto* t = dynamic_cast<TkvTabset*>(Component());
  if (!t) return;
  Integer count = t->Tabs()->Count();
  if (Index == 0) {
    if (t->TabIndex() < count - 1)
      t->SetTabIndex(t->TabIndex() + 1);
    else if (count > 0)
      t->SetTabIndex(0);
  } else if (Index == 1) {
    if (t->TabIndex() > 0)
      t->SetTabIndex(t->TabIndex() - 1);
    else
      t->SetTabIndex(count - 1);
  }
}

void Register() {
  RegisterComponents("KVD", {ComponentClassOf<TkvTabset>()});
  RegisterComponentEditor<TkvTabset, TkvTabsetEditor>();
}

}  // namespace kvTabset
