// Decoding the pictures of form files through our image classes against the reference libraries
// called directly: a 1024 x 768 photograph as JPEG (libjpeg), the same as PNG with alpha (libpng),
// and a GIF of the same size through our own LZW decoder (timed alone).
#include <png.h>
#include <jpeglib.h>

#include <cmath>
#include <cstring>

#include "bench/ratio_report.h"
#include "platform/graphics/Images.h"
#include "tests/platform/graphics/PictureFixtures.h"

namespace {

constexpr int kW = 1024, kH = 768;

// Smooth gradients with some detail: what photographs and screenshots in forms look like.
std::uint32_t scene(int x, int y) {
  int r = (x * 255) / kW, g = (y * 255) / kH, b = int(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b & 0xFF);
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

}  // namespace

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
