#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// The code points of 0x80..0x9F, written out independently of the routine's own table.
const char32_t kExpectedHigh[32] = {
    U'\u20AC', 0x81,     U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', 0x8D,     U'\u017D', 0x8F,
    0x90,     U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', 0x9D,     U'\u017E', U'\u0178'};

}  // namespace

TEST(CodePage, EveryByteHasItsCodePointAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    char32_t want = b >= 0x80 && b < 0xA0 ? kExpectedHigh[b - 0x80] : char32_t(b);
    EXPECT_EQ(unsigned(Cp1252ToUnicode(Byte(b))), unsigned(want)) << b;
    Char back = 0;
    ASSERT_TRUE(TryUnicodeToCp1252(want, back)) << b;
    EXPECT_EQ(Byte(back), b);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  std::vector<Word> wide;
  for (char c : all) wide.push_back(Word(Cp1252ToUnicode(Byte(c))));
  EXPECT_EQ(Utf16ToCp1252(wide.data(), wide.size()), all);
}

TEST(CodePage, CodePointsWithoutAByteBecomeAQuestionMark) {
  struct {
    char32_t Cp;
    int Byte;  // -1: none
  } cases[] = {
      {0x41, 0x41},   {0xE9, 0xE9},     {0xFF, 0xFF},      {0x20AC, 0x80},    {0x0178, 0x9F},
      {0x81, 0x81},   {0x8D, 0x8D},     {0x8F, 0x8F},      {0x90, 0x90},      {0x9D, 0x9D},
      {0x80, -1},     {0x9F, -1},       {0x85, -1},        {0x100, -1},       {0x141, -1},
      {0x20AD, -1},   {0xD800, -1},     {0xDFFF, -1},      {0xFFFD, -1},      {0x1F600, -1},
      {0x10FFFF, -1}, {0x110000, -1},
  };
  for (auto& c : cases) {
    Char out = 'x';
    EXPECT_EQ(TryUnicodeToCp1252(c.Cp, out), c.Byte >= 0) << std::hex << unsigned(c.Cp);
    if (c.Byte >= 0) EXPECT_EQ(Byte(out), c.Byte) << std::hex << unsigned(c.Cp);
    else EXPECT_EQ(out, 'x') << std::hex << unsigned(c.Cp);
    EXPECT_EQ(Byte(UnicodeToCp1252(c.Cp)), c.Byte >= 0 ? c.Byte : '?') << std::hex << unsigned(c.Cp);
  }
}

TEST(CodePage, Utf8ToCp1252OneQuestionMarkPerByteThatStartsNoWellFormedSequence) {
  struct {
    const char* Utf8;
    const char* Ansi;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8", "caf\xE9 \x80 \x9F"},
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},  // the undefined slots
      {"\xC2\x80\xC2\x9F", "??"},                      // C1 controls the code page does not keep
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},  // letters outside the code page
      {"\xF0\x9F\x98\x80!", "?!"},                     // outside the basic plane: one character
      {"\xF4\x8F\xBF\xBF", "?"},                       // U+10FFFF, the last code point
      {"\xEF\xBF\xBF\xED\x9F\xBF\xEE\x80\x80", "???"},  // U+FFFF, U+D7FF, U+E000
      {"a\x80" "b", "a?b"},                            // stray continuation byte
      {"a\xC3", "a?"},                                 // cut short at the end
      {"\xE2\x82" "x", "??x"},                         // cut short before another character
      {"\xF0\x9F\x98", "???"},                         // four-byte form cut short
      {"\xC3\xC3\xA9", "?\xE9"},                       // a lead byte where a continuation belongs
      {"\xC0\xAF\xC1\xBF", "????"},                    // overlong two-byte forms
      {"\xE0\x80\xAF\xE0\x9F\xBF", "??????"},          // overlong three-byte forms
      {"\xF0\x80\x80\xAF\xF0\x8F\xBF\xBF", "????????"},  // overlong four-byte forms
      {"\xED\xA0\x80\xED\xBF\xBF", "??????"},          // encoded surrogates
      {"\xF4\x90\x80\x80", "????"},                    // past U+10FFFF
      {"\xF5\x80\xF8\xFE\xFF", "?????"},               // bytes that never lead
  };
  for (auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Ansi) << c.Utf8;
}

TEST(CodePage, DecodeUtf8StepsOverASequenceOrOneByte) {
  // Every code point that has a UTF-8 form decodes back from it in one step.
  for (char32_t cp : {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
                      char32_t(0xD7FF), char32_t(0xE000), char32_t(0xFFFF), char32_t(0x10000),
                      char32_t(0x10FFFF)}) {
    std::string s;
    AppendUtf8(s, cp);
    const char* p = s.data();
    char32_t got = 0xDEAD;
    EXPECT_TRUE(DecodeUtf8(p, s.data() + s.size(), got)) << std::hex << unsigned(cp);
    EXPECT_EQ(unsigned(got), unsigned(cp));
    EXPECT_EQ(p, s.data() + s.size()) << std::hex << unsigned(cp);
  }
  // An ill-formed start gives its own byte value and moves by one byte only.
  const std::string bad = "\xE0\x80\xAF";
  const char* p = bad.data();
  char32_t got = 0;
  EXPECT_FALSE(DecodeUtf8(p, bad.data() + bad.size(), got));
  EXPECT_EQ(unsigned(got), 0xE0u);
  EXPECT_EQ(p, bad.data() + 1);
}

TEST(CodePage, Utf16PairsAreOneCharacterLoneSurrogatesOneQuestionMark) {
  struct {
    std::vector<Word> Units;
    const char* Ansi;
  } cases[] = {
      {{'C', 0xE9, 0x20AC, 0x0081}, "C\xE9\x80\x81"},
      {{0xD83D, 0xDE00, '!'}, "?!"},  // a pair
      {{0xD83D, '!'}, "?!"},          // high surrogate without its low half
      {{'a', 0xDE00}, "a?"},          // low surrogate alone
      {{0xDE00, 0xD83D}, "??"},       // the halves in the wrong order
      {{0xD83D}, "?"},                // high surrogate at the end
  };
  for (auto& c : cases) EXPECT_EQ(Utf16ToCp1252(c.Units.data(), c.Units.size()), c.Ansi) << c.Ansi;
}
