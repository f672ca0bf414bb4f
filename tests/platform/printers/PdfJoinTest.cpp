// Long documents are made in parts and joined: what poppler and qpdf read back from a document
// of several parts against the same document made in one, copies over parts, the joiner's
// renumbering and its refusals, failures on the way, and memory that stays flat.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include "platform/graphics/PdfJoin.h"
#include "platform/graphics/VectorDevice.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace vcl;

namespace {

struct PageCase {
  double W, H;  // points
};
// Letter, A4 landscape, legal, A5, letter landscape, A3, letter.
const PageCase kPages[] = {{612, 792}, {841.89, 595.28}, {612, 1008}, {419.53, 595.28},
                           {792, 612}, {841.89, 1190.55}, {612, 792}};
constexpr int kPageCount = int(std::size(kPages));

bool toFile(std::ofstream& F, const unsigned char* D, size_t N) {
  F.write(reinterpret_cast<const char*>(D), std::streamsize(N));
  return bool(F);
}

// Page N (1-based) says "PageN" in a font of its own; page 5 adds a picture and a hatch.
void drawPage(TCanvas& C, int N) {
  C.Font()->SetName(N % 2 ? "Arial" : "Times New Roman");
  C.Font()->SetStyle(N % 3 == 0 ? TFontStyles{fsBold} : TFontStyles{});
  C.Font()->SetSize(14);
  C.TextOut(150, 150, "Page" + std::to_string(N));
  if (N == 5) {
    TBitmap pic(4, 4);
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect(Rect(0, 0, 4, 4));
    pic.SetPixel(1, 1, clLime);
    C.StretchDraw(Rect(300, 300, 700, 700), &pic);
    C.Brush()->SetStyle(bsDiagCross);
    C.Brush()->SetColor(clBlue);
    C.FillRect(Rect(800, 300, 1200, 700));
    C.Brush()->SetStyle(bsSolid);
  }
}

// The test document through the vector device at 300 dpi, in parts of PartPages.
void makeDocument(const std::string& Path, Integer PartPages, Integer Copies = 1, int Pages = kPageCount,
                  const AnsiString& Title = "") {
  std::ofstream f(Path, std::ios::binary);
  TVectorDevice dev([&](const unsigned char* D, size_t N) { return toFile(f, D, N); }, 300, Copies);
  dev.SetPagesPerPart(PartPages);
  if (!Title.empty()) dev.SetTitle(Title);
  TCanvas c(&dev);
  c.Font()->SetPixelsPerInch(300);
  for (int n = 1; n <= Pages; ++n) {
    const PageCase& p = kPages[(n - 1) % kPageCount];
    dev.BeginPage(p.W, p.H);
    drawPage(c, n);
    dev.EndPage();
  }
  dev.Finish();
}

std::string pageText(const std::string& Path, int Page) {
  return pdftest::Run("pdftotext -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " +
                      pdftest::Quote(Path) + " -");
}

std::string qpdfCheck(const std::string& Path, int* Status) {
  return pdftest::Run("qpdf --check " + pdftest::Quote(Path), Status);
}

// ---- hand-made documents for the joiner ----

// A document of the given objects (numbered from 1) with a correct table; Trailer goes inside
// the trailer's brackets.
std::string buildPdf(const std::vector<std::string>& Objects, const std::string& Trailer) {
  std::string s = "%PDF-1.5\n%\xb5\xed\xae\xfb\n";
  std::vector<size_t> at;
  for (size_t i = 0; i < Objects.size(); ++i) {
    at.push_back(s.size());
    s += std::to_string(i + 1) + " 0 obj\n" + Objects[i] + "\nendobj\n";
  }
  size_t xref = s.size();
  s += "xref\n0 " + std::to_string(Objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t a : at) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", a);
    s += line;
  }
  s += "trailer\n<< /Size " + std::to_string(Objects.size() + 1) + " " + Trailer + " >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
  return s;
}

const char* const kContent = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET";

// One page whose dictionary carries references hidden in a string, a hex string and a comment.
std::vector<std::string> trickyObjects() {
  return {"<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>",
          "<< /Type /Catalog /Pages 1 0 R >>",
          "<< /Type /Page /Parent 1 0 R /MediaBox [ 0 0 612 792 ] /Contents 4 0 R\n"
          "   /Resources << /Font << /F1 6 0 R >> >>\n"
          "   /Note (4 0 R \\) (5 0 R\\\\) 6 0 R) /Hex <34 30 20 52> % 5 0 R\n"
          "   /Extra 5 0 R >>",
          "<< /Length " + std::to_string(std::strlen(kContent)) + " >>\nstream\n" + kContent + "\nendstream",
          "[ 1 2 3 ]",
          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
          "<< /Producer (hand made) >>"};
}
const char* const kTrickyTrailer = "/Root 2 0 R /Info 7 0 R";

std::string trickyPart() { return buildPdf(trickyObjects(), kTrickyTrailer); }

struct Joined {
  std::string Bytes;
  std::string Error;  // empty when the join went through
};

Joined join(const std::vector<std::string>& Parts) {
  Joined j;
  TScratchFile file;
  TPdfJoiner joiner([&](const unsigned char* D, size_t N) {
    j.Bytes.append(reinterpret_cast<const char*>(D), N);
    return true;
  });
  try {
    std::uint64_t at = 0;
    for (const std::string& p : Parts) {
      file.WriteAt(at, p.data(), p.size());
      joiner.AddPart(file, at, at + p.size());
      at += p.size();
    }
    joiner.Finish();
  } catch (const EPdfJoin& e) {
    j.Error = e.Message();
  }
  return j;
}

}  // namespace

TEST(PdfJoin, PartsReadBackAsOneDocumentLikeTheWholeRun) {
  pdftest::Scratch dir;
  const std::string whole = dir.File("whole.pdf"), parts = dir.File("parts.pdf");
  makeDocument(whole, 1000);
  makeDocument(parts, 3);
  int st = -1;
  std::string check = qpdfCheck(parts, &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

  pdftest::PdfInfo info = pdftest::Info(parts);
  ASSERT_EQ(info.Pages, kPageCount) << info.Raw;
  ASSERT_EQ(info.Sizes.size(), size_t(kPageCount));
  for (int n = 1; n <= kPageCount; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    EXPECT_NEAR(info.Sizes[size_t(n - 1)].W, kPages[n - 1].W, 0.05);
    EXPECT_NEAR(info.Sizes[size_t(n - 1)].H, kPages[n - 1].H, 0.05);
    // Each page's own text, in its own part's fonts.
    std::string text = pageText(parts, n);
    EXPECT_NE(text.find("Page" + std::to_string(n)), std::string::npos) << text;
    EXPECT_EQ(text.find("Page" + std::to_string(n % kPageCount + 1)), std::string::npos) << text;
  }
  EXPECT_NE(info.Raw.find("Producer:"), std::string::npos) << "the document information survives: " << info.Raw;
  // Page 5 lies in the second part: its picture and hatch come out as in the one-part document.
  pdftest::Raster a = pdftest::Rasterize(whole, 5, 150, dir.Path());
  pdftest::Raster b = pdftest::Rasterize(parts, 5, 150, dir.Path());
  ASSERT_GT(a.W, 0);
  ASSERT_EQ(a.W, b.W);
  ASSERT_EQ(a.H, b.H);
  // The picture's pixels, 50 raster pixels each: red, and lime at (1, 1).
  EXPECT_EQ(b.At(175, 175), 0xFF0000u);
  EXPECT_EQ(b.At(225, 225), 0x00FF00u);
  long blue = 0;
  for (int y = 150; y < 350; ++y)
    for (int x = 400; x < 600; ++x) blue += b.At(x, y) != 0xFFFFFFu;
  EXPECT_GT(blue, 2000) << "the hatch is drawn";
  EXPECT_TRUE(a.Px == b.Px) << "page 5 differs from the one-part document";
}

TEST(PdfJoin, CopiesOverSeveralPartsComeOutCollated) {
  pdftest::Scratch dir;
  const std::string path = dir.File("copies.pdf");
  makeDocument(path, 2, 2, 5, "Z\xFCrich offers");
  int st = -1;
  std::string check = qpdfCheck(path, &st);
  EXPECT_EQ(st, 0) << check;
  pdftest::PdfInfo info = pdftest::Info(path);
  // The title of the document holds over its parts and copies, in UTF-8.
  EXPECT_NE(info.Raw.find("Z\xC3\xBCrich offers\n"), std::string::npos) << info.Raw;
  ASSERT_EQ(info.Pages, 10);
  ASSERT_EQ(info.Sizes.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    const int page = (n - 1) % 5 + 1;
    EXPECT_NE(pageText(path, n).find("Page" + std::to_string(page)), std::string::npos) << "page " << n;
    EXPECT_NEAR(info.Sizes[size_t(n - 1)].W, kPages[page - 1].W, 0.05) << "page " << n;
  }
}

TEST(PdfJoin, ADocumentWithoutPagesIsOneEmptyLetterPage) {
  pdftest::Scratch dir;
  makeDocument(dir.File("empty.pdf"), 2, 1, 0);
  pdftest::PdfInfo info = pdftest::Info(dir.File("empty.pdf"));
  ASSERT_EQ(info.Pages, 1) << info.Raw;
  EXPECT_NEAR(info.Sizes[0].W, 612, 0.05);
  EXPECT_NEAR(info.Sizes[0].H, 792, 0.05);
}

TEST(PdfJoin, ReferencesAreRenumberedOnlyWhereTheyAre) {
  pdftest::Scratch dir;
  Joined j = join({trickyPart(), trickyPart()});
  ASSERT_EQ(j.Error, "");
  std::ofstream(dir.File("tricky.pdf"), std::ios::binary) << j.Bytes;
  int st = -1;
  std::string check = qpdfCheck(dir.File("tricky.pdf"), &st);
  EXPECT_EQ(st, 0) << check;
  EXPECT_EQ(pdftest::Info(dir.File("tricky.pdf")).Pages, 2);
  // Both parts' strings, hex strings and comments as written; the references beside them moved
  // on to each part's own objects (page 3 to 4, 4 to 5: the first part's start at 4, the
  // second's at 8).
  size_t first = j.Bytes.find("/Note (4 0 R \\) (5 0 R\\\\) 6 0 R) /Hex <34 30 20 52> % 5 0 R\n   /Extra 6 0 R");
  ASSERT_NE(first, std::string::npos) << j.Bytes;
  size_t second = j.Bytes.find("/Note (4 0 R \\) (5 0 R\\\\) 6 0 R) /Hex <34 30 20 52> % 5 0 R\n   /Extra 10 0 R",
                               first + 1);
  EXPECT_NE(second, std::string::npos) << j.Bytes;
  EXPECT_NE(j.Bytes.find("/Parent 1 0 R /MediaBox [ 0 0 612 792 ] /Contents 5 0 R"), std::string::npos);
  EXPECT_NE(j.Bytes.find("/Parent 1 0 R /MediaBox [ 0 0 612 792 ] /Contents 9 0 R"), std::string::npos);
  EXPECT_NE(j.Bytes.find("/Producer (hand made)"), std::string::npos);
  EXPECT_NE(pageText(dir.File("tricky.pdf"), 2).find("Hello"), std::string::npos);
}

TEST(PdfJoin, DamagedOrStrangePartsAreRefused) {
  pdftest::Scratch dir;
  // A real part: the device's own joined output is itself a document the joiner takes.
  makeDocument(dir.File("real.pdf"), 100, 1, 2);
  std::ifstream f(dir.File("real.pdf"), std::ios::binary);
  const std::string real((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(real.size(), 2000u);
  ASSERT_EQ(join({real, real}).Error, "");

  auto replaced = [](std::string S, const std::string& From, const std::string& To) {
    size_t at = S.find(From);
    EXPECT_NE(at, std::string::npos) << From;
    if (at != std::string::npos) S.replace(at, From.size(), To);
    return S;
  };
  // One object of the hand-made part changed, the table made anew.
  auto edited = [&](size_t Object, const std::string& From, const std::string& To) {
    std::vector<std::string> objects = trickyObjects();
    objects[Object - 1] = replaced(objects[Object - 1], From, To);
    return buildPdf(objects, kTrickyTrailer);
  };
  const std::string tricky = trickyPart();
  struct Case {
    const char* Name;
    std::string Part;
    const char* Says;
  } cases[] = {
      {"cut in half", real.substr(0, real.size() / 2), "damaged"},
      {"cut before its end", real.substr(0, real.size() - 10), "damaged"},
      {"cut inside the table", real.substr(0, real.rfind("trailer") - 30), "damaged"},
      {"not a PDF", "GIF89a" + std::string(100, 'x'), "damaged"},
      {"an object moved", replaced(tricky, "4 0 obj", "4 0 obx"), "damaged"},
      {"a table line garbled", replaced(tricky, "00000 n", "0000x n"), "damaged"},
      {"a string not closed", edited(5, "[ 1 2 3 ]", "[ 1 (2 3 ]"), "a string is not closed"},
      {"a hex string not closed", edited(3, "<34 30 20 52>", "<34 30 20 52"), "hexadecimal string"},
      {"a stream not closed", edited(4, "\nendstream", "\nendstrea"), "stream 4 is not closed"},
      {"brackets not paired", edited(5, "[ 1 2 3 ]", "[ 1 2 3 >>"), "brackets do not pair up"},
      {"a page with another parent", edited(3, "/Parent 1 0 R", "/Parent 5 0 R"), "another parent"},
      {"an outline", edited(2, "/Type /Catalog", "/Type /Catalog /Outlines 5 0 R"), "/Outlines"},
      {"encryption", buildPdf(trickyObjects(), std::string(kTrickyTrailer) + " /Encrypt 5 0 R"), "/Encrypt"},
      {"inherited page attributes", edited(1, "/Count 1", "/Count 1 /MediaBox [ 0 0 9 9 ]"), "/MediaBox"},
      {"a page tree of two levels", edited(3, "/Type /Page ", "/Type /Pages "), "more than one level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Joined j = join({real, c.Part});
    EXPECT_NE(j.Error.find(c.Says), std::string::npos) << j.Error;
    EXPECT_EQ(j.Bytes.find("%%EOF"), std::string::npos) << "no finished document";
  }
}

// A queue's writer that fails part way, and a temporary folder that fills up: the first error
// comes back from Finish, and no scratch file ever has a name.
TEST(PdfJoin, FailuresComeBackFromFinishAndLeaveNoScratchFiles) {
  pdftest::Scratch dir;
  const char* was = std::getenv("TMPDIR");
  const std::string saved = was ? was : "";
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  auto run = [&](size_t WriteLimit, std::string& Error, bool& EmptyWhileSpooling) {
    size_t written = 0;
    TVectorDevice dev([&](const unsigned char*, size_t N) { return (written += N) <= WriteLimit; }, 300);
    dev.SetPagesPerPart(2);
    TCanvas c(&dev);
    c.Font()->SetPixelsPerInch(300);
    try {
      for (int n = 1; n <= 7; ++n) {
        dev.BeginPage(612, 792);
        for (int k = 0; k < 40; ++k) c.TextOut(100, 100 + 60 * k, "a line of text to fill the page " + std::to_string(k));
        EmptyWhileSpooling = EmptyWhileSpooling && std::filesystem::is_empty(dir.Path());
        dev.EndPage();
      }
      dev.Finish();
    } catch (const EVectorDevice& e) {
      Error = e.Message();
    }
  };
  std::string error;
  bool empty = true;
  run(size_t(-1), error, empty);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(empty) << "a scratch file with a name in TMPDIR";

  run(20000, error, empty);
  EXPECT_EQ(error, "The printed document could not be written");

  // A full disk for the scratch files only: the file size limit stops them, not the writer.
  error.clear();
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 10000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  run(size_t(-1), error, empty);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("The printed document could not be spooled"), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  // Scratch files go where TMPDIR says, or nowhere.
  error.clear();
  ::setenv("TMPDIR", dir.File("missing").c_str(), 1);
  run(size_t(-1), error, empty);
  EXPECT_NE(error.find("The printed document could not be spooled"), std::string::npos) << error;
  if (was) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

// Peak memory of a child that prints Pages pages of a line of text each, in parts of 64 pages.
long peakKiB(int Pages) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      TVectorDevice dev([](const unsigned char*, size_t) { return true; }, 300);
      dev.SetPagesPerPart(64);
      TCanvas c(&dev);
      c.Font()->SetPixelsPerInch(300);
      for (int n = 1; n <= Pages; ++n) {
        dev.BeginPage(612, 792);
        c.TextOut(100, 100, "Row " + std::to_string(n));
        c.Rectangle(90, 90, 800, 200);
        dev.EndPage();
      }
      dev.Finish();
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  int st = 0;
  rusage ru{};
  ::wait4(pid, &st, 0, &ru);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  return ru.ru_maxrss;
}

TEST(PdfJoin, MemoryStaysFlatOverManyPages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back: peak memory means nothing under it";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back: peak memory means nothing under it";
#endif
#endif
  const long small = peakKiB(2000), large = peakKiB(20000);
  // Kept per page, even 64 bytes would be over a megabyte here.
  EXPECT_LT(large - small, 512) << small << " KiB for 2000 pages, " << large << " KiB for 20000";
}
