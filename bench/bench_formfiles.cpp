// Opening forms made elsewhere: a typical 10 KB form read into components the forgiving way, and a
// 1.5 MB form that is mostly pictures opened in the designer's model and rendered as the viewer
// renders it. The peer is the form-file grammar reader on the same bytes (what any tool must pay
// to parse the file at all); the ratio says what making the components costs on top of it.
// After the ratios, one "budget" line per open: milliseconds against what a user may wait.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/classes/Filer.h"
#include "platform/designer/FormDesigner.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

std::string hexOf(const std::string& Bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(Bytes.size() * 2 + Bytes.size() / 32 * 8);
  for (size_t i = 0; i < Bytes.size(); ++i) {
    if (i % 32 == 0) out += "\r\n      ";
    auto b = static_cast<unsigned char>(Bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A 24-bit bitmap of W x H with a gradient, as a picture carries it in a form file.
std::string bitmapData(int W, int H) {
  int row = (W * 3 + 3) & ~3;
  std::string bmp(54 + static_cast<size_t>(row) * H, '\0');
  auto put32 = [&](size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, static_cast<unsigned>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<unsigned>(W));
  put32(22, static_cast<unsigned>(H));
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      size_t p = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      bmp[p] = static_cast<char>(x), bmp[p + 1] = static_cast<char>(y), bmp[p + 2] = static_cast<char>(x + y);
    }
  // The picture's class, then the bitmap's own data: its length and the file.
  std::string size(4, '\0');
  for (int i = 0; i < 4; ++i) size[i] = static_cast<char>(bmp.size() >> (8 * i));
  return "\x07TBitmap" + size + bmp;
}

// A dialog-sized form of some eighty controls, a third of them of classes this program lacks, with
// handlers and later-version properties, about 10 KB of text.
std::string typicalForm() {
  std::string s = "object OrderForm: TOrderForm\r\n  Left = 200\r\n  Top = 120\r\n  Caption = 'Orders'\r\n"
                  "  ClientHeight = 600\r\n  ClientWidth = 800\r\n  Color = clBtnFace\r\n  OldCreateOrder = False\r\n"
                  "  OnCreate = FormCreate\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n";
  for (int i = 0; i < 27; ++i) {
    std::string n = std::to_string(i), y = std::to_string(8 + 21 * i);
    s += "  object Label" + n + ": TLabel\r\n    Left = 8\r\n    Top = " + y +
         "\r\n    Width = 60\r\n    Height = 13\r\n    Caption = 'Field " + n + "'\r\n  end\r\n";
    s += "  object Edit" + n + ": TEdit\r\n    Left = 80\r\n    Top = " + y +
         "\r\n    Width = 120\r\n    Height = 21\r\n    TabOrder = " + n + "\r\n    OnChange = Edit" + n +
         "Change\r\n  end\r\n";
    s += "  object Spin" + n + ": TSpinBox\r\n    Left = 210\r\n    Top = " + y +
         "\r\n    Width = 50\r\n    Height = 21\r\n    MaxValue = 100\r\n    Increment = 5\r\n  end\r\n";
  }
  return s + "end\r\n";
}

// Mostly pictures: three images of 320 x 240 and a few controls, about 1.5 MB of text.
std::string pictureForm() {
  std::string s = "object Album: TAlbum\r\n  Left = 0\r\n  Top = 0\r\n  Caption = 'Album'\r\n  ClientHeight = 520\r\n"
                  "  ClientWidth = 1000\r\n  Color = clBtnFace\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n";
  const std::string data = hexOf(bitmapData(320, 240));
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i);
    s += "  object Image" + n + ": TImage\r\n    Left = " + std::to_string(8 + 330 * (i % 3)) +
         "\r\n    Top = " + std::to_string(8 + 250 * (i / 3)) + "\r\n    Width = 320\r\n    Height = 240\r\n"
         "    Picture.Data = {" + data + "}\r\n  end\r\n";
  }
  s += "  object Caption1: TLabel\r\n    Left = 8\r\n    Top = 500\r\n    Width = 60\r\n    Height = 13\r\n"
       "    Caption = 'Three pictures'\r\n  end\r\n";
  return s + "end\r\n";
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallHeadlessHost();
  RegisterStdControls();
  KelvReg::Register();
}

const std::string& typical() {
  static const std::string s = typicalForm();
  return s;
}
const std::string& pictures() {
  static const std::string s = pictureForm();
  return s;
}

std::string pictureFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / ("kv_bench_album_" + std::to_string(::getpid()) + ".dfm")).string();
    std::ofstream(p, std::ios::binary) << pictures();
    return p;
  }();
  return path;
}

void BM_ParseTypical(benchmark::State& state) {
  for (auto _ : state) {
    TStringStream in(typical());
    benchmark::DoNotOptimize(ReadFormText(in));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * typical().size()));
}

void BM_OpenTypical(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    TStringStream in(typical());
    std::unique_ptr<TComponent> form(ReadComponent(in, nullptr, rmForgiving));
    benchmark::DoNotOptimize(form.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * typical().size()));
}

void BM_ParsePictures(benchmark::State& state) {
  for (auto _ : state) {
    TStringStream in(pictures());
    benchmark::DoNotOptimize(ReadFormText(in));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictures().size()));
}

void BM_DesignerOpenPictures(benchmark::State& state) {
  setUp();
  const std::string file = pictureFile();
  for (auto _ : state) {
    HeadlessDialogs().Reset();
    TFormDesigner d;
    if (!d.Open(file)) state.SkipWithError("the designer refused the form");
    benchmark::DoNotOptimize(d.Form());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictures().size()));
}

void BM_ViewerRenderPictures(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    TStringStream in(pictures());
    std::unique_ptr<TComponent> root(ReadComponent(in, nullptr, rmForgiving));
    auto* form = dynamic_cast<TCustomForm*>(root.get());
    if (!form) {
      state.SkipWithError("not a form");
      break;
    }
    form->Show();
    benchmark::DoNotOptimize(form->Snapshot());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictures().size()));
}

BENCHMARK(BM_ParseTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerOpenPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerRenderPictures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kvbench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  const struct {
    const char* Name;
    const char* Ours;
    const char* Peer;
    double BudgetMs;
  } rows[] = {
      {"open_typical_form", "BM_OpenTypical", "BM_ParseTypical", 20},
      {"designer_open_picture_form", "BM_DesignerOpenPictures", "BM_ParsePictures", 150},
      {"viewer_render_picture_form", "BM_ViewerRenderPictures", "BM_ParsePictures", 150},
  };
  for (const auto& r : rows) {
    auto ours = reporter.times.find(r.Ours), peer = reporter.times.find(r.Peer);
    if (ours == reporter.times.end()) continue;
    if (peer != reporter.times.end() && peer->second > 0)
      std::printf("ratio %s %.4f\n", r.Name, ours->second / peer->second);
    std::printf("budget %s %.1f ms of %.0f ms (%zu KB)\n", r.Name, ours->second * 1000, r.BudgetMs,
                (r.BudgetMs > 20 ? pictures().size() : typical().size()) / 1024);
  }
  std::filesystem::remove(pictureFile());
  benchmark::Shutdown();
  return 0;
}
