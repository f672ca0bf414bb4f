/*
 * Exercises Kelvproc's string helpers: padding, replacing, splitting into fields, searching and
 * converting between number bases. The tests are tables of inputs and expected results, with the
 * boundary rows (empty text, zero or negative widths, positions past the end) next to the ordinary
 * ones. Text positions and token numbers count from 1, while the string list filled by Tokenize
 * counts from 0.
 */
#include <string>
#include <vector>

#include "UtilTestSupport.h"
#include "platform/classes/Strings.h"
#include "util/Kelvproc.h"

using namespace Kelvproc;

namespace {

class KelvprocText : public kvtest::UsLocale {};

// One table can drive all five routines through a function pointer because they share a signature.
// Pad and PadZ widen a short text but leave a long one whole, CPad and CPadR force the exact
// width, and Clip only cuts. A width of zero or less therefore returns the text unchanged from the
// first two and empties it in the other three.
TEST_F(KelvprocText, PaddingAndClipping) {
  using Fn = AnsiString (*)(const AnsiString&, Smallint);
  const struct {
    Fn F;
    const char* Name;
    const char* Text;
    Smallint Width;
    const char* Expected;
  } cases[] = {
      {Pad, "Pad", "abc", 5, "  abc"},       {Pad, "Pad", "abc", 3, "abc"},
      {Pad, "Pad", "abcdef", 3, "abcdef"},   {Pad, "Pad", "abc", 0, "abc"},
      {Pad, "Pad", "abc", -4, "abc"},        {Pad, "Pad", "", 2, "  "},
      {PadZ, "PadZ", "7", 3, "007"},         {PadZ, "PadZ", "1234", 3, "1234"},
      {PadZ, "PadZ", "-5", 4, "00-5"},       {PadZ, "PadZ", "7", -1, "7"},
      {CPad, "CPad", "abcdef", 4, "abcd"},   {CPad, "CPad", "ab", 4, "  ab"},
      {CPad, "CPad", "ab", 0, ""},           {CPad, "CPad", "ab", -3, ""},
      {CPadR, "CPadR", "ab", 4, "ab  "},     {CPadR, "CPadR", "abcdef", 4, "abcd"},
      {CPadR, "CPadR", "ab", 0, ""},         {CPadR, "CPadR", "ab", -3, ""},
      {Clip, "Clip", "abc", 5, "abc"},       {Clip, "Clip", "abcdef", 2, "ab"},
      {Clip, "Clip", "abc", 3, "abc"},       {Clip, "Clip", "abc", 0, ""},
      {Clip, "Clip", "abc", -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.F(c.Text, c.Width), c.Expected) << c.Name << "(\"" << c.Text << "\", " << c.Width << ')';
}

TEST_F(KelvprocText, ReplaceAll) {
  const struct {
    const char* Find;
    const char* Repl;
    const char* Text;
    // When false, upper and lower case match each other, accented Windows-1252 letters included,
    // so \xC9 finds \xE9. The replacement is inserted as written and does not take on the case of
    // the text it replaces.
    bool Case;
    const char* Expected;
  } cases[] = {
      {"a", "aa", "banana", true, "baanaanaa"},  // inserted text is never searched again
      {"A", "x", "Banana", false, "Bxnxnx"},
      {"A", "x", "Banana", true, "Banana"},
      {"an", "AN", "banana", true, "bANANa"},
      {"aa", "b", "aaaaa", true, "bba"},  // no overlapping matches, left to right
      {"", "x", "abc", true, "abc"},
      {"", "x", "abc", false, "abc"},
      {"abc", "", "xabcyABCz", false, "xyz"},
      {"\xC9t\xC9", "summer", "\xE9t\xE9 and \xC9T\xC9", false, "summer and summer"},
      {"x", "y", "", true, ""},
      {"ab", "ba", "abab", true, "baba"},
      {"b", "bb", "b", false, "bb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceAll(c.Find, c.Repl, c.Text, c.Case), c.Expected)
        << '"' << c.Find << "\" -> \"" << c.Repl << "\" in \"" << c.Text << '"';
}

TEST_F(KelvprocText, CommaFields) {
  const struct {
    const char* Text;
    std::vector<std::string> Fields;
  } cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b", ""}}, {"a,b,cd", {"a", "b", "cd"}},
      {"", {}},                 {",", {"", ""}},          {" a , b", {" a ", " b"}},
      {"abc", {"abc"}},
  };
  vcl::TStringList list;
  // Tokenize must clear the list first: if this entry stayed, the first row would count 4 fields
  // instead of 3.
  list.Add("left over");
  for (const auto& c : cases) {
    Tokenize(c.Text, list);
    ASSERT_EQ(list.Count(), static_cast<vcl::Integer>(c.Fields.size())) << c.Text;
    for (size_t i = 0; i < c.Fields.size(); ++i) {
      EXPECT_EQ(list.Strings(static_cast<vcl::Integer>(i)), c.Fields[i]) << c.Text << " field " << i;
      EXPECT_EQ(GetToken(c.Text, static_cast<Smallint>(i + 1)), c.Fields[i]) << c.Text << " token " << i + 1;
    }
    EXPECT_EQ(GetToken(c.Text, static_cast<Smallint>(c.Fields.size() + 1)), "") << c.Text;
    EXPECT_EQ(GetToken(c.Text, 0), "") << c.Text;
    EXPECT_EQ(GetToken(c.Text, -1), "") << c.Text;
  }
}

TEST_F(KelvprocText, TabFields) {
  const struct {
    vcl::Longint N;
    const char* Text;
    // The caller's tab count limits the result, whatever the text holds: a field number above
    // TabCount + 1 gives an empty string. Numbers below 1 read the first field but obey the same
    // limit: for -3, a count of -4 allows fields up to -3 and gives x, while -5 allows only up to
    // -4 and gives nothing.
    vcl::Longint TabCount;
    const char* Expected;
  } cases[] = {
      {1, "x\ty", 1, "x"},      {2, "x\ty", 1, "y"},     {4, "x\ty", 1, ""},   {4, "x\ty", 100, ""},
      {2, "x\ty", 0, ""},       {1, "x\ty", 0, "x"},     {0, "x\ty", 0, "x"},  {-3, "x\ty", -4, "x"},   {-3, "x\ty", -5, ""},
      {3, "a\tb\tc", 2, "c"},   {2, "a\t\tc", 2, ""},    {3, "a\tb\t", 2, ""}, {2, "a\tb\tc", 5, "b"},
      {1, "", 0, ""},           {3, "a\tb", 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Gettabtext(c.N, c.Text, c.TabCount), c.Expected) << "field " << c.N << " tabs " << c.TabCount;
}

TEST_F(KelvprocText, PositionSearches) {
  const struct {
    const char* Sub;
    const char* Text;
    Smallint From;
    // The two searches report a miss differently, -1 for the exact one and 0 for the one that
    // ignores case, so callers cannot swap them freely. A hit is counted from the start of the
    // text, not from From: ab in abab from 2 gives 3.
    Smallint Pos, CasePos;  // PosFromPos, CasePosFromPos
  } cases[] = {
      {"c", "abc", 3, 3, 3},   {"c", "abc", 2, 3, 3},   {"c", "abc", 4, -1, 0},   {"C", "abc", 1, -1, 3},
      {"z", "abc", 1, -1, 0},  {"ab", "abab", 2, 3, 3}, {"ab", "abab", 4, -1, 0}, {"bc", "abc", 2, 2, 2},
      {"abcd", "abc", 1, -1, 0}, {"a", "abc", 0, 1, 1}, {"a", "abc", -5, 1, 1},   {"", "abc", 1, -1, 0},
      {"\xC9", "\xE9", 1, -1, 0},  // letters-only folding leaves accented letters alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosFromPos(c.Sub, c.Text, c.From), c.Pos) << c.Sub << " in " << c.Text << " from " << c.From;
    EXPECT_EQ(CasePosFromPos(c.Sub, c.Text, c.From), c.CasePos) << c.Sub << " in " << c.Text << " from " << c.From;
  }
  EXPECT_EQ(CasePos("SAT", "the cat sat"), 9);
  EXPECT_EQ(CasePos("dog", "the cat sat"), 0);
  EXPECT_EQ(CasePos("", "abc"), 0);
}

TEST_F(KelvprocText, WholeWordPosition) {
  const TCharSet space{' '};
  const TCharSet punct{' ', ',', '.'};
  // Holds only the capital letter, so the row that uses it tells a folded lookup from a raw one,
  // which would accept the A in Ab and return 2.
  const TCharSet upperA{'A'};
  const struct {
    const char* Sub;
    const char* Text;
    TCharSet Before, After;
    Smallint Expected;
  } cases[] = {
      {"cat", "the cat sat", space, space, 5},
      {"cat", "concat cat", space, space, 0},  // only the first occurrence is looked at
      {"CAT", "Cat", space, space, 1},
      {"cat", "the cat", space, space, 5},       // ends the text
      {"cat", "the cat.", space, space, 0},
      {"cat", "the cat.", space, punct, 5},
      {"cat", "the,cat", space, space, 0},
      {"cat", "the,cat", punct, space, 5},
      {"cat", "cats", space, space, 0},
      {"b", "Ab", upperA, space, 0},  // the character before is compared folded
      {"dog", "the cat", space, space, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SinglePos(c.Sub, c.Text, c.Before, c.After), c.Expected) << c.Sub << " in " << c.Text;
}

TEST_F(KelvprocText, TokensAroundAPosition) {
  const TCharSet letters = TCharSet::Range('a', 'z') + TCharSet::Range('A', 'Z');
  const struct {
    const char* Text;
    // The character at Pos belongs to both tokens: at 6 in "abc def" the previous one is "de" and
    // the next one "ef". On a separator each search skips ahead in its own direction, so 4 gives
    // "abc" and "def".
    Byte Pos;
    const char* Prev;
    const char* Next;
  } cases[] = {
      {"abc def", 6, "de", "ef"},   {"abc def", 4, "abc", "def"}, {"abc def", 1, "a", "abc"},
      {"abc def", 7, "def", "f"},   {"abc def", 200, "def", ""},  {"abc def", 0, "", "abc"},
      {"  abc", 2, "", "abc"},      {"abc  ", 5, "abc", ""},      {"", 1, "", ""},
      {"1+2", 2, "", ""},           {"x", 1, "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrevToken(c.Text, c.Pos, letters), c.Prev) << '"' << c.Text << "\" at " << int(c.Pos);
    EXPECT_EQ(GetNextToken(c.Text, c.Pos, letters), c.Next) << '"' << c.Text << "\" at " << int(c.Pos);
  }
}

TEST_F(KelvprocText, HexadecimalAndOtherBases) {
  const struct {
    const char* Text;
    // A character that is no hex digit counts as a zero digit instead of ending the number: 1G is
    // 1 * 16 + 0 = 16. Only the low 32 bits are kept, so FFFFFFFF and 1FFFFFFFF both give -1.
    vcl::Longint Value;
  } hex[] = {
      {"FF", 255}, {"ff", 255}, {"100", 256}, {"1G", 16}, {"", 0}, {"0", 0}, {"-1", 1}, {"7FFFFFFF", 0x7FFFFFFF},
      {"FFFFFFFF", -1}, {"1FFFFFFFF", -1}, {"10 ", 256}, {"x9", 9},
  };
  for (const auto& c : hex) EXPECT_EQ(HextoInt(c.Text), c.Value) << c.Text;

  const struct {
    vcl::Longint Value;
    // Bases outside 2 to 36 give an empty text, except that the value 0 still reads 0 with base
    // 40. Negative values also read 0.
    Byte Base;
    const char* Digits;
  } bases[] = {
      {255, 16, "FF"}, {255, 2, "11111111"}, {-5, 16, "0"}, {0, 10, "0"}, {255, 37, ""}, {255, 1, ""},
      {35, 36, "Z"},   {36, 36, "10"},       {0x7FFFFFFF, 16, "7FFFFFFF"}, {100, 10, "100"}, {0, 40, "0"},
  };
  for (const auto& c : bases) EXPECT_EQ(inttobase(c.Value, c.Base), c.Digits) << c.Value << " base " << int(c.Base);
  // Back and forth through both routines.
  for (vcl::Longint v : {1, 15, 16, 4095, 65536, 123456789}) EXPECT_EQ(HextoInt(inttobase(v, 16)), v);
}

}  // namespace
