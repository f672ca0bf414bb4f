// gallery [--png DIR]              every palette page in a window, or as DIR/<page>.png
//                                  (./gallery/ without a display)
// gallery --form FILE [--png OUT]  a form file shown as an application shows it, or its client
//                                  area as a PNG file
// Without a display (or with --png) nothing opens: the pages are rendered headless.
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/gallery/Gallery.h"
#include "platform/controls/Host.h"

using namespace vcl;

namespace {

int usage() {
  std::fprintf(stderr, "usage: gallery [--png DIR] | gallery --form FILE [--png OUT.png]\n");
  return 2;
}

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

}  // namespace

int main(int argc, char** argv) {
  std::string formFile, png;
  bool pngGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--form" && i + 1 < argc) {
      formFile = argv[++i];
    } else if (a == "--png" && i + 1 < argc) {
      png = argv[++i];
      pngGiven = true;
    } else {
      return usage();
    }
  }
  const bool windows = !pngGiven && haveDisplay();
  // Rendering never needs a display: keep the host from looking for one.
  if (!windows) setenv("KV_HOST", "headless", 1);
  InitControls();
  Application->Initialize();

  try {
    if (!formFile.empty()) {
      TCustomForm* form = gallery::LoadForm(formFile, Application);
      if (!windows) {
        render(form, png.empty() ? std::filesystem::path(formFile).filename().replace_extension(".png") : std::filesystem::path(png));
        return 0;
      }
      Application->SetMainForm(form);
      form->Show();
      Application->Run();
      return 0;
    }
    std::vector<TForm*> pages = gallery::BuildPages(Application);
    if (!windows) {
      std::filesystem::path dir = pngGiven ? std::filesystem::path(png) : std::filesystem::path("gallery");
      std::filesystem::create_directories(dir);
      std::printf("\nGallery: every palette page rendered (no display)\n");
      for (TForm* f : pages) {
        AnsiString page = f->Caption().substr(0, f->Caption().find(" - "));
        std::filesystem::path file = dir / fileNameOf(page);
        render(f, file);
        std::printf("  %s\n", std::filesystem::absolute(file).string().c_str());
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
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: %s%s%s\n", formFile.empty() ? "" : formFile.c_str(), formFile.empty() ? "" : ": ",
                 e.Message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s%s%s\n", formFile.empty() ? "" : formFile.c_str(), formFile.empty() ? "" : ": ",
                 e.what());
    return 1;
  }
  return 0;
}
