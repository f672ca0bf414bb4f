// The classic system's folder calls as they map onto this system: the "Windows directory", where
// programs keep their settings files, is the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config) with a folder for this package in it.
#pragma once

#include "platform/winapi/Windows.h"

namespace vcl {

// Copies the folder (no trailing delimiter, zero-terminated) into Buffer and returns its length;
// when Size is too small, returns the size needed (terminator included) and copies nothing.
UINT GetWindowsDirectory(char* Buffer, UINT Size);
// The same folder as a string.
AnsiString WindowsDirectory();

}  // namespace vcl
