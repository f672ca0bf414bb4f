// The one place the SDL host looks under SDL at X11: Xlib's macros (None, Bool, Status, ...) would
// collide with the library's names anywhere else.
#include <SDL.h>
#include <SDL_syswm.h>

namespace vcl {

int SdlX11ConnectionFd(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (Window && SDL_GetWindowWMInfo(Window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)Window;
#endif
  return -1;
}

}  // namespace vcl
