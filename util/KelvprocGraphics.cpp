// The transparent bitmap draw of Kelvproc, built from BrushCopy and two raster operations so it
// works on any canvas whose device takes raster operations.
#include "platform/graphics/Graphics.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

using namespace vcl;

void DrawTrans(TCanvas* Canvas, Smallint X, Smallint Y, TBitmap* Bitmap, TColor Transparent) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  const TRect all = Rect(0, 0, w, h);
  TBitmap onBlack(w, h), onWhite(w, h);
  onBlack.Canvas()->Brush()->SetColor(clBlack);
  onBlack.Canvas()->BrushCopy(all, Bitmap, all, Transparent);
  onWhite.Canvas()->Brush()->SetColor(clWhite);
  onWhite.Canvas()->BrushCopy(all, Bitmap, all, Transparent);
  const TCopyMode saved = Canvas->CopyMode();
  Canvas->SetCopyMode(cmSrcAnd);
  Canvas->Draw(X, Y, &onWhite);
  Canvas->SetCopyMode(cmSrcPaint);
  Canvas->Draw(X, Y, &onBlack);
  Canvas->SetCopyMode(saved);
}

}  // namespace Kelvproc
