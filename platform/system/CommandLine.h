// The one way the command-line tools read their arguments: "--help" prints the usage on standard
// output, "--version" the package version; options may stand before or after the file names; a
// wrong argument is named in one line on standard error, without the whole usage.
//
// Exit statuses: 0 done, 1 bad input (a file that cannot be read, a document that is damaged),
// 2 wrong arguments.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/SysUtils.h"

namespace vcl {

constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitBadArguments = 2;

// The version of the package the tools belong to (the project's one version number).
const char* PackageVersion();

// A wrong argument found after parsing (a value out of range, a missing file name); the tool
// reports it with TCommandLine::Wrong.
VCL_DECLARE_EXCEPTION(EArgumentError, Exception);

class TCommandLine {
 public:
  TCommandLine(std::string Program, std::string Usage);

  // An option without a value ("--show-fields").
  void AddFlag(const std::string& Name);
  // An option with a value, written "--scale 2" or "--scale=2".
  void AddOption(const std::string& Name);

  // Reads Args (without the program name). False when the tool is to stop at once with Status:
  // after --help or -h (usage on Out, 0), after --version (0), or at a wrong argument (one line
  // on Err, 2). "--" ends the options; "-" alone is a file name.
  bool Parse(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, int& Status);

  bool Has(const std::string& Name) const { return FValues.count(Name) > 0; }
  // The value given last; empty when the option was not given.
  std::string Value(const std::string& Name) const;
  // Every value of a repeated option, in the order given.
  std::vector<std::string> Values(const std::string& Name) const;
  // The options given, in the order given (a repeated option once).
  const std::vector<std::string>& Given() const { return FGiven; }
  // The arguments that are not options, in their order.
  const std::vector<std::string>& Files() const { return FFiles; }

  // "PROGRAM: Message (see PROGRAM --help)" on Err; returns ExitBadArguments.
  int Wrong(std::ostream& Err, const std::string& Message) const;
  // "PROGRAM: Message" on Err; returns ExitBadInput.
  int Failed(std::ostream& Err, const std::string& Message) const;

  const std::string& Program() const { return FProgram; }
  const std::string& Usage() const { return FUsage; }

 private:
  std::string FProgram, FUsage;
  std::map<std::string, bool> FKnown;  // name -> takes a value
  std::map<std::string, std::string> FValues;
  std::map<std::string, std::vector<std::string>> FAll;
  std::vector<std::string> FGiven, FFiles;
};

}  // namespace vcl
