/*
 * Drives the kfm command line tool inside the test process and compares exit status, standard
 * output, standard error and the files left on disk with what a user should get. The tests go
 * through one helper that passes an argument list to the tool's entry point and captures both
 * streams. Files live in a scratch folder made per test, and results are read back through the
 * library's document and bitmap classes, so the tool's output is checked by loading it. Status 0
 * means done, 1 a file or document that cannot be used as asked, and 2 a faulty command line.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "tests/forms/KfmTestSupport.h"
#include "apps/kfm/KfmTool.h"
#include "platform/system/CommandLine.h"

using namespace kvKfm;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;

namespace {

const std::string kSample = std::string(KV_TEST_DATA) + "/order_form.kfm";

// Both streams are kept apart, so a test can require one to be empty while it reads the other.
struct Result {
  int Status;
  std::string Out, Err;
};

// Calls the tool's entry point directly with string streams in place of the console. No shell is
// involved, so arguments need no quoting and may hold spaces.
Result run(std::vector<std::string> Args) {
  std::ostringstream out, err;
  int st = kfmtool::Run(Args, out, err);
  return {st, out.str(), err.str()};
}

// Runs the commands in a chain on the sample form. Later steps use files that earlier ones wrote,
// which is why a failed write stops the test instead of letting the next step fail for a confusing
// reason.
TEST(KfmTool, Commands) {
  ScratchDir dir;
  auto r = run({"sample", dir.File("s.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The written sample must equal the test data file byte for byte, not merely load as the same
  // document.
  EXPECT_EQ(ReadBytes(dir.File("s.kfm")), ReadBytes(kSample));

  r = run({"info", kSample});
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("paper:       psLetter (1)"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("page size:   800 x 1035 units"), std::string::npos);
  EXPECT_NE(r.Out.find("version:     2.6"), std::string::npos);
  EXPECT_NE(r.Out.find("kfCkBox (5): 3"), std::string::npos);

  r = run({"fields", kSample});
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("OrderDate\tffDate\tat 600,64"), std::string::npos) << r.Out;

  r = run({"render", kSample, dir.File("p.png"), "--size", "400x300", "--shade", "gray", "--show-fields"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  vcl::TBitmap png;
  png.LoadFromFile(dir.File("p.png"));
  EXPECT_EQ(png.Width(), 400);
  EXPECT_EQ(png.Height(), 300);
  r = run({"render", kSample, dir.File("h.png"), "--scale", "0.5"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  png.LoadFromFile(dir.File("h.png"));
  EXPECT_EQ(png.Width(), 400);
  // Half of the 800 x 1035 page is 400 x 517.5, and the half unit is dropped rather than rounded
  // up.
  EXPECT_EQ(png.Height(), 517);

  r = run({"kfl", kSample, dir.File("f.kfl")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM d;
  d.LoadFromfile(kSample);
  Longint fields = 0;
  // The comparison yields 0 or 1, so the sum is the number of field objects, which the next checks
  // build on.
  for (Longint i = 0; i < d.ObjCount(); ++i) fields += d.GetObj(i).Kind() == kfField;
  // The layout file has no header or trailer: its size is exactly 72 bytes for each field, so 3
  // fields would give 216 bytes.
  EXPECT_EQ(static_cast<Longint>(ReadBytes(dir.File("f.kfl")).size()), fields * 72);

  r = run({"import-kfl", kSample, dir.File("f.kfl"), dir.File("i.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM imported;
  imported.LoadFromfile(dir.File("i.kfm"));
  // Importing adds the fields to those already in the document and replaces none, so the sample's
  // own fields are then there twice.
  EXPECT_EQ(imported.ObjCount(), d.ObjCount() + fields);

  r = run({"merge", kSample, kSample, dir.File("m.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM merged;
  merged.LoadFromfile(dir.File("m.kfm"));
  EXPECT_EQ(merged.ObjCount(), 2 * d.ObjCount());
}

// A table of faulty calls. Mistakes in the command line itself give 2, while a well formed command
// whose input file is missing gives 1.
TEST(KfmTool, BadArguments) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> Args;
    int Status;
    // A part of the expected message, searched for anywhere in standard error.
    const char* Says;
  };
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"info"}, 2, "info: missing arguments"},
      {{"info", kSample, "extra"}, 2, "unexpected argument 'extra'"},
      {{"info", dir.File("missing.kfm")}, 1, "File not found"},
      {{"render", kSample, dir.File("x.jpg")}, 2, "must be a .png"},
      {{"render", kSample, dir.File("x.png"), "--scale", "0"}, 2, "bad scale '0'"},
      {{"render", kSample, dir.File("x.png"), "--scale", "2x"}, 2, "bad scale"},
      {{"render", kSample, dir.File("x.png"), "--size", "10by10"}, 2, "bad size"},
      {{"render", kSample, dir.File("x.png"), "--size"}, 2, "needs a value"},
      {{"render", kSample, dir.File("x.png"), "--shade", "pink"}, 2, "bad shade 'pink'"},
      {{"render", kSample, dir.File("x.png"), "--scale", "2", "--size", "5x5"}, 2, "not both"},
      {{"render", kSample, dir.File("x.png"), "--fast"}, 2, "unknown option '--fast'"},
      {{"export", kSample, dir.File("x.gif")}, 2, ".bmp, .wmf, .emf or .rtf"},
      {{"merge", kSample, dir.File("none.kfm"), dir.File("o.kfm")}, 1, "File not found"},
  };
  for (const auto& c : cases) {
    auto r = run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Says;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    // One line that names the fault, never the whole usage.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.find("usage"), std::string::npos) << r.Err;
    // A position of 0 means the message starts with the tool's name, not just that it contains it.
    EXPECT_EQ(r.Err.find("kfm: "), 0u) << r.Err;
  }
  auto help = run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("import-kfl FILE IN.kfl OUT"), std::string::npos);

  // A document without fields has no layout to write; an outdated one warns on stderr.
  kfmtest::WriteBytes(dir.File("old.kfm"), kfmtest::Bytes(kfmtest::MakeHeader(2, 3, 1, 800, 1035, 0)) + "x\r\n");
  // The header counts 0 objects, so the document loads with a warning and then fails for want of
  // fields: both messages must reach standard error.
  auto r = run({"kfl", dir.File("old.kfm"), dir.File("o.kfl")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("kfm: warning: This KFM has been saved with an obsolete version"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("no fields"), std::string::npos);
}

// Options may stand before the command, between the files or after them, and a value may follow as
// its own argument or after an equals sign.
TEST(KfmTool, OptionsAnywhereHelpAndVersion) {
  ScratchDir dir;
  auto r = run({"render", "--size", "400x300", kSample, "--shade=gray", dir.File("p.png")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  vcl::TBitmap png;
  png.LoadFromFile(dir.File("p.png"));
  EXPECT_EQ(png.Width(), 400);
  r = run({"--scale", "0.25", "render", kSample, dir.File("q.png")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  png.LoadFromFile(dir.File("q.png"));
  // A quarter of the page width of 800.
  EXPECT_EQ(png.Width(), 200);
  for (std::vector<std::string> help : {std::vector<std::string>{"--help"}, {"info", "--help"}, {"-h"}}) {
    r = run(help);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out.find("usage: kfm"), 0u) << r.Out;
    EXPECT_EQ(r.Err, "");
  }
  r = run({"--version"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, std::string("kfm ") + vcl::PackageVersion() + "\n");
  EXPECT_EQ(r.Err, "");
  // An option of another command is named, not ignored.
  r = run({"info", kSample, "--show-fields"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err, "kfm: info: option '--show-fields' does not apply (see kfm --help)\n");
  EXPECT_EQ(r.Out, "");
}

// A file shorter than the document header is no document: every command that reads one says so
// in one line, exits 1 and writes nothing.
TEST(KfmTool, FilesShorterThanTheHeaderAreRefused) {
  ScratchDir dir;
  kfmtest::WriteBytes(dir.File("empty.kfm"), "");
  // The header takes 99 bytes, so the three files cover nothing at all, a small piece, and the
  // boundary case of 98 bytes, one short of a whole header.
  kfmtest::WriteBytes(dir.File("frag.kfm"), kfmtest::ReadBytes(kSample).substr(0, 10));
  kfmtest::WriteBytes(dir.File("r98.kfm"), kfmtest::ReadBytes(kSample).substr(0, 98));
  TKFM d;
  d.LoadFromfile(kSample);
  // The layout file is a good one, written by the library, so that import-kfl can only fail
  // because of the short document.
  d.SaveKFL(dir.File("f.kfl"));
  for (const char* bad : {"empty.kfm", "frag.kfm", "r98.kfm"}) {
    const std::string f = dir.File(bad);
    const std::vector<std::vector<std::string>> lines = {
        {"info", f},
        {"fields", f},
        {"render", f, dir.File("out.png")},
        {"export", f, dir.File("out.bmp")},
        {"merge", f, kSample, dir.File("out.kfm")},
        {"merge", kSample, f, dir.File("out.kfm")},
        {"kfl", f, dir.File("out.kfl")},
        {"import-kfl", f, dir.File("f.kfl"), dir.File("out.kfm")},
    };
    for (const auto& args : lines) {
      SCOPED_TRACE(args[0] + " " + bad);
      auto r = run(args);
      EXPECT_EQ(r.Status, 1);
      EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
      EXPECT_NE(r.Err.find("not a form document"), std::string::npos) << r.Err;
      EXPECT_NE(r.Err.find(bad), std::string::npos) << r.Err;
      EXPECT_EQ(r.Out, "");
      // One check covers the outputs of all the commands: none may exist, not even as an empty
      // file.
      for (const char* out : {"out.png", "out.bmp", "out.kfm", "out.kfl"}) EXPECT_FALSE(std::filesystem::exists(dir.File(out))) << out;
    }
  }
}

// A source of the oldest layout is refused by the library (it warns and merges nothing): the tool
// fails and leaves the output as it was.
TEST(KfmTool, RefusedMergeLeavesTheOutputAlone) {
  ScratchDir dir;
  kfmtest::WriteBytes(dir.File("old.kfm"), kfmtest::Bytes(kfmtest::MakeHeader(2, 0, 1, 800, 1035, 0)) + "x\r\n");
  // Known content stands in the output beforehand, so that truncating or rewriting it would show
  // at the end.
  kfmtest::WriteBytes(dir.File("out.kfm"), "what was there");
  auto r = run({"merge", kSample, dir.File("old.kfm"), dir.File("out.kfm")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("kfm: warning: The KFM has been saved with an obsolete version"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("was not merged"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(kfmtest::ReadBytes(dir.File("out.kfm")), "what was there");
}

// A document of Count frames (records without strings) and an empty string table.
std::string frames(int Count) {
  std::string bytes = kfmtest::Bytes(kfmtest::MakeHeader(2, 6, 1, 800, 1035, Count));
  kvKfmrec::TKFMRec r;
  r.SetKind(kfFrame);
  r.SetObjWidth(10);
  r.SetObjHeight(10);
  for (int i = 0; i < Count; ++i) {
    // One record is reused and only its X changes. The remainder keeps X between 0 and 699, which
    // fits 16 bits and leaves the 10 unit wide frame on the 800 unit page.
    r.SetX(static_cast<vcl::Smallint>(i % 700));
    bytes += kfmtest::Bytes(r);
  }
  return bytes;
}

// The count is stored in 16 bits: a result beyond 32767 objects is refused before anything is
// written, for merges and for field layout imports; 32767 itself is fine.
TEST(KfmTool, ResultsBeyondTheCountAreRefused) {
  ScratchDir dir;
  // Two halves of 16384 make 32768, exactly one more than a signed 16-bit count can hold.
  kfmtest::WriteBytes(dir.File("half.kfm"), frames(16384));
  kfmtest::WriteBytes(dir.File("full.kfm"), frames(32767));
  kfmtest::WriteBytes(dir.File("out.kfm"), "what was there");
  auto r = run({"merge", dir.File("half.kfm"), dir.File("half.kfm"), dir.File("out.kfm")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("would hold 32768 objects, more than the 32767"), std::string::npos) << r.Err;
  EXPECT_EQ(kfmtest::ReadBytes(dir.File("out.kfm")), "what was there");

  TKFM d;
  d.LoadFromfile(kSample);
  d.SaveKFL(dir.File("f.kfl"));
  // The document is already full, so a single imported field is enough to exceed the limit.
  r = run({"import-kfl", dir.File("full.kfm"), dir.File("f.kfl"), dir.File("out.kfm")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("more than the 32767"), std::string::npos) << r.Err;
  EXPECT_EQ(kfmtest::ReadBytes(dir.File("out.kfm")), "what was there");

  // 16384 + 16383 = 32767, the largest result that must still be written and load again.
  kfmtest::WriteBytes(dir.File("rest.kfm"), frames(16383));
  r = run({"merge", dir.File("half.kfm"), dir.File("rest.kfm"), dir.File("out.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM back;
  back.LoadFromfile(dir.File("out.kfm"));
  EXPECT_EQ(back.ObjCount(), 32767);
}

// info and fields say what is damaged on stderr, still show the document as the library loads it,
// and the status says it was damaged.
TEST(KfmTool, DamagedDocumentsAreShownAndReported) {
  ScratchDir dir;
  const std::string sample = kfmtest::ReadBytes(kSample);
  // Returns a copy of the sample with one header byte replaced; the sample itself stays whole for
  // the next case.
  auto withHeader = [&](size_t Offset, char Value) {
    std::string b = sample;
    b[Offset] = Value;
    return b;
  };
  // The sample's own header is read to learn its true object count, which the message for the cut
  // file has to quote.
  kvKfmrec::TKFMHeader h;
  std::memcpy(h.data(), sample.data(), h.Size);
  // The count is the first two bytes, low byte first: FD FF is 0xFFFD, which reads as -3 in signed
  // 16 bits.
  std::string negative = sample;
  negative[0] = '\xFD';
  negative[1] = '\xFF';
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Says;
  } cases[] = {
      {"paper.kfm", withHeader(2, 9), "the paper size 9 lies outside its table (0 to 4)"},
      {"orientation.kfm", withHeader(11, 5), "the orientation 5 lies outside its table (0 to 1)"},
      {"count.kfm", negative, "the object count -3 lies outside its table (0 to 32767)"},
      {"short.kfm", sample.substr(0, 99 + 25 * 3 + 7),
       "the file is shorter than its header's count: 3 of " + std::to_string(h.Count()) + " objects"},
  };
  // The cut file keeps the 99 byte header, three whole records of 25 bytes and 7 bytes of a
  // fourth, 181 bytes in all. The partial record does not count, hence "3 of".
  for (const auto& c : cases) {
    kfmtest::WriteBytes(dir.File(c.Name), c.Bytes);
    for (const char* command : {"info", "fields"}) {
      SCOPED_TRACE(std::string(command) + " " + c.Name);
      auto r = run({command, dir.File(c.Name)});
      EXPECT_EQ(r.Status, 1);
      // Compares the whole of standard error, so a second message or a library warning would fail
      // the test too.
      EXPECT_EQ(r.Err, "kfm: " + dir.File(c.Name) + " is damaged: " + c.Says + "\n");
      EXPECT_FALSE(r.Out.empty());
    }
  }
  // The undamaged sample is the counterpart: no message, and status 0.
  auto whole = run({"info", kSample});
  EXPECT_EQ(whole.Status, 0);
  EXPECT_EQ(whole.Err, "");
}

// Merging a document of 2,500 fields into itself names every copy as VerifyName names them, one
// after the other, and takes well under a second.
TEST(KfmTool, SelfMergeOfManyFieldsNamesEveryCopy) {
  ScratchDir dir;
  kfmtest::OkDialogs dialogs;
  TKFM big;
  big.Header = kfmtest::MakeHeader(2, 6, 1, 800, 1035, 0);
  for (int i = 0; i < MaxObjects; ++i) {
    TKFMRec f;
    f.SetKind(kfField);
    f.SetX(static_cast<vcl::Smallint>(i % 700));
    // Each name goes into the string table first, and the record keeps only the index that
    // AddString returns.
    f.SetTextIndex(static_cast<vcl::Word>(big.AddString("Field" + std::to_string(i + 1))));
    f.SetFontIndex(static_cast<vcl::Word>(big.AddString("Arial")));
    big.Objects->Add(f.data());
  }
  big.SaveToFile(dir.File("big.kfm"));
  // A steady clock is used because changes to the system time cannot distort the measured span.
  const auto start = std::chrono::steady_clock::now();
  auto r = run({"merge", dir.File("big.kfm"), dir.File("big.kfm"), dir.File("twice.kfm")});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The limit is far above the expected time, so a slow machine passes and only a drastic slowdown
  // fails.
  EXPECT_LT(seconds, 10.0) << "the unique names are searched from the start again";
  TKFM twice;
  twice.LoadFromfile(dir.File("twice.kfm"));
  ASSERT_EQ(twice.ObjCount(), 2 * MaxObjects);
  for (int i = 0; i < MaxObjects; ++i) {
    // The first half keeps its names and order, and the copies follow: object 0 is Field1, and
    // object MaxObjects, its copy, is Duplicate1.
    EXPECT_EQ(twice.GetString(static_cast<vcl::Smallint>(twice.GetObj(i).TextIndex())), "Field" + std::to_string(i + 1));
    ASSERT_EQ(twice.GetString(static_cast<vcl::Smallint>(twice.GetObj(MaxObjects + i).TextIndex())),
              "Duplicate" + std::to_string(i + 1));
  }
}

}  // namespace
