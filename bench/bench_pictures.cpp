// Decoding the pictures of form files through our image classes against the reference libraries
// called directly: a 1024 x 768 photograph as JPEG (libjpeg), the same as PNG with alpha (libpng),
// and a GIF of the same size through our own LZW decoder (timed alone); and a form of pictures
// opened and painted (timed alone: the form reader's own benchmark has the peers).
#include <png.h>
#include <jpeglib.h>

#include <cmath>
#include <cstring>

#include "bench/ratio_report.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/Images.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "tests/platform/graphics/PictureFixtures.h"

namespace {

constexpr int kW = 1024, kH = 768;

// Smooth gradients with some detail: what photographs and screenshots in forms look like.
std::uint32_t scene(int x, int y) {
  int r = (x * 255) / kW, g = (y * 255) / kH, b = int(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b & 0xFF);
}

// The scene with grain, as photographs have: JPEG and PNG files of realistic size.
std::uint32_t noisy(int x, int y) {
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  std::uint32_t n = (h >> 24) & 0x3F;
  std::uint32_t v = scene(x, y);
  auto add = [&](int shift) {
    std::uint32_t c = ((v >> shift) & 0xFF) + n;
    return std::min<std::uint32_t>(c, 255) << shift;
  };
  return 0xFF000000u | add(16) | add(8) | add(0);
}

const fixtures::Bytes& jpegFile() {
  static fixtures::Bytes b = fixtures::jpeg(kW, kH, scene, 90);
  return b;
}
const fixtures::Bytes& pngFile() {
  static fixtures::Bytes b = fixtures::png(kW, kH, scene);
  return b;
}

// Ours: load (header only) and draw at the picture's size, which decodes it.
template <class T>
void drawOurs(benchmark::State& state, const fixtures::Bytes& file) {
  vcl::TBitmap target(kW, kH);
  for (auto _ : state) {
    T img;
    img.LoadFromMemory(file.data(), file.size());
    target.Canvas()->Draw(0, 0, &img);
    benchmark::DoNotOptimize(target.Bits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_OursJpeg(benchmark::State& state) { drawOurs<vcl::TJPEGImage>(state, jpegFile()); }
void BM_OursPng(benchmark::State& state) { drawOurs<vcl::TPngImage>(state, pngFile()); }

// The peers: the library decoding into new memory of its own (as any reader of a new picture
// must), nothing drawn.
void BM_LibjpegDecode(benchmark::State& state) {
  const fixtures::Bytes& file = jpegFile();
  for (auto _ : state) {
    std::vector<std::uint8_t> px(size_t(kW) * kH * 4);
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = px.data() + size_t(c.output_scanline) * kW * 4;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(px.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_LibpngDecode(benchmark::State& state) {
  const fixtures::Bytes& file = pngFile();
  for (auto _ : state) {
    std::vector<std::uint8_t> px(size_t(kW) * kH * 4);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, file.data(), file.size());
    img.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&img, nullptr, px.data(), 0, nullptr);
    png_image_free(&img);
    benchmark::DoNotOptimize(px.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// A thumbnail: the JPEG drawn at an eighth of its size, which our image decodes at that scale.
void BM_OursJpegThumbnail(benchmark::State& state) {
  const fixtures::Bytes& file = jpegFile();
  vcl::TBitmap target(kW / 8, kH / 8);
  for (auto _ : state) {
    vcl::TJPEGImage img;
    img.LoadFromMemory(file.data(), file.size());
    target.Canvas()->StretchDraw(vcl::Rect(0, 0, kW / 8, kH / 8), &img);
    benchmark::DoNotOptimize(target.Bits());
  }
}

// GIF has no peer library on the machine: our own LZW decoder, reported on its own.
const fixtures::Bytes& gifFile() {
  static fixtures::Bytes b = [] {
    fixtures::GifSpec g;
    g.W = kW, g.H = kH;
    for (int i = 0; i < 256; ++i) g.Pal.push_back(std::uint32_t(i * 0x010101));
    g.Index = [](int x, int y) { return std::uint8_t((scene(x, y) >> 8) & 0xFF); };
    return fixtures::gif(g);
  }();
  return b;
}

void BM_OursGif(benchmark::State& state) { drawOurs<vcl::TGIFImage>(state, gifFile()); }


// A form that is mostly pictures (two photographs, a PNG, sixty button glyphs: about 1.5 MB of
// text) read as the viewer reads it and painted once: the pictures' part of opening a real form.
std::string pictureForm() {
  std::string hexJpeg = fixtures::hex(fixtures::pictureData("TJPEGImage", fixtures::jpeg(800, 600, noisy, 92), true));
  std::string hexPng = fixtures::hex(fixtures::pictureData("TPngImage", fixtures::png(240, 180, noisy), false));
  fixtures::Bytes glyph = fixtures::bmp(16, 16, 24, [](int x, int y) { return x == y ? 0xFF0000u : 0x00FF00u; });
  fixtures::Bytes glyphData;
  fixtures::le32(glyphData, std::uint32_t(glyph.size()));
  glyphData.insert(glyphData.end(), glyph.begin(), glyph.end());
  std::string hexGlyph = fixtures::hex(glyphData);
  auto block = [](const std::string& hex) {
    std::string s;
    for (size_t i = 0; i < hex.size(); i += 64) s += "      " + hex.substr(i, 64) + "\n";
    return s;
  };
  std::string t = "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientWidth = 1100\n  ClientHeight = 700\n";
  auto image = [&](int n, int x, int y, int w, int h, const std::string& hex, const char* extra) {
    t += "  object Image" + std::to_string(n) + ": TImage\n    Left = " + std::to_string(x) + "\n    Top = " +
         std::to_string(y) + "\n    Width = " + std::to_string(w) + "\n    Height = " + std::to_string(h) + "\n" + extra +
         "    Picture.Data = {\n" + block(hex) + "    }\n  end\n";
  };
  image(1, 0, 0, 800, 600, hexJpeg, "");
  image(2, 800, 0, 300, 225, hexJpeg, "    Stretch = True\n    Proportional = True\n");
  image(3, 800, 300, 240, 180, hexPng, "");
  for (int i = 0; i < 60; ++i)
    t += "  object SpeedButton" + std::to_string(i) + ": TSpeedButton\n    Left = " + std::to_string(i % 30 * 25) +
         "\n    Top = " + std::to_string(620 + i / 30 * 30) + "\n    Width = 23\n    Height = 22\n    Glyph.Data = {\n" +
         block(hexGlyph) + "    }\n  end\n";
  return t + "end\n";
}

void BM_OpenAndPaintFormOfPictures(benchmark::State& state) {
  static vcl::THeadlessHost& host = (vcl::RegisterStdControls(), vcl::InstallHeadlessHost());
  const std::string text = pictureForm();
  for (auto _ : state) {
    auto form = std::make_unique<vcl::TForm>(nullptr);
    vcl::TStringStream s(text);
    vcl::ReadComponent(s, form.get(), vcl::rmForgiving);
    form->Show();
    auto shot = host.Screenshot(form.get());
    benchmark::DoNotOptimize(shot->Bits());
  }
  state.counters["form_bytes"] = double(text.size());
}

}  // namespace

BENCHMARK(BM_OpenAndPaintFormOfPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursJpegThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursGif)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return kvbench::RunWithRatios(argc, argv,
                                {{"jpeg_decode_draw", "BM_OursJpeg", "BM_LibjpegDecode"},
                                 {"jpeg_thumbnail_vs_full_decode", "BM_OursJpegThumbnail", "BM_LibjpegDecode"},
                                 {"png_decode_draw", "BM_OursPng", "BM_LibpngDecode"}});
}
