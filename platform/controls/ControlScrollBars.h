// The scroll bars of a scrolling windowed control and the control itself: the bars lie in the
// non-client frame, are painted there and answer the mouse as a real window's bars do.
#pragma once

#include <functional>
#include <memory>

#include "platform/controls/Controls.h"

namespace vcl {

class TTimer;

// The two non-client scroll bars of a window as the classic bars look and answer the mouse. The
// window says, for each bar, whether it is shown and where its content stands (a total, the part
// in view and the position, in whatever units it scrolls by: pixels, items, columns); the bars
// paint themselves in its frame and send it WM_HSCROLL and WM_VSCROLL. Arrows and page areas send
// their code at once and again while held, the thumb tracks the mouse (SB_THUMBTRACK, then
// SB_THUMBPOSITION), every press ends with SB_ENDSCROLL. A thumb position too large for the
// message's 16 bits is read from TrackPosition.
class TWindowScrollBars {
 public:
  struct TBarInfo {
    bool Shown = false;
    Int64 Total = 0;
    Int64 Page = 0;
    Int64 Position = 0;
  };
  enum TPart { sbpNone, sbpLineUp, sbpPageUp, sbpThumb, sbpPageDown, sbpLineDown };
  // Thickness of a bar and length of its arrow buttons.
  static constexpr Integer BarSize = 16;

  TWindowScrollBars(TWinControl* Owner, std::function<TBarInfo(int Kind)> Info);
  ~TWindowScrollBars();
  TWindowScrollBars(const TWindowScrollBars&) = delete;
  TWindowScrollBars& operator=(const TWindowScrollBars&) = delete;

  // The part under a client point (the bars lie right of and below the client area); Kind
  // receives SB_HORZ or SB_VERT, or -1 off both bars.
  TPart PartAt(TPoint P, int& Kind) const;
  // The thumb's extent along its bar, in pixels from the bar's start (its first arrow included);
  // Length 0 when the whole content is in view.
  void ThumbExtent(int Kind, Integer& Start, Integer& Length) const;
  // The position a thumb starting at Start stands for.
  Int64 PositionForThumb(int Kind, Integer Start) const;
  // Both bars and the corner between them inside Inner (the frame less the border), on the
  // surface.
  void Paint(TCanvas& Surface, const TRect& Inner) const;

  // A press at a client point: true when it is the bars' (the window then does nothing else).
  bool Press(TPoint P);
  bool Tracking() const { return FTrackKind >= 0; }
  void Move(TPoint P);
  void Release(bool Cancelled);
  Int64 TrackPosition() const { return FTrackPos; }

 private:
  TBarInfo info(int Kind) const { return FInfo(Kind); }
  Integer length(int Kind) const;
  void repeatStep();
  void send(int Kind, Word Code, Int64 Pos = 0);
  TWinControl* FOwner;
  std::function<TBarInfo(int Kind)> FInfo;
  int FTrackKind = -1;
  TPart FTrackPart = sbpNone;
  Integer FGrab = 0;
  Int64 FTrackPos = 0;
  TPoint FTrackMouse;
  std::unique_ptr<TTimer> FRepeat;
};

// The scroll bars of a scrolling control: Range is the extent of the content, Position the
// offset of the view into it.
class TControlScrollBar : public TPersistent {
  VCL_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(class TScrollingWinControl* Control, int Kind) : FControl(Control), FKind(Kind) {}
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Range() const;
  void SetRange(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value) { FMargin = Value; }
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  // Shown: visible and the content larger than the view.
  bool IsScrollBarVisible() const;
  Integer ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();
  // A range set by hand is only kept while the control does not compute it.
  bool IsRangeStored() const;

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  int FKind;  // SB_HORZ or SB_VERT
  Integer FPosition = 0;
  Integer FRange = 0;
  Integer FCalcRange = 0;
  bool FVisible = true;
  Integer FMargin = 0;
  Integer FIncrement = 8;
};

class TScrollingWinControl : public TWinControl {
  VCL_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
  TControlScrollBar* VertScrollBar() const { return FVert.get(); }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Moves every child by (DX, DY).
  void ScrollBy(Integer DX, Integer DY);
  // Scrolls as little as brings AControl (a control anywhere inside this one) into the view.
  void ScrollInView(TControl* AControl);
  // Recomputes the ranges from the children when AutoScroll is on.
  void UpdateScrollBars();
  TRect NonClientInsets() const override;
  // Rows between the top border and the client area that belong to the window, not to its
  // content: a form's menu bar. The vertical bar starts below them.
  virtual Integer HeaderHeight() const { return 0; }
  // AutoScroll and the two scroll bars.
  static const TPropertyTable* OwnPublishedProperties();

  // The part of a scroll bar under a client point (the bars lie right of and below the client
  // area); Kind receives SB_HORZ or SB_VERT, or -1 off both bars.
  enum TScrollBarPart { sbpNone, sbpLineUp, sbpPageUp, sbpThumb, sbpPageDown, sbpLineDown };
  TScrollBarPart ScrollBarPartAt(TPoint P, int& Kind) const;
  // The thumb's extent along its bar, in pixels from the bar's start (its first arrow included).
  void ScrollThumbExtent(int Kind, Integer& Start, Integer& Length) const;

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  // Each notch scrolls three increments: up and down, or sideways with Shift held or where only
  // the horizontal bar shows. Without a bar to scroll the wheel goes on to the parent.
  void WMMouseWheel(TMessage& Message) override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  // Whether a child belongs to the scrolled content (the window's own parts, such as a form's
  // menu bar, neither scroll nor count towards the range).
  virtual bool IsContent(const TControl* Child) const {
    (void)Child;
    return true;
  }
  // A press on a bar scrolls as a real window's bar does: arrows and page areas send their code
  // at once and again while held, the thumb tracks the mouse, the release ends the scroll.
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void ChildPlacementChanged(TControl* Child) override;

 private:
  friend class TControlScrollBar;
  void updateRanges(bool AlwaysInvalidate);
  bool FScrolling = false;
  void scrollMessage(TControlScrollBar* Bar, TMessage& Message);
  Integer FWheelDelta = 0;  // the part of a notch turned so far
  TWindowScrollBars::TBarInfo barInfo(int Kind) const;
  std::unique_ptr<TWindowScrollBars> FBars;
  std::unique_ptr<TControlScrollBar> FHorz;
  std::unique_ptr<TControlScrollBar> FVert;
  bool FAutoScroll = true;
  bool FUpdating = false;
};

}  // namespace vcl
