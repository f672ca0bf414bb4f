// Metafiles: recording through a canvas, the two file forms, playing back, and outside readers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>

#include "platform/graphics/Metafile.h"
#include "platform/graphics/MetafileBytes.h"

using namespace vcl;
using namespace vcl::detail;

namespace {

constexpr Integer kW = 200, kH = 150;

// A bitmap with a recognisable pattern for the bitmap records.
TBitmap& Checker() {
  static TBitmap b(8, 6);
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 8; ++x) b.SetPixel(x, y, ((x / 2 + y / 2) & 1) ? clRed : clNavy);
  return b;
}

// One drawing routine with every kind of record a canvas produces.
void Scene(TCanvas* C, bool WithRops = true) {
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect{0, 0, kW, kH});
  C->Pen()->SetColor(clBlack);
  C->MoveTo(5, 5);
  C->LineTo(60, 5);
  C->Pen()->SetWidth(3);
  C->Pen()->SetColor(clBlue);
  C->LineTo(60, 40);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psDash);
  C->Pen()->SetColor(clGreen);
  C->MoveTo(5, 45);
  C->LineTo(90, 45);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clYellow);
  C->Rectangle(70, 5, 110, 30);
  C->Brush()->SetColor(clAqua);
  C->RoundRect(115, 5, 160, 30, 10, 10);
  C->Brush()->SetColor(clLime);
  C->Ellipse(165, 5, 195, 35);
  C->Brush()->SetStyle(bsClear);
  C->Arc(5, 50, 45, 90, 45, 70, 5, 70);
  C->Brush()->SetColor(clFuchsia);
  C->Pie(50, 50, 90, 90, 90, 70, 70, 50);
  C->Brush()->SetColor(clSilver);
  C->Chord(95, 50, 135, 90, 135, 70, 95, 70);
  C->Brush()->SetStyle(bsCross);
  C->Brush()->SetColor(clMaroon);
  C->Polygon(std::vector<TPoint>{{140, 50}, {195, 60}, {170, 90}});
  C->Brush()->SetStyle(bsSolid);
  C->Pen()->SetColor(clRed);
  C->Polyline(std::vector<TPoint>{{5, 95}, {25, 110}, {45, 95}, {65, 110}});
  for (Integer i = 0; i < 10; ++i) C->SetPixels(70 + i * 2, 100, clPurple);
  C->Brush()->SetColor(clRed);
  C->FrameRect(TRect{150, 95, 195, 110});
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-14);
  C->Font()->SetColor(clNavy);
  C->Brush()->SetColor(clYellow);
  C->TextOut(5, 115, "Opaque");
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clTeal);
  C->Font()->SetStyle(TFontStyles() << fsBold);
  C->TextOut(70, 115, "Clear");
  C->Font()->SetStyle(TFontStyles());
  C->Font()->SetEscapement(900);
  C->TextOut(185, 145, "Up");
  C->Font()->SetEscapement(0);
  C->StretchDraw(TRect{120, 115, 152, 139}, &Checker());
  if (WithRops) {
    C->SetCopyMode(cmSrcInvert);
    C->StretchDraw(TRect{155, 115, 171, 127}, &Checker());
    C->SetCopyMode(cmSrcCopy);
  }
}

TMetafile Record(Integer W = kW, Integer H = kH, bool WithRops = true) {
  TMetafile m;
  m.SetWidth(W);
  m.SetHeight(H);
  {
    TMetafileCanvas c(&m, nullptr);
    Scene(&c, WithRops);
  }
  return m;
}

// Pixels that differ between two bitmaps of the same size (outside the Skip rectangles).
Integer Differences(const TBitmap& A, const TBitmap& B, Integer Tolerance = 0, std::vector<TRect> Skip = {}) {
  Integer n = 0;
  for (Integer y = 0; y < A.Height(); ++y)
    for (Integer x = 0; x < A.Width(); ++x) {
      if (std::any_of(Skip.begin(), Skip.end(), [&](const TRect& r) { return PtInRect(r, TPoint{x, y}); }))
        continue;
      TColor a = A.GetPixel(x, y), b = B.GetPixel(x, y);
      Integer d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                            std::abs(GetBValue(a) - GetBValue(b))});
      if (d > Tolerance) ++n;
    }
  return n;
}

// Pixels of either bitmap with no pixel of a close colour in the other within Radius pixels: what
// remains when two renderers put edges half a pixel apart.
Integer Mismatches(const TBitmap& A, const TBitmap& B, Integer Tolerance, Integer Radius,
                   const std::function<bool(Integer, Integer)>& Skip) {
  auto close = [&](TColor a, TColor b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= Tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= Tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= Tolerance;
  };
  auto oneWay = [&](const TBitmap& P, const TBitmap& Q) {
    Integer n = 0;
    for (Integer y = 0; y < P.Height(); ++y)
      for (Integer x = 0; x < P.Width(); ++x) {
        if (Skip(x, y)) continue;
        bool found = false;
        for (Integer dy = -Radius; dy <= Radius && !found; ++dy)
          for (Integer dx = -Radius; dx <= Radius && !found; ++dx) {
            TColor q = Q.GetPixel(x + dx, y + dy);
            found = q != CLR_INVALID && close(P.GetPixel(x, y), q);
          }
        n += !found;
      }
    return n;
  };
  return oneWay(A, B) + oneWay(B, A);
}

std::vector<Byte> ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(f), {});
}

// Files of this run go to one folder, removed when the tests end.
struct TempDir {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("kv_meta_" + std::to_string(::getpid()));
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

std::string TempPath(const std::string& Name) {
  static TempDir temp;
  std::filesystem::create_directories(temp.Dir);
  return (temp.Dir / Name).string();
}

bool HaveTool(const char* Name) { return std::system((std::string("command -v ") + Name + " >/dev/null 2>&1").c_str()) == 0; }

std::string RunCapture(const std::string& Cmd) {
  std::string out;
  FILE* p = ::popen((Cmd + " 2>&1").c_str(), "r");
  if (!p) return "popen failed";
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = ::pclose(p);
  if (rc != 0) out += "\n(exit status " + std::to_string(rc) + ")";
  return out;
}

}  // namespace

TEST(Metafile, PlayedRecordingMatchesDirectDrawing) {
  TBitmap direct(kW, kH);
  Scene(direct.Canvas());
  TMetafile m = Record();
  struct Case {
    const char* Name;
    bool Enhanced;
    bool ThroughFile;
  } cases[] = {{"recorded", true, false}, {"emf", true, true}, {"wmf", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile src;
    src.Assign(&m);
    src.SetEnhanced(c.Enhanced);
    TMetafile played;
    if (c.ThroughFile) {
      auto bytes = src.SaveToBytes();
      played.LoadFromMemory(bytes.data(), bytes.size());
      EXPECT_EQ(played.Enhanced(), c.Enhanced);
    } else {
      played.Assign(&src);
    }
    TBitmap out(kW, kH);
    out.Canvas()->Draw(0, 0, &played);
    EXPECT_EQ(Differences(direct, out), 0);
  }
}

TEST(Metafile, SavedFormsCarryTheirHeaders) {
  TMetafile m = Record();
  m.SetInch(96);
  m.SetEnhanced(false);
  auto w = m.SaveToBytes();
  ASSERT_GT(w.size(), 22u + 18u);
  EXPECT_EQ(Rd32(w.data()), 0x9AC6CDD7u);
  EXPECT_EQ((TRect{Rs16(&w[6]), Rs16(&w[8]), Rs16(&w[10]), Rs16(&w[12])}), (TRect{0, 0, kW, kH}));
  EXPECT_EQ(Rd16(&w[14]), 96);
  Word sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= Rd16(&w[size_t(i) * 2]);
  EXPECT_EQ(Rd16(&w[20]), sum);
  // The standard header's size in words covers everything after the placeable header, which
  // ends with the three-word end record.
  EXPECT_EQ(Rd32(&w[22 + 6]) * 2, w.size() - 22);
  EXPECT_EQ(Rd32(&w[w.size() - 6]), 3u);
  EXPECT_EQ(Rd16(&w[w.size() - 2]), 0);

  m.SetEnhanced(true);
  auto e = m.SaveToBytes();
  EXPECT_EQ(Rd32(e.data()), 1u);
  EXPECT_EQ(Rd32(&e[40]), 0x464D4520u);
  EXPECT_EQ(Rd32(&e[48]), e.size());
  EXPECT_EQ((TRect{Rs32(&e[24]), Rs32(&e[28]), Rs32(&e[32]), Rs32(&e[36])}), (TRect{0, 0, m.MMWidth(), m.MMHeight()}));
  EXPECT_EQ(Rs32(&e[72]) * 254, Rs32(&e[80]) * 960);  // reference device of 96 pixels per inch
  EXPECT_EQ(Rd32(&e[e.size() - 20]), 14u);             // EMR_EOF closes it
  EXPECT_EQ(Rd32(&e[e.size() - 4]), 20u);
}

TEST(Metafile, SizesAndUnits) {
  struct Case {
    Integer Width, Inch;
    Integer BoxRight;  // in the placeable header
  } cases[] = {{200, 96, 200}, {200, 1440, 3000}, {96, 0, 96}, {1, 2540, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Inch);
    TMetafile m = Record(c.Width, 50, false);
    EXPECT_EQ(m.Width(), c.Width);
    EXPECT_EQ(m.MMWidth(), Integer(std::lround(c.Width * 2540.0 / 96)));
    m.SetInch(c.Inch);
    m.SetEnhanced(false);
    auto w = m.SaveToBytes();
    EXPECT_EQ(Rs16(&w[10]), c.BoxRight);
    TMetafile back;
    back.LoadFromMemory(w.data(), w.size());
    EXPECT_FALSE(back.Enhanced());
    EXPECT_EQ(back.Inch(), c.Inch ? c.Inch : 96);
    EXPECT_NEAR(back.Width(), c.Width, 96.0 / (c.Inch ? c.Inch : 96) + 0.5);
  }
  // A recording without a size runs from the origin to what was drawn.
  TMetafile free;
  {
    TMetafileCanvas c(&free, nullptr);
    c.Rectangle(10, 20, 110, 70);
  }
  EXPECT_FALSE(free.Empty());
  EXPECT_EQ(free.Width(), 110);
  EXPECT_EQ(free.Height(), 70);
}

TEST(Metafile, StretchDrawScalesThePicture) {
  TMetafile m;
  m.SetWidth(40);
  m.SetHeight(20);
  {
    TMetafileCanvas c(&m, nullptr);
    c.Brush()->SetColor(clRed);
    c.Pen()->SetStyle(psClear);
    c.FillRect(TRect{10, 5, 20, 10});
  }
  for (bool enhanced : {true, false}) {
    m.SetEnhanced(enhanced);
    TMetafile back;
    auto bytes = m.SaveToBytes();
    back.LoadFromMemory(bytes.data(), bytes.size());
    TBitmap out(100, 60);
    out.Canvas()->StretchDraw(TRect{10, 10, 90, 50}, &back);
    // The red block lands at twice its size, offset by the target's corner.
    TBitmap want(100, 60);
    want.Canvas()->Brush()->SetColor(clRed);
    want.Canvas()->FillRect(TRect{30, 20, 50, 30});
    EXPECT_EQ(Differences(out, want), 0) << (enhanced ? "emf" : "wmf");
  }
}

TEST(Metafile, RecordsObjectsOnlyWhenTheyChange) {
  TMetafile m;
  {
    TMetafileCanvas c(&m, nullptr);
    c.Rectangle(0, 0, 10, 10);
    c.Rectangle(10, 0, 20, 10);  // same pen and brush: nothing new selected
    c.Pen()->SetColor(clRed);
    c.Rectangle(20, 0, 30, 10);
  }
  Integer pens = 0, deletes = 0, rects = 0;
  for (const auto& r : m.Picture().Records) {
    pens += r.Op == TMetaOp::CreatePen;
    deletes += r.Op == TMetaOp::DeleteObject;
    rects += r.Op == TMetaOp::Rectangle;
  }
  EXPECT_EQ(rects, 3);
  EXPECT_EQ(pens, 2);
  EXPECT_EQ(deletes, 1);  // the black pen, once the red one replaced it
}

TEST(Metafile, BadInputRaisesAndKeepsThePicture) {
  TMetafile good = Record(60, 40, false);
  good.SetEnhanced(false);
  auto wmf = good.SaveToBytes();
  good.SetEnhanced(true);
  auto emf = good.SaveToBytes();

  auto cut = [](std::vector<Byte> v, size_t n) {
    v.resize(n);
    return v;
  };
  auto patch32 = [](std::vector<Byte> v, size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = Byte(x >> (8 * i));
    return v;
  };
  // Where the first record of a kind starts (after the placeable and standard headers of a WMF,
  // after the header record of an EMF).
  auto wmfRecord = [&](Word Fn) {
    for (size_t at = 22 + 18; at + 6 <= wmf.size(); at += size_t(Rd32(&wmf[at])) * 2)
      if (Rd16(&wmf[at + 4]) == Fn) return at;
    ADD_FAILURE() << "no WMF record " << Fn;
    return size_t(0);
  };
  auto emfRecord = [&](std::uint32_t Type) {
    for (size_t at = Rd32(&emf[4]); at + 8 <= emf.size(); at += Rd32(&emf[at + 4]))
      if (Rd32(&emf[at]) == Type) return at;
    ADD_FAILURE() << "no EMF record " << Type;
    return size_t(0);
  };
  size_t wmfDib = wmfRecord(0x0F43) + 6 + 22;                       // the bitmap of the stretch record
  size_t emfBits = emfRecord(81);                                   // EMR_STRETCHDIBITS
  size_t emfDib = emfBits + Rd32(&emf[emfBits + 48]);
  auto patch16 = [](std::vector<Byte> v, size_t at, Word x) {
    v[at] = Byte(x), v[at + 1] = Byte(x >> 8);
    return v;
  };
  struct Case {
    const char* Name;
    std::vector<Byte> Data;
  } cases[] = {
      {"wmf bitmap taller than its rows", patch32(wmf, wmfDib + 8, 30000)},
      {"wmf bitmap of negative width", patch32(wmf, wmfDib + 4, 0xFFFFFFF0u)},
      {"wmf bitmap header of unknown size", patch32(wmf, wmfDib, 7)},
      {"wmf polygon with more points than its record", patch16(wmf, wmfRecord(0x0324) + 6, 0x7FFF)},
      {"wmf text longer than its record", patch16(wmf, wmfRecord(0x0A32) + 6 + 4, 0x7FFF)},
      {"emf bitmap taller than its rows", patch32(emf, emfDib + 8, 30000)},
      {"emf bitmap wider than its rows", patch32(emf, emfDib + 4, 0x40000000)},
      {"emf bitmap outside its record", patch32(emf, emfBits + 48, 0x7FFFFFF0)},
      {"emf bitmap header of unknown size", patch32(emf, emfDib, 7)},
      // The same bitmap as a device-bits record, which lays out its bitmap the same way.
      {"emf device bitmap header of unknown size", patch32(patch32(emf, emfBits, 80), emfDib, 0x00800000)},
      {"emf device bitmap taller than its rows", patch32(patch32(emf, emfBits, 80), emfDib + 8, 30000)},
      {"emf polygon with more points than its record", patch32(emf, emfRecord(3) + 24, 0x10000000)},
      {"emf text longer than its record", patch32(emf, emfRecord(84) + 44, 0x01000000)},
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!', '!'}},
      {"bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"wmf cut in the header", cut(wmf, 30)},
      {"wmf cut in a record", cut(wmf, wmf.size() - 9)},
      {"wmf without end record", cut(wmf, wmf.size() - 6)},
      {"wmf record of size 0", patch32(wmf, 22 + 18, 0)},
      {"wmf record larger than the file", patch32(wmf, 22 + 18, 0x7FFFFFFF)},
      {"emf cut", cut(emf, emf.size() - 30)},
      {"emf byte count beyond the data", patch32(emf, 48, std::uint32_t(emf.size() + 100))},
      {"emf record of odd size", patch32(emf, 108 + 4, 13)},
      {"emf record larger than the file", patch32(emf, 108 + 4, 0x7FFFFFF0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile m = Record(30, 20, false);
    auto before = m.SaveToBytes();
    TMemoryStream s;
    if (!c.Data.empty()) s.WriteBuffer(c.Data.data(), Longint(c.Data.size()));
    s.SetPosition(0);
    try {
      m.LoadFromStream(&s);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.Message()).find("metafile"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(m.SaveToBytes(), before);
    EXPECT_EQ(m.Width(), 30);
  }
}

// Numbers near the ends of the 32-bit range in headers and records: whatever loads plays without
// a sum or product overflowing on the way (the sanitizer build stops at the first one).
TEST(Metafile, HugeNumbersLoadAndPlayWithoutOverflow) {
  TMetafile good = Record(60, 40, false);
  good.SetEnhanced(true);
  auto emf = good.SaveToBytes();
  auto patch32 = [](std::vector<Byte> v, size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = Byte(x >> (8 * i));
    return v;
  };
  auto emfRecord = [&](std::uint32_t Type) {
    for (size_t at = Rd32(&emf[4]); at + 8 <= emf.size(); at += Rd32(&emf[at + 4]))
      if (Rd32(&emf[at]) == Type) return at;
    ADD_FAILURE() << "no EMF record " << Type;
    return size_t(0);
  };
  const std::uint32_t kMax = 0x7FFFFFFF, kMin = 0x80000000;
  const size_t bits = emfRecord(81);  // EMR_STRETCHDIBITS: bounds at 8, destination at 24, source at 32
  std::ifstream in(std::string(KV_TEST_DATA) + "/metafile/huge_pixel.emf", std::ios::binary);
  std::vector<Byte> pixel((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(pixel.empty());
  struct Case {
    const char* Name;
    std::vector<Byte> Data;
  } cases[] = {
      {"frame of the whole range", patch32(patch32(emf, 24, kMin), 32, kMax)},
      {"frame far right", patch32(patch32(emf, 24, 1627327177), 32, kMax)},
      {"bounds of the whole range", patch32(patch32(patch32(emf, 8, kMin), 16, kMax), 24, 0)},
      {"bounds ending at the largest coordinate", patch32(patch32(patch32(patch32(emf, 32, 0), 24, 0), 16, kMax), 20, kMax)},
      {"bitmap placed at the largest coordinate", patch32(emf, bits + 24, kMax)},
      {"bitmap destination as wide as the range", patch32(patch32(emf, bits + 24, kMin), bits + 72, kMax)},
      {"bitmap source at both ends", patch32(patch32(emf, bits + 32, kMin), bits + 40, kMax)},
      {"bitmap record bounds at the end", patch32(emf, bits + 16, kMax)},
      {"a pixel at the largest coordinate", pixel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile m;
    TMemoryStream s;
    s.WriteBuffer(c.Data.data(), Longint(c.Data.size()));
    s.SetPosition(0);
    try {
      m.LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
      continue;  // refusing such a file is fine too
    }
    TBitmap b(50, 40);
    b.Canvas()->StretchDraw(Rect(0, 0, 50, 40), &m);
    b.Canvas()->Draw(-3, 2, &m);
    EXPECT_EQ(b.Width(), 50);
    auto again = m.SaveToBytes();
    EXPECT_FALSE(again.empty());
  }
}

// Every picture that loads, the fuzz seeds included, saves in both forms and the saved bytes load.
TEST(Metafile, WhatLoadsSavesInBothFormsAndLoadsBack) {
  namespace fs = std::filesystem;
  int loaded = 0, refused = 0;
  for (const auto& e : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "fuzz/corpus/metafile")) {
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream f(e.path(), std::ios::binary);
    std::vector<Byte> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    TMetafile m;
    try {
      m.LoadFromMemory(data.data(), data.size());
    } catch (const EInvalidGraphic&) {
      ++refused;
      EXPECT_TRUE(m.Empty());
      continue;
    }
    ++loaded;
    for (bool enhanced : {true, false}) {
      m.SetEnhanced(enhanced);
      auto bytes = m.SaveToBytes();
      TMetafile back;
      try {
        back.LoadFromMemory(bytes.data(), bytes.size());
      } catch (const EInvalidGraphic& x) {
        ADD_FAILURE() << (enhanced ? "enhanced: " : "plain: ") << x.Message();
      }
      EXPECT_EQ(back.Enhanced(), enhanced);
    }
  }
  EXPECT_GE(loaded, 3);
  EXPECT_GE(refused + loaded, 4);
}

TEST(Metafile, UnknownRecordsAreSkippedWhenPlaying) {
  TMetafile m;
  m.SetWidth(20);
  m.SetHeight(10);
  {
    TMetafileCanvas c(&m, nullptr);
    c.Brush()->SetColor(clBlue);
    c.FillRect(TRect{0, 0, 5, 5});
  }
  m.SetEnhanced(false);
  auto w = m.SaveToBytes();
  // An escape record (kind 0x0626, five words) and a made-up kind, put in before the end record.
  std::vector<Byte> extra = {5, 0, 0, 0, 0x26, 0x06, 0xAA, 0xBB, 0xCC, 0xDD, 7, 0, 0, 0, 0x77, 0x7E, 1, 2, 3, 4, 5, 6, 7, 8};
  w.insert(w.end() - 6, extra.begin(), extra.end());
  std::uint32_t words = std::uint32_t((w.size() - 22) / 2);
  for (int i = 0; i < 4; ++i) w[22 + 6 + size_t(i)] = Byte(words >> (8 * i));
  TMetafile back;
  back.LoadFromMemory(w.data(), w.size());
  TBitmap out(20, 10);
  out.Canvas()->Draw(0, 0, &back);
  EXPECT_EQ(out.GetPixel(2, 2), clBlue);
  EXPECT_EQ(out.GetPixel(7, 2), clWhite);
}

TEST(Metafile, StreamsAndPictures) {
  TMetafile m = Record(50, 30, false);
  std::string path = TempPath("pic.wmf");
  m.SetEnhanced(false);
  m.SaveToFile(path);
  // A stream holding the metafile and more: reading stops at the metafile's end.
  TMemoryStream s;
  m.SaveToStream(&s);
  Longint tail = 0x12345678;
  s.WriteBuffer(&tail, 4);
  s.SetPosition(0);
  TMetafile back;
  back.LoadFromStream(&s);
  EXPECT_EQ(s.Position(), s.Size() - 4);

  TPicture pic;
  pic.LoadFromFile(path);
  ASSERT_NE(dynamic_cast<TMetafile*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 50);
  EXPECT_EQ(pic.Metafile()->Enhanced(), false);
  TPicture copy;
  copy.Assign(&pic);
  ASSERT_NE(dynamic_cast<TMetafile*>(copy.Graphic()), nullptr);
  EXPECT_EQ(copy.Metafile()->SaveToBytes(), m.SaveToBytes());
  // Asking for the bitmap replaces the metafile, and asking for the metafile the bitmap.
  copy.Bitmap()->SetSize(3, 3);
  EXPECT_TRUE(copy.Metafile()->Empty());
}

namespace {

// A picture of outlines, solid fills and a bitmap, framed by a rectangle round its edge: libwmf maps the
// extent of what is drawn onto its output, so the frame makes that extent the picture's own.
void Shapes(TCanvas* C) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(0, 0, kW, kH);
  C->MoveTo(5, 5);
  C->LineTo(60, 5);
  C->Pen()->SetWidth(3);
  C->Pen()->SetColor(clBlue);
  C->LineTo(60, 40);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clYellow);
  C->Rectangle(70, 5, 110, 30);
  C->Brush()->SetColor(clAqua);
  C->RoundRect(115, 5, 160, 30, 10, 10);
  C->Brush()->SetColor(clLime);
  C->Ellipse(165, 5, 195, 35);
  C->Brush()->SetStyle(bsClear);
  C->Arc(5, 50, 45, 90, 45, 70, 5, 70);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clFuchsia);
  C->Pie(50, 50, 90, 90, 90, 70, 70, 50);
  C->Brush()->SetColor(clSilver);
  C->Chord(95, 50, 135, 90, 135, 70, 95, 70);
  C->Brush()->SetColor(clMaroon);
  C->Polygon(std::vector<TPoint>{{140, 50}, {195, 60}, {170, 90}});
  C->Pen()->SetColor(clRed);
  C->Polyline(std::vector<TPoint>{{5, 95}, {25, 110}, {45, 95}, {65, 110}});
  for (Integer i = 0; i < 10; ++i) C->SetPixels(70 + i * 2, 100, clPurple);
  C->Brush()->SetColor(clRed);
  C->FrameRect(TRect{150, 95, 195, 110});
  C->Brush()->SetColor(clNavy);
  C->FillRect(TRect{100, 115, 140, 140});
  // A bitmap at its own size (readers resample differently), whose quarters show a flip either way.
  static TBitmap quarters(16, 12);
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 16; ++x) quarters.SetPixel(x, y, y < 6 ? (x < 8 ? clRed : clLime) : (x < 4 ? clBlue : clNavy));
  C->Draw(160, 120, &quarters);
}

// Texts in the same kind of frame: opaque, bold and transparent, and turned upwards.
void Texts(TCanvas* C) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clWhite);
  C->Rectangle(0, 0, kW, kH);
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-14);
  C->Font()->SetColor(clNavy);
  C->Brush()->SetColor(clYellow);
  C->TextOut(10, 20, "Opaque");
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clTeal);
  C->Font()->SetStyle(TFontStyles() << fsBold);
  C->TextOut(90, 60, "Clear");
  C->Font()->SetStyle(TFontStyles());
  C->Font()->SetEscapement(900);
  C->TextOut(150, 130, "Up");
}

TMetafile RecordWith(void (*Draw)(TCanvas*)) {
  TMetafile m;
  m.SetWidth(kW);
  m.SetHeight(kH);
  {
    TMetafileCanvas c(&m, nullptr);
    Draw(&c);
  }
  m.SetEnhanced(false);
  m.SetInch(96);
  return m;
}

// Runs a command and returns what it wrote to its error output (its normal output is dropped);
// a failing exit status is reported there too.
std::string RunErrors(const std::string& Cmd) { return RunCapture(Cmd + " 2>&1 >/dev/null"); }

// wmf2gd reports its progress as percentages on the error output; anything else is a complaint.
std::string WithoutProgress(const std::string& S) {
  std::string out;
  for (size_t i = 0; i < S.size();) {
    size_t j = i;
    while (j < S.size() && S[j] == ' ') ++j;
    size_t k = j;
    while (k < S.size() && std::isdigit(Byte(S[k]))) ++k;
    if (k > j && k < S.size() && S[k] == '%') {
      i = k + 1;
      continue;
    }
    out += S[i++];
  }
  while (!out.empty() && std::isspace(Byte(out.back()))) out.pop_back();
  return out;
}

// The elements of one kind in an SVG file, each as its attribute text.
std::vector<std::string> SvgElements(const std::string& Svg, const std::string& Tag) {
  std::vector<std::string> out;
  for (size_t p = Svg.find("<" + Tag + " "); p != std::string::npos; p = Svg.find("<" + Tag + " ", p + 1))
    out.push_back(Svg.substr(p, Svg.find('>', p) - p));
  return out;
}

double SvgNumber(const std::string& Element, const std::string& Name) {
  size_t p = Element.find(" " + Name + "=\"");
  if (p == std::string::npos) {
    ADD_FAILURE() << "no " << Name << " in " << Element;
    return 0;
  }
  return std::atof(Element.c_str() + p + Name.size() + 3);
}

std::string ReadText(const std::string& Path) {
  auto bytes = ReadAll(Path);
  return std::string(bytes.begin(), bytes.end());
}

// The picture space -> SVG mapping that libwmf chose, found from the framing rectangle.
struct TSvgMap {
  double Ox = 0, Oy = 0, Sx = 1, Sy = 1;
  double X(double V) const { return (V - Ox) / Sx; }
  double Y(double V) const { return (V - Oy) / Sy; }
};

TSvgMap FrameMap(const std::string& Svg) {
  TSvgMap m;
  auto rects = SvgElements(Svg, "rect");
  if (rects.empty()) {
    ADD_FAILURE() << "no frame in the SVG";
    return m;
  }
  m.Ox = SvgNumber(rects[0], "x"), m.Oy = SvgNumber(rects[0], "y");
  m.Sx = SvgNumber(rects[0], "width") / kW, m.Sy = SvgNumber(rects[0], "height") / kH;
  return m;
}

}  // namespace

// libwmf reads every WMF we write without a complaint.
TEST(MetafileOutside, LibwmfReadsEveryPictureWithoutWarning) {
  if (!HaveTool("wmf2gd") || !HaveTool("wmf2svg")) GTEST_SKIP() << "libwmf-bin is not installed";
  struct Case {
    const char* Name;
    TMetafile Pic;
  } cases[] = {{"scene", Record()}, {"shapes", RecordWith(Shapes)}, {"texts", RecordWith(Texts)}, {"free", {}}};
  {
    TMetafileCanvas c(&cases[3].Pic, nullptr);
    Scene(&c);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Pic.SetEnhanced(false);
    std::string wmf = TempPath(std::string(c.Name) + ".wmf");
    c.Pic.SaveToFile(wmf);
    EXPECT_EQ(WithoutProgress(RunErrors("wmf2gd -t png -o " + TempPath("read.png") + " " + wmf)), "");
    EXPECT_EQ(RunErrors("wmf2svg -o " + TempPath("read.svg") + " " + wmf), "");
    EXPECT_GT(ReadAll(TempPath("read.png")).size(), 100u);
  }
}

// libwmf's raster output of the shapes matches ours up to edges a pixel apart. Its raster
// renderer outlines ellipses and chords without filling them, so their insides are checked in
// its vector output instead (below); the bitmap is checked by the colour of its quarters.
TEST(MetafileOutside, LibwmfDrawsTheSameShapes) {
  if (!HaveTool("wmf2gd")) GTEST_SKIP() << "wmf2gd (libwmf-bin) is not installed";
  TMetafile m = RecordWith(Shapes);
  std::string wmf = TempPath("shapes.wmf"), png = TempPath("shapes.png");
  m.SaveToFile(wmf);
  std::string errors = RunErrors("wmf2gd -t png --maxwidth=" + std::to_string(kW) + " --maxheight=" +
                                 std::to_string(kH) + " --maxsize -o " + png + " " + wmf);
  EXPECT_EQ(WithoutProgress(errors), "");
  TBitmap theirs;
  theirs.LoadFromFile(png);
  ASSERT_EQ(theirs.Width(), kW);
  ASSERT_EQ(theirs.Height(), kH);
  TBitmap ours(kW, kH);
  Shapes(ours.Canvas());
  auto unfilled = [](Integer x, Integer y) {
    auto inside = [&](double cx, double cy, double r) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r - 0.5; };
    return inside(180, 20, 15) || (inside(115, 70, 20) && y < 70) || PtInRect(TRect{158, 118, 178, 134}, TPoint{x, y});
  };
  // libwmf resamples the bitmap smoothly onto a pixel more each way; its quarters stay in place.
  struct Quarter {
    TPoint At;
    TColor Colour;
  } quarters[] = {{{163, 122}, clRed}, {{172, 122}, clLime}, {{161, 129}, clBlue}, {{170, 129}, clNavy}};
  for (const Quarter& q : quarters) EXPECT_EQ(theirs.GetPixel(q.At.X, q.At.Y), q.Colour) << q.At.X << "," << q.At.Y;
  Integer diff = Mismatches(ours, theirs, 24, 1, unfilled);
  if (std::getenv("KV_META_DEBUG")) {
    TBitmap d(kW * 3, kH);
    d.Canvas()->Draw(0, 0, &ours);
    d.Canvas()->Draw(kW, 0, &theirs);
    for (Integer y = 0; y < kH; ++y)
      for (Integer x = 0; x < kW; ++x)
        if (Mismatches(ours, theirs, 24, 1, [&](Integer px, Integer py) { return px != x || py != y || unfilled(x, y); }))
          d.SetPixel(2 * kW + x, y, clRed);
    d.SaveToFile("/tmp/kv_meta_shapes.png");
  }
  // What remains are the ends of the thick line and single pixels of a slanted polygon edge.
  EXPECT_LE(diff, kW * kH / 500) << diff << " pixels differ";
  // The checks see a misplaced shape: the same picture drawn two pixels to the right fails.
  TBitmap shifted(kW, kH);
  shifted.Canvas()->Draw(2, 0, &ours);
  EXPECT_GT(Mismatches(shifted, theirs, 24, 1, unfilled), kW * kH / 100);
}

// libwmf's vector output holds every shape where we drew it, with its fill, and every text with
// its position, size, colour, weight and direction.
TEST(MetafileOutside, LibwmfPlacesShapesAndTexts) {
  if (!HaveTool("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  std::string wmf = TempPath("shapes.wmf"), svgPath = TempPath("shapes.svg");
  RecordWith(Shapes).SaveToFile(wmf);
  EXPECT_EQ(RunErrors("wmf2svg -o " + svgPath + " " + wmf), "");
  std::string svg = ReadText(svgPath);
  TSvgMap map = FrameMap(svg);
  // Rectangles: the yellow and aqua boxes, the red frame (as four bars), the navy block.
  // Pen-less fills are recorded one pixel larger, as such rectangles leave out their right and
  // bottom edges.
  struct Box {
    const char* Fill;
    TRect R;
    Integer Extra;
  } boxes[] = {{"fill:yellow", {70, 5, 110, 30}, 0}, {"fill:aqua", {115, 5, 160, 30}, 0},
               {"stroke:red", {150, 95, 195, 110}, 0}, {"fill:navy", {100, 115, 140, 140}, 1}};
  auto rects = SvgElements(svg, "rect");
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.Fill);
    bool found = false;
    for (const auto& e : rects) {
      if (e.find(b.Fill) == std::string::npos) continue;
      double x = map.X(SvgNumber(e, "x")), y = map.Y(SvgNumber(e, "y"));
      if (std::abs(x - b.R.Left) > 0.6 || std::abs(y - b.R.Top) > 0.6) continue;
      double w = SvgNumber(e, "width") / map.Sx, h = SvgNumber(e, "height") / map.Sy;
      EXPECT_NEAR(w, b.R.Right - b.R.Left + b.Extra, 0.6) << e;
      EXPECT_NEAR(h, b.R.Bottom - b.R.Top + b.Extra, 0.6) << e;
      found = true;
    }
    EXPECT_TRUE(found) << b.R.Left << "," << b.R.Top;
  }
  auto ellipses = SvgElements(svg, "ellipse");
  // The arc comes out as a whole ellipse filled with the selected brush: that one is further left.
  bool lime = false;
  for (const auto& e : ellipses)
    if (e.find("fill:lime") != std::string::npos && map.X(SvgNumber(e, "cx")) > 100) {
      lime = true;
      EXPECT_NEAR(map.X(SvgNumber(e, "cx")), 180, 0.6);
      EXPECT_NEAR(map.Y(SvgNumber(e, "cy")), 20, 0.6);
      EXPECT_NEAR(SvgNumber(e, "rx") / map.Sx, 15, 0.6);
      EXPECT_NEAR(SvgNumber(e, "ry") / map.Sy, 15, 0.6);
    }
  EXPECT_TRUE(lime) << "the filled ellipse";
  // libwmf's vector output draws chords as whole ellipses; the fill is what it keeps of ours.
  EXPECT_NE(svg.find("fill:silver"), std::string::npos);
  EXPECT_NE(svg.find("fill:fuchsia"), std::string::npos);
  auto polygons = SvgElements(svg, "polygon");
  ASSERT_EQ(polygons.size(), 1u);
  auto polylines = SvgElements(svg, "polyline");
  ASSERT_EQ(polylines.size(), 1u);
  auto points = [&](const std::string& e) {
    std::vector<TPoint> pts;
    size_t p = e.find("points=\"") + 8;
    const char* s = e.c_str() + p;
    char* end = nullptr;
    for (;;) {
      double x = std::strtod(s, &end);
      if (end == s || *end != ',') break;
      double y = std::strtod(end + 1, &end);
      pts.push_back(TPoint{Longint(std::lround(map.X(x))), Longint(std::lround(map.Y(y)))});
      s = end;
    }
    return pts;
  };
  EXPECT_EQ(points(polygons[0]), (std::vector<TPoint>{{140, 50}, {195, 60}, {170, 90}}));
  EXPECT_EQ(points(polylines[0]), (std::vector<TPoint>{{5, 95}, {25, 110}, {45, 95}, {65, 110}}));
  Integer pixels = 0;
  for (const auto& e : rects)
    if (e.find("fill:purple") != std::string::npos) {
      EXPECT_NEAR(map.Y(SvgNumber(e, "y")), 100, 0.6);
      double x = map.X(SvgNumber(e, "x"));
      EXPECT_NEAR(x, 70 + 2 * pixels, 0.6);
      ++pixels;
    }
  EXPECT_EQ(pixels, 10);

  // Texts: libwmf places every character by the advances we recorded.
  std::string twmf = TempPath("texts.wmf"), tsvgPath = TempPath("texts.svg");
  RecordWith(Texts).SaveToFile(twmf);
  EXPECT_EQ(RunErrors("wmf2svg -o " + tsvgPath + " " + twmf), "");
  std::string tsvg = ReadText(tsvgPath);
  TSvgMap tmap = FrameMap(tsvg);
  TBitmap probe(10, 10);
  TCanvas* pc = probe.Canvas();
  pc->Font()->SetName("Arial");
  pc->Font()->SetHeight(-14);
  struct Text {
    const char* Word;
    Integer X, Y;
    const char* Colour;
    bool Bold, Up;
  } texts[] = {{"Opaque", 10, 20, "fill:navy", false, false},
               {"Clear", 90, 60, "fill:teal", true, false},
               {"Up", 150, 130, "fill:teal", false, true}};
  // Each character is one element: its transform holds the place, its content the character.
  struct Glyph {
    std::string Element;
    char Ch;
  };
  std::vector<Glyph> glyphs;
  for (size_t p = tsvg.find("<text "); p != std::string::npos; p = tsvg.find("<text ", p + 1)) {
    size_t close = tsvg.find('>', p), end = tsvg.find("</text>", p);
    glyphs.push_back(Glyph{tsvg.substr(p, close - p), end > close + 1 ? tsvg[end - 1] : '?'});
  }
  ASSERT_EQ(glyphs.size(), 6u + 5u + 2u);
  size_t g = 0;
  for (const Text& t : texts) {
    SCOPED_TRACE(t.Word);
    pc->Font()->SetStyle(t.Bold ? TFontStyles() << fsBold : TFontStyles());
    Integer advance = 0;
    for (const char* c = t.Word; *c; ++c, ++g) {
      const std::string& e = glyphs[g].Element;
      EXPECT_EQ(glyphs[g].Ch, *c);
      EXPECT_NE(e.find(t.Colour), std::string::npos) << e;
      EXPECT_EQ(e.find("font-weight:bold") != std::string::npos, t.Bold) << e;
      size_t m = e.find("matrix(");
      ASSERT_NE(m, std::string::npos);
      double a, b, c2, d, x, y;
      ASSERT_EQ(std::sscanf(e.c_str() + m, "matrix(%lf %lf %lf %lf %lf %lf)", &a, &b, &c2, &d, &x, &y), 6);
      double size = std::atof(e.c_str() + e.find("font-size:") + 10) / tmap.Sy;
      EXPECT_NEAR(size, 14, 0.5);
      if (!t.Up) {
        EXPECT_NEAR(a, 1, 1e-3);
        EXPECT_NEAR(b, 0, 1e-3);
        EXPECT_NEAR(tmap.X(x), t.X + advance, 0.6) << *c;
        // The baseline lies a font's ascent below the top the text was placed by.
        EXPECT_GT(tmap.Y(y), t.Y + 9);
        EXPECT_LE(tmap.Y(y), t.Y + 15);
      } else {
        EXPECT_NEAR(a, 0, 1e-3);
        EXPECT_NEAR(b, -1, 1e-3);  // reading upwards
        EXPECT_GT(tmap.X(x), t.X);
        EXPECT_LE(tmap.X(x), t.X + 20);
        if (c == t.Word) EXPECT_NEAR(tmap.Y(y), t.Y, 0.6);
        else EXPECT_LT(tmap.Y(y), t.Y);
      }
      advance += pc->TextWidth(AnsiString(1, *c));
    }
  }
}

// emf2svg converts every EMF we write, and the SVG holds the shapes and texts we drew.
TEST(MetafileOutside, Emf2svgKeepsShapesAndTexts) {
  if (!HaveTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv (emf2svg) is not installed";
  TMetafile m = Record();
  m.SetEnhanced(true);
  std::string emf = TempPath("scene.emf"), svg = TempPath("scene.svg");
  m.SaveToFile(emf);
  std::string out = RunCapture("emf2svg-conv -i " + emf + " -o " + svg);
  EXPECT_EQ(out.find("exit status"), std::string::npos) << out;
  auto bytes = ReadAll(svg);
  std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());
  for (const char* word : {"Opaque", "Clear", "Up"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t p = text.find(tag); p != std::string::npos; p = text.find(tag, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<text"), 3u);
  EXPECT_EQ(count("<image"), 2u);
  // Rectangles, round rectangles, ellipses, arcs, polygons and lines all become shapes.
  EXPECT_GE(count("<path") + count("<rect") + count("<ellipse") + count("<polygon") + count("<polyline") +
                count("<line"),
            10u);
}

// emf2svg places the shapes and texts of the framed pictures where we drew them.
TEST(MetafileOutside, Emf2svgPlacesShapesAndTexts) {
  if (!HaveTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv (emf2svg) is not installed";
  auto convert = [](void (*Draw)(TCanvas*), const char* Name) {
    TMetafile m = RecordWith(Draw);
    m.SetEnhanced(true);
    std::string emf = TempPath(std::string(Name) + ".emf"), svg = TempPath(std::string(Name) + "-emf.svg");
    m.SaveToFile(emf);
    EXPECT_EQ(RunErrors("emf2svg-conv -i " + emf + " -o " + svg), "");
    std::string text = ReadText(svg);
    if (std::getenv("KV_META_DEBUG")) std::printf("%s\n", text.c_str());
    return text;
  };
  std::string svg = convert(Shapes, "shapes");
  // Enhanced metafiles give boxes with their right and bottom edges included.
  auto rects = SvgElements(svg, "rect");
  struct Box {
    const char* Paint;
    TRect R;
  } boxes[] = {{"fill=\"#FFFFFF\"", {0, 0, kW, kH}},        {"fill=\"#FFFF00\"", {70, 5, 110, 30}},
               {"fill=\"#00FFFF\"", {115, 5, 160, 30}},     {"stroke=\"#FF0000\"", {150, 95, 195, 110}},
               {"fill=\"#000080\"", {100, 115, 141, 141}}};
  ASSERT_EQ(rects.size(), std::size(boxes));
  for (size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(boxes[i].Paint);
    const std::string& e = rects[i];
    EXPECT_NE(e.find(boxes[i].Paint), std::string::npos) << e;
    EXPECT_NEAR(SvgNumber(e, "x"), boxes[i].R.Left, 0.01);
    EXPECT_NEAR(SvgNumber(e, "y"), boxes[i].R.Top, 0.01);
    EXPECT_NEAR(SvgNumber(e, "width"), boxes[i].R.Right - 1 - boxes[i].R.Left, 0.01);
    EXPECT_NEAR(SvgNumber(e, "height"), boxes[i].R.Bottom - 1 - boxes[i].R.Top, 0.01);
  }
  EXPECT_NEAR(SvgNumber(rects[2], "rx"), 10, 0.01);
  auto ellipses = SvgElements(svg, "ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_NE(ellipses[0].find("fill=\"#00FF00\""), std::string::npos);
  EXPECT_NEAR(SvgNumber(ellipses[0], "cx"), (165 + 194) / 2.0, 0.01);
  EXPECT_NEAR(SvgNumber(ellipses[0], "cy"), (5 + 34) / 2.0, 0.01);
  EXPECT_NEAR(SvgNumber(ellipses[0], "rx"), (194 - 165) / 2.0, 0.01);
  // Two lines, the arc, pie and chord, the polygon and the polyline.
  auto paths = SvgElements(svg, "path");
  ASSERT_EQ(paths.size(), 7u);
  EXPECT_NE(paths[0].find("M 5.0000,5.0000 L 60.0000,5.0000"), std::string::npos) << paths[0];
  EXPECT_NE(paths[1].find("M 60.0000,5.0000 L 60.0000,40.0000"), std::string::npos) << paths[1];
  EXPECT_NE(paths[1].find("stroke=\"#0000FF\""), std::string::npos) << paths[1];
  // The curves run between points on the circle nearest the radial points we gave.
  struct Curve {
    const char* Fill;
    TPoint Centre, Start, End;
  } curves[] = {{"fill=\"none\"", {25, 70}, {45, 70}, {5, 70}},
                {"fill=\"#FF00FF\"", {70, 70}, {90, 70}, {70, 50}},
                {"fill=\"#C0C0C0\"", {115, 70}, {135, 70}, {95, 70}}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(curves[i].Fill);
    const std::string& e = paths[2 + i];
    EXPECT_NE(e.find(curves[i].Fill), std::string::npos) << e;
    double sx, sy, rx, ry, ex, ey;
    size_t m = e.find(" M ", e.find("d=\""));
    ASSERT_NE(m, std::string::npos) << e;
    ASSERT_EQ(std::sscanf(e.c_str() + m, " M %lf,%lf A %lf,%lf %*d %*d %*d %lf,%lf", &sx, &sy, &rx, &ry, &ex, &ey), 6) << e;
    EXPECT_NEAR(rx, 19.5, 1);
    EXPECT_NEAR(sx, curves[i].Start.X, 2.5);
    EXPECT_NEAR(sy, curves[i].Start.Y, 2.5);
    EXPECT_NEAR(ex, curves[i].End.X, 2.5);
    EXPECT_NEAR(ey, curves[i].End.Y, 2.5);
    // The circle of the included box: centre and radius half a pixel less.
    EXPECT_NEAR(std::hypot(sx - curves[i].Centre.X + 0.5, sy - curves[i].Centre.Y + 0.5), 19.5, 1.5);
    EXPECT_NEAR(std::hypot(ex - curves[i].Centre.X + 0.5, ey - curves[i].Centre.Y + 0.5), 19.5, 1.5);
  }
  EXPECT_NE(paths[5].find("M 140.0000,50.0000 L 195.0000,60.0000 L 170.0000,90.0000 Z"), std::string::npos);
  EXPECT_NE(paths[5].find("fill=\"#800000\""), std::string::npos);
  EXPECT_NE(paths[6].find("M 5.0000,95.0000 L 25.0000,110.0000 L 45.0000,95.0000 L 65.0000,110.0000"),
            std::string::npos);
  EXPECT_NE(paths[6].find("stroke=\"#FF0000\""), std::string::npos);

  std::string tsvg = convert(Texts, "texts");
  auto texts = SvgElements(tsvg, "text");
  ASSERT_EQ(texts.size(), 3u);
  struct Text {
    const char* Word;
    Integer X, Y;
    const char* Fill;
    const char* Weight;
    bool Up;
  } want[] = {{"Opaque", 10, 20, "#000080", "400", false}, {"Clear", 90, 60, "#008080", "700", false},
              {"Up", 150, 130, "#008080", "400", true}};
  size_t at = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].Word);
    const std::string& e = texts[i];
    at = tsvg.find(e, at);
    EXPECT_EQ(tsvg.compare(tsvg.find('>', at) + 1, 9 + std::strlen(want[i].Word),
                           std::string("<![CDATA[") + want[i].Word),
              0);
    EXPECT_NE(e.find(std::string("fill=\"") + want[i].Fill + "\""), std::string::npos) << e;
    EXPECT_NE(e.find(std::string("font-weight=\"") + want[i].Weight + "\""), std::string::npos) << e;
    EXPECT_NEAR(SvgNumber(e, "font-size"), 14, 0.01);
    EXPECT_NEAR(SvgNumber(e, "x"), want[i].X, 0.01);
    // The reader puts the baseline a font's ascent below the top we placed the text by.
    EXPECT_GT(SvgNumber(e, "y"), want[i].Y + 9);
    EXPECT_LE(SvgNumber(e, "y"), want[i].Y + 15);
    EXPECT_EQ(e.find("rotate(-90") != std::string::npos, want[i].Up) << e;
  }
}
