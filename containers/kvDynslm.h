// The compact growable array that the form documents, the list controls and the form resizer keep
// their tables in: fixed-size byte records in one block that is always exactly as large as its
// elements, saved to and loaded from files as raw records with no header.
#pragma once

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
  explicit TkvDynArray(Longint AItemSize);
  ~TkvDynArray() override;
  TkvDynArray(const TkvDynArray&) = delete;
  TkvDynArray& operator=(const TkvDynArray&) = delete;

  void Clear();
  void* Add(const void* Item);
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
  void release();
  vcl::Byte* FMemory = nullptr;
  Longint FItemSize = 0;
  Longint FCount = 0;
  Longint FSize = 0;
};

// ---- the exact-fit record block steps shared by the arrays of this format ----
// The checks and their messages stay with each array; these steps only move bytes.

// Grows the block by one record at Index (0 .. Count) holding a copy of Item, which may be one of
// the block's own records. False, with nothing changed, when the block would pass 2 GiB or the
// allocator refuses.
bool InsertRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint Index,
                  const void* Item);
// Removes the record at Index (0 .. Count - 1; an index past the end removes the last record); the
// block is freed when the last record goes.
void RemoveRecord(vcl::Byte*& Memory, Longint ItemSize, Longint& Count, Longint& Size, Longint Index);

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
// stream's write error rather than leaving a truncated file that looks saved.
TRecordFileCheck WriteRecordFile(const AnsiString& FileName, const void* Block, Longint Bytes);

// Whether records of ItemSize can be loaded from the file: SizeUnknown, Missing, or Ok.
TRecordFileCheck CheckRecordFile(const AnsiString& FileName, Longint ItemSize);

// Reads the whole records of ItemSize bytes that a file holds into a block from std::malloc of
// exactly their size (nullptr when there are none), reading until the file really ends and
// ignoring a trailing partial record. False when the file cannot be opened (no records then).
// Block and Bytes are set to empty first, so an array that passes its own fields and raises on
// the way (a file beyond 2 GiB raises EOutOfMemory) is left empty and consistent.
bool ReadRecordFile(const AnsiString& FileName, Longint ItemSize, vcl::Byte*& Block, Longint& Bytes);

}  // namespace kvDynslm
