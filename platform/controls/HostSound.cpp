#include "platform/controls/HostSound.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/controls/Application.h"
#include "platform/controls/Wave.h"

namespace vcl {

namespace {

// Larger files are no sound a wave player hands over; they are refused before they are read.
constexpr std::streamoff kMaxWaveFile = 256 * 1024 * 1024;

THost* host() { return Application ? Application->Host() : nullptr; }

class THostSoundSystem final : public TSoundSystem {
 public:
  UINT OutputDevices() override {
    THost* h = host();
    return h ? static_cast<UINT>(std::max<Integer>(0, h->AudioOutputCount())) : 0;
  }
  bool PlayFile(const char* FileName, UINT Flags) override {
    THost* h = host();
    if (!h || h->AudioOutputCount() <= 0) return false;
    std::ifstream f(FileName, std::ios::binary | std::ios::ate);
    if (!f) return false;
    const std::streamoff size = f.tellg();
    if (size <= 0 || size > kMaxWaveFile) return false;
    f.seekg(0);
    std::vector<Byte> bytes(static_cast<size_t>(size));
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    TPcmSound sound;
    // A file cut short is no sound file: it plays nothing rather than part of itself.
    if (!ReadWaveImage(bytes.data(), bytes.size(), sound, true)) return false;
    const TSoundMode mode =
        !(Flags & SND_ASYNC) ? TSoundMode::Wait : (Flags & SND_LOOP) ? TSoundMode::Loop : TSoundMode::Async;
    return h->PlaySound(sound, mode);
  }
  bool Playing() override {
    THost* h = host();
    return h && h->SoundPlaying();
  }
  void Stop() override {
    if (THost* h = host()) h->StopSound();
  }
};

}  // namespace

TSoundSystem& HostSoundSystem() {
  static THostSoundSystem s;
  return s;
}

}  // namespace vcl
