// The super check box: a windowed check box that draws its own square box (cross or tick) or round
// box (dot) in free colours, can size itself to its caption, behaves like a radio button among the
// boxes of its group on the same parent, and can light up its face while it has the focus.
#pragma once

#include "platform/controls/Forms.h"

namespace Kvcheck {

using vcl::AnsiString;
using vcl::Integer;
using vcl::Smallint;
using vcl::TColor;

enum TCheckStyle { csSquareX, csSquareCheck, csRound };
VCL_ENUM_NAMES(TCheckStyle, "csSquareX", "csSquareCheck", "csRound")
enum TLocator { loNone, loFill };
VCL_ENUM_NAMES(TLocator, "loNone", "loFill")

// The caption as it is measured: single ampersands dropped, a doubled one kept once.
AnsiString StripAmpersands(const AnsiString& S);

class TkvSuperCheck : public vcl::TCustomControl {
  VCL_CLASS(TkvSuperCheck, vcl::TCustomControl)
 public:
  explicit TkvSuperCheck(vcl::TComponent* AOwner);

  vcl::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(vcl::TAlignment Value);
  TColor ColorFace() const { return FColorFace; }
  void SetColorFace(TColor Value);
  TColor ColorCheck() const { return FColorCheck; }
  void SetColorCheck(TColor Value);
  TCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TCheckStyle Value);
  Smallint GroupID() const { return FGroupID; }
  void SetGroupID(Smallint Value);
  bool GroupCanUnChk() const { return FGroupCanUnChk; }
  void SetGroupCanUnChk(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool AutoSizeText() const { return FAutoSizeText; }
  void SetAutoSizeText(bool Value);
  bool AutoSizeBox() const { return FAutoSizeBox; }
  void SetAutoSizeBox(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  TLocator Locator() const { return FLocator; }
  void SetLocator(TLocator Value) { FLocator = Value; }
  TColor LocColor() const { return FLocColor; }
  void SetLocColor(TColor Value) { FLocColor = Value; }
  TColor NormalFace() const { return FNormalFace; }

  void DrawCaption();
  void DrawSquare();
  void DrawRound();
  void Click() override;
  void Invalidate() override;
  void Loaded() override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void KeyPress(vcl::Char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void CMEnabledChanged(vcl::TMessage& Message) override;
  void CMDialogChar(vcl::TMessage& Message) override;
  void CMTextChanged(vcl::TMessage& Message) override;
  void CMFontChanged(vcl::TMessage& Message) override;

 private:
  void uncheckGroup();
  // The box's rectangle (Algorithms of DrawSquare, step 1-2; round boxes start one pixel lower).
  vcl::TRect boxRect(bool Round) const;

  vcl::TAlignment FAlignment = vcl::taRightJustify;
  TColor FColorFace = vcl::clWhite;
  TColor FColorCheck = vcl::clBlack;
  TCheckStyle FCheckStyle = csSquareX;
  Smallint FGroupID = 0;
  bool FGroupCanUnChk = true;
  bool FChecked = false;
  bool FAutoSizeText = true;
  bool FAutoSizeBox = false;
  bool FAutoCheck = false;
  TLocator FLocator = loNone;
  TColor FLocColor = 0x00FFFF00;
  TColor FNormalFace = vcl::clWhite;
};

void Register();

}  // namespace Kvcheck
