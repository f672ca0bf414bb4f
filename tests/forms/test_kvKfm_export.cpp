/*
 * Checks two exports of a form document: the RTF lines that wrap the records of a metafile, and
 * the bitmap file. For RTF, a hand-built placeable header supplies the bounds and units per inch,
 * and the produced lines are compared one by one. For the bitmap, a page is saved once without a
 * cached rendering and once after ScaleDraw has made one, and the files are loaded back to compare
 * sizes.
 */
#include "KfmTestSupport.h"

#include "samples/OrderForm.h"

using namespace kvKfm;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;

namespace {

std::vector<Byte> placeable(int Left, int Top, int Right, int Bottom, int Inch) {
  std::vector<Byte> h(PlaceableHeaderSize, 0);
  // Words are stored low byte first; a negative value keeps its low 16 bits, so it reads back as a
  // signed word. Fields not set here stay zero.
  auto put = [&h](size_t At, int V) {
    h[At] = static_cast<Byte>(V & 0xFF);
    h[At + 1] = static_cast<Byte>((V >> 8) & 0xFF);
  };
  h[0] = 0xD7; h[1] = 0xCD; h[2] = 0xC6; h[3] = 0x9A;
  put(6, Left);
  put(8, Top);
  put(10, Right);
  put(12, Bottom);
  put(14, Inch);
  return h;
}

std::vector<AnsiString> rtf(const std::vector<Byte>& Header, const std::vector<Byte>& Records) {
  vcl::TStringList l;
  RTFPictureLines(Header.empty() ? nullptr : Header.data(), Records.data(), Records.size(), l);
  std::vector<AnsiString> r;
  for (vcl::Integer i = 0; i < l.Count(); ++i) r.push_back(l.Strings(i));
  return r;
}

TEST(KfmExport, RTFFrameAndPictureSizes) {
  std::vector<Byte> recs(250);
  for (size_t i = 0; i < recs.size(); ++i) recs[i] = static_cast<Byte>(i * 7);
  auto lines = rtf(placeable(0, 0, 800, 1035, 96), recs);
  const std::vector<AnsiString> head = {
      "{\\rtf1",
      "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}",
      "\\pard\\plain \\nowidctlpar\\adjustright \\fs20\\cgrid {\\lang1024",
      "{\\shp{\\*\\shpinst\\shpleft288\\shptop288\\shpright12288\\shpbottom15808\\shpfhdr0",
      "\\shpbxpage\\shpbypage\\shpwr1\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1026{\\sp{",
      "\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}",
      "{\\sp{\\sn pib}{\\sv",
      "{\\pict",
      "\\wmetafile8\\picw800\\pich1035 ",
      "\\picscalex2645\\picscaley2645 ",
      "\\picwgoal800\\pichgoal1035 ",
  };
  // 250 bytes make 500 hex digits at 240 to a line, so three lines of 240, 240 and 20 digits
  // follow the fixed part, and then the closing braces.
  ASSERT_EQ(lines.size(), head.size() + 3 + 1);
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
  EXPECT_EQ(lines[11].size(), 240u);
  EXPECT_EQ(lines[12].size(), 240u);
  EXPECT_EQ(lines[13].size(), 20u);
  EXPECT_EQ(lines[11].substr(0, 8), "00070E15");
  EXPECT_EQ(lines[13].substr(18), "CF");  // byte 249: 249 * 7 mod 256 = 0xCF
  EXPECT_EQ(lines.back(), "} } } } } } } }");
}

// With Inch 5000 the scale is 254000 / 5000 = 50, the divisor is (100 / 50) * 5000 = 10000, and
// the goals are 144000 / 10000 = 14 and 72000 / 10000 = 7. With 96 the scale is 2645 and 100 /
// 2645 is 0, so the goal keeps the size.
TEST(KfmExport, RTFScaleArithmetic) {
  struct Case {
    int L, T, R, B, Inch;
    AnsiString Size, Scale, Goal;
  };
  // 254000 div Inch, then goal := size * 1440 div ((100 div scale) * Inch), where any zero
  // divisor leaves the value as it was.
  const Case cases[] = {
      {0, 0, 800, 1035, 96, "\\picw800\\pich1035 ", "\\picscalex2645\\picscaley2645 ", "\\picwgoal800\\pichgoal1035 "},
      {10, 20, 5, 8, 96, "\\picw-5\\pich-12 ", "\\picscalex2645\\picscaley2645 ", "\\picwgoal-5\\pichgoal-12 "},
      {0, 0, 100, 50, 0, "\\picw100\\pich50 ", "\\picscalex0\\picscaley0 ", "\\picwgoal100\\pichgoal50 "},
      {0, 0, 100, 50, 5000, "\\picw100\\pich50 ", "\\picscalex50\\picscaley50 ", "\\picwgoal14\\pichgoal7 "},
      {0, 0, 100, 50, 3000, "\\picw100\\pich50 ", "\\picscalex84\\picscaley84 ", "\\picwgoal48\\pichgoal24 "},
  };
  for (const auto& c : cases) {
    auto lines = rtf(placeable(c.L, c.T, c.R, c.B, c.Inch), {});
    // Without records there are no hex lines: just the eleven fixed lines and the closing one.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[8], "\\wmetafile8" + c.Size);
    EXPECT_EQ(lines[9], c.Scale) << c.Inch;
    EXPECT_EQ(lines[10], c.Goal) << c.Inch;
  }
}

TEST(KfmExport, BitmapOfTheCachedOrTheFullPage) {
  ScratchDir dir;
  TKFM d;
  OrderForm::Load(d);
  ASSERT_FALSE(d.Empty());
  d.SaveAsBitmap(dir.File("page.bmp"));
  // The full page was rendered for the file alone; saving must not leave it behind as the cached
  // rendering.
  EXPECT_TRUE(d.Bitmap->Empty());
  vcl::TBitmap b;
  b.LoadFromFile(dir.File("page.bmp"));
  EXPECT_EQ(b.Width(), d.Header.PageWidth());
  EXPECT_EQ(b.Height(), d.Header.PageHeight());
  EXPECT_EQ(ReadBytes(dir.File("page.bmp")).substr(0, 2), "BM");

  // A cached rendering is written as it is, at its own size, and stays.
  d.ScaleDraw(vcl::Rect(0, 0, 200, 100));
  d.SaveAsBitmap(dir.File("small.bmp"));
  EXPECT_EQ(d.Bitmap->Width(), 200);
  vcl::TBitmap s;
  s.LoadFromFile(dir.File("small.bmp"));
  EXPECT_EQ(s.Width(), 200);
  EXPECT_EQ(s.Height(), 100);
}

}  // namespace
