/*
 * Exports the sample order form as WMF, EMF and RTF and checks the bytes that come out. Each test
 * loads the form into a fresh TKFM, writes into its own scratch directory and reads the result
 * back as a string. The RTF test exports a WMF from the same document first, because that file
 * supplies the bytes the RTF has to carry. The last two tests pass the exports to command line
 * converters and count elements in the SVG they produce.
 */
#include <cstdlib>

#include "KfmTestSupport.h"
#include "samples/OrderForm.h"

using namespace kvKfm;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;

namespace {

// Joins two little-endian bytes and sign-extends the result, so FE FF gives -2. Callers that need
// the raw 16 bits mask with 0xFFFF. There is no bounds check: At + 1 must lie inside B, which is
// why the tests assert the size first.
int le16(const std::string& B, size_t At) {
  return static_cast<vcl::Smallint>(static_cast<Byte>(B[At]) | (static_cast<Byte>(B[At + 1]) << 8));
}

TEST(KfmMetafile, PlaceableAndEnhanced) {
  ScratchDir dir;
  TKFM d;
  OrderForm::Load(d);
  d.SaveAsMetafile(dir.File("p.wmf"), false);
  std::string w = ReadBytes(dir.File("p.wmf"));
  // 22 bytes of placeable header and 18 of WMF header, so passing means at least some record data
  // follows.
  ASSERT_GT(w.size(), 22u + 18u);
  EXPECT_EQ(w.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(le16(w, 10) - le16(w, 6), 800);
  EXPECT_EQ(le16(w, 12) - le16(w, 8), 1035);
  EXPECT_EQ(le16(w, 14), 96);
  int sum = 0;
  // XORs the ten words at offsets 0 to 18; the word at 20 must hold the result. The mask drops the
  // sign extension le16 adds.
  for (size_t i = 0; i < 20; i += 2) sum ^= le16(w, i) & 0xFFFF;
  EXPECT_EQ(sum, le16(w, 20) & 0xFFFF) << "placeable header checksum";
  EXPECT_TRUE(d.Bitmap->Empty()) << "exports leave the cache alone";

  d.SaveAsMetafile(dir.File("e.emf"), true);
  std::string e = ReadBytes(dir.File("e.emf"));
  ASSERT_GT(e.size(), 88u);
  EXPECT_EQ(le16(e, 0), 1);  // EMR_HEADER
  EXPECT_EQ(e.substr(40, 4), " EMF");
}

TEST(KfmMetafile, RTFEmbedsThePlaceableRecords) {
  ScratchDir dir;
  TKFM d;
  OrderForm::Load(d);
  d.SaveAsMetafile(dir.File("p.wmf"), false);
  d.SaveAsRTF(dir.File("p.rtf"));
  std::string wmf = ReadBytes(dir.File("p.wmf"));
  std::string rtf = ReadBytes(dir.File("p.rtf"));
  std::vector<std::string> lines;
  for (size_t at = 0; at < rtf.size();) {
    size_t end = rtf.find("\r\n", at);
    // This has to stop the test: with no match, end + 2 would wrap round to 1 and the loop would
    // never finish.
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    lines.push_back(rtf.substr(at, end - at));
    at = end + 2;
  }
  // Eleven head lines, at least one line of hex and the closing braces make thirteen.
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[0], "{\\rtf1");
  EXPECT_EQ(lines[7], "{\\pict");
  EXPECT_EQ(lines[8], "\\wmetafile8\\picw800\\pich1035 ");
  EXPECT_EQ(lines[9], "\\picscalex2645\\picscaley2645 ");
  EXPECT_EQ(lines[10], "\\picwgoal800\\pichgoal1035 ");
  EXPECT_EQ(lines.back(), "} } } } } } } }");
  std::string hex;
  for (size_t i = 11; i + 1 < lines.size(); ++i) {
    // The last hex line may be shorter, so it is exempt. The others hold 240 digits, which is 120
    // bytes.
    if (i + 2 < lines.size()) {
      EXPECT_EQ(lines[i].size(), 240u) << "line " << i + 1;
    }
    hex += lines[i];
  }
  // The RTF carries the metafile without its 22-byte placeable header, two digits to a byte.
  ASSERT_EQ(hex.size(), 2 * (wmf.size() - 22));
  static const char digits[] = "0123456789ABCDEF";
  std::string want;
  for (size_t i = 22; i < wmf.size(); ++i) {
    want += digits[static_cast<Byte>(wmf[i]) >> 4];
    want += digits[static_cast<Byte>(wmf[i]) & 15];
  }
  EXPECT_EQ(hex, want);
}

// An outside reader takes the placeable file: the page's shapes come out as SVG elements.
TEST(KfmMetafile, OutsideReaderAcceptsTheWMF) {
  if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg is not installed";
  ScratchDir dir;
  TKFM d;
  OrderForm::Load(d);
  d.SaveAsMetafile(dir.File("p.wmf"), false);
  std::string cmd = "wmf2svg -o '" + dir.File("p.svg") + "' '" + dir.File("p.wmf") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string svg = ReadBytes(dir.File("p.svg"));
  auto count = [&](const char* Tag) {
    size_t n = 0;
    for (size_t at = svg.find(Tag); at != std::string::npos; at = svg.find(Tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<ellipse"), 2u);
  EXPECT_GE(count("<line"), 14u);
  EXPECT_GT(count("<text"), 100u);
}

TEST(KfmMetafile, OutsideReaderAcceptsTheEMF) {
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) GTEST_SKIP() << "emf2svg-conv is not installed";
  ScratchDir dir;
  TKFM d;
  OrderForm::Load(d);
  d.SaveAsMetafile(dir.File("p.emf"), true);
  std::string cmd = "emf2svg-conv -i '" + dir.File("p.emf") + "' -o '" + dir.File("p.svg") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string svg = ReadBytes(dir.File("p.svg"));
  size_t texts = 0, ellipses = 0;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++texts;
  for (size_t at = svg.find("<ellipse"); at != std::string::npos; at = svg.find("<ellipse", at + 1)) ++ellipses;
  EXPECT_EQ(ellipses, 2u);
  size_t textObjects = 0;
  // The expected number comes from the document itself, so it follows the sample when texts are
  // added or removed.
  for (Longint i = 0; i < d.ObjCount(); ++i) textObjects += d.GetObj(i).Kind() == kfText;
  EXPECT_EQ(texts, textObjects);  // fields are not drawn
  EXPECT_NE(svg.find("ORDER FORM"), std::string::npos);
}

}  // namespace
