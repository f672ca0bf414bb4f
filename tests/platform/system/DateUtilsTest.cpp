/*
 * Checks the conversions between calendar fields, TDateTime values and text. A TDateTime counts
 * days from 30 December 1899 and carries the time of day as a fraction, so the date tests first
 * pin down the serials on which the formatting and parsing tests then build their expected values.
 * Formatting and parsing read the global FormatSettings, which the fixture sets to US values
 * before each test and puts back afterwards. Parsing is checked in two forms: one that throws
 * EConvertError, and a Try form that returns false and leaves its output alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/DateUtils.h"
#include "platform/system/SysUtils.h"

using namespace vcl;

namespace {

// Lets a test change the global FormatSettings freely: the settings found at the start are saved
// before being overwritten and restored even when the test fails.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::US();
  }
  void TearDown() override { FormatSettings = saved_; }
  TFormatSettings saved_;
};

// One date with its serial and weekday. Weekdays run from 1 for Sunday to 7 for Saturday: 1
// January 2000 has serial 36526 and was a Saturday, hence 7.
struct DateCase {
  Word y, m, d;
  int serial;
  Word dayOfWeek;
};

// Serials and weekdays from an independent calendar.
const DateCase kDates[] = {
    {1, 1, 1, -693593, 2},        {9999, 12, 31, 2958465, 6}, {1900, 1, 1, 2, 2},        {1900, 3, 1, 61, 5},
    {2000, 1, 1, 36526, 7},       {2000, 2, 29, 36585, 3},    {1998, 12, 25, 36154, 6},  {1752, 9, 14, -53797, 5},
    {1600, 2, 29, -109512, 3},    {2400, 2, 29, 182682, 3},   {2003, 7, 4, 37806, 6},    {1899, 12, 29, -1, 6},
    {1899, 12, 30, 0, 7},
};

TEST_F(DateTest, EncodeDecodeKnownDates) {
  for (const auto& c : kDates) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
  }
}

// Walks all serials from 1 January 0001 to 31 December 9999. The previous day starts as the
// impossible 0 January of year 1, so that the first real day already counts as its successor.
TEST_F(DateTest, EveryDayRoundTrips) {
  Word py = 1, pm = 1, pd = 0;
  for (int serial = -693593; serial <= 2958465; ++serial) {
    Word y, m, d;
    DecodeDate(serial, y, m, d);
    // Consecutive serials are consecutive days.
    bool next = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1 && pd == DaysInAMonth(py, pm)) ||
                (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
    // An assertion that ends the test is used because one wrong day would otherwise be followed by
    // a flood of failures over millions of serials.
    ASSERT_TRUE(next) << serial;
    ASSERT_EQ(EncodeDate(y, m, d), serial);
    py = y, pm = m, pd = d;
  }
}

TEST_F(DateTest, LeapYearsAndMonthLengths) {
  // 1900 and 2100 divide by 100 but not by 400 and so are common years, while 2000 and 2400 are
  // leap years.
  struct {
    Word year;
    bool leap;
  } years[] = {{1900, false}, {2000, true}, {2004, true}, {2100, false}, {2400, true}, {1, false}, {4, true}, {2023, false}};
  for (auto c : years) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInAMonth(c.year, 2), c.leap ? 29 : 28);
  }
  EXPECT_EQ(DaysInAMonth(2001, 4), 30);
  EXPECT_EQ(DaysInAMonth(2001, 12), 31);
  // A month outside the calendar gives 0 days and no exception.
  EXPECT_EQ(DaysInAMonth(2001, 13), 0);
}

TEST_F(DateTest, EncodeRejectsBadArguments) {
  struct {
    Word y, m, d;
  } dates[] = {{0, 1, 1}, {2000, 13, 1}, {2000, 0, 1}, {2000, 4, 31}, {1900, 2, 29}, {10000, 1, 1}, {2001, 1, 0}};
  for (auto c : dates) {
    // The exception is caught by hand because its message is checked too; the line after the call
    // is reached only if nothing was thrown.
    try {
      EncodeDate(c.y, c.m, c.d);
      ADD_FAILURE() << c.y << "-" << c.m << "-" << c.d;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    // The 42 is a marker: a rejected date must leave the caller's variable as it was.
    TDateTime keep = 42;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, keep));
    EXPECT_EQ(keep, 42);
  }
  struct {
    Word h, n, s, ms;
  } times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (auto c : times) {
    try {
      EncodeTime(c.h, c.n, c.s, c.ms);
      ADD_FAILURE() << c.h << ":" << c.n << ":" << c.s << "." << c.ms;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to time encode");
    }
  }
  // Six hours are a quarter of a day, and the last millisecond of a day is number 86399999 of
  // 86400000.
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

// Before the origin the fraction still counts forward from midnight, while the whole part alone
// picks the day. So -1.25 is day -1, 29 December, at 06:00, and -0.5 is day 0 at noon.
TEST_F(DateTest, DecodeTimeBeforeOriginAndAtMidnight) {
  struct {
    double value;
    Word y, m, d, h, n, s, ms;
  } cases[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},
      {-0.5, 1899, 12, 30, 12, 0, 0, 0},
      {-2.75, 1899, 12, 28, 18, 0, 0, 0},
      {36526.5, 2000, 1, 1, 12, 0, 0, 0},
      // A hair below midnight rounds to the next day, never to 24:00.
      {1.0 - 1e-10, 1899, 12, 31, 0, 0, 0, 0},
      {37806 + (15 * 3600000.0 + 5 * 60000 + 9 * 1000 + 45) / 86400000.0, 2003, 7, 4, 15, 5, 9, 45},
  };
  // Date and time are decoded by separate calls, so both must round to the millisecond in the same
  // way. If only the time rounded up at midnight, the result would be a full day too early.
  for (const auto& c : cases) {
    Word y, m, d, h, n, s, ms;
    DecodeDate(c.value, y, m, d);
    DecodeTime(c.value, h, n, s, ms);
    EXPECT_EQ((std::array<Word, 7>{y, m, d, h, n, s, ms}), (std::array<Word, 7>{c.y, c.m, c.d, c.h, c.n, c.s, c.ms}))
        << c.value;
  }
  // Values no calendar holds decode to zeros instead of failing.
  for (double bad : {std::nan(""), 1e300, -700000.0}) {
    // Starting from 1 shows that the zeros are really written. The value -700000 lies before the
    // first serial, -693593.
    Word y = 1, m = 1, d = 1;
    DecodeDate(bad, y, m, d);
    EXPECT_EQ(y + m + d, 0) << bad;
  }
}

// The order of the clock readings matters: the first Now comes before Date, so its day can't be
// later than today even if midnight passes in between.
TEST_F(DateTest, ClockIsConsistent) {
  TDateTime before = Now();
  TDateTime today = Date();
  TDateTime t = Time();
  EXPECT_EQ(today, std::floor(today));
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 1);
  EXPECT_GE(Now(), before);
  EXPECT_LE(std::floor(before), today);
  EXPECT_GT(today, EncodeDate(2020, 1, 1));
}

TEST_F(DateTest, FormatDateTimePatterns) {
  TDateTime v = EncodeDate(2003, 7, 4) + EncodeTime(15, 5, 9, 45);  // a Friday afternoon
  // An m token right after an hour token means minutes, otherwise the month: "h:mm" gives 15:05,
  // but "dd/mm" gives 04/07. A 12-hour marker anywhere in the format also changes the hour before
  // it, turning 15 into 3. An empty format acts like "c".
  struct {
    const char* format;
    const char* expect;
  } cases[] = {
      {"d/m/yy", "4/7/03"},
      {"dd/mm/yyyy", "04/07/2003"},
      {"ddd dddd", "Fri Friday"},
      {"mmm mmmm", "Jul July"},
      {"ddddd", "7/4/03"},
      {"dddddd", "Friday, July 4, 2003"},
      {"h:n:s.z", "15:5:9.45"},
      {"hh:nn:ss.zzz", "15:05:09.045"},
      {"h:mm", "15:05"},
      {"hh:mm am/pm", "03:05 pm"},
      {"h AM/PM", "3 PM"},
      {"h a/p", "3 p"},
      {"h A/P", "3 P"},
      {"h ampm", "3 PM"},
      {"t", "3:05 PM"},
      {"tt", "3:05:09 PM"},
      {"c", "7/4/03 3:05:09 PM"},
      {"'d' \"m\" d", "d m 4"},
      {"yyyy-mm-dd", "2003-07-04"},
      {"YYYY MMM D", "2003 Jul 4"},
      {"", "7/4/03 3:05:09 PM"},
      // A run of one letter is one token; longer runs mean the longest form.
      {"hhh", "15"},
      {"hhhh:nnn:sss", "15:05:09"},
      {"h:mmm", "15:05"},
      {"hh:mmmm", "15:05"},
      {"mmmmm", "July"},
      {"mmmmmm d", "July 4"},
      {"ddddddd", "Friday, July 4, 2003"},
      {"dddddddd!", "Friday, July 4, 2003!"},
      {"ttt", "3:05:09 PM"},
      {"yyy", "2003"},
      {"zz", "45"},
      {"zzzz", "045"},
      {"cc", "7/4/03 3:05:09 PM"},
      {"xx", "xx"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, v), c.expect) << c.format;

  // The slash and colon in a format stand for the configured separators, so both come out as dots
  // here. Month names are indexed from 0, which makes 6 July. The settings are passed in, and the
  // global ones stay untouched.
  TFormatSettings s = TFormatSettings::US();
  s.DateSeparator = '.';
  s.TimeSeparator = '.';
  s.LongMonthNames[6] = "Juli";
  EXPECT_EQ(FormatDateTime("mm/dd hh:nn mmmm", v, s), "07.04 15.05 Juli");
}

TEST_F(DateTest, MidnightNoonAndEarlyDates) {
  TDateTime day = EncodeDate(2003, 7, 4);
  // The general format drops the time when hour, minute and second are all zero, so exact midnight
  // prints the date alone.
  EXPECT_EQ(DateTimeToStr(day), "7/4/03");
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 1, 0)), "7/4/03 12:00:01 AM");
  // Milliseconds alone do not bring the time back.
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 500)), "7/4/03");
  EXPECT_EQ(FormatDateTime("c", day + EncodeTime(0, 0, 0, 1)), "7/4/03");
  EXPECT_EQ(FormatDateTime("h:mmm", EncodeTime(9, 7, 0, 0)), "9:07");
  // On the 12-hour clock both midnight and noon are written as 12, told apart by the marker.
  EXPECT_EQ(FormatDateTime("h:nn ampm", day), "12:00 AM");
  EXPECT_EQ(FormatDateTime("h ampm", day + 0.5), "12 PM");
  EXPECT_EQ(FormatDateTime("hh:nn", day + 0.5), "12:00");
  EXPECT_EQ(DateToStr(day + 0.75), "7/4/03");
  EXPECT_EQ(TimeToStr(day + 0.75), "6:00:00 PM");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(FormatDateTime("dddd d mmmm yyyy", EncodeDate(1, 1, 1)), "Monday 1 January 0001");
  // Settings that name each other do not recurse without end.
  TFormatSettings loop = TFormatSettings::US();
  // "c" expands to the short date and the long time, and here each of them leads back to "c". The
  // half day matters because a midnight value would leave the time part out. Only the return
  // without an exception is checked, not the text.
  loop.ShortDateFormat = "c";
  loop.LongTimeFormat = "c";
  EXPECT_NO_THROW(FormatDateTime("c", day + 0.5, loop));
}

TEST_F(DateTest, StrToDateUsesOrderAndSeparator) {
  Word thisYear, m, d;
  DecodeDate(Date(), thisYear, m, d);
  struct {
    const char* format;
    Char sep;
    const char* text;
    Word y, m, d;  // y == 0: the current year
  } good[] = {
      {"m/d/yy", '/', "12/25/1998", 1998, 12, 25}, {"m/d/yy", '/', "2/29/2000", 2000, 2, 29},
      {"m/d/yy", '/', " 12/25/1998 ", 1998, 12, 25}, {"m/d/yy", '/', "12 / 25 / 1998", 1998, 12, 25},
      {"m/d/yy", '/', "1/1/100", 100, 1, 1},       {"m/d/yy", '/', "12/25", 0, 12, 25},
      {"dd.mm.yyyy", '.', "25.12.1998", 1998, 12, 25}, {"dd.mm.yyyy", '.', "25.12", 0, 12, 25},
      {"yyyy-mm-dd", '-', "1998-12-25", 1998, 12, 25}, {"yyyy-mm-dd", '-', "12-25", 0, 12, 25},
  };
  for (const auto& c : good) {
    // The order of the fields comes from ShortDateFormat and the separator from DateSeparator.
    // With the year first, "12-25" still reads as month and day, and the year is taken from the
    // clock.
    FormatSettings.ShortDateFormat = c.format;
    FormatSettings.DateSeparator = c.sep;
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate(c.text, v)) << c.text;
    EXPECT_EQ(v, EncodeDate(c.y ? c.y : thisYear, c.m, c.d)) << c.text;
    EXPECT_EQ(StrToDate(c.text), v);
  }
  // The loop above leaves a year-first format with a dash behind. The bad texts are meant for the
  // US order and slash, where "12-25-98" fails on its separator. Spaces around a date are
  // accepted, but a leading tab is not.
  FormatSettings = TFormatSettings::US();
  const char* bad[] = {"2/29/1900", "2/30/2000", "12/25/98 x", "12345/1/1", "", "12/25/98/1",
                       "12-25-98",  "13/1/2000", "12/",        "/1/2",      "12/x", "\t12/25/98"};
  for (const char* b : bad) {
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDate(b, v)) << b;
    EXPECT_EQ(v, 7);
    try {
      StrToDate(b);
      ADD_FAILURE() << b;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(b) + "' is not a valid date");
    }
  }
}

TEST_F(DateTest, TwoDigitYearsFollowTheWindow) {
  Word thisYear, m, d;
  DecodeDate(Date(), thisYear, m, d);
  // Window 0 keeps the current century. Any other window puts the year in the hundred years that
  // start at this year minus the window. If this year were 2024, window 50 would cover 1974 to
  // 2073 and turn 49 into 2049, while window 80 would cover 1944 to 2043 and turn it into 1949.
  for (Word window : {Word(0), Word(50), Word(80)}) {
    FormatSettings.TwoDigitYearCenturyWindow = window;
    for (int yy : {0, 1, 49, 50, 98, 99}) {
      Word y;
      DecodeDate(StrToDate("1/1/" + std::to_string(yy)), y, m, d);
      EXPECT_EQ(y % 100, yy);
      if (window == 0) {
        EXPECT_EQ(y / 100, thisYear / 100) << yy;
      } else {
        EXPECT_GE(y, thisYear - window) << yy << " window " << window;
        EXPECT_LT(y, thisYear - window + 100) << yy << " window " << window;
      }
    }
  }
  // Written with more digits, the year is taken as it stands.
  Word y;
  // The number of digits decides, not the value: "98" goes through the window, "0098" is the year
  // 98.
  DecodeDate(StrToDate("1/1/0098"), y, m, d);
  EXPECT_EQ(y, 98);
}

TEST_F(DateTest, StrToTimeGrammar) {
  // Minutes are required and seconds optional. With a marker, 12 AM is hour 0 and 12 PM is hour
  // 12, so both 0:30 AM and 13:00 PM are refused.
  struct {
    const char* text;
    Word h, n, s;
  } good[] = {{"12:30 AM", 0, 30, 0},  {"12:30 PM", 12, 30, 0},  {"1:05:07 pm", 13, 5, 7}, {"10:30", 10, 30, 0},
              {" 23:59:59 ", 23, 59, 59}, {"0:00", 0, 0, 0},     {"11:00am", 11, 0, 0}};
  for (const auto& c : good) {
    // Starting at -1 shows that "0:00" really stores its 0.
    TDateTime v = -1;
    ASSERT_TRUE(TryStrToTime(c.text, v)) << c.text;
    EXPECT_EQ(v, EncodeTime(c.h, c.n, c.s, 0)) << c.text;
  }
  const char* bad[] = {"13:00 PM", "0:30 AM", "24:00", "10:60", "10:30:60", "10", "10:", "10:30:", "", "10:30 xm"};
  for (const char* b : bad) {
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToTime(b, v)) << b;
    EXPECT_EQ(v, 7);
    EXPECT_THROW(StrToTime(b), EConvertError) << b;
  }
  // The locale's own markers come first; the English ones still work.
  FormatSettings.TimeAMString = "vorm.";
  FormatSettings.TimePMString = "nachm.";
  // The marker is matched without regard to case.
  EXPECT_EQ(StrToTime("3:00 NACHM."), EncodeTime(15, 0, 0, 0));
  EXPECT_EQ(StrToTime("3:00 PM"), EncodeTime(15, 0, 0, 0));
  FormatSettings.TimeSeparator = '.';
  EXPECT_EQ(StrToTime("3.15"), EncodeTime(3, 15, 0, 0));
}

TEST_F(DateTest, StrToDateTimeCombines) {
  // 10:30 is 10.5 of 24 hours, which is 0.4375.
  EXPECT_EQ(StrToDateTime("12/25/1998 10:30"), EncodeDate(1998, 12, 25) + 0.4375);
  EXPECT_EQ(StrToDateTime("12/25/1998"), EncodeDate(1998, 12, 25));
  // Before the origin the time is taken away from the day number: day -1 with a quarter day gives
  // -1.25. Adding it would give -0.75, which is 18:00 on 30 December.
  EXPECT_EQ(StrToDateTime("12/29/1899 6:00"), -1.25);
  // The date part is required, so a time alone is refused, though a date alone is accepted.
  for (const char* b : {"12/25/1998 x", "12/25/1998 10:30 x", "10:30", "", "12/25/1998 25:00"}) {
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDateTime(b, v)) << b;
    EXPECT_EQ(v, 7);
    try {
      StrToDateTime(b);
      ADD_FAILURE() << b;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(b) + "' is not a valid date and time");
    }
  }
  // What DateTimeToStr writes reads back.
  TDateTime v = EncodeDate(2024, 2, 29) + EncodeTime(18, 45, 12, 0);
  // The year is written with four digits so that the two-digit window plays no part in reading it
  // back.
  EXPECT_EQ(StrToDateTime(FormatDateTime("m/d/yyyy tt", v)), v);
}

}  // namespace
