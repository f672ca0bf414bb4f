// The enhanced metafile form: 32-bit records after a header record that states the picture's
// bounds, its frame in 0.01 mm and the reference device, closed by an end record.
#include <algorithm>
#include <string>

#include "platform/graphics/MetafileBytes.h"
#include "platform/system/CodePage.h"

namespace vcl::detail {

namespace {

// Read demands this mark at byte 40 of the header, and WriteEmf puts it there.
constexpr std::uint32_t kEmfSignature = 0x464D4520u;
// The reference device: 96 pixels per inch exactly (1920 pixels are 508 mm).
constexpr Integer kDevW = 1920, kDevH = 1440, kDevMmW = 508, kDevMmH = 381;

// The numbers are fixed by the file format. Types not listed here fall through the reader's switch
// and are skipped.
enum : std::uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45,
  EMR_CHORD = 46, EMR_PIE = 47, EMR_CREATEPALETTE = 49, EMR_LINETO = 54, EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95,
};

// ---- writing ----

constexpr TSettingRecord kSettings[] = {
    {TMetaOp::SetTextColor, EMR_SETTEXTCOLOR},   {TMetaOp::SetBkColor, EMR_SETBKCOLOR},
    {TMetaOp::SetBkMode, EMR_SETBKMODE},         {TMetaOp::SetROP2, EMR_SETROP2},
    {TMetaOp::SetTextAlign, EMR_SETTEXTALIGN},   {TMetaOp::SetPolyFillMode, EMR_SETPOLYFILLMODE},
    {TMetaOp::SetStretchBltMode, EMR_SETSTRETCHBLTMODE}, {TMetaOp::SaveDC, EMR_SAVEDC},
    {TMetaOp::RestoreDC, EMR_RESTOREDC},         {TMetaOp::MoveTo, EMR_MOVETOEX},
    {TMetaOp::LineTo, EMR_LINETO},               {TMetaOp::IntersectClipRect, EMR_INTERSECTCLIPRECT},
    {TMetaOp::ExcludeClipRect, EMR_EXCLUDECLIPRECT},
};

// Record turns each picture record into file records appended to W. Begin leaves the size open and
// End fills it in, with FStart as the one note of where the record began, so records cannot nest:
// whatever writes a record of its own, as NewSlot may, has to run before Begin.
class TEmfWriter : public TMetaWriterBase {
 public:
  // End counts the records; WriteEmf adds the header, which does not pass through End.
  std::uint32_t Count = 0;
  // Collects the extents of the mapped records for the bounds in the header.
  TRecordBounds Bounds;

  // Slots start at 1, since the format reserves index 0 for the metafile itself.
  TEmfWriter() : TMetaWriterBase(1, kSettings) {}

  void Begin(std::uint32_t Type) override {
    FStart = W.Size();
    W.U32(Type);
    W.U32(0);
  }
  void End() override {
    // Pads the whole buffer, which pads the record too because records start at multiples of 4. A
    // record of 8 + 6 bytes gets 2 more and states a size of 16.
    W.Pad(4);
    W.Put32(FStart + 4, std::uint32_t(W.Size() - FStart));
    ++Count;
  }
  // The list is evaluated before Begin runs, so a NewSlot inside it can write its delete record
  // first.
  void Values(std::uint32_t Type, std::initializer_list<Int64> V) {
    Begin(Type);
    for (Int64 v : V) W.S32(v);
    End();
  }
  void RectL(const TRect& R) {
    W.S32(R.Left);
    W.S32(R.Top);
    W.S32(R.Right);
    W.S32(R.Bottom);
  }
  // Boxes of the shape records are inclusive on all four sides.
  void Box(const std::vector<Longint>& a) {
    W.S32(std::min(a[0], a[2]));
    W.S32(std::min(a[1], a[3]));
    // Takes the exclusive edge back by one: corners 10 and 20 are stored as 10 and 19, and the
    // reader adds the 1 again.
    W.S32(Int64(std::max(a[0], a[2])) - 1);
    W.S32(Int64(std::max(a[1], a[3])) - 1);
  }
  TRect InclusiveExtent(const TMetaRecord& R) {
    TRect e;
    // The inverted box is the format's way to say that nothing is covered.
    if (!RecordExtent(R, e)) return TRect{0, 0, -1, -1};
    return TRect{e.Left, e.Top, e.Right - 1, e.Bottom - 1};
  }
  void Dib(std::uint32_t At, const std::vector<Byte>& D) {
    // Offsets and sizes of the header part and the pixel part of a packed DIB, then the DIB.
    size_t split = std::min(DibBitsOffset(D), D.size());
    // At is where the record keeps its four offset and size fields, already written as zeros. For
    // a 1000-byte 24-bit DIB with a 40-byte header that starts at byte 80 of the record, they
    // become 80, 40, 120 and 960.
    std::uint32_t off = std::uint32_t(W.Size() - FStart);
    W.Put32(FStart + At, off);
    W.Put32(FStart + At + 4, std::uint32_t(split));
    W.Put32(FStart + At + 8, std::uint32_t(off + split));
    W.Put32(FStart + At + 12, std::uint32_t(D.size() - split));
    W.Raw(D.data(), D.size());
  }

  void Record(const TMetaRecord& R) {
    const auto& a = R.Args;
    auto need = [&](size_t n) { return a.size() >= n; };
    // Must come before Setting, which returns early for MoveTo and LineTo; their points belong to
    // the bounds as well.
    Bounds.Include(R);
    if (Setting(R)) return;
    switch (R.Op) {
      case TMetaOp::CreatePen:
        if (!need(3)) break;
        // The format stores a pen's width as a point; the 0 is its unused y.
        Values(EMR_CREATEPEN, {NewSlot(R.Object), a[0], a[1], 0, a[2] & 0x00FFFFFF});
        break;
      case TMetaOp::CreateBrush:
        if (!need(3)) break;
        if ((a[0] == BS_DIBPATTERN || a[0] == BS_DIBPATTERNPT) && !R.Dib.empty()) {
          // Taken before Begin because it may write a record that frees the handle's old slot.
          Longint s = NewSlot(R.Object);
          Begin(EMR_CREATEDIBPATTERNBRUSHPT);
          W.S32(s);
          W.U32(0);
          // Room for the fields at bytes 16 to 31 that Dib fills in once the bitmap's place is
          // known.
          for (int i = 0; i < 4; ++i) W.U32(0);
          Dib(16, R.Dib);
          End();
        } else {
          // A pattern brush without its bitmap cannot be written as one, so it becomes a solid
          // brush in its colour.
          Longint style = a[0] == BS_DIBPATTERN || a[0] == BS_DIBPATTERNPT ? BS_SOLID : a[0];
          Values(EMR_CREATEBRUSHINDIRECT, {NewSlot(R.Object), style, a[1] & 0x00FFFFFF, a[2]});
        }
        break;
      case TMetaOp::CreateFont: {
        Longint s = NewSlot(R.Object);
        Begin(EMR_EXTCREATEFONTINDIRECTW);
        W.S32(s);
        // Five 32-bit values, then eight single bytes, as the format's font structure has them.
        // Missing values are written as 0 to keep the record at its fixed length.
        for (int i = 0; i < 5; ++i) W.S32(i < int(a.size()) ? a[i] : 0);
        for (int i = 5; i < 13; ++i) W.U8(Byte(i < int(a.size()) ? a[i] : 0));
        // At most 31 characters, so the 32-unit field ends with at least one zero.
        auto face = AnsiToUtf16(R.Text.substr(0, 31));
        for (int i = 0; i < 32; ++i) W.U16(i < int(face.size()) ? face[size_t(i)] : 0);
        End();
        break;
      }
      case TMetaOp::SelectObject: {
        // A handle without a slot, such as that of a CreateOther object, selects nothing and
        // writes no record.
        Longint s = (R.Object & kStockObject) ? R.Object : Slots.Find(R.Object);
        if (s >= 0 || (R.Object & kStockObject)) Values(EMR_SELECTOBJECT, {Int64(std::uint32_t(s))});
        break;
      }
      case TMetaOp::Rectangle:
      case TMetaOp::Ellipse:
        if (!need(4)) break;
        Begin(R.Op == TMetaOp::Rectangle ? EMR_RECTANGLE : EMR_ELLIPSE);
        Box(a);
        End();
        break;
      case TMetaOp::RoundRect:
        if (!need(6)) break;
        Begin(EMR_ROUNDRECT);
        Box(a);
        W.S32(a[4]);
        W.S32(a[5]);
        End();
        break;
      case TMetaOp::Arc:
      case TMetaOp::Pie:
      case TMetaOp::Chord:
        if (!need(8)) break;
        Begin(R.Op == TMetaOp::Arc ? EMR_ARC : R.Op == TMetaOp::Pie ? EMR_PIE : EMR_CHORD);
        Box(a);
        // The two points that fix the start and end of the curve are plain positions and get no
        // inclusive adjustment.
        for (int i = 4; i < 8; ++i) W.S32(a[size_t(i)]);
        End();
        break;
      case TMetaOp::Polygon:
      case TMetaOp::Polyline:
        if (R.Points.empty()) break;
        Begin(R.Op == TMetaOp::Polygon ? EMR_POLYGON : EMR_POLYLINE);
        RectL(InclusiveExtent(R));
        W.U32(std::uint32_t(R.Points.size()));
        for (const auto& p : R.Points) {
          W.S32(p.X);
          W.S32(p.Y);
        }
        End();
        break;
      case TMetaOp::SetPixel:
        if (need(3)) Values(EMR_SETPIXELV, {a[0], a[1], a[2] & 0x00FFFFFF});
        break;
      case TMetaOp::ExtTextOut: {
        if (!need(7)) break;
        auto text = AnsiToUtf16(R.Text);
        Begin(EMR_EXTTEXTOUTW);
        // Text states an empty box here instead of measuring the string.
        RectL(TRect{0, 0, -1, -1});
        W.U32(1);  // compatible graphics mode
        W.U32(0);  // scales unused in that mode
        W.U32(0);
        W.S32(a[0]);
        W.S32(a[1]);
        W.U32(std::uint32_t(text.size()));
        // The fixed part of the record is 76 bytes, so the string follows it directly. The spacing
        // array begins at the next multiple of 4: 5 characters take 10 bytes, rounded to 12, which
        // puts it at 88.
        size_t offString = 76;
        size_t offDx = offString + ((text.size() * 2 + 3) & ~size_t(3));
        // Spacing is written when there is a value for each character; otherwise the offset is 0,
        // which Text reads as no spacing.
        bool dx = R.Dx.size() >= text.size();
        W.U32(std::uint32_t(offString));
        W.U32(std::uint32_t(a[2] & (ETO_OPAQUE | ETO_CLIPPED)));
        W.S32(a[3]);
        W.S32(a[4]);
        W.S32(a[5]);
        W.S32(a[6]);
        W.U32(dx ? std::uint32_t(offDx) : 0);
        for (auto c : text) W.U16(c);
        // Brings the output to the rounded position that offDx promised.
        W.Pad(4);
        if (dx)
          for (size_t i = 0; i < text.size(); ++i) W.S32(R.Dx[i]);
        End();
        break;
      }
      case TMetaOp::StretchDIBits:
        if (!need(9) || R.Dib.empty()) break;
        Begin(EMR_STRETCHDIBITS);
        RectL(InclusiveExtent(R));
        W.S32(a[0]);
        W.S32(a[1]);
        W.S32(a[4]);
        // The picture counts source rows from the top, while the record counts them from the
        // bottom for a bottom-up DIB. With 100 rows, 20 rows from row 10 become 100 - 10 - 20 =
        // 70. Blit turns this back when reading.
        W.S32(DibBottomUp(R.Dib) ? Int64(DibRows(R.Dib)) - a[5] - a[7] : Int64(a[5]));
        W.S32(a[6]);
        W.S32(a[7]);
        // Placeholders at byte 48, filled in by Dib below after the destination size has been
        // written.
        for (int i = 0; i < 4; ++i) W.U32(0);
        W.U32(0);  // DIB_RGB_COLORS
        W.U32(std::uint32_t(a[8]));
        W.S32(a[2]);
        W.S32(a[3]);
        Dib(48, R.Dib);
        End();
        break;
      case TMetaOp::PatBlt:
        if (!need(5)) break;
        // A pattern fill is a BitBlt without a source. Its bitmap size of 0 is what makes the
        // reader turn it into PatBlt again.
        Begin(EMR_BITBLT);
        RectL(InclusiveExtent(R));
        W.S32(a[0]);
        W.S32(a[1]);
        W.S32(a[2]);
        W.S32(a[3]);
        W.U32(std::uint32_t(a[4]));
        // Source origin, transform, background colour and usage, and the four bitmap fields, 14
        // zeros in total.
        for (int i = 0; i < 2 + 6 + 2 + 4; ++i) W.U32(0);
        End();
        break;
      default:  // the settings, written above
        break;
    }
  }

 protected:
  void PutValues(const Longint* V, size_t N) override {
    for (size_t i = 0; i < N; ++i) W.S32(V[i]);
  }
  void DeleteRecord(Longint Slot) override { Values(EMR_DELETEOBJECT, {Slot}); }
};

// ---- reading ----

struct TMapping {
  // What SaveDC stores and RestoreDC brings back. The defaults map file coordinates one to one.
  Longint Mode = MM_TEXT;
  TPoint WinOrg, WinExt{1, 1}, VpOrg, VpExt{1, 1};
  // Current position in the file's own coordinates, not yet mapped, because records built from it
  // are mapped when they are added.
  TPoint Pos;
};

// Read checks the header, then hands the records one by one to Record, which adds picture records
// through the base class. Window, viewport and map mode records add nothing themselves: they
// change FState, Remap derives FMap from it, and the coordinates that follow are converted as they
// are added.
class TEmfReader : public TMetaReaderBase<TMapping> {
 public:
  using TMetaReaderBase::TMetaReaderBase;

  // Raises EInvalidGraphic on damage and sets Consumed only after the end record was found. The
  // picture is moved out at the end, so a reader serves for one call.
  TMetaPicture Read(size_t* Consumed) {
    // The last header field used here ends at byte 88. Longer headers are accepted, and the
    // records start where the header says it ends.
    if (FSize < 88) BadMetafile("the enhanced metafile header is truncated");
    std::uint32_t hsize = Rd32(FData + 4);
    if (Rd32(FData) != EMR_HEADER || Rd32(FData + 40) != kEmfSignature)
      BadMetafile("the enhanced metafile header is not valid");
    if (hsize < 88 || hsize % 4 || hsize > FSize) BadMetafile("the header claims an impossible size");
    // The data may continue past the metafile; Consumed reports this total so a caller can go on
    // after it.
    std::uint32_t total = Rd32(FData + 48);
    if (total < hsize || total > FSize) BadMetafile("the file is shorter than its header says");
    TRect bounds{Rs32(FData + 8), Rs32(FData + 12), Rs32(FData + 16), Rs32(FData + 20)};
    TRect frame{Rs32(FData + 24), Rs32(FData + 28), Rs32(FData + 32), Rs32(FData + 36)};
    Int64 devW = Rs32(FData + 72), devH = Rs32(FData + 76), mmW = Rs32(FData + 80), mmH = Rs32(FData + 84);
    // A device size that is not usable gives way to the 96 per inch device, which keeps the
    // divisions below away from zero.
    if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0 || devW > 1000000 || devH > 1000000) {
      devW = kDevW, devH = kDevH, mmW = kDevMmW, mmH = kDevMmH;
    }
    FPxPerMmX = double(devW) / mmW;
    FPxPerMmY = double(devH) / mmH;
    TMetaPicture& pic = FPic;
    // 1920 pixels on 508 mm are about 3.78 per mm, and times 25.4 that gives 96 units per inch.
    pic.UnitsPerInch = Integer(std::floor(FPxPerMmX * 25.4 + 0.5));
    if (pic.UnitsPerInch <= 0) pic.UnitsPerInch = 96;
    // The header's numbers are the file's: sizes and products are taken in 64 bits or as doubles
    // and held within what a picture can state.
    if (frame.Right > frame.Left && frame.Bottom > frame.Top) {
      // The frame wins over the bounds when it has an area. It is in 0.01 mm and becomes device
      // pixels: 2540 units at 96 per inch are 96 pixels.
      pic.MMWidth = ClampedLongint(Int64(frame.Right) - frame.Left);
      pic.MMHeight = ClampedLongint(Int64(frame.Bottom) - frame.Top);
      pic.Frame = TRect{ClampedLongint(RoundedCoord(frame.Left * FPxPerMmX / 100)),
                        ClampedLongint(RoundedCoord(frame.Top * FPxPerMmY / 100)),
                        ClampedLongint(RoundedCoord(frame.Right * FPxPerMmX / 100)),
                        ClampedLongint(RoundedCoord(frame.Bottom * FPxPerMmY / 100))};
    } else if (bounds.Right >= bounds.Left && bounds.Bottom >= bounds.Top) {
      // Bounds include their last pixel, so 0 to 95 is a frame 96 wide.
      pic.Frame = TRect{bounds.Left, bounds.Top, ClampedLongint(Int64(bounds.Right) + 1), ClampedLongint(Int64(bounds.Bottom) + 1)};
      // Cut toward zero, as the size always was.
      auto mm = [](double V) { return V == V ? ClampedLongint(Int64(std::clamp(V, -4e12, 4e12))) : 0; };
      pic.MMWidth = mm((double(pic.Frame.Right) - pic.Frame.Left) * 100 / FPxPerMmX);
      pic.MMHeight = mm((double(pic.Frame.Bottom) - pic.Frame.Top) * 100 / FPxPerMmY);
    }
    Remap();

    size_t pos = hsize;
    bool ended = false;
    while (pos < total) {
      if (total - pos < 8) BadMetafile("the records are truncated");
      std::uint32_t type = Rd32(FData + pos), size = Rd32(FData + pos + 4);
      // The minimum of 8 also guarantees that the loop moves forward; a size of 0 would repeat the
      // same record for ever.
      if (size < 8 || size % 4) BadMetafile("a record claims an impossible size");
      if (size > total - pos) BadMetafile("a record runs past the end of the data");
      // L, U and Span read relative to FP and check against FN, so both must be set before Record
      // runs.
      FP = FData + pos;
      FN = size;
      FType = type;
      pos += size;
      if (type == EMR_EOF) {
        ended = true;
        break;
      }
      Record(type);
    }
    if (!ended) BadMetafile("the records are truncated (no end record)");
    if (Consumed) *Consumed = total;
    return std::move(FPic);
  }

 private:
  double FPxPerMmX = 1, FPxPerMmY = 1;

  AnsiString TypeName() const override { return std::to_string(FType); }
  // Reads a signed field at a byte offset counted from the record's type, after making sure that
  // the record reaches that far.
  Longint L(size_t Off) const {
    Need(Off + 4);
    return Rs32(FP + Off);
  }
  std::uint32_t U(size_t Off) const {
    Need(Off + 4);
    return Rd32(FP + Off);
  }
  // Bytes [Off, Off + Len) of the record, checked.
  const Byte* Span(Int64 Off, Int64 Len) const {
    // Offsets and counts are 32-bit numbers from the file. In 64 bits, 0xFFFFFFF0 + 0x20 stays far
    // beyond the record; in 32 bits it would wrap to 16 and pass.
    if (Off < 0 || Len < 0 || Off + Len > Int64(FN)) BadMetafile("a record points outside itself");
    return FP + Off;
  }

  // Must run after any change to the mapping fields of FState, or later records would use the old
  // scale. With a window of 1000 on a viewport of 500, window origin 100 and viewport origin 10,
  // an x of 200 lands at (200 - 100) * 0.5 + 10 = 60.
  void Remap() {
    const TMapping& m = FState;
    double sx = 1, sy = 1;
    switch (m.Mode) {
      case MM_ISOTROPIC:
      case MM_ANISOTROPIC:
        // While an extent is 0 the scale stays 1, which avoids a division by zero.
        if (m.WinExt.X && m.WinExt.Y && m.VpExt.X && m.VpExt.Y) {
          sx = double(m.VpExt.X) / m.WinExt.X;
          sy = double(m.VpExt.Y) / m.WinExt.Y;
        }
        break;
      // The fixed modes ignore the extents and take their unit from the device. Their y axis
      // points up, hence the minus sign: at 96 per inch, 1440 twips are 96 pixels across but -96
      // down.
      case MM_LOMETRIC: sx = FPxPerMmX / 10, sy = -FPxPerMmY / 10; break;
      case MM_HIMETRIC: sx = FPxPerMmX / 100, sy = -FPxPerMmY / 100; break;
      case MM_LOENGLISH: sx = FPxPerMmX * 0.254, sy = -FPxPerMmY * 0.254; break;
      case MM_HIENGLISH: sx = FPxPerMmX * 0.0254, sy = -FPxPerMmY * 0.0254; break;
      case MM_TWIPS: sx = FPxPerMmX * 25.4 / 1440, sy = -FPxPerMmY * 25.4 / 1440; break;
      default: break;
    }
    FMap.X = TAxisMap{double(m.WinOrg.X), sx, double(m.VpOrg.X)};
    FMap.Y = TAxisMap{double(m.WinOrg.Y), sy, double(m.VpOrg.Y)};
  }

  void StateChanged() override { Remap(); }

  // Every bitmap a record carries passes the same check here, so none reaches the picture that
  // the other form's reader would refuse once it is saved there.
  std::vector<Byte> DibAt(size_t OffField) const {
    // The record may keep header and pixels apart; they are joined here into one packed DIB. A
    // header size of 0 means no bitmap, and callers test for the empty result.
    std::uint32_t offBmi = U(OffField), cbBmi = U(OffField + 4), offBits = U(OffField + 8), cbBits = U(OffField + 12);
    if (cbBmi == 0) return {};
    const Byte* b = Span(offBmi, cbBmi);
    const Byte* p = Span(offBits, cbBits);
    std::vector<Byte> d(b, b + cbBmi);
    d.insert(d.end(), p, p + cbBits);
    CheckDib(d);
    return d;
  }
  std::vector<TPoint> Points(size_t CountOff, size_t At, bool Short) const {
    std::uint32_t n = U(CountOff);
    size_t each = Short ? 4 : 8;
    // Checking the span before reserving memory keeps a false count from asking for more points
    // than the record can hold.
    const Byte* p = Span(Int64(At), Int64(n) * Int64(each));
    std::vector<TPoint> pts;
    pts.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i, p += each)
      pts.push_back(Short ? TPoint{Rs16(p), Rs16(p + 2)} : TPoint{Rs32(p), Rs32(p + 4)});
    return pts;
  }
  void Poly(TMetaOp Op, std::vector<TPoint> Pts) {
    if (!Pts.empty()) Shape(Op, std::move(Pts));
  }
  // Cubic curves flattened to lines: the start point, then three points per curve.
  static std::vector<TPoint> Flatten(const std::vector<TPoint>& P) {
    std::vector<TPoint> out;
    if (P.empty()) return out;
    out.push_back(P[0]);
    // Each curve begins at the last point of the one before. Points left over that do not complete
    // a group of three are ignored: 7 points make two curves and 33 output points.
    for (size_t i = 1; i + 2 < P.size(); i += 3) {
      const TPoint &a = P[i - 1], &b = P[i], &c = P[i + 1], &d = P[i + 2];
      // Sixteen steps for each curve; at k = 16 t is exactly 1, so the piece ends on d itself and
      // the next one joins without a gap.
      for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1 - t;
        double x = u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X;
        double y = u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y;
        out.push_back(TPoint{Longint(std::floor(x + 0.5)), Longint(std::floor(y + 0.5))});
      }
    }
    return out;
  }
  void PolyTo(std::vector<TPoint> Pts) {
    if (Pts.empty()) return;
    // The line begins at the current position, which must be inserted before Pos moves on to the
    // last point.
    Pts.insert(Pts.begin(), FState.Pos);
    FState.Pos = Pts.back();
    Poly(TMetaOp::Polyline, Pts);
    // A polyline does not move the drawing position by itself, so an explicit MoveTo makes a
    // following LineTo start at the right place.
    Op(TMetaOp::MoveTo, {FState.Pos.X, FState.Pos.Y});
  }
  void Text(bool Wide) {
    Longint x = L(36), y = L(40);
    std::uint32_t n = U(44), offString = U(48), opts = U(52);
    TRect rc{L(56), L(60), L(64), L(68)};
    std::uint32_t offDx = U(72);
    AnsiString text;
    if (Wide) {
      // Two bytes for each UTF-16 unit, with the product taken in 64 bits before the check.
      const Byte* s = Span(offString, Int64(n) * 2);
      std::vector<std::uint16_t> w(n);
      for (std::uint32_t i = 0; i < n; ++i) w[i] = Rd16(s + 2 * i);
      text = Utf16ToCp1252(w.data(), n);
    } else {
      const Byte* s = Span(offString, n);
      text.assign(reinterpret_cast<const char*>(s), n);
    }
    std::vector<Longint> dx;
    // Offset 0 means that the font's own spacing applies, and Dx stays empty.
    if (offDx) {
      const Byte* d = Span(offDx, Int64(n) * 4);
      for (std::uint32_t i = 0; i < n; ++i) dx.push_back(Rs32(d + 4 * i));
    }
    TextRecord({x, y, Longint(opts & (ETO_OPAQUE | ETO_CLIPPED)), rc.Left, rc.Top, rc.Right, rc.Bottom},
               std::move(text), std::move(dx));
  }
  // Translates one file record. The numbers passed to L, U and Points are byte offsets from the
  // start of the record, whose first 8 bytes are type and size.
  void Record(std::uint32_t T) {
    switch (T) {
      case EMR_HEADER:
        break;
      case EMR_POLYGON:
      case EMR_POLYLINE:
        // A 16-byte bounding box precedes the point count at 24; it is not used.
        Poly(T == EMR_POLYGON ? TMetaOp::Polygon : TMetaOp::Polyline, Points(24, 28, false));
        break;
      case EMR_POLYGON16:
      case EMR_POLYLINE16:
        Poly(T == EMR_POLYGON16 ? TMetaOp::Polygon : TMetaOp::Polyline, Points(24, 28, true));
        break;
      case EMR_POLYBEZIER:
      case EMR_POLYBEZIER16:
        Poly(TMetaOp::Polyline, Flatten(Points(24, 28, T == EMR_POLYBEZIER16)));
        break;
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16:
        PolyTo(Points(24, 28, T == EMR_POLYLINETO16));
        break;
      case EMR_POLYBEZIERTO:
      case EMR_POLYBEZIERTO16: {
        auto pts = Points(24, 28, T == EMR_POLYBEZIERTO16);
        // Flatten needs a start point, which these records leave to the current position. PolyTo
        // inserts the same point again, so it is taken off the flattened list first. With no
        // points in the record the list ends up empty and PolyTo does nothing.
        pts.insert(pts.begin(), FState.Pos);
        auto flat = Flatten(pts);
        flat.erase(flat.begin());
        PolyTo(flat);
        break;
      }
      case EMR_POLYPOLYGON:
      case EMR_POLYPOLYGON16: {
        std::uint32_t polys = U(24), total = U(28);
        size_t each = T == EMR_POLYPOLYGON16 ? 4 : 8;
        const Byte* counts = Span(32, Int64(polys) * 4);
        Int64 at = 32 + Int64(polys) * 4;
        // Called for its check alone: the record must hold the total number of points it states.
        Span(at, Int64(total) * Int64(each));
        std::uint64_t used = 0;
        for (std::uint32_t k = 0; k < polys; ++k) {
          std::uint32_t n = Rd32(counts + 4 * k);
          // Summed in 64 bits, so large counts cannot wrap round and slip below the total. Each
          // polygon becomes a Polygon record of its own, and Poly drops those without points.
          used += n;
          if (used > total) BadMetafile("a polygon record counts more points than it holds");
          const Byte* p = Span(at, Int64(n) * Int64(each));
          std::vector<TPoint> pts;
          for (std::uint32_t i = 0; i < n; ++i, p += each)
            pts.push_back(each == 4 ? TPoint{Rs16(p), Rs16(p + 2)} : TPoint{Rs32(p), Rs32(p + 4)});
          at += Int64(n) * Int64(each);
          Poly(TMetaOp::Polygon, std::move(pts));
        }
        break;
      }
      case EMR_SETWINDOWEXTEX:
        FState.WinExt = TPoint{L(8), L(12)};
        Remap();
        break;
      case EMR_SETWINDOWORGEX:
        FState.WinOrg = TPoint{L(8), L(12)};
        Remap();
        break;
      case EMR_SETVIEWPORTEXTEX:
        FState.VpExt = TPoint{L(8), L(12)};
        Remap();
        break;
      case EMR_SETVIEWPORTORGEX:
        FState.VpOrg = TPoint{L(8), L(12)};
        Remap();
        break;
      case EMR_SETMAPMODE:
        FState.Mode = L(8);
        Remap();
        break;
      case EMR_SETPIXELV:
        Op(TMetaOp::SetPixel, {L(8), L(12), Longint(U(16) & 0x00FFFFFF)});
        break;
      case EMR_SETBKMODE: Op(TMetaOp::SetBkMode, {L(8)}); break;
      case EMR_SETPOLYFILLMODE: Op(TMetaOp::SetPolyFillMode, {L(8)}); break;
      case EMR_SETROP2: Op(TMetaOp::SetROP2, {L(8)}); break;
      case EMR_SETSTRETCHBLTMODE: Op(TMetaOp::SetStretchBltMode, {L(8)}); break;
      case EMR_SETTEXTALIGN: Op(TMetaOp::SetTextAlign, {L(8)}); break;
      case EMR_SETTEXTCOLOR: Op(TMetaOp::SetTextColor, {Longint(U(8) & 0x00FFFFFF)}); break;
      case EMR_SETBKCOLOR: Op(TMetaOp::SetBkColor, {Longint(U(8) & 0x00FFFFFF)}); break;
      case EMR_MOVETOEX:
        // Pos keeps the file's coordinates, while the record added below is mapped on its way in.
        // Storing the mapped point would map it twice in a later PolyTo.
        FState.Pos = TPoint{L(8), L(12)};
        Op(TMetaOp::MoveTo, {L(8), L(12)});
        break;
      case EMR_LINETO:
        FState.Pos = TPoint{L(8), L(12)};
        Op(TMetaOp::LineTo, {L(8), L(12)});
        break;
      case EMR_EXCLUDECLIPRECT:
      case EMR_INTERSECTCLIPRECT:
        // Clip rectangles are stored with an exclusive right and bottom, so they get no + 1 as the
        // shapes do.
        Op(T == EMR_EXCLUDECLIPRECT ? TMetaOp::ExcludeClipRect : TMetaOp::IntersectClipRect,
           {L(8), L(12), L(16), L(20)});
        break;
      case EMR_SAVEDC:
        // The mapping is saved along with the drawing state, so a restore also returns later
        // coordinates to the earlier scale.
        SaveDC();
        break;
      case EMR_RESTOREDC:
        // With three states saved, -1 goes back to the third and leaves two on the stack.
        RestoreDC(L(8));
        break;
      case EMR_SELECTOBJECT:
        // The file's slot number serves directly as the picture's handle, so create, select and
        // delete records match without a table.
        Obj(TMetaOp::SelectObject, Longint(U(8)));
        break;
      case EMR_DELETEOBJECT:
        Obj(TMetaOp::DeleteObject, Longint(U(8)));
        break;
      case EMR_CREATEPEN:
        // The low four bits hold the line style; the other style bits are dropped. The y of the
        // width point at 20 is skipped.
        Obj(TMetaOp::CreatePen, L(8), {L(12) & 0x0F, L(16), Longint(U(24) & 0x00FFFFFF)});
        break;
      case EMR_EXTCREATEPEN:
        Obj(TMetaOp::CreatePen, L(8), {L(28) & 0x0F, L(32), Longint(U(40) & 0x00FFFFFF)});
        break;
      case EMR_CREATEBRUSHINDIRECT:
        Obj(TMetaOp::CreateBrush, L(8), {L(12), Longint(U(16) & 0x00FFFFFF), L(20)});
        break;
      case EMR_CREATEDIBPATTERNBRUSHPT:
      case EMR_CREATEMONOBRUSH: {
        auto dib = DibAt(16);
        Obj(TMetaOp::CreateBrush, L(8), {BS_DIBPATTERN, 0, 0}, {}, std::move(dib));
        break;
      }
      case EMR_CREATEPALETTE:
        // Palettes are not kept, but the handle is recorded so that later records naming it refer
        // to a known object.
        Obj(TMetaOp::CreateOther, L(8));
        break;
      case EMR_EXTCREATEFONTINDIRECTW: {
        // One check for the whole 104 bytes, because the bytes and the face name below are read
        // straight from FP.
        Need(12 + 92);
        std::vector<Longint> a = {L(12), L(16), L(20), L(24), L(28)};
        for (int i = 0; i < 8; ++i) a.push_back(FP[32 + i]);
        std::uint16_t face[32];
        // A name may fill all 32 units without a terminating zero, so the length is bounded as
        // well.
        size_t n = 0;
        while (n < 32 && (face[n] = Rd16(FP + 40 + 2 * n)) != 0) ++n;
        Obj(TMetaOp::CreateFont, L(8), std::move(a), Utf16ToCp1252(face, n));
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
        // The file's boxes include their right and bottom edges and the picture's do not: a stored
        // 19 becomes 20.
        Op(T == EMR_RECTANGLE ? TMetaOp::Rectangle : TMetaOp::Ellipse, {L(8), L(12), L(16) + 1, L(20) + 1});
        break;
      case EMR_ROUNDRECT:
        Op(TMetaOp::RoundRect, {L(8), L(12), L(16) + 1, L(20) + 1, L(24), L(28)});
        break;
      case EMR_ARC:
      case EMR_CHORD:
      case EMR_PIE:
        Op(T == EMR_ARC ? TMetaOp::Arc : T == EMR_PIE ? TMetaOp::Pie : TMetaOp::Chord,
           {L(8), L(12), L(16) + 1, L(20) + 1, L(24), L(28), L(32), L(36)});
        break;
      case EMR_BITBLT:
      case EMR_STRETCHBLT: {
        Longint x = L(24), y = L(28), w = L(32), h = L(36);
        Longint rop = L(40);
        auto dib = DibAt(84);
        // Without a source bitmap the operation is a fill with the current brush.
        if (dib.empty()) {
          Op(TMetaOp::PatBlt, {x, y, w, h, rop});
          break;
        }
        // BitBlt does not scale and stores no source size, so the destination size stands for it.
        Longint sw = T == EMR_STRETCHBLT ? L(100) : w, sh = T == EMR_STRETCHBLT ? L(104) : h;
        Blit(x, y, w, h, L(44), L(48), sw, sh, rop, std::move(dib));
        break;
      }
      case EMR_STRETCHDIBITS: {
        auto dib = DibAt(48);
        if (dib.empty()) break;
        Blit(L(24), L(28), L(72), L(76), L(32), L(36), L(40), L(44), L(68), std::move(dib));
        break;
      }
      case EMR_SETDIBITSTODEVICE: {
        auto dib = DibAt(48);
        if (dib.empty()) break;
        // This record has a single size, used for source and destination alike, and is a plain
        // copy.
        Blit(L(24), L(28), L(40), L(44), L(32), L(36), L(40), L(44), Longint(SRCCOPY), std::move(dib));
        break;
      }
      case EMR_EXTTEXTOUTA:
      case EMR_EXTTEXTOUTW:
        Text(T == EMR_EXTTEXTOUTW);
        break;
      default:
        break;
    }
  }

  void Blit(Longint X, Longint Y, Longint W, Longint H, Longint Sx, Longint Sy, Longint Sw, Longint Sh,
            Longint Rop, std::vector<Byte> Dib) {
    // For a bottom-up DIB, turns the source row into one counted from the top: 100 rows, a start
    // of 70 and a height of 20 give 10. The result is held within 2^30 either way, since file
    // numbers can put it anywhere.
    if (DibBottomUp(Dib)) Sy = Longint(std::clamp<Int64>(Int64(DibRows(Dib)) - Sy - Sh, -(Int64(1) << 30), Int64(1) << 30));
    Image({X, Y, W, H, Sx, Sy, Sw, Sh, Rop}, std::move(Dib));
  }
};

}  // namespace

TMetaPicture ReadEmf(const Byte* Data, size_t Size, size_t* Consumed) {
  TEmfReader r(Data, Size);
  return r.Read(Consumed);
}

// Writes the records first and the header last, because the header states the size, record count,
// bounds and number of slots, which are known only then.
std::vector<Byte> WriteEmf(const TMetaPicture& Pic, Integer MMWidth, Integer MMHeight) {
  // The sizes come in 0.01 mm and the output is 96 pixels per inch, so 2540 gives 96.
  TRect out{0, 0, Longint(MmToUnits(MMWidth, 96)), Longint(MmToUnits(MMHeight, 96))};

  TEmfWriter e;
  // Holds the header's place. Its length is a multiple of 4, which keeps the records aligned.
  e.W.Bytes.resize(108);
  // The header counts as a record.
  e.Count = 1;
  WriteMapped(Pic, FrameOnto(Pic.Frame, out), [&](const TMetaRecord& r) { e.Record(r); });
  // No palette entries, their nominal offset of 16, and the record's own size once more: 8 + 12 =
  // 20 bytes.
  e.Values(EMR_EOF, {0, 16, 20});

  TByteWriter hdr;
  hdr.U32(EMR_HEADER);
  hdr.U32(108);
  // Bounds are inclusive; an empty picture has the empty (0, 0, -1, -1).
  const TRect& box = e.Bounds.Box();
  TRect b = e.Bounds.Any() ? TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1} : TRect{0, 0, -1, -1};
  hdr.S32(b.Left);
  hdr.S32(b.Top);
  hdr.S32(b.Right);
  hdr.S32(b.Bottom);
  // The frame starts at (0, 0), as the output rectangle does, so its right and bottom are the size
  // itself.
  hdr.S32(0);
  hdr.S32(0);
  hdr.S32(MMWidth);
  hdr.S32(MMHeight);
  hdr.U32(kEmfSignature);
  hdr.U32(0x10000);
  hdr.U32(std::uint32_t(e.W.Size()));
  hdr.U32(e.Count);
  // Peak counts slots from 1, and the reserved index 0 is added to it.
  hdr.U16(std::uint16_t(e.Slots.Peak() + 1));
  hdr.U16(0);
  hdr.U32(0);  // no description
  hdr.U32(0);
  hdr.U32(0);  // no palette
  hdr.S32(kDevW);
  hdr.S32(kDevH);
  hdr.S32(kDevMmW);
  hdr.S32(kDevMmH);
  hdr.U32(0);  // no pixel format
  hdr.U32(0);
  hdr.U32(0);  // not OpenGL
  // The device size again, in micrometres: 508 mm are 508000.
  hdr.S32(kDevMmW * 1000);
  hdr.S32(kDevMmH * 1000);
  // The fields above add up to exactly the 108 bytes set aside; a field added to one must be added
  // to the other, or the first record would be overwritten.
  std::copy(hdr.Bytes.begin(), hdr.Bytes.end(), e.W.Bytes.begin());
  return std::move(e.W.Bytes);
}

}  // namespace vcl::detail
