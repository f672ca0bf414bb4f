/*
 * Draws and lays out the panel, bevel, paint box and image controls. Property setters store a
 * value and invalidate, so drawing happens in Paint; panel setters that change the inner space
 * also realign the children. A panel's AlignControls and Paint must take the same bevels and
 * border off the client area. An image's picture reports changes through OnChange to
 * pictureChanged, which updates size, transparency and opacity before the repaint, and DestRect
 * then tells Paint where to draw.
 */
#include "platform/stdctrls/ExtCtrls.h"

#include <algorithm>

#include "platform/graphics/Images.h"

namespace vcl {

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Replaces the inherited style set rather than adding to it, so a flag missing here is off for
  // panels. csOpaque fits because Paint fills the whole client area.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
  SetParentColor(false);
  SetColor(clBtnFace);
}

// The bevels, their width and the border change the room left for children, hence Realign before
// the repaint; caption settings need the repaint alone.
void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // A width below 1 becomes 1; a bevel is switched off with bvNone, not with a zero width.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderWidth(Integer Value) {
  FBorderWidth = std::max(0, Value);
  Realign();
  Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomPanel::SetShowCaption(bool Value) {
  FShowCaption = Value;
  Invalidate();
}
void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::AlignControls(TControl* AControl, TRect& Rect) {
  // bvSpace counts like a drawn bevel. With a border of 3, a bevel width of 2, a raised outer and
  // no inner bevel, the inset is 3 + 2 + 0 = 5 on each side.
  Integer inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect = vcl::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Frame3D shrinks r by the width it draws, so each call works inside the one before and the
  // final r is what the fill and the caption get.
  auto bevel = [&](TPanelBevel b) {
    if (b == bvNone) return;
    if (b == bvSpace) {
      Frame3D(c, r, Color(), Color(), FBevelWidth);
      return;
    }
    Frame3D(c, r, b == bvRaised ? clBtnHighlight : clBtnShadow, b == bvRaised ? clBtnShadow : clBtnHighlight, FBevelWidth);
  };
  bevel(FBevelOuter);
  Frame3D(c, r, Color(), Color(), FBorderWidth);
  bevel(FBevelInner);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (!FShowCaption) return;
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE. Left alignment adds 0 because
  // DT_LEFT has no bit of its own.
  UINT f = DT_SINGLELINE | (FVerticalAlignment == taAlignTop ? UINT(DT_TOP) : FVerticalAlignment == taAlignBottom ? UINT(DT_BOTTOM) : UINT(DT_VCENTER)) |
           (FAlignment == taCenter ? UINT(DT_CENTER) : FAlignment == taRightJustify ? UINT(DT_RIGHT) : 0u);
  DrawText(c, Caption(), -1, r, f);
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 50;
  FHeight = 50;
  FControlStyle = FControlStyle + TControlStyle{csReplicatable};
}
void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}
void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // The first colour goes to the top and left edges or the first line of a pair, the second to the
  // opposite side; swapping them turns lowered into raised.
  TColor a = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor b = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  TRect r = ClientRect();
  auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2, TColor col) {
    c->Pen()->SetColor(col);
    c->Pen()->SetWidth(1);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  switch (FShape) {
    case bsBox: Frame3D(c, r, a, b, 1); break;
    case bsFrame: {
      // Two one-pixel frames, the second shifted right and down by one, give an etched groove;
      // where they cross, the second covers the first.
      TRect o = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
      Frame3D(c, o, a, a, 1);
      TRect i = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
      Frame3D(c, i, b, b, 1);
      break;
    }
    case bsTopLine:
      line(0, 0, r.Right, 0, a);
      line(0, 1, r.Right, 1, b);
      break;
    case bsBottomLine:
      // The pair takes the last two rows: at height 50 these are 48 and 49. LineTo leaves out its
      // end point, so ending at r.Right still stays inside.
      line(0, r.Bottom - 2, r.Right, r.Bottom - 2, a);
      line(0, r.Bottom - 1, r.Right, r.Bottom - 1, b);
      break;
    case bsLeftLine:
      line(0, 0, 0, r.Bottom, a);
      line(1, 0, 1, r.Bottom, b);
      break;
    case bsRightLine:
      line(r.Right - 2, 0, r.Right - 2, r.Bottom, a);
      line(r.Right - 1, 0, r.Right - 1, r.Bottom, b);
      break;
    case bsSpacer: break;
  }
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() {
  // Font and brush colour are set before OnPaint so that the handler starts from the control's own
  // settings.
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetColor(Color());
  if (ComponentState().Contains(csDesigning)) {
    Canvas()->Pen()->SetStyle(psDash);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(0, 0, Width(), Height());
  }
  if (OnPaint) OnPaint(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csReplicatable};
  FPicture = std::make_unique<TPicture>(this);
  FPicture->OnChange = [this](TObject*) { pictureChanged(); };
  FWidth = 105;
  FHeight = 105;
}

// The picture is destroyed after this body, so its callback is cut first; a late change would
// otherwise call into an image that is going away.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::pictureChanged() {
  // An empty picture has no size to take over, so the control keeps its bounds instead of
  // collapsing to nothing.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  TGraphic* g = FPicture->Graphic();
  // Bitmaps take the control's transparency; icons and images with alpha have their own.
  if (g && !dynamic_cast<TRasterImage*>(g)) g->SetTransparent(FTransparent);
  if (g && !g->Transparent() && !g->Damaged())
    FControlStyle << csOpaque;
  else
    FControlStyle >> csOpaque;
  Invalidate();
}

void TImage::SetAutoSize(bool Value) {
  FAutoSize = Value;
  pictureChanged();
}
void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}
void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}
void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}
void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  if (FPicture->Graphic()) FPicture->Graphic()->SetTransparent(Value);
  pictureChanged();
}

TRect TImage::DestRect() const {
  Integer w = FPicture->Width(), h = FPicture->Height();
  const Integer cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone acts when the picture exceeds the control in at least one direction;
  // Stretch also enlarges.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // Fit the longer side first; if the other side then overflows, fit that one instead.
      Int64 pw = w, ph = h;
      if (pw > ph) {
        w = cw;
        // A 200 by 150 picture in a 100 by 50 control first gives 100 by 75, which is too high, so
        // the next line makes it 66 by 50. The Int64 products keep large sizes from overflowing.
        h = Integer(Int64(cw) * ph / pw);
        if (h > ch) h = ch, w = Integer(Int64(ch) * pw / ph);
      } else {
        h = ch;
        w = Integer(Int64(ch) * pw / ph);
        if (w > cw) w = cw, h = Integer(Int64(cw) * ph / pw);
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  // A picture larger than the control gets a negative offset, so its middle shows: width 300 in
  // 100 starts at -100.
  if (FCenter) return Bounds((cw - w) / 2, (ch - h) / 2, w, h);
  return Rect(0, 0, w, h);
}

void TImage::Paint() {
  if (ComponentState().Contains(csDesigning)) {
    Canvas()->Pen()->SetStyle(psDash);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(0, 0, Width(), Height());
  }
  if (TGraphic* g = FPicture->Graphic()) {
    TRect r = DestRect();
    if (r.Right - r.Left != g->Width() || r.Bottom - r.Top != g->Height())
      Canvas()->StretchDraw(r, g);
    else
      Canvas()->Draw(r.Left, r.Top, g);
  }
}

}  // namespace vcl
