// The tab set: a row (or rows) of tabs whose captions come from a string list, with accelerator
// ampersands and glyph markers in the captions. One line scrolls under two small buttons when it
// is wider than the control; several lines hold equal-width tabs with the selected row next to the
// page. A change can be refused, and drives a bound notebook or page box, whose page names the
// tabs mirror. The component editor steps through the tabs in a designer.
#pragma once

#include <functional>
#include <memory>

#include "controls/Kvpage.h"
#include "platform/designer/DesignEditors.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Notebook.h"

namespace kvTabset {

using vcl::AnsiString;
using vcl::Char;
using vcl::Integer;
using vcl::Smallint;
using vcl::TCanvas;
using vcl::TColor;
using vcl::TRect;

enum TTabOrient { toBottom, toTop };
VCL_ENUM_NAMES(TTabOrient, "toBottom", "toTop")
enum TTabBorder { tbNone, tbLine };
VCL_ENUM_NAMES(TTabBorder, "tbNone", "tbLine")

using TTabChangedEvent = std::function<void(vcl::TObject* Sender, Integer NewTab, bool& AllowChange)>;

using vcl::Exception;
VCL_DECLARE_EXCEPTION(EIndexError, Exception);

// Captions are measured without their accelerator ampersands: an ampersand stays only when the
// next character is another one (each character is looked at in turn).
AnsiString StripAmpersands(const AnsiString& S);

// Nine glyph slots, Glyph1 to Glyph9; a slot gets its bitmap when first used and is written to a
// form file only when that bitmap is not empty.
class TGlyphList : public vcl::TPersistent {
  VCL_CLASS(TGlyphList, vcl::TPersistent)
 public:
  TGlyphList();
  ~TGlyphList() override;
  // Index 1 to 9.
  vcl::TBitmap* GetGlyph(Integer Index);
  void SetGlyph(Integer Index, vcl::TBitmap* Value);
  bool StoreGlyph(Integer Index) const;
  // The slot's bitmap, or null while the slot is empty (nothing is created).
  vcl::TBitmap* Slot(Integer Index) const;
  // Empties every slot, then copies the source's existing bitmaps into the same slots.
  void AssignGlyphs(TGlyphList* Source);
  void Assign(vcl::TPersistent* Source) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  std::unique_ptr<vcl::TBitmap> FGlyphs[9];
};

class TkvTabset : public vcl::TCustomControl {
  VCL_CLASS(TkvTabset, vcl::TCustomControl)
 public:
  explicit TkvTabset(vcl::TComponent* AOwner);
  ~TkvTabset() override;

  // ---- properties ----
  Char GlyphIdent() const { return FGlyphIdent; }
  void SetGlyphIdent(Char Value) { FGlyphIdent = Value; }
  TGlyphList* Glyphs() const { return FGlyphs.get(); }
  void SetGlyphs(TGlyphList* Value) { FGlyphs->AssignGlyphs(Value); }
  TTabOrient TabOrient() const { return FTabOrient; }
  void SetTabOrient(TTabOrient Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TColor TabColor() const { return FTabColor; }
  void SetTabColor(TColor Value);
  Integer TabHeight() const { return FTabHeight; }
  void SetTabHeight(Integer Value);
  Integer TabWidth() const { return FTabWidth; }
  void SetTabWidth(Integer Value);
  vcl::TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(vcl::TStrings* Value);
  Integer TabIndex() const { return FTabIndex; }
  // Raises EIndexError "Tabs: Index out of bounds." for an index outside -1 .. Tabs.Count - 1.
  void SetTabIndex(Integer Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  vcl::TAlignment TextAlign() const { return FTextAlign; }
  void SetTextAlign(vcl::TAlignment Value);
  TTabBorder Border() const { return FBorder; }
  void SetBorder(TTabBorder Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  vcl::TNotebook* Notebook() const { return FNotebook; }
  void SetNotebook(vcl::TNotebook* Value);
  Kvpage::TkvPageBox* Pagebox() const { return FPagebox; }
  void SetPageBox(Kvpage::TkvPageBox* Value);
  void SetPagebox(Kvpage::TkvPageBox* Value) { SetPageBox(Value); }

  Smallint ScrollOffset() const { return FScrollOffset; }
  vcl::TSpeedButton* LButton() const { return FLButton; }
  vcl::TSpeedButton* RButton() const { return FRButton; }

  // ---- metrics (the canvas carries the control's font) ----
  Smallint GetTabHeight(TCanvas* Canvas, Smallint Index);
  Smallint GetTabWidth(TCanvas* Canvas, Smallint Index);
  // The unscrolled left edge of a tab in one line.
  Smallint GetTabLeft(TCanvas* Canvas, Smallint Index);
  void GetRowCount(Smallint& Rows, Smallint& SelRow, Smallint& PerRow) const;
  // Display row Row (1 = top): its first tab, how many tabs it holds and their width.
  void GetRow(Smallint Row, Smallint& First, Smallint& Count, Smallint& Width) const;
  AnsiString StripID(const AnsiString& S) const;
  // Position P (1-based) moves to the character after the next marker C, which is the result; the
  // null character when there is none.
  static Char GetNextID(Char C, const AnsiString& S, Integer& P);

  // ---- hit tests and scrolling ----
  Smallint FindSTab(Integer X);
  Smallint FindMTab(Integer X, Integer Y);
  void LClick(vcl::TObject* Sender);
  void RClick(vcl::TObject* Sender);
  // The change protocol: OnChange may refuse; a bound notebook and page box follow.
  void ChangeTab(Integer NewTab);

  // The platform's invalidation, then the page names of a bound notebook and page box.
  void Invalidate() override;
  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  TTabChangedEvent OnChange;

 protected:
  void Paint() override;
  // Draws one tab in the rectangle given; the selected tab has been moved and enlarged already.
  virtual void DrawTab(TCanvas* Canvas, bool Selected, const AnsiString& S, Integer L, Integer T, Integer H,
                       Integer W);
  void DrawSTab(TCanvas* Canvas, bool Selected, Smallint Index);
  void DrawMTab(TCanvas* Canvas, bool Selected, Smallint Index, Smallint Row, Smallint Pos, Smallint Width,
                Smallint Top0);
  void DrawGlyphs(const AnsiString& S, TCanvas* Canvas, const TRect& R);
  void ShowBtns();
  void HideBtns();
  void WMSize(vcl::TMessage& Message) override;
  void WMLButtonDown(vcl::TMessage& Message) override;
  void CMDialogChar(vcl::TMessage& Message) override;

 private:
  // The control's canvas with its font, for measuring outside a paint.
  TCanvas* fontCanvas();
  std::unique_ptr<vcl::TBitmap> scrollGlyph(bool Left);
  // The width the single row has for its tabs: up to the scroll buttons while they show.
  Integer tabRoom() const;
  // A single-row tab that is drawn: scrolled to, and wholly within the room.
  bool tabShown(TCanvas* C, Smallint Index);

  Char FGlyphIdent = '^';
  std::unique_ptr<TGlyphList> FGlyphs;
  TTabOrient FTabOrient = toTop;
  TColor FBackColor;
  TColor FTabColor;
  Integer FTabHeight = 20;
  Integer FTabWidth = 70;
  std::unique_ptr<vcl::TStringList> FTabs;
  Integer FTabIndex = 0;
  bool FMultiLine = false;
  vcl::TAlignment FTextAlign = vcl::taCenter;
  TTabBorder FBorder = tbLine;
  bool FAutoSize = true;
  vcl::TNotebook* FNotebook = nullptr;
  Kvpage::TkvPageBox* FPagebox = nullptr;
  Smallint FScrollOffset = 0;
  vcl::TSpeedButton* FLButton = nullptr;
  vcl::TSpeedButton* FRButton = nullptr;
};

// "&Next Tab" and "&Prev Tab", both wrapping around.
class TkvTabsetEditor : public vcl::TComponentEditor {
  VCL_CLASS(TkvTabsetEditor, vcl::TComponentEditor)
 public:
  using vcl::TComponentEditor::TComponentEditor;
  void ExecuteVerb(Integer Index) override;
  AnsiString GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 2; }
};

void Register();

}  // namespace kvTabset
