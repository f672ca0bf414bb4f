// The extended array: its own operations, the raw-record format shared with the compact array,
// and the keyed sort checked against a plain implementation of the bubble passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"
#include "platform/system/FloatCodec.h"

using namespace kvDynarr;
using vcl::Byte;

namespace {

// The prefix and the process id keep these files apart from those of other test programs and of
// parallel runs.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kvDynarr_" + std::to_string(::getpid()) + "_" + name)).string();
}

template <typename E, typename F>
void expectRaise(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// An array without records yields an empty string and its Memory is not read. Size counts bytes,
// so records holding zero bytes are copied whole.
std::string bytesOf(const TkvDynArray& a) {
  return a.Count() ? std::string(static_cast<const char*>(a.Memory()), static_cast<size_t>(a.Size())) : std::string();
}

TkvDynArray& fillChars(TkvDynArray& a, const std::string& chars) {
  for (char c : chars) a.Add(&c);
  return a;
}

// ---- the reference: the bubble passes exactly as they are described, on raw records ----

int foldCompare(const std::string& a, const std::string& b) {
  // Folding goes to upper case and covers just the ASCII letters. The direction matters for the
  // characters between 'Z' and 'a': '_' is 0x5F and so sorts after 'B' (0x42), but it would sort
  // before 'b' (0x62) if the letters were folded down. Bytes such as 0xE9 and 0xC9 stay different.
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  return fold(a).compare(fold(b));  // char_traits<char> compares as unsigned char
}

// The keys start at offset 3 of records packed without gaps, so they are generally unaligned.
// Copying the bytes out avoids reading through a misaligned pointer.
template <typename T>
T load(const Byte* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The later record comes first in the parameters: the result is true when b must move in front of
// a. Equal keys give false, which keeps their order and makes the passes stable. A NaN on either
// side also gives false, so no swap takes place across it. The room is the number of bytes from
// the key to the end of the record.
bool referenceLess(const Byte* b, const Byte* a, TSortType t, size_t room) {
  switch (t) {
    case stString: {
      // The length byte is capped by what is left of the record: with a room of 3 and a length
      // byte of 200, two characters are compared.
      auto text = [&](const Byte* k) { return std::string(reinterpret_cast<const char*>(k + 1), std::min<size_t>(k[0], room - 1)); };
      return foldCompare(text(a), text(b)) > 0;
    }
    case stPchar: {
      auto text = [](const Byte* k) {
        // A null pointer compares like an empty string, so the two tie.
        const char* s = load<const char*>(k);
        return std::string(s ? s : "");
      };
      return foldCompare(text(a), text(b)) > 0;
    }
    // These three kinds compare as unsigned bytes, so 0xFF comes last, whereas as a short integer
    // it is -1.
    case stByte: case stChar: case stBoolean: return load<std::uint8_t>(b) < load<std::uint8_t>(a);
    case stShortint: return load<std::int8_t>(b) < load<std::int8_t>(a);
    case stWord: return load<std::uint16_t>(b) < load<std::uint16_t>(a);
    case stSmallint: return load<std::int16_t>(b) < load<std::int16_t>(a);
    case stLongint: return load<std::int32_t>(b) < load<std::int32_t>(a);
    case stSingle: return load<float>(b) < load<float>(a);
    case stDouble: return load<double>(b) < load<double>(a);
    // The 6-byte and 10-byte formats are decoded by the codec before comparing, since their raw
    // bytes do not sort in numeric order.
    case stReal: return vcl::Real48ToExtended(b) < vcl::Real48ToExtended(a);
    case stExtended: return vcl::BytesToExtended(b) < vcl::BytesToExtended(a);
    case stPointer: return load<std::int64_t>(b) < load<std::int64_t>(a);
  }
  return false;
}

// Runs n full passes over all neighbouring pairs, without stopping early. The exact sequence
// matters once NaN keys occur, because they have no consistent order: 3, NaN, 1 stays as it is,
// since neither neighbouring pair compares as less, although 1 is below 3. The array's Sort has to
// give this same result, not merely some sorted order.
std::string referenceSort(std::string recs, size_t item, size_t offset, TSortType t) {
  const size_t n = recs.size() / item;
  std::string tmp(item, '\0');
  for (size_t pass = 0; pass < n; ++pass)
    for (size_t e = 0; e + 1 < n; ++e) {
      Byte* A = reinterpret_cast<Byte*>(recs.data()) + e * item;
      Byte* B = A + item;
      // The later record B goes in as the first argument, so the pair is exchanged when B is
      // strictly less than A.
      if (referenceLess(B + offset, A + offset, t, item - offset)) {
        std::memcpy(tmp.data(), A, item);
        std::memcpy(A, B, item);
        std::memcpy(B, tmp.data(), item);
      }
    }
  return recs;
}

// ---- random keys of every kind, with many ties ----

const char* const kPool[] = {"", "a", "A", "b", "B", "ab", "AB", "aB", "abc", "_", "[", "z", "Z", "\xE9", "\xC9", "a_", "A["};

// The table is indexed by the enumerator's value, so its 14 entries must stay in the order of
// TSortType. The string entry counts the length byte plus 255 characters, and the two pointer
// kinds assume 8-byte pointers.
size_t keyWidth(TSortType t) {
  static const size_t w[] = {256, 8, 1, 1, 1, 2, 2, 4, 4, 8, 6, 10, 1, 8};
  return w[t];
}

// Writes the key alone and leaves the unused bytes of its field as the caller filled them, such as
// the random characters behind a short string. The small value sets make equal keys frequent,
// which is what tests stability.
void randomKey(Byte* k, TSortType t, std::mt19937& rng, bool withNaN) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // The two zeros compare equal but differ in their sign bit, so a wrongly exchanged pair shows up
  // in the bytes.
  const double vals[] = {-2.5, -1, -0.0, 0.0, 0.5, 1, 3, 1e30, -1e30, INFINITY, -INFINITY};
  auto value = [&]() -> double {
    // About one key in eight is NaN in the rounds that ask for it.
    if (withNaN && pick(8) == 0) return std::nan("");
    return vals[pick(11)];
  };
  switch (t) {
    case stString: {
      const char* s = kPool[pick(17)];
      k[0] = static_cast<Byte>(std::strlen(s));
      std::memcpy(k + 1, s, k[0]);
      break;
    }
    case stPchar: {
      // The draw has one value more than the pool, and that extra value 17 stands for a null
      // pointer. The record stores the address, not the text, which works because the pool lives
      // as long as the program.
      int i = pick(18);
      const char* s = i == 17 ? nullptr : kPool[i];
      std::memcpy(k, &s, sizeof s);
      break;
    }
    // Gives 0, 85, 170 and 255; the upper two would sort first if they were read as signed.
    case stByte: case stChar: k[0] = static_cast<Byte>(pick(4) * 85); break;
    case stBoolean: k[0] = static_cast<Byte>(pick(2)); break;
    case stShortint: k[0] = static_cast<Byte>(static_cast<std::int8_t>(pick(7) - 3) * 40); break;
    // The values run up to 65532, so two of the five lie above the signed 16-bit range.
    case stWord: { std::uint16_t v = static_cast<std::uint16_t>(pick(5) * 16383); std::memcpy(k, &v, 2); break; }
    case stSmallint: { std::int16_t v = static_cast<std::int16_t>((pick(9) - 4) * 8000); std::memcpy(k, &v, 2); break; }
    // The keys reach from -2000000000 to 2000000000. Their difference of 4000000000 does not fit
    // in 32 bits, so a comparison by subtraction would give a wrong sign.
    case stLongint: { std::int32_t v = (pick(9) - 4) * 500000000; std::memcpy(k, &v, 4); break; }
    case stSingle: { float v = static_cast<float>(value()); std::memcpy(k, &v, 4); break; }
    case stDouble: { double v = value(); std::memcpy(k, &v, 8); break; }
    case stReal: {
      double v = value();
      // Infinity has no form in the 6-byte format, so infinities, and with them the values of
      // 1e30, are replaced by 7e20 with a newly drawn sign.
      if (!std::isfinite(v) || std::fabs(v) > 1e20) v = pick(2) ? 7e20 : -7e20;
      auto r = vcl::ExtendedToReal48(v);
      std::memcpy(k, r.data(), 6);
      if (v == 0 && pick(2)) k[3] = 0x55;  // a zero exponent is zero whatever the fraction holds
      break;
    }
    case stExtended: { auto e = vcl::ExtendedToBytes(value()); std::memcpy(k, e.data(), 10); break; }
    case stPointer: {
      // The values catch a key cut to 32 bits, where 0x80000000 would turn negative, and a
      // subtraction that overflows between the two 64-bit limits.
      const std::int64_t v[] = {std::numeric_limits<std::int64_t>::min(), -1, 0, 1, 0x7FFFFFFF, 0x80000000LL, std::numeric_limits<std::int64_t>::max()};
      std::memcpy(k, &v[pick(7)], 8);
      break;
    }
  }
}

}  // namespace

TEST(kvDynarr, SortMatchesTheBubblePassesForEveryKeyKind) {
  // The fixed seed makes every run draw the same records, so a failing kind and round can be
  // repeated.
  std::mt19937 rng(20240611);
  for (int kind = stString; kind <= stPointer; ++kind) {
    const auto t = static_cast<TSortType>(kind);
    // NaN keys are limited to these three kinds, and for them to the odd rounds; the even rounds
    // check an ordinary numeric order.
    const bool floating = t == stSingle || t == stDouble || t == stExtended;
    for (int round = 0; round < 12; ++round) {
      const bool withNaN = floating && round % 2 == 1;
      // The offset leaves room for the 3-byte tag and puts the keys at odd addresses. The 4 bytes
      // after the key show that whole records move. For a 4-byte integer key the record has 3 + 4
      // + 4 = 11 bytes.
      const size_t offset = 3, item = offset + keyWidth(t) + 4;
      const size_t n = 1 + rng() % 150;
      std::string recs(n * item, '\0');
      for (size_t i = 0; i < n; ++i) {
        Byte* r = reinterpret_cast<Byte*>(recs.data()) + i * item;
        // The random fill has to come first, because the tag and the key then overwrite parts of
        // it.
        for (size_t b = 0; b < item; ++b) r[b] = static_cast<Byte>(rng());
        std::uint32_t tag = static_cast<std::uint32_t>(i);
        std::memcpy(r, &tag, 3);  // the original position, so stability is visible
        randomKey(r + offset, t, rng, withNaN);
      }
      TkvDynArray a(static_cast<Longint>(item));
      for (size_t i = 0; i < n; ++i) a.Add(recs.data() + i * item);
      void* before = a.Memory();
      // Sort works in place and returns the address of the block. A pointer to the block stays
      // valid, but the record found at a given offset may be another one.
      EXPECT_EQ(a.Sort(static_cast<Word>(offset), t), before);
      EXPECT_EQ(bytesOf(a), referenceSort(recs, item, offset, t)) << "kind " << kind << " round " << round << " n " << n;
    }
  }
}

TEST(kvDynarr, SortEdgeCases) {
  struct Rec { std::int32_t v; };
  TkvDynArray a(4);
  for (std::int32_t v : {3, -1, 2}) a.Add(&v);
  a.Sort(0, stLongint);
  // The length 12 is passed because the text contains zero bytes and would otherwise end at the
  // first one. The key -1 comes first, as signed order requires.
  EXPECT_EQ(bytesOf(a), std::string("\xFF\xFF\xFF\xFF\x02\0\0\0\x03\0\0\0", 12));

  TkvDynArray w(2);
  // Read as signed, 65535 would be -1 and stay in front; as a word it goes behind 1.
  for (std::uint16_t v : {65535, 1}) w.Add(&v);
  w.Sort(0, stWord);
  EXPECT_EQ(*static_cast<std::uint16_t*>(w.GetItems(0)), 1);

  TkvDynArray p(8);
  for (std::uint64_t v : {1ULL, 1ULL << 63}) p.Add(&v);
  p.Sort(0, stPointer);
  EXPECT_EQ(*static_cast<std::uint64_t*>(p.GetItems(0)), 1ULL << 63) << "signed comparison at pointer width";

  TkvDynArray s(3);  // length byte, letter, tag
  // The letters A and a tie when case is ignored, so tags 2 and 3 keep their order, and b with tag
  // 1 moves behind them.
  for (const char* r : {"\1b1", "\1A2", "\1a3"}) s.Add(r);
  s.Sort(0, stString);
  EXPECT_EQ(bytesOf(s), std::string("\1A2\1a3\1b1"));

  expectRaise<EDynArraySortError>([&] { a.Sort(4, stByte); }, "Dynamic Array: Error sorting array.");
  // An offset inside the record is not enough, since the whole key must fit: 1 + 4 is 5 bytes in a
  // record of 4.
  expectRaise<EDynArraySortError>([&] { a.Sort(1, stLongint); }, "Dynamic Array: Error sorting array.");
  // 14 is the first value past stPointer.
  expectRaise<EDynArraySortError>([&] { a.Sort(0, static_cast<TSortType>(14)); }, "Dynamic Array: Invalid sort type");
  EXPECT_EQ(bytesOf(a), std::string("\xFF\xFF\xFF\xFF\x02\0\0\0\x03\0\0\0", 12)) << "failed sorts change nothing";
  TkvDynArray one(4), none(4);
  std::int32_t v = 5;
  one.Add(&v);
  // With a single record there is nothing to compare, and even an unknown kind passes. The offset
  // is checked regardless of the count, as the empty array in the next check shows.
  EXPECT_NO_THROW(one.Sort(0, static_cast<TSortType>(99)));
  expectRaise<EDynArraySortError>([&] { none.Sort(4, stByte); }, "Dynamic Array: Error sorting array.");
}

TEST(kvDynarr, ShiftAndSwap) {
  struct Case {
    bool shift;
    int i, j;
    const char* want;
  };
  // Shift(1, 3) takes out B, leaving ACD, and puts it at index 3: "ACDB". Between neighbours a
  // shift and a swap give the same result, as the two "ACBD" rows show.
  const Case cases[] = {{true, 0, 2, "BCAD"}, {true, 3, 0, "DABC"}, {true, 1, 3, "ACDB"}, {true, 2, 1, "ACBD"},
                        {false, 0, 3, "DBCA"}, {false, 2, 1, "ACBD"}};
  for (const Case& c : cases) {
    TkvDynArray a(1);
    fillChars(a, "ABCD");
    a.SetCurrIndex(2);
    c.shift ? a.Shift(c.i, c.j) : a.Swap(c.i, c.j);
    EXPECT_EQ(bytesOf(a), c.want) << c.shift << c.i << c.j;
    // The current index is a plain number and does not follow the record it pointed to.
    EXPECT_EQ(a.CurrIndex(), 2);
  }
  TkvDynArray a(1);
  // Without records each operation raises its own error class, before the indices matter.
  expectRaise<EDynArraySwapError>([&] { a.Swap(0, 1); }, "Dynamic Array: Unable to swap elements.");
  expectRaise<EDynArrayShiftError>([&] { a.Shift(0, 1); }, "Dynamic Array: Unable to move element.");
  fillChars(a, "ABCD");
  // Equal indices are refused even when they are in range, as the pair 1, 1 shows; the other pairs
  // hold -1 or Count.
  for (auto ij : {std::pair{1, 1}, {-1, 2}, {0, 4}, {4, 0}})
    for (bool shift : {true, false})
      expectRaise<EDynArrayIndexBounds>([&] { shift ? a.Shift(ij.first, ij.second) : a.Swap(ij.first, ij.second); },
                                        "Dynamic Array: Index out of Bounds.");
  EXPECT_EQ(bytesOf(a), "ABCD");
}

TEST(kvDynarr, CurrentItem) {
  TkvDynArray a(1);
  fillChars(a, "xyz");
  a.SetCurrIndex(2);
  EXPECT_EQ(*static_cast<char*>(a.Item()), 'z');
  for (int bad : {3, -1}) {
    // Any value can be stored; the range is checked when the item is fetched.
    a.SetCurrIndex(bad);
    expectRaise<EDynArrayIndexBounds>([&] { a.GetItem(); }, "Dynamic Array: CurrIndex out of bounds.");
  }
  a.SetCurrIndex(1);
  char c = 'w';
  a.Add(&c);
  a.Insert(0, &c);
  a.Delete(0);
  EXPECT_EQ(a.CurrIndex(), 1) << "only Create and Clear reset it";
  a.Clear();
  EXPECT_EQ(a.CurrIndex(), 0);
}

TEST(kvDynarr, SharedOperationsAndTheirMessages) {
  expectRaise<EDynArrayCreateError>([] { TkvDynArray a(65520); }, "Dynamic Array: Invalid Item Size");
  TkvDynArray a(1), b(2);
  char c = 'q';
  // An empty array refuses Insert even at index 0, unlike the huge array, so the first record has
  // to come through Add.
  expectRaise<EDynArrayInsError>([&] { a.Insert(0, &c); }, "Dynamic Array: Unable to insert element.");
  expectRaise<EDynArrayDelError>([&] { a.Delete(0); }, "Dynamic Array: Unable to delete element.");
  fillChars(a, "abc");
  expectRaise<EDynArrayIndexBounds>([&] { a.Insert(4, &c); }, "Dynamic Array: Index out of Bounds.");
  // The wording differs between the operations by one capital, "bounds" here and "Bounds" from
  // Insert, and the test holds them to it.
  expectRaise<EDynArrayIndexBounds>([&] { a.GetItems(3); }, "Dynamic Array: Index out of bounds.");
  // Item sizes must match, 1 against 2 here; the huge array would look at the byte count alone.
  expectRaise<EDynArrayAssignError>([&] { a.Assign(b); }, "Dynamic Array: Arrays not compatible for Assign.");
  // From "abc", the insert at Count gives "abcq". Delete(9) lies beyond the end and removes the
  // last record, back to "abc". Inserting record 0 at 1 gives "aabc", and adding record 3, the
  // 'c', gives "aabcc".
  a.Insert(3, &c);
  a.Delete(9);
  a.Insert(1, a.GetItems(0));  // an element of the array itself
  a.Add(a.GetItems(3));
  EXPECT_EQ(bytesOf(a), "aabcc");
  a.SetCurrIndex(2);
  TkvDynArray d(1);
  d.Assign(a);
  EXPECT_EQ(bytesOf(d), "aabcc");
  EXPECT_EQ(d.CurrIndex(), 0) << "Assign leaves CurrIndex";
}

TEST(kvDynarr, StreamsHoldTheRawRecords) {
  TkvDynArray a(4);
  vcl::TMemoryStream m;
  // Saving an empty array to a stream writes nothing and raises nothing, while SaveToFile raises.
  a.SaveToStream(m);
  EXPECT_EQ(m.Size(), 0);
  for (std::int32_t v : {1, 2, 3}) a.Add(&v);
  a.SaveToStream(m);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 12), std::string("\1\0\0\0\2\0\0\0\3\0\0\0", 12));

  TkvDynArray b(4);
  // Loading starts at the stream's current position, which is at the end after the save, so the
  // stream has to be rewound first.
  m.SetPosition(0);
  b.LoadFromStream(m);
  EXPECT_EQ(bytesOf(b), bytesOf(a));

  // Whole size 12 but read from offset 4: the third record is missing, and a load that raises
  // keeps the records the array had.
  m.SetPosition(4);
  EXPECT_THROW(b.LoadFromStream(m), vcl::EReadError);
  EXPECT_EQ(bytesOf(b), bytesOf(a));

  // The number in the message is the remainder by the item size of 4: 10 leaves 2, 1 leaves 1 and
  // 7 leaves 3. The check precedes any change to the records.
  for (auto [len, diff] : {std::pair{10, 2}, {1, 1}, {7, 3}}) {
    vcl::TMemoryStream odd;
    odd.SetSize(len);
    b.SetCurrIndex(1);
    expectRaise<EDynArrayFileError>([&] { b.LoadFromStream(odd); }, "Dynamic Array: Invalid Element Size.\rDiff: " + std::to_string(diff));
    EXPECT_EQ(bytesOf(b), bytesOf(a));
    EXPECT_EQ(b.CurrIndex(), 1);
  }
  vcl::TMemoryStream empty;  // a load that succeeds replaces, even with nothing
  b.LoadFromStream(empty);
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.CurrIndex(), 1);

  vcl::TMemoryStream big;  // several read chunks
  std::string data(3 * 65536 + 12, '\0');
  // The pattern repeats every 251 bytes, which does not divide 65536, so blocks of that size that
  // were swapped or repeated would not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  big.WriteBuffer(data.data(), static_cast<Longint>(data.size()));
  big.SetPosition(0);
  b.LoadFromStream(big);
  EXPECT_EQ(bytesOf(b), data);
}

TEST(kvDynarr, FilesLoadIntoEitherArray) {
  const std::string path = tempPath("cross");
  TkvDynArray a(25);
  std::string rec(25, '\0');
  for (int i = 0; i < 40; ++i) {
    for (size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<char>(i * 7 + k);
    a.Add(rec.data());
  }
  a.SaveToFile(path);
  kvDynslm::TkvDynArray compact(25);
  compact.LoadFromFile(path);
  ASSERT_EQ(compact.Count(), 40);
  EXPECT_EQ(std::memcmp(compact.Memory(), a.Memory(), 1000), 0);
  // The file now lacks the first record, which is why the reloaded bytes equal those of the first
  // array from byte 25 on.
  compact.Delete(0);
  compact.SaveToFile(path);
  TkvDynArray back(25);
  back.LoadFromFile(path);
  EXPECT_EQ(bytesOf(back), bytesOf(a).substr(25));

  TkvDynArray empty(25);
  expectRaise<EDynArrayFileError>([&] { empty.SaveToFile(path); }, "Dynamic Array: No elements to save.");
  expectRaise<EDynArrayFileError>([&] { back.LoadFromFile(path + ".none"); }, "Dynamic Array: File does not exist.");
  EXPECT_EQ(back.Count(), 39);
  // 30 bytes hold one record of 25 and 5 bytes over. A file load ignores the rest, whereas a
  // stream of such a length raises.
  std::filesystem::resize_file(path, 30);
  back.LoadFromFile(path);
  EXPECT_EQ(back.Count(), 1) << "a trailing partial record is ignored";
  std::filesystem::remove(path);
}

TEST(kvDynarr, TwoDimensional) {
  TkvDynArray2 g(3, 1);
  EXPECT_EQ(g.Columns(), 3);
  EXPECT_EQ(g.ItemSize(), 1);
  const char* colText[] = {"ab", "cd", "ef"};
  for (int c = 0; c < 3; ++c)
    for (const char* p = colText[c]; *p; ++p) g.Add(c, p);
  // The column comes first and the record second: column 1 holds "cd", so its record 1 is 'd'.
  EXPECT_EQ(*static_cast<char*>(g.Items(1, 1)), 'd');
  void* after = g.Delete(2, 0);
  EXPECT_EQ(after, g.Dyn(2)->Memory());
  // The pointer is kept to show that changing the number of columns does not recreate those that
  // stay: column 0 is the same object after growing to 5 and shrinking to 2.
  TkvDynArray* first = g.GetDyn(0);
  g.SetColumns(5);
  EXPECT_EQ(g.Columns(), 5);
  EXPECT_EQ(g.Dyn(4)->Count(), 0);
  // Shrinking drops columns from the end, so "ab" and "cd" survive and pointers to the dropped
  // columns must not be used any more.
  g.SetColumns(2);
  EXPECT_EQ(g.Columns(), 2);
  EXPECT_EQ(g.GetDyn(0), first);
  EXPECT_EQ(bytesOf(*g.Dyn(0)), "ab");
  EXPECT_EQ(bytesOf(*g.Dyn(1)), "cd");
  // A bad column number is reported by the list with its own exception class, not by the array's
  // index error.
  expectRaise<vcl::EListError>([&] { g.GetDyn(2); }, "List index out of bounds (2)");
  expectRaise<vcl::EListError>([&] { g.Add(-1, "x"); }, "List index out of bounds (-1)");
  // Clear empties the columns but keeps them, so both can still be reached afterwards.
  g.Clear();
  EXPECT_EQ(g.Dyn(0)->Count() + g.Dyn(1)->Count(), 0);
  expectRaise<EDynArrayCreateError>([] { TkvDynArray2 bad(2, 0); }, "Dynamic Array: Invalid Item Size");
}
