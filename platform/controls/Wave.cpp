// The reader of RIFF WAVE images the hosts' audio takes: only uncompressed PCM, which is all a
// wave player of this library hands over.
#include "platform/controls/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/system/ByteOrder.h"

namespace vcl {

TPcmSound BeepTone() {
  TPcmSound s;
  s.SampleRate = kBeepRate;
  s.Channels = 1;
  s.BitsPerSample = 16;
  const size_t n = kBeepRate * kBeepMs / 1000, fade = kBeepRate / 200;  // 5 ms ramps
  s.Samples.resize(n * 2);
  for (size_t i = 0; i < n; ++i) {
    double env = 1.0;
    if (i < fade) env = static_cast<double>(i) / fade;
    if (n - i < fade) env = static_cast<double>(n - i) / fade;
    const double v = std::sin(2.0 * 3.14159265358979323846 * kBeepHertz * static_cast<double>(i) / kBeepRate);
    const auto sample = static_cast<std::int16_t>(v * env * 12000.0);
    s.Samples[2 * i] = static_cast<Byte>(static_cast<std::uint16_t>(sample) & 0xFF);
    s.Samples[2 * i + 1] = static_cast<Byte>(static_cast<std::uint16_t>(sample) >> 8);
  }
  return s;
}

bool ReadWaveImage(const Byte* Data, size_t Size, TPcmSound& Sound, bool WholeData) {
  if (!Data || Size < 12 || std::memcmp(Data, "RIFF", 4) != 0 || std::memcmp(Data + 8, "WAVE", 4) != 0) return false;
  // The RIFF size may claim more than the file holds (writers that never patched it); the file's end
  // bounds the chunks.
  size_t end = std::min<size_t>(Size, static_cast<size_t>(GetLE32(Data + 4)) + 8);
  TPcmSound s;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= end) {
    const Byte* chunk = Data + pos;
    size_t len = GetLE32(chunk + 4);
    size_t body = pos + 8;
    if (len > end - body) {
      // A truncated data chunk still plays what is there; a truncated format chunk does not.
      if (WholeData || std::memcmp(chunk, "data", 4) != 0) return false;
      len = end - body;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (len < 16) return false;
      Word tag = GetLE16(Data + body);
      s.Channels = GetLE16(Data + body + 2);
      s.SampleRate = GetLE32(Data + body + 4);
      s.BitsPerSample = GetLE16(Data + body + 14);
      // WAVE_FORMAT_PCM, or the extensible header whose sub-format is PCM.
      bool pcm = tag == 1;
      if (tag == 0xFFFE && len >= 40) pcm = GetLE16(Data + body + 24) == 1;
      if (!pcm || s.Channels == 0 || s.Channels > 8 || s.SampleRate < 1000 || s.SampleRate > 384000 ||
          (s.BitsPerSample != 8 && s.BitsPerSample != 16))
        return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      size_t frames = len / s.FrameBytes();
      s.Samples.assign(Data + body, Data + body + frames * s.FrameBytes());
      Sound = std::move(s);
      return true;
    }
    pos = body + len + (len & 1);
  }
  return false;
}

}  // namespace vcl
