// The drawing calls a metafile holds, independent of the file form that carries them, with the
// byte-level readers and writers of the placeable Windows metafile and the enhanced metafile.
// Records keep the coordinates of one picture space (the reference device's pixels for what we
// record); readers resolve each file's own window and viewport mapping into that space.
#pragma once

#include <vector>

#include "platform/graphics/Graphics.h"

namespace vcl::detail {

enum class TMetaOp : Byte {
  CreatePen,     // Object; Args: style, width, colour
  CreateBrush,   // Object; Args: style, colour, hatch; Dib for a pattern brush (style 5)
  CreateFont,    // Object; Args: height, width, escapement, orientation, weight, italic, underline,
                 // strikeout, charset, out precision, clip precision, quality, pitch and family; Text: face
  CreateOther,   // Object: a palette, region or other object that only occupies a slot
  SelectObject,  // Object (stock objects of enhanced metafiles have the high bit set)
  DeleteObject,  // Object
  SetTextColor, SetBkColor, SetBkMode, SetROP2, SetTextAlign, SetPolyFillMode, SetStretchBltMode,  // Args: value
  SaveDC,
  RestoreDC,          // Args: relative (negative) or absolute level
  IntersectClipRect,  // Args: l, t, r, b
  ExcludeClipRect,    // Args: l, t, r, b
  MoveTo, LineTo,     // Args: x, y
  Rectangle, Ellipse,  // Args: l, t, r, b (right and bottom exclusive, as the calls take them)
  RoundRect,           // Args: l, t, r, b, corner width, corner height
  Arc, Pie, Chord,     // Args: l, t, r, b, start x, start y, end x, end y
  Polygon, Polyline,   // Points
  SetPixel,            // Args: x, y, colour
  ExtTextOut,          // Args: x, y, options, l, t, r, b (the rectangle; used with ETO_OPAQUE/ETO_CLIPPED); Text, Dx
  StretchDIBits,       // Args: dest x, y, w, h, source x, y, w, h (top-down rows), rop; Dib
  PatBlt,              // Args: x, y, w, h, rop
};

struct TMetaRecord {
  TMetaOp Op = TMetaOp::SaveDC;
  Longint Object = 0;
  std::vector<Longint> Args;
  std::vector<TPoint> Points;
  AnsiString Text;
  std::vector<Longint> Dx;
  // A packed device-independent bitmap: BITMAPINFOHEADER, colour table, pixel rows.
  std::vector<Byte> Dib;
};

constexpr Longint kStockObject = Longint(0x80000000u);

// GDI constants the records use.
enum : Longint {
  BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6,
  PS_SOLID = 0, PS_NULL = 5,
  TRANSPARENT = 1, OPAQUE = 2,
  R2_COPYPEN = 13,
  TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24,
  MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
  MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
  COLORONCOLOR = 3,
};

// A picture: its records and its extent in record units.
struct TMetaPicture {
  TRect Frame;
  // Record units per inch (the reference device's resolution).
  Integer UnitsPerInch = 96;
  // Size in 0.01 mm, as the file states it (or as recorded).
  Integer MMWidth = 0;
  Integer MMHeight = 0;
  // The units per inch a placeable header gave (0 for other files).
  Integer Inch = 0;
  std::vector<TMetaRecord> Records;
};

// Which form a byte block holds: 0 none, 1 placeable WMF, 2 plain WMF, 3 EMF.
enum class TMetaForm { None, Placeable, Plain, Enhanced };
TMetaForm DetectMetafile(const Byte* Data, size_t Size);

// Readers raise EInvalidGraphic for anything they cannot trust; Consumed is set to the bytes the
// metafile took.
TMetaPicture ReadWmf(const Byte* Data, size_t Size, size_t* Consumed = nullptr);
TMetaPicture ReadEmf(const Byte* Data, size_t Size, size_t* Consumed = nullptr);
TMetaPicture ReadMetafile(const Byte* Data, size_t Size, size_t* Consumed = nullptr);

// Writers. The picture's Frame is mapped onto the output: a placeable metafile of Inch units per
// inch and MMWidth x MMHeight, or an enhanced metafile on a 96 dpi reference device.
std::vector<Byte> WriteWmf(const TMetaPicture& Pic, Integer MMWidth, Integer MMHeight, Integer Inch);
std::vector<Byte> WriteEmf(const TMetaPicture& Pic, Integer MMWidth, Integer MMHeight);

// Plays the records onto Canvas with the picture's Frame mapped onto Dest.
void PlayMetaPicture(const TMetaPicture& Pic, TCanvas* Canvas, const TRect& Dest);

// Packed DIBs: a bitmap as a 24-bit bottom-up DIB, and any uncompressed or RLE DIB back to a
// bitmap (raises EInvalidGraphic).
std::vector<Byte> BitmapToDib(const TBitmap& Bmp, const TRect& Part);
void DibToBitmap(const std::vector<Byte>& Dib, TBitmap& Bmp);
// Raises EInvalidGraphic when a record's DIB claims more than it holds (an empty one passes).
void CheckDib(const std::vector<Byte>& Dib);
// Rows of a DIB run bottom-up (a positive height).
bool DibBottomUp(const std::vector<Byte>& Dib);
// Its number of rows (0 when the header is too short).
Integer DibRows(const std::vector<Byte>& Dib);

}  // namespace vcl::detail
