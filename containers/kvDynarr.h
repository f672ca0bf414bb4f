// The extended growable array: the compact array's records and raw-record files, plus a
// current index, moving and swapping, an in-place sort keyed on a field of each record, and
// persistence to any stream; and TkvDynArray2, a fixed number of such arrays used as columns.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "containers/kvDynslm.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/system/SysUtils.h"

namespace kvDynarr {

using vcl::AnsiString;
using vcl::Exception;
using vcl::Longint;
using vcl::Word;

VCL_DECLARE_EXCEPTION(EDynArrayException, Exception);
VCL_DECLARE_EXCEPTION(EDynArrayCreateError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayIndexBounds, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayResources, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayFileError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayAddError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayDelError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayInsError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayShiftError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArraySwapError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArraySortError, EDynArrayException);
VCL_DECLARE_EXCEPTION(EDynArrayAssignError, EDynArrayException);
// For callers that validate their own indices; the array raises none.
VCL_DECLARE_EXCEPTION(EDynArrayIndexError, EDynArrayException);

// Key kinds of Sort. Numbers are little-endian as they lie in the record. stString is a length
// byte and up to 255 characters, stPchar the address of a zero-terminated string; both compare
// ignoring the case of a..z only. stReal is the 6-byte real, stExtended the 10-byte x87 value.
// stPchar and stPointer keys are native pointers: 8 bytes on a 64-bit host, and stPointer
// compares them as signed integers of that width.
enum TSortType : int {
  stString, stPchar, stByte, stChar, stShortint, stWord, stSmallint, stLongint,
  stSingle, stDouble, stReal, stExtended, stBoolean, stPointer
};

// Sorts Count records of ItemSize bytes in place, ascending by the key at Offset, keeping equal
// keys in their order: the same result as Count bubble passes that swap a pair when the second
// key is less than the first; a NaN key never moves and no key passes it. Checks nothing but the
// kind and that the key lies inside the record, and changes nothing when either fails. Shared
// with the huge array, whose sort follows the same rules.
enum class TSortOutcome { Sorted, InvalidType, KeyOutside };
TSortOutcome SortRecords(void* Memory, Longint Count, Longint ItemSize, Longint Offset, int SortType);

// Records of ItemSize bytes passed by address and copied byte for byte; the operations that
// change or persist the array return Memory() afterwards (nullptr when empty). Storage grows
// like the compact array's, and files are the same raw records, so files of either load into the
// other when the element sizes match.
class TkvDynArray : public vcl::TObject {
  VCL_CLASS(TkvDynArray, vcl::TObject)
 public:
  // ItemSize 1 .. 65519, else EDynArrayCreateError. The steps a run of adds takes are in line, as
  // the compact array's are.
  explicit TkvDynArray(Longint AItemSize) {
    if (AItemSize < 1 || AItemSize >= 65520) raiseCreateError();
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
    FCurrIndex = 0;
  }
  void* Add(const void* Item) {
    if (FItemSize < 1) raiseAddError();
    if (!kvDynslm::AppendRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Item)) raiseAddResources();
    return FMemory;
  }
  void* Insert(Longint Index, const void* Item);
  void* Delete(Longint Index);
  // Moves element FromIndex so that it ends at ToIndex.
  void* Shift(Longint FromIndex, Longint ToIndex);
  void* Swap(Longint I, Longint J);
  void* Sort(Word Offset, TSortType SortType);
  void* SaveToStream(vcl::TStream& Stream);
  // The record count comes from the stream's total size, which must be a whole number of records.
  void* LoadFromStream(vcl::TStream& Stream);
  void* SaveToFile(const AnsiString& FileName);
  void* LoadFromFile(const AnsiString& FileName);
  void* Assign(const TkvDynArray& Source);
  void* GetItems(Longint Index) const;
  void* GetItem() const;

  void* Items(Longint Index) const { return GetItems(Index); }
  void* Item() const { return GetItem(); }
  Longint CurrIndex() const { return FCurrIndex; }
  void SetCurrIndex(Longint Value) { FCurrIndex = Value; }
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
  [[noreturn]] static void raiseCreateError();
  [[noreturn]] static void raiseAddError();
  [[noreturn]] static void raiseAddResources();
  void checkPair(Longint I, Longint J) const;
  vcl::Byte* FMemory = nullptr;
  Longint FItemSize = 0;
  Longint FCount = 0;
  Longint FSize = 0;
  Longint FCapacity = 0;  // bytes allocated, at least FSize
  Longint FCurrIndex = 0;
};

// Columns arrays of one element size. A column number outside 0 .. Columns-1 raises the list
// error EListError "List index out of bounds (N)".
class TkvDynArray2 : public vcl::TObject {
  VCL_CLASS(TkvDynArray2, vcl::TObject)
 public:
  TkvDynArray2(Longint AColumns, Longint AItemSize);
  ~TkvDynArray2() override;

  void Clear();
  void* Add(Longint Column, const void* Item);
  void* Delete(Longint Column, Longint Index);
  void* GetItems(Longint Column, Longint Index) const;
  // Lends the column's array; it stays owned by this object.
  TkvDynArray* GetDyn(Longint Column) const;
  void SetColumns(Longint NewColumns);

  void* Items(Longint Column, Longint Index) const { return GetItems(Column, Index); }
  TkvDynArray* Dyn(Longint Column) const { return GetDyn(Column); }
  Longint Columns() const { return FColumns; }
  Longint ItemSize() const { return FItemSize; }

 private:
  TkvDynArray& column(Longint Column) const;
  Longint FColumns = 0;
  Longint FItemSize = 0;
  std::vector<std::unique_ptr<TkvDynArray>> FList;
};

}  // namespace kvDynarr
