// The window calls, answered by the installed window system. Sending, asking for the focus and
// asking whether a window exists never make one: without a window system there is no window.
#include "platform/winapi/WinUser.h"

#include <chrono>

namespace vcl {

namespace {
TWindowSystem* gSystem = nullptr;
TWindowSystemStarter gStarter = nullptr;
}  // namespace

TWindowSystem* SetWindowSystem(TWindowSystem* System) {
  TWindowSystem* old = gSystem;
  gSystem = System;
  return old;
}

void SetWindowSystemStarter(TWindowSystemStarter Starter) { gStarter = Starter; }

TWindowSystem* CurrentWindowSystem() {
  if (!gSystem && gStarter) gStarter();
  return gSystem;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return gSystem ? gSystem->SendTo(Wnd, Msg, WParam, LParam) : 0;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWindowSystem* s = CurrentWindowSystem();
  return s && s->PostTo(Wnd, Msg, WParam, LParam);
}

bool LockWindowUpdate(HWND Wnd) {
  TWindowSystem* s = CurrentWindowSystem();
  return s && s->LockUpdate(Wnd);
}

Cardinal GetTickCount() {
  if (TWindowSystem* s = CurrentWindowSystem()) return s->Ticks();
  // No window system at all: the machine's monotonic clock still counts.
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<Cardinal>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

HWND GetFocus() { return gSystem ? gSystem->FocusWindow() : 0; }

bool IsWindow(HWND Wnd) { return gSystem && gSystem->WindowExists(Wnd); }

bool ShowScrollBar(HWND Wnd, int Bar, bool Show) {
  return SendMessage(Wnd, WM_SHOWWINDOWSCROLLBAR, static_cast<WPARAM>(Bar), Show ? 1 : 0) != 0;
}

int GetScrollPos(HWND Wnd, int Bar) {
  return static_cast<int>(SendMessage(Wnd, WM_GETWINDOWSCROLLPOS, static_cast<WPARAM>(Bar), 0));
}

namespace {
TMessageBeepHandler gBeepHandler = nullptr;
}  // namespace

BOOL MessageBeep(UINT Type) {
  if (!gBeepHandler) return false;
  gBeepHandler(Type);
  return true;
}

void SetMessageBeepHandler(TMessageBeepHandler Handler) { gBeepHandler = Handler; }

}  // namespace vcl
