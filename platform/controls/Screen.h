// The screen: its size, the cursor shown over every form, and the forms in z-order with the
// active one.
#pragma once

#include <vector>

#include "platform/controls/Controls.h"

namespace vcl {

class TCustomForm;

class TScreen : public TComponent {
  VCL_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  Integer PixelsPerInch() const { return 96; }
  Integer Width() const;
  Integer Height() const;
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;
  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* Forms(Integer Index) const;

 private:
  friend class TCustomForm;
  friend class TApplication;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
};

// The process's screen; created with the application and never freed before exit.
extern TScreen* Screen;

}  // namespace vcl
