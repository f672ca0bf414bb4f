// The compact growable array that the form documents, the list controls and the form resizer keep
// their tables in: fixed-size byte records in one block, saved to and loaded from files as raw
// records with no header. The block grows geometrically, so Size (Count records) may be less
// than what is allocated; nothing outside the array sees the spare room.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/system/SysUtils.h"

namespace kvDynslm {

using vcl::AnsiString;
using vcl::Exception;
using vcl::Longint;

VCL_DECLARE_EXCEPTION(EDynArrayException, Exception);
VCL_DECLARE_EXCEPTION(EDynArrayCreateError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayIndexBounds, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayResources, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayFileError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayAddError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayInsError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayDelError, EDynArrayException);

// ---- the record block steps shared by the arrays of this format ----
// The checks and their messages stay with each array; these steps only move bytes. Size is the
// bytes of the Count records, Capacity the bytes allocated (0 with no block), always a whole
// number of records. Appending is written in line: with the array a local object, the compiler
// then keeps its counters in registers through a run of adds.

// Makes room for one more record in a full block: doubles it, or failing that grows it by one
// record, never past the 2 GiB that Size counts. Returns Item, moved along with the block when it
// was one of the block's own records; nullptr, with nothing changed, when no room can be had.
inline const void* GrowForRecord(vcl::Byte*& Memory, Longint ItemSize, Longint Size, Longint& Capacity,
                                 const void* Item) {
  const vcl::Int64 limit = INT_MAX / ItemSize * static_cast<vcl::Int64>(ItemSize);
  if (Size >= limit) return nullptr;
  const auto* p = static_cast<const vcl::Byte*>(Item);
  const bool inside = Memory && p >= Memory && p < Memory + Size;
  const std::ptrdiff_t offset = inside ? p - Memory : 0;
  vcl::Int64 want = std::max<vcl::Int64>(static_cast<vcl::Int64>(Capacity) * 2, 4 * static_cast<vcl::Int64>(ItemSize));
  want = std::min(want, limit);
  void* block = std::realloc(Memory, static_cast<size_t>(want));
  if (!block) {
    want = Size + ItemSize;
    block = std::realloc(Memory, static_cast<size_t>(want));
    if (!block) return nullptr;
  }
  Memory = static_cast<vcl::Byte*>(block);
  Capacity = static_cast<Longint>(want);
  return inside ? Memory + offset : Item;
}

void CopyRecord(vcl::Byte* To, const void* From, Longint ItemSize);

// Appends a copy of Item (which may be one of the block's own records), growing a full block.
// False, with nothing changed, when no room can be had.
inline bool AppendRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint& Capacity,
                         const void* Item) {
  if (Size >= Capacity) [[unlikely]] {
    Item = GrowForRecord(Memory, ItemSize, Size, Capacity, Item);
    if (!Item) return false;
  }
  vcl::Byte* at = Memory + Size;
  const auto* from = static_cast<const vcl::Byte*>(Item);
  // Small records (check states, flags, numbers) are copied without a call.
  if (ItemSize == 1) {
    *at = *from;
  } else if (ItemSize <= 16) {
    for (Longint k = 0; k < ItemSize; ++k) at[k] = from[k];
  } else {
    CopyRecord(at, Item, ItemSize);
  }
  ++Count;
  Size += ItemSize;
  return true;
}

// Adds one record at Index (0 .. Count) holding a copy of Item, which may be one of the block's
// own records. False, with nothing changed, when the records would pass 2 GiB or the allocator
// refuses.
bool InsertRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint& Capacity,
                  Longint Index, const void* Item);
// Removes the record at Index (0 .. Count - 1; an index past the end removes the last record); the
// block shrinks when mostly unused and is freed when the last record goes.
void RemoveRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint& Capacity,
                  Longint Index);

// The failures of the in-line steps, raised out of line.
[[noreturn]] void RaiseCreateError();
[[noreturn]] void RaiseAddError();
[[noreturn]] void RaiseAddResources();

// Elements are opaque records of ItemSize bytes passed by address and copied byte for byte. The
// operations that change or persist the array return Memory() afterwards (nullptr when empty).
// An address from GetItems stays valid until the next operation that changes Count.
//
// The users of this array address it with 16-bit signed indices, so tables of more than 32767
// elements are outside what they can reach; the array itself stays correct beyond that.
class TkvDynArray : public vcl::TObject {
  VCL_CLASS(TkvDynArray, vcl::TObject)
 public:
  // ItemSize 1 .. 65519, else EDynArrayCreateError.
  explicit TkvDynArray(Longint AItemSize) {
    if (AItemSize < 1 || AItemSize >= 65520) RaiseCreateError();
    FItemSize = AItemSize;
  }
  ~TkvDynArray() override {
    Clear();
    FItemSize = 0;
  }
  TkvDynArray(const TkvDynArray&) = delete;
  TkvDynArray& operator=(const TkvDynArray&) = delete;

  void Clear() {
    if (FCount > 0) release();
  }
  void* Add(const void* Item) {
    if (FItemSize < 1) RaiseAddError();
    if (!AppendRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Item)) RaiseAddResources();
    return FMemory;
  }
  // Index 0 .. Count; an empty array takes no Insert (use Add).
  void* Insert(Longint Index, const void* Item);
  // An index at or beyond the last element removes the last element.
  void* Delete(Longint Index);
  void* SaveToFile(const AnsiString& FileName);
  // Reads whole records until the file ends; a trailing partial record is ignored.
  void* LoadFromFile(const AnsiString& FileName);
  void* GetItems(Longint Index) const;
  void* Items(Longint Index) const { return GetItems(Index); }
  void* Assign(const TkvDynArray& Source);

  Longint Count() const { return FCount; }
  Longint ItemSize() const { return FItemSize; }
  Longint Size() const { return FSize; }
  void* Memory() const { return FMemory; }

 private:
  void release() {
    std::free(FMemory);
    FMemory = nullptr;
    FCount = 0;
    FSize = 0;
    FCapacity = 0;
  }
  vcl::Byte* FMemory = nullptr;
  Longint FItemSize = 0;
  Longint FCount = 0;
  Longint FSize = 0;
  Longint FCapacity = 0;  // bytes allocated, at least FSize
};

// ---- the raw-record file steps shared by the arrays of this format ----
// Each array raises its own unit's exception class for a refused step, with the one message of
// that step (RaiseOnRecordFileCheck), so every array reports the same failure the same way.

enum class TRecordFileCheck { Ok, NoElements, CannotCreate, SizeUnknown, Missing };

// The message of a refused step ("Dynamic Array: ..."); empty for Ok.
const char* RecordFileMessage(TRecordFileCheck Check);

template <class EFileError>
void RaiseOnRecordFileCheck(TRecordFileCheck Check) {
  if (Check != TRecordFileCheck::Ok) throw EFileError(RecordFileMessage(Check));
}

// Replaces the file by the Bytes of Block: NoElements when there are none (the file system is
// not touched), CannotCreate when the file cannot be made. A short write (disk full) raises the
// stream's write error and leaves the previous file as it was.
TRecordFileCheck WriteRecordFile(const AnsiString& FileName, const void* Block, Longint Bytes);

// Whether records of ItemSize can be loaded from the file: SizeUnknown, Missing, or Ok.
TRecordFileCheck CheckRecordFile(const AnsiString& FileName, Longint ItemSize);

// Reads the whole records of ItemSize bytes that a file holds into a block from std::malloc of
// exactly their size (nullptr when there are none), reading until the file really ends and
// ignoring a trailing partial record. Block and Bytes are set only when it returns: a file that
// cannot be opened raises EFOpenError 'Cannot open file "NAME". REASON', one beyond 2 GiB
// EOutOfMemory, and the caller's records stay as they were.
void ReadRecordFile(const AnsiString& FileName, Longint ItemSize, vcl::Byte*& Block, Longint& Bytes);

}  // namespace kvDynslm
