/*
 * Holds the stream classes to one common behaviour and then tests what is special to some of them.
 * Tests that loop over kinds() run the same steps on memory, string and file streams through the
 * TStream interface, so positions, sizes and short reads must agree. The others deal with file
 * errors and sharing, and with the growth and loading of the memory stream. All files go into one
 * scratch directory per process, which the last test removes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Creates the directory on every call, so a test still works if it runs after the one that removes
// it.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-streams-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// Holds a factory rather than a stream, so each pass of a test gets a new one.
struct StreamKind {
  const char* name;
  std::function<std::unique_ptr<TStream>()> make;
};

// Every kind that can be read and written, each starting empty.
std::vector<StreamKind> kinds() {
  return {
      {"memory", [] { return std::make_unique<TMemoryStream>(); }},
      {"string", [] { return std::make_unique<TStringStream>(); }},
      {"file", [] { return std::make_unique<TFileStream>(scratch("rw.bin").string(), fmCreate); }},
  };
}

// Leaves the position at the end of the stream, so a write that follows appends.
std::string readAll(TStream& s) {
  s.SetPosition(0);
  std::string r(static_cast<size_t>(s.Size()), '\0');
  s.ReadBuffer(r.data(), static_cast<Longint>(r.size()));
  return r;
}

}  // namespace

TEST(Stream, ReadingPastTheEndGivesWhatIsThere) {
  for (const auto& k : kinds()) {
    auto s = k.make();
    s->WriteBuffer("0123456789", 10);
    EXPECT_EQ(s->Size(), 10) << k.name;
    EXPECT_EQ(s->Position(), 10) << k.name;
    char buf[8] = {};
    // Read reports a short count, here 0 at the end, while ReadBuffer raises when it cannot
    // deliver everything.
    EXPECT_EQ(s->Read(buf, 4), 0) << k.name;
    // 10 - 3 gives 7, so three of the eight bytes asked for remain. That read ends at 10, and five
    // back from there is 5.
    EXPECT_EQ(s->Seek(-3, soFromEnd), 7) << k.name;
    EXPECT_EQ(s->Read(buf, 8), 3) << k.name;
    EXPECT_EQ(std::string(buf, 3), "789") << k.name;
    EXPECT_EQ(s->Seek(-5, soFromCurrent), 5) << k.name;
    EXPECT_EQ(s->Read(buf, 2), 2) << k.name;
    EXPECT_EQ(std::string(buf, 2), "56") << k.name;
    // Two bytes are left from position 8, one fewer than asked for.
    s->SetPosition(8);
    try {
      s->ReadBuffer(buf, 3);
      ADD_FAILURE() << k.name << ": no EReadError";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Stream read error") << k.name;
    }
    s->SetPosition(0);
    s->ReadBuffer(buf, 0);  // nothing asked, nothing missing
    EXPECT_EQ(s->Position(), 0) << k.name;
  }
}

TEST(Stream, OverwriteInsideAndSizeChanges) {
  for (const auto& k : kinds()) {
    auto s = k.make();
    s->WriteBuffer("abcdef", 6);
    s->SetPosition(2);
    s->WriteBuffer("XY", 2);
    EXPECT_EQ(readAll(*s), "abXYef") << k.name;
    s->SetSize(3);
    EXPECT_EQ(s->Size(), 3) << k.name;
    EXPECT_EQ(readAll(*s), "abX") << k.name;
    s->SetSize(5);  // growing fills with zeros
    // The length is given because the literal contains NUL bytes and would otherwise end after
    // "abX".
    EXPECT_EQ(readAll(*s), std::string("abX\0\0", 5)) << k.name;
  }
}

TEST(Stream, WriteBufferFailsWhenTheStreamTakesLess) {
  fs::path p = scratch("readonly.bin");
  { TFileStream(p.string(), fmCreate).WriteBuffer("data", 4); }
  TFileStream ro(p.string(), fmOpenRead);
  // Write only reports that nothing was taken; WriteBuffer turns the same shortfall into an
  // exception.
  EXPECT_EQ(ro.Write("x", 1), 0);
  try {
    ro.WriteBuffer("more", 4);
    FAIL() << "no EWriteError";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  EXPECT_EQ(ro.Size(), 4);
}

TEST(FileStream, OpenErrorsNameTheFile) {
  // The create flag says which of the two exceptions a row must raise; both handlers check it, so
  // the wrong kind fails.
  struct Case {
    std::string path;
    Word mode;
    bool create;
  } cases[] = {
      {scratch("does-not-exist.bin").string(), fmOpenRead, false},
      {scratch("does-not-exist.bin").string(), fmOpenReadWrite, false},
      {scratch("").string(), fmOpenRead, false},  // a directory
      {(scratch("no-such-dir") / "x.bin").string(), fmCreate, true},
  };
  for (const auto& c : cases) {
    try {
      TFileStream f(c.path, c.mode);
      ADD_FAILURE() << c.path << " opened";
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.create) << e.Message();
      // rfind with position 0 tests for a prefix, which leaves the system's own reason after it
      // open.
      EXPECT_EQ(e.Message().rfind("Cannot open file \"" + c.path + "\". ", 0), 0u) << e.Message();
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.create) << e.Message();
      EXPECT_EQ(e.Message().rfind("Cannot create file \"" + c.path + "\". ", 0), 0u) << e.Message();
    }
  }
}

TEST(FileStream, ExclusiveShareRefusesASecondOpener) {
  fs::path p = scratch("shared.bin");
  { TFileStream(p.string(), fmCreate).WriteBuffer("x", 1); }
  TFileStream first(p.string(), fmOpenReadWrite | fmShareExclusive);
  EXPECT_THROW(TFileStream(p.string(), fmOpenRead | fmShareDenyWrite), EFOpenError);
  // The exclusive mode stops only openers that ask for sharing limits themselves; one that asks
  // for fmShareDenyNone gets in.
  TFileStream unshared(p.string(), fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(unshared.Size(), 1);
}

TEST(MemoryStream, GrowsGeometricallyAndKeepsEveryByte) {
  TMemoryStream m;
  Int64 lastCapacity = 0;
  int reallocations = 0;
  const int n = 1 << 20;
  for (int i = 0; i < n; ++i) {
    // Keeps the low eight bits: for i = 37 the product 259 is stored as 3.
    Byte b = static_cast<Byte>(i * 7);
    m.WriteBuffer(&b, 1);
    if (m.Capacity() != lastCapacity) {
      ++reallocations;
      lastCapacity = m.Capacity();
    }
  }
  EXPECT_EQ(m.Size(), n);
  EXPECT_GE(m.Capacity(), n);
  // Doubling from 1 byte up to 1048576 would take 20 steps, so the limit leaves some room.
  EXPECT_LT(reallocations, 30);  // a fixed increment would take over a hundred
  const Byte* p = static_cast<const Byte*>(m.Memory());
  // Mismatches are counted so that one assertion covers a million bytes.
  int wrong = 0;
  for (int i = 0; i < n; ++i) wrong += p[i] != static_cast<Byte>(i * 7);
  EXPECT_EQ(wrong, 0);

  // Writing after a seek past the end leaves zeros in the gap.
  TMemoryStream g;
  g.WriteBuffer("ab", 2);
  // The data ends at 2 and the write starts at 5, so three zeros fill the gap and the size becomes
  // 6.
  g.Seek(5, soFromBeginning);
  g.WriteBuffer("z", 1);
  EXPECT_EQ(readAll(g), std::string("ab\0\0\0z", 6));

  g.Clear();
  EXPECT_EQ(g.Size(), 0);
  EXPECT_EQ(g.Position(), 0);
  EXPECT_EQ(g.Memory(), nullptr);
}

TEST(MemoryStream, ShrinkingTheCapacityShrinksTheContents) {
  TMemoryStream m;
  std::string data(1000, 'q');
  m.WriteBuffer(data.data(), 1000);
  m.SetCapacity(10);
  EXPECT_EQ(m.Size(), 10);
  // The position stood at 1000 and has to be pulled back inside the shorter contents.
  EXPECT_LE(m.Position(), 10);
  EXPECT_EQ(readAll(m), std::string(10, 'q'));
  m.SetPosition(0);
  char buf[100];
  EXPECT_EQ(m.Read(buf, 100), 10);
}

TEST(MemoryStream, LoadAndSaveFilesAndStreams) {
  fs::path p = scratch("mem.bin");
  TMemoryStream m;
  std::string data;
  // 300 steps cover every byte value, including NUL and line ends, and then wrap round.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i);
  m.WriteBuffer(data.data(), static_cast<Longint>(data.size()));
  m.SaveToFile(p.string());
  EXPECT_EQ(static_cast<size_t>(fs::file_size(p)), data.size());
  TMemoryStream back;
  back.WriteBuffer("old", 3);
  back.LoadFromFile(p.string());
  EXPECT_EQ(back.Position(), 0);
  EXPECT_EQ(readAll(back), data);
  TStringStream s("whole string");
  s.SetPosition(6);  // LoadFromStream takes all of it regardless
  back.LoadFromStream(s);
  EXPECT_EQ(readAll(back), "whole string");
  EXPECT_THROW(back.LoadFromFile(scratch("absent.bin").string()), EFOpenError);
  // A file that cannot be opened must not cost the stream its old contents.
  EXPECT_EQ(readAll(back), "whole string");

  // A source that gives less than its size claims: the load raises and the contents stay.
  class Short : public TStringStream {
   public:
    Short() : TStringStream("0123456789") {}
    // Claims 20 bytes where only 10 exist, so the load fails partway through.
    Int64 Size() override { return 20; }
  } shorter;
  EXPECT_THROW(back.LoadFromStream(shorter), EReadError);
  EXPECT_EQ(readAll(back), "whole string");
  EXPECT_EQ(back.Size(), 12);
}

TEST(Stream, CopyFromCopiesFromPositionOrEverything) {
  std::string big(200000, '\0');
  // A period of 251 does not divide block sizes that are powers of two, so a repeated or swapped
  // block would be noticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251);
  for (const auto& k : kinds()) {
    TStringStream src(big);
    auto dst = k.make();
    src.SetPosition(100);
    EXPECT_EQ(dst->CopyFrom(src, 150000), 150000) << k.name;  // more than one block
    EXPECT_EQ(readAll(*dst), big.substr(100, 150000)) << k.name;

    dst->SetSize(0);
    dst->SetPosition(0);
    src.SetPosition(12345);
    // A count of 0 means the whole source from its start: 200000 bytes, not the 187655 left after
    // position 12345.
    EXPECT_EQ(dst->CopyFrom(src, 0), static_cast<Int64>(big.size())) << k.name;
    EXPECT_EQ(readAll(*dst), big) << k.name;

    src.SetPosition(static_cast<Int64>(big.size()) - 10);
    EXPECT_THROW(dst->CopyFrom(src, 11), EReadError) << k.name;
  }
  // scratch("") ends in a separator, so its parent path is the scratch directory itself.
  fs::remove_all(scratch("").parent_path());
}
