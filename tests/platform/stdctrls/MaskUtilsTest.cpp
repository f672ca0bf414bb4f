// The edit-mask language on its own: fields, positions, fitting a text, reading it back and the
// editing steps, without any control.
#include <gtest/gtest.h>

#include "platform/stdctrls/MaskUtils.h"
#include "platform/system/FormatSettings.h"

using namespace vcl;

namespace {

class MaskUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    FormatSettings = TFormatSettings::US();
  }
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved;
};

TEST_F(MaskUtilsTest, FieldsOfTheMask) {
  const struct {
    const char* mask;
    Integer separator;
    bool save;
    Char blank;
    Integer positions;
  } cases[] = {
      {"999", 0, true, '_', 3},
      {"999;0", 4, false, '_', 3},
      {"999;1;*", 4, true, '*', 3},
      {"999;;", 4, true, '_', 3},
      {"999;0;", 4, false, '_', 3},
      // An escaped separator belongs to the mask; so does a separator as the blank character.
      {"99\\;9;0;x", 6, false, 'x', 4},
      {"99;1;;", 3, true, ';', 2},
      {";1;_", 1, true, '_', 0},
      {"", 0, true, '_', 0},
      // A trailing escape escapes nothing; directives make no positions.
      {"99\\", 0, true, '_', 2},
      {"!><>", 0, true, '_', 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskGetFldSeparator(c.mask), c.separator) << c.mask;
    EXPECT_EQ(MaskGetMaskSave(c.mask), c.save) << c.mask;
    EXPECT_EQ(MaskGetMaskBlank(c.mask), c.blank) << c.mask;
    EXPECT_EQ(TEditMask(c.mask).Length(), c.positions) << c.mask;
  }
}

TEST_F(MaskUtilsTest, CharacterTypesAndDirectives) {
  const AnsiString m = "!>L\\0a<9:#;0;_";
  const TMaskCharType types[] = {mcDirective, mcDirective, mcMask,    mcDirective, mcLiteral,        mcMaskOpt, mcDirective,
                                 mcMaskOpt,   mcIntlLiteral, mcMaskOpt, mcFieldSeparator, mcField, mcFieldSeparator, mcField};
  for (Integer i = 0; i < static_cast<Integer>(m.size()); ++i)
    EXPECT_EQ(MaskGetCharType(m, i + 1), types[i]) << "offset " << i + 1;
  EXPECT_EQ(MaskGetCharType(m, 0), mcNone);
  EXPECT_EQ(MaskGetCharType(m, 15), mcNone);
  EXPECT_TRUE(MaskGetCurrentDirectives(m, 3).Contains(mdUpperCase));
  EXPECT_TRUE(MaskGetCurrentDirectives(m, 3).Contains(mdReverseDir));
  EXPECT_TRUE(MaskGetCurrentDirectives(m, 5).Contains(mdLiteralChar));
  EXPECT_TRUE(MaskGetCurrentDirectives(m, 8).Contains(mdLowerCase));
  EXPECT_FALSE(MaskGetCurrentDirectives(m, 8).Contains(mdUpperCase));
  // Edit positions of mask characters: L a \0 (the 0) a 9 : #
  EXPECT_EQ(MaskOffsetToOffset(m, 3), 0);
  EXPECT_EQ(MaskOffsetToOffset(m, 4), -1);
  EXPECT_EQ(MaskOffsetToOffset(m, 5), 1);
  EXPECT_EQ(MaskOffsetToOffset(m, 9), 4);
  EXPECT_TRUE(IsLiteralChar(m, 1));
  EXPECT_FALSE(IsLiteralChar(m, 2));
  EXPECT_TRUE(IsLiteralChar(m, 4));
  EXPECT_EQ(MaskIntlLiteralToChar(':'), ':');
  FormatSettings.TimeSeparator = '.';
  EXPECT_EQ(MaskIntlLiteralToChar(':'), '.');
  EXPECT_EQ(MaskIntlLiteralToChar('x'), 'x');
}

// Text into edit text and back: literals, saving, blanks, '!' alignment, case rules.
TEST_F(MaskUtilsTest, FitAndReadBack) {
  const struct {
    const char* mask;
    const char* value;
    const char* edit;
    const char* text;
  } cases[] = {
      {"!\\(999\\)999\\-9999;1; ", "5551234567", "(555)123-4567", "(555)123-4567"},
      {"!\\(999\\)999\\-9999;1; ", "(555)123-4567", "(555)123-4567", "(555)123-4567"},
      {"!\\(999\\)999\\-9999 \\x9999;1; ", "(555)123-4567 x1234", "(555)123-4567 x1234", "(555)123-4567 x1234"},
      {"!99999\\-9999;1; ", "12345", "12345-    ", "12345-    "},
      {"!999\\-99\\-9999;1; ", "123456789", "123-45-6789", "123-45-6789"},
      {"000-0000;0;_", "5551234", "555-1234", "5551234"},
      {"000-0000;0;_", "555", "555-____", "555"},
      {"000-0000;0;_", "5 5", "5_5-____", "5 5"},
      // '!' puts the empty positions of a short group first, its absence last.
      {"!999;1;_", "12", "_12", " 12"},
      {"999;1;_", "12", "12_", "12 "},
      {"!99/99/99;1;_", "1/2/98", "_1/_2/98", " 1/ 2/98"},
      {"!99:99:99;1; ", "12:00", "12:00:  ", "12:00:  "},
      {">LL<ll", "abCD", "ABcd", "ABcd"},
      {">L<>L", "ab", "Ab", "Ab"},
      {"\\L0", "5", "L5", "L5"},
      {"\\L0", "L5", "L5", "L5"},
      {"99_99", "1234", "12 34", "12 34"},
      {"#99", "-12", "-12", "-12"},
      // What does not fit its position leaves it empty; the rest goes on.
      {"999", "-12", "_12", " 12"},
      {"LLL", "a1c", "a_c", "a c"},
      {"CCC", "a b", "a b", "a b"},
      {"9999", "123456", "1234", "1234"},
  };
  for (const auto& c : cases) {
    TEditMask m(c.mask);
    AnsiString e = m.Fit(c.value);
    EXPECT_EQ(e, c.edit) << c.mask << " <- " << c.value;
    EXPECT_EQ(m.TextOf(e), c.text) << c.mask << " <- " << c.value;
    // What was read back fits into the same edit text again.
    EXPECT_EQ(m.TextOf(m.Fit(m.TextOf(e))), c.text) << c.mask;
  }
}

// A literal the text writes closes its group; with '!' a long group keeps its right end and a
// text without literals fills the mask from the right.
TEST_F(MaskUtilsTest, LiteralsOfTheTextAndTheRightEnd) {
  const struct {
    const char* mask;
    const char* value;
    const char* edit;   // Fit
    const char* shown;  // FormatMaskText
    const char* text;   // TextOf(Fit)
  } cases[] = {
      // The group's positions would take the literal's character, yet the literal closes it.
      {"cc-cc", "1-2", "1_-2_", "1 -2 ", "1 -2 "},
      {"!###-###", "12-345", "_12-345", " 12-345", " 12-345"},
      {"!cc-cc;1;_", "1-2", "_1-_2", " 1- 2", " 1- 2"},
      {"cc-cc;0;_", "1-2", "1_-2_", "1 -2 ", "1 2"},
      // '!': a group written out longer keeps its right end; one the text does not delimit
      // takes what fits and passes the rest on.
      {"!99/99/99", "23/1/2009", "23/_1/09", "23/ 1/09", "23/ 1/09"},
      {"!99/99/99;1; ", "7/24/1998", " 7/24/98", " 7/24/98", " 7/24/98"},
      {"!99/99/99", "2401/7/98", "01/_7/98", "01/ 7/98", "01/ 7/98"},
      {"!99/99/99", "240798", "24/07/98", "24/07/98", "24/07/98"},
      {"99/99/99", "23/1/2009", "23/1_/20", "23/1 /20", "23/1 /20"},
      {"!99999\\-9999;1; ", "12345", "12345-    ", "12345-    ", "12345-    "},
      {"!999;1;_", "12345", "345", "345", "345"},
      // Without saved literals: filled from the right as a whole, trailing blanks not read back.
      {"!999-9999;0;_", "12345", "__1-2345", "  1-2345", "  12345"},
      {"!999-9999;0;_", "123-4567", "123-4567", "123-4567", "1234567"},
      {"!\\(999\\)999\\-9999;0;_", "12345", "(___)__1-2345", "(   )  1-2345", "     12345"},
      {"!cc-cc;0;_", "1-2", "_1-_2", " 1- 2", " 1 2"},
      {"9999999;0;_", "12", "12_____", "12     ", "12"},
      {"000-0000;0;_", "12", "12_-____", "12 -    ", "12"},
  };
  for (const auto& c : cases) {
    TEditMask m(c.mask);
    const AnsiString e = m.Fit(c.value);
    EXPECT_EQ(e, c.edit) << c.mask << " <- " << c.value;
    EXPECT_EQ(FormatMaskText(c.mask, c.value), c.shown) << c.mask << " <- " << c.value;
    EXPECT_EQ(m.TextOf(e), c.text) << c.mask << " <- " << c.value;
    EXPECT_EQ(m.TextOf(m.Fit(m.TextOf(e))), c.text) << c.mask << " <- " << c.value << ": read back and fitted again";
  }
}

TEST_F(MaskUtilsTest, LocaleSeparatorsAndFormatMaskText) {
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = '-';
  EXPECT_EQ(TEditMask("!99/99/99;1;_").Fit("240798"), "24.07.98");
  EXPECT_EQ(TEditMask("!99:99;1;_").Fit("1230"), "12-30");
  FormatSettings = TFormatSettings::US();
  // Literals are shown whatever the second field says; empty positions are spaces.
  EXPECT_EQ(FormatMaskText("000-0000;0;_", "5551234"), "555-1234");
  EXPECT_EQ(FormatMaskText("000-0000;0;_", "555"), "555-    ");
  EXPECT_EQ(FormatMaskText("!\\(999\\)999\\-9999;1;_", "5551234567"), "(555)123-4567");
  EXPECT_EQ(FormatMaskText("", "as is"), "as is");
  EXPECT_EQ(FormatMaskText("!;1;_", "as is"), "as is");
}

TEST_F(MaskUtilsTest, TypingSkipsLiteralsAndRefusesWhatDoesNotFit) {
  TEditMask phone("!\\(999\\)999\\-9999;1;_");
  AnsiString t = phone.EmptyText();
  ASSERT_EQ(t, "(___)___-____");
  Integer caret = 0;
  EXPECT_TRUE(phone.Type(t, caret, '5'));
  EXPECT_EQ(t, "(5__)___-____");
  EXPECT_EQ(caret, 2);
  EXPECT_FALSE(phone.Type(t, caret, 'x'));
  EXPECT_EQ(t, "(5__)___-____");
  EXPECT_EQ(caret, 2);
  for (char c : AnsiString("55123")) EXPECT_TRUE(phone.Type(t, caret, c));
  EXPECT_EQ(t, "(555)123-____");
  EXPECT_EQ(caret, 9);  // past the literal '-'
  for (char c : AnsiString("4567")) EXPECT_TRUE(phone.Type(t, caret, c));
  EXPECT_EQ(caret, 13);
  EXPECT_FALSE(phone.Type(t, caret, '8'));  // no position left

  // The literal that closes a group ends it early; with '!' the group moves to its right end.
  TEditMask date("!99/99/99;1;_");
  t = date.EmptyText();
  caret = 0;
  EXPECT_TRUE(date.Type(t, caret, '7'));
  EXPECT_TRUE(date.Type(t, caret, '/'));
  EXPECT_EQ(t, "_7/__/__");
  EXPECT_EQ(caret, 3);
  TEditMask plain("99/99/99;1;_");
  t = plain.EmptyText();
  caret = 0;
  EXPECT_TRUE(plain.Type(t, caret, '7'));
  EXPECT_TRUE(plain.Type(t, caret, '/'));
  EXPECT_EQ(t, "7_/__/__");
  // Typing the literal that stands at the caret steps over it.
  caret = 2;
  EXPECT_TRUE(plain.Type(t, caret, '/'));
  EXPECT_EQ(caret, 3);
  // Case rules apply to what is typed.
  TEditMask code(">LL<L");
  t = code.EmptyText();
  caret = 0;
  for (char c : AnsiString("abC")) EXPECT_TRUE(code.Type(t, caret, c));
  EXPECT_EQ(t, "ABc");
}

TEST_F(MaskUtilsTest, ClearingAndRequiredPositions) {
  TEditMask m("00/99;1;_");
  AnsiString t = m.Fit("12/34");
  m.Clear(t, 1, 4);
  EXPECT_EQ(t, "1_/_4");  // the literal stays
  EXPECT_EQ(m.FirstEmptyRequired(t), 1);
  EXPECT_EQ(m.FirstEmptyRequired(m.Fit("12")), -1);  // the optional ones may stay empty
  EXPECT_EQ(m.FirstEmptyRequired(m.EmptyText()), 0);
  EXPECT_EQ(m.NextInput(2), 3);
  EXPECT_EQ(m.PrevInput(3), 1);
  EXPECT_EQ(m.PrevInput(0), -1);
  EXPECT_EQ(m.NextInput(5), 5);
}

TEST_F(MaskUtilsTest, PasteGoesInWholeOrNotAtAll) {
  TEditMask phone("!\\(999\\)999\\-9999;1;_");
  const struct {
    const char* paste;
    Integer caret;
    bool ok;
    const char* edit;
    Integer caretAfter;
  } cases[] = {
      {"555123", 0, true, "(555)123-____", 9},
      {"(555)123-4567", 0, true, "(555)123-4567", 13},
      {"5551234567", 0, true, "(555)123-4567", 13},
      // Too long: what has no position left is dropped.
      {"55512345678999", 0, true, "(555)123-4567", 13},
      // A character that fits nowhere refuses the whole paste.
      {"555a123", 0, false, "(___)___-____", 0},
      {"12", 5, true, "(___)12_-____", 7},
  };
  for (const auto& c : cases) {
    AnsiString t = phone.EmptyText();
    Integer caret = c.caret;
    EXPECT_EQ(phone.Paste(t, caret, c.paste), c.ok) << c.paste;
    EXPECT_EQ(t, c.edit) << c.paste;
    EXPECT_EQ(caret, c.caretAfter) << c.paste;
  }
}

}  // namespace
