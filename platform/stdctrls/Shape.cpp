/*
 * Draws one figure with the control's own pen and brush. Setting another shape, or changing the
 * pen or brush, invalidates the control; Paint then takes the box from ShapeRect and picks the
 * canvas call for the shape.
 */
#include "platform/stdctrls/Shape.h"

#include <algorithm>

namespace vcl {

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {
  FControlStyle = FControlStyle + TControlStyle{csReplicatable};
  FWidth = 65;
  FHeight = 65;
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
  FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  // Unhooked first, so that no notice from the pen or brush can reach a control being destroyed.
  FBrush->OnChange = nullptr;
  FPen->OnChange = nullptr;
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

TRect TShape::ShapeRect() const {
  // The raster device keeps a wide pen inside the box it is given, so the figure may use the
  // whole client area whatever the pen's width.
  Integer w = std::max(0, Width()), h = std::max(0, Height());
  Integer x = 0, y = 0;
  // In a 100 by 60 control the side is 60 and x is 20, giving a box from 20,0 to 80,60.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    Integer s = std::min(w, h);
    x = (w - s) / 2;
    y = (h - s) / 2;
    w = h = s;
  }
  return Rect(x, y, x + w, y + h);
}

void TShape::Paint() {
  TRect r = ShapeRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TCanvas* c = Canvas();
  c->SetPen(FPen.get());
  c->SetBrush(FBrush.get());
  switch (FShape) {
    case stRectangle:
    case stSquare:
      c->Rectangle(r);
      break;
    case stRoundRect:
    case stRoundSquare: {
      // A quarter of the shorter side: 15 for 100 by 60.
      Integer corner = std::min(r.Width(), r.Height()) / 4;
      c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
      break;
    }
    case stEllipse:
    case stCircle:
      c->Ellipse(r);
      break;
  }
}

}  // namespace vcl
