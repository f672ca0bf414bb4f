// Little-endian byte helpers shared by the metafile readers and writers, and the mapping of
// coordinates from one rectangle onto another that reading, writing and playing all need.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/MetafileRecords.h"

namespace vcl::detail {

[[noreturn]] inline void BadMetafile(const AnsiString& Why) { throw EInvalidGraphic("Invalid metafile: " + Why); }

inline std::uint16_t Rd16(const Byte* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::int16_t Rs16(const Byte* p) { return std::int16_t(Rd16(p)); }
inline std::uint32_t Rd32(const Byte* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::int32_t Rs32(const Byte* p) { return std::int32_t(Rd32(p)); }

class TByteWriter {
 public:
  std::vector<Byte> Bytes;
  void U8(Byte v) { Bytes.push_back(v); }
  void U16(std::uint32_t v) {
    Bytes.push_back(Byte(v));
    Bytes.push_back(Byte(v >> 8));
  }
  // Coordinates of 16-bit records saturate instead of wrapping round.
  void S16(Int64 v) { U16(std::uint16_t(std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v))); }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void S32(Int64 v) {
    constexpr Int64 lo = -2147483647 - 1, hi = 2147483647;
    U32(std::uint32_t(std::int32_t(v < lo ? lo : v > hi ? hi : v)));
  }
  void Raw(const void* p, size_t n) {
    const Byte* b = static_cast<const Byte*>(p);
    Bytes.insert(Bytes.end(), b, b + n);
  }
  void Pad(size_t Align) {
    while (Bytes.size() % Align) Bytes.push_back(0);
  }
  size_t Size() const { return Bytes.size(); }
  void Put32(size_t At, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Bytes[At + i] = Byte(v >> (8 * i));
  }
  void Put16(size_t At, std::uint32_t v) {
    Bytes[At] = Byte(v);
    Bytes[At + 1] = Byte(v >> 8);
  }
};

// Maps one axis: From (origin, extent) onto To (origin, extent).
struct TAxisMap {
  double FromOrg = 0, Scale = 1, ToOrg = 0;
  Int64 Pos(Int64 v) const { return Int64(std::floor((double(v) - FromOrg) * Scale + ToOrg + 0.5)); }
  Int64 Len(Int64 v) const { return Int64(std::floor(double(v) * Scale + 0.5)); }
  // Magnitudes (pen widths, font heights) keep their sign and never vanish by rounding.
  Int64 Mag(Int64 v) const {
    if (v == 0) return 0;
    Int64 m = Int64(std::floor(std::fabs(double(v) * Scale) + 0.5));
    if (m == 0) m = 1;
    return v < 0 ? -m : m;
  }
  bool Identity() const { return FromOrg == ToOrg && Scale == 1; }
};

struct TPlaneMap {
  TAxisMap X, Y;
  static TPlaneMap Between(const TRect& From, const TRect& To) {
    TPlaneMap m;
    m.X.FromOrg = From.Left;
    m.X.ToOrg = To.Left;
    m.X.Scale = From.Right != From.Left ? double(To.Right - To.Left) / (From.Right - From.Left) : 1.0;
    m.Y.FromOrg = From.Top;
    m.Y.ToOrg = To.Top;
    m.Y.Scale = From.Bottom != From.Top ? double(To.Bottom - To.Top) / (From.Bottom - From.Top) : 1.0;
    return m;
  }
  bool Identity() const { return X.Identity() && Y.Identity(); }
};

// The record with every coordinate, size and magnitude mapped through M.
TMetaRecord MapRecord(const TMetaRecord& R, const TPlaneMap& M);

// Object slots of an output file: lowest free slot first, as the players assign them.
class TSlotTable {
 public:
  explicit TSlotTable(Longint First) : FFirst(First) {}
  // The slot of a picture handle, or -1.
  Longint Find(Longint Handle) const;
  Longint Add(Longint Handle);
  void Remove(Longint Handle);
  Longint Peak() const { return FPeak; }

 private:
  Longint FFirst;
  std::vector<Longint> FHandles;  // FHandles[i] is the picture handle in slot FFirst + i, or -1
  Longint FPeak = 0;
};

// The extent a drawing record covers (false for records that do not draw).
bool RecordExtent(const TMetaRecord& R, TRect& Out);
// Where the pixel rows of a packed DIB start, or 0 when its header cannot be right.
size_t DibBitsOffset(const std::vector<Byte>& Dib);

// The 8-bit code page text of records <-> UTF-16 of enhanced metafiles.
std::vector<std::uint16_t> AnsiToUtf16(const AnsiString& S);
AnsiString Utf16ToAnsi(const std::uint16_t* P, size_t N);

}  // namespace vcl::detail
