// What the metafile readers, writers and the player share: record mapping, slot tables, text
// conversion and the packed device-independent bitmaps of the bitmap records.
#include <algorithm>

#include "platform/graphics/Codecs.h"
#include "platform/graphics/MetafileBytes.h"
#include "platform/system/CodePage.h"

namespace vcl::detail {

// Works on a copy and remaps just the entries of Args, Points and Dx that hold geometry. Positions
// are shifted and scaled (px, py), while lengths are scaled alone (lx, ly). The four helpers skip
// an index past the end of Args, so a record short of values passes through without a read out of
// range.
TMetaRecord MapRecord(const TMetaRecord& R, const TPlaneMap& M) {
  TMetaRecord o = R;
  auto& a = o.Args;
  auto px = [&](size_t i) {
    if (i < a.size()) a[i] = ClampedLongint(M.X.Pos(a[i]));
  };
  auto py = [&](size_t i) {
    if (i < a.size()) a[i] = ClampedLongint(M.Y.Pos(a[i]));
  };
  auto lx = [&](size_t i) {
    if (i < a.size()) a[i] = ClampedLongint(M.X.Len(a[i]));
  };
  auto ly = [&](size_t i) {
    if (i < a.size()) a[i] = ClampedLongint(M.Y.Len(a[i]));
  };
  switch (R.Op) {
    case TMetaOp::CreatePen:
      // Pen width goes through Mag along X: 1 at a scale of 0.1 stays 1 instead of rounding away,
      // and 0 stays 0.
      if (a.size() > 1) a[1] = ClampedLongint(M.X.Mag(a[1]));
      break;
    case TMetaOp::CreateFont:
      if (a.size() > 1) {
        // The font's height follows the Y scale and its width the X scale. Mag keeps the sign of
        // the value even when the axis is flipped, so a height of -12 at a scale of -0.5 becomes
        // -6.
        a[0] = ClampedLongint(M.Y.Mag(a[0]));
        a[1] = ClampedLongint(M.X.Mag(a[1]));
      }
      break;
    case TMetaOp::IntersectClipRect:
    case TMetaOp::ExcludeClipRect:
    case TMetaOp::Rectangle:
    case TMetaOp::Ellipse:
    case TMetaOp::RoundRect:
    case TMetaOp::Arc:
    case TMetaOp::Pie:
    case TMetaOp::Chord:
      px(0), py(1), px(2), py(3);
      // The corner ellipse of a RoundRect is a size, not a place, so the origins must not be added
      // to it.
      if (R.Op == TMetaOp::RoundRect) lx(4), ly(5);
      if (R.Op == TMetaOp::Arc || R.Op == TMetaOp::Pie || R.Op == TMetaOp::Chord) px(4), py(5), px(6), py(7);
      break;
    case TMetaOp::MoveTo:
    case TMetaOp::LineTo:
    case TMetaOp::SetPixel:
      px(0), py(1);
      break;
    case TMetaOp::Polygon:
    case TMetaOp::Polyline:
      for (auto& p : o.Points) p = TPoint{ClampedLongint(M.X.Pos(p.X)), ClampedLongint(M.Y.Pos(p.Y))};
      break;
    case TMetaOp::ExtTextOut:
      // Args[2] holds the option flags and is left out on purpose; mapping it as a coordinate
      // would corrupt them.
      px(0), py(1), px(3), py(4), px(5), py(6);
      for (auto& d : o.Dx) d = ClampedLongint(M.X.Len(d));
      break;
    case TMetaOp::StretchDIBits:
    case TMetaOp::PatBlt: {
      // Map both corners so that neighbouring blocks stay flush.
      if (a.size() < 4) break;
      // At a scale of 1.5, blocks of width 1 at 0 and at 1 run from 0 to 2 and from 2 to 3, so
      // they meet exactly. Scaling the widths by themselves would give 2 for both, and the first
      // two results would overlap. The far corner is summed in 64 bits before it is mapped.
      Int64 x0 = M.X.Pos(a[0]), y0 = M.Y.Pos(a[1]);
      Int64 x1 = M.X.Pos(Int64(a[0]) + a[2]), y1 = M.Y.Pos(Int64(a[1]) + a[3]);
      a[0] = Longint(x0), a[1] = Longint(y0), a[2] = Longint(x1 - x0), a[3] = Longint(y1 - y0);
      break;
    }
    // Colours, modes, object handles and saved state levels are not coordinates and stay as they
    // are.
    default:
      break;
  }
  return o;
}

// A linear search over the slots. Since -1 marks a free slot, it cannot serve as a picture handle.
Longint TSlotTable::Find(Longint Handle) const {
  for (size_t i = 0; i < FHandles.size(); ++i)
    if (FHandles[i] == Handle) return FFirst + Longint(i);
  return -1;
}

// Reuses the lowest free slot before growing the table. With a first slot of 1 and slots 1 to 3
// taken, removing the handle in slot 2 makes the next Add return 2, while Peak stays 3. Players
// number objects the same way, so another choice here would make later select records name the
// wrong object.
Longint TSlotTable::Add(Longint Handle) {
  size_t i = 0;
  while (i < FHandles.size() && FHandles[i] != -1) ++i;
  if (i == FHandles.size()) FHandles.push_back(-1);
  FHandles[i] = Handle;
  // FPeak is a number of slots, counted without FFirst, and does not fall when slots are freed.
  FPeak = std::max(FPeak, Longint(i) + 1);
  return FFirst + Longint(i);
}

// Frees the slot in place. Erasing the entry would shift the handles behind it to other slot
// numbers, which are already in the written records.
void TSlotTable::Remove(Longint Handle) {
  for (auto& h : FHandles)
    if (h == Handle) h = -1;
}

// Gives one 16-bit unit for each byte, so the result has the length of S and per-character arrays
// such as Dx still line up.
std::vector<std::uint16_t> AnsiToUtf16(const AnsiString& S) {
  std::vector<std::uint16_t> w;
  w.reserve(S.size());
  for (char c : S) w.push_back(std::uint16_t(Cp1252ToUnicode(Byte(c))));
  return w;
}

// Extents are half open: Right and Bottom lie one past the last pixel covered. Out is left alone
// when the result is false.
bool RecordExtent(const TMetaRecord& R, TRect& Out) {
  const auto& a = R.Args;
  // Sums of a file's numbers are taken in 64 bits and held in range: a point at the largest
  // coordinate still has an extent.
  auto rect = [](Int64 L, Int64 T, Int64 Rt, Int64 B) {
    return TRect{ClampedLongint(L), ClampedLongint(T), ClampedLongint(Rt), ClampedLongint(B)};
  };
  switch (R.Op) {
    case TMetaOp::Rectangle:
    case TMetaOp::Ellipse:
    case TMetaOp::RoundRect:
    case TMetaOp::Arc:
    case TMetaOp::Pie:
    case TMetaOp::Chord:
      if (a.size() < 4) return false;
      // Corners may come in either order, so they are sorted here.
      Out = TRect{std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]), std::max(a[1], a[3])};
      return true;
    case TMetaOp::MoveTo:
    case TMetaOp::LineTo:
    case TMetaOp::SetPixel:
    case TMetaOp::ExtTextOut:
      if (a.size() < 2) return false;
      // Text counts as its reference point alone, one unit wide and high; the letters are not
      // measured.
      Out = rect(a[0], a[1], Int64(a[0]) + 1, Int64(a[1]) + 1);
      return true;
    case TMetaOp::StretchDIBits:
    case TMetaOp::PatBlt:
      if (a.size() < 4) return false;
      // A negative width or height extends to the left or upwards: x = 10 with a width of -4
      // covers 6 to 10.
      Out = rect(std::min<Int64>(a[0], Int64(a[0]) + a[2]), std::min<Int64>(a[1], Int64(a[1]) + a[3]),
                 std::max<Int64>(a[0], Int64(a[0]) + a[2]), std::max<Int64>(a[1], Int64(a[1]) + a[3]));
      return true;
    case TMetaOp::Polygon:
    case TMetaOp::Polyline:
      if (R.Points.empty()) return false;
      // Starts with no size at the first point; the loop then adds the one unit to the right and
      // bottom. A single point (3, 4) ends as (3, 4, 4, 5).
      Out = TRect{R.Points[0].X, R.Points[0].Y, R.Points[0].X, R.Points[0].Y};
      for (const auto& p : R.Points) {
        Out.Left = std::min(Out.Left, p.X), Out.Top = std::min(Out.Top, p.Y);
        Out.Right = std::max(Out.Right, ClampedLongint(Int64(p.X) + 1));
        Out.Bottom = std::max(Out.Bottom, ClampedLongint(Int64(p.Y) + 1));
      }
      return true;
    default:
      return false;
  }
}

void TRecordBounds::Include(const TMetaRecord& R) {
  TRect e;
  if (!RecordExtent(R, e)) return;
  // The first extent replaces the box. Joining it with the initial (0, 0, 0, 0) would pull the
  // origin into a picture drawn far from it.
  if (!FAny) {
    FBox = e;
    FAny = true;
  }
  FBox.Left = std::min(FBox.Left, e.Left), FBox.Top = std::min(FBox.Top, e.Top);
  FBox.Right = std::max(FBox.Right, e.Right), FBox.Bottom = std::max(FBox.Bottom, e.Bottom);
}

// The switch chooses how many values the op needs, then the form's table supplies the record type.
// True means the caller has nothing more to do with R, even if no record was written.
bool TMetaWriterBase::Setting(const TMetaRecord& R) {
  size_t n = 0;
  bool colour = false;
  switch (R.Op) {
    case TMetaOp::DeleteObject:
      Delete(R.Object);
      return true;
    // Such an object gets no slot and no record, so a later Find or Delete of its handle comes up
    // empty.
    case TMetaOp::CreateOther:
      return true;
    case TMetaOp::SetTextColor:
    case TMetaOp::SetBkColor:
      colour = true, n = 1;
      break;
    case TMetaOp::SetBkMode:
    case TMetaOp::SetROP2:
    case TMetaOp::SetTextAlign:
    case TMetaOp::SetPolyFillMode:
    case TMetaOp::SetStretchBltMode:
    case TMetaOp::RestoreDC:
      n = 1;
      break;
    case TMetaOp::SaveDC:
      break;
    case TMetaOp::MoveTo:
    case TMetaOp::LineTo:
      n = 2;
      break;
    case TMetaOp::IntersectClipRect:
    case TMetaOp::ExcludeClipRect:
      n = 4;
      break;
    default:
      return false;
  }
  auto it = std::find_if(FSettings.begin(), FSettings.end(), [&](const TSettingRecord& s) { return s.Op == R.Op; });
  // An op short of its values is dropped, as is one the form has no record for.
  if (R.Args.size() < n || it == FSettings.end()) return true;
  Begin(it->Type);
  // Colours take a full 32 bits with the top byte cleared and bypass PutValues, whose width for a
  // value is up to the form.
  if (colour)
    W.U32(std::uint32_t(R.Args[0]) & 0x00FFFFFF);
  else
    PutValues(R.Args.data(), n);
  End();
  return true;
}

TPlaneMap FrameOnto(const TRect& Frame, const TRect& Out) {
  TRect from = Frame;
  // A frame with no width borrows Out's. For a Frame of (0, 0, 0, 50) and an Out of (0, 0, 200,
  // 100), X keeps a scale of 1 and Y gets 2.
  if (from.Right == from.Left) from.Right = from.Left + Out.Right;
  if (from.Bottom == from.Top) from.Bottom = from.Top + Out.Bottom;
  return TPlaneMap::Between(from, Out);
}

// ---- packed DIBs ----

std::vector<Byte> BitmapToDib(const TBitmap& Bmp, const TRect& Part) {
  Integer w = std::max<Integer>(0, Part.Right - Part.Left), h = std::max<Integer>(0, Part.Bottom - Part.Top);
  // Rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16.
  Integer stride = (w * 3 + 3) & ~3;
  TByteWriter o;
  o.U32(40);
  o.S32(w);
  o.S32(h);
  o.U16(1);
  o.U16(24);
  o.U32(0);
  o.U32(std::uint32_t(stride) * std::uint32_t(h));
  o.U32(3780);  // 96 dpi in pixels per metre
  o.U32(3780);
  o.U32(0);
  o.U32(0);
  // The positive height in the header means bottom-up storage, so the last row goes first.
  for (Integer y = h - 1; y >= 0; --y) {
    size_t row = o.Size();
    for (Integer x = 0; x < w; ++x) {
      TColor c = Bmp.GetPixel(Part.Left + x, Part.Top + y);
      if (c == CLR_INVALID) c = clWhite;
      // The pixel format stores blue, green, red.
      o.U8(GetBValue(c));
      o.U8(GetGValue(c));
      o.U8(GetRValue(c));
    }
    while (o.Size() - row < size_t(stride)) o.U8(0);
  }
  return o.Bytes;
}

// Where the pixel rows of a packed DIB start, or 0 when the header cannot be right.
size_t DibBitsOffset(const std::vector<Byte>& Dib) {
  if (Dib.size() < 12) return 0;
  std::uint32_t hdr = Rd32(Dib.data());
  // The old 12-byte header has 3-byte palette entries and no colour count: at 8 bits per pixel the
  // rows start at 12 + 256 * 3 = 780.
  if (hdr == 12) {
    unsigned bpp = Rd16(Dib.data() + 10);
    size_t colours = bpp <= 8 ? (size_t(1) << bpp) : 0;
    return 12 + colours * 3;
  }
  if (hdr < 40 || hdr > 124 || Dib.size() < 40) return 0;
  unsigned bpp = Rd16(Dib.data() + 14);
  std::uint32_t comp = Rd32(Dib.data() + 16);
  std::uint32_t used = Rd32(Dib.data() + 32);
  if (used > 256) used = 256;
  // A count of 0 means a full palette up to 8 bits per pixel, so 8 bits with a 40-byte header
  // gives 40 + 256 * 4 = 1064. The result may exceed the DIB's size; callers compare the two.
  size_t colours = bpp <= 8 ? (used ? used : (size_t(1) << bpp)) : used;
  // Colour masks follow the header just in the 40-byte form; longer headers contain them.
  size_t masks = (hdr == 40 && (comp == 3 || comp == 6)) ? (comp == 3 ? 12 : 16) : 0;
  return hdr + masks + colours * 4;
}

// Raises EInvalidGraphic for a bitmap whose header and data disagree. An empty one passes, as it
// stands for a record without a bitmap.
void CheckDib(const std::vector<Byte>& Dib) {
  if (Dib.empty()) return;
  size_t off = DibBitsOffset(Dib);
  if (!off || off > Dib.size()) BadMetafile("a bitmap record has a damaged bitmap header");
  bool core = Rd32(Dib.data()) == 12;
  Int64 w = core ? Int64(Rd16(Dib.data() + 4)) : Int64(Rs32(Dib.data() + 4));
  Int64 h = core ? Int64(Rs16(Dib.data() + 6)) : Int64(Rs32(Dib.data() + 8));
  unsigned bpp = Rd16(Dib.data() + (core ? 10 : 14));
  std::uint32_t comp = core ? 0 : Rd32(Dib.data() + 16);
  // Held in 64 bits, so even the lowest 32-bit height can be negated.
  Int64 rows = h < 0 ? -h : h;
  if (w < 0) BadMetafile("a bitmap record claims a negative width");
  if (w == 0 || rows == 0) return;
  if (comp == 0 || comp == 3 || comp == 6) {
    // Uncompressed rows: every row the header claims must be there.
    Int64 stride = (w * bpp + 31) / 32 * 4;
    Int64 avail = Int64(Dib.size() - off);
    // Compares by division: 10 pixels of 24 bits take a 32-byte row, so 100 rows with 3199 bytes
    // present fail, because 3199 / 32 is 99. A stride of 0 is refused first, which also protects
    // the division.
    if (stride == 0 || rows > avail / stride) BadMetafile("a bitmap record claims more pixels than it holds");
  } else if ((comp == 1 || comp == 2) && w * rows > (Int64(1) << 26)) {
    // Run-length rows can claim any size in a few bytes; no picture needs this many pixels.
    BadMetafile("a bitmap record claims an impossible size");
  }
}

// The height without its sign, held at 2^30 so that callers can do arithmetic with it; 0 when
// there is no complete header.
Integer DibRows(const std::vector<Byte>& Dib) {
  if (Dib.size() >= 12 && Rd32(Dib.data()) == 12) return std::abs(Rs16(Dib.data() + 6));
  if (Dib.size() >= 12) return Integer(std::min<Int64>(std::abs(Int64(Rs32(Dib.data() + 8))), Int64(1) << 30));
  return 0;
}

// A positive height means that the first stored row is the bottom one. Callers use this to convert
// source rows between counting from the top and from the bottom.
bool DibBottomUp(const std::vector<Byte>& Dib) {
  if (Dib.size() < 12) return true;
  if (Rd32(Dib.data()) == 12) return Rs16(Dib.data() + 6) > 0;
  return Dib.size() < 12 || Rs32(Dib.data() + 8) > 0;
}

void DibToBitmap(const std::vector<Byte>& Dib, TBitmap& Bmp) {
  size_t off = DibBitsOffset(Dib);
  if (!off || off > Dib.size()) BadMetafile("bitmap header is damaged");
  // The bitmap file reader checks everything else once the file header is put in front.
  std::vector<Byte> file(14);
  file[0] = 'B';
  file[1] = 'M';
  // Both numbers include the 14-byte file header: a 24-bit DIB with a plain 40-byte header has its
  // pixels at 54.
  std::uint32_t total = std::uint32_t(14 + Dib.size()), bits = std::uint32_t(14 + off);
  for (int i = 0; i < 4; ++i) {
    file[2 + i] = Byte(total >> (8 * i));
    file[10 + i] = Byte(bits >> (8 * i));
  }
  file.insert(file.end(), Dib.begin(), Dib.end());
  TDecodedImage img = DecodeBmp(file.data(), file.size());
  // Decoded pixels and bitmap rows share one layout.
  Bmp.SetSize(img.Width, img.Height);
  std::copy(img.Pixels.begin(), img.Pixels.end(), Bmp.Bits());
}

// ---- forms ----

TMetaForm DetectMetafile(const Byte* Data, size_t Size) {
  if (Size >= 4 && Rd32(Data) == 0x9AC6CDD7u) return TMetaForm::Placeable;
  // Needs 44 bytes because the signature ends there. A plain metafile cannot match: its second
  // word is 9, so its first 32 bits are not 1.
  if (Size >= 44 && Rd32(Data) == 1 && Rd32(Data + 40) == 0x464D4520u) return TMetaForm::Enhanced;
  if (Size >= 18) {
    // The header size is counted in 16-bit words, so 9 is the 18 bytes required above.
    Word type = Rd16(Data), hdr = Rd16(Data + 2), ver = Rd16(Data + 4);
    if ((type == 1 || type == 2) && hdr == 9 && (ver == 0x100 || ver == 0x300)) return TMetaForm::Plain;
  }
  return TMetaForm::None;
}

TMetaPicture ReadMetafile(const Byte* Data, size_t Size, size_t* Consumed) {
  switch (DetectMetafile(Data, Size)) {
    case TMetaForm::Placeable:
    case TMetaForm::Plain:
      return ReadWmf(Data, Size, Consumed);
    case TMetaForm::Enhanced:
      return ReadEmf(Data, Size, Consumed);
    case TMetaForm::None:
      break;
  }
  BadMetafile("the data is neither a Windows metafile nor an enhanced metafile");
}

}  // namespace vcl::detail
