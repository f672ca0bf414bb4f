// What the controls need of the machine they run on, as two small interfaces a host implements:
// a window per shown top-level form, and the host itself (clock, input pump, screen, clipboard).
// Hosts register a factory by name; Application->Initialize picks one, so no unit includes a host.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Wave.h"

namespace vcl {

class TCustomForm;

enum class TSoundMode { Async, Wait, Loop };

// The machine's window of one shown top-level form. Coordinates are the client area's on screen;
// the form's surface is the client area and is handed over in Present.
class THostWindow {
 public:
  virtual ~THostWindow() = default;
  virtual void SetCaption(const AnsiString& Caption) = 0;
  virtual void SetClientBounds(const TRect& ScreenRect) = 0;
  virtual void SetVisible(bool Visible) = 0;
  virtual void SetStayOnTop(bool OnTop) { (void)OnTop; }
  virtual void SetResizable(bool Resizable) { (void)Resizable; }
  virtual void BringToFront() {}
  virtual void SetCursorShape(TCursor Cursor) { (void)Cursor; }
  // The picture the machine shows for the window (title bar, task bar): 32-bit pixels with the
  // alpha in each pixel's top byte; null for none of the form's own.
  virtual void SetIcon(const TBitmap* Icon) { (void)Icon; }
  // The surface changed inside Dirty (surface coordinates).
  virtual void Present(const TBitmap& Surface, const TRect& Dirty) = 0;
};

class THost {
 public:
  virtual ~THost() = default;
  virtual const char* Name() const = 0;
  virtual std::unique_ptr<THostWindow> CreateHostWindow(TCustomForm* Form) = 0;
  // Milliseconds of the clock that timers and GetTickCount read.
  virtual Cardinal TickCount() = 0;
  // Hands whatever input the machine has to the application's Host* entry points; returns whether
  // there was any. Never blocks.
  virtual bool PumpEvents() = 0;
  // The application has nothing to do: wait for input or TimeoutMs (~0u: no timer due). A host that
  // cannot receive input from anyone (headless) runs its script here or raises.
  virtual void WaitForWork(Cardinal TimeoutMs) = 0;
  virtual TSize ScreenSize() const = 0;
  virtual AnsiString ClipboardText() = 0;
  virtual void SetClipboardText(const AnsiString& Text) = 0;
  virtual void Beep() {}
  // Plays Sound on the machine's audio device in place of whatever plays: returns at once (Async,
  // Loop: over and over until stopped or replaced) or once it has played (Wait). False when the
  // machine has no audio or cannot take the format.
  virtual bool PlaySound(const TPcmSound& Sound, TSoundMode Mode) {
    (void)Sound;
    (void)Mode;
    return false;
  }
  virtual void StopSound() {}
  // How many audio outputs the machine has (0: no sound is heard).
  virtual Integer AudioOutputCount() { return 0; }
  virtual bool SoundPlaying() { return false; }
};

using THostFactory = std::unique_ptr<THost> (*)();
// Hosts register themselves under a name ("headless", "sdl"). A factory may return null when the
// machine lacks what it needs (no display).
void RegisterHost(const char* Name, THostFactory Factory);
bool HostRegistered(const char* Name);
std::unique_ptr<THost> CreateRegisteredHost(const char* Name);

}  // namespace vcl
