// The examples as their users meet them: each is built against the installed package (the prefix
// the install_package test fills) with find_package(kelvane) and kelvane_add_forms, started on
// the SDL host under an X server of the test's own, and driven with real input from xdotool; the
// effects are read back from outside (the window's title and pixels, the database through the
// sqlite3 shell, the printed PDF through pdftotext).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "package/KelvReg.h"
#include "platform/classes/Filer.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/hosts/sdl/XServer.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace vcl;
using Clock = std::chrono::steady_clock;

namespace {

struct Outcome {
  int Status = -1;
  std::string Out;  // standard output and error together
};

std::string slurp(const fs::path& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

Outcome shell(const std::string& Command) {
  const fs::path log = fs::temp_directory_path() / ("kv-examples-" + std::to_string(getpid()) + ".log");
  int st = std::system((Command + " >'" + log.string() + "' 2>&1").c_str());
  Outcome r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(log)};
  fs::remove(log);
  return r;
}

std::string quote(const std::string& S) { return "'" + S + "'"; }

// One example copied into the work folder and built against the install.
struct TExample {
  fs::path Source, Build;
  Outcome Configure() const {
    return shell("cmake -S " + quote(Source) + " -B " + quote(Build) + " -G Ninja -DCMAKE_BUILD_TYPE=Release " +
                 "-DCMAKE_PREFIX_PATH=" + quote(KV_INSTALL_PREFIX) + " -DCMAKE_CXX_COMPILER=" + quote(CXX));
  }
  Outcome Make() const { return shell("cmake --build " + quote(Build)); }
};

TExample prepare(const std::string& Name, const std::string& Copy) {
  TExample e{fs::path(KV_EXAMPLES_WORK) / Copy, fs::path(KV_EXAMPLES_WORK) / (Copy + "-build")};
  fs::remove_all(e.Source);
  fs::remove_all(e.Build);
  fs::create_directories(e.Source.parent_path());
  fs::copy(fs::path(KV_SOURCE_DIR) / "examples" / Name, e.Source, fs::copy_options::recursive);
  return e;
}

// Configured and built against the install; a failure carries the build's output.
bool built(const TExample& E) {
  Outcome r = E.Configure();
  if (r.Status == 0) r = E.Make();
  if (r.Status != 0) ADD_FAILURE() << "building " << E.Source << " failed:\n" << r.Out;
  return r.Status == 0;
}

// A program of the example running on the X server, ended with the test.
class TRunning {
 public:
  TRunning(const fs::path& Program, const fs::path& Dir, const std::string& Display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("DISPLAY=", 0) && v.rfind("KV_HOST=", 0) && v.rfind("WAYLAND_DISPLAY=", 0)) env.push_back(v);
    }
    env.push_back("DISPLAY=" + Display);
    env.push_back("KV_HOST=sdl");
    env.push_back("SDL_VIDEODRIVER=x11");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string prog = Program.string();
    char* argv[] = {prog.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
    if (posix_spawn(&FPid, prog.c_str(), &actions, nullptr, argv, envp.data()) != 0) FPid = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TRunning() {
    if (FPid > 0 && !FDone) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Started() const { return FPid > 0; }
  // The exit status once the program ended within the time; -1 while it still runs.
  int WaitExit(int Ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(Ms);
    while (Clock::now() < deadline) {
      int st = 0;
      if (waitpid(FPid, &st, WNOHANG) == FPid) {
        FDone = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t FPid = 0;
  bool FDone = false;
};

xtest::TXvfb gXvfb;

class Examples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!xtest::onPath("Xvfb") || !xtest::onPath("xdotool")) return;
    gXvfb.Start();
  }
  static void TearDownTestSuite() { gXvfb.Stop(); }
  void SetUp() override {
    if (!fs::exists(fs::path(KV_INSTALL_PREFIX) / "lib/cmake/kelvane/kelvaneConfig.cmake"))
      GTEST_SKIP() << "no installed package at " KV_INSTALL_PREFIX " (the install_package test makes it)";
  }
  void needDisplay() {
    if (gXvfb.Display.empty()) GTEST_SKIP() << "no X server for the SDL host: " << gXvfb.Error;
  }
  std::string xdotool(const std::string& Args) {
    Outcome r = shell("DISPLAY=" + gXvfb.Display + " timeout 20 xdotool " + Args);
    EXPECT_EQ(r.Status, 0) << "xdotool " << Args << "\n" << r.Out;
    while (!r.Out.empty() && (r.Out.back() == '\n' || r.Out.back() == ' ')) r.Out.pop_back();
    return r.Out;
  }
  void windowSize(const std::string& Window, int& Width, int& Height) {
    std::istringstream geometry(xdotool("getwindowgeometry --shell " + Window));
    for (std::string l; std::getline(geometry, l);) {
      if (l.rfind("WIDTH=", 0) == 0) Width = std::stoi(l.substr(6));
      if (l.rfind("HEIGHT=", 0) == 0) Height = std::stoi(l.substr(7));
    }
  }
  // A click at (X, Y) of the form's client area, below its menu bar of height Bar.
  void clickClient(const std::string& Window, int Bar, int X, int Y) {
    xdotool("mousemove --window " + Window + " " + std::to_string(X) + " " + std::to_string(Bar + Y) + " click 1");
  }
  // Waits for the window's title to become Title; the last title seen otherwise.
  std::string waitTitle(const std::string& Window, const std::string& Title) {
    std::string seen;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      seen = shell("DISPLAY=" + gXvfb.Display + " xdotool getwindowname " + Window).Out;
      if (!seen.empty() && seen.back() == '\n') seen.pop_back();
      if (seen == Title) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return seen;
  }
};

// An example's form as the program reads it, for where its controls are.
std::unique_ptr<TForm> readForm(const std::string& Path) {
  InitControls();
  InstallHeadlessHost();
  KelvReg::Register();
  RegisterStdControls();
  RegisterListBoxes();
  RegisterDBControls();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetDesigning(true);  // the handlers are the program's, not this test's
  ReadComponentFile(Path, form.get());
  return form;
}

// Pixels of the highlight colour (navy) inside a rectangle of the window.
int highlighted(const std::vector<std::uint32_t>& Pixels, int Width, const TRect& R) {
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (Pixels[static_cast<size_t>(y) * Width + x] == 0x000080) ++n;
  return n;
}

void savePpm(const fs::path& Path, const std::vector<std::uint32_t>& Pixels, int W, int H) {
  std::ofstream f(Path, std::ios::binary);
  f << "P6\n" << W << " " << H << "\n255\n";
  for (std::uint32_t p : Pixels) f << char((p >> 16) & 255) << char((p >> 8) & 255) << char(p & 255);
}

// The examples' forms are what the designer saves: opened and saved again, each is the same file.
TEST_F(Examples, FormsAreAsTheDesignerSavesThem) {
  InitControls();
  InstallHeadlessHost();
  RegisterStandardPropertyEditors();
  RegisterDBControls();
  KelvReg::Register();
  for (const char* form : {"hello/Hello.dfm", "orders/OrderForm.dfm", "orders/OrdersData.dfm"}) {
    const fs::path source = fs::path(KV_SOURCE_DIR) / "examples" / form;
    const fs::path copy = fs::path(KV_EXAMPLES_WORK) / ("resaved-" + source.filename().string());
    fs::create_directories(copy.parent_path());
    {
      TFormDesigner d;
      ASSERT_TRUE(d.Open(source.string())) << form;
      ASSERT_TRUE(d.Save(copy.string())) << form;
    }
    EXPECT_EQ(slurp(copy), slurp(source)) << form;
  }
}

// Built against the install and run on the SDL host: typed text and Return (the default button)
// add a name, a click on the button another; each shows in the title and as the list's selected
// row; File, then Q, quits through the menu.
TEST_F(Examples, HelloRunsOnTheSdlHostAndAnswersRealInput) {
  needDisplay();
  TExample hello = prepare("hello", "hello-run");
  ASSERT_TRUE(built(hello));

  // Without a display the program says so rather than wait for input that cannot come.
  Outcome headless = shell("KV_HOST=headless " + quote((hello.Build / "hello").string()));
  EXPECT_EQ(headless.Status, 1);
  EXPECT_NE(headless.Out.find("hello: no display to show the form on"), std::string::npos) << headless.Out;

  std::unique_ptr<TForm> form = readForm(KV_SOURCE_DIR "/examples/hello/Hello.dfm");
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("NamesList"));
  auto* button = dynamic_cast<TControl*>(form->FindComponent("AddButton"));
  ASSERT_TRUE(list && button);
  const int bar = form->MenuBarHeight();  // the window shows the menu bar above the client area
  ASSERT_GT(bar, 0);

  TRunning app(hello.Build / "hello", hello.Build, gXvfb.Display);
  ASSERT_TRUE(app.Started());
  const std::string w = xdotool("search --sync --onlyvisible --name '^Hello$'");
  ASSERT_FALSE(w.empty());
  int width = 0, height = 0;
  windowSize(w, width, height);
  ASSERT_GT(width, 0);
  xtest::TConnection x(gXvfb.Display);
  ASSERT_TRUE(x.Open());
  const TRect row0(list->Left() + 2, bar + list->Top() + 2, list->Left() + list->Width() - 2,
                   bar + list->Top() + 2 + list->ItemHeight());
  const TRect row1(row0.Left, row0.Bottom, row0.Right, row0.Bottom + list->ItemHeight());
  EXPECT_EQ(highlighted(x.Grab(std::stoul(w), width, height), width, row0), 0) << "an empty list has no selection";

  xdotool("windowfocus --sync " + w);
  xdotool("type --delay 30 Ada");
  xdotool("key Return");
  EXPECT_EQ(waitTitle(w, "Hello, Ada"), "Hello, Ada");
  std::vector<std::uint32_t> shot = x.Grab(std::stoul(w), width, height);
  savePpm(fs::path(KV_EXAMPLES_WORK) / "hello-after-return.ppm", shot, width, height);
  EXPECT_GT(highlighted(shot, width, row0), 50) << "the added name is the selected first row";

  xdotool("type --delay 30 Bob");
  clickClient(w, bar, button->Left() + button->Width() / 2, button->Top() + button->Height() / 2);
  EXPECT_EQ(waitTitle(w, "Hello, Bob"), "Hello, Bob");
  shot = x.Grab(std::stoul(w), width, height);
  savePpm(fs::path(KV_EXAMPLES_WORK) / "hello-after-click.ppm", shot, width, height);
  EXPECT_EQ(highlighted(shot, width, row0), 0);
  EXPECT_GT(highlighted(shot, width, row1), 50) << "the second name is the selected second row";

  // The bar's first item lies at its left end; its menu takes Q for Quit.
  clickClient(w, 0, 12, bar / 2);
  xdotool("key q");
  EXPECT_EQ(app.WaitExit(10000), 0) << "File > Quit ends the program";
}

// A button added to the form with a handler: the build writes the header again, the program
// does not link until the handler exists, and the empty method a designer appends is all it
// takes.
TEST_F(Examples, HelloRebuildsWhenTheFormGainsAButton) {
  TExample hello = prepare("hello", "hello-changed");
  ASSERT_TRUE(built(hello));
  const fs::path header = hello.Build / "hello_forms" / "HelloBase.h";
  const std::string before = slurp(header);

  std::string form = slurp(hello.Source / "Hello.dfm");
  const std::string at = "  object MainMenu1: TMainMenu";
  ASSERT_NE(form.find(at), std::string::npos);
  form.insert(form.find(at),
              "  object SortButton: TButton\n    Left = 232\n    Top = 40\n    Width = 75\n    Height = 25\n"
              "    OnClick = SortClick\n    TabOrder = 4\n    Caption = '&Sort'\n  end\n");
  std::ofstream(hello.Source / "Hello.dfm", std::ios::binary) << form;
  Outcome broken = hello.Make();
  EXPECT_NE(broken.Status, 0);
  EXPECT_NE(broken.Out.find("SortClick"), std::string::npos) << broken.Out;
  const std::string after = slurp(header);
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("vcl::TButton* SortButton = nullptr;"), std::string::npos);

  std::ofstream(hello.Source / "Hello.cpp", std::ios::app) << "\nvoid THello::SortClick(vcl::TObject* Sender) {\n}\n";
  Outcome fixed = hello.Make();
  EXPECT_EQ(fixed.Status, 0) << fixed.Out;
}

// The orders example on a database another program filled: the rows show, the navigator moves,
// an edit posted goes to the file (the sqlite3 shell reads it back), and File > Print order
// writes the current order on the order form document into a PDF file that pdftotext reads.
TEST_F(Examples, OrdersEditsTheTableAndPrintsTheCurrentOrder) {
  needDisplay();
  TExample orders = prepare("orders", "orders-run");
  ASSERT_TRUE(built(orders));

  const fs::path data = fs::path(KV_EXAMPLES_WORK) / "orders-data";
  fs::remove_all(data);
  fs::create_directories(data);
  const std::string db = quote((data / "orders.db").string());
  Outcome filled = shell("sqlite3 " + db +
                         " \"CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, BillName VARCHAR(40) NOT NULL,"
                         " BillCity VARCHAR(40), Item1 VARCHAR(40), Qty1 INTEGER, Price1 CURRENCY);"
                         " INSERT INTO orders VALUES (1, 'Ada Brook', 'Lyon', 'Teapot', 2, 12.5),"
                         " (2, 'Bram Olsen', 'Oslo', 'Kettle', 3, 30.25);\"");
  ASSERT_EQ(filled.Status, 0) << filled.Out;

  std::unique_ptr<TForm> form = readForm(KV_SOURCE_DIR "/examples/orders/OrderForm.dfm");
  auto* nav = dynamic_cast<TDBNavigator*>(form->FindComponent("Navigator"));
  auto* city = dynamic_cast<TControl*>(form->FindComponent("CityEdit"));
  ASSERT_TRUE(nav && city);
  const int bar = form->MenuBarHeight();
  auto press = [&](const std::string& W, TNavigateBtn Button) {
    TRect r = nav->ButtonRect(Button);
    clickClient(W, bar, nav->Left() + (r.Left + r.Right) / 2, nav->Top() + (r.Top + r.Bottom) / 2);
  };

  TRunning app(orders.Build / "orders", data, gXvfb.Display);
  ASSERT_TRUE(app.Started());
  const std::string w = xdotool("search --sync --onlyvisible --name '^Orders'");
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(waitTitle(w, "Orders - order 1"), "Orders - order 1");
  press(w, nbNext);
  EXPECT_EQ(waitTitle(w, "Orders - order 2"), "Orders - order 2");

  clickClient(w, bar, city->Left() + city->Width() / 2, city->Top() + city->Height() / 2);
  xdotool("key End shift+Home");
  xdotool("type --delay 30 Bergen");
  press(w, nbPost);
  std::string stored;
  for (int i = 0; i < 100 && stored != "Bergen\n"; ++i) {
    stored = shell("sqlite3 " + db + " 'SELECT BillCity FROM orders WHERE OrderNo = 2'").Out;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(stored, "Bergen\n") << "the posted edit is in the file";

  clickClient(w, 0, 12, bar / 2);
  xdotool("key p");
  const fs::path pdf = data / "order-2.pdf";
  std::string text;
  for (int i = 0; i < 200 && text.find("TOTAL") == std::string::npos; ++i) {
    if (fs::exists(pdf)) text = shell("pdftotext -layout " + quote(pdf.string()) + " -").Out;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const char* want : {"Bram Olsen", "Bergen", "Kettle", "$30.25", "$90.75"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " is not on the printed order:\n" << text;
  EXPECT_EQ(text.find("Ada Brook"), std::string::npos) << "only the current order is printed";

  clickClient(w, 0, 12, bar / 2);
  xdotool("key q");
  EXPECT_EQ(app.WaitExit(10000), 0) << "File > Quit ends the program";
}

}  // namespace
