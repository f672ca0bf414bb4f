// The control hierarchy every visual component derives from: TControl (position, parent, colour,
// font, text, mouse and drag handling, the message entry WndProc), TWinControl (children, window
// state, focus and keyboard), and the two painting bases TGraphicControl and TCustomControl.
// Windows are not the machine's: a top-level form owns the surface and its children are regions of
// it with their own handle, style word and messages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlRef.h"
#include "platform/controls/ControlSizing.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WindowManager.h"
#include "platform/graphics/Graphics.h"

namespace vcl {

class TControl;
class TWinControl;
class TPopupMenu;

// alCustom: the parent leaves the control where it is (a container that places its children itself).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
VCL_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
// The anchors an alignment gives: the edges an aligned control follows.
TAnchors AnchorAlign(TAlign Align);
// What a theme may restyle of a control; kept for the files, as nothing here is themed.
enum TStyleElement { seFont, seClient, seBorder };
VCL_ENUM_NAMES(TStyleElement, "seFont", "seClient", "seBorder")
using TStyleElements = Set<TStyleElement>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
enum TTextLayout { tlTop, tlCenter, tlBottom };
VCL_ENUM_NAMES(TTextLayout, "tlTop", "tlCenter", "tlBottom")

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector
};
using TControlStyle = Set<TControlStyleItem>;

enum TControlStateItem { csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating };
using TControlState = Set<TControlStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragMode { dmManual, dmAutomatic };
VCL_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic")
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// What a CM_DRAG message tells: the target's enter, leave, move and drop, and the source's end.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmEndDrag };
struct TDragRec {
  TPoint Pos;  // client coordinates of the control the message goes to
  TObject* Source = nullptr;
  TObject* Target = nullptr;  // dmEndDrag: where the drop went, or null
  bool Accept = false;        // enter, leave and move: in and out of DragOver
};

// Border of windowed controls and forms; controls use the first two.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VCL_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
using TBorderStyle = TFormBorderStyle;

using TCursor = Smallint;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;
// The cursor names as identifiers of cursor properties.
TIdentsOption CursorIdents();

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;

// Key and mouse-key flags of a message as the shift state events see.
TShiftState KeysToShiftState(Word Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
// Caption without its accelerator ampersands ("&&" stays as one "&").
AnsiString StripHotkey(const AnsiString& Caption);

// Window creation parameters: the style words subclasses extend in CreateParams.
struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  AnsiString WinClassName;
};

// A canvas bound to a control: while the control paints, its origin and clip put the control's
// client area in place on its form's surface. Outside painting it draws on the surface directly.
class TControlCanvas : public TCanvas {
  VCL_CLASS(TControlCanvas, TCanvas)
 public:
  explicit TControlCanvas(TControl* Control) : FControl(Control) {}
  TControl* Control() const { return FControl; }
  // Binds the canvas to the control's place on its surface (the whole visible client area).
  // Returns false when the control is not on a surface.
  bool Bind();
  // Ends the drawing and shows what was drawn.
  void Unbind();

 private:
  TControl* FControl;
  TRect FBound{};
};

class TCustomAction;

class TControl : public TComponent {
  VCL_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // The action the control follows (its caption, enabled state, hint, visibility) and that a
  // click runs when there is no OnClick.
  TCustomAction* Action() const { return FAction; }
  void SetAction(TCustomAction* Value);

  // ---- position ----
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // The client area in client coordinates (origin 0, 0).
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  Integer ClientWidth() const { return GetClientRect().Width(); }
  Integer ClientHeight() const { return GetClientRect().Height(); }
  void SetClientWidth(Integer Value);
  void SetClientHeight(Integer Value);
  virtual void SetClientSize(Integer W, Integer H);
  // The client area's top-left in screen coordinates.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& P) const;
  TPoint ScreenToClient(const TPoint& P) const;
  TAlign Align() const { return FAlign; }
  // Also sets Anchors to the edges the alignment follows (AnchorAlign).
  void SetAlign(TAlign Value);
  // The edges whose distance the control keeps when its parent resizes: both edges of an axis
  // stretch it, one edge keeps the distance to that edge, neither keeps its centre in proportion.
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // Space the control keeps around itself when aligned with AlignWithMargins.
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  // The bounds last given to the control itself, before alignment or anchoring moved it.
  Integer ExplicitLeft() const { return FExplicitKnown ? FExplicitLeft : FLeft; }
  Integer ExplicitTop() const { return FExplicitKnown ? FExplicitTop : FTop; }
  Integer ExplicitWidth() const { return FExplicitKnown ? FExplicitWidth : FWidth; }
  Integer ExplicitHeight() const { return FExplicitKnown ? FExplicitHeight : FHeight; }
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value) { FStyleElements = Value; }
  // The name of a visual style for the control; kept for the files.
  const AnsiString& StyleName() const { return FStyleName; }
  void SetStyleName(const AnsiString& Value) { FStyleName = Value; }
  TControlBorderSpacing* BorderSpacing() const { return FBorderSpacing.get(); }
  void SetBorderSpacing(TControlBorderSpacing* Value) { FBorderSpacing->Assign(Value); }

  // ---- state ----
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a top-level form that is shown.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& Value) { SetText(Value); }
  AnsiString Text() const { return GetText(); }
  virtual AnsiString GetText() const;
  virtual void SetText(const AnsiString& Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  bool IsControl() const { return false; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  // With csSetCaption, a text that still equals the old name follows the new name.
  void SetName(const AnsiString& NewName) override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  virtual bool IsWindowed() const { return false; }

  // ---- painting ----
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // ---- messages ----
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage& Message);
  // Calls the handler of the message (the classes' virtual handlers below), else DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // ---- actions ----
  virtual void Click();
  virtual void DblClick();
  void BeginDrag(bool Immediate);
  void EndDrag(bool Drop);
  bool Dragging() const;
  // The control whose OnDragDrop a drop would reach, on the same parent chain.
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);

  Longint HelpContext() const { return FHelpContext; }
  void SetHelpContext(Longint Value) { FHelpContext = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The explicit bounds where alignment or anchoring moved the control away from them.
  void DefineProperties(TFiler* Filer) override;
  // Position, alignment, anchors and constraints, state, colour and font (each stored only when
  // not taken from the parent), hints, cursors, the popup menu, dragging and the mouse events.
  // Captions and texts are published by the classes that show them.
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

 protected:
  friend class TWinControl;
  friend class TControlCanvas;

  virtual void Paint() {}
  // Called once the control knows its new size (windowed controls after WM_SIZE).
  virtual void Resize() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  // Size and position changes of a control with a window report themselves as WM_SIZE/WM_MOVE.
  virtual void BoundsChanged(bool Moved, bool Sized);
  void RequestAlign();
  // Pixels of the parent's client area this control covers, in that area's coordinates.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  virtual void SetZOrder(bool TopMost);
  virtual TPoint SurfaceOffset() const;  // client (0,0) on the form surface
  void setParentDirect(TWinControl* P) { FParent = P; }
  void setVisibleDirect(bool V) { FVisible = V; }
  // Stores the text without messages: for window classes that edit their own text.
  void SetTextDirect(const AnsiString& Value) { FText = Value; }

  // ---- message handlers; an override calls the base class's to run "inherited" ----
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMSetText(TMessage& Message);
  virtual void WMGetText(TMessage& Message);
  virtual void WMGetTextLength(TMessage& Message);
  virtual void WMPaint(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  // Runs DragOver, DragDrop or DoEndDrag for the drag machinery.
  virtual void CMDrag(TMessage& Message);
  // The action changed: take what it says.
  virtual void ActionChange(TCustomAction* Sender);

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle;
  TControlState FControlState;

 private:
  TCustomAction* FAction = nullptr;
  void executeAction();
  // Sets the bounds for the parent's alignment or anchoring: the explicit bounds and the anchor
  // distances stay as they are.
  void placeBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  // The bounds now become the explicit ones, unless something set those already.
  void captureExplicit();
  // Takes the distances the anchors keep from the bounds and the parent's size now (while the
  // parent is read, the size it was designed at).
  void updateAnchorRules();
  // Where the anchors put the control in a parent of client size ParentSize.
  void anchorPosition(TPoint ParentSize);
  void fontChanged();
  void doMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void doMouseUp(TMessage& Message, TMouseButton Button);
  // The window at the top of the parent chain (this control when it is a window without a
  // parent), or null.
  TWinControl* topLevelWindow() const;
  // The form this control lies on: the top-most form of its parent chain (itself included), or null.
  TWinControl* formWindow() const;
  // The surface of the top-level window this control paints on, or null.
  TBitmap* paintSurface() const;
  // Shows pixels drawn onto that surface outside painting (surface coordinates).
  void presentSurface(const TRect& SurfaceRect) const;

  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors = kDefaultAnchors;
  // Anchored on an axis: the width (both edges), the left edge (right anchor only) or the centre
  // (neither); likewise vertically. Taken against FOriginalParentSize (0: not anchored there).
  TPoint FAnchorRules{};
  TPoint FOriginalParentSize{};
  bool FPlacing = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  std::unique_ptr<TMargins> FMargins;
  std::unique_ptr<TControlBorderSpacing> FBorderSpacing;
  bool FAlignWithMargins = false;
  // The explicit bounds are the bounds until something other than the parent sets them.
  Integer FExplicitLeft = 0, FExplicitTop = 0, FExplicitWidth = 0, FExplicitHeight = 0;
  bool FExplicitKnown = false;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  AnsiString FStyleName;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  AnsiString FText;
  AnsiString FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  Longint FHelpContext = 0;
};

using TTabOrder = Smallint;

// What a form designer adds to the picture of the form it designs (its grid): drawn over each
// container's own painting and under the controls on it. Only a form being designed has one,
// so a form at run time, a preview and anything rendered for saving never show it.
class TDesignPaintHook {
 public:
  virtual ~TDesignPaintHook() = default;
  // Canvas covers Container's client area, its origin at the client area's top left.
  virtual void PaintContainer(TWinControl* Container, TCanvas& Canvas) = 0;
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  bool IsWindowed() const override { return true; }
  // Whether this window is a form: the top-most form of a parent chain holds the focus of the
  // controls on it and sees their keys first.
  virtual bool IsForm() const { return false; }

  // ---- children ----
  // Non-windowed children first, then windowed ones, each in z-order (bottom first).
  Integer ControlCount() const { return static_cast<Integer>(FControls.size() + FWinControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const;
  // The child at a client point: visible ones, enabled unless AllowDisabled, windowed ones above
  // graphic ones, the top-most of each; null when none.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = true) const;
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();

  // ---- window ----
  HWND Handle();
  HWND WindowHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  void RecreateWnd();
  // The style word of the window (0 before it exists).
  DWORD WindowStyle() const { return FStyle; }
  DWORD WindowExStyle() const { return FExStyle; }
  // Pixels of the non-client frame on each side of the client area: the border of the style
  // word (BorderInsets) and the scroll bars.
  virtual TRect NonClientInsets() const;
  virtual TRect BorderInsets() const;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  bool Showing() const override;

  // ---- focus and tab order ----
  TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // Tab order of every focusable descendant, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  // Space inside the client area that aligned children keep free.
  TPadding* Padding() const { return FPadding.get(); }
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }
  TControlChildSizing* ChildSizing() const { return FChildSizing.get(); }
  void SetChildSizing(TControlChildSizing* Value) { FChildSizing->Assign(Value); }
  // The client size the children's anchors were designed against, as the form file gives it
  // (0, 0 when it gave none).
  TPoint DesignSize() const { return FDesignSize; }
  // Kept for the files: every window here paints through its form's surface, which never
  // flickers, and shows its own background.
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value) { FParentBackground = Value; }
  bool DoubleBuffered() const { return FDoubleBuffered; }
  // Also stops following the parent's setting.
  void SetDoubleBuffered(bool Value);
  bool ParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool Value);
  bool IsParentDoubleBufferedStored() const { return FParentDoubleBufferedSet && !FParentDoubleBuffered; }

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The designer's paint hook of the form this control is on (null when none designs it).
  virtual TDesignPaintHook* DesignPaintHook() const { return Parent() ? Parent()->DesignPaintHook() : nullptr; }
  // Paints this control and its children into Surface's canvas with the clip given in surface
  // coordinates. The form calls it for its invalid region.
  void PaintWindow(TCanvas& Surface, const TRect& SurfaceClip);
  // Form files: the children this control parents whose owner is Root.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Aligns the children once the control and its properties are read.
  void Loaded() override;
  // The design size, where children are anchored (or the file gave one).
  void DefineProperties(TFiler* Filer) override;
  // Tab order and stop, 3-D look, padding, focus and key events.
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

 protected:
  friend class TControl;

  // A child that is part of this window itself (a form's menu bar) is no stop of the tab order
  // and takes no place in its numbering.
  void LeaveTabOrder(TWinControl* Child);

  // ---- the part a form plays for the controls on it ----
  // TCustomForm overrides these (and IsForm). A control reaches its form only through them: the
  // focus hooks on the top-most form of its parent chain, the surface hooks on the window at the
  // top of it.
  // Moves the focus to Control, a control on this form (SetFocus of the control).
  virtual void FocusChild(TWinControl* Control) { (void)Control; }
  // Control received the focus (WM_SETFOCUS): the exit and enter notifications run from here.
  virtual void ChildFocused(TWinControl* Control) { (void)Control; }
  // Control is going away (Removing) or can no longer hold the focus: the focus leaves it.
  virtual void ChildDefocused(TWinControl* Control, bool Removing) {
    (void)Control;
    (void)Removing;
  }
  // Whether key messages of the controls on this form reach the form first.
  virtual bool PreviewsKeys() const { return false; }
  // The surface the controls below this top-level window paint on, made to the client size;
  // null when this window has none.
  virtual TBitmap* PrepareSurface() { return nullptr; }
  // Part of the surface (client coordinates of this window) needs painting.
  virtual void InvalidateSurface(const TRect& R) { (void)R; }
  // Paints what is invalid on the surface now.
  virtual void UpdateSurface() {}
  // Pixels were drawn straight onto the surface outside painting (surface coordinates): they go
  // to the screen now, as drawing on a window does.
  virtual void PresentSurface(const TRect& SurfaceRect) { (void)SurfaceRect; }

  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void CreateHandle();
  void DestroyHandle();
  TCreateParams currentParams() const;

  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  // Whether the form (with KeyPreview) or the control's own event consumed the key.
  bool DoKeyDown(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  // The common path of DoKeyDown and DoKeyUp: the form's preview, then the control's own handler.
  bool doVirtualKey(TMessage& Message, bool (TWinControl::*Preview)(TMessage&),
                    void (TWinControl::*Handler)(Word&, TShiftState));
  // Paints the non-client frame (the border of the style word) in surface coordinates.
  virtual void PaintNonClient(TCanvas& Surface, const TRect& Outer);
  // Fills the client area with Color (WM_ERASEBKGND's default).
  virtual void EraseBackground(TCanvas& Canvas);
  virtual void PaintHandler(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip);
  void PaintControls(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip);
  TPoint SurfaceOffset() const override;
  void SetZOrder(bool TopMost) override;
  void BoundsChanged(bool Moved, bool Sized) override;
  // Invalidates a rectangle of the client area (client coordinates).
  virtual void InvalidateRect(const TRect& R);
  // An unaligned child moved, resized, came or went: scrolling containers recompute their range.
  virtual void ChildPlacementChanged(TControl* Child) { (void)Child; }

  void Dispatch(TMessage& Message) override;
  virtual void WMSize(TMessage& Message);
  virtual void WMMove(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSysChar(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  // Draws the graphic children; window classes that draw themselves do so before calling it.
  void WMPaint(TMessage& Message) override;
  // While WM_PAINT runs: a canvas on the client area, clipped to what is being painted.
  TCanvas* PaintCanvas();
  virtual void WMHScroll(TMessage& Message);
  virtual void WMVScroll(TMessage& Message);
  // The wheel turned (WParam: key flags, turn in WHEEL_DELTA steps); a window that leaves
  // Result at 0 passes it on to its parent.
  virtual void WMMouseWheel(TMessage& Message);
  virtual void WMNCActivate(TMessage& Message);
  virtual void WMCut(TMessage& Message);
  virtual void WMCopy(TMessage& Message);
  virtual void WMPaste(TMessage& Message);
  virtual void WMClear(TMessage& Message);
  virtual void WMNextDlgCtl(TMessage& Message);
  virtual void CMEnter(TMessage& Message);
  virtual void CMExit(TMessage& Message);
  virtual void CMCtl3DChanged(TMessage& Message);
  virtual void CMParentCtl3DChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMShowHintChanged(TMessage& Message);

  // Frees the children (a parent frees them; the owner frees the rest of what it owns).
  void destroyChildren();

 private:
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  // The tab order a form file gave, kept until the parent's Loaded sorts its list by it.
  TTabOrder FLoadedTabOrder = -1;
  void fixupTabList();
  HWND FHandle = 0;
  DWORD FStyle = 0;
  DWORD FExStyle = 0;
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TBorderStyle FBorderStyle = bsNone;
  std::unique_ptr<TPadding> FPadding;
  std::unique_ptr<TControlChildSizing> FChildSizing;
  TPoint FDesignSize{};
  bool FParentBackground = true;
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  bool FParentDoubleBufferedSet = false;
  std::unique_ptr<TControlCanvas> FPaintCanvas;
  Integer FAlignLevel = 0;
  bool FAligning = false;
};

// A control without a window that paints on its parent's surface.
class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  void WMPaint(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself through Paint on its Canvas.
class TCustomControl : public TWinControl {
  VCL_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The look-alike designer writes the client size of its containers. Read from a file it is
  // kept and written back as it was (this size follows from the bounds here); set by a program it
  // sizes the control.
  Integer StoredClientWidth() const { return FFileClientWidth.value_or(ClientWidth()); }
  void SetStoredClientWidth(Integer Value);
  Integer StoredClientHeight() const { return FFileClientHeight.value_or(ClientHeight()); }
  void SetStoredClientHeight(Integer Value);
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void WMPaint(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
  std::optional<Integer> FFileClientWidth, FFileClientHeight;
};

// The control of a window handle, or null when the window is gone.
TWinControl* FindControl(HWND Handle);
// How many windows exist now (tests check that forms release theirs).
size_t WindowCount();

// The popup menu shown for right clicks; the menu unit installs it.
using TPopupHook = void (*)(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos);
void SetPopupHook(TPopupHook Hook);
// Keys (WM_KEYDOWN, WM_KEYUP) and typed characters (WM_CHAR) of a form that its menus see before
// any control: an open menu, Alt, the menu bar's accelerators and shortcuts. Returns whether the
// menus took the key. The menu unit installs it.
using TMenuKeyHook = bool (*)(TWinControl* Form, UINT Msg, Word Key, TShiftState Shift);
void SetMenuKeyHook(TMenuKeyHook Hook);
TMenuKeyHook MenuKeyHook();

}  // namespace vcl
