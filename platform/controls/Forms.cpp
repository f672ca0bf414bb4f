/*
 * Scrolls and draws the scroll bars of scrolling controls, runs top-level and modal forms, and
 * supplies the screen and hint windows built on them. Bar presses become scroll messages, which
 * end in SetPosition and move the child controls. A top-level form gathers invalid rectangles in
 * FInvalid; PaintInvalid paints them into FSurface and presents that to the host window made when
 * the form is first shown. Forms share the Application and Screen globals: the form list gives the
 * z-order, and activation and focus go through Application. Event handlers may free the form that
 * calls them, so methods that go on afterwards hold a TControlRef to themselves and test it.
 */
#include "platform/controls/Forms.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/controls/Timer.h"

namespace vcl {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// Repeated calls change nothing, as each global is made only while it is null. The form
// constructor relies on this before it registers with Screen, and ShowModal before it uses
// Application.
void InitControls() {
  if (!Application) Application = new TApplication(nullptr);
  if (!Screen) Screen = new TScreen(nullptr);
}

namespace {
// Rectangles that do not meet give an all-zero result, not one with its sides crossed. {0,0,10,10}
// and {20,0,30,10} would otherwise give Left 20 and Right 10.
TRect intersectR(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (IsRectEmpty(r)) return TRect{};
  return r;
}
// An empty side is left out, or it would stretch the result to the origin: nothing invalid joined
// with {50,50,60,60} must stay {50,50,60,60} and not become {0,0,60,60}.
TRect unionR(const TRect& a, const TRect& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// ---- TControlScrollBar / TScrollingWinControl ----

Integer TControlScrollBar::Range() const { return FControl->AutoScroll() ? FCalcRange : FRange; }

// The value is kept even while AutoScroll is on, but Range() then reports the computed extent; the
// stored one counts again once AutoScroll goes off.
void TControlScrollBar::SetRange(Integer Value) {
  FRange = std::max(0, Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// The view is measured inside the border alone, without the strip of either bar, because
// NonClientInsets asks this method whether to add those strips. A control 320 wide with a 4-pixel
// frame has a view of 312: a range of 312 shows no bar, 313 does.
bool TControlScrollBar::IsScrollBarVisible() const {
  if (!FVisible) return false;
  TRect b = FControl->BorderInsets();
  Integer view = FKind == SB_HORZ ? FControl->Width() - b.Left - b.Right : FControl->Height() - b.Top - b.Bottom;
  return Range() > view;
}

void TControlScrollBar::SetPosition(Integer Value) {
  // While the control is read from a form file its children, which give the bar its range, come
  // after this value and are stored already scrolled by it: keep it as it is.
  if (FControl->ComponentState().Contains(csLoading)) {
    FPosition = std::max(0, Value);
    return;
  }
  Integer view = FKind == SB_HORZ ? FControl->ClientWidth() : FControl->ClientHeight();
  // The last position is where the end of the content meets the end of the view: range 500 and
  // view 300 allow 0 to 200, so 250 becomes 200. Content smaller than the view allows only 0.
  Value = std::clamp(Value, 0, std::max(0, Range() - view));
  if (Value == FPosition) return;
  // Children move against the position: going from 50 to 80 gives -30 and shifts them 30 pixels up
  // or left. Once ScrollBy is done, a child's offset plus FPosition is again its unscrolled
  // coordinate, the sum updateRanges depends on.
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
    // The position goes last because SetPosition clamps it against the range copied just above.
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorz = std::make_unique<TControlScrollBar>(this, SB_HORZ);
  FVert = std::make_unique<TControlScrollBar>(this, SB_VERT);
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
  // Hidden and aligned children shift too, so that all of them stay in the same scrolled
  // coordinates. Alignment is held off meanwhile, which keeps it from working on children that are
  // only partly moved.
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
  }
  FScrolling = false;
  EnableAlign();
  Invalidate();
}

// Scrolls by just the amount that brings the near or far edge into view. With a client width of
// 300, a control at Left 280 and 50 wide moves the position on by 280 + 50 - 300 = 30. The left
// and top edges are tested first.
void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  if (AControl->Left() < 0)
    FHorz->SetPosition(FHorz->Position() + AControl->Left());
  else if (AControl->Left() + AControl->Width() > ClientWidth())
    FHorz->SetPosition(FHorz->Position() + AControl->Left() + AControl->Width() - ClientWidth());
  if (AControl->Top() < 0)
    FVert->SetPosition(FVert->Position() + AControl->Top());
  else if (AControl->Top() + AControl->Height() > ClientHeight())
    FVert->SetPosition(FVert->Position() + AControl->Top() + AControl->Height() - ClientHeight());
}

void TScrollingWinControl::UpdateScrollBars() { updateRanges(true); }

void TScrollingWinControl::ChildPlacementChanged(TControl* Child) {
  TWinControl::ChildPlacementChanged(Child);
  // Ranges are left alone while ScrollBy shifts all children together, while a form file is read
  // and while the control is destroyed. Otherwise updateRanges(false) asks for a repaint only if a
  // range really changed.
  if (!FAutoScroll || FScrolling || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
    return;
  updateRanges(false);
}

void TScrollingWinControl::updateRanges(bool AlwaysInvalidate) {
  // The SetPosition calls below move children, which can lead back here through AlignControls. The
  // flag makes such a nested call return, so the ranges are not recomputed from half-moved
  // children.
  if (FUpdating) return;
  const Integer oldH = FHorz->FCalcRange, oldV = FVert->FCalcRange;
  FUpdating = true;
  // The content's extent: every visible unaligned child, measured in unscrolled coordinates.
  Integer w = 0, h = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Aligned children take their size from the client area; counting them would let the size of
    // the view feed its own range.
    if (!c->Visible() || c->Align() != alNone) continue;
    // Adding the position undoes the scrolling: a child 100 wide, scrolled to Left -30 at position
    // 30, still ends at -30 + 100 + 30 = 100.
    w = std::max(w, c->Left() + c->Width() + FHorz->FPosition);
    h = std::max(h, c->Top() + c->Height() + FVert->FPosition);
  }
  // The margin is added only when there is content. Without any, the range is 0 and no bar shows.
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
  // The 16 here and in PaintNonClient has to equal kBar, which the thumb geometry and the hit test
  // use. If they differ, clicks land beside the parts that are drawn.
  if (FVert->IsScrollBarVisible()) r.Right += 16;
  if (FHorz->IsScrollBarVisible()) r.Bottom += 16;
  return r;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  if (FAutoScroll) UpdateScrollBars();
}

// The targets may lie outside the range, since SetPosition clamps them. SB_BOTTOM passes the whole
// range: with range 500 and view 300 the bar ends at 200. SB_ENDSCROLL falls to the default and
// moves nothing.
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
void TScrollingWinControl::WMVScroll(TMessage& Message) { scrollMessage(FVert.get(), Message); }

namespace {

// A raised face of the classic bars, for the arrow buttons and the thumb: a light outer edge at
// the top and left, the darkest shadow at the bottom and right, and a softer pair inside.
void raisedBarFace(TCanvas& C, const TRect& R) {
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(clBtnFace);
  C.FillRect(R);
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(1);
  // LineTo leaves out its end pixel. The top stroke thus stops short of the top-right corner,
  // which the shadow colour then starts on, and the bottom stroke runs to E.Left - 1 so that the
  // bottom-left corner is covered. Rectangles under 2 pixels either way have no room for two edges
  // and are skipped.
  auto edge = [&C](const TRect& E, TColor TopLeft, TColor BottomRight) {
    if (E.Width() < 2 || E.Height() < 2) return;
    C.Pen()->SetColor(TopLeft);
    C.MoveTo(E.Left, E.Bottom - 1);
    C.LineTo(E.Left, E.Top);
    C.LineTo(E.Right - 1, E.Top);
    C.Pen()->SetColor(BottomRight);
    C.LineTo(E.Right - 1, E.Bottom - 1);
    C.LineTo(E.Left - 1, E.Bottom - 1);
  };
  edge(R, cl3DLight, cl3DDkShadow);
  edge(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, clBtnHighlight, clBtnShadow);
}

enum class TBarArrow { Left, Right, Up, Down };

// The solid glyph of an arrow button: a triangle four pixels deep and seven wide at its base,
// centred on the button and pointing away from the track. Too small a button shows none.
void barArrowGlyph(TCanvas& C, const TRect& R, TBarArrow Dir, TColor Colour) {
  if (R.Width() < 9 || R.Height() < 9) return;
  // For a 16-pixel button at 0, cx and cy are 7. The Up arrow then fills rows 5 to 8 with 1, 3, 5
  // and 7 pixels, the last from x 4 to 10; the + 1 in each LineTo makes up for the end pixel it
  // leaves out.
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

void TScrollingWinControl::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TWinControl::PaintNonClient(Surface, Outer);
  TRect b = BorderInsets();
  TRect inner{Outer.Left + b.Left, Outer.Top + b.Top, Outer.Right - b.Right, Outer.Bottom - b.Bottom};
  bool hv = FHorz->IsScrollBarVisible(), vv = FVert->IsScrollBarVisible();
  const TColor glyph = Enabled() ? clBtnText : clGrayText;
  auto bar = [&](TRect r, bool horz) {
    Surface.Brush()->SetStyle(bsSolid);
    Surface.Brush()->SetColor(clScrollBar);
    Surface.FillRect(r);
    // Arrow buttons at both ends, the thumb in the track between them.
    TRect a1 = Bounds(r.Left, r.Top, 16, 16);
    TRect a2 = horz ? Bounds(r.Right - 16, r.Top, 16, 16) : Bounds(r.Left, r.Bottom - 16, 16, 16);
    Integer start = 0, thumb = 0;
    // The returned start already counts the arrow button, so it is added to the bar's own origin
    // and not to the end of the first button.
    ScrollThumbExtent(horz ? SB_HORZ : SB_VERT, start, thumb);
    TRect t = horz ? Bounds(r.Left + start, r.Top, thumb, 16) : Bounds(r.Left, r.Top + start, 16, thumb);
    // The thumb is painted before the buttons. It is at least 8 pixels long, so on a very short
    // bar it can reach past the track, and the buttons then cover the overlap.
    raisedBarFace(Surface, t);
    raisedBarFace(Surface, a1);
    raisedBarFace(Surface, a2);
    barArrowGlyph(Surface, a1, horz ? TBarArrow::Left : TBarArrow::Up, glyph);
    barArrowGlyph(Surface, a2, horz ? TBarArrow::Right : TBarArrow::Down, glyph);
  };
  // Where both bars show, each stops 16 pixels short of the other. The square left in the corner
  // belongs to neither and is filled with the button face.
  if (vv) bar(TRect{inner.Right - 16, inner.Top, inner.Right, inner.Bottom - (hv ? 16 : 0)}, false);
  if (hv) bar(TRect{inner.Left, inner.Bottom - 16, inner.Right - (vv ? 16 : 0), inner.Bottom}, true);
  if (hv && vv) {
    Surface.Brush()->SetColor(clBtnFace);
    Surface.FillRect(TRect{inner.Right - 16, inner.Bottom - 16, inner.Right, inner.Bottom});
  }
}

namespace {
// Bar thickness and arrow-button length of the non-client scroll bars.
constexpr Integer kBar = 16;
// The classic repeat of a held arrow or page area: a pause, then a steady rate.
constexpr Cardinal kRepeatDelay = 400;
constexpr Cardinal kRepeatRate = 100;
}  // namespace

// The thumb takes the share of the track that the view takes of the range. With a view of 332 and
// a range of 664 the track is 300 and the thumb 150. At the last position, 332, it starts at 16 +
// 150 = 166 and ends at 316, where the far button begins. The lower bounds of 1 avoid a division
// by zero, and a thumb shorter than 8 pixels is drawn as 8.
void TScrollingWinControl::ScrollThumbExtent(int Kind, Integer& Start, Integer& Length) const {
  const TControlScrollBar* sb = Kind == SB_HORZ ? FHorz.get() : FVert.get();
  Integer len = Kind == SB_HORZ ? ClientWidth() : ClientHeight();
  Integer range = std::max(1, sb->Range());
  Integer track = std::max(0, len - 2 * kBar);
  Length = std::max(8, track * len / range);
  Integer pos = range > len ? (track - Length) * sb->Position() / std::max(1, range - len) : 0;
  Start = kBar + pos;
}

// The inverse of ScrollThumbExtent: maps a thumb start back to a position. With a view of 332, a
// range of 664 and a thumb of 150, a start of 91 gives (91 - 16) * 332 / 150 = 166, half of the
// span. The product is taken in 64 bits so that it can't overflow on long ranges, and dragging
// past either end is clamped.
Integer TScrollingWinControl::positionForThumb(int Kind, Integer Start) const {
  const TControlScrollBar* sb = Kind == SB_HORZ ? FHorz.get() : FVert.get();
  Integer len = Kind == SB_HORZ ? ClientWidth() : ClientHeight();
  Integer thumbStart = 0, thumbLen = 0;
  ScrollThumbExtent(Kind, thumbStart, thumbLen);
  Integer travel = std::max(1, len - 2 * kBar - thumbLen);
  Integer span = std::max(0, sb->Range() - len);
  return std::clamp(static_cast<Integer>(static_cast<Int64>(Start - kBar) * span / travel), 0, span);
}

TScrollingWinControl::TScrollBarPart TScrollingWinControl::ScrollBarPartAt(TPoint P, int& Kind) const {
  const Integer cw = ClientWidth(), ch = ClientHeight();
  Integer along;
  // P is in client coordinates, and the bars lie just outside the client area: the vertical one
  // from cw to cw + 15, the horizontal one from ch to ch + 15. The corner square where they meet
  // fails both tests and counts as no part.
  if (FVert->IsScrollBarVisible() && P.X >= cw && P.X < cw + kBar && P.Y >= 0 && P.Y < ch) {
    Kind = SB_VERT;
    along = P.Y;
  } else if (FHorz->IsScrollBarVisible() && P.Y >= ch && P.Y < ch + kBar && P.X >= 0 && P.X < cw) {
    Kind = SB_HORZ;
    along = P.X;
  } else {
    Kind = -1;
    return sbpNone;
  }
  Integer len = Kind == SB_HORZ ? cw : ch;
  if (along < kBar) return sbpLineUp;
  if (along >= len - kBar) return sbpLineDown;
  Integer start = 0, length = 0;
  ScrollThumbExtent(Kind, start, length);
  if (along < start) return sbpPageUp;
  if (along >= start + length) return sbpPageDown;
  return sbpThumb;
}

// Mouse work on the bars goes out as scroll messages and does not call SetPosition directly, so
// overrides of WMHScroll and WMVScroll see drags and clicks too. Such a handler may free the
// control.
void TScrollingWinControl::sendScroll(int Kind, Word Code, Integer Pos) {
  Perform(Kind == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MakeWParam(Code, static_cast<Word>(Pos)), 0);
}

// Returns true when the press hit a bar and is used up; callers then skip the normal button
// handling. The pressed part is remembered and the mouse captured, so moves and the release come
// here even when the pointer leaves the bar.
bool TScrollingWinControl::barPress(TMessage& Message) {
  int kind = -1;
  TScrollBarPart part = ScrollBarPartAt(Message.Pos(), kind);
  if (part == sbpNone) return false;
  FTrackKind = kind;
  FTrackPart = part;
  FTrackMouse = Message.Pos();
  SetMouseCapture(true);
  if (part == sbpThumb) {
    Integer start = 0, length = 0;
    ScrollThumbExtent(kind, start, length);
    // The distance from the thumb's start to the pointer. Subtracting it in WMMouseMove keeps the
    // thumb under the same spot of the pointer, so it does not jump when the drag begins.
    // FTrackPos starts at the current position, so a press without movement ends where it began.
    FGrab = (kind == SB_HORZ ? Message.XPos() : Message.YPos()) - start;
    FTrackPos = (kind == SB_HORZ ? FHorz.get() : FVert.get())->Position();
    return true;
  }
  // One timer is made on first use and kept for later presses. Each press sets the long delay
  // again, and the first tick switches to the faster rate.
  if (!FRepeat) {
    FRepeat = std::make_unique<TTimer>(nullptr);
    FRepeat->SetEnabled(false);
    FRepeat->OnTimer = [this](TObject*) {
      if (FRepeat->Interval() != kRepeatRate) FRepeat->SetInterval(kRepeatRate);
      barRepeat();
    };
  }
  FRepeat->SetInterval(kRepeatDelay);
  FRepeat->SetEnabled(true);
  // The first step is sent at once. Nothing here touches the control after it, as a scroll handler
  // may have freed it.
  barRepeat();
  return true;
}

void TScrollingWinControl::barRepeat() {
  if (FTrackKind < 0 || FTrackPart == sbpThumb) return;
  // A page area repeats only while the mouse is still on it: the thumb stops where it arrives.
  int kind = -1;
  if (ScrollBarPartAt(FTrackMouse, kind) != FTrackPart || kind != FTrackKind) return;
  // Indexed by FTrackPart, so the order has to follow the values of TScrollBarPart. The zero slots
  // are for the parts that do not repeat.
  static constexpr Word codes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
  sendScroll(FTrackKind, codes[FTrackPart]);
}

// Ends a press or drag. The tracking fields are cleared before the capture goes, so a message
// arriving on the way finds no drag in progress and does not end it a second time. A cancelled
// drag sends no final SB_THUMBPOSITION, but SB_ENDSCROLL goes out either way if the control still
// exists.
void TScrollingWinControl::barRelease(bool Cancelled) {
  int kind = FTrackKind;
  TScrollBarPart part = FTrackPart;
  FTrackKind = -1;
  FTrackPart = sbpNone;
  if (FRepeat) FRepeat->SetEnabled(false);
  if (MouseCapture()) SetMouseCapture(false);
  TControlRef self(this);
  if (part == sbpThumb && !Cancelled) sendScroll(kind, SB_THUMBPOSITION, FTrackPos);
  if (self) sendScroll(kind, SB_ENDSCROLL);
}

void TScrollingWinControl::WMLButtonDown(TMessage& Message) {
  if (!barPress(Message)) TWinControl::WMLButtonDown(Message);
}

void TScrollingWinControl::WMLButtonDblClk(TMessage& Message) {
  // A quick second press on a bar is another press, not a double click of the control.
  if (!barPress(Message)) TWinControl::WMLButtonDblClk(Message);
}

void TScrollingWinControl::WMMouseMove(TMessage& Message) {
  if (FTrackKind < 0) {
    TWinControl::WMMouseMove(Message);
    return;
  }
  // Kept for the arrow and page parts as well: barRepeat checks this point on each tick and pauses
  // while the pointer is off the pressed part.
  FTrackMouse = Message.Pos();
  if (FTrackPart != sbpThumb) return;
  Integer along = FTrackKind == SB_HORZ ? Message.XPos() : Message.YPos();
  Integer pos = positionForThumb(FTrackKind, along - FGrab);
  // Several pixels of travel can map to one position; a message goes out only when the position
  // changes.
  if (pos == FTrackPos) return;
  FTrackPos = pos;
  sendScroll(FTrackKind, SB_THUMBTRACK, pos);
}

void TScrollingWinControl::WMLButtonUp(TMessage& Message) {
  if (FTrackKind < 0) {
    TWinControl::WMLButtonUp(Message);
    return;
  }
  barRelease(false);
}

void TScrollingWinControl::WMCancelMode(TMessage& Message) {
  // Losing the mouse ends the drag where the last SB_THUMBTRACK left it; the position from before
  // the drag is not restored.
  if (FTrackKind >= 0) barRelease(true);
  TWinControl::WMCancelMode(Message);
}

// ---- TCustomForm ----

namespace {
// The frame and caption of the classic window metrics: a sizing frame of 4 pixels, a fixed one
// of 3, a caption of 19 (16 for tool windows) including its dividing line.
TRect TCustomForm_frame(TFormBorderStyle S) {
  // The values are left, top, right and bottom, and the top is the frame plus the caption: 4 + 19
  // = 23 for bsSizeable, 3 + 19 = 22 for bsSingle and bsDialog, 3 + 16 = 19 and 4 + 16 = 20 for
  // the tool windows.
  switch (S) {
    case bsNone: return TRect{0, 0, 0, 0};
    case bsSingle:
    case bsDialog: return TRect{3, 22, 3, 3};
    case bsSizeable: return TRect{4, 23, 4, 4};
    case bsToolWindow: return TRect{3, 19, 3, 3};
    case bsSizeToolWin: return TRect{4, 20, 4, 4};
  }
  return TRect{};
}


}  // namespace


TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Has to run before the form is added to Screen's list below, since the first form of a process
  // may find no Screen yet.
  InitControls();
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  setVisibleDirect(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  FCanvas = std::make_unique<TControlCanvas>(this);
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  // The end of the list is the top of the z-order, so a new form starts above the others. The
  // destructor takes it out again.
  Screen->FForms.push_back(this);
}

void TCustomForm::Loaded() {
  // The base call comes first because it ends the loading state, and SetVisible would otherwise
  // only store the request again. OnCreate then runs before the form is shown, so its handler can
  // still prepare what appears.
  TScrollingWinControl::Loaded();
  DoCreate();
  if (FShowWhenLoaded) {
    FShowWhenLoaded = false;
    Show();
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

TRect TCustomForm::BorderInsets() const { return TCustomForm_frame(FFormBorderStyle); }

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    // A copy is called, so a handler that assigns OnDestroy does not destroy the function that is
    // running.
    auto handler = OnDestroy;
    handler(this);
  }
  // The form leaves the shared lists before its children are destroyed, so code that runs during
  // their teardown no longer finds it there. Either global may be null by now.
  if (Application) {
    auto& m = Application->FModalForms;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
  }
  if (Screen) {
    if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
    auto& f = Screen->FForms;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
  }
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  // Children and owned components (timers among them) go before the window they live in.
  destroyChildren();
  DestroyComponents();
  FHostWindow.reset();
  DestroyHandle();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FFormBorderStyle == Value) return;
  // Measured under the old frame, before the style changes. A bsSizeable form of 320 by 240
  // without bars has a client area of 312 by 213; switched to bsNone, the window itself becomes
  // 312 by 213. A form on a parent keeps its bounds instead.
  TRect oldClient = GetClientRect();
  FFormBorderStyle = Value;
  RecreateWnd();
  if (!Parent()) {
    // The client area keeps its size; the frame grows or shrinks around it.
    SetClientSize(oldClient.Width(), oldClient.Height());
    if (FHostWindow) FHostWindow->SetResizable(Value == bsSizeable || Value == bsSizeToolWin);
  }
  Invalidate();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  RecreateWnd();
  if (FHostWindow) FHostWindow->SetStayOnTop(Value == fsStayOnTop);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (Parent()) {
    Params.Style &= ~(WS_BORDER);
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
    return;
  }
  // Assigned and not added: a top-level form drops the style bits of an ordinary control and
  // builds its own. A form on a parent returned above with the base style, less its border.
  Params.Style = WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  switch (FFormBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // Without a caption there is no place for the icons, so bsNone ignores BorderIcons. A dialog
  // keeps the system menu but gets no minimize or maximize box, even when the set holds them.
  if (FFormBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (FFormBorderStyle != bsDialog && FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
    if (FFormBorderStyle != bsDialog && FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (Visible()) Params.Style |= WS_VISIBLE;
}

TRect TCustomForm::NonClientInsets() const {
  TRect r = BorderInsets();
  if (VertScrollBar()->IsScrollBarVisible()) r.Right += 16;
  if (HorzScrollBar()->IsScrollBarVisible()) r.Bottom += 16;
  return r;
}

// A top-level form has its origin in screen coordinates: placed at (100, 50) with a sizing frame,
// its client area starts at (104, 73).
TPoint TCustomForm::ClientOrigin() const {
  if (Parent()) return TWinControl::ClientOrigin();
  TRect b = BorderInsets();
  return Point(FLeft + b.Left, FTop + b.Top);
}

bool TCustomForm::Showing() const {
  if (Parent()) return TWinControl::Showing();
  return Visible();
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (Parent() == AParent) return;
  if (!Parent() && AParent) {
    // Becoming a child: the form's own window and surface go.
    if (FActive && Application) Application->HostActivate(nullptr);
    FHostWindow.reset();
    FSurface.reset();
    DestroyHandle();
  }
  TScrollingWinControl::SetParent(AParent);
  if (!AParent && Visible()) showTopLevel(true);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!Parent()) {
    // A form that was not shown yet has no surface, and none is made for a mere change of bounds.
    // FInHostResize marks sizes that came from the host window, which must not be sent back to it.
    if (FSurface) ensureSurface();
    if (!FInHostResize) syncHostBounds();
  }
}

void TCustomForm::syncHostBounds() {
  if (!FHostWindow) return;
  TPoint o = ClientOrigin();
  TRect b = BorderInsets();
  FHostWindow->SetClientBounds(Bounds(o.X, o.Y, FWidth - b.Left - b.Right, FHeight - b.Top - b.Bottom));
}

// Takes the host's size, which excludes the frame, and adds the frame back: 400 by 300 under
// bsSizeable gives a form of 408 by 327. The flag is cleared on an exception too, or later changes
// of bounds would no longer reach the host.
void TCustomForm::hostResized(Integer ClientW, Integer ClientH) {
  TRect b = BorderInsets();
  FInHostResize = true;
  try {
    SetBounds(FLeft, FTop, ClientW + b.Left + b.Right, ClientH + b.Top + b.Bottom);
  } catch (...) {
    FInHostResize = false;
    throw;
  }
  FInHostResize = false;
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Controls nest under their parents; components owned by the form without a parent come here.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Owner() == this) Proc(Controls(i));
  // Only components without a parent are passed on, so a control already given by the loop above
  // does not come twice.
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

void TCustomForm::ensureSurface() {
  if (Parent()) return;
  TRect b = BorderInsets();
  // A form smaller than its own frame gets a size of 0, not a negative one. A new or resized
  // bitmap is invalid as a whole, which replaces whatever smaller area was waiting.
  Integer w = std::max(0, FWidth - b.Left - b.Right), h = std::max(0, FHeight - b.Top - b.Bottom);
  if (!FSurface) {
    FSurface = std::make_unique<TBitmap>(w, h);
    FInvalid = Rect(0, 0, w, h);
  } else if (FSurface->Width() != w || FSurface->Height() != h) {
    FSurface->SetSize(w, h);
    FInvalid = Rect(0, 0, w, h);
  }
}

// Only records the area; painting waits for PaintInvalid. A single bounding rectangle is kept, so
// {0,0,10,10} and {90,90,100,100} together repaint all of {0,0,100,100}. A form on a parent has no
// surface and invalidates itself as a control.
void TCustomForm::invalidateSurface(const TRect& R) {
  if (Parent()) {
    Invalidate();
    return;
  }
  FInvalid = unionR(FInvalid, R);
}

void TCustomForm::PaintInvalid() {
  if (Parent()) {
    TControl::Update();
    return;
  }
  // Returns before FInvalid is cleared, so what became invalid while the window is locked is still
  // painted by a later call.
  if (Application && Application->LockedWindow() != 0 && Application->LockedWindow() == WindowHandle()) return;
  ensureSurface();
  TRect r = intersectR(FInvalid, Rect(0, 0, FSurface->Width(), FSurface->Height()));
  // Cleared before painting, so that areas a paint handler invalidates are kept for the next call
  // and not lost.
  FInvalid = TRect{};
  if (IsRectEmpty(r)) return;
  PaintWindow(*FSurface->Canvas(), r);
  if (FHostWindow) FHostWindow->Present(*FSurface, r);
}

// Needs a top-level form, as ensureSurface makes no surface for a form on a parent. Painting goes
// through PaintInvalid, so the host window, if there is one, is refreshed as well. The caller owns
// the returned copy.
std::unique_ptr<TBitmap> TCustomForm::Snapshot() {
  ensureSurface();
  FInvalid = Rect(0, 0, FSurface->Width(), FSurface->Height());
  PaintInvalid();
  auto b = std::make_unique<TBitmap>();
  b->Assign(FSurface.get());
  return b;
}

void TCustomForm::PaintHandler(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip) {
  TWinControl::PaintHandler(Surface, ClientInSurface, Clip);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The posted end of Release. The object is gone after the delete, so nothing may follow it but
    // the return.
    case CM_RELEASE: delete this; return;
    case WM_PAINT: {
      TCanvas* c = PaintCanvas();
      if (c) {
        // Points the form's own Canvas at the target of this paint, with its origin and clip, so
        // that OnPaint can draw on Canvas in client coordinates.
        FCanvas->SetDevice(std::make_unique<TRasterDevice>(c->Device()->RasterTarget()));
        FCanvas->SetOrigin(c->Origin());
        FCanvas->SetClipRect(c->ClipRect());
        TControlRef self(this);
        Paint();
        if (!self) return;
      }
      TWinControl::WMPaint(Message);
      return;
    }
    case WM_CLOSE: Close(); return;
    case CM_TEXTCHANGED:
      // Passes the new text to the host's caption, then breaks instead of returning, so the base
      // class handles the message too.
      if (FHostWindow) FHostWindow->SetCaption(GetText());
      break;
    default: break;
  }
  TScrollingWinControl::Dispatch(Message);
}

void TCustomForm::Resize() {
  if (OnResize) OnResize(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::KeyDown(Word& Key, TShiftState Shift) { TScrollingWinControl::KeyDown(Key, Shift); }

void TCustomForm::SetVisible(bool Value) {
  if (!Parent() && ComponentState().Contains(csLoading)) {
    FShowWhenLoaded = Value;
    return;
  }
  if (Visible() == Value) return;
  // The base call and the showing or hiding after it can run handlers that free the form.
  TControlRef self(this);
  TScrollingWinControl::SetVisible(Value);
  if (!self) return;
  if (!Parent()) {
    showTopLevel(Value);
  } else if (Value) {
    HandleNeeded();
  }
}

void TCustomForm::showTopLevel(bool Value) {
  TControlRef self(this);
  if (Value) {
    FFormState << fsVisible;
    HandleNeeded();
    // The position is applied on the first show only, so a form moved later stays where it was put
    // when it is shown again. On a screen of 1024 by 768 a form of 320 by 240 goes to (352, 264).
    // The fields are set directly; syncHostBounds below passes them to the new window.
    if (!FShownOnce) {
      FShownOnce = true;
      if (FPosition == poScreenCenter) {
        TRect b = BorderInsets();
        (void)b;
        FLeft = (Screen->Width() - FWidth) / 2;
        FTop = (Screen->Height() - FHeight) / 2;
      }
    }
    ensureSurface();
    // Hiding only makes the window invisible, so a later show finds it and reuses it. The host may
    // return none; the form then still paints into its surface.
    if (!FHostWindow && Application) {
      FHostWindow = Application->Host()->CreateHostWindow(this);
      if (FHostWindow) {
        FHostWindow->SetCaption(GetText());
        FHostWindow->SetResizable(FFormBorderStyle == bsSizeable || FFormBorderStyle == bsSizeToolWin);
        FHostWindow->SetStayOnTop(FFormStyle == fsStayOnTop);
        syncHostBounds();
      }
    }
    FInvalid = Rect(0, 0, FSurface->Width(), FSurface->Height());
    if (FHostWindow) FHostWindow->SetVisible(true);
    // OnShow runs before the activation, and therefore before OnActivate. Its handler may free the
    // form.
    DoShow();
    if (!self) return;
    if (Application && !FNoActivate) Application->HostActivate(this);
  } else {
    FFormState >> fsVisible;
    if (FHostWindow) FHostWindow->SetVisible(false);
    DoHide();
    if (!self) return;
    // Only hiding the active form passes the activation on. The search goes from the top of the
    // z-order down and leaves out hidden forms, forms on a parent and those that take no
    // activation. A visible modal form is preferred to whatever was found.
    if (Application && Screen && Screen->FActiveForm == this) {
      // The focus goes back to the form shown last before this one.
      TCustomForm* next = nullptr;
      for (auto it = Screen->FForms.rbegin(); it != Screen->FForms.rend(); ++it)
        if (*it != this && (*it)->Visible() && !(*it)->Parent() && !(*it)->FNoActivate) {
          next = *it;
          break;
        }
      if (Application->ModalForm() && Application->ModalForm() != this && Application->ModalForm()->Visible())
        next = Application->ModalForm();
      Application->HostActivate(next);
    }
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
  if (Parent()) {
    TControl::BringToFront();
    return;
  }
  if (FHostWindow) FHostWindow->BringToFront();
  if (Screen) {
    // Moving the form to the end keeps the list in step with the host's window order; showTopLevel
    // reads it to choose the next active form.
    auto& f = Screen->FForms;
    auto it = std::find(f.begin(), f.end(), this);
    if (it != f.end()) {
      f.erase(it);
      f.push_back(this);
    }
  }
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

// A modal form only gets its result set here; the loop in ShowModal then asks CloseQuery and calls
// DoClose, so the handlers run once and not twice. Otherwise the form hides unless OnClose chooses
// another action. Closing the main form ends the application for every action but caNone. With
// caFree the form is released through a message, as its own code is still running.
void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  TControlRef self(this);
  if (!CloseQuery() || !self) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (!self || action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    Hide();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: FWindowState = wsMinimized; break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

TModalResult TCustomForm::ShowModal() {
  if (Visible() || FFormState.Contains(fsModal)) throw EInvalidOperation("Cannot make a visible window modal");
  InitControls();
  // A control that holds the mouse would go on getting the input meant for the modal form.
  if (Application->CaptureControl()) Application->SetCaptureControl(nullptr);
  TControlRef self(this);
  TCustomForm* previous = Screen->ActiveForm();
  // The form that was active may be freed during the modal loop, so finish tests this reference
  // before it gives the activation back.
  TControlRef prevRef(previous);
  FFormState << fsModal;
  Application->FModalForms.push_back(this);
  FModalResult = mrNone;
  // Undoes the modal state, on a normal end and on an exception. The form leaves the modal list
  // before Hide, so that ModalForm() can name the next outer modal form when showTopLevel looks
  // for one to activate.
  auto finish = [&]() {
    if (!self) return;
    auto& m = Application->FModalForms;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
    FFormState >> fsModal;
    Hide();
    if (prevRef && previous->Visible()) Application->HostActivate(previous);
  };
  try {
    Show();
    while (true) {
      if (!self) return mrCancel;
      // Waits only while there is no answer: an OnShow handler may have set ModalResult already,
      // and then the form closes without waiting for a message.
      if (FModalResult == mrNone) Application->HandleMessage();
      if (!self) return mrCancel;
      if (Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        TCloseAction action = caHide;
        // A refusal by OnCloseQuery, or caNone from OnClose, puts the result back to mrNone and
        // the form stays open; the next answer starts the checks again. If a handler freed the
        // form, the caller gets mrCancel.
        if (!CloseQuery()) {
          FModalResult = mrNone;
          continue;
        }
        if (!self) return mrCancel;
        DoClose(action);
        if (!self) return mrCancel;
        if (action == caNone) {
          FModalResult = mrNone;
          continue;
        }
        // Read before finish, because hiding runs handlers that may change the result or free the
        // form.
        TModalResult result = FModalResult;
        finish();
        if (action == caFree && self) Release();
        return result;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (!ContainsControl(Control) || Control == this)) throw EInvalidOperation("Invalid active control");
  FActiveControl = Control;
  if (!Control) return;
  // Asks to be told when the control is freed; Notification then clears the pointer. In a form
  // that is not active the control is only remembered, and setActive focuses it on the next
  // activation.
  Control->FreeNotification(this);
  if (FActive && Control->CanFocus()) Application->SetFocusHandle(Control->Handle());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  }
}

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (Parent()) {
    TWinControl::SetFocus();
    return;
  }
  Application->HostActivate(this);
  Application->SetFocusHandle(Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control == this) {
    SetFocus();
    return;
  }
  if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // A child form forwards to the form at the top.
  TCustomForm* top = GetParentForm(this);
  if (top != this) {
    top->FocusControl(Control);
    return;
  }
  // Remembered first: if the form is shown but not active, it is activated instead, and setActive
  // focuses this control. On a hidden form only the remembering happens.
  FActiveControl = Control;
  if (FActive)
    Application->SetFocusHandle(Control->Handle());
  else if (Showing())
    Application->HostActivate(this);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) return true;
  if (Control != this) FActiveControl = Control;
  // Exits from the old control up to the first parent that also holds the new one, then enters
  // from there down to the new control; a handler may free controls on the way.
  std::vector<TControlRef> chain;
  TWinControl* old = FFocusedControl;
  // Stored before any handler runs, so a nested call for the same control returns at once and does
  // not send the notifications twice.
  FFocusedControl = Control;
  std::vector<TControlRef> exits;
  // Moving from an edit in one panel to an edit in another sends CM_EXIT to the old edit and its
  // panel, then CM_ENTER to the new panel and the new edit. The form holds both and gets neither.
  // The enter chain is collected from the inside out and reversed, so parents are entered before
  // their children.
  for (TWinControl* w = old; w && !w->ContainsControl(Control); w = w->Parent()) exits.emplace_back(w);
  TWinControl* common = nullptr;
  for (TWinControl* w = old; w; w = w->Parent())
    if (w->ContainsControl(Control)) {
      common = w;
      break;
    }
  for (TWinControl* w = Control; w && w != common; w = w->Parent()) chain.emplace_back(w);
  std::reverse(chain.begin(), chain.end());
  for (auto& r : exits)
    if (TControl* c = r.Get()) c->Perform(CM_EXIT, 0, 0);
  for (auto& r : chain)
    if (TControl* c = r.Get()) {
      // On the first focus there is no common parent, so the chain climbs to the form itself,
      // which is passed over.
      if (old == nullptr && c == this) continue;
      c->Perform(CM_ENTER, 0, 0);
    }
  return true;
}

// Called when Control can no longer hold the focus. If it is being removed, the record of the
// focused control moves to its parent without exit messages, and the application's focus is simply
// cleared; otherwise the focus goes to the form's own window. In both cases an active control
// inside Control is forgotten.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Control == this) return;
  bool holdsFocus = FFocusedControl && Control->ContainsControl(FFocusedControl);
  if (Removing && holdsFocus) FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (!Application) return;
  TWinControl* f = FindControl(Application->FocusHandle());
  if (f && Control->ContainsControl(f)) {
    if (Removing)
      Application->FFocus = 0;
    else if (WindowHandle())
      Application->SetFocusHandle(WindowHandle());
  }
}

void TCustomForm::setActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  TControlRef self(this);
  Perform(WM_NCACTIVATE, Value ? 1 : 0, 0);
  if (!self) return;
  if (Value) {
    FFormState << fsActivated;
    Activate();
    // OnActivate may have freed the form or activated another one; giving out the focus then would
    // take it away from the right form.
    if (!self || !FActive) return;
    TWinControl* target = FActiveControl;
    // Falls back to the first control that Tab can reach when the remembered one is missing or
    // can't take the focus, and to the form itself when there is none.
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    if (target && target->CanFocus())
      Application->SetFocusHandle(target->Handle());
    else
      Application->SetFocusHandle(Handle());
  } else {
    Deactivate();
  }
}

void TCustomForm::WMNCActivate(TMessage& Message) {
  Message.Result = 1;
  Invalidate();
}

// Tab goes through the tab stops of the form, backwards with Shift; with Ctrl or Alt it is left to
// the base class. The arrow keys move among the siblings of the active control and also reach
// those that are not tab stops. A result of 1 marks the key as used.
void TCustomForm::CMDialogKey(TMessage& Message) {
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  Word key = Message.CharCode();
  if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNext(FActiveControl, !shift.Contains(ssShift), true);
    Message.Result = 1;
    return;
  }
  if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl &&
      FActiveControl->Parent()) {
    FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
    Message.Result = 1;
    return;
  }
  TScrollingWinControl::CMDialogKey(Message);
}

void TCustomForm::CMDialogChar(TMessage& Message) { TScrollingWinControl::CMDialogChar(Message); }

void TCustomForm::WMNextDlgCtl(TMessage& Message) {
  // A nonzero LParam means that WParam is the handle of the control to focus. Otherwise WParam is
  // the direction: 0 for the next control, anything else for the previous one.
  if (Message.LParam != 0) {
    if (TWinControl* c = FindControl(static_cast<HWND>(Message.WParam)))
      if (c->CanFocus()) c->SetFocus();
    return;
  }
  SelectNext(FActiveControl, Message.WParam == 0, true);
}

// ---- TScreen ----

Integer TScreen::Width() const { return Application ? Application->Host()->ScreenSize().cx : 1024; }
// Without an application there is no host to ask, and the screen counts as 1024 by 768.
Integer TScreen::Height() const { return Application ? Application->Host()->ScreenSize().cy : 768; }

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  for (TCustomForm* f : FForms)
    if (f->HostWindow()) f->HostWindow()->SetCursorShape(Value);
}

TWinControl* TScreen::ActiveControl() const {
  if (!FActiveForm) return nullptr;
  return FActiveForm->ActiveControl();
}

TCustomForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FForms[static_cast<size_t>(Index)];
}

// ---- THintWindow ----

THintWindow::THintWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  FNoActivate = true;
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetAutoScroll(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::ActivateHint(TPoint ScreenPos, const AnsiString& Text) {
  SetCaption(Text);
  // A throwaway bitmap gives a canvas to measure on, so the size is known before the window is
  // shown. The extra 6 and 4 are margins of 3 pixels at the sides and 2 above and below, in line
  // with the (3, 2) where Paint puts the text.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  Integer w = measure.Canvas()->TextWidth(Text) + 6, h = measure.Canvas()->TextHeight(Text) + 4;
  // Pulls the hint back from the right edge: 200 wide at x 1000 on a screen of 1024 it starts at
  // 824. A hint wider than the screen starts at 0.
  Integer x = std::max(0, std::min(ScreenPos.X, Screen->Width() - w));
  Integer y = ScreenPos.Y;
  // A hint that would run off the bottom goes above the point instead. At y 760 with a height of
  // 17 on a screen of 768, it starts at 760 - 20 - 17 - 4 = 719 and ends 24 pixels above the
  // point.
  if (y + h > Screen->Height()) y = std::max(0, ScreenPos.Y - 20 - h - 4);
  SetBounds(x, y, w, h);
  if (!Visible()) SetVisible(true);
  Invalidate();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Brush()->SetColor(clBlack);
  c->FrameRect(ClientRect());
  // With a clear brush the text is drawn without a background box of its own, so the fill and the
  // frame painted before it stay as they are.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  c->TextOut(3, 2, Caption());
}

}  // namespace vcl
