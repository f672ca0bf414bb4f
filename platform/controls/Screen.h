// The screen: its size, the cursor shown over every form, and the forms in z-order with the
// active one (the form layer keeps those two; the screen shows them).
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
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  Integer FormCount() const;
  TCustomForm* Forms(Integer Index) const;

 private:
  TCursor FCursor = crDefault;
};

// The process's screen; created with the application and never freed before exit.
extern TScreen* Screen;
// Makes sure Screen exists.
TScreen* EnsureScreen();

}  // namespace vcl
