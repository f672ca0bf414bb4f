// The scroll box: a bordered container whose children scroll under two scroll bars. The bars
// are drawn in the non-client frame and answer the mouse through the scrolling control they
// share with forms, sending WM_HSCROLL and WM_VSCROLL to the box as a real window's bars would.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TScrollBox : public TScrollingWinControl {
  VCL_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);

  static const TPropertyTable* OwnPublishedProperties();
};

}  // namespace vcl
