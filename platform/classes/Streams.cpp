/*
 * Byte streams over file descriptors, heap blocks and strings, plus a way to replace a file as a
 * whole. Derived classes supply Read, Write and Seek, where a short count signals the end or a
 * failure; the base builds size, exact transfers and copying on them and turns short counts into
 * exceptions. A safe save goes through SaveFileReplacing: a temporary file takes the bytes, and
 * only Commit gives it the target's name, so a stream destroyed before that leaves an existing
 * regular file as it was. Memory streams save through the same path.
 */
#include "platform/classes/Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace vcl {

// ---- TStream ----

Int64 TStream::Size() {
  // Measured by seeking to the end and back, so a class with a working Seek needs no override and
  // the caller's position survives.
  Int64 pos = Seek(0, soFromCurrent);
  Int64 size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::SetSize(Int64 NewSize) { (void)NewSize; }

void TStream::ReadBuffer(void* Buffer, Longint Count) {
  // A transfer of 0 bytes succeeds without calling Read. After a short read the bytes that did
  // arrive are already consumed: the position is not put back.
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Longint Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count) {
  // A Count of 0 means the whole source from its start; any other count copies from the source's
  // current position.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  Int64 result = Count;
  constexpr Longint block = 64 * 1024;
  // Small copies get a buffer of their own size. A copy of 150000 bytes goes in blocks of 65536,
  // 65536 and 18928.
  std::vector<Byte> buf(static_cast<size_t>(std::min<Int64>(Count, block)));
  while (Count > 0) {
    Longint n = static_cast<Longint>(std::min<Int64>(Count, block));
    Source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    Count -= n;
  }
  return result;
}

// ---- THandleStream ----

Longint THandleStream::Read(void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  Longint done = 0;
  auto* p = static_cast<char*>(Buffer);
  // A pipe or terminal may deliver less than asked, so reading goes on until Count is met, the
  // input ends or an error occurs. A signal that interrupts the call is no failure and only
  // repeats it.
  while (done < Count) {
    ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Longint>(n);
  }
  return done;
}

Longint THandleStream::Write(const void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  Longint done = 0;
  auto* p = static_cast<const char*>(Buffer);
  while (done < Count) {
    ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<Longint>(n);
  }
  return done;
}

Int64 THandleStream::Seek(Int64 Offset, Word Origin) {
  int whence = Origin == soFromCurrent ? SEEK_CUR : (Origin == soFromEnd ? SEEK_END : SEEK_SET);
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

void THandleStream::SetSize(Int64 NewSize) {
  // ftruncate leaves the file offset alone, so a position beyond the new end is pulled back to it;
  // otherwise the next write would leave a gap of zeros.
  Int64 pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) throw EStreamError(AnsiString("Cannot set stream size: ") + std::strerror(errno));
  if (pos > NewSize) Seek(NewSize, soFromBeginning);
}

// ---- TFileStream ----

TFileStream::TFileStream(const AnsiString& FileName, Word Mode) : THandleStream(-1), FFileName(FileName) {
  // Compared as a whole value before the mode is split into its access bits (the low two) and its
  // sharing bits ($F0).
  if (Mode == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    return;
  }
  int flags = O_CLOEXEC;
  switch (Mode & 3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  FHandle = ::open(FileName.c_str(), flags);
  if (FHandle < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
  // The system lets a folder be opened for reading, and the failure would only show at the first
  // read.
  struct stat st{};
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    // The destructor does not run for a constructor that throws, so the descriptor is closed by
    // hand on each failure path.
    FHandle = -1;
    throw EFOpenError("Cannot open file \"" + FileName + "\". Is a directory");
  }
  int share = Mode & 0xF0;
  // Denying writers takes a shared lock, so several such readers coexist; exclusive use and
  // denying readers take an exclusive one. These locks bind only programs that also call flock,
  // and LOCK_NB makes a conflict fail at once instead of waiting.
  int lock = share == fmShareExclusive || share == fmShareDenyRead ? LOCK_EX : (share == fmShareDenyWrite ? LOCK_SH : 0);
  if (lock && ::flock(FHandle, lock | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    int err = errno;
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                      (err == EWOULDBLOCK ? "The file is in use by another process" : std::strerror(err)));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TFileReplaceStream ----

TFileReplaceStream::TFileReplaceStream(const AnsiString& FileName) : THandleStream(-1), FFileName(FileName), FTarget(FileName) {
  auto createError = [&](int err) { throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(err)); };
  // No name is no file: refused here, as a creation, so each saver reports it in its own words
  // (a temporary file made in the current folder would only fail at the rename).
  if (FileName.empty()) createError(ENOENT);
  // Saving through a link keeps the link and replaces what it points to.
  if (char* real = ::realpath(FileName.c_str(), nullptr)) {
    // realpath fails for a file that does not exist yet; FTarget then stays the name as given.
    FTarget = real;
    std::free(real);
  }
  struct stat st{};
  bool exists = ::stat(FTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) createError(EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe cannot be replaced by a rename, so it is written directly. FTemp stays
    // empty, which is how Commit recognizes this case.
    FHandle = ::open(FTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (FHandle < 0) createError(errno);
    return;
  }
  size_t slash = FTarget.rfind('/');
  // The temporary file must share the target's folder, since a rename cannot cross file systems.
  // "a.ini" gives ".", "/a.ini" gives "/" and "/x/y/a.ini" gives "/x/y".
  FDir = slash == AnsiString::npos ? AnsiString(".") : (slash == 0 ? AnsiString("/") : FTarget.substr(0, slash));
  AnsiString base = slash == AnsiString::npos ? FTarget : FTarget.substr(slash + 1);
  // Bounded so a long file name still leaves room for the suffix within the name limit.
  AnsiString tmpl = FDir + "/." + base.substr(0, 200) + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkostemp writes the chosen name over the X's, hence the writable, zero-terminated copy. FTemp
  // is set only after success, so Discard never unlinks a file that was not created here.
  FHandle = ::mkostemp(name.data(), O_CLOEXEC);
  if (FHandle < 0) createError(errno);
  FTemp = name.data();
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
    // Only root may give the file back to another owner; a file that stays ours keeps no set-id bit.
    if (::fchown(FHandle, st.st_uid, st.st_gid) != 0) mode &= ~mode_t(S_ISUID | S_ISGID);
  } else {
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Comes after fchown, which may clear the set-id bits. Without it the file would keep the
  // owner-only access mkostemp gives.
  if (::fchmod(FHandle, mode) != 0) {
    int err = errno;
    Discard();
    createError(err);
  }
}

TFileReplaceStream::~TFileReplaceStream() { Discard(); }

// Harmless to repeat and after a Commit: a closed handle is -1 and a renamed file has no FTemp
// left to unlink.
void TFileReplaceStream::Discard() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
}

void TFileReplaceStream::Commit() {
  if (FHandle < 0) throw EWriteError("Cannot write file \"" + FFileName + "\". The file is already closed");
  auto fail = [&](int err) {
    Discard();
    throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(err));
  };
  bool inPlace = FTemp.empty();  // a device or pipe: nothing to flush or rename
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!inPlace && ::fsync(FHandle) != 0) fail(errno);
  int rc = ::close(FHandle);
  // Cleared before the result is checked, so that Discard does not close the same number again. A
  // close can still report a delayed write error.
  FHandle = -1;
  if (rc != 0) fail(errno);
  if (inPlace) return;
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) fail(errno);
  // The temporary name no longer exists; the destructor must not unlink it.
  FTemp.clear();
  // The rename itself reaches the disk with the folder.
  int dfd = ::open(FDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Strips the lead-in that the file streams put before the system's reason, so callers can add
// their own. 'Cannot open file "a.ini". Permission denied' becomes "Permission denied"; a message
// of another shape comes back whole.
AnsiString FileErrorReason(const Exception& E, const AnsiString& FileName) {
  AnsiString m = E.Message();
  for (const char* lead : {"Cannot create file \"", "Cannot write file \"", "Cannot open file \""}) {
    AnsiString prefix = lead + FileName + "\". ";
    if (m.compare(0, prefix.size(), prefix) == 0) return m.substr(prefix.size());
  }
  return m;
}

void SaveFileReplacing(const AnsiString& FileName, const std::function<void(TStream&)>& Write) {
  TFileReplaceStream s(FileName);
  // If this throws, Commit is skipped and the destructor of s removes the temporary file.
  Write(s);
  s.Commit();
}

// ---- TCustomMemoryStream ----

Longint TCustomMemoryStream::Read(void* Buffer, Longint Count) {
  if (Count <= 0 || FPosition >= FSize || FPosition < 0) return 0;
  Longint n = static_cast<Longint>(std::min<Int64>(Count, FSize - FPosition));
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, Word Origin) {
  switch (Origin) {
    case soFromCurrent: FPosition += Offset; break;
    case soFromEnd: FPosition = FSize + Offset; break;
    default: FPosition = Offset; break;
  }
  // Only the lower side is bounded. A position past the end is allowed: Read returns 0 there, and
  // TMemoryStream's Write fills the gap with zeros.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) {
  if (FSize > 0) Stream.WriteBuffer(FMemory, static_cast<Longint>(FSize));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  SaveFileReplacing(FileName, [&](TStream& f) { SaveToStream(f); });
}

// ---- TMemoryStream ----

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity == FCapacity) return;
  if (NewCapacity <= 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    FSize = 0;
    FPosition = 0;
    return;
  }
  // A failed realloc leaves the old block valid, so FMemory and FCapacity change only after the
  // check.
  void* p = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
  if (!p) throw EOutOfMemory("Out of memory");
  FMemory = static_cast<Byte*>(p);
  FCapacity = NewCapacity;
  // The contents cannot outlive the block that holds them.
  if (FSize > FCapacity) FSize = FCapacity;
  if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  if (NewSize > FCapacity) {
    // Grow by half again, in 8 KiB blocks, so a run of appends copies each byte a bounded number of times.
    Int64 want = std::max(NewSize, FCapacity + FCapacity / 2);
    // With a capacity of 8192, a size of 8193 wants 12288 and rounds up to 16384.
    want = (want + 0x1FFF) & ~Int64{0x1FFF};
    SetCapacity(want);
  }
  if (NewSize > FSize) std::memset(FMemory + FSize, 0, static_cast<size_t>(NewSize - FSize));
  FSize = NewSize;
  if (FPosition > FSize) FPosition = FSize;
}

Longint TMemoryStream::Write(const void* Buffer, Longint Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  Int64 end = FPosition + Count;
  if (end > FSize) {
    // Growing the block pulls a position past the old end back to that end. With 10 bytes held and
    // the position at 20000, a write of 4 must still land at 20000.
    Int64 pos = FPosition;
    SetSize(end);
    FPosition = pos;
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  Int64 n = Stream.Size();
  // Read into a fresh block first: a source that comes up short leaves this stream as it was.
  TMemoryStream fresh;
  fresh.SetSize(n);
  if (n > 0) Stream.ReadBuffer(fresh.FMemory, static_cast<Longint>(n));
  // After the swap, fresh owns the old block and frees it on return.
  std::swap(FMemory, fresh.FMemory);
  std::swap(FSize, fresh.FSize);
  std::swap(FCapacity, fresh.FCapacity);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

// ---- TStringStream ----

Longint TStringStream::Read(void* Buffer, Longint Count) {
  Int64 size = static_cast<Int64>(FDataString.size());
  if (Count <= 0 || FPosition >= size) return 0;
  Longint n = static_cast<Longint>(std::min<Int64>(Count, size - FPosition));
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Longint TStringStream::Write(const void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  size_t end = static_cast<size_t>(FPosition) + static_cast<size_t>(Count);
  // Writing overwrites in place and extends only as needed: "XYZ" at position 4 of "abcdef" gives
  // "abcdXYZ".
  if (end > FDataString.size()) FDataString.resize(end);
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = static_cast<Int64>(end);
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, Word Origin) {
  Int64 size = static_cast<Int64>(FDataString.size());
  switch (Origin) {
    case soFromCurrent: FPosition += Offset; break;
    case soFromEnd: FPosition = size + Offset; break;
    default: FPosition = Offset; break;
  }
  // Unlike the memory streams, the position never passes the end, so Write has no gap to fill.
  FPosition = std::clamp<Int64>(FPosition, 0, size);
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  FDataString.resize(static_cast<size_t>(std::max<Int64>(NewSize, 0)));
  FPosition = std::min<Int64>(FPosition, static_cast<Int64>(FDataString.size()));
}

AnsiString TStringStream::ReadString(Longint Count) {
  AnsiString r(static_cast<size_t>(std::max<Longint>(Count, 0)), '\0');
  // Cut to what was really read: asking for 10 with 3 bytes left returns 3.
  r.resize(static_cast<size_t>(Read(r.data(), Count)));
  return r;
}

void TStringStream::WriteString(const AnsiString& AString) { Write(AString.data(), static_cast<Longint>(AString.size())); }

}  // namespace vcl
