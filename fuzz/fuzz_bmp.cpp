// The bitmap readers (BMP in every variant, PNG) on arbitrary bytes: either a clear
// EInvalidGraphic with the bitmap untouched, or an image that writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vcl::TBitmap bmp(2, 1);
  bmp.SetPixel(0, 0, vcl::clRed);
  try {
    bmp.LoadFromMemory(data, size);
  } catch (const vcl::EInvalidGraphic& e) {
    if (e.Message().empty() || bmp.Width() != 2 || bmp.GetPixel(0, 0) != vcl::clRed) std::abort();
    return 0;
  }
  if (bmp.Width() <= 0 || bmp.Height() <= 0) std::abort();
  // Small images also go through the writer and the canvas.
  if (static_cast<std::int64_t>(bmp.Width()) * bmp.Height() <= 4096) {
    vcl::TMemoryStream s;
    bmp.SetPixelFormat(vcl::pf24bit);
    bmp.SaveToStream(&s);
    vcl::TBitmap back;
    back.LoadFromMemory(s.Memory(), static_cast<std::size_t>(s.Size()));
    for (vcl::Integer y = 0; y < bmp.Height(); ++y)
      for (vcl::Integer x = 0; x < bmp.Width(); ++x)
        if (back.GetPixel(x, y) != bmp.GetPixel(x, y)) std::abort();
    vcl::TBitmap target(16, 16);
    target.Canvas()->StretchDraw(vcl::Rect(-3, -3, 20, 9), &bmp);
  }
  return 0;
}
