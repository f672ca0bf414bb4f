// Feeds arbitrary text to the number and date readers and uses it as a number or date pattern;
// none may crash, and whatever a reader accepts must be a value the library can print again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"

using namespace vcl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  static const TFormatSettings us = TFormatSettings::US();
  FormatSettings = us;

  Extended x = 0;
  if (TextToFloat(text, x)) {
    if (!std::isfinite(x)) __builtin_trap();
    Extended back = 0;
    if (!TextToFloat(FloatToStrF(x, ffGeneral, 18, 0), back)) __builtin_trap();
  }
  Int64 i = 0;
  (void)TryStrToInt64(text, i);
  TDateTime d = 0;
  if (TryStrToDateTime(text, d)) {
    Word y, m, dd;
    DecodeDate(d, y, m, dd);
    if (y < 1 || y > 9999) __builtin_trap();
  }
  (void)TryStrToTime(text, d);

  // The text as a pattern, with a value taken from its length.
  Extended v = static_cast<Extended>(size) * 1234.5678L - 50000;
  (void)FormatFloat(text, v);
  (void)FormatFloat(text, -v / 7);
  (void)FormatDateTime(text, static_cast<TDateTime>(v / 3));
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency})
    (void)FloatToStrF(x, f, static_cast<Integer>(size % 25) - 2, static_cast<Integer>(size % 7) - 1);
  return 0;
}
