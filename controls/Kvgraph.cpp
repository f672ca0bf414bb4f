/*
 * Keeps a drawing as a list of fixed-size records and repaints the whole control from that list.
 * The Add methods fill a record and hand it to append, which stamps the current colour and size on
 * it and stores its bytes in FRecords. Paint later reads the records back in order, turns their
 * graph coordinates into pixels through MapPoint, and draws them over the background and grid. The
 * record accessors pack fields byte by byte at fixed offsets, so memory and file share one layout.
 * Axis, scale and border setters go through changed, which repaints unless the form is still
 * loading.
 */
#include "controls/Kvgraph.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"

using namespace vcl;

namespace Kvgraph {

namespace {

constexpr TColor GridColor = 0xC0C0C0;

// Trunc of the language, kept inside the 32-bit range so that wild scales and coordinates land
// far off the control instead of wrapping; NaN goes to 0.
Longint truncSaturated(double V) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(V)) return 0;
  constexpr double lo = std::numeric_limits<Longint>::min();
  constexpr double hi = std::numeric_limits<Longint>::max();
  if (V <= lo) return std::numeric_limits<Longint>::min();
  if (V >= hi) return std::numeric_limits<Longint>::max();
  return static_cast<Longint>(std::trunc(V));
}

// Needed after the subtraction in MapPoint: a height of 169 minus a y saturated at -2147483648
// gives 2147483817, which is cut to 2147483647.
Longint clampToLongint(Int64 V) {
  if (V < std::numeric_limits<Longint>::min()) return std::numeric_limits<Longint>::min();
  if (V > std::numeric_limits<Longint>::max()) return std::numeric_limits<Longint>::max();
  return static_cast<Longint>(V);
}

}  // namespace

// ---- TGraphRec ----

TGraphRec TGraphRec::FromBytes(const void* Data) {
  TGraphRec r;
  std::memcpy(r.FBytes.data(), Data, Size);
  return r;
}

TColor TGraphRec::RecColor() const {
  std::uint32_t v = std::uint32_t(FBytes[4]) | std::uint32_t(FBytes[5]) << 8 | std::uint32_t(FBytes[6]) << 16 |
                    std::uint32_t(FBytes[7]) << 24;
  return static_cast<TColor>(v);
}

// Lowest byte first, whatever the host's byte order: 0x00112233 is stored as 33 22 11 00 at
// offsets 4 to 7.
void TGraphRec::SetRecColor(TColor Value) {
  auto v = static_cast<std::uint32_t>(Value);
  for (int i = 0; i < 4; ++i) FBytes[4 + i] = static_cast<Byte>(v >> (8 * i));
}

Single TGraphRec::getSingle(int Offset) const {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(FBytes[Offset + i]) << (8 * i);
  Single f;
  // Copies the bit pattern instead of converting the number: bytes 00 00 80 3F become 0x3F800000,
  // which is 1.0.
  std::memcpy(&f, &v, sizeof f);
  return f;
}

void TGraphRec::setSingle(int Offset, Single Value) {
  std::uint32_t v;
  std::memcpy(&v, &Value, sizeof v);
  for (int i = 0; i < 4; ++i) FBytes[Offset + i] = static_cast<Byte>(v >> (8 * i));
}

AnsiString TGraphRec::RecText() const {
  size_t n = FBytes[28];
  // The text starts at offset 29, and 29 + 39 is exactly the record size, so this cap keeps the
  // read inside the record.
  if (n > MaxText) n = MaxText;
  return AnsiString(reinterpret_cast<const char*>(&FBytes[29]), n);
}

void TGraphRec::SetRecText(const AnsiString& Value) {
  size_t n = Value.size() > size_t(MaxText) ? size_t(MaxText) : Value.size();
  // Clears the length byte and all 39 characters first, so a shorter text leaves no remains of a
  // longer one; operator== compares these bytes too.
  std::memset(&FBytes[28], 0, 40);
  FBytes[28] = static_cast<Byte>(n);
  std::memcpy(&FBytes[29], Value.data(), n);
}

// ---- TkvGraph ----

TkvGraph::TkvGraph(TComponent* AOwner)
    : TPaintBox(AOwner), FRecords(std::make_unique<Kvdynhug::TkvDynHuge>(TGraphRec::Size)) {
  SetBounds(Left(), Top(), 305, 169);
}

TkvGraph::~TkvGraph() = default;

void TkvGraph::Loaded() { TPaintBox::Loaded(); }

// Overwrites colour and size in the caller's record, so a later change of DrawColor or DrawSize
// affects new records and leaves stored ones as they were.
void TkvGraph::append(TGraphRec& Rec) {
  Rec.SetRecColor(FDrawColor);
  Rec.SetRecSize(FDrawSize);
  FRecords->Add(Rec.Data());
  // Painting draws every record; many adds in a row are painted once, when the application
  // next paints.
  if (!FUpdating) Invalidate();
}

void TkvGraph::AddPoint(Single X, Single Y) {
  TGraphRec r;
  r.SetKind(grtPoint);
  r.SetX1(X);
  r.SetY1(Y);
  append(r);
}

static TGraphRec twoPoints(TGraphRecType Kind, Single X1, Single Y1, Single X2, Single Y2) {
  TGraphRec r;
  r.SetKind(Kind);
  r.SetX1(X1);
  r.SetY1(Y1);
  r.SetX2(X2);
  r.SetY2(Y2);
  return r;
}

void TkvGraph::AddLine(Single X1, Single Y1, Single X2, Single Y2) {
  TGraphRec r = twoPoints(grtLine, X1, Y1, X2, Y2);
  append(r);
}

void TkvGraph::AddBox(Single X1, Single Y1, Single X2, Single Y2) {
  TGraphRec r = twoPoints(grtBox, X1, Y1, X2, Y2);
  append(r);
}

void TkvGraph::AddCircle(Single X1, Single Y1, Single X2, Single Y2) {
  TGraphRec r = twoPoints(grtCircle, X1, Y1, X2, Y2);
  append(r);
}

// X and Y fix the point from which Paint writes the text, and DrawSize, stamped by append, serves
// as its font size.
void TkvGraph::AddText(const AnsiString& Text, Single X, Single Y) {
  TGraphRec r;
  r.SetKind(grtText);
  r.SetX1(X);
  r.SetY1(Y);
  r.SetRecText(Text);
  append(r);
}

void TkvGraph::Clear() {
  FRecords->Clear();
  Repaint();
}

void TkvGraph::EndUpdate() {
  FUpdating = false;
  Repaint();
}

void TkvGraph::SaveToFile(const AnsiString& FileName) { FRecords->SaveToFile(FileName); }

void TkvGraph::LoadFromFile(const AnsiString& FileName) { FRecords->LoadFromFile(FileName); }

// The result is a copy; changing it does not alter the stored record.
TGraphRec TkvGraph::Records(Longint Index) const { return TGraphRec::FromBytes(FRecords->GetItems(Index)); }

void TkvGraph::changed() {
  // Loading sets many properties in turn, and each would otherwise repaint. FUpdating is not
  // consulted, so a new scale repaints at once even between BeginUpdate and EndUpdate.
  if (!ComponentState().Contains(csLoading)) Repaint();
}

void TkvGraph::SetAxisX(Single Value) {
  if (Value == FAxisX) return;
  FAxisX = Value;
  changed();
}

void TkvGraph::SetAxisY(Single Value) {
  if (Value == FAxisY) return;
  FAxisY = Value;
  changed();
}

void TkvGraph::SetAxesMid(bool Value) {
  if (Value == FAxesMid) return;
  FAxesMid = Value;
  changed();
}

void TkvGraph::SetAxisTicks(Longint Value) {
  if (Value == FAxisTicks) return;
  FAxisTicks = Value;
  changed();
}

void TkvGraph::SetScaleX(Single Value) {
  if (Value == FScaleX) return;
  FScaleX = Value;
  changed();
}

void TkvGraph::SetScaleY(Single Value) {
  if (Value == FScaleY) return;
  FScaleY = Value;
  changed();
}

void TkvGraph::SetBorder(bool Value) {
  if (Value == FBorder) return;
  FBorder = Value;
  changed();
}

// With a height of 169 and both scales 2, the point (10, 20.7) gives x = 20 and y = 169 - 41 =
// 128. The subtraction runs in 64 bits because a saturated y could overflow 32.
TPoint TkvGraph::MapPoint(Single X, Single Y) const {
  Longint px = truncSaturated(double(X) * double(FScaleX));
  Longint py = clampToLongint(Int64(Height()) - Int64(truncSaturated(double(Y) * double(FScaleY))));
  return Point(px, py);
}

// A spacing of 50 at scale 0.5 gives 25 pixels; at scale 0.01 it truncates to 0 and the grid is
// dropped.
Longint TkvGraph::GridStep(Single Axis, Single Scale) {
  Longint s = truncSaturated(double(Axis) * double(Scale));
  return s >= 1 ? s : 0;
}

void TkvGraph::Paint() {
  TPaintBox::Paint();
  TCanvas* C = Canvas();
  const Longint W = Width(), H = Height();

  // The style is set again because the previous Paint leaves the brush clear. After the fill it
  // goes back to clear, so that boxes and circles are outlines and the grid shows through them.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FBGColor);
  C->FillRect(Rect(0, 0, W, H));
  C->Brush()->SetStyle(bsClear);

  // A step below one pixel (or a backward scale) would never leave its loop; such a direction
  // simply has no grid. Every loop draws its first line before it tests.
  const Longint sx = FAxisX > 0 ? GridStep(FAxisX, FScaleX) : 0;
  const Longint sy = FAxisY > 0 ? GridStep(FAxisY, FScaleY) : 0;
  auto gridPen = [C](TPenStyle Style) {
    C->Pen()->SetStyle(Style);
    C->Pen()->SetColor(GridColor);
    C->Pen()->SetWidth(1);
  };
  auto vertical = [&](Longint Start) {
    // 64-bit, so that adding a very large step to the position cannot overflow before the loop
    // test.
    Int64 x = Start;
    do {
      C->MoveTo(Longint(x), 0);
      C->LineTo(Longint(x), H);
      x += sx;
    } while (x < W);
  };
  // Works upwards from the bottom: height 169 and step 50 give rows 169, 119, 69 and 19, and -31
  // ends the loop.
  auto horizontal = [&](Longint Start) {
    Int64 y = Start;
    do {
      C->MoveTo(0, Longint(y));
      C->LineTo(W, Longint(y));
      y -= sy;
    } while (y > 0);
  };
  if (sx > 0) {
    gridPen(psSolid);
    vertical(0);
  }
  if (sy > 0) {
    gridPen(psSolid);
    horizontal(H);
  }
  if (FAxesMid && sx > 0) {
    gridPen(psDot);
    // Half a step in, so the dotted lines fall between the solid ones: step 50 on a width of 305
    // gives 25, 75 and so on up to 275.
    vertical(sx / 2);
  }
  if (FAxesMid && sy > 0) {
    gridPen(psDot);
    horizontal(H - sy / 2);
  }

  const Longint n = FRecords->Count();
  for (Longint i = 0; i < n; ++i) {
    TGraphRec r = TGraphRec::FromBytes(FRecords->GetItems(i));
    TPoint p1 = MapPoint(r.X1(), r.Y1());
    // Mapped for every kind; points and texts have zeros here and ignore the result.
    TPoint p2 = MapPoint(r.X2(), r.Y2());
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(r.RecColor());
    C->Pen()->SetWidth(r.RecSize());
    switch (r.Kind()) {
      case grtPoint:
        if (r.RecSize() == 1) {
          C->SetPixels(p1.X, p1.Y, r.RecColor());
        } else if (r.RecSize() > 1) {
          // A zero-length line shows nothing here: a wide point is a round dot of that diameter.
          const Longint d = r.RecSize();
          // The outline must be thin, since a pen as wide as the record size would make the dot
          // larger than d.
          C->Pen()->SetWidth(1);
          // Relies on the VCL rule that giving a clear brush a colour makes it solid, which fills
          // the dot.
          C->Brush()->SetColor(r.RecColor());
          // Adding d after subtracting d / 2 keeps the full width for odd sizes: d = 5 spans from
          // -2 to +3 around the point.
          C->Ellipse(p1.X - d / 2, p1.Y - d / 2, p1.X - d / 2 + d, p1.Y - d / 2 + d);
          // Without this, later boxes, circles and the border would be filled with the dot's
          // colour.
          C->Brush()->SetStyle(bsClear);
        } else {
          C->MoveTo(p1.X, p1.Y);
          C->LineTo(p1.X, p1.Y);
        }
        break;
      case grtLine:
        C->MoveTo(p1.X, p1.Y);
        C->LineTo(p2.X, p2.Y);
        break;
      case grtBox:
        C->Rectangle(p1.X, p1.Y, p2.X, p2.Y);
        break;
      case grtCircle:
        C->Ellipse(p1.X, p1.Y, p2.X, p2.Y);
        break;
      case grtText:
        // Starts afresh from the control's own font for each text, then replaces size and colour
        // on the canvas alone, so Font itself stays unchanged.
        C->Font()->Assign(Font());
        C->Font()->SetSize(r.RecSize());
        C->Font()->SetColor(r.RecColor());
        C->TextOut(p1.X, p1.Y, r.RecText());
        break;
      // A kind byte outside the enum, possible in a loaded file, draws nothing.
      default:
        break;
    }
  }

  // Drawn last so that no record covers the frame; the brush is clear here, so the rectangle
  // leaves the picture visible.
  if (FBorder) {
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetWidth(1);
    C->Rectangle(0, 0, W, H);
  }
}

const TPropertyTable* TkvGraph::OwnPublishedProperties() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const TPropertyTable t{
      Prop("BGColor", &TkvGraph::BGColor, &TkvGraph::SetBGColor, ColorIdents(), Stored(true)),
      Prop("DrawColor", &TkvGraph::DrawColor, &TkvGraph::SetDrawColor, ColorIdents(), Stored(true)),
      Prop("DrawSize", &TkvGraph::DrawSize, &TkvGraph::SetDrawSize, Stored(true)),
      Prop("AxisX", &TkvGraph::AxisX, &TkvGraph::SetAxisX, Stored(true)),
      Prop("AxisY", &TkvGraph::AxisY, &TkvGraph::SetAxisY, Stored(true)),
      Prop("AxesMid", &TkvGraph::AxesMid, &TkvGraph::SetAxesMid, Stored(true)),
      Prop("AxisTicks", &TkvGraph::AxisTicks, &TkvGraph::SetAxisTicks, Stored(true)),
      Prop("ScaleX", &TkvGraph::ScaleX, &TkvGraph::SetScaleX, Stored(true)),
      Prop("ScaleY", &TkvGraph::ScaleY, &TkvGraph::SetScaleY, Stored(true)),
      Prop("Border", &TkvGraph::Border, &TkvGraph::SetBorder, Stored(true)),
  };
  return &t;
}

void Register() { RegisterComponents("KV Extra", {ComponentClassOf<TkvGraph>()}); }

}  // namespace Kvgraph
