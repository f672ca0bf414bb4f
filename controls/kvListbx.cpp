/*
 * Draws a list box whose item texts carry short codes for styles, colours, glyphs and separators,
 * with tabs between columns, and a header that lines up with it. GetNextID finds the codes,
 * GetLineFont applies them, StripID removes them, and drawing and measuring share the pixel stops
 * that UpdateTabStops fills. FChecks holds one byte per item and is kept in step by the list box
 * message handlers; FWidest holds the widest line and sets the horizontal extent. The list and its
 * header point at each other, and each clears the other's pointer when it goes.
 */
#include "controls/kvListbx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/classes/ClassRegistry.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/printers/Printers.h"
#include "platform/system/FloatCodec.h"
#include "platform/winapi/Windows.h"

namespace kvListbx {

using namespace vcl;

namespace {

// Values with the top bit set are system colour numbers in the VCL's encoding and follow the
// desktop's scheme; kSeparator is a plain colour and does not.
constexpr TColor kHighlight = TColor(0x8000000D);
constexpr TColor kHighlightText = TColor(0x8000000E);
constexpr TColor kBtnFace = TColor(0x8000000F);
constexpr TColor kBtnShadow = TColor(0x80000010);
constexpr TColor kBtnHighlight = TColor(0x80000014);
constexpr TColor kSeparator = TColor(0xC0C0C0);
// Only this many characters of an item are drawn and measured.
constexpr Integer kDrawnChars = 255;

// The tab stop of a TabList line: 4 pixels per unit; values that would not fit a pixel position
// are held at the largest one that does.
Longint tabPixels(const AnsiString& Line) {
  // The product is taken in 64 bits, so a line such as 2000000000 reaches the clamp as 8000000000
  // instead of wrapping. "50" gives 200, and text that is not a number counts as 0.
  Int64 v = Int64(StrToIntDef(Line, 0)) * 4;
  return static_cast<Longint>(std::clamp<Int64>(v, -0x40000000LL, 0x3FFFFFFFLL));
}

// The columns of S as views: the text before the first tab, then each text after a tab.
template <typename F>
void forEachColumn(std::string_view S, F&& Each) {
  // Each returns true to get the next column and false to stop. An empty string gives one empty
  // column, and a trailing tab gives an empty last one, so there is one column more than there are
  // tabs. The views point into S and last as long as it does.
  size_t start = 0;
  for (;;) {
    size_t tab = S.find('\t', start);
    if (tab == std::string_view::npos) {
      Each(S.substr(start));
      return;
    }
    if (!Each(S.substr(start, tab - start))) return;
    start = tab + 1;
  }
}

size_t countTabs(const AnsiString& S) { return static_cast<size_t>(std::count(S.begin(), S.end(), '\t')); }

}  // namespace

// Digits pick entries 0 to 9 and small letters 10 to 15, so 'a' is entry 10. Capitals are not
// colours, which leaves 'B' free for bold in GetLineFont; clNone tells that caller the code is no
// colour.
TColor CodeColor(Char Code) {
  static constexpr TColor table[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                       0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  if (Code >= '0' && Code <= '9') return table[Code - '0'];
  if (Code >= 'a' && Code <= 'f') return table[10 + (Code - 'a')];
  return clNone;
}

// A marker goes together with whatever character follows it, known code or not. With '^' and '~'
// as markers, "~Bab^1c" becomes "abc"; a marker that ends the string has no code and stays in the
// text.
AnsiString StripCodes(const AnsiString& S, Char GlyphIdent, Char StyleIdent) {
  AnsiString out;
  out.reserve(S.size());
  const size_t n = S.size();
  for (size_t i = 0; i < n; ++i) {
    Char c = S[i];
    if ((c == GlyphIdent || c == StyleIdent) && i + 1 < n) {
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// ---- TGlyphList ----

TGlyphList::~TGlyphList() = default;

// Creates the bitmap on first request, so a caller can fill an unused slot through the result. The
// list owns it; an index outside 1 to 9 gives null.
TBitmap* TGlyphList::Glyph(Integer Index) {
  if (Index < 1 || Index > 9) return nullptr;
  auto& slot = FSlots[static_cast<size_t>(Index - 1)];
  if (!slot) slot = std::make_unique<TBitmap>();
  return slot.get();
}

void TGlyphList::SetGlyph(Integer Index, TBitmap* Value) {
  TBitmap* b = Glyph(Index);
  if (b) b->Assign(Value);
}

// Unlike Glyph this does not create a slot, so painting and the streaming test leave the list as
// it was. An empty bitmap counts as none.
TBitmap* TGlyphList::UsableGlyph(Integer Index) const {
  if (Index < 1 || Index > 9) return nullptr;
  TBitmap* b = FSlots[static_cast<size_t>(Index - 1)].get();
  return b && !b->Empty() ? b : nullptr;
}

// True also for a slot whose bitmap is still empty, where UsableGlyph gives null.
bool TGlyphList::SlotExists(Integer Index) const {
  return Index >= 1 && Index <= 9 && FSlots[static_cast<size_t>(Index - 1)] != nullptr;
}

// The test for the list itself comes first, because the reset below would wipe the source. A null
// source just clears the slots, and slots unused in the source stay unused here.
void TGlyphList::AssignGlyphs(const TGlyphList* Source) {
  if (Source == this) return;
  for (auto& s : FSlots) s.reset();
  if (!Source) return;
  for (size_t i = 0; i < FSlots.size(); ++i)
    if (Source->FSlots[i]) {
      FSlots[i] = std::make_unique<TBitmap>();
      FSlots[i]->Assign(Source->FSlots[i].get());
    }
}

// A null source fails the cast too and goes to the base, so it does not clear the glyphs as
// AssignGlyphs would.
void TGlyphList::Assign(TPersistent* Source) {
  if (auto* g = dynamic_cast<TGlyphList*>(Source)) {
    AssignGlyphs(g);
    return;
  }
  TPersistent::Assign(Source);
}

namespace {
// The slot number is a template argument, so the accessors need no captures. Reading goes through
// Glyph, which hands the streamer a bitmap to fill; the stored test uses UsableGlyph, so empty
// slots are not written.
template <int N>
TPropInfo glyphProp(const char* Name) {
  return Prop(
      Name, [](TGlyphList* G) { return G->Glyph(N); }, [](TGlyphList* G, TBitmap* B) { G->SetGlyph(N, B); },
      TStoredOption{srPredicate, [](TPersistent* O) { return static_cast<TGlyphList*>(O)->UsableGlyph(N) != nullptr; }});
}
}  // namespace

const TPropertyTable* TGlyphList::OwnPublishedProperties() {
  static const TPropertyTable t{glyphProp<1>("Glyph1"), glyphProp<2>("Glyph2"), glyphProp<3>("Glyph3"),
                                glyphProp<4>("Glyph4"), glyphProp<5>("Glyph5"), glyphProp<6>("Glyph6"),
                                glyphProp<7>("Glyph7"), glyphProp<8>("Glyph8"), glyphProp<9>("Glyph9")};
  return &t;
}

// ---- TkvListBox: construction ----

TkvListBox::TkvListBox(TComponent* AOwner)
    : TCustomListBox(AOwner),
      FTabList(std::make_unique<TStringList>()),
      FGlyphs(std::make_unique<TGlyphList>()),
      FChecks(std::make_unique<kvDynslm::TkvDynArray>(1)) {
  // The rows must be owner drawn, since the window's own drawing would show the codes as plain
  // text.
  SetStyle(lbOwnerDrawFixed);
}

// The header keeps a plain pointer to this list, so it is cleared here; the header is then
// repainted in its unattached form.
TkvListBox::~TkvListBox() {
  if (auto* h = dynamic_cast<TkvListHeader*>(FHeader)) {
    if (h->FListBox == this) h->FListBox = nullptr;
    h->RemoveFreeNotification(this);
    h->Invalidate();
  }
  FHeader = nullptr;
}

// The window accepts tab stops only when it was created with LBS_USETABSTOPS. The scroll style is
// fixed at creation as well, which is why SetTabStops recreates the window.
void TkvListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style |= LBS_USETABSTOPS;
  if (FTabStops) Params.Style |= WS_HSCROLL;
}

// Scroll bar, extent and tab stops live in the window and are lost when it is recreated, so they
// are set again each time.
void TkvListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  vcl::ShowScrollBar(WindowHandle(), SB_HORZ, FHorzScrollBar);
  Perform(LB_SETHORIZONTALEXTENT, 0, 0);
  UpdateTabStops();
  // A list built in code gets its row height from the font here, as a loaded one does in Loaded.
  if (!loading()) fontHandling();
}

// While the form loads, the message handlers leave widths and states alone, so both are built here
// once the items are in. The width kept at this point is the one the streamed tab stops belong to,
// and scaleTabs measures later sizes against it.
void TkvListBox::Loaded() {
  TCustomListBox::Loaded();
  UpdateTabStops();
  UpdateHorzAll();
  InitDynarray();
  FRememberedWidth = static_cast<Smallint>(Width());
  Canvas()->Font()->Assign(Font());
  if (FAutoHeight) SetItemHeight(Canvas()->TextHeight("X") + FItemMargin);
}

void TkvListBox::fontHandling() {
  if (!HandleAllocated() || loading()) return;
  UpdateHorzAll();
  // UpdateHorzAll can leave the canvas in the styles of the last line it measured, so the list's
  // font is put back before the row height is taken from it.
  Canvas()->Font()->Assign(Font());
  // A negative item margin cannot take the height below 1: text 13 high with margin 2 gives 15,
  // with margin -20 it gives 1.
  if (FAutoHeight) SetItemHeight(std::max(1, Canvas()->TextHeight("X") + FItemMargin));
}

void TkvListBox::CMFontChanged(TMessage& Message) {
  TCustomListBox::CMFontChanged(Message);
  fontHandling();
}

// The header draws from the list's font, tab stops and glyphs, so it is repainted whenever the
// list is.
void TkvListBox::Invalidate() {
  TCustomListBox::Invalidate();
  if (FHeader) FHeader->Invalidate();
}

// Without this Invalidate would go on calling a header that has been freed.
void TkvListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHeader) FHeader = nullptr;
}

// ---- the item-text language ----

AnsiString TkvListBox::StripID(const AnsiString& S) const { return StripCodes(S, FGlyphIdent, FStyleIdent); }

// Pos counts from 1 and is left on the code found, so passing it back continues the search from
// there. In "~Bab~I" with '~' the first call returns 'B' with Pos 2 and the second returns 'I'
// with Pos 6. The loop stops one short of the end, so a marker with nothing after it gives 0.
Char TkvListBox::GetNextID(Char Ident, const AnsiString& S, Integer& Pos) const {
  const Integer len = static_cast<Integer>(std::min<size_t>(S.size(), 0x7FFFFFFF));
  if (Pos < 1) Pos = 1;
  while (Pos < len) {
    if (S[static_cast<size_t>(Pos - 1)] == Ident) {
      ++Pos;
      return S[static_cast<size_t>(Pos - 1)];
    }
    ++Pos;
  }
  return 0;
}

// Adds to the styles already in Font and lets the last colour win; the result holds for the whole
// line, wherever the codes stand. Reading ends at the first code that is neither style nor colour,
// so style codes have to come before any separator code. The 0 at the end of the text ends the
// loop the same way.
void TkvListBox::GetLineFont(const AnsiString& S, TFont* Font) const {
  Integer pos = 1;
  for (;;) {
    Char c = GetNextID(FStyleIdent, S, pos);
    TFontStyles st = Font->Style();
    switch (c) {
      case 'B': st.Include(fsBold); break;
      case 'I': st.Include(fsItalic); break;
      case 'U': st.Include(fsUnderline); break;
      case 'S': st.Include(fsStrikeOut); break;
      default: {
        TColor col = CodeColor(c);
        if (col == clNone) return;
        Font->SetColor(col);
        continue;
      }
    }
    Font->SetStyle(st);
  }
}

// The flags come in with the caller's defaults and the last matching code decides; codes of other
// kinds are passed over.
void TkvListBox::GetSeperators(const AnsiString& S, bool& First, bool& Second) const {
  Integer pos = 1;
  for (;;) {
    Char c = GetNextID(FStyleIdent, S, pos);
    if (c == 0) return;
    if (c == 'H') First = true;
    if (c == 'h') First = false;
    if (c == 'V') Second = true;
    if (c == 'v') Second = false;
  }
}

// The line's styles and colour stay in the canvas font afterwards, so a caller measuring several
// lines assigns the list's font before each; otherwise one bold line would widen those after it.
// The low word of the extent is the width, the high word the height.
Integer TkvListBox::GetLineWidth(const AnsiString& S) {
  TCanvas* C = Canvas();
  GetLineFont(S, C->Font());
  AnsiString t = StripID(S);
  if (FAutoClip) t = ClipTabs(t);
  DWORD ext = GetTabbedTextExtent(C, t, std::min<Integer>(kDrawnChars, static_cast<Integer>(t.size())), FTabCount,
                                  FTabCount > 0 ? FTabs.data() : nullptr);
  return LOWORD(ext);
}

// ---- tab stops and the horizontal extent ----

void TkvListBox::UpdateTabStops() {
  // FTabs is the pixel copy of the text list and serves the window, the list's own drawing and the
  // header. Stops beyond kMaxTabStops are left out of it.
  FTabCount = static_cast<Smallint>(std::min<Integer>(FTabList->Count(), kMaxTabStops));
  for (Integer i = 0; i < FTabCount; ++i) FTabs[static_cast<size_t>(i)] = tabPixels(FTabList->Strings(i));
  Perform(LB_SETTABSTOPS, static_cast<WPARAM>(FTabCount), reinterpret_cast<LPARAM>(FTabs.data()));
  Invalidate();
}

// Rewrites the stops themselves in proportion to the width. From 200 to 300 the ratio is 1.5, so
// 50 becomes 75 and 35 becomes 52, as 52.5 goes to the even side. The next call starts from these
// rounded numbers, and the caller must see to it that the remembered width is not 0.
void TkvListBox::scaleTabs(Integer NewWidth) {
  // The ratio is held as the 6-byte real, so it is rounded to that type's precision first.
  Extended ratio = Real48ToExtended(ExtendedToReal48(Extended(NewWidth) / Extended(FRememberedWidth)));
  const Integer n = std::min<Integer>(FTabList->Count(), kMaxTabStops);
  FTabList->BeginUpdate();
  for (Integer i = 0; i < n; ++i) {
    Extended v = Extended(StrToIntDef(FTabList->Strings(i), 0)) * ratio;
    v = std::clamp<Extended>(std::nearbyint(v), -0x7FFFFFFFL, 0x7FFFFFFFL);  // halves go to even
    FTabList->SetStrings(i, IntToStr(static_cast<Int64>(v)));
  }
  FTabList->EndUpdate();
  UpdateTabStops();
  FRememberedWidth = static_cast<Smallint>(NewWidth);
}

void TkvListBox::Resize() {
  TCustomListBox::Resize();
  const Integer w = Width();
  // Both widths must be at least 1: a remembered 0 would be a divisor, and a new width of 0 would
  // turn the stops into zeros that no later scaling could bring back. At design time the stops
  // stay as they were typed.
  if (FAutosizeTabs && !ComponentState().Contains(csDesigning) && FRememberedWidth >= 1 && w >= 1 &&
      w != FRememberedWidth)
    scaleTabs(w);
}

// For a widest line of 180 and a margin of 20 in a box 150 wide, the extent becomes 200 and the
// bar shows. When the lines fit, extent 0 also takes the view back to the left. The callers check
// that the bar is wanted.
void TkvListBox::applyExtent() {
  const Integer m = margin();
  if (FWidest + m > Width()) {
    Perform(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FWidest + m), 0);
    vcl::ShowScrollBar(WindowHandle(), SB_HORZ, true);
  } else {
    Perform(LB_SETHORIZONTALEXTENT, 0, 0);
    vcl::ShowScrollBar(WindowHandle(), SB_HORZ, false);
  }
}

// One line can raise the widest value but not lower it, so this suits added lines; when a wide
// line goes, UpdateHorzAll has to measure again.
void TkvListBox::UpdateHorzLine(const AnsiString& S) {
  if (!FHorzScrollBar || loading()) return;
  Canvas()->Font()->Assign(Font());
  FWidest = static_cast<Smallint>(std::max<Integer>(FWidest, GetLineWidth(S)));
  applyExtent();
}

void TkvListBox::UpdateHorzAll() {
  if (!FHorzScrollBar || loading()) return;
  Integer widest = 0;
  const Integer n = ItemCount();
  for (Integer i = 0; i < n; ++i) {
    Canvas()->Font()->Assign(Font());
    widest = std::max(widest, GetLineWidth(ItemText(i)));
  }
  FWidest = static_cast<Smallint>(widest);
  applyExtent();
}

// ---- the check array in step with the items ----

void TkvListBox::InitDynarray() {
  // Leaves exactly one unchecked state per item, so calling it gives up the states there were.
  FChecks->Clear();
  const Byte zero = 0;
  const Integer n = ItemCount();
  for (Integer i = 0; i < n; ++i) FChecks->Add(&zero);
}

void TkvListBox::LBAddString(TMessage& Message) {
  const Integer before = FChecks->Count();
  // Compared before the base adds the item; afterwards the counts would differ by one even when
  // they had matched.
  const bool inStep = before == ItemCount();
  TCustomListBox::LBAddString(Message);
  // A negative result means that no item was added, so the states must not grow. While loading,
  // Loaded does this work at the end.
  if (loading() || Message.Result < 0) return;
  if (Message.LParam) UpdateHorzLine(*reinterpret_cast<const AnsiString*>(Message.LParam));
  // A sorted list may place the new line anywhere. With three items a result of 3 appends a state,
  // while a result of 1 inserts it at 1 so that the later states move along with their items.
  const Integer at = static_cast<Integer>(Message.Result);
  const Byte zero = 0;
  // An array that had fallen out of step (items added while loading) is rebuilt rather than
  // patched, so no state ever sits beside the wrong item.
  if (!inStep)
    InitDynarray();
  else if (at >= before)
    FChecks->Add(&zero);
  else
    FChecks->Insert(at, &zero);
}

void TkvListBox::LBInsertString(TMessage& Message) {
  const Integer before = FChecks->Count();
  const bool inStep = before == ItemCount();
  // The cast through the signed LPARAM keeps an index of -1 negative, so the range test below sees
  // it for what it is.
  const Integer i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  TCustomListBox::LBInsertString(Message);
  if (loading() || Message.Result < 0) return;
  if (Message.LParam) UpdateHorzLine(*reinterpret_cast<const AnsiString*>(Message.LParam));
  const Byte zero = 0;
  if (inStep && i >= 0 && i < before)
    FChecks->Insert(i, &zero);
  else
    InitDynarray();
}

void TkvListBox::LBDeleteString(TMessage& Message) {
  const Integer before = FChecks->Count();
  const bool inStep = before == ItemCount();
  const Integer i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  TCustomListBox::LBDeleteString(Message);
  if (loading() || Message.Result < 0) return;
  // LParam carries the text that was removed. The whole list is measured again just when that line
  // was as wide as the widest, since otherwise the extent cannot shrink.
  if (Message.LParam && FHorzScrollBar) {
    Canvas()->Font()->Assign(Font());
    if (GetLineWidth(*reinterpret_cast<const AnsiString*>(Message.LParam)) >= FWidest) UpdateHorzAll();
  }
  if (inStep && i >= 0 && i < before)
    FChecks->Delete(i);
  else
    InitDynarray();
}

void TkvListBox::LBResetContent(TMessage& Message) {
  TCustomListBox::LBResetContent(Message);
  if (loading()) return;
  UpdateHorzAll();
  InitDynarray();
}

// The event comes after the base has dealt with the message, so the handler sees the new
// selection. It is raised for each such message, even one that sets the index already selected.
void TkvListBox::LBSetCurSel(TMessage& Message) {
  TCustomListBox::LBSetCurSel(Message);
  if (OnItemChange) OnItemChange(this);
}

// Carries the states along when items move or swap, provided the counts agree. With states 1 0 0
// 1, moving item 0 to 2 gives 0 0 1 1, and moving item 3 to 1 gives 1 1 0 0. From and To must be
// valid indexes, as they are not tested here.
void TkvListBox::ItemsMoved(Integer From, Integer To, bool Exchanged) {
  if (FChecks->Count() != ItemCount()) {
    InitDynarray();
    return;
  }
  auto* b = static_cast<Byte*>(FChecks->Memory());
  if (Exchanged)
    std::swap(b[From], b[To]);
  else if (From < To)
    std::rotate(b + From, b + From + 1, b + To + 1);
  else
    std::rotate(b + To, b + From, b + From + 1);
}

void TkvListBox::ItemTextChanged(Integer Index, const AnsiString& OldText) {
  (void)Index;
  if (!FHorzScrollBar) return;
  Canvas()->Font()->Assign(Font());
  // If the old text was the widest, the maximum may have dropped and all lines are measured;
  // otherwise the new text alone can matter.
  if (GetLineWidth(OldText) >= FWidest)
    UpdateHorzAll();
  else
    UpdateHorzLine(ItemText(Index));
}

// ---- columns ----

AnsiString TkvListBox::Gettabtext(Integer Col, const AnsiString& S) const {
  // Columns count from 1 and anything lower is read as 1. With two tab stops column 3 is the last
  // one, so column 4 gives an empty string even if the line has more tabs. Codes in the text are
  // kept.
  if (FTabList->Count() < Col - 1) return AnsiString();
  const Integer want = std::max(1, Col);
  Integer k = 0;
  AnsiString out;
  forEachColumn(S, [&](std::string_view c) {
    if (++k == want) {
      out.assign(c);
      return false;
    }
    return true;
  });
  return out;
}

// Swaps two columns and gives the line exactly one column more than there are tab stops. With two
// stops, swapping 1 and 3 in "a", "b" first adds an empty third column and yields an empty one,
// "b", "a". A column number past the last leaves S untouched.
void TkvListBox::Exchangetabs(Integer Col1, Integer Col2, AnsiString& S) const {
  const Integer n = FTabList->Count();
  if (Col1 == Col2 || Col1 > n + 1 || Col2 > n + 1) return;
  // The columns as they stand (missing ones empty, extra ones dropped).
  std::vector<std::string_view> cols;
  cols.reserve(static_cast<size_t>(n) + 1);
  forEachColumn(S, [&](std::string_view c) {
    cols.push_back(c);
    return cols.size() < static_cast<size_t>(n) + 1;
  });
  cols.resize(static_cast<size_t>(n) + 1);
  auto col = [&](Integer k) { return cols[static_cast<size_t>(std::max(1, k) - 1)]; };
  std::string_view a = col(Col1), b = col(Col2);
  AnsiString out;
  out.reserve(S.size() + static_cast<size_t>(n));
  for (Integer k = 1; k <= n + 1; ++k) {
    if (k > 1) out += '\t';
    if (k == Col1)
      out.append(b);
    else if (k == Col2)
      out.append(a);
    else
      out.append(cols[static_cast<size_t>(k - 1)]);
  }
  // The views in cols point into S, so the result is built in a string of its own and moved in at
  // the end.
  S = std::move(out);
}

// Puts the wanted column first in each line and sorts the whole lines, so equal cells are ordered
// by the rest of the line. With one stop and column 2, the lines "b", "1" and "a", "2" become the
// keys "1", "b" and "2", "a", and the "b" line comes first.
void TkvListBox::Sortbytabstop(Integer Col) {
  const Integer n = FTabList->Count();
  if (Col > n + 2) return;
  const Integer count = ItemCount();
  // Each line with column 1 and Col swapped.
  std::vector<AnsiString> keys;
  keys.reserve(static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) {
    AnsiString s = ItemText(i);
    Exchangetabs(1, Col, s);
    keys.push_back(std::move(s));
  }
  // The string list's order (case-insensitive in the ANSI code page, equal lines kept in their
  // order), worked out on the first eight folded bytes of each line held beside its number: two
  // lines whose first eight differ are ordered by them alone, the others by the whole lines.
  struct TSortRef {
    std::uint64_t Prefix;
    Integer From;
  };
  std::vector<TSortRef> order(static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) {
    const AnsiString& k = keys[static_cast<size_t>(i)];
    std::uint64_t p = 0;
    // The first byte ends up highest, so comparing the numbers compares the bytes from left to
    // right. A line shorter than eight is filled up with zeros: "ab" gives 4142 in hex followed by
    // six zero bytes and sorts before "abc".
    for (size_t b = 0; b < 8; ++b)
      p = (p << 8) | (b < k.size() ? static_cast<unsigned char>(AnsiUpperChar(k[b])) : 0u);
    order[static_cast<size_t>(i)] = TSortRef{p, i};
  }
  std::stable_sort(order.begin(), order.end(), [&keys](const TSortRef& a, const TSortRef& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return AnsiCompareText(keys[static_cast<size_t>(a.From)], keys[static_cast<size_t>(b.From)]) < 0;
  });
  // The objects go with their lines; most lists have none, so they are only gathered when some
  // line has one.
  std::vector<TObject*> objects;
  // The loop ends at the first object found, because the resize makes the vector non-empty; with
  // no objects it stays empty and the lines are added with null.
  for (Integer i = 0; i < count && objects.empty(); ++i)
    if (Items()->Objects(i)) objects.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < objects.size(); ++i) objects[i] = Items()->Objects(static_cast<Integer>(i));
  // The lines are copied out because the items themselves are cleared before they are filled
  // again.
  std::vector<AnsiString> lines;
  lines.reserve(static_cast<size_t>(count));
  for (const TSortRef& r : order) {
    // Swapping back gives the original line whenever it had exactly one column per tab stop and
    // one more; other lines come back with that many columns, as the swap makes them.
    const AnsiString& orig = ItemText(r.From);
    // With two stops a line "a", "b" comes back as "a", "b" and an empty column, while a line of
    // three columns is pushed as it was. Where the keys were not swapped, for column 1 or one past
    // the last, the original line is taken.
    if (Col != 1 && Col <= n + 1 && countTabs(orig) != static_cast<size_t>(n)) {
      AnsiString& k = keys[static_cast<size_t>(r.From)];
      Exchangetabs(1, Col, k);
      lines.push_back(std::move(k));
    } else {
      lines.push_back(orig);
    }
  }
  keys = {};
  // The sorted lines replace the items, as an assignment of a string list does: every state
  // unchecked.
  TStrings* items = Items();
  // The update is closed on both paths, since an exception between the two calls would otherwise
  // leave the list not redrawing.
  items->BeginUpdate();
  try {
    items->Clear();
    for (size_t j = 0; j < lines.size(); ++j)
      items->AddObject(lines[j], objects.empty() ? nullptr : objects[static_cast<size_t>(order[j].From)]);
  } catch (...) {
    items->EndUpdate();
    throw;
  }
  items->EndUpdate();
}

// Shortens each cell that would reach the next tab stop; a longer cell would push the following
// text on to a later stop and out of its column. The last cell and cells without a stop of their
// own stay whole. Widths are taken in the font the canvas has at the call, so the caller sets it
// first.
AnsiString TkvListBox::ClipTabs(const AnsiString& S) {
  TCanvas* C = Canvas();
  std::vector<std::string_view> cells;
  forEachColumn(S, [&](std::string_view c) {
    cells.push_back(c);
    return true;
  });
  AnsiString out;
  out.reserve(S.size());
  Integer xWidth = -1;
  for (size_t k = 0; k < cells.size(); ++k) {
    AnsiString cell(cells[k]);
    const bool last = k + 1 == cells.size();
    if (!last && static_cast<Integer>(k) < FTabCount) {
      Integer used = C->TextWidth(cell);
      // In checkbox style the first cell starts further right, so its margin uses up part of the
      // room before the first stop.
      if (k == 0 && FListStyle == lsCheckbox) used += FCheckMargin;
      Int64 avail = k == 0 ? FTabs[0] : Int64(FTabs[k]) - FTabs[k - 1];
      if (used >= avail) {
        if (xWidth < 0) xWidth = std::max(1, C->TextWidth("X"));
        // The excess is divided by the width of "X", rounded up, and one more character is taken
        // off. A cell 70 wide with 60 available and an "X" of 8 has 10 too many, which is 2
        // characters rounded up, so 3 go. The minimum of 1 above keeps the divisor from being 0.
        Int64 cut = (Int64(used) - avail + xWidth - 1) / xWidth + 1;
        cell.resize(cut >= static_cast<Int64>(cell.size()) ? 0 : cell.size() - static_cast<size_t>(cut));
      }
    }
    if (k > 0) out += '\t';
    out += cell;
  }
  return out;
}

// ---- items and checks ----

AnsiString TkvListBox::GetNewItems(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) return AnsiString();
  return StripID(ItemText(Index));
}

// An index beyond the states reads as unchecked, so a row can be drawn while the array is still
// shorter than the list.
bool TkvListBox::GetChecks(Integer Index) const {
  if (Index < 0 || Index >= FChecks->Count()) return false;
  return *static_cast<const Byte*>(FChecks->GetItems(Index)) != 0;
}

void TkvListBox::setCheck(Integer Index, Byte Value) {
  if (Index >= 0 && Index < FChecks->Count()) *static_cast<Byte*>(FChecks->GetItems(Index)) = Value;
}

void TkvListBox::SetChecks(Integer Index, bool Value) {
  setCheck(Index, Value ? 1 : 0);
  Invalidate();
}

Integer TkvListBox::GetCheckedCount() const {
  const auto* b = static_cast<const Byte*>(FChecks->Memory());
  Integer n = 0;
  for (Integer i = 0; i < FChecks->Count(); ++i) n += b[i] != 0 ? 1 : 0;
  return n;
}

void TkvListBox::CheckAll() {
  // Memory is touched only when there is at least one state.
  if (FChecks->Count() > 0) std::fill_n(static_cast<Byte*>(FChecks->Memory()), FChecks->Count(), Byte(1));
  Invalidate();
}

void TkvListBox::UnCheckAll() {
  if (FChecks->Count() > 0) std::fill_n(static_cast<Byte*>(FChecks->Memory()), FChecks->Count(), Byte(0));
  Invalidate();
}

// Toggles the selected item. The array is first brought up to the item count if it is too short,
// and nothing happens without a selection.
void TkvListBox::DoCheck() {
  const Integer cur = ItemIndex();
  if (cur < 0) return;
  if (cur >= FChecks->Count()) InitDynarray();
  // In single mode the states are cleared before the toggle, so the selected item ends up checked
  // even if it was checked before, and the others end up unchecked.
  if (!FMultiCheck) {
    InitDynarray();
    Invalidate();
  }
  if (cur >= FChecks->Count()) return;
  auto* b = static_cast<Byte*>(FChecks->GetItems(cur));
  *b = *b ? 0 : 1;
  // The toggled row is drawn at once, as it looks selected.
  const Integer h = static_cast<Integer>(Perform(LB_GETITEMHEIGHT, static_cast<WPARAM>(cur), 0));
  // Rows count from the first visible one: item 7 with TopIndex 5 and a height of 16 lies from 32
  // to 48.
  const Smallint top = static_cast<Smallint>((cur - TopIndex()) * h);
  TRect r{0, top, Width(), static_cast<Smallint>(top + h)};
  // Setting the extent to 0 scrolls the list back to the left and the second call restores it, so
  // the row drawn next from x = 0 matches the rows around it.
  if (vcl::GetScrollPos(WindowHandle(), SB_HORZ) > 0) {
    LRESULT ext = Perform(LB_GETHORIZONTALEXTENT, 0, 0);
    Perform(LB_SETHORIZONTALEXTENT, 0, 0);
    Perform(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(ext), 0);
  }
  if (Canvas() && static_cast<TControlCanvas*>(Canvas())->Bind()) {
    DrawItem(cur, r, TOwnerDrawState{odSelected});
    static_cast<TControlCanvas*>(Canvas())->Unbind();
  }
  // The drawing above took the row for selected whatever its state; this queues a regular paint
  // that shows it as it is.
  InvalidateRect(r);
}

void TkvListBox::SaveChecks(const AnsiString& FileName) { FChecks->SaveToFile(FileName); }

// The file is read into an array of its own, so a damaged file or one of another length leaves the
// present states as they are. A missing file is passed over quietly; errors other than the array's
// own exception reach the caller.
void TkvListBox::LoadChecks(const AnsiString& FileName) {
  if (!FileExists(FileName)) return;
  kvDynslm::TkvDynArray probe(1);
  try {
    probe.LoadFromFile(FileName);
  } catch (const kvDynslm::EDynArrayException&) {
    return;
  }
  // Only a file with one state per item is taken; anything else would set states beside the
  // wrong items.
  if (probe.Count() != FChecks->Count()) return;
  FChecks->Assign(probe);
  Invalidate();
}

// Sends the lines as text to the printer with the codes removed. Clipping measures on the list's
// canvas in the list's font, not on the printer's. The file is closed on both paths, because
// closing it is what ends the print job.
void TkvListBox::Print(const AnsiString& Title) {
  TextFile f;
  AssignPrn(f);
  Rewrite(f);
  try {
    Printer()->Canvas()->Font()->Assign(Font());
    if (!Title.empty()) {
      Writeln(f, Title);
      Writeln(f, AnsiString(Title.size(), '-'));
    }
    const Integer n = ItemCount();
    for (Integer i = 0; i < n; ++i) {
      AnsiString t = GetNewItems(i);
      if (FAutoClip) {
        Canvas()->Font()->Assign(Font());
        t = ClipTabs(t);
      }
      Writeln(f, t);
    }
  } catch (...) {
    CloseFile(f);
    throw;
  }
  CloseFile(f);
}

// ---- painting ----

void TkvListBox::tabOut(const AnsiString& Text, Integer X, Integer Y) {
  // The character limit and the stops are those of GetLineWidth, so a line takes the room it was
  // measured for. The last argument puts the tab origin at 0: stops count from the left edge of
  // the client area and not from X, so a margin moves the first column but not the others.
  TabbedTextOut(Canvas(), X, Y, Text, std::min<Integer>(kDrawnChars, static_cast<Integer>(Text.size())), FTabCount,
                FTabCount > 0 ? FTabs.data() : nullptr, 0);
}

// The text has to come first, since DrawText fills the whole row and would cover the box, the
// glyphs and the lines.
void TkvListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (FListStyle == lsCheckbox) {
    DrawText(Index, Rect, State, FCheckMargin);
    DrawCheckBox(Index, Rect, State);
    DrawGlyphs(Index, Rect, State, FCheckMargin);
    DrawSeparators(Index, Rect, State, FCheckMargin);
  } else {
    DrawText(Index, Rect, State, 0);
    DrawGlyphs(Index, Rect, State, 0);
    DrawSeparators(Index, Rect, State, 0);
  }
}

void TkvListBox::DrawText(Integer Index, const TRect& Rect, TOwnerDrawState State, Integer Margin) {
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(Rect);
  C->Brush()->SetColor(Color());
  const bool selected = State.Contains(odSelected);
  if (selected) {
    C->Brush()->SetColor(kHighlight);
    C->Font()->SetColor(kHighlightText);
    C->FillRect(Rect);
  }
  // A row without an item still gets its background before the method leaves.
  if (Index < 0 || Index >= ItemCount()) return;
  const AnsiString& item = ItemText(Index);
  GetLineFont(item, C->Font());
  // A colour code in the item may have replaced the highlight colour, so it is set once more for a
  // selected row.
  if (selected) C->Font()->SetColor(kHighlightText);
  AnsiString t = StripID(item);
  if (FAutoClip) t = ClipTabs(t);
  tabOut(t, Rect.Left + Margin + 2, Rect.Top);
}

void TkvListBox::DrawCheckBox(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetStyle(bsSolid);
  // Without the 3D look the brush keeps the colour DrawText left in it, so the square takes the
  // row's background and relies on being drawn right after the text.
  if (FCheck3D) C->Brush()->SetColor(TColor(0xFFFFFF));
  const Integer h = ItemHeight();
  TRect box{Rect.Left, Rect.Top, Rect.Left + h, Rect.Top + h};
  C->FillRect(box);
  C->FrameRect(box);
  InflateRect(box, -1, -1);
  C->Brush()->SetColor(kBtnHighlight);
  C->FillRect(box);
  if (FCheck3D) {
    DrawCtl3D(box, C);
  } else {
    C->Brush()->SetColor(clBlack);
    C->FrameRect(box);
  }
  if (!GetChecks(Index)) return;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  // The mark is drawn well inside the box: for rows 16 high the box runs from 1 to 15, the thin
  // cross from 3 to 13 and, after the next inset, the square marks from 5 to 11.
  InflateRect(box, -2, -2);
  auto line = [C](Integer x1, Integer y1, Integer x2, Integer y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  if (FCheckStyle == csThinX) {
    line(box.Left, box.Top, box.Right, box.Bottom);
    line(box.Left, box.Bottom, box.Right, box.Top);
  }
  C->Pen()->SetWidth(2);
  InflateRect(box, -2, -2);
  if (FCheckStyle == csSquareX) {
    line(box.Left, box.Top, box.Right, box.Bottom);
    line(box.Left, box.Bottom, box.Right, box.Top);
  } else if (FCheckStyle == csSquareCheck) {
    line(box.Left, (box.Top + box.Bottom) / 2, box.Left, box.Bottom);
    line(box.Left, box.Bottom, box.Right, box.Top);
  }
  // The canvas is shared with later drawing, so the pen goes back to one pixel.
  C->Pen()->SetWidth(1);
}

// Two nested rings make the sunken look. The lambda holds r by reference, so the second call draws
// one pixel further in.
void TkvListBox::DrawCtl3D(const TRect& R, TCanvas* Canvas) {
  TRect r = R;
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  auto edge = [Canvas, &r](TColor TopLeft, TColor BottomRight) {
    Canvas->Pen()->SetColor(TopLeft);
    Canvas->MoveTo(r.Left, r.Bottom - 1);
    Canvas->LineTo(r.Left, r.Top);
    Canvas->MoveTo(r.Left, r.Top);
    Canvas->LineTo(r.Right - 1, r.Top);
    Canvas->Pen()->SetColor(BottomRight);
    Canvas->MoveTo(r.Right - 1, r.Top);
    Canvas->LineTo(r.Right - 1, r.Bottom - 1);
    Canvas->MoveTo(r.Right - 1, r.Bottom - 1);
    Canvas->LineTo(r.Left, r.Bottom - 1);
  };
  edge(kBtnShadow, kBtnHighlight);
  InflateRect(r, -1, -1);
  edge(clBlack, kBtnFace);
}

// Places each glyph at the end of the text that stands before its marker. The scan ends at the
// first marker whose code is not 1 to 9, or at the end of the text. The line's own tabs and spaces
// have to leave room, as the glyph is painted over the text.
void TkvListBox::DrawGlyphs(Integer Index, const TRect& Rect, TOwnerDrawState State, Integer Margin) {
  if (Index < 0 || Index >= ItemCount()) return;
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  const TColor background = State.Contains(odSelected) ? kHighlight : Color();
  const AnsiString& item = ItemText(Index);
  Integer pos = 1;
  for (;;) {
    Char c = GetNextID(FGlyphIdent, item, pos);
    Integer g = c >= '0' && c <= '9' ? c - '0' : 0;
    if (g == 0) return;
    TBitmap* glyph = FGlyphs->UsableGlyph(g);
    // Going round again cannot loop for ever, because pos has already moved on to the code.
    if (!glyph) continue;
    // The text before the marker (pos is on the code, so the marker is at pos - 1).
    AnsiString before = StripID(item.substr(0, static_cast<size_t>(std::max(0, pos - 2))));
    C->Font()->Assign(Font());
    // In "ab^1cd" pos is 4, so the text before the marker is the first two characters, "ab", and
    // the glyph starts where they end.
    Integer x = GetLineWidth(before) + Margin;
    const Integer h = glyph->Height(), w = glyph->Width();
    // A glyph taller than the row gives a negative offset and sticks out evenly: 20 in a row of 16
    // starts 2 pixels above it.
    const Integer dy = (Rect.Bottom - Rect.Top - h) / 2;
    TRect dest{Rect.Left + x, Rect.Top + dy, Rect.Left + x + w, Rect.Top + dy + h};
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(background);
    // The glyph's bottom left pixel names the colour that BrushCopy replaces with the brush, here
    // the row's background.
    TColor transparent = w > 0 && h > 0 ? glyph->Canvas()->Pixels(0, h - 1) : TColor(0x008080);
    C->BrushCopy(dest, glyph, TRect{0, 0, w, h}, transparent);
  }
}

void TkvListBox::DrawSeparators(Integer Index, const TRect& Rect, TOwnerDrawState State, Integer Margin) {
  (void)State;
  (void)Margin;
  if (FSeparators == spNone) return;
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(kSeparator);
  const bool vertAllowed = FSeparators == spVert || FSeparators == spBoth;
  const bool horzAllowed = FSeparators == spHorz || FSeparators == spBoth;
  bool vertical = vertAllowed, horizontal = horzAllowed;
  // The flags start at what the style allows and are tested together with it below, so an item's
  // codes can hide a line but not add one the style leaves out.
  if (Index >= 0 && Index < ItemCount()) GetSeperators(ItemText(Index), vertical, horizontal);
  if (vertAllowed && vertical) {
    const Integer n = FTabList->Count();
    for (Integer i = 0; i < n; ++i) {
      // The line stands 3 pixels left of the stop, so a stop of 50 units draws at 197. No margin
      // is added, because the stops themselves count from the left edge. The clamp keeps x within
      // 16 bits.
      Integer x = static_cast<Integer>(std::clamp<Int64>(Int64(tabPixels(FTabList->Strings(i))) - 3, -0x7FFF, 0x7FFF));
      C->MoveTo(x, Rect.Top);
      C->LineTo(x, Rect.Bottom);
    }
  }
  if (horzAllowed && horizontal) {
    C->MoveTo(Rect.Left, Rect.Bottom - 1);
    C->LineTo(Rect.Right, Rect.Bottom - 1);
  }
}

// ---- input ----

void TkvListBox::WMLButtonDown(TMessage& Message) {
  // The base handles the click first, so ItemIndex is already the clicked row when DoCheck toggles
  // it.
  TControlRef self(this);
  TCustomListBox::WMLButtonDown(Message);
  if (!self) return;
  // Without FAutoCheck just the strip at the left counts: with rows 16 high, x from 0 to 20.
  if (Message.XPos() < ClientWidth() && Message.YPos() < ClientHeight() &&
      (FAutoCheck || Message.XPos() <= ItemHeight() + 4))
    DoCheck();
}

void TkvListBox::KeyPress(Char& Key) {
  TControlRef self(this);
  if (Key == ' ' && !MultiSelect()) {
    // Space checks the selected item. It is no search key here: the items' texts begin with
    // codes and spaces, so a search for " " would select another item first. (A multi-select
    // box toggles the focused item's selection with it, and searches nothing either.)
    TCustomControl::KeyPress(Key);
    // A key handler run by the base may have cleared Key or freed the list, so both are tested
    // again.
    if (self && Key == ' ' && ItemIndex() >= 0) DoCheck();
    return;
  }
  TCustomListBox::KeyPress(Key);
  if (self && Key == ' ' && ItemIndex() >= 0) DoCheck();
}

// ---- properties ----

void TkvListBox::SetHorzScrollBar(bool Value) {
  if (Value == FHorzScrollBar) return;
  FHorzScrollBar = Value;
  if (!HandleAllocated()) return;
  if (!Value) {
    // With tab stops the list box has the horizontal style, which shows the bar by itself while
    // the extent is wider than the box: the extent goes too, and the lines scroll back.
    FWidest = 0;
    Perform(LB_SETHORIZONTALEXTENT, 0, 0);
  }
  vcl::ShowScrollBar(WindowHandle(), SB_HORZ, Value);
  // Measuring comes last because it can hide the bar again when the lines fit.
  if (Value) UpdateHorzAll();
}

void TkvListBox::SetTabStops(bool Value) {
  if (Value == FTabStops) return;
  FTabStops = Value;
  if (!HandleAllocated()) return;
  RecreateWnd();
  UpdateHorzAll();
  Invalidate();
}

// The lines are copied and the list keeps its own object. Without a window the stops are not
// worked out yet; CreateWnd does that.
void TkvListBox::SetTabList(TStrings* Value) {
  FTabList->Assign(Value);
  if (HandleAllocated()) UpdateTabStops();
}

void TkvListBox::SetCheck3D(bool Value) {
  if (Value == FCheck3D) return;
  FCheck3D = Value;
  if (!HandleAllocated()) return;
  UpdateHorzAll();
  Invalidate();
}

// The style decides whether the check margin counts, which changes both the clipping and the
// extent, so the widths are measured anew.
void TkvListBox::SetListStyle(TListStyle Value) {
  if (Value == FListStyle) return;
  FListStyle = Value;
  if (!HandleAllocated()) return;
  UpdateHorzAll();
  Invalidate();
}

void TkvListBox::SetCheckStyle(TCheckStyle Value) {
  if (Value == FCheckStyle) return;
  FCheckStyle = Value;
  if (HandleAllocated()) Invalidate();
}

void TkvListBox::SetCheckMargin(Smallint Value) {
  if (Value == FCheckMargin) return;
  FCheckMargin = Value;
  if (!HandleAllocated()) return;
  UpdateHorzAll();
  Invalidate();
}

// Turning this off leaves the row height as it stands; turning it on takes the height from the
// font at once if there is a window.
void TkvListBox::SetAutoHeight(bool Value) {
  FAutoHeight = Value;
  fontHandling();
}

void TkvListBox::SetItemMargin(Smallint Value) {
  FItemMargin = Value;
  fontHandling();
}

void TkvListBox::SetSeparators(TSepStyle Value) {
  if (Value == FSeparators) return;
  FSeparators = Value;
  Invalidate();
}

// Keeps the two pointers in agreement: whichever header FHeader names has this list as its
// FListBox. A header of another class is refused before anything has changed, and null just
// detaches the old one.
void TkvListBox::SetKelvListHeader(TkvCustomHeader* Value) {
  if (Value == FHeader) return;
  auto* header = dynamic_cast<TkvListHeader*>(Value);
  if (Value && !header) throw EInvalidCast("Invalid class typecast");
  if (auto* old = dynamic_cast<TkvListHeader*>(FHeader)) {
    if (old->FListBox == this) old->FListBox = nullptr;
    old->RemoveFreeNotification(this);
    old->Invalidate();
  }
  FHeader = Value;
  if (!header) return;
  // A header follows one list box: the one it followed before lets go of it.
  if (header->FListBox && header->FListBox != this) header->FListBox->FHeader = nullptr;
  header->FListBox = this;
  // Asks to be told when the header is freed, which is what lets Notification clear FHeader.
  header->FreeNotification(this);
  header->SetBorderStyle(BorderStyle());
  header->Invalidate();
}

// ---- published ----

const TPropertyTable* TkvListBox::OwnPublishedProperties() {
  // TabList, Glyphs and Items have no setter here, so the streamer fills the existing objects in
  // place. Separators and ItemHeight are written whatever their value; the other defaults stand
  // for what a new list is meant to start with.
  static const TPropertyTable t{
      Prop("HorzScrollBar", &TkvListBox::HorzScrollBar, &TkvListBox::SetHorzScrollBar, Default(false)),
      Prop("TabStops", &TkvListBox::TabStops, &TkvListBox::SetTabStops, Default(true)),
      Prop("TabList", [](TkvListBox* L) { return L->TabList(); }, nullptr),
      Prop("Check3D", &TkvListBox::Check3D, &TkvListBox::SetCheck3D, Default(true)),
      Prop("ListStyle", &TkvListBox::ListStyle, &TkvListBox::SetListStyle, Default(lsStandard)),
      Prop("CheckStyle", &TkvListBox::CheckStyle, &TkvListBox::SetCheckStyle, Default(csSquareX)),
      Prop("CheckMargin", &TkvListBox::CheckMargin, &TkvListBox::SetCheckMargin, Default(Smallint(20))),
      Prop("MultiCheck", &TkvListBox::MultiCheck, &TkvListBox::SetMultiCheck, Default(true)),
      Prop("AutoCheck", &TkvListBox::AutoCheck, &TkvListBox::SetAutoCheck, Default(false)),
      Prop("AutoClip", &TkvListBox::AutoClip, &TkvListBox::SetAutoClip, Default(false)),
      Prop("AutosizeTabs", &TkvListBox::AutosizeTabs, &TkvListBox::SetAutosizeTabs, Default(false)),
      Prop("AutoHeight", &TkvListBox::AutoHeight, &TkvListBox::SetAutoHeight, Default(true)),
      Prop("ItemMargin", &TkvListBox::ItemMargin, &TkvListBox::SetItemMargin, Default(Smallint(0))),
      Prop("GlyphIdent", &TkvListBox::GlyphIdent, &TkvListBox::SetGlyphIdent, Default(Char('^'))),
      Prop("StyleIdent", &TkvListBox::StyleIdent, &TkvListBox::SetStyleIdent, Default(Char('~'))),
      Prop("Glyphs", [](TkvListBox* L) { return L->Glyphs(); }, nullptr),
      Prop("KelvListHeader", &TkvListBox::KelvListHeader, &TkvListBox::SetKelvListHeader),
      Prop("Separators", &TkvListBox::Separators, &TkvListBox::SetSeparators, Stored(true)),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsSingle)),
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(TColor(clWindow))),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(false)),
      Prop("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight, Default(false)),
      Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, Stored(true)),
      Prop("Items", [](TCustomListBox* L) { return L->Items(); }, nullptr),
      Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, Default(false)),
      Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, Default(false)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("TopIndex", &TCustomListBox::TopIndex, &TCustomListBox::SetTopIndex, Default(Integer(0))),
      Event("OnItemChange", &TkvListBox::OnItemChange),
      Event("OnDrawItem", &TCustomListBox::OnDrawItem),
  };
  return &t;
}

// ---- TkvListHeader ----

TkvListHeader::TkvListHeader(TComponent* AOwner) : TkvCustomHeader(AOwner) {
  SetBounds(Left(), Top(), 121, 19);
  SetCtl3D(true);
  SetBorderStyle(bsSingle);
  // The panel's bevel is off because Draw3D and DrawSection draw the edges themselves.
  SetBevelOuter(bvNone);
  SetAlignment(taLeftJustify);
  SetCaption("kvListHeader");
}

// The list is told to let go first, so that its next Invalidate does not reach a freed header.
TkvListHeader::~TkvListHeader() {
  if (FListBox && FListBox->FHeader == this) FListBox->FHeader = nullptr;
  FListBox = nullptr;
}

// Gives the caption the same shift as the rows, so the first column's title stands above its text.
Integer TkvListHeader::margin() const {
  return FListBox && FListBox->ListStyle() != lsStandard ? FListBox->CheckMargin() : 0;
}

Integer TkvListHeader::tabValue(Integer I) const { return StrToIntDef(FListBox->TabList()->Strings(I), 0); }

void TkvListHeader::SetBlackBottom(bool Value) {
  FBlackBottom = Value;
  Invalidate();
}

void TkvListHeader::CMTextChanged(TMessage& Message) {
  TkvCustomHeader::CMTextChanged(Message);
  SetAlignment(taLeftJustify);
  Invalidate();
}

// Without a list the base paints the caption and an edge goes round it; without tab stops there is
// the edge alone. Otherwise the background comes first and the section edges go over text and
// glyphs. Two stops make three sections, as the last one runs to the right edge.
void TkvListHeader::Paint() {
  if (!FListBox) {
    TkvCustomHeader::Paint();
    Draw3D();
    return;
  }
  if (FListBox->TabList()->Count() == 0) {
    Draw3D();
    return;
  }
  TCanvas* C = Canvas();
  const TRect r = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(r);
  DrawText(r);
  DrawGlyphs(r);
  const TSepStyle sep = FListBox->Separators();
  if (sep == spVert || sep == spBoth)
    for (Integer s = 1; s <= FListBox->TabList()->Count() + 1; ++s) DrawSection(static_cast<Smallint>(s));
  if (FBlackBottom) {
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(clBlack);
    C->MoveTo(r.Left, r.Bottom - 1);
    C->LineTo(r.Right, r.Bottom - 1);
  }
}

// The caption is read with the list's own markers, font and tab stops, so it may use the same
// codes as the items and its columns fall on theirs.
void TkvListHeader::DrawText(const TRect& R) {
  if (!FListBox) return;
  TCanvas* C = Canvas();
  C->Font()->Assign(FListBox->Font());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  FListBox->GetLineFont(Caption(), C->Font());
  AnsiString t = FListBox->StripID(Caption());
  if (FListBox->AutoClip()) {
    // The list measures on its own canvas, in the caption's font.
    FListBox->Canvas()->Font()->Assign(C->Font());
    t = FListBox->ClipTabs(t);
  }
  TabbedTextOut(C, R.Left + margin() + 2, R.Top, t, std::min<Integer>(kDrawnChars, static_cast<Integer>(t.size())),
                FListBox->TabCount(), FListBox->TabCount() > 0 ? FListBox->TabTable() : nullptr, 0);
}

// Follows the list's own glyph placing, with the text before the marker measured by the list, but
// sets the glyph at the top instead of centring it.
void TkvListHeader::DrawGlyphs(const TRect& R) {
  if (!FListBox) return;
  TCanvas* C = Canvas();
  const AnsiString caption = Caption();
  Integer pos = 1;
  for (;;) {
    Char c = FListBox->GetNextID(FListBox->GlyphIdent(), caption, pos);
    Integer g = c >= '0' && c <= '9' ? c - '0' : 0;
    if (g == 0) return;
    TBitmap* glyph = FListBox->Glyphs()->UsableGlyph(g);
    if (!glyph) continue;
    AnsiString before = FListBox->StripID(caption.substr(0, static_cast<size_t>(std::max(0, pos - 2))));
    FListBox->Canvas()->Font()->Assign(FListBox->Font());
    Integer x = FListBox->GetLineWidth(before) + margin();
    const Integer h = glyph->Height(), w = glyph->Width();
    TRect dest{R.Left + x, R.Top, R.Left + x + w, R.Top + h};
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    TColor transparent = w > 0 && h > 0 ? glyph->Canvas()->Pixels(0, h - 1) : TColor(0x008080);
    C->BrushCopy(dest, glyph, TRect{0, 0, w, h}, transparent);
  }
}

// Sections count from 1. With stops at 200 and 400 pixels they run from 0 to 197, from 198 to 397
// and from 398 to the right edge. The black divider falls at 197, the same x as the list's
// separator line.
void TkvListHeader::DrawSection(Smallint Section) {
  if (!FListBox) return;
  TCanvas* C = Canvas();
  const TRect r = ClientRect();
  const Integer n = FListBox->TabList()->Count();
  // One row is left free at the bottom for the black line that Paint draws last.
  const Integer top = r.Top, bottom = FBlackBottom ? r.Bottom - 1 : r.Bottom;
  Integer left, right;
  auto v = [this](Integer i) { return static_cast<Integer>(std::clamp<Int64>(Int64(tabValue(i)) * 4, -0x7FFF, 0x7FFF)); };
  if (Section == 1) {
    left = 0;
    right = n > 0 ? v(0) - 3 : r.Right;
  } else if (Section <= n) {
    left = v(Section - 2) - 2;
    right = v(Section - 1) - 3;
  } else {
    left = v(Section - 2) - 2;
    right = r.Right;
  }
  // Swapping the two edge colours makes the pressed section look sunken.
  const bool pressed = Section == FPressed;
  const TColor a = pressed ? kBtnShadow : kBtnHighlight, b = pressed ? kBtnHighlight : kBtnShadow;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(a);
  C->MoveTo(left, bottom - 1);
  C->LineTo(left, top);
  C->LineTo(right - 1, top);
  C->Pen()->SetColor(b);
  C->MoveTo(right - 1, top);
  C->LineTo(right - 1, bottom - 1);
  C->LineTo(left, bottom - 1);
  if (Section <= n) {
    C->Pen()->SetColor(clBlack);
    C->MoveTo(right, top);
    C->LineTo(right, bottom);
  }
}

void TkvListHeader::Draw3D() {
  TCanvas* C = Canvas();
  const TRect r = ClientRect();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(kBtnHighlight);
  C->MoveTo(r.Left, r.Bottom - 1);
  C->LineTo(r.Left, r.Top);
  C->LineTo(r.Right - 1, r.Top);
  C->Pen()->SetColor(kBtnShadow);
  C->MoveTo(r.Right - 1, r.Top);
  C->LineTo(r.Right - 1, r.Bottom - 1);
  C->LineTo(r.Left, r.Bottom - 1);
}

// Finds the section as the first stop to the right of the mouse, or the one after the last stop if
// there is none. With stops at 200 and 400 pixels, x = 250 is section 2 and x = 500 is section 3.
// Stops of 0 are skipped.
void TkvListHeader::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TkvCustomHeader::MouseDown(Button, Shift, X, Y);
  if (!self || Button != mbLeft) return;
  FPressed = -1;
  if (!FListBox) return;
  const Integer n = FListBox->TabList()->Count();
  for (Integer i = 0; i < n; ++i) {
    Smallint x = static_cast<Smallint>(tabValue(i) * 4);
    if (x != 0 && x > X) {
      FPressed = static_cast<Smallint>(i + 1);
      break;
    }
  }
  if (FPressed < 0) FPressed = static_cast<Smallint>(n + 1);
  if (OnClickSection) OnClickSection(this, FPressed);
  // The click handler may have freed the header, so it is tested before the repaint that shows the
  // section pressed.
  if (self) Invalidate();
}

void TkvListHeader::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TkvCustomHeader::MouseUp(Button, Shift, X, Y);
  if (!self || Button != mbLeft) return;
  // -1 matches no section, so the repaint draws them all raised.
  FPressed = -1;
  Invalidate();
}

const TPropertyTable* TkvListHeader::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("BlackBottom", &TkvListHeader::BlackBottom, &TkvListHeader::SetBlackBottom, Default(true)),
      Event("OnClickSection", &TkvListHeader::OnClickSection),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsNone)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(TColor(clBtnFace))),
  };
  return &t;
}

void Register() {
  RegisterComponents("KVD", {ComponentClassOf<TkvListBox>()});
  RegisterComponents("KVD", {ComponentClassOf<TkvListHeader>()});
}

}  // namespace kvListbx
