// The kfm command-line tool as a library: the commands (info, fields, render, export, merge,
// field layouts, the sample), so the tool and its tests run the same code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "forms/kvKfm.h"

namespace kfmtool {

// Runs one command line (Args without the program name); returns the exit status.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

}  // namespace kfmtool
