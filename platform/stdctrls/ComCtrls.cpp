#include "platform/stdctrls/ComCtrls.h"

#include "platform/classes/ClassRegistry.h"

namespace vcl {

// Hands nine component classes to the class registry under one static flag, which is set before
// the first registration and makes later calls return.
void RegisterWin32Controls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClass<TPageControl>();
  RegisterClass<TTabSheet>();
  RegisterClass<TStatusBar>();
  RegisterClass<TProgressBar>();
  RegisterClass<TTrackBar>();
  RegisterClass<TUpDown>();
  RegisterClass<TImageList>();
  RegisterClass<TToolBar>();
  RegisterClass<TToolButton>();
}

}  // namespace vcl
