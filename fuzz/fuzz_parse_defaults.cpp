// Arbitrary bytes through the parsers that promise never to fail: each must return a usable value
// or exactly the default it was given, under several locale settings.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/FormatSettings.h"
#include "util/Kelvproc.h"
#include "util/Kvdates.h"

namespace {

// A sentinel no valid text converts to.
constexpr double kDefault = -123456.75;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsTime(double t) { return t == kDefault || (t >= 0 && t < 1); }

// A date serial of 1 January 0001 to 31 December 9999, with or without a time.
bool IsDateTime(double d) { return d == kDefault || (std::isfinite(d) && d > -693594 && d < 2958466); }

void Parse(const std::string& s) {
  const vcl::Extended f = Kvdates::StrToFloatDef(s, kDefault);
  Check(std::isfinite(f));
  const double date = Kvdates::StrToDateDef(s, kDefault);
  // A non-zero number is taken as a serial as it stands; anything else must be a calendar date.
  Check(std::isfinite(date));
  if ((f == kDefault || f == 0) && date != kDefault) Check(IsDateTime(date) && date == std::floor(date));
  Check(IsTime(Kvdates::StrToTimeDef(s, kDefault)));
  Check(IsDateTime(Kvdates::StrToDateTimeDef(s, kDefault)));
  (void)Kelvproc::HextoInt(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  vcl::TFormatSettings us = vcl::TFormatSettings::US();
  vcl::FormatSettings = us;
  Parse(s);
  // Day-month-year with a full stop for dates and decimals, localised and empty markers.
  vcl::FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  vcl::FormatSettings.DateSeparator = '.';
  vcl::FormatSettings.TimeAMString = "";
  vcl::FormatSettings.TimePMString = "nachm.";
  Parse(s);
  vcl::FormatSettings = us;
  vcl::FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  vcl::FormatSettings.DateSeparator = '-';
  vcl::FormatSettings.DecimalSeparator = ',';
  Parse(s);
  return 0;
}
