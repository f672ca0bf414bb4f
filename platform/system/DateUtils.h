// Dates and times as TDateTime: encoding, decoding, the clock, formatting with patterns and
// parsing with the locale's order and separators.
#pragma once

#include "platform/system/FormatSettings.h"
#include "platform/system/Types.h"

namespace vcl {

constexpr Extended MSecsPerDay = 86400000.0L;
constexpr Integer SecsPerDay = 86400;
// TDateTime of 1 January 0001 is -693593.
constexpr Integer DateDelta = 693594;

bool IsLeapYear(Word Year);
Word DaysInAMonth(Word Year, Word Month);

// Raise EConvertError "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
// Dates before 30 December 1899 carry the time as a positive fraction subtracted from the day:
// -1.25 is 29 December 1899, 6:00.
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
// 1 = Sunday.
Word DayOfWeek(TDateTime Date);

TDateTime Date();
TDateTime Time();
TDateTime Now();

// Pattern letters d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p
// ampm c / : "text" 'text'. A run of one letter is one token and a longer run means the longest
// form ("hhh" the two-digit hour, "mmmmm" the long month name, "ddddddd" the long date, "ttt" the
// long time); m right after an hour token is minutes however many follow ("h:mmm" is "9:07").
AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime);
AnsiString FormatDateTime(const AnsiString& Format, TDateTime DateTime, const TFormatSettings& Settings);
AnsiString DateToStr(TDateTime Date);
AnsiString TimeToStr(TDateTime Time);
// The short date, then the long time; the time is left out when hours, minutes and seconds are all
// zero, whatever the milliseconds.
AnsiString DateTimeToStr(TDateTime DateTime);

// Parsing in the order of ShortDateFormat with DateSeparator; raise EConvertError
// "'S' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const AnsiString& S);
TDateTime StrToTime(const AnsiString& S);
TDateTime StrToDateTime(const AnsiString& S);
bool TryStrToDate(const AnsiString& S, TDateTime& Value);
bool TryStrToTime(const AnsiString& S, TDateTime& Value);
bool TryStrToDateTime(const AnsiString& S, TDateTime& Value);

}  // namespace vcl
