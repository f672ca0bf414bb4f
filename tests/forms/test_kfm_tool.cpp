/*
 * Runs the command-line tool in-process through kfmtool::Run, with string streams standing in for
 * standard output and error, and checks the exit status, the printed text and the files written.
 * The first test takes each working command through the sample document and loads the results back
 * with TKFM or TBitmap to compare sizes and object counts. Its steps share one scratch folder, so
 * a later command may read what an earlier one wrote. The second test covers refused arguments and
 * failing input.
 */
#include <map>
#include <set>
#include <sstream>

#include "KfmTestSupport.h"
#include "apps/kfm/KfmTool.h"

using namespace kvKfm;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;

namespace {

const std::string kSample = std::string(KV_TEST_DATA) + "/order_form.kfm";

struct Result {
  // 0 on success, 1 when the command was understood but its work failed, 2 when the arguments
  // themselves are wrong.
  int Status;
  std::string Out, Err;
};

Result run(std::vector<std::string> Args) {
  std::ostringstream out, err;
  int st = kfmtool::Run(Args, out, err);
  return {st, out.str(), err.str()};
}

TEST(KfmTool, Commands) {
  ScratchDir dir;
  // The generated sample has to equal the stored test document byte for byte.
  auto r = run({"sample", dir.File("s.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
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

  // 400x300 does not have the proportions of the 800 x 1035 page, so this shows that --size is
  // taken as given and not fitted to the page.
  r = run({"render", kSample, dir.File("p.png"), "--size", "400x300", "--shade", "gray", "--show-fields"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  vcl::TBitmap png;
  png.LoadFromFile(dir.File("p.png"));
  EXPECT_EQ(png.Width(), 400);
  EXPECT_EQ(png.Height(), 300);
  // Half of 800 x 1035 is 400 x 517.5; the expected height of 517 pins down that the fraction is
  // dropped.
  r = run({"render", kSample, dir.File("h.png"), "--scale", "0.5"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  png.LoadFromFile(dir.File("h.png"));
  EXPECT_EQ(png.Width(), 400);
  EXPECT_EQ(png.Height(), 517);

  r = run({"kfl", kSample, dir.File("f.kfl")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM d;
  d.LoadFromfile(kSample);
  Longint fields = 0;
  // The comparison adds 1 for a field and 0 otherwise; the layout file holds one 72-byte record
  // per field and no header.
  for (Longint i = 0; i < d.ObjCount(); ++i) fields += d.GetObj(i).Kind() == kfField;
  EXPECT_EQ(static_cast<Longint>(ReadBytes(dir.File("f.kfl")).size()), fields * 72);

  // Needs f.kfl from the step above. Importing a document's own layout adds its fields a second
  // time and replaces none.
  r = run({"import-kfl", kSample, dir.File("f.kfl"), dir.File("i.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM imported;
  imported.LoadFromfile(dir.File("i.kfm"));
  EXPECT_EQ(imported.ObjCount(), d.ObjCount() + fields);

  r = run({"merge", kSample, kSample, dir.File("m.kfm")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  TKFM merged;
  merged.LoadFromfile(dir.File("m.kfm"));
  EXPECT_EQ(merged.ObjCount(), 2 * d.ObjCount());
}

TEST(KfmTool, BadArguments) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  // The render rows name an existing document, so only the output name or option can be the cause
  // of the refusal.
  const Case cases[] = {
      {{}, 2, "usage: kfm"},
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
  }
  auto help = run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("import-kfl FILE IN.kfl OUT"), std::string::npos);

  // A document without fields has no layout to write; an outdated one warns on stderr.
  kfmtest::WriteBytes(dir.File("old.kfm"), kfmtest::Bytes(kfmtest::MakeHeader(2, 3, 1, 800, 1035, 0)) + "x\r\n");
  // Version 2.3 is outdated but still loads, hence the warning; its record count of 0 leaves no
  // objects, and that is what makes the status 1.
  auto r = run({"kfl", dir.File("old.kfm"), dir.File("o.kfl")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("kfm: warning: This KFM has been saved with an obsolete version"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("no fields"), std::string::npos);
}

}  // namespace
