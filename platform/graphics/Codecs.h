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
