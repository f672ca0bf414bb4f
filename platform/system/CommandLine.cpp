/*
 * Parses command-line arguments against the option names registered beforehand with AddFlag and
 * AddOption. Parse clears the earlier results, then walks the arguments once, sorting them into
 * files and options, and stops at the first error or at a help or version request. Wrong and
 * Failed print a one-line message and return the matching exit status.
 */
#include "platform/system/CommandLine.h"

#include <algorithm>

namespace vcl {

#ifndef KV_PACKAGE_VERSION
#error "KV_PACKAGE_VERSION comes from the project's version"
#endif

const char* PackageVersion() { return KV_PACKAGE_VERSION; }

TCommandLine::TCommandLine(std::string Program, std::string Usage)
    : FProgram(std::move(Program)), FUsage(std::move(Usage)) {}

// Names are registered with their dashes, because Parse looks them up as typed.
void TCommandLine::AddFlag(const std::string& Name) { FKnown[Name] = false; }

void TCommandLine::AddOption(const std::string& Name) { FKnown[Name] = true; }

std::string TCommandLine::Value(const std::string& Name) const {
  auto it = FValues.find(Name);
  return it == FValues.end() ? std::string() : it->second;
}

std::vector<std::string> TCommandLine::Values(const std::string& Name) const {
  auto it = FAll.find(Name);
  return it == FAll.end() ? std::vector<std::string>() : it->second;
}

bool TCommandLine::Parse(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, int& Status) {
  FValues.clear();
  FAll.clear();
  FGiven.clear();
  FFiles.clear();
  bool optionsEnded = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    // An empty argument or a single "-" is too short to be an option and counts as a file.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      FFiles.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      Out << FUsage;
      Status = ExitOk;
      return false;
    }
    if (a == "--version") {
      Out << FProgram << " " << PackageVersion() << "\n";
      Status = ExitOk;
      return false;
    }
    std::string name = a, value;
    const auto eq = a.find('=');
    // Only names with two dashes are split at '=', so "-s=2" is looked up whole.
    const bool inlineValue = a.compare(0, 2, "--") == 0 && eq != std::string::npos;
    if (inlineValue) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    auto known = FKnown.find(name);
    if (known == FKnown.end()) {
      Status = Wrong(Err, "unknown option '" + name + "'");
      return false;
    }
    if (known->second) {
      if (!inlineValue) {
        if (i + 1 >= Args.size()) {
          Status = Wrong(Err, "option '" + name + "' needs a value");
          return false;
        }
        // Takes the next argument whatever it looks like, so "--scale -2" gives "-2", and steps
        // past it.
        value = Args[++i];
      }
    } else if (inlineValue) {
      Status = Wrong(Err, "option '" + name + "' takes no value");
      return false;
    }
    if (std::find(FGiven.begin(), FGiven.end(), name) == FGiven.end()) FGiven.push_back(name);
    // A later value replaces an earlier one here, while FAll keeps them all. A flag stores an
    // empty string, which is enough for Has to find it.
    FValues[name] = value;
    FAll[name].push_back(value);
  }
  Status = ExitOk;
  return true;
}

int TCommandLine::Wrong(std::ostream& Err, const std::string& Message) const {
  Err << FProgram << ": " << Message << " (see " << FProgram << " --help)\n";
  return ExitBadArguments;
}

int TCommandLine::Failed(std::ostream& Err, const std::string& Message) const {
  Err << FProgram << ": " << Message << "\n";
  return ExitBadInput;
}

}  // namespace vcl
