// Icons, PNG, JPEG and GIF images from files made by the fixtures' own writers: drawn with pixel
// probes (masks and alpha over a background), the right image of an icon for the size drawn,
// damaged files drawing as nothing and keeping their bytes.
#include <gtest/gtest.h>

#include "platform/graphics/Images.h"
#include "tests/platform/graphics/PictureFixtures.h"

using namespace vcl;
using fixtures::Bytes;

namespace {

// Feeds byte arrays from the fixture writers to the image classes, draws the results onto green
// bitmaps and compares single pixels with the colours put in. Most tests follow one path: a
// fixture builds the bytes, load hands them to a fresh image, canvasOf supplies the background,
// and saved checks that the image gives back the bytes it was read from. A pixel equal to kBack
// counts as not drawn, so no picture may use clGreen as a colour of its own. Decoding errors
// surface when an image is drawn, while a wrong header is refused at loading.
constexpr TColor kBack = clGreen;

// Fixture colours are 0xRRGGBB while a TColor holds red in its low byte, so 0x800000 becomes
// 0x000080. The Byte casts drop anything above bit 23, so an alpha byte would not disturb the
// result.
TColor rgb(std::uint32_t v) { return RGB(Byte(v >> 16), Byte(v >> 8), Byte(v)); }

std::unique_ptr<TBitmap> canvasOf(Integer W, Integer H) {
  auto b = std::make_unique<TBitmap>(W, H);
  b->Canvas()->Brush()->SetColor(kBack);
  b->Canvas()->FillRect(Rect(0, 0, W, H));
  return b;
}

template <class T>
std::unique_ptr<T> load(const Bytes& b) {
  auto g = std::make_unique<T>();
  g->LoadFromMemory(b.data(), b.size());
  return g;
}

// The bytes are copied out while the stream is still alive, since the stream owns the memory p
// points to.
Bytes saved(TGraphic& G) {
  TMemoryStream s;
  G.SaveToStream(&s);
  auto* p = static_cast<const Byte*>(s.Memory());
  return Bytes(p, p + s.Size());
}

// An icon image of one colour with a cleared 2 x 2 corner at the top left.
fixtures::IconImage solid(int size, int bpp, std::uint32_t rgb) {
  fixtures::IconImage im;
  im.W = im.H = size;
  im.Bpp = bpp;
  if (bpp <= 8) {
    // The palette gets two to the power bpp entries, 2 for one bit and 256 for eight. Only entry 1
    // takes the colour and the rest stay black, so a misread index shows up as black.
    im.Pal.assign(size_t(1) << bpp, 0);
    im.Pal[1] = rgb;
    im.Px = [](int, int) { return 1u; };
  } else {
    // Deep images carry their transparency in alpha too, as icon editors write them.
    im.Px = [rgb, bpp](int x, int y) { return (bpp == 32 && x < 2 && y < 2 ? 0u : 0xFF000000u) | rgb; };
  }
  // The mask clears the same corner that has zero alpha at 32 bits, so the probes hold whichever
  // of the two the drawing goes by.
  im.Clear = [](int x, int y) { return x < 2 && y < 2; };
  return im;
}

TEST(Icons, EveryDepthDrawsItsColourAndItsMaskLetsTheBackgroundThrough) {
  struct Case {
    int bpp;
    std::uint32_t rgb;
  } cases[] = {{1, 0xFFFFFF}, {4, 0x800000}, {8, 0x123456}, {24, 0xABCDEF}, {32, 0x0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    auto ico = load<TIcon>(fixtures::icon({solid(16, c.bpp, c.rgb)}));
    EXPECT_EQ(ico->Width(), 16);
    EXPECT_EQ(ico->ImageBits(0), c.bpp);
    auto out = canvasOf(20, 20);
    // Drawn at 2, 2 the icon covers pixels 2 to 17 each way. So 17, 17 is its last pixel, 18 the
    // first column outside, 2, 2 its masked corner, and 4, 2 the first pixel right of the cleared
    // square.
    out->Canvas()->Draw(2, 2, ico.get());
    EXPECT_EQ(out->GetPixel(10, 10), rgb(c.rgb));
    EXPECT_EQ(out->GetPixel(17, 17), rgb(c.rgb));
    EXPECT_EQ(out->GetPixel(2, 2), kBack) << "masked pixel";
    EXPECT_EQ(out->GetPixel(4, 2), rgb(c.rgb));
    EXPECT_EQ(out->GetPixel(18, 10), kBack) << "outside";
  }
}

TEST(Icons, AlphaOfThirtyTwoBitImagesBlends) {
  fixtures::IconImage im;
  im.W = im.H = 8;
  im.Bpp = 32;
  // Left half opaque red, right half red at a quarter coverage; the mask (ignored with alpha) is set.
  im.Px = [](int x, int) { return (x < 4 ? 0xFF000000u : 0x40000000u) | 0xFF0000u; };
  // The mask clears every pixel, so if it were applied despite the alpha nothing would be drawn
  // and the red probe would fail.
  im.Clear = [](int, int) { return true; };
  auto ico = load<TIcon>(fixtures::icon({im}));
  auto out = std::make_unique<TBitmap>(8, 8);
  out->Canvas()->Brush()->SetColor(clBlue);
  out->Canvas()->FillRect(Rect(0, 0, 8, 8));
  out->Canvas()->Draw(0, 0, ico.get());
  EXPECT_EQ(out->GetPixel(1, 1), clRed);
  TColor quarter = out->GetPixel(6, 6);
  // Alpha 0x40 is 64 of 255: red gives 64 and the blue behind keeps 255 - 64 = 191. The tolerance
  // of 1 allows for rounding.
  EXPECT_NEAR(GetRValue(quarter), 64, 1);
  EXPECT_EQ(GetGValue(quarter), 0);
  EXPECT_NEAR(GetBValue(quarter), 191, 1);
}

TEST(Icons, DrawingPicksTheImageNearestTheSizeDrawn) {
  // Each image has its own colour, so the centre pixel tells which one was picked. The 8-bit green
  // one at 32 x 32 is never expected, because the 24-bit yellow one of that size goes before it.
  std::vector<fixtures::IconImage> images = {solid(16, 4, 0x0000FF), solid(32, 8, 0x00FF00), solid(32, 24, 0xFFFF00),
                                             solid(48, 32, 0xFF0000)};
#ifdef KV_WITH_PNG
  fixtures::IconImage big;
  big.W = big.H = 64;
  big.Png = fixtures::png(64, 64, [](int x, int y) { return x < 2 && y < 2 ? 0u : 0xFFFF00FFu; });
  images.push_back(big);
#endif
  auto ico = load<TIcon>(fixtures::icon(images));
  // The standard size, and of the two 32 x 32 images the deeper one.
  EXPECT_EQ(ico->Width(), 32);
  EXPECT_EQ(ico->ImageCount(), Integer(images.size()));
  // Size 22 is 6 from 16 and 10 from 32, so the 16 image wins; 44 is 4 from 48 and 12 from 32.
  // Size 100 lies beyond all the images and takes the largest.
  struct Want {
    Integer size;
    std::uint32_t rgb;
  } wants[] = {{16, 0x0000FF}, {22, 0x0000FF}, {30, 0xFFFF00}, {32, 0xFFFF00}, {44, 0xFF0000}, {48, 0xFF0000},
#ifdef KV_WITH_PNG
               {64, 0xFF00FF}, {100, 0xFF00FF}
#endif
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.size);
    auto out = canvasOf(w.size, w.size);
    out->Canvas()->StretchDraw(Rect(0, 0, w.size, w.size), ico.get());
    EXPECT_EQ(out->GetPixel(w.size / 2, w.size / 2), rgb(w.rgb));
    // The cleared 2 x 2 corner still covers pixel 0, 0 after scaling: about 1.8 pixels wide when
    // 48 shrinks to 44.
    EXPECT_EQ(out->GetPixel(0, 0), kBack);
  }
  EXPECT_EQ(saved(*ico), fixtures::icon(images));
}

TEST(Icons, CursorsKeepTheirHotSpot) {
  // The 2 is the type number that marks a cursor in the file's directory header, where an icon has
  // 1.
  auto cur = load<TIcon>(fixtures::icon({solid(32, 4, 0xFFFFFF)}, 2));
  EXPECT_TRUE(cur->Cursor());
  EXPECT_EQ(cur->HotSpot().X, 16);
  EXPECT_EQ(cur->HotSpot().Y, 16);
}

#ifdef KV_WITH_PNG
TEST(PngImages, AlphaOverTheBackgroundAndTheFileSavedAsRead) {
  // The transparent columns 3 to 5 still carry red under zero alpha, so ignoring the alpha would
  // paint them red instead of leaving the background.
  Bytes file = fixtures::png(10, 6, [](int x, int) {
    return x < 3 ? 0xFFFF0000u : x < 6 ? 0x00FF0000u : 0x400000FFu;
  });
  auto png = load<TPngImage>(file);
  EXPECT_EQ(png->Width(), 10);
  EXPECT_EQ(png->Height(), 6);
  EXPECT_FALSE(png->Decoded()) << "the header is enough until it is drawn";
  auto out = canvasOf(12, 8);
  out->Canvas()->Draw(1, 1, png.get());
  EXPECT_TRUE(png->Decoded());
  // The picture starts at 1, 1, so the probes at x = 2, 5 and 8 read its columns 1, 4 and 7, one
  // in each band.
  EXPECT_EQ(out->GetPixel(2, 2), clRed);
  EXPECT_EQ(out->GetPixel(5, 2), kBack);
  TColor quarter = out->GetPixel(8, 2);
  EXPECT_EQ(GetRValue(quarter), 0);
  EXPECT_NEAR(GetGValue(quarter), 96, 1);  // green 128, three quarters showing
  EXPECT_NEAR(GetBValue(quarter), 64, 1);
  EXPECT_EQ(saved(*png), file);
}

TEST(PngImages, PixelsFromTheProgramAreWrittenAsPng) {
  TBitmap b(3, 2);
  b.SetPixel(1, 1, clRed);
  TPngImage png;
  png.Assign(&b);
  Bytes out = saved(png);
  TPngImage back;
  back.LoadFromMemory(out.data(), out.size());
  // Nothing has been drawn from this image yet, so Frame itself has to supply the pixels. The
  // assertion stops the test before a null frame is used below.
  ASSERT_NE(back.Frame(), nullptr);
  EXPECT_EQ(back.Frame()->GetPixel(1, 1), clRed);
  EXPECT_EQ(back.Frame()->GetPixel(0, 0), clWhite);
}
#endif

#ifdef KV_WITH_JPEG
TEST(JpegImages, ColoursComeThroughAndSmallDrawingsDecodeSmall) {
  auto px = [](int x, int y) -> std::uint32_t { return x < 32 ? (y < 32 ? 0xFF0000 : 0x0000FF) : 0x00FF00; };
  Bytes file = fixtures::jpeg(64, 64, px);
  auto jpg = load<TJPEGImage>(file);
  EXPECT_EQ(jpg->Width(), 64);
  auto out = canvasOf(64, 64);
  out->Canvas()->Draw(0, 0, jpg.get());
  // JPEG is lossy, so each channel may be off by up to 11. The probes keep away from the borders
  // between the colours, where the blocks bleed into each other.
  auto near = [](TColor c, TColor want) {
    return std::abs(GetRValue(c) - GetRValue(want)) < 12 && std::abs(GetGValue(c) - GetGValue(want)) < 12 &&
           std::abs(GetBValue(c) - GetBValue(want)) < 12;
  };
  EXPECT_TRUE(near(out->GetPixel(10, 10), clRed));
  EXPECT_TRUE(near(out->GetPixel(10, 50), clBlue));
  EXPECT_TRUE(near(out->GetPixel(50, 30), clLime));
  // An eighth of the size is all a thumbnail needs: libjpeg scales while it decodes.
  auto small = load<TJPEGImage>(file);
  auto thumb = canvasOf(8, 8);
  thumb->Canvas()->StretchDraw(Rect(0, 0, 8, 8), small.get());
  // Each thumbnail pixel stands for an 8 x 8 block of the picture: 1, 1 covers 8 to 15 each way,
  // all red, and 6, 4 starts at 48, 32, in the green half.
  EXPECT_TRUE(near(thumb->GetPixel(1, 1), clRed));
  EXPECT_TRUE(near(thumb->GetPixel(6, 4), clLime));
  EXPECT_EQ(saved(*small), file);
}
#endif

TEST(GifImages, FirstFrameWithTransparencyInterlacingAndItsPlaceOnTheScreen) {
  std::vector<std::uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Long runs and a repeating pattern give the encoder strings to reuse; 40 x 40 passes the
  // 4096 table entries of a 12-bit code, so clear codes come in too.
  auto index = [](int x, int y) -> std::uint8_t { return std::uint8_t((x * 7 + y * 3) / 5 % 4); };
  struct Case {
    const char* name;
    bool interlaced, local;
    // A transparent index of -1 equals no palette index and so means none. The last case uses
    // index 0, which must count as a real transparent index.
    int transparent, sx, sy;
  } cases[] = {{"plain", false, false, -1, 0, 0}, {"interlaced", true, false, -1, 0, 0},
               {"local table", false, true, -1, 0, 0}, {"transparent", false, false, 2, 0, 0},
               {"offset on a larger screen", true, false, 0, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::GifSpec g;
    g.X = c.sx, g.Y = c.sy, g.W = 90, g.H = 70;
    // With a screen size of 0 the image is expected to be as large as its frame, 90 wide.
    g.ScreenW = c.sx ? 100 : 0;
    g.ScreenH = c.sy ? 80 : 0;
    g.Pal = pal;
    g.Index = index;
    g.Interlaced = c.interlaced;
    g.Local = c.local;
    g.Transparent = c.transparent;
    Bytes file = fixtures::gif(g);
    auto gif = load<TGIFImage>(file);
    EXPECT_EQ(gif->Width(), c.sx ? 100 : 90);
    auto out = canvasOf(gif->Width(), gif->Height());
    out->Canvas()->Draw(0, 0, gif.get());
    // Mismatches are counted so that a broken decoder gives one failure per case, not up to 6300.
    int wrong = 0;
    for (int y = 0; y < g.H; ++y)
      for (int x = 0; x < g.W; ++x) {
        int i = index(x, y);
        TColor want = i == c.transparent ? kBack : rgb(pal[size_t(i)]);
        if (out->GetPixel(c.sx + x, c.sy + y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    if (c.sx) {
      EXPECT_EQ(out->GetPixel(2, 1), kBack) << "the screen outside the frame";
    }
    EXPECT_EQ(saved(*gif), file);
  }
}

// Each kind with its header intact and its body spoiled: loading takes it, drawing draws nothing
// and does not raise, and saving gives the same bytes.
TEST(DamagedImages, DrawAsNothingAndKeepTheirBytes) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TRasterImage>()> make;
    Bytes file;
  };
  std::vector<Case> cases;
  // The directory header takes 6 bytes and its single entry 16, so the image's own header starts
  // at 22 with its height at offset 8. That height counts colour and mask rows together: 0x0190 is
  // 400, or 200 rows of picture.
  Bytes ico = fixtures::icon({solid(16, 8, 0xFF0000)});
  // The image's own header says 200 rows where the file holds 16.
  ico[22 + 8] = 0x90;
  ico[22 + 9] = 0x01;
  cases.push_back({"icon", [] { return std::make_unique<TIcon>(); }, ico});
  fixtures::GifSpec g;
  g.W = g.H = 20;
  g.Pal = {0, 0xFFFFFF};
  g.Index = [](int x, int) { return std::uint8_t(x & 1); };
  Bytes gif = fixtures::gif(g);
  gif.resize(gif.size() / 2);
  cases.push_back({"gif", [] { return std::make_unique<TGIFImage>(); }, gif});
#ifdef KV_WITH_PNG
  Bytes png = fixtures::png(20, 20, [](int, int) { return 0xFFFF0000u; });
  // The signature and header chunk fill the first 33 bytes, so starting at 40 leaves the size
  // readable, and the last 20 bytes keep the closing chunk whole.
  for (size_t i = 40; i < png.size() - 20; ++i) png[i] ^= 0x5A;
  cases.push_back({"png", [] { return std::make_unique<TPngImage>(); }, png});
#endif
#ifdef KV_WITH_JPEG
  Bytes jpg = fixtures::jpeg(20, 20, [](int, int) { return 0xFF0000u; });
  // The Huffman tables spoiled (after the frame header, which stays whole).
  for (size_t i = 0; i + 1 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC4) {
      // Skipping 4 bytes passes the marker and the segment length. The 0xFF bytes then cover the
      // table's class byte, its 16 code counts and the first symbols, and no Huffman table can
      // have 255 codes of every length.
      for (size_t k = i + 4; k < i + 30 && k < jpg.size(); ++k) jpg[k] = 0xFF;
      break;
    }
  cases.push_back({"jpeg", [] { return std::make_unique<TJPEGImage>(); }, jpg});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = c.make();
    ASSERT_NO_THROW(g->LoadFromMemory(c.file.data(), c.file.size()));
    auto out = canvasOf(24, 24);
    ASSERT_NO_THROW(out->Canvas()->StretchDraw(Rect(0, 0, 24, 24), g.get()));
    int changed = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) changed += out->GetPixel(x, y) != kBack;
    EXPECT_EQ(changed, 0);
    // The error is read after the drawing, since it is the drawing that makes the image decode its
    // body.
    EXPECT_FALSE(g->DecodeError().empty());
    EXPECT_EQ(saved(*g), c.file);
  }
}

TEST(DamagedImages, HeadersThatAreNotTheKindRaiseAndLeaveTheImageAsItWas) {
  auto ico = load<TIcon>(fixtures::icon({solid(16, 4, 0xFF)}));
  Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 1};
  EXPECT_THROW(ico->LoadFromMemory(junk.data(), junk.size()), EInvalidGraphic);
  EXPECT_EQ(ico->Width(), 16);
  // This test stands outside the KV_WITH_PNG and KV_WITH_JPEG conditions, so both classes must
  // exist and refuse a foreign header in builds without those libraries too.
  for (auto* g : std::initializer_list<TRasterImage*>{new TPngImage, new TJPEGImage, new TGIFImage}) {
    std::unique_ptr<TRasterImage> own(g);
    // These are the opening bytes of an icon file: type 1, one image, 16 x 16.
    Bytes notIt = {0, 0, 1, 0, 1, 0, 16, 16};
    EXPECT_THROW(g->LoadFromMemory(notIt.data(), notIt.size()), EInvalidGraphic) << g->ClassName();
    EXPECT_TRUE(g->Empty());
  }
}

}  // namespace
