// The printer object against what poppler reads back from its PDF pages: page sizes per paper
// and orientation, copies, texts as text, the text device, jobs that fail or are given up, and
// the mode record's handle rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/graphics/Metafile.h"
#include "platform/printers/Printers.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace vcl;

namespace {

// A printer of the test's own, apart from the application's, with the PDF queue at index 0 as its
// single queue.
std::unique_ptr<TPrinter> pdfPrinter() {
  std::vector<std::unique_ptr<TPrintQueue>> q;
  q.push_back(CreatePdfFileQueue());
  return std::make_unique<TPrinter>(std::move(q));
}

// Edits the mode record in place through the handle GetPrinter gives out, so no SetPrinter call is
// needed for the change to count. A failed assertion here leaves this helper but not the calling
// test.
void setMode(TPrinter& P, Smallint Paper, Smallint Orientation, Smallint Copies = 1) {
  AnsiString dev, drv, port;
  HGLOBAL h = nullptr;
  P.GetPrinter(dev, drv, port, h);
  ASSERT_NE(h, nullptr);
  auto* m = static_cast<TDeviceMode*>(GlobalLock(h));
  m->dmPaperSize = Paper;
  m->dmOrientation = Orientation;
  m->dmCopies = Copies;
  // The field bits mark which members of the record hold a value, so they are set together with
  // the members.
  m->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES;
  GlobalUnlock(h);
}

// A queue whose jobs fail after Limit bytes (a full disk, a lost server).
class FailingQueue : public TPrintQueue {
 public:
  // The queue must outlive its jobs, which keep a plain pointer to it for the limit and the
  // counters.
  explicit FailingQueue(size_t Limit) : FLimit(Limit) {}
  AnsiString Name() const override { return "Failing"; }
  AnsiString Driver() const override { return "test"; }
  AnsiString Port() const override { return "none"; }
  std::unique_ptr<TPrintJob> StartJob(const TPrintJobInfo&) override {
    struct Job : TPrintJob {
      FailingQueue* Q;
      size_t Written = 0;
      explicit Job(FailingQueue* AQ) : Q(AQ) {}
      bool Write(const unsigned char*, size_t N) override {
        // The refused bytes are counted too, so once the total passes the limit later writes fail
        // as well. With a limit of 2000, a total of exactly 2000 still succeeds.
        Written += N;
        return Written <= Q->FLimit;
      }
      void Finish() override { ++Q->Delivered; }
      void Cancel() noexcept override { ++Q->Cancelled; }
    };
    return std::make_unique<Job>(this);
  }
  size_t FLimit;
  // Finish and Cancel count here rather than in the job, so a test can read the outcome after the
  // job is gone.
  int Delivered = 0;
  int Cancelled = 0;
};

}  // namespace

TEST(Printer, PaperAndOrientationGiveThePageSizeInPointsAndPixels) {
  pdftest::Scratch dir;
  struct Case {
    Smallint Paper;
    double W, H;  // points, portrait
  } cases[] = {{DMPAPER_LETTER, 612, 792},
               {DMPAPER_LEGAL, 612, 1008},
               {DMPAPER_A3, 841.89, 1190.55},
               {DMPAPER_A4, 595.276, 841.89},
               {DMPAPER_A5, 419.528, 595.276}};
  auto p = pdfPrinter();
  for (const Case& c : cases)
    for (Smallint orient : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
      SCOPED_TRACE("paper " + std::to_string(c.Paper) + " orientation " + std::to_string(orient));
      setMode(*p, c.Paper, orient);
      // Landscape swaps the two sides: letter becomes 792 by 612 points.
      double w = orient == DMORIENT_LANDSCAPE ? c.H : c.W, h = orient == DMORIENT_LANDSCAPE ? c.W : c.H;
      // The printer has 300 pixels to the inch and a point is 1/72 inch. Letter gives 612 * 300 /
      // 72 = 2550 pixels; A4 gives 2480.3, rounded to 2480.
      EXPECT_EQ(p->PageWidth(), std::lround(w * 300 / 72));
      EXPECT_EQ(p->PageHeight(), std::lround(h * 300 / 72));
      EXPECT_EQ(p->Orientation(), orient == DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
      // Paper and orientation are both in the name, so no case reads the file of another.
      std::string file = dir.File("p" + std::to_string(c.Paper) + "_" + std::to_string(orient) + ".pdf");
      p->SetFileName(file);
      p->BeginDoc();
      p->Canvas()->Rectangle(0, 0, 100, 100);
      p->EndDoc();
      pdftest::PdfInfo info = pdftest::Info(file);
      ASSERT_EQ(info.Pages, 1) << info.Raw;
      ASSERT_EQ(info.Sizes.size(), 1u);
      EXPECT_NEAR(info.Sizes[0].W, w, 0.05);
      EXPECT_NEAR(info.Sizes[0].H, h, 0.05);
    }
}

TEST(Printer, PagesCopiesAndTextsReadBack) {
  pdftest::Scratch dir;
  auto p = pdfPrinter();
  setMode(*p, DMPAPER_LETTER, DMORIENT_PORTRAIT, 3);
  EXPECT_EQ(p->Copies(), 3);
  p->SetFileName(dir.File("copies.pdf"));
  // The literal is split after \xDC because a hex escape takes in every hex digit that follows,
  // and the b and e of the next word are such digits.
  p->SetTitle("Copies \x96 \xDC" "berblick");  // Windows-1252: an en dash and a capital U umlaut
  p->BeginDoc();
  EXPECT_TRUE(p->Printing());
  p->Canvas()->Font()->SetName("Arial");
  p->Canvas()->Font()->SetSize(12);
  p->Canvas()->TextOut(300, 300, "FrontPage");
  p->NewPage();
  // Two pages are drawn, whatever the number of copies: the page number counts the document's own
  // pages.
  EXPECT_EQ(p->PageNumber(), 2);
  p->Canvas()->Font()->SetStyle({fsBold, fsItalic});
  p->Canvas()->TextOut(600, 900, "Second page");
  p->EndDoc();
  EXPECT_FALSE(p->Printing());
  EXPECT_EQ(p->LastOutput(), dir.File("copies.pdf"));
  pdftest::PdfInfo info = pdftest::Info(dir.File("copies.pdf"));
  EXPECT_EQ(info.Pages, 6) << "three collated copies of two pages";
  // The title comes back as Unicode: byte 0x96 as U+2013 and byte 0xDC as U+00DC. The closing
  // newline in the pattern makes sure nothing follows it.
  EXPECT_TRUE(std::regex_search(info.Raw, std::regex("Title:\\s+Copies \u2013 \u00DCberblick\n"))) << info.Raw;
  auto words = pdftest::Words(dir.File("copies.pdf"));
  int front = 0, second = 0;
  for (auto& w : words) {
    if (w.Text == "FrontPage") {
      ++front;
      // Collated copies run 1, 2, 1, 2, 1, 2, so the first page falls on file pages 1, 3 and 5.
      // Uncollated copies would put it on page 2 as well.
      EXPECT_EQ(w.Page % 2, 1);
      // The text cell's left edge at 300 printer pixels: 72 points.
      EXPECT_NEAR(w.XMin, 72, 1.5);
    }
    // pdftotext splits at the blank, so "Second page" arrives as two words and one of them is
    // enough to count.
    if (w.Text == "Second") ++second;
  }
  EXPECT_EQ(front, 3);
  EXPECT_EQ(second, 3);
}

TEST(Printer, FileNameFromTitleIsNeverAnExistingFile) {
  pdftest::Scratch dir;
  AnsiString was = GetCurrentDir();
  // No file name is set in this test, so the output goes by a relative name. Making the scratch
  // folder current keeps it there.
  ASSERT_TRUE(SetCurrentDir(dir.Path()));
  {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the job
    // looks for a free name.
    std::ofstream(dir.File("Report.pdf")) << "keep me";
    auto p = pdfPrinter();
    p->SetTitle("Report");
    p->BeginDoc();
    p->EndDoc();
    EXPECT_EQ(p->LastOutput(), "Report (2).pdf");
    EXPECT_EQ(pdftest::Info(dir.File("Report (2).pdf")).Pages, 1);
    std::ifstream f(dir.File("Report.pdf"));
    std::string s;
    std::getline(f, s);
    EXPECT_EQ(s, "keep me");
  }
  // The old folder is made current again before the scratch folder is removed at the end of the
  // test.
  SetCurrentDir(was);
}

TEST(Printer, AFailedOrAbortedJobLeavesNoFileAndThePrinterFree) {
  pdftest::Scratch dir;
  auto p = pdfPrinter();
  // Abort: nothing written, an earlier file of that name kept.
  std::ofstream(dir.File("out.pdf")) << "earlier";
  p->SetFileName(dir.File("out.pdf"));
  p->BeginDoc();
  p->Canvas()->Rectangle(10, 10, 200, 200);
  p->Abort();
  EXPECT_FALSE(p->Printing());
  EXPECT_TRUE(p->Aborted());
  EXPECT_EQ(pdftest::Run("cat " + pdftest::Quote(dir.File("out.pdf"))), "earlier");
  // The one entry is the earlier out.pdf, so whatever the job wrote along the way is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";

  // An unwritable place: the job does not start.
  p->SetFileName(dir.File("missing/out.pdf"));
  EXPECT_THROW(p->BeginDoc(), EPrinter);
  EXPECT_FALSE(p->Printing());

  // A queue that fails half way: the job is aborted and the next one works.
  auto failing = std::make_unique<FailingQueue>(2000);
  // The printer takes over the queue below. This plain pointer still reaches its counters and
  // stays good while the printer keeps the queue.
  FailingQueue* fq = failing.get();
  p->AddQueue(std::move(failing));
  p->SetPrinterIndex(1);
  p->BeginDoc();
  bool thrown = false;
  // The try covers drawing, page changes and the end of the job, so the test does not depend on
  // which call first takes the output past 2000 bytes.
  try {
    for (int i = 0; i < 50; ++i) {
      for (int k = 0; k < 200; ++k) p->Canvas()->TextOut(10, 10 + k * 12, "line of text that fills the page");
      p->NewPage();
    }
    p->EndDoc();
  } catch (const EVectorDevice&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(p->Printing());
  EXPECT_TRUE(p->Aborted());
  // Cancelled once and never finished: a broken job is given up a single time, even though the
  // failure surfaced in the middle of a drawing or page call.
  EXPECT_EQ(fq->Cancelled, 1);
  EXPECT_EQ(fq->Delivered, 0);
  EXPECT_THROW(p->Canvas()->Rectangle(0, 0, 5, 5), EInvalidOperation) << "no drawing between jobs";

  // The same printer object goes on with the PDF queue, which shows that the failure left no state
  // that blocks a new job.
  p->SetPrinterIndex(0);
  p->SetFileName(dir.File("next.pdf"));
  p->BeginDoc();
  p->Canvas()->TextOut(10, 10, "next");
  p->EndDoc();
  EXPECT_EQ(pdftest::Info(dir.File("next.pdf")).Pages, 1);
  // The job has just ended, so a second EndDoc, like a NewPage outside a job, has nothing to act
  // on and throws.
  EXPECT_THROW(p->EndDoc(), EPrinter);
  EXPECT_THROW(p->NewPage(), EPrinter);
}

TEST(Printer, ModeHandleRules) {
  auto p = pdfPrinter();
  AnsiString dev, drv, port;
  HGLOBAL h = nullptr;
  p->GetPrinter(dev, drv, port, h);
  EXPECT_EQ(dev, PdfPrinterName);
  EXPECT_EQ(drv, "PDF");
  ASSERT_NE(h, nullptr);
  auto* m = static_cast<TDeviceMode*>(GlobalLock(h));
  EXPECT_EQ(m->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(m->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(m->dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(std::strcmp(m->dmDeviceName, PdfPrinterName), 0);
  GlobalUnlock(h);

  // Selecting the same device with the same handle keeps the record.
  p->SetOrientation(poLandscape);
  p->SetPrinter(dev, drv, port, h);
  HGLOBAL again = nullptr;
  p->GetPrinter(dev, drv, port, again);
  EXPECT_EQ(again, h);
  EXPECT_EQ(p->Orientation(), poLandscape);

  // No handle: no record until the printer is selected again by its index.
  p->SetPrinter(dev, drv, port, nullptr);
  p->GetPrinter(dev, drv, port, again);
  EXPECT_EQ(again, nullptr);
  // Without a record the getters fall back to defaults: portrait here, although landscape was set
  // before, and one copy below.
  EXPECT_EQ(p->Orientation(), poPortrait);
  p->SetCopies(4);  // nowhere to keep it
  EXPECT_EQ(p->Copies(), 1);
  // Setting the index to its present value is not a no-op: it gives the printer a mode record
  // again.
  p->SetPrinterIndex(p->PrinterIndex());
  p->GetPrinter(dev, drv, port, again);
  EXPECT_NE(again, nullptr);

  // An unknown name throws instead of falling back to some other printer; so does an index past
  // the single queue.
  EXPECT_THROW(p->SetPrinter("No such printer", "", "", nullptr), EPrinter);
  EXPECT_THROW(p->SetPrinterIndex(7), EPrinter);
}

TEST(Printer, TextDeviceWritesLinesAndStartsPagesWhenFull) {
  pdftest::Scratch dir;
  auto p = pdfPrinter();
  p->SetFileName(dir.File("text.pdf"));
  // The font is chosen before the text device opens, and the line height measured below depends on
  // it.
  p->Canvas()->Font()->SetName("Courier New");
  p->Canvas()->Font()->SetSize(10);
  TPrinterText f(p.get());
  // Opens the print job; Close ends it, as the check on Printing afterwards shows.
  f.Rewrite();
  Integer lineHeight = p->Canvas()->TextHeight("X");
  // Whole lines only: the division drops the strip at the foot of the page that is too low for
  // another line.
  Integer perPage = p->PageHeight() / lineHeight;
  // Five lines more than fit on page one, so they go to page two, and the tab line written next is
  // the sixth there.
  for (Integer i = 0; i < perPage + 5; ++i) f.Writeln("Line" + IntToStr(i));
  f.Write("A\tB");
  f.Close();
  EXPECT_FALSE(p->Printing());
  pdftest::PdfInfo info = pdftest::Info(dir.File("text.pdf"));
  EXPECT_EQ(info.Pages, 2);
  auto words = pdftest::Words(dir.File("text.pdf"));
  // The start values -1 make the spacing check at the end fail if either line is missing, since
  // their difference would be 0.
  double y0 = -1, y1 = -1;
  for (auto& w : words) {
    if (w.Text == "Line0") {
      EXPECT_EQ(w.Page, 1);
      EXPECT_NEAR(w.XMin, 0, 0.8);
      y0 = w.YMin;
    }
    if (w.Text == "Line1") y1 = w.YMin;
    // Lines count from 0, so page one holds 0 to perPage - 1 and this is the first one on page
    // two. It must sit as high as Line0 did, whose y0 was stored earlier because words come in
    // page order.
    if (w.Text == "Line" + std::to_string(perPage)) {
      EXPECT_EQ(w.Page, 2) << "the first line that does not fit starts page two";
      EXPECT_NEAR(w.YMin, y0, 0.5);
    }
    if (w.Text == "B") {
      // Tab stops lie eight average character widths apart. A takes column 0, so B starts at
      // column 8; the factor 72 / 300 turns printer pixels into points.
      EXPECT_NEAR(w.XMin, 8 * p->Canvas()->TextMetrics().tmAveCharWidth * 72.0 / 300, 1.0);
    }
  }
  EXPECT_NEAR(y1 - y0, lineHeight * 72.0 / 300, 0.3);
  // A closed text device refuses output rather than starting a new job.
  EXPECT_THROW(f.Write("closed"), EInOutError);
}

TEST(Printer, MetafilesPlayAsVectorsBitmapsAsImagesHatchesAsCells) {
  pdftest::Scratch dir;
  TMetafile mf;
  mf.SetWidth(200);
  mf.SetHeight(100);
  {
    // The inner scope ends the recording canvas before the metafile is drawn below.
    TMetafileCanvas mc(&mf, nullptr);
    mc.Font()->SetName("Arial");
    mc.Font()->SetHeight(-20);
    mc.Rectangle(0, 0, 200, 100);
    mc.TextOut(10, 10, "MetaText");
  }
  TBitmap red(4, 4);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 4, 4));
  auto p = pdfPrinter();
  p->SetFileName(dir.File("mix.pdf"));
  p->BeginDoc();
  TCanvas* c = p->Canvas();
  // The 200 by 100 picture is stretched to 600 by 300 pixels, a factor of 3 both ways.
  c->StretchDraw(Rect(600, 600, 1200, 900), &mf);
  c->StretchDraw(Rect(300, 300, 400, 400), &red);
  c->Brush()->SetStyle(bsCross);
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(1000, 1000, 1100, 1100));
  p->EndDoc();
  // The metafile's text stays text: a reader finds it, scaled with the picture.
  auto words = pdftest::Words(dir.File("mix.pdf"));
  // The metafile holds the page's one text; the bitmap and the hatch add no words.
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].Text, "MetaText");
  // The text starts 10 units into the picture: 600 + 10 * 3 = 630 pixels, or 151.2 points.
  EXPECT_NEAR(words[0].XMin, (600 + 10 * 3) * 72.0 / 300, 2.0);
  pdftest::Raster r = pdftest::Rasterize(dir.File("mix.pdf"), 1, 300, dir.Path());
  // Letter is 8.5 inches wide, 2550 pixels at 300 per inch. An empty Raster stops here, before At
  // would read outside it.
  ASSERT_EQ(r.W, 2550);
  EXPECT_EQ(r.At(350, 350), 0xFF0000u);
  // Five pixels left of the bitmap's edge at 300, so the stretched image must not spill over.
  EXPECT_EQ(r.At(295, 350), 0xFFFFFFu);
  // The cross hatch: every eighth column and row from the page origin, the rest left alone.
  EXPECT_EQ(r.At(1007, 1003), 0x0000FFu);
  EXPECT_EQ(r.At(1003, 1007), 0x0000FFu);
  EXPECT_EQ(r.At(1003, 1003), 0xFFFFFFu);
  EXPECT_EQ(r.At(1011, 1011), 0xFFFFFFu);
}

// Hatched shapes through poppler against the same shapes on a bitmap, cell for cell: every
// hatch pixel in its place and nothing between, over shapes wider than a thousand pixels, at
// offsets off the 8-pixel grid, and cut by the page edge.
TEST(Printer, HatchesLandOnTheRasterPixelsAcrossWholeShapes) {
  pdftest::Scratch dir;
  struct Shape {
    TBrushStyle Style;
    TRect R;
    bool Round;  // an ellipse; else a filled rectangle
  };
  // The first shape is 1342 pixels wide and starts at 95, which is no multiple of 8. The fourth
  // runs to 2700 by 3400, past the 2550 by 3300 page.
  const Shape shapes[] = {
      {bsFDiagonal, Rect(95, 501, 1437, 853), false},   {bsDiagCross, Rect(1003, 2001, 1197, 2093), true},
      {bsBDiagonal, Rect(2001, 99, 2305, 411), false},  {bsDiagCross, Rect(2399, 3101, 2700, 3400), false},
      {bsFDiagonal, Rect(300, 1200, 2300, 1900), true},
  };
  // One routine draws on both the printer and the bitmap, so a difference can come from the output
  // path but not from the shapes.
  auto draw = [&](TCanvas* C) {
    // No pen, so an ellipse has no outline whose pixels would be taken for hatch lines or stray
    // colour.
    C->Pen()->SetStyle(psClear);
    C->Brush()->SetColor(clBlue);
    for (const Shape& s : shapes) {
      C->Brush()->SetStyle(s.Style);
      if (s.Round)
        C->Ellipse(s.R.Left, s.R.Top, s.R.Right, s.R.Bottom);
      else
        C->FillRect(s.R);
    }
  };
  auto p = pdfPrinter();
  p->SetFileName(dir.File("hatch.pdf"));
  p->BeginDoc();
  draw(p->Canvas());
  const int w = p->PageWidth(), h = p->PageHeight();
  p->EndDoc();
  TBitmap ours(w, h);
  // The hatch leaves its gaps untouched, so the bitmap needs the white of the paper painted first.
  ours.Canvas()->Brush()->SetColor(clWhite);
  ours.Canvas()->FillRect(Rect(0, 0, w, h));
  draw(ours.Canvas());
  // At the printer's own 300 pixels to the inch, one raster pixel stands for one printer pixel,
  // and the same x and y can be compared directly.
  pdftest::Raster r = pdftest::Rasterize(dir.File("hatch.pdf"), 1, 300, dir.Path());
  ASSERT_EQ(r.W, w);
  ASSERT_EQ(r.H, h);

  // The mask drops the top byte, so the bitmap's pixels compare with the raster's 0x00RRGGBB
  // values.
  auto oursAt = [&](int X, int Y) { return ours.Bits()[size_t(Y) * size_t(w) + size_t(X)] & 0xFFFFFFu; };
  for (const Shape& s : shapes) {
    // Away from the outline, where smoothing of the shape's own edge could tint a pixel.
    const double cx = (s.R.Left + s.R.Right) / 2.0, cy = (s.R.Top + s.R.Bottom) / 2.0;
    const double rx = (s.R.Right - s.R.Left) / 2.0 - 3, ry = (s.R.Bottom - s.R.Top) / 2.0 - 3;
    long lines = 0, missing = 0, extra = 0;
    // Besides the 3 pixel margin, the range stays one pixel inside the page, so the neighbours
    // looked up below exist. For the shape past the edge, x ends at 2548 on a page 2550 wide.
    for (int y = std::max(s.R.Top + 3, 1); y < std::min(s.R.Bottom - 3, h - 1); ++y)
      for (int x = std::max(s.R.Left + 3, 1); x < std::min(s.R.Right - 3, w - 1); ++x) {
        // Keeps to the ellipse shrunk by 3 pixels. The 0.5 measures from the pixel's centre, and a
        // sum above 1 lies outside.
        if (s.Round && std::pow((x + 0.5 - cx) / rx, 2) + std::pow((y + 0.5 - cy) / ry, 2) > 1) continue;
        if (oursAt(x, y) == 0x0000FFu) {
          ++lines;
          if (r.At(x, y) != 0x0000FFu) ++missing;
          continue;
        }
        bool nextToLine = false;
        // Looks at the 3 by 3 block around the pixel. The pixel itself is known to be off the
        // line, so just its neighbours can set the flag.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) nextToLine = nextToLine || oursAt(x + dx, y + dy) == 0x0000FFu;
        // Beside a line a reader may tint a pixel lightly; elsewhere the page stays white.
        std::uint32_t got = r.At(x, y);
        int darkest = std::min({int(got >> 16), int((got >> 8) & 0xFF), int(got & 0xFF)});
        if (nextToLine ? darkest < 0xC0 : got != 0xFFFFFFu) ++extra;
      }
    // Guards against an empty comparison: with no hatch on the bitmap, nothing could be missing.
    // The first shape must show more than 1342 * 2 = 2684 line pixels.
    EXPECT_GT(lines, (s.R.Right - s.R.Left) * 2) << "shape at " << s.R.Left << "," << s.R.Top;
    EXPECT_EQ(missing, 0) << "shape at " << s.R.Left << "," << s.R.Top;
    EXPECT_EQ(extra, 0) << "shape at " << s.R.Left << "," << s.R.Top;
  }
}
