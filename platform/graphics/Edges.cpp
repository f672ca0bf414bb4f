// The three-dimensional edge of control frames, one routine for every layer that draws controls.
#include "platform/graphics/Graphics.h"

namespace vcl {

void Frame3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  for (Integer i = 0; i < Width; ++i) {
    R.Right -= 1;
    R.Bottom -= 1;
    Canvas->Pen()->SetColor(TopLeft);
    Canvas->MoveTo(R.Left, R.Bottom);
    Canvas->LineTo(R.Left, R.Top);
    Canvas->LineTo(R.Right, R.Top);
    Canvas->Pen()->SetColor(BottomRight);
    Canvas->LineTo(R.Right, R.Bottom);
    Canvas->LineTo(R.Left - 1, R.Bottom);
    R = Rect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
  }
}

}  // namespace vcl
