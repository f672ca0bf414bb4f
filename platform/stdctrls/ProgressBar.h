// The progress bar: how far a task has come between Min and Max, as a row of blocks or one
// smooth bar, across or upwards.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/RangePosition.h"

namespace vcl {

enum TProgressBarOrientation { pbHorizontal, pbVertical };
VCL_ENUM_NAMES(TProgressBarOrientation, "pbHorizontal", "pbVertical")

class TProgressBar : public TCustomControl {
  VCL_CLASS(TProgressBar, TCustomControl)
 public:
  explicit TProgressBar(TComponent* AOwner);

  Integer Min() const { return FRange.Min; }
  void SetMin(Integer Value) { SetParams(FRange.Position, Value, FRange.Max); }
  Integer Max() const { return FRange.Max; }
  void SetMax(Integer Value) { SetParams(FRange.Position, FRange.Min, Value); }
  Integer Position() const { return FRange.Position; }
  // Kept between Min and Max.
  void SetPosition(Integer Value) { SetParams(Value, FRange.Min, FRange.Max); }
  Integer Step() const { return FStep; }
  void SetStep(Integer Value) { FStep = Value; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  TProgressBarOrientation Orientation() const { return FOrientation; }
  // A new orientation turns the bar: width and height change places (not while loading).
  void SetOrientation(TProgressBarOrientation Value);
  // Max below Min is raised to it; the position stays between them.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  // Moves by Step; past Max it starts again from Min, as a bar that shows activity round and round.
  void StepIt();
  void StepBy(Integer Delta);
  // How many pixels of the inside the bar fills now, along its length.
  Integer FilledLength() const;

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void Loaded() override;

 private:
  // The inside of the sunken frame.
  TRect inner() const;
  TRangePosition FRange;
  Integer FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

}  // namespace vcl
