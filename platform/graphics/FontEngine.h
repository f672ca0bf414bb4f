// The screen font engine: fontconfig finds a file for a family and style, FreeType renders it at
// whole pixels with hinted integer advances. Instances (face + size + rendering) are cached with
// a bound on their number and on the glyph memory they hold.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace vcl::detail {

struct TGlyphImage {
  bool Loaded = false;
  Integer Left = 0;     // from the pen position to the bitmap's left column
  Integer Top = 0;      // from the baseline up to the bitmap's top row
  Integer Width = 0;
  Integer Height = 0;
  Integer Advance = 0;
  std::vector<Byte> Coverage;  // Width * Height, 0..255
};

class TFontInstance {
 public:
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer EmPixels = 0;
  Integer AveCharWidth = 0;
  Integer MaxCharWidth = 0;
  Integer UnderlinePos = 1;  // rows below the baseline
  Integer UnderlineThickness = 1;
  Integer StrikePos = 3;  // rows above the baseline
  bool Bold = false;
  bool Italic = false;
  bool FixedPitch = false;
  AnsiString Family;  // the family actually used
  AnsiString File;

  Integer CellHeight() const { return Ascent + Descent; }
  // The glyph of a Windows-1252 byte.
  const TGlyphImage& Glyph(Byte C);
  // Needs the outline only: metrics of huge sizes must not render every character.
  Integer Advance(Byte C);
  // The part of glyph C inside Box (pixels from the pen position on the baseline, y downwards),
  // rendered afresh and not cached: for sizes whose whole glyph is far bigger than what shows.
  // Out holds the same coverage as those pixels of Glyph(C), placed the same way.
  void GlyphPart(Byte C, const TRect& Box, TGlyphImage& Out);

  ~TFontInstance();

 // Engine-side state, filled in where the instance is made.
  void* FFace = nullptr;  // FT_Face
  // FT_Size of its own: a face shared by many sizes would run its hinting set-up again at every
  // switch between them, which costs more than drawing the glyphs.
  void* FSize = nullptr;
  bool FMono = false;
  bool FSynthBold = false;
  bool FSynthItalic = false;
  std::array<TGlyphImage, 256> FGlyphs;
  std::array<Integer, 256> FAdvance{};
  std::array<bool, 256> FHasAdvance{};
  size_t FBytes = 0;
  bool FCached = true;  // its glyph bytes count against the cache bound
};

// The instance for a font at a resolution; valid until the next call (the cache may evict).
std::shared_ptr<TFontInstance> FontInstance(const TFont& Font, Integer PixelsPerInch);

// Family and file fontconfig resolves for a name and style (what FontInstance would use).
struct TFontMatch {
  AnsiString Family;
  AnsiString File;
  Integer Index = 0;
  bool SynthBold = false;
  bool SynthItalic = false;
};
TFontMatch MatchFont(const AnsiString& Name, bool Bold, bool Italic);

// Bytes held by cached glyphs, for tests of the cache bound.
size_t GlyphCacheBytes();
constexpr size_t kGlyphCacheLimit = size_t(8) << 20;
// Above this em size, text draws only the visible part of each glyph (GlyphPart). A variable so
// tests can compare both ways on one size.
inline Integer HugeGlyphEm = 400;
constexpr size_t kMaxFontInstances = 48;

}  // namespace vcl::detail
