// Icons and cursors: the directory of images, and each image as a DIB (1, 4, 8, 16, 24 or 32 bits
// with the AND mask after the colour bits) or as a PNG. Every offset and size is checked against the
// bytes present before anything is allocated.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Codecs.h"
#include "platform/system/ByteOrder.h"

namespace vcl::detail {

namespace {

// Reads and writes ICO and CUR data held in memory. ReadIconDirectory turns the file into a list
// of entries, and DecodeIconEntry takes one of those entries with the same bytes and returns
// top-down 32-bit pixels with alpha in the high byte. EncodeIco goes the other way and writes a
// file holding a single 32-bit image. No state is kept between calls, and malformed input ends in
// an EInvalidGraphic thrown through this helper.
[[noreturn]] void bad(const char* why) { throw EInvalidGraphic(AnsiString("Invalid icon image: ") + why); }

}  // namespace

bool IsIco(const Byte* Data, size_t Size) {
  if (Size < 6 || GetLE16(Data) != 0) return false;
  Word type = GetLE16(Data + 2);
  return (type == 1 || type == 2) && GetLE16(Data + 4) > 0;
}

// Lists the images without decoding pixels. IsIco has already refused a count of zero, so a
// returned directory holds at least one entry, in file order.
TIconDirectory ReadIconDirectory(const Byte* d, size_t size) {
  if (size < 6) bad("file is truncated");
  if (!IsIco(d, size)) bad("not an icon or cursor file");
  TIconDirectory dir;
  dir.Cursor = GetLE16(d + 2) == 2;
  size_t count = GetLE16(d + 4);
  if (6 + count * 16 > size) bad("directory is truncated");
  for (size_t i = 0; i < count; ++i) {
    const Byte* e = d + 6 + i * 16;
    TIconEntry en;
    // The directory has one byte per side, so 256 is stored as 0.
    en.Width = e[0] ? e[0] : 256;
    en.Height = e[1] ? e[1] : 256;
    en.Size = GetLE32(e + 8);
    en.Offset = GetLE32(e + 12);
    if (dir.Cursor) {
      en.HotX = GetLE16(e + 4);
      en.HotY = GetLE16(e + 6);
    }
    // The offset is tested first so that size - en.Offset cannot wrap below zero. The minimum of 8
    // bytes covers the PNG signature that IsPng looks for.
    if (en.Offset > size || en.Size > size - en.Offset || en.Size < 8) bad("image lies outside the file");
    const Byte* img = d + en.Offset;
    en.Png = IsPng(img, en.Size);
    if (en.Png) {
      // The PNG's own header is the truth about its size; the directory's bytes are only a hint.
      if (en.Size < 24) bad("image is truncated");
      // PNG stores its sizes big-endian: bytes 00 00 01 00 give 256. The clamp keeps a value with
      // the top bit set from turning negative as an Integer.
      en.Width = Integer(std::min<Cardinal>(0x7FFFFFFF, Cardinal(img[16]) << 24 | img[17] << 16 | img[18] << 8 | img[19]));
      en.Height = Integer(std::min<Cardinal>(0x7FFFFFFF, Cardinal(img[20]) << 24 | img[21] << 16 | img[22] << 8 | img[23]));
      en.Bits = 32;
    } else {
      if (en.Size < 40) bad("image header is truncated");
      // The DIB height counts the colour rows and the mask rows together, so 64 means an image 32
      // high. Sizes outside the range leave the directory's values in place here; DecodeIconEntry
      // refuses the same sizes when the image is decoded.
      Longint w = GetLEInt32(img + 4), h2 = GetLEInt32(img + 8);
      if (w > 0 && w <= 1024 && h2 > 1 && h2 <= 2048) {
        en.Width = w;
        en.Height = h2 / 2;
      }
      en.Bits = GetLE16(img + 14);
    }
    dir.Entries.push_back(en);
  }
  return dir;
}

// Repeats the bounds checks, since the entry comes from the caller and need not have been read
// from these bytes.
TDecodedImage DecodeIconEntry(const Byte* d, size_t size, const TIconEntry& E) {
  if (E.Offset > size || E.Size > size - E.Offset) bad("image lies outside the file");
  const Byte* p = d + E.Offset;
  const size_t n = E.Size;
  if (E.Png) return DecodePngAlpha(p, n);
  if (n < 40) bad("image header is truncated");
  std::uint32_t hdr = GetLE32(p);
  if (hdr < 40 || hdr > n) bad("unknown image header");
  Longint w = GetLEInt32(p + 4), h2 = GetLEInt32(p + 8);
  if (w <= 0 || w > 1024 || h2 <= 1 || h2 > 2048) bad("width or height is out of range");
  Longint h = h2 / 2;
  int bpp = GetLE16(p + 14);
  std::uint32_t comp = GetLE32(p + 16), clrUsed = GetLE32(p + 32);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) bad("unsupported bit count");
  if (comp != 0) bad("compressed icon images are not supported");
  size_t pos = hdr;
  std::vector<std::uint32_t> pal;
  if (bpp <= 8) {
    // A zero count means the full table: at 4 bits that is 16 colours, or 64 bytes.
    size_t colours = clrUsed ? clrUsed : (size_t(1) << bpp);
    if (colours > (size_t(1) << bpp)) bad("colour table is too large");
    if (pos + colours * 4 > n) bad("colour table is truncated");
    for (size_t i = 0; i < colours; ++i) {
      const Byte* c = p + pos + i * 4;
      pal.push_back(0xFF000000u | std::uint32_t(c[2]) << 16 | std::uint32_t(c[1]) << 8 | c[0]);
    }
    pos += colours * 4;
  }
  // Rows are padded to whole 32-bit words. At 24 bits a row 17 pixels wide needs 408 bits, or 51
  // bytes, and takes 52. The mask is a 1-bit image with the same padding.
  const size_t xorStride = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
  const size_t andStride = ((size_t(w) + 31) / 32) * 4;
  if (pos + xorStride * size_t(h) > n) bad("colour bits are truncated");
  const Byte* xorBits = p + pos;
  pos += xorStride * size_t(h);
  // 32-bit images often leave the mask out or blank: their alpha says it all.
  bool haveMask = pos + andStride * size_t(h) <= n;
  if (!haveMask && bpp != 32) bad("mask is truncated");
  // Null only for a 32-bit image without a mask; both ways out for that case return before the
  // mask loop reads it.
  const Byte* andBits = haveMask ? p + pos : nullptr;

  TDecodedImage img;
  img.Width = Integer(w);
  img.Height = Integer(h);
  img.Format = pf32bit;
  img.Pixels.assign(size_t(w) * size_t(h), 0);
  // A table may hold fewer colours than the bit count allows, so an index past its end gives
  // opaque black instead of reading outside it.
  auto lut = [&](size_t i) -> std::uint32_t { return i < pal.size() ? pal[i] : 0xFF000000u; };
  bool anyAlpha = false;
  for (Longint y = 0; y < h; ++y) {
    // Rows are stored bottom-up: output row 0 comes from the last stored row, h - 1.
    const Byte* s = xorBits + size_t(h - 1 - y) * xorStride;
    std::uint32_t* o = img.Pixels.data() + size_t(y) * size_t(w);
    for (Longint x = 0; x < w; ++x) {
      std::uint32_t v;
      switch (bpp) {
        case 1: v = lut((s[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: v = lut((x & 1) ? (s[x >> 1] & 0xF) : (s[x >> 1] >> 4)); break;
        case 8: v = lut(s[x]); break;
        case 16: {
          std::uint32_t c = GetLE16(s + 2 * x);
          // Copies the top bits into the low ones so that the full range is reached: 31 becomes
          // 255 and 16 becomes 132, where a plain shift would stop at 248.
          auto five = [](std::uint32_t f) { return (f << 3) | (f >> 2); };
          v = 0xFF000000u | five((c >> 10) & 31) << 16 | five((c >> 5) & 31) << 8 | five(c & 31);
          break;
        }
        case 24: v = 0xFF000000u | std::uint32_t(s[3 * x + 2]) << 16 | std::uint32_t(s[3 * x + 1]) << 8 | s[3 * x]; break;
        default:
          v = GetLE32(s + 4 * x);
          if (v >> 24) anyAlpha = true;
          break;
      }
      o[x] = v;
    }
  }
  // One nonzero alpha value anywhere makes the alpha channel count for the whole image, and the
  // mask is then ignored.
  if (bpp == 32 && anyAlpha) return img;
  if (bpp == 32 && !haveMask) {
    for (auto& v : img.Pixels) v |= 0xFF000000u;
    return img;
  }
  for (Longint y = 0; y < h; ++y) {
    const Byte* m = andBits + size_t(h - 1 - y) * andStride;
    std::uint32_t* o = img.Pixels.data() + size_t(y) * size_t(w);
    for (Longint x = 0; x < w; ++x) {
      bool clear = (m[x >> 3] >> (7 - (x & 7))) & 1;
      // A set mask bit makes the pixel transparent but keeps its colour: 0xFF112233 becomes
      // 0x00112233.
      o[x] = clear ? (o[x] & 0xFFFFFF) : (o[x] | 0xFF000000u);
    }
  }
  return img;
}

std::vector<Byte> EncodeIco(Integer W, Integer H, const std::uint32_t* px) {
  if (W <= 0 || H <= 0 || W > 256 || H > 256) throw EInvalidGraphicOperation("An icon is 1 to 256 pixels on a side");
  const size_t andStride = ((size_t(W) + 31) / 32) * 4;
  // Colour bits plus mask: 32 by 32 gives 4096 + 128 = 4224 bytes. The directory entry adds the
  // 40-byte header to this, giving 4264.
  const size_t bits = size_t(W) * size_t(H) * 4 + andStride * size_t(H);
  std::vector<Byte> v;
  v.reserve(6 + 16 + 40 + bits);
  AppendLE16(v, 0);
  AppendLE16(v, 1);
  AppendLE16(v, 1);
  v.push_back(Byte(W == 256 ? 0 : W));
  v.push_back(Byte(H == 256 ? 0 : H));
  v.push_back(0);
  v.push_back(0);
  AppendLE16(v, 1);
  AppendLE16(v, 32);
  AppendLE32(v, std::uint32_t(40 + bits));
  // The image starts right after the 6-byte file header and the single 16-byte entry.
  AppendLE32(v, 22);
  AppendLE32(v, 40);
  AppendLE32(v, std::uint32_t(W));
  // Doubled to count the mask rows too, as DecodeIconEntry expects when it halves the height.
  AppendLE32(v, std::uint32_t(H * 2));
  AppendLE16(v, 1);
  AppendLE16(v, 32);
  AppendLE32(v, 0);
  AppendLE32(v, std::uint32_t(bits));
  for (int i = 0; i < 4; ++i) AppendLE32(v, 0);
  for (Integer y = H - 1; y >= 0; --y)
    for (Integer x = 0; x < W; ++x) AppendLE32(v, px[size_t(y) * size_t(W) + size_t(x)]);
  for (Integer y = H - 1; y >= 0; --y) {
    // Alpha below 128 sets the mask bit, leftmost pixel in the high bit: x = 10 sets 0x20 in byte
    // 1. A wholly transparent image depends on this when read back, because with no alpha above
    // zero the decoder turns to the mask.
    std::vector<Byte> row(andStride, 0);
    for (Integer x = 0; x < W; ++x)
      if ((px[size_t(y) * size_t(W) + size_t(x)] >> 24) < 128) row[size_t(x >> 3)] |= Byte(0x80 >> (x & 7));
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

}  // namespace vcl::detail
