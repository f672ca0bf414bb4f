// A print server of our own: cupsd started in a scratch folder with one queue whose backend
// keeps what it receives (the document and the job's options), so a job from the printer object
// can be checked as the print system got it.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/printers/Printers.h"
#include "tests/platform/printers/PdfTestSupport.h"

extern char** environ;

using namespace vcl;

namespace {

std::string readFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// One probe per call: true only once something listens on the socket path, since a missing or
// stale socket file refuses the connection.
bool canConnect(const std::string& Socket) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // Cuts a path longer than sun_path, so the scratch root has to be short enough for the socket's
  // name to fit.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", Socket.c_str());
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The constructor only lays out the folder and writes the configuration; Start launches the daemon
// and the destructor ends it. Socket is set before cupsd.conf is written because the Listen line
// uses it.
class CupsServer {
 public:
  explicit CupsServer(const std::string& Root) : FRoot(Root) {
    for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "log", "tmp", "bin", "bin/backend", "out"})
      std::filesystem::create_directories(FRoot + "/" + d);
    ::chmod(FRoot.c_str(), 0755);
    ::chmod((FRoot + "/out").c_str(), 0777);  // the backend runs as the server's own user
    // Helper folders are borrowed from the installed CUPS, while bin/backend stays a real folder,
    // so the kvfile script below is the only backend this server has.
    for (const char* d : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
      std::filesystem::create_symlink(std::string("/usr/lib/cups/") + d, FRoot + "/bin/" + d);
    Socket = FRoot + "/cups.sock";
    std::ofstream(FRoot + "/conf/cupsd.conf") << "Listen " << Socket
                                              << "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                                 "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                 "  </Limit>\n</Policy>\n";
    std::ofstream files(FRoot + "/conf/cups-files.conf");
    files << "ServerRoot " << FRoot << "/conf\nServerBin " << FRoot << "/bin\nRequestRoot " << FRoot
          << "/spool\nCacheDir " << FRoot << "/cache\nStateDir " << FRoot << "/state\nTempDir " << FRoot
          << "/tmp\nErrorLog " << FRoot << "/log/error_log\nAccessLog " << FRoot << "/log/access_log\nPageLog "
          << FRoot << "/log/page_log\nSystemGroup root\n";
    // As root the server runs its helpers as its default user; otherwise everything runs as us.
    if (::geteuid() != 0) files << "User " << ::getuid() << "\nGroup " << ::getgid() << "\n";
    files.close();
    std::ofstream backend(FRoot + "/bin/backend/kvfile");
    // Called without arguments, a backend lists its devices; for a job, $4 is the copies, $5 the
    // options and $6 an optional file, with standard input used otherwise. For
    // kvfile:/x/out/job.pdf the document goes to job.pdf.part, is renamed to job.pdf, and only
    // then is job.pdf.options made. So once the options file exists, the document is complete.
    backend << "#!/bin/sh\n"
               "if [ $# -eq 0 ]; then echo 'direct kvfile \"Unknown\" \"kv test file\"'; exit 0; fi\n"
               "out=\"${DEVICE_URI#kvfile:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
               "mv \"$out.part\" \"$out\"\n"
               "{ echo \"copies=$4\"; echo \"options=$5\"; } > \"$out.options\"\n";
    backend.close();
    ::chmod((FRoot + "/bin/backend/kvfile").c_str(), 0755);
  }

  // Empty when the server answers; otherwise why not.
  std::string Start() {
    const char* cupsd = "/usr/sbin/cupsd";
    if (::access(cupsd, X_OK) != 0) return "cupsd is not installed (package cups)";
    std::string c = FRoot + "/conf/cupsd.conf", s = FRoot + "/conf/cups-files.conf";
    // -f keeps cupsd in the foreground, so FPid stays the server itself and can be waited for and
    // signalled.
    const char* argv[] = {cupsd, "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    if (::posix_spawn(&FPid, cupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      return "cupsd could not be started";
    // 200 tries, 50 ms apart, make the 10 s named in the message below.
    for (int i = 0; i < 200; ++i) {
      if (canConnect(Socket)) return "";
      int st = 0;
      // WNOHANG gives 0 while the server runs. Getting FPid back means it has exited and been
      // reaped, so the pid is cleared to keep the destructor from signalling a number the system
      // may have reused.
      if (::waitpid(FPid, &st, WNOHANG) == FPid) {
        FPid = -1;
        return "cupsd stopped at once: " + readFile(FRoot + "/log/error_log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "cupsd did not answer within 10 s: " + readFile(FRoot + "/log/error_log");
  }

  ~CupsServer() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      // Waiting here means cupsd has ended before the members go and before the test's scratch
      // folder, declared earlier, is destroyed.
      int st = 0;
      ::waitpid(FPid, &st, 0);
    }
  }

  std::string Socket;
  std::string Log() const { return readFile(FRoot + "/log/error_log"); }

 private:
  std::string FRoot;
  pid_t FPid = -1;
};

}  // namespace

// Runs one job from the printer object through lpadmin's queue, the real scheduler and the kvfile
// backend, then checks both files the backend left.
TEST(CupsQueue, AJobArrivesAsPdfWithTheModeAsOptions) {
  pdftest::Scratch dir;
  CupsServer server(dir.Path());
  std::string why = server.Start();
  ASSERT_EQ(why, "") << "a local print server is needed for this test";
  ::setenv("CUPS_SERVER", server.Socket.c_str(), 1);
  // cupsSetServer holds for the calling thread only; the environment variable reaches other
  // threads and child programs.
  cupsSetServer(server.Socket.c_str());
  std::string out = dir.File("out/job.pdf");
  int st = -1;
  // After -p, -E enables the queue and lets it accept jobs; placed before it, the same flag would
  // ask for encryption. The path after kvfile: is what the backend later finds in DEVICE_URI.
  std::string said = pdftest::Run("lpadmin -h " + pdftest::Quote(server.Socket) + " -p kvqueue -E -v kvfile:" + out, &st);
  ASSERT_EQ(st, 0) << said;

  TPrinter p;
  Integer index = p.Printers()->IndexOf("kvqueue");
  ASSERT_GE(index, 1) << "the PDF file printer comes first, then the server's queues";
  EXPECT_EQ(p.Printers()->Strings(0), PdfPrinterName);
  p.SetPrinterIndex(index);
  AnsiString dev, drv, port;
  HGLOBAL h = nullptr;
  p.GetPrinter(dev, drv, port, h);
  EXPECT_EQ(drv, "CUPS");
  ASSERT_NE(h, nullptr);
  // The settings are edited in place and never handed back, so the job's options depend on the
  // printer reading this same block when it prints.
  auto* m = static_cast<TDeviceMode*>(GlobalLock(h));
  m->dmPaperSize = DMPAPER_A4;
  m->dmOrientation = DMORIENT_LANDSCAPE;
  m->dmCopies = 2;
  m->dmDuplex = DMDUP_VERTICAL;
  // dmFields says which members count, so each value set above needs its bit here.
  m->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_DUPLEX;
  GlobalUnlock(h);
  p.SetTitle("Order form");
  p.BeginDoc();
  p.Canvas()->TextOut(100, 100, "Front");
  p.NewPage();
  p.Canvas()->TextOut(100, 100, "Back");
  p.EndDoc();

  // Printing is asynchronous, so this polls for up to 15 s (300 times 50 ms) for the file the
  // backend makes last.
  for (int i = 0; i < 300 && !pdftest::Exists(out + ".options"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(pdftest::Exists(out + ".options")) << server.Log();
  std::string options = readFile(out + ".options");
  EXPECT_NE(options.find("copies=2\n"), std::string::npos) << options;
  EXPECT_NE(options.find("media=iso_a4_210x297mm"), std::string::npos) << options;
  // 4 is the IPP value for landscape, and the long-edge sides value below is what DMDUP_VERTICAL
  // turns into.
  EXPECT_NE(options.find("orientation-requested=4"), std::string::npos) << options;
  EXPECT_NE(options.find("sides=two-sided-long-edge"), std::string::npos) << options;
  pdftest::PdfInfo info = pdftest::Info(out);
  // Two pages, not four: the copy count travels as a job option and is not drawn into the
  // document.
  EXPECT_EQ(info.Pages, 2) << "copies are the server's to make";
  ASSERT_EQ(info.Sizes.size(), 2u);
  // A4 turned on its side, in points: 297 mm / 25.4 * 72 = 841.89 and 210 mm gives 595.28.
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
  p.BeginDoc();
  p.Canvas()->TextOut(100, 100, "Lost");
  // The missing queue shows up at EndDoc, not at BeginDoc or while drawing, and Printing must
  // still be reset on that path.
  EXPECT_THROW(p.EndDoc(), EPrinter);
  EXPECT_FALSE(p.Printing());
  ::unsetenv("CUPS_SERVER");
}
