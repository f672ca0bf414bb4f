/*
 * Implements two buttons that show a glyph beside a caption: TBitBtn, which can take its caption,
 * result and picture from a ready-made kind, and TSpeedButton, a light tool button that can latch
 * down within a group. Both hand their size, font, margin and spacing to CalcButtonLayout, then
 * paint the picture with DrawButtonGlyph at the place it returns. A TBitBtn's kind is partly
 * derived: SetKind stores it and sets the matching properties, and Kind() answers bkCustom once
 * one of those has drifted. A TSpeedButton's press runs from MouseDown through MouseMove to
 * MouseUp, which latches first and clicks afterwards. Setters store a value and invalidate, so the
 * look changes at the next paint.
 */
#include "platform/stdctrls/Buttons.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/winapi/Windows.h"

namespace vcl {

namespace {

struct KindInfo {
  const char* Caption;
  TModalResult Result;
};

// Indexed directly by the TBitBtnKind value, so the rows must stay in the order of that
// enumeration: a row moved or inserted alone would give buttons another kind's caption and result.
// Help and Close carry mrNone; Close does its work in TBitBtn::Click instead.
constexpr KindInfo kKinds[] = {
    {"", mrNone},          {"OK", mrOk},        {"Cancel", mrCancel},      {"&Help", mrNone},
    {"&Yes", mrYes},       {"&No", mrNo},       {"&Close", mrNone},        {"Abort", mrAbort},
    {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
};

TRect offsetRect(TRect r, Integer dx, Integer dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// Built-in pictures are squares of this many pixels on an olive ground. The ground is never seen
// on a button: DrawButtonGlyph takes the bottom left pixel as the transparent colour, so new
// pictures must leave that corner unpainted and avoid olive in their strokes.
constexpr Integer kGlyph = 18;
constexpr TColor kGlyphBack = clOlive;

// Joins the points into one open line. The pen keeps the colour and width given here, so code
// drawing afterwards on the same canvas has to set its own.
void thickLine(TCanvas* C, TColor Color, Integer Width, std::initializer_list<TPoint> Points) {
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(Width);
  bool first = true;
  for (TPoint p : Points) {
    if (first)
      C->MoveTo(p.X, p.Y);
    else
      C->LineTo(p.X, p.Y);
    first = false;
  }
}

// The clear brush keeps a text background from covering the transparent ground. The font is set
// before the text is measured, since centring depends on the size of the glyph in that very font.
void glyphText(TCanvas* C, const char* Text, TColor Color) {
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-16);
  C->Font()->SetStyle({fsBold});
  C->Font()->SetColor(Color);
  C->TextOut((kGlyph - C->TextWidth(Text)) / 2, (kGlyph - C->TextHeight(Text)) / 2, Text);
}

bool isKindDefault(TBitBtnKind K) { return K == bkOK || K == bkYes; }
bool isKindCancel(TBitBtnKind K) { return K == bkCancel || K == bkNo; }

// The predicate receives its object through an unchecked cast to C, so the result belongs only in
// property tables of C or of classes derived from it.
template <typename C, typename F>
TStoredOption StoredIf(F Predicate) {
  return TStoredOption{srPredicate, [Predicate](TPersistent* O) { return Predicate(static_cast<C*>(O)); }};
}

// Registration happens as a side effect of initialising this constant; the property tables below
// mention it so that it counts as used.
const bool kRegistered = [] {
  RegisterClass<TBitBtn>();
  RegisterClass<TSpeedButton>();
  return true;
}();

}  // namespace

AnsiString BitBtnCaption(TBitBtnKind Kind) { return kKinds[Kind].Caption; }
TModalResult BitBtnModalResult(TBitBtnKind Kind) { return kKinds[Kind].Result; }

// The caller owns the bitmap. A custom kind has no picture of its own and yields an empty bitmap,
// which the layout code treats as no glyph.
std::unique_ptr<TBitmap> BitBtnGlyph(TBitBtnKind Kind) {
  if (Kind == bkCustom) return std::make_unique<TBitmap>();
  auto bmp = std::make_unique<TBitmap>(kGlyph, kGlyph);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(kGlyphBack);
  c->FillRect(Rect(0, 0, kGlyph, kGlyph));
  switch (Kind) {
    case bkOK:
    case bkYes:
      thickLine(c, clGreen, 3, {Point(3, 9), Point(7, 13), Point(15, 4)});
      break;
    case bkAll:
      thickLine(c, clGreen, 2, {Point(1, 8), Point(4, 11), Point(10, 4)});
      thickLine(c, clGreen, 2, {Point(7, 12), Point(10, 15), Point(16, 8)});
      break;
    case bkCancel:
    case bkAbort:
      thickLine(c, clRed, 3, {Point(4, 4), Point(14, 14)});
      thickLine(c, clRed, 3, {Point(14, 4), Point(4, 14)});
      break;
    case bkNo:
      // With a clear brush the inside of the ring stays olive, so the button's face shows through
      // it.
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(clRed);
      c->Pen()->SetWidth(2);
      c->Ellipse(2, 2, 16, 16);
      thickLine(c, clRed, 2, {Point(5, 13), Point(13, 5)});
      break;
    case bkHelp:
      glyphText(c, "?", clNavy);
      break;
    case bkClose:
      // A door ajar.
      c->Brush()->SetColor(clTeal);
      c->Pen()->SetColor(clBlack);
      c->Pen()->SetWidth(1);
      c->Rectangle(4, 1, 14, 17);
      c->Brush()->SetColor(clYellow);
      c->Rectangle(6, 3, 12, 15);
      break;
    case bkRetry:
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(clGreen);
      c->Pen()->SetWidth(2);
      c->Arc(3, 3, 15, 15, 15, 9, 9, 3);
      thickLine(c, clGreen, 2, {Point(8, 1), Point(10, 3), Point(8, 5)});
      break;
    case bkIgnore:
      glyphText(c, "!", clNavy);
      break;
    case bkCustom:
      break;
  }
  return bmp;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
  FGlyph = std::make_unique<TBitmap>();
  // Catches edits made directly on the bitmap as well as those through SetGlyph. FSettingKind
  // marks the one change that comes from SetKind itself, which must not count as the user's own
  // picture.
  FGlyph->OnChange = [this](TObject*) {
    if (!FSettingKind) FModifiedGlyph = true;
    Invalidate();
  };
}

// The handler captures this button, and the bitmap is destroyed only after this body has run;
// detaching it first keeps a late change notice from reaching a half-destroyed button.
TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

// Compares the stored kind with the live properties. After SetKind(bkOK), setting ModalResult to
// mrYes makes this answer bkCustom although FKind is still bkOK; putting mrOk back makes it bkOK
// again. A changed glyph is remembered by a flag and lasts until SetKind sets a ready-made kind.
// The caption is not compared, so an OK button may be renamed freely.
TBitBtnKind TBitBtn::Kind() const {
  if (FKind == bkCustom) return bkCustom;
  if (isKindDefault(FKind) != Default() || isKindCancel(FKind) != Cancel() || ModalResult() != BitBtnModalResult(FKind) ||
      FModifiedGlyph)
    return bkCustom;
  return FKind;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  // Both tests are needed. A drifted OK button reports bkCustom while FKind is bkOK: asking for
  // bkOK must restore its properties, and asking for bkCustom must still store the new kind.
  if (Value == Kind() && Value == FKind) return;
  if (Value != bkCustom) {
    SetDefault(isKindDefault(Value));
    SetCancel(isKindCancel(Value));
    // A caption read from a form file before the kind stays.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(BitBtnCaption(Value));
    SetModalResult(BitBtnModalResult(Value));
    // Assign fires the glyph's OnChange, which would otherwise mark the picture as modified and
    // turn the new kind straight back into bkCustom.
    FSettingKind = true;
    auto g = BitBtnGlyph(Value);
    FGlyph->Assign(g.get());
    FSettingKind = false;
    FModifiedGlyph = false;
    // The built-in picture is a single image. A count of 2 left from an earlier glyph would cut
    // its 18 pixels into two halves of 9.
    FNumGlyphs = 1;
  }
  // For bkCustom this is the only change: default, cancel, result, caption and glyph stay as the
  // former kind left them.
  FKind = Value;
  Invalidate();
}

// Null empties the glyph. Either way the button counts as custom from now on, even if the bitmap
// looks the same as the kind's own.
void TBitBtn::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
  FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  // The lower bound matters beyond appearance, as glyphSize divides by this count.
  FNumGlyphs = std::clamp<TNumGlyphs>(Value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(Integer Value) {
  // -1 asks the layout to work the margin out; anything lower is taken as -1.
  FMargin = std::max(-1, Value);
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value) {
  FSpacing = std::max(-1, Value);
  Invalidate();
}

void TBitBtn::Click() {
  // Closing the form may free this button along with it. The reference tells whether the button
  // still exists before the inherited click touches it.
  TControlRef self(this);
  if (Kind() == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      f->Close();
      if (!self) return;
    }
  }
  TButton::Click();
}

// Size of one image of the strip, not of the whole bitmap: 36 by 18 pixels with two images gives
// 18 by 18. A remainder of the division is ignored.
TSize TBitBtn::glyphSize() const {
  if (FGlyph->Empty()) return TSize{0, 0};
  return TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

// Places glyph and caption along the layout direction and centres each across it. For a 75 by 25
// button, an 18 by 18 glyph on the left, text of 20 by 13, margin -1 and spacing 4: the margin is
// (75 - 42 + 1) / 2 = 17, so the glyph goes to (17, 4) and the text to (39, 6). With blGlyphRight
// the same margin counts from the right edge, giving glyph 40 and text 16.
void CalcButtonLayout(TFont* Font, const AnsiString& Caption, TSize ClientSize, TSize Glyph, TButtonLayout Layout,
                      Integer Margin, Integer Spacing, TPoint& GlyphPos, TRect& TextRect) {
  TSize text{0, 0};
  // The one-pixel bitmap exists for its canvas alone, so text can be measured without a window to
  // draw on.
  TBitmap scratch(1, 1);
  TCanvas* c = scratch.Canvas();
  c->SetFont(Font);
  if (!Caption.empty()) {
    TRect r = Rect(0, 0, ClientSize.cx, 0);
    DrawText(c, Caption, -1, r, DT_CALCRECT | DT_SINGLELINE);
    text = TSize{r.Width(), r.Height()};
  }
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  Integer extent = horizontal ? ClientSize.cx : ClientSize.cy;
  Integer glyphExtent = horizontal ? Glyph.cx : Glyph.cy;
  Integer textExtent = horizontal ? text.cx : text.cy;
  // Across the layout direction both are centred.
  TPoint glyphPos, textPos;
  if (horizontal) {
    glyphPos.Y = (ClientSize.cy - Glyph.cy + 1) / 2;
    textPos.Y = (ClientSize.cy - text.cy + 1) / 2;
  } else {
    glyphPos.X = (ClientSize.cx - Glyph.cx + 1) / 2;
    textPos.X = (ClientSize.cx - text.cx + 1) / 2;
  }
  Integer margin = Margin, spacing = Spacing;
  // With a single item there is no gap to keep. Dropping the spacing centres that item exactly: an
  // 18 pixel glyph alone in a 23 pixel button starts at (23 - 18 + 1) / 2 = 3.
  if (glyphExtent == 0 || textExtent == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      // Both values free: the spare room is split in three, before, between and after. Extents of
      // 75, 18 and 20 leave 37, so margin and spacing are 12 each and the rounding remainder falls
      // at the far end.
      margin = (extent - glyphExtent - textExtent) / 3;
      spacing = margin;
    } else {
      margin = (extent - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing == -1) {
    // Fixed margin, free spacing: the text is centred in what lies beyond the glyph. With margin 5
    // in the same 75 pixels, (75 - 23 - 20) / 2 = 16 pixels lie on either side of the text.
    spacing = (extent - (margin + glyphExtent) - textExtent) / 2;
  }
  Integer g, t;
  if (Layout == blGlyphLeft || Layout == blGlyphTop) {
    g = margin;
    t = g + glyphExtent + spacing;
  } else {
    g = extent - margin - glyphExtent;
    t = g - spacing - textExtent;
  }
  if (horizontal) {
    glyphPos.X = g;
    textPos.X = t;
  } else {
    glyphPos.Y = g;
    textPos.Y = t;
  }
  GlyphPos = glyphPos;
  TextRect = Rect(textPos.X, textPos.Y, textPos.X + text.cx, textPos.Y + text.cy);
}

// Picks one image from a strip laid out side by side: 0 is the normal look, 1 disabled, 2 pressed.
// Disabled wins over pressed, and a strip too short for the wanted state falls back to image 0.
// With four images of 18 pixels a pressed button shows columns 36 to 53.
void DrawButtonGlyph(TCanvas* C, TBitmap& Glyph, TNumGlyphs NumGlyphs, TPoint At, bool Enabled, bool Down) {
  if (Glyph.Empty() || NumGlyphs < 1) return;
  TSize size{Glyph.Width() / NumGlyphs, Glyph.Height()};
  // A bitmap narrower than its image count has no whole column per image, so nothing is drawn.
  if (size.cx == 0) return;
  Integer index = 0;
  if (!Enabled && NumGlyphs > 1)
    index = 1;
  else if (Down && NumGlyphs > 2)
    index = 2;
  TRect src = Rect(index * size.cx, 0, (index + 1) * size.cx, size.cy);
  // Read from the first image and used for whichever image is drawn, so the images of a strip must
  // share one background colour.
  TColor transparent = Glyph.GetPixel(0, size.cy - 1);
  if (Enabled || NumGlyphs > 1) {
    C->TransparentBitmap(Rect(At.X, At.Y, At.X + size.cx, At.Y + size.cy), Glyph, src, transparent);
    return;
  }
  // No disabled image: the glyph's darker pixels embossed in highlight and shadow.
  for (TColor ink : {ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)}) {
    // The highlight goes first, one pixel down and right; the shadow pass then covers it except
    // along the edges, which gives the engraved look. Reversing the order would bury the shadow.
    Integer off = ink == ColorToRGB(clBtnHighlight) ? 1 : 0;
    for (Integer y = 0; y < size.cy; ++y)
      for (Integer x = 0; x < size.cx; ++x) {
        TColor p = Glyph.GetPixel(src.Left + x, y);
        if (p == transparent) continue;
        // Weighted brightness from 0 to 255, with red in the low byte. Pure red gives 76 and is
        // drawn; yellow gives 226 and is skipped, so light areas of a picture stay open.
        Integer lum = ((p & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + ((p >> 16) & 0xFF) * 11) / 100;
        if (lum < 192) C->SetPixels(At.X + x + off, At.Y + y + off, ink);
      }
  }
}

void TBitBtn::CalcLayout(TSize ClientSize, TPoint& GlyphPos, TRect& TextRect) {
  CalcButtonLayout(Font(), Caption(), ClientSize, glyphSize(), FLayout, FMargin, FSpacing, GlyphPos, TextRect);
}

void TBitBtn::drawGlyph(TCanvas* C, TPoint At, bool Down) { DrawButtonGlyph(C, *FGlyph, FNumGlyphs, At, Enabled(), Down); }

void TBitBtn::DrawButton(TCanvas* C, const TRect& Face, bool Down) {
  (void)Face;
  TPoint glyphPos;
  TRect textRect;
  // Laid out over the whole control rather than the face, so the content does not depend on how
  // thick the frame is.
  CalcLayout(TSize{Width(), Height()}, glyphPos, textRect);
  // Glyph and caption move together by one pixel, following the face as it sinks.
  if (Down) {
    glyphPos = Point(glyphPos.X + 1, glyphPos.Y + 1);
    textRect = offsetRect(textRect, 1, 1);
  }
  drawGlyph(C, glyphPos, Down);
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  UINT f = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    // Disabled text is engraved like the glyph: a highlight copy one pixel down and right, then
    // the shadow copy over it.
    TRect h = offsetRect(textRect, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C, Caption(), -1, h, f);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C, Caption(), -1, textRect, f);
}

const TPropertyTable* TBitBtn::OwnPublishedProperties() {
  (void)kRegistered;
  // Cancel, Default, ModalResult and Glyph are stored only for a custom button. For any other kind
  // SetKind recreates them on loading, and Kind() has already turned custom if one of them
  // differs.
  auto custom = StoredIf<TBitBtn>([](TBitBtn* B) { return B->Kind() == bkCustom; });
  static const TPropertyTable t{
      Prop("Cancel", &TButton::Cancel, &TButton::SetCancel, vcl::Default(false), custom),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, vcl::Default(AnsiString()),
           StoredIf<TBitBtn>([](TBitBtn* B) { return B->isCustomCaption(); })),
      Prop("Default", &TButton::Default, &TButton::SetDefault, vcl::Default(false), custom),
      Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, vcl::Default(TModalResult(mrNone)), custom),
      Prop("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph, custom),
      Prop("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, vcl::Default(bkCustom)),
      Prop("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, vcl::Default(blGlyphLeft)),
      Prop("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin, vcl::Default(-1)),
      Prop("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, vcl::Default(TNumGlyphs(1))),
      Prop("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing, vcl::Default(4)),
  };
  return &t;
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // The button decides itself when a release is a click (a latched button toggles first).
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  SetBounds(Left(), Top(), 23, 22);
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp<TNumGlyphs>(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(Integer Value) {
  // Values below -1 are ignored and the old margin stays, unlike TBitBtn, which raises them to -1.
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(Integer Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (FGroupIndex == 0 && FDown) SetDown(false);
}

// Take A and B in group 1 with AllowAllUp off and A down. Setting A up is refused; setting B down
// succeeds and lets A up through releaseGroup, so the group keeps one button down throughout.
void TSpeedButton::SetDown(bool Value) {
  // Only a grouped button stays down; the last one of a group needs AllowAllUp to come up.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (FDown && !Value && !FAllowAllUp) return;
  FDown = Value;
  if (FDown) releaseGroup();
  Invalidate();
}

// The other members' fields are written directly, since going through their setters would make
// each member walk the group again.
void TSpeedButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  // One setting for the whole group, as users of a group expect.
  if (TWinControl* p = Parent())
    for (Integer i = 0; i < p->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b != this && FGroupIndex != 0 &&
                                                                  b->FGroupIndex == FGroupIndex)
        b->FAllowAllUp = Value;
}

void TSpeedButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  updateOpaque();
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  updateOpaque();
  Invalidate();
}

// Paint leaves out the background fill under this same condition, flat and transparent together.
// The two tests must agree, or stale pixels would show through the face.
void TSpeedButton::updateOpaque() {
  // Whatever lies under a see-through face must be painted first.
  if (FFlat && FTransparent)
    FControlStyle >> csOpaque;
  else
    FControlStyle << csOpaque;
}

// A group is made of the speed buttons on the same parent that share a nonzero index. FDown is
// cleared directly because SetDown would refuse to raise a button while AllowAllUp is off. The
// released buttons get no Click.
void TSpeedButton::releaseGroup() {
  if (FGroupIndex == 0 || !Parent()) return;
  TWinControl* p = Parent();
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i));
    if (!b || b == this || b->FGroupIndex != FGroupIndex || !b->FDown) continue;
    b->FDown = false;
    b->Invalidate();
  }
}

// Latching belongs to MouseUp, so calling Click from code runs the handler without changing Down.
void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited call can run a user's handler that frees the button, so members are touched only
  // once the reference has proved still valid.
  TControlRef self(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!self || Button != mbLeft || !Enabled()) return;
  // FTracking lasts from press to release, while FPressed follows the pointer: dragging off the
  // button raises it and dragging back sinks it again.
  FTracking = true;
  FPressed = true;
  Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!self || !FTracking) return;
  bool inside = PtInRect(ClientRect(), Point(X, Y));
  if (inside != FPressed) {
    FPressed = inside;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!self || Button != mbLeft || !FTracking) return;
  // The press is over before any click handler runs, so a handler that opens a dialog or disables
  // the button finds no press pending.
  FTracking = false;
  bool inside = PtInRect(ClientRect(), Point(X, Y));
  FPressed = false;
  Invalidate();
  if (!inside) return;
  // Latching comes before Click so that the handler sees the new Down. Clicking the down button of
  // a group without AllowAllUp leaves it down but still clicks. Nothing may follow Click here, as
  // its handler may free the button.
  if (FGroupIndex != 0) SetDown(!FDown);
  Click();
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FMouseInside = true;
  // The pointer's presence is recorded in any case, but Paint uses it only for a flat, enabled
  // button, so others need no repaint.
  if (FFlat && Enabled()) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FMouseInside = false;
  if (FFlat && Enabled()) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  // A button disabled in mid-press forgets the press; the later release finds FTracking off and
  // does not click.
  if (!Enabled()) FPressed = FTracking = false;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  bool down = Pressed();
  if (!FFlat) {
    // The face of a push button, so that tool and push buttons look alike.
    r = DrawButtonFace(c, r, down, false);
  } else if (down) {
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  } else if (FMouseInside && Enabled()) {
    // A flat button gets a raised frame only under the pointer, and a sunken one while down; at
    // rest it has none.
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  }
  if (!FFlat || !FTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
  }

  TSize glyph{0, 0};
  if (!FGlyph->Empty()) glyph = TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
  TPoint glyphPos;
  TRect textRect;
  // Uses the full size instead of the rectangle the frame leaves, so glyph and text stay put when
  // a flat button's frame comes and goes.
  CalcButtonLayout(Font(), Caption(), TSize{Width(), Height()}, glyph, FLayout, FMargin, FSpacing, glyphPos,
                   textRect);
  if (down) {
    glyphPos = Point(glyphPos.X + 1, glyphPos.Y + 1);
    textRect = offsetRect(textRect, 1, 1);
  }
  DrawButtonGlyph(c, *FGlyph, FNumGlyphs, glyphPos, Enabled(), down);
  if (Caption().empty()) return;
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  UINT f = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    TRect h = offsetRect(textRect, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c, Caption(), -1, h, f);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c, Caption(), -1, textRect, f);
}

const TPropertyTable* TSpeedButton::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and kept for the life of the program; callers share this one table and
  // must not free it.
  static const TPropertyTable t{
      Prop("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, vcl::Default(false)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, vcl::Default(AnsiString())),
      Prop("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, vcl::Default(0)),
      // After GroupIndex, so that a latched button reads back down.
      Prop("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, vcl::Default(false)),
      Prop("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, vcl::Default(false)),
      Prop("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph,
           StoredIf<TSpeedButton>([](TSpeedButton* B) { return !B->Glyph()->Empty() || B->Glyph()->SourceBytes(); })),
      Prop("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, vcl::Default(blGlyphLeft)),
      Prop("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, vcl::Default(-1)),
      Prop("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, vcl::Default(TNumGlyphs(1))),
      Prop("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, vcl::Default(4)),
      Prop("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent, vcl::Default(true)),
  };
  return &t;
}

}  // namespace vcl
