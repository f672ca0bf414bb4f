// kfm print and kfm fill from the command line, read back with poppler.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/kfm/KfmTool.h"
#include "filling/FormFill.h"
#include "platform/printers/Printers.h"
#include "tests/forms/KfmTestSupport.h"
#include "tests/platform/db/PgTestServer.h"
#include "tests/platform/printers/CupsTestServer.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace kvKfm;

namespace {

// Runs the kfm commands inside the test process and judges them by exit status, message and the
// files they leave. Each test that writes files works in a scratch directory of its own, and PDFs
// are read back for their page count, paper size and text. In these tests status 0 is success, 1
// is input or data the command could not use, and 2 is a command line that does not fit together.
// Failing commands are also checked for leaving earlier output alone. The print queue and
// PostgreSQL tests start local servers of their own first.
struct Result {
  int Status;
  std::string Out, Err;
};

// Args starts with the command and has no program name. No shell is involved, so paths and SQL
// need no quoting, and errors are kept apart from normal output so that a test can count their
// lines.
Result kfm(std::vector<std::string> Args) {
  std::ostringstream out, err;
  int st = kfmtool::Run(Args, out, err);
  return {st, out.str(), err.str()};
}

// Tests that need a damaged or renamed document write its bytes to a scratch file, so the sample
// itself is never changed.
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
  // A4 is 210 by 297 mm. At 72 points to the inch, 297 / 25.4 * 72 is 841.89 and 210 / 25.4 * 72
  // is 595.28, and landscape puts the longer side across.
  EXPECT_NEAR(info.Sizes[0].W, 841.89, 0.05);
  EXPECT_NEAR(info.Sizes[0].H, 595.28, 0.05);

  r = kfm({"print", kSample, "--pdf", dir.File("p.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  info = pdftest::Info(dir.File("p.pdf"));
  EXPECT_EQ(info.Pages, 1);
  // Without --paper the page is 612 points wide, which is 8.5 inches, so the A4 of the run before
  // has not carried over.
  EXPECT_NEAR(info.Sizes.at(0).W, 612, 0.05) << "the document's own paper";
}

TEST(KfmPrintTool, FillMakesOnePagePerRowWithFormattedValues) {
  pdftest::Scratch dir;
  // The rows hold what CSV quoting allows: a comma, doubled quotes and a bare line feed inside a
  // value. The check boxes are given as yes and no in one row and as 0 and 1 in the other.
  kfmtest::WriteBytes(dir.File("d.csv"),
                      "OrderNo,OrderDate,BillName,PayCash,PayCard,Price1,BillPhone,NotesText\r\n"
                      "1001,2024-05-01,\"Smith, John\",yes,no,1234.5,5551234567,\"said \"\"hi\"\"\"\r\n"
                      "1002,2024-06-02,\"Two\nLines\",0,1,7,555 1234,plain\r\n");
  Result r = kfm({"fill", kSample, dir.File("d.csv"), dir.File("f.pdf"), "--png", dir.File("png")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(pdftest::Info(dir.File("f.pdf")).Pages, 2);
  std::string text = pdftest::Run("pdftotext -layout " + pdftest::Quote(dir.File("f.pdf")) + " -");
  // These are the printed forms, not the CSV's: 1234.5 becomes 1,234.50, ten phone digits gain an
  // area code in brackets, and seven digits become 555-1234.
  for (const char* want : {"1001", "05/01/24", "Smith, John", "1,234.50", "(555) 123-4567", "said \"hi\"", "1002",
                           "06/02/24", "7.00", "555-1234"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("PayCash"), std::string::npos) << "field names never reach the page";
  // The check mark lands on the PayCash field of page 1 and on PayCard of page 2.
  auto words = pdftest::Words(dir.File("f.pdf"));
  int marks = 0;
  for (const auto& w : words)
    if (w.Text == "X") {
      ++marks;
      // Form positions are scaled to the 612 by 792 point page, across by 612 / 800 and down by
      // 792 / 1035. So 562 gives about 430.1 and 614 about 469.8. The two rows are nearly 40
      // points apart, and a tolerance of 3 cannot confuse them.
      double y = w.Page == 1 ? 562 : 614;
      EXPECT_NEAR(w.YMin, y * 792.0 / 1035.0, 3.0);
      EXPECT_NEAR(w.XMin, 47 * 612.0 / 800.0, 1.5);
    }
  // One mark per page: the box given no or 0 must stay empty.
  EXPECT_EQ(marks, 2);
  EXPECT_TRUE(pdftest::Exists(dir.File("png/page-000001.png")));
  EXPECT_TRUE(pdftest::Exists(dir.File("png/page-000002.png")));
  // Pages are numbered from 1, and two rows must not produce a third picture.
  EXPECT_FALSE(pdftest::Exists(dir.File("png/page-000003.png")));
}

TEST(KfmPrintTool, BadInputIsOneLineAndNoOutput) {
  pdftest::Scratch dir;
  kfmtest::WriteBytes(dir.File("nofield.csv"), "a,b\n1,2\n");
  kfmtest::WriteBytes(dir.File("short.csv"), "OrderNo,BillName\n1,a\n2\n");
  kfmtest::WriteBytes(dir.File("long.csv"), "OrderNo,BillName\n1,a,b\n");
  kfmtest::WriteBytes(dir.File("quote.csv"), "OrderNo,BillName\n1,\"open\n");
  kfmtest::WriteBytes(dir.File("stray.csv"), "OrderNo,BillName\n1,a\"b\n");
  // Stands for the output of an earlier run. Each failing fill below aims at it and must leave its
  // bytes as they were.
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
    // A single newline means the message is one line, with no second error following from the
    // first.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(kfmtest::ReadBytes(dir.File("keep.pdf")), "earlier");
  }
  // The six entries are the five CSV files and keep.pdf, so neither a temporary file nor the
  // missing directory may have been created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6) << "nothing left behind";
  // These fail as command lines and end with 2, unlike the cases above, where the command line is
  // well formed and the input or output is at fault.
  EXPECT_EQ(kfm({"print", kSample, "--duplex", "long"}).Status, 2);
  EXPECT_EQ(kfm({"print", kSample, "--paper", "b5"}).Status, 2);
  EXPECT_EQ(kfm({"fill", kSample, dir.File("short.csv")}).Status, 2);
}

// A value that does not fit its format comes back unchanged instead of being dropped: n/a as an
// integer, 12 as a phone number, and 29 February 2023, a day that year does not have. Values that
// fit are normalised, so 41.6 rounds to 42 and a check box gives X or nothing.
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
  for (const Case& c : cases) EXPECT_EQ(kvFill::FormatFieldValue(c.Format, c.In), c.Out) << c.In;
}

// What other programs write: a byte-order mark, UTF-8 or Windows-1252 bytes, line breaks in
// quoted values; and values a field cannot take, told by row and column.
TEST(KfmPrintTool, FillReadsCsvEncodingsAndTellsOfValuesFieldsCannotTake) {
  pdftest::Scratch dir;
  // With -layout the text keeps its place on the line, which the search for a 7 at the end of a
  // line below relies on.
  auto textOf = [&](const std::string& Pdf) { return pdftest::Run("pdftotext -layout " + pdftest::Quote(Pdf) + " -"); };
  const std::string utf8Row = "7,Zo\xC3\xAB M\xC3\xBCller,\"Two\nLines\"\n";
  kfmtest::WriteBytes(dir.File("bom.csv"), "\xEF\xBB\xBFOrderNo,BillName,BillStreet\n" + utf8Row);
  kfmtest::WriteBytes(dir.File("utf8.csv"), "OrderNo,BillName,BillStreet\n" + utf8Row);
  kfmtest::WriteBytes(dir.File("cp1252.csv"), "OrderNo,BillName,BillStreet\n7,Zo\xEB M\xFCller,\"Two\r\nLines\"\n");
  // The first three cases leave the encoding to be detected and must agree. The last two force the
  // wrong one, to show that the option overrides detection: the UTF-8 bytes C3 AB read as
  // Windows-1252 become two characters, while a lone EB is not valid UTF-8 and prints as a
  // question mark. The option is accepted with a space or an equals sign.
  struct Case {
    const char* Csv;
    std::vector<std::string> Options;
    const char* Name;  // as pdftotext gives it, in UTF-8
  } cases[] = {
      {"bom.csv", {}, "Zo\xC3\xAB M\xC3\xBCller"},
      {"utf8.csv", {}, "Zo\xC3\xAB M\xC3\xBCller"},
      {"cp1252.csv", {}, "Zo\xC3\xAB M\xC3\xBCller"},
      {"utf8.csv", {"--encoding", "cp1252"}, "Zo\xC3\x83\xC2\xAB M\xC3\x83\xC2\xBCller"},
      {"cp1252.csv", {"--encoding=utf-8"}, "Zo? M?ller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Csv) + (c.Options.empty() ? "" : " " + c.Options[0]));
    std::vector<std::string> args{"fill", kSample, dir.File(c.Csv), dir.File("out.pdf")};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    Result r = kfm(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Success must also be silent, with no warning about the encoding or a value.
    EXPECT_EQ(r.Err, "");
    std::string text = textOf(dir.File("out.pdf"));
    EXPECT_NE(text.find(c.Name), std::string::npos) << text;
    // A byte-order mark taken as part of the header would change the first column's name, so that
    // it matched no field and its value went missing.
    EXPECT_NE(text.find(" 7\n"), std::string::npos) << "the first column is filled too:\n" << text;
    // The CR LF pair in cp1252.csv must give one space, just like the single LF in the other
    // files.
    EXPECT_NE(text.find("Two Lines"), std::string::npos) << "a line break in a one-line field is a space:\n" << text;
  }
  EXPECT_EQ(kfm({"fill", kSample, dir.File("utf8.csv"), dir.File("out.pdf"), "--encoding", "latin9"}).Status, 2);

  kfmtest::WriteBytes(dir.File("bad.csv"), "OrderNo,OrderDate,OrderTime\n1,2024-05-01,14:05\n2,notadate,25:99\n");
  Result r = kfm({"fill", kSample, dir.File("bad.csv"), dir.File("bad.pdf"), "--png", dir.File("png")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The whole error text is compared, so the good row must cause no warning and the two bad values
  // are told in column order, one line each.
  EXPECT_EQ(r.Err,
            "kfm: warning: " + dir.File("bad.csv") + " line 3, column OrderDate: 'notadate' is not a value the field OrderDate can take; printed as it is\n"
            "kfm: warning: " + dir.File("bad.csv") + " line 3, column OrderTime: '25:99' is not a value the field OrderTime can take; printed as it is\n");
  EXPECT_NE(textOf(dir.File("bad.pdf")).find("notadate"), std::string::npos);
  kfmtest::WriteBytes(dir.File("keep.pdf"), "earlier");
  // With --strict the first such value is an error that ends the run, so OrderTime is not
  // mentioned and the existing PDF is not replaced.
  r = kfm({"fill", kSample, dir.File("bad.csv"), dir.File("keep.pdf"), "--strict"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("line 3, column OrderDate: 'notadate'"), std::string::npos) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  EXPECT_EQ(kfmtest::ReadBytes(dir.File("keep.pdf")), "earlier") << "nothing written";
}

// Every command that writes or prints from a document refuses a fragment or a damaged one in one
// line, as info does, and writes nothing.
TEST(KfmPrintTool, ShortAndDamagedDocumentsAreRefusedByEveryCommand) {
  pdftest::Scratch dir;
  const std::string sample = kfmtest::ReadBytes(kSample);
  // At 42 bytes the file is refused in the same words as the empty one, as no form document at
  // all.
  kfmtest::WriteBytes(dir.File("fragment.kfm"), sample.substr(0, 42));
  kfmtest::WriteBytes(dir.File("empty.kfm"), "");
  kfmtest::WriteBytes(dir.File("cut.kfm"), sample.substr(0, 300));  // the header, then a few of its records
  kfmtest::WriteBytes(dir.File("rows.csv"), "OrderNo\n1\n");
  for (const char* doc : {"fragment.kfm", "empty.kfm", "cut.kfm"}) {
    const std::string f = dir.File(doc);
    // The cut file still has its header, so it is recognised as a form and refused only because
    // the header counts more than the file holds.
    const std::string says = std::string(doc) == "cut.kfm" ? "is damaged: the file is shorter than its header's count"
                                                            : "not a form document";
    // For merge the damaged document comes second, after a good one, so each input has to be
    // checked before anything is written.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"print", f, "--pdf", dir.File("o.pdf")},
             {"fill", f, dir.File("rows.csv"), dir.File("o.pdf")},
             {"render", f, dir.File("o.png")},
             {"export", f, dir.File("o.emf")},
             {"merge", kSample, f, dir.File("o.kfm")},
             {"kfl", f, dir.File("o.kfl")}}) {
      SCOPED_TRACE(args[0] + " " + doc);
      Result r = kfm(args);
      EXPECT_EQ(r.Status, 1);
      EXPECT_NE(r.Err.find(says), std::string::npos) << r.Err;
      EXPECT_EQ(r.Err.find("obsolete"), std::string::npos) << r.Err;
      EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
    Result info = kfm({"info", f});
    EXPECT_EQ(info.Status, 1);
  }
  // The output names are shared by all three documents, so one look at the end catches a file
  // written by any of the runs.
  for (const char* out : {"o.pdf", "o.png", "o.emf", "o.kfm", "o.kfl"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(out))) << out;
}

// Names and titles leave the program in UTF-8: the title taken from a UTF-8 file name shows right
// in the PDF's information, and the PDF printer names its file after a Windows-1252 title in UTF-8.
TEST(KfmPrintTool, TitlesAndFileNamesAreUtf8Outside) {
  pdftest::Scratch dir;
  // The name is in UTF-8, and no title is given on the command line, so the title has to come from
  // the file name without its extension.
  const std::string named = dir.File("M\xC3\xBCller.kfm");
  kfmtest::WriteBytes(named, kfmtest::ReadBytes(kSample));
  Result r = kfm({"print", named, "--pdf", dir.File("t.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string info = pdftest::Run("pdfinfo " + pdftest::Quote(dir.File("t.pdf")));
  const size_t title = info.find("Title:");
  ASSERT_NE(title, std::string::npos) << info;
  // The 6 is the length of "Title:". The rest of that line is taken and trimmed of the padding
  // pdfinfo adds.
  EXPECT_EQ(vcl::Trim(info.substr(title + 6, info.find('\n', title) - title - 6)), "M\xC3\xBCller") << info;

  std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
  q.push_back(vcl::CreatePdfFileQueue());
  // SetPrinter hands back the printer it replaces. The old one is kept, to be put back once the
  // document is printed.
  vcl::TPrinter* old = vcl::SetPrinter(new vcl::TPrinter(std::move(q)));
  const std::string cwd = std::filesystem::current_path().string();
  // The queue is given a title but no directory, so its file lands in the current one. The test
  // moves into the scratch directory for the print job and back afterwards.
  std::filesystem::current_path(dir.Path());
  // In Windows-1252, FC is u with an umlaut and 80 is the euro sign. In Latin-1, 80 is a control
  // character, so the euro sign in the file name shows which of the two was used.
  vcl::Printer()->SetTitle("Z\xFCrich \x80 offer");
  vcl::Printer()->BeginDoc();
  vcl::Printer()->Canvas()->TextOut(10, 10, "page");
  vcl::Printer()->EndDoc();
  std::filesystem::current_path(cwd);
  // Puts the old printer back and deletes the test's own, which this call returns.
  delete vcl::SetPrinter(old);
  EXPECT_TRUE(std::filesystem::exists(dir.File("Z\xC3\xBCrich \xE2\x82\xAC offer.pdf")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Z\xFCrich \x80 offer.pdf")));
}

// A front and a back page printed on a queue of the print system reach it two-sided, along the
// edge asked for.
TEST(KfmPrintTool, DuplexReachesAPrintQueueAsItsSides) {
  pdftest::Scratch dir;
  cupstest::CupsServer server(dir.Path());
  std::string why = server.Start();
  ASSERT_EQ(why, "") << "a local print server is needed for this test";
  ::setenv("CUPS_SERVER", server.Socket.c_str(), 1);
  // The CUPS library may already have settled on a server in this process, and then a change to
  // the environment alone would not be noticed.
  cupsSetServer(server.Socket.c_str());
  struct Case {
    const char* Duplex;
    const char* Sides;
  } cases[] = {{"long", "sides=two-sided-long-edge"}, {"short", "sides=two-sided-short-edge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Duplex);
    const std::string out = dir.File(std::string("out/") + c.Duplex + ".pdf");
    int st = -1;
    // Each case has its own queue, kvlong or kvshort, printing to its own file, so one job's
    // options cannot be read as the other's. After -p, the -E option enables the queue and lets it
    // accept jobs.
    std::string said = pdftest::Run("lpadmin -h " + pdftest::Quote(server.Socket) + " -p kv" + c.Duplex + " -E -v kvfile:" + out, &st);
    ASSERT_EQ(st, 0) << said;
    Result r = kfm({"print", kSample, "--printer", std::string("kv") + c.Duplex, "--back", kSample, "--duplex", c.Duplex});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The server works on the job after the command has returned, so the test polls for the
    // options file, 300 times 50 ms or 15 seconds at most.
    for (int i = 0; i < 300 && !pdftest::Exists(out + ".options"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string options = cupstest::readFile(out + ".options");
    EXPECT_NE(options.find(c.Sides), std::string::npos) << options << server.Log();
    // The job's title is the document's file name without its extension.
    EXPECT_NE(options.find("title=order_form\n"), std::string::npos) << options;
    EXPECT_EQ(pdftest::Info(out).Pages, 2) << "the front and its back";
  }
  ::unsetenv("CUPS_SERVER");
  // A null server returns the library to its default. The variable is cleared first, so that the
  // default is not the test's server again.
  cupsSetServer(nullptr);
}

// Straight from a database: one page per row of a query, its parameters bound, its columns
// matched to the fields by name; the connection's password never shown.
TEST(KfmPrintTool, FillFromADatabaseQuery) {
  pdftest::Scratch dir;
  auto textOf = [&](const std::string& Pdf) { return pdftest::Run("pdftotext " + pdftest::Quote(Pdf) + " -"); };
  const std::string db = dir.File("orders.db");
  int st = -1;
  std::string said = pdftest::Run("sqlite3 " + pdftest::Quote(db) +
                                      " \"CREATE TABLE orders (OrderNo INTEGER, OrderDate DATE, BillName TEXT, Extra TEXT);"
                                      " INSERT INTO orders VALUES (5, '2024-03-01', 'Zo\xC3\xAB', 'x'), (6, '2024-03-02', 'Bob', 'y'),"
                                      " (7, '2024-03-03', 'Cy', 'z');\"",
                                  &st);
  ASSERT_EQ(st, 0) << said;
  // The parameter skip is 6, which leaves out Bob and keeps orders 5 and 7, hence two pages.
  Result r = kfm({"fill", kSample, "--db", "sqlite:" + db, "--sql", "SELECT * FROM orders WHERE OrderNo <> :skip ORDER BY OrderNo",
                  "--param", "skip=6", dir.File("q.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(pdftest::Info(dir.File("q.pdf")).Pages, 2);
  std::string text = textOf(dir.File("q.pdf"));
  for (const char* want : {"Zo\xC3\xAB", "03/01/24", "Cy", "03/03/24"}) EXPECT_NE(text.find(want), std::string::npos) << want << text;
  EXPECT_EQ(text.find("Bob"), std::string::npos);
  // A value is bound, never spliced: this one matches no row and changes nothing.
  r = kfm({"fill", kSample, "--db", "sqlite:" + db, "--sql", "SELECT * FROM orders WHERE BillName = :n", "--param",
           "n=x' OR '1'='1", dir.File("none.pdf")});
  // A query without rows is an error with status 1, not a PDF without pages.
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("the query has no rows of data"), std::string::npos) << r.Err;
  // Status 1 is for a database, query or parameter that fails, and 2 for options that do not
  // belong together. The PostgreSQL case names a socket directory that does not exist, so it fails
  // without a server while its connection text carries a password to look for in the message.
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  } cases[] = {
      {{"fill", kSample, "--db", "sqlite:" + dir.File("missing.db"), "--sql", "SELECT 1", dir.File("o.pdf")}, 1, "no database file"},
      {{"fill", kSample, "--db", "sqlite:" + db, "--sql", "SELECT * FROM nosuch", dir.File("o.pdf")}, 1, "the query failed"},
      {{"fill", kSample, "--db", "sqlite:" + db, "--sql", "SELECT * FROM orders WHERE OrderNo = :a", dir.File("o.pdf")}, 1, "No value for parameter 'a'"},
      {{"fill", kSample, "--db", "sqlite:" + db, "--sql", "SELECT 1", "--param", "b=1", dir.File("o.pdf")}, 1, "no parameter :b"},
      {{"fill", kSample, "--db", "mysql:x", "--sql", "SELECT 1", dir.File("o.pdf")}, 1, "sqlite:FILE or postgresql:CONNINFO"},
      {{"fill", kSample, "--db", "postgresql:host=/nonexistent dbname=x user=kv password=s3cret-word", "--sql", "SELECT 1", dir.File("o.pdf")}, 1, "the query failed"},
      {{"fill", kSample, "--db", "sqlite:" + db, dir.File("o.pdf")}, 2, "--db needs --sql"},
      {{"fill", kSample, dir.File("a.csv"), dir.File("o.pdf"), "--sql", "SELECT 1"}, 2, "go with --db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    Result e = kfm(c.Args);
    EXPECT_EQ(e.Status, c.Status);
    EXPECT_NE(e.Err.find(c.Says), std::string::npos) << e.Err;
    EXPECT_EQ(e.Err.find("s3cret"), std::string::npos) << "no password in messages: " << e.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("o.pdf")));
  }
  // Opening a missing file with SQLite's defaults creates it, so the check for the file has to
  // come before the open.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db"))) << "no database made by a typo";
}

TEST(KfmPrintTool, FillFromAPostgreSQLQuery) {
  dbtest::TServer server;
  ASSERT_TRUE(server.Running) << server.Error;
  pdftest::Scratch dir;
  int st = -1;
  // PostgreSQL folds unquoted names to lower case, so the columns are quoted to keep the spelling
  // of the fields. Each quote is escaped twice, once for C++ and once for the shell. The -X option
  // keeps a user's own psql settings out of the test.
  std::string said = pdftest::Run("psql -X -q -v ON_ERROR_STOP=1 -h " + pdftest::Quote(server.Dir) +
                                      " -p 5499 -U kv -d postgres -c \"CREATE TABLE orders (\\\"OrderNo\\\" int, \\\"OrderDate\\\" date,"
                                      " \\\"BillName\\\" text); INSERT INTO orders VALUES (41, '2024-07-04', 'M\xC3\xBCller'), (42, '2024-07-05', 'Ng');\"",
                                  &st);
  ASSERT_EQ(st, 0) << said;
  // The parameter arrives as text from the command line and must still match the int column. Order
  // 42 has to stay off the page.
  Result r = kfm({"fill", kSample, "--db", "postgresql:" + server.ConnInfo(), "--sql",
                  "SELECT * FROM orders WHERE \"OrderNo\" = :no", "--param", "no=41", dir.File("pg.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string text = pdftest::Run("pdftotext " + pdftest::Quote(dir.File("pg.pdf")) + " -");
  EXPECT_NE(text.find("M\xC3\xBCller"), std::string::npos) << text;
  EXPECT_NE(text.find("07/04/24"), std::string::npos) << text;
  EXPECT_EQ(text.find("Ng"), std::string::npos) << text;
}
