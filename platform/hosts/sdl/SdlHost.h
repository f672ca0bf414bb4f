// The SDL2 host: a real window for every shown top-level form, the machine's mouse, keyboard and
// text input translated into the classic messages, the monotonic clock, the clipboard and audio.
// Application->Initialize() picks it when a display is there; it never has to be named in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace vcl {

class TSdlWindow;
struct TSdlAudio;

class TSdlHost : public THost {
 public:
  // Opens SDL's video; null when SDL finds no display it can use.
  static std::unique_ptr<TSdlHost> Create();
  ~TSdlHost() override;

  const char* Name() const override { return "sdl"; }
  std::unique_ptr<THostWindow> CreateHostWindow(TCustomForm* Form) override;
  Cardinal TickCount() override;
  bool PumpEvents() override;
  void WaitForWork(Cardinal TimeoutMs) override;
  TSize ScreenSize() const override;
  AnsiString ClipboardText() override;
  void SetClipboardText(const AnsiString& Text) override;
  bool PlaySound(const TPcmSound& Sound, TSoundMode Mode) override;
  void StopSound() override;
  bool SoundPlaying() override;
  // The audio outputs SDL's driver lists (a driver that cannot list them has its default one).
  Integer AudioOutputCount() override;
  // A short tone through the audio device, unless the application's own sound is playing (the
  // device plays one sound at a time and the beep must not cut it off).
  void Beep() override;

  // Translates one SDL event into application input, as PumpEvents does for each it takes.
  void HandleEvent(const SDL_Event& Event);
  // The SDL window of a form that is shown, else null.
  SDL_Window* WindowOf(const TCustomForm* Form) const;

 private:
  bool audioReady();
  friend class TSdlWindow;
  TSdlHost() = default;
  TSdlWindow* windowById(std::uint32_t Id) const;
  void mouseButton(TSdlWindow* W, const SDL_Event& E, bool Down);
  void windowEvent(TSdlWindow* W, const SDL_Event& E);
  SDL_Cursor* cursorFor(TCursor Cursor);

  std::vector<TSdlWindow*> FWindows;
  std::vector<std::pair<int, SDL_Cursor*>> FCursors;
  std::unique_ptr<TSdlAudio> FAudio;
  bool FAudioTried = false;
  // The X server's socket once a window has shown SDL is on X11; -1 on other window systems.
  int FXConnection = -1;
  // With a human in front, message boxes are real forms; the service before goes back with us.
  TDialogService* FDialogsBefore = nullptr;
  // The last button press, to tell a double click from two clicks.
  struct {
    std::uint32_t Window = 0;
    int Button = 0;
    std::uint32_t Time = 0;
    int X = 0, Y = 0;
    bool WasDouble = false;
    bool Valid = false;
  } FLastPress;
};

// The application's host when it is SDL, else null.
TSdlHost* SdlHost();

// SDL's keycodes (SDL_Keycode) as virtual keys; 0 for keys that have none.
Word SdlKeyToVirtualKey(std::int32_t Keycode);

}  // namespace vcl
