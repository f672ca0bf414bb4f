// Any bytes as a field layout file imported into a document, then drawn and exported again.
#include <cstdint>

#include "FuzzKfmSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzzkfm::QuietDialogs quiet;
  kvKfm::TKFM d;
  d.Header.SetPageWidth(400);
  d.Header.SetPageHeight(300);
  fuzzkfm::TempFile file(Data, Size);
  d.LoadKFL(file.Name);
  fuzzkfm::Render(d);
  fuzzkfm::TempFile out(nullptr, 0);
  d.SaveKFL(out.Name);
  return 0;
}
