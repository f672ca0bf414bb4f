/*
 * Pins the lookup tables behind Kelvproc's window message names, state codes and palette indices.
 * Hand-picked rows fix single entries and the results for unknown input, while sweeps over the
 * index ranges guard the size, format and order of the message and state tables. Nothing here sets
 * a locale, so plain tests without a fixture are enough.
 */
#include <set>
#include <string>

#include "UtilTestSupport.h"
#include "util/Kelvproc.h"

using namespace Kelvproc;

namespace {

TEST(KelvprocTables, WindowMessageNames) {
  const struct {
    Word N;
    std::string Expected;
  } cases[] = {
      {15, "WM_PAINT" + std::string(16, ' ')}, {1, "WM_CREATE" + std::string(15, ' ')},
      {1024, "WM_USER" + std::string(17, ' ')}, {992, "WM_DDE_INITIATE" + std::string(9, ' ')},
      {70, "WM_WINDOWPOSCHANGING    "},         {4, "UNKNOWN: 4"},
      {0, "UNKNOWN: 0"},                        {65535, "UNKNOWN: 65535"},
      {1025, "UNKNOWN: 1025"},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgToStr(c.N), c.Expected) << c.N;
  int known = 0;
  // The counter is wider than Word, which would wrap from 65535 to 0 and keep the loop from
  // ending.
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    AnsiString s = MsgToStr(static_cast<Word>(n));
    if (s.rfind("UNKNOWN: ", 0) == 0) {
      EXPECT_EQ(s, "UNKNOWN: " + std::to_string(n));
      continue;
    }
    ++known;
    EXPECT_EQ(s.size(), 24u) << n;
    EXPECT_EQ(s.rfind("WM_", 0), 0u) << n;
  }
  // Adding or dropping a message name must change this count as well.
  EXPECT_EQ(known, 138);
}

TEST(KelvprocTables, StateCodes) {
  const struct {
    const char* Name;
    // A name has to match a table entry in full, ignoring case only: a stray space, a single
    // letter or a spelling other than the table's gives an empty code.
    const char* Code;
  } cases[] = {
      {"new york", "NY"},    {"NEW YORK", "NY"},       {"New York", "NY"},      {"Delaware", ""},
      {"Deleware", "DE"},    {"Kentucky", ""},         {"kentuky", "KY"},       {"Massachusetts", ""},
      {"Massachusettes", "MA"}, {"Virginia", ""},      {"Virgina", "VA"},       {"West Virginia", "WV"},
      {"?", "??"},           {"", ""},                 {"Texas ", ""},          {" Texas", ""},
      {"district of columbia", "DC"}, {"Wyoming", "WY"}, {"Alabama", "AL"},     {"Xanadu", ""},
      {"??", ""},            {"N", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StateAbrv(c.Name), c.Code) << '"' << c.Name << '"';

  const struct {
    Smallint N;
    const char* Code;
  } numbers[] = {{0, "??"}, {1, "AK"}, {2, "AL"}, {8, "DC"}, {9, "DE"}, {46, "VA"}, {47, "VT"}, {51, "WY"},
                 {52, "??"}, {-1, "??"}, {32767, "??"}};
  for (const auto& c : numbers) EXPECT_EQ(IntToState(c.N), c.Code) << c.N;
  // 51 distinct codes in strictly alphabetical order.
  std::set<std::string> seen;
  for (Smallint n = 1; n <= 51; ++n) {
    seen.insert(IntToState(n));
    if (n > 1) {
      EXPECT_LT(IntToState(n - 1), IntToState(n)) << n;
    }
  }
  EXPECT_EQ(seen.size(), 51u);
}

TEST(KelvprocTables, PaletteIndices) {
  const struct {
    TColor Color;
    Byte Index;
  } palette[] = {
      {0x000000, 0},  {0x000080, 1},  {0x008000, 2},  {0x008080, 3},  {0x800000, 4},  {0x800080, 5},
      {0x808000, 6},  {0x808080, 7},  {0xC0C0C0, 8},  {0x0000FF, 9},  {0x00FF00, 10}, {0x00FFFF, 11},
      {0xFF0000, 12}, {0xFF00FF, 13}, {0xFFFF00, 14}, {0xFFFFFF, 15}, {0xAAFFFF, 16},
  };
  for (const auto& c : palette) {
    EXPECT_EQ(ColorToByte(c.Color), c.Index) << std::hex << c.Color;
    EXPECT_EQ(ByteToColor(c.Index), c.Color) << int(c.Index);
  }
  // Colours are compared whole, not by their low 24 bits: masked that way, -1 would become
  // 0xFFFFFF and give 15. An unknown colour shares index 0 with black.
  for (TColor other : {0x123456, 0xFFAAFF, static_cast<TColor>(0x8000000F), -1}) EXPECT_EQ(ColorToByte(other), 0) << other;
  for (int index : {17, 100, 255}) EXPECT_EQ(ByteToColor(static_cast<Byte>(index)), 0) << index;
}

}  // namespace
