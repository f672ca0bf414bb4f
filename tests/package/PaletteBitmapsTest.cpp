// The palette icons: one 24 x 24, 4-bit, uncompressed BMP per component with an icon.
#include <gtest/gtest.h>

#include <set>

#include "package/PaletteBitmaps.h"

using namespace vcl;

TEST(PaletteBitmaps, OneSixteenColourIconPerComponent) {
  const std::vector<AnsiString> expected = {
      "TKVANIMIMAGE", "TKVDBSUPEREDIT", "TKVDYNCOMP",   "TKVFLYOVERBUTTON", "TKVFORMGROW",
      "TKVGRAPH",     "TKVHELP",        "TKVKFMIMAGE",  "TKVLABEL",         "TKVLISTBOX",
      "TKVLISTHEADER", "TKVMETER",      "TKVPAGEBOX",   "TKVSUPERCHECK",    "TKVSUPERCOMBO",
      "TKVSUPEREDIT", "TKVTABSET",      "TKVTIP",       "TKVWAVEPLAYER"};
  EXPECT_EQ(PaletteBitmaps::Names(), expected);
  std::set<std::vector<Byte>> distinct;
  for (const AnsiString& name : expected) {
    std::vector<Byte> bmp = PaletteBitmaps::FindResource(name);
    ASSERT_GT(bmp.size(), 54u) << name;
    auto u32 = [&](size_t at) { return bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16) | (bmp[at + 3] << 24); };
    EXPECT_EQ(u32(18), 24) << name;              // width
    EXPECT_EQ(u32(22), 24) << name;              // height
    EXPECT_EQ(bmp[28] | (bmp[29] << 8), 4) << name;  // bits per pixel
    EXPECT_EQ(u32(30), 0) << name;               // uncompressed
    TBitmap back;
    back.LoadFromMemory(bmp.data(), bmp.size());
    // A pictogram, not a blank tile: several colours.
    std::set<TColor> colours;
    for (Integer y = 0; y < 24; ++y)
      for (Integer x = 0; x < 24; ++x) colours.insert(back.GetPixel(x, y));
    EXPECT_GE(colours.size(), 3u) << name;
    distinct.insert(bmp);
  }
  EXPECT_EQ(distinct.size(), expected.size());
  // Looked up by class name in upper case, whatever case is asked for; none for the three without.
  EXPECT_NE(PaletteBitmaps::Find("TkvGraph"), nullptr);
  for (const char* none : {"TKVSCROLLBOX", "TKVDRAGIMAGE", "TKVCOMBOBOX", ""})
    EXPECT_EQ(PaletteBitmaps::Find(none), nullptr) << none;
}
