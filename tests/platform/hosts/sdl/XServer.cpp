/*
 * Finds the X window behind an SDL window and reads its state and pixels over a separate Xlib
 * connection. A failed open leaves that connection null, and both queries check for this first.
 */
#include "XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtest {

unsigned long WindowOf(SDL_Window* Window) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, and the call fails without it.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

namespace {
// Xlib's default handler ends the process; a window this connection asks about before SDL's
// connection has created it is only "not yet there".
int ignoreErrors(::Display*, XErrorEvent*) { return 0; }
}  // namespace

TConnection::TConnection(const std::string& Display) : FDisplay(XOpenDisplay(Display.c_str())) {
  // The handler is process-wide, so it covers SDL's connection too.
  XSetErrorHandler(&ignoreErrors);
}

TConnection::~TConnection() {
  if (FDisplay) XCloseDisplay(static_cast<::Display*>(FDisplay));
}

bool TConnection::Viewable(unsigned long Window) {
  XWindowAttributes a;
  return FDisplay && XGetWindowAttributes(static_cast<::Display*>(FDisplay), Window, &a) && a.map_state == IsViewable;
}

std::vector<std::uint32_t> TConnection::Grab(unsigned long Window, int Width, int Height) {
  std::vector<std::uint32_t> px;
  if (!FDisplay) return px;
  // A null image also covers a window that is not viewable or a rectangle reaching outside it.
  XImage* img = XGetImage(static_cast<::Display*>(FDisplay), Window, 0, 0, static_cast<unsigned>(Width),
                          static_cast<unsigned>(Height), AllPlanes, ZPixmap);
  if (!img) return px;
  px.reserve(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  // The mask drops whatever a 32-bit visual keeps above the colour bits.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) px.push_back(static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

}  // namespace xtest
