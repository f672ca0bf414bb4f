// The picture readers (icons and cursors, PNG, JPEG, GIF) on arbitrary bytes. The first byte picks
// the class. A header that is not the kind raises EInvalidGraphic and leaves the image as it was;
// anything else loads, draws at several sizes without raising, and saves the very bytes it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/graphics/Images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<vcl::TRasterImage> img;
  switch (data[0] % 4) {
    case 0: img = std::make_unique<vcl::TIcon>(); break;
    case 1: img = std::make_unique<vcl::TPngImage>(); break;
    case 2: img = std::make_unique<vcl::TJPEGImage>(); break;
    default: img = std::make_unique<vcl::TGIFImage>(); break;
  }
  ++data, --size;
  try {
    img->LoadFromMemory(data, size);
  } catch (const vcl::EInvalidGraphic& e) {
    if (e.Message().empty() || !img->Empty()) std::abort();
    return 0;
  }
  vcl::TBitmap target(24, 24);
  for (vcl::Integer s : {1, 7, 16, 24, 40}) target.Canvas()->StretchDraw(vcl::Rect(-3, -2, s, s), img.get());
  vcl::TMemoryStream out;
  img->SaveToStream(&out);
  if (std::size_t(out.Size()) != size || (size && std::memcmp(out.Memory(), data, size) != 0)) std::abort();
  return 0;
}
