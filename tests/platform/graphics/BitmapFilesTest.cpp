// Bitmap files: every BMP depth written and read back to the same pixels, hand-built RLE files,
// PNG through libpng, and bad input refused before anything changes.
#include <gtest/gtest.h>

#include <cstring>
#ifdef KV_WITH_PNG
#include <png.h>
#endif

#include "platform/graphics/Graphics.h"

using namespace vcl;

namespace {

// Colours every indexed format can hold exactly: the first two of the 16-colour table, and
// for 4 and 8 bits all sixteen.
const TColor kColors16[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                            0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Builds a picture that a given depth can hold without loss: a black and white checkerboard for 2,
// table colours for 16, free RGB values otherwise. At x = 2, y = 1 the 16-colour index is (6 + 5)
// % 16 = 11, which is 0x00FFFF.
std::unique_ptr<TBitmap> pattern(Integer w, Integer h, Integer colors) {
  auto bp = std::make_unique<TBitmap>(w, h);
  TBitmap& b = *bp;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      TColor c = colors == 2 ? ((x + y) % 2 ? clWhite : clBlack)
                 : colors == 16 ? kColors16[(x * 3 + y * 5) % 16]
                                : RGB(Byte(x * 37 + y), Byte(y * 53), Byte(x ^ y));
      b.SetPixel(x, y, c);
    }
  return bp;
}

std::vector<Byte> bytesOf(TBitmap& b) {
  TMemoryStream s;
  b.SaveToStream(&s);
  const Byte* p = static_cast<const Byte*>(s.Memory());
  // Copies the bytes out, because the memory belongs to the local stream and goes away with it.
  return std::vector<Byte>(p, p + s.Size());
}

void expectSamePixels(const TBitmap& a, const TBitmap& b) {
  // Sizes are compared first, so the loops read inside both bitmaps. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
}

// A BMP file with a 40-byte header around raw data.
std::vector<Byte> bmpFile(Integer w, Integer h, int bpp, int comp, const std::vector<TColor>& pal,
                          const std::vector<Byte>& bits) {
  // 54 is the 14-byte file header plus the 40-byte info header, and each palette entry takes 4
  // bytes. The vector starts zeroed, so fields not set below stay 0.
  std::vector<Byte> v(54 + pal.size() * 4);
  // Copies bytes because offsets such as 10 are not aligned for a 32-bit write. BMP fields are
  // little-endian, so this relies on a little-endian machine.
  auto put32 = [&](size_t at, std::uint32_t x) { std::memcpy(&v[at], &x, 4); };
  v[0] = 'B';
  v[1] = 'M';
  // Taken before the pixel data is appended, so the size at this moment is the offset where the
  // pixels begin. The total file size at offset 2 can only be written after the append.
  put32(10, std::uint32_t(v.size()));
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  v[26] = 1;
  v[28] = Byte(bpp);
  put32(30, std::uint32_t(comp));
  put32(34, std::uint32_t(bits.size()));
  put32(46, std::uint32_t(pal.size()));
  for (size_t i = 0; i < pal.size(); ++i) {
    // A palette entry is stored as blue, green, red and a fourth byte that stays 0.
    v[54 + 4 * i] = GetBValue(pal[i]);
    v[55 + 4 * i] = GetGValue(pal[i]);
    v[56 + 4 * i] = GetRValue(pal[i]);
  }
  v.insert(v.end(), bits.begin(), bits.end());
  put32(2, std::uint32_t(v.size()));
  return v;
}

}  // namespace

TEST(BitmapFiles, EveryDepthReadsBackToTheSamePixels) {
  struct Case {
    TPixelFormat Format;
    Integer Colors;
    int Bpp;
  } cases[] = {{pf1bit, 2, 1}, {pf4bit, 16, 4}, {pf8bit, 16, 8}, {pf24bit, 0, 24}, {pf32bit, 0, 32},
               {pfDevice, 0, 24}};
  for (const Case& c : cases) {
    // Odd widths exercise the row padding.
    for (Integer w : {1, 7, 13}) {
      auto srcP = pattern(w, 5, c.Colors);
  TBitmap& src = *srcP;
      src.SetPixelFormat(c.Format);
      std::vector<Byte> file = bytesOf(src);
      // Byte 28 holds the bits per pixel in the BMP header. A device bitmap has to come out as 24
      // bits.
      EXPECT_EQ(file[28], c.Bpp);
      TBitmap back;
      back.LoadFromMemory(file.data(), file.size());
      expectSamePixels(src, back);
      if (c.Bpp <= 8) {
        // Only the indexed depths have to come back in the same pixel format; for the others equal
        // pixels are enough.
        EXPECT_EQ(back.PixelFormat(), c.Format);
      }
    }
  }
  // Through a real file too.
  auto srcP = pattern(9, 4, 16);
  TBitmap& src = *srcP;
  src.SetPixelFormat(pf4bit);
  AnsiString path = ::testing::TempDir() + "kv_depth4.bmp";
  src.SaveToFile(path);
  TPicture pic;
  pic.LoadFromFile(path);
  ASSERT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  expectSamePixels(src, *pic.Bitmap());
}

TEST(BitmapFiles, RunLengthFilesDecode) {
  const std::vector<TColor> pal = {clBlack, clRed, clLime, clBlue};
  // RLE8, 6 x 2, bottom row first: row 0 (bottom) = 3 red, 3 lime; row 1 = absolute 1,2,3 then delta.
  std::vector<Byte> rle8 = {3, 1, 3, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 0, 1};
  TBitmap a;
  auto f8 = bmpFile(6, 2, 8, 1, pal, rle8);
  a.LoadFromMemory(f8.data(), f8.size());
  // The rows are written top first, while the file stores the bottom row first. The upper row
  // takes palette entries 1, 2 and 3, and the delta and the early end leave the last three pixels
  // at entry 0, black.
  const TColor want8[2][6] = {{clRed, clLime, clBlue, clBlack, clBlack, clBlack},
                              {clRed, clRed, clRed, clLime, clLime, clLime}};
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 6; ++x) EXPECT_EQ(a.GetPixel(x, y), want8[y][x]) << "rle8 " << x << "," << y;
  // RLE4, 5 x 1: a run of 2 alternating 1/2, then 3 absolute nibbles 1,3,3 (padded), end.
  std::vector<Byte> rle4 = {2, 0x12, 0, 3, 0x13, 0x30, 0, 1};
  TBitmap b;
  auto f4 = bmpFile(5, 1, 4, 2, pal, rle4);
  b.LoadFromMemory(f4.data(), f4.size());
  // The run 0x12 gives entries 1 and 2, and the absolute part gives 1, 3 and 3. The low nibble of
  // 0x30 is only padding, and the two data bytes need no further pad byte.
  const TColor want4[5] = {clRed, clLime, clRed, clBlue, clBlue};
  for (Integer x = 0; x < 5; ++x) EXPECT_EQ(b.GetPixel(x, 0), want4[x]) << "rle4 " << x;
}

#ifdef KV_WITH_PNG
TEST(BitmapFiles, PngIsReadByLibpng) {
  auto srcP = pattern(17, 6, 0);
  TBitmap& src = *srcP;
  AnsiString path = ::testing::TempDir() + "kv_out.png";
  src.SaveToFile(path);
  // An outside reader: libpng's simplified API, independent of our decoder.
  png_image img;
  // The libpng call expects a zeroed structure with the version filled in, so both steps come
  // before reading begins.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  // Has to be set before the buffer is allocated, because PNG_IMAGE_SIZE works from the chosen
  // format, here 3 bytes per pixel.
  img.format = PNG_FORMAT_RGB;
  std::vector<Byte> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(img.width, 17u);
  ASSERT_EQ(img.height, 6u);
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 17; ++x) {
      // The rows are packed without padding, so pixel (1, 2) starts at byte (2 * 17 + 1) * 3 =
      // 105.
      const Byte* p = &rgb[size_t(y * 17 + x) * 3];
      EXPECT_EQ(RGB(p[0], p[1], p[2]), src.GetPixel(x, y));
    }
  TBitmap back;
  back.LoadFromFile(path);
  expectSamePixels(src, back);
}

#endif

TEST(BitmapFiles, BadInputIsRefusedAndLeavesTheBitmap) {
  auto goodP = pattern(4, 4, 0);
  TBitmap& good = *goodP;
  std::vector<Byte> file = bytesOf(good);
  // Damages a copy of a good file by overwriting one or two 32-bit fields. An at2 of 0 means there
  // is no second field. Offsets 10, 14, 18, 22 and 30 are the pixel offset, header size, width,
  // height and compression.
  auto with = [&](size_t at, std::uint32_t value, size_t at2 = 0, std::uint32_t value2 = 0) {
    std::vector<Byte> v = file;
    std::memcpy(&v[at], &value, 4);
    if (at2) std::memcpy(&v[at2], &value2, 4);
    return v;
  };
  struct Case {
    const char* What;
    std::vector<Byte> Data;
    const char* Message;
  } cases[] = {
      {"empty", {}, "Invalid bitmap image"},
      {"truncated header", std::vector<Byte>(file.begin(), file.begin() + 20), "truncated"},
      {"truncated pixels", std::vector<Byte>(file.begin(), file.end() - 5), "truncated"},
      {"not a bitmap", std::vector<Byte>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0},
       "not a BMP"},
      {"absurd width", with(18, 0x7FFFFFFF), "too large"},
      {"absurd area", with(18, 30000, 22, 30000), "too large"},
      {"zero height", with(22, 0), "not positive"},
      {"bad header size", with(14, 77), "header"},
      {"bad compression", with(30, 9), "compression"},
      {"pixels past the end", with(10, 0x10000000), "missing"},
  };
  for (const Case& c : cases) {
    auto bP = pattern(3, 2, 0);
  TBitmap& b = *bP;
    TBitmap before;
    // Takes a copy of the pixels to compare with, since the failed load has to leave the bitmap
    // untouched.
    before.Assign(&b);
    // Written out as try and catch because the message is checked too, so a file refused for the
    // wrong reason also fails.
    try {
      b.LoadFromMemory(c.Data.data(), c.Data.size());
      ADD_FAILURE() << c.What << ": no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find(c.Message), AnsiString::npos) << c.What << ": " << e.Message();
    }
    expectSamePixels(before, b);
    // The stream path stays where it was too.
    TMemoryStream s;
    if (!c.Data.empty()) s.WriteBuffer(c.Data.data(), Longint(c.Data.size()));
    s.SetPosition(0);
    EXPECT_THROW(b.LoadFromStream(&s), EInvalidGraphic) << c.What;
    // A failed load has to put the stream back where it started, not leave it somewhere inside the
    // bad data.
    EXPECT_EQ(s.Position(), 0) << c.What;
    expectSamePixels(before, b);
  }
  // Carries the PNG signature but breaks off inside its first chunk. This test is compiled with or
  // without KV_WITH_PNG, so the refusal has to come in both builds.
  std::vector<Byte> junkPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  auto pP = pattern(2, 2, 0);
  TBitmap& p = *pP;
  EXPECT_THROW(p.LoadFromMemory(junkPng.data(), junkPng.size()), EInvalidGraphic);
  EXPECT_EQ(p.Width(), 2);
}

TEST(BitmapFiles, StreamedBitmapStopsAtItsEnd) {
  auto aP = pattern(3, 3, 0);
  TBitmap& a = *aP;
  TMemoryStream s;
  a.SaveToStream(&s);
  const char tail[] = "after";
  // Writes the five letters without the closing zero. Loading must consume exactly the bitmap's
  // own bytes, or the read below would not return "after".
  s.WriteBuffer(tail, 5);
  s.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(&s);
  expectSamePixels(a, b);
  char got[5];
  s.ReadBuffer(got, 5);
  EXPECT_EQ(std::string(got, 5), "after");
}

TEST(Bitmaps, SizeScanLineAssignAndPicture) {
  TBitmap b(3, 2);
  EXPECT_FALSE(b.Empty());
  b.SetPixel(2, 1, clRed);
  b.SetSize(5, 4);  // kept pixels stay, new ones white
  EXPECT_EQ(b.GetPixel(2, 1), clRed);
  EXPECT_EQ(b.GetPixel(4, 3), clWhite);
  Byte* row = b.ScanLine(1);
  // A pixel takes 4 bytes in the order blue, green, red, unused, so the red of pixel 2 is byte 10.
  EXPECT_EQ(row[2 * 4 + 2], 0xFF);  // BGRX: red byte of pixel 2
  EXPECT_EQ(row[2 * 4 + 0], 0x00);
  // With a height of 4 the valid rows are 0 to 3, so 4 is the first one refused.
  EXPECT_THROW(b.ScanLine(4), EInvalidGraphicOperation);
  TBitmap c;
  EXPECT_TRUE(c.Empty());
  c.Assign(&b);
  expectSamePixels(b, c);
  b.SetPixel(0, 0, clBlue);
  EXPECT_EQ(c.GetPixel(0, 0), clWhite);  // a copy, not shared
  b.Dormant();
  // Dormant must not lose the pixels; they are still readable afterwards.
  EXPECT_EQ(b.GetPixel(0, 0), clBlue);
  TPicture pic;
  int changes = 0;
  // Set before the graphic is assigned. The check below asks for at least two calls, so it does
  // not fix how many notifications a single drawing step sends.
  pic.OnChange = [&](TObject*) { ++changes; };
  pic.SetGraphic(&b);
  EXPECT_EQ(pic.Width(), 5);
  pic.Bitmap()->SetPixel(1, 1, clLime);
  pic.Bitmap()->Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_GE(changes, 2);
  TBitmap out;
  out.Assign(&pic);
  EXPECT_EQ(out.Width(), 5);
  EXPECT_THROW(pic.LoadFromFile("picture.xyz"), EInvalidGraphic);
}
