// The image list as a form and its code meet it: a list read from a form file's "Bitmap" shows
// its pictures where the mask lets them through, greyed when disabled, writes its bytes back as
// they came, and a list built in code goes through a form file and back.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ImgList.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::readInto;
using formtext::toText;

namespace {

// Low byte first, whatever the machine's own byte order: 0x10FF goes out as FF 10.
void put16(std::vector<Byte>& V, unsigned W) {
  V.push_back(Byte(W));
  V.push_back(Byte(W >> 8));
}
// Low half first, so all four bytes are little-endian: 0x36 becomes 36 00 00 00.
void put32(std::vector<Byte>& V, unsigned C) {
  put16(V, C & 0xFFFF);
  put16(V, C >> 16);
}

// A stream as the classic writers leave it: the header, the 32-bit images four pictures wide with
// the file size field left at 0x36, then the one-bit mask. Two 8 x 8 pictures: the first a red
// square with a one-pixel transparent border, the second a white frame around a black dot.
std::vector<Byte> twoPictures(unsigned Count = 2, bool Masked = true) {
  // All four cells lie in one row, so the bitmap is 32 x 8 whatever Count says. A Count of 40
  // therefore claims more pictures than the pixels can hold, which the damaged-stream test relies
  // on.
  const int cx = 8, cy = 8, w = cx * 4, h = cy;
  std::vector<Byte> v{'I', 'L'};
  put16(v, 0x0101);
  put16(v, Count);
  put16(v, 4);
  put16(v, 4);
  put16(v, cx);
  put16(v, cy);
  put32(v, 0xFFFFFFFF);
  // The two values differ only in bit 0, set when a mask bitmap follows the colour one. It has to
  // agree with the block under Masked below.
  put16(v, Masked ? 0x10FF : 0x10FE);
  for (int i = 0; i < 4; ++i) put16(v, 0xFFFF);
  // Writes the 14-byte file header and the 40-byte info header. The pixels start after these 54
  // bytes and the palette, so at 54 for the colour bitmap and at 54 + 2 * 4 = 62 for the mask.
  auto header = [&](unsigned Bpp, unsigned Colors, unsigned Size) {
    v.push_back('B');
    v.push_back('M');
    put32(v, 0x36);
    put32(v, 0);
    put32(v, 54 + Colors * 4);
    put32(v, 40);
    put32(v, w);
    put32(v, h);
    put16(v, 1);
    put16(v, Bpp);
    put32(v, 0);
    put32(v, Size);
    put32(v, 0);
    put32(v, 0);
    put32(v, 0);
    put32(v, 0);
  };
  auto border = [](int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7; };
  // 28 bytes of list header come before this point. The colour bitmap adds 54 + 1024 and the mask
  // 62 + 32, so a full masked stream has 1200 bytes.
  header(32, 0, w * h * 4);
  // The height is positive, so the rows are stored bottom up, starting with y = 7. The mask below
  // must run the same way to line up with the colours.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      // The two unused cells, x from 16 to 31, keep this zero.
      unsigned c = 0;
      if (x < 8) c = border(x, y) ? 0x000000 : 0xFF0000;  // red, as BGRX
      else if (x < 16) c = (x - 8 == 4 && y == 4) ? 0x000000 : 0xFFFFFF;
      put32(v, c);
    }
  if (Masked) {
    header(1, 2, 4 * h);
    // Black shows, white is transparent.
    put32(v, 0);
    put32(v, 0xFFFFFF);
    // One bit a pixel, leftmost in the highest bit. 32 pixels fill exactly the four bytes a bitmap
    // row is aligned to, so no padding is needed. Row y = 3 comes out as 81 00 FF FF: the square's
    // two border pixels, the whole second picture shown, and the unused cells transparent.
    for (int y = h - 1; y >= 0; --y) {
      unsigned bits = 0;
      for (int x = 0; x < w; ++x) {
        const bool shown = x < 8 ? !border(x, y) : x < 16;
        if (!shown) bits |= 0x80000000u >> x;
      }
      v.push_back(Byte(bits >> 24));
      v.push_back(Byte(bits >> 16));
      v.push_back(Byte(bits >> 8));
      v.push_back(Byte(bits));
    }
  }
  return v;
}

// Puts 32 bytes, or 64 digits, on a row. Each row begins with a line break and six spaces, seven
// characters that the round-trip test skips to reach the first digits.
std::string hexLines(const std::vector<Byte>& B) {
  std::string s;
  char buf[3];
  for (size_t i = 0; i < B.size(); ++i) {
    if (i % 32 == 0) s += "\n      ";
    std::snprintf(buf, sizeof buf, "%02X", B[i]);
    s += buf;
  }
  return s;
}

// Height and Width here repeat the 8 x 8 of the stream that twoPictures writes.
std::string formWith(const std::vector<Byte>& B) {
  return "object Form2: TForm\n"
         "  Left = 0\n"
         "  Top = 0\n"
         "  Width = 300\n"
         "  Height = 200\n"
         "  object ImageList1: TImageList\n"
         "    Height = 8\n"
         "    Width = 8\n"
         "    Left = 24\n"
         "    Top = 16\n"
         "    Bitmap = {" +
         hexLines(B) + "}\n  end\nend\n";
}

// The form is borderless and clBtnFace all over, so a pixel the list leaves undrawn reads back as
// clBtnFace. The form owns the box, and the box pointer is good only until TearDown.
class ImageList : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    form->SetColor(clBtnFace);
    form->SetBounds(0, 0, 200, 100);
    box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 100, 40);
    form->Show();
  }
  void TearDown() override { form.reset(); }
  // The list's picture Index drawn at 4, 4 of the box; the colour at X, Y of the picture.
  std::unique_ptr<TBitmap> drawn(TCustomImageList* L, Integer Index, bool Enabled) {
    // The handler stays on the box after this call and holds L as a bare pointer, so the list must
    // outlive any repaint made before the next call puts another handler in its place.
    box->OnPaint = [=, this](TObject*) { L->Draw(box->Canvas(), 4, 4, Index, Enabled); };
    box->Invalidate();
    return host->Screenshot(form.get());
  }
  TColor at(const std::unique_ptr<TBitmap>& Shot, Integer X, Integer Y) {
    // The shot covers the form's whole surface, so the client origin, the box's place and the
    // drawing offset are added up: picture pixel 3, 3 lies 10 + 4 + 3 = 17 from the client origin
    // each way.
    TPoint o = form->ClientInSurface();
    return Shot->GetPixel(o.X + box->Left() + 4 + X, o.Y + box->Top() + 4 + Y);
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
  TPaintBox* box = nullptr;
};

TEST_F(ImageList, AFormFilesListShowsItsPicturesThroughTheirMasks) {
  struct Case {
    const char* Name;
    Integer Index;
    bool Enabled;
    Integer X, Y;
    TColor Expect;
  };
  // Disabled pictures are expected as a shadow with a highlight one pixel down and right. At 3, 3
  // of the red square both fall together, since 2, 2 is red too, so clBtnShadow there also demands
  // that the shadow lies on top.
  const Case cases[] = {
      {"inside the red square", 0, true, 3, 3, clRed},
      {"its border is masked out", 0, true, 0, 0, clBtnFace},
      {"its far corner is masked out", 0, true, 7, 7, clBtnFace},
      {"the next picture's white", 1, true, 0, 0, clWhite},
      {"the next picture's dot", 1, true, 4, 4, clBlack},
      {"disabled, the dark dot is the shadow", 1, false, 4, 4, clBtnShadow},
      {"disabled, under and right of it the highlight", 1, false, 5, 5, clBtnHighlight},
      {"disabled, the white falls away", 1, false, 1, 1, clBtnFace},
      {"disabled red is dark enough to stay", 0, false, 3, 3, clBtnShadow},
      {"disabled, the border stays masked", 0, false, 0, 0, clBtnFace},
      {"an index past the list draws nothing", 5, true, 3, 3, clBtnFace},
  };
  auto root = std::make_unique<TForm>(nullptr);
  readInto(formWith(twoPictures()), root.get());
  auto* list = dynamic_cast<TImageList*>(root->FindComponent("ImageList1"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Width(), 8);
  EXPECT_TRUE(list->Masked());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto shot = drawn(list, c.Index, c.Enabled);
    // System colours such as clBtnFace are resolved first, because the shot holds plain RGB
    // values.
    EXPECT_EQ(at(shot, c.X, c.Y), ColorToRGB(c.Expect));
  }
}

TEST_F(ImageList, ItsBytesGoBackAsTheyCameUntilTheListChanges) {
  const std::vector<Byte> bytes = twoPictures();
  auto root = std::make_unique<TForm>(nullptr);
  readInto(formWith(bytes), root.get());
  auto* list = dynamic_cast<TImageList*>(root->FindComponent("ImageList1"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->SaveToBytes(), bytes);
  const AnsiString text = toText(root.get());
  // Looks for the first 32 bytes only, as one unbroken run of digits, so the writer's indentation
  // does not matter.
  EXPECT_NE(text.find(hexLines(bytes).substr(7, 64)), std::string::npos) << text;
  EXPECT_NE(text.find("Left = 24"), std::string::npos) << "the designer's place of the list stays";

  // A change writes the pictures anew, and they read back the same.
  list->Delete(0);
  const std::vector<Byte> mine = list->SaveToBytes();
  EXPECT_NE(mine, bytes);
  auto again = std::make_unique<TForm>(nullptr);
  readInto(formWith(mine), again.get());
  auto* back = dynamic_cast<TImageList*>(again->FindComponent("ImageList1"));
  ASSERT_TRUE(back);
  // With the red square gone, the white picture has moved down to index 0. The black dot at 4, 4
  // and white at 0, 0 tell it from the square, which would give red and clBtnFace.
  ASSERT_EQ(back->Count(), 1);
  auto shot = drawn(back, 0, true);
  EXPECT_EQ(at(shot, 4, 4), ColorToRGB(clBlack));
  EXPECT_EQ(at(shot, 0, 0), ColorToRGB(clWhite));
}

TEST_F(ImageList, AListBuiltInCodeGoesThroughAFormFileAndBack) {
  auto root = std::make_unique<TForm>(nullptr);
  root->SetName("Form2");
  auto* list = new TImageList(root.get());
  list->SetName("ImageList1");
  // The size is set before the strip is added, as it decides the cutting: 12 pixels at a width of
  // 6 make two pictures.
  list->SetWidth(6);
  list->SetHeight(5);
  TBitmap strip(12, 5);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(Rect(0, 0, 12, 5));
  strip.SetPixel(2, 2, clBlue);
  strip.SetPixel(9, 1, clGreen);
  // The result is the index of the first picture added, hence 0 for an empty list, although two go
  // in.
  EXPECT_EQ(list->AddMasked(&strip, clFuchsia), 0);
  ASSERT_EQ(list->Count(), 2);
  const AnsiString text = toText(root.get());
  ASSERT_NE(text.find("Bitmap = {"), std::string::npos) << text;

  auto again = std::make_unique<TForm>(nullptr);
  readInto(text, again.get());
  auto* back = dynamic_cast<TImageList*>(again->FindComponent("ImageList1"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Count(), 2);
  EXPECT_EQ(back->Width(), 6);
  EXPECT_EQ(back->Height(), 5);
  struct Case {
    Integer Index, X, Y;
    TColor Expect;
  };
  // Strip pixel 9, 1 falls in the second picture at 9 - 6 = 3, so green is looked for at 3, 1 of
  // index 1. The fuchsia pixels must come back transparent and show the form's face.
  const Case cases[] = {{0, 2, 2, clBlue}, {0, 0, 0, clBtnFace}, {1, 3, 1, clGreen}, {1, 3, 2, clBtnFace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Index << " at " << c.X << "," << c.Y);
    auto shot = drawn(back, c.Index, true);
    EXPECT_EQ(at(shot, c.X, c.Y), ColorToRGB(c.Expect));
  }
}

TEST_F(ImageList, DamagedStreamsLoadWithoutPicturesOrMadeUpOnesAndStayAsTheyWere) {
  struct Case {
    const char* Name;
    std::vector<Byte> Bytes;
    Integer Count;
  };
  std::vector<Byte> cut = twoPictures();
  // Takes the last ten of the mask's 32 pixel bytes, leaving the list header and the colour bitmap
  // whole. The expected count is still 0: a masked list without its full mask gives no pictures.
  cut.resize(cut.size() - 10);
  std::vector<Byte> headerOnly = twoPictures();
  // 28 bytes is exactly the list header, ending just before the first bitmap.
  headerOnly.resize(28);
  std::vector<Byte> notAList = twoPictures();
  notAList[0] = 'X';
  const Case cases[] = {
      {"the mask cut short", cut, 0},
      {"another signature", notAList, 0},
      {"only the header", headerOnly, 0},
      {"a count past what the bitmap holds", twoPictures(40), 4},
      {"unmasked", twoPictures(2, false), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto root = std::make_unique<TForm>(nullptr);
    readInto(formWith(c.Bytes), root.get());
    auto* list = dynamic_cast<TImageList*>(root->FindComponent("ImageList1"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), c.Count);
    // Index 0 does not exist in the lists that loaded empty, so this also checks that drawing from
    // them still yields a shot.
    auto shot = drawn(list, 0, false);
    EXPECT_TRUE(shot);
    // Even bytes that gave no pictures must be kept and written back, so that loading and saving a
    // form does not lose them.
    EXPECT_EQ(list->SaveToBytes(), c.Bytes);
  }
}

}  // namespace
