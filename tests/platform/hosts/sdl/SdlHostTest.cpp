// The SDL host's translation of SDL events into messages, its presentation, clipboard and audio,
// on SDL's dummy video driver and disk audio driver, so no display or sound card is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "platform/controls/Timer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/hosts/sdl/SdlHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

struct TLogged {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

TMessage asMessage(const TLogged& L) {
  TMessage m;
  m.Msg = L.Msg;
  m.WParam = L.WParam;
  m.LParam = L.LParam;
  return m;
}

bool interesting(UINT Msg) {
  return Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR || Msg == WM_SYSKEYDOWN || Msg == WM_SYSCHAR ||
         Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP || Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDOWN ||
         Msg == WM_MOUSEWHEEL || Msg == WM_SIZE;
}

class TLogEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::vector<TLogged> Log;
  void WndProc(TMessage& M) override {
    if (interesting(M.Msg)) Log.push_back({M.Msg, M.WParam, M.LParam});
    TEdit::WndProc(M);
  }
};

class TLogForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<TLogged> Log;
  void WndProc(TMessage& M) override {
    if (interesting(M.Msg)) Log.push_back({M.Msg, M.WParam, M.LParam});
    TForm::WndProc(M);
  }
};

class SdlHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // One millisecond per device buffer instead of real time; still slow enough that the file
    // stays small.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
  }

  void SetUp() override {
    InitControls();
    auto h = TSdlHost::Create();
    ASSERT_TRUE(h) << SDL_GetError();
    host = h.get();
    Application->SetHost(std::move(h));
    form = new TLogForm(nullptr);
    form->SetBounds(10, 10, 208, 127);  // client 200 x 100 with the sizeable frame
    form->SetCaption("Host test");
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 25);
    button->SetCaption("Press");
    button->OnClick = [this](TObject*) { ++clicks; };
    edit = new TLogEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 50, 150, 22);
    form->Show();
    Application->ProcessMessages();
    window = host->WindowOf(form);
    ASSERT_NE(window, nullptr);
    id = SDL_GetWindowID(window);
  }

  void TearDown() override {
    delete form;
    SDL_SetModState(KMOD_NONE);
    InstallHeadlessHost();
  }

  void push(SDL_Event& E) {
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
    Application->ProcessMessages();
  }
  void key(SDL_Keycode Sym, Uint16 Mod, bool Down) {
    SDL_Event e{};
    e.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = Sym;
    e.key.keysym.mod = Mod;
    push(e);
  }
  void text(const char* Utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", Utf8);
    push(e);
  }
  // Straight to the host, so the test chooses the time stamps.
  void button_(Uint8 Button, bool Down, int X, int Y, Uint32 Time) {
    SDL_Event e{};
    e.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = Button;
    e.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = X;
    e.button.y = Y;
    e.button.timestamp = Time;
    host->HandleEvent(e);
    Application->ProcessMessages();
  }
  std::vector<UINT> messages(const std::vector<TLogged>& Log) {
    std::vector<UINT> r;
    for (auto& l : Log) r.push_back(l.Msg);
    return r;
  }

  TSdlHost* host = nullptr;
  TLogForm* form = nullptr;
  TButton* button = nullptr;
  TLogEdit* edit = nullptr;
  SDL_Window* window = nullptr;
  Uint32 id = 0;
  int clicks = 0;
};

TEST(SdlKeys, KeycodesBecomeVirtualKeys) {
  struct {
    SDL_Keycode Sym;
    Word Vk;
  } cases[] = {{SDLK_a, 'A'},           {SDLK_z, 'Z'},          {SDLK_0, '0'},         {SDLK_9, '9'},
               {SDLK_F1, VK_F1},        {SDLK_F12, VK_F12},     {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
               {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},   {SDLK_SPACE, VK_SPACE},
               {SDLK_LEFT, VK_LEFT},    {SDLK_DOWN, VK_DOWN},   {SDLK_HOME, VK_HOME},  {SDLK_PAGEDOWN, VK_NEXT},
               {SDLK_DELETE, VK_DELETE}, {SDLK_INSERT, VK_INSERT}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL},
               {SDLK_LALT, VK_MENU},    {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD0 + 9}, {SDLK_KP_PLUS, VK_ADD},
               {SDLK_MINUS, 0xBD},      {SDLK_PERIOD, 0xBE},    {SDLK_UNKNOWN, 0},     {SDLK_AUDIOPLAY, 0}};
  for (auto& c : cases) EXPECT_EQ(SdlKeyToVirtualKey(c.Sym), c.Vk) << SDL_GetKeyName(c.Sym);
}

TEST_F(SdlHostTest, KeysAndTextBecomeKeyDownCharKeyUpWithShiftStates) {
  edit->SetFocus();
  edit->Log.clear();
  key(SDLK_LSHIFT, KMOD_LSHIFT, true);
  key(SDLK_h, KMOD_LSHIFT, true);
  text("H");
  key(SDLK_h, KMOD_LSHIFT, false);
  key(SDLK_LSHIFT, KMOD_NONE, false);
  text("\xC3\xA9\xE2\x82\xAC");  // two characters in one event
  ASSERT_EQ(messages(edit->Log), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(edit->Log[0].WParam, VK_SHIFT);
  EXPECT_EQ(edit->Log[1].WParam, 'H');
  EXPECT_EQ(edit->Log[2].WParam, 'H');
  EXPECT_EQ(edit->Log[3].WParam, 'H');
  EXPECT_EQ(edit->Log[5].WParam, 0xE9u);
  EXPECT_EQ(edit->Log[6].WParam, 0x80u);
  EXPECT_EQ(edit->Text(), "H\xE9\x80");

  // Shift with the arrows selects; the edit sees the shift state the key event carried.
  key(SDLK_LEFT, KMOD_LSHIFT, true);
  key(SDLK_LEFT, KMOD_LSHIFT, false);
  key(SDLK_LEFT, KMOD_RSHIFT, true);
  key(SDLK_LEFT, KMOD_RSHIFT, false);
  EXPECT_EQ(edit->SelText(), "\xE9\x80");
  key(SDLK_BACKSPACE, KMOD_NONE, true);
  key(SDLK_BACKSPACE, KMOD_NONE, false);
  EXPECT_EQ(edit->Text(), "H");

  // Ctrl with a letter makes the control character; no text event comes for it.
  edit->Log.clear();
  key(SDLK_a, KMOD_LCTRL, true);
  key(SDLK_a, KMOD_LCTRL, false);
  ASSERT_EQ(messages(edit->Log), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EXPECT_EQ(edit->Log[1].WParam, 1u);
  EXPECT_EQ(edit->Text(), "H");

  // Keys without a virtual key are dropped, not sent as 0.
  edit->Log.clear();
  key(SDLK_AUDIOPLAY, KMOD_NONE, true);
  EXPECT_TRUE(edit->Log.empty());
}

TEST_F(SdlHostTest, MouseButtonsClickDoubleClickAndCarryKeyFlags) {
  Uint32 t = 100000;
  button_(SDL_BUTTON_LEFT, true, 50, 20, t);
  button_(SDL_BUTTON_LEFT, false, 50, 20, t + 30);
  EXPECT_EQ(clicks, 1);

  // The edit takes double clicks: press twice within time and distance, or not.
  struct {
    Uint32 Gap;
    int Dx, Dy;
    Uint8 SecondButton;
    bool Double;
  } cases[] = {
      {100, 0, 0, SDL_BUTTON_LEFT, true},   {499, 2, -2, SDL_BUTTON_LEFT, true},  {501, 0, 0, SDL_BUTTON_LEFT, false},
      {100, 3, 0, SDL_BUTTON_LEFT, false},  {100, 0, 3, SDL_BUTTON_LEFT, false},  {100, 0, 0, SDL_BUTTON_RIGHT, false},
  };
  for (auto& c : cases) {
    t += 5000;
    edit->Log.clear();
    button_(SDL_BUTTON_LEFT, true, 40, 60, t);
    button_(SDL_BUTTON_LEFT, false, 40, 60, t + 10);
    button_(c.SecondButton, true, 40 + c.Dx, 60 + c.Dy, t + c.Gap);
    button_(c.SecondButton, false, 40 + c.Dx, 60 + c.Dy, t + c.Gap + 10);
    auto m = messages(edit->Log);
    ASSERT_GE(m.size(), 3u);
    UINT second = c.SecondButton == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN : c.Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    EXPECT_EQ(m[2], second) << "gap " << c.Gap << " dx " << c.Dx << " dy " << c.Dy;
  }
  // A third quick press starts a new pair instead of making a triple click.
  t += 5000;
  edit->Log.clear();
  for (int i = 0; i < 3; ++i) {
    button_(SDL_BUTTON_LEFT, true, 40, 60, t + 100 * i);
    button_(SDL_BUTTON_LEFT, false, 40, 60, t + 100 * i + 10);
  }
  EXPECT_EQ(messages(edit->Log),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

  // Shift and Ctrl held ride along as MK_ flags, with the button's own bit.
  t += 5000;
  edit->Log.clear();
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL));
  button_(SDL_BUTTON_LEFT, true, 40, 60, t);
  SDL_SetModState(KMOD_NONE);
  ASSERT_FALSE(edit->Log.empty());
  EXPECT_EQ(edit->Log[0].Msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(edit->Log[0].WParam & 0xFFFF, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT | MK_CONTROL));
  // In the edit's client area, inside its two-pixel sunken edge.
  EXPECT_EQ(asMessage(edit->Log[0]).Pos(), Point(28, 8));
  button_(SDL_BUTTON_LEFT, false, 40, 60, t + 10);
}

TEST_F(SdlHostTest, TheWindowShowsTheMenuBarAboveTheClientArea) {
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  Application->ProcessMessages();
  const Integer h = form->MenuBarHeight();
  ASSERT_GT(h, 0);
  // The window keeps its size; the client area under the bar shrinks by it.
  int w = 0, wh = 0;
  SDL_GetWindowSize(window, &w, &wh);
  EXPECT_EQ(wh, 100);
  EXPECT_EQ(form->ClientHeight(), 100 - h);
  // Window positions count from the top of the bar: the button's rows moved down by it.
  Uint32 t = 200000;
  button_(SDL_BUTTON_LEFT, true, 50, h + 20, t);
  button_(SDL_BUTTON_LEFT, false, 50, h + 20, t + 30);
  EXPECT_EQ(clicks, 1);
  button_(SDL_BUTTON_LEFT, true, 50, 12 + h + 25, t + 1000);
  button_(SDL_BUTTON_LEFT, false, 50, 12 + h + 25, t + 1030);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SdlHostTest, PressAndReleaseWhereThePointerIsBringNoMove) {
  std::vector<TPoint> moves;
  edit->OnMouseMove = [&](TObject*, TShiftState, Integer X, Integer Y) { moves.push_back(Point(X, Y)); };
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 40;
  e.motion.y = 60;
  push(e);
  ASSERT_EQ(moves.size(), 1u);
  button_(SDL_BUTTON_LEFT, true, 40, 60, 200000);
  button_(SDL_BUTTON_LEFT, false, 40, 60, 200030);
  EXPECT_EQ(moves.size(), 1u) << "a click in place reported a move";
  // A press where no motion took the pointer moves it there first, once.
  button_(SDL_BUTTON_LEFT, true, 45, 62, 205000);
  button_(SDL_BUTTON_LEFT, false, 45, 62, 205030);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1], Point(33, 10));  // in the edit's client area, inside its sunken edge
  edit->OnMouseMove = nullptr;
}

TEST_F(SdlHostTest, WheelGoesToTheFocusedControlInNotches) {
  edit->SetFocus();
  edit->Log.clear();
  form->Log.clear();
  struct {
    Sint32 Y;
    Uint32 Direction;
    int Delta;
  } cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120}, {-2, SDL_MOUSEWHEEL_NORMAL, -240}, {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
  for (auto& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = c.Y;
    e.wheel.direction = c.Direction;
    push(e);
  }
  ASSERT_EQ(messages(edit->Log), (std::vector<UINT>{WM_MOUSEWHEEL, WM_MOUSEWHEEL, WM_MOUSEWHEEL}));
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(asMessage(edit->Log[i]).WParamHi(), static_cast<Word>(cases[i].Delta)) << i;
  // The edit leaves the wheel alone, so the form gets it after it.
  EXPECT_EQ(messages(form->Log).size(), 3u);
}

TEST_F(SdlHostTest, MinimiseAndMaximiseReachTheFormAsSizeKinds) {
  struct Case {
    Uint8 Event;
    WPARAM Kind;
    TWindowState State;
  };
  for (const Case& c : {Case{SDL_WINDOWEVENT_MINIMIZED, SIZE_MINIMIZED, wsMinimized},
                        Case{SDL_WINDOWEVENT_RESTORED, SIZE_RESTORED, wsNormal},
                        Case{SDL_WINDOWEVENT_MAXIMIZED, SIZE_MAXIMIZED, wsMaximized}}) {
    form->Log.clear();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = c.Event;
    push(e);
    ASSERT_FALSE(form->Log.empty()) << int(c.Event);
    EXPECT_EQ(form->Log.back().Msg, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(form->Log.back().WParam, c.Kind);
    EXPECT_EQ(form->WindowState(), c.State);
  }
}

TEST_F(SdlHostTest, WindowEventsResizeCloseAndRepaint) {
  form->Log.clear();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 300;
  e.window.data2 = 180;
  push(e);
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 180);
  ASSERT_FALSE(form->Log.empty());
  EXPECT_EQ(form->Log.back().Msg, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(asMessage(form->Log.back()).Width(), 300);
  EXPECT_EQ(asMessage(form->Log.back()).Height(), 180);
  ASSERT_NE(form->Surface(), nullptr);
  EXPECT_EQ(form->Surface()->Width(), 300);

  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction& A) {
    closed = true;
    A = caHide;
  };
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
}

TEST_F(SdlHostTest, PresentCopiesTheFormSurfaceIntoTheWindow) {
  edit->SetText("Shown text");
  // A colour whose channels differ, so swapped red and blue would show.
  form->SetColor(static_cast<TColor>(0x3060C0));
  Application->ProcessMessages();
  auto shot = form->Snapshot();
  Application->ProcessMessages();
  SDL_Surface* s = SDL_GetWindowSurface(window);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, shot->Width());
  ASSERT_EQ(s->h, shot->Height());
  int wrong = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint32 px = 0;
      std::memcpy(&px, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                  s->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(px, s->format, &r, &g, &b);
      TColor c = shot->GetPixel(x, y);
      if (r != (c & 0xFF) || g != ((c >> 8) & 0xFF) || b != ((c >> 16) & 0xFF)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // The picture is not blank: the edit's white face, the button face and the form are there.
  EXPECT_EQ(shot->GetPixel(150, 66), clWhite);
  EXPECT_EQ(shot->GetPixel(190, 90), static_cast<TColor>(0x3060C0));
  EXPECT_EQ(shot->GetPixel(50, 12), static_cast<TColor>(0xC0C0C0));
}

TEST_F(SdlHostTest, ClipboardConvertsBetweenTheCodePageAndUtf8) {
  host->SetClipboardText("caf\xE9 \x80");
  char* raw = SDL_GetClipboardText();
  ASSERT_NE(raw, nullptr);
  EXPECT_STREQ(raw, "caf\xC3\xA9 \xE2\x82\xAC");
  SDL_free(raw);
  SDL_SetClipboardText("\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\xBC");
  EXPECT_EQ(host->ClipboardText(), "?\xF3" "d? \xFC");
  // The edit's paste goes through the host.
  edit->SetFocus();
  edit->SetText("");
  SDL_SetClipboardText("\xE2\x80\x9Cq\xE2\x80\x9D");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "\x93q\x94");
}

TEST_F(SdlHostTest, ModalLoopWaitsOnTheRealClockAndTakesInputForTheDialog) {
  auto* dialog = new TForm(nullptr);
  dialog->SetBounds(50, 50, 158, 87);
  auto* ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetBounds(10, 10, 60, 25);
  ok->SetModalResult(mrOk);
  // The timer fires from inside the modal loop's wait and clicks the dialog's button as the
  // window system would; the main form's window gets a click too, which the modal state refuses.
  TTimer timer(nullptr);
  timer.SetInterval(20);
  int fired = 0;
  timer.OnTimer = [&](TObject*) {
    if (fired++) return;
    Uint32 dlg = SDL_GetWindowID(host->WindowOf(dialog));
    for (Uint32 target : {id, dlg})
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = target;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = target == id ? 50 : 30;
        e.button.y = 20;
        SDL_PushEvent(&e);
      }
  };
  Uint64 start = SDL_GetTicks64();
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_GE(SDL_GetTicks64() - start, 19u);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(clicks, 0);
  // Closed, the dialog's window is hidden; freed, it is gone.
  ASSERT_NE(host->WindowOf(dialog), nullptr);
  EXPECT_FALSE(SDL_GetWindowFlags(host->WindowOf(dialog)) & SDL_WINDOW_SHOWN);
  delete dialog;
  EXPECT_EQ(host->WindowOf(dialog), nullptr);
}

TEST_F(SdlHostTest, PopupMenusAreRealWindowsAnsweredThroughTheKeyboard) {
  auto* menu = new TPopupMenu(form);
  int chosen = 0;
  for (const char* caption : {"&One", "&Two"}) {
    auto* i = new TMenuItem(form);
    i->SetCaption(caption);
    i->OnClick = [&, caption](TObject*) { chosen = caption[1] == 'O' ? 1 : 2; };
    menu->Items()->Add(i);
  }
  TTimer timer(nullptr);
  timer.SetInterval(5);
  bool shown = false;
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    // A menu the keys never reach must not hang the test.
    if (++ticks > 400) CloseMenus();
    auto open = OpenMenuWindows();
    if (shown || open.empty()) return;
    SDL_Window* w = host->WindowOf(open[0]);
    shown = w != nullptr;
    if (!w) return;
    for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.windowID = SDL_GetWindowID(w);
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
    }
  };
  menu->Popup(40, 40);
  EXPECT_TRUE(shown);
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(OpenMenuWindows().empty());
}

TEST_F(SdlHostTest, MessageBoxesAreRealFormsAnsweredThroughTheWindow) {
  // This host has a human in front: MessageDlg builds a form instead of asking a script.
  ASSERT_EQ(&DialogService(), &FormDialogs());
  size_t scripted = HeadlessDialogs().Shown().size();
  TTimer timer(nullptr);
  timer.SetInterval(5);
  AnsiString caption;
  int fired = 0;
  timer.OnTimer = [&](TObject*) {
    TCustomForm* box = Screen->ActiveForm();
    // Later ticks (the machine may be slow to close the box) and ticks before the box is up
    // change nothing.
    if (fired || !box || box == form) return;
    ++fired;
    caption = box->Caption();
    // Escape on the box's own window chooses its cancel button.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(host->WindowOf(box));
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  };
  EXPECT_EQ(MessageDlg("Save the changes?", mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrCancel);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(caption, "Confirm");
  EXPECT_EQ(HeadlessDialogs().Shown().size(), scripted);
  EXPECT_EQ(Screen->ActiveForm(), form);  // the box is gone and the form active again
  // Replacing the host puts the scripted service back.
  InstallHeadlessHost();
  EXPECT_EQ(&DialogService(), &HeadlessDialogs());
}

TEST_F(SdlHostTest, EventsForAWindowThatIsGoneAreDropped) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 50;
  e.button.y = 20;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.sym = SDLK_a;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  delete form;
  form = nullptr;
  EXPECT_TRUE(host->PumpEvents());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(host->PumpEvents());
}

// ---- audio through the disk driver ----

std::vector<Byte> readFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TPcmSound ramp(size_t Frames) {
  TPcmSound s;
  s.SampleRate = 22050;
  s.Channels = 2;
  s.BitsPerSample = 16;
  for (size_t i = 0; i < Frames; ++i) {
    auto l = static_cast<std::int16_t>(1000 + i), r = static_cast<std::int16_t>(-1000 - static_cast<int>(i));
    for (std::int16_t v : {l, r}) {
      s.Samples.push_back(static_cast<Byte>(v & 0xFF));
      s.Samples.push_back(static_cast<Byte>((v >> 8) & 0xFF));
    }
  }
  return s;
}

// Where the sound starts in what the device wrote (it writes silence while idle).
size_t soundStart(const std::vector<Byte>& Out) {
  size_t i = 0;
  while (i < Out.size() && Out[i] == 0) ++i;
  return i - i % 4;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    char name[] = "/tmp/kv_sdl_audio_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path = name;
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::string path;
};

TEST_F(SdlAudioTest, WaitPlaysTheSamplesAsTheyAre) {
  TPcmSound s = ramp(3000);  // not a whole number of device buffers
  {
    auto host = TSdlHost::Create();
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->PlaySound(s, TSoundMode::Wait)) << SDL_GetError();
    EXPECT_FALSE(host->SoundPlaying());
  }  // closing the device flushes the file
  auto out = readFile(path);
  size_t at = soundStart(out);
  ASSERT_GE(out.size(), at + s.Samples.size());
  EXPECT_TRUE(std::equal(s.Samples.begin(), s.Samples.end(), out.begin() + static_cast<std::ptrdiff_t>(at)));
  // Silence after the end, not a second copy.
  size_t after = at + s.Samples.size();
  for (size_t i = after; i < std::min(out.size(), after + 4096); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(SdlAudioTest, MessageBeepIsAShortToneOnTheDevice) {
  InitControls();
  {
    auto h = TSdlHost::Create();
    ASSERT_TRUE(h);
    TSdlHost* host = h.get();
    Application->SetHost(std::move(h));
    ASSERT_TRUE(MessageBeep(0xFFFFFFFF));
    Uint64 deadline = SDL_GetTicks64() + 5000;
    while (host->SoundPlaying() && SDL_GetTicks64() < deadline) SDL_Delay(2);
    EXPECT_FALSE(host->SoundPlaying());
    InstallHeadlessHost();  // closes the device, which flushes the file
  }
  TPcmSound tone = BeepTone();
  EXPECT_EQ(tone.Samples.size(), 2u * kBeepRate * kBeepMs / 1000);
  auto out = readFile(path);
  size_t at = soundStart(out);
  ASSERT_GE(out.size(), at + tone.Samples.size());
  EXPECT_TRUE(std::equal(tone.Samples.begin() + 2, tone.Samples.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 2)));
  // The tone's pitch: sign changes of the samples, two per period.
  Integer crossings = 0;
  for (size_t i = 2; i + 1 < tone.Samples.size(); i += 2) {
    auto v = [&](size_t k) { return static_cast<std::int16_t>(tone.Samples[k] | tone.Samples[k + 1] << 8); };
    crossings += (v(i - 2) < 0) != (v(i) < 0);
  }
  EXPECT_NEAR(crossings, 2 * kBeepHertz * kBeepMs / 1000, 3);
}

TEST_F(SdlAudioTest, LoopRepeatsUntilStoppedAndBadFormatsAreRefused) {
  TPcmSound s = ramp(1500);
  auto host = TSdlHost::Create();
  ASSERT_TRUE(host);
  TPcmSound bad = s;
  bad.BitsPerSample = 24;
  EXPECT_FALSE(host->PlaySound(bad, TSoundMode::Async));
  ASSERT_TRUE(host->PlaySound(s, TSoundMode::Loop));
  Uint64 deadline = SDL_GetTicks64() + 5000;
  while (host->SoundPlaying() && SDL_GetTicks64() < deadline) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (static_cast<size_t>(f.tellg()) > 8 * s.Samples.size()) break;
    SDL_Delay(2);
  }
  EXPECT_TRUE(host->SoundPlaying());
  host->StopSound();
  EXPECT_FALSE(host->SoundPlaying());
  host.reset();
  auto out = readFile(path);
  size_t at = soundStart(out);
  ASSERT_GE(out.size(), at + 3 * s.Samples.size());
  for (int copy = 0; copy < 3; ++copy)
    EXPECT_TRUE(std::equal(s.Samples.begin(), s.Samples.end(),
                           out.begin() + static_cast<std::ptrdiff_t>(at + copy * s.Samples.size())))
        << "copy " << copy;
}

}  // namespace
