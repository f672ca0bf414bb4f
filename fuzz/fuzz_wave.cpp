// The WAVE reader on arbitrary bytes: either no sound with the target untouched, or a sound a
// device takes (PCM, 8 or 16 bits, a sane rate and channel count, whole frames, no more bytes than
// the input has). Reading the whole data chunk only gives the same sound or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/controls/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool whole : {false, true}) {
    vcl::TPcmSound s;
    s.SampleRate = 4321;
    s.Samples = {9};
    if (!vcl::ReadWaveImage(data, size, s, whole)) {
      if (s.SampleRate != 4321 || s.Samples.size() != 1 || s.Samples[0] != 9) std::abort();
      continue;
    }
    if (s.Channels == 0 || (s.BitsPerSample != 8 && s.BitsPerSample != 16) || s.SampleRate < 1000) std::abort();
    if (s.Samples.size() % s.FrameBytes() != 0 || s.Samples.size() > size) std::abort();
    if (whole) {
      vcl::TPcmSound lenient;
      if (!vcl::ReadWaveImage(data, size, lenient, false) || lenient.Samples != s.Samples) std::abort();
    }
  }
  return 0;
}
