// The PDF joiner on arbitrary bytes as a part: it refuses with EPdfJoin or joins, and what it
// joins it takes again as a part with the same pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/PdfJoin.h"

namespace {
bool join(const std::string& Part, std::string& Out, std::uint64_t& Pages) {
  vcl::TScratchFile file;
  if (!Part.empty()) file.WriteAt(0, Part.data(), Part.size());
  vcl::TPdfJoiner joiner([&](const unsigned char* D, size_t N) {
    Out.append(reinterpret_cast<const char*>(D), N);
    return true;
  });
  try {
    joiner.AddPart(file, 0, Part.size());
    joiner.Finish();
  } catch (const vcl::EPdfJoin&) {
    return false;
  }
  Pages = joiner.PageCount();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string once, twice;
  std::uint64_t pages = 0, again = 0;
  if (!join(std::string(reinterpret_cast<const char*>(data), size), once, pages)) return 0;
  if (!join(once, twice, again) || again != pages) std::abort();
  return 0;
}
