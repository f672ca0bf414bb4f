#include "platform/controls/ControlScrollBars.h"

#include <algorithm>

#include "platform/controls/Timer.h"

namespace vcl {

namespace {
// Increments of the bar one notch of the wheel scrolls, as a text window scrolls three lines.
constexpr Integer kWheelLines = 3;
}  // namespace

// ---- TControlScrollBar / TScrollingWinControl ----

Integer TControlScrollBar::Range() const { return FControl->AutoScroll() ? FCalcRange : FRange; }

void TControlScrollBar::SetRange(Integer Value) {
  FRange = std::max(0, Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  if (!FVisible) return false;
  TRect b = FControl->BorderInsets();
  Integer view = FKind == SB_HORZ ? FControl->Width() - b.Left - b.Right
                                  : FControl->Height() - b.Top - b.Bottom - FControl->HeaderHeight();
  // A window shorter than its menu bar has no room at all, not a negative one: with nothing to
  // scroll there is no bar.
  return Range() > std::max<Integer>(view, 0);
}

void TControlScrollBar::SetPosition(Integer Value) {
  // While the control is read from a form file its children, which give the bar its range, come
  // after this value and are stored already scrolled by it: keep it as it is.
  if (FControl->ComponentState().Contains(csLoading)) {
    FPosition = std::max(0, Value);
    return;
  }
  Integer view = FKind == SB_HORZ ? FControl->ClientWidth() : FControl->ClientHeight();
  Value = std::clamp(Value, 0, std::max(0, Range() - view));
  if (Value == FPosition) return;
  Integer delta = FPosition - Value;
  FPosition = Value;
  if (FKind == SB_HORZ)
    FControl->ScrollBy(delta, 0);
  else
    FControl->ScrollBy(0, delta);
}

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
    FVisible = s->FVisible;
    FRange = s->FRange;
    FMargin = s->FMargin;
    FIncrement = s->FIncrement;
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorz = std::make_unique<TControlScrollBar>(this, SB_HORZ);
  FVert = std::make_unique<TControlScrollBar>(this, SB_VERT);
  FBars = std::make_unique<TWindowScrollBars>(this, [this](int Kind) { return barInfo(Kind); });
}
TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  UpdateScrollBars();
}

void TScrollingWinControl::ScrollBy(Integer DX, Integer DY) {
  if (DX == 0 && DY == 0) return;
  DisableAlign();
  // Moving every child keeps the content's extent: no range to recompute on the way.
  FScrolling = true;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!IsContent(c)) continue;
    c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  }
  FScrolling = false;
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || AControl == this || !ContainsControl(AControl)) return;
  // The control's place in this client area, through the parents between.
  TPoint at = Point(AControl->Left(), AControl->Top());
  for (TWinControl* p = AControl->Parent(); p && p != this; p = p->Parent()) {
    TRect in = p->NonClientInsets();
    at = Point(at.X + p->Left() + in.Left, at.Y + p->Top() + in.Top);
  }
  const Integer left = at.X, top = at.Y;
  if (left < 0)
    FHorz->SetPosition(FHorz->Position() + left);
  else if (left + AControl->Width() > ClientWidth())
    FHorz->SetPosition(FHorz->Position() + left + AControl->Width() - ClientWidth());
  if (top < 0)
    FVert->SetPosition(FVert->Position() + top);
  else if (top + AControl->Height() > ClientHeight())
    FVert->SetPosition(FVert->Position() + top + AControl->Height() - ClientHeight());
}

void TScrollingWinControl::UpdateScrollBars() { updateRanges(true); }

void TScrollingWinControl::ChildPlacementChanged(TControl* Child) {
  TWinControl::ChildPlacementChanged(Child);
  if (!FAutoScroll || FScrolling || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
    return;
  updateRanges(false);
}

void TScrollingWinControl::updateRanges(bool AlwaysInvalidate) {
  if (FUpdating) return;
  const Integer oldH = FHorz->FCalcRange, oldV = FVert->FCalcRange;
  FUpdating = true;
  // The content's extent: every visible unaligned child, measured in unscrolled coordinates.
  Integer w = 0, h = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone || !IsContent(c)) continue;
    w = std::max(w, c->Left() + c->Width() + FHorz->FPosition);
    h = std::max(h, c->Top() + c->Height() + FVert->FPosition);
  }
  FHorz->FCalcRange = w > 0 ? w + FHorz->FMargin : 0;
  FVert->FCalcRange = h > 0 ? h + FVert->FMargin : 0;
  // A shrinking range pulls the view back inside it.
  FHorz->SetPosition(FHorz->FPosition);
  FVert->SetPosition(FVert->FPosition);
  FUpdating = false;
  if (AlwaysInvalidate || oldH != FHorz->FCalcRange || oldV != FVert->FCalcRange) Invalidate();
}

TRect TScrollingWinControl::NonClientInsets() const {
  TRect r = BorderInsets();
  if (FVert->IsScrollBarVisible()) r.Right += 16;
  if (FHorz->IsScrollBarVisible()) r.Bottom += 16;
  return r;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  if (FAutoScroll) UpdateScrollBars();
}

void TScrollingWinControl::scrollMessage(TControlScrollBar* Bar, TMessage& Message) {
  Integer view = Bar == FHorz.get() ? ClientWidth() : ClientHeight();
  switch (Message.ScrollCode()) {
    case SB_LINEUP: Bar->SetPosition(Bar->Position() - Bar->Increment()); break;
    case SB_LINEDOWN: Bar->SetPosition(Bar->Position() + Bar->Increment()); break;
    case SB_PAGEUP: Bar->SetPosition(Bar->Position() - view); break;
    case SB_PAGEDOWN: Bar->SetPosition(Bar->Position() + view); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Bar->SetPosition(Message.ScrollPos()); break;
    case SB_TOP: Bar->SetPosition(0); break;
    case SB_BOTTOM: Bar->SetPosition(Bar->Range()); break;
    default: break;
  }
}

void TScrollingWinControl::WMHScroll(TMessage& Message) { scrollMessage(FHorz.get(), Message); }

void TScrollingWinControl::WMMouseWheel(TMessage& Message) {
  bool sideways = (Message.Keys() & MK_SHIFT) != 0 || !FVert->IsScrollBarVisible();
  TControlScrollBar* bar = sideways ? FHorz.get() : FVert.get();
  if (!bar->IsScrollBarVisible()) {
    TWinControl::WMMouseWheel(Message);
    return;
  }
  // Fine-grained wheels turn in parts of a notch: they add up to whole ones.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  if (notches != 0) bar->SetPosition(bar->Position() - notches * kWheelLines * bar->Increment());
  Message.Result = 1;
}
void TScrollingWinControl::WMVScroll(TMessage& Message) { scrollMessage(FVert.get(), Message); }

namespace {

// A raised face of the classic bars, for the arrow buttons and the thumb: a light outer edge at
// the top and left, the darkest shadow at the bottom and right, and a softer pair inside.
void raisedBarFace(TCanvas& C, const TRect& R) {
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(clBtnFace);
  C.FillRect(R);
  // A face too thin for a ring shows none.
  TRect e = R;
  if (e.Width() < 2 || e.Height() < 2) return;
  Frame3D(&C, e, cl3DLight, cl3DDkShadow, 1);
  if (e.Width() < 2 || e.Height() < 2) return;
  Frame3D(&C, e, clBtnHighlight, clBtnShadow, 1);
}

enum class TBarArrow { Left, Right, Up, Down };

// The solid glyph of an arrow button: a triangle four pixels deep and seven wide at its base,
// centred on the button and pointing away from the track. Too small a button shows none.
void barArrowGlyph(TCanvas& C, const TRect& R, TBarArrow Dir, TColor Colour) {
  if (R.Width() < 9 || R.Height() < 9) return;
  const Integer cx = R.Left + (R.Width() - 1) / 2, cy = R.Top + (R.Height() - 1) / 2;
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(1);
  C.Pen()->SetColor(Colour);
  // Row (or column) i of the triangle counts from its apex; its half-width is i.
  for (Integer i = 0; i < 4; ++i) {
    switch (Dir) {
      case TBarArrow::Up:
        C.MoveTo(cx - i, cy - 2 + i);
        C.LineTo(cx + i + 1, cy - 2 + i);
        break;
      case TBarArrow::Down:
        C.MoveTo(cx - i, cy + 2 - i);
        C.LineTo(cx + i + 1, cy + 2 - i);
        break;
      case TBarArrow::Left:
        C.MoveTo(cx - 2 + i, cy - i);
        C.LineTo(cx - 2 + i, cy + i + 1);
        break;
      case TBarArrow::Right:
        C.MoveTo(cx + 2 - i, cy - i);
        C.LineTo(cx + 2 - i, cy + i + 1);
        break;
    }
  }
}

}  // namespace

namespace {
constexpr Integer kBar = TWindowScrollBars::BarSize;
// The classic repeat of a held arrow or page area: a pause, then a steady rate.
constexpr Cardinal kRepeatDelay = 400;
constexpr Cardinal kRepeatRate = 100;
}  // namespace

// ---- TWindowScrollBars ----

TWindowScrollBars::TWindowScrollBars(TWinControl* Owner, std::function<TBarInfo(int Kind)> Info)
    : FOwner(Owner), FInfo(std::move(Info)) {}

TWindowScrollBars::~TWindowScrollBars() = default;

Integer TWindowScrollBars::length(int Kind) const {
  return Kind == SB_HORZ ? FOwner->ClientWidth() : FOwner->ClientHeight();
}

void TWindowScrollBars::ThumbExtent(int Kind, Integer& Start, Integer& Length) const {
  const TBarInfo b = info(Kind);
  const Int64 track = std::max(0, length(Kind) - 2 * kBar);
  Start = kBar;
  if (b.Total <= b.Page || b.Total <= 0) {
    Length = 0;
    return;
  }
  Length = static_cast<Integer>(std::min<Int64>(track, std::max<Int64>(8, track * b.Page / b.Total)));
  const Int64 span = b.Total - b.Page;
  Start = kBar + static_cast<Integer>((track - Length) * std::clamp<Int64>(b.Position, 0, span) / span);
}

Int64 TWindowScrollBars::PositionForThumb(int Kind, Integer Start) const {
  const TBarInfo b = info(Kind);
  Integer thumbStart = 0, thumbLen = 0;
  ThumbExtent(Kind, thumbStart, thumbLen);
  const Int64 travel = std::max(1, length(Kind) - 2 * kBar - thumbLen);
  const Int64 span = std::max<Int64>(0, b.Total - b.Page);
  return std::clamp<Int64>(Int64(Start - kBar) * span / travel, 0, span);
}

TWindowScrollBars::TPart TWindowScrollBars::PartAt(TPoint P, int& Kind) const {
  const Integer cw = FOwner->ClientWidth(), ch = FOwner->ClientHeight();
  Integer along;
  if (info(SB_VERT).Shown && P.X >= cw && P.X < cw + kBar && P.Y >= 0 && P.Y < ch) {
    Kind = SB_VERT;
    along = P.Y;
  } else if (info(SB_HORZ).Shown && P.Y >= ch && P.Y < ch + kBar && P.X >= 0 && P.X < cw) {
    Kind = SB_HORZ;
    along = P.X;
  } else {
    Kind = -1;
    return sbpNone;
  }
  const Integer len = length(Kind);
  if (along < kBar) return sbpLineUp;
  if (along >= len - kBar) return sbpLineDown;
  Integer start = 0, thumb = 0;
  ThumbExtent(Kind, start, thumb);
  if (thumb == 0) return sbpNone;
  if (along < start) return sbpPageUp;
  if (along >= start + thumb) return sbpPageDown;
  return sbpThumb;
}

void TWindowScrollBars::Paint(TCanvas& Surface, const TRect& Inner) const {
  const bool hv = info(SB_HORZ).Shown, vv = info(SB_VERT).Shown;
  const TColor glyph = FOwner->Enabled() ? clBtnText : clGrayText;
  auto bar = [&](TRect r, bool horz) {
    Surface.Brush()->SetStyle(bsSolid);
    Surface.Brush()->SetColor(clScrollBar);
    Surface.FillRect(r);
    // Arrow buttons at both ends, the thumb in the track between them.
    TRect a1 = Bounds(r.Left, r.Top, kBar, kBar);
    TRect a2 = horz ? Bounds(r.Right - kBar, r.Top, kBar, kBar) : Bounds(r.Left, r.Bottom - kBar, kBar, kBar);
    Integer start = 0, thumb = 0;
    ThumbExtent(horz ? SB_HORZ : SB_VERT, start, thumb);
    if (thumb > 0)
      raisedBarFace(Surface, horz ? Bounds(r.Left + start, r.Top, thumb, kBar) : Bounds(r.Left, r.Top + start, kBar, thumb));
    raisedBarFace(Surface, a1);
    raisedBarFace(Surface, a2);
    barArrowGlyph(Surface, a1, horz ? TBarArrow::Left : TBarArrow::Up, glyph);
    barArrowGlyph(Surface, a2, horz ? TBarArrow::Right : TBarArrow::Down, glyph);
  };
  if (vv) bar(TRect{Inner.Right - kBar, Inner.Top, Inner.Right, Inner.Bottom - (hv ? kBar : 0)}, false);
  if (hv) bar(TRect{Inner.Left, Inner.Bottom - kBar, Inner.Right - (vv ? kBar : 0), Inner.Bottom}, true);
  if (hv && vv) {
    Surface.Brush()->SetColor(clBtnFace);
    Surface.FillRect(TRect{Inner.Right - kBar, Inner.Bottom - kBar, Inner.Right, Inner.Bottom});
  }
}

void TWindowScrollBars::send(int Kind, Word Code, Int64 Pos) {
  FOwner->Perform(Kind == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MakeWParam(Code, static_cast<Word>(Pos)), 0);
}

bool TWindowScrollBars::Press(TPoint P) {
  int kind = -1;
  TPart part = PartAt(P, kind);
  if (kind < 0) return false;
  if (part == sbpNone) return true;
  FTrackKind = kind;
  FTrackPart = part;
  FTrackMouse = P;
  FOwner->SetMouseCapture(true);
  if (part == sbpThumb) {
    Integer start = 0, length = 0;
    ThumbExtent(kind, start, length);
    FGrab = (kind == SB_HORZ ? P.X : P.Y) - start;
    FTrackPos = info(kind).Position;
    return true;
  }
  if (!FRepeat) {
    FRepeat = std::make_unique<TTimer>(nullptr);
    FRepeat->SetEnabled(false);
    FRepeat->OnTimer = [this](TObject*) {
      if (FRepeat->Interval() != kRepeatRate) FRepeat->SetInterval(kRepeatRate);
      repeatStep();
    };
  }
  FRepeat->SetInterval(kRepeatDelay);
  FRepeat->SetEnabled(true);
  repeatStep();
  return true;
}

void TWindowScrollBars::repeatStep() {
  if (FTrackKind < 0 || FTrackPart == sbpThumb) return;
  // A page area repeats only while the mouse is still on it: the thumb stops where it arrives.
  int kind = -1;
  if (PartAt(FTrackMouse, kind) != FTrackPart || kind != FTrackKind) return;
  static constexpr Word codes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
  send(FTrackKind, codes[FTrackPart]);
}

void TWindowScrollBars::Move(TPoint P) {
  FTrackMouse = P;
  if (FTrackKind < 0 || FTrackPart != sbpThumb) return;
  Integer along = FTrackKind == SB_HORZ ? P.X : P.Y;
  Int64 pos = PositionForThumb(FTrackKind, along - FGrab);
  if (pos == FTrackPos) return;
  FTrackPos = pos;
  send(FTrackKind, SB_THUMBTRACK, pos);
}

void TWindowScrollBars::Release(bool Cancelled) {
  int kind = FTrackKind;
  TPart part = FTrackPart;
  FTrackKind = -1;
  FTrackPart = sbpNone;
  if (FRepeat) FRepeat->SetEnabled(false);
  if (FOwner->MouseCapture()) FOwner->SetMouseCapture(false);
  if (kind < 0) return;
  TControlRef self(FOwner);
  if (part == sbpThumb && !Cancelled) send(kind, SB_THUMBPOSITION, FTrackPos);
  if (self) send(kind, SB_ENDSCROLL);
}

// ---- TScrollingWinControl's bars ----

TWindowScrollBars::TBarInfo TScrollingWinControl::barInfo(int Kind) const {
  const TControlScrollBar* sb = Kind == SB_HORZ ? FHorz.get() : FVert.get();
  const Integer view = Kind == SB_HORZ ? ClientWidth() : ClientHeight();
  return TWindowScrollBars::TBarInfo{sb->IsScrollBarVisible(), sb->Range(), view, sb->Position()};
}

void TScrollingWinControl::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TWinControl::PaintNonClient(Surface, Outer);
  TRect b = BorderInsets();
  FBars->Paint(Surface, TRect{Outer.Left + b.Left, Outer.Top + b.Top + HeaderHeight(), Outer.Right - b.Right,
                              Outer.Bottom - b.Bottom});
}

void TScrollingWinControl::ScrollThumbExtent(int Kind, Integer& Start, Integer& Length) const {
  FBars->ThumbExtent(Kind, Start, Length);
}

TScrollingWinControl::TScrollBarPart TScrollingWinControl::ScrollBarPartAt(TPoint P, int& Kind) const {
  return static_cast<TScrollBarPart>(FBars->PartAt(P, Kind));
}

void TScrollingWinControl::WMLButtonDown(TMessage& Message) {
  if (!FBars->Press(Message.Pos())) TWinControl::WMLButtonDown(Message);
}

void TScrollingWinControl::WMLButtonDblClk(TMessage& Message) {
  // A quick second press on a bar is another press, not a double click of the control.
  if (!FBars->Press(Message.Pos())) TWinControl::WMLButtonDblClk(Message);
}

void TScrollingWinControl::WMMouseMove(TMessage& Message) {
  if (!FBars->Tracking()) {
    TWinControl::WMMouseMove(Message);
    return;
  }
  FBars->Move(Message.Pos());
}

void TScrollingWinControl::WMLButtonUp(TMessage& Message) {
  if (!FBars->Tracking()) {
    TWinControl::WMLButtonUp(Message);
    return;
  }
  FBars->Release(false);
}

void TScrollingWinControl::WMCancelMode(TMessage& Message) {
  if (FBars->Tracking()) FBars->Release(true);
  TWinControl::WMCancelMode(Message);
}

}  // namespace vcl
