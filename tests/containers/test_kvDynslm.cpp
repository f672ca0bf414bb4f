// The compact array: element operations, their failures leaving the array untouched, and the raw
// record files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"

using namespace kvDynslm;

namespace {

// The process id in the name keeps two runs at the same time apart. A name holding slashes, such
// as "no/such/dir/x", gives a path whose parent folder does not exist, which the failing saves
// below rely on.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kvDynslm_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// caller can load it straight away. Opening it this way also cuts an existing file to nothing
// first.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so compare against text that is not empty
// to prove the file exists.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The contents as one string of 4-byte little-endian integers, for comparing whole arrays.
std::vector<int> ints(const TkvDynArray& a) {
  std::vector<int> v(static_cast<size_t>(a.Count()));
  // Only for arrays with an ItemSize of 4, since Size() bytes go into Count() ints. An empty array
  // has a null Memory(), which memcpy must not be given even for zero bytes.
  if (a.Count() > 0) std::memcpy(v.data(), a.Memory(), static_cast<size_t>(a.Size()));
  return v;
}

// Appends to what the array already holds. Each Add gets the address of the same loop variable, so
// this works only because the array copies the record; ItemSize must be 4 here too.
TkvDynArray& fill(TkvDynArray& a, std::vector<int> values) {
  for (int v : values) a.Add(&v);
  return a;
}

// E is named by the caller and F is deduced. A class derived from E is accepted as well, while an
// unrelated exception leaves the helper and fails the test. The message is compared exactly, upper
// and lower case included.
template <typename E, typename F>
void expectRaise(F&& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

}  // namespace

TEST(kvDynslm, CreateValidatesItemSize) {
  for (int size : {0, -1, 65520, 70000})
    expectRaise<EDynArrayCreateError>([&] { TkvDynArray a(size); }, "Dynamic Array: Invalid Item Size");
  // Both ends of the accepted range: 1 and 65519 work, 0 and 65520 above do not. Creating an array
  // allocates nothing, so Memory() stays null until the first record.
  for (int size : {1, 25, 65519}) {
    TkvDynArray a(size);
    EXPECT_EQ(a.ItemSize(), size);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Size(), 0);
    EXPECT_EQ(a.Memory(), nullptr);
  }
}

TEST(kvDynslm, StorageIsExactAndOperationsReturnTheBlock) {
  TkvDynArray a(4);
  int v = 7;
  void* p = a.Add(&v);
  EXPECT_EQ(p, a.Memory());
  EXPECT_EQ(a.Size(), 4);
  fill(a, {8, 9});
  EXPECT_EQ(a.Size(), 12);
  // Record 2 starts 2 * 4 = 8 bytes into the block: records lie side by side with no gap.
  EXPECT_EQ(a.GetItems(2), static_cast<char*>(a.Memory()) + 8);
  EXPECT_EQ(*static_cast<int*>(a.Items(1)), 8);
  p = a.Delete(0);
  EXPECT_EQ(p, a.Memory());
  EXPECT_EQ(ints(a), (std::vector<int>{8, 9}));
  a.Clear();
  EXPECT_EQ(a.Memory(), nullptr);
  EXPECT_EQ(a.Size(), 0);
  v = 1;
  a.Add(&v);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(ints(a), (std::vector<int>{1}));
  // Deleting the last remaining record frees the block, so the returned pointer is null like
  // Memory().
  EXPECT_EQ(a.Delete(0), nullptr);
  EXPECT_EQ(a.Memory(), nullptr);
}

// A long mixed run of adds, inserts and deletes, many of them passing one of the array's own
// records, against a plain model: the records, Count, Size and Memory stay what they would be in
// an exactly sized block, whatever the block holds in reserve. Sizes cover the one-byte copy, the
// small-record copy and the copy by call.
template <class TArray>
void checkAgainstModel(int ItemSize) {
  TArray a(ItemSize);
  std::vector<std::string> model;
  auto record = [&](int Seed) {
    std::string r(static_cast<size_t>(ItemSize), '\0');
    // Byte k is Seed * 31 + k * 7, cut to 8 bits: seed 1 gives 31, 38, 45. As 31 is odd, 256 seeds
    // in a row differ even in one-byte records, so a misplaced record shows.
    for (int k = 0; k < ItemSize; ++k) r[static_cast<size_t>(k)] = static_cast<char>(Seed * 31 + k * 7);
    return r;
  };
  // Returns nothing because the ASSERT macros leave the function they stand in. They leave only
  // this lambda: after a mismatch the calling loop goes on and later steps report too.
  auto same = [&](const char* Step, int I) {
    ASSERT_EQ(a.Count(), static_cast<Longint>(model.size())) << Step << " " << I;
    ASSERT_EQ(a.Size(), a.Count() * ItemSize) << Step << " " << I;
    std::string all;
    for (const auto& r : model) all += r;
    std::string got = a.Count() ? std::string(static_cast<const char*>(a.Memory()), static_cast<size_t>(a.Size())) : "";
    ASSERT_EQ(got, all) << Step << " " << I << " size " << ItemSize;
    if (model.empty()) {
      ASSERT_EQ(a.Memory(), nullptr) << Step;
    }
  };
  for (int i = 0; i < 300; ++i) {
    if (i % 5 == 2 && !model.empty()) {
      // One of its own records, at a growth step or not.
      const size_t from = static_cast<size_t>(i) % model.size();
      model.push_back(model[from]);
      // The source pointer lies inside the array's own block. If Add has to move the block, it
      // must still copy the record from valid memory.
      void* block = a.Add(a.GetItems(static_cast<Longint>(from)));
      ASSERT_EQ(block, a.Memory());
    } else if (i % 7 == 3) {
      // The position is taken modulo size + 1, so it can equal Count, which appends; the source
      // must be an existing record. At i = 3 the model holds 3 records: at = 3 % 4 = 3 and from =
      // 15 % 3 = 0, so record 0 is appended.
      const size_t at = static_cast<size_t>(i) % (model.size() + 1), from = static_cast<size_t>(i * 5) % model.size();
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), model[from]);
      void* block = a.Insert(static_cast<Longint>(at), a.GetItems(static_cast<Longint>(from)));
      ASSERT_EQ(block, a.Memory());
    } else {
      std::string r = record(i);
      model.push_back(r);
      a.Add(r.data());
    }
    same("grow", i);
  }
  // Down to nothing, so the block also shrinks on the way.
  for (int i = 0; !model.empty(); ++i) {
    // Stepping by 13 spreads the deletions over the front, middle and end: of 300 records the
    // first to go is 0, then 13 of the remaining 299.
    const size_t at = static_cast<size_t>(i * 13) % model.size();
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    a.Delete(static_cast<Longint>(at));
    same("shrink", i);
  }
  // And up again after the block was freed.
  std::string r = record(1);
  model.push_back(r);
  a.Add(r.data());
  same("again", 0);
}

// Inserting one of the array's own records in front of it: the record moves with the insert, and at
// a growth step with the block as well.
TEST(kvDynslm, InsertOfAnOwnRecordBeforeIt) {
  for (int n = 1; n <= 9; ++n) {
    for (int at = 0; at < n; ++at) {
      TkvDynArray a(4);
      std::vector<int> want;
      for (int v = 0; v < n; ++v) want.push_back(v + 10);
      fill(a, want);
      // The source is the last record and at never lies behind it, so opening the gap shifts the
      // source up one place. With n = 3 and at = 0, 10 11 12 becomes 12 10 11 12; reading the old
      // address after the shift would copy 11 instead.
      const int from = n - 1;
      want.insert(want.begin() + at, want[static_cast<size_t>(from)]);
      a.Insert(at, a.GetItems(from));
      EXPECT_EQ(ints(a), want) << n << " records, insert at " << at;
    }
  }
}

TEST(kvDynslm, GrowingBlockKeepsCountSizeAndRecords) {
  for (int size : {1, 3, 16, 17, 72}) {
    checkAgainstModel<TkvDynArray>(size);
    // The second array class runs through the same model, so both must keep the same behaviour for
    // these operations.
    checkAgainstModel<kvDynarr::TkvDynArray>(size);
  }
}

TEST(kvDynslm, InsertAndDelete) {
  struct Case {
    const char* what;
    std::vector<int> start;
    bool insert;
    int index;
    std::vector<int> want;
  };
  // An index past the end is treated differently by the two operations: Delete(7) on three records
  // removes the last one, while Insert accepts Count at most and raises beyond it.
  const Case cases[] = {
      {"insert at 0", {1, 2, 3}, true, 0, {99, 1, 2, 3}},
      {"insert in the middle", {1, 2, 3}, true, 1, {1, 99, 2, 3}},
      {"insert at Count appends", {1, 2, 3}, true, 3, {1, 2, 3, 99}},
      {"delete first", {1, 2, 3}, false, 0, {2, 3}},
      {"delete middle", {1, 2, 3}, false, 1, {1, 3}},
      {"delete last", {1, 2, 3}, false, 2, {1, 2}},
      {"delete past the end removes the last", {1, 2, 3}, false, 7, {1, 2}},
      {"delete the only element", {5}, false, 0, {}},
  };
  for (const Case& c : cases) {
    TkvDynArray a(4);
    fill(a, c.start);
    int item = 99;
    if (c.insert)
      a.Insert(c.index, &item);
    else
      a.Delete(c.index);
    EXPECT_EQ(ints(a), c.want) << c.what;
    EXPECT_EQ(a.Size(), a.Count() * 4) << c.what;
  }
}

TEST(kvDynslm, FailedChecksLeaveTheArrayAlone) {
  TkvDynArray a(4);
  int item = 99;
  // On an empty array Insert and Delete raise their own error classes, not the bounds error, even
  // for index 0. The first record therefore has to come through Add.
  expectRaise<EDynArrayInsError>([&] { a.Insert(0, &item); }, "Dynamic Array: Unable to insert element.");
  expectRaise<EDynArrayDelError>([&] { a.Delete(0); }, "Dynamic Array: Unable to delete element.");
  expectRaise<EDynArrayIndexBounds>([&] { a.GetItems(0); }, "Dynamic Array: Index out of bounds.");
  EXPECT_EQ(a.Count(), 0);
  fill(a, {1, 2, 3});
  void* before = a.Memory();
  // With three records, 3 would still append, so 4 is the first index refused. Insert and Delete
  // write "Bounds" where GetItems writes "bounds", and the exact comparison keeps the two texts
  // apart.
  expectRaise<EDynArrayIndexBounds>([&] { a.Insert(4, &item); }, "Dynamic Array: Index out of Bounds.");
  expectRaise<EDynArrayIndexBounds>([&] { a.Insert(-1, &item); }, "Dynamic Array: Index out of Bounds.");
  expectRaise<EDynArrayIndexBounds>([&] { a.Delete(-1); }, "Dynamic Array: Index out of Bounds.");
  expectRaise<EDynArrayIndexBounds>([&] { a.GetItems(3); }, "Dynamic Array: Index out of bounds.");
  expectRaise<EDynArrayIndexBounds>([&] { a.GetItems(-1); }, "Dynamic Array: Index out of bounds.");
  EXPECT_EQ(ints(a), (std::vector<int>{1, 2, 3}));
  // The same address shows that the checks run before the block is touched.
  EXPECT_EQ(a.Memory(), before);
  // Every failure is also the family's base class.
  EXPECT_THROW(a.GetItems(9), EDynArrayException);
  EXPECT_THROW(a.GetItems(9), vcl::Exception);
}

TEST(kvDynslm, Assign) {
  TkvDynArray src(4), dst(4), other(2);
  fill(src, {1, 2, 3});
  fill(dst, {9});
  dst.Assign(src);
  EXPECT_EQ(ints(dst), ints(src));
  EXPECT_NE(dst.Memory(), src.Memory());
  int v = 4;
  src.Add(&v);
  EXPECT_EQ(dst.Count(), 3) << "the copy is independent";
  // The item sizes, 4 and 2, decide this, not the contents: the source is refused although it is
  // empty, and the target keeps its records.
  expectRaise<EDynArrayException>([&] { dst.Assign(other); }, "Dynamic Array: Arrays not compatible for Assign.");
  EXPECT_EQ(ints(dst), (std::vector<int>{1, 2, 3}));
  TkvDynArray empty(4);
  EXPECT_EQ(dst.Assign(empty), nullptr);
  EXPECT_EQ(dst.Count(), 0);
  EXPECT_EQ(dst.Size(), 0);
  // Assigning an array to itself must keep its records; clearing the target before copying would
  // lose the source.
  src.Assign(src);
  EXPECT_EQ(ints(src), (std::vector<int>{1, 2, 3, 4}));
}

TEST(kvDynslm, SaveWritesTheRawBlock) {
  const std::string path = tempPath("save");
  TkvDynArray a(3);
  // Only ItemSize bytes are taken, so the literal's closing zero is not stored and the saved file
  // is exactly "abcdef".
  a.Add("abc");
  a.Add("def");
  // The old contents are longer than the six bytes saved, so a save that did not replace the whole
  // file would leave a visible tail.
  writeFile(path, "a much longer file that was here before");
  a.SaveToFile(path);
  EXPECT_EQ(readFile(path), "abcdef");

  TkvDynArray empty(3);
  expectRaise<EDynArrayFileError>([&] { empty.SaveToFile(path); }, "Dynamic Array: No elements to save.");
  EXPECT_EQ(readFile(path), "abcdef") << "the existing file stays";
  expectRaise<EDynArrayFileError>([&] { a.SaveToFile(tempPath("no/such/dir/x")); }, "Dynamic Array: Unable to create file.");
  std::filesystem::remove(path);
}

// A file that cannot be made is the array's own error, whatever makes it impossible, and leaves
// nothing behind: no name at all, a folder that is not there, a folder in the file's place.
TEST(kvDynslm, SavesThatCannotCreateTheFileRaiseTheArraysError) {
  const std::string folder = tempPath("a-folder");
  std::filesystem::create_directories(folder);
  // Run from an empty folder of its own, where a file made for no name would show; the folder
  // is left again however the test ends.
  const std::string cwd = tempPath("save-cwd");
  std::filesystem::create_directories(cwd);
  struct TInFolder {
    // Home is initialised before the constructor body changes the folder, so it holds the folder
    // to return to. The destructor also runs when an unexpected exception passes through saveEach.
    std::filesystem::path Home = std::filesystem::current_path();
    explicit TInFolder(const std::string& Dir) { std::filesystem::current_path(Dir); }
    ~TInFolder() { std::filesystem::current_path(Home); }
  };
  auto saveEach = [&] {
    TInFolder inFolder(cwd);
    for (const std::string& name : {std::string(), tempPath("no/such/dir/x"), folder}) {
      TkvDynArray a(2);
      a.Add("ab");
      expectRaise<EDynArrayFileError>([&] { a.SaveToFile(name); }, "Dynamic Array: Unable to create file.");
      kvDynarr::TkvDynArray wide(2);
      wide.Add("ab");
      expectRaise<kvDynarr::EDynArrayFileError>([&] { wide.SaveToFile(name); }, "Dynamic Array: Unable to create file.");
    }
  };
  saveEach();
  EXPECT_TRUE(std::filesystem::is_empty(cwd)) << "no temporary file left in the current folder";
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove(folder);
  std::filesystem::remove(cwd);
}

TEST(kvDynslm, LoadReadsWholeRecordsOfAnyFileLength) {
  const std::string path = tempPath("load");
  struct Case {
    size_t length;
    int itemSize;
    int count;
  };
  // The count is the length divided by the item size, rounded down: 10 / 4 gives 2 records and
  // drops 2 bytes, 100000 / 7 gives 14285 and drops 5. Three bytes make no 4-byte record, so that
  // load ends with a null block.
  for (Case c : {Case{0, 4, 0}, Case{3, 4, 0}, Case{4, 4, 1}, Case{10, 4, 2}, Case{12, 4, 3}, Case{100000, 7, 14285},
                 Case{5, 1, 5}}) {
    std::string bytes(c.length, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    writeFile(path, bytes);
    TkvDynArray a(c.itemSize);
    a.Add(std::string(static_cast<size_t>(c.itemSize), 'x').data());  // replaced by the load
    void* p = a.LoadFromFile(path);
    EXPECT_EQ(a.Count(), c.count) << c.length << "/" << c.itemSize;
    EXPECT_EQ(a.Size(), c.count * c.itemSize);
    EXPECT_EQ(p, a.Memory());
    if (c.count == 0) {
      EXPECT_EQ(p, nullptr);
    } else {
      EXPECT_EQ(std::memcmp(a.Memory(), bytes.data(), static_cast<size_t>(a.Size())), 0);
    }
  }
  TkvDynArray a(4);
  fill(a, {1, 2});
  expectRaise<EDynArrayFileError>([&] { a.LoadFromFile(tempPath("missing")); }, "Dynamic Array: File does not exist.");
  EXPECT_EQ(ints(a), (std::vector<int>{1, 2})) << "a missing file changes nothing";
  std::filesystem::remove(path);
}

TEST(kvDynslm, UnreadableFileLoadsAsEmpty) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = tempPath("unreadable");
  writeFile(path, "12345678");
  // Taken away only after writing, since the file could not be opened for writing afterwards.
  // Removing it later needs rights on the folder, not on the file.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  TkvDynArray a(4);
  fill(a, {1});
  EXPECT_EQ(a.LoadFromFile(path), nullptr);
  EXPECT_EQ(a.Count(), 0);
  std::filesystem::remove(path);
}

TEST(kvDynslm, RoundTripThroughAFile) {
  const std::string path = tempPath("roundtrip");
  TkvDynArray a(72), b(72);
  std::vector<unsigned char> rec(72);
  for (int i = 0; i < 300; ++i) {
    // Neighbouring records differ by one in each byte, so a record lost or swapped with its
    // neighbour changes the block.
    for (size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<unsigned char>(i + k);
    a.Add(rec.data());
  }
  a.SaveToFile(path);
  b.LoadFromFile(path);
  // Must stop the test on a mismatch: the comparison below reads 300 * 72 = 21600 bytes from both
  // blocks.
  ASSERT_EQ(b.Count(), 300);
  EXPECT_EQ(std::memcmp(a.Memory(), b.Memory(), static_cast<size_t>(a.Size())), 0);
  std::filesystem::remove(path);
}
