// The window manager: the one owner of the windows of the process and of the state every control
// shares with the others. It holds the handle table (which object and window procedure stand
// behind each handle), the keyboard focus, the mouse capture, the window whose painting is locked,
// the control being dragged, the posted-message queue, the timers and the application clock.
// It knows controls only as pointers and reaches them only through their window procedures, so
// it sits below them; the application owns it and drives its queue and timers from its loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/controls/ControlRef.h"
#include "platform/controls/Messages.h"

namespace vcl {

class TWinControl;

// How the manager hands a message to the window behind a handle.
using TWindowProcedure = LRESULT (*)(TWinControl* Window, UINT Msg, WPARAM WParam, LPARAM LParam);

class TWindowManager final : public TWindowSystem {
 public:
  // The first manager made becomes the one the window calls of platform/winapi go to.
  TWindowManager();
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // ---- the handle table ----
  HWND CreateHandle(TWinControl* Window, TWindowProcedure Procedure);
  // The handle is gone: the focus and the paint lock leave it, messages to it find nothing.
  void DestroyHandle(HWND Wnd);
  TWinControl* FindWindow(HWND Wnd) const;
  size_t WindowCount() const { return FWindows.size(); }

  // ---- messages ----
  LRESULT Send(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  // Queues a message for a window that exists; false for a handle that is gone.
  bool Post(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  size_t PendingMessages() const { return FQueue.size(); }
  // Delivers the messages queued before the call (those their handlers post wait for the next
  // call); a message whose window went is dropped. Returns whether any was queued.
  bool DeliverPosted();

  // ---- keyboard focus ----
  HWND Focus() const { return FFocus; }
  // Moves the focus, sending WM_KILLFOCUS to the old window and WM_SETFOCUS to the new one.
  void SetFocus(HWND Wnd);
  // Moves the focus without telling anyone: for a window that is removed or recreated.
  void ReplaceFocus(HWND Wnd) { FFocus = Wnd; }

  // ---- mouse capture and dragging ----
  TControl* Capture() const { return FCapture.Get(); }
  void SetCapture(TControl* Control) { FCapture = TControlRef(Control); }
  TControl* DragSource() const { return FDragSource.Get(); }
  void SetDragSource(TControl* Control) { FDragSource = TControlRef(Control); }
  // Controls start and end a drag here; the application runs it (it knows where the forms lie
  // on the screen) through the two handlers below.
  void BeginDrag(TControl* Source, bool Immediate) {
    if (OnBeginDrag) OnBeginDrag(Source, Immediate);
  }
  void EndDrag(bool Drop) {
    if (OnEndDrag) OnEndDrag(Drop);
  }
  std::function<void(TControl* Source, bool Immediate)> OnBeginDrag;
  std::function<void(bool Drop)> OnEndDrag;
  // The modifier keys the host last reported.
  TShiftState KeyboardShift() const { return FShift; }
  void SetKeyboardShift(TShiftState Shift) { FShift = Shift; }

  // ---- the paint lock ----
  HWND LockedWindow() const { return FLocked; }
  // LockWindowUpdate: one window at a time; unlocking invalidates the window that was locked.
  bool Lock(HWND Wnd);

  // ---- clock and timers ----
  Cardinal TickCount();
  // The clock timers and GetTickCount read (the application's host); the machine's monotonic
  // clock until one is set.
  void SetClock(std::function<Cardinal()> Clock) { FClock = std::move(Clock); }
  using TTimerId = std::uint64_t;
  // Arms a timer due Interval milliseconds from now; OnElapsed runs from FireDueTimers.
  TTimerId StartTimer(Cardinal Interval, std::function<void()> OnElapsed);
  // Re-arms a running timer from now, keeping its place among timers due at the same time.
  void RestartTimer(TTimerId Id, Cardinal Interval);
  void StopTimer(TTimerId Id);
  void StopAllTimers() { FTimers.clear(); }
  size_t ActiveTimerCount() const { return FTimers.size(); }
  // Fires every timer due by now, oldest deadline first; returns how many fired.
  Integer FireDueTimers();
  // Milliseconds until the next timer is due (~0u when none).
  Cardinal NextTimerDelay();

  // A control is being destroyed: the capture and the drag source forget it.
  void ControlDestroying(TControl* Control);
  // Told first when a control is destroyed, while the manager still holds it (the application
  // forgets its hover, hint and drag state).
  std::function<void(TControl*)> OnControlDestroying;

 private:
  // The window calls of platform/winapi.
  LRESULT SendTo(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override { return Send(Wnd, Msg, WParam, LParam); }
  bool PostTo(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) override { return Post(Wnd, Msg, WParam, LParam); }
  bool LockUpdate(HWND Wnd) override { return Lock(Wnd); }
  Cardinal Ticks() override { return TickCount(); }
  HWND FocusWindow() const override { return FFocus; }
  bool WindowExists(HWND Wnd) const override { return FindWindow(Wnd) != nullptr; }

  struct TWindowEntry {
    TWinControl* Window;
    TWindowProcedure Procedure;
  };
  struct TPosted {
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
  };
  struct TTimerEntry {
    TTimerId Id;
    Cardinal Interval;
    Cardinal Due;
    std::function<void()> OnElapsed;
  };

  std::unordered_map<HWND, TWindowEntry> FWindows;
  HWND FNextHandle = 0x1000;
  std::deque<TPosted> FQueue;
  HWND FFocus = 0;
  HWND FLocked = 0;
  TControlRef FCapture;
  TControlRef FDragSource;
  TShiftState FShift;
  std::function<Cardinal()> FClock;
  std::vector<TTimerEntry> FTimers;
  TTimerId FTimerSeq = 0;
};

// The window manager of the process: the application's, made with it on first need (through the
// window-system starter the application installs); without an application linked, one of its own.
TWindowManager& WindowManager();
// The manager when one exists, else null; never makes one.
TWindowManager* WindowManagerIfAny();
// Hands the current manager to an owner (the application), making one when there is none.
std::unique_ptr<TWindowManager> AdoptWindowManager();

}  // namespace vcl
