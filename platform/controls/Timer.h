// The timer component: OnTimer fires every Interval milliseconds of the application clock while
// Enabled, from the application's loop, on the user-interface thread. A timer on a form being
// designed keeps its settings but never fires.
#pragma once

#include <cstdint>

#include "platform/classes/TypInfo.h"

namespace vcl {

class TTimer : public TComponent {
  VCL_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  // Counts time while enabled with a non-zero interval; a tick without a handler does nothing.
  bool Running() const { return FEnabled && FInterval != 0; }

  TNotifyEvent OnTimer;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  // Fires OnTimer; the window manager calls it when the timer is due.
  virtual void Timer();

 private:
  // Arms, re-arms or stops the timer with the window manager after a change.
  void update();

  bool FEnabled = true;
  Cardinal FInterval = 1000;
  std::uint64_t FId = 0;
};

}  // namespace vcl
