// The formatted edit: a masked edit that holds free text, a number in one of five number formats,
// a date or time, or text typed into a fixed mask (telephone, social security number, ZIP code,
// or a mask of the program's). Idle it shows the display text of its value; focused, the
// editable text; Enter moves on to the next control and reads the number back.
#pragma once

#include <bitset>

#include "platform/classes/TypInfo.h"
#include "platform/stdctrls/Mask.h"
#include "platform/system/FloatCodec.h"

namespace kvEdit {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Extended;
using vcl::Longint;
using vcl::Shortint;
using vcl::Smallint;
using vcl::TColor;
using vcl::TDateTime;

enum TFormat : Byte {
  foText, foReal, foInteger, foDollar, foPercent, foPctNS, foDate, foFullDate, foTime, foMTime, foPhone, foSocial,
  foZipCode, foPhoneExt, foCustom
};
VCL_ENUM_NAMES(TFormat, "foText", "foReal", "foInteger", "foDollar", "foPercent", "foPctNS", "foDate", "foFullDate",
               "foTime", "foMTime", "foPhone", "foSocial", "foZipCode", "foPhoneExt", "foCustom")

enum TLocator : Byte { loNone, loFill };
VCL_ENUM_NAMES(TLocator, "loNone", "loFill")

// A set of byte characters.
using TSetOfChar = std::bitset<256>;
TSetOfChar CharSet(const AnsiString& Members);
// The characters of S that belong to Chars, in their order.
AnsiString KeepChars(const AnsiString& S, const TSetOfChar& Chars);

// The input mask each format installs (foCustom takes CustomMask instead; the others none).
AnsiString FormatMask(TFormat Format);

class TkvSuperEdit : public vcl::TCustomMaskEdit {
  VCL_CLASS(TkvSuperEdit, vcl::TCustomMaskEdit)
 public:
  explicit TkvSuperEdit(vcl::TComponent* AOwner);
  ~TkvSuperEdit() override;

  // ---- the formatting core ----
  // Number formats: the display text of Value, and the font colour of its sign.
  void FormatNum();
  // Number formats: the text as editable digits ("-", "." and "0".."9" only).
  void UnFormatNum();
  // Date formats: the display text of Value.
  void FormatDate();
  // The mask of the format and, with AutoAlign, its alignment.
  void UpdateMask();
  // The eight read-only conversions.
  void UpdateConv();
  // Number formats read the number back from the text; every format is then shown formatted.
  void Validate();
  // Half away from zero at Digits decimals; raises vcl::EInvalidOp when the scaled value leaves
  // the 32-bit range.
  static Extended RoundDigits(Smallint Digits, Extended X);
  static Longint TrueRound(Extended X);
  static Extended Pow10(Extended X);
  // The text with the mask taken off for the reading.
  AnsiString GetRawText();

  // ---- properties ----
  vcl::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(vcl::TAlignment Value);
  bool AutoAlign() const { return FAutoAlign; }
  void SetAutoAlign(bool Value);
  TFormat Format() const { return FFormat; }
  void SetFormat(TFormat Value);
  Extended Value() const { return FValue; }
  void SetValue(Extended Value);
  Extended MinValue() const { return FMinValue; }
  void SetMinValue(Extended Value);
  Extended MaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended Value);
  bool RoundValue() const { return FRoundValue; }
  void SetRoundValue(bool Value);
  Smallint Decimals() const { return FDecimals; }
  void SetDecimals(Smallint Value);
  Smallint Digits() const { return FDigits; }
  void SetDigits(Smallint Value);
  bool ShowZero() const { return FShowZero; }
  void SetShowZero(bool Value);
  bool ShowGray() const { return FShowGray; }
  void SetShowGray(bool Value);
  Smallint Epoch() const { return FEpoch; }
  void SetEpoch(Smallint Value) { FEpoch = Value; }
  TLocator Locator() const { return FLocator; }
  void SetLocator(TLocator Value) { FLocator = Value; }
  TColor LocColor() const { return FLocColor; }
  void SetLocColor(TColor Value) { FLocColor = Value; }
  const AnsiString& CustomMask() const { return FCustomMask; }
  void SetCustomMask(const AnsiString& Value);
  // True exactly for the number formats, from the last assignment of Format.
  bool Numeric() const { return FNumeric; }

  // ---- the read-only conversions ----
  vcl::TReal48 AsReal() const { return FAsReal; }
  float AsSingle() const { return FAsSingle; }
  double AsDouble() const { return FAsDouble; }
  Shortint AsShortint() const { return FAsShortint; }
  Smallint AsSmallint() const { return FAsSmallint; }
  Longint AsInteger() const { return FAsInteger; }
  TDateTime AsDate() const { return FAsDate; }
  TDateTime AsTime() const { return FAsTime; }

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  // Called after every change of Value; descendants hang their own work here.
  virtual void DoValue() {}
  // While on, text the edit writes itself fires no OnChange (entering and leaving).
  bool Reformatting() const { return FReformatting; }
  TColor RememberedColor() const { return FRememberedColor; }

  void Loaded() override;
  void CreateParams(vcl::TCreateParams& Params) override;
  void CreateWindowHandle(const vcl::TCreateParams& Params) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(vcl::Char& Key) override;
  void WMSetText(vcl::TMessage& Message) override;
  void WMPaint(vcl::TMessage& Message) override;
  void CMTextChanged(vcl::TMessage& Message) override;
  void CMColorChanged(vcl::TMessage& Message) override;
  void CMEnabledChanged(vcl::TMessage& Message) override;

 private:
  bool loading() const { return ComponentState().Contains(vcl::csLoading); }
  bool dateFormat() const { return FFormat >= foDate && FFormat <= foMTime; }
  // Numeric, ShowZero off and a Value of exactly 0: the text goes empty.
  void blankZero();
  TDateTime epochDate(TDateTime Date, const AnsiString& Text) const;

  vcl::TAlignment FAlignment = vcl::taLeftJustify;
  bool FAutoAlign = true;
  TFormat FFormat = foText;
  bool FNumeric = false;
  Extended FValue = 0;
  Extended FMinValue = 0;
  Extended FMaxValue = 0;
  bool FRoundValue = false;
  Smallint FDecimals = 2;
  Smallint FDigits = 8;
  bool FShowZero = false;
  bool FShowGray = true;
  Smallint FEpoch = 0;
  TLocator FLocator = loNone;
  TColor FLocColor = vcl::clAqua;
  TColor FRememberedColor = vcl::clWindow;
  bool FReformatting = false;
  AnsiString FCustomMask;

  vcl::TReal48 FAsReal{};
  float FAsSingle = 0;
  double FAsDouble = 0;
  Shortint FAsShortint = 0;
  Smallint FAsSmallint = 0;
  Longint FAsInteger = 0;
  TDateTime FAsDate = 0;
  TDateTime FAsTime = 0;
};

void Register();

}  // namespace kvEdit
