// What a form read forgivingly shows for an object of a class the program does not know but that
// has bounds: a framed box at those bounds naming the class and the object. It holds the object's
// known controls as its children; everything else the file said of it is kept by the reader and
// written back.
#pragma once

#include "platform/controls/Controls.h"

namespace vcl {

class TStandInControl : public TCustomControl {
  VCL_CLASS(TStandInControl, TCustomControl)
 public:
  explicit TStandInControl(TComponent* AOwner);

 protected:
  void Paint() override;
};

// Lets forgiving reads of form files open unknown roots as TForm and unknown controls as
// TStandInControl.
void RegisterFormStandIns();

}  // namespace vcl
