// kfm print and kfm fill from the command line, read back with poppler.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/kfm/KfmTool.h"
#include "tests/forms/KfmTestSupport.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace kvKfm;

namespace {

// Runs kfm print and kfm fill in this process by calling kfmtool::Run with string streams, so a
// test sees the exit status and both outputs without starting the tool. PDFs that come out are
// read back for page count, page size, text and word positions. Refused commands are checked for
// their status, their message and the files they leave behind. The last test calls the value
// formatter directly, without a document or a PDF.
struct Result {
  int Status;
  std::string Out, Err;
};

Result kfm(std::vector<std::string> Args) {
  std::ostringstream out, err;
  int st = kfmtool::Run(Args, out, err);
  return {st, out.str(), err.str()};
}

const std::string kSample = std::string(KV_TEST_DATA) + "/order_form.kfm";

}  // namespace

TEST(KfmPrintTool, PrintsCopiesPaperOrientationAndABackPage) {
  pdftest::Scratch dir;
  Result r = kfm({"print", kSample, "--pdf", dir.File("o.pdf"), "--copies", "2", "--paper", "a4", "--landscape",
                  "--back", kSample, "--duplex", "long"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  pdftest::PdfInfo info = pdftest::Info(dir.File("o.pdf"));
  EXPECT_EQ(info.Pages, 4) << "two copies of front and back";
  ASSERT_EQ(info.Sizes.size(), 4u);
  // A4 on its side in points: 297 mm / 25.4 * 72 = 841.89 wide and 210 mm / 25.4 * 72 = 595.28
  // high.
  EXPECT_NEAR(info.Sizes[0].W, 841.89, 0.05);
  EXPECT_NEAR(info.Sizes[0].H, 595.28, 0.05);

  r = kfm({"print", kSample, "--pdf", dir.File("p.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  info = pdftest::Info(dir.File("p.pdf"));
  EXPECT_EQ(info.Pages, 1);
  // 8.5 inches * 72 = 612 points, the width of Letter paper.
  EXPECT_NEAR(info.Sizes.at(0).W, 612, 0.05) << "the document's own paper";
}

TEST(KfmPrintTool, FillMakesOnePagePerRowWithFormattedValues) {
  pdftest::Scratch dir;
  // The quoted values hold a comma, doubled quotes and a line break, none of which may split a
  // value or a row. The two rows also spell the check box values differently, as yes/no and as
  // 0/1.
  kfmtest::WriteBytes(dir.File("d.csv"),
                      "OrderNo,OrderDate,BillName,PayCash,PayCard,Price1,BillPhone,NotesText\r\n"
                      "1001,2024-05-01,\"Smith, John\",yes,no,1234.5,5551234567,\"said \"\"hi\"\"\"\r\n"
                      "1002,2024-06-02,\"Two\nLines\",0,1,7,555 1234,plain\r\n");
  Result r = kfm({"fill", kSample, dir.File("d.csv"), dir.File("f.pdf"), "--png", dir.File("png")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(pdftest::Info(dir.File("f.pdf")).Pages, 2);
  std::string text = pdftest::Run("pdftotext -layout " + pdftest::Quote(dir.File("f.pdf")) + " -");
  for (const char* want : {"1001", "05/01/24", "Smith, John", "1,234.50", "(555) 123-4567", "said \"hi\"", "1002",
                           "06/02/24", "7.00", "555-1234"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("PayCash"), std::string::npos) << "field names never reach the page";
  // The check mark lands on the PayCash field of page 1 and on PayCard of page 2.
  auto words = pdftest::Words(dir.File("f.pdf"));
  // Form units are scaled to points: 800 units across become 612 and 1035 down become 792. PayCash
  // at 562 gives 430.1 and PayCard at 614 gives 469.8, about 40 points apart, so the tolerance of
  // 3 cannot confuse the two boxes. Both share x 47, which gives 36.0.
  int marks = 0;
  for (const auto& w : words)
    if (w.Text == "X") {
      ++marks;
      double y = w.Page == 1 ? 562 : 614;
      EXPECT_NEAR(w.YMin, y * 792.0 / 1035.0, 3.0);
      EXPECT_NEAR(w.XMin, 47 * 612.0 / 800.0, 1.5);
    }
  EXPECT_EQ(marks, 2);
  EXPECT_TRUE(pdftest::Exists(dir.File("png/page-000001.png")));
  EXPECT_TRUE(pdftest::Exists(dir.File("png/page-000002.png")));
  EXPECT_FALSE(pdftest::Exists(dir.File("png/page-000003.png")));
}

TEST(KfmPrintTool, BadInputIsOneLineAndNoOutput) {
  pdftest::Scratch dir;
  kfmtest::WriteBytes(dir.File("nofield.csv"), "a,b\n1,2\n");
  kfmtest::WriteBytes(dir.File("short.csv"), "OrderNo,BillName\n1,a\n2\n");
  kfmtest::WriteBytes(dir.File("long.csv"), "OrderNo,BillName\n1,a,b\n");
  kfmtest::WriteBytes(dir.File("quote.csv"), "OrderNo,BillName\n1,\"open\n");
  kfmtest::WriteBytes(dir.File("stray.csv"), "OrderNo,BillName\n1,a\"b\n");
  // An existing output with known content; each refused fill aims at it and must leave it as it
  // was.
  kfmtest::WriteBytes(dir.File("keep.pdf"), "earlier");
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
  } cases[] = {
      {{"print", kSample, "--printer", "No Such Queue"}, "Unknown printer 'No Such Queue'"},
      {{"print", kSample, "--pdf", dir.File("missing/o.pdf")}, "Cannot write"},
      {{"fill", kSample, dir.File("nofield.csv"), dir.File("keep.pdf")}, "names no field"},
      {{"fill", kSample, dir.File("short.csv"), dir.File("keep.pdf")}, "line 3: 1 values where the header has 2"},
      {{"fill", kSample, dir.File("long.csv"), dir.File("keep.pdf")}, "line 2: 3 values"},
      {{"fill", kSample, dir.File("quote.csv"), dir.File("keep.pdf")}, "line 2: a quoted value is not closed"},
      {{"fill", kSample, dir.File("stray.csv"), dir.File("keep.pdf")}, "line 2: a quote inside an unquoted value"},
  };
  for (const Case& c : cases) {
    Result r = kfm(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Says;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(kfmtest::ReadBytes(dir.File("keep.pdf")), "earlier");
  }
  // Five CSV files and keep.pdf make six entries; a temporary file left by a failed fill would
  // raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6) << "nothing left behind";
  // Status 2 stands for a command line that is refused, while the failures above, in the data or
  // the output, give 1.
  EXPECT_EQ(kfm({"print", kSample, "--duplex", "long"}).Status, 2);
  EXPECT_EQ(kfm({"print", kSample, "--paper", "b5"}).Status, 2);
  EXPECT_EQ(kfm({"fill", kSample, dir.File("short.csv")}).Status, 2);
}

// A value that does not fit its format comes back unchanged instead of being dropped: "n/a" as an
// integer, "12" as a phone number, and 2023-02-29, which is no date because 2023 is not a leap
// year. Dollar input may already carry a sign and separators, so "$1,234.5" becomes "1,234.50".
TEST(KfmPrintTool, FieldFormats) {
  struct Case {
    TFieldFormat Format;
    const char* In;
    const char* Out;
  } cases[] = {
      {ffText, " as is ", " as is "},  {ffCheckBox, "Yes", "X"},      {ffCheckBox, "0", ""},
      {ffCheckBox, "x", "X"},          {ffInteger, "41.6", "42"},      {ffInteger, "n/a", "n/a"},
      {ffReal, "3.14159", "3.14"},     {ffDollar, "$1,234.5", "1,234.50"}, {ffDollar, "-3", "-3.00"},
      {ffPhone, "555.123.4567", "(555) 123-4567"}, {ffPhone, "12", "12"}, {ffDate, "2024-02-29", "02/29/24"},
      {ffDate, "2023-02-29", "2023-02-29"}, {ffTime, "14:05", "2:05 PM"}, {ffCustom1, "free", "free"},
  };
  for (const Case& c : cases) EXPECT_EQ(kfmtool::FormatFieldValue(c.Format, c.In), c.Out) << c.In;
}
