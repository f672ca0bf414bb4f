/*
 * Keeps a position within a range, shows it as a thumb on a channel and lets mouse, keys and wheel
 * move it. Input goes through SetPosition to SetParams, the one place that repaints for a changed
 * range and reports a move through Changed. PositionToPixel and pixelToPosition translate between
 * values and pixels, and both painting and dragging rest on them. Geometry is worked out as if the
 * bar lay flat, and turn swaps the axes for an upright one.
 */
#include "platform/stdctrls/TrackBar.h"

#include <algorithm>

#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

const bool kRegistered = (RegisterWin32Controls(), true);

// The channel keeps this far from the control's ends; it is 4 pixels thick.
constexpr Integer kEnd = 8;
constexpr Integer kChannel = 4;
// Length of a tick between the ends; ThumbRect also reckons with it when ticks stand above the
// thumb.
constexpr Integer kTick = 3;

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  SetTabStop(true);
  FWidth = 150;
  FHeight = 45;
}

void TTrackBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  // The range object takes all three values together and tells what came of it: Any asks for a
  // repaint, Moved for the change event. The event comes last, after the control's own state is up
  // to date.
  const TRangePosition::TChange c = FRange.Assign(APosition, AMin, AMax, ComponentState().Contains(csLoading));
  if (c.Any) Invalidate();
  if (c.Moved) Changed();
}

void TTrackBar::Loaded() {
  TCustomControl::Loaded();
  // Values from the file are no change a handler waits for.
  FRange.Settle();
  Invalidate();
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(Integer Value) {
  // Zero or less is accepted; TickPositions then gives only the two ends.
  FFrequency = Value;
  Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // A bar of 150 by 45 becomes 45 by 150. A form file already holds the size that goes with its
  // orientation, so swapping while loading would turn it wrongly.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  FTickMarks = Value;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  FTickStyle = Value;
  Invalidate();
}

void TTrackBar::SetThumbLength(Integer Value) {
  // Four pixels is what the two nested one-pixel frames of the thumb take up.
  FThumbLength = std::max<Integer>(4, Value);
  Invalidate();
}

// Only the drawing is switched off: the thumb's rectangle still answers to the mouse.
void TTrackBar::SetSliderVisible(bool Value) {
  FSliderVisible = Value;
  Invalidate();
}

// ---- geometry: worked out along x and across y, then turned for an upright bar ----

Integer TTrackBar::PositionToPixel(Integer Value) const {
  // The ends are where the thumb's centre may go, half a thumb inside the channel. At length 150
  // they are 13 and 136, so position 5 of 0 to 10 lies at 13 + 123 * 5 / 10 = 74.
  const Integer length = across() ? Width() : Height();
  const Integer first = kEnd + thumbBreadth() / 2, last = length - kEnd - thumbBreadth() / 2 - 1;
  // An empty range or a bar too short for its thumb would lead to a division by zero or a negative
  // length below.
  if (FRange.Max <= FRange.Min || last <= first) return first;
  // Worked in Int64 because a wide range overflows Integer both in the subtraction and in the
  // product.
  return first + static_cast<Integer>(Int64(last - first) * (Int64(std::clamp(Value, FRange.Min, FRange.Max)) - FRange.Min) /
                                      (Int64(FRange.Max) - FRange.Min));
}

Integer TTrackBar::pixelToPosition(Integer Pixel) const {
  const Integer length = across() ? Width() : Height();
  const Integer first = kEnd + thumbBreadth() / 2, last = length - kEnd - thumbBreadth() / 2 - 1;
  if (FRange.Max <= FRange.Min || last <= first) return FRange.Min;
  const Int64 span = Int64(FRange.Max) - FRange.Min;
  // Clamping the offset makes a drag past either end stop at Min or Max.
  const Int64 off = std::clamp<Int64>(Pixel - first, 0, last - first);
  // The nearest position to the pixel.
  return static_cast<Integer>(FRange.Min + (off * span * 2 + (last - first)) / (2 * Int64(last - first)));
}

namespace {

// Swaps x and y for an upright bar. Applied twice it gives back the first rectangle, so it serves
// to turn into and out of flat coordinates.
TRect turn(const TRect& R, bool Across) { return Across ? R : TRect{R.Top, R.Left, R.Bottom, R.Right}; }

}  // namespace

TRect TTrackBar::ThumbRect() const {
  // Ticks above the thumb need room, so it starts at 10 instead of 4 when they are shown there.
  const Integer top = FTickMarks == tmBottomRight ? 4 : 4 + kTick + 3;
  // The extra pixel makes the breadth odd, with the centre exactly on the position: centre 74
  // gives 69 up to, not including, 80.
  const Integer c = PositionToPixel(FRange.Position), half = thumbBreadth() / 2;
  return turn(TRect{c - half, top, c + half + 1, top + FThumbLength}, across());
}

TRect TTrackBar::ChannelRect() const {
  // Turned back to flat coordinates to find the thumb's middle, on which the channel is centred. A
  // thumb from 4 to 24 gives a channel from 12 to 16.
  const TRect t = turn(ThumbRect(), across());
  const Integer mid = (t.Top + t.Bottom) / 2;
  const Integer length = across() ? Width() : Height();
  return turn(TRect{kEnd, mid - kChannel / 2, length - kEnd, mid + kChannel / 2}, across());
}

// Only tsAuto yields ticks. Max is added separately as the steps may miss it: 0 to 10 by 3 gives
// 0, 3, 6, 9, 10. The counter is Int64 so that stepping past a Max near the top of Integer does
// not overflow.
std::vector<Integer> TTrackBar::TickPositions() const {
  std::vector<Integer> r;
  if (FTickStyle != tsAuto) return r;
  r.push_back(FRange.Min);
  if (FFrequency > 0)
    for (Int64 v = Int64(FRange.Min) + FFrequency; v < FRange.Max; v += FFrequency) r.push_back(static_cast<Integer>(v));
  if (FRange.Max != FRange.Min) r.push_back(FRange.Max);
  return r;
}

// ---- painting ----

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  TRect ch = ChannelRect();
  // Each call shrinks ch by a pixel, so the second frame lies inside the first and together they
  // fill the channel's four pixels.
  Frame3D(c, ch, clBtnShadow, clBtnHighlight, 1);
  Frame3D(c, ch, cl3DDkShadow, cl3DLight, 1);
  const TRect thumbOnX = turn(ThumbRect(), across());
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBtnText);
  for (Integer v : TickPositions()) {
    const Integer p = PositionToPixel(v);
    // The ends' ticks are longer than the ones between them.
    const Integer len = (v == FRange.Min || v == FRange.Max) ? kTick + 1 : kTick;
    // Takes its extent across the bar and draws a line one pixel wide; turn makes the same call
    // serve an upright bar.
    auto tick = [&](Integer From, Integer To) {
      const TRect t = turn(TRect{p, From, p + 1, To}, across());
      c->Brush()->SetColor(clBtnText);
      c->FillRect(t);
    };
    if (FTickMarks != tmTopLeft) tick(thumbOnX.Bottom + 2, thumbOnX.Bottom + 2 + len);
    if (FTickMarks != tmBottomRight) tick(thumbOnX.Top - 2 - len, thumbOnX.Top - 2);
  }
  // Drawn after the channel so that the thumb covers it.
  if (FSliderVisible) {
    TRect t = ThumbRect();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(t);
    TRect e = t;
    Frame3D(c, e, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(c, e, cl3DLight, clBtnShadow, 1);
  }
  if (Focused()) {
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(ClientRect());
  }
}

// ---- input ----

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Taking the focus and moving the thumb can both run handlers that free this control, so self is
  // tested after each.
  TControlRef self(this);
  if (CanFocus() && !Focused()) SetFocus();
  if (!self) return;
  if (Button == mbLeft) {
    const TRect t = ThumbRect();
    const Integer along = across() ? X : Y;
    if (PtInRect(t, Point(X, Y))) {
      FDragging = true;
      // Keeps the thumb from jumping to the pointer: taken at 76 with its centre at 74, FGrab is
      // 2, and MouseMove subtracts it again.
      FGrab = along - PositionToPixel(FRange.Position);
    } else {
      // A press beside the thumb pages towards the press.
      const Integer at = PositionToPixel(FRange.Position);
      SetPosition(along < at ? FRange.Position - FPageSize : FRange.Position + FPageSize);
      if (!self) return;
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Rounding to the nearest position matters here: pixel 74 of the default bar is 4.96 and must
  // read as 5, or a drag that goes nowhere would shift the thumb.
  if (FDragging) SetPosition(pixelToPosition((across() ? X : Y) - FGrab));
  TCustomControl::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FDragging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited call comes first so that a key handler can change Key or set it to 0, which then
  // falls to the default case.
  TCustomControl::KeyDown(Key, Shift);
  // Int64 lets a step near the limits of Integer pass them without overflow before it is clamped.
  Int64 to = FRange.Position;
  switch (Key) {
    case VK_LEFT:
    case VK_UP: to -= FLineSize; break;
    case VK_RIGHT:
    case VK_DOWN: to += FLineSize; break;
    case VK_PRIOR: to -= FPageSize; break;
    case VK_NEXT: to += FPageSize; break;
    case VK_HOME: to = FRange.Min; break;
    case VK_END: to = FRange.Max; break;
    default: return;
  }
  // Zero marks the key as used.
  Key = 0;
  SetPosition(static_cast<Integer>(std::clamp<Int64>(to, FRange.Min, FRange.Max)));
}

// Without this a dialog would use the arrow keys to move the focus and KeyDown would not see them.
void TTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TTrackBar::WMMouseWheel(TMessage& Message) {
  // A notch away from the user moves as the up arrow does; parts of a notch add up.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  // Division cuts towards zero, so the rest keeps its sign for the next message. With 120 to a
  // notch, 180 makes one notch and leaves 60.
  const Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  if (notches != 0)
    SetPosition(static_cast<Integer>(std::clamp<Int64>(Int64(FRange.Position) - Int64(notches) * FLineSize, FRange.Min, FRange.Max)));
  Message.Result = 1;
}

// The focus rectangle is part of Paint, so gaining or losing the focus needs a repaint.
void TTrackBar::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TTrackBar::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

const TPropertyTable* TTrackBar::OwnPublishedProperties() {
  (void)kRegistered;
  // Max, Min and Position are separate properties that all end in SetParams, which passes on that
  // the form is loading; Loaded settles the range once all are read. The defaults must match the
  // member initialisers.
  static const TPropertyTable t{
      Prop("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency, Default(Integer(1))),
      Prop("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize, Default(Integer(1))),
      Prop("Max", &TTrackBar::Max, &TTrackBar::SetMax, Default(Integer(10))),
      Prop("Min", &TTrackBar::Min, &TTrackBar::SetMin, Default(Integer(0))),
      Prop("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation, Default(trHorizontal)),
      Prop("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize, Default(Integer(2))),
      Prop("Position", &TTrackBar::Position, &TTrackBar::SetPosition, Default(Integer(0))),
      Prop("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible, Default(true)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength, Default(Integer(20))),
      Prop("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks, Default(tmBottomRight)),
      Prop("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle, Default(tsAuto)),
      Event("OnChange", &TTrackBar::OnChange),
  };
  return &t;
}

}  // namespace vcl
