// PNG through libpng: written as 8-bit RGB, read from any colour type and depth. libpng reports
// errors by longjmp, so the frames that may be jumped over hold only plain data.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Codecs.h"

#ifdef KV_WITH_PNG
#include <png.h>
#endif

namespace vcl::detail {

bool IsPng(const Byte* Data, size_t Size) {
  static const Byte sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The length is tested first, so shorter data is answered with false and never read.
  return Size >= 8 && std::memcmp(Data, sig, 8) == 0;
}

// The header is read without the library, so sizes are known without it and without decoding.
TSize ProbePng(const Byte* d, size_t n) {
  if (!IsPng(d, n)) throw EInvalidGraphic("Invalid PNG image: not a PNG file");
  // 24 bytes cover the 8-byte signature, the chunk's length and type (4 each), then width at
  // offset 16 and height at 20.
  if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) throw EInvalidGraphic("Invalid PNG image: header is missing");
  // PNG numbers are big-endian: 00 00 01 40 reads as 320. Each byte is widened before shifting, so
  // a high top byte cannot overflow a signed int.
  auto be = [](const Byte* p) { return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]; };
  std::uint32_t w = be(d + 16), h = be(d + 20);
  if (w == 0 || h == 0 || w > 32767 || h > 32767 || Int64(w) * Int64(h) > kMaxImagePixels)
    throw EInvalidGraphic("Invalid PNG image: width or height is out of range");
  return TSize{Integer(w), Integer(h)};
}

#ifdef KV_WITH_PNG

bool PngAvailable() { return true; }

namespace {

// Shared by readFn, which advances Pos, and errorFn, which fills Error. Pos never exceeds Size,
// and Error stays an empty text until something fails.
struct ReadCtx {
  const Byte* Data;
  size_t Size;
  size_t Pos;
  char Error[200];
};

void readFn(png_structp png, png_bytep out, png_size_t n) {
  auto* c = static_cast<ReadCtx*>(png_get_io_ptr(png));
  // Comparing with what remains avoids an overflowing Pos + n. png_error does not return, so the
  // copy below runs only when all n bytes are there.
  if (n > c->Size - c->Pos) png_error(png, "file is truncated");
  std::memcpy(out, c->Data + c->Pos, n);
  c->Pos += n;
}

void errorFn(png_structp png, png_const_charp msg) {
  auto* c = static_cast<ReadCtx*>(png_get_error_ptr(png));
  if (c) std::snprintf(c->Error, sizeof c->Error, "%s", msg);
  // libpng requires that an error handler never returns; this lands at the setjmp in decode.
  png_longjmp(png, 1);
}

// Warnings are dropped, so a file that only causes warnings still decodes.
void warnFn(png_structp, png_const_charp) {}

// Buffers live in the caller's memory so a longjmp cannot lose them; the caller frees them.
struct Buffers {
  // Points at the result image's vector in decodeImage.
  std::vector<std::uint32_t>* Pixels = nullptr;
  // Stays null until decode allocates it, so freeing it after an early failure does nothing.
  png_bytep* Rows = nullptr;
};


// Returns 0 on success and fills b->Pixels (0x00RRGGBB, or 0xAARRGGBB with alpha); otherwise an
// error text in ctx. Rows are decoded straight into the pixels, in the bitmap's byte order.
int decode(ReadCtx* ctx, Buffers* b, png_uint_32* ow, png_uint_32* oh, bool alpha) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, errorFn, warnFn);
  if (!png) return 1;
  png_infop info = png_create_info_struct(png);
  // Every later failure comes back here and releases libpng's structures. png and info are set
  // before setjmp and not modified between it and a jump, so their values are still defined
  // afterwards.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return 1;
  }
  png_set_read_fn(png, ctx, readFn);
  png_set_user_limits(png, 32767, 32767);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (Int64(w) * Int64(h) > kMaxImagePixels) {
    // The text is written by hand because the direct png_longjmp goes past errorFn.
    std::snprintf(ctx->Error, sizeof ctx->Error, "image is too large");
    png_longjmp(png, 1);
  }
  int ct = png_get_color_type(png, info);
  // These transforms bring palette, low-depth and 16-bit files to 8 bits per channel, and a
  // transparency chunk becomes alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  if (ct == PNG_COLOR_TYPE_GRAY || ct == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (alpha) {
    // Pictures keep their transparency: opaque where the file says nothing of it.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    // Transparent pixels land on white, as a picture on a page would show them.
    png_color_16 white{0, 255, 255, 255, 255};
    // The 0 tells libpng that the background is already in the expanded 8-bit form. The filler
    // then supplies the fourth byte, giving 0x00RRGGBB.
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  // Bytes in the order B, G, R, X form the word 0xXXRRGGBB on a little-endian machine.
  png_set_bgr(png);
  png_set_interlace_handling(png);
  // Must follow all the transforms above, since the row size asked for next reflects only those
  // applied by then.
  png_read_update_info(png, info);
  size_t rb = png_get_rowbytes(png, info);
  // Rows are decoded straight into 32-bit pixels, so a width of 100 must give exactly 400 bytes;
  // longer rows would run into the next one and past the end.
  if (rb != size_t(w) * 4) {
    std::snprintf(ctx->Error, sizeof ctx->Error, "unexpected row layout");
    png_longjmp(png, 1);
  }
  b->Rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (!b->Rows || !GrowPixels(b->Pixels, size_t(w) * h)) {
    std::snprintf(ctx->Error, sizeof ctx->Error, "out of memory");
    png_longjmp(png, 1);
  }
  // Row pointers are taken only after GrowPixels, as resizing may move the storage; the vector
  // must not grow again before the read ends.
  for (png_uint_32 y = 0; y < h; ++y) b->Rows[y] = reinterpret_cast<png_bytep>(b->Pixels->data() + size_t(y) * w);
  png_read_image(png, b->Rows);
  png_destroy_read_struct(&png, &info, nullptr);
  *ow = w;
  *oh = h;
  return 0;
}

struct WriteCtx {
  std::vector<Byte>* Out;
};

void writeFn(png_structp png, png_bytep data, png_size_t n) {
  auto* c = static_cast<WriteCtx*>(png_get_io_ptr(png));
  c->Out->insert(c->Out->end(), data, data + n);
}
// Output goes to memory, so there is nothing to flush. A null callback would make libpng use its
// default, which expects a FILE.
void flushFn(png_structp) {}

// Returns 0 on success and 1 on failure. The row buffer belongs to the caller, so a longjmp out of
// libpng cannot leak it.
int encode(WriteCtx* ctx, Integer W, Integer H, const std::uint32_t* px, Byte* row, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return 1;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return 1;
  }
  png_set_write_fn(png, ctx, writeFn, flushFn);
  png_set_IHDR(png, info, png_uint_32(W), png_uint_32(H), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 3780 pixels per metre is about 96 per inch (3780 * 0.0254 = 96.01).
  png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (Integer y = 0; y < H; ++y) {
    const std::uint32_t* s = px + size_t(y) * size_t(W);
    const int ch = alpha ? 4 : 3;
    for (Integer x = 0; x < W; ++x) {
      // Shifts make the result independent of the machine's byte order: 0x80FF0000 is written as
      // FF 00 00, followed by 80 when alpha is kept.
      row[ch * x] = Byte(s[x] >> 16);
      row[ch * x + 1] = Byte(s[x] >> 8);
      row[ch * x + 2] = Byte(s[x]);
      if (alpha) row[ch * x + 3] = Byte(s[x] >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

namespace {
TDecodedImage decodeImage(const Byte* Data, size_t Size, bool alpha) {
  ReadCtx ctx{Data, Size, 0, {0}};
  TDecodedImage img;
  Buffers b;
  b.Pixels = &img.Pixels;
  png_uint_32 w = 0, h = 0;
  int rc = decode(&ctx, &b, &w, &h, alpha);
  // Freed before the check below can throw, so both outcomes release the row table.
  std::free(b.Rows);
  // Error is still empty if libpng could not create its structures, hence the fallback text.
  if (rc != 0) throw EInvalidGraphic(AnsiString("Invalid PNG image: ") + (ctx.Error[0] ? ctx.Error : "cannot be read"));
  img.Width = Integer(w);
  img.Height = Integer(h);
  img.Format = alpha ? pf32bit : pf24bit;
  img.Consumed = ctx.Pos;
  return img;
}

std::vector<Byte> encodeImage(Integer W, Integer H, const std::uint32_t* Pixels, bool alpha) {
  std::vector<Byte> out;
  if (W <= 0 || H <= 0) throw EInvalidGraphicOperation("Cannot save an empty bitmap as PNG");
  // Four bytes per pixel are enough for both the RGB and the RGBA layout.
  std::vector<Byte> row(size_t(W) * 4 + 1);
  WriteCtx ctx{&out};
  if (encode(&ctx, W, H, Pixels, row.data(), alpha) != 0) throw EInvalidGraphicOperation("PNG image could not be written");
  return out;
}
}  // namespace

// Flattens transparency onto white and reports pf24bit, while DecodePngAlpha keeps it and reports
// pf32bit.
TDecodedImage DecodePng(const Byte* Data, size_t Size) { return decodeImage(Data, Size, false); }
TDecodedImage DecodePngAlpha(const Byte* Data, size_t Size) { return decodeImage(Data, Size, true); }
std::vector<Byte> EncodePng(Integer W, Integer H, const std::uint32_t* Pixels) { return encodeImage(W, H, Pixels, false); }
std::vector<Byte> EncodePngAlpha(Integer W, Integer H, const std::uint32_t* Pixels) {
  return encodeImage(W, H, Pixels, true);
}

#else

// Without libpng, IsPng and ProbePng still work, but decoding and encoding raise; PngAvailable
// lets a caller find out beforehand.
bool PngAvailable() { return false; }
TDecodedImage DecodePng(const Byte*, size_t) { throw EInvalidGraphic("PNG support is not built in"); }
TDecodedImage DecodePngAlpha(const Byte*, size_t) { throw EInvalidGraphic("PNG support is not built in"); }
std::vector<Byte> EncodePng(Integer, Integer, const std::uint32_t*) {
  throw EInvalidGraphicOperation("PNG support is not built in");
}
std::vector<Byte> EncodePngAlpha(Integer, Integer, const std::uint32_t*) {
  throw EInvalidGraphicOperation("PNG support is not built in");
}

#endif

}  // namespace vcl::detail
