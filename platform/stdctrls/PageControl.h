// The page control: tab sheets stacked in one place, one showing at a time, picked by its tab.
// Each TTabSheet is a container that holds the controls of its page; the tabs run along one side,
// in one row that clips or in as many rows as they need (MultiLine). Form files carry the sheets
// as the page control's children and name the one that shows by ActivePage.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TPageControl;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
VCL_ENUM_NAMES(TTabPosition, "tpTop", "tpBottom", "tpLeft", "tpRight")
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
VCL_ENUM_NAMES(TTabStyle, "tsTabs", "tsButtons", "tsFlatButtons")

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TCustomControl {
  VCL_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  // Joins (or with null leaves) a page control as its last page.
  void SetPageControl(TPageControl* Value);
  // The sheet's place among all pages of its control; -1 without one. Setting it moves the sheet.
  Integer PageIndex() const;
  void SetPageIndex(Integer Value);
  // The sheet's place among the visible tabs; -1 while its tab is hidden or it has no control.
  Integer TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);

  void SetParent(TWinControl* AParent) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  bool FHighlighted = false;
  Integer FImageIndex = 0;
};

class TPageControl : public TCustomControl {
  VCL_CLASS(TPageControl, TCustomControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // A sheet of another control (or none) is ignored; the change asks no OnChanging, as code
  // that sets it means it.
  void SetActivePage(TTabSheet* Value);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  // The active sheet's place among the visible tabs; -1 for none. An index past the tabs is
  // ignored.
  Integer TabIndex() const;
  void SetTabIndex(Integer Value);
  // The next (or previous) sheet with a visible tab after Current, round the ends; null if none.
  TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;
  // Moves to the next (or previous) tab as the user would: OnChanging may refuse, OnChange tells.
  void SelectNextPage(bool GoForward);

  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  Smallint TabHeight() const { return FTabHeight; }
  void SetTabHeight(Smallint Value);
  Smallint TabWidth() const { return FTabWidth; }
  void SetTabWidth(Smallint Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value) { FScrollOpposite = Value; }

  // Where the visible tab Index stands, in client coordinates (empty when it is scrolled out of a
  // single row); -1 from IndexOfTabAt for a point on no tab.
  TRect TabRect(Integer Index) const;
  Integer IndexOfTabAt(Integer X, Integer Y) const;
  // The area the sheets fill, inside the frame.
  TRect DisplayRect() const;
  // How many rows the tabs take now.
  Integer RowCount() const;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Loaded() override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  // Whether the user may leave the active sheet; a page control that is being read always may.
  virtual bool CanChange();
  virtual void Change();
  void Paint() override;
  void Resize() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CMDialogKey(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

 private:
  friend class TTabSheet;
  struct TTab {
    TTabSheet* Sheet;
    TRect R;  // before the selected tab's lift
    Integer Row;
  };
  void insertSheet(TTabSheet* Sheet);
  void removeSheet(TTabSheet* Sheet);
  void moveSheet(TTabSheet* Sheet, Integer Index);
  void showActive();
  void tabsChanged();
  // The user's way to a sheet: OnChanging first, then the switch and OnChange.
  bool userSelect(TTabSheet* Sheet);
  void layout() const;
  Integer tabExtent() const;  // the height of one row of tabs
  Integer tabSize(TTabSheet* Sheet) const;  // its length along the row
  Integer firstIndexShown() const { return FFirstTab; }

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  // The sheet a form file named, set once the file is read.
  TTabSheet* FLoadedPage = nullptr;
  Integer FLoadedTabIndex = -1;
  bool FMultiLine = false;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  Smallint FTabHeight = 0;
  Smallint FTabWidth = 0;
  bool FHotTrack = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  // The first tab shown in a single row too short for all of them.
  Integer FFirstTab = 0;
  mutable std::vector<TTab> FTabs;
  mutable Integer FRows = 1;
  mutable bool FLaidOut = false;
};

}  // namespace vcl
