// The window calls of the classic system: handles, messages sent or posted to them, the paint
// lock and the tick count. The windows themselves belong to the controls layer, which installs
// its window system here; until one is installed the calls find no window.
#pragma once

#include <cstdint>

#include "platform/winapi/Windows.h"

namespace vcl {

// A window handle: a number handed out once and never reused, so a message addressed to a window
// that is gone finds nothing instead of freed memory.
using HWND = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// What the calls below are answered by: the window manager of the controls layer.
class TWindowSystem {
 public:
  virtual LRESULT SendTo(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  virtual bool PostTo(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  virtual bool LockUpdate(HWND Wnd) = 0;
  virtual Cardinal Ticks() = 0;
  virtual HWND FocusWindow() const = 0;
  virtual bool WindowExists(HWND Wnd) const = 0;

 protected:
  ~TWindowSystem() = default;
};

// Installs the window system the calls go to (null: none); returns the one it replaces.
TWindowSystem* SetWindowSystem(TWindowSystem* System);
// The window system; when there is none yet, the starter (below) is asked to make one first.
TWindowSystem* CurrentWindowSystem();
// Makes the window system on first need. The application layer installs one, so that the first
// post or tick makes the application and with it the clock of its host.
using TWindowSystemStarter = void (*)();
void SetWindowSystemStarter(TWindowSystemStarter Starter);

// Sends the message to the window now and returns its result; 0 for a handle that is gone.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message; the application's loop delivers it, or drops it when the window is gone.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Suspends painting of the window (and its children) until called with 0; one window at a time.
bool LockWindowUpdate(HWND Wnd);
// Milliseconds on the application clock.
Cardinal GetTickCount();
// The window with the keyboard focus (0 when none).
HWND GetFocus();
bool IsWindow(HWND Wnd);

// Sounds the beep of the given kind (MB_OK, MB_ICONHAND, ..., 0xFFFFFFFF for the plain one).
// The application layer installs who plays it; without one nothing sounds and the call fails.
BOOL MessageBeep(UINT Type);
using TMessageBeepHandler = void (*)(UINT Type);
void SetMessageBeepHandler(TMessageBeepHandler Handler);

// A window's own scroll bars (Bar: 0 horizontal, 1 vertical, 3 both). The calls travel to the
// window as these two messages; a window without bars of its own leaves them unanswered (0).
constexpr UINT WM_SHOWWINDOWSCROLLBAR = 0xB0F0;  // WParam the bar, LParam 1 to show, 0 to hide
constexpr UINT WM_GETWINDOWSCROLLPOS = 0xB0F1;   // WParam the bar; result: its position
bool ShowScrollBar(HWND Wnd, int Bar, bool Show);
int GetScrollPos(HWND Wnd, int Bar);

}  // namespace vcl
