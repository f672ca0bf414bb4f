// The application: host choice, the loop (host input, posted messages, timers, painting), the
// routing of host input to the controls, hints and dragging. It owns the window manager.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/controls/CustomForm.h"
#include "platform/controls/FormEnvironment.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Host.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WindowManager.h"

namespace vcl {

class TTimer;

class TApplication : public TComponent, private TFormEnvironment {
  VCL_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Picks the host: KV_HOST names one ("headless", "sdl"); without it SDL when a display is there,
  // else headless. Safe to call again (keeps the host it has).
  void Initialize();
  // Installs a host directly (tests, tools); the old one is released.
  void SetHost(std::unique_ptr<THost> Host);
  THost* Host();
  template <typename T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    // A class generated from a form file runs the handlers its reading fired (OnCreate) once
    // the object is complete.
    if constexpr (requires { Reference->AfterConstruction(); }) Reference->AfterConstruction();
    // The first form made is the main form; a data module is none.
    if constexpr (std::is_base_of_v<TCustomForm, T>)
      if (!FMainForm) FMainForm = Reference;
  }
  void Run();
  // Handles everything pending (input, posted messages, timers, painting) and returns.
  void ProcessMessages();
  // Like ProcessMessages, but waits for something to do when nothing is pending.
  void HandleMessage() override;
  void Terminate() { FTerminated = true; }
  bool Terminated() const override { return FTerminated; }
  void ResetTerminated() { FTerminated = false; }
  TCustomForm* MainForm() const override { return FMainForm; }
  void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
  HWND Handle() const { return FHandle; }
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  AnsiString Title() const;
  void SetTitle(const AnsiString& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // Milliseconds the mouse rests on a control before its hint shows, and the hint stays.
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  // The hint window while a hint shows, else null.
  THintWindow* HintWindow() const;
  // Hides the hint and forgets the one waiting to show.
  void CancelHint();
  // Back to the state of a fresh start, for a test harness between tests: no main form, not
  // terminated, no capture, drag, buttons held, shift keys, hovered control, hint, focus or
  // timer left from before. Forms and the host stay.
  void ResetState();
  // The innermost modal form, or null.
  TCustomForm* ModalForm() const { return ModalForms().empty() ? nullptr : ModalForms().back(); }
  Cardinal TickCount();
  void Beep();
  // The window manager the application owns: windows, focus, capture, the paint lock, the drag
  // source, the posted messages and the timers.
  TWindowManager& Windows() const { return *FWindows; }

  // ---- host input: coordinates in the form's client area ----
  void HostMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift);
  // A press or release where the pointer is not yet (a host that reports no motion before it, a
  // scripted click) moves it there first; one where it already is moves nothing.
  void HostMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y, TShiftState Shift,
                       Integer Clicks);
  void HostMouseLeave(TCustomForm* Form);
  // Wheel turns in multiples of WHEEL_DELTA (positive away from the user) with the mouse at (X, Y).
  void HostMouseWheel(TCustomForm* Form, Integer WheelDelta, Integer X, Integer Y, TShiftState Shift);
  void HostKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift);
  // Typed text (Windows-1252 bytes), one WM_CHAR per character.
  void HostText(TCustomForm* Form, const AnsiString& Text);
  void HostResize(TCustomForm* Form, Integer ClientW, Integer ClientH);
  void HostMove(TCustomForm* Form, Integer ScreenX, Integer ScreenY);
  // The host minimised, maximised or restored the window: the form's state follows and the form
  // gets WM_SIZE with SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED.
  void HostWindowState(TCustomForm* Form, TWindowState State);
  void HostActivate(TCustomForm* Form);
  void HostClose(TCustomForm* Form);
  // The shift state the host last reported.
  TShiftState KeyboardShift() const { return FWindows->KeyboardShift(); }

  // ---- the window manager's queue, focus and capture, as the application's ----
  bool Post(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) { return FWindows->Post(Wnd, Msg, WParam, LParam); }
  size_t PendingMessages() const { return FWindows->PendingMessages(); }
  HWND FocusHandle() const { return FWindows->Focus(); }
  void SetFocusHandle(HWND Wnd) { FWindows->SetFocus(Wnd); }
  TControl* CaptureControl() const { return FWindows->Capture(); }
  void SetCaptureControl(TControl* Control) { FWindows->SetCapture(Control); }
  TControl* MouseControl() const { return FMouseControl.Get(); }
  HWND LockedWindow() const { return FWindows->LockedWindow(); }

  // ---- timers ----
  size_t ActiveTimerCount() const { return FWindows->ActiveTimerCount(); }
  // Fires every timer due by now, oldest deadline first; returns how many fired.
  Integer FireDueTimers() { return FWindows->FireDueTimers(); }
  // Milliseconds until the next timer is due (~0u when none).
  Cardinal NextTimerDelay() { return FWindows->NextTimerDelay(); }

  // ---- dragging ----
  void StartDrag(TControl* Source, bool Immediate);
  bool Dragging() const { return FWindows->DragSource() != nullptr; }
  void FinishDrag(bool Drop);

  // An error that a handler let through to Run's loop: OnException gets it, or an error box
  // shows its message (EAbort stays silent); the loop goes on.
  void HandleException(const Exception& E);

  TNotifyEvent OnHint;
  TNotifyEvent OnIdle;
  std::function<void(TObject* Sender, const Exception& E)> OnException;
  // The main form was minimised by the host, or brought back from it.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

 private:
  // What the forms ask of the application.
  THost* FormHost() override { return Host(); }
  bool CloseMainForm(TCustomForm* Form) override;
  void FormDestroying(TCustomForm* Form) override;
  void controlDestroying(TControl* Control);
  bool processOnce();
  void deliverChar(TWinControl* Target, TCustomForm* Form, Byte Ch, LPARAM KeyData);
  bool deliverPosted();
  bool paintAll();
  void routeMouse(TCustomForm* Form, UINT Msg, Integer X, Integer Y, Word Keys);
  // The control under a point of the form. Input goes to enabled controls only; the pointer's
  // enter and leave notices (AllowDisabled) reach disabled ones too, but not what lies inside a
  // disabled window.
  TControl* hitTest(TCustomForm* Form, Integer X, Integer Y, bool AllowDisabled = false);
  void updateHover(TControl* Now);
  bool formAcceptsInput(TCustomForm* Form) const;
  void dragMove(TPoint ScreenPos);
  void hintHovered(TControl* Control);
  void hintTimer();
  TControl* dragTargetAt(TPoint ScreenPos, TPoint& Local);

  std::unique_ptr<TWindowManager> FWindows;
  std::unique_ptr<THost> FHost;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  HWND FHandle = 0;
  AnsiString FHint;
  bool FShowHint = true;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  std::unique_ptr<TTimer> FHintTimer;
  std::unique_ptr<THintWindow> FHintWindow;
  TControlRef FHintControl;
  bool FHintShown = false;
  TControlRef FMouseControl;
  Word FButtons = 0;
  TPoint FMouseScreen;
  // Where the host last put the pointer: a form and a point of its client area.
  TControlRef FPointerForm;
  TPoint FPointerPos;
  TControlRef FDragTarget;
  TPoint FDragStart;
  bool FDragActive = false;
  bool FDragAccept = false;
};

// The process's application; created on first use and never freed before exit.
extern TApplication* Application;
// Makes sure Application and Screen exist (static code may run before main).
void InitControls();

}  // namespace vcl
