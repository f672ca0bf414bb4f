// The scroll box: a bordered container whose children scroll under two scroll bars. The bars
// are drawn in the non-client frame; clicks and thumb drags on them become WM_HSCROLL and
// WM_VSCROLL messages to the box itself, as a real window's bars would send them.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TScrollBox : public TScrollingWinControl {
  VCL_CLASS(TScrollBox, TScrollingWinControl)
 public:
  explicit TScrollBox(TComponent* AOwner);

  // The part of a bar under a client point (points right of or below the client area lie on
  // the bars); Kind is SB_HORZ or SB_VERT.
  enum TBarPart { bpNone, bpLineUp, bpPageUp, bpThumb, bpPageDown, bpLineDown };
  TBarPart BarPartAt(TPoint P, int& Kind) const;
  // The thumb's extent along its bar, in pixels from the bar's start.
  void ThumbExtent(int Kind, Integer& Start, Integer& Length) const;

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void WMLButtonDown(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;

 private:
  Integer barLength(int Kind) const;
  // The scroll position a thumb at Start pixels along the bar stands for.
  Integer positionForThumb(int Kind, Integer Start) const;
  void sendScroll(int Kind, Word Code, Integer Pos = 0);
  int FDragKind = -1;
  Integer FGrab = 0;
  Integer FTrackPos = 0;
};

}  // namespace vcl
