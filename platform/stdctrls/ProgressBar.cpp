/*
 * Keeps a clamped range and position and paints them as a filled band inside a sunken frame. Min,
 * Max and Position all change through SetParams, which repaints only when the range reports a
 * change. Paint asks FilledLength for the pixels to fill, then draws one band or a row of blocks.
 * While a form loads the range is told so, and Loaded settles it afterwards.
 */
#include "platform/stdctrls/ProgressBar.h"

#include <algorithm>

#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

// Runs the registration during static initialization; the comma expression only gives the constant
// a value.
const bool kRegistered = (RegisterWin32Controls(), true);

// Blocks are as long as two thirds of the bar's thickness, with a gap between them.
constexpr Integer kGap = 2;

}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 150;
  FHeight = 16;
}

void TProgressBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  if (FRange.Assign(APosition, AMin, AMax, ComponentState().Contains(csLoading)).Any) Invalidate();
}

void TProgressBar::Loaded() {
  TCustomControl::Loaded();
  FRange.Settle();
  Invalidate();
}

void TProgressBar::StepBy(Integer Delta) {
  const Int64 lo = FRange.Min, hi = FRange.Max;
  // Int64 keeps the sum from overflowing. Past Max the excess wraps over hi - lo + 1 positions: in
  // 0..100, 95 plus 10 gives 105, and (105 - 100 - 1) % 101 lands on 4. A step below Min stops at
  // Min instead of wrapping.
  Int64 next = Int64(FRange.Position) + Delta;
  if (next > hi) next = lo + (next - hi - 1) % (hi - lo + 1);
  if (next < lo) next = lo;
  SetPosition(static_cast<Integer>(next));
}

void TProgressBar::StepIt() { StepBy(FStep); }

void TProgressBar::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

TRect TProgressBar::inner() const { return TRect{1, 1, std::max<Integer>(1, Width() - 1), std::max<Integer>(1, Height() - 1)}; }

Integer TProgressBar::FilledLength() const {
  const TRect r = inner();
  const Integer length = FOrientation == pbHorizontal ? r.Width() : r.Height();
  // An empty range fills nothing, and leaving here avoids dividing by zero below.
  if (FRange.Max <= FRange.Min) return 0;
  return static_cast<Integer>(Int64(length) * (Int64(FRange.Position) - FRange.Min) / (Int64(FRange.Max) - FRange.Min));
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r{0, 0, Width(), Height()};
  // Frame3D shrinks r by the frame's pixel on each side, so r now matches inner(), which
  // FilledLength measures.
  Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  const bool across = FOrientation == pbHorizontal;
  const Integer filled = FilledLength();
  if (filled <= 0) return;
  c->Brush()->SetColor(clHighlight);
  // Across the bar the fill keeps a pixel from the frame; along it, it grows from the start
  // (the bottom of an upright bar).
  const TRect band = across ? TRect{r.Left, r.Top + 1, r.Left + filled, r.Bottom - 1}
                            : TRect{r.Left + 1, r.Bottom - filled, r.Right - 1, r.Bottom};
  if (FSmooth) {
    c->FillRect(band);
    return;
  }
  const Integer thick = across ? r.Height() : r.Width();
  // A 16 pixel high bar has thick 14, so blocks of (14 - 2) * 2 / 3 = 8 pixels start every 10.
  const Integer block = std::max<Integer>(2, (thick - 2) * 2 / 3);
  // Blocks that fit wholly, and one more started: a bar never shows less than it has done.
  for (Integer at = 0; at < filled; at += block + kGap) {
    // The last block may run past filled but is cut at the frame.
    const Integer end = std::min(at + block, across ? r.Width() : r.Height());
    if (across)
      c->FillRect(TRect{band.Left + at, band.Top, band.Left + end, band.Bottom});
    else
      c->FillRect(TRect{band.Left, r.Bottom - end, band.Right, r.Bottom - at});
  }
}

const TPropertyTable* TProgressBar::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Min", &TProgressBar::Min, &TProgressBar::SetMin, Default(Integer(0))),
      Prop("Max", &TProgressBar::Max, &TProgressBar::SetMax, Default(Integer(100))),
      Prop("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation, Default(pbHorizontal)),
      Prop("Position", &TProgressBar::Position, &TProgressBar::SetPosition, Default(Integer(0))),
      Prop("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth, Default(false)),
      Prop("Step", &TProgressBar::Step, &TProgressBar::SetStep, Default(Integer(10))),
  };
  return &t;
}

}  // namespace vcl
