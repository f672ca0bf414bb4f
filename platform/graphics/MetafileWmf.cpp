// The Windows metafile form: 16-bit records after a nine-word header, optionally preceded by the
// 22-byte placeable header that gives the picture's bounding box and units per inch.
#include <algorithm>
#include <cstdio>

#include "platform/graphics/MetafileBytes.h"

namespace vcl::detail {

namespace {

// Leading four bytes that tell a placeable file from a plain one; the reader tests for them and
// the writer puts them first.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;

// Function numbers as they stand in the file, so the values are fixed by the format and must not
// be renumbered.
enum : Word {
  META_EOF = 0x0000,
  META_SETBKCOLOR = 0x0201,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_OFFSETWINDOWORG = 0x020F,
  META_SCALEWINDOWEXT = 0x0410,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ARC = 0x0817,
  META_ELLIPSE = 0x0418,
  META_PIE = 0x081A,
  META_RECTANGLE = 0x041B,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_SAVEDC = 0x001E,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_CHORD = 0x0830,
  META_EXTTEXTOUT = 0x0A32,
  META_POLYPOLYGON = 0x0538,
  META_DIBBITBLT = 0x0940,
  META_DIBSTRETCHBLT = 0x0B41,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_STRETCHDIB = 0x0F43,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPALETTE = 0x00F7,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_CREATEREGION = 0x06FF,
};

// Source rows of the records count from the bottom of a bottom-up bitmap; ours from the top.
Longint flipSourceY(const std::vector<Byte>& Dib, Longint Y, Longint H) {
  return DibBottomUp(Dib) ? Longint(Int64(DibRows(Dib)) - Y - H) : Y;
}

// ---- writing ----

constexpr TSettingRecord kSettings[] = {
    {TMetaOp::SetTextColor, META_SETTEXTCOLOR},   {TMetaOp::SetBkColor, META_SETBKCOLOR},
    {TMetaOp::SetBkMode, META_SETBKMODE},         {TMetaOp::SetROP2, META_SETROP2},
    {TMetaOp::SetTextAlign, META_SETTEXTALIGN},   {TMetaOp::SetPolyFillMode, META_SETPOLYFILLMODE},
    {TMetaOp::SetStretchBltMode, META_SETSTRETCHBLTMODE}, {TMetaOp::SaveDC, META_SAVEDC},
    {TMetaOp::RestoreDC, META_RESTOREDC},         {TMetaOp::MoveTo, META_MOVETO},
    {TMetaOp::LineTo, META_LINETO},               {TMetaOp::IntersectClipRect, META_INTERSECTCLIPRECT},
    {TMetaOp::ExcludeClipRect, META_EXCLUDECLIPRECT},
};

// Turns records into 16-bit ones, each framed by Begin and End. Only one record can be open at a
// time, since FStart remembers a single start. Objects are numbered through Slots, so creation
// records must be written in the order their slots are taken.
class TWmfWriter : public TMetaWriterBase {
 public:
  // Size in words of the longest record so far, for the file header. It starts at 3, the size and
  // function words that a record without parameters takes.
  std::uint32_t MaxRecord = 3;

  TWmfWriter() : TMetaWriterBase(0, kSettings) {}

  // The size is not known yet, so a zero is written in its place and End fills it in.
  void Begin(std::uint32_t Fn) override {
    FStart = W.Size();
    W.U32(0);
    W.U16(Fn);
  }
  void End() override {
    // Sizes are counted in words, so an odd number of bytes has to be padded before the division.
    // A LineTo has 4 + 2 + 4 = 10 bytes and gets the size 5.
    W.Pad(2);
    std::uint32_t words = std::uint32_t((W.Size() - FStart) / 2);
    W.Put32(FStart, words);
    MaxRecord = std::max(MaxRecord, words);
  }
  // Words are written in the order given, so callers list the parameters last to first as the
  // format wants them.
  void Simple(Word Fn, std::initializer_list<Int64> Words) {
    Begin(Fn);
    for (Int64 v : Words) W.S16(v);
    End();
  }
  // Reads four elements unchecked; Record tests the count before calling it.
  void Rect4(Word Fn, const std::vector<Longint>& a) { Simple(Fn, {a[3], a[2], a[1], a[0]}); }

  void Pen(Longint Handle, Longint Style, Longint Width, Longint Color) {
    // The slot is taken along with writing the creation record, since the file does not state the
    // number: a reader assigns it by counting creations.
    NewSlot(Handle);
    Begin(META_CREATEPENINDIRECT);
    W.U16(std::uint16_t(Style));
    W.S16(Width);
    // The width is stored as a point, of which only the first coordinate is used.
    W.S16(0);
    W.U32(std::uint32_t(Color) & 0x00FFFFFF);
    End();
  }
  void Brush(Longint Handle, Longint Style, Longint Color, Longint Hatch) {
    NewSlot(Handle);
    Begin(META_CREATEBRUSHINDIRECT);
    W.U16(std::uint16_t(Style));
    W.U32(std::uint32_t(Color) & 0x00FFFFFF);
    W.U16(std::uint16_t(Hatch));
    End();
  }
  // Five words, eight single bytes, then the face name; values absent from the list are written as
  // 0.
  void Font(Longint Handle, const std::vector<Longint>& a, const AnsiString& Face) {
    NewSlot(Handle);
    Begin(META_CREATEFONTINDIRECT);
    for (int i = 0; i < 5; ++i) W.S16(i < int(a.size()) ? a[i] : 0);
    for (int i = 5; i < 13; ++i) W.U8(Byte(i < int(a.size()) ? a[i] : 0));
    Byte face[32] = {};
    // At most 31 characters are copied into the zeroed 32 bytes, so the name always ends in a
    // zero.
    std::memcpy(face, Face.data(), std::min<size_t>(Face.size(), 31));
    W.Raw(face, 32);
    End();
  }
  // The stock objects of enhanced metafiles become ordinary objects here.
  bool Stock(Longint Handle) {
    Longint id = Handle & 0x7FFFFFFF;
    static const Longint grey[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (id <= 4)
      Brush(Handle, BS_SOLID, grey[id], 0);
    else if (id == 5)
      Brush(Handle, BS_NULL, 0, 0);
    else if (id == 6 || id == 7)
      Pen(Handle, PS_SOLID, 0, id == 6 ? 0xFFFFFF : 0);
    else if (id == 8)
      Pen(Handle, PS_NULL, 0, 0);
    else if (id >= 10 && id <= 17 && id != 15)
      Font(Handle, {-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0}, "MS Sans Serif");
    else
      return false;
    return true;
  }

  // Records that only carry values go through the kSettings table; the others are laid out here. A
  // record with fewer arguments than its layout needs is left out, because the code below indexes
  // the arguments directly.
  void Record(const TMetaRecord& R) {
    const auto& a = R.Args;
    auto need = [&](size_t n) { return a.size() >= n; };
    if (Setting(R)) return;
    switch (R.Op) {
      case TMetaOp::CreatePen:
        if (need(3)) Pen(R.Object, a[0], a[1], a[2]);
        break;
      case TMetaOp::CreateBrush:
        if (!need(3)) break;
        if ((a[0] == BS_DIBPATTERN || a[0] == BS_DIBPATTERNPT) && !R.Dib.empty()) {
          NewSlot(R.Object);
          Begin(META_DIBCREATEPATTERNBRUSH);
          W.U16(BS_DIBPATTERN);
          W.U16(0);
          W.Raw(R.Dib.data(), R.Dib.size());
          End();
        } else {
          // Without a bitmap a pattern brush cannot be written as one, so it becomes a solid brush
          // and still takes its slot.
          Brush(R.Object, a[0] == BS_DIBPATTERN || a[0] == BS_DIBPATTERNPT ? BS_SOLID : a[0], a[1], a[2]);
        }
        break;
      case TMetaOp::CreateFont:
        Font(R.Object, a, R.Text);
        break;
      case TMetaOp::SelectObject: {
        Longint s = Slots.Find(R.Object);
        // A stock object is created when first selected, then looked up again for its new slot. If
        // there is still none, no selection is written and the previous object stays selected.
        if (s < 0 && (R.Object & kStockObject) && Stock(R.Object)) s = Slots.Find(R.Object);
        if (s >= 0) Simple(META_SELECTOBJECT, {s});
        break;
      }
      case TMetaOp::Rectangle:
        if (need(4)) Rect4(META_RECTANGLE, a);
        break;
      case TMetaOp::Ellipse:
        if (need(4)) Rect4(META_ELLIPSE, a);
        break;
      case TMetaOp::RoundRect:
        if (need(6)) Simple(META_ROUNDRECT, {a[5], a[4], a[3], a[2], a[1], a[0]});
        break;
      case TMetaOp::Arc:
      case TMetaOp::Pie:
      case TMetaOp::Chord:
        if (need(8))
          Simple(R.Op == TMetaOp::Arc ? META_ARC : R.Op == TMetaOp::Pie ? META_PIE : META_CHORD,
                 {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]});
        break;
      case TMetaOp::Polygon:
      case TMetaOp::Polyline: {
        // The count is stored in 16 bits; points beyond 16000 are dropped.
        size_t n = std::min<size_t>(R.Points.size(), 16000);
        if (n == 0) break;
        Begin(R.Op == TMetaOp::Polygon ? META_POLYGON : META_POLYLINE);
        W.U16(std::uint16_t(n));
        for (size_t i = 0; i < n; ++i) {
          W.S16(R.Points[i].X);
          W.S16(R.Points[i].Y);
        }
        End();
        break;
      }
      case TMetaOp::SetPixel:
        if (!need(3)) break;
        // Written out by hand because the colour takes two words, which Simple cannot write as one
        // value; y still goes before x.
        Begin(META_SETPIXEL);
        W.U32(std::uint32_t(a[2]) & 0x00FFFFFF);
        W.S16(a[1]);
        W.S16(a[0]);
        End();
        break;
      case TMetaOp::ExtTextOut: {
        if (!need(7)) break;
        size_t n = std::min<size_t>(R.Text.size(), 32000);
        // Other option bits are dropped. What remains also decides whether a rectangle follows, so
        // the reader must test the same two bits.
        Longint opts = a[2] & (ETO_OPAQUE | ETO_CLIPPED);
        Begin(META_EXTTEXTOUT);
        W.S16(a[1]);
        W.S16(a[0]);
        W.U16(std::uint16_t(n));
        W.U16(std::uint16_t(opts));
        if (opts) {
          // Unlike the other parameters, this rectangle stands in the order left, top, right,
          // bottom.
          W.S16(a[3]);
          W.S16(a[4]);
          W.S16(a[5]);
          W.S16(a[6]);
        }
        W.Raw(R.Text.data(), n);
        // Advances begin on a word boundary: after 5 characters they start at byte 6 of the text.
        // They are written only if there is one for each character, and a reader tells their
        // absence from the record's length.
        W.Pad(2);
        if (R.Dx.size() >= n)
          for (size_t i = 0; i < n; ++i) W.S16(R.Dx[i]);
        End();
        break;
      }
      case TMetaOp::StretchDIBits:
        if (!need(9) || R.Dib.empty()) break;
        Begin(META_STRETCHDIB);
        W.U32(std::uint32_t(a[8]));
        W.U16(0);
        W.S16(a[7]);
        W.S16(a[6]);
        // Our source rows count from the top, so the row is turned round for a bottom-up bitmap;
        // the reader's Blit turns it back.
        W.S16(flipSourceY(R.Dib, a[5], a[7]));
        W.S16(a[4]);
        W.S16(a[3]);
        W.S16(a[2]);
        W.S16(a[1]);
        W.S16(a[0]);
        W.Raw(R.Dib.data(), R.Dib.size());
        End();
        break;
      case TMetaOp::PatBlt:
        if (!need(5)) break;
        Begin(META_PATBLT);
        W.U32(std::uint32_t(a[4]));
        W.S16(a[3]);
        W.S16(a[2]);
        W.S16(a[1]);
        W.S16(a[0]);
        End();
        break;
      default:  // the settings, written above
        break;
    }
  }

 protected:
  // Parameters of these records stand in reverse order.
  void PutValues(const Longint* V, size_t N) override {
    // The test decrements after comparing, so the unsigned index stops at 0 and an empty list
    // writes nothing.
    for (size_t i = N; i-- > 0;) W.S16(V[i]);
  }
  void DeleteRecord(Longint Slot) override { Simple(META_DELETEOBJECT, {Slot}); }
};

// ---- reading ----

struct TWindow {
  TPoint Org;
  TPoint Ext;
  bool HasExt = false;
};

// Walks the records and turns them into ones in picture space. Read points FP and FN at the
// parameters of the current record, Record picks them out through P, C and U, and window records
// rebuild FMap for the drawing that follows.
class TWmfReader : public TMetaReaderBase<TWindow> {
 public:
  using TMetaReaderBase::TMetaReaderBase;

  // Takes the optional placeable header, the standard header and the records up to the end record,
  // then settles the frame and size. The picture is moved out, so a reader serves for one call.
  TMetaPicture Read(size_t* Consumed) {
    size_t pos = 0;
    bool placeable = FSize >= 4 && Rd32(FData) == kPlaceableKey;
    TRect box{};
    Integer inch = 96;
    if (placeable) {
      if (FSize < 22) BadMetafile("the placeable header is truncated");
      box = TRect{Rs16(FData + 6), Rs16(FData + 8), Rs16(FData + 10), Rs16(FData + 12)};
      // A box may be given with its corners the other way round; the frame is kept in ascending
      // order.
      if (box.Left > box.Right) std::swap(box.Left, box.Right);
      if (box.Top > box.Bottom) std::swap(box.Top, box.Bottom);
      inch = Rd16(FData + 14);
      // The value is a divisor for the size in millimetres below, so 0 cannot stand.
      if (inch == 0) inch = 96;
      pos = 22;
    }
    if (FSize - pos < 18) BadMetafile("the metafile header is truncated");
    const Byte* h = FData + pos;
    Word type = Rd16(h), hsize = Rd16(h + 2), ver = Rd16(h + 4);
    if ((type != 1 && type != 2) || hsize != 9 || (ver != 0x100 && ver != 0x300))
      BadMetafile("the metafile header is not valid");
    pos += 18;

    FPic.Frame = box;
    FPic.UnitsPerInch = inch;
    FPic.Inch = placeable ? inch : 0;
    FFrameKnown = placeable;
    // Starting the origin at the box corner makes the mapping leave coordinates unchanged until a
    // window record arrives.
    FState.Org = placeable ? TPoint{box.Left, box.Top} : TPoint{0, 0};
    Remap();

    for (;;) {
      if (FSize - pos < 6) BadMetafile("the records are truncated (no end record)");
      std::uint32_t words = Rd32(FData + pos);
      Word fn = Rd16(FData + pos + 4);
      // Three words hold just the size and the function. A smaller claim is refused, since a size
      // of 0 would keep the loop at the same record for ever.
      if (words < 3) BadMetafile("a record claims an impossible size");
      // Compared in 64 bits because doubling a large 32-bit word count would wrap. The check also
      // keeps pos within FSize, so the subtraction at the top of the loop cannot go below 0.
      if (Int64(words) * 2 > Int64(FSize - pos)) BadMetafile("a record runs past the end of the data");
      size_t bytes = size_t(words) * 2;
      if (fn == META_EOF) {
        pos += bytes;
        break;
      }
      // Parameters start after the 6 bytes of size and function: a LineTo of 5 words leaves FN =
      // 4.
      FP = FData + pos + 6;
      FN = bytes - 6;
      FType = fn;
      Record(fn);
      pos += bytes;
    }
    // No header or window extent gave a frame, so it is taken from what the records cover,
    // stretched to the left and top where needed to take in the origin.
    if (!FFrameKnown) {
      TRecordBounds bounds;
      for (const auto& r : FPic.Records) bounds.Include(r);
      TRect b = bounds.Box();
      b.Left = std::min<Longint>(b.Left, 0);
      b.Top = std::min<Longint>(b.Top, 0);
      FPic.Frame = b;
    }
    // Units become hundredths of a millimetre: 96 units at 96 per inch give 2540, which is 25.4
    // mm.
    FPic.MMWidth = Integer(Int64(FPic.Frame.Right - FPic.Frame.Left) * 2540 / inch);
    FPic.MMHeight = Integer(Int64(FPic.Frame.Bottom - FPic.Frame.Top) * 2540 / inch);
    // Bytes after the end record are not counted.
    if (Consumed) *Consumed = pos;
    return std::move(FPic);
  }

 private:
  // Once set, by a placeable header or by the first window extent, the frame stays and later
  // windows are scaled into it.
  bool FFrameKnown = false;
  std::vector<bool> FSlots;

  AnsiString TypeName() const override {
    char b[16];
    std::snprintf(b, sizeof b, "%04X", unsigned(FType));
    return b;
  }
  Longint P(size_t I) const {
    Need((I + 1) * 2);
    return Rs16(FP + I * 2);
  }
  Longint C(size_t I) const {
    Need((I + 2) * 2);
    return Longint(Rd32(FP + I * 2) & 0x00FFFFFF);
  }
  std::uint32_t U(size_t I) const {
    Need((I + 2) * 2);
    return Rd32(FP + I * 2);
  }

  // Places the window origin on the frame's corner and scales the extent to the frame's size. An
  // origin of 100 with an extent of -100 gives a frame from 0 to 100 and a scale of -1, so 100
  // lands on 0 and 0 on 100: the axis is flipped.
  void Remap() {
    TAxisMap x, y;
    x.FromOrg = FState.Org.X;
    y.FromOrg = FState.Org.Y;
    x.ToOrg = FPic.Frame.Left;
    y.ToOrg = FPic.Frame.Top;
    if (FState.HasExt && FFrameKnown) {
      x.Scale = double(FPic.Frame.Right - FPic.Frame.Left) / FState.Ext.X;
      y.Scale = double(FPic.Frame.Bottom - FPic.Frame.Top) / FState.Ext.Y;
    }
    FMap.X = x;
    FMap.Y = y;
  }
  // Must follow a change of origin or extent, or later coordinates would be mapped through the old
  // window. The first extent seen fixes the frame if no header did; an origin set after that is
  // still placed on the frame's corner.
  void WindowChanged() {
    if (!FFrameKnown && FState.HasExt) {
      TRect f{FState.Org.X, FState.Org.Y, FState.Org.X + FState.Ext.X, FState.Org.Y + FState.Ext.Y};
      if (f.Left > f.Right) std::swap(f.Left, f.Right);
      if (f.Top > f.Bottom) std::swap(f.Top, f.Bottom);
      FPic.Frame = f;
      FFrameKnown = true;
    }
    Remap();
  }
  void StateChanged() override { WindowChanged(); }

  // Takes the lowest free slot, the numbering that select and delete records in the file count on.
  // With slots 0 to 2 in use and 1 deleted, the next object gets 1.
  Longint NewSlot() {
    size_t i = 0;
    while (i < FSlots.size() && FSlots[i]) ++i;
    if (i == FSlots.size()) FSlots.push_back(false);
    FSlots[i] = true;
    return Longint(i);
  }
  void Create(TMetaOp Op, std::vector<Longint> Args, AnsiString Text = {}, std::vector<Byte> Dib = {}) {
    Obj(Op, NewSlot(), std::move(Args), std::move(Text), std::move(Dib));
  }
  // Copies the rest of the record from a byte offset; empty when nothing is left there.
  std::vector<Byte> Bytes(size_t From) const {
    if (From >= FN) return {};
    return std::vector<Byte>(FP + From, FP + FN);
  }
  void Blit(Longint Dx, Longint Dy, Longint Dw, Longint Dh, Longint Sx, Longint Sy, Longint Sw, Longint Sh,
            std::uint32_t Rop, std::vector<Byte> Dib) {
    // Checked before the flip, which relies on the row count in the bitmap's header.
    CheckDib(Dib);
    Longint sy = flipSourceY(Dib, Sy, Sh);
    Image({Dx, Dy, Dw, Dh, Sx, sy, Sw, Sh, Longint(Rop)}, std::move(Dib));
  }
  void Text(Longint X, Longint Y, Longint Opts, const TRect& R, size_t At, size_t Count) {
    Need(At + Count);
    AnsiString text(reinterpret_cast<const char*>(FP + At), Count);
    std::vector<Longint> dx;
    // Characters are padded to an even length: 5 of them put the advances 6 bytes after At. The
    // advances are optional, and are taken only if the record has room for all of them.
    size_t dxAt = At + ((Count + 1) & ~size_t(1));
    if (FN >= dxAt + Count * 2)
      for (size_t i = 0; i < Count; ++i) dx.push_back(Rs16(FP + dxAt + i * 2));
    TextRecord({X, Y, Opts, R.Left, R.Top, R.Right, R.Bottom}, std::move(text), std::move(dx));
  }

  // Parameters are stored last to first, so P(0) is usually the final one: a rectangle comes as
  // bottom, right, top, left. That is why the indexes below run downwards.
  void Record(Word Fn) {
    switch (Fn) {
      case META_CREATEPENINDIRECT:
        // Word 2 is the unused half of the width point, which puts the colour at words 3 and 4.
        Create(TMetaOp::CreatePen, {P(0) & 0xFFFF, P(1), C(3)});
        break;
      case META_CREATEBRUSHINDIRECT:
        Create(TMetaOp::CreateBrush, {P(0) & 0xFFFF, C(1), P(3) & 0xFFFF});
        break;
      case META_DIBCREATEPATTERNBRUSH: {
        // Style 3 leaves the bitmap empty, which CheckDib lets pass; the brush is still created so
        // that it takes its slot. Otherwise the bitmap follows the style and usage words.
        auto dib = P(0) == 3 ? std::vector<Byte>{} : Bytes(4);
        CheckDib(dib);
        Create(TMetaOp::CreateBrush, {BS_DIBPATTERN, 0, 0}, {}, std::move(dib));
        break;
      }
      case META_CREATEFONTINDIRECT: {
        // Five words and eight bytes come before the face name, 18 bytes in all. The name ends at
        // a zero, at 32 bytes or with the record.
        Need(18);
        std::vector<Longint> a = {P(0), P(1), P(2), P(3), P(4)};
        for (int i = 0; i < 8; ++i) a.push_back(FP[10 + i]);
        AnsiString face;
        for (size_t i = 18; i < FN && i < 18 + 32 && FP[i]; ++i) face += char(FP[i]);
        Create(TMetaOp::CreateFont, std::move(a), face);
        break;
      }
      case META_CREATEPALETTE:
      case META_CREATEPATTERNBRUSH:
      case META_CREATEREGION:
        // Nothing is drawn with these, but each takes a slot; skipping one would shift the numbers
        // of the objects created after it.
        Create(TMetaOp::CreateOther, {});
        break;
      case META_SELECTOBJECT:
      case META_DELETEOBJECT: {
        Longint s = P(0) & 0xFFFF;
        // A number that names no live object is passed over instead of failing the file.
        if (size_t(s) >= FSlots.size() || !FSlots[size_t(s)]) break;
        if (Fn == META_DELETEOBJECT) FSlots[size_t(s)] = false;
        Obj(Fn == META_SELECTOBJECT ? TMetaOp::SelectObject : TMetaOp::DeleteObject, s);
        break;
      }
      case META_SETTEXTCOLOR:
        Op(TMetaOp::SetTextColor, {C(0)});
        break;
      case META_SETBKCOLOR:
        Op(TMetaOp::SetBkColor, {C(0)});
        break;
      case META_SETBKMODE:
        Op(TMetaOp::SetBkMode, {P(0)});
        break;
      case META_SETROP2:
        Op(TMetaOp::SetROP2, {P(0)});
        break;
      case META_SETTEXTALIGN:
        Op(TMetaOp::SetTextAlign, {P(0) & 0xFFFF});
        break;
      case META_SETPOLYFILLMODE:
        Op(TMetaOp::SetPolyFillMode, {P(0)});
        break;
      case META_SETSTRETCHBLTMODE:
        Op(TMetaOp::SetStretchBltMode, {P(0)});
        break;
      case META_SETWINDOWORG:
        FState.Org = TPoint{P(1), P(0)};
        WindowChanged();
        break;
      case META_OFFSETWINDOWORG:
        FState.Org = TPoint{FState.Org.X + P(1), FState.Org.Y + P(0)};
        WindowChanged();
        break;
      case META_SETWINDOWEXT:
        // A zero extent is ignored and the former one stays, since Remap divides by it.
        if (P(0) != 0 && P(1) != 0) {
          FState.Ext = TPoint{P(1), P(0)};
          FState.HasExt = true;
          WindowChanged();
        }
        break;
      case META_SCALEWINDOWEXT: {
        Longint yd = P(0), yn = P(1), xd = P(2), xn = P(3);
        if (FState.HasExt && xd && yd && xn && yn) {
          // Multiplied before dividing, in 64 bits, to keep precision: an extent of 100 scaled by
          // 3/2 becomes 150. A result that rounds to 0, as 1 scaled by 1/2 does, is dropped.
          Longint ex = Longint(Int64(FState.Ext.X) * xn / xd), ey = Longint(Int64(FState.Ext.Y) * yn / yd);
          if (ex && ey) {
            FState.Ext = TPoint{ex, ey};
            WindowChanged();
          }
        }
        break;
      }
      case META_SAVEDC:
        SaveDC();
        break;
      case META_RESTOREDC:
        RestoreDC(P(0));
        break;
      case META_INTERSECTCLIPRECT:
        Op(TMetaOp::IntersectClipRect, {P(3), P(2), P(1), P(0)});
        break;
      case META_EXCLUDECLIPRECT:
        Op(TMetaOp::ExcludeClipRect, {P(3), P(2), P(1), P(0)});
        break;
      case META_MOVETO:
        Op(TMetaOp::MoveTo, {P(1), P(0)});
        break;
      case META_LINETO:
        Op(TMetaOp::LineTo, {P(1), P(0)});
        break;
      case META_RECTANGLE:
        Op(TMetaOp::Rectangle, {P(3), P(2), P(1), P(0)});
        break;
      case META_ELLIPSE:
        Op(TMetaOp::Ellipse, {P(3), P(2), P(1), P(0)});
        break;
      case META_ROUNDRECT:
        Op(TMetaOp::RoundRect, {P(5), P(4), P(3), P(2), P(1), P(0)});
        break;
      case META_ARC:
      case META_PIE:
      case META_CHORD:
        Op(Fn == META_ARC ? TMetaOp::Arc : Fn == META_PIE ? TMetaOp::Pie : TMetaOp::Chord,
           {P(7), P(6), P(5), P(4), P(3), P(2), P(1), P(0)});
        break;
      case META_POLYGON:
      case META_POLYLINE: {
        size_t n = size_t(P(0) & 0xFFFF);
        // The whole array is checked before points are collected: 3 points need 2 + 12 = 14 bytes.
        Need(2 + n * 4);
        std::vector<TPoint> pts;
        for (size_t i = 0; i < n; ++i) pts.push_back(TPoint{P(1 + 2 * i), P(2 + 2 * i)});
        Shape(Fn == META_POLYGON ? TMetaOp::Polygon : TMetaOp::Polyline, std::move(pts));
        break;
      }
      case META_POLYPOLYGON: {
        size_t polys = size_t(P(0) & 0xFFFF);
        Need(2 + polys * 2);
        // Points start after the count and the table of polygon sizes, and the index is in words.
        // With two polygons of 3 and 4 points it is 3 for the first and 3 + 6 = 9 for the second.
        size_t at = 1 + polys;
        for (size_t k = 0; k < polys; ++k) {
          size_t n = size_t(P(1 + k) & 0xFFFF);
          Need((at + n * 2) * 2);
          std::vector<TPoint> pts;
          for (size_t i = 0; i < n; ++i) pts.push_back(TPoint{P(at + 2 * i), P(at + 2 * i + 1)});
          at += n * 2;
          Shape(TMetaOp::Polygon, std::move(pts));
        }
        break;
      }
      case META_SETPIXEL:
        Op(TMetaOp::SetPixel, {P(3), P(2), C(0)});
        break;
      case META_TEXTOUT: {
        size_t n = size_t(P(0) & 0xFFFF);
        // The position follows the padded text: with 5 characters the text fills bytes 2 to 7, y
        // stands at 8 and x at 10.
        size_t after = 2 + ((n + 1) & ~size_t(1));
        Need(after + 4);
        Longint y = Rs16(FP + after), x = Rs16(FP + after + 2);
        Text(x, y, 0, TRect{}, 2, n);
        break;
      }
      case META_EXTTEXTOUT: {
        Longint y = P(0), x = P(1);
        size_t n = size_t(P(2) & 0xFFFF);
        Longint opts = P(3) & 0xFFFF;
        TRect r{};
        size_t at = 8;
        // The rectangle is present only with one of these options and moves the text from byte 8
        // to byte 16.
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
          r = TRect{P(4), P(5), P(6), P(7)};
          at = 16;
        }
        Text(x, y, opts & (ETO_OPAQUE | ETO_CLIPPED), r, at, n);
        break;
      }
      case META_STRETCHDIB:
        Need(22);
        Blit(P(10), P(9), P(8), P(7), P(6), P(5), P(4), P(3), U(0), Bytes(22));
        break;
      case META_DIBSTRETCHBLT:
        // The form without a bitmap is known by its exact length of 11 words. Its extra word
        // shifts the destination one place up from the form with a bitmap, so x is P(10) here and
        // P(9) below.
        if (FN == 22)  // no bitmap: a pattern operation with a reserved word
          Op(TMetaOp::PatBlt, {P(10), P(9), P(8), P(7), Longint(U(0))});
        else if (FN > 20)
          Blit(P(9), P(8), P(7), P(6), P(5), P(4), P(3), P(2), U(0), Bytes(20));
        else
          Need(21);
        break;
      case META_DIBBITBLT:
        // Same split as for the stretching record, at 9 words. There is no separate source size,
        // so the destination's width and height serve for both.
        if (FN == 18) {
          Op(TMetaOp::PatBlt, {P(8), P(7), P(6), P(5), Longint(U(0))});
        } else if (FN > 16) {
          Longint w = P(5), h = P(4);
          Blit(P(7), P(6), w, h, P(3), P(2), w, h, U(0), Bytes(16));
        } else {
          // Cannot succeed here, as at most 16 bytes are present; the short record is reported
          // through the usual length check.
          Need(17);
        }
        break;
      case META_PATBLT:
        Op(TMetaOp::PatBlt, {P(5), P(4), P(3), P(2), Longint(U(0))});
        break;
      default:
        // Records that do not draw here (palettes, escapes, viewport changes) are passed over.
        break;
    }
  }

};

}  // namespace

TMetaPicture ReadWmf(const Byte* Data, size_t Size, size_t* Consumed) {
  TWmfReader r(Data, Size);
  return r.Read(Consumed);
}

// Writes both headers, the window setup, the mapped records and the end record, then goes back to
// fill in the sizes. The box is held to 32767 units a side, the most a signed 16-bit coordinate
// can take.
std::vector<Byte> WriteWmf(const TMetaPicture& Pic, Integer MMWidth, Integer MMHeight, Integer Inch) {
  if (Inch <= 0) Inch = 96;
  Int64 bw = std::clamp<Int64>(MmToUnits(MMWidth, Inch), 0, 32767);
  Int64 bh = std::clamp<Int64>(MmToUnits(MMHeight, Inch), 0, 32767);
  TRect box{0, 0, Longint(bw), Longint(bh)};

  TWmfWriter w;
  // Placeable header; the checksum is filled in below.
  w.W.U32(kPlaceableKey);
  w.W.U16(0);
  w.W.S16(box.Left);
  w.W.S16(box.Top);
  w.W.S16(box.Right);
  w.W.S16(box.Bottom);
  w.W.U16(std::uint16_t(Inch));
  w.W.U32(0);
  w.W.U16(0);
  Word sum = 0;
  // The checksum is the exclusive or of the ten words before it, so it is taken only after they
  // have been written, and is stored at byte 20.
  for (size_t i = 0; i < 20; i += 2) sum ^= Rd16(w.W.Bytes.data() + i);
  w.W.Put16(20, sum);
  // Standard header; sizes follow the records.
  size_t hdr = w.W.Size();
  // The zeros among these fields are filled in at the end: total size at offset 6, slot count at
  // 10, longest record at 12.
  w.W.U16(1);
  w.W.U16(9);
  w.W.U16(0x0300);
  w.W.U32(0);
  w.W.U16(0);
  w.W.U32(0);
  w.W.U16(0);
  // In this mode the two axes scale independently, so the extent set below can be fitted to a
  // target of other proportions.
  w.Simple(META_SETMAPMODE, {MM_ANISOTROPIC});
  // These records too take y before x, hence top before left and height before width.
  w.Simple(META_SETWINDOWORG, {box.Top, box.Left});
  w.Simple(META_SETWINDOWEXT, {bh, bw});
  WriteMapped(Pic, FrameOnto(Pic.Frame, box), [&](const TMetaRecord& r) { w.Record(r); });
  w.Simple(META_EOF, {});
  // The total counts words from the standard header on; the 22 placeable bytes are not part of it.
  w.W.Put32(hdr + 6, std::uint32_t((w.W.Size() - hdr) / 2));
  // The most slots in use at once, not the number of objects created, as freed slots are taken
  // again.
  w.W.Put16(hdr + 10, std::uint16_t(w.Slots.Peak()));
  w.W.Put32(hdr + 12, w.MaxRecord);
  return std::move(w.W.Bytes);
}

}  // namespace vcl::detail
