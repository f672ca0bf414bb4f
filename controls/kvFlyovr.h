// The fly-over button: a flat toolbar button without a window that raises its frame while the
// mouse is over it, sinks while pressed, can latch down as one of a radio group, pop up its menu
// under itself, repeat an event while held, and close a modal form with its result.
#pragma once

#include <memory>

#include "platform/controls/Timer.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Menus.h"

namespace kvFlyovr {

using vcl::AnsiString;
using vcl::Integer;
using vcl::Smallint;
using vcl::TColor;

enum TButtonState { bsActive, bsInActive, bsDisabled, bsDown, bsGroupDown };
VCL_ENUM_NAMES(TButtonState, "bsActive", "bsInActive", "bsDisabled", "bsDown", "bsGroupDown")

// The caption as it is measured: single ampersands dropped, a doubled one kept once.
AnsiString StripAmpersands(const AnsiString& S);
// Draws Glyph at (X, Y) leaving the canvas unchanged where the glyph has colour C.
void DrawTransparent(vcl::TCanvas* Canvas, Integer X, Integer Y, TColor C, vcl::TBitmap* Glyph);

class TkvFlyOverButton : public vcl::TGraphicControl {
  VCL_CLASS(TkvFlyOverButton, vcl::TGraphicControl)
 public:
  explicit TkvFlyOverButton(vcl::TComponent* AOwner);
  ~TkvFlyOverButton() override;

  vcl::TBitmap* GlyphActive() const { return FGlyphs[0].get(); }
  vcl::TBitmap* GlyphInActive() const { return FGlyphs[1].get(); }
  vcl::TBitmap* GlyphDisabled() const { return FGlyphs[2].get(); }
  // Index 1, 2, 3: active, inactive, disabled.
  void SetGlyph(Integer Index, vcl::TBitmap* Value);
  void SetGlyphActive(vcl::TBitmap* Value) { SetGlyph(1, Value); }
  void SetGlyphInActive(vcl::TBitmap* Value) { SetGlyph(2, Value); }
  void SetGlyphDisabled(vcl::TBitmap* Value) { SetGlyph(3, Value); }
  Smallint Spacing() const { return FSpacing; }
  void SetSpacing(Smallint Value);
  Smallint Margin() const { return FMargin; }
  void SetMargin(Smallint Value);
  vcl::TButtonLayout Layout() const { return FLayout; }
  void SetLayout(vcl::TButtonLayout Value);
  bool AutoPopMenu() const { return FAutoPopMenu; }
  void SetAutoPopMenu(bool Value) { FAutoPopMenu = Value; }
  bool AutoClear() const { return FAutoClear; }
  void SetAutoClear(bool Value) { FAutoClear = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  bool AlwaysActive() const { return FAlwaysActive; }
  void SetAlwaysActive(bool Value) { FAlwaysActive = Value; }
  Smallint GroupID() const { return FGroupID; }
  void SetGroupID(Smallint Value);
  bool GroupAllowUp() const { return FGroupAllowUp; }
  void SetGroupAllowUp(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  vcl::TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(vcl::TModalResult Value) { FModalResult = Value; }

  TButtonState State() const { return FState; }
  void SetState(TButtonState Value);
  bool MouseInside() const { return FMouseInside; }
  bool PopupShowing() const { return FPopupShowing; }
  vcl::TTimer* HoldTimer() const { return FHoldTimer; }

  vcl::TBitmap* ValidGlyph(char Kind) const;
  void CalcRect(vcl::TRect& GlyphRect, vcl::TRect& TextRect) const;
  void DrawButton(vcl::TCanvas* Canvas);
  void DrawFrame(bool Down);
  void ClearFrame();
  void Popup();
  void TimerFlag(vcl::TObject* Sender);
  void Click() override;
  void Invalidate() override;
  void Loaded() override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnFlyOver;
  vcl::TNotifyEvent OnPopup;
  vcl::TNotifyEvent OnHoldDown;

 protected:
  void Paint() override;
  void CMMouseEnter(vcl::TMessage& Message) override;
  void CMMouseLeave(vcl::TMessage& Message) override;
  void WMLButtonDown(vcl::TMessage& Message) override;
  void WMLButtonUp(vcl::TMessage& Message) override;
  void CMDialogKey(vcl::TMessage& Message) override;
  void CMDialogChar(vcl::TMessage& Message) override;
  void CMTextChanged(vcl::TMessage& Message) override;
  void CMFontChanged(vcl::TMessage& Message) override;

 private:
  // Paints on the control now, outside a paint message (the looks that are not repainted).
  template <typename F>
  void paintNow(F&& Draw);
  void drawFrameOn(vcl::TCanvas* C, bool Down, bool Clear);
  void freeHoldTimer();

  std::unique_ptr<vcl::TBitmap> FGlyphs[3];
  Smallint FSpacing = 2;
  Smallint FMargin = 2;
  vcl::TButtonLayout FLayout = vcl::blGlyphTop;
  bool FAutoPopMenu = false;
  bool FAutoClear = true;
  bool FTransparent = false;
  bool FAlwaysActive = false;
  Smallint FGroupID = 0;
  bool FGroupAllowUp = true;
  bool FCancel = false;
  bool FDefault = false;
  vcl::TModalResult FModalResult = 0;
  TButtonState FState = bsInActive;
  bool FMouseInside = false;
  bool FPopupShowing = false;
  vcl::TTimer* FHoldTimer = nullptr;
};

void Register();

}  // namespace kvFlyovr
