// The position between a minimum and a maximum that the bar controls keep. A form file may name
// the three in any order, so while a control loads they are taken as they come and Settle puts
// them together once the file is read.
#pragma once

#include <algorithm>

#include "platform/classes/TypInfo.h"

namespace vcl {

struct TRangePosition {
  Integer Min = 0;
  Integer Max = 100;
  Integer Position = 0;

  // Max below Min is raised to it and the position kept between them (unless Loading); what
  // changed, for the control to repaint and to tell of a move.
  struct TChange {
    bool Any = false;
    bool Moved = false;
  };
  TChange Assign(Integer APosition, Integer AMin, Integer AMax, bool Loading) {
    if (Loading) {
      Position = APosition;
      Min = AMin;
      Max = AMax;
      return {};
    }
    if (AMax < AMin) AMax = AMin;
    APosition = std::clamp(APosition, AMin, AMax);
    TChange c{APosition != Position || AMin != Min || AMax != Max, APosition != Position};
    Position = APosition;
    Min = AMin;
    Max = AMax;
    return c;
  }
  // After loading: the values as read, put together.
  void Settle() {
    const Integer p = Position, lo = Min, hi = Max;
    Assign(p, lo, hi, false);
  }
};

}  // namespace vcl
