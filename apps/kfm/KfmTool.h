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
// fill FILE DATA.csv OUT.pdf [--png DIR]; Progress shows a running page count on Err.
int FillCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool Progress);
// A field value as the page shows it: check marks, whole numbers, money, phone numbers, dates and
// times by the field's format; values that do not read as their kind stay as they are.
AnsiString FormatFieldValue(kvKfm::TFieldFormat Format, const AnsiString& Value);

// Records of a CSV file as RFC 4180 writes them: commas, quoted values with doubled quotes,
// commas and line breaks inside; bad quoting raises EKFMException naming the line.
class TCsvReader {
 public:
  TCsvReader(std::istream& In, std::string Name);
  bool Next(std::vector<std::string>& Fields);
  // The line the last record began on.
  long RecordLine() const { return FRecordLine; }

 private:
  std::istream& FIn;
  std::string FName;
  long FLine = 0;
  long FRecordLine = 0;
};

}  // namespace kfmtool
