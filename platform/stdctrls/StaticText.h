// The static text: a label with a window of its own, so it sits above graphic controls, can take
// a border (none, a single line, or sunken) and is clipped like any window. Its accelerator
// focuses FocusControl; AutoSize fits the window to the text and the border.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
VCL_ENUM_NAMES(TStaticBorderStyle, "sbsNone", "sbsSingle", "sbsSunken")

class TStaticText : public TCustomControl {
  VCL_CLASS(TStaticText, TCustomControl)
 public:
  explicit TStaticText(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The text's box inside the border, in client pixels.
  TRect TextRect() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void Loaded() override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

 private:
  Integer borderWidth() const { return FBorderStyle == sbsNone ? 0 : 1; }
  void adjustBounds();
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TStaticBorderStyle FBorderStyle = sbsNone;
  TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
};

}  // namespace vcl
