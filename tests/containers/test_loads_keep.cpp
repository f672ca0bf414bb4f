// A file load of any of the three arrays that raises leaves the records the array had: a missing
// file, a file that cannot be opened, and (for the huge array) a length that is no whole number
// of records.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "containers/Kvdynhug.h"
#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"

namespace {

namespace fs = std::filesystem;

std::string bytes(const void* Memory, vcl::Longint Size) {
  return Size ? std::string(static_cast<const char*>(Memory), static_cast<size_t>(Size)) : std::string();
}

// Each array behind one face: add a 4-byte record, load a file, and the bytes it holds.
struct Face {
  const char* Name;
  std::function<void(const std::string&)> Add;
  std::function<void(const std::string&)> Load;
  std::function<std::string()> Bytes;
};

template <class A>
Face faceOf(const char* Name, A& Array) {
  return {Name, [&Array](const std::string& r) { Array.Add(r.data()); }, [&Array](const std::string& f) { Array.LoadFromFile(f); },
          [&Array] { return bytes(Array.Memory(), Array.Size()); }};
}

// Runs F in a child process without the right to read files it does not own (as an unprivileged
// user when the test runs as root); true when F returned true.
bool unprivileged(const std::function<bool()>& F) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    bool ok = false;
    try {
      ok = F();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(ArrayLoads, ALoadThatRaisesKeepsTheRecords) {
  const fs::path dir = fs::temp_directory_path() / ("kv_loads_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string odd = (dir / "odd.dat").string(), locked = (dir / "locked.dat").string();
  std::ofstream(odd, std::ios::binary) << "abcdefghij";  // two records and a half
  std::ofstream(locked, std::ios::binary) << "abcdefgh";
  ::chmod(locked.c_str(), 0);

  kvDynslm::TkvDynArray compact(4);
  kvDynarr::TkvDynArray extended(4);
  Kvdynhug::TkvDynHuge huge(4);
  for (Face f : {faceOf("compact", compact), faceOf("extended", extended), faceOf("huge", huge)}) {
    SCOPED_TRACE(f.Name);
    f.Add("keep");
    f.Add("mine");
    EXPECT_ANY_THROW(f.Load((dir / "missing.dat").string()));
    EXPECT_EQ(f.Bytes(), "keepmine");
    // Read as someone who may not: the load raises instead of leaving an empty array.
    EXPECT_TRUE(unprivileged([&] {
      try {
        f.Load(locked);
      } catch (const vcl::EFOpenError&) {
        return f.Bytes() == "keepmine";
      }
      return false;
    }));
    EXPECT_EQ(f.Bytes(), "keepmine");
  }
  // The huge array refuses a partial record and keeps its own; the others drop the partial one.
  EXPECT_THROW(huge.LoadFromFile(odd), Kvdynhug::EDynHugeFileError);
  EXPECT_EQ(bytes(huge.Memory(), huge.Size()), "keepmine");
  EXPECT_EQ(huge.Count(), 2);
  compact.LoadFromFile(odd);
  EXPECT_EQ(bytes(compact.Memory(), compact.Size()), "abcdefgh");
  fs::remove_all(dir);
}
