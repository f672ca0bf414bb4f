// Forms, the application and the screen: a top-level form owns the surface its host window shows,
// runs modal loops and routes dialog keys; the application owns the host, the message queue, the
// timers and the routing of host input to controls; the screen lists the forms.
#pragma once

#include <deque>
#include <memory>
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
#include "platform/controls/Controls.h"
#include "platform/controls/Host.h"

namespace vcl {

class TTimer;

// The scroll bars of a scrolling control: Range is the extent of the content, Position the
// offset of the view into it.
class TControlScrollBar : public TPersistent {
  VCL_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(class TScrollingWinControl* Control, int Kind) : FControl(Control), FKind(Kind) {}
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Range() const;
  void SetRange(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value) { FMargin = Value; }
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  // Shown: visible and the content larger than the view.
  bool IsScrollBarVisible() const;
  Integer ScrollPos() const { return IsScrollBarVisible() ? FPosition : 0; }
  void Assign(TPersistent* Source) override;
  static const TPropertyTable* OwnPublishedProperties();
  // A range set by hand is only kept while the control does not compute it.
  bool IsRangeStored() const;

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  int FKind;  // SB_HORZ or SB_VERT
  Integer FPosition = 0;
  Integer FRange = 0;
  Integer FCalcRange = 0;
  bool FVisible = true;
  Integer FMargin = 0;
  Integer FIncrement = 8;
};

class TScrollingWinControl : public TWinControl {
  VCL_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
  TControlScrollBar* VertScrollBar() const { return FVert.get(); }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Moves every child by (DX, DY).
  void ScrollBy(Integer DX, Integer DY);
  void ScrollInView(TControl* AControl);
  // Recomputes the ranges from the children when AutoScroll is on.
  void UpdateScrollBars();
  TRect NonClientInsets() const override;
  // AutoScroll and the two scroll bars.
  static const TPropertyTable* OwnPublishedProperties();

  // The part of a scroll bar under a client point (the bars lie right of and below the client
  // area); Kind receives SB_HORZ or SB_VERT, or -1 off both bars.
  enum TScrollBarPart { sbpNone, sbpLineUp, sbpPageUp, sbpThumb, sbpPageDown, sbpLineDown };
  TScrollBarPart ScrollBarPartAt(TPoint P, int& Kind) const;
  // The thumb's extent along its bar, in pixels from the bar's start (its first arrow included).
  void ScrollThumbExtent(int Kind, Integer& Start, Integer& Length) const;

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void PaintNonClient(TCanvas& Surface, const TRect& Outer) override;
  // A press on a bar scrolls as a real window's bar does: arrows and page areas send their code
  // at once and again while held, the thumb tracks the mouse, the release ends the scroll.
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void ChildPlacementChanged(TControl* Child) override;

 private:
  friend class TControlScrollBar;
  void updateRanges(bool AlwaysInvalidate);
  bool FScrolling = false;
  void scrollMessage(TControlScrollBar* Bar, TMessage& Message);
  bool barPress(TMessage& Message);
  void barRepeat();
  void barRelease(bool Cancelled);
  Integer positionForThumb(int Kind, Integer Start) const;
  void sendScroll(int Kind, Word Code, Integer Pos = 0);
  int FTrackKind = -1;
  TScrollBarPart FTrackPart = sbpNone;
  Integer FGrab = 0;
  Integer FTrackPos = 0;
  TPoint FTrackMouse;
  std::unique_ptr<TTimer> FRepeat;
  std::unique_ptr<TControlScrollBar> FHorz;
  std::unique_ptr<TControlScrollBar> FVert;
  bool FAutoScroll = true;
  bool FUpdating = false;
};

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VCL_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = Set<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
VCL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter")
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VCL_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = Set<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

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
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  TCanvas* Canvas() const { return FCanvas.get(); }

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
  TRect NonClientInsets() const override;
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
  // Form files of the classic designer also carry TextHeight and OldCreateOrder; both are read
  // and dropped, as they only describe how the file was made.
  void DefineProperties(TFiler* Filer) override;
  // The frame, caption, client size (stored instead of Width and Height when AutoScroll is off),
  // placement, style, key preview, active control and the form events.
  static const TPropertyTable* OwnPublishedProperties();

  // ---- the surface of a top-level form ----
  TBitmap* Surface() const { return FSurface.get(); }
  // Paints what is invalid now and hands it to the host window.
  void PaintInvalid();
  bool HasInvalid() const { return !IsRectEmpty(FInvalid); }
  TRect InvalidRect() const { return FInvalid; }
  // The whole form painted into a new bitmap of its client size (a screenshot).
  std::unique_ptr<TBitmap> Snapshot();
  THostWindow* HostWindow() const { return FHostWindow.get(); }
  // Creates or resizes the surface to the client size.
  void ensureSurface();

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
  friend class TApplication;
  friend class TWinControl;
  friend class TControl;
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
  void invalidateSurface(const TRect& R);
  void setActive(bool Value);

 private:
  void showTopLevel(bool Value);
  void syncHostBounds();
  void hostResized(Integer ClientW, Integer ClientH);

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
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<THostWindow> FHostWindow;
  TRect FInvalid;
  bool FInHostResize = false;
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

// The small window a hovered control's hint shows in: no frame, above the other forms, never
// the active one.
class THintWindow : public TCustomForm {
  VCL_CLASS(THintWindow, TCustomForm)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Sizes the window to Text and shows it with its top-left at ScreenPos, kept on the screen.
  void ActivateHint(TPoint ScreenPos, const AnsiString& Text);

 protected:
  void Paint() override;
};

// The parts of a hint "short|long": the short one shows in the hint window, the long one in
// Application->Hint (for a status line). Without a bar both are the whole text.
AnsiString GetShortHint(const AnsiString& Hint);
AnsiString GetLongHint(const AnsiString& Hint);

// Raised when a form shown modally cannot get an answer: no human and no script.
VCL_DECLARE_EXCEPTION(EModalStall, Exception);

struct TTimerEntry {
  TTimer* Timer = nullptr;
  std::uint64_t Id = 0;
  Cardinal Due = 0;
};

class TApplication : public TComponent {
  VCL_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Picks the host: KV_HOST names one ("headless", "sdl"); without it SDL when a display is there,
  // else headless. Safe to call again (keeps the host it has).
  void Initialize();
  // Installs a host directly (tests, tools); the old one is released.
  void SetHost(std::unique_ptr<THost> Host);
  THost* Host();
  template <typename T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  void Run();
  // Handles everything pending (input, posted messages, timers, painting) and returns.
  void ProcessMessages();
  // Like ProcessMessages, but waits for something to do when nothing is pending.
  void HandleMessage();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  void ResetTerminated() { FTerminated = false; }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
  HWND Handle() const { return FHandle; }
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  AnsiString Title() const;
  void SetTitle(const AnsiString& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // Milliseconds the mouse rests on a control before its hint shows, and the hint stays.
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  // The hint window while a hint shows, else null.
  THintWindow* HintWindow() const;
  // Hides the hint and forgets the one waiting to show.
  void CancelHint();
  // The innermost modal form, or null.
  TCustomForm* ModalForm() const { return FModalForms.empty() ? nullptr : FModalForms.back(); }
  Cardinal TickCount();
  void Beep();

  // ---- host input: coordinates in the form's client area ----
  void HostMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift);
  void HostMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y, TShiftState Shift,
                       Integer Clicks);
  void HostMouseLeave(TCustomForm* Form);
  // Wheel turns in multiples of WHEEL_DELTA (positive away from the user) with the mouse at (X, Y).
  void HostMouseWheel(TCustomForm* Form, Integer WheelDelta, Integer X, Integer Y, TShiftState Shift);
  void HostKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift);
  // Typed text (Windows-1252 bytes), one WM_CHAR per character.
  void HostText(TCustomForm* Form, const AnsiString& Text);
  void HostResize(TCustomForm* Form, Integer ClientW, Integer ClientH);
  void HostMove(TCustomForm* Form, Integer ScreenX, Integer ScreenY);
  void HostActivate(TCustomForm* Form);
  void HostClose(TCustomForm* Form);
  // The shift state the host last reported.
  TShiftState KeyboardShift() const { return FShift; }

  // ---- queue, focus and capture, for the controls ----
  bool Post(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  size_t PendingMessages() const { return FQueue.size(); }
  HWND FocusHandle() const { return FFocus; }
  void SetFocusHandle(HWND Wnd);
  TControl* CaptureControl() const { return FCapture.Get(); }
  void SetCaptureControl(TControl* Control);
  TControl* MouseControl() const { return FMouseControl.Get(); }
  void ControlDestroying(TControl* Control);
  HWND LockedWindow() const { return FLocked; }
  void SetLockedWindow(HWND Wnd) { FLocked = Wnd; }

  // ---- timers ----
  void TimerChanged(TTimer* Timer);
  void TimerDestroying(TTimer* Timer);
  size_t ActiveTimerCount() const;
  // Fires every timer due by now, oldest deadline first; returns how many fired.
  Integer FireDueTimers();
  // Milliseconds until the next timer is due (~0u when none).
  Cardinal NextTimerDelay();

  // ---- dragging ----
  void StartDrag(TControl* Source, bool Immediate, TPoint ScreenPos);
  bool Dragging() const { return FDragSource.Get() != nullptr; }
  void FinishDrag(bool Drop);

  TNotifyEvent OnHint;
  TNotifyEvent OnIdle;

 private:
  friend class TCustomForm;
  friend class TWinControl;
  friend class TControl;
  bool processOnce();
  void deliverChar(TWinControl* Target, TCustomForm* Form, Byte Ch, LPARAM KeyData);
  bool deliverPosted();
  bool paintAll();
  void routeMouse(TCustomForm* Form, UINT Msg, Integer X, Integer Y, Word Keys);
  TControl* hitTest(TCustomForm* Form, Integer X, Integer Y);
  void updateHover(TControl* Now);
  bool formAcceptsInput(TCustomForm* Form) const;
  void dragMove(TPoint ScreenPos);
  void hintHovered(TControl* Control);
  void hintTimer();
  TControl* dragTargetAt(TPoint ScreenPos, TPoint& Local);

  std::unique_ptr<THost> FHost;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  HWND FHandle = 0;
  AnsiString FHint;
  bool FShowHint = true;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  std::unique_ptr<TTimer> FHintTimer;
  std::unique_ptr<THintWindow> FHintWindow;
  TControlRef FHintControl;
  bool FHintShown = false;
  std::vector<TCustomForm*> FModalForms;
  struct TPosted {
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
  };
  std::deque<TPosted> FQueue;
  HWND FFocus = 0;
  HWND FLocked = 0;
  TControlRef FCapture;
  TControlRef FMouseControl;
  TShiftState FShift;
  std::vector<TTimerEntry> FTimers;
  std::uint64_t FTimerSeq = 0;
  Word FButtons = 0;
  TPoint FMouseScreen;
  TControlRef FDragSource;
  TControlRef FDragTarget;
  TPoint FDragStart;
  bool FDragActive = false;
  bool FDragAccept = false;
};

class TScreen : public TComponent {
  VCL_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  Integer PixelsPerInch() const { return 96; }
  Integer Width() const;
  Integer Height() const;
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;
  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* Forms(Integer Index) const;

 private:
  friend class TCustomForm;
  friend class TApplication;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
};

// The process's application and screen; created on first use and never freed before exit.
extern TApplication* Application;
extern TScreen* Screen;
// Makes sure Application and Screen exist (static code may run before main).
void InitControls();

}  // namespace vcl
