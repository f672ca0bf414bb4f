// The classic system calls the package makes for painting and rectangles, on top of our canvas:
// a device context is a TCanvas*, so the calls read as they were written.
#pragma once

#include "platform/graphics/Graphics.h"

namespace vcl {

using HDC = TCanvas*;
using BOOL = bool;
using UINT = Cardinal;
using DWORD = Cardinal;
using HPALETTE = void*;

constexpr DWORD MAKELONG(Word Lo, Word Hi) { return DWORD(Lo) | (DWORD(Hi) << 16); }
constexpr Word LOWORD(DWORD V) { return Word(V & 0xFFFF); }
constexpr Word HIWORD(DWORD V) { return Word(V >> 16); }

// ---- rectangles ----
BOOL SetRect(TRect& R, Integer Left, Integer Top, Integer Right, Integer Bottom);
BOOL SetRectEmpty(TRect& R);
BOOL InflateRect(TRect& R, Integer DX, Integer DY);
BOOL OffsetRect(TRect& R, Integer DX, Integer DY);
// Dest := the overlap; an empty overlap gives (0, 0, 0, 0) and false.
BOOL IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// Dest := the smallest rectangle holding both; empty ones are ignored.
BOOL UnionRect(TRect& Dest, const TRect& A, const TRect& B);
BOOL EqualRect(const TRect& A, const TRect& B);
BOOL CopyRect(TRect& Dest, const TRect& Source);

// ---- text ----
enum : UINT {
  DT_TOP = 0x0000, DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020, DT_EXPANDTABS = 0x0040,
  DT_TABSTOP = 0x0080, DT_NOCLIP = 0x0100, DT_EXTERNALLEADING = 0x0200, DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800, DT_INTERNAL = 0x1000, DT_END_ELLIPSIS = 0x8000,
};

// Draws (or with DT_CALCRECT measures) Text in Rect with the canvas's font; a single '&' underlines
// the next character and "&&" shows one '&' unless DT_NOPREFIX. The background behind the text is
// painted only when the canvas brush is solid. Count < 0: the whole text. Returns the text height.
Integer DrawText(HDC DC, const AnsiString& Text, Integer Count, TRect& Rect, UINT Format);
// Text at (X, Y) with tabs expanded: no stops = every 8 average character widths, one stop =
// every TabStops[0] pixels, more = at those pixel positions from TabOrigin (a tab past the last
// stop is one space wide). Returns MAKELONG(width, height).
DWORD TabbedTextOut(HDC DC, Integer X, Integer Y, const AnsiString& Text, Integer Count, Integer TabPositions,
                    const Integer* TabStops, Integer TabOrigin);
DWORD GetTabbedTextExtent(HDC DC, const AnsiString& Text, Integer Count, Integer TabPositions,
                          const Integer* TabStops);
BOOL TextOut(HDC DC, Integer X, Integer Y, const AnsiString& Text, Integer Count);
BOOL GetTextExtentPoint32(HDC DC, const AnsiString& Text, Integer Count, TSize& Size);
BOOL GetTextMetrics(HDC DC, TTextMetric& Metrics);
// True when Str marks VK's character with '&' as its accelerator (letters compare without case).
bool IsAccel(Cardinal VK, const AnsiString& Str);

// ---- fonts as objects: a font handle is a TFont ----
using HGDIOBJ = TGraphicsObject*;
using HFONT = TFont*;
constexpr Integer LF_FACESIZE = 32;
struct LOGFONT {
  Longint lfHeight = 0;
  Longint lfWidth = 0;
  Longint lfEscapement = 0;  // tenths of a degree, counter-clockwise
  Longint lfOrientation = 0;
  Longint lfWeight = 400;
  Byte lfItalic = 0;
  Byte lfUnderline = 0;
  Byte lfStrikeOut = 0;
  Byte lfCharSet = 1;
  Byte lfOutPrecision = 0;
  Byte lfClipPrecision = 0;
  Byte lfQuality = 0;
  Byte lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
constexpr Longint FW_NORMAL = 400, FW_BOLD = 700;
constexpr Byte NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4;

// A new font (the caller frees it with DeleteObject).
HFONT CreateFontIndirect(const LOGFONT& LogFont);
// Fills a LOGFONT (Size >= sizeof(LOGFONT)) from a font; returns the bytes written, 0 otherwise.
Integer GetObject(HGDIOBJ Object, Integer Size, void* Buffer);
// Makes Font the canvas's font and returns a font holding the one it replaces; selecting that one
// back restores the canvas font and releases it.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
// Frees a font made by CreateFontIndirect; the fonts SelectObject hands out go with their reselection.
BOOL DeleteObject(HGDIOBJ Object);

// ---- device-independent bitmaps ----
struct BITMAPINFOHEADER {
  Cardinal biSize = 40;
  Longint biWidth = 0;
  Longint biHeight = 0;  // > 0: bottom row first
  Word biPlanes = 1;
  Word biBitCount = 24;
  Cardinal biCompression = 0;
  Cardinal biSizeImage = 0;
  Longint biXPelsPerMeter = 0;
  Longint biYPelsPerMeter = 0;
  Cardinal biClrUsed = 0;
  Cardinal biClrImportant = 0;
};
struct RGBQUAD {
  Byte rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
// The header followed by its colour table (as many entries as the header says).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
constexpr UINT DIB_RGB_COLORS = 0;
constexpr Cardinal BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// The sizes of the header (with colour table) and of the pixel bits GetDIB gives for Bitmap.
void GetDIBSizes(TBitmap* Bitmap, Cardinal& InfoHeaderSize, Cardinal& ImageSize);
// Writes the header (with colour table) to BitmapInfo and the bottom-up rows to Bits; the
// buffers must have the GetDIBSizes sizes.
bool GetDIB(TBitmap* Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits);
// Stretches the DIB's source rectangle (YSrc counted from the bottom row for bottom-up images)
// into the destination with Rop. Returns the number of source lines, 0 on bad input.
Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight, Integer XSrc,
                      Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage, DWORD Rop);

// ---- movable memory blocks (printer mode records travel as these) ----
using HGLOBAL = void*;
constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// A block of Bytes bytes (zeroed); null when Bytes is absurd.
HGLOBAL GlobalAlloc(UINT Flags, size_t Bytes);
// The block's memory while locked; null for a null handle. Locks nest.
void* GlobalLock(HGLOBAL Mem);
// False once the last lock is released (or for a block that was not locked).
BOOL GlobalUnlock(HGLOBAL Mem);
size_t GlobalSize(HGLOBAL Mem);
// Frees the block; returns null on success.
HGLOBAL GlobalFree(HGLOBAL Mem);

}  // namespace vcl
