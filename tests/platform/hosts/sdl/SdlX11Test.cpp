// The SDL host on a real X server: the test starts its own Xvfb, drives the form's window with real
// X input events from xdotool, and compares what the server shows with the headless rendering of
// the same form. Skipped only where Xvfb is not installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/graphics/Images.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/controls/Timer.h"
#include "platform/hosts/sdl/SdlHost.h"
#include "platform/stdctrls/CheckListBox.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/PopupForm.h"
#include "platform/stdctrls/Splitter.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/hosts/sdl/XServer.h"
#include "tests/platform/hosts/sdl/XSession.h"

extern char** environ;

using namespace vcl;

namespace {

using Clock = std::chrono::steady_clock;

using xtest::pumpUntil;
using xtest::TXvfb;
using xtest::xdotool;

TXvfb gXvfb;
std::string gSkip;

struct TLogged {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

bool logged(UINT Msg) {
  return Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR || Msg == WM_MOUSEWHEEL || Msg == WM_SIZE;
}

class TLogEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::vector<TLogged> Log;
  void WndProc(TMessage& M) override {
    if (logged(M.Msg)) Log.push_back({M.Msg, M.WParam, M.LParam});
    TEdit::WndProc(M);
  }
};

class TLogForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<TLogged> Log;
  void WndProc(TMessage& M) override {
    if (logged(M.Msg)) Log.push_back({M.Msg, M.WParam, M.LParam});
    TForm::WndProc(M);
  }
};

// Log holds Want in this order, other messages in between allowed.
bool inOrder(const std::vector<TLogged>& Log, const std::vector<std::pair<UINT, WPARAM>>& Want) {
  size_t i = 0;
  for (auto& l : Log)
    if (i < Want.size() && l.Msg == Want[i].first && l.WParam == Want[i].second) ++i;
  return i == Want.size();
}

// What the server shows of a form's window once the application is idle and the picture stops
// changing; empty when it never settles.
std::vector<std::uint32_t> settledPicture(xtest::TConnection& X, unsigned long Window, TCustomForm* Form, int W, int H) {
  if (!pumpUntil([&] { return !Form->HasInvalid(); })) return {};
  std::vector<std::uint32_t> shown = X.Grab(Window, W, H), again;
  bool settled = pumpUntil([&] {
    again = X.Grab(Window, W, H);
    bool same = again == shown;
    shown = again;
    return same && !shown.empty();
  });
  return settled ? shown : std::vector<std::uint32_t>{};
}

// Pixels where the server's picture (0xRRGGBB, row by row) differs from a headless one of the same
// size; First gets the first of them.
int differingPixels(const std::vector<std::uint32_t>& Shown, const TBitmap& Shot, std::string* First) {
  int wrong = 0;
  for (int y = 0; y < Shot.Height(); ++y)
    for (int x = 0; x < Shot.Width(); ++x) {
      TColor c = Shot.GetPixel(x, y);
      std::uint32_t want = static_cast<std::uint32_t>((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
      size_t at = static_cast<size_t>(y * Shot.Width() + x);
      if ((at >= Shown.size() || Shown[at] != want) && wrong++ == 0) *First = std::to_string(x) + "," + std::to_string(y);
    }
  return wrong;
}

class SdlX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gSkip = xtest::StartSession(gXvfb); }
  static void TearDownTestSuite() {
    if (Application) InstallHeadlessHost();
    gXvfb.Stop();
  }
  void SetUp() override {
    if (!gSkip.empty()) GTEST_SKIP() << gSkip;
    ASSERT_FALSE(gXvfb.Display.empty()) << gXvfb.Error;
    InitControls();
  }
  void TearDown() override {
    if (Application) InstallHeadlessHost();
    setenv("KV_HOST", "headless", 1);
    setenv("DISPLAY", gXvfb.Display.c_str(), 1);
  }
};

TEST_F(SdlX11Test, InitializeChoosesSdlWhereADisplayIsAndKvHostOverrides) {
  struct {
    const char* KvHost;  // null: unset
    const char* Display;
    const char* Wayland;
    const char* Want;
  } cases[] = {
      {nullptr, gXvfb.Display.c_str(), nullptr, "sdl"},
      {"", gXvfb.Display.c_str(), nullptr, "sdl"},
      {"headless", gXvfb.Display.c_str(), nullptr, "headless"},
      {"sdl", gXvfb.Display.c_str(), nullptr, "sdl"},
      {nullptr, nullptr, nullptr, "headless"},
      // A display that is named but cannot be opened: SDL declines and headless takes over.
      {nullptr, nullptr, "kv-no-such-wayland-display", "headless"},
      {"sdl", nullptr, nullptr, "headless"},
  };
  for (auto& c : cases) {
    auto set = [](const char* Name, const char* Value) {
      if (Value)
        setenv(Name, Value, 1);
      else
        unsetenv(Name);
    };
    set("KV_HOST", c.KvHost);
    set("DISPLAY", c.Display);
    set("WAYLAND_DISPLAY", c.Wayland);
    Application->SetHost(nullptr);
    Application->Initialize();
    EXPECT_STREQ(Application->Host()->Name(), c.Want)
        << "KV_HOST=" << (c.KvHost ? c.KvHost : "(unset)") << " DISPLAY=" << (c.Display ? c.Display : "(unset)")
        << " WAYLAND_DISPLAY=" << (c.Wayland ? c.Wayland : "(unset)");
  }
  unsetenv("WAYLAND_DISPLAY");
}

TEST_F(SdlX11Test, RealInputDrivesTheWindowAndItShowsTheHeadlessPicture) {
  auto created = TSdlHost::Create();
  ASSERT_TRUE(created) << SDL_GetError();
  TSdlHost* host = created.get();
  Application->SetHost(std::move(created));

  auto* form = new TLogForm(nullptr);
  form->SetBounds(40, 40, 328, 227);  // client 320 x 200 inside the sizeable frame
  form->SetCaption("X11 host test");
  form->SetColor(static_cast<TColor>(0x3060C0));  // channels differ, so a swap would show
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(16, 16, 90, 26);
  button->SetCaption("Press");
  int clicks = 0, doubles = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->OnDblClick = [&](TObject*) { ++doubles; };
  auto* edit = new TLogEdit(form);
  edit->SetParent(form);
  edit->SetBounds(16, 60, 200, 22);
  form->Show();

  SDL_Window* sw = host->WindowOf(form);
  ASSERT_NE(sw, nullptr);
  // The X window is looked up once the form has painted: SDL may make a new one before then.
  ASSERT_TRUE(pumpUntil([&] { return !form->HasInvalid(); })) << "the form never painted";
  unsigned long xwin = xtest::WindowOf(sw);
  ASSERT_NE(xwin, 0u) << SDL_GetError();
  std::string w = std::to_string(xwin);

  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  ASSERT_TRUE(pumpUntil([&] { return x.Viewable(xwin); })) << "the window was never mapped";

  // No window manager runs, so the test gives the window the keyboard as one would.
  ASSERT_EQ(xdotool({"windowfocus", "--sync", w}), 0);
  ASSERT_TRUE(pumpUntil([&] { return SDL_GetKeyboardFocus() == sw; }));

  ASSERT_EQ(xdotool({"mousemove", "--window", w, "61", "29", "click", "1"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return clicks == 1; })) << "OnClick did not fire";

  ASSERT_EQ(xdotool({"mousemove", "--window", w, "100", "71", "click", "1"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return edit->Focused(); })) << "the edit did not take the focus";
  edit->Log.clear();
  ASSERT_EQ(xdotool({"type", "--delay", "20", "Hello World"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return edit->Text() == "Hello World"; })) << "text: " << edit->Text();
  // The capital came with Shift held: key down, character, key up, each with its virtual key.
  EXPECT_TRUE(inOrder(edit->Log, {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'H'}, {WM_CHAR, 'H'}, {WM_KEYUP, 'H'},
                                  {WM_KEYDOWN, 'E'}, {WM_CHAR, 'e'}, {WM_KEYUP, 'E'}}));

  // Shift with Home selects back to the start; Backspace deletes the selection.
  ASSERT_EQ(xdotool({"key", "--delay", "20", "Left", "Left", "shift+Home", "BackSpace"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return edit->Text() == "ld"; })) << "text: " << edit->Text();

  edit->Log.clear();
  ASSERT_EQ(xdotool({"click", "4"}), 0);
  ASSERT_EQ(xdotool({"click", "5"}), 0);
  EXPECT_TRUE(pumpUntil([&] {
    return inOrder(edit->Log, {{WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA)}, {WM_MOUSEWHEEL, MakeWParam(0, -WHEEL_DELTA)}});
  })) << "wheel messages: " << edit->Log.size();

  ASSERT_EQ(xdotool({"mousemove", "--window", w, "250", "150", "click", "--repeat", "2", "--delay", "80", "1"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return doubles == 1; })) << "OnDblClick did not fire";

  form->Log.clear();
  ASSERT_EQ(xdotool({"windowsize", w, "360", "240"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return form->ClientWidth() == 360 && form->ClientHeight() == 240; }))
      << form->ClientWidth() << " x " << form->ClientHeight();
  EXPECT_TRUE(std::any_of(form->Log.begin(), form->Log.end(), [](const TLogged& l) {
    return l.Msg == WM_SIZE && l.LParam == MakeLParam(360, 240);
  }));

  // What the server shows, once the application is idle and the picture stops changing.
  std::vector<std::uint32_t> shown = settledPicture(x, xwin, form, 360, 240);
  ASSERT_FALSE(shown.empty());

  // The same form rendered by the headless host.
  THeadlessHost& headless = InstallHeadlessHost();
  auto shot = headless.Screenshot(form);
  ASSERT_EQ(shot->Width(), 360);
  ASSERT_EQ(shot->Height(), 240);
  std::string first;
  EXPECT_EQ(differingPixels(shown, *shot, &first), 0) << "first differing pixel at " << first;
  // Not an empty picture: the edit's text, the button face and the form's colour are there.
  EXPECT_EQ(shot->GetPixel(60, 20), static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(shot->GetPixel(300, 200), static_cast<TColor>(0x3060C0));
  int dark = 0;
  for (int x = 18; x < 60; ++x)
    for (int y = 62; y < 80; ++y) dark += shot->GetPixel(x, y) == clBlack;
  EXPECT_GT(dark, 5);
  delete form;
}

// A pop-up form on real X windows: borderless, just below its owner, holding the capture; a real
// Escape and a real click on the owner's window close it, and the owner gets the focus back.
TEST_F(SdlX11Test, PopupFormOpensBelowItsOwnerAndClosesOnRealInput) {
  auto created = TSdlHost::Create();
  ASSERT_TRUE(created) << SDL_GetError();
  TSdlHost* host = created.get();
  Application->SetHost(std::move(created));
  auto* form = new TForm(nullptr);
  form->SetBounds(40, 40, 328, 227);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(16, 16, 150, 22);
  form->Show();
  ASSERT_TRUE(pumpUntil([&] { return !form->HasInvalid(); }));
  unsigned long fwin = xtest::WindowOf(host->WindowOf(form));
  ASSERT_NE(fwin, 0u);
  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  ASSERT_TRUE(pumpUntil([&] { return x.Viewable(fwin); }));
  ASSERT_EQ(xdotool({"windowfocus", "--sync", std::to_string(fwin)}), 0);

  auto* pop = new TPopupForm(nullptr);
  auto* list = new TListBox(pop);
  list->SetParent(pop);
  list->SetAlign(alClient);
  list->Items()->SetCommaText("one,two,three");
  std::vector<TCloseUpReason> reasons;
  pop->OnCloseUp = [&](TObject*, TCloseUpReason R) {
    reasons.push_back(R);
    pop->Hide();
    edit->SetFocus();
  };
  auto open = [&]() -> unsigned long {
    pop->Popup(edit, 150, 60);
    list->SetFocus();
    SDL_Window* sw = host->WindowOf(pop);
    if (!sw) return 0;
    if (!pumpUntil([&] { return !pop->HasInvalid(); })) return 0;
    unsigned long pwin = xtest::WindowOf(sw);
    if (!pumpUntil([&] { return x.Viewable(pwin); })) return 0;
    return pwin;
  };
  unsigned long pwin = open();
  ASSERT_NE(pwin, 0u);
  SDL_Window* sw = host->WindowOf(pop);
  EXPECT_TRUE(SDL_GetWindowFlags(sw) & SDL_WINDOW_BORDERLESS);
  int px = 0, py = 0;
  SDL_GetWindowPosition(sw, &px, &py);
  TPoint below = form->ClientToScreen(Point(16, 16 + 22 + 1));
  EXPECT_EQ(px, below.X);
  EXPECT_EQ(py, below.Y);
  EXPECT_TRUE(pop->MouseCapture());

  ASSERT_EQ(xdotool({"windowfocus", "--sync", std::to_string(pwin)}), 0);
  ASSERT_EQ(xdotool({"key", "Escape"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return !reasons.empty(); })) << "Escape did not close the pop-up";
  EXPECT_EQ(reasons, std::vector<TCloseUpReason>{cuEscape});
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(pop->Visible());

  reasons.clear();
  pwin = open();
  ASSERT_NE(pwin, 0u);
  ASSERT_EQ(xdotool({"mousemove", "--window", std::to_string(fwin), "250", "150", "click", "1"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return !reasons.empty(); })) << "a click outside did not close the pop-up";
  EXPECT_EQ(reasons, std::vector<TCloseUpReason>{cuOutside});
  EXPECT_TRUE(edit->Focused());
  delete pop;
  delete form;
}

// A splitter between two panels and a check list box on a real window: the mouse drags the bar
// and ticks the boxes, the keyboard's Space toggles, and the window shows what the headless host
// draws for the same form.
TEST_F(SdlX11Test, SplitterDragAndCheckListClicksFromRealInput) {
  auto created = TSdlHost::Create();
  ASSERT_TRUE(created) << SDL_GetError();
  TSdlHost* host = created.get();
  Application->SetHost(std::move(created));

  auto* form = new TForm(nullptr);
  form->SetBounds(40, 40, 328, 227);
  form->SetCaption("Splitter and check list");
  auto* side = new TPanel(form);
  side->SetParent(form);
  side->SetAlign(alLeft);
  side->SetWidth(100);
  auto* bar = new TSplitter(form);
  bar->SetLeft(150);
  bar->SetParent(form);
  bar->SetResizeStyle(rsUpdate);
  bar->SetBeveled(true);
  auto* box = new TCheckListBox(form);
  box->SetParent(form);
  box->SetBounds(160, 20, 140, 80);
  for (const char* s : {"Alpha", "Beta", "Gamma"}) box->Items()->Add(s);
  int ticks = 0;
  box->OnClickCheck = [&](TObject*) { ++ticks; };
  form->Show();

  SDL_Window* sw = host->WindowOf(form);
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !form->HasInvalid(); }));
  unsigned long xwin = xtest::WindowOf(sw);
  ASSERT_NE(xwin, 0u);
  std::string w = std::to_string(xwin);
  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  ASSERT_TRUE(pumpUntil([&] { return x.Viewable(xwin); }));
  ASSERT_EQ(xdotool({"windowfocus", "--sync", w}), 0);
  ASSERT_TRUE(pumpUntil([&] { return SDL_GetKeyboardFocus() == sw; }));

  // The bar lies at x 100..103 of the client area; drag it 40 pixels right.
  TPoint c = form->ClientInSurface();
  auto at = [&](Integer X, Integer Y) { return std::vector<std::string>{"mousemove", "--window", w, std::to_string(c.X + X), std::to_string(c.Y + Y)}; };
  ASSERT_EQ(xdotool(at(101, 150)), 0);
  ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
  ASSERT_EQ(xdotool(at(121, 150)), 0);
  ASSERT_EQ(xdotool(at(141, 150)), 0);
  ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return side->Width() == 140; })) << "width " << side->Width();
  EXPECT_EQ(bar->Left(), 140);

  // A click on the second item's box ticks it; Space on the focused item unticks it again.
  TRect r = box->ItemRect(1);
  ASSERT_EQ(xdotool(at(box->Left() + 2 + 6, box->Top() + 2 + (r.Top + r.Bottom) / 2)), 0);
  ASSERT_EQ(xdotool({"click", "1"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return box->Checked(1); }));
  ASSERT_EQ(xdotool({"key", "space"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return !box->Checked(1) && ticks == 2; })) << "ticks " << ticks;
  ASSERT_EQ(xdotool({"key", "space"}), 0);
  EXPECT_TRUE(pumpUntil([&] { return box->Checked(1); }));

  std::vector<std::uint32_t> shown = settledPicture(x, xwin, form, form->ClientWidth(), form->ClientHeight());
  ASSERT_FALSE(shown.empty());
  THeadlessHost& headless = InstallHeadlessHost();
  auto shot = headless.Screenshot(form);
  std::string first;
  EXPECT_EQ(differingPixels(shown, *shot, &first), 0) << "first differing pixel at " << first;
  int ticked = 0;
  // The tick is in the picture: dark pixels inside the second item's box.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int xx = 4; xx < 13; ++xx) ticked += shot->GetPixel(box->Left() + 2 + xx, box->Top() + 2 + y) == clBlack;
  EXPECT_GT(ticked, 10);
  delete form;
}

// Message boxes come and go on a busy machine: two busy loops share two cores with the X server and
// this process, and each box is closed by a real Escape from the server. A window that is gone must
// never be the target of anything the host or SDL sends: Xlib's default handler ends the process on
// the BadWindow that follows, often a second later.
TEST_F(SdlX11Test, MessageBoxesOpenedAndClosedUnderLoadLeaveTheApplicationRunning) {
  auto created = TSdlHost::Create();
  ASSERT_TRUE(created) << SDL_GetError();
  TSdlHost* host = created.get();
  Application->SetHost(std::move(created));
  auto* form = new TForm(nullptr);
  form->SetBounds(40, 40, 328, 227);
  form->Show();
  ASSERT_TRUE(pumpUntil([&] { return !form->HasInvalid(); }));

  // Threads made from here on inherit the two cores.
  cpu_set_t all, two;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&two);
  for (int c = 0, n = 0; c < CPU_SETSIZE && n < 2; ++c)
    if (CPU_ISSET(c, &all)) CPU_SET(c, &two), ++n;
  sched_setaffinity(0, sizeof two, &two);
  sched_setaffinity(gXvfb.Pid, sizeof two, &two);
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < 2; ++i)
    load.emplace_back([&] {
      unsigned long spin = 0;
      while (!stop.load(std::memory_order_relaxed)) spin = spin * 31 + 1;
      EXPECT_NE(spin, 1u);
    });

  // The keys come from a client of their own, as a keyboard's do through the server; the errors
  // of this process end it, as they do in an application.
  xtest::TConnection keyboard(gXvfb.Display);
  ASSERT_TRUE(keyboard.Open());
  xtest::RestoreDefaultErrorHandler();
  TTimer timer(nullptr);
  timer.SetInterval(1);
  Uint32 answered = 0;
  timer.OnTimer = [&](TObject*) {
    // Boxes may reuse the memory of the one before; SDL's window ids are never reused.
    TCustomForm* box = Application->ModalForm();
    SDL_Window* w = box ? host->WindowOf(box) : nullptr;
    if (!w || SDL_GetWindowID(w) == answered || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return;
    answered = SDL_GetWindowID(w);
    keyboard.SendKey(xtest::WindowOf(w), "Escape");
  };
  int cancelled = 0;
  const int boxes = 200;
  for (int i = 0; i < boxes; ++i)
    cancelled += MessageDlg("Invalid property value", mtError, {mbOK, mbCancel}, 0) == mrCancel;
  timer.SetEnabled(false);
  // An error for a request made just before a window went comes back a little later.
  auto until = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < until) Application->HandleMessage();
  stop = true;
  for (auto& t : load) t.join();
  sched_setaffinity(0, sizeof all, &all);
  sched_setaffinity(gXvfb.Pid, sizeof all, &all);
  EXPECT_EQ(cancelled, boxes);
  EXPECT_EQ(Application->ModalForm(), nullptr);
  delete form;
}

}  // namespace

namespace {

// An icon of one 32 x 32 image, left half clear, right half opaque green, written here by hand.
std::vector<Byte> greenIcon() {
  std::vector<Byte> v;
  auto le = [&](std::uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(Byte(x >> (8 * i)));
  };
  const std::uint32_t bits = 32 * 32 * 4 + 32 * 4;
  le(0, 2), le(1, 2), le(1, 2);
  v.insert(v.end(), {32, 32, 0, 0}), le(1, 2), le(32, 2), le(40 + bits, 4), le(22, 4);
  le(40, 4), le(32, 4), le(64, 4), le(1, 2), le(32, 2), le(0, 4), le(bits, 4), le(0, 4), le(0, 4), le(0, 4), le(0, 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) le(x < 16 ? 0u : 0xFF00FF00u, 4);
  for (int i = 0; i < 32 * 4; ++i) v.push_back(0);
  return v;
}

}  // namespace

TEST_F(SdlX11Test, TheFormsIconIsTheWindowsIcon) {
  auto created = TSdlHost::Create();
  ASSERT_TRUE(created) << SDL_GetError();
  TSdlHost* host = created.get();
  Application->SetHost(std::move(created));
  auto* form = new TForm(nullptr);
  form->SetBounds(20, 20, 200, 120);
  std::vector<Byte> ico = greenIcon();
  form->Icon()->LoadFromMemory(ico.data(), ico.size());
  form->Show();
  SDL_Window* sw = host->WindowOf(form);
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !form->HasInvalid(); }));
  unsigned long xwin = xtest::WindowOf(sw);
  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  std::vector<std::uint32_t> icon;
  ASSERT_TRUE(pumpUntil([&] {
    icon = x.Cardinals(xwin, "_NET_WM_ICON");
    return icon.size() >= 2;
  })) << "the window has no icon";
  // Width, height, then ARGB rows: what window managers and task bars read.
  ASSERT_EQ(icon.size(), 2u + 32 * 32);
  EXPECT_EQ(icon[0], 32u);
  EXPECT_EQ(icon[1], 32u);
  EXPECT_EQ(icon[2 + 5 * 32 + 20], 0xFF00FF00u);
  EXPECT_EQ(icon[2 + 5 * 32 + 3] >> 24, 0u);
  delete form;
}
