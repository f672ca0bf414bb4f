/*
 * Maps each live control's address to a serial number; a reference is good while its saved number
 * matches, and Get never dereferences the pointer. ControlBorn must precede taking a reference,
 * because an unlisted control gives 0, which reads null for good.
 */
#include "platform/controls/ControlRef.h"

#include <unordered_map>

namespace vcl {

namespace {
// The serial number of every live control.
std::unordered_map<const TControl*, std::uint64_t>& liveControls() {
  // Never deleted, so controls destroyed during program exit can still remove themselves.
  static auto* m = new std::unordered_map<const TControl*, std::uint64_t>();
  return *m;
}
std::uint64_t gNextSerial = 1;

std::uint64_t serialOf(const TControl* Control) {
  auto it = liveControls().find(Control);
  return it == liveControls().end() ? 0 : it->second;
}
}  // namespace

void ControlBorn(const TControl* Control) { liveControls()[Control] = gNextSerial++; }
void ControlGone(const TControl* Control) { liveControls().erase(Control); }

TControlRef::TControlRef(TControl* Control) : FControl(Control), FSerial(Control ? serialOf(Control) : 0) {}

TControl* TControlRef::Get() const {
  if (!FControl || FSerial == 0) return nullptr;
  return serialOf(FControl) == FSerial ? FControl : nullptr;
}

}  // namespace vcl
