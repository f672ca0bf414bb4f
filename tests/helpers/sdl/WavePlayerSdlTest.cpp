// The wave player on the SDL host with the disk audio driver, which writes to a file whatever the
// device plays: the samples of a wave file come out as the file holds them, a second Play cuts
// the first off, and the driver's one output is the player's device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "WaveTestSupport.h"
#include "helpers/Kvwave.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/hosts/sdl/SdlHost.h"
#include "platform/winapi/MMSystem.h"

using namespace vcl;

namespace {

class WavePlayerSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    dir = std::filesystem::temp_directory_path() / ("kv_wave_sdl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    out = (dir / "device.raw").string();
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    InitControls();
    auto h = TSdlHost::Create();
    ASSERT_TRUE(h) << SDL_GetError();
    Application->SetHost(std::move(h));
  }
  void TearDown() override {
    InstallHeadlessHost();  // closes the SDL device, which flushes its file
    std::filesystem::remove_all(dir);
  }
  std::string wave(const std::string& Name, const kvtest::TWaveFile& W) {
    std::string p = (dir / Name).string();
    kvtest::WriteBytes(p, kvtest::WaveImage(W));
    return p;
  }
  // Waits (in real time, the device's own) until Done or five seconds.
  template <typename F>
  static void waitFor(F Done) {
    Uint64 deadline = SDL_GetTicks64() + 5000;
    while (!Done() && SDL_GetTicks64() < deadline) SDL_Delay(2);
  }
  std::vector<std::uint8_t> played() {
    InstallHeadlessHost();
    std::ifstream f(out, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir;
  std::string out;
};

TEST_F(WavePlayerSdlTest, TheDevicePlaysTheSamplesOfTheFile) {
  EXPECT_GE(waveOutGetNumDevs(), 1u);
  kvtest::TWaveFile w;
  w.Channels = 1;
  w.Bits = 8;
  w.Rate = 11025;
  for (int i = 0; i < 3000; ++i) w.Data.push_back(static_cast<std::uint8_t>(1 + (i * 7) % 254));
  Kvwave::TkvWavePlayer p(nullptr);
  p.WaveFiles()->Add(wave("ramp8.wav", w));
  p.Play(0);
  waitFor([] { return !Application->Host()->SoundPlaying(); });
  auto bytes = played();
  // The 8-bit device is silent at 128; the sound follows, sample for sample.
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == 0x80) ++at;
  ASSERT_GE(bytes.size(), at + w.Data.size());
  EXPECT_TRUE(std::equal(w.Data.begin(), w.Data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)));
  EXPECT_EQ(bytes[at + w.Data.size()], 0x80);
}

TEST_F(WavePlayerSdlTest, ASecondPlayCutsTheFirstOff) {
  kvtest::TWaveFile a, b;
  a.Channels = b.Channels = 2;
  a.Data = kvtest::Constant16(1000, 22050 * 3, 2);  // three seconds
  b.Data = kvtest::Constant16(-2000, 3000, 2);
  Kvwave::TkvWavePlayer p(nullptr);
  p.WaveFiles()->Add(wave("long.wav", a));
  p.WaveFiles()->Add(wave("short.wav", b));
  p.Play(0);
  // Once some of the first sound is out, the second replaces it.
  waitFor([this] {
    std::error_code ec;
    return std::filesystem::file_size(out, ec) > 40000;
  });
  p.Play(1);
  waitFor([] { return !Application->Host()->SoundPlaying(); });
  auto bytes = played();
  auto frame = [&](size_t i) {
    return static_cast<std::int16_t>(bytes[i * 4] | bytes[i * 4 + 1] << 8);
  };
  const size_t frames = bytes.size() / 4;
  size_t i = 0;
  while (i < frames && frame(i) == 0) ++i;
  size_t first = 0, second = 0;
  while (i < frames && frame(i) == 1000) ++first, ++i;
  while (i < frames && frame(i) == -2000) ++second, ++i;
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, 22050u * 3);
  EXPECT_EQ(second, 3000u);
  while (i < frames && frame(i) == 0) ++i;
  EXPECT_EQ(i, frames);  // silence to the end: nothing of the first sound after the second
}

TEST_F(WavePlayerSdlTest, FilesThatAreNoSoundPlayNothing) {
  kvtest::TWaveFile w;
  w.Data = kvtest::Constant16(77, 1000, 1);
  auto img = kvtest::WaveImage(w);
  img.resize(img.size() / 2);
  std::string cut = (dir / "cut.wav").string();
  kvtest::WriteBytes(cut, img);
  Kvwave::TkvWavePlayer p(nullptr);
  p.WaveFiles()->Add(cut);
  EXPECT_NO_THROW(p.Play(0));
  EXPECT_FALSE(Application->Host()->SoundPlaying());
  auto bytes = played();
  for (std::uint8_t v : bytes) ASSERT_EQ(v, 0);
}

}  // namespace
