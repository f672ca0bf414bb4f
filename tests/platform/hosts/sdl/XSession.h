// What tests on a real X server share besides the server itself (XServer.h): a loop that keeps
// the application running while they wait, and xdotool as the outside client that types and
// clicks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/hosts/sdl/XServer.h"

namespace xtest {

// Starts the test process's server and points SDL's X11 video at it. Empty when it runs; else why
// the tests are skipped (a program in Needs missing). A server that fails to start leaves its
// Display empty and says why in its Error.
std::string StartSession(TXvfb& Server, const std::vector<std::string>& Needs = {"Xvfb", "xdotool"});

// Keeps the application running while the wait lasts; true once Done holds.
bool pumpUntil(const std::function<bool()>& Done, int Ms = 5000);

// Runs xdotool with a time limit, keeping the application's loop going meanwhile: its exit
// status, -1 when it cannot start, -2 when it hung.
int xdotool(const std::vector<std::string>& Args);

}  // namespace xtest
