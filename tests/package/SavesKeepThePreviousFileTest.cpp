// Every whole-file save of the package, cut short by a file-size limit in a child process: the save
// raises, the file that was there is still there byte for byte, and no temporary file is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "containers/Kvdynhug.h"
#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"
#include "controls/Kvgraph.h"
#include "forms/kvKfm.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/graphics/Metafile.h"
#include "platform/printers/Printers.h"
#include "streams/kvStream.h"
#include "util/Kelvproc.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Every saver below writes more than this, so the limit always cuts it short.
constexpr rlim_t kLimit = 2048;

// Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that cannot
// be opened reads as empty.
std::string readAll(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeAll(const fs::path& P, const std::string& Bytes) {
  std::ofstream f(P, std::ios::binary | std::ios::trunc);
  f.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Directory order is unspecified; the callers expect a single name, so nothing is sorted.
std::vector<std::string> entries(const fs::path& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  return names;
}

// Bytes that no codec shrinks below the limit.
std::string noise(size_t N) {
  std::string s(N, '\0');
  // A fixed seed gives the same bytes on every run. The unsigned multiplication wraps, and the top
  // byte is taken because the low bits of such a generator repeat quickly.
  std::uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Noise again, so PNG compression gains little: 40 x 40 pixels with 24 random bits each are 4800
// bytes of content.
void fillBitmap(TBitmap& B) {
  std::uint32_t x = 7;
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer i = 0; i < B.Width(); ++i) {
      x = x * 1103515245u + 12345u;
      B.SetPixel(i, y, static_cast<TColor>(x >> 8 & 0xFFFFFF));
    }
}

// The sample order form with enough fields added that each of its files passes the limit.
void fillDocument(kvKfm::TKFM& Doc) {
  // The added fields form ten columns 60 apart and twelve rows 30 apart: i = 37 lands at 10 + 7 *
  // 60 = 430 and 10 + 3 * 30 = 100.
  Doc.LoadFromFile(KV_TEST_DATA "/order_form.kfm");
  for (int i = 0; i < 120; ++i)
    Doc.AddObject(kvKfmrec::kfField, static_cast<Smallint>(10 + i % 10 * 60), static_cast<Smallint>(10 + i / 10 * 30));
}

// Sixty values of 50 characters are 3000 characters before names and quotes, which puts the text
// itself past the limit.
std::string textForm() {
  return "object Form1: TForm1\r\n  Caption = '" + std::string(60, 'c') + "'\r\n" +
         [] {
           std::string s;
           for (int i = 0; i < 60; ++i) s += "  Tag" + std::to_string(i) + " = '" + std::string(50, 'v') + "'\r\n";
           return s;
         }() +
         "end\r\n";
}

// Runs Save in a child process, under the file-size limit when Limited (SIGXFSZ ignored, so writes
// fail with EFBIG instead of killing it). The child's answer: raised, returned, or something else.
enum class Outcome { Raised, Returned, Died };

// A child is needed because a lowered hard limit cannot be raised again without privilege and
// would hit every later case. Exit code 10 means raised and 11 returned; 12 (message not sent), 13
// (limit not set) and death by a signal all count as Died. Text is appended to Message, so the
// caller clears it between runs.
Outcome inChild(bool Limited, const std::function<void()>& Save, std::string& Message) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return Outcome::Died;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit and the ignored signal are both inherited by programs the child starts, which is
    // how they reach formconv as well.
    rlimit lim{kLimit, kLimit};
    // Leaving by _exit skips exit handlers and the flushing of output buffers copied from the
    // parent, which could print test output twice. It also skips the destructor of Scratch, so the
    // child does not delete the parent's folder.
    if (Limited && ::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(13);
    int code = 11;
    std::string what;
    try {
      Save();
    } catch (const Exception& e) {
      code = 10, what = e.Message();
    } catch (const std::exception& e) {
      code = 10, what = e.what();
    }
    // The size limit applies to files, not pipes, so the message gets through even in a limited
    // child.
    if (::write(pipefd[1], what.data(), what.size()) < 0) code = 12;
    ::_exit(code);
  }
  ::close(pipefd[1]);
  // With the parent's write end closed, the loop ends once the child exits. Reading comes before
  // waitpid so that a long message cannot fill the pipe and leave both processes waiting.
  char buf[512];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) Message.append(buf, static_cast<size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 10) return Outcome::Raised;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 11) return Outcome::Returned;
  return Outcome::Died;
}

// A temporary folder that lives as long as the test's local object.
class Scratch {
 public:
  Scratch() {
    // The process id keeps parallel runs apart; clearing the folder first removes what an earlier
    // run with the same id may have left.
    FRoot = fs::temp_directory_path() / ("kv_saves_" + std::to_string(::getpid()));
    fs::remove_all(FRoot);
    fs::create_directories(FRoot / "in");
  }
  ~Scratch() { fs::remove_all(FRoot); }
  const fs::path& Root() const { return FRoot; }

 private:
  fs::path FRoot;
};

}  // namespace

TEST(Saves, ACutShortSaveKeepsThePreviousFileWhole) {
  Scratch scratch;
  // Inputs sit beside the case folders, not in them, so they never show up in the listing of a
  // case. They are written here, in the parent, where no limit applies.
  const fs::path in = scratch.Root() / "in";
  writeAll(in / "form.txt", textForm());
  writeAll(in / "copy.bin", noise(6000));
  const std::string big = noise(5000);

  // Save gets the target path and must let a failure out as an exception. Its body runs in the
  // forked child, which has its own copy of everything captured by reference.
  struct Saver {
    const char* Name;
    std::function<void(const std::string&)> Save;
  } savers[] = {
      {"compact array", [](const std::string& F) {
         // 400 values of eight bytes are 3200 bytes, past the limit of 2048; the next two arrays
         // use the same amount.
         kvDynslm::TkvDynArray a(8);
         for (Int64 i = 0; i < 400; ++i) a.Add(&i);
         a.SaveToFile(F);
       }},
      {"extended array", [](const std::string& F) {
         kvDynarr::TkvDynArray a(8);
         for (Int64 i = 0; i < 400; ++i) a.Add(&i);
         a.SaveToFile(F);
       }},
      {"huge array", [](const std::string& F) {
         Kvdynhug::TkvDynHuge a(8);
         for (Int64 i = 0; i < 400; ++i) a.Add(&i);
         a.SaveToFile(F);
       }},
      {"run-length file", [&](const std::string& F) {
         kvStream::TkvRLEStream s;
         // Noise has hardly any runs, so run-length coding cannot bring 5000 bytes under the
         // limit.
         s.WriteBuffer(big.data(), Longint(big.size()));
         s.SavetoRLEFile(F);
       }},
      {"scrambled file", [&](const std::string& F) {
         kvStream::TkvEncryptStream s;
         s.WriteBuffer(big.data(), Longint(big.size()));
         s.SavetoCryptFile(F);
       }},
      {"graph records", [](const std::string& F) {
         Kvgraph::TkvGraph g(nullptr);
         g.BeginUpdate();
         for (int i = 0; i < 60; ++i) g.AddPoint(Single(i), Single(i * 2));
         g.SaveToFile(F);
       }},
      {"form document", [](const std::string& F) {
         kvKfm::TKFM d;
         fillDocument(d);
         d.SaveToFile(F);
       }},
      {"field list", [](const std::string& F) {
         kvKfm::TKFM d;
         fillDocument(d);
         d.SaveKFL(F);
       }},
      {"document bitmap export", [](const std::string& F) {
         kvKfm::TKFM d;
         fillDocument(d);
         d.SaveAsBitmap(F);
       }},
      {"document metafile export", [](const std::string& F) {
         kvKfm::TKFM d;
         fillDocument(d);
         d.SaveAsMetafile(F, true);
       }},
      {"document RTF export", [](const std::string& F) {
         kvKfm::TKFM d;
         fillDocument(d);
         d.SaveAsRTF(F);
       }},
      {"SaveDFM", [&](const std::string& F) {
         TStringList lines;
         lines.SetText(textForm());
         Kelvproc::SaveDFM(F, &lines);
       }},
      {"formconv", [&](const std::string& F) {
         // The quotes keep the shell from splitting paths at spaces.
         std::string cmd = std::string("'") + FORMCONV + "' '" + (in / "form.txt").string() + "' '" + F + "' 2>/dev/null";
         int rc = std::system(cmd.c_str());
         // An outside program can only report through its exit status, so a non-zero one becomes
         // the exception that the child passes on.
         if (rc != 0) throw Exception("formconv exited with " + std::to_string(rc));
       }},
      {"form file", [](const std::string& F) {
         TComponent root(nullptr);
         root.SetName("Root");
         // The root owns these components and frees them, so the bare new leaks nothing.
         for (int i = 0; i < 120; ++i) (new TComponent(&root))->SetName("Component" + std::to_string(i));
         WriteComponentFile(&root, F, sfText);
       }},
      {"BMP", [](const std::string& F) {
         TBitmap b(40, 40);
         fillBitmap(b);
         b.SaveToFile(F);
       }},
      {"PNG", [](const std::string& F) {
         TBitmap b(40, 40);
         fillBitmap(b);
         b.SaveAsPng(F);
       }},
      {"metafile", [](const std::string& F) {
         TMetafile m;
         {
           // The inner scope matters: the metafile receives the drawing when its canvas is
           // destroyed, so saving before that would miss the rectangles.
           TMetafileCanvas c(&m, nullptr);
           for (int i = 0; i < 200; ++i) c.Rectangle(i, i, i + 20, i + 30);
         }
         m.SaveToFile(F);
       }},
      {"string list", [](const std::string& F) {
         TStringList l;
         for (int i = 0; i < 200; ++i) l.Add("line " + std::to_string(i) + std::string(20, 'x'));
         l.SaveToFile(F);
       }},
      {"memory stream", [&](const std::string& F) {
         TMemoryStream m;
         m.WriteBuffer(big.data(), Longint(big.size()));
         m.SaveToFile(F);
       }},
      {"ini file", [](const std::string& F) {
         TIniFile ini(F);
         ini.WriteString("Section", "Key", std::string(3000, 'k'));
       }},
      {"PDF file printer", [&](const std::string& F) {
         TPrintJobInfo info;
         info.FileName = F;
         auto job = CreatePdfFileQueue()->StartJob(info);
         // Write answers with a flag, so a refusal is turned into an exception here.
         if (!job->Write(reinterpret_cast<const unsigned char*>(big.data()), big.size())) throw Exception("the job refused the bytes");
         job->Finish();
       }},
      {"CopyFile", [&](const std::string& F) { Kelvproc::CopyFile((in / "copy.bin").string(), F); }},
      {"FastFile", [&](const std::string& F) { Kelvproc::FastFile(F, big.data(), Longint(big.size())); }},
  };

  int n = 0;
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.Name);
    // A folder for each case ties any leftover file to the saver that made it.
    const fs::path dir = scratch.Root() / ("case" + std::to_string(n++));
    fs::create_directories(dir);
    const fs::path file = dir / "target.dat";
    // Shaped as a valid ini section, so the ini case meets a file it can parse.
    const std::string before = "[Old]\r\nprevious=file\r\n";
    writeAll(file, before);

    std::string message;
    // The limited run comes first, while the old contents are still there to be preserved.
    Outcome o = inChild(true, [&] { s.Save(file.string()); }, message);
    EXPECT_EQ(o, Outcome::Raised) << message;
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"target.dat"});

    // Without the limit the same save replaces the file, past the limit, and leaves nothing else.
    message.clear();
    // The counterpart to the failure above: it shows that the saver works on this path and that
    // the limit was what stopped it.
    EXPECT_EQ(inChild(false, [&] { s.Save(file.string()); }, message), Outcome::Returned) << message;
    // Guards the premise of the test. A saver whose output shrank to 2048 bytes or less would no
    // longer be cut short.
    EXPECT_GT(fs::file_size(file), kLimit);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"target.dat"});
  }
}

// A save keeps what it does not own: the link it goes through, the previous file's permissions,
// and a target that is not a regular file, which it writes in place.
TEST(Saves, ReplacingKeepsLinksPermissionsAndSpecialFiles) {
  Scratch scratch;
  const fs::path real = scratch.Root() / "real.txt", link = scratch.Root() / "link.txt";
  writeAll(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);
  TStringList l;
  l.Add("new");
  l.SaveToFile(link.string());
  EXPECT_TRUE(fs::is_symlink(link));
  // Read through the real path: had the save replaced the link with a new file, this one would
  // still say "old".
  EXPECT_EQ(readAll(real), "new\r\n");
  struct stat st{};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits. The mode was set with chmod, so the umask has no part in
  // it.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const fs::path fifo = scratch.Root() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading first without waiting, so the save's few bytes wait in the pipe.
  int rd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(rd, 0);
  // Opening a pipe for writing normally waits for a reader; rd is already open, so this returns
  // within the same thread.
  l.SaveToFile(fifo.string());
  char buf[64];
  ssize_t got = ::read(rd, buf, sizeof buf);
  ::close(rd);
  // A failed read gives -1, which as a size would be enormous; clamped to 0 it compares as an
  // empty string and simply fails.
  EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(got, 0))), "new\r\n");
  // Renaming a finished temporary file over the pipe would have left a regular file here.
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A folder that does not exist is reported as the file that cannot be made.
  try {
    l.SaveToFile((scratch.Root() / "missing" / "x.txt").string());
    ADD_FAILURE() << "saved";
  } catch (const EFCreateError& e) {
    // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
    // reason that follows open.
    EXPECT_EQ(e.Message().rfind("Cannot create file \"" + (scratch.Root() / "missing" / "x.txt").string() + "\". ", 0), 0u);
  }
}
