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

constexpr KindInfo kKinds[] = {
    {"", mrNone},          {"OK", mrOk},        {"Cancel", mrCancel},      {"&Help", mrNone},
    {"&Yes", mrYes},       {"&No", mrNo},       {"&Close", mrNone},        {"Abort", mrAbort},
    {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
};

TRect offsetRect(TRect r, Integer dx, Integer dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

constexpr Integer kGlyph = 18;
constexpr TColor kGlyphBack = clOlive;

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

template <typename C, typename F>
TStoredOption StoredIf(F Predicate) {
  return TStoredOption{srPredicate, [Predicate](TPersistent* O) { return Predicate(static_cast<C*>(O)); }};
}

const bool kRegistered = [] {
  RegisterClass<TBitBtn>();
  return true;
}();

}  // namespace

AnsiString BitBtnCaption(TBitBtnKind Kind) { return kKinds[Kind].Caption; }
TModalResult BitBtnModalResult(TBitBtnKind Kind) { return kKinds[Kind].Result; }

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
  FGlyph->OnChange = [this](TObject*) {
    if (!FSettingKind) FModifiedGlyph = true;
    Invalidate();
  };
}

TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

TBitBtnKind TBitBtn::Kind() const {
  if (FKind == bkCustom) return bkCustom;
  if (isKindDefault(FKind) != Default() || isKindCancel(FKind) != Cancel() || ModalResult() != BitBtnModalResult(FKind) ||
      FModifiedGlyph)
    return bkCustom;
  return FKind;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == Kind() && Value == FKind) return;
  if (Value != bkCustom) {
    SetDefault(isKindDefault(Value));
    SetCancel(isKindCancel(Value));
    // A caption read from a form file before the kind stays.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(BitBtnCaption(Value));
    SetModalResult(BitBtnModalResult(Value));
    FSettingKind = true;
    auto g = BitBtnGlyph(Value);
    FGlyph->Assign(g.get());
    FSettingKind = false;
    FModifiedGlyph = false;
    FNumGlyphs = 1;
  }
  FKind = Value;
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
  FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  FNumGlyphs = std::clamp<TNumGlyphs>(Value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(Integer Value) {
  FMargin = std::max(-1, Value);
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value) {
  FSpacing = std::max(-1, Value);
  Invalidate();
}

void TBitBtn::Click() {
  TControlRef self(this);
  if (Kind() == bkClose) {
    if (TCustomForm* f = GetParentForm(this)) {
      f->Close();
      if (!self) return;
    }
  }
  TButton::Click();
}

TSize TBitBtn::glyphSize() const {
  if (FGlyph->Empty()) return TSize{0, 0};
  return TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

void TBitBtn::CalcLayout(TSize ClientSize, TPoint& GlyphPos, TRect& TextRect) {
  TSize glyph = glyphSize();
  TSize text{0, 0};
  TBitmap scratch(1, 1);
  TCanvas* c = scratch.Canvas();
  c->SetFont(Font());
  if (!Caption().empty()) {
    TRect r = Rect(0, 0, ClientSize.cx, 0);
    DrawText(c, Caption(), -1, r, DT_CALCRECT | DT_SINGLELINE);
    text = TSize{r.Width(), r.Height()};
  }
  bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  Integer extent = horizontal ? ClientSize.cx : ClientSize.cy;
  Integer glyphExtent = horizontal ? glyph.cx : glyph.cy;
  Integer textExtent = horizontal ? text.cx : text.cy;
  // Across the layout direction both are centred.
  TPoint glyphPos, textPos;
  if (horizontal) {
    glyphPos.Y = (ClientSize.cy - glyph.cy + 1) / 2;
    textPos.Y = (ClientSize.cy - text.cy + 1) / 2;
  } else {
    glyphPos.X = (ClientSize.cx - glyph.cx + 1) / 2;
    textPos.X = (ClientSize.cx - text.cx + 1) / 2;
  }
  Integer margin = FMargin, spacing = FSpacing;
  if (glyphExtent == 0 || textExtent == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      margin = (extent - glyphExtent - textExtent) / 3;
      spacing = margin;
    } else {
      margin = (extent - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing == -1) {
    spacing = (extent - (margin + glyphExtent) - textExtent) / 2;
  }
  Integer g, t;
  if (FLayout == blGlyphLeft || FLayout == blGlyphTop) {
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

void TBitBtn::drawGlyph(TCanvas* C, TPoint At, bool Down) {
  TSize size = glyphSize();
  if (size.cx == 0) return;
  Integer index = 0;
  if (!Enabled() && FNumGlyphs > 1)
    index = 1;
  else if (Down && FNumGlyphs > 2)
    index = 2;
  TRect src = Rect(index * size.cx, 0, (index + 1) * size.cx, size.cy);
  TColor transparent = FGlyph->GetPixel(0, size.cy - 1);
  if (Enabled() || FNumGlyphs > 1) {
    C->TransparentBitmap(Rect(At.X, At.Y, At.X + size.cx, At.Y + size.cy), *FGlyph, src, transparent);
    return;
  }
  // No disabled image: the glyph's darker pixels embossed in highlight and shadow.
  for (TColor ink : {ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)}) {
    Integer off = ink == ColorToRGB(clBtnHighlight) ? 1 : 0;
    for (Integer y = 0; y < size.cy; ++y)
      for (Integer x = 0; x < size.cx; ++x) {
        TColor p = FGlyph->GetPixel(src.Left + x, y);
        if (p == transparent) continue;
        Integer lum = ((p & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + ((p >> 16) & 0xFF) * 11) / 100;
        if (lum < 192) C->SetPixels(At.X + x + off, At.Y + y + off, ink);
      }
  }
}

void TBitBtn::DrawButton(TCanvas* C, const TRect& Face, bool Down) {
  (void)Face;
  TPoint glyphPos;
  TRect textRect;
  CalcLayout(TSize{Width(), Height()}, glyphPos, textRect);
  if (Down) {
    glyphPos = Point(glyphPos.X + 1, glyphPos.Y + 1);
    textRect = offsetRect(textRect, 1, 1);
  }
  drawGlyph(C, glyphPos, Down);
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  UINT f = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    TRect h = offsetRect(textRect, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C, Caption(), -1, h, f);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C, Caption(), -1, textRect, f);
}

const TPropertyTable* TBitBtn::OwnPublishedProperties() {
  (void)kRegistered;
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

}  // namespace vcl
