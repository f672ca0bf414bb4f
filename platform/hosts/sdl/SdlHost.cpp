#include "platform/hosts/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <poll.h>

#include "platform/stdctrls/Dialogs.h"
#include "platform/system/CodePage.h"

namespace vcl {

// The X server connection behind an SDL window, or -1 off X11 (SdlX11.cpp).
int SdlX11ConnectionFd(SDL_Window* Window);

// ---- keys ----

Word SdlKeyToVirtualKey(std::int32_t Keycode) {
  // SDL names letter keys by their lowercase character, while virtual keys use the uppercase code:
  // 'a' (0x61) becomes 0x41 whether or not Shift is down.
  if (Keycode >= 'a' && Keycode <= 'z') return static_cast<Word>(Keycode - 'a' + 'A');
  if (Keycode >= '0' && Keycode <= '9') return static_cast<Word>(Keycode);
  if (Keycode >= SDLK_F1 && Keycode <= SDLK_F12) return static_cast<Word>(VK_F1 + (Keycode - SDLK_F1));
  // SDL numbers F13 to F24 apart from F1 to F12, so they need their own range: F13 gives 0x7C and
  // F24 gives 0x87.
  if (Keycode >= SDLK_F13 && Keycode <= SDLK_F24) return static_cast<Word>(0x7C + (Keycode - SDLK_F13));
  // SDL places keypad 0 after keypad 9, so only 1 to 9 can be computed (keypad 5 is VK_NUMPAD0 +
  // 5) and 0 has its own case below.
  if (Keycode >= SDLK_KP_1 && Keycode <= SDLK_KP_9) return static_cast<Word>(VK_NUMPAD0 + 1 + (Keycode - SDLK_KP_1));
  switch (Keycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right modifiers fold into one virtual key, so the receiver can't tell the sides
    // apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_EXECUTE: return VK_EXECUTE;
    case SDLK_PRINTSCREEN: return 0x2C;  // VK_SNAPSHOT
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HELP: return VK_HELP;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    // The punctuation keys of a US keyboard, by the characters they bring unshifted.
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    // HandleEvent drops key messages with code 0; a character such a key types still arrives
    // through SDL_TEXTINPUT.
    default: return 0;
  }
}

namespace {

// Mod takes SDL's KMOD bits and Buttons its mouse button mask. The KMOD masks cover both sides, so
// either Shift key sets ssShift. ssDouble is not decided here; mouseButton adds it.
TShiftState shiftOf(Uint16 Mod, Uint32 Buttons) {
  TShiftState s;
  if (Mod & KMOD_SHIFT) s << ssShift;
  if (Mod & KMOD_CTRL) s << ssCtrl;
  if (Mod & KMOD_ALT) s << ssAlt;
  if (Buttons & SDL_BUTTON_LMASK) s << ssLeft;
  if (Buttons & SDL_BUTTON_RMASK) s << ssRight;
  if (Buttons & SDL_BUTTON_MMASK) s << ssMiddle;
  return s;
}


// Classic double-click rules: the second press of the same button within this time and distance.
constexpr Uint32 kDoubleClickMs = 500;
// Measured on each axis by itself, limit included: a second press 2 pixels right and 2 down still
// pairs, one 3 pixels right does not.
constexpr int kDoubleClickDistance = 2;

}  // namespace

// ---- windows ----

class TSdlWindow : public THostWindow {
 public:
  TSdlWindow(TSdlHost* Host, TCustomForm* Form, SDL_Window* Window) : FHost(Host), FForm(Form), FWindow(Window) {
    Host->FWindows.push_back(this);
  }
  ~TSdlWindow() override {
    if (FHost) {
      auto& w = FHost->FWindows;
      w.erase(std::remove(w.begin(), w.end(), this), w.end());
    }
    SDL_DestroyWindow(FWindow);
  }
  void SetCaption(const AnsiString& Caption) override { SDL_SetWindowTitle(FWindow, Cp1252ToUtf8(Caption).c_str()); }
  void SetClientBounds(const TRect& R) override {
    int w = std::max(1, R.Right - R.Left), h = std::max(1, R.Bottom - R.Top);
    int x = 0, y = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(FWindow, &x, &y);
    SDL_GetWindowSize(FWindow, &cw, &ch);
    if (x != R.Left || y != R.Top) SDL_SetWindowPosition(FWindow, R.Left, R.Top);
    if (cw != w || ch != h) SDL_SetWindowSize(FWindow, w, h);
  }
  void SetVisible(bool Visible) override {
    if (Visible == FVisible) return;
    FVisible = Visible;
    if (Visible) {
      SDL_ShowWindow(FWindow);
      SDL_RaiseWindow(FWindow);
    } else {
      SDL_HideWindow(FWindow);
    }
  }
  void SetStayOnTop(bool OnTop) override { SDL_SetWindowAlwaysOnTop(FWindow, OnTop ? SDL_TRUE : SDL_FALSE); }
  void SetResizable(bool Resizable) override { SDL_SetWindowResizable(FWindow, Resizable ? SDL_TRUE : SDL_FALSE); }
  void BringToFront() override {
    if (FVisible) SDL_RaiseWindow(FWindow);
  }
  void SetIcon(const TBitmap* Icon) override {
    // SDL keeps no icon to take back: a form without one keeps the last it showed.
    if (!Icon || Icon->Empty()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(Icon->Bits()), Icon->Width(),
                                                        Icon->Height(), 32, Icon->Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(FWindow, s);
    SDL_FreeSurface(s);
  }
  void SetCursorShape(TCursor Cursor) override {
    if (!FHost) return;
    if (Cursor == crNone) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    if (SDL_Cursor* c = FHost->cursorFor(Cursor)) SDL_SetCursor(c);
  }
  void Present(const TBitmap& Surface, const TRect& Dirty) override {
    SDL_Surface* target = SDL_GetWindowSurface(FWindow);
    if (!target || Surface.Empty()) return;
    // The window may not have taken the form's size yet; copy what both cover.
    SDL_Rect r{Dirty.Left, Dirty.Top, Dirty.Right - Dirty.Left, Dirty.Bottom - Dirty.Top};
    SDL_Rect both{0, 0, std::min(Surface.Width(), target->w), std::min(Surface.Height(), target->h)};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&r, &both, &clip)) return;
    // The surface's pixels are 0x00RRGGBB words, which SDL reads in place.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(Surface.Bits()), Surface.Width(),
                                                          Surface.Height(), 32, Surface.Width() * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect dst = clip;
    SDL_BlitSurface(src, &clip, target, &dst);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurfaceRects(FWindow, &clip, 1);
  }
  // The whole surface again, after the window system lost what it showed.
  void PresentAll() {
    if (TBitmap* s = FForm->Surface()) Present(*s, Rect(0, 0, s->Width(), s->Height()));
  }

  // Not owned. The host's destructor sets it to null if the window lives longer.
  TSdlHost* FHost;
  TCustomForm* FForm;
  SDL_Window* FWindow;
  bool FVisible = false;
};

// ---- audio ----

// One open device and the sound it plays; the callback runs on SDL's audio thread, everything else
// under the device lock.
struct TSdlAudio {
  // 0 while no device is open.
  SDL_AudioDeviceID Device = 0;
  // The format the open device was given. PlaySound compares it with the next sound to see whether
  // the device can stay open, and Fill takes the silence value from it.
  SDL_AudioSpec Spec{};
  std::vector<Byte> Data;
  // Byte offset in Data of the next sample to hand out; at Data.size() the sound is used up.
  size_t Pos = 0;
  bool Loop = false;
  bool Playing = false;

  // Must fill all Len bytes. With 3000 bytes of data and a request for 4096, a single sound copies
  // 3000, then writes 1096 bytes of silence and clears Playing; a looping one starts over and
  // copies its first 1096 bytes instead. When the data ends exactly with a request, Playing stays
  // true until the next call.
  static void Fill(void* User, Uint8* Stream, int Len) {
    auto* a = static_cast<TSdlAudio*>(User);
    size_t len = static_cast<size_t>(Len);
    while (len > 0) {
      if (a->Pos >= a->Data.size()) {
        // The test for empty data matters: looping over nothing would copy zero bytes for ever and
        // never leave this loop.
        if (a->Loop && !a->Data.empty() && a->Playing) {
          a->Pos = 0;
        } else {
          std::memset(Stream, a->Spec.silence, len);
          a->Playing = false;
          return;
        }
      }
      size_t n = std::min(len, a->Data.size() - a->Pos);
      std::memcpy(Stream, a->Data.data() + a->Pos, n);
      a->Pos += n;
      Stream += n;
      len -= n;
    }
  }

  // SDL ends the callback before SDL_CloseAudioDevice returns, so Playing can be cleared without
  // the lock. Calling it twice does no harm, as Device is 0 the second time.
  void Close() {
    if (Device) SDL_CloseAudioDevice(Device);
    Device = 0;
    Playing = false;
  }
  ~TSdlAudio() { Close(); }
};

// ---- the host ----

std::unique_ptr<TSdlHost> TSdlHost::Create() {
  // The application decides what closing a window or an interrupt means; SDL must not turn them
  // into a quit of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that activates a window is still a click, as on the classic desktop.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL 2 otherwise keeps the screen saver off while its video is running.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Forms hand over finished pixels: the window system's own framebuffer (shared memory on X11)
  // shows them as they are, where a renderer would recreate the window for a GL context first.
  // Drivers without one (Wayland) still get SDL's texture path.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The hints come before this call because SDL reads some of them, such as those for signal
  // handlers and the screen saver, while it starts.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
  // Typed characters come only from SDL_TEXTINPUT events, which need text input to be on; key
  // events carry no text for HostText.
  SDL_StartTextInput();
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<TSdlHost> host(new TSdlHost());
  host->FDialogsBefore = InstallFormDialogs();
  return host;
}

// The order counts: cursors and the audio device are released while the SDL subsystems they belong
// to still run.
TSdlHost::~TSdlHost() {
  // Windows outliving a replaced host only hold their SDL window; forget them here.
  for (TSdlWindow* w : FWindows) w->FHost = nullptr;
  for (auto& c : FCursors) SDL_FreeCursor(c.second);
  // FAudio exists only after audio was started successfully, so this quit matches exactly one
  // start.
  if (FAudio) {
    FAudio.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Puts the earlier dialog service back only if the form dialogs are still the current ones; a
  // service set since then stays.
  if (&DialogService() == &FormDialogs()) SetDialogService(FDialogsBefore);
}

std::unique_ptr<THostWindow> TSdlHost::CreateHostWindow(TCustomForm* Form) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (Form->BorderStyle() == bsNone) flags |= SDL_WINDOW_BORDERLESS;
  if (Form->BorderStyle() == bsToolWindow || Form->BorderStyle() == bsSizeToolWin) flags |= SDL_WINDOW_UTILITY;
  TRect b = Form->BorderInsets();
  int w = std::max(1, Form->Width() - b.Left - b.Right), h = std::max(1, Form->Height() - b.Top - b.Bottom);
  SDL_Window* win =
      SDL_CreateWindow(Cp1252ToUtf8(Form->Caption()).c_str(), Form->Left() + b.Left, Form->Top() + b.Top, w, h, flags);
  if (!win) throw EInvalidOperation(AnsiString("Cannot create a window: ") + SDL_GetError());
  if (FXConnection < 0) FXConnection = SdlX11ConnectionFd(win);
  return std::make_unique<TSdlWindow>(this, Form, win);
}

// Milliseconds since SDL started, not the time of day. The cast keeps only what fits a Cardinal,
// so compare two ticks by subtracting them, which also works across a wrap.
Cardinal TSdlHost::TickCount() { return static_cast<Cardinal>(SDL_GetTicks64()); }

// Returns whether at least one event was handled. Events beyond the bound stay in SDL's queue for
// the next call.
bool TSdlHost::PumpEvents() {
  SDL_Event e;
  bool any = false;
  // A bound keeps a flood of motion events from starving timers and painting.
  for (int i = 0; i < 256 && SDL_PollEvent(&e); ++i) {
    HandleEvent(e);
    any = true;
  }
  return any;
}

void TSdlHost::WaitForWork(Cardinal TimeoutMs) {
  // Wake at least twice a second so a loop that waits on state set elsewhere sees it.
  int wait = static_cast<int>(std::min<Cardinal>(TimeoutMs, 500));
  SDL_Event e;
  if (FXConnection < 0) {
    if (SDL_WaitEventTimeout(&e, wait)) HandleEvent(e);
    return;
  }
  // On X11, SDL's own wait tells itself of every event it queues meanwhile by an X message to
  // its newest window, through a second connection the server may read after this one. A message
  // box closed by the key that woke the wait is destroyed first, and the BadWindow that comes back
  // ends the process in Xlib. Waiting on the connection ourselves sends nothing to any window.
  SDL_PumpEvents();
  if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(e);
    return;
  }
  // The pump read everything Xlib had, so anything new shows on the socket.
  pollfd p{FXConnection, POLLIN, 0};
  if (poll(&p, 1, wait) <= 0) return;
  SDL_PumpEvents();
  if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(e);
}

TSize TSdlHost::ScreenSize() const {
  SDL_DisplayMode m;
  // Measures the first display only, with a fixed size to fall back on if SDL can't tell.
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return TSize{1024, 768};
  return TSize{m.w, m.h};
}

AnsiString TSdlHost::ClipboardText() {
  char* t = SDL_GetClipboardText();
  if (!t) return AnsiString();
  AnsiString r = Utf8ToCp1252(t);
  // SDL allocates the text for the caller, who must release it with SDL_free.
  SDL_free(t);
  return r;
}

void TSdlHost::SetClipboardText(const AnsiString& Text) { SDL_SetClipboardText(Cp1252ToUtf8(Text).c_str()); }

// Finds a window by its form whether or not it is visible at the moment.
SDL_Window* TSdlHost::WindowOf(const TCustomForm* Form) const {
  for (TSdlWindow* w : FWindows)
    if (w->FForm == Form) return w->FWindow;
  return nullptr;
}

TSdlWindow* TSdlHost::windowById(std::uint32_t Id) const {
  for (TSdlWindow* w : FWindows)
    if (SDL_GetWindowID(w->FWindow) == Id) return w;
  // An event can still be queued for a window that has since been destroyed; callers get null and
  // drop it.
  return nullptr;
}

// Cursors are cached by SDL's shape, not by TCursor, so crVSplit and crSizeNS share one. Shapes
// without a case become the arrow. The host frees them, never the caller. A failed creation is not
// remembered and is tried again next time.
SDL_Cursor* TSdlHost::cursorFor(TCursor Cursor) {
  SDL_SystemCursor id;
  switch (Cursor) {
    case crCross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case crIBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case crSizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case crSizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case crHourGlass: id = SDL_SYSTEM_CURSOR_WAIT; break;
    case crNoDrop:
    case crNo: id = SDL_SYSTEM_CURSOR_NO; break;
    case crHandPoint: id = SDL_SYSTEM_CURSOR_HAND; break;
    case crSizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    default: id = SDL_SYSTEM_CURSOR_ARROW; break;
  }
  for (auto& c : FCursors)
    if (c.first == id) return c.second;
  SDL_Cursor* c = SDL_CreateSystemCursor(id);
  if (c) FCursors.emplace_back(id, c);
  return c;
}

// Application must exist when an event is handled, as it is used without a test. Events that
// belong to no known window are ignored.
void TSdlHost::HandleEvent(const SDL_Event& E) {
  switch (E.type) {
    case SDL_WINDOWEVENT:
      if (TSdlWindow* w = windowById(E.window.windowID)) windowEvent(w, E);
      break;
    case SDL_MOUSEMOTION:
      if (TSdlWindow* w = windowById(E.motion.windowID))
        Application->HostMouseMove(w->FForm, E.motion.x, E.motion.y - w->FForm->ClientInSurface().Y,
                                   shiftOf(static_cast<Uint16>(SDL_GetModState()), E.motion.state));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (TSdlWindow* w = windowById(E.button.windowID)) mouseButton(w, E, E.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      if (TSdlWindow* w = windowById(E.wheel.windowID)) {
        // With a flipped ("natural") wheel SDL reports the opposite sign, so it is turned back: -1
        // becomes 1. Purely horizontal scrolling gives 0 steps and is not passed on.
        int steps = E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -E.wheel.y : E.wheel.y;
        int x = 0, y = 0;
        Uint32 buttons = SDL_GetMouseState(&x, &y);
        if (steps != 0)
          Application->HostMouseWheel(w->FForm, steps * WHEEL_DELTA, x, y - w->FForm->ClientInSurface().Y,
                                      shiftOf(static_cast<Uint16>(SDL_GetModState()), buttons));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TSdlWindow* w = windowById(E.key.windowID)) {
        // Auto-repeat arrives as further SDL_KEYDOWN events and is passed on like a first press.
        // The modifiers are those stored in the event.
        Word vk = SdlKeyToVirtualKey(E.key.keysym.sym);
        if (vk != 0)
          Application->HostKey(w->FForm, vk, E.type == SDL_KEYDOWN,
                               shiftOf(E.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr)));
      }
      break;
    case SDL_TEXTINPUT:
      if (TSdlWindow* w = windowById(E.text.windowID)) {
        AnsiString t = Utf8ToCp1252(E.text.text);
        if (!t.empty()) Application->HostText(w->FForm, t);
      }
      break;
    default: break;
  }
}

void TSdlHost::mouseButton(TSdlWindow* W, const SDL_Event& E, bool Down) {
  TMouseButton button;
  switch (E.button.button) {
    case SDL_BUTTON_LEFT: button = mbLeft; break;
    case SDL_BUTTON_RIGHT: button = mbRight; break;
    case SDL_BUTTON_MIDDLE: button = mbMiddle; break;
    // Extra buttons, such as the side ones, have no TMouseButton and are ignored.
    default: return;
  }
  Integer clicks = 1;
  if (Down) {
    // SDL counts clicks with its own radius; the classic rules are tighter, and a third press
    // starts a new pair rather than making a triple.
    auto& l = FLastPress;
    // Presses of one button in one place at 1000, 1300, 1500 and 1700 ms count as single, double,
    // single, double: the third fails on WasDouble although it is in time, and the fourth pairs
    // with the third.
    bool dbl = l.Valid && !l.WasDouble && l.Window == E.button.windowID && l.Button == E.button.button &&
               E.button.timestamp - l.Time <= kDoubleClickMs && std::abs(E.button.x - l.X) <= kDoubleClickDistance &&
               std::abs(E.button.y - l.Y) <= kDoubleClickDistance;
    // Each press is recorded, also one that did not pair, so it can be the first half of the next
    // double click. Releases leave the record alone and always report one click.
    l = {E.button.windowID, E.button.button, E.button.timestamp, E.button.x, E.button.y, dbl, true};
    if (dbl) clicks = 2;
  }
  Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  TShiftState shift = shiftOf(static_cast<Uint16>(SDL_GetModState()), buttons);
  if (clicks == 2) shift << ssDouble;
  // The window shows the whole surface; the application takes client positions (the menu bar
  // lies above the client area, at negative ones).
  const TPoint o = W->FForm->ClientInSurface();
  Application->HostMouseButton(W->FForm, button, Down, E.button.x - o.X, E.button.y - o.Y, shift, clicks);
}

void TSdlHost::windowEvent(TSdlWindow* W, const SDL_Event& E) {
  TCustomForm* f = W->FForm;
  switch (E.window.event) {
    // SDL sends size and position events for changes made by the program too; only values that
    // differ from the form's own are passed on.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (E.window.data1 != f->ClientWidth() || E.window.data2 != f->ClientHeight())
        Application->HostResize(f, E.window.data1, E.window.data2);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      TPoint o = f->ClientOrigin();
      if (E.window.data1 != o.X || E.window.data2 != o.Y) Application->HostMove(f, E.window.data1, E.window.data2);
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED: W->PresentAll(); break;
    // The window is not destroyed here; the application is only told of the wish to close.
    case SDL_WINDOWEVENT_CLOSE: Application->HostClose(f); break;
    case SDL_WINDOWEVENT_MINIMIZED: Application->HostWindowState(f, wsMinimized); break;
    case SDL_WINDOWEVENT_MAXIMIZED: Application->HostWindowState(f, wsMaximized); break;
    case SDL_WINDOWEVENT_RESTORED:
      if (f->WindowState() != wsNormal) Application->HostWindowState(f, wsNormal);
      break;
    case SDL_WINDOWEVENT_LEAVE: Application->HostMouseLeave(f); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      // While a modal form runs, the window system's focus on another form goes back to it.
      TCustomForm* modal = Application->ModalForm();
      if (modal && modal != f && WindowOf(modal)) {
        // Forms shown after the modal one (its own dialogs) keep the focus they got.
        Integer im = -1, iw = -1;
        for (Integer i = 0; i < Screen->FormCount(); ++i) {
          if (Screen->Forms(i) == modal) im = i;
          if (Screen->Forms(i) == f) iw = i;
        }
        // With forms listed as main, modal, dialog, im is 1: main (0) loses the focus to the modal
        // form, the dialog (2) keeps it. A form not in the list has -1 and loses it as well. If
        // the modal form has no window to raise, this test is skipped and f is activated.
        if (iw < im) {
          SDL_RaiseWindow(WindowOf(modal));
          // Leaves the switch, so HostActivate is not called for the form that lost out; the
          // raised modal form is activated by its own focus event.
          break;
        }
      }
      Application->HostActivate(f);
      break;
    }
    default: break;
  }
}

void TSdlHost::Beep() {
  if (SoundPlaying()) return;
  PlaySound(BeepTone(), TSoundMode::Async);
}

// Starts audio on first need, so a program without sound never opens it. A failure is remembered
// in FAudioTried and not tried again.
bool TSdlHost::audioReady() {
  if (!FAudio) {
    if (FAudioTried) return false;
    FAudioTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    FAudio = std::make_unique<TSdlAudio>();
  }
  return true;
}

Integer TSdlHost::AudioOutputCount() {
  if (!audioReady()) return 0;
  const int n = SDL_GetNumAudioDevices(0);
  return n < 0 ? 1 : n;
}

// Replaces whatever is playing. False means an unsupported format or no device; an empty sound
// returns true and plays nothing.
bool TSdlHost::PlaySound(const TPcmSound& Sound, TSoundMode Mode) {
  if (Sound.Channels == 0 || (Sound.BitsPerSample != 8 && Sound.BitsPerSample != 16) || Sound.SampleRate == 0)
    return false;
  if (!audioReady()) return false;
  TSdlAudio& a = *FAudio;
  SDL_AudioFormat fmt = Sound.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  // A device already open in the same rate, format and channel count is reused, so only the data
  // changes.
  if (!a.Device || a.Spec.freq != static_cast<int>(Sound.SampleRate) || a.Spec.format != fmt ||
      a.Spec.channels != Sound.Channels) {
    // Closing first stops the callback, which works on the same TSdlAudio that is set up anew
    // here.
    a.Close();
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(Sound.SampleRate);
    want.format = fmt;
    want.channels = static_cast<Uint8>(Sound.Channels);
    want.samples = 1024;
    want.callback = &TSdlAudio::Fill;
    want.userdata = &a;
    // No allowed changes: SDL converts to whatever the device takes, so the data stays as it is.
    a.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &a.Spec, 0);
    if (!a.Device) return false;
  }
  // Cuts an incomplete last frame: with 4-byte frames, 4098 bytes become 4096. A leftover part
  // would shift the channels against each other each time a loop starts over.
  size_t whole = Sound.Samples.size() - Sound.Samples.size() % std::max<size_t>(1, Sound.FrameBytes());
  // Fill may be running on the audio thread, and assign can move the buffer it copies from.
  SDL_LockAudioDevice(a.Device);
  a.Data.assign(Sound.Samples.begin(), Sound.Samples.begin() + static_cast<std::ptrdiff_t>(whole));
  a.Pos = 0;
  a.Loop = Mode == TSoundMode::Loop;
  a.Playing = !a.Data.empty();
  SDL_UnlockAudioDevice(a.Device);
  // SDL opens devices paused, so without this the callback would never run.
  SDL_PauseAudioDevice(a.Device, 0);
  if (Mode == TSoundMode::Wait) {
    // Bounded by the sound's length and a margin, so a device that stalls cannot hang the caller.
    Uint64 ms = whole / Sound.FrameBytes() * 1000 / Sound.SampleRate;
    // For 88200 bytes in 4-byte frames at 44100 Hz, ms is 22050 * 1000 / 44100 = 500, so the wait
    // ends after 2500 ms at the latest.
    Uint64 deadline = SDL_GetTicks64() + ms + 2000;
    while (SoundPlaying() && SDL_GetTicks64() < deadline) SDL_Delay(5);
  }
  return true;
}

void TSdlHost::StopSound() {
  if (!FAudio || !FAudio->Device) return;
  SDL_LockAudioDevice(FAudio->Device);
  FAudio->Playing = false;
  FAudio->Loop = false;
  // With the position at the end and Loop off, the next Fill writes only silence. The device stays
  // open for the next sound.
  FAudio->Pos = FAudio->Data.size();
  SDL_UnlockAudioDevice(FAudio->Device);
}

bool TSdlHost::SoundPlaying() {
  if (!FAudio || !FAudio->Device) return false;
  SDL_LockAudioDevice(FAudio->Device);
  bool p = FAudio->Playing;
  SDL_UnlockAudioDevice(FAudio->Device);
  return p;
}

TSdlHost* SdlHost() {
  if (!Application) return nullptr;
  return dynamic_cast<TSdlHost*>(Application->Host());
}

}  // namespace vcl

extern "C" {
// Referenced by the library's link options so the registration below is always linked in.
int kv_sdl_host_anchor = 0;
}

namespace {
// The constructor of the global object below registers the host during static initialization,
// before main runs; Create is called only when the registered function is.
struct TRegisterSdl {
  TRegisterSdl() {
    vcl::RegisterHost("sdl", []() -> std::unique_ptr<vcl::THost> { return vcl::TSdlHost::Create(); });
  }
} gRegisterSdl;
}  // namespace
