#include "streams/kvStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace kvStream {

namespace {

constexpr Longint kChunk = 64 * 1024;

// The codecs see the source one byte at a time but read it in blocks.
class Reader {
 public:
  explicit Reader(vcl::TStream& S) : FStream(S) {}
  bool next(Byte& b) {
    if (FPos == FEnd) {
      if (FDone) return false;
      Longint n = FStream.Read(FBuf.get(), kChunk);
      if (n <= 0) {
        FDone = true;
        return false;
      }
      FPos = 0;
      FEnd = n;
    }
    b = FBuf[FPos++];
    return true;
  }

 private:
  vcl::TStream& FStream;
  std::unique_ptr<Byte[]> FBuf{new Byte[kChunk]};
  Longint FPos = 0, FEnd = 0;
  bool FDone = false;
};

// Output in blocks. A destination may take fewer bytes than offered, as the byte-at-a-time codecs
// allow: the rest is offered again until it is all taken; one that takes none raises the
// stream's write error.
class Writer {
 public:
  explicit Writer(vcl::TStream& S) : FStream(S) {}
  void put(Byte b) {
    if (FLen == kChunk) flush();
    FBuf[FLen++] = b;
  }
  void flush() {
    Longint done = 0;
    while (done < FLen) {
      Longint n = FStream.Write(FBuf.get() + done, FLen - done);
      if (n <= 0) throw vcl::EWriteError("Stream write error");
      done += std::min(n, FLen - done);
    }
    FLen = 0;
  }

 private:
  vcl::TStream& FStream;
  std::unique_ptr<Byte[]> FBuf{new Byte[kChunk]};
  Longint FLen = 0;
};

void rewind(vcl::TStream& Source, vcl::TStream& Dest) {
  Source.Seek(0, vcl::soFromBeginning);
  Dest.Seek(0, vcl::soFromBeginning);
}

std::uint32_t tickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

TString255& defaultKeySetting() {
  static TString255 key = ToString255("KvS");
  return key;
}

}  // namespace

TString255 ToString255(const AnsiString& S) {
  TString255 r{};
  const size_t n = std::min<size_t>(S.size(), 255);
  r[0] = static_cast<Byte>(n);
  std::memcpy(r.data() + 1, S.data(), n);
  return r;
}

AnsiString FromString255(const TString255& S) { return AnsiString(reinterpret_cast<const char*>(S.data() + 1), S[0]); }

// ---- TkvFileLockStream ----

TkvFileLockStream::TkvFileLockStream(const AnsiString& FileName, Word Mode) : vcl::TFileStream(FileName, Mode) {}

// Runs before the file stream closes its handle; closing the companion drops the locks it holds.
TkvFileLockStream::~TkvFileLockStream() {
  if (FCompanion >= 0) ::close(FCompanion);
}

void TkvFileLockStream::settleLockHandle() {
  if (FLockHandle >= 0) return;
  FLockHandle = Handle();
  FLockType = F_WRLCK;
  const int flags = ::fcntl(Handle(), F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY) return;
  // Reopening through /proc reaches the very file this stream has open, even if its name has
  // since been moved or reused.
  const std::string self = "/proc/self/fd/" + std::to_string(Handle());
  int fd;
  do {
    fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    FCompanion = fd;
    FLockHandle = fd;
  } else {
    FLockType = F_RDLCK;
  }
}

Boolean TkvFileLockStream::Lock(Longint Offset, Longint Length) {
  Longint attempts = 0;
  bool locked;
  do {
    locked = DoLock(Handle(), Offset, true, Length) == 0;
    if (!locked && FRetries > 0) MSDelay(25);
    ++attempts;
  } while (!locked && attempts < FRetries);
  return locked;
}

Boolean TkvFileLockStream::Unlock(Longint Offset, Longint Length) { return DoLock(Handle(), Offset, false, Length) == 0; }

Boolean TkvFileLockStream::Flush() { return ::fsync(Handle()) == 0; }

Word TkvFileLockStream::DoLock(int AHandle, Longint Offset, Boolean LockIt, Longint Length) {
  const vcl::Int64 start = static_cast<std::uint32_t>(Offset);
  const vcl::Int64 len = static_cast<std::uint32_t>(Length);
  // The system reads a length of 0 as "to the end of the file, however far it grows"; an empty
  // range is refused rather than turned into that.
  if (len == 0) return 1;
  const bool ours = AHandle == Handle();
  auto held = std::find(FHeld.begin(), FHeld.end(), std::pair{start, len});
  if (ours && !LockIt && held == FHeld.end()) return 1;
  if (ours && LockIt) {
    for (const auto& [s, l] : FHeld)
      if (start < s + l && s < start + len) return 1;
  }
  // Open-file-description locks: unlike classic record locks they conflict between two opens of
  // the file in one process, and they belong to the open file rather than to the process.
  int fd = AHandle;
  short type = F_WRLCK;
  if (ours) {
    settleLockHandle();
    fd = FLockHandle;
    type = FLockType;
  }
  struct flock fl {};
  fl.l_type = LockIt ? type : F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(len);
  fl.l_pid = 0;
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  // Someone else's read-only descriptor can hold no exclusive lock; a shared one is the most it gets.
  if (r != 0 && errno == EBADF && LockIt && !ours) {
    fl.l_type = F_RDLCK;
    do {
      r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
  }
  if (r != 0) return 1;
  if (ours) {
    if (LockIt)
      FHeld.emplace_back(start, len);
    else
      FHeld.erase(held);
  }
  return 0;
}

void TkvFileLockStream::MSDelay(Word Count) {
  const std::uint32_t start = tickCount();
  do {
    if (tickCount() != start) --Count;
  } while (Count != 0);
}

// ---- TkvRLEStream ----

void TkvRLEStream::RLECompress(vcl::TStream& Source, vcl::TStream& Dest) {
  rewind(Source, Dest);
  Reader in(Source);
  Writer out(Dest);
  Byte prev, cur;
  if (!in.next(prev)) return;
  bool run = false;
  int counter = 0;
  auto literal = [&](Byte b) {
    if (b >= 192) out.put(193);
    out.put(b);
  };
  while (in.next(cur)) {
    if (!run) {
      if (cur == prev && prev <= 192) {
        run = true;
        counter = 1;
      } else {
        literal(prev);
      }
    } else if (cur == prev && counter <= 61) {
      ++counter;
    } else {
      out.put(static_cast<Byte>(193 + counter));
      out.put(prev);
      run = false;
    }
    prev = cur;
  }
  if (run) {
    out.put(static_cast<Byte>(193 + counter));
    out.put(prev);
  } else {
    literal(prev);
  }
  out.flush();
}

void TkvRLEStream::RLEUnCompress(vcl::TStream& Source, vcl::TStream& Dest) {
  rewind(Source, Dest);
  Reader in(Source);
  Writer out(Dest);
  Byte b, data;
  while (in.next(b)) {
    if (b < 192) {
      out.put(b);
      continue;
    }
    if (!in.next(data)) break;
    for (int n = b - 192; n > 0; --n) out.put(data);
  }
  out.flush();
}

void TkvRLEStream::SavetoRLEFile(const AnsiString& FileName) {
  vcl::TMemoryStream encoded;
  RLECompress(*this, encoded);
  encoded.SaveToFile(FileName);
}

void TkvRLEStream::LoadFromRLEFile(const AnsiString& FileName) {
  vcl::TMemoryStream encoded;
  encoded.LoadFromFile(FileName);
  RLEUnCompress(encoded, *this);
}

// ---- TkvEncryptStream ----

TString255 TkvEncryptStream::DefaultKey() { return defaultKeySetting(); }

void TkvEncryptStream::SetDefaultKey(const TString255& Key) { defaultKeySetting() = Key; }

TkvEncryptStream::TkvEncryptStream() : FKey(DefaultKey()) {}

void TkvEncryptStream::Crypt(const TString255& AKey, vcl::TStream& Source, vcl::TStream& Dest) {
  rewind(Source, Dest);
  Reader in(Source);
  Writer out(Dest);
  const int L = AKey[0];
  // The mask depends on the position only through an 8-bit counter, so it repeats every 256 bytes.
  Byte mask[256] = {};
  if (L > 0) {
    for (int i = 0; i < 256; ++i) {
      int m = i % 2 == 0 ? AKey[static_cast<size_t>(i % L + 1)] ^ (i >> 2)
                         : std::abs(MixingConstant - i) ^ AKey[static_cast<size_t>((i % L + 1) / 2)];
      mask[i] = static_cast<Byte>(m);
    }
  }
  Byte i = 0, c;
  while (in.next(c)) {
    ++i;
    out.put(static_cast<Byte>(c ^ mask[i]));
  }
  out.flush();
}

void TkvEncryptStream::SavetoCryptFile(const AnsiString& FileName) {
  vcl::TMemoryStream scrambled;
  Crypt(FKey, *this, scrambled);
  scrambled.SaveToFile(FileName);
}

void TkvEncryptStream::LoadFromCryptFile(const AnsiString& FileName) {
  vcl::TMemoryStream scrambled;
  scrambled.LoadFromFile(FileName);
  Crypt(FKey, scrambled, *this);
}

}  // namespace kvStream
