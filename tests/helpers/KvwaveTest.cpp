// The wave player through the headless host: the three checks in their order, what plays for
// good, bad and cut-off files, and the designer editor that opens the file list's editor.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WaveTestSupport.h"
#include "helpers/Kvwave.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;
using Kvwave::EKVWaveError;
using Kvwave::TkvWavePlayer;

namespace {

// The fixture makes no player; each test creates its own. The host starts without an audio output,
// so a test that wants sound must first call SetAudioOutputCount.
class WavePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    dir = std::filesystem::temp_directory_path() / ("kv_wave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string file(const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
    std::string p = (dir / Name).string();
    kvtest::WriteBytes(p, Bytes);
    return p;
  }
  // Returns the text of the player's own error, or an empty string when Play returns normally. An
  // exception of another type passes through and fails the test.
  static std::string message(TkvWavePlayer& P, Longint Index) {
    try {
      P.Play(Index);
    } catch (const EKVWaveError& e) {
      return e.Message();
    }
    return "";
  }
  THeadlessHost* host = nullptr;
  std::filesystem::path dir;
};

TEST_F(WavePlayerTest, ChecksTheDeviceThenTheIndexThenTheFile) {
  TkvWavePlayer p(nullptr);
  // No output: that comes first, whatever the index.
  EXPECT_EQ(message(p, 0), "No multimedia device found.");
  EXPECT_EQ(message(p, -1), "No multimedia device found.");
  host->SetAudioOutputCount(1);
  // The list is still empty, so even index 0 is out of bounds. Once one name is added, 0 is the
  // only valid index, and both neighbours are refused.
  EXPECT_EQ(message(p, 0), "Play index out of bounds.");
  p.WaveFiles()->Add((dir / "missing.wav").string());
  EXPECT_EQ(message(p, -1), "Play index out of bounds.");
  EXPECT_EQ(message(p, 1), "Play index out of bounds.");
  EXPECT_EQ(message(p, 0), "Wave file not found.");
  EXPECT_TRUE(host->PlayedSounds().empty());
}

TEST_F(WavePlayerTest, PlaysAGoodFileAtOnceAndNothingForBadOnes) {
  host->SetAudioOutputCount(2);
  kvtest::TWaveFile w;
  w.Channels = 2;
  // 100 frames of 2 channels with 2 bytes each make 400 bytes of sound.
  w.Data = kvtest::Constant16(1234, 100, 2);
  auto good = kvtest::WaveImage(w);
  auto cut = good;
  // The header still announces 400 data bytes, but only 393 are left.
  cut.resize(cut.size() - 7);
  auto badHeader = good;
  // Byte 8 follows "RIFF" and the size, so this turns the form type "WAVE" into "XAVE".
  badHeader[8] = 'X';
  kvtest::TWaveFile adpcm = w;
  // Only the format tag differs from the good file; the sample bytes are the same, so a refusal
  // can only come from the tag.
  adpcm.Format = 2;
  TkvWavePlayer p(nullptr);
  for (auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
           {"text.wav", {'h', 'e', 'l', 'l', 'o'}},
           {"empty.wav", {}},
           {"cut.wav", cut},
           {"header.wav", badHeader},
           {"adpcm.wav", kvtest::WaveImage(adpcm)},
           {"good.wav", good}})
    p.WaveFiles()->Add(file(name, bytes));
  // The files that are no sound (or no whole sound) raise nothing and play nothing.
  for (Longint i = 0; i < 5; ++i) EXPECT_EQ(message(p, i), "") << i;
  EXPECT_TRUE(host->PlayedSounds().empty());
  EXPECT_EQ(message(p, 5), "");
  ASSERT_EQ(host->PlayedSounds().size(), 1u);
  const auto& played = host->PlayedSounds()[0];
  // The sound goes out asynchronously, so Play does not wait for its end.
  EXPECT_EQ(played.Mode, TSoundMode::Async);
  EXPECT_EQ(played.Sound.Channels, 2);
  EXPECT_EQ(played.Sound.SampleRate, 22050u);
  EXPECT_EQ(played.Sound.Samples, w.Data);
}

TEST_F(WavePlayerTest, LongNamesAreCutTo255Characters) {
  host->SetAudioOutputCount(1);
  kvtest::TWaveFile w;
  w.Data = kvtest::Constant16(5, 10, 1);
  // A name whose first 255 characters name an existing file of their own plays that file.
  std::string base = (dir / "").string();
  // The directory with its trailing slash and this name come to exactly 255 characters, so cutting
  // the longer path at 255 gives the path of this file.
  std::string name(255 - base.size(), 'a');
  file(name, kvtest::WaveImage(w));
  std::string longer = base + name + "bbbb";
  // The file under the full name exists too but is no sound. If it were opened, nothing would play
  // and the check for one sound would fail.
  file(name + "bbbb", {'x'});
  TkvWavePlayer p(nullptr);
  p.WaveFiles()->Add(longer);
  EXPECT_EQ(message(p, 0), "");
  ASSERT_EQ(host->PlayedSounds().size(), 1u);
  EXPECT_EQ(host->PlayedSounds()[0].Sound.Samples, w.Data);
}

// A list editor that notes which property it was opened for.
std::vector<std::string> gOpened;
// The registry creates the editor, so the test never holds the instance; the property name is
// therefore noted in a global list.
class TRecordingStringsEditor : public TPropertyEditor {
  VCL_CLASS(TRecordingStringsEditor, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog}; }
  void Edit() override { gOpened.push_back(GetName()); }
};

TEST_F(WavePlayerTest, DoubleClickOpensTheListEditorOfWaveFiles) {
  // The design registry is shared by the whole process, so editors registered elsewhere could be
  // picked instead. It is cleared again at the end for the same reason.
  ClearDesignRegistry();
  Kvwave::Register();
  // The null component class means that the editor is not tied to one kind of component, so it
  // also serves the wave player's list.
  RegisterPropertyEditor(PropertyTypeOf<TStrings>(), nullptr, "", PropertyEditorClassOf<TRecordingStringsEditor>());
  TkvWavePlayer p(nullptr);
  auto editor = GetComponentEditor(&p, nullptr);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), "TWaveEditor");
  EXPECT_EQ(editor->GetVerbCount(), 0);
  gOpened.clear();
  editor->Edit();
  EXPECT_EQ(gOpened, (std::vector<std::string>{"WaveFiles"}));
  ClearDesignRegistry();
}

TEST_F(WavePlayerTest, TheDesignersListEditorChangesWaveFiles) {
  ClearDesignRegistry();
  RegisterStandardPropertyEditors();
  Kvwave::Register();
  TkvWavePlayer p(nullptr);
  p.SetName("Waves");
  p.WaveFiles()->Add("old.wav");
  HeadlessDialogs().Reset();
  // The answer must be waiting before Edit runs, because the dialog takes it while Edit is under
  // way. The line feed splits the text into two list entries.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "a.wav\nb.wav"}});
  GetComponentEditor(&p, nullptr)->Edit();
  ASSERT_EQ(HeadlessDialogs().SettingsShown().size(), 1u);
  EXPECT_EQ(HeadlessDialogs().SettingsShown()[0].Kind, "StringList");
  EXPECT_EQ(HeadlessDialogs().SettingsShown()[0].Get("Lines"), "old.wav");
  // The answer replaces the old list; appending would have given three entries.
  EXPECT_EQ(p.WaveFiles()->Count(), 2);
  EXPECT_EQ(p.WaveFiles()->Strings(1), "b.wav");
  HeadlessDialogs().Reset();
  ClearDesignRegistry();
}

}  // namespace
