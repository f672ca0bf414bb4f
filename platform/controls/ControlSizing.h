// How a control keeps its place and size against its parent beyond plain alignment: anchors that
// hold its distances to the parent's edges when the parent resizes, size constraints, the margins
// it keeps around itself when aligned and the padding a container keeps inside its client area.
// The sizing sub-objects of the open-source look-alike designer (child sizing, border spacing)
// are here too: their spacing holds in alignment, the rest is kept so its forms write back whole.
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"

namespace vcl {

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
VCL_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
using TAnchors = Set<TAnchorKind>;
inline constexpr TAnchors kDefaultAnchors{akLeft, akTop};

// The base of the sizing sub-objects: a change of any value fires OnChange, which the owning
// control turns into a new size or a new alignment.
class TSizingObject : public TPersistent {
  VCL_CLASS(TSizingObject, TPersistent)
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange();
  }
  // Sets Field to Value and reports the change once.
  template <typename T>
  void change(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
};

// Smallest and largest width and height a control takes; 0 is no limit.
class TSizeConstraints : public TSizingObject {
  VCL_CLASS(TSizeConstraints, TSizingObject)
 public:
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  // A maximum below the minimum gives way to the minimum.
  void Apply(Integer& Width, Integer& Height) const;
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// Space on each side: around a control that aligns with margins (TMargins, 3 by default) or
// inside a container's client area (TPadding, none by default).
class TMargins : public TSizingObject {
  VCL_CLASS(TMargins, TSizingObject)
 public:
  TMargins() : TMargins(3) {}
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { change(FLeft, Value); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { change(FTop, Value); }
  Integer Right() const { return FRight; }
  void SetRight(Integer Value) { change(FRight, Value); }
  Integer Bottom() const { return FBottom; }
  void SetBottom(Integer Value) { change(FBottom, Value); }
  void SetBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  explicit TMargins(Integer All) : FLeft(All), FTop(All), FRight(All), FBottom(All) {}

 private:
  Integer FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
  VCL_CLASS(TPadding, TMargins)
 public:
  TPadding() : TMargins(0) {}
  static const TPropertyTable* OwnPublishedProperties();
};

// How the look-alike designer lays out a container's children. The spacing around the children
// holds for aligned ones; the rest is kept and written back, as our containers place their
// children by alignment and anchors alone.
enum TChildControlResizeStyle {
  crsAnchorAligning, crsScaleChilds, crsHomogenousChildResize, crsHomogenousSpaceResize, crsSameSize
};
VCL_ENUM_NAMES(TChildControlResizeStyle, "crsAnchorAligning", "crsScaleChilds", "crsHomogenousChildResize",
               "crsHomogenousSpaceResize", "crsSameSize")
enum TControlChildrenLayout { cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight };
VCL_ENUM_NAMES(TControlChildrenLayout, "cclNone", "cclLeftToRightThenTopToBottom", "cclTopToBottomThenLeftToRight")

class TControlChildSizing : public TSizingObject {
  VCL_CLASS(TControlChildSizing, TSizingObject)
 public:
  Integer LeftRightSpacing() const { return FLeftRightSpacing; }
  void SetLeftRightSpacing(Integer Value) { change(FLeftRightSpacing, Value); }
  Integer TopBottomSpacing() const { return FTopBottomSpacing; }
  void SetTopBottomSpacing(Integer Value) { change(FTopBottomSpacing, Value); }
  Integer HorizontalSpacing() const { return FHorizontalSpacing; }
  void SetHorizontalSpacing(Integer Value) { change(FHorizontalSpacing, Value); }
  Integer VerticalSpacing() const { return FVerticalSpacing; }
  void SetVerticalSpacing(Integer Value) { change(FVerticalSpacing, Value); }
  TChildControlResizeStyle EnlargeHorizontal() const { return FEnlargeHorizontal; }
  void SetEnlargeHorizontal(TChildControlResizeStyle Value) { change(FEnlargeHorizontal, Value); }
  TChildControlResizeStyle EnlargeVertical() const { return FEnlargeVertical; }
  void SetEnlargeVertical(TChildControlResizeStyle Value) { change(FEnlargeVertical, Value); }
  TChildControlResizeStyle ShrinkHorizontal() const { return FShrinkHorizontal; }
  void SetShrinkHorizontal(TChildControlResizeStyle Value) { change(FShrinkHorizontal, Value); }
  TChildControlResizeStyle ShrinkVertical() const { return FShrinkVertical; }
  void SetShrinkVertical(TChildControlResizeStyle Value) { change(FShrinkVertical, Value); }
  TControlChildrenLayout Layout() const { return FLayout; }
  void SetLayout(TControlChildrenLayout Value) { change(FLayout, Value); }
  Integer ControlsPerLine() const { return FControlsPerLine; }
  void SetControlsPerLine(Integer Value) { change(FControlsPerLine, Value); }
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  Integer FLeftRightSpacing = 0, FTopBottomSpacing = 0, FHorizontalSpacing = 0, FVerticalSpacing = 0;
  TChildControlResizeStyle FEnlargeHorizontal = crsAnchorAligning, FEnlargeVertical = crsAnchorAligning;
  TChildControlResizeStyle FShrinkHorizontal = crsAnchorAligning, FShrinkVertical = crsAnchorAligning;
  TControlChildrenLayout FLayout = cclNone;
  Integer FControlsPerLine = 0;
};

// The look-alike designer's space around a control, which its alignment keeps free: each side's
// own and Around added to every side.
class TControlBorderSpacing : public TPadding {
  VCL_CLASS(TControlBorderSpacing, TPadding)
 public:
  Integer Around() const { return FAround; }
  void SetAround(Integer Value) { change(FAround, Value); }
  Integer InnerBorder() const { return FInnerBorder; }
  void SetInnerBorder(Integer Value) { change(FInnerBorder, Value); }
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  Integer FAround = 0, FInnerBorder = 0;
};

}  // namespace vcl
