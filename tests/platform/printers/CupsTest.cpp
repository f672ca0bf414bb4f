// Jobs through a print server of our own, checked as the print system got them.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/printers/Printers.h"
#include "tests/platform/printers/CupsTestServer.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace vcl;

namespace {

using cupstest::CupsServer;
using cupstest::readFile;

}  // namespace

// The queue is made, printed to and then deleted inside one test, because the last step needs a
// TPrinter that still has a queue selected which the server no longer knows.
TEST(CupsQueue, AJobArrivesAsPdfWithTheModeAsOptions) {
  pdftest::Scratch dir;
  CupsServer server(dir.Path());
  std::string why = server.Start();
  ASSERT_EQ(why, "") << "a local print server is needed for this test";
  ::setenv("CUPS_SERVER", server.Socket.c_str(), 1);
  // CUPS keeps this setting per thread, so it covers the calls made here, while the variable above
  // is what child processes read.
  cupsSetServer(server.Socket.c_str());
  std::string out = dir.File("out/job.pdf");
  int st = -1;
  // After -p, -E enables the queue and lets it accept jobs; placed before -p it would ask for
  // encryption instead. The device URI carries the output path, which the backend gets back by
  // stripping "kvfile:".
  std::string said = pdftest::Run("lpadmin -h " + pdftest::Quote(server.Socket) + " -p kvqueue -E -v kvfile:" + out, &st);
  ASSERT_EQ(st, 0) << said;

  TPrinter p;
  Integer index = p.Printers()->IndexOf("kvqueue");
  // At least 1 rules out both a queue that was not found and index 0, the PDF file printer.
  ASSERT_GE(index, 1) << "the PDF file printer comes first, then the server's queues";
  EXPECT_EQ(p.Printers()->Strings(0), PdfPrinterName);
  p.SetPrinterIndex(index);
  AnsiString dev, drv, port;
  HGLOBAL h = nullptr;
  p.GetPrinter(dev, drv, port, h);
  EXPECT_EQ(drv, "CUPS");
  ASSERT_NE(h, nullptr);
  auto* m = static_cast<TDeviceMode*>(GlobalLock(h));
  m->dmPaperSize = DMPAPER_A4;
  m->dmOrientation = DMORIENT_LANDSCAPE;
  m->dmCopies = 2;
  m->dmDuplex = DMDUP_VERTICAL;
  // dmFields tells which members count. The bits are added with OR so that those already set by
  // the printer stay valid.
  m->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_DUPLEX;
  GlobalUnlock(h);
  // \xFC is the one-byte form of the letter that must come out below as the two UTF-8 bytes C3 BC.
  p.SetTitle("M\xFCller order");
  p.BeginDoc();
  p.Canvas()->TextOut(100, 100, "Front");
  p.NewPage();
  p.Canvas()->TextOut(100, 100, "Back");
  p.EndDoc();

  // Waits up to 15 s (300 times 50 ms). The backend writes the options file last, so once it
  // exists the PDF already has its final name.
  for (int i = 0; i < 300 && !pdftest::Exists(out + ".options"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(pdftest::Exists(out + ".options")) << server.Log();
  std::string options = readFile(out + ".options");
  // The newline is part of the search so that a count such as 20 would not match.
  EXPECT_NE(options.find("copies=2\n"), std::string::npos) << options;
  EXPECT_NE(options.find("media=iso_a4_210x297mm"), std::string::npos) << options;
  EXPECT_NE(options.find("orientation-requested=4"), std::string::npos) << options;
  EXPECT_NE(options.find("sides=two-sided-long-edge"), std::string::npos) << options;
  // The title reaches the print system in UTF-8, as the job's name (the backend's title) and as
  // its document's name.
  EXPECT_NE(options.find("title=M\xC3\xBCller order\n"), std::string::npos) << options;
  {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string where = p.LastOutput();  // "queue-id"
    std::string uri = "ipp://localhost/jobs/" + where.substr(where.rfind('-') + 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    // The server gives the supplied document name with all of a job's attributes only.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself, which is why only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ASSERT_NE(response, nullptr) << cupsLastErrorString();
    ipp_attribute_t* doc = ippFindAttribute(response, "document-name-supplied", IPP_TAG_ZERO);
    EXPECT_STREQ(doc ? ippGetString(doc, 0, nullptr) : "(none)", "M\xC3\xBCller order");
    ippDelete(response);
  }
  pdftest::PdfInfo info = pdftest::Info(out);
  EXPECT_EQ(info.Pages, 2) << "copies are the server's to make";
  ASSERT_EQ(info.Sizes.size(), 2u);
  // A4 turned on its side, in points: 297 mm / 25.4 * 72 = 841.89 wide and 210 mm / 25.4 * 72 =
  // 595.28 high.
  EXPECT_NEAR(info.Sizes[0].W, 841.89, 0.05);
  EXPECT_NEAR(info.Sizes[0].H, 595.28, 0.05);
  auto words = pdftest::Words(out);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].Text, "Front");
  EXPECT_EQ(words[1].Text, "Back");
  EXPECT_EQ(words[1].Page, 2);

  // A queue that went away: the job fails and the printer is free.
  said = pdftest::Run("lpadmin -h " + pdftest::Quote(server.Socket) + " -x kvqueue", &st);
  ASSERT_EQ(st, 0) << said;
  // BeginDoc and the drawing must still go through without the queue; the failure is expected from
  // EndDoc only.
  p.BeginDoc();
  p.Canvas()->TextOut(100, 100, "Lost");
  EXPECT_THROW(p.EndDoc(), EPrinter);
  EXPECT_FALSE(p.Printing());
  ::unsetenv("CUPS_SERVER");
}
