// A reference to a control that reads null once the control is destroyed. Framework code that
// calls out to event handlers holds one, so a handler may free the control it was called for;
// the window manager holds its capture and drag source this way.
#pragma once

#include <cstdint>

namespace vcl {

class TControl;

class TControlRef {
 public:
  TControlRef() = default;
  explicit TControlRef(TControl* Control);
  TControl* Get() const;
  explicit operator bool() const { return Get() != nullptr; }

 private:
  TControl* FControl = nullptr;
  std::uint64_t FSerial = 0;
};

// Every control enters itself here while it lives: a new control gets a new serial number even
// where it takes the memory of one that is gone, so an old reference never finds it.
void ControlBorn(const TControl* Control);
void ControlGone(const TControl* Control);

}  // namespace vcl
