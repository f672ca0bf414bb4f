// Little-endian byte helpers shared by the metafile readers and writers, and the mapping of
// coordinates from one rectangle onto another that reading, writing and playing all need.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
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

// A value computed from a file's numbers, rounded to a whole number that any device arithmetic
// can take: nothing drawable lies beyond 2^40, and a file may ask for far more (or for NaN).
inline Int64 RoundedCoord(double v) {
  constexpr double kFar = 1099511627776.0;  // 2^40
  if (!(v == v)) return 0;
  return Int64(std::floor(std::clamp(v, -kFar, kFar) + 0.5));
}

// A 64-bit coordinate as a 32-bit one, held at the ends of the range.
inline Longint ClampedLongint(Int64 v) {
  return Longint(std::clamp<Int64>(v, std::numeric_limits<Longint>::min(), std::numeric_limits<Longint>::max()));
}

// Maps one axis: From (origin, extent) onto To (origin, extent).
struct TAxisMap {
  double FromOrg = 0, Scale = 1, ToOrg = 0;
  Int64 Pos(Int64 v) const { return RoundedCoord((double(v) - FromOrg) * Scale + ToOrg); }
  Int64 Len(Int64 v) const { return RoundedCoord(double(v) * Scale); }
  // Magnitudes (pen widths, font heights) keep their sign and never vanish by rounding.
  Int64 Mag(Int64 v) const {
    if (v == 0) return 0;
    Int64 m = RoundedCoord(std::fabs(double(v) * Scale));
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
    m.X.Scale = From.Right != From.Left ? (double(To.Right) - To.Left) / (double(From.Right) - From.Left) : 1.0;
    m.Y.FromOrg = From.Top;
    m.Y.ToOrg = To.Top;
    m.Y.Scale = From.Bottom != From.Top ? (double(To.Bottom) - To.Top) / (double(From.Bottom) - From.Top) : 1.0;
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

// How many saved states stay after RestoreDC(N) with Depth saved: N < 0 goes back that many
// levels, N > 0 to that level; anything out of reach gives Depth (nothing restored).
inline size_t RestoreLevel(Longint N, size_t Depth) {
  return N < 0 ? (size_t(-Int64(N)) <= Depth ? Depth - size_t(-Int64(N)) : Depth)
               : (N >= 1 && size_t(N) <= Depth ? size_t(N) - 1 : Depth);
}

// The union of what a run of drawing records covers.
class TRecordBounds {
 public:
  void Include(const TMetaRecord& R);
  bool Any() const { return FAny; }
  // (0, 0, 0, 0) while nothing has been included.
  const TRect& Box() const { return FBox; }

 private:
  TRect FBox{0, 0, 0, 0};
  bool FAny = false;
};

// Record units of a length in 0.01 mm at Inch units per inch, rounded.
inline Int64 MmToUnits(Integer Mm, Integer Inch) { return Int64(std::floor(double(Mm) * Inch / 2540 + 0.5)); }

// Where a picture's Frame goes on an output of Out; a side of no length takes Out's.
TPlaneMap FrameOnto(const TRect& Frame, const TRect& Out);

// Hands each of the picture's records, mapped through M, to Write.
template <class F>
void WriteMapped(const TMetaPicture& Pic, const TPlaneMap& M, F&& Write) {
  for (const auto& r : Pic.Records) Write(M.Identity() ? r : MapRecord(r, M));
}

// A form's record type for one of the setting and state ops.
struct TSettingRecord {
  TMetaOp Op;
  std::uint32_t Type;
};

// What both file writers share: the bytes, the object slots, how a handle gets its slot, and the
// setting and state records, which hold nothing but the op's values in either form.
class TMetaWriterBase {
 public:
  TByteWriter W;
  TSlotTable Slots;

  TMetaWriterBase(Longint FirstSlot, std::span<const TSettingRecord> Settings)
      : Slots(FirstSlot), FSettings(Settings) {}
  virtual ~TMetaWriterBase() = default;

 protected:
  size_t FStart = 0;  // where the record being written starts

  // How the form opens and closes a record.
  virtual void Begin(std::uint32_t Type) = 0;
  virtual void End() = 0;
  // Writes the first N of an op's values the way the form's records hold them.
  virtual void PutValues(const Longint* V, size_t N) = 0;
  // Writes the record that frees Slot.
  virtual void DeleteRecord(Longint Slot) = 0;

  // Writes R when it is a setting or state op or frees an object; false for the others.
  bool Setting(const TMetaRecord& R);

  // A slot for Handle; a handle that is still live gives up its old slot first.
  Longint NewSlot(Longint Handle) {
    Delete(Handle);
    return Slots.Add(Handle);
  }
  void Delete(Longint Handle) {
    if (Longint s = Slots.Find(Handle); s >= 0) {
      DeleteRecord(s);
      Slots.Remove(Handle);
    }
  }

 private:
  std::span<const TSettingRecord> FSettings;
};

// What both file readers share: the picture being built, the mapping of the file's coordinates
// into picture space, and the stack of mapping states that SaveDC and RestoreDC walk.
template <class TState>
class TMetaReaderBase {
 public:
  TMetaReaderBase(const Byte* Data, size_t Size) : FData(Data), FSize(Size) {}
  virtual ~TMetaReaderBase() = default;

 protected:
  const Byte* FData;
  size_t FSize;
  const Byte* FP = nullptr;  // the record being read
  size_t FN = 0;             // and its length from FP
  std::uint32_t FType = 0;   // and its type
  TMetaPicture FPic;
  TPlaneMap FMap;
  TState FState;
  std::vector<TState> FSaved;

  // Called after FState changed, to bring FMap up to date.
  virtual void StateChanged() = 0;
  // FType as the form's documentation writes record types.
  virtual AnsiString TypeName() const = 0;

  void Need(size_t Bytes) const {
    if (FN < Bytes) BadMetafile("record " + TypeName() + " is shorter than its parameters");
  }

  void Add(TMetaRecord R) { FPic.Records.push_back(MapRecord(R, FMap)); }
  void Op(TMetaOp Op, std::vector<Longint> Args) { Obj(Op, 0, std::move(Args)); }
  void Obj(TMetaOp Op, Longint Handle, std::vector<Longint> Args = {}, AnsiString Text = {},
           std::vector<Byte> Dib = {}) {
    TMetaRecord r;
    r.Op = Op;
    r.Object = Handle;
    r.Args = std::move(Args);
    r.Text = std::move(Text);
    r.Dib = std::move(Dib);
    Add(std::move(r));
  }
  void Shape(TMetaOp Op, std::vector<TPoint> Pts) {
    TMetaRecord r;
    r.Op = Op;
    r.Points = std::move(Pts);
    Add(std::move(r));
  }
  void TextRecord(std::vector<Longint> Args, AnsiString Text, std::vector<Longint> Dx) {
    TMetaRecord r;
    r.Op = TMetaOp::ExtTextOut;
    r.Args = std::move(Args);
    r.Text = std::move(Text);
    r.Dx = std::move(Dx);
    Add(std::move(r));
  }
  // Args as StretchDIBits takes them, with source rows counted from the top.
  void Image(std::vector<Longint> Args, std::vector<Byte> Dib) {
    Obj(TMetaOp::StretchDIBits, 0, std::move(Args), {}, std::move(Dib));
  }

  void SaveDC() {
    FSaved.push_back(FState);
    Op(TMetaOp::SaveDC, {});
  }
  void RestoreDC(Longint N) {
    if (size_t target = RestoreLevel(N, FSaved.size()); target < FSaved.size()) {
      FState = FSaved[target];
      FSaved.resize(target);
      StateChanged();
    }
    Op(TMetaOp::RestoreDC, {N});
  }
};
// Where the pixel rows of a packed DIB start, or 0 when its header cannot be right.
size_t DibBitsOffset(const std::vector<Byte>& Dib);

// The 8-bit code page text of records as the UTF-16 of enhanced metafiles (read back through
// Utf16ToCp1252).
std::vector<std::uint16_t> AnsiToUtf16(const AnsiString& S);

}  // namespace vcl::detail
