// The pop-up form of drop-down controls: a borderless, stay-on-top form placed below the control it
// belongs to, or above it when the screen has no room below, that holds the mouse capture while
// it is open and reports the keys and clicks that close it. Drop-down buttons are TSpeedButtons.
#pragma once

#include <functional>
#include <memory>

#include "platform/controls/Forms.h"
#include "platform/stdctrls/Buttons.h"

namespace vcl {

enum TCloseUpReason { cuEscape, cuEnter, cuAltArrow, cuOutside };

class TPopupForm : public TForm {
  VCL_CLASS(TPopupForm, TForm)
 public:
  explicit TPopupForm(TComponent* AOwner);
  // Puts the form under Anchor's screen rectangle (Gap pixels below it), or above it when the
  // screen has no room below, with the given size; shows it and takes the mouse capture.
  void Popup(TControl* Anchor, Integer AWidth, Integer AHeight, Integer Gap = 1);
  // Where Popup would put the form's top-left on the screen.
  static TPoint PlaceFor(TControl* Anchor, Integer AHeight, Integer Gap);
  // Escape, Enter, Alt+Up or Alt+Down pressed in the form, or a press outside it while it holds
  // the capture. The handler decides what closing means (usually focusing the owner).
  std::function<void(TObject* Sender, TCloseUpReason Reason)> OnCloseUp;

 protected:
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoHide() override;

 private:
  void closeUp(TCloseUpReason Reason);
  TControlRef FMouseTarget;
  bool FClosing = false;
};

}  // namespace vcl
