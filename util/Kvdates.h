// Text to number, date and time conversions that never fail: a text the grammar does not accept
// gives back the caller's default. The date and time grammar follows the locale settings in
// vcl::FormatSettings at the moment of each call.
#pragma once

#include "platform/system/Types.h"

namespace Kvdates {

using vcl::AnsiString;
using vcl::Extended;
using vcl::TDateTime;

// The whole text as a number (blanks, sign, digits with the locale's decimal separator, exponent).
Extended StrToFloatDef(const AnsiString& Text, Extended Default);
// A non-zero number is taken as a date serial; otherwise a short date in the locale's order.
TDateTime StrToDateDef(const AnsiString& Text, TDateTime Default);
// Hours, minutes, optional seconds, optional AM/PM marker.
TDateTime StrToTimeDef(const AnsiString& Text, TDateTime Default);
// A date, optionally followed by a time; whatever follows a valid time is ignored.
TDateTime StrToDateTimeDef(const AnsiString& Text, TDateTime Default);

}  // namespace Kvdates
