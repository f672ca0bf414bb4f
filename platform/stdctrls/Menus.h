// Menus: items with captions, accelerators, check marks, radio groups, pictures, shortcuts and
// sub-menus; the pop-up menu that opens where it is asked to (or under a right click) and the main
// menu whose bar sits at the top of its form. Open menus are pop-up windows we draw ourselves; while
// one is open it takes the mouse and the keyboard until an item is chosen or the menu is dismissed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/ActnList.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TMenu;
class TMenuItem;
class TMenuBar;

VCL_DECLARE_EXCEPTION(EMenuError, Exception);

// A key with its shift keys: the virtual key in the low byte, scShift, scCtrl and scAlt above.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+F5", "Alt+Del"; an empty text for scNone.
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText (case-insensitive); scNone for a text it does not know.
TShortCut TextToShortCut(const AnsiString& Text);

enum TPopupAlignment { paLeft, paRight, paCenter };
VCL_ENUM_NAMES(TPopupAlignment, "paLeft", "paRight", "paCenter")

class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // "-" makes the item a separator line.
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Drawn in bold; a double click on the owner of a menu would choose it.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  // Drawn at the left of the caption; its lower-left pixel is the transparent colour.
  TBitmap* Bitmap() const;
  void SetBitmap(TBitmap* Value);
  Longint HelpContext() const { return FHelpContext; }
  void SetHelpContext(Longint Value) { FHelpContext = Value; }
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }

  // ---- sub-items ----
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer Index) const;
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  // Takes the item out (it is not freed).
  void Remove(TMenuItem* Item);
  void Delete(Integer Index);
  void Clear();
  Integer IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  // The menu the item belongs to (through its parents), or null.
  TMenu* GetParentMenu() const;
  // The item whose accelerator is Key's character, or whose shortcut is ShortCut, among the
  // visible sub-items and (for the shortcut) their sub-items; null when none.
  TMenuItem* FindAccel(Word Key) const;
  TMenuItem* FindShortCut(TShortCut Value) const;

  // Fires OnClick (only for an enabled item), or without one runs the item's action.
  virtual void Click();

  // The action the item follows: its caption, check, enabled state, hint, shortcut and
  // visibility.
  TCustomAction* Action() const { return FAction; }
  void SetAction(TCustomAction* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Form files: sub-items nest inside their parent item.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  TCustomAction* FAction = nullptr;
  void actionChange();
  void changed();
  void uncheckGroup();

  AnsiString FCaption;
  bool FChecked = false;
  bool FRadioItem = false;
  Byte FGroupIndex = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  TShortCut FShortCut = 0;
  mutable std::unique_ptr<TBitmap> FBitmap;
  Longint FHelpContext = 0;
  AnsiString FHint;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
};

class TMenu : public TComponent {
  VCL_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The root item: its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems; }
  // The item of ShortCut anywhere in the menu (enabled or not), or null.
  TMenuItem* FindItem(TShortCut Value) const { return FItems->FindShortCut(Value); }
  // Runs the enabled item of ShortCut; whether there was one.
  bool IsShortCut(TShortCut Value);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Something in the menu changed that its bar or open windows show.
  virtual void MenuChanged();

 private:
  TMenuItem* FItems;
};

class TPopupMenu : public TMenu {
  VCL_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  // Opens the menu with its top at Y and (by Alignment) its left, centre or right at X, in screen
  // coordinates, and returns once it is closed; the chosen item's OnClick runs after it closed.
  virtual void Popup(Integer X, Integer Y);
  // The component the menu was last opened for (a right-clicked control, a button).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // A right click on a control that names the menu opens it.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

  // Fired before the menu opens (items may be changed here).
  TNotifyEvent OnPopup;

 private:
  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
};

// The menu of a form: the form whose Menu it is shows its bar between the caption and the client
// area (a form that names no menu takes the first main menu made on it); Alt or F10 selects its
// bar and the accelerators of its items open it from the keyboard, and its shortcuts work
// anywhere in the form. Shift+F10 or the menu key opens the focused control's pop-up menu.
class TMainMenu : public TMenu {
  VCL_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // The bar on the form whose Menu this is (null when no form shows it).
  TMenuBar* Bar() const { return FBar; }
  void Loaded() override;
  void MenuChanged() override;

 private:
  friend class TMenuBar;
  void attach();
  TMenuBar* FBar = nullptr;
};

// The bar of a main menu: one cell per visible top-level item. Its form keeps it in the strip
// above the client area.
class TMenuBar : public TCustomControl {
  VCL_CLASS(TMenuBar, TCustomControl)
 public:
  TMenuBar(TComponent* AOwner, TMainMenu* Menu);
  ~TMenuBar() override;
  TMainMenu* Menu() const { return FMenu; }
  // The cell of a top-level item in the bar's client coordinates (empty when not shown).
  TRect ItemRect(const TMenuItem* Item);
  // The top-level item under a client point, or null.
  TMenuItem* ItemAt(TPoint P);
  // The item shown selected (open or chosen by the keyboard), or null.
  TMenuItem* Selected() const { return FSelected; }
  void SetSelected(TMenuItem* Item);
  void Relayout();

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  friend class TMainMenu;
  friend class TMenuSession;
  TMainMenu* FMenu;
  TMenuItem* FSelected = nullptr;
};

// An open menu level: the visible sub-items of one item, drawn in a pop-up window.
class TMenuWindow : public TForm {
  VCL_CLASS(TMenuWindow, TForm)
 public:
  TMenuWindow(TComponent* AOwner, TMenuItem* ParentItem);
  TMenuItem* ParentItem() const { return FParentItem; }
  // The items shown, in order (visible ones).
  std::vector<TMenuItem*> Shown() const;
  // Client rectangle of a shown item (empty when it is not shown).
  TRect ItemRect(const TMenuItem* Item);
  TMenuItem* ItemAt(TPoint P);
  TMenuItem* Selected() const { return FSelected; }
  void SetSelected(TMenuItem* Item);
  // The size the items need.
  TSize Measure();
  // A menu taller than the screen shows a slice of its items between two arrow strips that
  // scroll it; TopIndex is the place in Shown() of the first item in view.
  bool Scrolling() const { return FScrolling; }
  Integer TopIndex() const { return FTop; }
  // The strip of the up arrow (Down false) or of the down arrow; empty when not scrolling.
  TRect ScrollArrowRect(bool Down);
  // Moves the slice by Lines items as far as it goes; whether it moved.
  bool ScrollBy(Integer Lines);
  void ScrollIntoView(const TMenuItem* Item);

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;

 private:
  friend class TMenuSession;
  struct TSlot {
    TMenuItem* Item;
    TRect R;
  };
  // The items in view with their rectangles, computed in one pass.
  std::vector<TSlot> layout();
  std::vector<Integer> heights(const std::vector<TMenuItem*>& Items);
  Integer itemsHeight();
  Integer maxTop();
  void setScrolling(bool Value);
  TMenuItem* FParentItem;
  TMenuItem* FSelected = nullptr;
  bool FScrolling = false;
  Integer FTop = 0;
  Integer FWheelDelta = 0;  // the part of a notch turned so far
};

// The menu being shown now (windows open or the bar selected from the keyboard), or null.
class TMenuSession;
TMenuSession* ActiveMenuSession();
// The open windows of the active menu, outermost first (empty when none is open).
std::vector<TMenuWindow*> OpenMenuWindows();
// Closes whatever menu is open without choosing anything.
void CloseMenus();

}  // namespace vcl
