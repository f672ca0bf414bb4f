// Any bytes as a binary form file, with or without the resource header.
#include <cstdint>

#include "FormFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace formfuzz;
  TFormObject tree;
  try {
    TStringStream s(std::string(reinterpret_cast<const char*>(Data), Size));
    SkipResourceHeader(s);
    tree = ReadFormBinary(s);
  } catch (const EReadError&) {
    return 0;
  }
  checkTree(tree);
  return 0;
}
