#include "containers/kvDynarr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "containers/kvDynslm.h"
#include "platform/system/FloatCodec.h"

namespace kvDynarr {

using vcl::Byte;

// ---- sorting ----

namespace {

// Bubble passes compare a pair by "second less than first" and never swap equal keys, so with
// keys that are totally ordered their result is the unique stable order: any stable sort gives
// the same. Keys are pulled out with their original index and sorted on (key, index), which is a
// strict total order, so std::sort is stable in effect; the records are then permuted once.

template <typename K>
using Keyed = std::vector<std::pair<K, std::uint32_t>>;

void permute(Byte* mem, size_t item, const std::vector<std::uint32_t>& order) {
  const size_t n = order.size();
  std::unique_ptr<Byte[]> scratch(new Byte[n * item]);
  for (size_t k = 0; k < n; ++k) std::memcpy(scratch.get() + k * item, mem + order[k] * item, item);
  // Copied back rather than swapped in, so the block and any element address stay where they are.
  std::memcpy(mem, scratch.get(), n * item);
}

template <typename K>
std::vector<std::uint32_t> orderOf(const Keyed<K>& keys) {
  std::vector<std::uint32_t> order(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].second;
  return order;
}

// Integer kinds: the key, biased to unsigned, sits above the index in one 64-bit word.
template <typename T>
void sortIntegers(Byte* mem, size_t n, size_t item, size_t offset) {
  std::vector<std::uint64_t> packed(n);
  for (size_t i = 0; i < n; ++i) {
    T v;
    std::memcpy(&v, mem + i * item + offset, sizeof(T));
    std::uint64_t biased;
    if constexpr (std::is_signed_v<T>)
      biased = static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - static_cast<std::int64_t>(std::numeric_limits<T>::min()));
    else
      biased = static_cast<std::uint64_t>(v);
    packed[i] = (biased << 32) | i;
  }
  std::sort(packed.begin(), packed.end());
  std::vector<std::uint32_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<std::uint32_t>(packed[k]);
  permute(mem, item, order);
}

// A NaN key compares false with every key, so the passes never swap a pair that holds one: a NaN
// stays where it is and no key is carried across it. What the passes leave is therefore each run
// between two NaNs sorted on its own, which is what is done here, run by run.
template <typename K, typename Decode>
void sortValues(Byte* mem, size_t n, size_t item, size_t offset, Decode decode) {
  Keyed<K> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = {decode(mem + i * item + offset), static_cast<std::uint32_t>(i)};
  auto run = keys.begin();
  if constexpr (std::is_floating_point_v<K>) {
    for (auto k = keys.begin(); k != keys.end(); ++k) {
      if (!std::isnan(k->first)) continue;
      std::sort(run, k);
      run = k + 1;
    }
  }
  std::sort(run, keys.end());  // pair order: key, then index; -0 and +0 tie
  permute(mem, item, orderOf(keys));
}

// Case folding of a..z only, as the library's CompareText does; every other byte by its code.
struct FoldTable {
  Byte t[256];
  constexpr FoldTable() : t() {
    for (int c = 0; c < 256; ++c) t[c] = static_cast<Byte>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
};
constexpr FoldTable kFold;

struct Text {
  const Byte* p;
  size_t len;
};

int compareText(const Text& a, const Text& b) {
  const size_t n = std::min(a.len, b.len);
  for (size_t k = 0; k < n; ++k) {
    int d = int(kFold.t[a.p[k]]) - int(kFold.t[b.p[k]]);
    if (d != 0) return d;
  }
  return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
}

void sortTexts(Byte* mem, size_t n, size_t item, Keyed<Text>& keys) {
  std::sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) {
    int d = compareText(x.first, y.first);
    return d != 0 ? d < 0 : x.second < y.second;
  });
  (void)n;
  permute(mem, item, orderOf(keys));
}

}  // namespace

TSortOutcome SortRecords(void* Memory, Longint Count, Longint ItemSize, Longint Offset, int SortType) {
  if (Count < 2) return TSortOutcome::Sorted;
  if (SortType < stString || SortType > stPointer) return TSortOutcome::InvalidType;
  static constexpr size_t widths[] = {1, sizeof(void*), 1, 1, 1, 2, 2, 4, 4, 8, 6, 10, 1, sizeof(void*)};
  if (Offset < 0 || static_cast<size_t>(Offset) + widths[SortType] > static_cast<size_t>(ItemSize))
    return TSortOutcome::KeyOutside;
  auto* mem = static_cast<Byte*>(Memory);
  const size_t n = static_cast<size_t>(Count), item = static_cast<size_t>(ItemSize), off = static_cast<size_t>(Offset);
  switch (static_cast<TSortType>(SortType)) {
    case stString: {
      // A length byte claiming more characters than the record holds is cut at the record's end.
      const size_t room = item - off - 1;
      Keyed<Text> keys(n);
      for (size_t i = 0; i < n; ++i) {
        const Byte* k = mem + i * item + off;
        keys[i] = {{k + 1, std::min<size_t>(k[0], room)}, static_cast<std::uint32_t>(i)};
      }
      sortTexts(mem, n, item, keys);
      break;
    }
    case stPchar: {
      Keyed<Text> keys(n);
      for (size_t i = 0; i < n; ++i) {
        const char* s;
        std::memcpy(&s, mem + i * item + off, sizeof s);
        // A nil address reads as the empty string instead of faulting.
        if (!s) s = "";
        keys[i] = {{reinterpret_cast<const Byte*>(s), std::strlen(s)}, static_cast<std::uint32_t>(i)};
      }
      sortTexts(mem, n, item, keys);
      break;
    }
    case stByte:
    case stChar:
    case stBoolean: sortIntegers<std::uint8_t>(mem, n, item, off); break;
    case stShortint: sortIntegers<std::int8_t>(mem, n, item, off); break;
    case stWord: sortIntegers<std::uint16_t>(mem, n, item, off); break;
    case stSmallint: sortIntegers<std::int16_t>(mem, n, item, off); break;
    case stLongint: sortIntegers<std::int32_t>(mem, n, item, off); break;
    case stPointer:
      sortValues<std::intptr_t>(mem, n, item, off, [](const Byte* p) {
        std::intptr_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      });
      break;
    case stSingle:
      sortValues<float>(mem, n, item, off, [](const Byte* p) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
      });
      break;
    case stDouble:
      sortValues<double>(mem, n, item, off, [](const Byte* p) {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
      });
      break;
    case stReal:
      sortValues<vcl::Extended>(mem, n, item, off, [](const Byte* p) { return vcl::Real48ToExtended(p); });
      break;
    case stExtended:
      sortValues<vcl::Extended>(mem, n, item, off, [](const Byte* p) { return vcl::BytesToExtended(p); });
      break;
  }
  return TSortOutcome::Sorted;
}

// ---- TkvDynArray ----

void TkvDynArray::raiseCreateError() { throw EDynArrayCreateError("Dynamic Array: Invalid Item Size"); }
void TkvDynArray::raiseAddError() { throw EDynArrayAddError("Dynamic Array: Unable to add element."); }
void TkvDynArray::raiseAddResources() { throw EDynArrayResources("Dynamic Array: Out of resources during Add."); }

void* TkvDynArray::Insert(Longint Index, const void* Item) {
  if (FCount < 1) throw EDynArrayInsError("Dynamic Array: Unable to insert element.");
  if (Index > FCount || Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of Bounds.");
  if (!kvDynslm::InsertRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Index, Item)) throw vcl::EOutOfMemory("Out of memory");
  return FMemory;
}

void* TkvDynArray::Delete(Longint Index) {
  if (FCount < 1) throw EDynArrayDelError("Dynamic Array: Unable to delete element.");
  if (Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of Bounds.");
  kvDynslm::RemoveRecord(FMemory, FItemSize, FCount, FSize, FCapacity, Index);
  return FMemory;
}

void TkvDynArray::checkPair(Longint I, Longint J) const {
  if (I < 0 || I >= FCount || J < 0 || J >= FCount || I == J)
    throw EDynArrayIndexBounds("Dynamic Array: Index out of Bounds.");
}

void* TkvDynArray::Shift(Longint FromIndex, Longint ToIndex) {
  if (FCount < 1) throw EDynArrayShiftError("Dynamic Array: Unable to move element.");
  checkPair(FromIndex, ToIndex);
  // The same result as deleting at FromIndex and inserting at ToIndex, without two reallocations.
  const size_t item = static_cast<size_t>(FItemSize);
  std::unique_ptr<Byte[]> buf(new Byte[item]);
  Byte* from = FMemory + static_cast<size_t>(FromIndex) * item;
  Byte* to = FMemory + static_cast<size_t>(ToIndex) * item;
  std::memcpy(buf.get(), from, item);
  if (FromIndex < ToIndex)
    std::memmove(from, from + item, static_cast<size_t>(ToIndex - FromIndex) * item);
  else
    std::memmove(to + item, to, static_cast<size_t>(FromIndex - ToIndex) * item);
  std::memcpy(to, buf.get(), item);
  return FMemory;
}

void* TkvDynArray::Swap(Longint I, Longint J) {
  if (FCount < 1) throw EDynArraySwapError("Dynamic Array: Unable to swap elements.");
  checkPair(I, J);
  const size_t item = static_cast<size_t>(FItemSize);
  std::swap_ranges(FMemory + static_cast<size_t>(I) * item, FMemory + static_cast<size_t>(I + 1) * item,
                   FMemory + static_cast<size_t>(J) * item);
  return FMemory;
}

void* TkvDynArray::Sort(Word Offset, TSortType SortType) {
  if (Offset >= FItemSize) throw EDynArraySortError("Dynamic Array: Error sorting array.");
  switch (SortRecords(FMemory, FCount, FItemSize, Offset, SortType)) {
    case TSortOutcome::InvalidType: throw EDynArraySortError("Dynamic Array: Invalid sort type");
    // A key reaching past the record would read the next record or past the block.
    case TSortOutcome::KeyOutside: throw EDynArraySortError("Dynamic Array: Error sorting array.");
    case TSortOutcome::Sorted: break;
  }
  return FMemory;
}

void* TkvDynArray::SaveToStream(vcl::TStream& Stream) {
  if (FCount > 0) Stream.WriteBuffer(FMemory, FSize);
  return FMemory;
}

void* TkvDynArray::LoadFromStream(vcl::TStream& Stream) {
  if (FItemSize < 1) throw EDynArrayFileError("Dynamic Array: Element size unknown.");
  const vcl::Int64 total = Stream.Size();
  const vcl::Int64 rest = total % FItemSize;
  if (rest > 0) throw EDynArrayFileError("Dynamic Array: Invalid Element Size.\rDiff: " + vcl::IntToStr(rest));
  if (total > INT_MAX) throw EDynArrayResources("Dynamic Array: Out of resources during Add.");
  // Whole records in chunks into a fresh block; the block grows to the records actually read,
  // never to what the stream merely claims. The records are replaced only once all are read, so
  // a load that raises leaves the array as it was.
  const size_t item = static_cast<size_t>(FItemSize);
  const size_t chunk = std::max<size_t>(1, (size_t{1} << 16) / item) * item;
  std::unique_ptr<Byte, decltype(&std::free)> fresh(nullptr, &std::free);
  size_t size = 0, left = static_cast<size_t>(total);
  while (left > 0) {
    const size_t want = std::min(chunk, left);
    void* block = std::realloc(fresh.get(), size + want);
    if (!block) throw EDynArrayResources("Dynamic Array: Out of resources during Add.");
    (void)fresh.release();
    fresh.reset(static_cast<Byte*>(block));
    const Longint got = Stream.Read(fresh.get() + size, static_cast<Longint>(want));
    if (got < 0 || static_cast<size_t>(got) < want) throw vcl::EReadError("Stream read error");
    size += want;
    left -= want;
  }
  release();
  FMemory = fresh.release();
  FSize = static_cast<Longint>(size);
  FCount = FSize / FItemSize;
  FCapacity = FSize;
  return FMemory;
}

void* TkvDynArray::SaveToFile(const AnsiString& FileName) {
  kvDynslm::RaiseOnRecordFileCheck<EDynArrayFileError>(kvDynslm::WriteRecordFile(FileName, FMemory, FSize));
  return FMemory;
}

// Replaces the records only once the new ones are all read, and without Clear, which would also
// reset CurrIndex.
void* TkvDynArray::LoadFromFile(const AnsiString& FileName) {
  kvDynslm::RaiseOnRecordFileCheck<EDynArrayFileError>(kvDynslm::CheckRecordFile(FileName, FItemSize));
  Byte* block = nullptr;
  Longint bytes = 0;
  kvDynslm::ReadRecordFile(FileName, FItemSize, block, bytes);
  release();
  FMemory = block;
  FSize = bytes;
  FCount = FSize / FItemSize;
  FCapacity = FSize;
  return FMemory;
}

void* TkvDynArray::Assign(const TkvDynArray& Source) {
  if (Source.FItemSize != FItemSize) throw EDynArrayAssignError("Dynamic Array: Arrays not compatible for Assign.");
  if (&Source == this) return FMemory;
  Byte* block = nullptr;
  if (Source.FSize > 0) {
    block = static_cast<Byte*>(std::malloc(static_cast<size_t>(Source.FSize)));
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

void* TkvDynArray::GetItems(Longint Index) const {
  if (Index > FCount - 1 || Index < 0) throw EDynArrayIndexBounds("Dynamic Array: Index out of bounds.");
  return FMemory + static_cast<size_t>(Index) * static_cast<size_t>(FItemSize);
}

void* TkvDynArray::GetItem() const {
  if (FCurrIndex < 0 || FCurrIndex > FCount - 1) throw EDynArrayIndexBounds("Dynamic Array: CurrIndex out of bounds.");
  return GetItems(FCurrIndex);
}

// ---- TkvDynArray2 ----

namespace {
[[noreturn]] void listError(Longint Index) { throw vcl::EListError("List index out of bounds (" + vcl::IntToStr(Index) + ")"); }
}  // namespace

TkvDynArray2::TkvDynArray2(Longint AColumns, Longint AItemSize) : FItemSize(AItemSize) { SetColumns(AColumns); }

TkvDynArray2::~TkvDynArray2() = default;

TkvDynArray& TkvDynArray2::column(Longint Column) const {
  if (Column < 0 || Column >= static_cast<Longint>(FList.size())) listError(Column);
  return *FList[static_cast<size_t>(Column)];
}

void TkvDynArray2::Clear() {
  for (auto& c : FList) c->Clear();
}

void* TkvDynArray2::Add(Longint Column, const void* Item) { return column(Column).Add(Item); }

void* TkvDynArray2::Delete(Longint Column, Longint Index) { return column(Column).Delete(Index); }

void* TkvDynArray2::GetItems(Longint Column, Longint Index) const { return column(Column).GetItems(Index); }

TkvDynArray* TkvDynArray2::GetDyn(Longint Column) const { return &column(Column); }

void TkvDynArray2::SetColumns(Longint NewColumns) {
  if (NewColumns < 0) listError(NewColumns);
  // New columns are made first, so a failure (an invalid element size) leaves the old set.
  std::vector<std::unique_ptr<TkvDynArray>> added;
  for (Longint c = static_cast<Longint>(FList.size()); c < NewColumns; ++c) added.push_back(std::make_unique<TkvDynArray>(FItemSize));
  while (static_cast<Longint>(FList.size()) > NewColumns) FList.pop_back();
  for (auto& a : added) FList.push_back(std::move(a));
  FColumns = NewColumns;
}

}  // namespace kvDynarr
