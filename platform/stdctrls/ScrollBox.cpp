#include "platform/stdctrls/ScrollBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"

namespace vcl {

namespace {
// Bar thickness and arrow-button length, as the non-client painting draws them.
constexpr Integer BarSize = 16;
}  // namespace

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  TControlStyle s = ControlStyle();
  s.Include(csAcceptsControls);
  s.Include(csCaptureMouse);
  SetControlStyle(s);
  SetBorderStyle(bsSingle);
  SetBounds(Left(), Top(), 185, 41);
}

Integer TScrollBox::barLength(int Kind) const { return Kind == SB_HORZ ? ClientWidth() : ClientHeight(); }

void TScrollBox::ThumbExtent(int Kind, Integer& Start, Integer& Length) const {
  const TControlScrollBar* sb = Kind == SB_HORZ ? HorzScrollBar() : VertScrollBar();
  Integer len = barLength(Kind);
  Integer view = len;
  Integer range = std::max(1, sb->Range());
  Integer track = std::max(0, len - 2 * BarSize);
  Length = std::max(8, track * view / range);
  Integer pos = range > view ? (track - Length) * sb->Position() / std::max(1, range - view) : 0;
  Start = BarSize + pos;
}

Integer TScrollBox::positionForThumb(int Kind, Integer Start) const {
  const TControlScrollBar* sb = Kind == SB_HORZ ? HorzScrollBar() : VertScrollBar();
  Integer len = barLength(Kind);
  Integer thumbStart = 0, thumbLen = 0;
  ThumbExtent(Kind, thumbStart, thumbLen);
  Integer travel = std::max(1, len - 2 * BarSize - thumbLen);
  Integer span = std::max(0, sb->Range() - len);
  Integer p = (Start - BarSize) * span / travel;
  return std::clamp(p, 0, span);
}

TScrollBox::TBarPart TScrollBox::BarPartAt(TPoint P, int& Kind) const {
  const Integer cw = ClientWidth(), ch = ClientHeight();
  Integer along;
  if (VertScrollBar()->IsScrollBarVisible() && P.X >= cw && P.X < cw + BarSize && P.Y >= 0 && P.Y < ch) {
    Kind = SB_VERT;
    along = P.Y;
  } else if (HorzScrollBar()->IsScrollBarVisible() && P.Y >= ch && P.Y < ch + BarSize && P.X >= 0 && P.X < cw) {
    Kind = SB_HORZ;
    along = P.X;
  } else {
    Kind = -1;
    return bpNone;
  }
  Integer len = barLength(Kind);
  if (along < BarSize) return bpLineUp;
  if (along >= len - BarSize) return bpLineDown;
  Integer start = 0, length = 0;
  ThumbExtent(Kind, start, length);
  if (along < start) return bpPageUp;
  if (along >= start + length) return bpPageDown;
  return bpThumb;
}

void TScrollBox::sendScroll(int Kind, Word Code, Integer Pos) {
  Perform(Kind == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MakeWParam(Code, Pos), 0);
}

void TScrollBox::WMLButtonDown(TMessage& Message) {
  int kind = -1;
  TBarPart part = BarPartAt(Message.Pos(), kind);
  if (part == bpNone) {
    TScrollingWinControl::WMLButtonDown(Message);
    return;
  }
  switch (part) {
    case bpLineUp: sendScroll(kind, SB_LINEUP); break;
    case bpLineDown: sendScroll(kind, SB_LINEDOWN); break;
    case bpPageUp: sendScroll(kind, SB_PAGEUP); break;
    case bpPageDown: sendScroll(kind, SB_PAGEDOWN); break;
    case bpThumb: {
      Integer start = 0, length = 0;
      ThumbExtent(kind, start, length);
      FDragKind = kind;
      FGrab = (kind == SB_HORZ ? Message.XPos() : Message.YPos()) - start;
      FTrackPos = (kind == SB_HORZ ? HorzScrollBar() : VertScrollBar())->Position();
      SetMouseCapture(true);
      break;
    }
    default: break;
  }
}

void TScrollBox::WMMouseMove(TMessage& Message) {
  if (FDragKind < 0) {
    TScrollingWinControl::WMMouseMove(Message);
    return;
  }
  Integer along = FDragKind == SB_HORZ ? Message.XPos() : Message.YPos();
  Integer pos = positionForThumb(FDragKind, along - FGrab);
  if (pos != FTrackPos) {
    FTrackPos = pos;
    sendScroll(FDragKind, SB_THUMBTRACK, pos);
  }
}

void TScrollBox::WMLButtonUp(TMessage& Message) {
  if (FDragKind < 0) {
    TScrollingWinControl::WMLButtonUp(Message);
    return;
  }
  int kind = FDragKind;
  FDragKind = -1;
  SetMouseCapture(false);
  sendScroll(kind, SB_THUMBPOSITION, FTrackPos);
  sendScroll(kind, SB_ENDSCROLL);
}

const TPropertyTable* TScrollBox::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, Default(bsSingle)),
  };
  return &t;
}

}  // namespace vcl
