// TMetafile and the recording device behind TMetafileCanvas. The recorder keeps the state the
// records have set up so far (selected pen, brush and font, colours, modes, clip) and writes a
// record only where a canvas operation needs something different.
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/MetafileBytes.h"

namespace vcl {

using namespace detail;

namespace {

// TPenMode -> the binary raster operation codes of the records.
const Longint kPenModeRop2[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

// MM counts hundredths of a millimetre, 2540 to the inch. Adding 0.5 before the floor rounds to
// the nearest pixel: 1000 at 96 per inch is 37.8, so 38.
Integer mmToPixels(Integer MM, Integer Ppi) { return Integer(std::floor(double(MM) * Ppi / 2540 + 0.5)); }
// The inverse, but not an exact one: 38 pixels at 96 per inch give 1005, not the 1000 they may
// have come from. Going from pixels to units and back returns the same pixels at that resolution.
Integer pixelsToMM(Integer Px, Integer Ppi) { return Integer(std::floor(double(Px) * 2540 / Ppi + 0.5)); }

}  // namespace

// ---------------------------------------------------------------------------------------------

class TMetafileRecorder : public TCanvasDevice {
 public:
  explicit TMetafileRecorder(Integer Ppi) : FPpi(Ppi) {}

  // A recording has no surface with edges, so it reports the largest signed 16-bit value, the
  // limit of a WMF coordinate.
  TSize DeviceSize() const override { return TSize{32767, 32767}; }
  Integer PixelsPerInch() const override { return FPpi; }

  void SetPixel(const TDrawState& S, Integer X, Integer Y, TColor Color) override {
    // Clip comes before any other record in each drawing method. It may emit RestoreDC, which
    // would undo a pen, brush or colour chosen earlier.
    Clip(S);
    // The origin is added here and in the other methods, so records hold device coordinates and no
    // origin record is written.
    Integer x = X + S.Origin.X, y = Y + S.Origin.Y;
    Emit(TMetaOp::SetPixel, {x, y, ColorToRGB(Color)});
    Extend(TRect{x, y, x + 1, y + 1});
  }

  void LineTo(const TDrawState& S, TPoint From, TPoint To) override {
    Clip(S);
    LineState(S);
    TPoint a{From.X + S.Origin.X, From.Y + S.Origin.Y}, b{To.X + S.Origin.X, To.Y + S.Origin.Y};
    // Connected lines share a position: (0,0)-(10,0) followed by (10,0)-(10,5) under one clip
    // needs one MoveTo and two LineTo records.
    if (!FG.PosKnown || FG.Pos.X != a.X || FG.Pos.Y != a.Y) Emit(TMetaOp::MoveTo, {a.X, a.Y});
    Emit(TMetaOp::LineTo, {b.X, b.Y});
    FG.Pos = b;
    FG.PosKnown = true;
    ExtendPoints({a, b}, S);
  }

  void Polyline(const TDrawState& S, const TPoint* Points, Integer Count) override {
    if (Count <= 0) return;
    Clip(S);
    LineState(S);
    // FG.Pos is left alone, because a polyline neither uses nor moves the current position.
    PolyRecord(TMetaOp::Polyline, S, Points, Count);
  }

  void Polygon(const TDrawState& S, const TPoint* Points, Integer Count) override {
    if (Count <= 0) return;
    Clip(S);
    ShapeState(S);
    PolyRecord(TMetaOp::Polygon, S, Points, Count);
  }

  void Rectangle(const TDrawState& S, const TRect& R) override { Shape(TMetaOp::Rectangle, S, R, {}); }
  void Ellipse(const TDrawState& S, const TRect& R) override { Shape(TMetaOp::Ellipse, S, R, {}); }
  void RoundRect(const TDrawState& S, const TRect& R, Integer CornerW, Integer CornerH) override {
    Shape(TMetaOp::RoundRect, S, R, {CornerW, CornerH});
  }
  void Arc(const TDrawState& S, TArcKind Kind, const TRect& R, TPoint Start, TPoint End) override {
    Longint ox = S.Origin.X, oy = S.Origin.Y;
    // The two points are moved to device coordinates here, since Shape appends its extra values as
    // they are.
    std::vector<Longint> extra = {Start.X + ox, Start.Y + oy, End.X + ox, End.Y + oy};
    // An open arc has no inside, so it sets up only the pen; pies and chords also need the brush
    // and go through Shape.
    if (Kind == akArc) {
      Clip(S);
      LineState(S);
      TRect r = Offset(R, S);
      Emit(TMetaOp::Arc, {r.Left, r.Top, r.Right, r.Bottom, extra[0], extra[1], extra[2], extra[3]});
      Extend(r);
      return;
    }
    Shape(Kind == akPie ? TMetaOp::Pie : TMetaOp::Chord, S, R, extra, false);
  }

  void FillRect(const TDrawState& S, const TRect& R) override {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    Clip(S);
    Fill(S, Offset(R, S));
  }

  void FrameRect(const TDrawState& S, const TRect& R) override {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    Clip(S);
    TRect r = Offset(R, S);
    if (S.Brush->Style() == bsSolid && !S.Brush->Bitmap()) {
      // A one-pixel pen of the brush colour round an empty inside: one record, and readers agree
      // on where outlines go, less so on which edges a pen-less fill leaves out.
      TKey pen, hollow;
      // Same order as in UsePen: style, width, colour. Keys match only when their values line up,
      // so both places must keep it.
      pen.Args = {PS_SOLID, 1, ColorToRGB(S.Brush->Color())};
      hollow.Args = {BS_NULL, 0, 0};
      Use(TMetaOp::CreatePen, FG.Pen, FG.PenKey, std::move(pen));
      Use(TMetaOp::CreateBrush, FG.Brush, FG.BrushKey, std::move(hollow));
      SetRop2(R2_COPYPEN);
      Emit(TMetaOp::Rectangle, {r.Left, r.Top, r.Right, r.Bottom});
      Extend(r);
      return;
    }
    // Other brushes are laid as strips that do not overlap. For (0,0,10,5) these are rows 0 and 4
    // in full, then columns 0 and 9 over rows 1 to 3. The conditions drop strips that would
    // coincide in a frame one pixel wide or high.
    Fill(S, TRect{r.Left, r.Top, r.Right, r.Top + 1});
    if (r.Bottom - 1 > r.Top) Fill(S, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
    if (r.Bottom - 2 > r.Top) {
      Fill(S, TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
      if (r.Right - 1 > r.Left) Fill(S, TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
    }
  }

  void DrawFocusRect(const TDrawState& S, const TRect& R) override {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    Clip(S);
    TRect r = Offset(R, S);
    // Every other pixel of the frame inverted, as the raster device does it.
    auto inv = [&](Longint x, Longint y) {
      // Parity is taken from device coordinates, so drawing the same frame again hits the same
      // pixels and the second inversion removes it.
      if (((x + y) & 1) == 0) Emit(TMetaOp::PatBlt, {x, y, 1, 1, DSTINVERT});
    };
    for (Longint x = r.Left; x < r.Right; ++x) {
      inv(x, r.Top);
      if (r.Bottom - 1 > r.Top) inv(x, r.Bottom - 1);
    }
    // The corners were handled with the rows above. Inverting them again here would undo them, so
    // the columns leave out the first and last row.
    for (Longint y = r.Top + 1; y < r.Bottom - 1; ++y) {
      inv(r.Left, y);
      if (r.Right - 1 > r.Left) inv(r.Right - 1, y);
    }
    Extend(r);
  }

  void ExtTextOut(const TDrawState& S, Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                  const AnsiString& Text, const Integer* Dx) override {
    Clip(S);
    UseFont(*S.Font);
    TColor tc = ColorToRGB(S.Font->Color());
    if (tc != FG.TextColor) {
      Emit(TMetaOp::SetTextColor, {tc});
      FG.TextColor = tc;
    }
    // Without a rectangle, an opaque background is painted through the background mode, behind the
    // characters. With one, the ETO_OPAQUE flag in the record fills the rectangle and the mode
    // stays transparent.
    bool opaqueCell = (Options & ETO_OPAQUE) && !Rect;
    Longint opts = Rect ? Longint(Options & (ETO_OPAQUE | ETO_CLIPPED)) : 0;
    SetBkMode(opaqueCell ? OPAQUE : TRANSPARENT);
    if (opaqueCell || (opts & ETO_OPAQUE)) SetBkColor(ColorToRGB(S.Brush->Color()));
    TMetaRecord r;
    r.Op = TMetaOp::ExtTextOut;
    Longint x = X + S.Origin.X, y = Y + S.Origin.Y;
    TRect rc = Rect ? Offset(*Rect, S) : TRect{0, 0, 0, 0};
    r.Args = {x, y, opts, rc.Left, rc.Top, rc.Right, rc.Bottom};
    r.Text = Text;
    if (Dx) {
      // A caller's Dx must have one entry for each byte of Text.
      r.Dx.assign(Dx, Dx + Text.size());
    } else {
      // Without caller spacing the advances measured here are written, so a reader can place the
      // characters the same way even if its font measures differently.
      auto adv = CharAdvances(*S.Font, Text);
      r.Dx.assign(adv.begin(), adv.end());
    }
    FPic.Records.push_back(std::move(r));
    TSize ext = TextExtent(*S.Font, Text);
    // Escapement is in tenths of a degree, so multiples of 3600 are upright. Turned text can run
    // in any direction from its start: an 80 x 16 extent is counted as a square reaching 80 pixels
    // to each side of (x, y).
    if (S.Font->Escapement() % 3600 != 0) {
      Integer m = std::max(ext.cx, ext.cy);
      Extend(TRect{x - m, y - m, x + m, y + m});
    } else {
      Extend(TRect{x, y, x + ext.cx, y + ext.cy});
    }
    if (Rect && (opts & ETO_OPAQUE)) Extend(rc);
  }

  void StretchBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                  TCopyMode Rop) override {
    Clip(S);
    // Some raster operations combine the brush with the source and destination, so it has to be
    // selected before the blit.
    UseBrush(*S.Brush);
    Blit(S, Dest, BitmapToDib(Source, SrcRect), SrcRect, Rop);
  }

  void TransparentBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                      TColor Transparent) override {
    Clip(S);
    // Invert with the source, mask out the opaque pixels, invert again: the transparent pixels
    // come back as they were and the others take the source.
    TColor key = ColorToRGB(Transparent);
    TBitmap mask(std::max<Integer>(0, SrcRect.Right - SrcRect.Left), std::max<Integer>(0, SrcRect.Bottom - SrcRect.Top));
    for (Integer y = 0; y < mask.Height(); ++y)
      for (Integer x = 0; x < mask.Width(); ++x)
        mask.SetPixel(x, y, Source.GetPixel(SrcRect.Left + x, SrcRect.Top + y) == key ? clWhite : clBlack);
    auto src = BitmapToDib(Source, SrcRect);
    // With destination 0F and source 33 the first step gives 3C. A transparent pixel keeps 3C
    // under the white mask and returns to 0F after the last step; an opaque one becomes 0 under
    // the black mask and ends as 33.
    Blit(S, Dest, src, SrcRect, SRCINVERT);
    // SrcRect gives only the size here. The mask starts at its own corner, and Blit reads each
    // bitmap from (0, 0).
    Blit(S, Dest, BitmapToDib(mask, TRect{0, 0, mask.Width(), mask.Height()}), SrcRect, SRCAND);
    Blit(S, Dest, std::move(src), SrcRect, SRCINVERT);
  }

  // Closes the recording: the records and the extent of what was drawn (device pixels).
  TMetaPicture Finish(TRect& Drawn) {
    // Pairs the SaveDC of a clip that is still open, so the recording ends with its saves and
    // restores balanced.
    if (FClipped) Emit(TMetaOp::RestoreDC, {-1});
    FClipped = false;
    Drawn = FHasBounds ? FBounds : TRect{0, 0, 0, 0};
    FPic.UnitsPerInch = FPpi;
    // The picture is moved out, so this is the recorder's last call.
    return std::move(FPic);
  }

 private:
  // The values an object was created from. Use compares them with those of the selected object to
  // tell whether a new one is needed.
  struct TKey {
    std::vector<Longint> Args;
    AnsiString Face;
    std::vector<Byte> Dib;
    bool operator==(const TKey&) const = default;
  };
  // The state a player would have at this point of the recording. Colours and modes start at the
  // defaults of a fresh device context, so a record appears only for a different value; -1 means
  // no object has been selected yet.
  struct TGdi {
    Longint Pen = -1, Brush = -1, Font = -1;
    TKey PenKey, BrushKey, FontKey;
    TColor TextColor = clBlack, BkColor = clWhite;
    Longint BkMode = OPAQUE, Rop2 = R2_COPYPEN;
    TPoint Pos;
    bool PosKnown = false;
  };

  Integer FPpi;
  TMetaPicture FPic;
  TGdi FG;
  // FG as it was at the SaveDC record; meaningful only while FClipped is true.
  TGdi FSaved;
  bool FClipped = false;
  TRegion FClip;
  // Numbers of the objects created and not yet deleted.
  std::vector<Longint> FLive;
  bool FStretchModeSet = false;
  TRect FBounds{};
  bool FHasBounds = false;

  static TRect Offset(const TRect& R, const TDrawState& S) {
    return TRect{R.Left + S.Origin.X, R.Top + S.Origin.Y, R.Right + S.Origin.X, R.Bottom + S.Origin.Y};
  }
  void Emit(TMetaOp Op, std::vector<Longint> Args) {
    TMetaRecord r;
    r.Op = Op;
    r.Args = std::move(Args);
    FPic.Records.push_back(std::move(r));
  }
  void Extend(const TRect& R) {
    // The corners are put in order first, so a rectangle given right to left or bottom to top
    // still widens the bounds correctly.
    TRect r{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
            std::max(R.Top, R.Bottom)};
    if (!FHasBounds) {
      FBounds = r;
      FHasBounds = true;
      return;
    }
    FBounds.Left = std::min(FBounds.Left, r.Left), FBounds.Top = std::min(FBounds.Top, r.Top);
    FBounds.Right = std::max(FBounds.Right, r.Right), FBounds.Bottom = std::max(FBounds.Bottom, r.Bottom);
  }
  void ExtendPoints(std::initializer_list<TPoint> Pts, const TDrawState& S) {
    // The pen is centred on the point. Width 1 covers p to p + 1 and width 3 covers p - 1 to p +
    // 2; the right and bottom are exclusive.
    Integer w = std::max(1, S.Pen->Width());
    for (const auto& p : Pts) Extend(TRect{p.X - w / 2, p.Y - w / 2, p.X + (w + 1) / 2, p.Y + (w + 1) / 2});
  }

  // ---- objects ----
  Longint NewHandle() {
    // Takes the lowest number not in use, the way WMF players hand out object slots: with 0 and 2
    // live the next is 1.
    Longint h = 0;
    while (std::find(FLive.begin(), FLive.end(), h) != FLive.end()) ++h;
    FLive.push_back(h);
    return h;
  }
  bool InUse(Longint H) const {
    if (H == FG.Pen || H == FG.Brush || H == FG.Font) return true;
    // RestoreDC selects the saved objects again, so they must outlive the clip even when nothing
    // inside it uses them.
    return FClipped && (H == FSaved.Pen || H == FSaved.Brush || H == FSaved.Font);
  }
  // Objects neither selected nor needed by the saved state are deleted at once.
  void Collect() {
    for (size_t i = 0; i < FLive.size();) {
      if (InUse(FLive[i])) {
        ++i;
        continue;
      }
      TMetaRecord r;
      r.Op = TMetaOp::DeleteObject;
      r.Object = FLive[i];
      FPic.Records.push_back(std::move(r));
      // The next entry moves into position i, so the index does not advance here.
      FLive.erase(FLive.begin() + Longint(i));
    }
  }
  void Use(TMetaOp Create, Longint& Current, TKey& CurrentKey, TKey Key) {
    // An equal key means the selected object already serves, and no record is written.
    if (Current >= 0 && CurrentKey == Key) return;
    Longint h = NewHandle();
    TMetaRecord c;
    c.Op = Create;
    c.Object = h;
    c.Args = Key.Args;
    c.Text = Key.Face;
    c.Dib = Key.Dib;
    FPic.Records.push_back(std::move(c));
    TMetaRecord s;
    s.Op = TMetaOp::SelectObject;
    s.Object = h;
    FPic.Records.push_back(std::move(s));
    // Current must name the new object before Collect runs. The old one is then no longer
    // selected, and its delete record follows the select record that replaced it.
    Current = h;
    CurrentKey = std::move(Key);
    Collect();
  }
  void UsePen(const TPen& P) {
    TKey k;
    // The style's enum value goes into the record unchanged, so the order of TPenStyle is part of
    // the format.
    k.Args = {Longint(P.Style()), P.Width(), ColorToRGB(P.Color())};
    Use(TMetaOp::CreatePen, FG.Pen, FG.PenKey, std::move(k));
  }
  void UseNullPen() {
    TKey k;
    k.Args = {PS_NULL, 0, 0};
    Use(TMetaOp::CreatePen, FG.Pen, FG.PenKey, std::move(k));
  }
  void UseBrush(const TBrush& B) {
    TKey k;
    // A bitmap takes precedence over the brush style. At most its top left 8 x 8 pixels are stored
    // as the pattern.
    if (B.Bitmap() && !B.Bitmap()->Empty()) {
      k.Args = {BS_DIBPATTERN, 0, 0};
      k.Dib = BitmapToDib(*B.Bitmap(), TRect{0, 0, std::min(8, B.Bitmap()->Width()), std::min(8, B.Bitmap()->Height())});
    } else if (B.Style() == bsSolid) {
      k.Args = {BS_SOLID, ColorToRGB(B.Color()), 0};
    } else if (B.Style() == bsClear) {
      k.Args = {BS_NULL, 0, 0};
    } else {
      // The hatch number is the distance from bsHorizontal, which itself gives 0, so the hatched
      // styles must stay in the order of the record's hatch numbers.
      k.Args = {BS_HATCHED, ColorToRGB(B.Color()), Longint(B.Style()) - Longint(bsHorizontal)};
    }
    Use(TMetaOp::CreateBrush, FG.Brush, FG.BrushKey, std::move(k));
  }
  void UseFont(const TFont& F) {
    TKey k;
    TFontStyles s = F.Style();
    // The values follow the field order of LOGFONT. Width 0 leaves the width to the font's own
    // proportions, and the angle appears twice, as escapement and as orientation. Colour is not
    // part of the key; ExtTextOut records it separately.
    k.Args = {F.Height(),
              0,
              F.Escapement(),
              F.Escapement(),
              s.Contains(fsBold) ? 700 : 400,
              s.Contains(fsItalic),
              s.Contains(fsUnderline),
              s.Contains(fsStrikeOut),
              F.CharSet(),
              0,
              0,
              Longint(F.Quality()),
              F.Pitch() == fpFixed ? 1 : F.Pitch() == fpVariable ? 2 : 0};
    k.Face = F.Name();
    Use(TMetaOp::CreateFont, FG.Font, FG.FontKey, std::move(k));
  }

  // ---- modes ----
  void SetBkMode(Longint M) {
    if (FG.BkMode == M) return;
    Emit(TMetaOp::SetBkMode, {M});
    FG.BkMode = M;
  }
  void SetBkColor(TColor C) {
    if (FG.BkColor == C) return;
    Emit(TMetaOp::SetBkColor, {C});
    FG.BkColor = C;
  }
  void SetRop2(Longint R) {
    if (FG.Rop2 == R) return;
    Emit(TMetaOp::SetROP2, {R});
    FG.Rop2 = R;
  }
  // Gaps of styled one-pixel lines show the brush colour when the brush is solid.
  void LineState(const TDrawState& S) {
    UsePen(*S.Pen);
    SetRop2(kPenModeRop2[S.Pen->Mode()]);
    TPenStyle st = S.Pen->Style();
    // GDI draws styled pens wider than one pixel as solid lines, so only thin ones have gaps whose
    // background matters.
    if (st != psSolid && st != psClear && st != psInsideFrame && S.Pen->Width() <= 1) {
      bool solid = S.Brush->Style() == bsSolid && !S.Brush->Bitmap();
      SetBkMode(solid ? OPAQUE : TRANSPARENT);
      if (solid) SetBkColor(ColorToRGB(S.Brush->Color()));
    }
  }
  // Hatched brushes leave their background alone.
  void ShapeState(const TDrawState& S) {
    LineState(S);
    UseBrush(*S.Brush);
    // Comes after LineState, which leaves the background mode alone for solid pens; an opaque mode
    // left by earlier text would otherwise fill between the hatch lines.
    if (S.Brush->Style() != bsSolid && S.Brush->Style() != bsClear && !S.Brush->Bitmap()) SetBkMode(TRANSPARENT);
  }

  void Shape(TMetaOp Op, const TDrawState& S, const TRect& R, std::vector<Longint> Extra, bool Offs = true) {
    (void)Offs;
    Clip(S);
    ShapeState(S);
    TRect r = Offset(R, S);
    std::vector<Longint> a = {r.Left, r.Top, r.Right, r.Bottom};
    // Extra follows the rectangle unchanged. Positions in it must already include the origin,
    // while the corner sizes of RoundRect are lengths and need none.
    a.insert(a.end(), Extra.begin(), Extra.end());
    Emit(Op, std::move(a));
    Extend(r);
  }

  // A brush fill of a device rectangle: a rectangle without a pen, one pixel larger because
  // pen-less shapes leave out their right and bottom edges.
  void Fill(const TDrawState& S, const TRect& R) {
    UseNullPen();
    UseBrush(*S.Brush);
    // The raster mode set for the last pen also applies to the inside of shapes, so a fill has to
    // put plain copying back.
    SetRop2(R2_COPYPEN);
    if (S.Brush->Style() != bsSolid && S.Brush->Style() != bsClear && !S.Brush->Bitmap()) SetBkMode(TRANSPARENT);
    // R is already in device pixels. (0,0,10,5) is written as (0,0,11,6), while the bounds below
    // take R itself, so the extra row and column do not enlarge the picture.
    Emit(TMetaOp::Rectangle, {R.Left, R.Top, R.Right + 1, R.Bottom + 1});
    Extend(R);
  }

  void PolyRecord(TMetaOp Op, const TDrawState& S, const TPoint* Points, Integer Count) {
    TMetaRecord r;
    r.Op = Op;
    r.Points.reserve(size_t(Count));
    for (Integer i = 0; i < Count; ++i) r.Points.push_back(TPoint{Points[i].X + S.Origin.X, Points[i].Y + S.Origin.Y});
    // Each point counts with the pen's width around it, so thick outlines are inside the bounds.
    // Callers have already turned away a Count of zero or less.
    for (const auto& p : r.Points) ExtendPoints({p}, S);
    FPic.Records.push_back(std::move(r));
  }

  void Blit(const TDrawState& S, const TRect& Dest, std::vector<Byte> Dib, const TRect& SrcRect, TCopyMode Rop) {
    Longint w = std::max<Longint>(0, SrcRect.Right - SrcRect.Left), h = std::max<Longint>(0, SrcRect.Bottom - SrcRect.Top);
    // An empty source writes no record and leaves the bounds alone.
    if (w == 0 || h == 0) return;
    if (!FStretchModeSet) {
      Emit(TMetaOp::SetStretchBltMode, {COLORONCOLOR});
      FStretchModeSet = true;
    }
    TRect d = Offset(Dest, S);
    TMetaRecord r;
    r.Op = TMetaOp::StretchDIBits;
    // Destination position and size, then source position and size. The source starts at (0, 0)
    // because the bitmap was already cut to SrcRect.
    r.Args = {d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, 0, 0, w, h, Longint(Rop)};
    r.Dib = std::move(Dib);
    FPic.Records.push_back(std::move(r));
    Extend(d);
  }

  // ---- clipping: a saved state per clip, so leaving it restores everything ----
  void Clip(const TDrawState& S) {
    const TRegion* want = S.Clip;
    // Nothing to do when no clip is wanted or set, or when the wanted region equals the one in
    // force. Regions are compared by value, so a different object of the same shape costs no
    // records.
    if ((!want && !FClipped) || (want && FClipped && *want == FClip)) return;
    // Clip records can only narrow the area, so a changed clip is reached by going back to the
    // unclipped state first.
    if (FClipped) {
      Emit(TMetaOp::RestoreDC, {-1});
      // Must go with the RestoreDC record: a player gets its old objects, colours and position
      // back, and FG has to say the same. Collect then deletes what was created only for the clip.
      FG = FSaved;
      FClipped = false;
      Collect();
    }
    if (!want) return;
    Emit(TMetaOp::SaveDC, {});
    FSaved = FG;
    FClipped = true;
    FClip = *want;
    TRect b = want->Bounds();
    // The region is written as its bounds minus the gaps. An L shape filling (0,0,20,20) except
    // (10,10,20,20) becomes one intersect record and one exclude record. The origin is not added,
    // as the region is already in device pixels.
    Emit(TMetaOp::IntersectClipRect, {b.Left, b.Top, b.Right, b.Bottom});
    TRegion holes(b);
    for (const auto& r : want->Rects()) holes.Subtract(r);
    for (const auto& r : holes.Rects()) Emit(TMetaOp::ExcludeClipRect, {r.Left, r.Top, r.Right, r.Bottom});
  }
};

// ---------------------------------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, TCanvas* ReferenceDevice) : FMetafile(AMetafile) {
  Integer ppi = 96;
  // The resolution comes from the reference device when it has one, and is 96 when there is none
  // or it reports zero or less.
  if (ReferenceDevice && ReferenceDevice->Device()) ppi = ReferenceDevice->Device()->PixelsPerInch();
  if (ppi <= 0) ppi = 96;
  FRecorder = std::make_unique<TMetafileRecorder>(ppi);
  SetDevice(FRecorder.get());
}

// The metafile receives the recording only here, so it must outlive the canvas and shows the new
// drawing only once the canvas is destroyed.
TMetafileCanvas::~TMetafileCanvas() {
  // The base canvas lets go of the recorder before Finish empties it.
  SetDevice(static_cast<TCanvasDevice*>(nullptr));
  TRect drawn;
  TMetaPicture pic = FRecorder->Finish(drawn);
  if (!FMetafile) return;
  Integer ppi = pic.UnitsPerInch;
  // A size given beforehand is the frame; otherwise the picture runs to what was drawn.
  Integer w = FMetafile->MMWidth() > 0 ? mmToPixels(FMetafile->MMWidth(), ppi) : std::max<Longint>(0, drawn.Right);
  // Each direction is decided by itself. With no height given and drawing down to row 120 at 96
  // per inch, h is 120 and MMHeight becomes 3175.
  Integer h = FMetafile->MMHeight() > 0 ? mmToPixels(FMetafile->MMHeight(), ppi) : std::max<Longint>(0, drawn.Bottom);
  // The frame starts at (0, 0), so drawing at negative coordinates lies outside it.
  pic.Frame = TRect{0, 0, w, h};
  // A given size is kept as it is, since a trip through pixels would change it: 1000 would come
  // back as 1005.
  pic.MMWidth = FMetafile->MMWidth() > 0 ? FMetafile->MMWidth() : pixelsToMM(w, ppi);
  pic.MMHeight = FMetafile->MMHeight() > 0 ? FMetafile->MMHeight() : pixelsToMM(h, ppi);
  FMetafile->adoptRecording(std::move(pic));
}

// ---------------------------------------------------------------------------------------------

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    // Copies the picture by value, so the two metafiles can change independently afterwards.
    FPicture = m->FPicture;
    FHasPicture = m->FHasPicture;
    FMMWidth = m->FMMWidth;
    FMMHeight = m->FMMHeight;
    FInch = m->FInch;
    FEnhanced = m->FEnhanced;
    Changed();
    // Comes after Changed, the order both load methods keep as well. With the source bytes copied,
    // the copy also saves the file as it was read.
    if (const std::vector<Byte>* src = m->SourceBytes()) KeepSource(*src);
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::Clear() {
  FPicture = TMetaPicture{};
  FHasPicture = false;
  // Zero sizes let the next TMetafileCanvas take the size from what is drawn. FEnhanced keeps its
  // value.
  FMMWidth = FMMHeight = 0;
  FInch = 0;
  Changed();
}

// Pixel sizes are taken at 96 per inch whatever resolution the picture was recorded at.
// SetWidth(100) stores 2646, which reads back as 100.
Integer TMetafile::Width() const { return mmToPixels(FMMWidth, 96); }
Integer TMetafile::Height() const { return mmToPixels(FMMHeight, 96); }
void TMetafile::SetWidth(Integer Value) { SetMMWidth(pixelsToMM(Value, 96)); }
void TMetafile::SetHeight(Integer Value) { SetMMHeight(pixelsToMM(Value, 96)); }

void TMetafile::SetMMWidth(Integer Value) {
  // Negative sizes become 0, which TMetafileCanvas reads as no size given.
  Value = std::max(0, Value);
  if (Value == FMMWidth) return;
  FMMWidth = Value;
  Changed();
}

void TMetafile::SetMMHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMMHeight) return;
  FMMHeight = Value;
  Changed();
}

void TMetafile::SetInch(Integer Value) {
  // Limited to what the 16-bit units-per-inch field of a placeable header can hold.
  Value = std::clamp(Value, 0, 65535);
  if (Value == FInch) return;
  FInch = Value;
  Changed();
}

void TMetafile::SetEnhanced(bool Value) {
  if (Value == FEnhanced) return;
  FEnhanced = Value;
  Changed();
}

void TMetafile::adoptRecording(TMetaPicture&& Pic) {
  // The sizes are taken before Pic is moved from.
  FMMWidth = Pic.MMWidth;
  FMMHeight = Pic.MMHeight;
  FPicture = std::move(Pic);
  FHasPicture = true;
  Changed();
}

void TMetafile::LoadFromMemory(const void* Data, size_t Size) {
  const Byte* d = static_cast<const Byte*>(Data);
  TMetaForm form = DetectMetafile(d, Size);
  // Parsed into a local first, so data that raises here leaves the metafile as it was.
  TMetaPicture pic = ReadMetafile(d, Size);
  FEnhanced = form == TMetaForm::Enhanced;
  // Only a placeable header states units per inch; the other forms store 0.
  FInch = form == TMetaForm::Placeable ? pic.Inch : 0;
  adoptRecording(std::move(pic));
  KeepSource(std::vector<Byte>(d, d + Size));
}

void TMetafile::LoadFromStream(TStream* Stream) {
  Int64 start = Stream->Position();
  Int64 avail = Stream->Size() - start;
  if (avail <= 0) throw EInvalidGraphic("Invalid metafile: the data is empty");
  // Besides bounding the buffer, the limit of 1 GiB keeps avail within the 32-bit count passed to
  // ReadBuffer.
  if (avail > Int64(1) << 30) throw EInvalidGraphic("Invalid metafile: the data is too large");
  std::vector<Byte> buf(static_cast<size_t>(avail));
  Stream->ReadBuffer(buf.data(), Longint(avail));
  size_t used = 0;
  TMetaForm form = DetectMetafile(buf.data(), buf.size());
  TMetaPicture pic;
  try {
    pic = ReadMetafile(buf.data(), buf.size(), &used);
  } catch (...) {
    // A failed parse puts the stream back where it started, so the caller can try another format.
    Stream->SetPosition(start);
    throw;
  }
  // The whole rest of the stream was read, but the metafile may end sooner. Starting at 100 with
  // 300 bytes used, the stream is left at 400, ready for whatever follows.
  Stream->SetPosition(start + Int64(used));
  FEnhanced = form == TMetaForm::Enhanced;
  FInch = form == TMetaForm::Placeable ? pic.Inch : 0;
  adoptRecording(std::move(pic));
  // Saved again as read: our writer's records are equivalent, the reader's file is the original.
  buf.resize(std::min(used, buf.size()));
  KeepSource(std::move(buf));
}

std::vector<Byte> TMetafile::SaveToBytes() const {
  // FInch matters only to the WMF writer; the enhanced form is written without it.
  return FEnhanced ? WriteEmf(FPicture, FMMWidth, FMMHeight) : WriteWmf(FPicture, FMMWidth, FMMHeight, FInch);
}

void TMetafile::SaveToStream(TStream* Stream) {
  // Bytes kept from loading are written in place of newly built ones, so an unchanged file is
  // saved byte for byte.
  if (const std::vector<Byte>* src = SourceBytes()) {
    if (!src->empty()) Stream->WriteBuffer(src->data(), Longint(src->size()));
    return;
  }
  auto bytes = SaveToBytes();
  Stream->WriteBuffer(bytes.data(), Longint(bytes.size()));
}

void TMetafile::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (!FHasPicture || !Canvas) return;
  PlayMetaPicture(FPicture, Canvas, Rect);
}

TMetafile* TPicture::Metafile() {
  if (auto* m = dynamic_cast<TMetafile*>(FGraphic.get())) return m;
  // Not a plain getter: when the picture holds another kind of graphic or none, a new empty
  // metafile takes its place.
  adopt(std::make_unique<TMetafile>());
  return static_cast<TMetafile*>(FGraphic.get());
}

void TPicture::SetMetafile(TMetafile* Value) { SetGraphic(Value); }

}  // namespace vcl
