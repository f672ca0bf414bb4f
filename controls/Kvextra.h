// Small display and input components: a label whose caption is made from a value and a format,
// a block meter, an image that reports its own drag gestures, a scroll box that follows the thumb
// while it is dragged, and a combo box that colours itself while focused and finds items by text.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace Kvextra {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Extended;
using vcl::Longint;
using vcl::Smallint;
using vcl::TColor;
using vcl::TDateTime;

// ---- formatted label ----

enum TLFormat : Byte {
  lfoText, lfoReal, lfoInteger, lfoDollar, lfoPercent, lfoPctNoSign, lfoDate, lfoFullDate, lfoTime, lfoCheckbox
};
VCL_ENUM_NAMES(TLFormat, "lfoText", "lfoReal", "lfoInteger", "lfoDollar", "lfoPercent", "lfoPctNoSign", "lfoDate",
               "lfoFullDate", "lfoTime", "lfoCheckbox")

// Raised by TrueRound when the rounded value leaves the 32-bit range; FormatNum catches it.
using vcl::Exception;
VCL_DECLARE_EXCEPTION(ERoundOverflow, Exception);

class TkvLabel : public vcl::TCustomLabel {
  VCL_CLASS(TkvLabel, vcl::TCustomLabel)
 public:
  explicit TkvLabel(vcl::TComponent* AOwner);

  void Loaded() override;
  // A renamed label being designed shows its new name at once.
  void SetName(const AnsiString& NewName) override;
  // Sets the caption, and the alignment while AutoAlign is on, from the format and the value.
  void MakeCaption();
  // The number text of a value: scaled for percentages, rounded when AutoRound is on (falling
  // back to the plain value when that overflows), then formatted with Digits significant digits
  // and Decimals decimals. Turns a Digits of 0 into 15 for good.
  AnsiString FormatNum(TLFormat F, Extended X);
  // TrueRound(X * 10^N) / 10^N.
  static Extended RoundDigits(Smallint Places, Extended Value);
  // Halves away from zero; raises ERoundOverflow outside the 32-bit range.
  static Longint TrueRound(Extended Value);
  // Raises ERoundOverflow when the power does not fit the extended range.
  static Extended Pow10(Extended Exponent);

  TLFormat Format() const { return FFormat; }
  void SetFormat(TLFormat Value);
  // The label's own Text property. It takes the place of the control's caption setter, so a
  // caption set from outside becomes the text that lfoText shows; the caption itself is always
  // made by MakeCaption.
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& Value) override;
  Extended Value() const { return FValue; }
  void SetValue(Extended Value);
  TDateTime GetDate() const { return static_cast<TDateTime>(FValue); }
  TDateTime Date() const { return GetDate(); }
  void SetDate(TDateTime Value);
  Smallint Decimals() const { return FDecimals; }
  void SetDecimals(Smallint Value);
  Smallint Digits() const { return FDigits; }
  void SetDigits(Smallint Value);
  bool ShowZero() const { return FShowZero; }
  void SetShowZero(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool AutoAlign() const { return FAutoAlign; }
  void SetAutoAlign(bool Value);
  bool AutoRound() const { return FAutoRound; }
  void SetAutoRound(bool Value);
  // Whether Font goes to the form file: only when it differs from Courier New 11, black, plain.
  bool StoreFont() const;

  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  TLFormat FFormat = lfoText;
  AnsiString FText;
  Extended FValue = 0;
  Smallint FDecimals = 2;
  Smallint FDigits = 8;
  bool FShowZero = false;
  bool FChecked = false;
  bool FAutoAlign = true;
  bool FAutoRound = true;
  // Value was read from the form file being loaded, so a Date in the same file is ignored.
  bool FValueStreamed = false;
};

// ---- meter ----

class TkvMeter : public vcl::TGraphicControl {
  VCL_CLASS(TkvMeter, vcl::TGraphicControl)
 public:
  explicit TkvMeter(vcl::TComponent* AOwner);

  Byte Percent() const { return FPercent; }
  // A new value is painted at once, without waiting for the next repaint.
  void SetPercent(Byte Value);
  vcl::TPanelBevel Style() const { return FStyle; }
  void SetStyle(vcl::TPanelBevel Value);
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor Value);
  // How many blocks a width and a percentage give (a Percent above 100 gives more than fit).
  static Smallint BlockCount(Longint Width, Byte Percent);

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  Byte FPercent = 0;
  vcl::TPanelBevel FStyle = vcl::bvLowered;
  TColor FBGColor = vcl::clBtnFace;
};

// ---- drag image ----

using TNewMouseEvent = std::function<void(vcl::TObject* Sender, Longint X, Longint Y)>;

class TkvDragImage : public vcl::TImage {
  VCL_CLASS(TkvDragImage, vcl::TImage)
 public:
  explicit TkvDragImage(vcl::TComponent* AOwner);

  Longint DownX() const { return FDownX; }
  Longint DownY() const { return FDownY; }
  bool IsMouseDown() const { return FMouseDown; }
  bool IsDragging() const { return FDragging; }

  TNewMouseEvent OnNewClick;
  TNewMouseEvent OnNewBeginDrag;
  TNewMouseEvent OnNewDrag;
  TNewMouseEvent OnNewEndDrag;

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void WMLButtonDown(vcl::TMessage& Message) override;
  void WMLButtonUp(vcl::TMessage& Message) override;
  void WMMouseMove(vcl::TMessage& Message) override;

 private:
  Longint FDownX = 0;
  Longint FDownY = 0;
  bool FMouseDown = false;
  bool FDragging = false;
};

// ---- scroll box ----

class TkvScrollBox : public vcl::TScrollBox {
  VCL_CLASS(TkvScrollBox, vcl::TScrollBox)
 public:
  explicit TkvScrollBox(vcl::TComponent* AOwner) : vcl::TScrollBox(AOwner) {}

  // Raised for every scroll message, before the box moves.
  vcl::TNotifyEvent OnScroll;

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void WMHScroll(vcl::TMessage& Message) override;
  void WMVScroll(vcl::TMessage& Message) override;
};

// ---- locating combo box ----

enum TLocator : Byte { loNone, loFill };
VCL_ENUM_NAMES(TLocator, "loNone", "loFill")

class TkvComboBox : public vcl::TComboBox {
  VCL_CLASS(TkvComboBox, vcl::TComboBox)
 public:
  explicit TkvComboBox(vcl::TComponent* AOwner);

  void Loaded() override;
  // Selects the first item equal to S (case-sensitive); without a match nothing changes.
  void IndexByString(const AnsiString& S);

  TLocator Locator() const { return FLocator; }
  void SetLocator(TLocator Value) { FLocator = Value; }
  TColor LocColor() const { return FLocColor; }
  void SetLocColor(TColor Value) { FLocColor = Value; }
  TColor SavedColor() const { return FSavedColor; }

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void CMEnter(vcl::TMessage& Message) override;
  void CMExit(vcl::TMessage& Message) override;

 private:
  TLocator FLocator = loNone;
  TColor FLocColor = vcl::clAqua;
  // A box built in code never passes Loaded; it keeps the colour it had when created.
  TColor FSavedColor;
};

void Register();

}  // namespace Kvextra
