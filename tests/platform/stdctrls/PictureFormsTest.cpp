// Pictures inside form files, as the classic designer writes them: each kind read into an image
// control, drawn (pixel probes through masks and alpha), and written back byte for byte; damaged
// pictures drawing as nothing and kept; a picture class nobody knows named in the error, or kept
// when the form is read forgivingly; button glyphs the same way.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/Filer.h"
#include "platform/graphics/Images.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "tests/platform/graphics/PictureFixtures.h"

using namespace vcl;
using fixtures::Bytes;

namespace {

// Fixtures build raw picture bytes, which formText puts as hex into a small form. The fixture's
// read loads and shows that form, at probes its pixels in a screenshot, and written turns it back
// into text, from which binaryOf takes the property for comparison with the input. These helpers
// share fixed facts: the component is Pic1 at 10, 10, and the form's colour is the kBack that a
// probe expects wherever nothing is drawn. The form's own icon sits outside Pic1, so its test
// builds and searches the text itself.
constexpr TColor kBack = clGreen;

// A form as text with one component whose binary property Prop holds Value.
AnsiString formText(const std::string& cls, const std::string& extra, const std::string& prop, const Bytes& value) {
  std::string hex = fixtures::hex(value);
  std::string lines;
  // Slices of 64 characters, the last one shorter because substr clips it: 140 characters give 64,
  // 64 and 12. An empty value gives no lines at all, just the two braces.
  for (size_t i = 0; i < hex.size(); i += 64) lines += "      " + hex.substr(i, 64) + "\n";
  // Left, Top and Color here must stay in step with at() and kBack. The 80 x 60 control is larger
  // than the pictures put in it, so probes beside a picture still fall inside the control.
  return "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientWidth = 120\n  ClientHeight = 90\n  Color = clGreen\n"
         "  object Pic1: " + cls + "\n    Left = 10\n    Top = 10\n    Width = 80\n    Height = 60\n" + extra +
         "    " + prop + " = {\n" + lines + "    }\n  end\nend\n";
}

// The bytes of the binary property Prop of the component Name, as a written form holds them.
Bytes binaryOf(const AnsiString& Text, const std::string& Name, const std::string& Prop) {
  TMemoryStream s;
  s.WriteBuffer(Text.data(), Longint(Text.size()));
  // Writing leaves the position at the end, so without this step the parser would find nothing to
  // read.
  s.SetPosition(0);
  TFormObject root = ReadFormText(s);
  for (const TFormObject& o : root.Children)
    if (o.Name == Name)
      for (const TFormProperty& p : o.Props)
        if (p.Name == Prop) return Bytes(p.Value.Str.begin(), p.Value.Str.end());
  // A missing component or property gives the same empty result as a property with no bytes. A
  // test that expects empty bytes must also check that the property was written.
  return {};
}

class PictureFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { host = &InstallHeadlessHost(); }
  // The form is owned before reading starts, so it is freed when ReadComponent throws, and the
  // error goes on to the caller. Show comes last, since the probes need a form on the host.
  std::unique_ptr<TForm> read(const AnsiString& Text, TReadMode Mode = rmStrict) {
    auto form = std::make_unique<TForm>(nullptr);
    TMemoryStream s;
    s.WriteBuffer(Text.data(), Longint(Text.size()));
    s.SetPosition(0);
    ReadComponent(s, form.get(), Mode);
    form->Show();
    return form;
  }
  AnsiString written(TForm* F) {
    TMemoryStream s;
    WriteComponentText(F, s);
    // The text is copied by pointer and length, so it needs no terminating zero and outlives the
    // local stream.
    return AnsiString(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  }
  // Pixel of the form at a point of the control Pic1.
  TColor at(TForm* F, Integer X, Integer Y) { return host->Screenshot(F)->GetPixel(10 + X, 10 + Y); }
  THeadlessHost* host = nullptr;
};

struct Kind {
  std::string name;
  std::string cls;
  // Handed to pictureData: whether the picture's size stands before its stream. The same GIF is
  // listed both ways.
  bool prefixed;
  Bytes stream;
  // Control pixels (x, y) and the colour each must show.
  std::vector<std::tuple<int, int, TColor>> probes;
};

// The table behind both the intact and the damaged test, so a new entry is run through each. PNG
// and JPEG entries exist only in builds that define their macros.
std::vector<Kind> kinds() {
  std::vector<Kind> k;
  // Left half red, right half blue, 16 x 12; indexed formats through their palettes.
  auto split = [](int x, int) -> std::uint32_t { return x < 8 ? 0xFF0000 : 0x0000FF; };
  // Indexes 1 and 2 leave palette entry 0 black, so a lookup that is off by one shows a wrong
  // colour. The 1-bit picture has just entries 0 and 1 and brings its own function.
  auto splitIndex = [](int x, int) -> std::uint32_t { return x < 8 ? 1 : 2; };
  std::vector<std::uint32_t> pal4(16, 0), pal8(256, 0), pal1 = {0xFF0000, 0x0000FF};
  pal4[1] = pal8[1] = 0xFF0000;
  pal4[2] = pal8[2] = 0x0000FF;
  // The picture is 16 wide, so x = 20 lies beside it and must show the form: the image is neither
  // stretched nor tiled.
  std::vector<std::tuple<int, int, TColor>> splitProbes = {{2, 2, clRed}, {12, 9, clBlue}, {20, 5, kBack}};
  k.push_back({"bmp 1 bit", "TBitmap", true,
               fixtures::bmp(16, 12, 1, [](int x, int) -> std::uint32_t { return x < 8 ? 0 : 1; }, pal1), splitProbes});
  k.push_back({"bmp 4 bits", "TBitmap", true, fixtures::bmp(16, 12, 4, splitIndex, pal4), splitProbes});
  k.push_back({"bmp 8 bits", "TBitmap", true, fixtures::bmp(16, 12, 8, splitIndex, pal8), splitProbes});
  k.push_back({"bmp 24 bits", "TBitmap", true, fixtures::bmp(16, 12, 24, split), splitProbes});
  k.push_back({"bmp 32 bits", "TBitmap", true, fixtures::bmp(16, 12, 32, split), splitProbes});
  // An icon of two sizes: the 32 x 32 one is drawn, with its masked corner showing the form.
  fixtures::IconImage i16, i32;
  // The small image is all blue and the large one all red, so a red probe at 10, 10 also proves
  // which size was chosen.
  i16.W = i16.H = 16, i16.Bpp = 4, i16.Pal = pal4;
  i16.Px = [](int, int) { return 2u; };
  i32.W = i32.H = 32, i32.Bpp = 8, i32.Pal = pal8;
  i32.Px = [](int, int) { return 1u; };
  // Only the 4 x 4 top-left corner is masked: 1, 1 shows the form, while 31, 31 is the last pixel
  // of the icon and 33, 5 is already past it.
  i32.Clear = [](int x, int y) { return x < 4 && y < 4; };
  k.push_back({"icon", "TIcon", false, fixtures::icon({i16, i32}), {{1, 1, kBack}, {10, 10, clRed}, {31, 31, clRed}, {33, 5, kBack}}});
  fixtures::GifSpec g;
  g.W = 16, g.H = 12, g.Pal = {0, 0xFF0000, 0x0000FF, 0xFFFFFF}, g.Transparent = 3;
  // The two top rows use the transparent index 3, whose palette colour is white, so a reader that
  // ignores transparency fails the probe at 2, 0.
  g.Index = [](int x, int y) -> std::uint8_t { return y < 2 ? 3 : x < 8 ? 1 : 2; };
  std::vector<std::tuple<int, int, TColor>> gifProbes = {{2, 0, kBack}, {2, 5, clRed}, {12, 9, clBlue}};
  k.push_back({"gif with its size", "TGIFImage", true, fixtures::gif(g), gifProbes});
  k.push_back({"gif without a size", "TGIFImage", false, fixtures::gif(g), gifProbes});
#ifdef KV_WITH_PNG
  // The same picture as the GIF, which lets it share the probes. Values are alpha, red, green,
  // blue from the top byte down: 0 is fully clear, 0xFFFF0000 is opaque red.
  Bytes png = fixtures::png(16, 12, [](int x, int y) { return y < 2 ? 0u : x < 8 ? 0xFFFF0000u : 0xFF0000FFu; });
  k.push_back({"png (TPngImage)", "TPngImage", false, png, gifProbes});
  k.push_back({"png (TPNGObject)", "TPNGObject", false, png, gifProbes});
#endif
#ifdef KV_WITH_JPEG
  // JPEG colours are near, not exact: probes well inside flat areas, checked with a tolerance.
  k.push_back({"jpeg", "TJPEGImage", true,
               fixtures::jpeg(32, 16, [](int x, int) -> std::uint32_t { return x < 16 ? 0xFF0000 : 0x0000FF; }),
               {{4, 8, clRed}, {28, 8, clBlue}, {40, 8, kBack}}});
#endif
  return k;
}

// Channels are compared one by one, because a small difference in a high channel is a large one in
// the packed number. The limit is exclusive: 255 against 240 passes, 255 against 239 does not.
bool near(TColor a, TColor b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 16 && std::abs(GetGValue(a) - GetGValue(b)) < 16 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 16;
}

TEST_F(PictureFormsTest, EachKindReadsDrawsAndIsWrittenBackByteForByte) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    Bytes value = fixtures::pictureData(k.cls, k.stream, k.prefixed);
    auto form = read(formText("TImage", "", "Picture.Data", value));
    auto* image = dynamic_cast<TImage*>(form->FindComponent("Pic1"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(image->Picture()->ReadProblem().empty()) << image->Picture()->ReadProblem();
    for (auto [x, y, want] : k.probes) EXPECT_TRUE(near(at(form.get(), x, y), want)) << x << "," << y;
    AnsiString out = written(form.get());
    // Comparing the whole property covers the class name and any size prefix as well as the
    // picture stream.
    EXPECT_EQ(binaryOf(out, "Pic1", "Picture.Data"), value);
  }
}

TEST_F(PictureFormsTest, DamagedPicturesDrawAsNothingAndAreWrittenBackAsRead) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    // The header kept, the rest spoiled.
    Bytes broken(k.stream.begin(), k.stream.begin() + std::ptrdiff_t(std::min<size_t>(k.stream.size(), 30)));
    // Seven filler bytes follow at most 30 kept ones, so a longer stream becomes 37 bytes.
    broken.resize(broken.size() + 7, 0xEE);
    Bytes value = fixtures::pictureData(k.cls, broken, k.prefixed);
    // Declared outside the macro, which runs its statement in a scope of its own, so that the form
    // can be used afterwards.
    std::unique_ptr<TForm> form;
    ASSERT_NO_THROW(form = read(formText("TImage", "", "Picture.Data", value)));
    auto* image = dynamic_cast<TImage*>(form->FindComponent("Pic1"));
    ASSERT_NE(image, nullptr);
    // The same points as in the intact test, now all expected in the form's colour, with no
    // tolerance.
    for (auto [x, y, want] : k.probes) EXPECT_EQ(at(form.get(), x, y), kBack) << x << "," << y;
    EXPECT_EQ(binaryOf(written(form.get()), "Pic1", "Picture.Data"), value);
  }
}

TEST_F(PictureFormsTest, AnUnknownPictureClassIsNamedOrKeptWhenReadForgivingly) {
  Bytes value = fixtures::pictureData("TSvgGraphic", {'<', 's', 'v', 'g', '/', '>'}, false);
  AnsiString text = formText("TImage", "", "Picture.Data", value);
  try {
    read(text);
    // Reached only when strict reading accepts the unknown class; without it the test would pass
    // silently.
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("unsupported picture format TSvgGraphic in Pic1.Picture"), AnsiString::npos) << e.Message();
    EXPECT_EQ(e.Message().find("not found"), AnsiString::npos) << e.Message();
  }
  // The read helper passes no report, so the forgiving read is spelled out here.
  auto form = std::make_unique<TForm>(nullptr);
  TFormReadReport report;
  {
    TMemoryStream s;
    s.WriteBuffer(text.data(), Longint(text.size()));
    s.SetPosition(0);
    ReadComponent(s, form.get(), rmForgiving, &report);
    form->Show();
  }
  auto* image = dynamic_cast<TImage*>(form->FindComponent("Pic1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Picture()->ReadProblem(), "unsupported picture format TSvgGraphic in Pic1.Picture");
  // What the designer tells on opening and the checker lists.
  ASSERT_EQ(report.Notes.size(), 1u);
  EXPECT_EQ(report.Notes[0].Name, "Picture.Data");
  // The note's value leaves out the place that ReadProblem adds, "in Pic1.Picture".
  EXPECT_EQ(report.Notes[0].Value, "unsupported picture format TSvgGraphic");
  EXPECT_NE(report.Summary().find("TImage.Picture.Data = unsupported picture format"), AnsiString::npos)
      << report.Summary();
  EXPECT_EQ(at(form.get(), 5, 5), kBack);
  EXPECT_EQ(binaryOf(written(form.get()), "Pic1", "Picture.Data"), value);
}

TEST_F(PictureFormsTest, EmptyPictureValuesAreWrittenBackAsTheyCame) {
  // Designers write an empty picture either as a bare length byte or as no bytes at all.
  for (const Bytes& value : {Bytes{0}, Bytes{}}) {
    SCOPED_TRACE(value.size());
    auto form = read(formText("TImage", "", "Picture.Data", value));
    auto* image = dynamic_cast<TImage*>(form->FindComponent("Pic1"));
    EXPECT_EQ(image->Picture()->Graphic(), nullptr);
    AnsiString out = written(form.get());
    // binaryOf cannot tell an absent property from an empty one, so the text itself is searched
    // first.
    EXPECT_NE(out.find("Picture.Data = {"), AnsiString::npos) << out;
    EXPECT_EQ(binaryOf(out, "Pic1", "Picture.Data"), value);
  }
}

TEST_F(PictureFormsTest, APictureTheProgramChangesIsWrittenAfresh) {
  Bytes value = fixtures::pictureData("TBitmap", fixtures::bmp(4, 4, 24, [](int, int) { return 0xFF0000u; }), true);
  auto form = read(formText("TImage", "", "Picture.Data", value));
  auto* image = dynamic_cast<TImage*>(form->FindComponent("Pic1"));
  // Transparency is how the picture is drawn: the file stays as it was.
  image->SetTransparent(true);
  EXPECT_EQ(binaryOf(written(form.get()), "Pic1", "Picture.Data"), value);
  image->Picture()->Bitmap()->SetPixel(1, 1, clYellow);
  // Changing a pixel must give up the bytes kept from the file; otherwise the edit would be lost
  // on saving.
  Bytes now = binaryOf(written(form.get()), "Pic1", "Picture.Data");
  EXPECT_NE(now, value);
  auto again = read(written(form.get()));
  auto* copy = dynamic_cast<TImage*>(again->FindComponent("Pic1"));
  EXPECT_EQ(copy->Picture()->Bitmap()->GetPixel(1, 1), clYellow);
  // An untouched neighbour stays red, so the rewritten picture holds the old pixels as well as the
  // new one.
  EXPECT_EQ(copy->Picture()->Bitmap()->GetPixel(2, 2), clRed);
}

TEST_F(PictureFormsTest, ButtonGlyphsReadDrawAndAreWrittenBack) {
  // Glyph.Data: the BMP after its 32-bit size; the lower-left pixel's colour is transparent.
  Bytes bmp = fixtures::bmp(16, 16, 24, [](int x, int y) -> std::uint32_t { return x < 4 || y > 11 ? 0xFF00FF : 0x0000FF; });
  Bytes value;
  // The size goes in first, since the bitmap is appended right behind it.
  fixtures::le32(value, std::uint32_t(bmp.size()));
  value.insert(value.end(), bmp.begin(), bmp.end());
  for (std::string cls : {"TBitBtn", "TSpeedButton"}) {
    SCOPED_TRACE(cls);
    auto form = read(formText(cls, "", "Glyph.Data", value));
    auto* c = dynamic_cast<TControl*>(form->FindComponent("Pic1"));
    ASSERT_NE(c, nullptr);
    auto shot = host->Screenshot(form.get());
    int blue = 0, magenta = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        TColor p = shot->GetPixel(10 + x, 10 + y);
        blue += p == clBlue;
        magenta += p == clFuchsia;
      }
    // Blue fills columns 4 to 15 and rows 0 to 11, which makes 144 pixels. An exact count shows
    // that the glyph is drawn once, unscaled and uncovered.
    EXPECT_EQ(blue, 12 * 12);
    EXPECT_EQ(magenta, 0);
    EXPECT_EQ(binaryOf(written(form.get()), "Pic1", "Glyph.Data"), value);
    // A damaged glyph: nothing drawn, bytes kept.
    Bytes broken = value;
    // Leaves the 4 size bytes and 36 bytes of bitmap, so the size still announces far more than
    // follows.
    broken.resize(40);
    auto bad = read(formText(cls, "", "Glyph.Data", broken));
    EXPECT_EQ(binaryOf(written(bad.get()), "Pic1", "Glyph.Data"), broken);
  }
}

TEST_F(PictureFormsTest, TheFormsIconGoesToItsWindowAndBackToTheFile) {
  fixtures::IconImage i16, i32;
  i16.W = i16.H = 16, i16.Bpp = 24;
  i16.Px = [](int, int) { return 0xFF0000FFu; };
  i32.W = i32.H = 32, i32.Bpp = 32;
  i32.Px = [](int x, int) { return x < 16 ? 0u : 0xFFFF0000u; };
  Bytes ico = fixtures::icon({i16, i32});
  // formText writes a component's property, but Icon.Data belongs to the form, so the text is put
  // together here.
  std::string hex = fixtures::hex(ico), lines;
  for (size_t i = 0; i < hex.size(); i += 64) lines += "    " + hex.substr(i, 64) + "\n";
  AnsiString text = "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientWidth = 50\n  ClientHeight = 40\n"
                    "  Icon.Data = {\n" + lines + "  }\nend\n";
  auto form = read(text);
  EXPECT_EQ(form->Icon()->ImageCount(), 2);
  auto shown = host->WindowIcon(form.get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 32);
  // Bits is indexed row by row: 5 * 32 + 20 is row 5, column 20, in the red right half. Column 3
  // below lies in the clear left half.
  EXPECT_EQ(shown->Bits()[5 * 32 + 20], 0xFFFF0000u) << "opaque red, alpha kept";
  EXPECT_EQ(shown->Bits()[5 * 32 + 3] >> 24, 0u) << "clear half";
  TMemoryStream s;
  WriteComponentText(form.get(), s);
  AnsiString out(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  TMemoryStream in;
  in.WriteBuffer(out.data(), Longint(out.size()));
  in.SetPosition(0);
  // binaryOf looks only at the root's children, so the root's own properties are searched instead.
  TFormObject root = ReadFormText(in);
  Bytes back;
  for (const TFormProperty& p : root.Props)
    if (p.Name == "Icon.Data") back.assign(p.Value.Str.begin(), p.Value.Str.end());
  EXPECT_EQ(back, ico);
  // A form without an icon writes none.
  auto plain = std::make_unique<TForm>(nullptr);
  EXPECT_EQ(written(plain.get()).find("Icon"), AnsiString::npos);
}

TEST_F(PictureFormsTest, ImagePlacementWithStretchCenterAndProportional) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* image = new TImage(form.get());
  image->SetParent(form.get());
  image->SetBounds(0, 0, 100, 50);
  // Proportional alone only shrinks: 40 x 20 keeps its size, 200 x 50 is halved to 100 x 25. With
  // stretch it also grows: 40 x 30 is limited by the height, 50 / 30, giving 66 x 50. Fractions
  // are dropped: 200 x 50 centred has 25 spare rows and starts at 12, and 50 x 200 becomes 12 wide
  // and starts at 44.
  struct Case {
    Integer pw, ph;
    bool stretch, center, proportional;
    TRect want;
  } cases[] = {
      {40, 20, false, false, false, Rect(0, 0, 40, 20)},    {40, 20, false, true, false, Rect(30, 15, 70, 35)},
      {40, 20, true, false, false, Rect(0, 0, 100, 50)},    {40, 20, false, false, true, Rect(0, 0, 40, 20)},
      {40, 30, true, false, true, Rect(0, 0, 66, 50)},      {200, 50, false, false, true, Rect(0, 0, 100, 25)},
      {200, 50, false, true, true, Rect(0, 12, 100, 37)},   {50, 200, false, true, true, Rect(44, 0, 56, 50)},
      {300, 100, true, false, true, Rect(0, 0, 100, 33)},
  };
  for (const Case& c : cases) {
    TBitmap b(c.pw, c.ph);
    image->Picture()->SetGraphic(&b);
    // One image serves every case, so all three flags are set each time and none carries over from
    // the case before.
    image->SetStretch(c.stretch);
    image->SetCenter(c.center);
    image->SetProportional(c.proportional);
    TRect r = image->DestRect();
    EXPECT_TRUE(r == c.want) << c.pw << "x" << c.ph << " " << c.stretch << c.center << c.proportional << ": " << r.Left
                             << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

}  // namespace
