// gallery [--png DIR]              every palette page in a window, or as DIR/<page>.png
//                                  (./gallery/ without a display)
// gallery --form FILE [--png OUT]  a form file shown as an application shows it, or its client
//                                  area as a PNG file
// Without a display (or with --png) nothing opens: the pages are rendered headless.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "apps/gallery/Gallery.h"
#include "platform/controls/Host.h"
#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {

const char* const kUsage =
    "usage: gallery [--png DIR]\n"
    "       gallery --form FILE [--png OUT.png]\n"
    "\n"
    "Shows every palette page in a window, or a form file (text or binary) as an application\n"
    "shows it. Without a display, or with --png, nothing opens: the pages go to DIR/<page>.png\n"
    "(./gallery/ unless told), the form to OUT.png (a new FILE-named picture in the current\n"
    "folder unless told); the tool says where it wrote them.\n"
    "\n"
    "  --form FILE   the form file to show\n"
    "  --png PATH    render to PNG instead of showing windows\n"
    "  --help        this text\n"
    "  --version     the package version\n";

bool haveDisplay() {
  const char* host = std::getenv("KV_HOST");
  if (host && *host) return std::strcmp(host, "headless") != 0 && HostRegistered(host);
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return ((d && *d) || (w && *w)) && HostRegistered("sdl");
}

AnsiString fileNameOf(const AnsiString& Page) {
  AnsiString s;
  for (char c : Page) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s + ".png";
}

void render(TCustomForm* Form, const std::filesystem::path& File) {
  Form->Show();
  Application->ProcessMessages();
  Form->Snapshot()->SaveAsPng(File.string());
}

// A picture name nobody asked for must not replace an existing file: the first of FILE.png,
// FILE-1.png, ... that does not exist yet, created empty here so that no one else takes it.
std::filesystem::path reserveNewPicture(const std::filesystem::path& FormFile) {
  const std::string stem = FormFile.stem().string().empty() ? "form" : FormFile.stem().string();
  for (int n = 0; n < 10000; ++n) {
    std::filesystem::path p = n == 0 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return std::filesystem::absolute(p);
    }
    if (errno != EEXIST) throw Exception("cannot create " + p.string() + ": " + std::strerror(errno));
  }
  throw Exception("no free name for the picture of " + FormFile.string());
}

}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl("gallery", kUsage);
  cl.AddOption("--form");
  cl.AddOption("--png");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, status)) return status;
  if (!cl.Files().empty()) return cl.Wrong(std::cerr, "unexpected argument '" + cl.Files().front() + "'");
  const std::string formFile = cl.Value("--form"), png = cl.Value("--png");
  const bool pngGiven = cl.Has("--png");
  if (cl.Has("--form") && formFile.empty()) return cl.Wrong(std::cerr, "--form needs a file name");
  if (pngGiven && png.empty()) return cl.Wrong(std::cerr, "--png needs a path");
  const bool windows = !pngGiven && haveDisplay();
  // Rendering never needs a display: keep the host from looking for one.
  if (!windows) setenv("KV_HOST", "headless", 1);
  InitControls();
  Application->Initialize();

  std::filesystem::path reserved;
  try {
    if (!formFile.empty()) {
      TFormReadReport report;
      TCustomForm* form = gallery::LoadForm(formFile, Application, &report);
      // What was not known goes to stderr, so the picture's placeholders are explained.
      AnsiString summary = report.Summary();
      for (size_t at = 0; !summary.empty() && at != AnsiString::npos;) {
        size_t nl = summary.find('\n', at);
        std::cerr << "gallery: " << formFile << ": " << summary.substr(at, nl == AnsiString::npos ? nl : nl - at) << "\n";
        at = nl == AnsiString::npos ? nl : nl + 1;
      }
      if (!windows) {
        std::filesystem::path out = pngGiven ? std::filesystem::path(png) : (reserved = reserveNewPicture(formFile));
        render(form, out);
        std::cout << "wrote " << std::filesystem::absolute(out).string() << "\n";
        return 0;
      }
      Application->SetMainForm(form);
      form->Show();
      Application->Run();
      return 0;
    }
    std::vector<TForm*> pages = gallery::BuildPages(Application);
    // The data form works on customers.db in the current folder, made there on first use.
    if (TForm* data = gallery::BuildCustomersForm(Application, "customers.db")) pages.push_back(data);
    if (!windows) {
      std::filesystem::path dir = pngGiven ? std::filesystem::path(png) : std::filesystem::path("gallery");
      std::filesystem::create_directories(dir);
      std::cout << "\nGallery: every palette page rendered (no display)\n";
      for (TForm* f : pages) {
        AnsiString page = f->Caption().substr(0, f->Caption().find(" - "));
        std::filesystem::path file = dir / fileNameOf(page);
        render(f, file);
        std::cout << "  " << std::filesystem::absolute(file).string() << "\n";
      }
      return 0;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
      pages[i]->SetLeft(40 + 60 * Integer(i));
      pages[i]->SetTop(40 + 60 * Integer(i));
      pages[i]->Show();
    }
    if (!pages.empty()) Application->SetMainForm(pages.front());
    Application->Run();
  } catch (const std::exception& e) {
    // The empty file that held the name is ours; nothing else is removed.
    if (!reserved.empty()) {
      std::error_code ec;
      if (std::filesystem::file_size(reserved, ec) == 0 && !ec) std::filesystem::remove(reserved, ec);
    }
    return cl.Failed(std::cerr, (formFile.empty() ? "" : formFile + ": ") + e.what());
  }
  return 0;
}
