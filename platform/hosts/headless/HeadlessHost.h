// The offscreen host: forms paint into their surfaces and nothing is shown; tests inject input
// through the same application entry points the SDL host feeds, advance a virtual clock that
// fires timers in order, and script the answers of modal forms.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Forms.h"

namespace vcl {

class THeadlessWindow;

class THeadlessHost : public THost {
 public:
  THeadlessHost();
  ~THeadlessHost() override;
  const char* Name() const override { return "headless"; }
  std::unique_ptr<THostWindow> CreateHostWindow(TCustomForm* Form) override;
  Cardinal TickCount() override { return FNow; }
  bool PumpEvents() override { return false; }
  // Nothing can arrive from outside: the next scripted step runs, or EModalStall is raised.
  void WaitForWork(Cardinal TimeoutMs) override;
  TSize ScreenSize() const override { return FScreen; }
  AnsiString ClipboardText() override { return FClipboard; }
  void SetClipboardText(const AnsiString& Text) override { FClipboard = Text; }
  void Beep() override { ++FBeeps; }
  // Sounds are kept, not played: tests read what would have been heard.
  bool PlaySound(const TPcmSound& Sound, TSoundMode Mode) override {
    FSounds.push_back(TPlayedSound{Sound, Mode});
    return true;
  }
  struct TPlayedSound {
    TPcmSound Sound;
    TSoundMode Mode;
  };
  const std::vector<TPlayedSound>& PlayedSounds() const { return FSounds; }
  // A headless machine has no audio output unless a test gives it some.
  Integer AudioOutputCount() override { return FAudioOutputs; }
  void SetAudioOutputCount(Integer Count) { FAudioOutputs = Count; }

  // ---- the virtual clock ----
  // Moves the clock on by Ms, stopping at every timer deadline on the way so timers fire in the
  // order of their deadlines, and handles what they post.
  void AdvanceTime(Cardinal Ms);

  // ---- scripted answers for modal loops: each step runs when a loop finds nothing to do ----
  void QueueStep(std::function<void()> Step) { FScript.push_back(std::move(Step)); }
  // A step that acts on the innermost modal form (fills it in, clicks a button, sets a result).
  void QueueModal(std::function<void(TCustomForm&)> Step);
  void QueueModalResult(TModalResult Result);
  size_t PendingSteps() const { return FScript.size(); }
  void ClearScript() { FScript.clear(); }

  // ---- input; positions in the client area of Form (its menu bar lies above it, at negative
  // y), or of Control ----
  void MouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift = {});
  void MouseDown(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {},
                 Integer Clicks = 1);
  void MouseUp(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void Click(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift = {});
  void DoubleClick(TCustomForm* Form, Integer X, Integer Y);
  // The same on a control: (X, Y) in its client area.
  void MouseMove(TControl* Control, Integer X, Integer Y, TShiftState Shift = {});
  void MouseDown(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void MouseUp(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = {});
  void Click(TControl* Control, Integer X, Integer Y, TShiftState Shift = {});
  void Click(TControl* Control);  // at its centre
  // The wheel turned by Delta (WHEEL_DELTA a notch, positive away from the user) with the mouse
  // at (X, Y) of Control's client area.
  void MouseWheel(TControl* Control, Integer X, Integer Y, Integer Delta, TShiftState Shift = {});
  void KeyDown(Word Key, TShiftState Shift = {});
  void KeyUp(Word Key, TShiftState Shift = {});
  void PressKey(Word Key, TShiftState Shift = {});
  // Printable characters, as a keyboard's text events bring them.
  void TypeText(const AnsiString& Text);

  // The form that gets keys: the active one.
  TCustomForm* KeyForm() const;
  // Paints whatever is pending and returns a copy of the form's surface: the window inside its
  // frame, the menu bar on top (ClientInSurface says where the client area starts).
  std::unique_ptr<TBitmap> Screenshot(TCustomForm* Form);
  // What the form's window has been handed to show so far, painting nothing first (null when
  // the form has no window): what a user would see now.
  std::unique_ptr<TBitmap> Presented(TCustomForm* Form) const;
  // The icon the form's window was given to show (alpha in each pixel's top byte); null for none.
  std::unique_ptr<TBitmap> WindowIcon(TCustomForm* Form) const;
  Integer Beeps() const { return FBeeps; }
  Integer WindowCount() const { return static_cast<Integer>(FWindows.size()); }
  // The host windows that are visible now, by form.
  std::vector<TCustomForm*> VisibleWindows() const;
  void SetScreenSize(TSize Size) { FScreen = Size; }

 private:
  friend class THeadlessWindow;
  TCustomForm* formOf(TControl* Control, TPoint& P) const;
  Cardinal FNow = 0;
  std::deque<std::function<void()>> FScript;
  AnsiString FClipboard;
  TSize FScreen{1024, 768};
  Integer FBeeps = 0;
  std::vector<TPlayedSound> FSounds;
  Integer FAudioOutputs = 0;
  std::vector<THeadlessWindow*> FWindows;
  TPoint FLastClick{-100, -100};
};

// Installs a new headless host in the application (dropping the old host) and returns it.
THeadlessHost& InstallHeadlessHost();
// The application's host when it is headless, else null.
THeadlessHost* HeadlessHost();

}  // namespace vcl
