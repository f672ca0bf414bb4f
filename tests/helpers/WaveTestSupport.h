// Wave files for the wave player's tests, written the way a recorder writes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kvtest {

// The defaults describe mono PCM with 16 bits at 22050 Hz. Data holds the raw bytes of the data
// chunk, already in file order.
struct TWaveFile {
  unsigned Format = 1, Channels = 1, Rate = 22050, Bits = 16;
  std::vector<std::uint8_t> Data;
};

// Low byte first, as the RIFF format requires: 0x1234 is written as 34 12.
inline void put16(std::vector<std::uint8_t>& B, unsigned V) {
  B.push_back(static_cast<std::uint8_t>(V));
  B.push_back(static_cast<std::uint8_t>(V >> 8));
}
inline void put32(std::vector<std::uint8_t>& B, unsigned V) {
  for (int i = 0; i < 4; ++i) B.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
}

inline std::vector<std::uint8_t> WaveImage(const TWaveFile& W) {
  std::vector<std::uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: 4 for "WAVE", 24 for the format chunk with its header, 8
  // for the data chunk's header, then the data. 400 data bytes give 436.
  put32(b, static_cast<unsigned>(4 + 24 + 8 + W.Data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, W.Format);
  put16(b, W.Channels);
  put32(b, W.Rate);
  // Bytes per second: 22050 * 1 * 16 / 8 = 44100 with the defaults.
  put32(b, W.Rate * W.Channels * W.Bits / 8);
  put16(b, W.Channels * W.Bits / 8);
  put16(b, W.Bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, static_cast<unsigned>(W.Data.size()));
  b.insert(b.end(), W.Data.begin(), W.Data.end());
  return b;
}

// 16-bit samples of one value each, for Frames frames of Channels channels.
inline std::vector<std::uint8_t> Constant16(int Value, size_t Frames, unsigned Channels) {
  std::vector<std::uint8_t> d;
  // Going through 16 bits keeps the two's complement form of negative values: -1 becomes FF FF.
  for (size_t i = 0; i < Frames * Channels; ++i) put16(d, static_cast<unsigned>(static_cast<std::uint16_t>(Value)));
  return d;
}

// Replaces an existing file; an empty vector leaves a file of zero bytes.
inline void WriteBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace kvtest
