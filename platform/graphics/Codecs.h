// Readers and writers of the bitmap file formats (BMP, PNG), kept apart from TBitmap so the fuzz
// target can drive them directly. Readers check every size against the bytes present before
// allocating and raise EInvalidGraphic.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace vcl::detail {

// Pixels are 0x00RRGGBB, top row first.
struct TDecodedImage {
  Integer Width = 0;
  Integer Height = 0;
  std::vector<std::uint32_t> Pixels;
  TPixelFormat Format = pf24bit;
  std::vector<TPaletteEntry> Palette;
  size_t Consumed = 0;  // bytes of the input the image took
};

// Sizes Pixels for a decoder working under setjmp/longjmp, where no exception may pass: false
// when the memory is not there.
inline bool GrowPixels(std::vector<std::uint32_t>* Pixels, size_t Count) noexcept {
  try {
    Pixels->resize(Count);
    return true;
  } catch (...) {
    return false;
  }
}

// Little-endian values appended to a file being written.
inline void AppendLE16(std::vector<Byte>& V, std::uint32_t X) {
  V.push_back(Byte(X));
  V.push_back(Byte(X >> 8));
}
inline void AppendLE32(std::vector<Byte>& V, std::uint32_t X) {
  for (int i = 0; i < 4; ++i) V.push_back(Byte(X >> (8 * i)));
}

// Images above this many pixels (or a side above 32767) are refused as absurd.
constexpr Int64 kMaxImagePixels = Int64(1) << 26;

bool IsBmp(const Byte* Data, size_t Size);
bool IsPng(const Byte* Data, size_t Size);
TDecodedImage DecodeBmp(const Byte* Data, size_t Size);
std::vector<Byte> EncodeBmp(Integer Width, Integer Height, const std::uint32_t* Pixels, TPixelFormat Format,
                            const std::vector<TPaletteEntry>& Palette);
TDecodedImage DecodePng(const Byte* Data, size_t Size);
std::vector<Byte> EncodePng(Integer Width, Integer Height, const std::uint32_t* Pixels);
bool PngAvailable();

// Pictures with transparency decode to pixels 0xAARRGGBB: the alpha in the top byte.
TDecodedImage DecodePngAlpha(const Byte* Data, size_t Size);
std::vector<Byte> EncodePngAlpha(Integer Width, Integer Height, const std::uint32_t* Pixels);
// Width and height from the header alone; raises EInvalidGraphic.
TSize ProbePng(const Byte* Data, size_t Size);

// Icons and cursors (.ico, .cur): a directory of images of several sizes and depths, each a DIB
// with its AND mask or a PNG.
struct TIconEntry {
  Integer Width = 0;
  Integer Height = 0;
  Integer Bits = 0;  // colour depth as the image's own header gives it (0 when not yet known)
  size_t Offset = 0;
  size_t Size = 0;
  bool Png = false;
  Integer HotX = 0, HotY = 0;  // cursors
};
struct TIconDirectory {
  bool Cursor = false;
  std::vector<TIconEntry> Entries;
};
bool IsIco(const Byte* Data, size_t Size);
// Checks the directory against the bytes present; raises EInvalidGraphic.
TIconDirectory ReadIconDirectory(const Byte* Data, size_t Size);
TDecodedImage DecodeIconEntry(const Byte* Data, size_t Size, const TIconEntry& Entry);
// One 32-bit image with its mask.
std::vector<Byte> EncodeIco(Integer Width, Integer Height, const std::uint32_t* Pixels);

// JPEG through libjpeg. ScaleDenom 1, 2, 4 or 8 decodes at that fraction of the size (cheap
// previews of large photographs).
bool IsJpeg(const Byte* Data, size_t Size);
TSize ProbeJpeg(const Byte* Data, size_t Size);
TDecodedImage DecodeJpeg(const Byte* Data, size_t Size, Integer ScaleDenom = 1);
std::vector<Byte> EncodeJpeg(Integer Width, Integer Height, const std::uint32_t* Pixels, Integer Quality);
bool JpegAvailable();

// GIF: the first frame on the logical screen, transparent where the frame does not cover it or
// its transparent index is.
bool IsGif(const Byte* Data, size_t Size);
TSize ProbeGif(const Byte* Data, size_t Size);
TDecodedImage DecodeGif(const Byte* Data, size_t Size);

// The colour table a format uses when the bitmap has none of its own.
std::vector<TPaletteEntry> DefaultPalette(Integer Bits);

inline std::uint32_t ColorToPixel(TColor C) {
  std::uint32_t c = static_cast<std::uint32_t>(C);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline TColor PixelToColor(std::uint32_t P) {
  return TColor(((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF));
}

}  // namespace vcl::detail
