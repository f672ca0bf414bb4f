/*
 * Keeps a multi-line text as a vector of lines without their breaks, and edits, lays out, scrolls
 * and paints it. Places are line and column pairs; the character indexes that messages and the
 * selection properties use are converted on the way in and out, a break counting as two
 * characters. Typing, pasting and deleting go through userReplace, which records one undo step and
 * calls replaceRange; program changes end in programChanged instead. Whatever changes the lines
 * must at once report it through lineChanged, linesInserted, linesDeleted or invalidateLayout,
 * since row counts and widths are cached per line and worked out again only when ensureLayout is
 * asked. Everything relies on the vector holding at least one line, be it an empty one.
 */
#include "platform/stdctrls/Memo.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"

namespace vcl {

namespace {

constexpr Integer kWheelRows = 3;
// The text stands this far in from the client area's left and right, as the classic memo's.
constexpr Integer kMargin = 2;
// Tabs stop every eight average characters.
constexpr Integer kTabChars = 8;
// The reader of a form file gives up on a line this long before the memo does; longer lines are
// still kept whole, only their measuring is capped so one damaged line cannot stall a paint.
constexpr size_t kMeasureLimit = 100000;

// The cast matters where char is signed: characters above 127 would otherwise be negative and
// count as blanks. Punctuation belongs to the word, so "foo.bar" is one word for Ctrl+arrows and
// double clicks.
bool wordChar(Char C) { return static_cast<unsigned char>(C) > ' '; }

// Splits S at CR LF, lone CR or lone LF.
std::vector<AnsiString> splitLines(const AnsiString& S) {
  // The result has one entry more than S has line breaks, so it is not empty even for an empty S.
  // Callers take front() and back() without asking.
  std::vector<AnsiString> r;
  size_t i = 0, n = S.size(), start = 0;
  while (i < n) {
    if (S[i] == '\r' || S[i] == '\n') {
      r.push_back(S.substr(start, i - start));
      // CR LF is one break: the LF is stepped over here, or it would yield an extra empty line.
      if (S[i] == '\r' && i + 1 < n && S[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // What follows the last break is a line even when empty: "a\r\n" gives "a" and "". That empty
  // last entry is how a text ending in a break is told from one that does not.
  r.push_back(S.substr(start));
  return r;
}

}  // namespace

// ---- Lines ----

AnsiString TMemoStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (" + IntToStr(Index) + ")");
  return FMemo->FLines[static_cast<size_t>(Index)];
}

Integer TMemoStrings::GetCount() const {
  // An empty last line only says that the text ends in a break, so it is not counted: {"a", ""}
  // has a count of 1 and {""} has 0. The bounds checks of Get, Put, Insert and Delete use this
  // count, not the size of FLines.
  const auto& l = FMemo->FLines;
  Integer n = static_cast<Integer>(l.size());
  return l.back().empty() ? n - 1 : n;
}

void TMemoStrings::Put(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (" + IntToStr(Index) + ")");
  AnsiString line = S;
  // A string with line breaks becomes several lines, as it would typed.
  std::vector<AnsiString> parts = splitLines(line);
  TCustomMemo* m = FMemo;
  m->FLines[static_cast<size_t>(Index)] = parts[0];
  // Has to come before the insertion below: lineChanged compares the size of the caches with
  // FLines and throws the whole layout away when they differ.
  m->lineChanged(Index);
  if (parts.size() > 1) {
    m->FLines.insert(m->FLines.begin() + Index + 1, parts.begin() + 1, parts.end());
    m->linesInserted(Index + 1, static_cast<Integer>(parts.size() - 1));
  }
  m->FCaret = m->clampPos(m->FCaret);
  m->FAnchor = m->clampPos(m->FAnchor);
  m->programChanged();
}

void TMemoStrings::Insert(Integer Index, const AnsiString& S) {
  // Index may equal the count, which appends. If the text ends in a break, the new line goes in
  // before the empty last line, so {"a", ""} with "b" appended becomes {"a", "b", ""}.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (" + IntToStr(Index) + ")");
  TCustomMemo* m = FMemo;
  std::vector<AnsiString> parts = splitLines(S);
  // Before an existing line the new one is that line's predecessor; past the last (non-empty)
  // line it starts a line of its own at the end.
  m->FLines.insert(m->FLines.begin() + Index, parts.begin(), parts.end());
  m->linesInserted(Index, static_cast<Integer>(parts.size()));
  if (m->FCaret.Line >= Index && Index < static_cast<Integer>(m->FLines.size()) - 1) {
    m->FCaret.Line += static_cast<Integer>(parts.size());
    m->FAnchor.Line += static_cast<Integer>(parts.size());
  }
  m->FCaret = m->clampPos(m->FCaret);
  m->FAnchor = m->clampPos(m->FAnchor);
  m->programChanged();
}

void TMemoStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (" + IntToStr(Index) + ")");
  TCustomMemo* m = FMemo;
  // The only line is emptied instead of erased, because FLines must keep one entry for clampPos
  // and the layout to work on.
  if (m->FLines.size() == 1) {
    m->FLines[0].clear();
    m->lineChanged(0);
  } else {
    m->FLines.erase(m->FLines.begin() + Index);
    m->linesDeleted(Index, 1);
  }
  // Places below the deleted line move up with their text. A caret on the deleted line keeps its
  // line number and so lands on the line that followed; clampPos then brings the column, or a line
  // number past the end, into range.
  if (m->FCaret.Line > Index) --m->FCaret.Line;
  if (m->FAnchor.Line > Index) --m->FAnchor.Line;
  m->FCaret = m->clampPos(m->FCaret);
  m->FAnchor = m->clampPos(m->FAnchor);
  m->programChanged();
}

void TMemoStrings::Clear() {
  TCustomMemo* m = FMemo;
  // Clearing a memo that is already empty returns before programChanged, so no change is reported.
  if (m->FLines.size() == 1 && m->FLines[0].empty()) return;
  m->FLines.assign(1, AnsiString());
  m->invalidateLayout();
  m->FCaret = m->FAnchor = TMemoPos{};
  m->FTopRow = 0;
  m->FHScroll = 0;
  m->programChanged();
}

AnsiString TMemoStrings::Text() const {
  // Ends every counted line with a break, unlike TCustomMemo::GetText, which puts breaks only
  // between lines: {"a", "b"} gives "a\r\nb\r\n" here and "a\r\nb" there, while {"a", ""} gives
  // "a\r\n" in both.
  AnsiString r;
  size_t len = 0;
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) len += FMemo->FLines[static_cast<size_t>(i)].size() + 2;
  r.reserve(len);
  for (Integer i = 0; i < n; ++i) {
    r += FMemo->FLines[static_cast<size_t>(i)];
    r += "\r\n";
  }
  return r;
}

void TMemoStrings::SetText(const AnsiString& Value) { FMemo->SetText(Value); }

void TMemoStrings::SetUpdateState(bool Updating) {
  TCustomMemo* m = FMemo;
  // Updates nest, so a counter is kept. Changes made meanwhile only set FChangedInUpdate in
  // programChanged, and the end of the outermost update reports them as a single change.
  if (Updating) {
    ++m->FUpdating;
    return;
  }
  if (m->FUpdating > 0) --m->FUpdating;
  if (m->FUpdating == 0 && m->FChangedInUpdate) {
    m->FChangedInUpdate = false;
    m->programChanged();
  }
}

// ---- the memo ----

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner),
      FLinesObj(std::make_unique<TMemoStrings>(this)),
      FMeasure(std::make_unique<TBitmap>(1, 1)),
      FBars(std::make_unique<TWindowScrollBars>(this, [this](int Kind) { return barInfo(Kind); })) {
  // The bars are given a callback instead of values, so they ask barInfo for the current range and
  // position and need not be told of each change.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetAutoSize(false);
  FWidth = 185;
  FHeight = 89;
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The window styles follow the properties, which is why the setters of the scroll bars, word
  // wrap and alignment recreate the window. ES_AUTOHSCROLL has to go when wrapping, as the two
  // exclude each other in a multi-line edit.
  Params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (FWordWrap) Params.Style &= ~ES_AUTOHSCROLL;
  if (vertBar()) Params.Style |= WS_VSCROLL;
  if (horzBar()) Params.Style |= WS_HSCROLL;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TCustomMemo::SetLines(TStrings* Value) {
  // Assigning the memo's own Lines to itself changes nothing. Other lists are copied; the memo
  // keeps its own TMemoStrings object.
  if (Value == FLinesObj.get()) return;
  FLinesObj->Assign(Value);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
  // The bars take their room from the client area, so the width available for wrapping may have
  // changed.
  invalidateLayout();
  Invalidate();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // A wrapped memo does not scroll sideways (maxHScroll is 0), so an offset left from before would
  // shift the text with no way back.
  FHScroll = 0;
  RecreateWnd();
  invalidateLayout();
  Invalidate();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
  // The layout stays valid: alignment only shifts finished rows through rowOffset and has no say
  // in where lines wrap or how wide they are.
  Invalidate();
}

TRect TCustomMemo::NonClientInsets() const {
  // Reserves the strips in which PaintNonClient lets the bars draw, so that ClientWidth and
  // ClientHeight can leave them out of the text area.
  TRect r = BorderInsets();
  if (vertBar()) r.Right += TWindowScrollBars::BarSize;
  if (horzBar()) r.Bottom += TWindowScrollBars::BarSize;
  return r;
}

void TCustomMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Rows wrap to the width: a new width lays them out again (on the next look).
  if (FWordWrap && textWidth() != FLayoutWidth) invalidateLayout();
  // Looks like a no-op but clamps the position again for the new height: with 20 rows and the top
  // at 15, growing from 5 to 10 visible rows pulls the top back to 10.
  SetTopRow(FTopRow);
}

void TCustomMemo::Loaded() {
  TCustomEdit::Loaded();
  // Lines read from a form file are the memo's text from the start: the caret stands before them.
  FCaret = FAnchor = TMemoPos{};
  FTopRow = 0;
  invalidateLayout();
}

void TCustomMemo::CMFontChanged(TMessage& Message) {
  TCustomEdit::CMFontChanged(Message);
  // Each cached row count and width was measured in the old font.
  invalidateLayout();
}

void TCustomMemo::CMTextChanged(TMessage& Message) {
  // The single-line edit's handler fires OnChange; the memo's own text setter comes through here.
  TCustomEdit::CMTextChanged(Message);
}

void TCustomMemo::CMEnter(TMessage& Message) {
  // A memo keeps its caret where it was: only single-line edits select all on entry.
  TWinControl::CMEnter(Message);
}

void TCustomMemo::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::WMGetDlgCode(Message);
  // DLGC_WANTTAB keeps the Tab key from dialog navigation so that it arrives as a character.
  // Without WantReturns, DLGC_WANTALLKEYS is taken away so that Enter can reach the form's default
  // button.
  if (FWantTabs)
    Message.Result |= DLGC_WANTTAB;
  else
    Message.Result &= ~DLGC_WANTTAB;
  if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
}

AnsiString TCustomMemo::GetText() const {
  size_t len = 0;
  for (const AnsiString& l : FLines) len += l.size() + 2;
  AnsiString r;
  r.reserve(len);
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (i) r += "\r\n";
    r += FLines[i];
  }
  return r;
}

void TCustomMemo::WMSetText(TMessage& Message) {
  const char* p = reinterpret_cast<const char*>(Message.LParam);
  // A null pointer is taken as an empty text. splitLines still returns one line then, as the rest
  // of the memo expects.
  FLines = splitLines(p ? AnsiString(p) : AnsiString());
  invalidateLayout();
  FCaret = FAnchor = TMemoPos{};
  FTopRow = 0;
  FHScroll = 0;
  // The stored undo step refers to places in the old text and would cut into the new one.
  FUndo.Valid = false;
  SetModified(false);
  Invalidate();
  Message.Result = 1;
}

void TCustomMemo::programChanged() {
  // Common end of changes made by the program. While the form is loading nothing is reported,
  // during an update the report is put off until SetUpdateState ends it, otherwise Change is
  // called at once.
  Invalidate();
  if (ComponentState().Contains(csLoading)) return;
  if (FUpdating > 0) {
    FChangedInUpdate = true;
    return;
  }
  Change();
}

// ---- places and selection ----

TMemoPos TCustomMemo::clampPos(TMemoPos P) const {
  // The line is clamped first because the limit of the column is the length of that line. A column
  // equal to the length is valid: it stands behind the last character.
  P.Line = std::clamp<Integer>(P.Line, 0, static_cast<Integer>(FLines.size()) - 1);
  P.Col = std::clamp<Integer>(P.Col, 0, static_cast<Integer>(FLines[static_cast<size_t>(P.Line)].size()));
  return P;
}

Integer TCustomMemo::indexOf(TMemoPos P) const {
  P = clampPos(P);
  Int64 n = 0;
  for (Integer i = 0; i < P.Line; ++i) n += static_cast<Int64>(FLines[static_cast<size_t>(i)].size()) + 2;
  n += P.Col;
  return static_cast<Integer>(std::min<Int64>(n, 0x7FFFFFFF));
}

TMemoPos TCustomMemo::posOfIndex(Integer Index) const {
  Int64 left = std::max<Integer>(Index, 0);
  for (size_t i = 0; i < FLines.size(); ++i) {
    const Int64 len = static_cast<Int64>(FLines[i].size());
    // An index inside a line break is the end of its line.
    if (left <= len + 1 || i + 1 == FLines.size())
      return TMemoPos{static_cast<Integer>(i), static_cast<Integer>(std::min(left, len))};
    left -= len + 2;
  }
  return TMemoPos{};
}

Integer TCustomMemo::totalLength() const {
  Int64 n = 0;
  for (const AnsiString& l : FLines) n += static_cast<Int64>(l.size()) + 2;
  // The last line has no break after it, so the 2 counted for it is taken off again.
  return static_cast<Integer>(std::min<Int64>(n - 2, 0x7FFFFFFF));
}

AnsiString TCustomMemo::textBetween(TMemoPos From, TMemoPos To) const {
  // The two ends may come in either order. Breaks inside the range come out as CR LF, so the
  // length of the result equals the difference of the two indexes.
  From = clampPos(From);
  To = clampPos(To);
  if (To < From) std::swap(From, To);
  const auto& a = FLines[static_cast<size_t>(From.Line)];
  if (From.Line == To.Line) return a.substr(static_cast<size_t>(From.Col), static_cast<size_t>(To.Col - From.Col));
  AnsiString r = a.substr(static_cast<size_t>(From.Col));
  for (Integer i = From.Line + 1; i < To.Line; ++i) {
    r += "\r\n";
    r += FLines[static_cast<size_t>(i)];
  }
  r += "\r\n";
  r += FLines[static_cast<size_t>(To.Line)].substr(0, static_cast<size_t>(To.Col));
  return r;
}

Integer TCustomMemo::SelStart() const { return indexOf(selFrom()); }
Integer TCustomMemo::SelLength() const { return indexOf(selTo()) - indexOf(selFrom()); }
AnsiString TCustomMemo::SelText() const { return textBetween(selFrom(), selTo()); }

void TCustomMemo::SetSelStart(Integer Value) {
  // Setting the start drops the selection. Code that wants a range must set SelStart first and
  // SelLength after it.
  FCaret = FAnchor = posOfIndex(Value);
  FPreferredX = -1;
  Invalidate();
}

void TCustomMemo::SetSelLength(Integer Value) {
  TMemoPos from = selFrom();
  // Anchors the selection at its start and puts the caret at the far end. The length counts a line
  // break as two characters, and a negative one is taken as 0.
  FAnchor = from;
  FCaret = posOfIndex(indexOf(from) + std::max(0, Value));
  Invalidate();
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  // Value is a place in the text, not in pixels: X is the column and Y the line. Both are clamped
  // by setCaret.
  setCaret(TMemoPos{Value.Y, Value.X}, false);
  ScrollCaret();
}

void TCustomMemo::SelectAll() {
  FAnchor = TMemoPos{};
  // The oversized column is cut to the length of the last line by clampPos. The caret ends up
  // behind the text, but the view is not scrolled to it.
  FCaret = clampPos(TMemoPos{static_cast<Integer>(FLines.size()) - 1, 0x7FFFFFFF});
  Invalidate();
}

void TCustomMemo::SetSelText(const AnsiString& Value) {
  // The program's way of replacing the selection: unlike userReplace it applies neither MaxLength
  // nor CharCase and does not set the modified flag.
  TMemoPos end = replaceRange(selFrom(), selTo(), Value);
  FCaret = FAnchor = end;
  programChanged();
}

void TCustomMemo::ClearSelection() { SetSelText(""); }

void TCustomMemo::setCaret(TMemoPos P, bool Extend, bool KeepX) {
  // With Extend the anchor stays and the selection grows or shrinks. Unless KeepX is given, the
  // remembered x of vertical movement is dropped, so the next Up or Down starts from the caret's
  // real place.
  FCaret = clampPos(P);
  if (!Extend) FAnchor = FCaret;
  if (!KeepX) FPreferredX = -1;
  Invalidate();
}

TMemoPos TCustomMemo::wordStartOf(TMemoPos P) const {
  // Stays within the line and does not clamp, so P must already be a valid place.
  const AnsiString& l = FLines[static_cast<size_t>(P.Line)];
  while (P.Col > 0 && wordChar(l[static_cast<size_t>(P.Col - 1)])) --P.Col;
  return P;
}

TMemoPos TCustomMemo::wordEndOf(TMemoPos P) const {
  const AnsiString& l = FLines[static_cast<size_t>(P.Line)];
  while (P.Col < static_cast<Integer>(l.size()) && wordChar(l[static_cast<size_t>(P.Col)])) ++P.Col;
  return P;
}

// ---- editing ----

TMemoPos TCustomMemo::replaceRange(TMemoPos From, TMemoPos To, const AnsiString& S) {
  From = clampPos(From);
  To = clampPos(To);
  if (To < From) std::swap(From, To);
  std::vector<AnsiString> parts = splitLines(S);
  // Head and tail are copies because the lines they come from are erased or overwritten below.
  const AnsiString head = FLines[static_cast<size_t>(From.Line)].substr(0, static_cast<size_t>(From.Col));
  const AnsiString tail = FLines[static_cast<size_t>(To.Line)].substr(static_cast<size_t>(To.Col));
  const Integer removed = To.Line - From.Line;
  if (removed > 0) {
    FLines.erase(FLines.begin() + From.Line + 1, FLines.begin() + To.Line + 1);
    // The caches are told right after each change of FLines, before the next one. They check that
    // their size differs by just this count, and two changes reported late would cost a full new
    // layout.
    linesDeleted(From.Line + 1, removed);
  }
  // Worked out before the tail is joined on, while parts.back() still has the length of the
  // inserted text alone. If S has no break it continues the first line, so From.Col is added.
  TMemoPos end{From.Line + static_cast<Integer>(parts.size()) - 1, static_cast<Integer>(parts.back().size())};
  if (parts.size() == 1) end.Col += From.Col;
  // With a single part, front and back are the same string, which becomes head + S + tail.
  parts.front() = head + parts.front();
  parts.back() += tail;
  FLines[static_cast<size_t>(From.Line)] = parts.front();
  lineChanged(From.Line);
  if (parts.size() > 1) {
    FLines.insert(FLines.begin() + From.Line + 1, parts.begin() + 1, parts.end());
    linesInserted(From.Line + 1, static_cast<Integer>(parts.size()) - 1);
  }
  Invalidate();
  return end;
}

void TCustomMemo::userReplace(const AnsiString& S) {
  // Every edit by the user ends here: keys, paste, cut and clear. It replaces the selection, so a
  // caller that deletes a single character selects it first.
  if (!userCanEdit()) return;
  AnsiString ins = S;
  if (CharCase() == ecUpperCase) ins = AnsiUpperCase(ins);
  if (CharCase() == ecLowerCase) ins = AnsiLowerCase(ins);
  const TMemoPos from = selFrom(), to = selTo();
  if (MaxLength() > 0 && !ins.empty()) {
    // The selection is about to go and does not count against the limit. With MaxLength 10, 9
    // characters and 2 of them selected, the room is 10 - (9 - 2) = 3, and a pasted "abcde" goes
    // in as "abc".
    const Integer room = MaxLength() - (totalLength() - (indexOf(to) - indexOf(from)));
    if (room <= 0) {
      if (Application) Application->Beep();
      return;
    }
    if (static_cast<Integer>(ins.size()) > room) {
      ins.resize(static_cast<size_t>(room));
      // Half a line break is no line break.
      if (!ins.empty() && ins.back() == '\r') ins.pop_back();
    }
  }
  // Nothing to insert and nothing to remove, perhaps because a lone CR was just dropped. Going on
  // would replace a useful undo step by an empty one and report a change that did not happen.
  if (ins.empty() && from == to) return;
  FUndo.Valid = true;
  FUndo.At = from;
  // Must be read before replaceRange removes the text. There is a single undo step, overwritten by
  // each edit, so after typing a word only its last character can be undone.
  FUndo.Removed = textBetween(from, to);
  FUndo.Inserted = ins;
  TMemoPos end = replaceRange(from, to, ins);
  FCaret = FAnchor = end;
  FPreferredX = -1;
  SetModified(true);
  ScrollCaret();
  Change();
}

void TCustomMemo::Undo() {
  if (!FUndo.Valid || !userCanEdit()) return;
  TUndo u = FUndo;
  // The inserted text ends where splitting it says.
  std::vector<AnsiString> parts = splitLines(u.Inserted);
  TMemoPos end{u.At.Line + static_cast<Integer>(parts.size()) - 1, static_cast<Integer>(parts.back().size())};
  if (parts.size() == 1) end.Col += u.At.Col;
  TMemoPos back = replaceRange(u.At, end, u.Removed);
  // Undoing again redoes.
  FUndo = TUndo{true, u.At, u.Inserted, u.Removed};
  // The text that was put back is left selected, with the caret at its end.
  FAnchor = u.At;
  FCaret = back;
  SetModified(true);
  ScrollCaret();
  Change();
}

void TCustomMemo::WMCopy(TMessage&) {
  // With nothing selected the clipboard keeps what it has.
  if (selFrom() == selTo() || !Application) return;
  Application->Host()->SetClipboardText(SelText());
}

void TCustomMemo::WMCut(TMessage&) {
  // An edit that cannot be changed by the user stops before the copy, so the clipboard is left
  // alone too.
  if (!userCanEdit() || selFrom() == selTo()) return;
  Perform(WM_COPY, 0, 0);
  userReplace("");
}

void TCustomMemo::WMPaste(TMessage&) {
  if (!Application) return;
  userReplace(Application->Host()->ClipboardText());
}

void TCustomMemo::WMClear(TMessage&) { userReplace(""); }

// ---- keyboard ----

void TCustomMemo::DefaultHandler(TMessage& Message) {
  // Keys the memo handles return from here and do not reach TCustomEdit. Those it leaves alone
  // fall through to the second switch and end in the inherited handler.
  if (Message.Msg == WM_KEYDOWN) {
    const TShiftState s = KeyDataToShiftState(Message.LParam);
    const bool ext = s.Contains(ssShift), ctrl = s.Contains(ssCtrl);
    TMemoPos c = FCaret;
    const Integer lines = static_cast<Integer>(FLines.size());
    auto lineLen = [&](Integer L) { return static_cast<Integer>(FLines[static_cast<size_t>(L)].size()); };
    // Moves the caret by visual rows, which are parts of a line when wrapping. At the first or
    // last row the target is clamped, so the caret stays in that row.
    auto vertical = [&](Integer Rows) {
      Integer row = 0, x = 0;
      locate(c, row, x);
      // Remembered at the first vertical step only and kept by the setCaret call below. Going down
      // from the end of a long line through a short one, the caret therefore returns to its old x
      // on the next long line.
      if (FPreferredX < 0) FPreferredX = x;
      const Integer target = std::clamp(row + Rows, 0, RowCount() - 1);
      Integer line = 0, inLine = 0;
      rowToLine(target, line, inLine);
      const std::vector<Integer> starts = rowStarts(line);
      const AnsiString& l = FLines[static_cast<size_t>(line)];
      const Integer from = starts[static_cast<size_t>(inLine)];
      const Integer to = inLine + 1 < static_cast<Integer>(starts.size()) ? starts[static_cast<size_t>(inLine) + 1] : static_cast<Integer>(l.size());
      const std::vector<Integer> xs = xsOf(l, from, to);
      // The remembered x includes the shift of a centred or right-aligned row, so the shift of the
      // target row is taken off before comparing with its character edges.
      const Integer want = FPreferredX - rowOffset(xs.back());
      Integer col = from;
      for (size_t i = 0; i + 1 < xs.size(); ++i)
        if (want >= (xs[i] + xs[i + 1] + 1) / 2) col = from + static_cast<Integer>(i) + 1;
      // On a wrapped row the caret cannot stand after the row's last character: that is the next row.
      if (inLine + 1 < static_cast<Integer>(starts.size()) && col == to && to > from) col = to - 1;
      setCaret(TMemoPos{line, col}, ext, true);
    };
    switch (Message.CharCode()) {
      case VK_LEFT:
        // An unshifted arrow with a selection only collapses it, here to its start and for Right
        // to its end. The caret does not take a further step.
        if (!ext && selFrom() != selTo()) {
          setCaret(selFrom(), false);
        } else if (ctrl) {
          TMemoPos p = c;
          // Ctrl+Left at the start of a line carries on from the end of the line before. Blanks to
          // the left are then skipped, and the caret goes to the start of the word found there.
          if (p.Col == 0 && p.Line > 0) p = TMemoPos{p.Line - 1, lineLen(p.Line - 1)};
          const AnsiString& l = FLines[static_cast<size_t>(p.Line)];
          while (p.Col > 0 && !wordChar(l[static_cast<size_t>(p.Col - 1)])) --p.Col;
          setCaret(wordStartOf(p), ext);
        } else if (c.Col > 0) {
          setCaret(TMemoPos{c.Line, c.Col - 1}, ext);
        } else if (c.Line > 0) {
          setCaret(TMemoPos{c.Line - 1, lineLen(c.Line - 1)}, ext);
        }
        ScrollCaret();
        return;
      case VK_RIGHT:
        if (!ext && selFrom() != selTo()) {
          setCaret(selTo(), false);
        } else if (ctrl) {
          // Ctrl+Right passes the rest of the word and then the blanks behind it: in "foo  bar" it
          // goes from column 1 over 3 to column 5. Only when that moves nothing, at the end of the
          // line, does it go to the next line.
          TMemoPos p = wordEndOf(c);
          const AnsiString& l = FLines[static_cast<size_t>(p.Line)];
          while (p.Col < lineLen(p.Line) && !wordChar(l[static_cast<size_t>(p.Col)])) ++p.Col;
          if (p == c && p.Line + 1 < lines) p = TMemoPos{p.Line + 1, 0};
          setCaret(p, ext);
        } else if (c.Col < lineLen(c.Line)) {
          setCaret(TMemoPos{c.Line, c.Col + 1}, ext);
        } else if (c.Line + 1 < lines) {
          setCaret(TMemoPos{c.Line + 1, 0}, ext);
        }
        ScrollCaret();
        return;
      case VK_UP: vertical(-1); ScrollCaret(); return;
      case VK_DOWN: vertical(1); ScrollCaret(); return;
      // A page is one row less than is visible, so one row of the old page stays in view. Caret
      // and top row move by the same number of rows, which keeps the caret at its height in the
      // window except near the ends of the text.
      case VK_PRIOR: vertical(-std::max(1, VisibleRows() - 1)); SetTopRow(FTopRow - std::max(1, VisibleRows() - 1)); ScrollCaret(); return;
      case VK_NEXT: vertical(std::max(1, VisibleRows() - 1)); SetTopRow(FTopRow + std::max(1, VisibleRows() - 1)); ScrollCaret(); return;
      case VK_HOME:
      case VK_END: {
        const bool home = Message.CharCode() == VK_HOME;
        if (ctrl) {
          setCaret(home ? TMemoPos{} : TMemoPos{lines - 1, lineLen(lines - 1)}, ext);
        } else {
          // The visual row's ends.
          Integer row = 0, x = 0;
          locate(c, row, x);
          Integer line = 0, inLine = 0;
          rowToLine(row, line, inLine);
          const std::vector<Integer> starts = rowStarts(line);
          const bool lastRow = inLine + 1 >= static_cast<Integer>(starts.size());
          // The start of the next wrapped row belongs to that row (see locate), so End stops one
          // character earlier, before the row's last one. Only the last row of a line lets the
          // caret stand behind its text.
          Integer col = home ? starts[static_cast<size_t>(inLine)]
                             : lastRow ? lineLen(line) : starts[static_cast<size_t>(inLine) + 1] - 1;
          setCaret(TMemoPos{line, col}, ext);
        }
        ScrollCaret();
        return;
      }
      case VK_DELETE:
        if (ext) {
          CutToClipboard();
          return;
        }
        // Asked before the caret is moved below. Otherwise a memo that cannot be edited would be
        // left with a character selected.
        if (!userCanEdit()) return;
        // Without a selection the character after the caret, or the break at the end of a line, is
        // selected by moving the caret over it. userReplace then removes it like any selection and
        // the undo step holds it.
        if (selFrom() == selTo()) {
          if (c.Col < lineLen(c.Line))
            FCaret = TMemoPos{c.Line, c.Col + 1};
          else if (c.Line + 1 < lines)
            FCaret = TMemoPos{c.Line + 1, 0};
          else
            return;
        }
        userReplace("");
        return;
      case VK_INSERT:
        if (ctrl) CopyToClipboard();
        if (ext) PasteFromClipboard();
        return;
      default: break;
    }
  } else if (Message.Msg == WM_CHAR) {
    // Control characters arrive here as their codes: 3, 22, 24, 26 and 1 are Ctrl+C, V, X, Z and
    // A, 8 is Backspace, 13 Enter, 10 Ctrl+Enter and 9 Tab. Other codes below 32 are dropped, so
    // they cannot get into the text.
    const Byte ch = static_cast<Byte>(Message.CharCode());
    switch (ch) {
      case 3: CopyToClipboard(); return;
      case 22: PasteFromClipboard(); return;
      case 24: CutToClipboard(); return;
      case 26: Perform(WM_UNDO, 0, 0); return;
      case 1: SelectAll(); return;
      case 8:
        if (!userCanEdit()) return;
        // The counterpart of Delete: the anchor is moved back over one character or over the break
        // to the line before, and the selection made that way is removed.
        if (selFrom() == selTo()) {
          const TMemoPos c = FCaret;
          if (c.Col > 0)
            FAnchor = TMemoPos{c.Line, c.Col - 1};
          else if (c.Line > 0)
            FAnchor = TMemoPos{c.Line - 1, static_cast<Integer>(FLines[static_cast<size_t>(c.Line) - 1].size())};
          else
            return;
        }
        userReplace("");
        return;
      case 13:
      case 10:
        if (FWantReturns || KeyDataToShiftState(Message.LParam).Contains(ssCtrl) || ch == 10) userReplace("\r\n");
        return;
      case 9:
        if (FWantTabs) userReplace("\t");
        return;
      default:
        if (ch >= 32) userReplace(AnsiString(1, static_cast<char>(ch)));
        return;
    }
  } else if (Message.Msg == WM_UNDO) {
    if (userCanEdit()) Undo();
    Message.Result = 1;
    return;
  }
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      // Ctrl+Enter breaks the line even where Enter belongs to the form's default button.
      if (Message.WParam == VK_RETURN && KeyDataToShiftState(Message.LParam).Contains(ssCtrl)) {
        Message.Result = 1;
        return;
      }
      break;
    case EM_GETLINECOUNT: Message.Result = LineCount(); return;
    case EM_LINEFROMCHAR: {
      const Integer i = static_cast<Integer>(Message.WParam);
      // Lines in these messages are lines of the text, not wrapped rows. A negative argument
      // stands for the line with the caret.
      Message.Result = i < 0 ? FCaret.Line : posOfIndex(i).Line;
      return;
    }
    case EM_LINEINDEX: {
      const Integer l = static_cast<Integer>(Message.WParam) < 0 ? FCaret.Line : static_cast<Integer>(Message.WParam);
      Message.Result = l >= 0 && l < LineCount() ? indexOf(TMemoPos{l, 0}) : -1;
      return;
    }
    case EM_LINELENGTH: {
      const Integer i = static_cast<Integer>(Message.WParam);
      Message.Result = static_cast<LRESULT>(FLines[static_cast<size_t>(i < 0 ? FCaret.Line : posOfIndex(i).Line)].size());
      return;
    }
    case EM_GETSEL: {
      const DWORD a = static_cast<DWORD>(SelStart()), b = static_cast<DWORD>(SelStart() + SelLength());
      // Either pointer may be null. The packed result has only 16 bits for each end, so positions
      // above 65535 are right only through the pointers.
      if (auto* p = reinterpret_cast<DWORD*>(Message.WParam)) *p = a;
      if (auto* p = reinterpret_cast<DWORD*>(Message.LParam)) *p = b;
      Message.Result = static_cast<LRESULT>(DWORD(Word(a)) | (DWORD(Word(b)) << 16));
      return;
    }
    case EM_SETSEL: {
      const Integer a = static_cast<Integer>(Message.WParam), b = static_cast<Integer>(Message.LParam);
      // The first value becomes the anchor and the second the caret, so a start behind the end
      // leaves the caret at the front of the selection. A negative value means the end of the
      // text: 0 and -1 select everything. The view does not follow; EM_SCROLLCARET does that.
      FAnchor = posOfIndex(a < 0 ? totalLength() : a);
      FCaret = posOfIndex(b < 0 ? totalLength() : b);
      Invalidate();
      return;
    }
    case EM_REPLACESEL: {
      const char* p = reinterpret_cast<const char*>(Message.LParam);
      // A null string counts as empty and so deletes the selection.
      SetSelText(p ? AnsiString(p) : AnsiString());
      return;
    }
    case EM_SCROLLCARET: ScrollCaret(); return;
    case EM_GETFIRSTVISIBLELINE: {
      Integer line = 0, inLine = 0;
      rowToLine(FTopRow, line, inLine);
      // Without wrapping a row is a line. With it the top row may lie in the middle of a line, and
      // that line is the answer.
      Message.Result = FWordWrap ? line : FTopRow;
      return;
    }
    case EM_LINESCROLL:
      // The horizontal amount comes in characters and is turned into pixels by the average width.
      // The vertical one is in visual rows. Both setters clamp the result.
      setHScroll(FHScroll + static_cast<Integer>(Message.WParam) * std::max(1, measure().TextMetrics().tmAveCharWidth));
      SetTopRow(FTopRow + static_cast<Integer>(Message.LParam));
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomEdit::DefaultHandler(Message);
}

// ---- layout ----

TCanvas& TCustomMemo::measure() {
  // The bitmap exists only for its canvas, so text can be measured outside of painting. The font
  // is set on each call, which keeps the measure right after a font change.
  FMeasure->Canvas()->SetFont(Font());
  return *FMeasure->Canvas();
}

// At least 1, so that a memo narrower than its margins still gives wrapping and scrolling a usable
// width.
Integer TCustomMemo::textWidth() const { return std::max<Integer>(1, ClientWidth() - 2 * kMargin); }

// At least 1 because it is used as a divisor in VisibleRows, PosAt and WMPaint.
Integer TCustomMemo::RowHeight() { return std::max(1, measure().TextMetrics().tmHeight); }

Integer TCustomMemo::VisibleRows() const {
  // Only whole rows count; WMPaint adds the one cut off at the bottom itself. The cast is needed
  // because measuring sets the font of the shared canvas.
  const Integer h = const_cast<TCustomMemo*>(this)->RowHeight();
  return std::max(1, ClientHeight() / h);
}

void TCustomMemo::invalidateLayout() {
  // 0 rows and a width of -1 mean "not measured". Nothing is measured here, so several changes in
  // a row cost one new layout, made when ensureLayout is next called.
  FLineRows.assign(FLines.size(), 0);
  FLineWidth.assign(FLines.size(), -1);
  FRowsDirty = true;
  FWidthDirty = true;
}

void TCustomMemo::lineChanged(Integer Line) {
  // If the caches do not match the lines, indexing them would go wrong, so everything is measured
  // anew.
  if (FLineRows.size() != FLines.size()) return invalidateLayout();
  FLineRows[static_cast<size_t>(Line)] = 0;
  FLineWidth[static_cast<size_t>(Line)] = -1;
  // Without wrapping each line is one row whatever its text, so only the widths become stale.
  FRowsDirty = FRowsDirty || FWordWrap;
  FWidthDirty = true;
}

void TCustomMemo::linesInserted(Integer Line, Integer Count) {
  // To be called after FLines has grown: the caches must be short by exactly Count entries. The
  // new entries start as not measured, the others keep their values.
  if (FLineRows.size() + static_cast<size_t>(Count) != FLines.size()) return invalidateLayout();
  FLineRows.insert(FLineRows.begin() + Line, static_cast<size_t>(Count), 0);
  FLineWidth.insert(FLineWidth.begin() + Line, static_cast<size_t>(Count), -1);
  FRowsDirty = true;
  FWidthDirty = true;
}

void TCustomMemo::linesDeleted(Integer Line, Integer Count) {
  // The mirror of linesInserted, called after the lines are gone, when the caches still have Count
  // entries too many.
  if (FLineRows.size() != FLines.size() + static_cast<size_t>(Count)) return invalidateLayout();
  FLineRows.erase(FLineRows.begin() + Line, FLineRows.begin() + Line + Count);
  FLineWidth.erase(FLineWidth.begin() + Line, FLineWidth.begin() + Line + Count);
  FRowsDirty = true;
  FWidthDirty = true;
}

std::vector<Integer> TCustomMemo::xsOf(const AnsiString& Text, Integer From, Integer To) {
  // Returns the x of each character's left edge counted from the character at From, so entry 0 is
  // 0 and back() is the width of the run. Tab stops are counted from the same point.
  TCanvas& c = measure();
  To = std::min<Integer>(To, From + static_cast<Integer>(kMeasureLimit));
  const AnsiString part = Text.substr(static_cast<size_t>(From), static_cast<size_t>(To - From));
  // Characters for which no advance comes back are given no width below. A tab ignores its advance
  // and goes to the next stop: with stops every 48 pixels, one at x 50 ends at 96, and so does one
  // at x 48.
  std::vector<Integer> adv = c.CharAdvances(part);
  const Integer tab = kTabChars * std::max(1, c.TextMetrics().tmAveCharWidth);
  std::vector<Integer> xs(part.size() + 1, 0);
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '\t')
      xs[i + 1] = (xs[i] / tab + 1) * tab;
    else
      xs[i + 1] = xs[i] + (i < adv.size() ? adv[i] : 0);
  }
  // Characters past the measuring cap take no room.
  xs.resize(static_cast<size_t>(std::max(0, static_cast<Integer>(Text.size()) - From)) + 1, xs.back());
  return xs;
}

std::vector<Integer> TCustomMemo::rowStarts(Integer Line) {
  // Gives the column at which each visual row of the line starts. There is one row at 0 even for
  // an empty line, so each line has at least one row. With 10 pixels per character and 50
  // available, "hello world foo" gives 0, 6 and 12.
  std::vector<Integer> starts{0};
  if (!FWordWrap) return starts;
  const AnsiString& l = FLines[static_cast<size_t>(Line)];
  const Integer n = static_cast<Integer>(l.size());
  if (n == 0) return starts;
  const std::vector<Integer> xs = xsOf(l, 0, n);
  const Integer avail = textWidth();
  Integer start = 0;
  while (true) {
    // The longest run from start that fits; a row holds at least one character.
    Integer end = start + 1;
    while (end < n && xs[static_cast<size_t>(end) + 1] - xs[static_cast<size_t>(start)] <= avail) ++end;
    if (end >= n) break;
    // Break after the last blank of the run, and let blanks at the break hang past the edge.
    Integer brk = end;
    while (brk < n && l[static_cast<size_t>(brk)] == ' ') ++brk;
    // No blank follows the run, so the break goes back behind the last blank inside it: with 70
    // pixels "hello world foo" fits "hello w" and breaks at 6. A run without any blank is cut at
    // the edge, in the middle of the word.
    if (brk == end) {
      Integer b = end;
      while (b > start && l[static_cast<size_t>(b) - 1] != ' ') --b;
      if (b > start) brk = b;
    }
    // Only blanks are left, and they hang past the edge; a further row would be empty.
    if (brk >= n) break;
    starts.push_back(brk);
    // brk is at least one past start, as a run holds one character or more, so the loop moves on
    // even when a character is wider than the memo.
    start = brk;
  }
  return starts;
}

void TCustomMemo::ensureLayout() {
  // Brings the cached layout up to date for the current mode: row starts when wrapping, the
  // greatest width when not. The flag of the other mode stays set until that mode is used.
  if (FLineRows.size() != FLines.size()) invalidateLayout();
  const Integer width = textWidth();
  if (FWordWrap && width != FLayoutWidth) {
    // A new width can move the breaks in any line, so all counts are forgotten. Alignment and
    // scrolling do not come into this.
    std::fill(FLineRows.begin(), FLineRows.end(), 0);
    FRowsDirty = true;
  }
  FLayoutWidth = width;
  if (FWordWrap && FRowsDirty) {
    // Holds the first row of each line plus one last entry with the total. Lines of 1, 3 and 2
    // rows give 0, 1, 4, 6.
    FRowStart.resize(FLines.size() + 1);
    Integer row = 0;
    for (size_t i = 0; i < FLines.size(); ++i) {
      // Only lines marked 0 are measured again, so an edit in one line costs the wrapping of that
      // line and one pass of additions.
      if (FLineRows[i] == 0) FLineRows[i] = static_cast<Integer>(rowStarts(static_cast<Integer>(i)).size());
      FRowStart[i] = row;
      row += FLineRows[i];
    }
    FRowStart[FLines.size()] = row;
    FRowsDirty = false;
  }
  if (!FWordWrap && FWidthDirty) {
    Integer w = 0;
    for (size_t i = 0; i < FLines.size(); ++i) {
      if (FLineWidth[i] < 0) FLineWidth[i] = FLines[i].empty() ? 0 : xsOf(FLines[i], 0, static_cast<Integer>(FLines[i].size())).back();
      w = std::max(w, FLineWidth[i]);
    }
    FMaxWidth = w;
    FWidthDirty = false;
  }
}

Integer TCustomMemo::RowCount() {
  if (!FWordWrap) return static_cast<Integer>(FLines.size());
  ensureLayout();
  return FRowStart.back();
}

Integer TCustomMemo::rowOfLine(Integer Line) {
  if (!FWordWrap) return Line;
  ensureLayout();
  return FRowStart[static_cast<size_t>(Line)];
}

void TCustomMemo::rowToLine(Integer Row, Integer& Line, Integer& RowInLine) {
  if (!FWordWrap) {
    Line = std::clamp<Integer>(Row, 0, static_cast<Integer>(FLines.size()) - 1);
    RowInLine = 0;
    return;
  }
  ensureLayout();
  Row = std::clamp<Integer>(Row, 0, std::max(0, FRowStart.back() - 1));
  auto it = std::upper_bound(FRowStart.begin(), FRowStart.end() - 1, Row);
  Line = static_cast<Integer>(it - FRowStart.begin()) - 1;
  RowInLine = Row - FRowStart[static_cast<size_t>(Line)];
}

void TCustomMemo::locate(TMemoPos P, Integer& Row, Integer& X) {
  // Gives the visual row of a place and its x within the text area, before scrolling and without
  // the left margin.
  P = clampPos(P);
  const std::vector<Integer> starts = rowStarts(P.Line);
  // A column equal to the start of a wrapped row belongs to that row, not to the end of the one
  // above. End and the painting of the caret follow the same rule.
  size_t r = 0;
  while (r + 1 < starts.size() && starts[r + 1] <= P.Col) ++r;
  const AnsiString& l = FLines[static_cast<size_t>(P.Line)];
  const Integer from = starts[r];
  const Integer to = r + 1 < starts.size() ? starts[r + 1] : static_cast<Integer>(l.size());
  const std::vector<Integer> xs = xsOf(l, from, to);
  Row = rowOfLine(P.Line) + static_cast<Integer>(r);
  X = rowOffset(xs.back()) + xs[static_cast<size_t>(std::min(P.Col, to) - from)];
}

Integer TCustomMemo::rowOffset(Integer RowWidth) const {
  // The shift that alignment gives a row. In a width of 100 a row of 60 stands 39 in when
  // right-aligned, the one pixel being left for the caret behind it, and 20 in when centred. A row
  // without spare room starts at 0.
  const Integer room = textWidth() - RowWidth;
  if (room <= 0 || FAlignment == taLeftJustify) return 0;
  return FAlignment == taRightJustify ? room - 1 : room / 2;
}

TMemoPos TCustomMemo::PosAt(Integer X, Integer Y) {
  const Integer rows = RowCount();
  // Integer division rounds towards zero, so heights above the client area are counted separately:
  // with rows of 16, y -1 and -16 are one row up and -17 is two. Without that, dragging just above
  // the top edge would not scroll.
  Integer row = FTopRow + (Y < 0 ? -1 - (-Y - 1) / RowHeight() : Y / RowHeight());
  row = std::clamp(row, 0, rows - 1);
  Integer line = 0, inLine = 0;
  rowToLine(row, line, inLine);
  const std::vector<Integer> starts = rowStarts(line);
  const AnsiString& l = FLines[static_cast<size_t>(line)];
  const Integer from = starts[static_cast<size_t>(inLine)];
  const bool lastRow = inLine + 1 >= static_cast<Integer>(starts.size());
  const Integer to = lastRow ? static_cast<Integer>(l.size()) : starts[static_cast<size_t>(inLine) + 1];
  const std::vector<Integer> xs = xsOf(l, from, to);
  // Undoes what WMPaint does to place a row: margin, scroll offset and alignment shift.
  const Integer want = X - kMargin + FHScroll - rowOffset(xs.back());
  Integer col = from;
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    if (want >= (xs[i] + xs[i + 1] + 1) / 2) col = from + static_cast<Integer>(i) + 1;
  if (!lastRow && col == to && to > from) col = to - 1;
  return TMemoPos{line, col};
}

void TCustomMemo::SetTopRow(Integer Value) {
  // The last page stays full: 20 rows with 5 visible allow a top row of 15 at most. A text shorter
  // than the window stays at 0.
  const Integer top = std::clamp(Value, 0, std::max(0, RowCount() - VisibleRows()));
  if (top == FTopRow) return;
  FTopRow = top;
  Invalidate();
}

Integer TCustomMemo::maxHScroll() {
  if (FWordWrap) return 0;
  ensureLayout();
  // Room for the caret after the longest line.
  return std::max(0, FMaxWidth + 1 - textWidth());
}

void TCustomMemo::setHScroll(Integer Value) {
  // Pixels, clamped to what ensureLayout measured; when wrapping the limit is 0, so the offset
  // stays 0.
  const Integer v = std::clamp(Value, 0, maxHScroll());
  if (v == FHScroll) return;
  FHScroll = v;
  Invalidate();
}

void TCustomMemo::ScrollCaret() {
  Integer row = 0, x = 0;
  // Scrolls only if the caret is out of sight, and then just far enough vertically to bring its
  // row to the top or bottom edge.
  locate(FCaret, row, x);
  if (row < FTopRow) SetTopRow(row);
  if (row >= FTopRow + VisibleRows()) SetTopRow(row - VisibleRows() + 1);
  if (!FWordWrap) {
    const Integer w = textWidth();
    // Jump a third of the width at a time, as the classic edit does, so typing does not scroll
    // at every key.
    if (x < FHScroll) setHScroll(x - w / 3);
    // Leaves the caret two thirds across: with a width of 300, a caret at 300 sets the offset to
    // 100 and typing has 100 pixels before the next jump. Going left it lands a third in.
    if (x >= FHScroll + w) setHScroll(x - w + w / 3);
  }
}

TWindowScrollBars::TBarInfo TCustomMemo::barInfo(int Kind) {
  // The vertical bar counts visual rows, the horizontal one pixels. A wrapped memo may still show
  // the horizontal bar, but with nothing to scroll.
  if (Kind == SB_VERT) return {vertBar(), RowCount(), VisibleRows(), FTopRow};
  if (FWordWrap) return {horzBar(), 0, 0, 0};
  ensureLayout();
  // The extra pixel for the caret matches maxHScroll, so the bar and the offset end at the same
  // place.
  return {horzBar(), FMaxWidth + 1, textWidth(), FHScroll};
}

// ---- painting ----

void TCustomMemo::WMPaint(TMessage& Message) {
  if (TCanvas* c = PaintCanvas()) {
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->SetFont(Font());
    const TColor textColor = Enabled() ? Font()->Color() : clGrayText;
    const Integer h = RowHeight();
    const TMemoPos sf = selFrom(), st = selTo();
    const bool showSel = !(sf == st) && (Focused() || !HideSelection());
    const Integer rows = RowCount();
    // One row more than fits whole, for the one cut off at the bottom edge.
    const Integer last = std::min(rows, FTopRow + ClientHeight() / h + 1);
    const TRect area{r.Left + kMargin, r.Top, r.Right - kMargin, r.Bottom};
    Integer caretX = -1, caretY = -1;
    Integer line = 0, inLine = 0;
    if (FTopRow < last) rowToLine(FTopRow, line, inLine);
    std::vector<Integer> starts = rowStarts(line);
    for (Integer row = FTopRow; row < last; ++row) {
      // Rows are walked in order, so stepping to the next line replaces a search for every row.
      if (inLine >= static_cast<Integer>(starts.size())) {
        ++line;
        inLine = 0;
        starts = rowStarts(line);
      }
      const AnsiString& l = FLines[static_cast<size_t>(line)];
      const Integer from = starts[static_cast<size_t>(inLine)];
      const bool lastRow = inLine + 1 >= static_cast<Integer>(starts.size());
      const Integer to = lastRow ? static_cast<Integer>(l.size()) : starts[static_cast<size_t>(inLine) + 1];
      const std::vector<Integer> xs = xsOf(l, from, to);
      // Where the first character of the row stands, possibly left of the area when scrolled.
      // Text, selection and caret in this row are all placed from here.
      const Integer x0 = area.Left - FHScroll + rowOffset(xs.back());
      const Integer y = r.Top + (row - FTopRow) * h;
      // Runs between tabs, each where its first character stands; only what can show.
      auto drawRuns = [&](Integer A, Integer B, TColor Colour) {
        c->Font()->SetColor(Colour);
        Integer i = A;
        while (i < B) {
          Integer j = i;
          while (j < B && l[static_cast<size_t>(j)] != '\t') ++j;
          const Integer left = x0 + xs[static_cast<size_t>(i - from)];
          if (j > i && left < area.Right && x0 + xs[static_cast<size_t>(j - from)] > area.Left)
            c->TextRect(TRect{std::max(area.Left, left), y, area.Right, y + h}, left, y,
                        l.substr(static_cast<size_t>(i), static_cast<size_t>(j - i)));
          i = j + 1;
        }
      };
      c->Brush()->SetStyle(bsClear);
      // The whole row is drawn in the normal colour first. The selected part is then filled and
      // drawn over it, so the row need not be cut into three pieces.
      drawRuns(from, to, textColor);
      if (showSel) {
        const TMemoPos a{line, from}, b{line, to};
        // This row's part of the selection; a selected line break shows as a little room after it.
        const Integer s0 = sf < a ? from : (sf.Line == line ? std::clamp(sf.Col, from, to) : to);
        const Integer s1 = b < st ? to : (st.Line == line ? std::clamp(st.Col, from, to) : from);
        const bool breakSelected = lastRow && line < st.Line && !(b < sf);
        if (s1 > s0 || breakSelected) {
          const Integer left = x0 + xs[static_cast<size_t>(s0 - from)];
          Integer right = x0 + xs[static_cast<size_t>(s1 - from)];
          if (breakSelected) right += std::max(1, c->TextMetrics().tmAveCharWidth / 2);
          const TRect sel{std::max(left, area.Left), y, std::min(right, area.Right), y + h};
          if (!IsRectEmpty(sel)) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(clHighlight);
            c->FillRect(sel);
            c->Brush()->SetStyle(bsClear);
            drawRuns(s0, s1, clHighlightText);
          }
        }
      }
      // At the border of two wrapped rows the caret is drawn only at the start of the lower one,
      // as locate has it. The last row and an empty one also take a caret at their end.
      if (FCaret.Line == line && FCaret.Col >= from && (FCaret.Col < to || lastRow || to == from)) {
        caretX = x0 + xs[static_cast<size_t>(FCaret.Col - from)];
        caretY = y;
      }
      ++inLine;
    }
    // One pixel of tolerance on both sides, so a caret at the very edge of the text area is still
    // drawn.
    if (Focused() && caretY >= 0 && caretX >= area.Left - 1 && caretX < area.Right + 1) {
      c->Pen()->SetColor(clBlack);
      c->Pen()->SetWidth(1);
      c->Pen()->SetStyle(psSolid);
      c->MoveTo(caretX, caretY);
      c->LineTo(caretX, caretY + h);
    }
  }
  TWinControl::WMPaint(Message);
}

void TCustomMemo::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TCustomEdit::PaintNonClient(Surface, Outer);
  // The bars are laid out inside the border, in the room NonClientInsets keeps for them.
  const TRect b = BorderInsets();
  FBars->Paint(Surface, TRect{Outer.Left + b.Left, Outer.Top + b.Top, Outer.Right - b.Right, Outer.Bottom - b.Bottom});
}

// ---- mouse and scrolling ----

void TCustomMemo::WMLButtonDown(TMessage& Message) {
  // The bars get the press first; one they take must not move the caret or the focus.
  if (FBars->Press(Message.Pos())) return;
  // Setting the focus runs event handlers, which may destroy the memo. The reference tells whether
  // it still exists before a member is touched.
  TControlRef self(this);
  if (CanFocus() && !Focused()) SetFocus();
  if (!self) return;
  const TMemoPos p = PosAt(Message.XPos(), Message.YPos());
  setCaret(p, KeysToShiftState(Message.Keys()).Contains(ssShift));
  FSelecting = true;
  TWinControl::WMLButtonDown(Message);
}

void TCustomMemo::WMLButtonDblClk(TMessage& Message) {
  if (FBars->Press(Message.Pos())) return;
  const TMemoPos p = PosAt(Message.XPos(), Message.YPos());
  // The anchor is set directly and the caret moved with Extend, which keeps it, so the word under
  // the mouse is selected.
  FAnchor = wordStartOf(p);
  setCaret(wordEndOf(p), true);
  TWinControl::WMLButtonDblClk(Message);
}

void TCustomMemo::WMMouseMove(TMessage& Message) {
  if (FBars->Tracking()) {
    FBars->Move(Message.Pos());
    return;
  }
  if (FSelecting && (Message.Keys() & MK_LBUTTON)) {
    // PosAt accepts points outside the client area, so dragging past the upper or lower edge gives
    // a row out of view and ScrollCaret brings it in.
    setCaret(PosAt(Message.XPos(), Message.YPos()), true);
    ScrollCaret();
  }
  // Ends a selection whose button-up went elsewhere, so that a later move does not go on
  // selecting.
  if (!(Message.Keys() & MK_LBUTTON)) FSelecting = false;
  TWinControl::WMMouseMove(Message);
}

void TCustomMemo::WMLButtonUp(TMessage& Message) {
  if (FBars->Tracking()) {
    FBars->Release(false);
    return;
  }
  FSelecting = false;
  TCustomEdit::WMLButtonUp(Message);
}

void TCustomMemo::WMCancelMode(TMessage& Message) {
  // A bar drag is ended with true here and with false when the button is released normally.
  if (FBars->Tracking()) FBars->Release(true);
  FSelecting = false;
  TCustomEdit::WMCancelMode(Message);
}

void TCustomMemo::WMVScroll(TMessage& Message) {
  const Integer page = std::max(1, VisibleRows() - 1);
  switch (Message.ScrollCode()) {
    case SB_LINEUP: SetTopRow(FTopRow - 1); break;
    case SB_LINEDOWN: SetTopRow(FTopRow + 1); break;
    case SB_PAGEUP: SetTopRow(FTopRow - page); break;
    case SB_PAGEDOWN: SetTopRow(FTopRow + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // Positions past 16 bits come from the bar itself.
      const Int64 tracked = FBars->TrackPosition();
      const Word pos = static_cast<Word>(Message.ScrollPos());
      // The message carries only the low 16 bits of the position. If they agree with the bar's
      // own, that one is used in full: a message with 4464 and a bar at 70000 mean row 70000.
      // Otherwise the message's value stands.
      SetTopRow(static_cast<Word>(tracked) == pos ? static_cast<Integer>(tracked) : pos);
      break;
    }
    case SB_TOP: SetTopRow(0); break;
    // One past the last row; SetTopRow clamps it to the last full page.
    case SB_BOTTOM: SetTopRow(RowCount()); break;
    default: break;
  }
}

void TCustomMemo::WMHScroll(TMessage& Message) {
  // Sideways a line step is one average character and a page is the width of the text area.
  const Integer step = std::max(1, measure().TextMetrics().tmAveCharWidth);
  switch (Message.ScrollCode()) {
    case SB_LINELEFT: setHScroll(FHScroll - step); break;
    case SB_LINERIGHT: setHScroll(FHScroll + step); break;
    case SB_PAGELEFT: setHScroll(FHScroll - textWidth()); break;
    case SB_PAGERIGHT: setHScroll(FHScroll + textWidth()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      const Int64 tracked = FBars->TrackPosition();
      const Word pos = static_cast<Word>(Message.ScrollPos());
      setHScroll(static_cast<Word>(tracked) == pos ? static_cast<Integer>(tracked) : pos);
      break;
    }
    case SB_TOP: setHScroll(0); break;
    case SB_BOTTOM: setHScroll(maxHScroll()); break;
    default: break;
  }
}

void TCustomMemo::WMMouseWheel(TMessage& Message) {
  // Fine-grained wheels send parts of a notch, which are added up until a whole one is there. Two
  // turns of 60 scroll at the second, as WHEEL_DELTA is 120, and -150 gives one notch down with
  // -30 kept. A positive delta scrolls up, hence the minus below.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  const Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  const Integer before = FTopRow;
  if (notches != 0) SetTopRow(FTopRow - notches * kWheelRows);
  // At either end the wheel goes on to the parent, which may scroll.
  Message.Result = notches == 0 || FTopRow != before ? 1 : 0;
}

// ---- form files ----

const TPropertyTable* TMemo::OwnPublishedProperties() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const TPropertyTable t = [] {
    TPropertyTable r{};
    // The edit's properties less those a memo does not publish: its text is its Lines.
    for (TPropInfo& p : EditProperties())
      if (p.Name != "AutoSelect" && p.Name != "AutoSize" && p.Name != "CharCase" && p.Name != "PasswordChar" && p.Name != "Text")
        r.Props.push_back(std::move(p));
    r.Props.push_back(Prop("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment, Default(taLeftJustify)));
    // Has no setter: the getter hands out the memo's own string list, and a change to the lines is
    // made in that object.
    r.Props.push_back(Prop("Lines", [](TCustomMemo* M) { return M->Lines(); }, nullptr));
    r.Props.push_back(Prop("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, Default(ssNone)));
    r.Props.push_back(Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns, Default(true)));
    r.Props.push_back(Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs, Default(false)));
    r.Props.push_back(Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, Default(true)));
    return r;
  }();
  return &t;
}

}  // namespace vcl
