// The hint window and the two parts of a hint text.
#pragma once

#include "platform/controls/CustomForm.h"

namespace vcl {

// The small window a hovered control's hint shows in: no frame, above the other forms, never
// the active one.
class THintWindow : public TCustomForm {
  VCL_CLASS(THintWindow, TCustomForm)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Sizes the window to Text and shows it with its top-left at ScreenPos, kept on the screen.
  void ActivateHint(TPoint ScreenPos, const AnsiString& Text);

 protected:
  void Paint() override;
};

// The parts of a hint "short|long": the short one shows in the hint window, the long one in
// Application->Hint (for a status line). Without a bar both are the whole text.
AnsiString GetShortHint(const AnsiString& Hint);
AnsiString GetLongHint(const AnsiString& Hint);

}  // namespace vcl
