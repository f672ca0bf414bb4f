// Playing metafile records onto a canvas: the device-context state the records build up (objects,
// colours, modes, clipping) is kept here and turned into the canvas's pen, brush and font for
// every drawing call, with the picture's frame mapped onto the target rectangle.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/graphics/MetafileBytes.h"

namespace vcl::detail {

namespace {

// Indexed directly by the ROP2 code. Codes run from 1 to 16, so entry 0 is filler, and UsePen
// checks the range before it indexes. The order must stay as it is: R2_COPYPEN is 13, and entry 13
// is pmCopy.
const TPenMode kRop2[17] = {pmCopy,  pmBlack, pmNotMerge,    pmMaskNotPen,  pmNotCopy, pmMaskPenNot,
                            pmNot,   pmXor,   pmNotMask,     pmMask,        pmNotXor,  pmNop,
                            pmMergeNotPen, pmCopy, pmMergePenNot, pmMerge, pmWhite};

// The meaning of A depends on K. A pen holds style, width and colour; a brush holds style, colour
// and hatch; a font holds its 13 values in LOGFONT order, with the face name kept apart in Face.
struct TObj {
  enum Kind { None, Pen, Brush, Font } K = None;
  std::vector<Longint> A;
  AnsiString Face;
  // Shared because a TObj is copied on every select and every SaveDC. The bitmap lives until the
  // last copy goes, so deleting the object's handle does not take the pattern from a selected
  // brush.
  std::shared_ptr<TBitmap> Pattern;
};

// The values here stay in the picture's own units and are mapped only when something is drawn.
// Clip is the exception: the live clipping is held by the canvas, and this field is refreshed from
// it when SaveDC pushes a copy.
struct TDC {
  TObj Pen, Brush, Font;
  TColor TextColor = clBlack;
  TColor BkColor = clWhite;
  Longint BkMode = OPAQUE;
  Longint Rop2 = R2_COPYPEN;
  Longint Align = 0;
  TPoint Pos;
  TCanvasState Clip;
};

// Id must not be negative, since values up to 4 index the grey table. Numbers without a case, such
// as 9 and 15, return an object of kind None, which Select ignores.
TObj stockObject(Longint Id) {
  TObj o;
  static const Longint grey[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (Id <= 4) {
    o.K = TObj::Brush;
    o.A = {BS_SOLID, grey[Id], 0};
  } else if (Id == 5) {
    o.K = TObj::Brush;
    o.A = {BS_NULL, 0, 0};
  } else if (Id == 6 || Id == 7 || Id == 8) {
    o.K = TObj::Pen;
    o.A = {Id == 8 ? PS_NULL : PS_SOLID, 0, Id == 6 ? 0xFFFFFF : 0};
  } else if (Id >= 10 && Id <= 17 && Id != 15) {
    o.K = TObj::Font;
    o.A = {-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0};
    o.Face = "MS Sans Serif";
  }
  return o;
}

class TPlayer {
 public:
  TPlayer(const TMetaPicture& Pic, TCanvas* C, const TRect& Dest) : FPic(Pic), FC(C) {
    TRect from = Pic.Frame;
    // An empty frame is widened to one unit, so the mapping has a nonzero extent to work from.
    if (from.Right == from.Left) from.Right = from.Left + 1;
    if (from.Bottom == from.Top) from.Bottom = from.Top + 1;
    FMap = TPlaneMap::Between(from, Dest);
    // Dest may arrive with its edges swapped, and FMap gets it that way. The sorted copy is for
    // the clamping in X and Y, where std::clamp requires the low bound not to exceed the high one.
    FDest = TRect{std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::max(Dest.Left, Dest.Right),
                  std::max(Dest.Top, Dest.Bottom)};
    FDC.Pen = stockObject(7);
    FDC.Brush = stockObject(0);
    FDC.Font = stockObject(13);
  }

  void Run() {
    // The canvas leaves playing as it entered.
    TPen pen;
    TBrush brush;
    TFont font;
    pen.Assign(FC->Pen());
    brush.Assign(FC->Brush());
    font.Assign(FC->Font());
    TCopyMode mode = FC->CopyMode();
    TCanvasState st = FC->SaveState();
    TPoint penPos = FC->PenPos();
    FDC.Clip = st;
    // Restoring in a destructor also covers an exception thrown while a record plays. The struct
    // refers to the locals above it, so it must be declared after them in order to be destroyed
    // first.
    struct Restore {
      TPlayer* P;
      TPen& Pen;
      TBrush& Brush;
      TFont& Font;
      TCopyMode Mode;
      TCanvasState& St;
      TPoint PenPos;
      ~Restore() {
        P->FC->Pen()->Assign(&Pen);
        P->FC->Brush()->Assign(&Brush);
        P->FC->Font()->Assign(&Font);
        P->FC->SetCopyMode(Mode);
        P->FC->RestoreState(St);
        P->FC->MoveTo(PenPos.X, PenPos.Y);
      }
    } restore{this, pen, brush, font, mode, st, penPos};
    for (const auto& r : FPic.Records) Play(r);
  }

 private:
  const TMetaPicture& FPic;
  TCanvas* FC;
  TPlaneMap FMap;
  TDC FDC;
  std::vector<TDC> FSaved;
  std::map<Longint, TObj> FObjects;

  // Points far outside the target draw nothing visible but would cost the raster device rows of
  // millions of pixels; they are held within a margin round the target.
  Longint X(Int64 V) const {
    return Longint(std::clamp<Int64>(FMap.X.Pos(V), Int64(FDest.Left) - kMargin, Int64(FDest.Right) + kMargin));
  }
  Longint Y(Int64 V) const {
    return Longint(std::clamp<Int64>(FMap.Y.Pos(V), Int64(FDest.Top) - kMargin, Int64(FDest.Bottom) + kMargin));
  }
  static constexpr Int64 kMargin = 16384;
  TRect FDest;
  // Arguments a record does not carry read as 0, so a short record never reads past its end.
  Longint A(const TMetaRecord& R, size_t I) const { return I < R.Args.size() ? R.Args[I] : 0; }

  void UsePen() {
    const auto& a = FDC.Pen.A;
    TPen* p = FC->Pen();
    Longint style = a.size() > 0 ? a[0] : PS_SOLID;
    // Styles 0 to 6 are cast straight to TPenStyle, which ties the order of that enum to the PS_
    // numbers.
    p->SetStyle(style >= 0 && style <= 6 ? TPenStyle(style) : psSolid);
    p->SetWidth(Integer(std::clamp<Int64>(FMap.X.Mag(a.size() > 1 ? std::abs(a[1]) : 0), 0, 1000)));
    p->SetColor(a.size() > 2 ? (a[2] & 0x00FFFFFF) : clBlack);
    p->SetMode(FDC.Rop2 >= 1 && FDC.Rop2 <= 16 ? kRop2[FDC.Rop2] : pmCopy);
  }
  void UseBrush() {
    const auto& a = FDC.Brush.A;
    TBrush* b = FC->Brush();
    Longint style = a.size() > 0 ? a[0] : BS_SOLID;
    // Drops a pattern left by an earlier brush before the new style is chosen.
    b->SetBitmap(nullptr);
    b->SetColor(a.size() > 1 ? (a[1] & 0x00FFFFFF) : clWhite);
    if (style == BS_NULL) {
      b->SetStyle(bsClear);
    } else if (style == BS_HATCHED) {
      Longint h = a.size() > 2 ? a[2] : 0;
      b->SetStyle(h >= 0 && h <= 5 ? TBrushStyle(bsHorizontal + h) : bsSolid);
    } else if ((style == BS_DIBPATTERN || style == BS_DIBPATTERNPT) && FDC.Brush.Pattern) {
      b->SetStyle(bsSolid);
      b->SetBitmap(FDC.Brush.Pattern.get());
    } else {
      b->SetStyle(bsSolid);
    }
  }
  void UseFont() {
    const auto& a = FDC.Font.A;
    auto at = [&](size_t i) { return i < a.size() ? a[i] : 0; };
    TFont* f = FC->Font();
    f->SetName(FDC.Font.Face.empty() ? AnsiString("MS Sans Serif") : FDC.Font.Face);
    Int64 h = FMap.Y.Mag(at(0));
    // Tested after mapping, so the default height serves both a font that asked for 0 and one that
    // was scaled down to nothing.
    f->SetHeight(h == 0 ? -13 : Integer(std::clamp<Int64>(h, -2000, 2000)));
    TFontStyles s;
    // Weights run on a scale where 400 is normal and 700 is bold; 600 and above count as bold
    // here.
    if (at(4) >= 600) s << fsBold;
    if (at(5)) s << fsItalic;
    if (at(6)) s << fsUnderline;
    if (at(7)) s << fsStrikeOut;
    f->SetStyle(s);
    f->SetEscapement(at(2));
    f->SetCharSet(TFontCharset(at(8)));
    f->SetQuality(at(11) >= 0 && at(11) <= 4 ? TFontQuality(at(11)) : fqDefault);
    // The low two bits carry the pitch and the higher ones the font family: 34 & 3 is 2, a
    // variable pitch font.
    Longint pitch = at(12) & 3;
    f->SetPitch(pitch == 1 ? fpFixed : pitch == 2 ? fpVariable : fpDefault);
    f->SetColor(FDC.TextColor);
  }
  // A shape without a pen covers its box less the right and bottom edge; that is the part which
  // scales, so a scaled brush fill keeps its size.
  TRect ShapeBox(const TMetaRecord& R) const {
    Longint l = std::min(A(R, 0), A(R, 2)), t = std::min(A(R, 1), A(R, 3));
    Longint r = std::max(A(R, 0), A(R, 2)), b = std::max(A(R, 1), A(R, 3));
    Longint style = FDC.Pen.A.empty() ? PS_SOLID : FDC.Pen.A[0];
    if (style != PS_NULL) return TRect{X(l), Y(t), X(r), Y(b)};
    // At scale 2 from origin 0, a box from 0 to 10 becomes 0 to 19. Without its last edge that
    // fills 18 pixels, which is the 9 units the unscaled shape would cover, times 2.
    return TRect{X(l), Y(t), X(r - 1) + 1, Y(b - 1) + 1};
  }
  void UseShape() {
    UsePen();
    UseBrush();
  }

  // Looks in the picture's own objects first and then among the stock ones. The selected object is
  // a copy, so a later DeleteObject leaves it in use. An unknown handle, or one made by
  // CreateOther, changes nothing.
  void Select(Longint H) {
    TObj o;
    if (auto it = FObjects.find(H); it != FObjects.end())
      o = it->second;
    else if (H & kStockObject)
      o = stockObject(H & 0x7FFFFFFF);
    switch (o.K) {
      case TObj::Pen: FDC.Pen = o; break;
      case TObj::Brush: FDC.Brush = o; break;
      case TObj::Font: FDC.Font = o; break;
      case TObj::None: break;
    }
  }

  void Text(const TMetaRecord& R) {
    // The font must be set before anything is measured, because the width, ascent and height below
    // come from the canvas's current font.
    UseFont();
    Longint opts = A(R, 2);
    TRect rc{X(A(R, 3)), Y(A(R, 4)), X(A(R, 5)), Y(A(R, 6))};
    std::vector<Integer> dx;
    for (Longint d : R.Dx) dx.push_back(Integer(std::clamp<Int64>(FMap.X.Len(d), -100000, 100000)));
    // Spacing is used only when there is an entry for each element of the text; a shorter list
    // would be read past its end.
    bool useDx = !R.Dx.empty() && R.Dx.size() >= R.Text.size();
    Longint x = X(A(R, 0)), y = Y(A(R, 1));
    if (FDC.Align & TA_UPDATECP) x = X(FDC.Pos.X), y = Y(FDC.Pos.Y);
    Int64 width = 0;
    if (useDx)
      for (size_t i = 0; i < R.Text.size(); ++i) width += dx[i];
    else
      width = FC->TextWidth(R.Text);
    // TA_CENTER is 6 and contains the bit of TA_RIGHT, 2, so the whole mask has to be compared,
    // and before TA_RIGHT is tried. TA_BASELINE (24) and TA_BOTTOM (8) below are related in the
    // same way.
    if ((FDC.Align & TA_CENTER) == TA_CENTER)
      x -= Longint(width / 2);
    else if (FDC.Align & TA_RIGHT)
      x -= Longint(width);
    if ((FDC.Align & TA_BASELINE) == TA_BASELINE)
      y -= FC->TextMetrics().tmAscent;
    else if (FDC.Align & TA_BOTTOM)
      y -= FC->TextHeight(R.Text);
    TBrush* b = FC->Brush();
    b->SetBitmap(nullptr);
    b->SetColor(FDC.BkColor);
    b->SetStyle(bsSolid);
    if (opts & ETO_OPAQUE) FC->FillRect(rc);
    // Keeps the ETO_CLIPPED rectangle to this one call; without the restore it would clip the
    // records that follow.
    TCanvasState before = FC->SaveState();
    if (opts & ETO_CLIPPED) FC->IntersectClipRect(rc);
    FC->ExtTextOut(x, y, FDC.BkMode == OPAQUE ? ETO_OPAQUE : 0, nullptr, R.Text, useDx ? dx.data() : nullptr);
    FC->RestoreState(before);
    // The width is in canvas pixels but Pos is in picture units, so it is divided by the scale:
    // 100 pixels at scale 2 advance Pos by 50. A zero scale is replaced by 1 to avoid the
    // division.
    if (FDC.Align & TA_UPDATECP) FDC.Pos.X += Longint(width / (FMap.X.Scale != 0 ? FMap.X.Scale : 1));
  }

  void Blit(const TMetaRecord& R) {
    TBitmap bmp;
    try {
      DibToBitmap(R.Dib, bmp);
    } catch (const EInvalidGraphic&) {
      return;  // a damaged bitmap draws nothing
    }
    Int64 x0 = A(R, 0), y0 = A(R, 1);
    TRect dest{X(x0), Y(y0), X(x0 + A(R, 2)), Y(y0 + A(R, 3))};
    TRect src{A(R, 4), A(R, 5), ClampedLongint(Int64(A(R, 4)) + A(R, 6)), ClampedLongint(Int64(A(R, 5)) + A(R, 7))};
    // Raster operations can combine the brush with the bitmap, so the selected brush has to be on
    // the canvas first.
    UseBrush();
    FC->StretchBitmap(dest, bmp, src, A(R, 8));
  }

  // Records depend on the state left by earlier ones, so they must be played in order. State
  // records mostly change FDC alone, while clipping goes straight to the canvas.
  void Play(const TMetaRecord& R) {
    switch (R.Op) {
      case TMetaOp::CreatePen:
      case TMetaOp::CreateBrush:
      case TMetaOp::CreateFont:
      case TMetaOp::CreateOther: {
        TObj o;
        o.K = R.Op == TMetaOp::CreatePen ? TObj::Pen
              : R.Op == TMetaOp::CreateBrush ? TObj::Brush
              : R.Op == TMetaOp::CreateFont ? TObj::Font
                                            : TObj::None;
        o.A = R.Args;
        o.Face = R.Text;
        if (!R.Dib.empty()) {
          auto bmp = std::make_shared<TBitmap>();
          try {
            DibToBitmap(R.Dib, *bmp);
            o.Pattern = bmp;
          } catch (const EInvalidGraphic&) {
          }
        }
        // A handle that is used again replaces the object stored under it.
        FObjects[R.Object] = std::move(o);
        break;
      }
      case TMetaOp::SelectObject: Select(R.Object); break;
      case TMetaOp::DeleteObject: FObjects.erase(R.Object); break;
      case TMetaOp::SetTextColor: FDC.TextColor = A(R, 0) & 0x00FFFFFF; break;
      case TMetaOp::SetBkColor: FDC.BkColor = A(R, 0) & 0x00FFFFFF; break;
      case TMetaOp::SetBkMode: FDC.BkMode = A(R, 0); break;
      case TMetaOp::SetROP2: FDC.Rop2 = A(R, 0); break;
      case TMetaOp::SetTextAlign: FDC.Align = A(R, 0); break;
      case TMetaOp::SetPolyFillMode:
      case TMetaOp::SetStretchBltMode:
        break;
      case TMetaOp::SaveDC:
        // Clip records change only the canvas, so its state is fetched just before the copy is
        // pushed.
        FDC.Clip = FC->SaveState();
        FSaved.push_back(FDC);
        break;
      case TMetaOp::RestoreDC: {
        // A result not below the stack size means there is no such level, and the record is
        // ignored. With three levels saved and target 1, entry 1 becomes current and entries 1 and
        // 2 are dropped.
        if (size_t target = RestoreLevel(A(R, 0), FSaved.size()); target < FSaved.size()) {
          FDC = FSaved[target];
          FSaved.resize(target);
          FC->RestoreState(FDC.Clip);
        }
        break;
      }
      case TMetaOp::IntersectClipRect:
        FC->IntersectClipRect(TRect{X(A(R, 0)), Y(A(R, 1)), X(A(R, 2)), Y(A(R, 3))});
        break;
      case TMetaOp::ExcludeClipRect:
        FC->ExcludeClipRect(TRect{X(A(R, 0)), Y(A(R, 1)), X(A(R, 2)), Y(A(R, 3))});
        break;
      // Only remembered here; LineTo positions the canvas itself from the unrounded picture point.
      case TMetaOp::MoveTo: FDC.Pos = TPoint{A(R, 0), A(R, 1)}; break;
      case TMetaOp::LineTo:
        UsePen();
        // The brush supplies what shows in the gaps of a dashed pen: the background colour in
        // opaque mode, nothing otherwise.
        FC->Brush()->SetColor(FDC.BkColor);
        FC->Brush()->SetStyle(FDC.BkMode == OPAQUE ? bsSolid : bsClear);
        FC->MoveTo(X(FDC.Pos.X), Y(FDC.Pos.Y));
        FDC.Pos = TPoint{A(R, 0), A(R, 1)};
        FC->LineTo(X(FDC.Pos.X), Y(FDC.Pos.Y));
        break;
      case TMetaOp::Rectangle:
      case TMetaOp::Ellipse:
      case TMetaOp::RoundRect: {
        UseShape();
        TRect b = ShapeBox(R);
        if (R.Op == TMetaOp::Rectangle)
          FC->Rectangle(b);
        else if (R.Op == TMetaOp::Ellipse)
          FC->Ellipse(b);
        else
          FC->RoundRect(b.Left, b.Top, b.Right, b.Bottom, Integer(FMap.X.Len(A(R, 4))), Integer(FMap.Y.Len(A(R, 5))));
        break;
      }
      case TMetaOp::Arc:
      case TMetaOp::Pie:
      case TMetaOp::Chord: {
        UseShape();
        Longint v[8];
        // Even arguments are horizontal and odd ones vertical: two corners of the bounding box,
        // then the two points that set where the curve starts and ends.
        for (int i = 0; i < 8; ++i) v[i] = (i % 2) ? Y(A(R, size_t(i))) : X(A(R, size_t(i)));
        if (R.Op == TMetaOp::Arc)
          FC->Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else if (R.Op == TMetaOp::Pie)
          FC->Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        else
          FC->Chord(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      }
      case TMetaOp::Polygon:
      case TMetaOp::Polyline: {
        std::vector<TPoint> pts;
        pts.reserve(R.Points.size());
        for (const auto& p : R.Points) pts.push_back(TPoint{X(p.X), Y(p.Y)});
        UseShape();
        if (R.Op == TMetaOp::Polygon)
          FC->Polygon(pts);
        else
          FC->Polyline(pts);
        break;
      }
      case TMetaOp::SetPixel: {
        Longint x0 = X(A(R, 0)), y0 = Y(A(R, 1)), x1 = X(Int64(A(R, 0)) + 1), y1 = Y(Int64(A(R, 1)) + 1);
        TColor c = A(R, 2) & 0x00FFFFFF;
        // When the picture is enlarged, one of its pixels becomes a block: at scale 3 it fills 3
        // by 3. When it is shrunk, both differences can be 0, and one pixel is still set.
        if (x1 - x0 <= 1 && y1 - y0 <= 1) {
          FC->SetPixels(x0, y0, c);
        } else {
          FC->Brush()->SetBitmap(nullptr);
          FC->Brush()->SetColor(c);
          FC->Brush()->SetStyle(bsSolid);
          FC->FillRect(TRect{x0, y0, x1, y1});
        }
        break;
      }
      case TMetaOp::ExtTextOut: Text(R); break;
      case TMetaOp::StretchDIBits: Blit(R); break;
      case TMetaOp::PatBlt: {
        Int64 x0 = A(R, 0), y0 = A(R, 1);
        TRect dest{X(x0), Y(y0), X(x0 + A(R, 2)), Y(y0 + A(R, 3))};
        UseBrush();
        if (A(R, 4) == PATCOPY) {
          FC->FillRect(dest);
        } else {
          // StretchBitmap needs a source, so a 1 by 1 bitmap stands in for operations that work on
          // the brush and the target.
          TBitmap one(1, 1);
          FC->StretchBitmap(dest, one, TRect{0, 0, 1, 1}, A(R, 4));
        }
        break;
      }
    }
  }
};

}  // namespace

// Draws nothing without a canvas. The player keeps references to the picture and the canvas, so
// both must last until Run returns.
void PlayMetaPicture(const TMetaPicture& Pic, TCanvas* Canvas, const TRect& Dest) {
  if (!Canvas) return;
  TPlayer p(Pic, Canvas, Dest);
  p.Run();
}

}  // namespace vcl::detail
