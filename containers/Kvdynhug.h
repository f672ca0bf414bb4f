// The huge growable array: fixed-size records kept in a memory stream that grows by blocks, so
// appends are cheap and the count is a full 32-bit value; the extended array's moving, swapping
// and keyed sort, and whole-array persistence in the same raw-record format.
#pragma once

#include <memory>

#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/system/SysUtils.h"

namespace Kvdynhug {

using vcl::AnsiString;
using vcl::Exception;
using vcl::Longint;

VCL_DECLARE_EXCEPTION(EDynHugeException, Exception);
VCL_DECLARE_EXCEPTION(EDynHugeCreateError, EDynHugeException);
VCL_DECLARE_EXCEPTION(EDynHugeMemError, EDynHugeException);
VCL_DECLARE_EXCEPTION(EDynHugeIndexError, EDynHugeException);
VCL_DECLARE_EXCEPTION(EDynHugeFileError, EDynHugeException);
VCL_DECLARE_EXCEPTION(EDynHugeStreamError, EDynHugeException);
// For callers; no operation raises it.
VCL_DECLARE_EXCEPTION(EDynHugeAssignError, EDynHugeException);
VCL_DECLARE_EXCEPTION(EDynHugeSortError, EDynHugeException);

// The key kinds of Sort, compared as the extended array compares them (kvDynarr::TSortType):
// stPchar and stPointer keys are native pointers, 8 bytes on a 64-bit host.
enum TSortType : int {
  stString, stPchar, stByte, stChar, stShortint, stWord, stSmallint, stLongint,
  stSingle, stDouble, stReal, stExtended, stBoolean, stPointer
};

// Records of ItemSize bytes passed by address and copied byte for byte. Element addresses (from
// GetItems, GetItem, GetMemory) stay valid until the next operation that changes the size.
class TkvDynHuge : public vcl::TObject {
  VCL_CLASS(TkvDynHuge, vcl::TObject)
 public:
  explicit TkvDynHuge(Longint AItemSize);
  ~TkvDynHuge() override;
  TkvDynHuge(const TkvDynHuge&) = delete;
  TkvDynHuge& operator=(const TkvDynHuge&) = delete;

  void Clear();
  void Add(const void* Item);
  // Index 0 .. Count; an empty array accepts Insert(0) like Add.
  void Insert(Longint Index, const void* Item);
  // Index Count-1 and Count both remove the last element.
  void Delete(Longint Index);
  void Shift(Longint FromIndex, Longint ToIndex);
  void Swap(Longint I, Longint J);
  void Sort(Longint Offset, TSortType SortType);
  void* GetItems(Longint Index);
  void* GetItem();
  // The loaders take every byte of the source and raise when it is not a whole number of
  // records; the array then keeps the records it had, as it does when the source cannot be read.
  void SaveToStream(vcl::TStream& Stream);
  void LoadFromStream(vcl::TStream& Stream);
  void SaveToFile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName);
  // Whether the file holds a whole number of records; empties the array either way.
  bool CheckFileSize(const AnsiString& FileName);
  void Assign(const TkvDynHuge& Source);

  Longint GetSize() const { return static_cast<Longint>(FStorage->Size()); }
  void* GetMemory() const { return FStorage->Size() > 0 ? FStorage->Memory() : nullptr; }
  Longint GetPosition() const { return static_cast<Longint>(FStorage->Position()); }
  Longint Size() const { return GetSize(); }
  void* Memory() const { return GetMemory(); }
  Longint Position() const { return GetPosition(); }
  void* Items(Longint Index) { return GetItems(Index); }
  void* Item() { return GetItem(); }
  Longint Count() const { return FCount; }
  Longint ItemSize() const { return FItemSize; }
  Longint CurrIndex() const { return FCurrIndex; }
  void SetCurrIndex(Longint Value) { FCurrIndex = Value; }

 private:
  void checkPair(Longint I, Longint J) const;
  // Whether a storage holds a whole number of records that Count can reach.
  bool wholeRecords(vcl::TMemoryStream& Storage) const;
  // Makes Storage the array's records, CurrIndex at the first.
  void take(std::unique_ptr<vcl::TMemoryStream> Storage);
  vcl::Byte* at(Longint Index) const;
  Longint FItemSize = 0;
  Longint FCount = 0;
  Longint FCurrIndex = 0;
  std::unique_ptr<vcl::TMemoryStream> FStorage;
};

}  // namespace Kvdynhug
