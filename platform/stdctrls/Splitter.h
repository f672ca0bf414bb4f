// The splitter: a thin windowless bar aligned to one side between two aligned controls. Dragging
// it resizes the control it is aligned against (the one it touches on the side it is aligned
// to) and the rest of the parent takes what is left; MinSize keeps both that control and the rest
// from shrinking below it, and with AutoSnap a control dragged under half of it closes to 0.
#pragma once

#include <functional>

#include "platform/controls/Forms.h"

namespace vcl {

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
VCL_ENUM_NAMES(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")

using TCanResizeEvent = std::function<void(TObject* Sender, Integer& NewSize, bool& Accept)>;

class TSplitter : public TGraphicControl {
  VCL_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* AOwner);
  Integer MinSize() const { return FMinSize; }
  // Below 1 is taken as 1.
  void SetMinSize(Integer Value);
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  // rsUpdate resizes while the mouse moves; the others when the button is released, rsLine and
  // rsPattern showing where the bar will go meanwhile.
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  // The control the splitter resizes now: the visible one with the same alignment that it
  // touches on its aligned side; null when there is none.
  TControl* ResizeControl() const;
  // Where a drag is heading (in the parent's client coordinates) while one runs.
  bool Dragging() const { return FDragging; }
  TRect FeedbackRect() const;
  static const TPropertyTable* OwnPublishedProperties();

  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void BoundsChanged(bool Moved, bool Sized) override;
  void Loaded() override;

 private:
  bool horizontal() const { return Align() == alLeft || Align() == alRight; }
  // The size the neighbour would take with the mouse at P (parent coordinates), limits applied.
  Integer sizeFor(TPoint P) const;
  Integer maxSize() const;
  void apply(Integer NewSize);
  // Inverts the bar where the drag would put it, on the parent: drawn twice it is gone again.
  void invertFeedback();

  TAlign FKnownAlign = alLeft;
  Integer FThickness = 3;
  Integer FMinSize = 30;
  bool FAutoSnap = true;
  bool FBeveled = false;
  TResizeStyle FResizeStyle = rsPattern;
  bool FDragging = false;
  TControl* FControl = nullptr;
  TPoint FDownAt{};
  Integer FStartSize = 0;
  Integer FNewSize = 0;
};

}  // namespace vcl
