#include "containers/kvDynslm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/classes/Streams.h"

namespace kvDynslm {

namespace {

// Reads up to Count bytes, retrying interrupted and partial reads; stops at the end of the file or
// on an error, so the caller sees exactly the bytes that exist.
size_t readFully(int fd, void* buf, size_t count) {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < count) {
    ssize_t n = ::read(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

namespace {

// Reallocates the block to Bytes (> 0); false, with the block unchanged, when the allocator refuses.
bool resizeBlock(vcl::Byte*& Memory, Longint& Capacity, Longint Bytes) {
  void* block = std::realloc(Memory, static_cast<size_t>(Bytes));
  if (!block) return false;
  Memory = static_cast<vcl::Byte*>(block);
  Capacity = Bytes;
  return true;
}

}  // namespace

void CopyRecord(vcl::Byte* To, const void* From, Longint ItemSize) {
  std::memmove(To, From, static_cast<size_t>(ItemSize));
}

void RaiseCreateError() { throw EDynArrayCreateError("Dynamic Array: Invalid Item Size"); }
void RaiseAddError() { throw EDynArrayAddError("Dynamic Array: Unable to add element."); }
void RaiseAddResources() { throw EDynArrayResources("Dynamic Array: Out of resources during Add."); }

bool InsertRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint& Capacity,
                  Longint Index, const void* Item) {
  if (Index == Count) return AppendRecord(Memory, ItemSize, Count, Size, Capacity, Item);
  const size_t item = static_cast<size_t>(ItemSize);
  // An item that is one of our own records would be moved by the step; it is copied aside first.
  std::unique_ptr<vcl::Byte[]> aside;
  const auto* p = static_cast<const vcl::Byte*>(Item);
  if (Memory && p >= Memory && p < Memory + Size) {
    aside.reset(new vcl::Byte[item]);
    std::memcpy(aside.get(), p, item);
    Item = aside.get();
  }
  if (Size >= Capacity && !GrowForRecord(Memory, ItemSize, Size, Capacity, Item)) return false;
  vcl::Byte* at = Memory + static_cast<size_t>(Index) * item;
  std::memmove(at + item, at, static_cast<size_t>(Count - Index) * item);
  std::memcpy(at, Item, item);
  ++Count;
  Size += ItemSize;
  return true;
}

void RemoveRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint& Capacity,
                  Longint Index) {
  const size_t item = static_cast<size_t>(ItemSize);
  if (Index < Count - 1) {
    vcl::Byte* at = Memory + static_cast<size_t>(Index) * item;
    std::memmove(at, at + item, static_cast<size_t>(Count - 1 - Index) * item);
  }
  if (Count == 1) {
    std::free(Memory);
    Memory = nullptr;
    Count = 0;
    Size = 0;
    Capacity = 0;
    return;
  }
  --Count;
  Size -= ItemSize;
  // Give memory back once three quarters of the block are unused, keeping room to grow again.
  // Shrinking cannot fail on any allocator we know; the old block stays if it does.
  if (Size <= Capacity / 4) resizeBlock(Memory, Capacity, Size * 2);
}

void* TkvDynArray::Insert(Longint Index, const void* Item) {
  if (FCount < 1) throw EDynArrayInsError("Dynamic Array: Unable to insert element.");
  if (Index > FCount || Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of Bounds.");
  if (!InsertRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Index, Item)) throw vcl::EOutOfMemory("Out of memory");
  return FMemory;
}

void* TkvDynArray::Delete(Longint Index) {
  if (FCount < 1) throw EDynArrayDelError("Dynamic Array: Unable to delete element.");
  if (Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of Bounds.");
  RemoveRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Index);
  return FMemory;
}

void* TkvDynArray::GetItems(Longint Index) const {
  if (Index > FCount - 1 || Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of bounds.");
  return FMemory + static_cast<size_t>(Index) * static_cast<size_t>(FItemSize);
}

void* TkvDynArray::Assign(const TkvDynArray& Source) {
  if (Source.FItemSize != FItemSize) throw EDynArrayException("Dynamic Array: Arrays not compatible for Assign.");
  if (&Source == this) return FMemory;
  vcl::Byte* block = nullptr;
  if (Source.FSize > 0) {
    block = static_cast<vcl::Byte*>(std::malloc(static_cast<size_t>(Source.FSize)));
    if (!block) throw vcl::EOutOfMemory("Out of memory");
    std::memcpy(block, Source.FMemory, static_cast<size_t>(Source.FSize));
  }
  release();
  FMemory = block;
  FCount = Source.FCount;
  FSize = Source.FSize;
  FCapacity = Source.FSize;
  return FMemory;
}

void* TkvDynArray::SaveToFile(const AnsiString& FileName) {
  RaiseOnRecordFileCheck<EDynArrayFileError>(WriteRecordFile(FileName, FMemory, FSize));
  return FMemory;
}

void* TkvDynArray::LoadFromFile(const AnsiString& FileName) {
  RaiseOnRecordFileCheck<EDynArrayFileError>(CheckRecordFile(FileName, FItemSize));
  // The records are replaced only once the new ones are all read.
  vcl::Byte* block = nullptr;
  Longint bytes = 0;
  ReadRecordFile(FileName, FItemSize, block, bytes);
  release();
  FMemory = block;
  FSize = bytes;
  FCount = FSize / FItemSize;
  FCapacity = FSize;
  return FMemory;
}

const char* RecordFileMessage(TRecordFileCheck Check) {
  switch (Check) {
    case TRecordFileCheck::NoElements: return "Dynamic Array: No elements to save.";
    case TRecordFileCheck::CannotCreate: return "Dynamic Array: Unable to create file.";
    case TRecordFileCheck::SizeUnknown: return "Dynamic Array: Element size unknown.";
    case TRecordFileCheck::Missing: return "Dynamic Array: File does not exist.";
    case TRecordFileCheck::Ok: break;
  }
  return "";
}

TRecordFileCheck WriteRecordFile(const AnsiString& FileName, const void* Block, Longint Bytes) {
  if (Bytes < 1) return TRecordFileCheck::NoElements;
  std::unique_ptr<vcl::TFileReplaceStream> file;
  try {
    file = std::make_unique<vcl::TFileReplaceStream>(FileName);
  } catch (const vcl::EFCreateError&) {
    return TRecordFileCheck::CannotCreate;
  }
  // The previous file stays until every record is on disk.
  file->WriteBuffer(Block, Bytes);
  file->Commit();
  return TRecordFileCheck::Ok;
}

TRecordFileCheck CheckRecordFile(const AnsiString& FileName, Longint ItemSize) {
  if (ItemSize < 1) return TRecordFileCheck::SizeUnknown;
  if (!vcl::FileExists(FileName)) return TRecordFileCheck::Missing;
  return TRecordFileCheck::Ok;
}

void ReadRecordFile(const AnsiString& FileName, Longint ItemSize, vcl::Byte*& Block, Longint& Bytes) {
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw vcl::EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
  struct stat st {};
  const size_t item = static_cast<size_t>(ItemSize);
  const size_t limit = static_cast<size_t>(INT_MAX) / item * item;
  // The reported size is only a first guess (files in /proc report 0, a file may change under
  // us): read until the end actually comes, then keep the whole records that were read.
  size_t cap = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) cap = static_cast<size_t>(st.st_size) + 1;
  if (cap < 4096) cap = 4096;
  vcl::Byte* block = nullptr;
  size_t got = 0;
  for (;;) {
    if (got == cap) cap += cap / 2;
    if (cap > limit + 1) cap = limit + 1;
    void* bigger = got > limit ? nullptr : std::realloc(block, cap);
    if (!bigger) {
      std::free(block);
      ::close(fd);
      throw vcl::EOutOfMemory("Out of memory");
    }
    block = static_cast<vcl::Byte*>(bigger);
    got += readFully(fd, block + got, cap - got);
    if (got < cap) break;
  }
  ::close(fd);
  got = got / item * item;
  if (got == 0) {
    std::free(block);
    block = nullptr;
  } else if (void* exact = std::realloc(block, got)) {
    block = static_cast<vcl::Byte*>(exact);
  }
  Block = block;
  Bytes = static_cast<Longint>(got);
}

}  // namespace kvDynslm
