// kvdesign --palette: the whole palette as page<TAB>class lines, without a display, the
// platform's pages before the package's, which are exactly the package's registration.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "package/KelvReg.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StdPalette.h"

using namespace vcl;

namespace {

// Runs one registration against an emptied registry and flattens the result to page, tab, class
// lines in registry order, the form the tool prints. The registry is global, so clearing it first
// keeps out earlier entries, and clearing it again leaves none for the next call.
std::vector<std::string> linesOf(void (*Register)()) {
  ClearDesignRegistry();
  Register();
  std::vector<std::string> r;
  for (const TPalettePage& p : PalettePages())
    for (const TPaletteItem& i : p.Items) r.push_back(p.Name + "\t" + i.Class.ClassName());
  ClearDesignRegistry();
  return r;
}

TEST(KvdesignPalette, ListsThePlatformPagesThenThePackagesWithoutADisplay) {
  // Standard error is folded into the output, so a stray warning fails the line checks below and
  // shows up in their messages.
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u KV_HOST ") + KVDESIGN + " --palette 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int st = pclose(p);
  // pclose returns a wait status; WEXITSTATUS has meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << out;

  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 1) << l;
    lines.push_back(l);
  }
  const std::vector<std::string> platform = linesOf(RegisterPlatformPalette);
  const std::vector<std::string> package = linesOf(KelvReg::Register);
  ASSERT_FALSE(platform.empty());
  ASSERT_FALSE(package.empty());
  // Must stop the test on a mismatch: the slices below index by the platform's count. With 3
  // platform and 2 package lines, they are 0 to 2 and 3 to 4.
  ASSERT_EQ(lines.size(), platform.size() + package.size()) << out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(platform.size())), platform);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + long(platform.size()), lines.end()), package);
  EXPECT_EQ(lines.front(), "Standard\tTMainMenu");
  EXPECT_EQ(lines.back().substr(0, lines.back().find('\t')), "KV Extra");
}

}  // namespace
