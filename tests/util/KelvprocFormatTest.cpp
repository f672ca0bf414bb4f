/*
 * Checks the money, percent, date, power, rounding and report-column routines of Kelvproc against
 * tables of expected texts and values. The fixture installs the US settings before each test and
 * restores the earlier ones after it, so a test may change vcl::FormatSettings half-way to see
 * which parts of a result follow the locale. Expected padding is written as a count of spaces, and
 * the column tests go through a helper that takes the inserted text out again and examines what is
 * left.
 */
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "UtilTestSupport.h"
#include "platform/system/DateUtils.h"
#include "util/Kelvproc.h"

using namespace Kelvproc;

namespace {

class KelvprocFormat : public kvtest::UsLocale {};

std::string Spaces(size_t n) { return std::string(n, ' '); }

// DollarNZ goes by the text shown, not by the value: 0.001 is not zero but shows as 0.00 and gives
// an empty text. A minus likewise disappears only when no digit is left: -0.004 is "0.00" with two
// decimals and "-0.004" with three.
TEST_F(KelvprocFormat, NumberTexts) {
  const struct {
    double Amount;
    const char *Dollar, *DollarNC, *DollarNZ, *Percent3;
  } cases[] = {
      {1234.567, "1,234.57", "1,235", "1,234.57", "1,234.567"},
      {0, "0.00", "0", "", "0.000"},
      {0.001, "0.00", "0", "", "0.001"},
      {0.01, "0.01", "0", "0.01", "0.010"},
      {-0.004, "0.00", "0", "", "-0.004"},
      {-0.01, "-0.01", "0", "-0.01", "-0.010"},
      {-1234.5, "-1,234.50", "-1,235", "-1,234.50", "-1,234.500"},
      {999.999, "1,000.00", "1,000", "1,000.00", "999.999"},
      {1e6, "1,000,000.00", "1,000,000", "1,000,000.00", "1,000,000.000"},
      // Rounded on 18 significant digits first: 1000.005 is stored as 1000.00499999999999545...,
      // 1000.00500000000000 at 18 digits; 1.005 and 2.675 keep their tails there.
      {1000.005, "1,000.01", "1,000", "1,000.01", "1,000.005"},
      {1.005, "1.00", "1", "1.00", "1.005"},
      {2.675, "2.67", "3", "2.67", "2.675"},
      {-2.675, "-2.67", "-3", "-2.67", "-2.675"},
      {0.0005, "0.00", "0", "", "0.001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dollar(c.Amount), c.Dollar) << c.Amount;
    EXPECT_EQ(DollarNC(c.Amount), c.DollarNC) << c.Amount;
    EXPECT_EQ(DollarNZ(c.Amount), c.DollarNZ) << c.Amount;
    // Percent2 has the same layout as Dollar and adds no percent sign, so it shares the Dollar
    // column.
    EXPECT_EQ(Percent2(c.Amount), c.Dollar) << c.Amount;
    EXPECT_EQ(Percent3(c.Amount), c.Percent3) << c.Amount;
  }
}

// A zero amount reads "0,00" under these settings, so the test for zero cannot rest on the text
// "0.00" with a point.
TEST_F(KelvprocFormat, ZeroAmountsFollowTheLocale) {
  vcl::FormatSettings.DecimalSeparator = ',';
  vcl::FormatSettings.ThousandSeparator = '.';
  EXPECT_EQ(Dollar(1234.5), "1.234,50");
  EXPECT_EQ(DollarNZ(0), "");
  EXPECT_EQ(DollarNZ(0.5), "0,50");
  EXPECT_EQ(DollarSignZ(0.001), "");
  // "1.234,50" has 8 characters, which leaves 6 of the 14 as spaces.
  EXPECT_EQ(DollarSignZ(-1234.5), "-$" + Spaces(6) + "1.234,50");
}

// The minus counts as part of the padded number before it moves to the front, and one more space
// makes up for it. "-1,234.50" has 9 characters, so 14 leaves 5 spaces and the extra one makes 6,
// as for the positive amount. In a width of 10, "-1,234,567.50" is already too long and gets the
// extra space alone, where the positive amount gets none.
TEST_F(KelvprocFormat, DollarSignAmounts) {
  // A negative amount has as many spaces after the dollar sign as the positive one (one more when
  // the number overflows the width) and the minus in front.
  const struct {
    double Amount;
    std::string Expected14, Expected10;
  } cases[] = {
      {1234.5, "$" + Spaces(6) + "1,234.50", "$" + Spaces(2) + "1,234.50"},
      {-1234.5, "-$" + Spaces(6) + "1,234.50", "-$" + Spaces(2) + "1,234.50"},
      {5, "$" + Spaces(10) + "5.00", "$" + Spaces(6) + "5.00"},
      {-5, "-$" + Spaces(10) + "5.00", "-$" + Spaces(6) + "5.00"},
      {0, "$" + Spaces(10) + "0.00", "$" + Spaces(6) + "0.00"},
      {-0.001, "$" + Spaces(10) + "0.00", "$" + Spaces(6) + "0.00"},
      {1234567.5, "$  1,234,567.50", "$1,234,567.50"},
      {-1234567.5, "-$  1,234,567.50", "-$ 1,234,567.50"},
      {123456789012.5, "$123,456,789,012.50", "$123,456,789,012.50"},
      {-123456789012.5, "-$ 123,456,789,012.50", "-$ 123,456,789,012.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DollarSign(c.Amount), c.Expected14) << c.Amount;
    EXPECT_EQ(DollarSign10(c.Amount), c.Expected10) << c.Amount;
    // Taken from Dollar so that an amount such as -0.001, which rounds to zero, counts as zero.
    // The literal with a point fits because the separators are still those of the US here.
    bool zero = Dollar(c.Amount) == "0.00";
    EXPECT_EQ(DollarSignZ(c.Amount), zero ? std::string() : c.Expected14) << c.Amount;
  }
  // The dollar sign is a literal, whatever the locale's currency.
  vcl::FormatSettings.CurrencyString = "EUR";
  EXPECT_EQ(DollarSign(5), "$" + Spaces(10) + "5.00");
}

TEST_F(KelvprocFormat, PaddedCurrencyIsTwoShortOfTheWidth) {
  // The padding is Width - length - 2, or nothing when that is not positive. "$5.00" in 12 gives
  // 12 - 5 - 2 = 5 spaces, in 8 one, and from 7 down none. The parentheses of a negative amount
  // count in its length: "($5.00)" in 12 leaves 3.
  const struct {
    double Amount;
    Smallint Width;
    size_t Pad2;
    const char* Text2;
    size_t Pad0;
    const char* Text0;
  } cases[] = {
      {5, 12, 5, "$5.00", 8, "$5"},   {5, 8, 1, "$5.00", 4, "$5"},   {5, 7, 0, "$5.00", 3, "$5"},
      {5, 6, 0, "$5.00", 2, "$5"},    {5, 0, 0, "$5.00", 0, "$5"},   {5, -4, 0, "$5.00", 0, "$5"},
      {-5, 12, 3, "($5.00)", 6, "($5)"}, {-5, 9, 0, "($5.00)", 3, "($5)"}, {0, 10, 3, "$0.00", 6, "$0"},
      {1234.4, 12, 1, "$1,234.40", 4, "$1,234"}, {-1234.4, 12, 0, "($1,234.40)", 2, "($1,234)"},
      {1000.005, 12, 1, "$1,000.01", 4, "$1,000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PDollar(c.Amount, c.Width), Spaces(c.Pad2) + c.Text2) << c.Amount << " width " << c.Width;
    EXPECT_EQ(PDollarNC(c.Amount, c.Width), Spaces(c.Pad0) + c.Text0) << c.Amount << " width " << c.Width;
  }
  // The locale's placement and symbol decide the length that is padded.
  vcl::FormatSettings.CurrencyString = "EUR";
  vcl::FormatSettings.CurrencyFormat = 3;  // "1 $"
  vcl::FormatSettings.NegCurrFormat = 8;   // "-1 $"
  vcl::FormatSettings.DecimalSeparator = ',';
  vcl::FormatSettings.ThousandSeparator = '.';
  // "1.234,50 EUR" is 12 characters long, so 20 - 12 - 2 = 6 spaces; the minus in the next line
  // takes one of them.
  EXPECT_EQ(PDollar(1234.5, 20), Spaces(6) + "1.234,50 EUR");
  EXPECT_EQ(PDollar(-1234.5, 20), Spaces(5) + "-1.234,50 EUR");
  // The text is longer than the width and comes back whole, without padding.
  EXPECT_EQ(PDollarNC(-1234.5, 5), "-1.235 EUR");
}

TEST_F(KelvprocFormat, ShortDates) {
  EXPECT_EQ(DateStr(kvtest::Serial(1998, 12, 25)), "12/25/98");
  // The fraction is the time of day, here 18:00. It is dropped, not rounded up to the next day.
  EXPECT_EQ(DateStr(kvtest::Serial(2000, 1, 5) + 0.75), "01/05/00");
  EXPECT_EQ(DateStr(kvtest::Serial(2000, 2, 29)), "02/29/00");
  vcl::FormatSettings.DateSeparator = '.';
  vcl::FormatSettings.ShortDateFormat = "dd.mm.yyyy";  // the pattern is fixed; only the separator follows
  EXPECT_EQ(DateStr(kvtest::Serial(1998, 12, 25)), "12.25.98");

  // The separator goes back to a slash because the strftime pattern below writes slashes.
  vcl::FormatSettings.DateSeparator = '/';
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char expected[16];
  // The expected text comes from the C library's local time, independent of the date routines
  // under test.
  std::strftime(expected, sizeof expected, "%m/%d/%y", &tm);
  EXPECT_EQ(DateNow(), expected);
}

// Pow goes through a logarithm and an exponential, so its results are compared within a few units
// in the last place. Pow10 has to match exactly, for each exponent from -6 to 15, the double that
// the decimal text parses to.
TEST_F(KelvprocFormat, Powers) {
  EXPECT_DOUBLE_EQ(Pow(2, 10), 1024.0);
  EXPECT_DOUBLE_EQ(Pow(9, 0.5), 3.0);
  EXPECT_DOUBLE_EQ(Pow(2, -1), 0.5);
  EXPECT_DOUBLE_EQ(Pow(7, 0), 1.0);
  for (int e = -6; e <= 15; ++e) EXPECT_EQ(Pow10(e), std::stod("1e" + std::to_string(e))) << e;
}

// These are not the mathematical functions of the same names: Floor(-2.3) is -2, not -3, and
// Ceiling(2.3) is 2, not 3. The halves show that ties go to the even number, as Ceiling(2.5) is 2
// and Ceiling(3.5) is 4.
TEST_F(KelvprocFormat, FloorAndCeilingHaveTheirOwnRounding) {
  const struct {
    vcl::Extended X;
    vcl::Longint Floor, Ceiling;
  } cases[] = {
      {2.3L, 2, 2},   {2.7L, 2, 3},     {2.5L, 2, 2},     {3.5L, 3, 4},     {0.5L, 0, 0},   {1.5L, 1, 2},
      {-2.3L, -2, -2}, {-2.7L, -3, -2}, {-2.5L, -2, -2},  {-3.5L, -4, -3},  {-0.5L, 0, 0},  {0, 0, 0},
      {1e-30L, 0, 0}, {-1e-30L, 0, 0},  {2147483647.0L, 2147483647, 2147483647},
      {-2147483648.0L, std::numeric_limits<vcl::Longint>::min(), std::numeric_limits<vcl::Longint>::min()},
  };
  // The rounding is part of the routines, not of the caller's floating-point mode.
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const auto& c : cases) {
      EXPECT_EQ(Floor(c.X), c.Floor) << static_cast<double>(c.X) << " mode " << mode;
      EXPECT_EQ(Ceiling(c.X), c.Ceiling) << static_cast<double>(c.X) << " mode " << mode;
    }
  }
  // The rounding mode belongs to the thread, so without this line the tests that follow would run
  // with the last mode of the loop.
  std::fesetround(FE_TONEAREST);
  // Out of 32-bit range they saturate instead of producing garbage.
  EXPECT_EQ(Floor(1e12L), std::numeric_limits<vcl::Longint>::max());
  EXPECT_EQ(Ceiling(-1e12L), std::numeric_limits<vcl::Longint>::min());
  // A NaN has no nearest end of the range to saturate to and gives 0.
  EXPECT_EQ(Floor(std::numeric_limits<vcl::Extended>::quiet_NaN()), 0);
}

TEST_F(KelvprocFormat, TrueRoundCutsPositivesAndRoundsTheRest) {
  // The value is scaled by 10^Digits, passed through Floor and scaled back. 2.567 becomes 256.7,
  // is cut to 256 and gives 2.56, while -256.7 goes to the nearest, -257, and gives -2.57. -12.5
  // is a tie and goes to the even -12. Negative digits work on tens and hundreds: -1260 is -12.6,
  // then -13, then -1300.
  const struct {
    vcl::Extended X;
    Smallint Digits;
    vcl::Extended Expected;
  } cases[] = {
      {2.567L, 2, 2.56L},  {-2.567L, 2, -2.57L}, {2.5L, 0, 2.0L},   {-2.5L, 0, -2.0L},   {-3.5L, 0, -4.0L},
      {0, 2, 0},           {1234.5678L, -2, 1200.0L}, {-1260.0L, -2, -1300.0L}, {1299.0L, -2, 1200.0L}, {0.125L, 3, 0.125L},
      {-0.125L, 2, -0.12L},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(TrueRound(c.X, c.Digits)), static_cast<double>(c.Expected), 1e-12)
        << static_cast<double>(c.X) << " to " << c.Digits;
}

// The column text must sit at Start (1-based) and, taken out again, leave the leading text
// followed by spaces: insertion shifts, it never overwrites.
void ExpectColumn(const std::string& line, const std::string& col, const std::string& lead, size_t start,
                  size_t length, const std::string& what) {
  // A fatal check, because the substr and erase calls below throw when the line is shorter than
  // start - 1. It leaves this helper only; the calling loop goes on with its next row.
  ASSERT_EQ(line.size(), length) << what;
  // How much of the column text fits before the end of the line: at start 118 in 120 there is room
  // for 3 characters, "Smi". The inner min keeps the unsigned subtraction from wrapping when start
  // lies beyond the end.
  size_t shown = std::min(col.size(), length - std::min(length, start - 1));
  EXPECT_EQ(line.substr(start - 1, shown), col.substr(0, shown)) << what;
  std::string rest = line;
  rest.erase(start - 1, shown);
  std::string expected = (lead + std::string(120, ' ')).substr(0, rest.size());
  EXPECT_EQ(rest, expected) << what;
}

TEST_F(KelvprocFormat, ColumnLines) {
  // The start is Column minus the text's length: "12.50" with 20 starts at 15. A result below 1
  // becomes 1. The line before insertion is the leading text and 120 spaces, 124 characters for
  // "Name", so a start beyond 125 becomes 125 and the text is appended.
  const struct {
    const char *Col, *Lead;
    Smallint Column;
    size_t Start;
  } colFormat[] = {
      {"12.50", "Name", 20, 15},    // ends in column 19
      {"ab", "Name", 3, 1},         // column - length is exactly 1
      {"abcdef", "N", 3, 1},        // would start before column 1
      {"ab", "Name", 0, 1},         {"ab", "Name", -5, 1},
      {"xy", "ABCDEFGH", 6, 4},     // inside the leading text
      {"xy", "Name", 200, 125},     // past the end: appended
      {"xy", "Name", 127, 125},     {"", "Name", 10, 10},
  };
  for (const auto& c : colFormat) {
    std::string what = std::string("ColFormat ") + c.Col + " at " + std::to_string(c.Column);
    // Nothing is cut here, so the full length is the 120 spaces plus both texts.
    ExpectColumn(ColFormat(c.Col, c.Lead, c.Column), c.Col, c.Lead, c.Start,
                 120 + std::strlen(c.Col) + std::strlen(c.Lead), what);
  }
  // Here the column is the start itself, and the line is cut to 120 after the insertion, so a text
  // near the end can lose its tail or vanish.
  const struct {
    const char *Col, *Lead;
    Smallint Column;
    size_t Start;
  } norm[] = {
      {"Smith", "Name", 20, 20}, {"Smith", "Name", 1, 1},    {"Smith", "Name", 0, 1},   {"Smith", "Name", -3, 1},
      {"Smith", "Name", 118, 118},  // cut after "Smi"
      {"Smith", "Name", 121, 121},  // cut away entirely
      {"Smith", "Name", 400, 125},  {"xy", "ABCDEFGH", 3, 3},
  };
  for (const auto& c : norm) {
    std::string what = std::string("ColFormatNorm ") + c.Col + " at " + std::to_string(c.Column);
    // A text inserted at 125 lies wholly in the part cut off. The start is limited to 121, just
    // past the end, where the helper finds room for 0 characters and substr still accepts the
    // position.
    ExpectColumn(ColFormatNorm(c.Col, c.Lead, c.Column), c.Col, c.Lead, std::min<size_t>(c.Start, 121), 120, what);
  }
  // A leading text longer than the line is cut with it.
  EXPECT_EQ(ColFormatNorm("x", std::string(130, 'L'), 200), std::string(120, 'L'));
}

}  // namespace
