// The CSV reader of kfm fill on arbitrary bytes: either a clear error that names a line, or
// records that, written back with every value quoted, read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "filling/FormFill.h"

namespace {
std::string quoted(const std::vector<std::vector<std::string>>& Records) {
  std::string out;
  for (const auto& r : Records) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (i) out += ',';
      out += '"';
      for (char c : r[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

std::vector<std::vector<std::string>> read(const std::string& Bytes) {
  std::istringstream in(Bytes);
  kvFill::TCsvReader reader(in, "fuzz.csv");
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    if (fields.empty()) std::abort();  // a record always has at least one value
    records.push_back(fields);
  }
  return records;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::vector<std::string>> records;
  try {
    records = read(bytes);
  } catch (const kvKfm::EKFMException& e) {
    if (e.Message().find("fuzz.csv line ") != 0) std::abort();
    return 0;
  }
  if (read(quoted(records)) != records) std::abort();
  return 0;
}
