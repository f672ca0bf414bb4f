// A throwaway PostgreSQL server for tests and benchmarks: initdb and pg_ctl in a temporary
// folder, listening on a Unix socket there only, run as 'nobody' when the caller is root.
#pragma once

#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/PostgreSQL.h"

namespace dbtest {

using vcl::TPGDatabase;

// A throwaway server: initdb and pg_ctl in a temporary folder, listening on a Unix socket in that
// folder only, run by an unprivileged user (nobody when the tests run as root), stopped at the end.
class TServer {
 public:
  std::string Dir, Error;
  bool Running = false;

  TServer() {
    std::string bin = findBin();
    if (bin.empty()) {
      Error = "no PostgreSQL server programs (initdb, pg_ctl) found; install the postgresql package";
      return;
    }
    char tmpl[] = "/tmp/kvpgXXXXXX";
    if (!mkdtemp(tmpl)) {
      Error = "cannot make a temporary folder";
      return;
    }
    Dir = tmpl;
    uid_ = geteuid();
    gid_ = getegid();
    if (uid_ == 0) {
      // The server refuses to run as root.
      passwd* pw = getpwnam("nobody");
      if (!pw) {
        Error = "running as root and there is no user 'nobody' to run the server as";
        return;
      }
      uid_ = pw->pw_uid;
      gid_ = pw->pw_gid;
      if (chown(Dir.c_str(), uid_, gid_) != 0) {
        Error = "cannot hand the temporary folder to 'nobody'";
        return;
      }
    }
    chmod(Dir.c_str(), 0700);
    std::string data = Dir + "/data";
    if (run({bin + "/initdb", "-D", data, "-U", "kv", "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync"}) != 0) {
      Error = "initdb failed:\n" + readLog();
      return;
    }
    std::string opts = "-k " + Dir + " -c listen_addresses= -c fsync=off -c port=5499";
    if (run({bin + "/pg_ctl", "-D", data, "-l", Dir + "/server.log", "-o", opts, "-w", "-t", "30", "start"}) != 0) {
      Error = "pg_ctl start failed:\n" + readLog();
      return;
    }
    bin_ = bin;
    Running = true;
  }

  ~TServer() {
    if (Running) run({bin_ + "/pg_ctl", "-D", Dir + "/data", "-m", "immediate", "-w", "stop"});
    if (!Dir.empty()) std::filesystem::remove_all(Dir);
  }

  // libpq's connection string for the server, for other programs.
  std::string ConnInfo() const { return "host=" + Dir + " port=5499 user=kv dbname=postgres"; }

  void Configure(TPGDatabase* Db) const {
    Db->SetHostName(Dir);
    Db->SetPort(5499);
    Db->SetUserName("kv");
    Db->SetDatabaseName("postgres");
  }

 private:
  static std::string findBin() {
    glob_t g{};
    std::string found;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
      found = std::filesystem::path(g.gl_pathv[g.gl_pathc - 1]).parent_path().string();
    globfree(&g);
    return found;
  }

  std::string readLog() const {
    std::ifstream in(Dir + "/run.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int run(const std::vector<std::string>& Args) const {
    pid_t pid = fork();
    if (pid == 0) {
      std::string log = Dir + "/run.log";
      if (geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
      }
      FILE* f = std::fopen(log.c_str(), "a");
      if (f) {
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
      }
      if (chdir(Dir.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (const auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string bin_;
};

}  // namespace dbtest
