// The huge array: its bounds rules, the storage position it leaves, the loaders' whole-record
// check, the raw-record files it shares with the other arrays, and its sort.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "containers/Kvdynhug.h"
#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"

using namespace Kvdynhug;

namespace {

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's file. Within one process the same name gives the same path again, so each test picks its
// own name and removes the file at its end.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("Kvdynhug_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns. Opening for output truncates, so a loop can reuse one
// path for shorter contents.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// E has to be named at the call while F is deduced. An exception of another type is not caught
// here and ends the test as a failure. The message is compared in full, including its capitals.
template <typename E, typename F>
void expectRaise(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// An empty array has a null Memory, so the string is built from the block when there are bytes to
// read. Passing Size explicitly keeps zero bytes inside the records.
std::string bytesOf(const TkvDynHuge& a) {
  return a.Size() ? std::string(static_cast<const char*>(a.Memory()), static_cast<size_t>(a.Size())) : std::string();
}

// Each Add is given the address of a single char, so the array must have an item size of 1.
TkvDynHuge& fillChars(TkvDynHuge& a, const std::string& chars) {
  for (char c : chars) a.Add(&c);
  return a;
}

}  // namespace

TEST(Kvdynhug, CreateAndGrow) {
  expectRaise<EDynHugeCreateError>([] { TkvDynHuge a(0); }, "Dynamic Array: Invalid Item Size");
  expectRaise<EDynHugeCreateError>([] { TkvDynHuge a(65520); }, "Dynamic Array: Invalid Item Size");
  // 65519 is the largest size accepted, one below the refused 65520. Creation alone allocates no
  // record block, hence the null Memory.
  TkvDynHuge big(65519);
  EXPECT_EQ(big.Memory(), nullptr);
  TkvDynHuge a(1);
  char x = 'x';
  a.Insert(0, &x);  // an empty array takes Insert
  fillChars(a, "yz");
  EXPECT_EQ(bytesOf(a), "xyz");
  EXPECT_EQ(a.Position(), 3) << "Add leaves the position at the end";
  // Two things could go wrong here: growing may move the block that the source pointer points
  // into, and GetItems has just set the storage position to record 0. The record must still be
  // copied intact and land at the end, giving "xyzx" rather than overwriting 'x'.
  a.Add(a.GetItems(0));  // one of its own records
  EXPECT_EQ(bytesOf(a), "xyzx");
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Size(), 0);
  EXPECT_EQ(a.Memory(), nullptr);
}

TEST(Kvdynhug, InsertDeleteAndBounds) {
  struct Case {
    bool insert;
    int index;
    const char* want;
    int position;  // after an insert: the end of the new record
  };
  // With three records, index 3 equals Count and both operations take it: Insert appends, Delete
  // removes the last record, so "abc" becomes "ab". With one-byte records the position after an
  // insert is index + 1, for example 3 after inserting at 2. A position of -1 marks the delete
  // rows, where it is not compared.
  const Case cases[] = {{true, 0, "#abc", 1}, {true, 2, "ab#c", 3}, {true, 3, "abc#", 4},
                        {false, 0, "bc", -1}, {false, 2, "ab", -1}, {false, 3, "ab", -1}};
  for (const Case& c : cases) {
    TkvDynHuge a(1);
    fillChars(a, "abc");
    char item = '#';
    c.insert ? a.Insert(c.index, &item) : a.Delete(c.index);
    EXPECT_EQ(bytesOf(a), c.want) << c.insert << c.index;
    EXPECT_EQ(a.Count(), static_cast<int>(std::strlen(c.want)));
    if (c.position >= 0) {
      EXPECT_EQ(a.Position(), c.position);
    }
  }
  TkvDynHuge a(1);
  char item = '#';
  // On an empty array index 0 also equals Count, but there is no last record to remove, so Delete
  // raises.
  expectRaise<EDynHugeIndexError>([&] { a.Delete(0); }, "Dynamic Array: Index out of bounds in Delete.");
  EXPECT_EQ(a.Count(), 0);
  fillChars(a, "abc");
  expectRaise<EDynHugeIndexError>([&] { a.Insert(4, &item); }, "Dynamic Array: Index out of bounds in Insert.");
  expectRaise<EDynHugeIndexError>([&] { a.Insert(-1, &item); }, "Dynamic Array: Index out of bounds in Insert.");
  // Index 4 is the first one refused for three records, since 3 still means the last record.
  expectRaise<EDynHugeIndexError>([&] { a.Delete(4); }, "Dynamic Array: Index out of bounds in Delete.");
  expectRaise<EDynHugeIndexError>([&] { a.GetItems(3); }, "Dynamic Array: Index out of bounds.");
  expectRaise<EDynHugeIndexError>([&] { a.GetItems(-1); }, "Dynamic Array: Index out of bounds.");
  EXPECT_EQ(bytesOf(a), "abc");
  EXPECT_EQ(*static_cast<char*>(a.GetItems(1)), 'b');
  EXPECT_EQ(a.Position(), 1) << "GetItems positions the storage at the record";
  a.SetCurrIndex(2);
  EXPECT_EQ(*static_cast<char*>(a.Item()), 'c');
  EXPECT_EQ(a.Position(), 2);
  // Setting the index to Count raises nothing. The range is checked when GetItem uses it.
  a.SetCurrIndex(3);
  expectRaise<EDynHugeIndexError>([&] { a.GetItem(); }, "Dynamic Array: CurrIndex out of bounds.");
}

TEST(Kvdynhug, ShiftAndSwap) {
  struct Case {
    bool shift;
    int i, j;
    const char* want;
  };
  // Shift takes the record out at i and puts it back so that it ends up at j: moving 0 to 2 turns
  // ABCD into BCA + D, that is "BCAD". Swap exchanges the two records and leaves those between
  // them in place.
  for (const Case& c : {Case{true, 0, 2, "BCAD"}, Case{true, 3, 0, "DABC"}, Case{false, 0, 3, "DBCA"}}) {
    TkvDynHuge a(1);
    fillChars(a, "ABCD");
    c.shift ? a.Shift(c.i, c.j) : a.Swap(c.i, c.j);
    EXPECT_EQ(bytesOf(a), c.want);
  }
  TkvDynHuge a(1);
  for (bool shift : {true, false}) {
    expectRaise<EDynHugeIndexError>([&] { shift ? a.Shift(0, 1) : a.Swap(0, 1); }, "Dynamic Array: Count must be > 1");
  }
  fillChars(a, "A");
  for (bool shift : {true, false}) {
    // Index 0 exists in this one-record array, yet the pair 0, 0 is refused too, with the index
    // message instead of the count message seen on the empty array.
    expectRaise<EDynHugeIndexError>([&] { shift ? a.Shift(0, 0) : a.Swap(0, 0); }, "Dynamic Array: Index out of Bounds.");
    expectRaise<EDynHugeIndexError>([&] { shift ? a.Shift(0, 1) : a.Swap(1, 0); }, "Dynamic Array: Index out of Bounds.");
  }
}

// The extended array serves as the reference, and its own tests check it against plain bubble
// passes. Both arrays get the same records, and comparing whole blocks also shows whether records
// with equal keys end up in the same order.
TEST(Kvdynhug, SortFollowsTheExtendedArray) {
  std::mt19937 rng(7);
  for (int kind : {kvDynarr::stString, kvDynarr::stSmallint, kvDynarr::stDouble, kvDynarr::stPointer}) {
    // The key starts at offset 5, and a string key can take 256 bytes with its length byte, so it
    // ends at byte 261 and fits in the 270.
    const size_t item = 270;
    std::string rec(item, '\0');
    TkvDynHuge h(static_cast<int>(item));
    kvDynarr::TkvDynArray e(static_cast<int>(item));
    for (int i = 0; i < 200; ++i) {
      for (char& c : rec) c = static_cast<char>("aAbB"[rng() % 4]);
      // Lengths 0 to 2 over the letters a and b leave just seven string keys once case is ignored:
      // the empty one, two of one letter and four of two letters. With 200 records that gives many
      // ties, while the other random bytes keep the records distinguishable.
      rec[5] = static_cast<char>(rng() % 3);  // a short length byte for the string kind
      h.Add(rec.data());
      e.Add(rec.data());
    }
    // The kinds are constants of the extended array cast to this array's own TSortType, so the
    // test relies on both enumerations numbering these kinds alike.
    h.Sort(5, static_cast<TSortType>(kind));
    e.Sort(5, static_cast<kvDynarr::TSortType>(kind));
    EXPECT_EQ(bytesOf(h), std::string(static_cast<char*>(e.Memory()), static_cast<size_t>(e.Size()))) << kind;
  }
  TkvDynHuge a(4);
  std::int32_t v = 1;
  a.Add(&v);
  a.Add(&v);
  // The offsets -1 and 4 lie just outside the bytes 0 to 3 of a record.
  expectRaise<EDynHugeSortError>([&] { a.Sort(-1, stByte); }, "Dynamic Array: Error sorting array.");
  expectRaise<EDynHugeSortError>([&] { a.Sort(4, stByte); }, "Dynamic Array: Error sorting array.");
  expectRaise<EDynHugeSortError>([&] { a.Sort(0, static_cast<TSortType>(-1)); }, "Dynamic Array: Invalid sort type");
}

TEST(Kvdynhug, LoadersTakeWholeRecordsOnly) {
  const std::string path = tempPath("load");
  struct Case {
    size_t length;
    bool whole;
  };
  // For 4-byte records, 0 and 12 divide evenly; 10 leaves 2 bytes over and 3 is less than one
  // record. An empty file is a valid load that leaves no records.
  for (Case c : {Case{0, true}, Case{12, true}, Case{10, false}, Case{3, false}}) {
    std::string bytes(c.length, 'q');
    writeFile(path, bytes);
    TkvDynHuge a(4);
    a.Add("oldx");
    a.SetCurrIndex(0);
    if (c.whole) {
      a.LoadFromFile(path);
      EXPECT_EQ(bytesOf(a), bytes);
      EXPECT_EQ(a.Count(), static_cast<int>(c.length / 4));
    } else {
      expectRaise<EDynHugeFileError>([&] { a.LoadFromFile(path); }, "Dynamic Array: Element size or file invalid.");
      EXPECT_EQ(bytesOf(a), "oldx") << "the records it had, not a partial record";
      EXPECT_EQ(a.Count(), 1);
    }
    a.Add("more");
    // CheckFileSize is not a plain query: the array is empty afterwards whether the size fits or
    // not. The Add before it makes sure there is a record to lose.
    EXPECT_EQ(a.CheckFileSize(path), c.whole);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Size(), 0);

    vcl::TMemoryStream m;
    if (c.length) m.WriteBuffer(bytes.data(), static_cast<int>(c.length));  // position at the end: read from the start
    if (c.whole) {
      a.LoadFromStream(m);
      EXPECT_EQ(bytesOf(a), bytes);
    } else {
      // The size check has just emptied the array, so a new record is needed to show that a
      // refused stream leaves the contents alone.
      a.Add("kept");
      expectRaise<EDynHugeStreamError>([&] { a.LoadFromStream(m); }, "Dynamic Array: Element size or stream invalid.");
      EXPECT_EQ(bytesOf(a), "kept");
    }
  }
  TkvDynHuge a(4);
  a.Add("keep");
  EXPECT_THROW(a.LoadFromFile(path + ".none"), vcl::EFOpenError);
  EXPECT_EQ(bytesOf(a), "keep") << "an open error changes nothing";
  std::filesystem::remove(path);
}

TEST(Kvdynhug, AssignChecksOnlyTheByteCount) {
  TkvDynHuge src(2), dst(4), odd(3);
  for (const char* r : {"ab", "cd", "ef", "gh"}) src.Add(r);
  // The item sizes may differ as long as the bytes divide evenly, and the target keeps its own
  // size. Four records of 2 bytes are 8 bytes: two records of 4, while 8 leaves 2 over for the
  // target of size 3, which raises.
  dst.Assign(src);
  EXPECT_EQ(dst.Count(), 2);
  EXPECT_EQ(bytesOf(dst), "abcdefgh");
  expectRaise<EDynHugeStreamError>([&] { odd.Assign(src); }, "Dynamic Array: Element size or dynarray invalid.");
  TkvDynHuge empty(4);
  dst.Assign(empty);
  EXPECT_EQ(dst.Count(), 0);
}

TEST(Kvdynhug, FilesAreSharedWithTheOtherArrays) {
  const std::string path = tempPath("shared");
  kvDynslm::TkvDynArray compact(68);
  std::string rec(68, '\0');
  for (int i = 0; i < 50; ++i) {
    // The value depends on both the record and the byte position, so records that are shifted,
    // misaligned or out of order do not compare equal.
    for (size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<char>(i + 3 * k);
    compact.Add(rec.data());
  }
  compact.SaveToFile(path);
  TkvDynHuge h(68);
  h.LoadFromFile(path);
  ASSERT_EQ(h.Count(), 50);
  EXPECT_EQ(std::memcmp(h.Memory(), compact.Memory(), 50 * 68), 0);
  h.Delete(0);
  // This save is shorter than the file already there, 3332 bytes against 3400. If the old tail
  // remained, the next load would count 50 records instead of 49.
  h.SaveToFile(path);
  kvDynarr::TkvDynArray extended(68);
  extended.LoadFromFile(path);
  EXPECT_EQ(extended.Count(), 49);
  EXPECT_EQ(std::memcmp(extended.Memory(), h.Memory(), 49 * 68), 0);
  vcl::TMemoryStream m;
  h.SaveToStream(m);
  // The stream holds exactly 49 * 68 bytes, so there is no header or count in front of the
  // records.
  EXPECT_EQ(m.Size(), 49 * 68);
  std::filesystem::remove(path);
}
