// Fonts, pens and brushes: value objects that tell their canvas when they change.
#include <cmath>

#include "platform/graphics/Graphics.h"

namespace vcl {

namespace {
// a * b / c rounded half away from zero, as the classic MulDiv.
Integer mulDiv(Integer a, Integer b, Integer c) {
  // A zero divisor gives -1 instead of a division fault, so callers get a number back and no
  // exception.
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  // Works on magnitudes, and adding half the divisor before dividing does the rounding; the sign
  // goes back on afterwards. For 10 * 96 / 72 it computes (1920 + 72) / 144 = 13, and for 1 * 1 /
  // 2 it computes (2 + 2) / 4 = 1.
  long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  return Integer(((p < 0) != (c < 0)) ? -q : q);
}
}  // namespace

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

const TPropertyTable* TFont::OwnPublishedProperties() {
  // Built on the first call and shared by all fonts, so the returned pointer stays valid. Size is
  // marked as not stored because it is computed from Height.
  static const TPropertyTable t{
      Prop("Charset", &TFont::CharSet, &TFont::SetCharSet, CharsetIdents()),
      Prop("Color", &TFont::Color, &TFont::SetColor, ColorIdents()),
      Prop("Height", &TFont::Height, &TFont::SetHeight),
      Prop("Name", &TFont::Name, &TFont::SetName),
      Prop("Orientation", &TFont::Orientation, &TFont::SetOrientation, Default(0)),
      Prop("Pitch", &TFont::Pitch, &TFont::SetPitch, Default(fpDefault)),
      Prop("Size", &TFont::Size, &TFont::SetSize, Stored(false)),
      Prop("Style", &TFont::Style, &TFont::SetStyle),
      Prop("Quality", &TFont::Quality, &TFont::SetQuality, Default(fqDefault)),
  };
  return &t;
}

// The target keeps its own FPixelsPerInch. A height of -13 at 96 per inch is 10 points, which
// becomes -83 on a target of 600 per inch. Changed runs once, after the last field, even if no
// field differed.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FName = f->FName;
    // Keep the point size across resolutions, as a screen font assigned to a printer canvas does.
    FHeight = f->FPixelsPerInch == FPixelsPerInch ? f->FHeight : -mulDiv(f->Size(), FPixelsPerInch, 72);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    FCharSet = f->FCharSet;
    FEscapement = f->FEscapement;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// The field is written before Changed, so a handler reads the new value, and setting an equal
// value raises no notification.
#define VCL_SETTER(Class, Prop, Type, Field) \
  void Class::Set##Prop(Type Value) {        \
    if (Field == Value) return;              \
    Field = Value;                           \
    Changed();                               \
  }

VCL_SETTER(TFont, Name, const AnsiString&, FName)
VCL_SETTER(TFont, Height, Integer, FHeight)
VCL_SETTER(TFont, Style, TFontStyles, FStyle)
VCL_SETTER(TFont, Color, TColor, FColor)
VCL_SETTER(TFont, Pitch, TFontPitch, FPitch)
VCL_SETTER(TFont, Quality, TFontQuality, FQuality)
VCL_SETTER(TFont, CharSet, TFontCharset, FCharSet)
VCL_SETTER(TFont, Escapement, Integer, FEscapement)
VCL_SETTER(TPen, Color, TColor, FColor)
VCL_SETTER(TPen, Style, TPenStyle, FStyle)
VCL_SETTER(TPen, Mode, TPenMode, FMode)

Integer TFont::Size() const { return -mulDiv(FHeight, 72, FPixelsPerInch); }

// Points become a negative height: 10 points at 96 per inch give -13. Going through SetHeight
// means no notification when the rounded height stays the same.
void TFont::SetSize(Integer Value) { SetHeight(-mulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetPixelsPerInch(Integer Value) {
  if (Value <= 0 || Value == FPixelsPerInch) return;
  // Taken before FPixelsPerInch changes, because Size() divides by it. The new height goes through
  // whole points: -13 at 96 reads as 10 points and becomes -20 at 144.
  Integer size = Size();
  FPixelsPerInch = Value;
  FHeight = -mulDiv(size, Value, 72);
  Changed();
}

// Resolution counts as well, so after an Assign between fonts of different FPixelsPerInch the two
// still compare as different.
bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FColor == o.FColor &&
         FPitch == o.FPitch && FQuality == o.FQuality && FCharSet == o.FCharSet &&
         FEscapement == o.FEscapement && FPixelsPerInch == o.FPixelsPerInch;
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetWidth(Integer Value) {
  // Clamped before the comparison, so a negative width on a pen already at 0 changes nothing and
  // notifies nobody.
  if (Value < 0) Value = 0;
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

const TPropertyTable* TPen::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Color", &TPen::Color, &TPen::SetColor, ColorIdents(), Default(clBlack)),
      Prop("Mode", &TPen::Mode, &TPen::SetMode, Default(pmCopy)),
      Prop("Style", &TPen::Style, &TPen::SetStyle, Default(psSolid)),
      Prop("Width", &TPen::Width, &TPen::SetWidth, Default(1)),
  };
  return &t;
}

const TPropertyTable* TBrush::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Color", &TBrush::Color, &TBrush::SetColor, ColorIdents(), Default(clWhite)),
      Prop("Style", &TBrush::Style, &TBrush::SetStyle, Default(bsSolid)),
  };
  return &t;
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Colour and style are already in place here, since SetBitmap may notify by itself. The
    // Changed below also covers the case where neither brush has a bitmap.
    SetBitmap(b->FBitmap.get());
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush given a real colour must not leave here even if the colour is equal, because it
  // still has to turn solid. With clNone it stays clear.
  if (FColor == Value && !(FStyle == bsClear && Value != clNone)) return;
  FColor = Value;
  if (FStyle == bsClear && Value != clNone) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

// The brush assigns into a TBitmap of its own and never holds the caller's pointer. Null or an
// empty bitmap removes the pattern, silently if there was none.
void TBrush::SetBitmap(TBitmap* Value) {
  if (!Value || Value->Empty()) {
    if (!FBitmap) return;
    FBitmap.reset();
  } else {
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(Value);
  }
  Changed();
}

}  // namespace vcl
