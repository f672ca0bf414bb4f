// JPEG through libjpeg(-turbo): decoded straight into 32-bit rows, at a reduced scale when asked,
// and written as baseline RGB. libjpeg reports errors by longjmp, so the frames that may be jumped
// over hold only plain data.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Codecs.h"

#ifdef KV_WITH_JPEG
#include <jpeglib.h>
#endif

namespace vcl::detail {

bool IsJpeg(const Byte* Data, size_t Size) { return Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF; }

// The frame header (SOFn) gives the size; walking the markers is enough to find it.
TSize ProbeJpeg(const Byte* d, size_t n) {
  // Each path out either returns a size or throws, so a caller has no zero size to handle.
  if (!IsJpeg(d, n)) throw EInvalidGraphic("Invalid JPEG image: not a JPEG file");
  size_t p = 2;
  // Four bytes must be left at p: the marker pair and the two length bytes read below.
  while (p + 4 <= n) {
    if (d[p] != 0xFF) throw EInvalidGraphic("Invalid JPEG image: marker expected");
    Byte m = d[p + 1];
    // A marker may be padded with extra 0xFF bytes, so this steps one byte and looks again.
    if (m == 0xFF) {
      ++p;
      continue;
    }
    // SOI, the restart markers and TEM stand alone with no length field, so only their two bytes
    // are skipped.
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
      p += 2;
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker. Bytes 00 11 give
    // 17, which puts the next marker at p + 19.
    size_t len = size_t(d[p + 2]) << 8 | d[p + 3];
    if (len < 2 || p + 2 + len > n) break;
    // C4, C8 and CC lie in the SOF range but mark Huffman tables, an extension and arithmetic
    // conditioning, so they carry no size.
    bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      // With len at least 7 and the segment inside the data, d[p + 8] is the last byte that can be
      // read here. Height comes before width: 01 E0 02 80 is 480 high and 640 wide.
      if (len < 7) break;
      Integer h = Integer(d[p + 5]) << 8 | d[p + 6], w = Integer(d[p + 7]) << 8 | d[p + 8];
      if (w == 0 || h == 0 || Int64(w) * Int64(h) > kMaxImagePixels)
        throw EInvalidGraphic("Invalid JPEG image: width or height is out of range");
      return TSize{w, h};
    }
    // Compressed data follows the scan header and nothing follows the end marker, so a frame
    // header not met by now is reported as absent.
    if (m == 0xDA || m == 0xD9) break;
    p += 2 + len;
  }
  throw EInvalidGraphic("Invalid JPEG image: no frame header");
}

#ifdef KV_WITH_JPEG

bool JpegAvailable() { return true; }

namespace {

struct ErrorMgr {
  // Must stay the first member: libjpeg knows only this part, and errorExit casts its address back
  // to the whole ErrorMgr.
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  char Text[JMSG_LENGTH_MAX];
};

// libjpeg requires that this never returns. The message is formatted before the jump, while the
// library object is still intact.
void errorExit(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorMgr*>(c->err);
  (*c->err->format_message)(c, e->Text);
  std::longjmp(e->Jump, 1);
}
// Corrupt-data warnings are the library recovering; the picture shows what it recovered.
void outputMessage(j_common_ptr) {}

// Owned by DecodeJpeg, outside the frame that longjmp abandons, so Row can still be freed after an
// error.
struct Out {
  std::vector<std::uint32_t>* Pixels = nullptr;
  Byte* Row = nullptr;
  unsigned W = 0, H = 0;
};


int decode(const Byte* data, size_t size, int denom, ErrorMgr* err, Out* out) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err->Pub);
  err->Pub.error_exit = errorExit;
  err->Pub.output_message = outputMessage;
  // The first pass returns 0 and goes on; any later libjpeg error lands here with 1. It is set
  // before the create call because that call can fail too.
  if (setjmp(err->Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Checked before decompression starts and allocates. The jump reuses the one cleanup path above.
  if (Int64(cinfo.image_width) * Int64(cinfo.image_height) > kMaxImagePixels) {
    std::snprintf(err->Text, sizeof err->Text, "image is too large");
    std::longjmp(err->Jump, 1);
  }
  // libjpeg turns YCCK into CMYK but neither into RGB, so both are taken as CMYK and converted by
  // hand below.
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Rows land in the bitmap's own layout (B, G, R, A bytes), so nothing is copied after.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(denom);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  // The scaled size is known only after the start call and is rounded up: 1001 pixels at an eighth
  // give 126.
  out->W = cinfo.output_width;
  out->H = cinfo.output_height;
  // Plain malloc, since a longjmp would skip the destructor of a vector declared here.
  if (cmyk) out->Row = static_cast<Byte*>(std::malloc(size_t(out->W) * 4 + 4));
  if (!GrowPixels(out->Pixels, size_t(out->W) * out->H) || (cmyk && !out->Row)) {
    std::snprintf(err->Text, sizeof err->Text, "out of memory");
    std::longjmp(err->Jump, 1);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned y = cinfo.output_scanline;
    std::uint32_t* dst = out->Pixels->data() + size_t(y) * out->W;
    JSAMPROW row = cmyk ? out->Row : reinterpret_cast<JSAMPROW>(dst);
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmyk) {
      // Adobe writes CMYK inverted; the product of each colour with K is the visible value.
      bool inverted = cinfo.saw_Adobe_marker;
      for (unsigned x = 0; x < out->W; ++x) {
        const Byte* s = out->Row + size_t(x) * 4;
        unsigned c = s[0], m = s[1], yy = s[2], k = s[3];
        // After this 255 means no ink in either convention. With c = 200 and k = 128, red becomes
        // 200 * 128 / 255 = 100.
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        dst[x] = 0xFF000000u | std::uint32_t(c * k / 255) << 16 | std::uint32_t(m * k / 255) << 8 | (yy * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

struct EncOut {
  unsigned char* Mem = nullptr;
  unsigned long Size = 0;
};

int encode(Integer W, Integer H, const std::uint32_t* px, int quality, ErrorMgr* err, EncOut* out) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&err->Pub);
  err->Pub.error_exit = errorExit;
  err->Pub.output_message = outputMessage;
  if (setjmp(err->Jump)) {
    jpeg_destroy_compress(&cinfo);
    return 1;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out->Mem, &out->Size);
  cinfo.image_width = JDIMENSION(W);
  cinfo.image_height = JDIMENSION(H);
  // Pixels go in as four bytes with the top one ignored, so alpha is lost. The input colour space
  // must be set before jpeg_set_defaults, which picks the file's colour space from it.
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(px + size_t(cinfo.next_scanline) * size_t(W)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 0;
}

}  // namespace

TDecodedImage DecodeJpeg(const Byte* Data, size_t Size, Integer ScaleDenom) {
  if (!IsJpeg(Data, Size)) throw EInvalidGraphic("Invalid JPEG image: not a JPEG file");
  // Scales other than 2, 4 and 8 decode at full size.
  int denom = (ScaleDenom == 2 || ScaleDenom == 4 || ScaleDenom == 8) ? ScaleDenom : 1;
  ErrorMgr err{};
  TDecodedImage img;
  Out out;
  out.Pixels = &img.Pixels;
  int rc = decode(Data, Size, denom, &err, &out);
  std::free(out.Row);
  if (rc != 0) throw EInvalidGraphic(AnsiString("Invalid JPEG image: ") + (err.Text[0] ? err.Text : "cannot be read"));
  img.Width = Integer(out.W);
  img.Height = Integer(out.H);
  img.Format = pf24bit;
  img.Consumed = Size;
  return img;
}

std::vector<Byte> EncodeJpeg(Integer W, Integer H, const std::uint32_t* Pixels, Integer Quality) {
  if (W <= 0 || H <= 0) throw EInvalidGraphicOperation("Cannot save an empty image as JPEG");
  ErrorMgr err{};
  EncOut out;
  int rc = encode(W, H, Pixels, Quality < 1 ? 1 : (Quality > 100 ? 100 : Quality), &err, &out);
  std::vector<Byte> v;
  // The bytes are copied out before the malloc'd buffer that libjpeg filled is released.
  if (rc == 0) v.assign(out.Mem, out.Mem + out.Size);
  std::free(out.Mem);
  if (rc != 0) throw EInvalidGraphicOperation(AnsiString("JPEG image could not be written: ") + err.Text);
  return v;
}

#else

bool JpegAvailable() { return false; }
TDecodedImage DecodeJpeg(const Byte*, size_t, Integer) { throw EInvalidGraphic("JPEG support is not built in"); }
std::vector<Byte> EncodeJpeg(Integer, Integer, const std::uint32_t*, Integer) {
  throw EInvalidGraphicOperation("JPEG support is not built in");
}

#endif

}  // namespace vcl::detail
