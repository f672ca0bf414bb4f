/*
 * Builds the settings folder path from the environment on each call and copies it into a caller's
 * buffer; nothing here creates the folder.
 */
#include "platform/winapi/WinBase.h"

#include <cstdlib>
#include <cstring>

namespace vcl {

AnsiString WindowsDirectory() {
  // Only an absolute path counts: a relative XDG_CONFIG_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  AnsiString base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = AnsiString(home && home[0] ? home : "/tmp") + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/kelvane";
}

UINT GetWindowsDirectory(char* Buffer, UINT Size) {
  const AnsiString dir = WindowsDirectory();
  // Size must also cover the terminator: a 12-character path needs 13, and 12 copies nothing.
  if (!Buffer || Size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  std::memcpy(Buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}

}  // namespace vcl
