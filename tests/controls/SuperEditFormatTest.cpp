// The formatted edit's core without the keyboard: formats and their masks, display and editable
// texts, rounding, the zero rule, the clamp, the conversions and the date and time texts.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/kvEdit.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace kvEdit;

namespace {

class SuperEditFormatTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    FormatSettings = TFormatSettings::US();
    FormFixture::SetUp();
    e = Place<TkvSuperEdit>(10, 10);
  }
  void TearDown() override {
    FormFixture::TearDown();
    FormatSettings = saved;
  }
  TFormatSettings saved;
  TkvSuperEdit* e = nullptr;
};

TEST_F(SuperEditFormatTest, EachFormatInstallsItsMaskAndAlignment) {
  const struct {
    TFormat format;
    const char* mask;
    TAlignment align;
  } cases[] = {
      {foText, "", taLeftJustify},
      {foReal, "", taRightJustify},
      {foInteger, "", taRightJustify},
      {foDollar, "", taRightJustify},
      {foPercent, "", taRightJustify},
      {foPctNS, "", taRightJustify},
      {foDate, "!99/99/99;1; ", taLeftJustify},
      {foFullDate, "!99/99/9999;1; ", taLeftJustify},
      {foTime, "!99:99l;1; ", taLeftJustify},
      {foMTime, "!99:99:99;1; ", taLeftJustify},
      {foPhone, "!\\(999\\)999\\-9999;1; ", taLeftJustify},
      {foSocial, "!999\\-99\\-9999;1; ", taLeftJustify},
      {foZipCode, "!99999\\-9999;1; ", taLeftJustify},
      {foPhoneExt, "!\\(999\\)999\\-9999 \\x9999;1; ", taLeftJustify},
  };
  for (const auto& c : cases) {
    e->SetFormat(c.format);
    EXPECT_EQ(e->EditMask(), c.mask) << int(c.format);
    EXPECT_EQ(e->Alignment(), c.align) << int(c.format);
    EXPECT_EQ(e->Numeric(), c.format >= foReal && c.format <= foPctNS) << int(c.format);
  }
  // The custom format takes CustomMask and keeps the alignment it finds; a new CustomMask is
  // installed whatever the format.
  e->SetFormat(foReal);
  e->SetCustomMask("LL-00");
  EXPECT_EQ(e->EditMask(), "");
  e->SetFormat(foCustom);
  EXPECT_EQ(e->EditMask(), "LL-00");
  EXPECT_EQ(e->Alignment(), taRightJustify);
  e->SetCustomMask("000");
  EXPECT_EQ(e->EditMask(), "000");
  // Without AutoAlign the format leaves the alignment alone.
  e->SetAutoAlign(false);
  e->SetAlignment(taCenter);
  e->SetFormat(foReal);
  EXPECT_EQ(e->Alignment(), taCenter);
}

TEST_F(SuperEditFormatTest, DisplayTextOfTheNumberFormats) {
  const struct {
    TFormat format;
    Extended value;
    Smallint decimals;
    bool round;
    const char* text;
  } cases[] = {
      {foReal, 1234.5L, 2, false, "1234.50"},
      {foReal, -3.14159L, 3, false, "-3.142"},
      {foInteger, 12.7L, 2, false, "13"},
      // RoundValue rounds at Decimals first, then the format shows no fraction.
      {foInteger, 12.345L, 2, true, "12"},
      {foReal, 2.675L, 2, true, "2.68"},
      {foDollar, 1234.5L, 2, false, "$1,234.50"},
      {foDollar, -1234.5L, 2, false, "($1,234.50)"},
      {foPercent, 0.5L, 2, false, "50.00%"},
      {foPctNS, 0.125L, 1, false, "12.5"},
      // A rounding that does not fit 32 bits shows the value unrounded (still scaled).
      {foPercent, 1e9L, 1, true, "100000000000.0%"},
  };
  for (const auto& c : cases) {
    e->SetFormat(c.format);
    e->SetDigits(c.format == foPercent && c.value > 1e8L ? 15 : 8);
    e->SetDecimals(c.decimals);
    e->SetRoundValue(c.round);
    e->SetValue(0);
    e->SetValue(c.value);
    EXPECT_EQ(e->Text(), c.text) << int(c.format) << " " << double(c.value);
    EXPECT_EQ(e->Value(), c.value) << "showing the value does not change it";
  }
}

TEST_F(SuperEditFormatTest, RoundingHelpers) {
  EXPECT_EQ(TkvSuperEdit::TrueRound(2.5L), 3);
  EXPECT_EQ(TkvSuperEdit::TrueRound(-2.5L), -3);
  EXPECT_EQ(TkvSuperEdit::TrueRound(2.49L), 2);
  EXPECT_EQ(TkvSuperEdit::TrueRound(-2.49L), -2);
  EXPECT_THROW(TkvSuperEdit::TrueRound(3e9L), EInvalidOp);
  EXPECT_THROW(TkvSuperEdit::TrueRound(NAN), EInvalidOp);
  EXPECT_DOUBLE_EQ(double(TkvSuperEdit::RoundDigits(2, 12.345L)), 12.35);
  EXPECT_DOUBLE_EQ(double(TkvSuperEdit::RoundDigits(0, -7.5L)), -8);
  EXPECT_DOUBLE_EQ(double(TkvSuperEdit::RoundDigits(-2, 1250)), 1300);
  EXPECT_THROW(TkvSuperEdit::RoundDigits(2, 1e8L), EInvalidOp);
  // A power that underflows to nothing fails instead of giving NaN.
  EXPECT_THROW(TkvSuperEdit::RoundDigits(-6000, 5), EInvalidOp);
  EXPECT_NEAR(double(TkvSuperEdit::Pow10(3)), 1000, 1e-9);
  EXPECT_EQ(KeepChars("$1,234.50", CharSet("-.0123456789")), "1234.50");
  EXPECT_EQ(KeepChars("a-b.c9", CharSet("abc")), "abc");
}

TEST_F(SuperEditFormatTest, ZeroIsBlankUnlessShowZero) {
  e->SetFormat(foReal);
  e->SetValue(1);
  e->SetValue(0);
  EXPECT_EQ(e->Text(), "");
  e->SetShowZero(true);
  EXPECT_EQ(e->Text(), "0.00");
  e->SetShowZero(false);
  EXPECT_EQ(e->Text(), "");
  // A value that only shows as zero is not blanked.
  e->SetValue(0.001L);
  EXPECT_EQ(e->Text(), "0.00");
  // Validate of an empty number edit stores 0 and leaves it empty.
  e->SetText("");
  e->Validate();
  EXPECT_EQ(e->Value(), 0);
  EXPECT_EQ(e->Text(), "");
}

TEST_F(SuperEditFormatTest, ValidateReadsTheShownDigitsBack) {
  // From a value: Validate reads the digits on show, so Value becomes the value shown.
  e->SetFormat(foReal);
  e->SetValue(1.23456L);
  EXPECT_EQ(e->Value(), 1.23456L);
  e->Validate();
  EXPECT_EQ(e->Value(), 1.23L);
  e->SetFormat(foInteger);
  e->SetValue(12.7L);
  EXPECT_EQ(e->Value(), 12.7L);
  e->Validate();
  EXPECT_EQ(e->Value(), 13);
  // From text as typed or written by the program.
  const struct {
    TFormat format;
    const char* text;
    Extended value;
    const char* shown;
  } cases[] = {
      {foReal, "1.23456", 1.23456L, "1.23"},
      {foPercent, "50", 0.5L, "50.00%"},
      {foDollar, "99", 99, "$99.00"},
      {foDollar, "$1,234.50", 1234.5L, "$1,234.50"},
      // A negative amount in parentheses keeps its sign.
      {foDollar, "($12.00)", -12, "($12.00)"},
      // Text that does not read as a number is 0.
      {foReal, "1-2", 0, ""},
      {foReal, "-", 0, ""},
  };
  for (const auto& c : cases) {
    e->SetFormat(c.format);
    e->SetText(c.text);
    e->Validate();
    EXPECT_NEAR(double(e->Value()), double(c.value), 1e-12) << c.text;
    EXPECT_EQ(e->Text(), c.shown) << c.text;
  }
}

// Display forms that keeping digits, "-" and "." alone would misread keep sign and magnitude.
TEST_F(SuperEditFormatTest, RoundTripsThatKeepSignAndMagnitude) {
  e->SetFormat(foReal);
  e->SetDigits(4);
  e->SetValue(123456789);
  EXPECT_NE(e->Text().find('E'), AnsiString::npos);  // wider than the precision: scientific
  e->UnFormatNum();
  e->Validate();
  EXPECT_NEAR(double(e->Value()), 123500000, 1);  // the four digits shown, not 1.2355
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  e->SetDigits(8);
  e->SetFormat(foDollar);
  e->SetValue(1234.5L);
  EXPECT_EQ(e->Text(), "$1.234,50");
  e->UnFormatNum();
  EXPECT_EQ(e->Text(), "1234.50");
  e->Validate();
  EXPECT_EQ(e->Value(), 1234.5L);
  // What a user types uses "." whatever the locale.
  e->SetText("12.25");
  e->Validate();
  EXPECT_EQ(e->Value(), 12.25L);
}

TEST_F(SuperEditFormatTest, ClampAppliesAtTheNextChangeOfValue) {
  e->SetFormat(foReal);
  e->SetValue(5);
  e->SetMinValue(10);
  EXPECT_EQ(e->Value(), 5);
  e->SetValue(4);
  EXPECT_EQ(e->Value(), 10);
  e->SetMaxValue(20);
  e->SetValue(25);
  EXPECT_EQ(e->Value(), 20);
  EXPECT_EQ(e->Text(), "20.00");
  // A bound of 0 is no bound.
  e->SetMinValue(0);
  e->SetValue(-5);
  EXPECT_EQ(e->Value(), -5);
}

TEST_F(SuperEditFormatTest, ConversionsAndTheirRanges) {
  e->SetFormat(foInteger);
  e->SetValue(12.7L);
  EXPECT_EQ(e->Text(), "13");
  EXPECT_EQ(e->AsInteger(), 13);
  EXPECT_EQ(e->AsShortint(), 13);
  const struct {
    Extended value;
    int shortint, smallint;
    long integer;
  } cases[] = {
      {127, 0, 127, 127},      {126.6L, 127, 127, 127},     {-128, 0, -128, -128}, {2.5L, 2, 2, 2},
      {3.5L, 4, 4, 4},         {32767, 0, 0, 32767},        {-40000, 0, 0, -40000},
      {2147483647.0L, 0, 0, 0}, {-2147483646.4L, 0, 0, -2147483646},
  };
  for (const auto& c : cases) {
    e->SetValue(c.value);
    EXPECT_EQ(e->AsShortint(), c.shortint) << double(c.value);
    EXPECT_EQ(e->AsSmallint(), c.smallint) << double(c.value);
    EXPECT_EQ(e->AsInteger(), c.integer) << double(c.value);
  }
  e->SetValue(1.5L);
  EXPECT_EQ(e->AsDouble(), 1.5);
  EXPECT_EQ(e->AsSingle(), 1.5f);
  EXPECT_EQ(e->AsReal(), (TReal48{0x81, 0, 0, 0, 0, 0x40}));
  e->SetValue(1e39L);  // too large for the 6-byte real, still a double
  EXPECT_EQ(e->AsReal(), TReal48{});
  EXPECT_EQ(e->AsSingle(), 0.0f);
  EXPECT_EQ(e->AsDouble(), 1e39);
  // Text and masked formats store Value but convert nothing and change no text.
  e->SetFormat(foText);
  e->SetText("hello");
  e->SetValue(42);
  EXPECT_EQ(e->Value(), 42);
  EXPECT_EQ(e->Text(), "hello");
  EXPECT_EQ(e->AsInteger(), 0);
  EXPECT_EQ(e->AsDouble(), 0.0);
}

TEST_F(SuperEditFormatTest, DateAndTimeTexts) {
  // An empty date shows its literals only.
  e->SetFormat(foDate);
  EXPECT_EQ(e->Text(), "  /  /  ");
  e->SetValue(36000);
  EXPECT_EQ(e->Text(), "07/24/98");
  EXPECT_EQ(e->AsDate(), 36000);
  e->SetValue(0);
  EXPECT_EQ(e->Text(), "  /  /  ");
  EXPECT_EQ(e->AsDate(), 0);
  e->SetFormat(foFullDate);
  e->SetValue(36000);
  EXPECT_EQ(e->Text(), "07/24/1998");
  e->SetFormat(foTime);
  e->SetValue(0.75L);
  EXPECT_EQ(e->Text(), "18:00 ");
  EXPECT_EQ(e->AsTime(), 0.75);
  // The seconds group of foMTime stays blank.
  e->SetFormat(foMTime);
  e->SetValue(0.5L);
  EXPECT_EQ(e->EditText(), "12:00:  ");
  EXPECT_EQ(e->AsTime(), 0.5);  // the blank seconds read as none
  e->SetText("12:30:15");
  EXPECT_NEAR(double(e->AsTime()), (12 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
  e->SetText("12:");
  EXPECT_EQ(e->AsTime(), 0);
  // Switching to a date format does not write the date of the current value.
  e->SetFormat(foReal);
  e->SetValue(36000);
  e->SetFormat(foText);
  e->SetText("");
  e->SetFormat(foDate);
  EXPECT_EQ(e->Text(), "  /  /  ");
  e->SetValue(36001);
  EXPECT_EQ(e->Text(), "07/25/98");
  // The locale's separator stands in the mask and in the text.
  FormatSettings.DateSeparator = '-';
  e->SetFormat(foDate);
  EXPECT_EQ(e->Text(), "07-25-98");
  e->SetValue(36002);
  EXPECT_EQ(e->Text(), "07-26-98");
  EXPECT_EQ(e->AsDate(), 36002);
}

TEST_F(SuperEditFormatTest, EpochMovesTwoDigitYearsIntoTheNextCentury) {
  e->SetFormat(foDate);
  e->SetEpoch(30);
  const struct {
    const char* text;
    Word year;
  } cases[] = {{"07/24/25", 2025}, {"07/24/30", 2030}, {"07/24/31", 1931}, {"07/24/98", 1998}};
  for (const auto& c : cases) {
    e->SetText(c.text);
    Word y, m, d;
    DecodeDate(e->AsDate(), y, m, d);
    EXPECT_EQ(y, c.year) << c.text;
    EXPECT_EQ(m, 7);
    EXPECT_EQ(d, 24);
  }
  // A year written with four digits stays where it is.
  e->SetFormat(foFullDate);
  e->SetText("07/24/1925");
  Word y, m, d;
  DecodeDate(e->AsDate(), y, m, d);
  EXPECT_EQ(y, 1925);
  e->SetEpoch(0);
  e->SetFormat(foDate);
  e->SetText("07/24/25");
  DecodeDate(e->AsDate(), y, m, d);
  EXPECT_EQ(y, 1925);
}

TEST_F(SuperEditFormatTest, FontColourFollowsTheSignOfTheStoredValue) {
  e->SetFormat(foReal);
  e->SetValue(-5);
  EXPECT_EQ(e->Font()->Color(), TColor(0x000080));
  e->SetValue(-0.001L);  // shows 0.00, still negative
  EXPECT_EQ(e->Text(), "0.00");
  EXPECT_EQ(e->Font()->Color(), TColor(0x000080));
  e->SetValue(3);
  EXPECT_EQ(e->Font()->Color(), TColor(0x000000));
}

class CountingEdit : public TkvSuperEdit {
 public:
  using TkvSuperEdit::TkvSuperEdit;
  int values = 0;

 protected:
  void DoValue() override { ++values; }
};

TEST_F(SuperEditFormatTest, DoValueFollowsEveryChangeOfValue) {
  auto* c = Place<CountingEdit>(10, 40);
  c->SetFormat(foReal);
  c->SetValue(1);
  c->SetValue(1);  // unchanged: nothing happens
  c->SetValue(2);
  EXPECT_EQ(c->values, 2);
  c->SetMinValue(5);  // a new bound alone changes nothing
  EXPECT_EQ(c->values, 2);
  EXPECT_EQ(c->Value(), 2);
  c->SetFormat(foText);
  c->SetValue(7);
  EXPECT_EQ(c->values, 3);
}

TEST_F(SuperEditFormatTest, RawTextIsTheTextWithoutTheMask) {
  e->SetFormat(foPhone);
  e->SetText("5551234567");
  EXPECT_EQ(e->Text(), "(555)123-4567");
  EXPECT_EQ(e->GetRawText(), "(555)123-4567");
  EXPECT_EQ(e->EditMask(), FormatMask(foPhone));
  e->SetFormat(foCustom);
  e->SetCustomMask("000-0000;0;_");
  e->SetText("555");
  EXPECT_EQ(e->Text(), "555") << "blanks at the end are no part of a text without literals";
  EXPECT_EQ(e->GetRawText(), "555-____");
  EXPECT_EQ(e->EditText(), "555-____");
}

}  // namespace
