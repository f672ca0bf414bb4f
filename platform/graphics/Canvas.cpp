// The canvas: drawing state, origin and clip, the optional operation record, and the hand-over
// of every operation to the device behind it.
#include <algorithm>
#include <cstdio>

#include "platform/graphics/Graphics.h"

namespace vcl {

namespace {
// Carries drawing calls from the canvas to a device, which does the actual painting. A typical
// operation first demands a device, then fires OnChanging, records itself, passes a fresh snapshot
// of the drawing state to the device and fires OnChange. Coordinates go to the device in logical
// units with the origin alongside, whereas the clip region is held in device units. Measuring text
// works without a device, and saving or restoring state covers just the origin and the clip.
TRect offsetRect(TRect r, TPoint d) { return TRect{r.Left + d.X, r.Top + d.Y, r.Right + d.X, r.Bottom + d.Y}; }

// Reorders the corners so Left <= Right and Top <= Bottom, as shapes are drawn either way round.
TRect normalized(Integer x1, Integer y1, Integer x2, Integer y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
}  // namespace

AnsiString TCanvasOp::ToString() const {
  AnsiString s = Name + "(";
  for (size_t i = 0; i < Args.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(Args[i]);
  }
  // Text operations show their string even when it is empty, as in TextOut(1,2,''), while shapes
  // get no quotes.
  if (!Text.empty() || Name.find("Text") != AnsiString::npos) {
    if (!Args.empty()) s += ",";
    s += "'" + Text + "'";
  }
  return s + ")";
}

// Pen, brush and font exist from the start, which lets State and Record use them without null
// checks.
TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {}

// The device is borrowed: the caller keeps it alive for as long as the canvas may draw.
TCanvas::TCanvas(TCanvasDevice* Device) : TCanvas() { FDevice = Device; }

TCanvas::~TCanvas() = default;

// A previously owned device is destroyed first, so Device must not be that one. The new device
// stays the caller's.
void TCanvas::SetDevice(TCanvasDevice* Device) {
  FOwnedDevice.reset();
  FDevice = Device;
}

// Takes ownership and destroys the device owned before. Passing null leaves the canvas unable to
// draw.
void TCanvas::SetDevice(std::unique_ptr<TCanvasDevice> Device) {
  FOwnedDevice = std::move(Device);
  FDevice = FOwnedDevice.get();
}

// Drawing methods call this before notifying or recording, so a canvas without a device throws and
// leaves no trace of the attempt.
TCanvasDevice& TCanvas::RequireDevice() {
  if (!FDevice) throw EInvalidOperation("Canvas does not allow drawing");
  return *FDevice;
}

// The state points at the canvas's own pen, brush, font and clip, so it is built anew for each
// call and is not meant to be kept.
TDrawState TCanvas::State() const {
  TDrawState s;
  s.Pen = FPen.get();
  s.Brush = FBrush.get();
  s.Font = FFont.get();
  s.Origin = FOrigin;
  // Null means unclipped, which differs from an empty region that lets nothing through.
  s.Clip = FHasClip ? &FClip : nullptr;
  s.CopyMode = FCopyMode;
  return s;
}

// Callers already hold a reference to the device here, so a handler must not replace it. Pen or
// brush changes made by the handler do reach the drawing, as the state is taken afterwards.
void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// Copies the tool settings along with the arguments, so later changes to pen, brush or font do not
// alter an entry. Nothing is added while FRecordDepth is above zero.
void TCanvas::Record(const char* Name, std::initializer_list<Longint> Args, const AnsiString& Text) {
  if (!FRecording || FRecordDepth > 0) return;
  TCanvasOp op;
  op.Name = Name;
  op.Args = Args;
  op.Text = Text;
  op.PenColor = FPen->Color();
  op.PenWidth = FPen->Width();
  op.PenStyle = FPen->Style();
  op.PenMode = FPen->Mode();
  op.BrushColor = FBrush->Color();
  op.BrushStyle = FBrush->Style();
  op.FontName = FFont->Name();
  op.FontHeight = FFont->Height();
  op.FontStyle = FFont->Style();
  op.FontColor = FFont->Color();
  op.FontEscapement = FFont->Escapement();
  op.CopyMode = FCopyMode;
  FRecorded.push_back(std::move(op));
}

// Starting again discards the earlier list; stopping keeps it, so RecordedCalls can be read
// afterwards.
void TCanvas::StartRecording() {
  FRecording = true;
  FRecorded.clear();
}

void TCanvas::StopRecording() { FRecording = false; }

std::vector<AnsiString> TCanvas::RecordedCalls() const {
  std::vector<AnsiString> out;
  out.reserve(FRecorded.size());
  for (const TCanvasOp& op : FRecorded) out.push_back(op.ToString());
  return out;
}

// ---- origin and clip ----

TRect TCanvas::ClipRect() const {
  // Works in device units and converts at the end: a 100 by 50 device with origin (10, 5) and no
  // clip gives (-10, -5, 90, 45).
  TRect dev{};
  if (FDevice) {
    TSize sz = FDevice->DeviceSize();
    dev = TRect{0, 0, sz.cx, sz.cy};
  }
  TRect r = dev;
  if (FHasClip) {
    // A copy is cut to the device, so asking for the bounds does not narrow the stored clip.
    TRegion c = FClip;
    c.Intersect(dev);
    r = c.Bounds();
  }
  return offsetRect(r, TPoint{-FOrigin.X, -FOrigin.Y});
}

// The rectangle is converted with the origin of this moment, so moving the origin later does not
// move the clip.
void TCanvas::SetClipRect(const TRect& R) {
  FClip = TRegion(offsetRect(R, FOrigin));
  FHasClip = true;
}

void TCanvas::IntersectClipRect(const TRect& R) {
  TRect d = offsetRect(R, FOrigin);
  // With no clip the area is unlimited, and its intersection with the rectangle is the rectangle
  // itself.
  if (!FHasClip) {
    FClip = TRegion(d);
    FHasClip = true;
  } else {
    FClip.Intersect(d);
  }
}

void TCanvas::ExcludeClipRect(const TRect& R) {
  // Subtracting needs a finite area to start from, so the whole device is taken. Without a device
  // that area is empty, and the canvas is then clipped completely.
  if (!FHasClip) {
    TSize sz = FDevice ? FDevice->DeviceSize() : TSize{};
    FClip = TRegion(TRect{0, 0, sz.cx, sz.cy});
    FHasClip = true;
  }
  FClip.Subtract(offsetRect(R, FOrigin));
}

void TCanvas::SetClipRegion(const TRegion& Logical) {
  FClip = Logical;
  FClip.Offset(FOrigin.X, FOrigin.Y);
  FHasClip = true;
}

void TCanvas::ResetClip() {
  FHasClip = false;
  FClip.Clear();
}

// Pen, brush, font, pen position and copy mode are not part of the saved state.
TCanvasState TCanvas::SaveState() const { return TCanvasState{FOrigin, FHasClip, FClip}; }

void TCanvas::RestoreState(const TCanvasState& S) {
  FOrigin = S.Origin;
  FHasClip = S.HasClip;
  FClip = S.Clip;
}

// ---- drawing ----

TColor TCanvas::Pixels(Integer X, Integer Y) { return RequireDevice().GetPixel(State(), X, Y); }

void TCanvas::SetPixels(Integer X, Integer Y, TColor Color) {
  auto& d = RequireDevice();
  Changing();
  Record("SetPixel", {X, Y, Color});
  d.SetPixel(State(), X, Y, Color);
  Changed();
}

// Draws nothing, so it needs no device and fires no change events.
void TCanvas::MoveTo(Integer X, Integer Y) {
  Record("MoveTo", {X, Y});
  FPenPos = TPoint{X, Y};
}

void TCanvas::LineTo(Integer X, Integer Y) {
  auto& d = RequireDevice();
  Changing();
  Record("LineTo", {X, Y});
  // The line starts at the pen position, which moves only after the device returns; an exception
  // leaves it where it was.
  d.LineTo(State(), FPenPos, TPoint{X, Y});
  FPenPos = TPoint{X, Y};
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  auto& d = RequireDevice();
  Changing();
  // The record keeps corners as passed, while the device gets them ordered: (50, 40, 10, 20) is
  // drawn as (10, 20, 50, 40).
  Record("Rectangle", {X1, Y1, X2, Y2});
  d.Rectangle(State(), normalized(X1, Y1, X2, Y2));
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  auto& d = RequireDevice();
  Changing();
  Record("RoundRect", {X1, Y1, X2, Y2, X3, Y3});
  d.RoundRect(State(), normalized(X1, Y1, X2, Y2), std::abs(X3), std::abs(Y3));
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  auto& d = RequireDevice();
  Changing();
  Record("Ellipse", {X1, Y1, X2, Y2});
  d.Ellipse(State(), normalized(X1, Y1, X2, Y2));
  Changed();
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  auto& d = RequireDevice();
  Changing();
  Record("Arc", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
  // Arc, Pie and Chord share one device call and differ in the kind. Only the box corners are
  // reordered; the two points that set the start and end keep their order.
  d.Arc(State(), akArc, normalized(X1, Y1, X2, Y2), TPoint{X3, Y3}, TPoint{X4, Y4});
  Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  auto& d = RequireDevice();
  Changing();
  Record("Pie", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
  d.Arc(State(), akPie, normalized(X1, Y1, X2, Y2), TPoint{X3, Y3}, TPoint{X4, Y4});
  Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  auto& d = RequireDevice();
  Changing();
  Record("Chord", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
  d.Arc(State(), akChord, normalized(X1, Y1, X2, Y2), TPoint{X3, Y3}, TPoint{X4, Y4});
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), Integer(Points.size())); }

void TCanvas::Polygon(const TPoint* Points, Integer Count) {
  auto& d = RequireDevice();
  // An empty shape is ignored without events or a record, though a missing device has already
  // thrown.
  if (Count <= 0) return;
  Changing();
  // Record takes a fixed argument list, so the points are appended afterwards. The condition must
  // match the one in Record; otherwise back() would reach an older entry or an empty list.
  if (FRecording && FRecordDepth == 0) {
    Record("Polygon", {});
    for (Integer i = 0; i < Count; ++i) {
      FRecorded.back().Args.push_back(Points[i].X);
      FRecorded.back().Args.push_back(Points[i].Y);
    }
  }
  d.Polygon(State(), Points, Count);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), Integer(Points.size())); }

void TCanvas::Polyline(const TPoint* Points, Integer Count) {
  auto& d = RequireDevice();
  if (Count <= 0) return;
  Changing();
  // Same condition as in Record, for the same reason as in Polygon.
  if (FRecording && FRecordDepth == 0) {
    Record("Polyline", {});
    for (Integer i = 0; i < Count; ++i) {
      FRecorded.back().Args.push_back(Points[i].X);
      FRecorded.back().Args.push_back(Points[i].Y);
    }
  }
  d.Polyline(State(), Points, Count);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  auto& d = RequireDevice();
  Changing();
  Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom});
  d.FillRect(State(), R);
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  auto& d = RequireDevice();
  Changing();
  Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom});
  d.FrameRect(State(), R);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  auto& d = RequireDevice();
  Changing();
  Record("DrawFocusRect", {R.Left, R.Top, R.Right, R.Bottom});
  d.DrawFocusRect(State(), R);
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  auto& d = RequireDevice();
  Changing();
  Record("TextOut", {X, Y}, Text);
  // A solid brush paints the background behind the text; other styles leave it as it is.
  d.ExtTextOut(State(), X, Y, FBrush->Style() == bsSolid ? ETO_OPAQUE : 0, nullptr, Text, nullptr);
  // The pen moves to the end of the text: X = 10 and a width of 30 put it at 40.
  FPenPos = TPoint{X + d.TextExtent(*FFont, Text).cx, Y};
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text) {
  auto& d = RequireDevice();
  Changing();
  Record("TextRect", {R.Left, R.Top, R.Right, R.Bottom, X, Y}, Text);
  // Text is always cut to the rectangle here, and unlike TextOut the pen stays put.
  Cardinal opts = ETO_CLIPPED | (FBrush->Style() == bsSolid ? ETO_OPAQUE : 0);
  d.ExtTextOut(State(), X, Y, opts, &R, Text, nullptr);
  Changed();
}

void TCanvas::ExtTextOut(Integer X, Integer Y, Cardinal Options, const TRect* R, const AnsiString& Text,
                         const Integer* Dx) {
  auto& d = RequireDevice();
  Changing();
  // A null rectangle yields a record of three numbers instead of seven. The spacing in Dx is not
  // recorded.
  if (R)
    Record("ExtTextOut", {X, Y, Longint(Options), R->Left, R->Top, R->Right, R->Bottom}, Text);
  else
    Record("ExtTextOut", {X, Y, Longint(Options)}, Text);
  d.ExtTextOut(State(), X, Y, Options, R, Text, Dx);
  Changed();
}

TSize TCanvas::TextExtent(const AnsiString& Text) {
  // Without a device, a temporary raster device over an empty bitmap does the measuring.
  if (FDevice) return FDevice->TextExtent(*FFont, Text);
  TBitmap scratch;
  TRasterDevice dev(&scratch);
  return dev.TextExtent(*FFont, Text);
}

Integer TCanvas::TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
Integer TCanvas::TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }

TTextMetric TCanvas::TextMetrics() {
  if (FDevice) return FDevice->TextMetrics(*FFont);
  TBitmap scratch;
  TRasterDevice dev(&scratch);
  return dev.TextMetrics(*FFont);
}

std::vector<Integer> TCanvas::CharAdvances(const AnsiString& Text) {
  if (FDevice) return FDevice->CharAdvances(*FFont, Text);
  TBitmap scratch;
  TRasterDevice dev(&scratch);
  return dev.CharAdvances(*FFont, Text);
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  // A null or empty graphic is skipped even when there is no device.
  if (!Graphic || Graphic->Empty()) return;
  RequireDevice();
  // Recorded before the nested scope opens, as Record adds nothing while FRecordDepth is above
  // zero.
  Record("Draw", {X, Y, Graphic->Width(), Graphic->Height()});
  TNested n(*this);
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  RequireDevice();
  Record("StretchDraw", {R.Left, R.Top, R.Right, R.Bottom});
  TNested n(*this);
  Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  auto& d = RequireDevice();
  if (!Canvas) return;
  TBitmap* src = Canvas->FDevice ? Canvas->FDevice->RasterTarget() : nullptr;
  // Thrown before any event or record, so a failed copy leaves both untouched.
  if (!src) throw EInvalidGraphicOperation("Cannot copy from a canvas without pixels");
  Changing();
  Record("CopyRect", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, Source.Left, Source.Top, Source.Right,
                      Source.Bottom});
  // The source is addressed in bitmap pixels, so the other canvas's origin is added by hand:
  // origin (5, 5) turns (0, 0, 10, 10) into (5, 5, 15, 15).
  d.StretchBlt(State(), Dest, *src, offsetRect(Source, Canvas->FOrigin), FCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  auto& d = RequireDevice();
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  Record("BrushCopy", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, Source.Left, Source.Top, Source.Right,
                       Source.Bottom, Color});
  TRect s = normalized(Source.Left, Source.Top, Source.Right, Source.Bottom);
  s.Left = std::max(s.Left, 0);
  s.Top = std::max(s.Top, 0);
  s.Right = std::min(s.Right, Bitmap->Width());
  s.Bottom = std::min(s.Bottom, Bitmap->Height());
  // A source wholly outside the bitmap draws nothing but is still recorded and announced.
  if (!IsRectEmpty(s)) {
    // A copy of the source with one colour swapped for the brush colour, then a plain copy.
    TBitmap tmp(s.Width(), s.Height());
    // Both colours are resolved first, so a system colour is compared by its current RGB value.
    TColor key = ColorToRGB(Color);
    TColor brush = ColorToRGB(FBrush->Color());
    for (Integer y = 0; y < s.Height(); ++y)
      for (Integer x = 0; x < s.Width(); ++x) {
        TColor c = Bitmap->GetPixel(s.Left + x, s.Top + y);
        tmp.SetPixel(x, y, c == key ? brush : c);
      }
    // Dest keeps the size of the source rectangle that was asked for; clipped parts shift with it.
    TRect dr{Dest.Left + (s.Left - Source.Left) * Dest.Width() / std::max(1, Source.Width()),
             Dest.Top + (s.Top - Source.Top) * Dest.Height() / std::max(1, Source.Height()), 0, 0};
    // With a source from -10 to 10 and a destination from 0 to 40, the part left is 0 to 10, drawn
    // from 20 to 40.
    dr.Right = dr.Left + s.Width() * Dest.Width() / std::max(1, Source.Width());
    dr.Bottom = dr.Top + s.Height() * Dest.Height() / std::max(1, Source.Height());
    d.StretchBlt(State(), dr, tmp, TRect{0, 0, s.Width(), s.Height()}, cmSrcCopy);
  }
  Changed();
}

void TCanvas::StretchBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect, TCopyMode Rop) {
  auto& d = RequireDevice();
  Changing();
  Record("StretchBlt", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, SrcRect.Left, SrcRect.Top, SrcRect.Right,
                        SrcRect.Bottom, Rop});
  // Uses the mode passed in, not the canvas's own CopyMode.
  d.StretchBlt(State(), Dest, Source, SrcRect, Rop);
  Changed();
}

void TCanvas::TransparentBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect, TColor Transparent) {
  auto& d = RequireDevice();
  Changing();
  Record("TransparentBlt", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, SrcRect.Left, SrcRect.Top,
                            SrcRect.Right, SrcRect.Bottom, Transparent});
  d.TransparentBlt(State(), Dest, Source, SrcRect, Transparent);
  Changed();
}

void TCanvas::AlphaBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect) {
  auto& d = RequireDevice();
  Changing();
  Record("AlphaBlend", {Dest.Left, Dest.Top, Dest.Right, Dest.Bottom, SrcRect.Left, SrcRect.Top, SrcRect.Right,
                        SrcRect.Bottom});
  d.AlphaBlt(State(), Dest, Source, SrcRect);
  Changed();
}

// Only counts and never waits. Calls may nest, each needing its own Unlock.
void TCanvas::Lock() { ++FLockCount; }

void TCanvas::Unlock() {
  // Surplus calls are ignored, so the count cannot go negative.
  if (FLockCount > 0) --FLockCount;
}

bool TCanvas::TryLock() {
  // Fails whenever the count is above zero, even if the caller itself holds the lock.
  if (FLockCount > 0) return false;
  ++FLockCount;
  return true;
}

}  // namespace vcl
