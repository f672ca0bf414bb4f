/*
 * Prepares the environment for an X11 test and keeps the application's messages moving while the
 * test waits. xdotool waits through pumpUntil as well, so windows go on handling events while the
 * tool runs.
 */
#include "tests/platform/hosts/sdl/XSession.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/controls/Application.h"

extern char** environ;

namespace xtest {

using Clock = std::chrono::steady_clock;
using vcl::Application;

std::string StartSession(TXvfb& Server, const std::vector<std::string>& Needs) {
  for (const std::string& n : Needs)
    if (!onPath(n.c_str())) return n + " is not installed (Debian package " + (n == "Xvfb" ? "xvfb" : n) + "): skipped";
  Server.Start();
  // An empty result means only "do not skip"; a failed start shows in Server.Display and
  // Server.Error.
  if (Server.Display.empty()) return std::string();
  setenv("DISPLAY", Server.Display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return std::string();
}

bool pumpUntil(const std::function<bool()>& Done, int Ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(Ms);
  while (true) {
    Application->ProcessMessages();
    // Done is tested after a round of messages and before the deadline, so even Ms = 0 gives it
    // one try.
    if (Done()) return true;
    if (Clock::now() >= deadline) return false;
    SDL_Delay(2);
  }
}

int xdotool(const std::vector<std::string>& Args) {
  std::vector<char*> argv;
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), Args.begin(), Args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  bool done = pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 15000);
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
  }
  // Negative results are failures of the run itself: -1 not spawned, -2 timed out and killed, -3
  // ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

}  // namespace xtest
