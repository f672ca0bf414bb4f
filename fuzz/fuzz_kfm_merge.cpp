// Any bytes merged into the sample form, then drawn: string indices of merged records point
// anywhere, counts lie, headers are short.
#include <cstdint>

#include "FuzzKfmSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzzkfm::QuietDialogs quiet;
  kvKfm::TKFM d;
  d.AddObject(kvKfmrec::kfText, 10, 10);
  d.AddObject(kvKfmrec::kfField, 40, 40);
  d.Header.SetPageWidth(800);
  d.Header.SetPageHeight(1035);
  fuzzkfm::TempFile file(Data, Size);
  d.MergeKFM(file.Name);
  fuzzkfm::Render(d);
  return 0;
}
