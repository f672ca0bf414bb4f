// kvformc FORM.dfm -o OUT.h: writes the typed base class of a form for an application's build.
// Errors name the form file and line, as a compiler would, so the build shows them in place.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/kvformc/FormClass.h"
#include "package/KelvReg.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/designer/StdPalette.h"
#include "platform/stdctrls/Grids.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {
const char* const kUsage =
    "usage: kvformc FORM.dfm -o OUT.h [--include HEADER[,HEADER...]]\n"
    "\n"
    "Writes the C++ header of T<Name>Base for the form file FORM.dfm (text or binary): a class\n"
    "derived from TForm with a typed member for each named component, the form embedded and\n"
    "read by the constructor, and a pure virtual method for each handler the form names. The\n"
    "application derives T<Name> from it and implements the handlers.\n"
    "\n"
    "  -o, --output OUT.h   the header to write\n"
    "  --include HEADERS    headers that declare the application's own component classes\n"
    "  --help               this text\n"
    "  --version            the package version\n";

bool readFile(const std::string& Path, std::string& Out) {
  std::ifstream f(Path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  Out = s.str();
  return !f.bad();
}

// Written beside the target and renamed over it: a build stopped half-way leaves no torn header.
bool writeFile(const std::string& Path, const std::string& Text) {
  std::string tmp = Path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f || !(f << Text) || !f.flush()) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, Path, ec);
  if (ec) std::remove(tmp.c_str());
  return !ec;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (auto& a : args)
    if (a == "-o") a = "--output";
  TCommandLine cl("kvformc", kUsage);
  cl.AddOption("--output");
  cl.AddOption("--include");
  int status = 0;
  if (!cl.Parse(args, std::cout, std::cerr, status)) return status;
  if (cl.Files().empty()) return cl.Wrong(std::cerr, "no form file given");
  if (cl.Files().size() > 1) return cl.Wrong(std::cerr, "one form file at a time, not '" + cl.Files()[1] + "' too");
  if (cl.Value("--output").empty()) return cl.Wrong(std::cerr, "no output header given (-o OUT.h)");

  kvformc::TFormClassOptions opt;
  opt.FormPath = cl.Files()[0];
  opt.HeaderPath = cl.Value("--output");
  std::stringstream includes(cl.Value("--include"));
  for (std::string h; std::getline(includes, h, ',');)
    if (!h.empty()) opt.Includes.push_back(h);

  std::string bytes;
  if (!readFile(opt.FormPath, bytes)) return cl.Failed(std::cerr, "cannot read " + opt.FormPath);

  // What the designer offers, and the classes form files name that no palette page shows.
  RegisterPlatformPalette();
  KelvReg::Register();
  RegisterStdControls();
  RegisterListBoxes();
  RegisterGrids();
  RegisterDBControls();
  std::string header;
  try {
    header = kvformc::GenerateFormClass(bytes, opt);
  } catch (const Exception& e) {
    // "FILE:LINE: error: ..." is the form compilers and editors jump to.
    std::string m = e.Message();
    size_t at = m.find(": ");
    std::cerr << (at == std::string::npos ? m : m.substr(0, at) + ": error: " + m.substr(at + 2)) << "\n";
    return ExitBadInput;
  }
  if (!writeFile(cl.Value("--output"), header)) return cl.Failed(std::cerr, "cannot write " + cl.Value("--output"));
  return ExitOk;
}
