/*
 * Pins the byte layout of the form file records: objects, the document header and field layout
 * entries. Values go in through the setters and the raw Bytes are inspected, so a moved or widened
 * field shows up even when setter and getter still agree with each other. The remaining tests
 * cover rules that depend on stored values: version checks, page sizes by paper number, and
 * accepted tags. A change to an offset here means that existing files no longer read correctly.
 */
#include <gtest/gtest.h>

#include "forms/kvKfmrec.h"

using namespace kvKfmrec;

namespace {

// Writes a distinctive value through an accessor and reports where it landed.
struct OffsetCase {
  const char* Name;
  // The kind decides what the later bytes mean: byte 17 begins the font height in a text but is
  // the format in a field.
  TDrawType Kind;
  // A plain function pointer is enough because none of the lambdas captures anything.
  void (*Set)(TKFMRec&);
  size_t Offset;
  int Width;  // bytes written
};

TEST(KfmRec, AccessorsWriteLittleEndianAtTheirOffsets) {
  const OffsetCase cases[] = {
      {"X", kfFrame, [](TKFMRec& r) { r.SetX(-2); }, 1, 2},
      {"Y", kfFrame, [](TKFMRec& r) { r.SetY(0x1234); }, 3, 2},
      {"ObjWidth", kfFrame, [](TKFMRec& r) { r.SetObjWidth(0xBEEF); }, 5, 2},
      {"ObjHeight", kfFrame, [](TKFMRec& r) { r.SetObjHeight(0x0102); }, 7, 2},
      {"TextIndex", kfText, [](TKFMRec& r) { r.SetTextIndex(0xA1B2); }, 9, 2},
      {"FontIndex", kfText, [](TKFMRec& r) { r.SetFontIndex(0x0C0D); }, 11, 2},
      {"FontStyle", kfText, [](TKFMRec& r) { r.SetFontStyle(0x0F); }, 13, 1},
      {"FontSize", kfText, [](TKFMRec& r) { r.SetFontSize(12); }, 14, 1},
      {"FontColor", kfText, [](TKFMRec& r) { r.SetFontColor(16); }, 15, 1},
      {"Rotation", kfText, [](TKFMRec& r) { r.SetRotation(2); }, 16, 1},
      {"text FontHeight", kfText, [](TKFMRec& r) { r.SetFontHeight(-3); }, 17, 2},
      {"field Format", kfField, [](TKFMRec& r) { r.SetFormat(ffCustom8); }, 17, 1},
      {"field FontHeight", kfField, [](TKFMRec& r) { r.SetFontHeight(0x0203); }, 18, 2},
      {"FieldAttr", kfField, [](TKFMRec& r) { r.SetFieldAttr(40); }, 20, 1},
      {"LineStyle", kfFrame, [](TKFMRec& r) { r.SetLineStyle(5); }, 9, 1},
      {"FillStyle", kfFrame, [](TKFMRec& r) { r.SetFillStyle(fsHash); }, 10, 1},
      {"FillColor", kfFrame, [](TKFMRec& r) { r.SetFillColor(9); }, 11, 1},
      {"frame LineColor", kfFrame, [](TKFMRec& r) { r.SetLineColor(7); }, 12, 1},
      {"frame LineWidth", kfEllipse, [](TKFMRec& r) { r.SetLineWidth(3); }, 13, 1},
      {"Radius", kfRoundRect, [](TKFMRec& r) { r.SetRadius(-300); }, 14, 2},
      {"LineType", kfLine, [](TKFMRec& r) { r.SetLineType(ltDiagR); }, 10, 1},
      {"line LineColor", kfLine, [](TKFMRec& r) { r.SetLineColor(7); }, 11, 1},
      {"line LineWidth", kfLine, [](TKFMRec& r) { r.SetLineWidth(3); }, 12, 1},
  };
  for (const auto& c : cases) {
    TKFMRec r;
    r.SetKind(c.Kind);
    // Taken after SetKind, so the kind byte does not count as a stray write by the setter under
    // test.
    TKFMRec before = r;
    c.Set(r);
    for (size_t i = 0; i < TKFMRec::Size; ++i) {
      bool inside = i >= c.Offset && i < c.Offset + static_cast<size_t>(c.Width);
      if (!inside) {
        EXPECT_EQ(r.Bytes[i], before.Bytes[i]) << c.Name << " touched byte " << i;
      }
    }
    bool wrote = false;
    // Passes when any byte of the slot is nonzero, so a new row needs a nonzero value. Byte order
    // is checked separately below.
    for (int i = 0; i < c.Width; ++i) wrote |= r.Bytes[c.Offset + static_cast<size_t>(i)] != 0;
    EXPECT_TRUE(wrote) << c.Name;
  }
  TKFMRec r;
  r.SetX(-2);
  r.SetObjWidth(0xBEEF);
  // -2 is 0xFFFE, so FE comes first at offset 1 and FF follows. In the same way 0xBEEF is stored
  // as EF, BE.
  EXPECT_EQ(r.Bytes[1], 0xFE);
  EXPECT_EQ(r.Bytes[2], 0xFF);
  EXPECT_EQ(r.Bytes[5], 0xEF);
  EXPECT_EQ(r.Bytes[6], 0xBE);
  EXPECT_EQ(r.X(), -2);
}

TEST(KfmRec, HeaderFieldsAndVersionRules) {
  TKFMHeader h;
  h.SetCount(-1);
  h.SetPageWidth(800);
  h.SetPageHeight(1035);
  h.SetOrientation(orLandScape);
  EXPECT_EQ(h.Bytes[0], 0xFF);
  EXPECT_EQ(h.Bytes[1], 0xFF);
  // 800 is 0x0320, stored as 20 then 03. The shift binds tighter than the or, so no brackets are
  // needed.
  EXPECT_EQ(h.Bytes[5] | h.Bytes[6] << 8, 800);
  EXPECT_EQ(h.Bytes[7] | h.Bytes[8] << 8, 1035);
  EXPECT_EQ(h.Bytes[11], 1);

  struct V {
    int Major, Minor;
    bool Old, Outdated;
  };
  // The two answers are independent. 1.5 is outdated without having the old layout, while the
  // higher 2.0 has it, so OldLayout is not a simple "older than" test. Outdated ends at 2.6, and
  // 3.0 passes despite its minor number of 0.
  const V versions[] = {{0, 0, true, true}, {2, 0, true, true}, {1, 5, false, true}, {2, 5, false, true},
                        {2, 6, false, false}, {3, 0, false, false}, {3, 5, false, false}};
  for (auto v : versions) {
    h.SetVerMajor(static_cast<Byte>(v.Major));
    h.SetVerMinor(static_cast<Byte>(v.Minor));
    EXPECT_EQ(h.OldLayout(), v.Old) << v.Major << "." << v.Minor;
    EXPECT_EQ(h.Outdated(), v.Outdated) << v.Major << "." << v.Minor;
  }
}

TEST(KfmRec, PaperTable) {
  struct P {
    int Paper;
    Word W, H;
  };
  // The plain numbers 5, 9 and 255 have no size of their own here and get the letter size, 800 by
  // 1035.
  const P table[] = {{psLegal, 800, 1320}, {psLetter, 800, 1035}, {psA3, 1100, 1556}, {psA4, 778, 1095},
                     {psA5, 551, 778},     {5, 800, 1035},        {9, 800, 1035},      {255, 800, 1035}};
  for (auto p : table) {
    EXPECT_EQ(PaperPageSize(p.Paper).Width, p.W) << p.Paper;
    EXPECT_EQ(PaperPageSize(p.Paper).Height, p.H) << p.Paper;
  }
}

TEST(KfmRec, FieldLayoutShortStringsAreCutAndPadded) {
  TKFLRec k;
  k.SetFldName("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
  k.SetFontName("An Unusually Long Font Name Here");
  // The length byte is at 5 with its characters from 6 to 25; the font name's length is at 26 with
  // characters from 27.
  EXPECT_EQ(k.Bytes[5], 20);
  EXPECT_EQ(k.FldName(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(k.Bytes[26], 20);
  EXPECT_EQ(k.FontName(), "An Unusually Long Fo");
  // The font name is cut to 20 characters although its slot holds 32, so 27 + 20 = 47 up to 58
  // must be zero.
  for (size_t i = 47; i < 59; ++i) EXPECT_EQ(k.Bytes[i], 0) << i;

  // A length byte beyond the slot reads the slot and no further.
  k.Bytes[5] = 200;
  EXPECT_EQ(k.FldName().size(), 20u);
  k.Bytes[26] = 255;
  // Reading is bounded by the slot of 32, not by the 20 characters the setter writes.
  EXPECT_EQ(k.FontName().size(), 32u);

  struct T {
    int Tag;
    bool Ok;
  };
  // 26 and 29 are accepted while their outer neighbours 25 and 30 are not, which checks both ends
  // of the range.
  for (T t : {T{25, false}, T{26, true}, T{29, true}, T{30, false}, T{0, false}}) {
    k.SetRecTag(static_cast<Byte>(t.Tag));
    EXPECT_EQ(k.TagAccepted(), t.Ok) << t.Tag;
  }
}

}  // namespace
