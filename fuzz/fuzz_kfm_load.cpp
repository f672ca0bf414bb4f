// Any bytes as a KFM stream and as a KFM file, then drawn: nothing may crash.
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "FuzzKfmSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  fuzzkfm::QuietDialogs quiet;
  kvKfm::TKFM d;
  vcl::TMemoryStream m;
  if (Size) m.WriteBuffer(Data, static_cast<vcl::Longint>(Size));
  m.SetPosition(0);
  d.LoadFromStream(m);
  fuzzkfm::Render(d);

  kvKfm::TKFM f;
  fuzzkfm::TempFile file(Data, Size);
  f.LoadFromfile(file.Name);
  fuzzkfm::Render(f);
  return 0;
}
