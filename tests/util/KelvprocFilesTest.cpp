/*
 * Tests the file helpers and message boxes on real files in a scratch directory. Inputs are built
 * with small local helpers, run through the code under test and read back with the standard
 * library, so a fault in the tested reading code cannot hide one in its writing code. Questions
 * and messages go to a headless dialog service, where answers must be queued before the call and
 * the boxes shown can be examined afterwards. Several tests also pass paths with backslashes,
 * which must work like slashes.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "UtilTestSupport.h"
#include "platform/classes/Streams.h"
#include "platform/system/FormatSettings.h"
#include "util/Kelvproc.h"

using namespace Kelvproc;
namespace fs = std::filesystem;

namespace {

class KelvprocFiles : public kvtest::UsLocale {
 protected:
  kvtest::ScratchDir dir;
};

// The same size and seed give the same bytes, so a failure can be repeated. Values of all kinds
// occur, zero included, which would expose code that treats the data as text.
std::string Bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Replaces an existing file. The temporary stream closes at the end of the statement, so the data
// can be read by the next one.
void Write(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The count includes the entries for the directory itself and its parent, and the descriptor
// opened here. These are the same on each call, so compare two results and do not use one alone.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

std::string Backslashed(std::string p) {
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

TEST_F(KelvprocFiles, CopyFileCopiesEveryBlock) {
  // The sizes lie at and around 4096, with an empty file, two full blocks and a partly filled last
  // block, where a loop that copies in blocks is most likely to lose or add bytes.
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 8192u, 10000u}) {
    std::string data = Bytes(size, static_cast<unsigned>(size));
    Write(dir / "src", data);
    Write(dir / "dst", std::string(20000, 'x'));  // a longer old destination is replaced, not kept
    CopyFile(dir / "src", dir / "dst");
    EXPECT_EQ(Read(dir / "dst"), data) << size << " bytes";
  }
  // Backslashes separate too.
  CopyFile(Backslashed(dir / "src"), Backslashed(dir / "copy"));
  EXPECT_EQ(Read(dir / "copy"), Read(dir / "src"));
}

TEST_F(KelvprocFiles, CopyFileFailuresNameTheFileAndLeakNothing) {
  Write(dir / "src", "data");
  int before = OpenDescriptors();
  try {
    CopyFile(dir / "missing", dir / "dst");
    FAIL() << "no exception";
  } catch (const vcl::EFOpenError& e) {
    EXPECT_NE(e.Message().find(dir / "missing"), std::string::npos) << e.Message();
  }
  // The source has to be opened before the destination is created, or a mistyped source name would
  // leave an empty file behind.
  EXPECT_FALSE(fs::exists(dir / "dst"));
  try {
    CopyFile(dir / "src", dir / "no/such/dir/dst");
    FAIL() << "no exception";
  } catch (const vcl::EFCreateError& e) {
    EXPECT_NE(e.Message().find(dir / "no/such/dir/dst"), std::string::npos) << e.Message();
  }
  // Copying a file onto itself must not empty it.
  EXPECT_THROW(CopyFile(dir / "src", Backslashed(dir / "src")), vcl::EFCreateError);
  // The two paths above name one file but differ as text. The copy has to notice this before it
  // creates the destination, since that would empty the source.
  EXPECT_EQ(Read(dir / "src"), "data");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Adds a source directory whose entries test the mask and the file type separately: a directory, a
// pipe and a hidden file all have names ending in .txt, yet none of them may be copied.
class KelvprocCopyFiles : public KelvprocFiles {
 protected:
  void SetUp() override {
    KelvprocFiles::SetUp();
    fs::create_directories(dir / "in/sub.txt");
    fs::create_directories(dir / "out");
    Write(dir / "in/b.TXT", "b");
    Write(dir / "in/a.txt", "a");
    Write(dir / "in/c.dat", "c");
    Write(dir / "in/noext", "n");
    Write(dir / "in/.hidden.txt", "h");
    // Opening a pipe for reading waits for a writer, so code that tried to copy it would hang here
    // instead of failing.
    ASSERT_EQ(mkfifo((dir / "in/pipe.txt").c_str(), 0600), 0);
  }
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::vector<std::string> Out() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path() / "out")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(KelvprocCopyFiles, CopiesOnlyOrdinaryMatchingFiles) {
  // Masks ignore case, as b.TXT and NOEXT show, and *.* also takes names without a dot.
  const struct {
    const char* Mask;
    std::vector<std::string> Copied;
  } cases[] = {
      {"*.txt", {"a.txt", "b.TXT"}},
      {"*.*", {"a.txt", "b.TXT", "c.dat", "noext"}},
      {"*", {"a.txt", "b.TXT", "c.dat", "noext"}},
      {"?.dat", {"c.dat"}},
      {"a*", {"a.txt"}},
      {"*.none", {}},
      {"NOEXT", {"noext"}},
  };
  for (const auto& c : cases) {
    // Emptying the target for each mask keeps files from an earlier case out of the comparison.
    fs::remove_all(dir.Path() / "out");
    fs::create_directories(dir.Path() / "out");
    CopyFiles(dir / "in/" + c.Mask, dir / "out", false);
    EXPECT_EQ(Out(), c.Copied) << c.Mask;
  }
  EXPECT_EQ(Read(dir / "out/noext"), "n");
  EXPECT_TRUE(vcl::HeadlessDialogs().Shown().empty());
}

TEST_F(KelvprocCopyFiles, AsksBeforeOverwritingInNameOrder) {
  Write(dir / "out/a.txt", "old a");
  Write(dir / "out/b.TXT", "old b");
  // The answers are used in the order queued: No belongs to a.txt and Yes to b.TXT. If the files
  // were visited in another order, the wrong one would be overwritten.
  vcl::HeadlessDialogs().QueueAnswer(vcl::mrNo);
  vcl::HeadlessDialogs().QueueAnswer(vcl::mrYes);
  const std::string target = Backslashed(dir / "out");  // no trailing separator
  CopyFiles(Backslashed(dir / "in/*.txt"), target, true);
  EXPECT_EQ(Read(dir / "out/a.txt"), "old a");
  EXPECT_EQ(Read(dir / "out/b.TXT"), "b");
  const auto& shown = vcl::HeadlessDialogs().Shown();
  ASSERT_EQ(shown.size(), 2u);
  // The question shows the target as the caller wrote it, with the missing separator added as a
  // backslash.
  EXPECT_EQ(shown[0].Text, "Overwrite " + target + "\\a.txt?");
  EXPECT_EQ(shown[1].Text, "Overwrite " + target + "\\b.TXT?");
  EXPECT_EQ(shown[0].DlgType, vcl::mtConfirmation);
  EXPECT_EQ(shown[0].Buttons, (vcl::TMsgDlgButtons{vcl::mbYes, vcl::mbNo}));

  // A question closed without an answer keeps the file; without Confirm nobody is asked.
  vcl::HeadlessDialogs().Reset();
  // Anything but Yes has to count as a refusal, or closing the box would destroy the old file.
  vcl::HeadlessDialogs().QueueAnswer(vcl::mrCancel);
  CopyFiles(dir / "in/a.txt", dir / "out/", true);
  EXPECT_EQ(Read(dir / "out/a.txt"), "old a");
  CopyFiles(dir / "in/a.txt", dir / "out/", false);
  EXPECT_EQ(Read(dir / "out/a.txt"), "a");
  // Reset cleared the two earlier questions, so the single one left is from the call with Confirm
  // set.
  EXPECT_EQ(vcl::HeadlessDialogs().Shown().size(), 1u);
}

TEST_F(KelvprocCopyFiles, LongSourcePathsAreFine) {
  // Two names of 100 characters each bring the source path above 200, more than a short fixed
  // buffer might hold.
  std::string deep = dir / (std::string(100, 'd') + "/" + std::string(100, 'e'));
  fs::create_directories(deep);
  Write(deep + "/long.txt", "long");
  CopyFiles(deep + "/*.txt", dir / "out", false);
  EXPECT_EQ(Read(dir / "out/long.txt"), "long");
}

// Found is counted from the start of the stream even when the search begins later: from 1000, a
// text at 9000 is reported as 9000. It is -1 when there is no match.
struct SearchCase {
  const char* What;
  std::string Data;
  std::string Text;
  vcl::Int64 From;
  vcl::Longint Found;
  vcl::Int64 After;  // stream position afterwards
};

// The search reads 8192 bytes at a time from its starting position and stops after the block that
// completes the match. From 1000 the blocks end at 9192 and 17384: a match at 9000 leaves the
// position at 9192, while one at 9190 needs the second block and leaves 17384. An empty text finds
// nothing and does not move the stream, so callers must not expect the position to be just behind
// the match.
TEST_F(KelvprocFiles, SearchFileAcrossBlocks) {
  auto at = [](size_t size, size_t pos, const std::string& text) {
    std::string s(size, '.');
    s.replace(pos, text.size(), text);
    return s;
  };
  // At 9000 bytes the text is longer than one block, so a match has to be carried over a block
  // boundary whatever its position.
  const std::string big = Bytes(9000, 7);
  const SearchCase cases[] = {
      {"small", "aab", "ab", 0, 1, 3},
      {"absent", "aab", "abc", 0, -1, 3},
      {"empty text", "aab", "", 1, -1, 1},
      {"from the middle", "abxab", "ab", 1, 3, 5},
      {"at the start position", "abxab", "ab", 3, 3, 5},
      {"partial match first", "aaab", "aab", 0, 1, 4},
      {"ends a block", at(20000, 8188, "KEY!"), "KEY!", 0, 8188, 8192},
      {"straddles", at(20000, 8190, "KEY!"), "KEY!", 0, 8190, 16384},
      {"starts a block", at(20000, 8192, "KEY!"), "KEY!", 0, 8192, 16384},
      {"last bytes", at(20000, 19996, "KEY!"), "KEY!", 0, 19996, 20000},
      {"from an offset", at(20000, 9000, "KEY!"), "KEY!", 1000, 9000, 9192},
      {"straddles from an offset", at(20000, 9190, "KEY!"), "KEY!", 1000, 9190, 17384},
      {"longer than a block", at(30000, 5000, big), big, 0, 5000, 16384},
      {"past the end", "abc", "c", 3, -1, 3},
  };
  for (const SearchCase& c : cases) {
    vcl::TMemoryStream stream;
    stream.WriteBuffer(c.Data.data(), static_cast<vcl::Longint>(c.Data.size()));
    stream.SetPosition(c.From);
    EXPECT_EQ(SearchFile(c.Text, stream), c.Found) << c.What;
    EXPECT_EQ(stream.Position(), c.After) << c.What;
  }
  // And through a file stream.
  Write(dir / "f", at(9000, 8191, "xy"));
  vcl::TFileStream file(dir / "f", vcl::fmOpenRead);
  // The x is the last byte of the first block and the y the first of the second.
  EXPECT_EQ(SearchFile("xy", file), 8191);
}

// The part after the last separator counts as a file name and is not created, so /c/d makes just
// c. A trailing separator makes the whole path a directory. A drive prefix is dropped and a
// doubled separator counts as one.
TEST_F(KelvprocFiles, MkTreeCreatesTheDirectoriesUpToTheLastSeparator) {
  const std::string root = dir.Path().string();
  const struct {
    std::string Path;
    std::vector<std::string> Made, NotMade;
  } cases[] = {
      {root + "/a/b/file.txt", {"a", "a/b"}, {"a/b/file.txt"}},
      {root + "/c/d", {"c"}, {"c/d"}},
      {Backslashed(root) + "\\x\\y\\", {"x", "x/y"}, {}},
      {"C:" + Backslashed(root) + "\\drive\\dir\\f", {"drive", "drive/dir"}, {"drive/dir/f"}},
      {root + "/a//e/", {"a/e"}, {}},
  };
  for (const auto& c : cases) {
    MkTree(c.Path);
    for (const auto& m : c.Made) EXPECT_TRUE(fs::is_directory(dir / m)) << c.Path << ": " << m;
    for (const auto& m : c.NotMade) EXPECT_FALSE(fs::exists(dir / m)) << c.Path << ": " << m;
  }
  // Relative paths start in the current directory; existing directories are no failure.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.Path());
  MkTree("r\\s/t");
  MkTree("r/s/t/");
  // The current directory belongs to the whole process, so it is restored before the check and
  // before the scratch directory goes away.
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_directory(dir / "r/s/t"));
}

TEST_F(KelvprocFiles, FastFileAndLoadFile) {
  const std::string forty = Bytes(40, 1), thousand = Bytes(1000, 2);
  FastFile(dir / "forty", forty.data(), 40);
  FastFile(dir / "thousand", thousand.data(), 1000);
  EXPECT_EQ(Read(dir / "forty"), forty);

  const struct {
    const char* Name;
    vcl::Longint Count, Read;
    const std::string* Data;
  } cases[] = {
      {"forty", 100, 40, &forty}, {"thousand", 100, 100, &thousand}, {"thousand", 1000, 1000, &thousand},
      {"forty", 0, 0, &forty},
  };
  for (const auto& c : cases) {
    // The buffer has one byte more than requested and is filled with a marker. Reading the 40-byte
    // file with a count of 100 must return 40 and leave the marker at index 40.
    std::vector<char> buffer(static_cast<size_t>(c.Count) + 1, '\x7F');
    EXPECT_EQ(LoadFile(dir / c.Name, buffer.data(), c.Count), c.Read) << c.Name << ' ' << c.Count;
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(c.Read)), c.Data->substr(0, static_cast<size_t>(c.Read)));
    EXPECT_EQ(buffer[static_cast<size_t>(c.Read)], '\x7F') << "wrote past what it read";
  }
  // The partial read above must leave the file at its full length.
  EXPECT_EQ(fs::file_size(dir / "thousand"), 1000u);

  // Rewriting a file with fewer bytes leaves only those.
  FastFile(Backslashed(dir / "thousand"), forty.data(), 40);
  EXPECT_EQ(Read(dir / "thousand"), forty);

  int before = OpenDescriptors();
  char b[4];
  EXPECT_THROW(LoadFile(dir / "missing", b, 4), vcl::EFOpenError);
  EXPECT_THROW(FastFile(dir / "missing/dir/f", b, 4), vcl::EFCreateError);
  // Both failed calls must have closed whatever they opened before throwing.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(KelvprocFiles, MessageBoxes) {
  // One answer for each of the four boxes below. A box without a queued answer throws, as the end
  // of this test checks.
  for (int i = 0; i < 4; ++i) vcl::HeadlessDialogs().QueueAnswer(vcl::mrOk);
  Msg("hello");
  MsgI(-42);
  MsgF(1.5);
  MsgF(0.1);
  const auto& shown = vcl::HeadlessDialogs().Shown();
  ASSERT_EQ(shown.size(), 4u);
  const char* texts[] = {"hello", "-42", "1.5", "0.1"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].Text, texts[i]);
    EXPECT_EQ(shown[i].DlgType, vcl::mtInformation);
    EXPECT_EQ(shown[i].Buttons, vcl::TMsgDlgButtons{vcl::mbOK});
    EXPECT_EQ(shown[i].HelpCtx, 0);
    EXPECT_EQ(shown[i].Caption, "Information");
  }
  // MsgF follows the locale's decimal separator.
  vcl::FormatSettings.DecimalSeparator = ',';
  vcl::HeadlessDialogs().QueueAnswer(vcl::mrOk);
  MsgF(2.25);
  EXPECT_EQ(vcl::HeadlessDialogs().Shown().back().Text, "2,25");
  // Nobody is there to answer a box no answer was queued for.
  EXPECT_THROW(Msg("unexpected"), vcl::EUnexpectedDialog);
}

}  // namespace
