/*
 * Spills bytes to an unnamed file through one descriptor that the constructor opens and the
 * destructor closes. Reads and writes carry their own offsets, so calls share no file position,
 * and system failures are thrown as EInOutError.
 */
#include "platform/system/ScratchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vcl {

namespace {
// Takes the reason from errno, so call it straight after the failing call.
[[noreturn]] void fail(const char* What) {
  throw EInOutError(std::string(What) + " a temporary file: " + std::strerror(errno));
}
}  // namespace

TScratchFile::TScratchFile() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && *env ? env : "/tmp";
  FFd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (FFd < 0) {
    // Some file systems cannot make a file without a name: make one and take the name away.
    std::string tmpl = dir + "/kv-scratch-XXXXXX";
    // mkostemp fills in the X's inside tmpl itself, which is how unlink gets the real name.
    FFd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (FFd < 0) fail("Cannot make");
    ::unlink(tmpl.c_str());
  }
}

TScratchFile::~TScratchFile() {
  if (FFd >= 0) ::close(FFd);
}

void TScratchFile::WriteAt(std::uint64_t Pos, const void* Data, size_t Size) {
  auto* p = static_cast<const unsigned char*>(Data);
  while (Size > 0) {
    ssize_t n = ::pwrite(FFd, p, Size, off_t(Pos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, and the message would otherwise give a stale reason.
      if (n == 0) errno = ENOSPC;
      fail("Cannot write");
    }
    p += n;
    Pos += std::uint64_t(n);
    Size -= size_t(n);
  }
}

size_t TScratchFile::ReadAt(std::uint64_t Pos, void* Data, size_t Size) const {
  auto* p = static_cast<unsigned char*>(Data);
  size_t done = 0;
  while (done < Size) {
    ssize_t n = ::pread(FFd, p + done, Size - done, off_t(Pos + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("Cannot read");
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

void TScratchFile::Clear() {
  // The descriptor stays open, so writing can start again.
  if (::ftruncate(FFd, 0) != 0) fail("Cannot empty");
}

}  // namespace vcl
