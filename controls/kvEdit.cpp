#include "controls/kvEdit.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"
#include "util/Kvdates.h"

using namespace vcl;

namespace kvEdit {

TSetOfChar CharSet(const AnsiString& Members) {
  TSetOfChar s;
  // The cast maps characters above 127 to 128..255; as a negative char they would become a huge
  // index and set would throw.
  for (char c : Members) s.set(static_cast<unsigned char>(c));
  return s;
}

AnsiString KeepChars(const AnsiString& S, const TSetOfChar& Chars) {
  AnsiString r;
  for (char c : S)
    if (Chars.test(static_cast<unsigned char>(c))) r += c;
  return r;
}

AnsiString FormatMask(TFormat Format) {
  // The middle field, 1, keeps the mask's literals in the text. UpdateConv needs them, because the
  // date and time parsing and epochDate find the parts by their separators.
  switch (Format) {
    case foDate: return "!99/99/99;1; ";
    case foFullDate: return "!99/99/9999;1; ";
    case foTime: return "!99:99l;1; ";
    case foMTime: return "!99:99:99;1; ";
    case foPhone: return "!\\(999\\)999\\-9999;1; ";
    case foSocial: return "!999\\-99\\-9999;1; ";
    case foZipCode: return "!99999\\-9999;1; ";
    case foPhoneExt: return "!\\(999\\)999\\-9999 \\x9999;1; ";
    default: return "";
  }
}

namespace {

const TSetOfChar& numberChars() {
  static const TSetOfChar s = CharSet("-.0123456789");
  return s;
}

void removeAll(AnsiString& S, const AnsiString& What) {
  if (What.empty()) return;
  // The search goes on from the point of removal. An empty What is refused above because it would
  // match at the same place without end.
  for (size_t at = S.find(What); at != AnsiString::npos; at = S.find(What, at)) S.erase(at, What.size());
}

// The number of a text in editable form: "." is its decimal point whatever the locale says.
Extended readNumber(const AnsiString& Text) {
  if (FormatSettings.DecimalSeparator == '.') return Kvdates::StrToFloatDef(Text, 0);
  TFormatSettings dot = FormatSettings;
  dot.DecimalSeparator = '.';
  Extended v = 0;
  return TextToFloat(Text, v, dot) ? v : 0;
}

// The editable digits of a text, display text or typed. Display forms that keeping "-", "." and
// the digits alone would misread are taken apart first, so the sign and the magnitude survive:
// a negative amount in parentheses, a decimal separator other than ".", and the scientific
// notation of values wider than the precision.
AnsiString editableNumber(const AnsiString& S) {
  const TFormatSettings& fs = FormatSettings;
  AnsiString t = S;
  removeAll(t, fs.CurrencyString);
  // With "$" as currency string, "($1,234.50)" counts as negative and comes out as "-1234.50". A
  // text that already has a "-" is not given a second one.
  const bool parenthesised = t.find('(') != AnsiString::npos && t.find('-') == AnsiString::npos;
  if (t.find_first_of("Ee") != AnsiString::npos) {
    AnsiString n = t;
    removeAll(n, AnsiString(1, fs.ThousandSeparator));
    n = KeepChars(n, CharSet(AnsiString("-+Ee0123456789") + fs.DecimalSeparator));
    Extended v = 0;
    // "1.5E10" is written out as "15000000000". A text that merely contains an E and does not
    // parse falls through to the plain filter below.
    if (TextToFloat(n, v, fs) && std::isfinite(v)) {
      if (parenthesised) v = -v;
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.0Lf", v);
      return buf;
    }
  }
  if (fs.DecimalSeparator != '.' && t.find(fs.DecimalSeparator) != AnsiString::npos) {
    // The order matters: where "." groups thousands and "," is the decimal separator, "1.234,50"
    // must lose its "." before the "," becomes one, giving "1234.50".
    removeAll(t, AnsiString(1, fs.ThousandSeparator));
    for (char& c : t)
      if (c == fs.DecimalSeparator) c = '.';
  }
  t = KeepChars(t, numberChars());
  return parenthesised ? "-" + t : t;
}

bool allowedNumberKey(Char Key) {
  return Key == 8 || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
}

}  // namespace

// =============================================================================================

TkvSuperEdit::TkvSuperEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
}

TkvSuperEdit::~TkvSuperEdit() = default;

Extended TkvSuperEdit::Pow10(Extended X) { return std::exp(X * std::log(10.0L)); }

Longint TkvSuperEdit::TrueRound(Extended X) {
  auto trunc32 = [](Extended V) {
    Extended t = std::trunc(V);
    // Written as a negated range test so that NaN, which fails both comparisons, raises as well.
    if (!(t >= static_cast<Extended>(std::numeric_limits<Longint>::min()) &&
          t <= static_cast<Extended>(std::numeric_limits<Longint>::max())))
      throw EInvalidOp("Invalid floating point operation");
    return static_cast<Longint>(t);
  };
  const Longint whole = trunc32(X);
  // Doubling the fraction and cutting it gives 1 from .5 upwards and -1 from -.5 downwards: 2.5
  // gives 2 + 1 = 3, -2.5 gives -2 - 1 = -3, and 2.4 gives 2 + 0 = 2.
  const Longint half = trunc32((X - std::trunc(X)) * 2);
  // Added in 64 bits, because 2147483647.5 gives 2147483647 + 1, which no Longint holds; the sum
  // is checked before it is narrowed.
  const Int64 sum = static_cast<Int64>(whole) + half;
  if (sum > std::numeric_limits<Longint>::max() || sum < std::numeric_limits<Longint>::min())
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<Longint>(sum);
}

Extended TkvSuperEdit::RoundDigits(Smallint Digits, Extended X) {
  // With Digits 2, 1.237 becomes 123.7, TrueRound makes it 124, and the division gives 1.24. The
  // 32-bit step limits X to about 21 million at two decimals.
  const Extended p = Pow10(Digits);
  const Extended r = static_cast<Extended>(TrueRound(X * p)) / p;
  // A power that underflows to zero divides zero by zero: a failure like an overflow.
  if (!std::isfinite(r)) throw EInvalidOp("Invalid floating point operation");
  return r;
}

void TkvSuperEdit::blankZero() {
  if (FNumeric && !FShowZero && FValue == 0) SetText("");
}

void TkvSuperEdit::FormatNum() {
  if (loading() || !FNumeric) return;
  const bool percent = FFormat == foPercent || FFormat == foPctNS;
  // Percent formats hold the fraction and show it times 100, so 0.125 appears as 12.50 with two
  // decimals; Validate scales it back. Rounding applies to the scaled figure, so FDecimals counts
  // the decimals shown.
  const Extended scaled = percent ? FValue * 100 : FValue;
  Extended v = scaled;
  if (FRoundValue) {
    try {
      v = RoundDigits(FDecimals, scaled);
    } catch (const EMathError&) {
      v = scaled;
    }
  }
  AnsiString s;
  switch (FFormat) {
    case foReal: s = FloatToStrF(v, ffFixed, FDigits, FDecimals); break;
    case foInteger: s = FloatToStrF(v, ffFixed, FDigits, 0); break;
    case foDollar: s = FloatToStrF(v, ffCurrency, FDigits, FDecimals); break;
    case foPercent: s = FloatToStrF(v, ffFixed, FDigits, FDecimals) + "%"; break;
    case foPctNS: s = FloatToStrF(v, ffFixed, FDigits, FDecimals); break;
    default: break;
  }
  SetText(s);
  // The sign of the stored value decides, not that of the digits shown.
  Font()->SetColor(FValue < 0 ? TColor(0x000080) : TColor(0x000000));
}

void TkvSuperEdit::UnFormatNum() {
  if (!FNumeric) return;
  // An empty text may stand for a blanked zero. FormatNum brings the number back first, so that
  // editing starts from the value.
  if (Text().empty()) FormatNum();
  SetText(editableNumber(Text()));
}

void TkvSuperEdit::FormatDate() {
  if (loading() || !dateFormat()) return;
  const char* pattern = FFormat == foDate ? "MM/DD/YY" : FFormat == foFullDate ? "MM/DD/YYYY" : "hh:mm";
  SetText(FormatDateTime(pattern, static_cast<TDateTime>(FValue)));
}

void TkvSuperEdit::UpdateMask() {
  switch (FFormat) {
    case foText:
      SetEditMask("");
      if (FAutoAlign) SetAlignment(taLeftJustify);
      break;
    case foReal:
    case foInteger:
    case foDollar:
    case foPercent:
    case foPctNS:
      SetEditMask("");
      if (FAutoAlign) SetAlignment(taRightJustify);
      FormatNum();
      break;
    case foCustom: SetEditMask(FCustomMask); break;
    default:
      SetEditMask(FormatMask(FFormat));
      if (FAutoAlign) SetAlignment(taLeftJustify);
      break;
  }
}

TDateTime TkvSuperEdit::epochDate(TDateTime Date, const AnsiString& Text) const {
  // Only a year typed with two digits moves: its two digits not above Epoch put it in the 2000s.
  // The parser has already put such a year in the 1900s.
  const TFormatSettings& fs = FormatSettings;
  std::vector<AnsiString> parts(1);
  for (char c : Text) {
    if (c == fs.DateSeparator)
      parts.emplace_back();
    else if (c != ' ')
      parts.back() += c;
  }
  if (parts.size() < 3) return Date;
  char first = 'm';
  for (char c : fs.ShortDateFormat) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'd' || l == 'm' || l == 'y') {
      first = l;
      break;
    }
  }
  // The first d, m or y in the short date format tells where the year is typed: with y first it is
  // part 0, otherwise it is taken from part 2.
  const AnsiString& year = first == 'y' ? parts[0] : parts[2];
  if (year.empty() || year.size() > 2) return Date;
  Word y = 0, m = 0, d = 0;
  DecodeDate(Date, y, m, d);
  // With Epoch 30, 05/06/25 parsed as 1925 passes, as 25 is not above 30, and moves to 2025;
  // 05/06/45 stays in 1945.
  if (y < 1900 || y > 1999 || y - 1900 > FEpoch) return Date;
  TDateTime moved = Date;
  if (!TryEncodeDate(static_cast<Word>(y + 100), m, d, moved)) return Date;
  return moved + (Date - std::floor(Date));
}

void TkvSuperEdit::UpdateConv() {
  // Cleared first, so a conversion whose range test or parse fails reads 0 rather than the value
  // before.
  FAsReal = TReal48{};
  FAsSingle = 0;
  FAsDouble = 0;
  FAsShortint = 0;
  FAsSmallint = 0;
  FAsInteger = 0;
  FAsDate = 0;
  FAsTime = 0;
  if (!FNumeric && !dateFormat()) return;
  const Extended v = FValue;
  // Halves to even, whatever RoundValue says.
  const Extended r = std::nearbyint(v);
  if (v > -128 && v < 127) FAsShortint = static_cast<Shortint>(r);
  if (v > -32768 && v < 32767) FAsSmallint = static_cast<Smallint>(r);
  if (v > -2147483647.0L && v < 2147483647.0L) FAsInteger = static_cast<Longint>(r);
  if (v > -1.7E38L && v < 1.7E38L) FAsReal = ExtendedToReal48(v);
  if (v > -3.4E38L && v < 3.4E38L) FAsSingle = static_cast<float>(v);
  if (v > -1.7E308L && v < 1.7E308L) FAsDouble = static_cast<double>(v);
  const AnsiString text = Text();
  FAsDate = Kvdates::StrToDateDef(text, 0);
  if (FEpoch > 0 && FAsDate != 0) FAsDate = epochDate(FAsDate, text);
  // A seconds group left blank (foMTime shows hours and minutes) reads as no seconds.
  AnsiString time = TrimRight(text);
  if (!time.empty() && time.back() == FormatSettings.TimeSeparator) time.pop_back();
  FAsTime = Kvdates::StrToTimeDef(time, 0);
}

void TkvSuperEdit::Validate() {
  if (FNumeric) {
    // Needed before UnFormatNum: on an empty text that method would put the old FValue back, and
    // clearing the field could not set 0.
    if (Text().empty()) SetText("0");
    UnFormatNum();
    const Extended v = readNumber(Text());
    FValue = FFormat == foPercent || FFormat == foPctNS ? v * 0.01L : v;
  }
  FormatNum();
  UpdateConv();
  blankZero();
}

void TkvSuperEdit::SetValue(Extended Value) {
  if (Value == FValue) return;
  FValue = Value;
  // A bound of 0 means no bound. The upper one is applied last: limits of 5 and 10 turn 12 into 10
  // and 3 into 5.
  if (FMinValue != 0 && FValue < FMinValue) FValue = FMinValue;
  if (FMaxValue != 0 && FValue > FMaxValue) FValue = FMaxValue;
  FormatNum();
  blankZero();
  if (dateFormat()) {
    // Day 0 is 30 December 1899, so 0 stands for no date and shows as empty; midnight in the time
    // formats is blank for the same reason.
    if (FValue == 0)
      SetText("");
    else
      FormatDate();
  }
  UpdateConv();
  DoValue();
}

void TkvSuperEdit::SetMinValue(Extended Value) {
  FMinValue = Value;
  SetValue(FValue);
}

void TkvSuperEdit::SetMaxValue(Extended Value) {
  FMaxValue = Value;
  SetValue(FValue);
}

void TkvSuperEdit::SetFormat(TFormat Value) {
  FFormat = Value;
  // Relies on the order of TFormat: the number formats must stay together from foReal to foPctNS.
  // Set before the calls below, because they depend on it.
  FNumeric = Value >= foReal && Value <= foPctNS;
  blankZero();
  if (dateFormat() && FValue == 0) SetText("");
  UpdateMask();
  Validate();
}

void TkvSuperEdit::SetRoundValue(bool Value) {
  FRoundValue = Value;
  FormatNum();
  blankZero();
}

void TkvSuperEdit::SetDecimals(Smallint Value) {
  FDecimals = Value;
  FormatNum();
  blankZero();
}

void TkvSuperEdit::SetDigits(Smallint Value) {
  FDigits = Value;
  FormatNum();
  blankZero();
}

void TkvSuperEdit::SetShowZero(bool Value) {
  FShowZero = Value;
  FormatNum();
  blankZero();
}

void TkvSuperEdit::SetShowGray(bool Value) {
  FShowGray = Value;
  Invalidate();
}

void TkvSuperEdit::SetCustomMask(const AnsiString& Value) {
  FCustomMask = Value;
  UpdateMask();
}

void TkvSuperEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // The alignment is a window style that CreateParams reads, so an existing window has to be built
  // again to show it.
  if (!loading()) RecreateWnd();
}

void TkvSuperEdit::SetAutoAlign(bool Value) {
  FAutoAlign = Value;
  UpdateMask();
  Invalidate();
}

AnsiString TkvSuperEdit::GetRawText() {
  const AnsiString mask = EditMask();
  SetEditMask("");
  AnsiString t = Text();
  SetEditMask(mask);
  return t;
}

// ---- the control ----

void TkvSuperEdit::Loaded() {
  // Must run first: it ends the loading state, in which FormatNum returns at once.
  TCustomMaskEdit::Loaded();
  if (TCustomForm* f = GetParentForm(this))
    if (f->Tag() > 32767) FLocator = loFill;
  UpdateMask();
  UpdateConv();
  FormatNum();
  Validate();
}

void TkvSuperEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TkvSuperEdit::CreateWindowHandle(const TCreateParams& Params) { TWinControl::CreateWindowHandle(Params); }

void TkvSuperEdit::DoEnter() {
  FReformatting = true;
  if (FLocator == loFill) SetColor(FLocColor);
  UnFormatNum();
  blankZero();
  FReformatting = false;
  Update();
  SelectAll();
  TCustomMaskEdit::DoEnter();
}

void TkvSuperEdit::DoExit() {
  FReformatting = true;
  if (FLocator == loFill) SetColor(FRememberedColor);
  Validate();
  FReformatting = false;
  TCustomMaskEdit::DoExit();
}

void TkvSuperEdit::KeyPress(Char& Key) {
  // Ctrl+A selects the whole text in every format, before the number formats' filter drops the
  // control character.
  if (Key == 1) {
    SelectAll();
    Key = 0;
    return;
  }
  if (Key == 13) {
    TControlRef self(this);
    if (TCustomForm* f = GetParentForm(this)) SendMessage(f->Handle(), WM_NEXTDLGCTL, 0, 0);
    Key = 0;
    if (self) Validate();
    return;
  }
  if (FNumeric) {
    if (allowedNumberKey(Key))
      TCustomMaskEdit::KeyPress(Key);
    else
      Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TkvSuperEdit::WMSetText(TMessage& Message) {
  TCustomMaskEdit::WMSetText(Message);
  UpdateConv();
}

void TkvSuperEdit::WMPaint(TMessage& Message) {
  const bool grey = (!Enabled() || ReadOnly()) && FShowGray && !Focused();
  if (grey)
    SetColor(clBtnFace);
  else if (Color() != FLocColor)
    SetColor(clWindow);
  TCustomMaskEdit::WMPaint(Message);
}

void TkvSuperEdit::CMTextChanged(TMessage& Message) {
  if (!FReformatting) TCustomMaskEdit::CMTextChanged(Message);
}

void TkvSuperEdit::CMColorChanged(TMessage& Message) {
  TCustomMaskEdit::CMColorChanged(Message);
  // The fill colour is not remembered, so DoExit can put back the colour the edit had before
  // DoEnter filled it.
  if (Color() != TColor(0x808080) && Color() != FLocColor) FRememberedColor = Color();
}

void TkvSuperEdit::CMEnabledChanged(TMessage& Message) {
  TCustomMaskEdit::CMEnabledChanged(Message);
  Invalidate();
}

const TPropertyTable* TkvSuperEdit::OwnPublishedProperties() {
  static const TPropertyTable t = [] {
    // Format stands before Value: while loading, SetFormat runs Validate on a text not yet read
    // in, which sets a numeric FValue to 0, and Value then puts the number in. The defaults must
    // equal the field initialisers, because a property at its default is not stored.
    TPropertyTable r{
        Prop("Alignment", &TkvSuperEdit::Alignment, &TkvSuperEdit::SetAlignment, Default(taLeftJustify)),
        Prop("AutoAlign", &TkvSuperEdit::AutoAlign, &TkvSuperEdit::SetAutoAlign, Default(true)),
        Prop("Format", &TkvSuperEdit::Format, &TkvSuperEdit::SetFormat, Default(foText)),
        Prop("Value", &TkvSuperEdit::Value, &TkvSuperEdit::SetValue, Stored(true)),
        Prop("MinValue", &TkvSuperEdit::MinValue, &TkvSuperEdit::SetMinValue, Stored(true)),
        Prop("MaxValue", &TkvSuperEdit::MaxValue, &TkvSuperEdit::SetMaxValue, Stored(true)),
        Prop("RoundValue", &TkvSuperEdit::RoundValue, &TkvSuperEdit::SetRoundValue, Default(false)),
        Prop("Decimals", &TkvSuperEdit::Decimals, &TkvSuperEdit::SetDecimals, Default(Smallint(2))),
        Prop("Digits", &TkvSuperEdit::Digits, &TkvSuperEdit::SetDigits, Default(Smallint(8))),
        Prop("ShowZero", &TkvSuperEdit::ShowZero, &TkvSuperEdit::SetShowZero, Default(false)),
        Prop("ShowGray", &TkvSuperEdit::ShowGray, &TkvSuperEdit::SetShowGray, Default(true)),
        Prop("Epoch", &TkvSuperEdit::Epoch, &TkvSuperEdit::SetEpoch, Default(Smallint(0))),
        Prop("Locator", &TkvSuperEdit::Locator, &TkvSuperEdit::SetLocator, Default(loNone)),
        Prop("LocColor", &TkvSuperEdit::LocColor, &TkvSuperEdit::SetLocColor, ColorIdents(), Default(TColor(clAqua))),
        Prop("CustomMask", &TkvSuperEdit::CustomMask, &TkvSuperEdit::SetCustomMask, Stored(true)),
    };
    // The edit's own properties as a plain edit publishes them, without HideSelection.
    for (TPropInfo& p : EditProperties())
      if (p.Name != AnsiString("HideSelection")) r.Props.push_back(std::move(p));
    return r;
  }();
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvSuperEdit>()}); }

}  // namespace kvEdit
