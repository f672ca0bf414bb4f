// What the X11 test needs of Xlib, kept apart: Xlib's macros (None, Bool, Status, …) collide with
// the library's names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace xtest {

// Whether a program of that name is on PATH.
bool onPath(const char* Name);

// The X server of a test process: it picks a free display itself (-displayfd), so tests running
// side by side never share one, and it dies with the process that started it.
struct TXvfb {
  std::string Screen = "1024x768x24";  // WIDTHxHEIGHTxDEPTH of its one screen
  pid_t Pid = 0;
  std::string Display;  // ":N" once started
  std::string Error;    // why it did not start
  void Start();
  void Stop();
};

// The X window behind an SDL window; 0 when it is not on X11.
unsigned long WindowOf(SDL_Window* Window);

// Puts Xlib's own error handler back, the one an application runs with: it ends the process on
// any error (a TConnection replaces it for the whole process).
void RestoreDefaultErrorHandler();

// A connection of the test's own to the server, as an outside client sees the window.
class TConnection {
 public:
  explicit TConnection(const std::string& Display);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;
  bool Open() const { return FDisplay != nullptr; }
  bool Viewable(unsigned long Window);
  // A key press and release sent to the window as another client would (the key by its X name,
  // "Escape"); false when the server was not reached.
  bool SendKey(unsigned long Window, const char* KeyName);
  // The window's pixels as 0xRRGGBB, row by row; empty when the server refuses.
  std::vector<std::uint32_t> Grab(unsigned long Window, int Width, int Height);
  // A property of 32-bit items (CARDINAL, as _NET_WM_ICON), empty when the window has none.
  std::vector<std::uint32_t> Cardinals(unsigned long Window, const std::string& Property);

 private:
  void* FDisplay = nullptr;
};

}  // namespace xtest
