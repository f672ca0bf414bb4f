// The metafile readers and the player on arbitrary bytes: either form is read or refused with
// EInvalidGraphic, what is read plays onto a small bitmap, and saving it again reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Metafile.h"

// Text records load the font configuration once; the library keeps it until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vcl::TMetafile m;
  try {
    m.LoadFromMemory(data, size);
  } catch (const vcl::EInvalidGraphic&) {
    if (!m.Empty()) std::abort();
    return 0;
  }
  vcl::TBitmap out(64, 48);
  out.Canvas()->StretchDraw(vcl::TRect{0, 0, 64, 48}, &m);
  for (bool enhanced : {true, false}) {
    m.SetEnhanced(enhanced);
    auto bytes = m.SaveToBytes();
    vcl::TMetafile back;
    back.LoadFromMemory(bytes.data(), bytes.size());
    if (back.Enhanced() != enhanced) std::abort();
  }
  return 0;
}
