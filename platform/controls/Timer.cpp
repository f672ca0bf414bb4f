/*
 * Keeps one window manager timer in step with Enabled and Interval: the constructor and setters go
 * through update(), and the manager calls back Timer(), which raises OnTimer.
 */
#include "platform/controls/Timer.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/WindowManager.h"

namespace vcl {

namespace {
const bool kRegistered = (RegisterClass<TTimer>(), true);
}  // namespace

const TPropertyTable* TTimer::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, Default(true)),
      Prop("Interval", &TTimer::Interval, &TTimer::SetInterval, Default(Cardinal(1000))),
      Event("OnTimer", &TTimer::OnTimer),
  };
  return &t;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { update(); }

TTimer::~TTimer() {
  // The manager's callback holds this object's pointer, so it must go first; a manager already
  // gone is not made anew.
  if (FId != 0)
    if (TWindowManager* m = WindowManagerIfAny()) m->StopTimer(FId);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  update();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  update();
}

void TTimer::update() {
  TWindowManager& m = WindowManager();
  if (!Running()) {
    if (FId != 0) m.StopTimer(FId);
    FId = 0;
  } else if (FId == 0) {
    FId = m.StartTimer(FInterval, [this]() { Timer(); });
  } else {
    // The wait starts over from now: Interval set to 200 at tick 5000 falls due at 5200.
    m.RestartTimer(FId, FInterval);
  }
}

void TTimer::Timer() {
  if (ComponentState().Contains(csDesigning)) return;
  if (OnTimer) OnTimer(this);
}

}  // namespace vcl
