// The shape: a windowless control that draws one figure (rectangle, square, rounded or not,
// ellipse or circle) filling its bounds, outlined with its pen and filled with its brush. The
// square kinds take the shorter side and sit in the middle of the longer one.
#pragma once

#include <memory>

#include "platform/controls/Forms.h"

namespace vcl {

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
VCL_ENUM_NAMES(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle")

class TShape : public TGraphicControl {
  VCL_CLASS(TShape, TGraphicControl)
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  // The box the figure is drawn in, in client pixels (empty when the control has no area).
  TRect ShapeRect() const;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TShapeType FShape = stRectangle;
};

}  // namespace vcl
