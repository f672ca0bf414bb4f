// The multi-line edit: a list of lines with word wrap, scroll bars, a caret and a selection that
// run across lines, the keyboard and clipboard of the single-line edit, and Lines as form files
// carry them. Layout is kept per line, so a memo of a hundred thousand lines paints and edits
// only what changes and what shows.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlScrollBars.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

constexpr UINT EM_GETSEL = 0x00B0;               // WParam, LParam: DWORD* start and end (or 0)
constexpr UINT EM_SETSEL = 0x00B1;               // WParam start, LParam end (-1: the end)
constexpr UINT EM_LINESCROLL = 0x00B6;           // WParam columns, LParam lines
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;            // WParam line (-1: the caret's); result: its first character
constexpr UINT EM_LINELENGTH = 0x00C1;           // WParam a character index; result: the length of its line
constexpr UINT EM_REPLACESEL = 0x00C2;           // LParam text
constexpr UINT EM_LINEFROMCHAR = 0x00C9;         // WParam character index (-1: the caret's)
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;

class TCustomMemo;

// The memo's Lines: each string one line of the text. A last empty line (the text ending in a
// line break) is not counted, so Add after Add writes one line each.
class TMemoStrings : public TStrings {
  VCL_CLASS(TMemoStrings, TStrings)
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  AnsiString Text() const override;
  void SetText(const AnsiString& Value) override;

 protected:
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const AnsiString& S) override;
  void SetUpdateState(bool Updating) override;

 private:
  TCustomMemo* FMemo;
};

// A place in the text: line and column (characters from the line's start).
struct TMemoPos {
  Integer Line = 0;
  Integer Col = 0;
  friend bool operator==(const TMemoPos& a, const TMemoPos& b) { return a.Line == b.Line && a.Col == b.Col; }
  friend bool operator<(const TMemoPos& a, const TMemoPos& b) { return a.Line != b.Line ? a.Line < b.Line : a.Col < b.Col; }
};

class TCustomMemo : public TCustomEdit {
  VCL_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* Lines() const { return FLinesObj.get(); }
  void SetLines(TStrings* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  // The caret: X the column, Y the line.
  TPoint CaretPos() const { return TPoint{FCaret.Col, FCaret.Line}; }
  void SetCaretPos(TPoint Value);
  // Character indexes count a line break as two characters, as the text holds them.
  Integer SelStart() const override;
  void SetSelStart(Integer Value) override;
  Integer SelLength() const override;
  void SetSelLength(Integer Value) override;
  AnsiString SelText() const override;
  void SetSelText(const AnsiString& Value) override;
  void SelectAll() override;
  void ClearSelection() override;
  bool CanUndo() const override { return FUndo.Valid; }
  void Undo() override;
  void ClearUndo() override { FUndo.Valid = false; }

  AnsiString GetText() const override;
  Integer LineCount() const { return static_cast<Integer>(FLines.size()); }
  // The first visual row in view (a wrapped line takes several) and how many fit.
  Integer TopRow() const { return FTopRow; }
  void SetTopRow(Integer Value);
  Integer VisibleRows() const;
  Integer RowCount();
  Integer RowHeight();
  // The place nearest a client point.
  TMemoPos PosAt(Integer X, Integer Y);
  // Scrolls so the caret shows.
  void ScrollCaret();

  TRect NonClientInsets() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

 protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void DefaultHandler(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetText(TMessage& Message) override;
  void WMPaint(TMessage& Message) override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void WMCut(TMessage& Message) override;
  void WMCopy(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void WMClear(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void Loaded() override;

 private:
  struct TUndo {
    bool Valid = false;
    TMemoPos At;
    AnsiString Removed;
    AnsiString Inserted;
  };
  // Replaces [From, To) by S (line breaks in S split lines); returns where S ends.
  TMemoPos replaceRange(TMemoPos From, TMemoPos To, const AnsiString& S);
  // What the user does to the selection: typing, pasting, deleting (read-only, MaxLength and
  // CharCase apply; undo remembers it; OnChange fires).
  void userReplace(const AnsiString& S);
  // A change made by the program through Lines or Text: OnChange fires unless lines are being
  // loaded or updated in a batch.
  void programChanged();
  void setCaret(TMemoPos P, bool Extend, bool KeepX = false);
  TMemoPos clampPos(TMemoPos P) const;
  TMemoPos selFrom() const { return FAnchor < FCaret ? FAnchor : FCaret; }
  TMemoPos selTo() const { return FAnchor < FCaret ? FCaret : FAnchor; }
  Integer indexOf(TMemoPos P) const;
  TMemoPos posOfIndex(Integer Index) const;
  AnsiString textBetween(TMemoPos From, TMemoPos To) const;
  Integer totalLength() const;
  TMemoPos wordStartOf(TMemoPos P) const;
  TMemoPos wordEndOf(TMemoPos P) const;

  // ---- layout ----
  TCanvas& measure();
  Integer textWidth() const;  // the width rows are wrapped to
  void invalidateLayout();
  void lineChanged(Integer Line);
  void linesInserted(Integer Line, Integer Count);
  void linesDeleted(Integer Line, Integer Count);
  void ensureLayout();
  // Where each visual row of the line starts (one row, at 0, without word wrap).
  std::vector<Integer> rowStarts(Integer Line);
  // The x of every character boundary of Text[From, To), tabs expanded, from 0.
  std::vector<Integer> xsOf(const AnsiString& Text, Integer From, Integer To);
  Integer rowOfLine(Integer Line);
  void rowToLine(Integer Row, Integer& Line, Integer& RowInLine);
  // The visual row and the x (in text coordinates) of a place.
  void locate(TMemoPos P, Integer& Row, Integer& X);
  Integer rowOffset(Integer RowWidth) const;  // the alignment's offset for a row that wide
  TWindowScrollBars::TBarInfo barInfo(int Kind);
  bool vertBar() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }
  bool horzBar() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
  void setHScroll(Integer Value);
  Integer maxHScroll();

  std::unique_ptr<TMemoStrings> FLinesObj;
  std::vector<AnsiString> FLines{AnsiString()};
  TMemoPos FCaret, FAnchor;
  Integer FPreferredX = -1;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
  Integer FTopRow = 0;
  Integer FHScroll = 0;
  Integer FWheelDelta = 0;
  Integer FUpdating = 0;
  bool FChangedInUpdate = false;
  bool FSelecting = false;
  TUndo FUndo;
  // Per line: its visual rows (0: not measured) and its width in pixels (-1: not measured).
  std::vector<Integer> FLineRows;
  std::vector<Integer> FLineWidth;
  // First visual row of each line, rebuilt from FLineRows when a line's count changes.
  std::vector<Integer> FRowStart;
  bool FRowsDirty = true;
  Integer FMaxWidth = 0;
  bool FWidthDirty = true;
  Integer FLayoutWidth = -1;
  std::unique_ptr<TBitmap> FMeasure;
  std::unique_ptr<TWindowScrollBars> FBars;
};

class TMemo : public TCustomMemo {
  VCL_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

}  // namespace vcl
