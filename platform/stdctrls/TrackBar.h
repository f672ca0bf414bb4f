// The track bar: a thumb that slides along a channel between Min and Max, moved by the mouse,
// the keys and the wheel, with tick marks every Frequency positions.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/RangePosition.h"

namespace vcl {

enum TTrackBarOrientation { trHorizontal, trVertical };
VCL_ENUM_NAMES(TTrackBarOrientation, "trHorizontal", "trVertical")
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
VCL_ENUM_NAMES(TTickMark, "tmBottomRight", "tmTopLeft", "tmBoth")
enum TTickStyle { tsNone, tsAuto, tsManual };
VCL_ENUM_NAMES(TTickStyle, "tsNone", "tsAuto", "tsManual")

class TTrackBar : public TCustomControl {
  VCL_CLASS(TTrackBar, TCustomControl)
 public:
  explicit TTrackBar(TComponent* AOwner);

  Integer Min() const { return FRange.Min; }
  void SetMin(Integer Value) { SetParams(FRange.Position, Value, FRange.Max); }
  Integer Max() const { return FRange.Max; }
  void SetMax(Integer Value) { SetParams(FRange.Position, FRange.Min, Value); }
  Integer Position() const { return FRange.Position; }
  void SetPosition(Integer Value) { SetParams(Value, FRange.Min, FRange.Max); }
  // Max below Min is raised to it; the position stays between them. OnChange hears of a move.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  Integer Frequency() const { return FFrequency; }
  void SetFrequency(Integer Value);
  Integer LineSize() const { return FLineSize; }
  void SetLineSize(Integer Value) { FLineSize = Value; }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value) { FPageSize = Value; }
  TTrackBarOrientation Orientation() const { return FOrientation; }
  // A new orientation turns the control: width and height change places (not while loading).
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  Integer ThumbLength() const { return FThumbLength; }
  void SetThumbLength(Integer Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);

  // The thumb and the channel in client coordinates, and the pixel along the channel of a
  // position (x across, y upright).
  TRect ThumbRect() const;
  TRect ChannelRect() const;
  Integer PositionToPixel(Integer Value) const;
  // The tick positions drawn now (Min and Max always, when ticks show).
  std::vector<Integer> TickPositions() const;

  TNotifyEvent OnChange;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  virtual void Changed();
  void Paint() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

 private:
  bool across() const { return FOrientation == trHorizontal; }
  Integer pixelToPosition(Integer Pixel) const;
  Integer thumbBreadth() const { return 11; }
  TRangePosition FRange{0, 10, 0};
  Integer FFrequency = 1;
  Integer FLineSize = 1;
  Integer FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  Integer FThumbLength = 20;
  bool FSliderVisible = true;
  // While the thumb is dragged: how far from its centre it was taken.
  bool FDragging = false;
  Integer FGrab = 0;
  Integer FWheelDelta = 0;
};

}  // namespace vcl
