// SQL text and stored date texts from outside: the parameter markers found must lie inside the
// text and name what is there, and a date text that is read must print back as the same day.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/DB.h"

using namespace vcl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t last = 0;
  for (const TSqlParamRef& r : FindSqlParams(text)) {
    if (r.Start < last || r.Start + r.Length > text.size() || r.Name.empty()) __builtin_trap();
    if (text[r.Start] != ':' || text.compare(r.Start + 1, r.Name.size(), r.Name) != 0) __builtin_trap();
    last = r.Start + r.Length;
  }
  TParams params;
  params.ParseSQL(text);
  for (Integer i = 0; i < params.Count(); ++i)
    if (params[i].Name().empty()) __builtin_trap();

  TDateTime d = 0;
  if (IsoToDateTime(text, d)) {
    if (!std::isfinite(d)) __builtin_trap();
    TDateTime back = 0;
    if (!IsoToDateTime(DateTimeToIso(d), back) || std::fabs(back - d) > 1e-6) __builtin_trap();
  }
  try {
    (void)QuoteIdentifier(text);
  } catch (const EDatabaseError&) {
    if (text.find('\0') == std::string::npos) __builtin_trap();
  }
  return 0;
}
