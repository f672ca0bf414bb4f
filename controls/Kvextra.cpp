/*
 * Implements five independent controls: a label that makes its caption from a typed value, a meter
 * drawn in blocks, an image that reports dragging, a scroll box whose content follows the thumb,
 * and a combo box that changes colour while focused. In the label, the property setters here store
 * their value and run MakeCaption, which sends numbers through FormatNum and its rounding helpers.
 * The image is a small state machine over press, move and release. The other controls mostly add a
 * step before or after the platform's own message handling.
 */
#include "controls/Kvextra.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"

using namespace vcl;

namespace Kvextra {

// =============================================================================================
// TkvLabel

namespace {
// The constructor and StoreFont share these constants, so the font is written to the form file
// only when it differs from what the constructor sets.
const char* const LabelFontName = "Courier New";
constexpr Integer LabelFontSize = 11;
}  // namespace

TkvLabel::TkvLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  // The caption never follows the name: it is made, and at design time it is the name anyway.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  SetShowAccelChar(false);
  SetAutoSize(true);
  SetTransparent(true);
  Font()->SetName(LabelFontName);
  Font()->SetSize(LabelFontSize);
  Font()->SetColor(clBlack);
  Font()->SetStyle(TFontStyles());
  SetParentFont(false);
}

void TkvLabel::SetName(const AnsiString& NewName) {
  TCustomLabel::SetName(NewName);
  // At design time the caption shows the name, so a rename has to rebuild it. During loading this
  // is left to Loaded, when the other properties are in place.
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) MakeCaption();
}

bool TkvLabel::StoreFont() const {
  const TFont* f = Font();
  return !(f->Name() == LabelFontName && f->Size() == LabelFontSize && f->Color() == clBlack && f->Style().Empty());
}

void TkvLabel::Loaded() {
  TCustomLabel::Loaded();
  FValueStreamed = false;
  // The qualified call sets the visible caption; SetText of this class would overwrite FText, the
  // text that was just loaded.
  TCustomLabel::SetText(AnsiString());
  MakeCaption();
}

// Computed as exp(Exponent * ln 10), so the result can miss the exact power by a rounding error.
// An overflow becomes an exception, which FormatNum catches.
Extended TkvLabel::Pow10(Extended Exponent) {
  Extended p = std::exp(Exponent * std::log(10.0L));
  if (!std::isfinite(p)) throw ERoundOverflow("Floating point overflow");
  return p;
}

// Rounds halves away from zero by doubling the fraction: 2.5 gives 2 + trunc(1.0) = 3, 2.4 gives 2
// + trunc(0.8) = 2 and -2.5 gives -3. A result outside Longint throws instead of wrapping.
Longint TkvLabel::TrueRound(Extended Value) {
  if (!std::isfinite(Value)) throw ERoundOverflow("Floating point overflow");
  Extended whole = std::trunc(Value);
  Extended r = std::trunc((Value - whole) * 2) + whole;
  if (r < static_cast<Extended>(std::numeric_limits<Longint>::min()) ||
      r > static_cast<Extended>(std::numeric_limits<Longint>::max()))
    throw ERoundOverflow("Integer overflow");
  return static_cast<Longint>(r);
}

// With two places 3.14159 becomes 314.159, then 314, then 3.14. The scaled number has to fit a
// Longint, so each further place makes the largest value that can be rounded ten times smaller.
// Negative places round to tens and above: -1 turns 26 into 30.
Extended TkvLabel::RoundDigits(Smallint Places, Extended Value) {
  Extended p = Pow10(Places);
  // A power that underflows to zero would divide zero by zero: a failure, like an overflow.
  Extended r = static_cast<Extended>(TrueRound(Value * p)) / p;
  if (!std::isfinite(r)) throw ERoundOverflow("Invalid floating point operation");
  return r;
}

// Percent formats take a fraction: 0.1234 with two decimals is scaled to 12.34 and shown as
// 12.34%, or without the sign for lfoPctNoSign.
AnsiString TkvLabel::FormatNum(TLFormat F, Extended X) {
  Extended v;
  try {
    v = (F == lfoPercent || F == lfoPctNoSign) ? X * 100 : X;
    if (FAutoRound) v = RoundDigits(FDecimals, v);
  } catch (...) {
    // The rounding does not fit: show the value as it is (not scaled either).
    v = X;
  }
  // A digit count of 0 stands for 15 and is written back, so Digits reads 15 from then on.
  if (FDigits == 0) FDigits = 15;
  AnsiString s;
  switch (F) {
    case lfoReal:
    case lfoPctNoSign:
      s = FloatToStrF(v, ffFixed, FDigits, FDecimals);
      break;
    case lfoInteger:
      s = FloatToStrF(v, ffFixed, FDigits, 0);
      break;
    case lfoDollar:
      s = FloatToStrF(v, ffCurrency, FDigits, FDecimals);
      break;
    case lfoPercent:
      s = FloatToStrF(v, ffFixed, FDigits, FDecimals) + "%";
      break;
    default:
      break;
  }
  // The test is on the rounded value: with AutoRound and two decimals, 0.004 becomes 0 and is
  // shown as blank unless ShowZero is set.
  if (v == 0 && !FShowZero) s.clear();
  return s;
}

void TkvLabel::MakeCaption() {
  bool right = false;
  AnsiString caption;
  if (ComponentState().Contains(csDesigning)) {
    // These comparisons depend on the order in which TLFormat declares its values: up to
    // lfoPctNoSign the name is right-aligned, from there up to lfoTime left-aligned. A new format
    // must be placed accordingly and also added to the run-time switch below.
    if (FFormat <= lfoPctNoSign) {
      right = true;
      caption = Name();
    } else if (FFormat <= lfoTime) {
      caption = Name();
    } else if (FFormat == lfoCheckbox) {
      caption = "X";
    } else {
      return;
    }
  } else {
    switch (FFormat) {
      case lfoText:
        caption = FText;
        break;
      case lfoReal:
      case lfoInteger:
      case lfoDollar:
      case lfoPercent:
      case lfoPctNoSign:
        right = true;
        caption = FormatNum(FFormat, FValue);
        break;
      case lfoDate:
        // The value counts days from 30 December 1899, with the time of day as the fraction: 36526
        // is 1 January 2000. Zero and negative values mean no date and leave the caption empty.
        if (FValue > 0) caption = FormatDateTime("mm/dd/yy", static_cast<TDateTime>(FValue));
        break;
      case lfoFullDate:
        if (FValue > 0) caption = FormatDateTime("mmm dd, yyyy", static_cast<TDateTime>(FValue));
        break;
      case lfoTime:
        caption = DateTimeToStr(static_cast<TDateTime>(FValue));
        break;
      case lfoCheckbox:
        if (FChecked) caption = "X";
        break;
      default:
        return;
    }
  }
  // With AutoAlign on, an alignment set by hand lasts only until the caption is next made.
  if (FAutoAlign) SetAlignment(right ? taRightJustify : taLeftJustify);
  TCustomLabel::SetText(caption);
}

void TkvLabel::SetFormat(TLFormat Value) {
  FFormat = Value;
  MakeCaption();
}

void TkvLabel::SetText(const AnsiString& Value) {
  FText = Value;
  MakeCaption();
}

void TkvLabel::SetValue(Extended Value) {
  FValue = Value;
  // Remembers that the form file supplied Value, so that SetDate, which writes the same field,
  // does not replace it with a less exact number. Loaded clears the mark.
  if (ComponentState().Contains(csLoading)) FValueStreamed = true;
  MakeCaption();
}

void TkvLabel::SetDate(TDateTime Value) {
  // Older form files carry the value twice, the 64-bit Date after the extended Value; the
  // extended one is the exact value and wins.
  if (ComponentState().Contains(csLoading) && FValueStreamed) return;
  FValue = Value;
  MakeCaption();
}

void TkvLabel::SetDecimals(Smallint Value) {
  FDecimals = Value;
  MakeCaption();
}

void TkvLabel::SetDigits(Smallint Value) {
  FDigits = Value;
  MakeCaption();
}

void TkvLabel::SetShowZero(bool Value) {
  FShowZero = Value;
  MakeCaption();
}

void TkvLabel::SetChecked(bool Value) {
  FChecked = Value;
  MakeCaption();
}

void TkvLabel::SetAutoAlign(bool Value) {
  FAutoAlign = Value;
  MakeCaption();
}

void TkvLabel::SetAutoRound(bool Value) {
  FAutoRound = Value;
  MakeCaption();
}

namespace {
// An enumeration property written by names the table carries itself.
template <typename C, typename E, typename G, typename S>
TPropInfo namedEnumProp(const char* Name, const TEnumInfo& Names, G Getter, S Setter, E Default) {
  // The setter lambda and EnumType keep referring to Names, so the name table must live as long as
  // the property table; a temporary would leave them dangling.
  TPropInfo p = Prop(
      Name, [Getter](C* O) { return static_cast<Byte>((O->*Getter)()); },
      [Setter, &Names](C* O, Byte V) {
        if (V >= Names.Names.size()) throw EPropertyError("Invalid property value");
        (O->*Setter)(static_cast<E>(V));
      },
      vcl::Default(static_cast<Byte>(Default)));
  p.Kind = pkEnumeration;
  p.EnumType = &Names;
  return p;
}
// A name's position is its enumeration value, so the order here must match TAlignment.
const TEnumInfo AlignmentNames{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
}  // namespace

const TPropertyTable* TkvLabel::OwnPublishedProperties() {
  static const TPropertyTable t{
      namedEnumProp<TkvLabel, TAlignment>("Alignment", AlignmentNames, &TkvLabel::Alignment, &TkvLabel::SetAlignment,
                                          taLeftJustify),
      Prop("Font", [](TkvLabel* L) { return L->Font(); }, nullptr, Stored(&TkvLabel::StoreFont)),
      Prop("Text", &TkvLabel::Text, &TkvLabel::SetText, Default(AnsiString())),
      Prop("Value", &TkvLabel::Value, &TkvLabel::SetValue, Default(Extended(0))),
      // A second view of Value; writing it too would round the value to 64 bits on reading.
      Prop("Date", &TkvLabel::GetDate, &TkvLabel::SetDate, AsDateTime(), Stored(false)),
      Prop("Checked", &TkvLabel::Checked, &TkvLabel::SetChecked, Stored(true)),
      Prop("Format", &TkvLabel::Format, &TkvLabel::SetFormat, Default(lfoText)),
      Prop("Decimals", &TkvLabel::Decimals, &TkvLabel::SetDecimals, Default(Smallint(2))),
      Prop("Digits", &TkvLabel::Digits, &TkvLabel::SetDigits, Default(Smallint(8))),
      Prop("ShowZero", &TkvLabel::ShowZero, &TkvLabel::SetShowZero, Default(false)),
      Prop("AutoAlign", &TkvLabel::AutoAlign, &TkvLabel::SetAutoAlign, Default(true)),
      Prop("AutoRound", &TkvLabel::AutoRound, &TkvLabel::SetAutoRound, Default(true)),
  };
  return &t;
}

// =============================================================================================
// TkvMeter

TkvMeter::TkvMeter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 100, 17);
  SetColor(clBlue);
}

// Blocks repeat every 12 pixels. A width of 100 holds 100 / 12 = 8.33, so 100 percent gives 8
// blocks and 50 percent, 4.17, gives 4.
Smallint TkvMeter::BlockCount(Longint Width, Byte Percent) {
  const Extended twelfth = 1.0L / 12.0L;
  const Extended hundredth = 0.01L;
  Extended n = static_cast<Extended>(Width) * twelfth * (static_cast<Extended>(Percent) * hundredth);
  // Halves go to the even neighbour, as the platform's Round does.
  const int mode = std::fegetround();
  // nearbyint follows the current rounding mode, so the mode is fixed for this one call and the
  // caller's is put back.
  std::fesetround(FE_TONEAREST);
  Extended r = std::nearbyint(n);
  std::fesetround(mode);
  return static_cast<Smallint>(static_cast<Longint>(r));
}

void TkvMeter::SetPercent(Byte Value) {
  if (Value == FPercent) return;
  FPercent = Value;
  // Repaint draws at once, where Invalidate would wait for the next paint message; the meter
  // therefore also moves during a long loop that handles no messages.
  Repaint();
}

void TkvMeter::SetStyle(TPanelBevel Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TkvMeter::SetBGColor(TColor Value) {
  if (Value == FBGColor) return;
  FBGColor = Value;
  Invalidate();
}

void TkvMeter::Paint() {
  TCanvas* C = Canvas();
  const Longint W = Width(), H = Height();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FBGColor);
  C->FillRect(Rect(0, 0, W, H));
  if (FStyle != bvNone) {
    TColor topLeft = FStyle == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottomRight = FStyle == bvLowered ? clBtnHighlight : clBtnShadow;
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(topLeft);
    // LineTo leaves out its end point, so the two strokes share no pixel: the top right corner
    // falls to the second colour and the bottom left corner keeps the first.
    C->MoveTo(0, H - 1);
    C->LineTo(0, 0);
    C->LineTo(W - 1, 0);
    C->Pen()->SetColor(bottomRight);
    C->MoveTo(W - 1, 0);
    C->LineTo(W - 1, H - 1);
    C->LineTo(0, H - 1);
  }
  C->Brush()->SetColor(Color());
  C->Pen()->SetColor(Color());
  const Smallint n = BlockCount(W, FPercent);
  // Rectangle leaves out its right and bottom edge: block 0 covers x 2 to 11 and block 1 covers 14
  // to 23, with a gap of two pixels.
  for (Longint i = 0; i < n; ++i) C->Rectangle(12 * i + 2, 2, 12 * i + 12, H - 2);
}

namespace {
// Style is written by the names of the panel bevels; the table carries them itself.
TPropInfo meterStyleProp() {
  static const TEnumInfo names{"TPanelBevel", {"bvNone", "bvLowered", "bvRaised"}};
  TPropInfo p = Prop(
      "Style", [](TkvMeter* M) { return static_cast<Byte>(M->Style()); },
      [](TkvMeter* M, Byte V) {
        if (V > bvRaised) throw EPropertyError("Invalid property value");
        M->SetStyle(static_cast<TPanelBevel>(V));
      },
      Stored(true));
  p.Kind = pkEnumeration;
  p.EnumType = &names;
  return p;
}
}  // namespace

const TPropertyTable* TkvMeter::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Percent", &TkvMeter::Percent, &TkvMeter::SetPercent, Stored(true)),
      meterStyleProp(),
      Prop("BGColor", &TkvMeter::BGColor, &TkvMeter::SetBGColor, ColorIdents(), Stored(true)),
      // Always written: a colour equal to the platform's default would otherwise come back blue.
      Prop("Color", [](TkvMeter* M) { return M->Color(); }, [](TkvMeter* M, TColor V) { M->SetColor(V); },
           ColorIdents(), Stored(true)),
  };
  return &t;
}

// =============================================================================================
// TkvDragImage

TkvDragImage::TkvDragImage(TComponent* AOwner) : TImage(AOwner) {}

void TkvDragImage::WMLButtonDown(TMessage& Message) {
  TImage::WMLButtonDown(Message);
  FMouseDown = true;
  FDownX = Message.XPos();
  FDownY = Message.YPos();
  if (OnNewClick) OnNewClick(this, Message.XPos(), Message.YPos());
}

void TkvDragImage::WMMouseMove(TMessage& Message) {
  TImage::WMMouseMove(Message);
  const Longint x = Message.XPos(), y = Message.YPos();
  // A press at (10, 10) becomes a drag once the mouse is 5 pixels away in either direction: (14,
  // 14) is not enough, (15, 10) is. That move fires OnNewBeginDrag, and OnNewDrag starts with the
  // one after it.
  if (FDragging) {
    if (OnNewDrag) OnNewDrag(this, x, y);
  } else if (FMouseDown && (std::abs(x - FDownX) >= 5 || std::abs(y - FDownY) >= 5)) {
    FDragging = true;
    if (OnNewBeginDrag) OnNewBeginDrag(this, x, y);
  }
}

void TkvDragImage::WMLButtonUp(TMessage& Message) {
  TImage::WMLButtonUp(Message);
  FMouseDown = false;
  FDownX = 0;
  FDownY = 0;
  // A press that never passed the threshold ends without an event. FDragging is cleared only after
  // the handler has run.
  if (FDragging && OnNewEndDrag) OnNewEndDrag(this, Message.XPos(), Message.YPos());
  FDragging = false;
}

const TPropertyTable* TkvDragImage::OwnPublishedProperties() {
  static const TPropertyTable t{
      Event("OnNewClick", &TkvDragImage::OnNewClick),
      Event("OnNewBeginDrag", &TkvDragImage::OnNewBeginDrag),
      Event("OnNewDrag", &TkvDragImage::OnNewDrag),
      Event("OnNewEndDrag", &TkvDragImage::OnNewEndDrag),
  };
  return &t;
}

// =============================================================================================
// TkvScrollBox

namespace {
// The thumb of a tracking message becomes the bar's position before the platform scrolls, so
// the content follows the thumb while it is dragged.
void trackThumb(TControlScrollBar* Bar, const TMessage& Message) {
  if (Message.ScrollCode() == SB_THUMBTRACK) Bar->SetPosition(Message.ScrollPos());
}
}  // namespace

void TkvScrollBox::WMHScroll(TMessage& Message) {
  // The event comes before the bar moves, so a handler still reads the old scroll position.
  if (OnScroll) OnScroll(this);
  trackThumb(HorzScrollBar(), Message);
  TScrollBox::WMHScroll(Message);
}

void TkvScrollBox::WMVScroll(TMessage& Message) {
  if (OnScroll) OnScroll(this);
  trackThumb(VertScrollBar(), Message);
  TScrollBox::WMVScroll(Message);
}

const TPropertyTable* TkvScrollBox::OwnPublishedProperties() {
  static const TPropertyTable t{Event("OnScroll", &TkvScrollBox::OnScroll)};
  return &t;
}

// =============================================================================================
// TkvComboBox

TkvComboBox::TkvComboBox(TComponent* AOwner) : TComboBox(AOwner) {
  FLocator = loNone;
  FLocColor = clAqua;
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  FSavedColor = Color();
}

void TkvComboBox::Loaded() {
  TComboBox::Loaded();
  FSavedColor = Color();
  // A form Tag above 32767 switches the focus colour on for this box, whatever Locator was loaded.
  if (TCustomForm* form = GetParentForm(this))
    if (form->Tag() > 32767) FLocator = loFill;
}

void TkvComboBox::CMEnter(TMessage& Message) {
  if (FLocator == loFill) SetColor(FLocColor);
  TComboBox::CMEnter(Message);
}

void TkvComboBox::CMExit(TMessage& Message) {
  if (FLocator == loFill) SetColor(FSavedColor);
  TComboBox::CMExit(Message);
}

// Selects the first item that equals S exactly, including case. Without a match the selection
// stays as it was.
void TkvComboBox::IndexByString(const AnsiString& S) {
  TStrings* items = Items();
  const Integer n = items->Count();
  for (Integer i = 0; i < n; ++i)
    if (items->Strings(i) == S) {
      SetItemIndex(i);
      return;
    }
}

const TPropertyTable* TkvComboBox::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Locator", &TkvComboBox::Locator, &TkvComboBox::SetLocator, Default(loNone)),
      Prop("LocColor", &TkvComboBox::LocColor, &TkvComboBox::SetLocColor, ColorIdents(), Default(TColor(clAqua))),
  };
  return &t;
}

// =============================================================================================

void Register() {
  RegisterComponents("KV Extra", {ComponentClassOf<TkvScrollBox>()});
  RegisterComponents("KV Extra", {ComponentClassOf<TkvDragImage>()});
  RegisterComponents("KV Extra", {ComponentClassOf<TkvMeter>()});
  RegisterComponents("KV Extra", {ComponentClassOf<TkvComboBox>()});
  RegisterComponents("KV Extra", {ComponentClassOf<TkvLabel>()});
}

}  // namespace Kvextra
