// Any bytes as a settings file: reading never fails, and a write changes the one value it writes
// and nothing else that can be read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"

using namespace vcl;

namespace {

std::string scratchFile() {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kv-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
}

// Keys are the upper-cased section and key names, so spellings that differ only in case fall into
// one entry and the maps taken before and after the write can be compared directly.
std::map<std::pair<std::string, std::string>, std::string> everything(const TIniFile& ini) {
  std::map<std::pair<std::string, std::string>, std::string> r;
  TStringList sections, keys;
  ini.ReadSections(&sections);
  for (Integer i = 0; i < sections.Count(); ++i) {
    ini.ReadSection(sections.Strings(i), &keys);
    for (Integer k = 0; k < keys.Count(); ++k)
      r[{AnsiUpperCase(sections.Strings(i)), AnsiUpperCase(keys.Strings(k))}] = ini.ReadString(sections.Strings(i), keys.Strings(k), "");
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratchFile();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TIniFile ini(path);
  auto before = everything(ini);
  ini.WriteString("Fuzz", "Key", "value");
  // The value is read back under another case than it was written in, so this also checks that
  // lookup ignores case.
  if (ini.ReadString("fuzz", "KEY", "") != "value") std::abort();
  auto after = everything(ini);
  // The input may already hold this key with another value, or lack it. Taking it out of both maps
  // leaves only the entries the write must not touch.
  after.erase({"FUZZ", "KEY"});
  before.erase({"FUZZ", "KEY"});
  if (before != after) std::abort();
  ::unlink(path.c_str());
  return 0;
}
