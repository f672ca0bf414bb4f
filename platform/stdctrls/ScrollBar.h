// The scroll bar as a control of its own: a position between Min and Max moved by its arrows,
// its track, its thumb and the keyboard, reported through OnScroll and OnChange. It draws and
// tracks through the same bar code as a window's own scroll bars, 16 pixels thick.
#pragma once

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlScrollBars.h"
#include "platform/controls/Forms.h"

namespace vcl {

enum TScrollBarKind { sbHorizontal, sbVertical };
VCL_ENUM_NAMES(TScrollBarKind, "sbHorizontal", "sbVertical")

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
VCL_ENUM_NAMES(TScrollCode, "scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition", "scTrack", "scTop",
               "scBottom", "scEndScroll")

using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;
using TScrollBarInc = Smallint;

class TScrollBar : public TWinControl {
  VCL_CLASS(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  // A new kind turns the bar: width and height change places (not while loading).
  void SetKind(TScrollBarKind Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc Value) { FSmallChange = Value; }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc Value) { FLargeChange = Value; }
  // Sets all three at once; Max below Min is raised to it, the position is kept between them.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  // The thumb's extent along the bar, from its start (arrow included); 0 length without a thumb.
  void ThumbExtent(Integer& Start, Integer& Length) const;
  TRect NonClientInsets() const override;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
  void Loaded() override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

 private:
  TWindowScrollBars::TBarInfo barInfo(int Kind) const;
  void scrolled(TScrollCode Code, Integer Pos);
  int barKind() const { return FKind == sbHorizontal ? SB_HORZ : SB_VERT; }
  TScrollBarKind FKind = sbHorizontal;
  Integer FPosition = 0;
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPageSize = 0;
  TScrollBarInc FSmallChange = 1;
  TScrollBarInc FLargeChange = 1;
  std::unique_ptr<TWindowScrollBars> FBars;
};

}  // namespace vcl
