// The stream variants: run-length codes byte for byte, scrambling masks and their inverse, the
// overwrite-without-truncate rule, and byte-range locks between handles and processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "streams/kvStream.h"

using namespace kvStream;

namespace {

// The process id in the name keeps test programs running at the same time from sharing a file.
// Within one process the caller has to pass a name of its own, and it removes the file itself.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kvStream_" + std::to_string(::getpid()) + "_" + name)).string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the whole buffer whatever the stream position is, so it can be called straight after a
// save or load. A size of zero is answered without using Memory().
std::string contents(vcl::TCustomMemoryStream& m) {
  return m.Size() ? std::string(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size())) : std::string();
}

// Replaces what m held and leaves it positioned after the new bytes, not at the start. The tests
// then save or load without rewinding, so they rely on the codecs working from the beginning of
// the source.
void put(vcl::TMemoryStream& m, const std::string& bytes) {
  m.SetSize(0);
  m.SetPosition(0);
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

std::string encode(const std::string& bytes) {
  TkvRLEStream s;
  put(s, bytes);
  vcl::TMemoryStream out;
  s.SavetoRLEStream(out);
  return contents(out);
}

std::string decode(const std::string& code) {
  vcl::TMemoryStream in;
  put(in, code);
  TkvRLEStream s;
  s.LoadFromRLEStream(in);
  return contents(s);
}

std::string rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// A stream that moves at most one byte per Read and per Write; Stall makes Write take nothing.
class TrickleStream : public vcl::TStream {
 public:
  std::string Data;
  bool Stall = false;
  // Gives one byte however large Count is, and 0 at the end of Data. A caller that takes a short
  // read for the end of the input would lose nearly everything here.
  vcl::Longint Read(void* Buffer, vcl::Longint Count) override {
    if (Count <= 0 || FPos >= Data.size()) return 0;
    static_cast<char*>(Buffer)[0] = Data[FPos++];
    return 1;
  }
  vcl::Longint Write(const void* Buffer, vcl::Longint Count) override {
    // A stalled write returns 0 just as an empty request does, so the caller can learn of the
    // failure from the count alone.
    if (Count <= 0 || Stall) return 0;
    // Data grows when the position is at or past its end. After a seek beyond the end the resize
    // fills the gap with zero bytes.
    if (FPos >= Data.size()) Data.resize(FPos + 1);
    Data[FPos++] = static_cast<const char*>(Buffer)[0];
    return 1;
  }
  vcl::Int64 Seek(vcl::Int64 Offset, vcl::Word Origin) override {
    vcl::Int64 base = Origin == vcl::soFromCurrent ? vcl::Int64(FPos) : Origin == vcl::soFromEnd ? vcl::Int64(Data.size()) : 0;
    // A target before the start is clamped to 0, while one past the end is accepted and leaves
    // Data as it is until the next Write.
    FPos = static_cast<size_t>(std::max<vcl::Int64>(0, base + Offset));
    return vcl::Int64(FPos);
  }

 private:
  size_t FPos = 0;
};

}  // namespace

// A run is stored as 0xC0 plus its length, then the byte: AAB becomes C2 A and a literal B. The
// length has six bits, so 63 (0xFF) is the longest run and 127 x's become FF x, FF x and a plain
// x. A single byte of 0xC0 or more would read as a count and is stored with a count of one. Runs
// of 0xC0 are joined, but bytes above it get a pair each, as the three C8 bytes show.
TEST(kvStream, RunLengthCodesByteForByte) {
  struct Case {
    std::string plain, code;
  };
  // Literals such as "\xC2" "AB" are split because A and B are hex digits and would otherwise
  // become part of the escape. Codes holding a zero byte pass their length, since a plain literal
  // would be cut at the zero.
  const Case cases[] = {
      {"", ""},
      {"AAB", "\xC2" "AB"},
      {"AAAAA", "\xC5" "A"},
      {"\xC8", "\xC1\xC8"},
      {"\xC8\xC8\xC8", "\xC1\xC8\xC1\xC8\xC1\xC8"},
      {"\xC0\xC0\xC0", "\xC3\xC0"},
      {"\xC0", "\xC1\xC0"},
      {"\xC1\xC1", "\xC1\xC1\xC1\xC1"},
      {"\xBF\xBF", "\xC2\xBF"},
      {rep(63, '\0'), std::string("\xFF\0", 2)},
      {rep(64, '\0'), std::string("\xFF\0\0", 3)},
      {rep(65, '\0'), std::string("\xFF\0\xC2\0", 4)},
      {rep(126, 'x'), "\xFFx\xFFx"},
      {rep(127, 'x'), "\xFFx\xFFxx"},
      {"abc", "abc"},
      {"aab\xC0\xC0q", "\xC2" "ab\xC2\xC0q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode(c.plain), c.code) << "plain of " << c.plain.size() << " bytes";
    EXPECT_EQ(decode(c.code), c.plain);
  }
}

TEST(kvStream, RunLengthDecodesOddInput) {
  struct Case {
    std::string code, plain;
  };
  // A count of zero still uses up its data byte: C0 A gives nothing, and C0 A B gives just B.
  // These are codes the encoder does not produce but the decoder has to accept without raising.
  const Case cases[] = {
      {"\xC0" "A", ""},
      {"\xC0" "AB", "B"},
      {"\xC3", ""},  // a count code with nothing after it ends the data
      {"x\xC2", "x"},
      {"\xFF\x01", rep(63, '\x01')},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.code), c.plain);
}

TEST(kvStream, RunLengthRoundTripsRandomData) {
  // The fixed seed gives the same data on each run, so a failing round can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    // The index moves in the inner loop, not here. A drawn run length of 0 leaves it where it was,
    // and the next pass draws again.
    std::string plain(rng() % 5000, '\0');
    // Long runs, runs across the 63 limit, and bytes of the count range.
    for (size_t i = 0; i < plain.size();) {
      size_t run = rng() % 4 == 0 ? rng() % 200 : 1;
      char c = static_cast<char>(rng() % 3 == 0 ? 0xC0 + rng() % 64 : rng() % 256);
      for (size_t k = 0; k < run && i < plain.size(); ++k) plain[i++] = c;
    }
    const std::string code = encode(plain);
    EXPECT_EQ(decode(code), plain);
    // The walk has to follow the pairs, because a data byte may itself be 0xC0: in C3 C0 the
    // second byte is data, and checking it as a code would fail wrongly.
    for (size_t i = 0; i < code.size(); ++i) {
      auto b = static_cast<unsigned char>(code[i]);
      EXPECT_NE(b, 0xC0) << "the code 192 is never written";
      if (b >= 0xC0) ++i;  // skip the data byte
    }
  }
}

TEST(kvStream, DestinationIsOverwrittenNotTruncated) {
  TkvRLEStream s;
  put(s, "0123456789");
  vcl::TMemoryStream in;
  put(in, "\xC2" "ab");  // decodes to "aab"
  // The load ignores this position and writes from the start: the three decoded bytes replace 012,
  // and the rest of the old content stays. A caller that wants the decoded data alone must empty
  // the stream first.
  s.SetPosition(7);
  s.LoadFromRLEStream(in);
  EXPECT_EQ(contents(s), "aab3456789");

  TkvEncryptStream e;
  // With an empty key the bytes pass through unchanged, so the overwritten part can be compared as
  // plain text.
  e.SetKey(ToString255(""));
  put(e, "0123456789");
  vcl::TMemoryStream src;
  put(src, "wxyz");
  e.LoadFromCryptStream(src);
  EXPECT_EQ(contents(e), "wxyz456789");
}

// Every byte reaches a destination that takes one byte per call, and comes back from a source
// that gives one; a destination that takes nothing is an error, not a silent loss.
TEST(kvStream, CodecsMoveEveryByteThroughOneByteStreams) {
  std::string plain;
  // Mixes bytes stored as they are with bytes that need a count: i = 1 gives 31, a literal, while
  // i = 8 gives 248, which is stored as C1 F8.
  for (int i = 0; i < 20000; ++i) plain += static_cast<char>(i % 7 == 0 ? 'r' : (i * 31) & 0xFF);
  const std::string code = encode(plain);
  {
    TkvRLEStream s;
    put(s, plain);
    TrickleStream out;
    s.SavetoRLEStream(out);
    EXPECT_EQ(out.Data, code);
    TkvRLEStream back;
    // The test does not rewind out between saving and loading, so the whole text comes back only
    // if reading starts at the beginning of the code.
    back.LoadFromRLEStream(out);
    EXPECT_EQ(contents(back), plain);
  }
  {
    // No key is set on either stream, so both use the default one. The check that the output
    // differs from the plain text shows that the round trip is more than a copy.
    TkvEncryptStream e;
    put(e, plain);
    TrickleStream out;
    e.SavetoCryptStream(out);
    ASSERT_EQ(out.Data.size(), plain.size());
    EXPECT_NE(out.Data, plain);
    TkvEncryptStream back;
    back.LoadFromCryptStream(out);
    EXPECT_EQ(contents(back), plain);
  }
  // Each pass tries one codec on a stream that accepts nothing. ADD_FAILURE is reached when the
  // save returns normally, and an exception of another type leaves the test and fails it as well.
  for (bool crypt : {false, true}) {
    TrickleStream stuck;
    stuck.Stall = true;
    TkvRLEStream r;
    TkvEncryptStream e;
    put(r, "abc");
    put(e, "abc");
    try {
      if (crypt)
        e.SavetoCryptStream(stuck);
      else
        r.SavetoRLEStream(stuck);
      ADD_FAILURE() << "no error";
    } catch (const vcl::EWriteError& x) {
      EXPECT_EQ(x.Message(), "Stream write error");
    }
  }
}

TEST(kvStream, RunLengthFilesHoldTheCodeAlone) {
  const std::string path = tempPath("rle");
  TkvRLEStream s;
  put(s, rep(5, 'A') + "\xC8");
  s.SavetoRLEFile(path);
  // Five A's take two bytes and the single C8 takes two, so the file is exactly four bytes long,
  // with no header or stored length.
  EXPECT_EQ(readFile(path), "\xC5" "A\xC1\xC8");
  TkvRLEStream back;
  back.LoadFromRLEFile(path);
  EXPECT_EQ(contents(back), rep(5, 'A') + "\xC8");
  EXPECT_THROW(back.LoadFromRLEFile(path + ".none"), vcl::EFOpenError);
  std::filesystem::remove(path);
}

TEST(kvStream, ScrambleMasksFollowKeyAndPosition) {
  // The mask of the byte at 1-based position p, from the key and the 8-bit counter p mod 256.
  auto mask = [](const std::string& key, size_t p) {
    const int L = static_cast<int>(key.size());
    const int i = static_cast<int>(p % 256);
    // Key characters count from 1 and index 0 yields the length, as in a Pascal short string. The
    // cast to unsigned char keeps characters above 127 from turning negative.
    auto K = [&](int k) { return k == 0 ? L : static_cast<unsigned char>(key[static_cast<size_t>(k - 1)]); };
    int m = i % 2 == 0 ? K(i % L + 1) ^ (i >> 2) : std::abs(TkvEncryptStream::MixingConstant - i) ^ K((i % L + 1) / 2);
    return static_cast<unsigned char>(m & 0xFF);
  };
  // 300 bytes carry the position past 256, where the 8-bit counter starts again at 0.
  std::string plain(300, '\0');
  for (size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<char>(k * 13);
  // The lengths run from 1 to 255, the most a TString255 keeps. The shortest makes i % L zero
  // throughout, and the longest uses characters above 127.
  for (const std::string& key : {std::string("k"), std::string("KEY"), std::string("a longer key of some length"), std::string(255, '\x93')}) {
    TkvEncryptStream e;
    e.SetKey(ToString255(key));
    put(e, plain);
    vcl::TMemoryStream out;
    e.SavetoCryptStream(out);
    const std::string scrambled = contents(out);
    ASSERT_EQ(scrambled.size(), plain.size());
    // Plain xor scrambled yields the mask itself. The index k counts from 0 and the mask position
    // from 1, hence k + 1.
    for (size_t k = 0; k < plain.size(); ++k)
      ASSERT_EQ(static_cast<unsigned char>(scrambled[k] ^ plain[k]), mask(key, k + 1)) << key << " at " << k;
    TkvEncryptStream back;
    back.SetKey(ToString255(key));
    back.LoadFromCryptStream(out);
    EXPECT_EQ(contents(back), plain);
  }
  // The empty key is tested apart from the others because the mask formula has no value for a
  // length of 0.
  TkvEncryptStream copy;
  copy.SetKey(ToString255(""));
  put(copy, plain);
  vcl::TMemoryStream out;
  copy.SavetoCryptStream(out);
  EXPECT_EQ(contents(out), plain) << "an empty key copies";
}

TEST(kvStream, DefaultKeyIsASetting) {
  const TString255 saved = TkvEncryptStream::DefaultKey();
  EXPECT_EQ(FromString255(saved).size(), 3u);
  EXPECT_EQ(TkvEncryptStream().Key(), saved);
  TkvEncryptStream::SetDefaultKey(ToString255("application key"));
  EXPECT_EQ(FromString255(TkvEncryptStream().Key()), "application key");
  // The default is shared by the whole process, so it is put back for the tests that scramble
  // without setting a key.
  TkvEncryptStream::SetDefaultKey(saved);
  // A longer string is cut to 255 characters without an error.
  EXPECT_EQ(FromString255(ToString255(std::string(300, 'x'))).size(), 255u);
}

TEST(kvStream, ScrambledFilesReadBackWithTheKey) {
  const std::string path = tempPath("crypt");
  TkvEncryptStream e;
  put(e, "secret-ish text");
  e.SavetoCryptFile(path);
  const std::string onDisk = readFile(path);
  // Scrambling keeps the length: 15 characters give 15 bytes, so nothing is added that could
  // identify the key.
  EXPECT_EQ(onDisk.size(), 15u);
  EXPECT_NE(onDisk, "secret-ish text");
  TkvEncryptStream back;
  back.LoadFromCryptFile(path);
  EXPECT_EQ(contents(back), "secret-ish text");
  TkvEncryptStream wrong;
  wrong.SetKey(ToString255("other"));
  // A wrong key is not reported. The load succeeds and gives other bytes, so a caller has to
  // recognise bad data itself.
  wrong.LoadFromCryptFile(path);
  EXPECT_NE(contents(wrong), "secret-ish text");
  std::filesystem::remove(path);
}

// Gives each lock test a file of 100 bytes and a way to open further handles on it. The share mode
// denies nothing, so a refusal in these tests comes from the byte ranges and not from opening the
// file twice.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = tempPath("lock");
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a handle is opened.
    std::ofstream(path) << std::string(100, 'L');
  }
  void TearDown() override { std::filesystem::remove(path); }
  std::unique_ptr<TkvFileLockStream> open() {
    return std::make_unique<TkvFileLockStream>(path, vcl::fmOpenReadWrite | vcl::fmShareDenyNone);
  }
  std::string path;
};

TEST_F(LockTest, SecondHandleOfTheSameProcessIsRefused) {
  auto a = open(), b = open();
  EXPECT_EQ(a->Retries(), 0);
  // Lock takes a start and a length, so a holds bytes 10 to 29. The refused ranges below overlap
  // it by a single byte each: 0 to 10 at byte 10, and 29 to 33 at byte 29.
  EXPECT_TRUE(a->Lock(10, 20));
  // Retrying cannot help here, since a keeps its range throughout the loop. More retries just
  // delay the same refusal.
  for (int retries : {0, 1, 3}) {
    b->SetRetries(retries);
    EXPECT_FALSE(b->Lock(0, 11)) << retries;
    EXPECT_FALSE(b->Lock(29, 5));
  }
  EXPECT_TRUE(b->Lock(30, 10)) << "an adjacent range is free";
  EXPECT_FALSE(a->Lock(15, 2)) << "a held range cannot be locked again";
  EXPECT_FALSE(b->Unlock(10, 20)) << "b does not hold it";
  EXPECT_FALSE(a->Unlock(10, 5)) << "only the range as it was locked";
  EXPECT_TRUE(a->Unlock(10, 20));
  EXPECT_FALSE(a->Unlock(10, 20));
  EXPECT_TRUE(b->Lock(0, 11));
  // DoLock reports the opposite way round from Lock: offset 5 lies in b's range 0 to 10 and gives
  // 1, while offset 50 is free and gives 0.
  EXPECT_EQ(a->DoLock(a->Handle(), 5, true, 1), 1);
  EXPECT_EQ(a->DoLock(a->Handle(), 50, true, 1), 0);
  b.reset();  // closing releases what b held
  EXPECT_TRUE(a->Lock(0, 11));
  EXPECT_TRUE(a->Flush());
}

TEST_F(LockTest, HandlesOpenedForReadingLockExclusivelyToo) {
  auto reader = [&] { return std::make_unique<TkvFileLockStream>(path, vcl::fmOpenRead | vcl::fmShareDenyNone); };
  struct Case {
    const char* what;
    bool firstReads, secondReads;
  };
  // The three cases cover each pairing with at least one reading handle. Both handles are made
  // anew in each pass and destroyed at its end, so no lock carries over to the next case.
  for (const Case& c : {Case{"two readers", true, true}, Case{"reader first", true, false}, Case{"writer first", false, true}}) {
    auto a = c.firstReads ? reader() : open();
    auto b = c.secondReads ? reader() : open();
    EXPECT_TRUE(a->Lock(10, 20)) << c.what;
    EXPECT_FALSE(b->Lock(15, 1)) << c.what;
    EXPECT_TRUE(b->Lock(30, 5)) << c.what;
    EXPECT_FALSE(a->Lock(31, 1)) << c.what << ": the other's lock holds both ways";
    EXPECT_FALSE(b->Unlock(10, 20)) << c.what;
    EXPECT_TRUE(a->Unlock(10, 20)) << c.what;
    EXPECT_TRUE(b->Lock(15, 1)) << c.what;
    b.reset();
    EXPECT_TRUE(a->Lock(15, 1)) << c.what << ": closing a reader releases its locks";
    char buf[4];
    EXPECT_EQ(a->Read(buf, 4), 4) << c.what << ": the stream reads as before";
  }
  // A reader's lock keeps out another process too.
  auto a = reader();
  ASSERT_TRUE(a->Lock(0, 50));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, because a failed expectation would be recorded in its
  // own copy of the test state. Bit 1 means a held byte was granted, bit 2 that a free one was
  // refused, and 4 that something was thrown. Leaving by _exit skips TearDown, which would delete
  // the file while the parent still uses it.
  if (child == 0) {
    int code = 0;
    try {
      TkvFileLockStream c(path, vcl::fmOpenRead | vcl::fmShareDenyNone);
      // The parent holds bytes 0 to 49, so 49 is the last one refused and 50 the first one free.
      if (c.Lock(49, 1)) code |= 1;
      if (!c.Lock(50, 1)) code |= 2;
    } catch (...) {
      code = 4;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code, so this has to hold before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockTest, OtherProcessIsRefused) {
  auto a = open();
  ASSERT_TRUE(a->Lock(0, 50));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    try {
      TkvFileLockStream c(path, vcl::fmOpenReadWrite | vcl::fmShareDenyNone);
      // The parent waits for the child without unlocking, so both retries are used up before the
      // refusal.
      c.SetRetries(2);
      if (c.Lock(49, 1)) code |= 1;   // held by the parent
      if (!c.Lock(50, 1)) code |= 2;  // free
    } catch (...) {
      code = 4;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockTest, DelayWaitsForTheTickToMove) {
  auto a = open();
  // Just an upper limit is checked for these delays. It is generous, so that a busy machine does
  // not fail the test.
  for (vcl::Word count : {1, 25}) {
    auto t0 = std::chrono::steady_clock::now();
    a->MSDelay(count);
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(us, 50000) << count;
  }
  auto b = open();
  // With byte 0 held throughout, b goes through all its retries. The first pause may end almost at
  // once if the tick is about to move, so the lower limit is set well below five milliseconds.
  a->Lock(0, 1);
  b->SetRetries(5);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(b->Lock(0, 1));
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(us, 500) << "five pauses, each until the millisecond tick has moved";
}
