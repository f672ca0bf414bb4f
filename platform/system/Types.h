// The integer, floating and string types of the class library the package was written for,
// with the widths the package relies on, and the small geometry records every unit passes around.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

using Byte = std::uint8_t;
using Shortint = std::int8_t;
using Word = std::uint16_t;
using Smallint = std::int16_t;
using Longint = std::int32_t;
using Cardinal = std::uint32_t;
using Integer = std::int32_t;
using LongWord = std::uint32_t;
using Int64 = std::int64_t;
using Boolean = bool;
using Char = char;
using Single = float;
using Double = double;
using Extended = long double;
using Currency = double;
using Comp = std::int64_t;
using Pointer = void*;

// Days since 30 December 1899; the time of day is the fraction.
using TDateTime = double;

// Byte strings in the host's ANSI code page (shown as Windows-1252).
using AnsiString = std::string;
using String = std::string;

struct TPoint {
  Longint X = 0;
  Longint Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Half-open: Right and Bottom lie just outside.
struct TRect {
  Longint Left = 0;
  Longint Top = 0;
  Longint Right = 0;
  Longint Bottom = 0;
  Longint Width() const { return Right - Left; }
  Longint Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  Longint cx = 0;
  Longint cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

inline TPoint Point(Longint x, Longint y) { return TPoint{x, y}; }
inline TRect Rect(Longint l, Longint t, Longint r, Longint b) { return TRect{l, t, r, b}; }
inline TRect Bounds(Longint l, Longint t, Longint w, Longint h) { return TRect{l, t, l + w, t + h}; }
inline bool PtInRect(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
inline bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace vcl
