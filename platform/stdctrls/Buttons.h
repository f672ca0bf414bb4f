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

}  // namespace vcl
