// The form: a top-level form owns the surface its host window shows, holds the focus of the
// controls on it, runs modal loops and routes dialog keys. A form placed on another control is a
// control like others.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#if __has_include("platform/classes/DialogService.h")
#include "platform/classes/DialogService.h"
#else
namespace vcl {
using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8;
}  // namespace vcl
#endif
#include "platform/controls/ControlScrollBars.h"
#include "platform/controls/Host.h"

namespace vcl {

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VCL_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = Set<TBorderIcon>;
// Where a form goes when first shown: as designed, or centred on the screen (the desktop is the
// one screen here), on the application's main form or on the form that owns it.
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
VCL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
               "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VCL_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TIcon;

class TCustomForm : public TScrollingWinControl {
  VCL_CLASS(TCustomForm, TScrollingWinControl)
 public:
  // A form built in code (no form file): the class library's CreateNew.
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle FormBorderStyle() const { return FFormBorderStyle; }
  TFormBorderStyle BorderStyle() const { return FFormBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value);
  // What form files of later designers say of how the form was made, kept and written back:
  // the resolution it was designed at, whether it scales, snapping to the screen's edges, the
  // designer's version, the creation order and the text height of its font.
  Integer DesignTimePPI() const { return FDesignTimePPI; }
  void SetDesignTimePPI(Integer Value) { FDesignTimePPI = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool ScreenSnap() const { return FScreenSnap; }
  void SetScreenSnap(bool Value) { FScreenSnap = Value; }
  Integer SnapBuffer() const { return FSnapBuffer; }
  void SetSnapBuffer(Integer Value) { FSnapBuffer = Value; }
  const AnsiString& LCLVersion() const { return FLCLVersion; }
  void SetLCLVersion(const AnsiString& Value) { FLCLVersion = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder.value_or(false); }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  // Written once given (a form file of a designer that writes it, or a program that sets it).
  bool IsOldCreateOrderStored() const { return FOldCreateOrder.has_value(); }
  // 0 until a form file gives one.
  Integer TextHeight() const { return FTextHeight.value_or(0); }
  // The icon the form's window shows (form files: Icon.Data, the .ico file); empty for none.
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* Value);
  // Later designers make forms without AutoScroll: a file that gives the client size and says
  // nothing of AutoScroll comes from one, and its form gets (and writes by) that default.
  bool AutoScrollDefault() const { return !FLaterAutoScroll; }
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The main menu whose bar the form shows between its caption and its client area (a
  // TMainMenu of the menus unit, held as a component: this layer lies below that unit).
  TComponent* Menu() const { return FMenu; }
  void SetMenu(TComponent* Value);
  // The control that draws the menu bar; the menus unit gives it when the form's Menu changes.
  // It lies above the client area, at a negative Top in client coordinates, spans the width
  // inside the frame and is neither aligned nor scrolled.
  TWinControl* MenuBar() const;
  void SetMenuBar(TWinControl* Bar);
  // The height of the menu bar shown now (0 without one).
  Integer MenuBarHeight() const;

  void Show();
  void Hide();
  TModalResult ShowModal();
  void Close();
  bool CloseQuery();
  // Frees the form once the messages queued before it are handled.
  void Release();
  void BringToFront();
  void SetFocus() override;
  // Moves the focus to Control (one of this form's), sending the exit and enter notifications.
  void FocusControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control);
  TWinControl* FocusedControl() const { return FFocusedControl; }
  void DefocusControl(TWinControl* Control, bool Removing);

  void SetVisible(bool Value) override;
  bool Showing() const override;
  // The frame and caption, the menu bar and the scroll bars.
  TRect NonClientInsets() const override;
  Integer HeaderHeight() const override { return MenuBarHeight(); }
  // The frame and caption around the client area (the part of the window the host draws).
  TRect BorderInsets() const override;
  TPoint ClientOrigin() const override;
  void SetParent(TWinControl* AParent) override;
  // After a form file was read: fires OnCreate. Forms built in code call DoCreate themselves.
  void Loaded() override;
  void DoCreate();
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  bool HasParent() const override { return Parent() != nullptr; }
  // The design size, then PixelsPerInch and TextHeight, where the classic designer writes them.
  // A form read from a file without PixelsPerInch is written without it again.
  void DefineProperties(TFiler* Filer) override;
  // The frame, caption, client size (stored instead of Width and Height when AutoScroll is off),
  // placement, style, key preview, active control and the form events.
  static const TPropertyTable* OwnPublishedProperties();

  // ---- the surface of a top-level form ----
  // The window inside its frame and caption: the menu bar, then the client area (and the scroll
  // bars). The host shows it, and its input positions are surface positions.
  TBitmap* Surface() const { return FSurface.get(); }
  // Where the client area's (0, 0) lies on the surface (below the menu bar).
  TPoint ClientInSurface() const;
  // Paints what is invalid now and hands it to the host window.
  void PaintInvalid();
  bool HasInvalid() const { return !IsRectEmpty(FInvalid); }
  TRect InvalidRect() const { return FInvalid; }
  // The whole surface painted into a new bitmap (a screenshot): the menu bar on top, then the
  // client area.
  std::unique_ptr<TBitmap> Snapshot();
  THostWindow* HostWindow() const { return FHostWindow.get(); }
  // The host changes: every form lets its window go before the old host goes, then the shown
  // top-level forms open one on the new host.
  void ReleaseHostWindow() { FHostWindow.reset(); }
  void OpenHostWindow();
  // The host window was moved or resized by the user (screen position and size of the surface:
  // the window inside its frame and caption).
  void HostMoved(Integer ScreenX, Integer ScreenY);
  void HostResized(Integer ClientW, Integer ClientH);
  // Makes Form (null: none) the active form of the process: the old one deactivates, the new
  // one activates.
  static void ActivateForm(TCustomForm* Form);
  // Hint windows show without taking the activation from the form that has it.
  bool TakesActivation() const { return !FNoActivate; }
  // Creates or resizes the surface to the client size.
  void ensureSurface();
  // The designer that designs this form draws its grid through the hook; it is not owned.
  void SetDesignPaintHook(TDesignPaintHook* Hook) { FDesignPaintHook = Hook; }
  TDesignPaintHook* DesignPaintHook() const override {
    return FDesignPaintHook ? FDesignPaintHook : TScrollingWinControl::DesignPaintHook();
  }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnResize;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& Action);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void PaintHandler(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip) override;
  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void WMNextDlgCtl(TMessage& Message) override;
  void WMNCActivate(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void setActive(bool Value);
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  TPoint SurfaceOffset() const override;
  // The menu bar's strip above the client area takes invalidation as the client area does.
  void InvalidateRect(const TRect& R) override;
  bool IsContent(const TControl* Child) const override { return Child != MenuBar(); }
  void BoundsChanged(bool Moved, bool Sized) override;

  // ---- the form's part for the controls on it ----
  bool IsForm() const override { return true; }
  void FocusChild(TWinControl* Control) override { FocusControl(Control); }
  void ChildFocused(TWinControl* Control) override { SetFocusedControl(Control); }
  void ChildDefocused(TWinControl* Control, bool Removing) override { DefocusControl(Control, Removing); }
  bool PreviewsKeys() const override { return FKeyPreview; }
  TBitmap* PrepareSurface() override;
  void InvalidateSurface(const TRect& R) override;
  void UpdateSurface() override { PaintInvalid(); }
  void PresentSurface(const TRect& SurfaceRect) override;

 private:
  void showTopLevel(bool Value);
  // Places a form shown for the first time as Position says.
  void placeByPosition();
  void syncHostBounds();
  // Puts the menu bar in its strip: full width inside the frame, above the client area.
  void placeMenuBar();
  void menuBarChanged();
  // Asks the menus unit to show the bar of Menu (or none).
  void showMenu();

  TFormBorderStyle FFormBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FActive = false;
  bool FShownOnce = false;
  Integer FPixelsPerInch = 96;
  bool FPixelsPerInchRead = false;
  bool FAutoScrollRead = false;
  bool FClientSizeRead = false;
  bool FLaterAutoScroll = false;
  friend struct TCustomFormFileFlags;
  bool FReadFromFile = false;
  Integer FDesignTimePPI = 96;
  bool FScaled = true;
  bool FScreenSnap = false;
  Integer FSnapBuffer = 10;
  AnsiString FLCLVersion;
  std::optional<bool> FOldCreateOrder;
  std::optional<Integer> FTextHeight;
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<THostWindow> FHostWindow;
  std::unique_ptr<TIcon> FIcon;
  void showIcon();
  TRect FInvalid;
  bool FInHostResize = false;
  TDesignPaintHook* FDesignPaintHook = nullptr;
  TComponent* FMenu = nullptr;
  TControlRef FMenuBar;
 protected:
  // Shown without taking the activation from the form that has it (hint windows).
  bool FNoActivate = false;

 private:
  // Visible = True read from a form file: the form shows once the whole file is in.
  bool FShowWhenLoaded = false;
};

class TForm : public TCustomForm {
  VCL_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  static TForm* CreateNew(TComponent* AOwner) { return new TForm(AOwner); }
};

// The form a control lies on (the form at the top of its parent chain), or null.
TCustomForm* GetParentForm(const TControl* Control);

// ---- the forms of the process, kept by the form layer (the screen and the application show
// and drive them) ----
// Every form that exists, bottom of the z-order first.
const std::vector<TCustomForm*>& FormsInZOrder();
// The active top-level form, or null.
TCustomForm* ActiveTopLevelForm();
// The forms shown modally, outermost first.
const std::vector<TCustomForm*>& ModalForms();

// The menus unit shows a form's main menu: called when the form's Menu changes (and once the form
// is loaded), it makes the bar of Form->Menu() and gives it to Form->SetMenuBar, or takes the bar
// away. The menus unit installs it.
using TFormMenuHook = void (*)(TCustomForm* Form);
void SetFormMenuHook(TFormMenuHook Hook);

// Raised when a form shown modally cannot get an answer: no human and no script.
VCL_DECLARE_EXCEPTION(EModalStall, Exception);

}  // namespace vcl
