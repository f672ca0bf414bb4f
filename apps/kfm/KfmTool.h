// The kfm command-line tool as a library: the commands (info, fields, render, export, merge,
// field layouts, the sample), so the tool and its tests run the same code.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "forms/kvKfm.h"

namespace kfmtool {

using kvKfm::AnsiString;

// Runs one command line (Args without the program name); returns the exit status.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// A wrong command line: the message goes to the user in one line, exit status 2.
struct TUsageError {
  std::string Message;
};

// print FILE [--printer NAME | --pdf OUT.pdf] [--copies N] [--paper P] [--landscape]
//       [--back BACK.kfm --duplex long|short]
int PrintCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);
// fill FILE DATA.csv OUT.pdf [--png DIR] [--encoding E] [--strict]; Progress shows a running page
// count on Err.
int FillCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool Progress);
// Loads a document for a command that writes or prints from it: a file too short to be one, or
// one whose header or records are damaged, is refused with one line naming the damage (info and
// fields still show such a document).
void LoadChecked(kvKfm::TKFM& Doc, const AnsiString& FileName);

}  // namespace kfmtool
