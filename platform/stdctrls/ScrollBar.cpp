/*
 * Turns scroll messages and keys into a position between two limits and reports each step to
 * handlers. FBars does the drawing and mouse tracking and reads the current range through the
 * barInfo callback. Keys are sent as WM_HSCROLL or WM_VSCROLL, and both messages are worked out in
 * WMVScroll, which passes a wanted position to scrolled; OnScroll may change it there before
 * SetPosition stores it. The setters for position, limits and page meet in SetParams, which
 * applies the limits and raises OnChange. While the control loads the values are held unchecked
 * until Loaded puts them through SetParams.
 */
#include "platform/stdctrls/ScrollBar.h"

#include <algorithm>

namespace vcl {

namespace {
constexpr Integer kThick = TWindowScrollBars::BarSize;
}  // namespace

// The callback reads the bar's fields at the time of the call, so a changed range need not be
// copied into FBars. The control styles are replaced here, not added to the inherited ones.
TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner), FBars(std::make_unique<TWindowScrollBars>(this, [this](int Kind) { return barInfo(Kind); })) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetTabStop(true);
  FWidth = 121;
  FHeight = kThick;
}

TScrollBar::~TScrollBar() = default;

// The whole control is the bar: the client area has no room across it.
TRect TScrollBar::NonClientInsets() const {
  TRect r = BorderInsets();
  // Top and bottom insets together make up the full height (for a vertical bar, left and right the
  // full width), so mouse and paint work falls to the non-client code.
  if (FKind == sbHorizontal)
    r.Bottom = std::max<Integer>(0, Height() - r.Top);
  else
    r.Right = std::max<Integer>(0, Width() - r.Left);
  return r;
}

TWindowScrollBars::TBarInfo TScrollBar::barInfo(int Kind) const {
  // The bar of the other direction gets an empty record, since this control has only one.
  if (Kind != barKind()) return {};
  // Positions run from Min to Max, less a page but the one it starts on.
  const Int64 page = FPageSize;
  // With Min 0 and Max 100, no page gives a total of 100 and offsets 0 to 100. A page of 10 gives
  // 101, so the last offset is 101 - 10 = 91, the same top that SetParams allows. The sums are
  // 64-bit because Max - Min can exceed an Integer.
  const Int64 total = Int64(FMax) - FMin + (page > 0 ? 1 : 0);
  return {true, total, page, Int64(FPosition) - FMin};
}

void TScrollBar::ThumbExtent(Integer& Start, Integer& Length) const { FBars->ThumbExtent(barKind(), Start, Length); }

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Height and width are passed in each other's place to turn the bar. While loading, the size
  // read from the file already fits the kind and must not be swapped.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
  Invalidate();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  if (ComponentState().Contains(csLoading)) {
    // A file may name them in any order: Loaded puts them together.
    FPosition = APosition;
    FMin = AMin;
    FMax = AMax;
    return;
  }
  if (AMax < AMin) AMax = AMin;
  // A page never exceeds the range it pages through.
  FPageSize = std::clamp<Integer>(FPageSize, 0, static_cast<Integer>(std::min<Int64>(Int64(AMax) - AMin + 1, 0x7FFFFFFF)));
  // The highest position is the one whose page ends on Max: with Max 100 and a page of 10 it is
  // 91, so asking for 95 gives 91. A page of 0 or 1 leaves Max itself reachable.
  const Integer top = static_cast<Integer>(std::max<Int64>(AMin, Int64(AMax) - std::max(FPageSize - 1, 0)));
  APosition = std::clamp(APosition, AMin, top);
  const bool moved = APosition != FPosition;
  // The page may have been cut just above without counting as a change here, which is why
  // SetPageSize repaints by itself.
  if (!moved && AMin == FMin && AMax == FMax) return;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  Invalidate();
  // Comes after the fields are stored, so an OnChange handler reads the new values and may set
  // others. A change of limits alone raises it only if it pushes the position.
  if (moved && !ComponentState().Contains(csLoading)) Change();
}

void TScrollBar::SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }

void TScrollBar::SetPageSize(Integer Value) {
  if (Value == FPageSize) return;
  FPageSize = std::max(0, Value);
  if (ComponentState().Contains(csLoading)) return;
  // Passing the current values again fits the new page to the range and pulls the position back if
  // needed: at 95 of 0 to 100, a page of 10 moves it to 91 and raises OnChange.
  SetParams(FPosition, FMin, FMax);
  Invalidate();
}

void TScrollBar::Loaded() {
  TWinControl::Loaded();
  const Integer p = FPosition, lo = FMin, hi = FMax;
  // Force the setter to look at every value again.
  FMin = 0;
  // SetParams raises a Max below Min, so it can never arrive at the pair 0 and -1, and its early
  // return for unchanged values is not taken. FPosition stays as read, so OnChange comes only if
  // that value has to move.
  FMax = -1;
  SetParams(p, lo, hi);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::scrolled(TScrollCode Code, Integer Pos) {
  // OnScroll may destroy the bar; the reference shows this before SetPosition touches the fields.
  TControlRef self(this);
  // The handler may move the position elsewhere or hold it.
  Scroll(Code, Pos);
  // Only here is the position brought within the limits. A line up at Min 0 offers -1 to the
  // handler and ends at 0.
  if (self) SetPosition(Pos);
}

void TScrollBar::WMHScroll(TMessage& Message) {
  if (FKind != sbHorizontal) return;
  WMVScroll(Message);
}

void TScrollBar::WMVScroll(TMessage& Message) {
  // The message carries only 16 bits of the thumb position. If they match the low word of the
  // tracked one, the full value is used: 70000 arrives as 4464 and is taken as 70000. Otherwise
  // the message's own number counts. Both are offsets from the start of the range, so FMin is
  // added.
  const Int64 tracked = FBars->TrackPosition();
  const Word low = static_cast<Word>(Message.ScrollPos());
  const Integer thumb = static_cast<Integer>((static_cast<Word>(tracked) == low ? tracked : low) + FMin);
  switch (Message.ScrollCode()) {
    case SB_LINEUP: scrolled(scLineUp, FPosition - FSmallChange); break;
    case SB_LINEDOWN: scrolled(scLineDown, FPosition + FSmallChange); break;
    case SB_PAGEUP: scrolled(scPageUp, FPosition - FLargeChange); break;
    case SB_PAGEDOWN: scrolled(scPageDown, FPosition + FLargeChange); break;
    case SB_THUMBTRACK: scrolled(scTrack, thumb); break;
    case SB_THUMBPOSITION: scrolled(scPosition, thumb); break;
    case SB_TOP: scrolled(scTop, FMin); break;
    // Max is offered even when a page is set; SetPosition then settles on the last page start.
    case SB_BOTTOM: scrolled(scBottom, FMax); break;
    case SB_ENDSCROLL: scrolled(scEndScroll, FPosition); break;
    default: break;
  }
}

void TScrollBar::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TWinControl::PaintNonClient(Surface, Outer);
  const TRect b = BorderInsets();
  TRect inner{Outer.Left + b.Left, Outer.Top + b.Top, Outer.Right - b.Right, Outer.Bottom - b.Bottom};
  // A bar thicker than the standard one shows the standard bar and track colour beyond it.
  Surface.Brush()->SetStyle(bsSolid);
  Surface.Brush()->SetColor(clScrollBar);
  Surface.FillRect(inner);
  if (FKind == sbHorizontal)
    inner.Bottom = std::min(inner.Bottom, inner.Top + kThick);
  else
    inner.Right = std::min(inner.Right, inner.Left + kThick);
  FBars->Paint(Surface, inner);
  if (Focused()) {
    // The focus shows on the thumb, or on the track when there is none.
    Integer start = 0, length = 0;
    // The extent is measured along the bar from its start, so it is added to the left or top edge
    // of the inner box.
    ThumbExtent(start, length);
    TRect f = FKind == sbHorizontal ? Bounds(inner.Left + start, inner.Top, length, kThick)
                                    : Bounds(inner.Left, inner.Top + start, kThick, length);
    if (length == 0) f = inner;
    Surface.Brush()->SetColor(clBtnFace);
    Surface.DrawFocusRect(TRect{f.Left + 3, f.Top + 3, f.Right - 3, f.Bottom - 3});
  }
}

void TScrollBar::WMLButtonDown(TMessage& Message) {
  TControlRef self(this);
  // Taking the focus can run handlers that destroy the control, hence the test before FBars is
  // used.
  if (CanFocus() && !Focused()) SetFocus();
  if (!self) return;
  FBars->Press(Message.Pos());
  TWinControl::WMLButtonDown(Message);
}

void TScrollBar::WMLButtonDblClk(TMessage& Message) {
  // A quick second press is one more press on the bar.
  FBars->Press(Message.Pos());
  TWinControl::WMLButtonDblClk(Message);
}

void TScrollBar::WMMouseMove(TMessage& Message) {
  if (FBars->Tracking()) FBars->Move(Message.Pos());
  TWinControl::WMMouseMove(Message);
}

void TScrollBar::WMLButtonUp(TMessage& Message) {
  if (FBars->Tracking()) FBars->Release(false);
  TWinControl::WMLButtonUp(Message);
}

void TScrollBar::WMCancelMode(TMessage& Message) {
  // Ends the tracking like a button release, but with the flag set because the drag was broken
  // off.
  if (FBars->Tracking()) FBars->Release(true);
  TWinControl::WMCancelMode(Message);
}

// Without this answer, dialog key handling would use the arrow keys to move the focus and they
// would not reach DefaultHandler.
void TScrollBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TScrollBar::WMSetFocus(TMessage& Message) {
  TWinControl::WMSetFocus(Message);
  // The focus rectangle is part of PaintNonClient, so gaining or losing the focus needs a repaint.
  Invalidate();
}

void TScrollBar::WMKillFocus(TMessage& Message) {
  TWinControl::WMKillFocus(Message);
  Invalidate();
}

void TScrollBar::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    // Marks a key that does not scroll. Zero would not do, as it is SB_LINEUP.
    Word code = 0xFFFF;
    switch (Message.CharCode()) {
      case VK_LEFT:
      case VK_UP: code = SB_LINEUP; break;
      case VK_RIGHT:
      case VK_DOWN: code = SB_LINEDOWN; break;
      case VK_PRIOR: code = SB_PAGEUP; break;
      case VK_NEXT: code = SB_PAGEDOWN; break;
      case VK_HOME: code = SB_TOP; break;
      case VK_END: code = SB_BOTTOM; break;
      default: break;
    }
    if (code != 0xFFFF) {
      TControlRef self(this);
      Perform(FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, MakeWParam(code, 0), 0);
      // Each key press is a complete scroll, so its step is followed by an end, unless a handler
      // of the first message destroyed the bar.
      if (self) Perform(FKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL, MakeWParam(SB_ENDSCROLL, 0), 0);
      return;
    }
  }
  TWinControl::DefaultHandler(Message);
}

// The table is built on the first call and shared by all bars. Its defaults repeat the starting
// values in the constructor and the header, so the two must be changed together.
const TPropertyTable* TScrollBar::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Prop("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, Default(sbHorizontal)),
      Prop("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, Default(TScrollBarInc(1))),
      Prop("Max", &TScrollBar::Max, &TScrollBar::SetMax, Default(Integer(100))),
      Prop("Min", &TScrollBar::Min, &TScrollBar::SetMin, Default(Integer(0))),
      Prop("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize, Default(Integer(0))),
      Prop("Position", &TScrollBar::Position, &TScrollBar::SetPosition, Default(Integer(0))),
      Prop("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, Default(TScrollBarInc(1))),
      Event("OnChange", &TScrollBar::OnChange),
      Event("OnScroll", &TScrollBar::OnScroll),
  };
  return &t;
}

}  // namespace vcl
