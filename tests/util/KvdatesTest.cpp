/*
 * Checks the Kvdates conversions, which hand back the caller's default when a text cannot be read.
 * The rows set the order of day, month and year through ShortDateFormat, and the separators
 * through the other FormatSettings fields, before the conversion runs, since the same text can be
 * valid under one setting and not under another. Results are TDateTime values, with whole days
 * before the point and the time of day as a fraction.
 */
#include "util/Kvdates.h"

#include <cmath>
#include <limits>

#include "UtilTestSupport.h"
#include "platform/system/DateUtils.h"

using namespace Kvdates;
using kvtest::Serial;

namespace {

// Stands for a failed conversion and must differ from each real result expected here. Zero would
// not do, because it is the valid serial of 12/30/1899.
constexpr double kDefault = -777.0;

struct DateCase {
  const char* Format;
  char Separator;
  const char* Text;
  int Y;  // 0: the default is expected
  unsigned M, D;
};

class KvdatesTest : public kvtest::UsLocale {};

TEST_F(KvdatesTest, DatesInEachOrderOfDayMonthYear) {
  // Years from 0 to 99 get 1900 added, going by their value and not by the number of digits: 99
  // becomes 1999 and 0001 becomes 1901, while 100 stays the year 100. The leap-day rows cover the
  // century rule, by which 2000 has a February 29 and 1900 has none.
  const DateCase cases[] = {
      // month-day-year
      {"m/d/yy", '/', "12/25/98", 1998, 12, 25},
      {"m/d/yy", '/', "2/29/2000", 2000, 2, 29},
      {"m/d/yy", '/', "2/29/2004", 2004, 2, 29},
      {"m/d/yy", '/', "2/29/1900", 0, 0, 0},
      {"m/d/yy", '/', "2/29/2001", 0, 0, 0},
      {"m/d/yy", '/', "2/30/2000", 0, 0, 0},
      {"m/d/yy", '/', "2/28/1900", 1900, 2, 28},
      {"m/d/yy", '/', "1/31/1999", 1999, 1, 31},
      {"m/d/yy", '/', "4/30/1999", 1999, 4, 30},
      {"m/d/yy", '/', "4/31/1999", 0, 0, 0},
      {"m/d/yy", '/', "12/31/9999", 9999, 12, 31},
      {"m/d/yy", '/', "1/1/0", 1900, 1, 1},
      {"m/d/yy", '/', "1/1/99", 1999, 1, 1},
      {"m/d/yy", '/', "1/1/100", 100, 1, 1},
      {"m/d/yy", '/', "1/1/0001", 1901, 1, 1},  // leading zeros do not make a four-digit year
      {"m/d/yy", '/', "13/1/98", 0, 0, 0},
      {"m/d/yy", '/', "0/1/98", 0, 0, 0},
      {"m/d/yy", '/', "1/0/98", 0, 0, 0},
      {"m/d/yy", '/', " 12 / 25 / 98 ", 1998, 12, 25},
      {"m/d/yy", '/', "12/25/98 x", 0, 0, 0},
      {"m/d/yy", '/', "\t12/25/98", 0, 0, 0},  // only spaces are blanks
      {"m/d/yy", '/', "12345/1/1", 0, 0, 0},
      {"m/d/yy", '/', "12/25/", 0, 0, 0},
      {"m/d/yy", '/', "12/", 0, 0, 0},
      {"m/d/yy", '/', "12-25-98", 0, 0, 0},
      {"m/d/yy", '/', "", 0, 0, 0},
      // day-month-year
      {"dd.mm.yyyy", '.', "25.12.1998", 1998, 12, 25},
      {"dd.mm.yyyy", '.', "29.02.2000", 2000, 2, 29},
      {"dd.mm.yyyy", '.', "29.02.1900", 0, 0, 0},
      {"dd.mm.yyyy", '.', "31.12.1999", 1999, 12, 31},
      {"dd.mm.yyyy", '.', "31.11.1999", 0, 0, 0},
      {"dd.mm.yyyy", '.', "1.13.1999", 0, 0, 0},
      {"dd.mm.yyyy", '.', "01.01.00", 1900, 1, 1},
      // year-month-day
      {"yyyy-mm-dd", '-', "2000-02-29", 2000, 2, 29},
      {"yyyy-mm-dd", '-', "1900-02-29", 0, 0, 0},
      {"yyyy-mm-dd", '-', "98-12-25", 1998, 12, 25},
      {"yyyy-mm-dd", '-', "2001-04-31", 0, 0, 0},
      {"yyyy-mm-dd", '-', "10000-1-1", 0, 0, 0},
      // no day, month or year letter at all: month-day-year
      {"#/#/#", '/', "12/25/98", 1998, 12, 25},
  };
  for (const DateCase& c : cases) {
    vcl::FormatSettings.ShortDateFormat = c.Format;
    vcl::FormatSettings.DateSeparator = c.Separator;
    double expected = c.Y ? Serial(c.Y, c.M, c.D) : kDefault;
    EXPECT_EQ(StrToDateDef(c.Text, kDefault), expected) << c.Format << " \"" << c.Text << '"';
    // A date without a time must give the same result here, and so must each rejected text.
    EXPECT_EQ(StrToDateTimeDef(c.Text, kDefault), expected) << c.Format << " \"" << c.Text << '"';
  }
}

TEST_F(KvdatesTest, TwoPartDatesTakeTheCurrentYear) {
  const int y = kvtest::ThisYear();
  struct {
    const char* Format;
    char Separator;
    const char* Text;
    unsigned M, D;
  } cases[] = {
      {"m/d/yy", '/', "12/25", 12, 25},
      {"dd/mm/yyyy", '/', "25/12", 12, 25},
      {"yyyy/mm/dd", '/', "12/25", 12, 25},  // without a year, year-month-day reads month first
      {"m/d/yy", '/', "1/31", 1, 31},
  };
  for (const auto& c : cases) {
    vcl::FormatSettings.ShortDateFormat = c.Format;
    vcl::FormatSettings.DateSeparator = c.Separator;
    EXPECT_EQ(StrToDateDef(c.Text, kDefault), Serial(y, c.M, c.D)) << c.Format << ' ' << c.Text;
  }
  vcl::FormatSettings.ShortDateFormat = "m/d/yy";
  vcl::FormatSettings.DateSeparator = '/';
  // February 29 without a year is a date only if the current year is a leap year, so the expected
  // result depends on when the test runs.
  bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  EXPECT_EQ(StrToDateDef("2/29", kDefault), leap ? Serial(y, 2, 29) : kDefault);
}

TEST_F(KvdatesTest, NonZeroNumbersAreDateSerials) {
  EXPECT_EQ(StrToDateDef("36526", kDefault), Serial(2000, 1, 1));
  EXPECT_EQ(StrToDateDef("12.5", kDefault), 12.5);
  EXPECT_EQ(StrToDateDef("-1.25", kDefault), -1.25);
  EXPECT_EQ(StrToDateDef("1e3", kDefault), 1000.0);
  // Zero is not accepted as a serial, so day 0 cannot be entered as a number.
  EXPECT_EQ(StrToDateDef("0", kDefault), kDefault);
  EXPECT_EQ(StrToDateDef("0.000", kDefault), kDefault);
  // A number too large for a TDateTime is not a date.
  EXPECT_EQ(StrToDateDef("1e400", kDefault), kDefault);

  // With a full stop for both separators a day and month alone read as a number first.
  vcl::FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  vcl::FormatSettings.DateSeparator = '.';
  EXPECT_EQ(StrToDateDef("25.12", kDefault), 25.12);
  // With a decimal comma 25.12 is no longer a number, so the same text is now read as day and
  // month, while 25,12 becomes the serial.
  vcl::FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(StrToDateDef("25.12", kDefault), Serial(kvtest::ThisYear(), 12, 25));
  EXPECT_EQ(StrToDateDef("25,12", kDefault), 25.12);
}

TEST_F(KvdatesTest, FloatsFallBackToTheDefault) {
  const struct {
    const char* Text;
    // Kept in Extended because 0.01 has no exact binary form: rounded to a double it would not
    // compare equal where Extended is wider.
    vcl::Extended Expected;
  } cases[] = {
      {"1.5", 1.5L},   {" -2.25", -2.25L}, {"+3", 3.0L},     {"1e-2", 0.01L}, {"", -9.0L},
      {"abc", -9.0L},  {"1.2.3", -9.0L},   {"1,5", -9.0L},   {"--1", -9.0L},  {"1e", -9.0L},
      {"1e99999", -9.0L},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloatDef(c.Text, -9.0L), c.Expected) << c.Text;
  vcl::FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(StrToFloatDef("1,5", -9.0L), 1.5L);
  EXPECT_EQ(StrToFloatDef("1.5", -9.0L), -9.0L);
}

// Gives the time as a fraction of a day: 10:30:00 is 37800 / 86400 = 0.4375.
double Hms(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

struct TimeCase {
  const char* Text;
  int H, M, S;  // H < 0: the default is expected
};

void ExpectTimes(const TimeCase* begin, const TimeCase* end, const char* what) {
  for (const TimeCase* c = begin; c != end; ++c) {
    double expected = c->H < 0 ? kDefault : Hms(c->H, c->M, c->S);
    EXPECT_DOUBLE_EQ(StrToTimeDef(c->Text, kDefault), expected) << what << " \"" << c->Text << '"';
  }
}

TEST_F(KvdatesTest, TimesWithUsMarkers) {
  // With an AM or PM marker the hour must lie between 1 and 12, so 13:00 PM and 0:30 AM fail, and
  // 12 stands for 0 in the morning and 12 at noon. Minutes are required, which is why 10 alone is
  // no time.
  const TimeCase cases[] = {
      {"12:30 AM", 0, 30, 0},  {"12:30 PM", 12, 30, 0},  {"1:05:07 pm", 13, 5, 7}, {"11:59:59 PM", 23, 59, 59},
      {"1:00am", 1, 0, 0},     {"13:00 PM", -1, 0, 0},   {"0:30 AM", -1, 0, 0},   {"24:00", -1, 0, 0},
      {"10:60", -1, 0, 0},     {"10:30:60", -1, 0, 0},   {"23:59:59", 23, 59, 59}, {"0:00", 0, 0, 0},
      {" 10 : 30 ", 10, 30, 0}, {"10:30:", -1, 0, 0},    {"10", -1, 0, 0},        {"10:30 x", -1, 0, 0},
      {"10:30 A", -1, 0, 0},   {"0010:0030", 10, 30, 0}, {"", -1, 0, 0},          {"10.30", -1, 0, 0},
  };
  ExpectTimes(std::begin(cases), std::end(cases), "US");
}

TEST_F(KvdatesTest, TimesWithEmptyMarkers) {
  // If an empty marker counted as present, 13:30 would be refused, because an hour with a marker
  // may not exceed 12.
  vcl::FormatSettings.TimeAMString = "";
  vcl::FormatSettings.TimePMString = "";
  // An empty marker never matches, the literal AM and PM still do.
  const TimeCase cases[] = {
      {"10:30", 10, 30, 0}, {"10:30 PM", 22, 30, 0}, {"10:30 am", 10, 30, 0}, {"13:30", 13, 30, 0},
  };
  ExpectTimes(std::begin(cases), std::end(cases), "empty markers");
}

TEST_F(KvdatesTest, TimesWithLocalisedMarkers) {
  vcl::FormatSettings.TimeSeparator = '.';
  vcl::FormatSettings.TimeAMString = "vorm.";
  vcl::FormatSettings.TimePMString = "\xC9M";  // capital E acute, Windows-1252
  const TimeCase cases[] = {
      {"9.15 vorm.", 9, 15, 0}, {"9.15 VORM.", 9, 15, 0}, {"9.15 \xE9m", 21, 15, 0}, {"9.15 PM", 21, 15, 0},
      {"9.15 AM", 9, 15, 0},    {"9.15 vorm", -1, 0, 0},  {"9:15", -1, 0, 0},      {"12.00 \xC9M", 12, 0, 0},
  };
  ExpectTimes(std::begin(cases), std::end(cases), "localised");
}

TEST_F(KvdatesTest, DateAndTimeTogether) {
  const double xmas = Serial(1998, 12, 25);
  EXPECT_EQ(StrToDateTimeDef("12/25/98 10:30", kDefault), xmas + 0.4375);
  EXPECT_EQ(StrToDateTimeDef("12/25/98", kDefault), xmas);
  EXPECT_EQ(StrToDateTimeDef("12/25/98 x", kDefault), kDefault);
  EXPECT_EQ(StrToDateTimeDef("12/25/98 10:30", 0), xmas + 0.4375);
  // Words after a complete time are ignored here, although StrToTimeDef turns down "10:30 x".
  EXPECT_EQ(StrToDateTimeDef("12/25/98 10:30 PM and more", kDefault), xmas + Hms(22, 30, 0));
  // A bad time spoils the whole text; the valid date is not returned on its own.
  EXPECT_EQ(StrToDateTimeDef("12/25/98 25:00", kDefault), kDefault);
  // Before the epoch the time is subtracted from the day.
  EXPECT_EQ(StrToDateTimeDef("12/29/1899 6:00", kDefault), -1.25);
  // Day 0 already adds the time, 0 + 0.25, while the day before it is -1 and gives -1 - 0.25 =
  // -1.25.
  EXPECT_EQ(StrToDateTimeDef("12/30/1899 6:00", kDefault), 0.25);
  // A date-time text is no date serial: a number is no date here.
  EXPECT_EQ(StrToDateTimeDef("36526", kDefault), kDefault);
}

TEST_F(KvdatesTest, AgreesWithThePlatformConversions) {
  const char* texts[] = {"12/25/98", "2/29/2000", "1/1/100", " 7/4/1776"};
  for (const char* t : texts) {
    vcl::TDateTime v = 0;
    // If the platform refuses the text the test ends here, rather than comparing with the 0 that v
    // started from.
    ASSERT_TRUE(vcl::TryStrToDate(t, v)) << t;
    EXPECT_EQ(StrToDateDef(t, kDefault), v) << t;
  }
  const char* times[] = {"12:30 AM", "1:05:07 pm", "23:59:59"};
  for (const char* t : times) {
    vcl::TDateTime v = 0;
    ASSERT_TRUE(vcl::TryStrToTime(t, v)) << t;
    EXPECT_DOUBLE_EQ(StrToTimeDef(t, kDefault), v) << t;
  }
}

}  // namespace
