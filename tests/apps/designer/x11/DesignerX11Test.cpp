// The designer as a user meets it: its window on the SDL host on an X server the test starts
// itself, real clicks, drags and keys from xdotool, message boxes and file dialogs as real windows
// answered with the mouse, and what the server shows read back. A script of steps runs from a
// timer, so it goes on inside the modal loops the designer opens (dialogs, prompts, the preview).
// Skipped only where Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "apps/designer/DesignerWindow.h"
#include "package/KelvReg.h"
#include "platform/controls/Timer.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/hosts/sdl/SdlHost.h"
#include "tests/platform/hosts/sdl/XServer.h"
#include "tests/platform/hosts/sdl/XSession.h"

extern char** environ;

using namespace vcl;
using xtest::pumpUntil;
using xtest::TXvfb;

namespace {

TXvfb gXvfb;
std::string gSkip;

// Steps run one after another from a timer; a step is called on every tick until it says it is
// done, and a step that started xdotool is done when xdotool has finished.
class TScript {
 public:
  void Add(const std::string& What, std::function<bool()> Step) { FSteps.push_back({What, std::move(Step)}); }
  // xdotool with these arguments, the script waiting for it before the next step.
  void Xdo(const std::string& What, std::vector<std::string> Args) {
    Add(What, [this, Args] {
      Spawn(Args);
      return true;
    });
  }
  // Starts xdotool now, from a step that worked out its arguments when it ran.
  void Spawn(std::vector<std::string> Args) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&FChild, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) FChild = 0;
  }
  // Clicks (the arguments worked out at each try) until the condition holds, again after a
  // while without effect: a click the loaded machine delivered before the window was ready to
  // take it is clicked again, as a user would.
  void ClickUntil(const std::string& What, std::function<std::vector<std::string>()> Args, std::function<bool()> Done) {
    auto last = std::make_shared<Uint64>(0);
    Add(What, [this, Args, Done, last] {
      if (Done()) return true;
      if (SDL_GetTicks64() - *last >= 2500) {
        *last = SDL_GetTicks64();
        Spawn(Args());
      }
      return false;
    });
  }
  // Waits until the condition holds.
  void Until(const std::string& What, std::function<bool()> Done) { Add(What, std::move(Done)); }
  // Runs once.
  void Do(const std::string& What, std::function<void()> Run) {
    Add(What, [Run] {
      Run();
      return true;
    });
  }

  // Runs the script to its end or its first step that takes longer than the time given.
  void Run(int StepMs = 25000) {
    TTimer timer(nullptr);
    timer.SetInterval(5);
    Uint64 started = SDL_GetTicks64();
    size_t at = 0;
    bool stuck = false;
    timer.OnTimer = [&](TObject*) {
      if (at >= FSteps.size() || stuck) return;
      if (FChild) {
        if (waitpid(FChild, nullptr, WNOHANG) != FChild) return;
        FChild = 0;
        // What xdotool took is not the next step's time.
        started = SDL_GetTicks64();
      }
      // The step first: a tick that came late (a slow repaint, a busy machine) is no reason to
      // give up on a step whose condition holds by now.
      if (FSteps[at].Step()) {
        ++at;
        started = SDL_GetTicks64();
        return;
      }
      if (SDL_GetTicks64() - started > Uint64(StepMs)) {
        stuck = true;
        FStuckAt = FSteps[at].What;
        if (const char* shot = std::getenv("KV_WALK_SHOT")) std::system((std::string("import -window root ") + shot).c_str());
        // A modal form left open would keep the script's caller waiting: close them all.
        while (TCustomForm* m = Application->ModalForm()) {
          m->SetModalResult(mrCancel);
          break;
        }
        return;
      }
    };
    pumpUntil([&] { return (at >= FSteps.size() || stuck) && !Application->ModalForm(); },
              int(FSteps.size()) * StepMs + 5000);
    FDone = at;
  }
  const std::string& StuckAt() const { return FStuckAt; }
  bool Finished() const { return FDone == FSteps.size() && FStuckAt.empty(); }

 private:
  struct TStep {
    std::string What;
    std::function<bool()> Step;
  };
  std::vector<TStep> FSteps;
  pid_t FChild = 0;
  size_t FDone = 0;
  std::string FStuckAt;
};

std::string firstBytes(const std::string& File) {
  char c[1] = {0};
  FILE* f = std::fopen(File.c_str(), "rb");
  if (!f) return std::string();
  size_t n = std::fread(c, 1, 1, f);
  std::fclose(f);
  return std::string(c, n);
}

class DesignerX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!xtest::onPath("Xvfb") || !xtest::onPath("xdotool")) {
      gSkip = "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool): skipped";
      return;
    }
    gXvfb.Screen = "1280x1024x24";
    gXvfb.Start();
    if (gXvfb.Display.empty()) return;
    setenv("DISPLAY", gXvfb.Display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // No sound card is needed, and none is looked for.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static void TearDownTestSuite() {
    if (Application) InstallHeadlessHost();
    gXvfb.Stop();
  }
  void SetUp() override {
    if (!gSkip.empty()) GTEST_SKIP() << gSkip;
    ASSERT_FALSE(gXvfb.Display.empty()) << gXvfb.Error;
    InitControls();
    auto created = TSdlHost::Create();
    ASSERT_TRUE(created) << SDL_GetError();
    Host = created.get();
    Application->SetHost(std::move(created));
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    Win = std::make_unique<kvdesign::TDesignerWindow>(Application);
    Win->Window()->SetBounds(0, 0, 1000, 700);
    Win->Window()->Show();
    Dir = ::testing::TempDir() + "kvdesign_x11_" + std::to_string(::getpid());
  }
  void TearDown() override {
    Win.reset();
    ClearDesignRegistry();
    if (Application) InstallHeadlessHost();
  }

  // A screen point of a control's client point, as xdotool takes it.
  static std::vector<std::string> at(TControl* C, Integer X, Integer Y) {
    TPoint s = C->ClientToScreen(Point(X, Y));
    return {"mousemove", "--sync", std::to_string(s.X), std::to_string(s.Y)};
  }
  static std::vector<std::string> clickAt(TControl* C, Integer X, Integer Y, int Count = 1) {
    auto a = at(C, X, Y);
    a.insert(a.end(), {"click", "--repeat", std::to_string(Count), "--delay", "60", "1"});
    return a;
  }
  static std::vector<std::string> centre(TControl* C) {
    if (!C) return {"sleep", "0"};  // not there yet: the step's check that follows waits on
    return clickAt(C, C->Width() / 2, C->Height() / 2);
  }
  // A point of the designed form's client area on the surface.
  std::vector<std::string> onForm(Integer X, Integer Y, bool Click = true) {
    TPoint o = Win->ClientOffset();
    return Click ? clickAt(Win->Surface(), o.X + X, o.Y + Y) : at(Win->Surface(), o.X + X, o.Y + Y);
  }
  // The inspector row of a path, brought into view; -1 when the inspector has none.
  Integer row(const char* Path) {
    const auto& rows = Win->InspectorRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Path == Path) {
        Win->Inspector()->SetTopIndex(std::max<Integer>(0, Integer(i) - 3));
        return Integer(i);
      }
    return -1;
  }
  // Clicks a row of the inspector by the mouse (the path found when the step runs).
  void clickRow(TScript& S, const char* Path) {
    S.ClickUntil(
        std::string("click the row ") + Path,
        [this, Path] {
          Integer i = row(Path);
          if (i < 0) return std::vector<std::string>{"sleep", "0"};
          Application->ProcessMessages();
          TRect r = Win->Inspector()->ItemRect(i);
          return clickAt(Win->Inspector(), r.Left + 40, (r.Top + r.Bottom) / 2);
        },
        [this, Path] {
          Integer i = Win->Inspector()->ItemIndex();
          return i >= 0 && size_t(i) < Win->InspectorRows().size() && Win->InspectorRows()[size_t(i)].Path == Path;
        });
  }
  // The shown form of a caption (a dialog or a box), or null.
  static TCustomForm* shown(const AnsiString& Caption) {
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Caption() == Caption) return Screen->Forms(i);
    return nullptr;
  }
  static TControl* child(TCustomForm* F, const char* Name) { return F ? dynamic_cast<TControl*>(F->FindComponent(Name)) : nullptr; }
  // The keyboard back to the designer once a dialog's window is gone.
  void focusDesigner(TScript& S) {
    S.Add("focus the designer", [this, &S] {
      S.Spawn({"windowfocus", "--sync", std::to_string(xtest::WindowOf(Host->WindowOf(Win->Window())))});
      return true;
    });
  }
  // Gives the keyboard to a new window, as a window manager does (there is none on the server).
  void focus(TScript& S, const AnsiString& Caption) {
    S.Add("focus " + Caption, [this, &S, Caption] {
      TCustomForm* f = shown(Caption);
      SDL_Window* w = f ? Host->WindowOf(f) : nullptr;
      if (!w) return false;
      S.Spawn({"windowfocus", "--sync", std::to_string(xtest::WindowOf(w))});
      return true;
    });
  }

  TSdlHost* Host = nullptr;
  std::unique_ptr<kvdesign::TDesignerWindow> Win;
  std::string Dir;
};

TEST_F(DesignerX11Test, AWalkThroughTheWindow) {
  TScript s;
  TFormDesigner& d = Win->Designer();
  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  // The process's X errors end it, as in an application (the connection above ignores them).
  xtest::RestoreDefaultErrorHandler();
  s.Until("the window is up", [&] {
    SDL_Window* w = Host->WindowOf(Win->Window());
    return w && x.Viewable(xtest::WindowOf(w)) && !Win->Window()->HasInvalid();
  });
  s.Add("give it the keyboard", [&] {
    s.Spawn({"windowfocus", "--sync", std::to_string(xtest::WindowOf(Host->WindowOf(Win->Window())))});
    return true;
  });
  // Eight components from both palette pages: a button, then a click on the form.
  for (int page = 0; page < 2; ++page) {
    if (page == 1) {
      s.Xdo("open the page list", centre(Win->PageBox()));
      s.Until("the list is down", [this] { return Win->PageBox()->DroppedDown(); });
      s.Xdo("the second page", {"key", "--delay", "40", "Down", "Return"});
      s.Until("the second page shows", [this] { return Win->PageBox()->ItemIndex() == 1; });
    }
    for (int k = 0; k < 4; ++k) {
      const int n = page * 4 + k;
      s.Add("press a palette button", [this, &s, k] {
        s.Spawn(centre(Win->PaletteButtons().at(size_t(k))));
        return true;
      });
      s.Xdo("drop it", onForm(16 + 88 * k, 16 + 80 * page + (k % 2) * 8));
      s.Until("it is on the form", [&d, n] { return d.Form()->ComponentCount() == n + 1; });
    }
  }
  // Move the first dropped control by the mouse; it ends on the grid.
  TControl* moved = nullptr;
  Integer movedLeft = 0;
  s.Do("find a control", [&] {
    for (Integer i = 0; i < d.Form()->ComponentCount() && !moved; ++i) moved = dynamic_cast<TControl*>(d.Form()->Components(i));
    if (moved) movedLeft = moved->Left();
  });
  s.Add("drag it", [&] {
    if (!moved) return false;
    auto from = onForm(moved->Left() + 4, moved->Top() + 4, false);
    auto to = onForm(moved->Left() + 4 + 29, moved->Top() + 4 + 19, false);
    std::vector<std::string> a = from;
    a.insert(a.end(), {"mousedown", "1", "mousemove", "--sync", to[2], to[3], "sleep", "0.1", "mouseup", "1"});
    s.Spawn(a);
    return true;
  });
  s.Until("it moved on the grid", [&] { return moved && moved->Left() != movedLeft && moved->Left() % 8 == 0; });
  // Size it by the bottom right handle.
  Integer movedWidth = 0;
  s.Add("drag its corner", [&] {
    movedWidth = moved->Width();
    auto from = onForm(moved->Left() + moved->Width(), moved->Top() + moved->Height(), false);
    auto to = onForm(moved->Left() + moved->Width() + 21, moved->Top() + moved->Height() + 5, false);
    std::vector<std::string> a = from;
    a.insert(a.end(), {"mousedown", "1", "mousemove", "--sync", to[2], to[3], "sleep", "0.1", "mouseup", "1"});
    s.Spawn(a);
    return true;
  });
  s.Until("it is wider, its edge on the grid", [&] { return moved->Width() > movedWidth && (moved->Left() + moved->Width()) % 8 == 0; });
  // Properties: a number typed in the value line, an enumeration and a Boolean from the value list.
  clickRow(s, "Height");
  s.Add("in the value line", [this, &s] {
    s.Spawn(centre(Win->ValueEdit()));
    return true;
  });
  s.Xdo("type it", {"key", "--delay", "30", "ctrl+a", "4", "0", "Return"});
  s.Until("the height is taken", [&] { return moved->Height() == 40; });
  // The values are sorted: the cursor after crDefault, and False above True.
  for (auto [path, key] : {std::pair{"Cursor", "Down"}, std::pair{"Enabled", "Up"}}) {
    clickRow(s, path);
    s.ClickUntil("open the value list", [this] { return centre(Win->ValueList()); },
                 [this] { return Win->ValueList()->DroppedDown(); });
    s.Xdo("another value", {"key", "--delay", "40", key, "Return"});
  }
  s.Until("both are set", [&] { return d.GetProperty(moved, "Cursor") != "crDefault" && !moved->Enabled(); });
  // Undo and redo from the keyboard, with the focus wherever the clicks left it.
  s.Xdo("undo", {"key", "ctrl+z"});
  s.Until("undone", [&] {
    moved = dynamic_cast<TControl*>(d.Selection().empty() ? nullptr : d.Selection()[0]);
    return moved && moved->Enabled();
  });
  s.Xdo("redo", {"key", "ctrl+y"});
  s.Until("redone", [&] {
    moved = dynamic_cast<TControl*>(d.Selection().empty() ? nullptr : d.Selection()[0]);
    return moved && !moved->Enabled();
  });
  // Save binary: Ctrl+S asks for a name; the type list says binary.
  const std::string binary = Dir + "_b.dfm", text = Dir + "_t.dfm";
  std::remove(binary.c_str());
  std::remove(text.c_str());
  auto saveAs = [&](const std::string& File, const char* Move) {
    s.Until("the save dialog", [] { return shown("Save As") != nullptr; });
    focus(s, "Save As");
    s.Add("the file name", [&s, File] {
      s.Spawn(centre(child(shown("Save As"), "FileName")));
      return true;
    });
    s.Xdo("typed over the mask", {"key", "ctrl+a", "type", "--delay", "5", File});
    s.Until("the name is in", [File] {
      TControl* n = child(shown("Save As"), "FileName");
      return n && n->GetText() == File;
    });
    s.Add("the type list", [&s] {
      s.Spawn(centre(child(shown("Save As"), "Types")));
      return true;
    });
    s.Xdo("the type", {"key", "--delay", "40", Move, "Return"});
    s.Until("the name stays", [File] {
      TControl* n = child(shown("Save As"), "FileName");
      return n && n->GetText() == File;
    });
    // Return in the type list may already have taken the dialog's default button.
    s.Add("OK", [&s] {
      if (TControl* ok = child(shown("Save As"), "OK")) s.Spawn(centre(ok));
      return true;
    });
    s.Until("the dialog is gone", [] { return shown("Save As") == nullptr; });
  };
  s.Xdo("Ctrl+S", {"key", "ctrl+s"});
  saveAs(binary, "Down");
  s.Until("saved binary", [&] { return firstBytes(binary) == "\xFF" && !d.IsModified(); });
  // Save As text from the File menu, by the mouse and the item's letter.
  focusDesigner(s);
  s.Xdo("the File menu", clickAt(Win->Window(), 12, -8));
  s.Xdo("Save As", {"sleep", "0.3", "key", "a"});
  saveAs(text, "Up");
  s.Until("saved text", [&] { return firstBytes(text) == "o"; });
  // A change, then Exit: the prompt is answered by the mouse.
  focusDesigner(s);
  s.Xdo("delete one", {"key", "Delete"});
  s.Until("it went", [&] { return d.IsModified(); });
  s.Xdo("the File menu", clickAt(Win->Window(), 12, -8));
  s.Xdo("Exit", {"sleep", "0.3", "key", "x"});
  s.Until("the prompt", [] { return shown("Confirm") != nullptr; });
  focus(s, "Confirm");
  s.Add("Yes", [&s] {
    s.Spawn(centre(child(shown("Confirm"), "Yes")));
    return true;
  });
  s.Until("saved and closed", [&] { return !Win->Window()->Visible() && !d.IsModified(); });
  // Reopen the binary file through Ctrl+O, and preview it with F9.
  s.Do("show the designer again", [&] { Win->Window()->Show(); });
  s.Until("shown", [&] {
    SDL_Window* w = Host->WindowOf(Win->Window());
    return w && x.Viewable(xtest::WindowOf(w)) && !Win->Window()->HasInvalid();
  });
  s.Add("give it the keyboard", [&] {
    s.Spawn({"windowfocus", "--sync", std::to_string(xtest::WindowOf(Host->WindowOf(Win->Window())))});
    return true;
  });
  s.Xdo("Ctrl+O", {"key", "ctrl+o"});
  s.Until("the open dialog", [] { return shown("Open") != nullptr; });
  focus(s, "Open");
  s.Add("the file name", [&s] {
    s.Spawn(centre(child(shown("Open"), "FileName")));
    return true;
  });
  s.Xdo("typed over the mask", {"key", "ctrl+a", "type", "--delay", "5", binary});
  s.Xdo("Return", {"key", "Return"});
  s.Until("opened", [&] { return d.FileName() == binary && d.Form()->ComponentCount() == 8; });
  TCustomForm* preview = nullptr;
  std::vector<std::uint32_t> grabbed;
  std::unique_ptr<TBitmap> expected;
  focusDesigner(s);
  s.Xdo("F9", {"key", "F9"});
  s.Until("the preview shows", [&] {
    preview = Application->ModalForm();
    SDL_Window* w = preview ? Host->WindowOf(preview) : nullptr;
    return w && x.Viewable(xtest::WindowOf(w)) && !preview->HasInvalid();
  });
  s.Do("read the preview back", [&] {
    SDL_Window* w = Host->WindowOf(preview);
    int pw = 0, ph = 0;
    SDL_GetWindowSize(w, &pw, &ph);
    grabbed = x.Grab(xtest::WindowOf(w), pw, ph);
    expected = preview->Snapshot();
    preview->SetModalResult(mrOk);
  });
  // A late error for a window that is gone would end the process here.
  Uint64 quiet = 0;
  s.Until("a second goes by", [&] {
    if (!quiet) quiet = SDL_GetTicks64();
    return SDL_GetTicks64() - quiet > 1000;
  });
  s.Run();
  ASSERT_TRUE(s.Finished()) << "stuck at: " << s.StuckAt();
  ASSERT_TRUE(expected);
  Integer wrong = 0, total = 0;
  for (Integer y = 0; y < expected->Height(); ++y)
    for (Integer xx = 0; xx < expected->Width(); ++xx) {
      size_t i = size_t(y) * size_t(expected->Width()) + size_t(xx);
      if (i >= grabbed.size()) continue;
      ++total;
      wrong += (static_cast<std::uint32_t>(ColorToRGB(expected->Canvas()->Pixels(xx, y))) & 0xFFFFFF) !=
               ((grabbed[i] & 0xFF) << 16 | (grabbed[i] & 0xFF00) | (grabbed[i] >> 16 & 0xFF));
    }
  EXPECT_GT(total, 1000);
  EXPECT_EQ(wrong, 0) << "the preview's window shows other pixels than the form paints";
  std::remove(binary.c_str());
  std::remove(text.c_str());
}

}  // namespace
