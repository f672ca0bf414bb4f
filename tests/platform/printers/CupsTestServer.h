// A print server of our own for tests: cupsd started in a scratch folder with one backend that
// keeps what it receives (the document, the job's title and options), so a job can be checked as
// the print system got it.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace cupstest {

// A file that cannot be opened reads as an empty string, so callers can append a log that may not
// exist yet.
inline std::string readFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Tests for a listening server and not just for the socket's file: connect fails on a file nobody
// listens on.
inline bool canConnect(const std::string& Socket) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // snprintf keeps the name zero-ended and within sun_path. A longer path would be cut, so the
  // scratch folder's path has to stay short.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", Socket.c_str());
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The constructor only lays out folders, configuration and backend; Start launches the server and
// the destructor stops it. Declare it after the scratch folder it uses, so that it is destroyed
// first and the server ends while its folder still exists.
class CupsServer {
 public:
  explicit CupsServer(const std::string& Root) : FRoot(Root) {
    for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "log", "tmp", "bin", "bin/backend", "out"})
      std::filesystem::create_directories(FRoot + "/" + d);
    ::chmod(FRoot.c_str(), 0755);
    ::chmod((FRoot + "/out").c_str(), 0777);  // the backend runs as the server's own user
    // ServerBin points into the scratch folder, so the only backend there is ours; the other
    // helpers are links to the installed ones. create_symlink throws when the name exists, so one
    // Root serves one CupsServer.
    for (const char* d : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
      std::filesystem::create_symlink(std::string("/usr/lib/cups/") + d, FRoot + "/bin/" + d);
    Socket = FRoot + "/cups.sock";
    // The socket is the only Listen line, so no port is taken that another print server may hold.
    // The policy asks for no login, which lets lpadmin add and delete queues without a password.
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
    // CUPS runs a backend without arguments to list devices, and for a job with id, user, title,
    // copies, options and perhaps a file; without the file the document comes on standard input.
    // The document grows under a ".part" name and is renamed when complete, and the options follow
    // it, so a reader waiting for them finds a whole PDF.
    std::ofstream backend(FRoot + "/bin/backend/kvfile");
    backend << "#!/bin/sh\n"
               "if [ $# -eq 0 ]; then echo 'direct kvfile \"Unknown\" \"kv test file\"'; exit 0; fi\n"
               "out=\"${DEVICE_URI#kvfile:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
               "mv \"$out.part\" \"$out\"\n"
               "{ echo \"title=$3\"; echo \"copies=$4\"; echo \"options=$5\"; } > \"$out.options\"\n";
    backend.close();
    ::chmod((FRoot + "/bin/backend/kvfile").c_str(), 0755);
  }

  // Empty when the server answers; otherwise why not.
  std::string Start() {
    const char* cupsd = "/usr/sbin/cupsd";
    if (::access(cupsd, X_OK) != 0) return "cupsd is not installed (package cups)";
    std::string c = FRoot + "/conf/cupsd.conf", s = FRoot + "/conf/cups-files.conf";
    // -f keeps cupsd in the foreground, so FPid is the server itself and not a parent that exits
    // at once; waitpid and kill rely on this.
    const char* argv[] = {cupsd, "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    if (::posix_spawn(&FPid, cupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      return "cupsd could not be started";
    // 200 rounds of 50 ms make the 10 s named in the message below. On that timeout FPid stays
    // set, and the destructor still stops the server.
    for (int i = 0; i < 200; ++i) {
      if (canConnect(Socket)) return "";
      int st = 0;
      if (::waitpid(FPid, &st, WNOHANG) == FPid) {
        // The process has been reaped and its number may be given out again, so the destructor
        // must not signal it.
        FPid = -1;
        return "cupsd stopped at once: " + readFile(FRoot + "/log/error_log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "cupsd did not answer within 10 s: " + readFile(FRoot + "/log/error_log");
  }

  // Waits without a limit after SIGTERM, so no process is left behind to write into the folder.
  ~CupsServer() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      int st = 0;
      ::waitpid(FPid, &st, 0);
    }
  }

  std::string Socket;
  std::string Log() const { return readFile(FRoot + "/log/error_log"); }

 private:
  std::string FRoot;
  // -1 means there is no server to stop. It must not reach kill, where -1 addresses every process
  // the user may signal.
  pid_t FPid = -1;
};


}  // namespace cupstest
