// GIF (87a and 89a): the first image of the file on its logical screen, with the transparency its
// graphic control extension gives. The LZW decoder keeps the string table as prefix links and
// writes each string backwards into place, so no string is ever copied twice.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Codecs.h"
#include "platform/system/ByteOrder.h"

namespace vcl::detail {

namespace {

[[noreturn]] void bad(const char* why) { throw EInvalidGraphic(AnsiString("Invalid GIF image: ") + why); }

// The image data as one run of bytes: the sub-blocks' lengths taken out.
struct SubBlocks {
  std::vector<Byte> Data;
  size_t End = 0;  // position after the terminator
};

SubBlocks gather(const Byte* d, size_t n, size_t p) {
  SubBlocks s;
  for (;;) {
    if (p >= n) bad("image data is truncated");
    size_t len = d[p++];
    if (len == 0) break;
    if (p + len > n) bad("image data is truncated");
    s.Data.insert(s.Data.end(), d + p, d + p + len);
    p += len;
  }
  s.End = p;
  return s;
}

size_t skipSubBlocks(const Byte* d, size_t n, size_t p) {
  for (;;) {
    if (p >= n) bad("extension is truncated");
    size_t len = d[p++];
    if (len == 0) return p;
    p += len;
  }
}

// Decodes LZW codes into Out (Count indices); returns how many were written before the data
// ended or the end code came.
size_t lzw(const std::vector<Byte>& in, int minSize, Byte* out, size_t count) {
  const int clear = 1 << minSize, endCode = clear + 1;
  std::uint16_t prefix[4096];
  Byte suffix[4096];
  Byte first[4096];
  std::uint16_t length[4096];
  for (int i = 0; i < clear; ++i) {
    prefix[i] = 0xFFFF;
    suffix[i] = Byte(i);
    first[i] = Byte(i);
    length[i] = 1;
  }
  int codeSize = minSize + 1, next = clear + 2, prev = -1;
  std::uint32_t acc = 0;
  int bits = 0;
  size_t pos = 0, written = 0;
  while (written < count) {
    while (bits < codeSize) {
      if (pos >= in.size()) return written;
      acc |= std::uint32_t(in[pos++]) << bits;
      bits += 8;
    }
    int code = int(acc & ((1u << codeSize) - 1));
    acc >>= codeSize;
    bits -= codeSize;
    if (code == clear) {
      codeSize = minSize + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == endCode) return written;
    if (prev < 0) {
      if (code >= clear) bad("image data starts with an undefined code");
      out[written++] = Byte(code);
      prev = code;
      continue;
    }
    int emit;
    if (code < next) {
      emit = code;
      if (next < 4096) {
        prefix[next] = std::uint16_t(prev);
        suffix[next] = first[code];
        first[next] = first[prev];
        length[next] = std::uint16_t(length[prev] + 1);
        ++next;
      }
    } else if (code == next && next < 4096) {
      // The string being defined is the previous one and its own first byte.
      prefix[next] = std::uint16_t(prev);
      suffix[next] = first[prev];
      first[next] = first[prev];
      length[next] = std::uint16_t(length[prev] + 1);
      emit = next++;
    } else {
      bad("image data holds an undefined code");
    }
    size_t len = length[emit];
    size_t room = count - written;
    // A string running past the image is cut; its head still belongs to the image.
    int c = emit;
    size_t skip = len > room ? len - room : 0;
    for (size_t i = len; i-- > 0;) {
      if (i < len - skip) out[written + i] = suffix[c];
      c = prefix[c];
    }
    written += std::min(len, room);
    if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    prev = code;
  }
  return written;
}

}  // namespace

bool IsGif(const Byte* Data, size_t Size) {
  return Size >= 6 && std::memcmp(Data, "GIF8", 4) == 0 && (Data[4] == '7' || Data[4] == '9') && Data[5] == 'a';
}

TSize ProbeGif(const Byte* d, size_t n) {
  if (!IsGif(d, n)) bad("not a GIF file");
  if (n < 13) bad("screen descriptor is truncated");
  Integer w = GetLE16(d + 6), h = GetLE16(d + 8);
  if (w == 0 || h == 0) bad("screen has no size");
  return TSize{w, h};
}

TDecodedImage DecodeGif(const Byte* d, size_t n) {
  TSize screen = ProbeGif(d, n);
  Byte packed = d[10];
  size_t p = 13;
  std::vector<std::uint32_t> global;
  auto table = [&](size_t entries, std::vector<std::uint32_t>& into) {
    if (p + entries * 3 > n) bad("colour table is truncated");
    into.resize(256, 0xFF000000u);
    for (size_t i = 0; i < entries; ++i)
      into[i] = 0xFF000000u | std::uint32_t(d[p + 3 * i]) << 16 | std::uint32_t(d[p + 3 * i + 1]) << 8 | d[p + 3 * i + 2];
    p += entries * 3;
  };
  if (packed & 0x80) table(size_t(2) << (packed & 7), global);
  int transparent = -1;
  for (;;) {
    if (p >= n) bad("no image in the file");
    Byte b = d[p++];
    if (b == 0x3B) bad("no image in the file");
    if (b == 0x21) {
      if (p >= n) bad("extension is truncated");
      Byte label = d[p++];
      if (label == 0xF9 && p + 5 <= n && d[p] >= 4) {
        if (d[p + 1] & 1) transparent = d[p + 4];
      }
      p = skipSubBlocks(d, n, p);
      continue;
    }
    if (b != 0x2C) bad("unknown block");
    if (p + 9 > n) bad("image descriptor is truncated");
    Integer fx = GetLE16(d + p), fy = GetLE16(d + p + 2), fw = GetLE16(d + p + 4), fh = GetLE16(d + p + 6);
    Byte ip = d[p + 8];
    p += 9;
    std::vector<std::uint32_t> local;
    if (ip & 0x80) table(size_t(2) << (ip & 7), local);
    const std::vector<std::uint32_t>& colours = (ip & 0x80) ? local : global;
    if (p >= n) bad("image data is truncated");
    int minSize = d[p++];
    if (minSize < 1 || minSize > 11) bad("code size is out of range");
    // Some writers give the screen a size of nothing useful; the frame then decides.
    Integer W = std::max<Integer>(screen.cx, fx + fw), H = std::max<Integer>(screen.cy, fy + fh);
    if (Int64(W) * Int64(H) > kMaxImagePixels) bad("image is too large");
    SubBlocks data = gather(d, n, p);
    std::vector<Byte> idx(size_t(fw) * size_t(fh), 0);
    size_t got = idx.empty() ? 0 : lzw(data.Data, minSize, idx.data(), idx.size());
    if (got == 0 && !idx.empty()) bad("image data is empty");
    TDecodedImage img;
    img.Width = W;
    img.Height = H;
    img.Format = pf8bit;
    img.Consumed = data.End;
    img.Pixels.assign(size_t(W) * size_t(H), 0);
    bool interlaced = ip & 0x40;
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    Integer row = 0;
    int pass = 0;
    for (Integer r = 0; r < fh; ++r) {
      Integer y = r;
      if (interlaced) {
        while (pass < 4 && start[pass] + row * step[pass] >= fh) {
          ++pass;
          row = 0;
        }
        y = pass < 4 ? start[pass] + row * step[pass] : r;
        ++row;
      }
      const Byte* s = idx.data() + size_t(r) * size_t(fw);
      std::uint32_t* o = img.Pixels.data() + size_t(fy + y) * size_t(W) + size_t(fx);
      size_t done = std::min<size_t>(size_t(fw), got > size_t(r) * size_t(fw) ? got - size_t(r) * size_t(fw) : 0);
      for (size_t x = 0; x < done; ++x) {
        Byte i = s[x];
        // Without any colour table the indices are shown as grey levels.
        std::uint32_t v = colours.empty() ? 0xFF000000u | i * 0x010101u : colours[i];
        o[x] = int(i) == transparent ? 0 : v;
      }
    }
    return img;
  }
}

}  // namespace vcl::detail
