// Sound as the hosts play it (PCM samples) and the reader of RIFF WAVE images that makes it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/system/Types.h"

namespace vcl {

// A sound for the host to play: interleaved little-endian PCM, 8-bit unsigned or 16-bit signed.
struct TPcmSound {
  Cardinal SampleRate = 0;
  Word Channels = 0;
  Word BitsPerSample = 0;
  std::vector<Byte> Samples;
  size_t FrameBytes() const { return static_cast<size_t>(Channels) * (BitsPerSample / 8); }
};

// Reads the image of a RIFF WAVE file with PCM data into Sound. False, with Sound untouched, for
// anything else (other encodings, truncated chunks, rates or channel counts no device takes).
// A data chunk cut off by the end of the image gives the whole frames that are there, unless
// WholeData asks for the chunk as its header states it.
bool ReadWaveImage(const Byte* Data, size_t Size, TPcmSound& Sound, bool WholeData = false);

// The system beep as a host plays it: a short sine tone (16-bit mono) that fades in and out so
// the speaker does not click.
constexpr Cardinal kBeepRate = 22050;
constexpr Cardinal kBeepHertz = 880;
constexpr Cardinal kBeepMs = 120;
TPcmSound BeepTone();

}  // namespace vcl
