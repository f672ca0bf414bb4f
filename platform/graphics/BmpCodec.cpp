// The BMP file format: every header version in use (core, info, v4, v5), 1/4/8/16/24/32 bits per
// pixel, RLE4 and RLE8, bit-field masks; written as uncompressed info-header files.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Codecs.h"
#include "platform/system/ByteOrder.h"

namespace vcl::detail {

namespace {

// Turns BMP bytes into 0x00RRGGBB pixels, top row first, and writes such pixels back as a BMP.
// Decoding goes in a fixed order: header fields, channel masks, colour table, start of the pixel
// data, then either the RLE interpreter or the plain row reader. Uncompressed data is measured
// against the bytes present before the pixel buffer is allocated, while RLE lengths can only be
// checked as they are unpacked. A failed check throws EInvalidGraphic. Encoding derives the depth
// from the requested format and, at 8 bits or fewer, matches pixels to the nearest palette colour.
[[noreturn]] void bad(const char* why) { throw EInvalidGraphic(AnsiString("Invalid bitmap image: ") + why); }

// Expands a bit-field mask's value to 8 bits.
struct Field {
  // Position and width of the lowest run of set bits: mask 0x07E0 gives Shift 5 and Bits 6. A
  // second, higher run in the same mask is ignored.
  int Shift = 0;
  int Bits = 0;
  explicit Field(std::uint32_t mask) {
    // A zero mask has to leave here, as the next loop would never meet a set bit. Bits stays 0 and
    // Get then returns 0 for the channel.
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++Shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++Bits;
    }
  }
  std::uint32_t Get(std::uint32_t v) const {
    if (!Bits) return 0;
    // Shifting a 32-bit value by 32 is undefined, so a full-width field gets its mask as a
    // constant.
    std::uint32_t x = (v >> Shift) & ((Bits >= 32) ? 0xFFFFFFFFu : ((1u << Bits) - 1));
    if (Bits >= 8) return x >> (Bits - 8);
    // Repeat the bits to fill 8, so full scale maps to 255.
    std::uint32_t r = 0;
    int have = 0;
    // A 5-bit value of 16 becomes 16, then 16 * 32 + 16 = 528 with 10 bits held; dropping the 2
    // surplus bits gives 132.
    while (have < 8) {
      r = (r << Bits) | x;
      have += Bits;
    }
    return (r >> (have - 8)) & 0xFF;
  }
};

}  // namespace

// Gives 2 entries for 1 bit, 16 for 4 bits, and for other depths 16 + 216 + 24 = 256.
std::vector<TPaletteEntry> DefaultPalette(Integer Bits) {
  static const Byte k16[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                  {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  std::vector<TPaletteEntry> p;
  if (Bits == 1) return {{0, 0, 0}, {255, 255, 255}};
  for (auto& c : k16) p.push_back({c[0], c[1], c[2]});
  if (Bits == 4) return p;
  // Steps of 51 take level 5 exactly to 255. The entry for levels r, g, b sits at index 16 + 36r +
  // 6g + b.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.push_back({Byte(r * 51), Byte(g * 51), Byte(b * 51)});
  for (int i = 0; i < 24; ++i) {
    // Greys run from 8 to 238; black and white are already among the first 16.
    Byte v = Byte(8 + i * 10);
    p.push_back({v, v, v});
  }
  return p;
}

bool IsBmp(const Byte* Data, size_t Size) { return Size >= 2 && Data[0] == 'B' && Data[1] == 'M'; }

TDecodedImage DecodeBmp(const Byte* d, size_t size) {
  // The file header and the smallest info header, which covers the fixed reads made before the
  // real header size is known.
  if (size < 14 + 12) bad("file is truncated");
  if (!IsBmp(d, size)) bad("not a BMP file");
  std::uint32_t fileSize = GetLE32(d + 2);
  std::uint32_t offBits = GetLE32(d + 10);
  std::uint32_t hdr = GetLE32(d + 14);
  if (hdr != 12 && hdr != 40 && hdr != 52 && hdr != 56 && hdr != 64 && hdr != 108 && hdr != 124)
    bad("unknown header size");
  if (14 + size_t(hdr) > size) bad("file is truncated");
  const Byte* h = d + 14;
  Int64 w, hgt;
  int bpp;
  std::uint32_t comp = 0, clrUsed = 0;
  // The 12-byte header has unsigned 16-bit sizes, 3-byte colour entries and no compression field,
  // so such a file is never top-down or compressed.
  bool core = hdr == 12;
  if (core) {
    w = GetLE16(h + 4);
    hgt = GetLE16(h + 6);
    if (GetLE16(h + 8) != 1) bad("plane count is not 1");
    bpp = GetLE16(h + 10);
  } else {
    w = std::int32_t(GetLE32(h + 4));
    hgt = std::int32_t(GetLE32(h + 8));
    if (GetLE16(h + 12) != 1) bad("plane count is not 1");
    bpp = GetLE16(h + 14);
    comp = GetLE32(h + 16);
    clrUsed = GetLE32(h + 32);
  }
  // A negative height means the rows are stored top first. Negating in 64 bits is exact even for
  // the lowest 32-bit value.
  bool topDown = hgt < 0;
  if (topDown) hgt = -hgt;
  if (w <= 0 || hgt <= 0) bad("width or height is not positive");
  if (w > 32767 || hgt > 32767 || w * hgt > kMaxImagePixels) bad("image is too large");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) bad("unsupported bit count");
  enum { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };
  if (comp == BI_RLE8 && bpp != 8) bad("RLE8 needs 8 bits per pixel");
  if (comp == BI_RLE4 && bpp != 4) bad("RLE4 needs 4 bits per pixel");
  if ((comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) && bpp != 16 && bpp != 32)
    bad("bit fields need 16 or 32 bits per pixel");
  if (comp != BI_RGB && comp != BI_RLE8 && comp != BI_RLE4 && comp != BI_BITFIELDS && comp != BI_ALPHABITFIELDS)
    bad("unsupported compression");
  if (topDown && (comp == BI_RLE8 || comp == BI_RLE4)) bad("compressed images cannot be top-down");

  // Masks: inside v2+ headers, or right after a 40-byte header.
  std::uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
  // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8 with the top byte ignored.
  if (bpp == 32) {
    rm = 0xFF0000;
    gm = 0xFF00;
    bm = 0xFF;
  }
  size_t palOff = 14 + hdr;
  if (comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) {
    const Byte* m = h + 40;
    if (hdr == 40) {
      // The fourth, alpha mask is stepped over but not used. Moving palOff keeps a computed pixel
      // offset behind the masks.
      size_t n = comp == BI_ALPHABITFIELDS ? 16 : 12;
      if (palOff + n > size) bad("file is truncated");
      palOff += n;
    }
    rm = GetLE32(m);
    gm = GetLE32(m + 4);
    bm = GetLE32(m + 8);
  }

  TDecodedImage img;
  img.Width = Integer(w);
  img.Height = Integer(hgt);
  std::vector<TPaletteEntry> pal;
  if (bpp <= 8) {
    size_t maxColors = size_t(1) << bpp;
    // A count of zero stands for the full table, 256 entries at 8 bits.
    size_t n = clrUsed ? clrUsed : maxColors;
    if (n > maxColors) bad("colour table is too large");
    size_t entry = core ? 3 : 4;
    if (palOff + n * entry > size) bad("colour table is truncated");
    for (size_t i = 0; i < n; ++i) {
      const Byte* e = d + palOff + i * entry;
      pal.push_back({e[2], e[1], e[0]});
    }
    if (pal.empty()) bad("colour table is empty");
  }
  // A zero offset means the pixels follow the table: 14 + 40 + 16 * 4 = 118 for 16 colours.
  if (offBits == 0) offBits = std::uint32_t(palOff + pal.size() * (core ? 3 : 4));
  if (offBits >= size) bad("pixel data is missing");
  const Byte* bits = d + offBits;
  size_t avail = size - offBits;

  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, hence 4 words or 16 bytes.
  const size_t rowBytes = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
  size_t used = 0;
  if (comp == BI_RGB || comp == BI_BITFIELDS || comp == BI_ALPHABITFIELDS) {
    if (rowBytes * size_t(hgt) > avail) bad("pixel data is truncated");
    used = rowBytes * size_t(hgt);
  }

  // Everything checked that can be checked without decoding: allocate.
  auto lut = [&](size_t i) -> std::uint32_t {
    // A table may be shorter than the depth allows, so an index past its end reads as black.
    if (i >= pal.size()) return 0;
    const TPaletteEntry& e = pal[i];
    return (std::uint32_t(e.R) << 16) | (std::uint32_t(e.G) << 8) | e.B;
  };
  // RLE data can skip pixels, and those keep colour 0 of the palette.
  img.Pixels.assign(size_t(w) * size_t(hgt), lut(0));
  auto row = [&](Int64 fileRow) -> std::uint32_t* {
    Int64 y = topDown ? fileRow : hgt - 1 - fileRow;
    return img.Pixels.data() + size_t(y) * size_t(w);
  };

  if (comp == BI_RLE8 || comp == BI_RLE4) {
    Int64 x = 0, y = 0;
    size_t p = 0;
    bool four = comp == BI_RLE4;
    auto put = [&](std::uint32_t v) {
      // Pixels past the right edge are dropped while x keeps counting. Nothing wraps; only the
      // end-of-line and delta codes move y.
      if (x < w && y < hgt) row(y)[x] = v;
      ++x;
    };
    for (;;) {
      if (p + 2 > avail) break;  // a missing end marker ends the image
      Byte n = bits[p], c = bits[p + 1];
      p += 2;
      if (n > 0) {
        // In RLE4 the two nibbles alternate, high one first: bytes 05 12 draw 1, 2, 1, 2, 1.
        for (int i = 0; i < n; ++i) put(lut(four ? ((i & 1) ? (c & 0xF) : (c >> 4)) : c));
      } else if (c == 0) {
        x = 0;
        ++y;
        if (y >= hgt) break;
      } else if (c == 1) {
        break;
      } else if (c == 2) {
        if (p + 2 > avail) bad("pixel data is truncated");
        // A delta code moves right and on by whole rows, relative to the current position.
        x += bits[p];
        y += bits[p + 1];
        p += 2;
        if (y >= hgt) break;
      } else {
        size_t bytes = four ? (size_t(c) + 1) / 2 : c;
        if (p + bytes > avail) bad("pixel data is truncated");
        for (int i = 0; i < c; ++i) {
          Byte b = bits[p + (four ? size_t(i / 2) : size_t(i))];
          put(lut(four ? ((i & 1) ? (b & 0xF) : (b >> 4)) : b));
        }
        // Literal runs are padded to an even length: 5 RLE4 pixels take 3 bytes, so p advances by
        // 4.
        p += (bytes + 1) & ~size_t(1);
      }
    }
    // The padding byte of a last run may be absent, which leaves p one past the data.
    used = std::min(p, avail);
  } else {
    Field fr(rm), fg(gm), fb(bm);
    for (Int64 yy = 0; yy < hgt; ++yy) {
      const Byte* s = bits + size_t(yy) * rowBytes;
      std::uint32_t* o = row(yy);
      switch (bpp) {
        case 1:
          for (Int64 x = 0; x < w; ++x) o[x] = lut((s[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          for (Int64 x = 0; x < w; ++x) o[x] = lut((x & 1) ? (s[x >> 1] & 0xF) : (s[x >> 1] >> 4));
          break;
        case 8:
          for (Int64 x = 0; x < w; ++x) o[x] = lut(s[x]);
          break;
        case 16:
          for (Int64 x = 0; x < w; ++x) {
            std::uint32_t v = GetLE16(s + 2 * x);
            o[x] = (fr.Get(v) << 16) | (fg.Get(v) << 8) | fb.Get(v);
          }
          break;
        case 24:
          for (Int64 x = 0; x < w; ++x) o[x] = (std::uint32_t(s[3 * x + 2]) << 16) | (s[3 * x + 1] << 8) | s[3 * x];
          break;
        case 32:
          for (Int64 x = 0; x < w; ++x) {
            std::uint32_t v = GetLE32(s + 4 * x);
            o[x] = (fr.Get(v) << 16) | (fg.Get(v) << 8) | fb.Get(v);
          }
          break;
      }
    }
  }
  switch (bpp) {
    case 1: img.Format = pf1bit; break;
    case 4: img.Format = pf4bit; break;
    case 8: img.Format = pf8bit; break;
    // Six green bits mark 5-6-5; other 16-bit layouts are reported as 15-bit.
    case 16: img.Format = (gm == 0x07E0) ? pf16bit : pf15bit; break;
    case 24: img.Format = pf24bit; break;
    default: img.Format = pf32bit; break;
  }
  img.Palette = std::move(pal);
  size_t end = size_t(offBits) + used;
  // The stated file size is used only if it covers the pixels and fits the input; otherwise the
  // image ends where its pixel data did.
  img.Consumed = (fileSize >= end && fileSize <= size) ? fileSize : end;
  return img;
}

namespace {
// Index of the nearest palette colour; exact colours hit the small cache first.
struct Nearest {
  const std::vector<TPaletteEntry>& Pal;
  // Remembers just the previous lookup. Callers pass 24-bit values, so the initial value matches
  // no pixel.
  std::uint32_t LastPixel = 0xFFFFFFFF;
  Byte LastIndex = 0;
  Byte Find(std::uint32_t px) {
    if (px == LastPixel) return LastIndex;
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    long best = -1;
    Byte bi = 0;
    for (size_t i = 0; i < Pal.size(); ++i) {
      long dr = r - Pal[i].R, dg = g - Pal[i].G, db = b - Pal[i].B;
      long dd = dr * dr + dg * dg + db * db;
      // Strictly less, so the lowest index wins a tie. A negative best means nothing has been
      // compared yet.
      if (best < 0 || dd < best) {
        best = dd;
        bi = Byte(i);
        if (dd == 0) break;
      }
    }
    LastPixel = px;
    LastIndex = bi;
    return bi;
  }
};
}  // namespace

std::vector<Byte> EncodeBmp(Integer W, Integer H, const std::uint32_t* px, TPixelFormat Format,
                            const std::vector<TPaletteEntry>& Palette) {
  // 15- and 16-bit formats have no case below and are written as 24-bit.
  int bpp = 24;
  if (Format == pf1bit) bpp = 1;
  else if (Format == pf4bit) bpp = 4;
  else if (Format == pf8bit) bpp = 8;
  else if (Format == pf32bit) bpp = 32;
  std::vector<TPaletteEntry> pal;
  if (bpp <= 8) {
    pal = Palette.empty() ? DefaultPalette(bpp) : Palette;
    // Surplus entries are cut so an index fits the pixel's bits.
    if (pal.size() > (size_t(1) << bpp)) pal.resize(size_t(1) << bpp);
  }
  const size_t rowBytes = ((size_t(W) * size_t(bpp) + 31) / 32) * 4;
  const size_t imageBytes = rowBytes * size_t(H);
  const std::uint32_t off = std::uint32_t(14 + 40 + pal.size() * 4);
  std::vector<Byte> v;
  v.reserve(off + imageBytes);
  v.push_back('B');
  v.push_back('M');
  AppendLE32(v, std::uint32_t(off + imageBytes));
  AppendLE32(v, 0);
  AppendLE32(v, off);
  AppendLE32(v, 40);
  AppendLE32(v, std::uint32_t(W));
  // The positive height declares bottom-up rows, which the loop from H - 1 down to 0 must match.
  AppendLE32(v, std::uint32_t(H));
  AppendLE16(v, 1);
  AppendLE16(v, std::uint16_t(bpp));
  AppendLE32(v, 0);
  AppendLE32(v, std::uint32_t(imageBytes));
  AppendLE32(v, 3780);  // 96 dpi in pixels per metre
  AppendLE32(v, 3780);
  AppendLE32(v, std::uint32_t(pal.size()));
  AppendLE32(v, 0);
  for (const TPaletteEntry& e : pal) {
    v.push_back(e.B);
    v.push_back(e.G);
    v.push_back(e.R);
    v.push_back(0);
  }
  Nearest nearest{pal};
  std::vector<Byte> line(rowBytes);
  for (Integer y = H - 1; y >= 0; --y) {
    // The 1- and 4-bit cases OR into the line, so the previous row's bits must go; this also
    // zeroes the padding.
    std::fill(line.begin(), line.end(), 0);
    const std::uint32_t* s = px + size_t(y) * size_t(W);
    for (Integer x = 0; x < W; ++x) {
      std::uint32_t p = s[x] & 0xFFFFFF;
      switch (bpp) {
        // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, shifted by 5.
        case 1: line[size_t(x >> 3)] |= Byte((nearest.Find(p) & 1) << (7 - (x & 7))); break;
        case 4: line[size_t(x >> 1)] |= Byte((x & 1) ? nearest.Find(p) : (nearest.Find(p) << 4)); break;
        case 8: line[size_t(x)] = nearest.Find(p); break;
        case 24:
          line[size_t(3 * x)] = Byte(p);
          line[size_t(3 * x + 1)] = Byte(p >> 8);
          line[size_t(3 * x + 2)] = Byte(p >> 16);
          break;
        default: std::memcpy(&line[size_t(4 * x)], &p, 4); break;
      }
    }
    v.insert(v.end(), line.begin(), line.end());
  }
  return v;
}

}  // namespace vcl::detail
