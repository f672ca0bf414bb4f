// Picture files made byte by byte for the tests, by writers of their own that share nothing with
// the readers under test: BMP, icons with masks, GIF with a real LZW encoder; PNG and JPEG through
// the reference libraries themselves. Pixels are 0xAARRGGBB.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifdef KV_WITH_PNG
#include <png.h>
#endif
#ifdef KV_WITH_JPEG
#include <cstdio>

#include <jpeglib.h>
#endif

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;
using PixelFn = std::function<std::uint32_t(int x, int y)>;

inline void le16(Bytes& v, unsigned x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}
inline void le32(Bytes& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}

// The bits of a DIB (bottom row first, rows padded to 4 bytes). Indexed depths take the index
// from Px's low byte; 32 bits keep the alpha byte.
inline Bytes dibBits(int w, int h, int bpp, const PixelFn& px) {
  size_t stride = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
  Bytes out;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = px(x, y);
      switch (bpp) {
        case 1: row[size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
        case 4: row[size_t(x / 2)] |= std::uint8_t((x % 2) ? (v & 15) : ((v & 15) << 4)); break;
        case 8: row[size_t(x)] = std::uint8_t(v); break;
        case 24:
          row[size_t(3 * x)] = std::uint8_t(v);
          row[size_t(3 * x + 1)] = std::uint8_t(v >> 8);
          row[size_t(3 * x + 2)] = std::uint8_t(v >> 16);
          break;
        default: std::memcpy(&row[size_t(4 * x)], &v, 4); break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

inline void infoHeader(Bytes& v, int w, int h, int bpp, size_t colours, size_t imageBytes) {
  le32(v, 40);
  le32(v, std::uint32_t(w));
  le32(v, std::uint32_t(h));
  le16(v, 1);
  le16(v, unsigned(bpp));
  le32(v, 0);
  le32(v, std::uint32_t(imageBytes));
  le32(v, 2835);
  le32(v, 2835);
  le32(v, std::uint32_t(colours));
  le32(v, 0);
}

inline void palette(Bytes& v, const std::vector<std::uint32_t>& pal) {
  for (std::uint32_t c : pal) le32(v, c & 0xFFFFFF);
}

// A BMP file; Palette (0xRRGGBB) for 1, 4 and 8 bits.
inline Bytes bmp(int w, int h, int bpp, const PixelFn& px, const std::vector<std::uint32_t>& pal = {}) {
  Bytes bits = dibBits(w, h, bpp, px);
  Bytes v{'B', 'M'};
  std::uint32_t off = std::uint32_t(14 + 40 + pal.size() * 4);
  le32(v, std::uint32_t(off + bits.size()));
  le32(v, 0);
  le32(v, off);
  infoHeader(v, w, h, bpp, pal.size(), bits.size());
  palette(v, pal);
  v.insert(v.end(), bits.begin(), bits.end());
  return v;
}

// One image of an icon: a DIB with its AND mask (Clear says which pixels the mask clears), or a
// PNG file taken as it is.
struct IconImage {
  int W = 0, H = 0, Bpp = 32;
  PixelFn Px;
  std::function<bool(int x, int y)> Clear;
  std::vector<std::uint32_t> Pal;
  Bytes Png;
};

inline Bytes iconDib(const IconImage& im) {
  Bytes v;
  Bytes bits = dibBits(im.W, im.H, im.Bpp, im.Px);
  size_t andStride = ((size_t(im.W) + 31) / 32) * 4;
  Bytes mask;
  for (int y = im.H - 1; y >= 0; --y) {
    Bytes row(andStride, 0);
    for (int x = 0; x < im.W; ++x)
      if (im.Clear && im.Clear(x, y)) row[size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    mask.insert(mask.end(), row.begin(), row.end());
  }
  infoHeader(v, im.W, im.H * 2, im.Bpp, im.Pal.size(), bits.size() + mask.size());
  palette(v, im.Pal);
  v.insert(v.end(), bits.begin(), bits.end());
  v.insert(v.end(), mask.begin(), mask.end());
  return v;
}

// An .ico (Type 1) or .cur (Type 2) file of the images in order.
inline Bytes icon(const std::vector<IconImage>& images, int type = 1) {
  std::vector<Bytes> data;
  for (const IconImage& im : images) data.push_back(im.Png.empty() ? iconDib(im) : im.Png);
  Bytes v;
  le16(v, 0);
  le16(v, unsigned(type));
  le16(v, unsigned(images.size()));
  std::uint32_t off = std::uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& im = images[i];
    v.push_back(std::uint8_t(im.W >= 256 ? 0 : im.W));
    v.push_back(std::uint8_t(im.H >= 256 ? 0 : im.H));
    v.push_back(std::uint8_t(im.Bpp < 8 ? (1 << im.Bpp) : 0));
    v.push_back(0);
    le16(v, type == 2 ? unsigned(im.W / 2) : 1u);  // cursor: the hot spot
    le16(v, type == 2 ? unsigned(im.H / 2) : unsigned(im.Bpp));
    le32(v, std::uint32_t(data[i].size()));
    le32(v, off);
    off += std::uint32_t(data[i].size());
  }
  for (const Bytes& d : data) v.insert(v.end(), d.begin(), d.end());
  return v;
}

// LZW as GIF packs it: variable-width codes, least significant bit first, the table restarted
// with a clear code when it is full.
inline Bytes lzw(const std::vector<std::uint8_t>& idx, int minSize) {
  Bytes out;
  std::uint32_t acc = 0;
  int bits = 0, size = minSize + 1;
  auto emit = [&](int code) {
    acc |= std::uint32_t(code) << bits;
    bits += size;
    while (bits >= 8) {
      out.push_back(std::uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  const int clear = 1 << minSize, end = clear + 1;
  std::map<int, int> dict;
  int next = clear + 2;
  emit(clear);
  if (idx.empty()) {
    emit(end);
  } else {
    int prefix = idx[0];
    for (size_t i = 1; i < idx.size(); ++i) {
      int key = prefix << 8 | idx[i];
      auto it = dict.find(key);
      if (it != dict.end()) {
        prefix = it->second;
        continue;
      }
      emit(prefix);
      if (next < 4096) {
        dict[key] = next++;
        if (next > (1 << size) && size < 12) ++size;
      } else {
        emit(clear);
        dict.clear();
        next = clear + 2;
        size = minSize + 1;
      }
      prefix = idx[i];
    }
    emit(prefix);
    // The reader adds one more entry on the last code and may widen before the end code.
    if (next < 4096) {
      ++next;
      if (next > (1 << size) && size < 12) ++size;
    }
    emit(end);
  }
  if (bits > 0) out.push_back(std::uint8_t(acc));
  return out;
}

struct GifSpec {
  int ScreenW = 0, ScreenH = 0;  // 0: the frame's own size
  int X = 0, Y = 0, W = 0, H = 0;
  std::vector<std::uint32_t> Pal;  // 0xRRGGBB, a power of two entries
  std::function<std::uint8_t(int x, int y)> Index;
  int Transparent = -1;
  bool Interlaced = false;
  bool Local = false;  // the colour table with the image instead of the screen
};

inline Bytes gif(const GifSpec& g) {
  int tableBits = 1;
  while ((1 << tableBits) < int(g.Pal.size())) ++tableBits;
  Bytes v{'G', 'I', 'F', '8', '9', 'a'};
  le16(v, unsigned(g.ScreenW ? g.ScreenW : g.X + g.W));
  le16(v, unsigned(g.ScreenH ? g.ScreenH : g.Y + g.H));
  v.push_back(std::uint8_t(g.Local ? 0 : (0x80 | (tableBits - 1))));
  v.push_back(0);
  v.push_back(0);
  auto table = [&] {
    for (int i = 0; i < (1 << tableBits); ++i) {
      std::uint32_t c = i < int(g.Pal.size()) ? g.Pal[size_t(i)] : 0;
      v.push_back(std::uint8_t(c >> 16));
      v.push_back(std::uint8_t(c >> 8));
      v.push_back(std::uint8_t(c));
    }
  };
  if (!g.Local) table();
  // A comment block first: readers must step over extensions they do not use.
  const char* note = "made for a test";
  v.insert(v.end(), {0x21, 0xFE, std::uint8_t(std::strlen(note))});
  v.insert(v.end(), note, note + std::strlen(note));
  v.push_back(0);
  if (g.Transparent >= 0) v.insert(v.end(), {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(g.Transparent), 0});
  v.push_back(0x2C);
  le16(v, unsigned(g.X));
  le16(v, unsigned(g.Y));
  le16(v, unsigned(g.W));
  le16(v, unsigned(g.H));
  v.push_back(std::uint8_t((g.Local ? 0x80 | (tableBits - 1) : 0) | (g.Interlaced ? 0x40 : 0)));
  if (g.Local) table();
  std::vector<int> rows;
  if (g.Interlaced) {
    for (int start : {0, 4, 2, 1})
      for (int y = start; y < g.H; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)) rows.push_back(y);
  } else {
    for (int y = 0; y < g.H; ++y) rows.push_back(y);
  }
  std::vector<std::uint8_t> idx;
  for (int y : rows)
    for (int x = 0; x < g.W; ++x) idx.push_back(g.Index(x, y));
  int minSize = std::max(2, tableBits);
  v.push_back(std::uint8_t(minSize));
  Bytes data = lzw(idx, minSize);
  for (size_t p = 0; p < data.size(); p += 255) {
    size_t n = std::min<size_t>(255, data.size() - p);
    v.push_back(std::uint8_t(n));
    v.insert(v.end(), data.begin() + std::ptrdiff_t(p), data.begin() + std::ptrdiff_t(p + n));
  }
  v.push_back(0);
  v.push_back(0x3B);
  return v;
}

#ifdef KV_WITH_PNG
// RGBA through libpng's own writer.
inline Bytes png(int w, int h, const PixelFn& px) {
  std::vector<std::uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = px(x, y);
      std::uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = std::uint8_t(v >> 16), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v), p[3] = std::uint8_t(v >> 24);
    }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w);
  img.height = png_uint_32(h);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}
#endif

#ifdef KV_WITH_JPEG
// RGB through libjpeg's own compressor, at high quality so flat colours stay near themselves.
inline Bytes jpeg(int w, int h, const PixelFn& px, int quality = 95) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(size_t(w) * 3);
  while (c.next_scanline < c.image_height) {
    int y = int(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = px(x, y);
      row[size_t(3 * x)] = std::uint8_t(v >> 16), row[size_t(3 * x + 1)] = std::uint8_t(v >> 8),
                    row[size_t(3 * x + 2)] = std::uint8_t(v);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}
#endif

// Hex as form files write binary values.
inline std::string hex(const Bytes& b) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (std::uint8_t c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// A "Picture.Data" value: the class name as a short string, then the graphic's stream.
inline Bytes pictureData(const std::string& cls, const Bytes& stream, bool sizePrefix) {
  Bytes v;
  v.reserve(1 + cls.size() + 4 + stream.size());
  v.push_back(std::uint8_t(cls.size()));
  for (char c : cls) v.push_back(std::uint8_t(c));
  if (sizePrefix) le32(v, std::uint32_t(stream.size()));
  v.insert(v.end(), stream.begin(), stream.end());
  return v;
}

}  // namespace fixtures
