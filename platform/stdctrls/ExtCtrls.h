// Panels, bevels, paint boxes and images: the simple containers and pictures of forms.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// Where a panel's caption stands between its top and bottom edges.
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
// The macro receives bare strings without values, so they must stand in the order of the
// enumerators; a new enumerator needs its name at the same place.
VCL_ENUM_NAMES(TVerticalAlignment, "taAlignTop", "taAlignBottom", "taVerticalCenter")
// bvSpace keeps the bevel's width free without drawing an edge.
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
VCL_ENUM_NAMES(TPanelBevel, "bvNone", "bvLowered", "bvRaised", "bvSpace")
using TBevelWidth = Integer;

// A container that draws its own edges and caption. From the outside in come the outer bevel, the
// border, the inner bevel and then the area shared by children and caption.
class TCustomPanel : public TCustomControl {
  VCL_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  // Children align inside the bevels and the border.
  void AlignControls(TControl* AControl, TRect& Rect) override;

 protected:
  void Paint() override;
  // The caption is painted by the panel itself, so a text change has to trigger a repaint.
  void CMTextChanged(TMessage& Message) override;

 private:
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  // Used for both bevels, in pixels; the setter keeps it at 1 or more.
  TBevelWidth FBevelWidth = 1;
  // Free space between the outer and the inner bevel, filled with the panel's colour; never
  // negative after a set.
  Integer FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};

// Adds no behaviour to its base, just the table of properties that form files may hold.
class TPanel : public TCustomPanel {
  VCL_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

// Picks which of the highlight and shadow colours comes first in the drawing; bsSpacer draws
// nothing in either style.
enum TBevelStyle { bsLowered, bsRaised };
VCL_ENUM_NAMES(TBevelStyle, "bsLowered", "bsRaised")
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
VCL_ENUM_NAMES(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer")

class TBevel : public TGraphicControl {
  VCL_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  TBevelStyle FStyle = bsLowered;
  TBevelShape FShape = bsBox;
};

// A blank area whose content comes from the OnPaint handler; nothing drawn there is kept, so the
// handler must be able to redraw it at each paint.
class TPaintBox : public TGraphicControl {
  VCL_CLASS(TPaintBox, TGraphicControl)
 public:
  explicit TPaintBox(TComponent* AOwner);
  static const TPropertyTable* OwnPublishedProperties();
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

// Shows a picture that it owns. The picture may be changed in place through Picture(), and the
// control still follows, because it listens to the picture's OnChange.
class TImage : public TGraphicControl {
  VCL_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  // Copies the content into the owned picture, so the caller keeps Value and the pointer from
  // Picture() stays the same.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  // Shrinks a picture larger than the control to fit it, keeping its shape (with Stretch, also
  // enlarges a smaller one).
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Where the picture is drawn in the client area.
  TRect DestRect() const;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  // The common path after a new picture, or a change of AutoSize or Transparent: resizes, passes
  // on transparency, sets or clears csOpaque and repaints.
  void pictureChanged();
  // Its OnChange handler captures this image, which is why the destructor clears the handler
  // first.
  std::unique_ptr<TPicture> FPicture;
  bool FAutoSize = false;
  bool FStretch = false;
  bool FCenter = false;
  // Combines with FStretch in DestRect: both set means fit with the shape kept, FStretch alone
  // means fill and distort.
  bool FProportional = false;
  bool FTransparent = false;
};

}  // namespace vcl
