#include "containers/Kvdynhug.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "containers/kvDynarr.h"

namespace Kvdynhug {

using vcl::Byte;

TkvDynHuge::TkvDynHuge(Longint AItemSize) {
  if (AItemSize < 1 || AItemSize >= 65520) throw EDynHugeCreateError("Dynamic Array: Invalid Item Size");
  FItemSize = AItemSize;
  FStorage = std::make_unique<vcl::TMemoryStream>();
}

TkvDynHuge::~TkvDynHuge() { FItemSize = 0; }

Byte* TkvDynHuge::at(Longint Index) const {
  return static_cast<Byte*>(FStorage->Memory()) + static_cast<size_t>(Index) * static_cast<size_t>(FItemSize);
}

void TkvDynHuge::Clear() {
  if (FCount < 1) return;
  FStorage = std::make_unique<vcl::TMemoryStream>();
  FCount = 0;
  FCurrIndex = 0;
}

void TkvDynHuge::Add(const void* Item) {
  // Size and Position are 32-bit: a record that would carry the storage past them cannot be held.
  if (FStorage->Size() > INT_MAX - FItemSize) throw EDynHugeMemError("Dynamic Array: Out of resources during Add.");
  // An item that is one of our own records would be left behind when the storage grows.
  std::unique_ptr<Byte[]> aside;
  const Byte* p = static_cast<const Byte*>(Item);
  const Byte* mem = static_cast<const Byte*>(FStorage->Memory());
  if (mem && p >= mem && p < mem + FStorage->Size()) {
    aside.reset(new Byte[static_cast<size_t>(FItemSize)]);
    std::memcpy(aside.get(), p, static_cast<size_t>(FItemSize));
    p = aside.get();
  }
  FStorage->Seek(0, vcl::soFromEnd);
  Longint written;
  try {
    written = FStorage->Write(p, FItemSize);
  } catch (const vcl::EOutOfMemory&) {
    written = 0;
  }
  if (written < FItemSize) throw EDynHugeMemError("Dynamic Array: Out of resources during Add.");
  ++FCount;
}

void TkvDynHuge::Insert(Longint Index, const void* Item) {
  if (Index < 0 || Index > FCount) throw EDynHugeIndexError("Dynamic Array: Index out of bounds in Insert.");
  if (FStorage->Size() > INT_MAX - FItemSize) throw vcl::EOutOfMemory("Out of memory");
  const size_t item = static_cast<size_t>(FItemSize);
  std::unique_ptr<Byte[]> copy(new Byte[item]);
  std::memcpy(copy.get(), Item, item);  // Item may be one of our records, moved below
  FStorage->SetSize(static_cast<vcl::Int64>(FCount + 1) * FItemSize);
  std::memmove(at(Index + 1), at(Index), static_cast<size_t>(FCount - Index) * item);
  ++FCount;
  FStorage->Seek(static_cast<vcl::Int64>(Index) * FItemSize, vcl::soFromBeginning);
  FStorage->WriteBuffer(copy.get(), FItemSize);
}

void TkvDynHuge::Delete(Longint Index) {
  // An empty array has no last element to remove; left unchecked the count would go negative.
  if (Index < 0 || Index > FCount || FCount == 0) throw EDynHugeIndexError("Dynamic Array: Index out of bounds in Delete.");
  if (Index < FCount - 1) std::memmove(at(Index), at(Index + 1), static_cast<size_t>(FCount - 1 - Index) * static_cast<size_t>(FItemSize));
  --FCount;
  FStorage->SetSize(static_cast<vcl::Int64>(FCount) * FItemSize);
}

void* TkvDynHuge::GetItems(Longint Index) {
  if (Index < 0 || Index >= FCount) throw EDynHugeIndexError("Dynamic Array: Index out of bounds.");
  FStorage->Seek(static_cast<vcl::Int64>(Index) * FItemSize, vcl::soFromBeginning);
  return at(Index);
}

void* TkvDynHuge::GetItem() {
  if (FCurrIndex < 0 || FCurrIndex >= FCount) throw EDynHugeIndexError("Dynamic Array: CurrIndex out of bounds.");
  return GetItems(FCurrIndex);
}

void TkvDynHuge::checkPair(Longint I, Longint J) const {
  if (FCount == 0) throw EDynHugeIndexError("Dynamic Array: Count must be > 1");
  if (I < 0 || I > FCount - 1 || J < 0 || J > FCount - 1 || I == J)
    throw EDynHugeIndexError("Dynamic Array: Index out of Bounds.");
}

void TkvDynHuge::Shift(Longint FromIndex, Longint ToIndex) {
  checkPair(FromIndex, ToIndex);
  // What deleting at FromIndex and inserting at ToIndex gives, moving only the records between.
  const size_t item = static_cast<size_t>(FItemSize);
  std::unique_ptr<Byte[]> buf(new Byte[item]);
  std::memcpy(buf.get(), at(FromIndex), item);
  if (FromIndex < ToIndex)
    std::memmove(at(FromIndex), at(FromIndex + 1), static_cast<size_t>(ToIndex - FromIndex) * item);
  else
    std::memmove(at(ToIndex + 1), at(ToIndex), static_cast<size_t>(FromIndex - ToIndex) * item);
  std::memcpy(at(ToIndex), buf.get(), item);
  FStorage->Seek(static_cast<vcl::Int64>(ToIndex + 1) * FItemSize, vcl::soFromBeginning);
}

void TkvDynHuge::Swap(Longint I, Longint J) {
  checkPair(I, J);
  std::swap_ranges(at(I), at(I) + FItemSize, at(J));
}

void TkvDynHuge::Sort(Longint Offset, TSortType SortType) {
  if (Offset < 0 || Offset >= FItemSize) throw EDynHugeSortError("Dynamic Array: Error sorting array.");
  switch (kvDynarr::SortRecords(FStorage->Memory(), FCount, FItemSize, Offset, SortType)) {
    case kvDynarr::TSortOutcome::InvalidType: throw EDynHugeSortError("Dynamic Array: Invalid sort type");
    // A key reaching past the record would read the next record or past the storage.
    case kvDynarr::TSortOutcome::KeyOutside: throw EDynHugeSortError("Dynamic Array: Error sorting array.");
    case kvDynarr::TSortOutcome::Sorted: break;
  }
}

void TkvDynHuge::SaveToStream(vcl::TStream& Stream) { FStorage->SaveToStream(Stream); }

void TkvDynHuge::SaveToFile(const AnsiString& FileName) { FStorage->SaveToFile(FileName); }

bool TkvDynHuge::wholeRecords(vcl::TMemoryStream& Storage) const {
  const vcl::Int64 size = Storage.Size();
  return size % FItemSize == 0 && size <= INT_MAX;
}

void TkvDynHuge::take(std::unique_ptr<vcl::TMemoryStream> Storage) {
  FStorage = std::move(Storage);
  FCount = static_cast<Longint>(FStorage->Size() / FItemSize);
  FCurrIndex = 0;
}

// The loaders fill a fresh storage and take it only when it holds whole records, so a read or
// open error, or a size that is no whole number of records, leaves the array as it was.
void TkvDynHuge::LoadFromStream(vcl::TStream& Stream) {
  auto fresh = std::make_unique<vcl::TMemoryStream>();
  fresh->LoadFromStream(Stream);
  if (!wholeRecords(*fresh)) throw EDynHugeStreamError("Dynamic Array: Element size or stream invalid.");
  take(std::move(fresh));
}

void TkvDynHuge::LoadFromFile(const AnsiString& FileName) {
  auto fresh = std::make_unique<vcl::TMemoryStream>();
  fresh->LoadFromFile(FileName);
  if (!wholeRecords(*fresh)) throw EDynHugeFileError("Dynamic Array: Element size or file invalid.");
  take(std::move(fresh));
}

bool TkvDynHuge::CheckFileSize(const AnsiString& FileName) {
  auto fresh = std::make_unique<vcl::TMemoryStream>();
  fresh->LoadFromFile(FileName);
  const bool whole = fresh->Size() % FItemSize == 0;
  FStorage = std::make_unique<vcl::TMemoryStream>();
  FCount = 0;
  FCurrIndex = 0;
  return whole;
}

void TkvDynHuge::Assign(const TkvDynHuge& Source) {
  if (&Source == this) return;
  auto copy = std::make_unique<vcl::TMemoryStream>();
  if (Source.FStorage->Size() > 0) copy->WriteBuffer(Source.FStorage->Memory(), static_cast<Longint>(Source.FStorage->Size()));
  copy->SetPosition(0);
  if (!wholeRecords(*copy)) throw EDynHugeStreamError("Dynamic Array: Element size or dynarray invalid.");
  take(std::move(copy));
}

}  // namespace Kvdynhug
