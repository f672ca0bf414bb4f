// The tool bar and its buttons: pictures from an image list, separators, check buttons that may
// work as a group, drop-down buttons that open a menu; laid out left to right in the order of
// their places, flat or raised, captions under the pictures when the bar shows them.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/ImgList.h"

namespace vcl {

class TPopupMenu;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
VCL_ENUM_NAMES(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider")

class TToolButton : public TGraphicControl {
  VCL_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // Check buttons only: one of neighbouring grouped check buttons is down at a time.
  bool Grouping() const { return FGrouping; }
  void SetGrouping(bool Value) { FGrouping = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // A grouped button that is down may be clicked up again.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TToolBar* ToolBar() const;
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  // Where the arrow of a drop-down button starts.
  Integer ArrowLeft() const;
  void Click() override;
  // A button put on a bar takes its place in the row at once.
  void SetParent(TWinControl* AParent) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The neighbours this one is grouped with: grouped check buttons next to it, up to a separator.
  std::vector<TToolButton*> group();
  TToolButtonStyle FStyle = tbsButton;
  Integer FImageIndex = -1;
  bool FGrouping = false;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FPressed = false;
  bool FTracking = false;
  bool FMouseInside = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
  VCL_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer Value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  Integer ButtonCount() const;
  TToolButton* Buttons(Integer Index) const;
  // The bar's controls in the order they stand, left to right.
  std::vector<TControl*> Ordered() const;

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* FImages = nullptr;
  bool FFlat = false;
  bool FShowCaptions = false;
  Integer FButtonWidth = 23;
  Integer FButtonHeight = 22;
  Integer FIndent = 0;
};

}  // namespace vcl
