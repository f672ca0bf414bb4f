// Push buttons with a picture: TBitBtn draws a glyph beside, above or below its caption, and its
// Kind gives the standard buttons of dialogs (OK, Cancel, Yes, No, ...) their caption, result and
// picture in one property.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
VCL_ENUM_NAMES(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
               "bkRetry", "bkIgnore", "bkAll")
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VCL_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
using TNumGlyphs = Integer;

// The picture a kind of button shows (18 by 18, olive where it is transparent); empty for bkCustom.
std::unique_ptr<TBitmap> BitBtnGlyph(TBitBtnKind Kind);
AnsiString BitBtnCaption(TBitBtnKind Kind);
TModalResult BitBtnModalResult(TBitBtnKind Kind);

// Where a button's glyph and caption go in a client area of ClientSize: both centred across the
// layout direction; along it Margin pixels from the edge to the glyph (-1 centres the pair) and
// Spacing pixels between them (-1 spreads them evenly).
void CalcButtonLayout(TFont* Font, const AnsiString& Caption, TSize ClientSize, TSize Glyph, TButtonLayout Layout,
                      Integer Margin, Integer Spacing, TPoint& GlyphPos, TRect& TextRect);
// Draws image 0 (up), 1 (disabled), 2 (clicked) of a strip of NumGlyphs images, transparent where
// the strip's lower-left colour is; a disabled button without its own image gets an embossed one.
void DrawButtonGlyph(TCanvas* C, TBitmap& Glyph, TNumGlyphs NumGlyphs, TPoint At, bool Enabled, bool Down);

class TBitBtn : public TButton {
  VCL_CLASS(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // A kind stays while the button keeps what the kind set: changing its default or cancel role,
  // its result or its glyph makes it bkCustom.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind Value);
  // The glyph's images side by side, NumGlyphs of them: up, disabled, clicked, down. Its lower-left
  // pixel gives the transparent colour.
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels from the edge to the glyph; -1 centres glyph and caption together.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  // Pixels between glyph and caption; -1 spreads them evenly.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);

  // Where the glyph and the caption go in a client area of Size (the layout rules above).
  void CalcLayout(TSize ClientSize, TPoint& GlyphPos, TRect& TextRect);
  // bkClose closes the form.
  void Click() override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void DrawButton(TCanvas* Canvas, const TRect& Face, bool Down) override;

 private:
  bool isCustom() const { return Kind() == bkCustom; }
  bool isCustomCaption() const { return Kind() == bkCustom || Caption() != BitBtnCaption(FKind); }
  TSize glyphSize() const;
  void drawGlyph(TCanvas* C, TPoint At, bool Down);

  TBitBtnKind FKind = bkCustom;
  std::unique_ptr<TBitmap> FGlyph;
  bool FModifiedGlyph = false;
  bool FSettingKind = false;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
};

// A windowless tool button. Pressed it draws sunken until the mouse is released over it; with a
// GroupIndex it latches down and releases the other down button of its group on the same parent
// (AllowAllUp lets the last one come up again). Flat buttons show their frame only under the mouse.
class TSpeedButton : public TGraphicControl {
  VCL_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // A flat transparent button shows its parent through the face; others paint the face.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Whether the button draws sunken now (held under the mouse, or latched down).
  bool Pressed() const { return FPressed || FDown; }

  void Click() override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

 private:
  // Releases the other down buttons of the group on the same parent.
  void releaseGroup();
  void updateOpaque();

  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  Integer FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFlat = false;
  bool FTransparent = true;
  bool FPressed = false;   // the left button went down on it and is still held over it
  bool FTracking = false;  // the left button went down on it and is still held
  bool FMouseInside = false;
};

}  // namespace vcl
