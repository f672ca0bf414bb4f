// kvdesign [FORM.dfm]: the form designer on the platform's and the package's palette. Without a
// display it has nothing to show and says so; --palette lists the palette without one.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "apps/designer/DesignerWindow.h"
#include "package/KelvReg.h"
#include "platform/controls/Host.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/designer/StdPalette.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {
const char* const kUsage =
    "usage: kvdesign [FORM.dfm]\n"
    "\n"
    "Designs a form on the package's component palette: drop, move and size components, edit\n"
    "their properties in the inspector, run their editors, and save the form as a text or\n"
    "binary form file. Keys: arrows move by the grid (Ctrl: a pixel, Shift: size), Delete,\n"
    "Ctrl+A, Ctrl+C/X/V, Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, Ctrl+N, Ctrl+O, Ctrl+S, F9 previews\n"
    "the form. A FORM.dfm that does not exist yet starts a new form saved there.\n"
    "\n"
    "  --palette     print each palette page and its classes (page, a tab, the class) and exit\n"
    "  --help        this text\n"
    "  --version     the package version\n";

bool haveDisplay() {
  const char* host = std::getenv("KV_HOST");
  if (host && *host) return std::strcmp(host, "headless") != 0 && HostRegistered(host);
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return ((d && *d) || (w && *w)) && HostRegistered("sdl");
}
// The platform's pages first, then the package's.
void registerPalette() {
  RegisterStandardPropertyEditors();
  RegisterPlatformPalette();
  KelvReg::Register();
}
}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl("kvdesign", kUsage);
  int status = 0;
  cl.AddFlag("--palette");
  if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, status)) return status;
  if (cl.Files().size() > 1) return cl.Wrong(std::cerr, "unexpected argument '" + cl.Files()[1] + "'");
  if (cl.Has("--palette")) {
    registerPalette();
    for (const TPalettePage& page : PalettePages())
      for (const TPaletteItem& item : page.Items) std::cout << page.Name << '\t' << item.Class.ClassName() << '\n';
    return ExitOk;
  }
  if (!haveDisplay()) return cl.Failed(std::cerr, "no display to design on (set DISPLAY)");
  InitControls();
  Application->Initialize();
  InstallFormDialogs();
  registerPalette();
  kvdesign::TDesignerWindow window(Application);
  Application->SetMainForm(window.Window());
  window.Window()->Show();
  // Opened once the window is up, so what the designer says of the file stands over it.
  if (!cl.Files().empty() && !window.OpenOrCreate(cl.Files()[0])) return ExitBadInput;
  Application->Run();
  return ExitOk;
}
