// The progress bar: how far a task has come between Min and Max, as a row of blocks or one
// smooth bar, across or upwards.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

enum TProgressBarOrientation { pbHorizontal, pbVertical };
VCL_ENUM_NAMES(TProgressBarOrientation, "pbHorizontal", "pbVertical")

class TProgressBar : public TCustomControl {
  VCL_CLASS(TProgressBar, TCustomControl)
 public:
  explicit TProgressBar(TComponent* AOwner);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
  Integer Position() const { return FPosition; }
  // Kept between Min and Max.
  void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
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
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPosition = 0;
  Integer FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

}  // namespace vcl
