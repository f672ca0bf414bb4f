// The colour names of later palettes (the extra classic four, the later system colours, the web
// colours) read and write by name and resolve to their RGB values; the font's quality and
// orientation are properties with names too.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"

using namespace vcl;

namespace {

TEST(LaterColorNames, ReadAndWriteByNameAndResolveToTheirRgb) {
  struct Case {
    const char* Name;
    TColor Rgb;  // 00BBGGRR after ColorToRGB
  } cases[] = {
      {"clMoneyGreen", 0xC0DCC0},
      {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},
      {"clHotLight", 0x800000},
      {"clMenuBar", 0xC0C0C0},
      {"clMenuHighlight", 0x800000},
      {"clGradientActiveCaption", 0xD08410},
      {"clGradientInactiveCaption", 0xB5B5B5},
      {"clWebAliceBlue", 0xFFF8F0},
      {"clWebDarkSlategray", 0x4F4F2F},
      {"clWebLightGoldenrodYellow", 0xD2FAFA},
      {"clWebTomato", 0x4763FF},
      {"clWebYellowGreen", 0x32CD9A},
      {"clWebCornflowerBlue", 0xED9564},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TColor color = 0;
    ASSERT_TRUE(IdentToColor(c.Name, color));
    EXPECT_EQ(ColorToRGB(color), c.Rgb);
    AnsiString back;
    ASSERT_TRUE(ColorToIdent(color, back));
    EXPECT_EQ(back, c.Name);
    EXPECT_EQ(StringToColor(ColorToString(color)), color);
  }
  // The system ones stay system colours, so a scheme change reaches them.
  TColor menuBar = 0;
  ASSERT_TRUE(IdentToColor("clMenuBar", menuBar));
  TColor old = SetSysColor(COLOR_MENUBAR, 0x123456);
  EXPECT_EQ(ColorToRGB(menuBar), 0x123456);
  SetSysColor(COLOR_MENUBAR, old);
}

TEST(LaterColorNames, AWebNameOfAClassicColourReadsAndWritesAsTheClassicName) {
  TColor c = 0;
  ASSERT_TRUE(IdentToColor("clWebNavy", c));
  EXPECT_EQ(c, clNavy);
  EXPECT_EQ(ColorToString(c), "clNavy");
}

TEST(LaterFontProperties, QualityAndOrientationAreNamedProperties) {
  TFont f;
  SetPropText(&f, "Quality", "fqClearTypeNatural");
  EXPECT_EQ(f.Quality(), fqClearTypeNatural);
  EXPECT_EQ(GetPropText(&f, "Quality"), "fqClearTypeNatural");
  SetPropText(&f, "Orientation", "900");
  EXPECT_EQ(f.Escapement(), 900);
  const TPropInfo* q = GetPropInfo(&f, "Quality");
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(IsStoredProp(&f, *q));
  f.SetQuality(fqDefault);
  EXPECT_FALSE(IsStoredProp(&f, *q));
}

}  // namespace
