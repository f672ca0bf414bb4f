// Metafiles: recording through a canvas, the two file forms, playing back, and outside readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Pixels of either bitmap with no pixel of a close colour in the other within two pixels: what
// remains when two renderers put edges half a pixel apart.
Integer Mismatches(const TBitmap& A, const TBitmap& B, Integer Tolerance, const std::vector<TRect>& Skip) {
  auto close = [&](TColor a, TColor b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= Tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= Tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= Tolerance;
  };
  auto oneWay = [&](const TBitmap& P, const TBitmap& Q) {
    Integer n = 0;
    for (Integer y = 0; y < P.Height(); ++y)
      for (Integer x = 0; x < P.Width(); ++x) {
        if (std::any_of(Skip.begin(), Skip.end(), [&](const TRect& r) { return PtInRect(r, TPoint{x, y}); }))
          continue;
        bool found = false;
        for (Integer dy = -2; dy <= 2 && !found; ++dy)
          for (Integer dx = -2; dx <= 2 && !found; ++dx) {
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

// libwmf reads what we write without a complaint and draws the same picture.
TEST(MetafileOutside, LibwmfDrawsTheSamePicture) {
  if (!HaveTool("wmf2gd")) GTEST_SKIP() << "wmf2gd (libwmf-bin) is not installed";
  TMetafile m = Record(kW, kH, false);
  m.SetEnhanced(false);
  m.SetInch(96);
  std::string wmf = TempPath("scene.wmf"), png = TempPath("scene.png");
  m.SaveToFile(wmf);
  std::string out = RunCapture("wmf2gd -t png --maxwidth=" + std::to_string(kW) + " --maxheight=" +
                               std::to_string(kH) + " --maxsize -o " + png + " " + wmf);
  // It reports progress; errors, warnings and a failing exit status are what count.
  for (const char* bad : {"ERROR", "WARNING", "arning", "exit status"})
    EXPECT_EQ(out.find(bad), std::string::npos) << "libwmf said: " << out;
  TBitmap theirs;
  theirs.LoadFromFile(png);
  ASSERT_EQ(theirs.Width(), kW);
  ASSERT_EQ(theirs.Height(), kH);
  TBitmap ours(kW, kH);
  Scene(ours.Canvas(), false);
  // Antialiased edges and other glyph shapes differ; the shapes, fills and colours must not.
  // libwmf's raster renderer outlines ellipses and chords without filling them (its SVG renderer
  // fills them, checked below), so their insides are left out.
  Integer diff = Mismatches(ours, theirs, 64, {TRect{168, 8, 192, 32}, TRect{98, 72, 132, 88}});
  if (std::getenv("KV_META_DEBUG")) {
    TBitmap d(kW * 3, kH);
    d.Canvas()->Draw(0, 0, &ours);
    d.Canvas()->Draw(kW, 0, &theirs);
    for (Integer y = 0; y < kH; ++y)
      for (Integer x = 0; x < kW; ++x)
        if (Mismatches(ours, theirs, 64, {TRect{0, 0, x, kH}, TRect{x + 1, 0, kW, kH}, TRect{0, 0, kW, y},
                                          TRect{0, y + 1, kW, kH}}))
          d.SetPixel(2 * kW + x, y, clRed);
    d.SaveToFile("/tmp/kv_meta_diff.png");
  }
  // What remains are glyph shapes (libwmf draws with its own Type 1 faces), the phase of the
  // hatch lines and the resampling of the stretched bitmap.
  EXPECT_LT(diff, kW * kH * 8 / 100) << diff << " pixels differ";

  if (!HaveTool("wmf2svg")) return;
  std::string svg = TempPath("scene.svg");
  out = RunCapture("wmf2svg -o " + svg + " " + wmf);
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  auto bytes = ReadAll(svg);
  std::string text(bytes.begin(), bytes.end());
  for (const char* fill : {"fill:lime", "fill:silver", "fill:yellow", "fill:aqua", "fill:fuchsia"})
    EXPECT_NE(text.find(fill), std::string::npos) << fill;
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
  EXPECT_GE(count("<text"), 3u);
  EXPECT_GE(count("<image"), 1u);
  // Rectangles, round rectangles, ellipses, arcs, polygons and lines all become shapes.
  EXPECT_GE(count("<path") + count("<rect") + count("<ellipse") + count("<polygon") + count("<polyline") +
                count("<line"),
            10u);
}
