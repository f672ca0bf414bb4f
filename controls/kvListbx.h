// The column list box: one-line items split into columns at tab stops, with inline codes for
// glyphs, font styles, colours and separator lines, an optional check box per item whose states
// follow the items through every change, and the list header that draws column captions at the
// list's tab stops.
#pragma once

#include <array>
#include <memory>

#include "containers/kvDynslm.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ListBox.h"

namespace kvListbx {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Char;
using vcl::Integer;
using vcl::Longint;
using vcl::Smallint;
using vcl::TColor;
using vcl::TRect;

enum TListStyle : Byte { lsCheckbox, lsStandard };
VCL_ENUM_NAMES(TListStyle, "lsCheckbox", "lsStandard")
enum TCheckStyle : Byte { csSquareX, csSquareCheck, csThinX };
VCL_ENUM_NAMES(TCheckStyle, "csSquareX", "csSquareCheck", "csThinX")
enum TSepStyle : Byte { spNone, spVert, spHorz, spBoth };
VCL_ENUM_NAMES(TSepStyle, "spNone", "spVert", "spHorz", "spBoth")

// The colours of the text-colour codes "0".."9", "a".."f".
TColor CodeColor(Char Code);
// S without its marker-code pairs: each marker takes the character after it with it; a marker in
// the last place is text.
AnsiString StripCodes(const AnsiString& S, Char GlyphIdent, Char StyleIdent);

// Nine glyph slots, Glyph1 .. Glyph9. A slot holds no bitmap until it is first read or written;
// only slots with a non-empty bitmap are written to form files.
class TGlyphList : public vcl::TPersistent {
  VCL_CLASS(TGlyphList, vcl::TPersistent)
 public:
  TGlyphList() = default;
  ~TGlyphList() override;
  // Index 1..9 (others: null). Reading creates an empty bitmap in the slot.
  vcl::TBitmap* Glyph(Integer Index);
  // Copies Value into the slot (creating it first).
  void SetGlyph(Integer Index, vcl::TBitmap* Value);
  // The slot's bitmap when it exists and is not empty; never creates one.
  vcl::TBitmap* UsableGlyph(Integer Index) const;
  bool SlotExists(Integer Index) const;
  // Frees all nine slots, then copies every slot that exists in Source.
  void AssignGlyphs(const TGlyphList* Source);
  void Assign(vcl::TPersistent* Source) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  std::array<std::unique_ptr<vcl::TBitmap>, 9> FSlots;
};

class TkvListHeader;

// The base the list box links to: a panel that adds nothing.
class TkvCustomHeader : public vcl::TCustomPanel {
  VCL_CLASS(TkvCustomHeader, vcl::TCustomPanel)
 public:
  explicit TkvCustomHeader(vcl::TComponent* AOwner) : vcl::TCustomPanel(AOwner) {}
};

constexpr Integer kMaxTabStops = 50;

class TkvListBox : public vcl::TCustomListBox {
  VCL_CLASS(TkvListBox, vcl::TCustomListBox)
 public:
  explicit TkvListBox(vcl::TComponent* AOwner);
  ~TkvListBox() override;

  // ---- the item-text language ----
  AnsiString StripID(const AnsiString& S) const;
  // The code after the next Ident marker at or after Pos (1-based); Pos is left on that code.
  // #0 when there is none.
  Char GetNextID(Char Ident, const AnsiString& S, Integer& Pos) const;
  void GetLineFont(const AnsiString& S, vcl::TFont* Font) const;
  void GetSeperators(const AnsiString& S, bool& First, bool& Second) const;
  Integer GetLineWidth(const AnsiString& S);

  // ---- tab stops, extent, checks ----
  void UpdateTabStops();
  void UpdateHorzLine(const AnsiString& S);
  void UpdateHorzAll();
  void InitDynarray();

  // ---- columns (1-based) ----
  AnsiString Gettabtext(Integer Col, const AnsiString& S) const;
  void Exchangetabs(Integer Col1, Integer Col2, AnsiString& S) const;
  void Sortbytabstop(Integer Col);
  AnsiString ClipTabs(const AnsiString& S);

  AnsiString GetNewItems(Integer Index) const;
  AnsiString NewItems(Integer Index) const { return GetNewItems(Index); }
  bool GetChecks(Integer Index) const;
  void SetChecks(Integer Index, bool Value);
  bool Checks(Integer Index) const { return GetChecks(Index); }
  Integer GetCheckedCount() const;
  Integer CheckedCount() const { return GetCheckedCount(); }
  void CheckAll();
  void UnCheckAll();
  void DoCheck();
  void SaveChecks(const AnsiString& FileName);
  void LoadChecks(const AnsiString& FileName);
  // Writes the items without codes to the printer as text lines, under Title and a rule.
  void Print(const AnsiString& Title);

  // ---- painting steps ----
  void DrawItem(Integer Index, const TRect& Rect, vcl::TOwnerDrawState State) override;
  void DrawText(Integer Index, const TRect& Rect, vcl::TOwnerDrawState State, Integer Margin);
  void DrawCheckBox(Integer Index, const TRect& Rect, vcl::TOwnerDrawState State);
  static void DrawCtl3D(const TRect& R, vcl::TCanvas* Canvas);
  void DrawGlyphs(Integer Index, const TRect& Rect, vcl::TOwnerDrawState State, Integer Margin);
  void DrawSeparators(Integer Index, const TRect& Rect, vcl::TOwnerDrawState State, Integer Margin);

  // ---- properties ----
  bool HorzScrollBar() const { return FHorzScrollBar; }
  void SetHorzScrollBar(bool Value);
  bool TabStops() const { return FTabStops; }
  void SetTabStops(bool Value);
  vcl::TStrings* TabList() const { return FTabList.get(); }
  void SetTabList(vcl::TStrings* Value);
  bool Check3D() const { return FCheck3D; }
  void SetCheck3D(bool Value);
  TListStyle ListStyle() const { return FListStyle; }
  void SetListStyle(TListStyle Value);
  TCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TCheckStyle Value);
  Smallint CheckMargin() const { return FCheckMargin; }
  void SetCheckMargin(Smallint Value);
  bool MultiCheck() const { return FMultiCheck; }
  void SetMultiCheck(bool Value) { FMultiCheck = Value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool AutoClip() const { return FAutoClip; }
  void SetAutoClip(bool Value) { FAutoClip = Value; }
  bool AutosizeTabs() const { return FAutosizeTabs; }
  void SetAutosizeTabs(bool Value) { FAutosizeTabs = Value; }
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  Smallint ItemMargin() const { return FItemMargin; }
  void SetItemMargin(Smallint Value);
  Char GlyphIdent() const { return FGlyphIdent; }
  void SetGlyphIdent(Char Value) { FGlyphIdent = Value; }
  Char StyleIdent() const { return FStyleIdent; }
  void SetStyleIdent(Char Value) { FStyleIdent = Value; }
  TGlyphList* Glyphs() const { return FGlyphs.get(); }
  void SetGlyphs(TGlyphList* Value) { FGlyphs->AssignGlyphs(Value); }
  TkvCustomHeader* KelvListHeader() const { return FHeader; }
  void SetKelvListHeader(TkvCustomHeader* Value);
  TSepStyle Separators() const { return FSeparators; }
  void SetSeparators(TSepStyle Value);

  // The tab-stop table (pixels from the left of the item area) and its count.
  const Longint* TabTable() const { return FTabs.data(); }
  Smallint TabCount() const { return FTabCount; }
  Smallint WidestLine() const { return FWidest; }
  Smallint RememberedWidth() const { return FRememberedWidth; }
  // The check array itself (one byte per item), for whoever copies it whole.
  kvDynslm::TkvDynArray* CheckArray() const { return FChecks.get(); }

  void Invalidate() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void Loaded() override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnItemChange;

 protected:
  friend class TkvListHeader;
  void CreateParams(vcl::TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void CMFontChanged(vcl::TMessage& Message) override;
  void LBAddString(vcl::TMessage& Message) override;
  void LBInsertString(vcl::TMessage& Message) override;
  void LBDeleteString(vcl::TMessage& Message) override;
  void LBResetContent(vcl::TMessage& Message) override;
  void LBSetCurSel(vcl::TMessage& Message) override;
  void ItemsMoved(Integer From, Integer To, bool Exchanged) override;
  void ItemTextChanged(Integer Index, const AnsiString& OldText) override;
  void WMLButtonDown(vcl::TMessage& Message) override;
  void KeyPress(Char& Key) override;

 private:
  bool loading() const { return ComponentState().Contains(vcl::csLoading); }
  void fontHandling();
  void applyExtent();
  Integer margin() const { return FListStyle == lsCheckbox ? FCheckMargin : 0; }
  void setCheck(Integer Index, Byte Value);
  void tabOut(const AnsiString& Text, Integer X, Integer Y);
  // Scales the tab list from the remembered width to the new one.
  void scaleTabs(Integer NewWidth);

  bool FHorzScrollBar = false;
  TListStyle FListStyle = lsStandard;
  TCheckStyle FCheckStyle = csSquareX;
  bool FCheck3D = true;
  bool FMultiCheck = true;
  bool FAutoCheck = false;
  bool FAutoHeight = true;
  bool FAutosizeTabs = false;
  bool FAutoClip = false;
  Smallint FItemMargin = 0;
  Smallint FCheckMargin = 20;
  TSepStyle FSeparators = spNone;
  bool FTabStops = true;
  std::unique_ptr<vcl::TStringList> FTabList;
  Char FGlyphIdent = '^';
  Char FStyleIdent = '~';
  std::unique_ptr<TGlyphList> FGlyphs;
  TkvCustomHeader* FHeader = nullptr;
  std::array<Longint, kMaxTabStops> FTabs{};
  Smallint FTabCount = 0;
  Smallint FWidest = 0;
  Smallint FRememberedWidth = 0;
  std::unique_ptr<kvDynslm::TkvDynArray> FChecks;
};

using TOnClickSection = std::function<void(vcl::TObject* Sender, Integer Section)>;

class TkvListHeader : public TkvCustomHeader {
  VCL_CLASS(TkvListHeader, TkvCustomHeader)
 public:
  explicit TkvListHeader(vcl::TComponent* AOwner);
  ~TkvListHeader() override;

  void Paint() override;
  void DrawText(const TRect& R);
  void DrawGlyphs(const TRect& R);
  void DrawSection(Smallint Section);
  void Draw3D();

  bool BlackBottom() const { return FBlackBottom; }
  void SetBlackBottom(bool Value);
  Smallint PressedSection() const { return FPressed; }
  TkvListBox* ListBox() const { return FListBox; }
  static const vcl::TPropertyTable* OwnPublishedProperties();

  TOnClickSection OnClickSection;

 protected:
  friend class TkvListBox;
  void CMTextChanged(vcl::TMessage& Message) override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, Integer X, Integer Y) override;

 private:
  Integer margin() const;
  Integer tabValue(Integer I) const;
  bool FBlackBottom = true;
  Smallint FPressed = -1;
  TkvListBox* FListBox = nullptr;
};

void Register();

}  // namespace kvListbx
