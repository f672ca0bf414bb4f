// What the application offers hosts besides the basic input: the mouse wheel's routing and the
// reader of wave images the hosts' audio plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

// A windowed control that records the wheel messages it sees and handles them when told to.
class TWheelProbe : public TCustomControl {
 public:
  TWheelProbe(TComponent* AOwner, std::vector<std::string>& Log, const char* Tag)
      : TCustomControl(AOwner), FLog(Log), FTag(Tag) {
    SetTabStop(true);
  }
  // While false, the probe records the message and passes it on to the base class; a test sets it
  // to true to end the routing at this control.
  bool Handles = false;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_MOUSEWHEEL) {
      // The wheel delta is a signed value in the high word, so the cast to a signed 16-bit type is
      // what makes a backward notch read -120 and not 65416.
      FLog.push_back(FTag + " " + std::to_string(static_cast<Smallint>(M.WParamHi())) + " keys " +
                     std::to_string(M.WParamLo()) + " at " + std::to_string(M.XPos()) + "," + std::to_string(M.YPos()));
      if (Handles) {
        M.Result = 1;
        return;
      }
    }
    TCustomControl::WndProc(M);
  }

 private:
  // All the probes of a test share one log, so it shows the order between controls. It is held by
  // reference and has to outlive them.
  std::vector<std::string>& FLog;
  std::string FTag;
};

TEST(HostMouseWheel, GoesToTheFocusedControlThenUpItsParentsUntilHandled) {
  InstallHeadlessHost();
  std::vector<std::string> log;
  auto* form = new TForm(nullptr);
  form->SetBounds(100, 50, 208, 127);
  auto* outer = new TWheelProbe(form, log, "outer");
  outer->SetParent(form);
  outer->SetBounds(0, 0, 150, 80);
  auto* inner = new TWheelProbe(form, log, "inner");
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 50, 30);
  auto* other = new TWheelProbe(form, log, "other");
  other->SetParent(form);
  other->SetBounds(160, 0, 30, 30);
  form->Show();
  inner->SetFocus();
  // The mouse is over "other": the wheel still belongs to the focus.
  TPoint screen = form->ClientToScreen(Point(170, 10));
  // Shift arrives as the key flag 4 in the low word, and the client point 170,10 arrives in screen
  // coordinates, which is why the expected text is built from ClientToScreen.
  Application->HostMouseWheel(form, -WHEEL_DELTA, 170, 10, TShiftState{ssShift});
  std::string at = " at " + std::to_string(screen.X) + "," + std::to_string(screen.Y);
  EXPECT_EQ(log, (std::vector<std::string>{"inner -120 keys 4" + at, "outer -120 keys 4" + at}));
  log.clear();
  inner->Handles = true;
  Application->HostMouseWheel(form, 2 * WHEEL_DELTA, 170, 10, {});
  EXPECT_EQ(log, (std::vector<std::string>{"inner 240 keys 0" + at}));
  // A modal form elsewhere keeps the wheel from this one.
  log.clear();
  auto* dialog = new TForm(nullptr);
  // Queued before ShowModal because that call returns only once the dialog has a modal result; the
  // step sends the wheel while the dialog is up, then closes it.
  HeadlessHost()->QueueStep([&]() {
    Application->HostMouseWheel(form, WHEEL_DELTA, 170, 10, {});
    dialog->SetModalResult(mrOk);
  });
  dialog->ShowModal();
  EXPECT_TRUE(log.empty());
  delete dialog;
  delete form;
}

// ---- wave images ----

void put16(std::vector<Byte>& B, unsigned V) {
  // Low byte first, as RIFF stores numbers: 44100 (0xAC44) becomes 44 AC.
  B.push_back(static_cast<Byte>(V & 0xFF));
  B.push_back(static_cast<Byte>(V >> 8));
}
void put32(std::vector<Byte>& B, unsigned V) {
  put16(B, V & 0xFFFF);
  put16(B, V >> 16);
}
void tag(std::vector<Byte>& B, const char* T) { B.insert(B.end(), T, T + 4); }

struct TWaveSpec {
  unsigned Format = 1, Channels = 1, Rate = 8000, Bits = 8;
  std::vector<Byte> Data = std::vector<Byte>(6, 0x90);
  bool ExtraChunk = false;
  bool DataBeforeFormat = false;
};

// Builds each chunk in its own buffer first, so that the sizes are known when the RIFF header is
// written and the chunks can be joined in either order.
std::vector<Byte> wave(const TWaveSpec& S) {
  std::vector<Byte> fmt, b;
  tag(fmt, "fmt ");
  put32(fmt, 16);
  put16(fmt, S.Format);
  put16(fmt, S.Channels);
  put32(fmt, S.Rate);
  // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
  put32(fmt, S.Rate * S.Channels * S.Bits / 8);
  put16(fmt, S.Channels * S.Bits / 8);
  put16(fmt, S.Bits);
  std::vector<Byte> data;
  tag(data, "data");
  put32(data, static_cast<unsigned>(S.Data.size()));
  data.insert(data.end(), S.Data.begin(), S.Data.end());
  // Chunks start on even offsets. The pad byte is left out of the chunk's own size but counts in
  // the RIFF size below.
  if (S.Data.size() & 1) data.push_back(0);
  std::vector<Byte> extra;
  if (S.ExtraChunk) {
    tag(extra, "LIST");
    put32(extra, 3);  // odd size: a pad byte follows
    extra.insert(extra.end(), {'a', 'b', 'c', 0});
  }
  tag(b, "RIFF");
  // The 4 is the WAVE tag. The default spec gives 4 + 24 + 14 = 42, eight less than the whole
  // image, since the RIFF tag and this size field are not counted.
  put32(b, static_cast<unsigned>(4 + fmt.size() + data.size() + extra.size()));
  tag(b, "WAVE");
  b.insert(b.end(), extra.begin(), extra.end());
  if (S.DataBeforeFormat) {
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), fmt.begin(), fmt.end());
  } else {
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), data.begin(), data.end());
  }
  return b;
}

TEST(ReadWaveImage, ReadsPcmAndSkipsOtherChunks) {
  TWaveSpec s;
  s.Channels = 2;
  s.Bits = 16;
  s.Rate = 44100;
  s.Data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  s.ExtraChunk = true;
  auto img = wave(s);
  TPcmSound snd;
  ASSERT_TRUE(ReadWaveImage(img.data(), img.size(), snd));
  EXPECT_EQ(snd.SampleRate, 44100u);
  EXPECT_EQ(snd.Channels, 2);
  EXPECT_EQ(snd.BitsPerSample, 16);
  EXPECT_EQ(snd.Samples, s.Data);

  // A data chunk cut off by the end of the file plays the whole frames that are there.
  img.resize(img.size() - 3);
  ASSERT_TRUE(ReadWaveImage(img.data(), img.size(), snd));
  // Nine of the twelve data bytes remain, and a frame takes four, so two frames or eight bytes are
  // kept.
  EXPECT_EQ(snd.Samples, std::vector<Byte>(s.Data.begin(), s.Data.begin() + 8));
}

TEST(ReadWaveImage, RefusesWhatNoDeviceTakesAndLeavesTheSoundAlone) {
  TWaveSpec adpcm, bits24, noChannels, slow, dataFirst;
  adpcm.Format = 2;
  bits24.Bits = 24;
  noChannels.Channels = 0;
  slow.Rate = 10;
  dataFirst.DataBeforeFormat = true;
  std::vector<std::vector<Byte>> bad = {wave(adpcm), wave(bits24), wave(noChannels), wave(slow), wave(dataFirst)};
  auto notRiff = wave(TWaveSpec{});
  notRiff[0] = 'X';
  bad.push_back(notRiff);
  auto cutFormat = wave(TWaveSpec{});
  // RIFF header, chunk header, then 10 of the 16 format bytes.
  cutFormat.resize(12 + 8 + 10);  // inside the format chunk
  bad.push_back(cutFormat);
  auto header = wave(TWaveSpec{});
  header.resize(11);  // not even the RIFF header
  bad.push_back(header);
  for (size_t i = 0; i < bad.size(); ++i) {
    TPcmSound snd;
    // A rate that none of the images carries, so a refused read that still wrote to the sound
    // would show.
    snd.SampleRate = 1234;
    EXPECT_FALSE(ReadWaveImage(bad[i].data(), bad[i].size(), snd)) << i;
    EXPECT_EQ(snd.SampleRate, 1234u) << i;
  }
  TPcmSound snd;
  EXPECT_FALSE(ReadWaveImage(nullptr, 0, snd));
}

TEST(HeadlessSound, KeepsWhatWasPlayed) {
  THeadlessHost& h = InstallHeadlessHost();
  auto img = wave(TWaveSpec{});
  TPcmSound snd;
  ASSERT_TRUE(ReadWaveImage(img.data(), img.size(), snd));
  EXPECT_TRUE(Application->Host()->PlaySound(snd, TSoundMode::Loop));
  // Exactly one entry is expected, so the record must be empty when the test starts.
  ASSERT_EQ(h.PlayedSounds().size(), 1u);
  EXPECT_EQ(h.PlayedSounds()[0].Mode, TSoundMode::Loop);
  EXPECT_EQ(h.PlayedSounds()[0].Sound.Samples, snd.Samples);
}

}  // namespace
