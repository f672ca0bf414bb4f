// Any bytes as a text form file.
#include <cstdint>

#include "FormFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace formfuzz;
  TFormObject tree;
  try {
    tree = parseText(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const EParserError&) {
    return 0;
  }
  checkTree(tree);
  return 0;
}
