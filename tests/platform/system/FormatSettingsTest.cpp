/*
 * Checks the conversion of floating-point values to text by format kind and by pattern, and of
 * text back to values. The fixture puts the US settings into the global before each of its tests;
 * calls without a settings argument read that global, while others are handed a modified local
 * copy. Most tests fill a local table and compare it row by row with non-fatal expectations, so
 * one wrong row does not hide the rows after it. The last test stands outside the fixture: it
 * leaves the global alone, changes the LC_ALL environment variable instead and puts that back
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"

using namespace vcl;

namespace {

// Every test here runs against the US settings and leaves the global as it found it.
class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy has to come before the assignment below; in the other order TearDown would put back
    // the US values and the earlier settings would be lost.
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::US();
  }
  void TearDown() override { FormatSettings = saved_; }
  TFormatSettings saved_;
};

TFormatSettings European() {
  TFormatSettings s = TFormatSettings::US();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

// One call of FloatToStrF and its text. The value is a long double so that the literal's suffix
// decides what is tested: 1.005L holds the extended nearest to 1.005, while 1.005 is a double
// widened with its error, and at two decimals they give "1.01" and "1.00".
struct FloatCase {
  long double value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* expect;
};

// The rows sit in pairs around each switch of form. At Precision 15, 1e14 has exponent 14 and
// stays plain, and 1e15 reaches the limit and becomes "1E15". Rounding can carry into a new digit:
// 9.9999999 at three digits becomes 10.0 and, without its trailing zero, "10". A negative value
// that rounds to zero loses its minus, and in currency its parentheses too.
TEST_F(FormatTest, FloatToStrFTable) {
  const FloatCase cases[] = {
      // General: shortest form, scientific at exponent >= precision or < -4.
      {1234.5678L, ffGeneral, 15, 0, "1234.5678"},
      {1234.5678L, ffGeneral, 4, 0, "1235"},
      {1234.5678L, ffGeneral, 3, 0, "1.23E3"},
      {0.0001L, ffGeneral, 15, 0, "0.0001"},
      {0.00001L, ffGeneral, 15, 0, "1E-5"},
      {0.00001L, ffGeneral, 15, 2, "1E-05"},
      {1e14L, ffGeneral, 15, 0, "100000000000000"},
      {1e15L, ffGeneral, 15, 0, "1E15"},
      {123456789012345678.0L, ffGeneral, 15, 0, "1.23456789012346E17"},
      {-0.5L, ffGeneral, 15, 0, "-0.5"},
      {0.1 + 0.2, ffGeneral, 15, 0, "0.3"},
      {0.1 + 0.2, ffGeneral, 17, 0, "0.30000000000000004"},
      {1.0L / 3, ffGeneral, 18, 0, "0.333333333333333333"},
      {1.0L / 3, ffGeneral, 30, 0, "0.333333333333333333"},
      {-0.0L, ffGeneral, 15, 0, "0"},
      {9.9999999L, ffGeneral, 3, 0, "10"},
      // Exponent: d.ddd E sign, at least Digits exponent digits.
      {1234.5678L, ffExponent, 4, 2, "1.235E+03"},
      {1234.5678L, ffExponent, 4, 4, "1.235E+0003"},
      {0.000123L, ffExponent, 3, 0, "1.23E-4"},
      {0.0L, ffExponent, 3, 2, "0.00E+00"},
      {-1.0L, ffExponent, 1, 0, "-1E+0"},
      {9.96L, ffExponent, 2, 1, "1.0E+1"},
      // Fixed: Digits decimals, padded; rounding is half away from zero, first to 18 significant
      // digits, then to the decimals; Precision only sends too long an integer part to the general form.
      {1234.5678L, ffFixed, 15, 2, "1234.57"},
      {1234.5678L, ffFixed, 4, 2, "1234.57"},
      {0.125L, ffFixed, 15, 2, "0.13"},
      {-0.125L, ffFixed, 15, 2, "-0.13"},
      {1.005, ffFixed, 15, 2, "1.00"},  // 1.00499999999999989 keeps its tail at 18 digits
      {1.005L, ffFixed, 15, 2, "1.01"},  // 1.00500000000000000 at 18 digits
      {-1.005, ffFixed, 15, 2, "-1.00"},
      {1.005, ffFixed, 17, 2, "1.00"},
      {2.675, ffFixed, 15, 2, "2.67"},
      {1.0049999L, ffFixed, 15, 2, "1.00"},
      {0.285, ffFixed, 15, 2, "0.28"},
      {0.285L, ffFixed, 15, 2, "0.29"},
      {1.45, ffFixed, 3, 1, "1.4"},  // 1.44999999999999996 whatever the precision
      {1.45, ffFixed, 2, 1, "1.4"},
      {1.45, ffFixed, 15, 1, "1.4"},
      {2.4999999999999999L, ffFixed, 8, 0, "2"},
      {2.4999999999999999L, ffFixed, 18, 0, "2"},
      // 0.4999999999999999999 (a long double) is 0.500000000000000000 at 18 digits.
      {0.4999999999999999999L, ffFixed, 15, 0, "1"},
      {0.005, ffFixed, 15, 2, "0.01"},
      {0.004999L, ffFixed, 15, 2, "0.00"},
      {-0.001L, ffFixed, 15, 2, "0.00"},
      {999.996L, ffFixed, 15, 2, "1000.00"},
      {2.5L, ffFixed, 15, 0, "3"},
      {-2.5L, ffFixed, 15, 0, "-3"},
      {12345.0L, ffFixed, 4, 0, "1.235E4"},
      {0.5L, ffFixed, 15, 20, "0.500000000000000000"},
      // Number: grouped by threes.
      {1234567.891L, ffNumber, 15, 2, "1,234,567.89"},
      {1000.005, ffNumber, 15, 2, "1,000.01"},
      {1000.005, ffCurrency, 15, 2, "$1,000.01"},
      {999.5L, ffNumber, 15, 0, "1,000"},
      {-1234.5L, ffNumber, 15, 0, "-1,235"},
      {123.0L, ffNumber, 15, 1, "123.0"},
      {1e20L, ffNumber, 15, 2, "1E20"},
      {1234567890123456.0L, ffNumber, 15, 2, "1.23456789012346E15"},
      {-0.004L, ffNumber, 15, 2, "0.00"},
      // Currency with the US placement.
      {1234.5L, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5L, ffCurrency, 15, 2, "($1,234.50)"},
      {-0.001L, ffCurrency, 15, 2, "$0.00"},
      {5.0L, ffCurrency, 15, 0, "$5"},
  };
  for (const auto& c : cases) {
    // The value is cast to double for the message, so the rows for 1.005 and 1.005L print the same
    // number; the expected text tells them apart.
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expect)
        << static_cast<double>(c.value) << " format " << c.format << " " << c.precision << "/" << c.digits;
  }
}

// The value as the caller holds it: a double widened to an extended keeps the double's digits.
TEST_F(FormatTest, RoundsOnEighteenDigitsOfTheValueAsHeld) {
  // The result is stored rather than the arguments, which lets calls of FloatToStrF and
  // FormatFloat share one table. The call text is there to name the row in a failure.
  struct Case {
    const char* call;
    AnsiString got;
    const char* expect;
  };
  // The calls run while this table is built, after SetUp, so the "$" and the commas come from the
  // US settings. For 999999999999999.38 the nearest double is 999999999999999.375, as doubles of
  // that size are 0.125 apart; its 18 digits keep the whole fraction, and one decimal gives ".4".
  const Case cases[] = {
      {"FormatFloat 0.00 0.995", FormatFloat("0.00", 0.995), "0.99"},
      {"FloatToStrF 0.015 fixed 15/2", FloatToStrF(0.015, ffFixed, 15, 2), "0.01"},
      {"FloatToStrF currency 9/0", FloatToStrF(39337393.494685471, ffCurrency, 9, 0), "$39,337,393"},
      {"FormatFloat 0.0 999999999999999.38", FormatFloat("0.0", 999999999999999.38), "999999999999999.4"},
      {"FormatFloat 0.00 1.005L", FormatFloat("0.00", 1.005L), "1.01"},
      {"FormatFloat 0.00E-00 1e300", FormatFloat("0.00E-00", 1e300), "1.00E300"},
      {"FloatToStrF 1000.005 number 15/2", FloatToStrF(1000.005, ffNumber, 15, 2), "1,000.01"},
      {"FloatToStrF 2.675 currency 15/2", FloatToStrF(2.675, ffCurrency, 15, 2), "$2.67"},
      // Precision still gives the digits of the general and exponent forms.
      {"FloatToStrF 0.015 general 15", FloatToStrF(0.015, ffGeneral, 15, 0), "0.015"},
      {"FloatToStrF 0.015 general 18", FloatToStrF(0.015, ffGeneral, 18, 0), "0.0149999999999999994"},
      {"FloatToStrF 2.675 exponent 3", FloatToStrF(2.675, ffExponent, 3, 0), "2.67E+0"},
      {"FloatToStrF 2.675 exponent 15", FloatToStrF(2.675, ffExponent, 15, 0), "2.67500000000000E+0"},
      // And the form: nine integral digits at Precision 8 are the general form's.
      {"FloatToStrF currency 8/0", FloatToStrF(393373934.9, ffCurrency, 8, 0), "3.9337393E8"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expect) << c.call;
}

// Non-finite values bypass the layout of each format: no decimals, no currency symbol, and a plain
// minus even in ffCurrency, where a finite negative value gets parentheses under these settings.
TEST_F(FormatTest, NonFiniteValues) {
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
    EXPECT_EQ(FloatToStrF(std::nanl(""), f, 15, 2), "NAN");
    EXPECT_EQ(FloatToStrF(HUGE_VALL, f, 15, 2), "INF");
    EXPECT_EQ(FloatToStrF(-HUGE_VALL, f, 15, 2), "-INF");
  }
  // The pattern is passed over as well, so its two decimals do not appear.
  EXPECT_EQ(FormatFloat("0.00", HUGE_VALL), "INF");
}

// Covers both ways of supplying settings: as the last argument, with the global still US, and then
// through the global itself.
TEST_F(FormatTest, SettingsChangeSeparators) {
  TFormatSettings eu = European();
  EXPECT_EQ(FloatToStrF(1234567.891L, ffNumber, 15, 2, eu), "1.234.567,89");
  EXPECT_EQ(FloatToStr(1.5L, eu), "1,5");
  // The mantissa is a single digit, so no decimal separator appears and the text is the same as
  // under US settings.
  EXPECT_EQ(FloatToStrF(0.00001L, ffGeneral, 15, 0, eu), "1E-5");
  EXPECT_EQ(FloatToStrF(1.5L, ffExponent, 3, 2, eu), "1,50E+00");
  // Within a pattern the comma and the point are fixed symbols for grouping and decimals. The
  // settings decide which characters are written for them, so the pattern is the same for each
  // locale.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, eu), "1.234,50");
  // The global is read at each call.
  FormatSettings = eu;
  EXPECT_EQ(FloatToStr(2.25L), "2,25");
  EXPECT_EQ(CurrToStr(2.25), "2,25");
  // Reading follows the global too, so text written under these settings can be read back under
  // them. TearDown undoes the assignment.
  EXPECT_EQ(StrToFloat("2,25"), 2.25L);
}

// The array index is the setting's code, so the order of the texts is the contract being tested.
// The settings are a local copy passed to each call, which leaves the global untouched.
TEST_F(FormatTest, CurrencyPlacements) {
  TFormatSettings s = TFormatSettings::US();
  s.CurrencyString = "DM";
  const char* positive[4] = {"DM1,234.50", "1,234.50DM", "DM 1,234.50", "1,234.50 DM"};
  for (int i = 0; i < 4; ++i) {
    s.CurrencyFormat = static_cast<Byte>(i);
    EXPECT_EQ(FloatToStrF(1234.5L, ffCurrency, 15, 2, s), positive[i]) << i;
  }
  // Codes 0, 4, 14 and 15 use parentheses, the others a minus whose place varies against the
  // number and the symbol.
  const char* negative[16] = {"(DM1,234.50)", "-DM1,234.50",  "DM-1,234.50",  "DM1,234.50-",
                              "(1,234.50DM)", "-1,234.50DM",  "1,234.50-DM",  "1,234.50DM-",
                              "-1,234.50 DM", "-DM 1,234.50", "1,234.50 DM-", "DM 1,234.50-",
                              "DM -1,234.50", "1,234.50- DM", "(DM 1,234.50)", "(1,234.50 DM)"};
  for (int i = 0; i < 16; ++i) {
    // CurrencyFormat is still 3 from the loop above, which puts the symbol behind. Code 0
    // nevertheless expects "(DM1,234.50)", so a negative amount takes its layout from
    // NegCurrFormat alone.
    s.NegCurrFormat = static_cast<Byte>(i);
    EXPECT_EQ(FloatToStrF(-1234.5L, ffCurrency, 15, 2, s), negative[i]) << i;
  }
}

// FloatToStr gives the general form at 15 digits, so a 16-digit integer turns scientific.
// CurrToStr keeps at most four decimals, without grouping or trailing zeros: 12.34567 becomes
// "12.3457" and 0.00004 becomes "0".
TEST_F(FormatTest, FloatToStrAndCurrToStr) {
  EXPECT_EQ(FloatToStr(0.1L), "0.1");
  EXPECT_EQ(FloatToStr(100.0L), "100");
  EXPECT_EQ(FloatToStr(-1.5e-10L), "-1.5E-10");
  EXPECT_EQ(FloatToStr(123456789012345.0L), "123456789012345");
  EXPECT_EQ(FloatToStr(1234567890123456.0L), "1.23456789012346E15");
  EXPECT_EQ(CurrToStr(1.5), "1.5");
  EXPECT_EQ(CurrToStr(0.1), "0.1");
  EXPECT_EQ(CurrToStr(12.34567), "12.3457");
  EXPECT_EQ(CurrToStr(-7.0), "-7");
  EXPECT_EQ(CurrToStr(0.00004), "0");
  EXPECT_EQ(CurrToStr(1234567.8901), "1234567.8901");
}

struct PatternCase {
  const char* format;
  long double value;
  const char* expect;
};

// A section is chosen on the rounded value: -0.001 under "0.00" is zero and takes the third
// section. An empty negative section falls back to the first one with a minus, while a filled one
// has to show the sign itself. The chosen section also decides whether there is an exponent: -1e25
// under "#,##0;0.00E+00" uses the second and stays in the pattern.
TEST_F(FormatTest, FormatFloatPatterns) {
  // Digits fill the placeholders from the right, so 5551234 in "000-0000" keeps its dash before
  // the last four. Two integer placeholders in "00.0E+0" lower the exponent by one: 1234 is
  // 12.3E+2. The 1E18 limit applies after rounding: 999999999999999999.5 becomes 1E18 at 18 digits
  // and leaves the pattern, while the same number without the half stays in it.
  const PatternCase cases[] = {
      {"#,##0.00", 1234.567L, "1,234.57"},
      {"#,##0.00", -1234.567L, "-1,234.57"},
      {"#,##0.00", 0.0L, "0.00"},
      {"#,##0", 1234567890123.0L, "1,234,567,890,123"},
      {"#,##0.##", 0.0L, "0"},
      {"0.00", 0.125L, "0.13"},
      // Eighteen significant digits first, then the pattern's decimals.
      {"0.00", 1.005, "1.00"},
      {"0.00", -1.005, "-1.00"},
      {"0.00", 1.005L, "1.01"},
      {"#,##0.00", 1000.005, "1,000.01"},
      {"0.0", 0.05, "0.1"},
      {"0", 123456789012345678.0L, "123456789012345678"},
      {"0.00E+00", 1.005, "1.00E+00"},
      {"0.00E+00", 1.005L, "1.01E+00"},
      {"0.0000000000000000E+00", 1.0L / 3, "3.3333333333333333E-01"},
      // From 1E18 on, a pattern without an exponent gives the general 15-digit form.
      {"0.00", 1e20L, "1E20"},
      {"#,##0", -1e20L, "-1E20"},
      {"0", 1e18L, "1E18"},
      {"0", 999999999999999999.0L, "999999999999999999"},
      {"0", 999999999999999999.5L, "1E18"},
      {"0", 99999999999999990.0L, "99999999999999990"},
      {"0.00", 1.7976931348623157e308, "1.79769313486232E308"},
      // An exponent keeps any magnitude in the pattern.
      {"0.00E+00", 1e20L, "1.00E+20"},
      {"0.0E-0", -1.7976931348623157e308, "-1.8E308"},
      {"#,##0;0.00E+00", -1e25L, "1.00E+25"},
      {"0.###", 1.5L, "1.5"},
      {"0.000", 1.5L, "1.500"},
      {"0.0##", 1.23456L, "1.235"},
      {"0.0##", 2.0L, "2.0"},
      {"#.##", 3.0L, "3"},
      {"000", 7.0L, "007"},
      {"0,000", 5.0L, "0,005"},
      {"#", 1234.6L, "1235"},
      {"0", -0.4L, "0"},
      {"0", -0.6L, "-1"},
      {".00", 12.5L, "12.50"},
      {"000-0000", 5551234.0L, "555-1234"},
      // Digits beyond the placeholders go in front of the first one.
      {"00-00", 1234567.0L, "12345-67"},
      {"'$'#,##0", 1234567.0L, "$1,234,567"},
      {"\"x\"0\" y\"", 5.0L, "x5 y"},
      {"0.00%", 12.5L, "12.50%"},
      // Scientific.
      {"0.00E+00", 1234.5L, "1.23E+03"},
      {"0.00E+00", 0.000123L, "1.23E-04"},
      {"0.00E-00", 1234.5L, "1.23E03"},
      {"0.00E-00", 0.000123L, "1.23E-04"},
      {"0.###E+0", 1234.0L, "1.234E+3"},
      {"00.0E+0", 1234.0L, "12.3E+2"},
      {"0.00e+00", 0.0L, "0.00e+00"},
      {"0.00E+00", -9.999L, "-1.00E+01"},
      // Sections: positive; negative; zero.
      {"0.00;(0.00);'zero'", 1.5L, "1.50"},
      {"0.00;(0.00);'zero'", -1.5L, "(1.50)"},
      {"0.00;(0.00);'zero'", 0.0L, "zero"},
      {"0.00;(0.00);'zero'", -0.001L, "zero"},
      {"0;;", -3.0L, "-3"},
      {"0;'neg'", -3.0L, "neg"},
      {"'a;b'0", 4.0L, "a;b4"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.expect) << c.format << " " << static_cast<double>(c.value);
  // An empty pattern means the general form of FloatToStr.
  EXPECT_EQ(FormatFloat("", 2.5L), FloatToStr(2.5L));
}

TEST_F(FormatTest, TextToFloatAccepts) {
  struct Good {
    const char* text;
    long double value;
  };
  const Good good[] = {
      {"12.5", 12.5L}, {"  12.5  ", 12.5L}, {"-1e3", -1000.0L}, {"+.5", 0.5L},  {"1.", 1.0L},
      {"1E+2", 100.0L}, {"2.5e-1", 0.25L},  {"0", 0.0L},        {"007", 7.0L}, {"0.1", 0.1L},
  };
  for (const auto& g : good) {
    // No row expects -99, so a call that returned true without storing a value would show up.
    Extended v = -99;
    EXPECT_TRUE(TextToFloat(g.text, v)) << g.text;
    // The comparison is exact and in long double. Converting through double would fail the row
    // "0.1", since the double nearest to 0.1 differs from 0.1L.
    EXPECT_EQ(v, g.value) << g.text;
  }
}

TEST_F(FormatTest, TextToFloatRejects) {
  // Spaces around a number are accepted but a tab is not, and grouping commas are refused even
  // where the locale writes them. "0x10", "nan" and "inf", which the C library's strtold would
  // take, are refused as well, and "1e99999" fails instead of giving infinity.
  const char* bad[] = {"",     " ",    "abc", "1,5", "1.2.3", "1e",   "e5",  "--1",  "1 2",    "1e99999",
                       "\t1",  ".",    "+",   "1e+", "0x10",  "nan",  "inf", "1.5x", "1,000.5", "- 1"};
  for (const char* b : bad) {
    // A failed conversion must leave the caller's variable alone, so it starts from a value that
    // can be recognised afterwards.
    Extended v = 42;
    EXPECT_FALSE(TextToFloat(b, v)) << "'" << b << "'";
    EXPECT_EQ(v, 42) << "value changed for '" << b << "'";
    EXPECT_EQ(StrToFloatDef(b, 7), 7) << b;
    try {
      StrToFloat(b);
      // Reached only when StrToFloat returned normally. ADD_FAILURE records the failure and lets
      // the loop go on to the next text.
      ADD_FAILURE() << "no exception for '" << b << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(b) + "' is not a valid floating point value");
    }
  }
  // The locale's decimal separator is the only one accepted.
  Extended v = 0;
  EXPECT_TRUE(TextToFloat("1,5", v, European()));
  EXPECT_EQ(v, 1.5L);
  // The point is the thousand separator here, and it is refused rather than skipped: the text must
  // not be read as 15.
  EXPECT_FALSE(TextToFloat("1.5", v, European()));
}

TEST_F(FormatTest, TextRoundTripsThroughGeneralFormat) {
  // The last value is far below the range of a double, so its label in a failure message prints as
  // 0.
  const long double values[] = {0.1L, 1.0L / 3, 123456.789L, -2.5e-300L, 6.02214076e23L, 1e-4930L};
  for (long double v : values) {
    Extended back = 0;
    ASSERT_TRUE(TextToFloat(FloatToStrF(v, ffGeneral, 18, 0), back)) << static_cast<double>(v);
    // Eighteen digits do not identify every extended value, so the value read back may differ from
    // v in its last bits. What has to be stable is the text, which is why back is not compared
    // with v directly.
    EXPECT_EQ(FloatToStrF(back, ffGeneral, 18, 0), FloatToStrF(v, ffGeneral, 18, 0));
    // The division is done in long double. Doubles next to 1 are further apart than 1e-17, so the
    // ratio has to become exactly 1.0 once it is cast.
    EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-17);
  }
}

TEST(FormatSettingsHost, CLocaleGivesUSValues) {
  const char* lcAll = std::getenv("LC_ALL");
  // Copied because the pointer from getenv may no longer hold the old text after setenv; from here
  // on lcAll only tells whether the variable was set.
  std::string saved = lcAll ? lcAll : "";
  // LC_ALL outranks LANG and the single LC_ variables, so the result does not depend on how the
  // host is set up.
  setenv("LC_ALL", "C", 1);
  TFormatSettings s = TFormatSettings::FromHostLocale();
  // A variable that was not set is removed again, since an empty LC_ALL is not the same state as
  // none.
  if (lcAll) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
  TFormatSettings us = TFormatSettings::US();
  EXPECT_EQ(s.DecimalSeparator, '.');
  // The C locale defines neither a grouping character nor a currency symbol, so this comma and the
  // dollar sign below have to come from defaults.
  EXPECT_EQ(s.ThousandSeparator, ',');
  EXPECT_EQ(s.CurrencyString, "$");
  EXPECT_EQ(s.ShortDateFormat, us.ShortDateFormat);
  EXPECT_EQ(s.LongTimeFormat, us.LongTimeFormat);
  EXPECT_EQ(s.LongMonthNames, us.LongMonthNames);
  // Fixed values for the US settings themselves; the comparisons above would also hold if both
  // sides had the same wrong text.
  EXPECT_EQ(us.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(us.CurrencyFormat, 0);
  EXPECT_EQ(us.NegCurrFormat, 0);
}

}  // namespace
