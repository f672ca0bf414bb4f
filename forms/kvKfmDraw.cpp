// Drawing a document onto a canvas, scaled to a target rectangle, and measuring texts and fields
// with the same font engine.
#include <cfenv>
#include <cmath>

#include "forms/kvKfm.h"
#include "platform/system/FloatCodec.h"

namespace kvKfm {

namespace {

// The quotients are kept with the 40-bit significand of the old six-byte real and multiplied in
// extended precision, so products land on the same side of an integer as they always did.
long double quotient(Longint Extent, Word Page) {
  if (Page == 0) return 1.0L;
  long double q = static_cast<long double>(Extent) / static_cast<long double>(Page);
  return vcl::Real48ToExtended(vcl::ExtendedToReal48(q));
}

// Truncation toward zero that leaves the x87 rounding mode alone: switching the mode for every
// coordinate stalls the floating-point unit, and a page has tens of thousands of them. Adding
// 2^63 rounds the magnitude to the nearest integer (the sum has no fraction bits left); a sum
// that rounded up steps back by one.
long double truncExtended(long double V) {
  constexpr long double big = 9223372036854775808.0L;
  const long double a = V < 0 ? -V : V;
  if (!(a < big) || V == 0) return V;  // already integral (zeros keep their sign), or not a number
  long double r = (a + big) - big;
  if (r > a) r -= 1.0L;
  return V < 0 ? -r : r;
}

// Coordinates of absurd scales saturate instead of wrapping. The integral value passes through
// a double, which holds it exactly and converts without a mode switch either.
Longint clamp32(long double V) {
  constexpr long double lo = -2147483647.0L, hi = 2147483647.0L;
  const long double t = truncExtended(V);
  return static_cast<Longint>(static_cast<double>(t < lo ? lo : t > hi ? hi : t));
}


// Line and page style codes; false leaves the pen as it is.
bool penStyleOf(Byte Code, vcl::TPenStyle& Style) {
  switch (Code) {
    case 0: Style = vcl::psSolid; return true;
    case 1: Style = vcl::psDash; return true;
    case 2: Style = vcl::psDot; return true;
    case 5: Style = vcl::psClear; return true;
    default: return false;
  }
}

void applyPenStyle(TCanvas* Canvas, Byte Code) {
  vcl::TPenStyle s;
  if (penStyleOf(Code, s)) Canvas->Pen()->SetStyle(s);
}

void applyBrushStyle(TCanvas* Canvas, Byte Fill) {
  switch (Fill) {
    case fsClear: Canvas->Brush()->SetStyle(vcl::bsClear); break;
    case fsSolid: Canvas->Brush()->SetStyle(vcl::bsSolid); break;
    case fsDiagonal: Canvas->Brush()->SetStyle(vcl::bsFDiagonal); break;
    case fsHash: Canvas->Brush()->SetStyle(vcl::bsDiagCross); break;
    default: break;
  }
}

vcl::TFontStyles fontStylesOf(Byte Bits) {
  vcl::TFontStyles s;
  if (Bits & fbBold) s << vcl::fsBold;
  if (Bits & fbItalic) s << vcl::fsItalic;
  if (Bits & fbUnderline) s << vcl::fsUnderline;
  if (Bits & fbStrikeOut) s << vcl::fsStrikeOut;
  return s;
}

}  // namespace

Longint ScaledTrunc(long double V) { return clamp32(V); }

Longint ScaledRound(long double V) {
  long double f = truncExtended(V);
  if (f > V) f -= 1.0L;
  long double d = V - f;
  if (d > 0.5L || (d == 0.5L && truncExtended(f * 0.5L) * 2.0L != f)) f += 1.0L;
  return clamp32(f);
}

TKFMScale PageScale(const TRect& R, Word PageWidth, Word PageHeight) {
  return {quotient(R.Right - R.Left, PageWidth), quotient(R.Bottom - R.Top, PageHeight)};
}

void TKFM::MakeRect(TRect& R) const { R = vcl::Rect(0, 0, Header.PageWidth(), Header.PageHeight()); }

void TKFM::ClearBMP() { Bitmap = std::make_unique<vcl::TBitmap>(); }

void TKFM::Draw() {
  TRect r;
  MakeRect(r);
  ClearBMP();
  Bitmap = std::make_unique<vcl::TBitmap>();
  Bitmap->SetSize(r.Width(), r.Height());
  DrawTo(r, Bitmap->Canvas(), true);
}

void TKFM::ScaleDraw(TRect R) {
  ClearBMP();
  Bitmap = std::make_unique<vcl::TBitmap>();
  Bitmap->SetSize(R.Right - R.Left, R.Bottom - R.Top);
  DrawTo(vcl::Rect(0, 0, Bitmap->Width(), Bitmap->Height()), Bitmap->Canvas(), true);
}

void TKFM::DrawTo(TRect R, TCanvas* Canvas, Boolean Fill) {
  if (Objects->Count() == 0) return;
  Canvas->Brush()->SetStyle(vcl::bsSolid);
  Canvas->Brush()->SetColor(TColor(0xFFFFFF));
  Canvas->Pen()->SetColor(TColor(0));
  Canvas->Pen()->SetStyle(vcl::psClear);
  TKFMScale s = PageScale(R, Header.PageWidth(), Header.PageHeight());
  Canvas->Pen()->SetWidth(ScaledTrunc(s.X * Header.PenWidth()));
  applyPenStyle(Canvas, Header.PenStyle());
  if (Fill)
    Canvas->FillRect(R);
  else
    Canvas->FrameRect(R);
  for (Longint i = 0; i < Objects->Count(); ++i) drawObject(Canvas, R, s, i);
}

void TKFM::DrawObj(TCanvas* Canvas, TRect R, Smallint Index) {
  drawObject(Canvas, R, PageScale(R, Header.PageWidth(), Header.PageHeight()), Index);
}

void TKFM::drawObject(TCanvas* Canvas, const TRect& R, const TKFMScale& s, Longint Index) {
  TKFMRec o = GetObj(Index);
  auto at = [](long double Scale, Longint Units, Longint Origin) {
    return clamp32(static_cast<long double>(ScaledTrunc(Scale * Units)) + Origin);
  };
  const Longint x1 = at(s.X, o.X(), R.Left);
  const Longint y1 = at(s.Y, o.Y(), R.Top);
  const Longint x2 = at(s.X, static_cast<Longint>(o.X()) + o.ObjWidth(), R.Left);
  const Longint y2 = at(s.Y, static_cast<Longint>(o.Y()) + o.ObjHeight(), R.Top);
  const Longint cx = clamp32(truncExtended((static_cast<long double>(x2) - x1) * 0.5L) + x1);
  const Longint cy = clamp32(truncExtended((static_cast<long double>(y2) - y1) * 0.5L) + y1);

  vcl::TBrush* brush = Canvas->Brush();
  vcl::TPen* pen = Canvas->Pen();
  brush->SetColor(TColor(0xFFFFFF));
  brush->SetStyle(vcl::bsClear);
  pen->SetColor(TColor(0));
  pen->SetWidth(1);

  auto scaledWidth = [&](Byte W) { return ScaledTrunc(s.X * W) & 0xFF; };

  switch (o.Kind()) {
    case kfField:
      if (!ShowFields) break;
      [[fallthrough]];
    case kfText: {
      vcl::TFont* font = Canvas->Font();
      font->SetName(GetString(static_cast<Smallint>(o.FontIndex())));
      font->SetStyle(fontStylesOf(o.FontStyle()));
      font->SetColor(ByteToColor(o.FontColor()));
      Smallint fh = o.FontHeight();
      font->SetHeight(-ScaledRound(s.X * (fh > 0 ? fh : o.ObjHeight())));
      Longint dx = 0, dy = 0, escapement = 0;
      if (o.Rotation() == 1) {
        escapement = 2700;
        dx = ScaledTrunc(s.X * o.ObjWidth());
      } else if (o.Rotation() == 2) {
        escapement = 900;
        dy = ScaledTrunc(s.Y * o.ObjHeight());
      }
      AnsiString text = GetString(static_cast<Smallint>(o.TextIndex()));
      const Longint tx = clamp32(static_cast<long double>(x1) + dx), ty = clamp32(static_cast<long double>(y1) + dy);
      if (escapement) {
        // The turned font is a copy selected for this one text; the canvas gets its own back.
        Longint previous = font->Escapement();
        font->SetEscapement(escapement);
        Canvas->TextOut(tx, ty, text);
        font->SetEscapement(previous);
      } else {
        Canvas->TextOut(tx, ty, text);
      }
      break;
    }
    case kfCkBox:
      // A check box is always a one-unit black outline; the stored record learns that too.
      o.SetFillStyle(fsClear);
      o.SetRadius(0);
      o.SetLineWidth(1);
      o.SetLineColor(0);
      PutObj(Index, o);
      [[fallthrough]];
    case kfFrame:
    case kfRoundRect: {
      brush->SetColor(ByteToColor(o.FillColor()));
      pen->SetColor(ByteToColor(o.LineColor()));
      pen->SetWidth(scaledWidth(o.LineWidth()));
      const Longint rx = ScaledTrunc(s.X * o.Radius());
      const Longint ry = ScaledTrunc(s.Y * o.Radius());
      applyPenStyle(Canvas, o.LineStyle());
      applyBrushStyle(Canvas, o.FillStyle());
      if (brush->Style() != vcl::bsClear && brush->Color() != TColor(0xFFFFFF)) {
        if (ShadeStyle == shGray)
          brush->SetColor(TColor(0xD0D0D0));
        else if (ShadeStyle == shNone)
          brush->SetStyle(vcl::bsClear);
      }
      if (o.Radius() > 0)
        Canvas->RoundRect(x1, y1, x2, y2, rx, ry);
      else
        Canvas->Rectangle(x1, y1, x2, y2);
      break;
    }
    case kfLine:
      applyPenStyle(Canvas, o.LineStyle());
      pen->SetColor(ByteToColor(o.LineColor()));
      pen->SetWidth(scaledWidth(o.LineWidth()));
      switch (o.LineType()) {
        case ltHorz: Canvas->MoveTo(x1, cy); Canvas->LineTo(x2, cy); break;
        case ltVert: Canvas->MoveTo(cx, y1); Canvas->LineTo(cx, y2); break;
        case ltDiagL: Canvas->MoveTo(x1, y1); Canvas->LineTo(x2, y2); break;
        case ltDiagR: Canvas->MoveTo(x2, y1); Canvas->LineTo(x1, y2); break;
        default: break;
      }
      break;
    case kfEllipse:
      brush->SetColor(ByteToColor(o.FillColor()));
      pen->SetColor(ByteToColor(o.LineColor()));
      pen->SetWidth(scaledWidth(o.LineWidth()));
      applyPenStyle(Canvas, o.LineStyle());
      applyBrushStyle(Canvas, o.FillStyle());
      Canvas->Ellipse(x1, y1, x2, y2);
      break;
    default:
      break;
  }
}

vcl::TSize TKFM::measureText(const AnsiString& FontName, Byte Size, Byte Style, Smallint ForcedHeight,
                             const AnsiString& Text) {
  vcl::TBitmap scratch;
  TCanvas* c = scratch.Canvas();
  c->Font()->SetName(FontName);
  c->Font()->SetSize(Size);
  c->Font()->SetStyle(fontStylesOf(Style));
  // The stored height is a character height, as drawing uses it.
  if (ForcedHeight > 0) c->Font()->SetHeight(-ForcedHeight);
  return c->TextExtent(Text);
}

void TKFM::sizeObject(Smallint Index, size_t HeightOffset) {
  TKFMRec o = GetObj(Index);
  vcl::TBitmap scratch;
  TCanvas* c = scratch.Canvas();
  c->Font()->SetName(GetString(static_cast<Smallint>(o.FontIndex())));
  c->Font()->SetSize(o.FontSize());
  c->Font()->SetStyle(fontStylesOf(o.FontStyle()));
  vcl::TSize ext = c->TextExtent(GetString(static_cast<Smallint>(o.TextIndex())));
  if (o.Rotation() > 0) {
    o.SetObjWidth(static_cast<Word>(ext.cy));
    o.SetObjHeight(static_cast<Word>(ext.cx + 4));
  } else {
    o.SetObjWidth(static_cast<Word>(ext.cx + 4));
    o.SetObjHeight(static_cast<Word>(ext.cy));
  }
  o.SetSmallint(HeightOffset, static_cast<Smallint>(std::abs(c->Font()->Height())));
  PutObj(Index, o);
}

void TKFM::SizeText(Smallint Index) { sizeObject(Index, TKFMRec::oTextFontHeight); }
void TKFM::SizeField(Smallint Index) { sizeObject(Index, TKFMRec::oFieldFontHeight); }

}  // namespace kvKfm
