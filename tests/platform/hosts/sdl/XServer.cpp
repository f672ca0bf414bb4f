/*
 * Runs an X server as a child process and looks at its windows from outside SDL. Start forks the
 * server and learns the display number through a pipe; Stop ends the child and reaps it. A
 * TConnection then opens that display on its own, so what it reads is the server's state and not
 * SDL's idea of it. WindowOf supplies the window ids its methods take.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtest {

using Clock = std::chrono::steady_clock;

bool onPath(const char* Name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With "/a:/b", five characters long, start goes 0, 3, then 6, which ends the loop.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string candidate = p.substr(start, end - start) + "/" + Name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void TXvfb::Start() {
  int fds[2];
  if (pipe(fds) != 0) {
    Error = "pipe failed";
    return;
  }
  pid_t parent = getpid();
  Pid = fork();
  if (Pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between fork and prctl, the death signal would never come; a changed
    // parent id shows that case.
    if (getppid() != parent) _exit(1);
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The write end stays open across exec, so the server can be given its number.
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", Screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy open, read would not see end of file when the child exits early, and the loop
  // would run to its deadline.
  close(fds[1]);
  if (Pid < 0) {
    Error = "fork failed";
    close(fds[0]);
    return;
  }
  std::string number;
  auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  // The number may arrive in pieces, so only the newline proves it whole: "99\n" becomes ":99".
  if (number.empty() || number.back() != '\n') {
    Error = "Xvfb did not report a display within 15 s";
    Stop();
    return;
  }
  number.pop_back();
  Display = ":" + number;
}

void TXvfb::Stop() {
  // Covers a failed fork too: kill with -1 would signal every process this user may signal.
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
      Pid = 0;
      return;
    }
    usleep(10000);
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
  Pid = 0;
}

unsigned long WindowOf(SDL_Window* Window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct before filling it, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

namespace {
// Xlib's default handler ends the process; a window this connection asks about before SDL's
// connection has created it is only "not yet there".
int ignoreErrors(::Display*, XErrorEvent*) { return 0; }
}  // namespace

// Each new TConnection installs ignoreErrors again, so call this after the last one is
// constructed.
void RestoreDefaultErrorHandler() { XSetErrorHandler(nullptr); }

TConnection::TConnection(const std::string& Display) : FDisplay(XOpenDisplay(Display.c_str())) {
  XSetErrorHandler(&ignoreErrors);
}

TConnection::~TConnection() {
  if (FDisplay) XCloseDisplay(static_cast<::Display*>(FDisplay));
}

bool TConnection::Viewable(unsigned long Window) {
  XWindowAttributes a;
  return FDisplay && XGetWindowAttributes(static_cast<::Display*>(FDisplay), Window, &a) && a.map_state == IsViewable;
}

bool TConnection::SendKey(unsigned long Window, const char* KeyName) {
  auto* d = static_cast<::Display*>(FDisplay);
  if (!d) return false;
  XKeyEvent k{};
  k.display = d;
  k.window = Window;
  k.root = DefaultRootWindow(d);
  k.subwindow = 0;
  k.time = CurrentTime;
  k.same_screen = True;
  k.keycode = XKeysymToKeycode(d, XStringToKeysym(KeyName));
  // The event mask follows the type, so the press and the release each go to clients that selected
  // that kind.
  for (int type : {KeyPress, KeyRelease}) {
    k.type = type;
    XEvent e;
    e.xkey = k;
    if (!XSendEvent(d, Window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e)) return false;
  }
  // XSendEvent only queues the request and no reply is awaited here, so without the flush the key
  // could stay in Xlib's buffer.
  XFlush(d);
  return true;
}

std::vector<std::uint32_t> TConnection::Grab(unsigned long Window, int Width, int Height) {
  std::vector<std::uint32_t> px;
  if (!FDisplay) return px;
  // The server refuses an unmapped window or a rectangle reaching outside it; with ignoreErrors in
  // place that arrives here as null.
  XImage* img = XGetImage(static_cast<::Display*>(FDisplay), Window, 0, 0, static_cast<unsigned>(Width),
                          static_cast<unsigned>(Height), AllPlanes, ZPixmap);
  if (!img) return px;
  px.reserve(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) px.push_back(static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

std::vector<std::uint32_t> TConnection::Cardinals(unsigned long Window, const std::string& Property) {
  std::vector<std::uint32_t> out;
  if (!FDisplay) return out;
  auto* d = static_cast<::Display*>(FDisplay);
  // True means look up only: the atom is 0 while no client has interned the name.
  Atom prop = XInternAtom(d, Property.c_str(), True), type = 0;
  if (prop == 0) return out;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, Window, prop, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // Xlib hands 32-bit items as longs.
    auto* items = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(items[i]));
  }
  if (data) XFree(data);
  return out;
}

}  // namespace xtest
