// A component class of the application's own, which the library does not know: forms name it
// and kvformc types its members by the nearest base the library has.
#pragma once

#include "platform/controls/Controls.h"

class TGauge : public vcl::TGraphicControl {
  VCL_CLASS(TGauge, vcl::TGraphicControl)
 public:
  explicit TGauge(vcl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}
  vcl::Integer Percent() const { return FPercent; }
  void SetPercent(vcl::Integer V) { FPercent = V; }
  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  vcl::Integer FPercent = 0;
};
