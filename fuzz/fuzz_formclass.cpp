// Any bytes as a form file given to the form-class generator: it writes a header or refuses the
// file with a message that starts with the file's name; nothing else may happen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/kvformc/FormClass.h"
#include "package/KelvReg.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/designer/StdPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool registered = [] {
    vcl::RegisterPlatformPalette();
    KelvReg::Register();
    vcl::RegisterDBControls();
    return true;
  }();
  (void)registered;
  kvformc::TFormClassOptions options;
  options.FormPath = "fuzz.dfm";
  options.HeaderPath = "fuzzBase.h";
  std::string header;
  try {
    header = kvformc::GenerateFormClass(std::string(reinterpret_cast<const char*>(Data), Size), options);
  } catch (const kvformc::EFormClassError& e) {
    if (e.Message().rfind("fuzz.dfm", 0) != 0) {
      std::fprintf(stderr, "an error that does not name the file: %s\n", e.Message().c_str());
      std::abort();
    }
    return 0;
  }
  if (header.find("class T") == std::string::npos || header.find("KvFormData[]") == std::string::npos) {
    std::fprintf(stderr, "a header without its class or its form\n");
    std::abort();
  }
  return 0;
}
