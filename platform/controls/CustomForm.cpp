/*
 * Runs a form either as a top-level window drawn into its own off-screen bitmap or, once it has a
 * parent, as a child control; most of the window code branches on Parent() for that. Showing a
 * top-level form places it, opens a host window, invalidates the surface and activates it, which
 * in turn moves the window focus. Invalidations gather in one rectangle in surface coordinates,
 * which PaintInvalid paints and presents to the host window. Process-wide state holds the z-order,
 * the modal forms and the active form, and the destructor takes the form out of all three. Event
 * handlers may free the form, so the show, close and modal paths test a TControlRef to it before
 * going on.
 */
#include "platform/controls/CustomForm.h"

#include <algorithm>

#include "platform/controls/FormEnvironment.h"
#include "platform/graphics/Images.h"

namespace vcl {

namespace {
// Rectangles that do not overlap give the zero rectangle rather than an inverted one: {0, 0, 10,
// 10} and {20, 0, 30, 10} would otherwise yield Left 20 and Right 10.
TRect intersectR(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (IsRectEmpty(r)) return TRect{};
  return r;
}
// An empty operand is ignored. Without that, the cleared FInvalid {0, 0, 0, 0} joined with {50,
// 60, 70, 80} would stretch to {0, 0, 70, 80} and repaint far too much.
TRect unionR(const TRect& a, const TRect& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// ---- TCustomForm ----

TCustomForm* GetParentForm(const TControl* Control) {
  TCustomForm* form = nullptr;
  // The walk goes on to the root and overwrites the result, so the outermost form wins over one
  // nested in it. Control itself counts too, and null comes back when no form is found.
  for (const TControl* c = Control; c; c = c->Parent())
    if (auto* f = dynamic_cast<const TCustomForm*>(c)) form = const_cast<TCustomForm*>(f);
  return form;
}

namespace {
// The frame and caption of the classic window metrics: a sizing frame of 4 pixels, a fixed one
// of 3, a caption of 19 (16 for tool windows) including its dividing line.
TRect TCustomForm_frame(TFormBorderStyle S) {
  // The order is left, top, right, bottom, and the top holds both frame and caption: 4 + 19 = 23
  // for bsSizeable, 3 + 16 = 19 for bsToolWindow.
  switch (S) {
    case bsNone: return TRect{0, 0, 0, 0};
    case bsSingle:
    case bsDialog: return TRect{3, 22, 3, 3};
    case bsSizeable: return TRect{4, 23, 4, 4};
    case bsToolWindow: return TRect{3, 19, 3, 3};
    case bsSizeToolWin: return TRect{4, 20, 4, 4};
  }
  return TRect{};
}

TFormMenuHook gFormMenuHook = nullptr;

// The forms of the process in z-order, the active one and the modal ones.
std::vector<TCustomForm*>& formList() {
  // The vector is never freed, so forms destroyed during static destruction can still take
  // themselves out of it. The back of the list is the top of the z-order.
  static auto* v = new std::vector<TCustomForm*>();
  return *v;
}
TCustomForm* gActiveForm = nullptr;
// Nested ShowModal calls append here, so the back is the innermost modal form.
std::vector<TCustomForm*>& modalList() {
  static auto* v = new std::vector<TCustomForm*>();
  return *v;
}

// Drops the pointer only and does not delete the item; an item that is not in the list changes
// nothing.
template <typename T>
void eraseFrom(std::vector<T*>& List, const T* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// The fixed fallback size lets a form be centred even where no environment or host exists.
TSize screenSize() {
  TFormEnvironment* e = FormEnvironment();
  THost* h = e ? e->FormHost() : nullptr;
  return h ? h->ScreenSize() : TSize{1024, 768};
}

// The window manager's focus moves (WM_KILLFOCUS, WM_SETFOCUS).
void setFocusWindow(HWND Wnd) { WindowManager().SetFocus(Wnd); }

}  // namespace

void SetFormMenuHook(TFormMenuHook Hook) { gFormMenuHook = Hook; }

const std::vector<TCustomForm*>& FormsInZOrder() { return formList(); }
TCustomForm* ActiveTopLevelForm() { return gActiveForm; }
const std::vector<TCustomForm*>& ModalForms() { return modalList(); }

// gActiveForm changes before the old form is told, so its handlers already see the new state.
// Those handlers may free Form or activate yet another form; the last test then skips the outdated
// activation. A null Form only deactivates the current one.
void TCustomForm::ActivateForm(TCustomForm* Form) {
  TCustomForm* old = gActiveForm;
  if (old == Form) return;
  gActiveForm = Form;
  TControlRef keep(Form);
  if (old) old->setActive(false);
  if (Form && keep && gActiveForm == Form) Form->setActive(true);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // The first form brings up the application (and with it the screen), where one is linked.
  (void)FormEnvironment();
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  setVisibleDirect(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  FCanvas = std::make_unique<TControlCanvas>(this);
  FIcon = std::make_unique<TIcon>();
  // The callback captures this, which is why the destructor clears it before anything else.
  FIcon->OnChange = [this](TObject*) { showIcon(); };
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  // A new form enters at the top of the z-order while still hidden, so code that searches the list
  // has to check Visible().
  formList().push_back(this);
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
  FPixelsPerInch = Value;
  // The flag tells a value that came from the form file apart from one set by code.
  if (ComponentState().Contains(csReading)) FPixelsPerInchRead = true;
}

void TCustomForm::Loaded() {
  FReadFromFile = true;
  // This has to come before clientSized is worked out below, which requires AutoScroll to be off.
  // FLaterAutoScroll keeps the fact that it was on.
  if (FClientSizeRead && !FAutoScrollRead && AutoScroll()) {
    FLaterAutoScroll = true;
    SetAutoScroll(false);
  }
  TScrollingWinControl::Loaded();
  // Menu was held while the file was read: its bar goes up now that the menu is complete. A file
  // that gave the client size (rather than the outer one) keeps it below the bar.
  const bool clientSized = !AutoScroll() && HorzScrollBar()->Range() == 0 && VertScrollBar()->Range() == 0;
  // Taken before showMenu(), because a new bar takes its height from the client area.
  const Integer cw = ClientWidth(), ch = ClientHeight(), strip = MenuBarHeight();
  showMenu();
  if (clientSized && MenuBarHeight() != strip) {
    // From the insets: a client area the bar squeezed to nothing no longer tells the frame's size.
    const TRect in = NonClientInsets();
    // With bsSizeable, a client area of 300 x 200 and a new bar of 20, the insets are 4, 43, 4 and
    // 4, so the outer size becomes 308 x 247.
    SetBounds(FLeft, FTop, cw + in.Left + in.Right, ch + in.Top + in.Bottom);
  }
  // OnCreate runs once menu and size are settled but before the postponed Show(), so the handler
  // can still prepare the form unseen.
  DoCreate();
  if (FShowWhenLoaded) {
    FShowWhenLoaded = false;
    Show();
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

TRect TCustomForm::BorderInsets() const { return TCustomForm_frame(FFormBorderStyle); }

TCustomForm::~TCustomForm() {
  FIcon->OnChange = nullptr;
  Destroying();
  if (OnDestroy) {
    // The copy keeps the running function alive if the handler assigns or clears OnDestroy.
    auto handler = OnDestroy;
    handler(this);
  }
  eraseFrom(modalList(), this);
  if (TFormEnvironment* e = FormEnvironment()) e->FormDestroying(this);
  // Cleared directly rather than through ActivateForm, so a form being destroyed gets no
  // Deactivate event here.
  if (gActiveForm == this) gActiveForm = nullptr;
  eraseFrom(formList(), this);
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  FMenu = nullptr;
  // Children and owned components (timers among them) go before the window they live in.
  destroyChildren();
  DestroyComponents();
  FHostWindow.reset();
  DestroyHandle();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FFormBorderStyle == Value) return;
  // Read before the style changes, since the insets depend on it. Going from bsSizeable to
  // bsDialog takes the frame from 8 x 27 to 6 x 25 in total, so the outer size shrinks by 2 both
  // ways.
  TRect oldClient = GetClientRect();
  FFormBorderStyle = Value;
  RecreateWnd();
  // The client area keeps its size; the frame grows or shrinks around it. A form file's Width and
  // Height already are the size with this frame.
  if (!Parent()) {
    if (!ComponentState().Contains(csLoading)) SetClientSize(oldClient.Width(), oldClient.Height());
    if (FHostWindow) FHostWindow->SetResizable(Value == bsSizeable || Value == bsSizeToolWin);
  }
  Invalidate();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  RecreateWnd();
  if (FHostWindow) FHostWindow->SetStayOnTop(Value == fsStayOnTop);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (Parent()) {
    Params.Style &= ~(WS_BORDER);
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
    return;
  }
  // Assigned rather than or-ed: a top-level window starts afresh and keeps nothing of the style
  // the inherited call set up for a control.
  Params.Style = WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  switch (FFormBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FFormBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    // A bsDialog form gets neither box, even when its border icons ask for them.
    if (FFormBorderStyle != bsDialog && FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
    if (FFormBorderStyle != bsDialog && FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (Visible()) Params.Style |= WS_VISIBLE;
}

// Everything between the outer bounds and the client area. A bsSizeable form with a menu bar of 20
// and a vertical scroll bar gives 4, 43, 20 and 4.
TRect TCustomForm::NonClientInsets() const {
  TRect r = BorderInsets();
  r.Top += MenuBarHeight();
  if (VertScrollBar()->IsScrollBarVisible()) r.Right += 16;
  if (HorzScrollBar()->IsScrollBarVisible()) r.Bottom += 16;
  return r;
}

TPoint TCustomForm::ClientOrigin() const {
  if (Parent()) return TWinControl::ClientOrigin();
  TRect b = BorderInsets();
  return Point(FLeft + b.Left, FTop + b.Top + MenuBarHeight());
}

// The surface starts inside the frame and caption but includes the menu strip, so the client area
// lies below its origin by the bar's height only.
TPoint TCustomForm::ClientInSurface() const { return Point(0, MenuBarHeight()); }

TPoint TCustomForm::SurfaceOffset() const {
  if (Parent()) return TScrollingWinControl::SurfaceOffset();
  return ClientInSurface();
}

// ---- the main menu and its bar ----

void TCustomForm::SetMenu(TComponent* Value) {
  if (FMenu == Value) return;
  // The menus unit defines the main menu class; this layer knows it by name.
  bool mainMenu = false;
  // The walk up the class chain also accepts descendants of TMainMenu. A null Value skips it and
  // simply clears the menu.
  for (const TClassInfo* c = Value ? &Value->ClassInfo() : nullptr; c && !mainMenu; c = c->Parent)
    mainMenu = SameText(c->Name, "TMainMenu");
  if (Value && !mainMenu) throw EPropertyError("Invalid property value");
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  // The notification lets Notification() clear FMenu when the menu is freed first, so the pointer
  // does not dangle.
  if (Value) Value->FreeNotification(this);
  // While loading, the menu may still lack its items; Loaded() calls showMenu() instead.
  if (!ComponentState().Contains(csLoading)) showMenu();
}

void TCustomForm::showMenu() {
  if (gFormMenuHook) gFormMenuHook(this);
}

// A bar counts only while it is a child of this form; one that was freed or moved to another
// parent is treated as no bar at all.
TWinControl* TCustomForm::MenuBar() const {
  auto* bar = static_cast<TWinControl*>(FMenuBar.Get());
  return bar && bar->Parent() == this ? bar : nullptr;
}

void TCustomForm::SetMenuBar(TWinControl* Bar) {
  // The same bar is only placed again, which picks up a height that has changed since.
  if (MenuBar() == Bar) {
    placeMenuBar();
    return;
  }
  FMenuBar = TControlRef(Bar);
  if (Bar && Bar->Parent() != this) Bar->SetParent(this);
  if (Bar) LeaveTabOrder(Bar);
  menuBarChanged();
}

void TCustomForm::menuBarChanged() {
  // The client area moves down or up by the bar; the frame keeps its size, as when the menu of a
  // shown window changes.
  placeMenuBar();
  // The whole surface is stale, not just the strip, because the client area shifts within it.
  if (FSurface) FInvalid = Rect(0, 0, FSurface->Width(), FSurface->Height());
  if (ComponentState().Contains(csDestroying)) return;
  Realign();
  UpdateScrollBars();
  Invalidate();
}

Integer TCustomForm::MenuBarHeight() const {
  TWinControl* bar = MenuBar();
  return bar && bar->Visible() ? bar->Height() : 0;
}

// The bar sits at a negative Top in client coordinates: with a height of 20 it lies at -20, which
// is 0 on the surface. Its width comes from the frame and not from the client area, so it also
// spans the column of a vertical scroll bar. Bounds that already fit are left alone.
void TCustomForm::placeMenuBar() {
  TWinControl* bar = MenuBar();
  if (!bar) return;
  TRect b = BorderInsets();
  const Integer w = std::max(0, FWidth - b.Left - b.Right), h = bar->Height();
  if (bar->Left() != 0 || bar->Top() != -h || bar->Width() != w) bar->SetBounds(0, -h, w, h);
}

void TCustomForm::BoundsChanged(bool Moved, bool Sized) {
  if (Sized) placeMenuBar();
  TScrollingWinControl::BoundsChanged(Moved, Sized);
}

void TCustomForm::InvalidateRect(const TRect& R) {
  TWinControl* bar = MenuBar();
  if (bar && bar->Visible()) {
    // The strip is invalidated on its own: the client area's clipping would drop it.
    TRect strip = intersectR(R, bar->BoundsRect());
    // R is in client coordinates. With a bar 20 high, {0, -20, 300, 50} yields the strip {0, -20,
    // 300, 0}, which InvalidateSurface shifts to {0, 0, 300, 20}.
    if (!IsRectEmpty(strip)) {
      // A form placed on a control repaints whole: its parent knows nothing of the strip.
      if (!Parent())
        InvalidateSurface(strip);
      else
        Invalidate();
    }
  }
  TScrollingWinControl::InvalidateRect(R);
}

void TCustomForm::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  TScrollingWinControl::PaintNonClient(Surface, Outer);
  // The bar lies outside the client area, where the children's painting does not reach.
  TWinControl* bar = MenuBar();
  if (bar && bar->Visible()) bar->PaintWindow(Surface, Surface.ClipRect());
}

bool TCustomForm::Showing() const {
  if (Parent()) return TWinControl::Showing();
  return Visible();
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (Parent() == AParent) return;
  if (!Parent() && AParent) {
    // Becoming a child: the form's own window and surface go.
    if (FActive) ActivateForm(nullptr);
    FHostWindow.reset();
    FSurface.reset();
    DestroyHandle();
  }
  TScrollingWinControl::SetParent(AParent);
  // Visible() is already true here, so SetVisible(true) would return early; the top-level steps
  // are therefore run directly.
  if (!AParent && Visible()) showTopLevel(true);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!Parent()) {
    // Only an existing surface follows the new size; before that, ensureSurface() creates it on
    // first need.
    if (FSurface) ensureSurface();
    // A change that came from the host window is not sent back to it, which would echo every move
    // and resize.
    if (!FInHostResize) syncHostBounds();
  }
}

// Only the border insets are taken off, so the host's client area includes the menu strip. A
// bsSizeable form of 320 x 240 at (100, 100) gives 312 x 213 at (104, 123).
void TCustomForm::syncHostBounds() {
  if (!FHostWindow) return;
  TRect b = BorderInsets();
  FHostWindow->SetClientBounds(Bounds(FLeft + b.Left, FTop + b.Top, FWidth - b.Left - b.Right, FHeight - b.Top - b.Bottom));
}

// Gives a host window to a form that is already visible but has none. A child form, a hidden one
// or one that has its window is left as it is.
void TCustomForm::OpenHostWindow() {
  if (Parent() || !Visible() || FHostWindow) return;
  TFormEnvironment* e = FormEnvironment();
  THost* host = e ? e->FormHost() : nullptr;
  if (!host) return;
  FHostWindow = host->CreateHostWindow(this);
  if (FHostWindow) {
    FHostWindow->SetCaption(GetText());
    showIcon();
    syncHostBounds();
    FHostWindow->SetVisible(true);
    Invalidate();
  }
}

// FIcon stays the same object and only its content changes, so the OnChange hook set in the
// constructor remains in place.
void TCustomForm::SetIcon(TIcon* Value) {
  if (Value)
    FIcon->Assign(Value);
  else
    FIcon->Assign(nullptr);
}

void TCustomForm::showIcon() {
  if (!FHostWindow) return;
  // Title bars show icons small; the image nearest 32 x 32 shrinks well to whatever they use.
  FHostWindow->SetIcon(FIcon->Empty() ? nullptr : FIcon->FrameFor(TSize{32, 32}));
}

// The reverse of syncHostBounds(): the host reports the corner of its client area, so (104, 123)
// puts a bsSizeable form at (100, 100).
void TCustomForm::HostMoved(Integer ScreenX, Integer ScreenY) {
  TRect b = BorderInsets();
  FInHostResize = true;
  SetBounds(ScreenX - b.Left, ScreenY - b.Top, Width(), Height());
  FInHostResize = false;
}

void TCustomForm::HostResized(Integer ClientW, Integer ClientH) {
  TRect b = BorderInsets();
  FInHostResize = true;
  try {
    SetBounds(FLeft, FTop, ClientW + b.Left + b.Right, ClientH + b.Top + b.Bottom);
  } catch (...) {
    // Left set, the flag would keep all later SetBounds calls from reaching the host window.
    FInHostResize = false;
    throw;
  }
  FInHostResize = false;
  // The constraints may have refused the size the user dragged to: the window follows the form.
  if (FWidth != ClientW + b.Left + b.Right || FHeight != ClientH + b.Top + b.Bottom) syncHostBounds();
}

// The two loops do not report a component twice, since the second skips whatever has a parent.
// Child controls owned by something other than this form are left out.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Controls nest under their parents; components owned by the form without a parent come here.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Owner() == this) Proc(Controls(i));
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

// Keeps the bitmap at the size of the client area plus menu strip. Any change of size marks all of
// it invalid, as the old pixels no longer match the layout. Does nothing for a form with a parent.
void TCustomForm::ensureSurface() {
  if (Parent()) return;
  TRect b = BorderInsets();
  Integer w = std::max(0, FWidth - b.Left - b.Right), h = std::max(0, FHeight - b.Top - b.Bottom);
  if (!FSurface) {
    FSurface = std::make_unique<TBitmap>(w, h);
    FInvalid = Rect(0, 0, w, h);
  } else if (FSurface->Width() != w || FSurface->Height() != h) {
    FSurface->SetSize(w, h);
    FInvalid = Rect(0, 0, w, h);
  }
}

// The form keeps ownership of the bitmap. A form with a parent gets null, because SetParent
// dropped its surface and ensureSurface() makes no new one.
TBitmap* TCustomForm::PrepareSurface() {
  ensureSurface();
  return FSurface.get();
}

void TCustomForm::InvalidateSurface(const TRect& R) {
  if (Parent()) {
    Invalidate();
    return;
  }
  const TPoint o = ClientInSurface();
  FInvalid = unionR(FInvalid, TRect{R.Left + o.X, R.Top + o.Y, R.Right + o.X, R.Bottom + o.Y});
}

void TCustomForm::PaintInvalid() {
  if (Parent()) {
    TControl::Update();
    return;
  }
  TWindowManager* wm = WindowManagerIfAny();
  // Returning before FInvalid is cleared keeps the pending area for a later call. The test against
  // 0 stops a form without a window handle from matching when no window is locked.
  if (wm && wm->LockedWindow() != 0 && wm->LockedWindow() == WindowHandle()) return;
  ensureSurface();
  TRect r = intersectR(FInvalid, Rect(0, 0, FSurface->Width(), FSurface->Height()));
  // Cleared before painting, so that an area a paint handler invalidates is kept for the next
  // round.
  FInvalid = TRect{};
  if (IsRectEmpty(r)) return;
  PaintWindow(*FSurface->Canvas(), r);
  if (FHostWindow) FHostWindow->Present(*FSurface, r);
}

// Sends pixels that are already on the surface without painting them again; FInvalid is not
// touched.
void TCustomForm::PresentSurface(const TRect& SurfaceRect) {
  if (Parent() || !FHostWindow || !FSurface) return;
  TWindowManager* wm = WindowManagerIfAny();
  if (wm && wm->LockedWindow() != 0 && wm->LockedWindow() == WindowHandle()) return;
  TRect r = intersectR(SurfaceRect, Rect(0, 0, FSurface->Width(), FSurface->Height()));
  if (!IsRectEmpty(r)) FHostWindow->Present(*FSurface, r);
}

std::unique_ptr<TBitmap> TCustomForm::Snapshot() {
  ensureSurface();
  // Marking everything invalid makes the copy reflect the current state of all controls. Painting
  // goes to the bitmap, so no host window is needed.
  FInvalid = Rect(0, 0, FSurface->Width(), FSurface->Height());
  PaintInvalid();
  auto b = std::make_unique<TBitmap>();
  b->Assign(FSurface.get());
  return b;
}

void TCustomForm::PaintHandler(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip) {
  TWinControl::PaintHandler(Surface, ClientInSurface, Clip);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The object is gone after this, so nothing may follow but the return.
    case CM_RELEASE: delete this; return;
    case WM_PAINT: {
      TCanvas* c = PaintCanvas();
      if (c) {
        // The form's own canvas is pointed at the target, origin and clip of the current paint, so
        // OnPaint code drawing on it lands in the same pixels.
        FCanvas->SetDevice(std::make_unique<TRasterDevice>(c->Device()->RasterTarget()));
        FCanvas->SetOrigin(c->Origin());
        FCanvas->SetClipRect(c->ClipRect());
        TControlRef self(this);
        Paint();
        // OnPaint may have freed the form.
        if (!self) return;
      }
      TWinControl::WMPaint(Message);
      return;
    }
    // Not passed on to the inherited handler: Close() decides, and OnCloseQuery may refuse.
    case WM_CLOSE: Close(); return;
    case WM_SETFOCUS:
      // A form placed on a control that is told it has the focus hands it on to its active
      // control, or else to its first tab stop, so that typing reaches the form's content.
      if (Parent() && GetFocus() != WindowHandle() && Showing()) {
        TWinControl* target = ActiveControl();
        if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
        if (target && target->CanFocus()) {
          target->SetFocus();
          return;
        }
      }
      break;
    case CM_TEXTCHANGED:
      if (FHostWindow) FHostWindow->SetCaption(GetText());
      break;
    default: break;
  }
  TScrollingWinControl::Dispatch(Message);
}

void TCustomForm::Resize() {
  if (OnResize) OnResize(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::KeyDown(Word& Key, TShiftState Shift) { TScrollingWinControl::KeyDown(Key, Shift); }

void TCustomForm::SetVisible(bool Value) {
  // A top-level form being loaded only notes the wish; Loaded() shows it after OnCreate. A child
  // form takes the value at once.
  if (!Parent() && ComponentState().Contains(csLoading)) {
    FShowWhenLoaded = Value;
    return;
  }
  if (Visible() == Value) return;
  TControlRef self(this);
  TScrollingWinControl::SetVisible(Value);
  if (!self) return;
  if (!Parent()) {
    showTopLevel(Value);
  } else if (Value) {
    HandleNeeded();
  }
}

void TCustomForm::showTopLevel(bool Value) {
  TControlRef self(this);
  if (Value) {
    FFormState << fsVisible;
    HandleNeeded();
    // The position is applied on the first showing only, so a form shown again stays where it was
    // moved. It has to precede syncHostBounds(), because placeByPosition() writes FLeft and FTop
    // directly.
    if (!FShownOnce) {
      FShownOnce = true;
      placeByPosition();
    }
    ensureSurface();
    TFormEnvironment* env = FormEnvironment();
    if (!FHostWindow && env) {
      FHostWindow = env->FormHost()->CreateHostWindow(this);
      if (FHostWindow) {
        FHostWindow->SetCaption(GetText());
        FHostWindow->SetResizable(FFormBorderStyle == bsSizeable || FFormBorderStyle == bsSizeToolWin);
        FHostWindow->SetStayOnTop(FFormStyle == fsStayOnTop);
        showIcon();
        syncHostBounds();
      }
    }
    FInvalid = Rect(0, 0, FSurface->Width(), FSurface->Height());
    if (FHostWindow) FHostWindow->SetVisible(true);
    // OnShow comes before the activation, so a form gets OnShow first and OnActivate after it, and
    // none of the latter if the handler frees it.
    DoShow();
    if (!self) return;
    if (env && !FNoActivate) ActivateForm(this);
  } else {
    FFormState >> fsVisible;
    if (FHostWindow) FHostWindow->SetVisible(false);
    DoHide();
    if (!self) return;
    if (FormEnvironment() && gActiveForm == this) {
      // The focus goes back to the form shown last before this one.
      TCustomForm* next = nullptr;
      auto& forms = formList();
      for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (*it != this && (*it)->Visible() && !(*it)->Parent() && !(*it)->FNoActivate) {
          next = *it;
          break;
        }
      // A visible modal form takes precedence over the z-order, so the activation does not go to a
      // form beneath it. If nothing qualifies, ActivateForm(nullptr) leaves no form active.
      TCustomForm* modal = modalList().empty() ? nullptr : modalList().back();
      if (modal && modal != this && modal->Visible()) next = modal;
      ActivateForm(next);
    }
  }
}

void TCustomForm::placeByPosition() {
  TCustomForm* over = nullptr;
  TFormEnvironment* env = FormEnvironment();
  TCustomForm* mainForm = env ? env->MainForm() : nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: break;
    case poOwnerFormCenter:
      over = dynamic_cast<TCustomForm*>(Owner());
      if (!over) over = mainForm;
      break;
    case poMainFormCenter: over = mainForm; break;
    // Other positions keep the coordinates the form already has.
    default: return;
  }
  // A form centres on another only where that one stands on the screen itself.
  if (over == this || (over && (over->Parent() || !over->Visible()))) over = nullptr;
  if (over) {
    // A form 320 wide over one of 400 at 100 goes to 100 + 40 = 140. A form wider than the other
    // sticks out evenly on both sides.
    FLeft = over->Left() + (over->Width() - FWidth) / 2;
    FTop = over->Top() + (over->Height() - FHeight) / 2;
  } else {
    TSize screen = screenSize();
    FLeft = (screen.cx - FWidth) / 2;
    FTop = (screen.cy - FHeight) / 2;
  }
}

// SetVisible returns early for a form that is already visible, so Show() then just raises it.
void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
  if (Parent()) {
    TControl::BringToFront();
    return;
  }
  if (FHostWindow) FHostWindow->BringToFront();
  {
    // Keeps the list in step with the host's order; showTopLevel() relies on it to choose the next
    // form to activate.
    auto& f = formList();
    auto it = std::find(f.begin(), f.end(), this);
    if (it != f.end()) {
      f.erase(it);
      f.push_back(this);
    }
  }
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // The ShowModal loop sees the result and runs CloseQuery and DoClose itself; asking here as well
  // would ask the user twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  TControlRef self(this);
  if (!CloseQuery() || !self) return;
  // The form is hidden unless the OnClose handler picks another action.
  TCloseAction action = caHide;
  DoClose(action);
  if (!self || action == caNone) return;
  // When the environment takes over the closing of the main form, the form is only hidden, whether
  // the handler chose caHide or caFree.
  if (TFormEnvironment* e = FormEnvironment(); e && e->CloseMainForm(this)) {
    Hide();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: FWindowState = wsMinimized; break;
    case caFree: Release(); break;
    default: break;
  }
}

// Posted rather than deleted on the spot, so handlers of this form still on the call stack can
// finish; Dispatch deletes it when the message arrives.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

TModalResult TCustomForm::ShowModal() {
  if (Visible() || FFormState.Contains(fsModal)) throw EInvalidOperation("Cannot make a visible window modal");
  TFormEnvironment* env = FormEnvironment();
  if (!env) throw EModalStall("No application runs to show the form modally");
  TWindowManager& wm = WindowManager();
  // A control that still held the mouse capture would go on receiving the mouse input meant for
  // the modal form.
  if (wm.Capture()) wm.SetCapture(nullptr);
  TControlRef self(this);
  TCustomForm* previous = gActiveForm;
  TControlRef prevRef(previous);
  FFormState << fsModal;
  modalList().push_back(this);
  FModalResult = mrNone;
  // Runs on both the normal and the error path. The form leaves modalList() before Hide(), as
  // showTopLevel() looks there for the form to activate next; the form active before is then
  // activated again if it still exists and is visible.
  auto finish = [&]() {
    if (!self) return;
    eraseFrom(modalList(), this);
    FFormState >> fsModal;
    Hide();
    if (prevRef && previous->Visible()) ActivateForm(previous);
  };
  try {
    Show();
    while (true) {
      if (!self) return mrCancel;
      // The result is tested before waiting, so a handler that sets it during Show() ends the loop
      // without another message.
      if (FModalResult == mrNone) env->HandleMessage();
      if (!self) return mrCancel;
      if (env->Terminated()) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        TCloseAction action = caHide;
        // A refusal resets the result to mrNone, which keeps the form open and the loop running;
        // caNone below does the same.
        if (!CloseQuery()) {
          FModalResult = mrNone;
          continue;
        }
        if (!self) return mrCancel;
        DoClose(action);
        if (!self) return mrCancel;
        if (action == caNone) {
          FModalResult = mrNone;
          continue;
        }
        // Saved first, because finish() runs the hide handlers and these may free the form.
        TModalResult result = FModalResult;
        finish();
        // Release() only posts a message, so the form still exists when the caller gets the
        // result.
        if (action == caFree && self) Release();
        return result;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // Only a control inside the form qualifies, and the form itself does not.
  if (Control && (!ContainsControl(Control) || Control == this)) throw EInvalidOperation("Invalid active control");
  FActiveControl = Control;
  if (!Control) return;
  Control->FreeNotification(this);
  // On an inactive form the control is only remembered; setActive() gives it the focus later.
  if (FActive && Control->CanFocus()) setFocusWindow(Control->Handle());
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    // The freed menu took its bar along already (and the client area grew back over the strip).
    if (AComponent == FMenu) FMenu = nullptr;
  }
}

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (Parent()) {
    TWinControl::SetFocus();
    return;
  }
  ActivateForm(this);
  setFocusWindow(Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control == this) {
    SetFocus();
    return;
  }
  if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // A child form forwards to the form at the top.
  TCustomForm* top = GetParentForm(this);
  if (top != this) {
    top->FocusControl(Control);
    return;
  }
  // Recorded before activation, because setActive() focuses FActiveControl. If the form is neither
  // active nor showing, the choice simply waits for the next activation.
  FActiveControl = Control;
  if (FActive)
    setFocusWindow(Control->Handle());
  else if (Showing())
    ActivateForm(this);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) return true;
  // When the form itself gets the focus, the last active control is kept, so a later activation
  // can return to it.
  if (Control != this) FActiveControl = Control;
  // Exits from the old control up to the first parent that also holds the new one, then enters
  // from there down to the new control; a handler may free controls on the way.
  std::vector<TControlRef> chain;
  TWinControl* old = FFocusedControl;
  // Set before any handler runs, so CM_EXIT handlers already see the new control; the catch block
  // below puts the old one back.
  FFocusedControl = Control;
  std::vector<TControlRef> exits;
  // Moving from A in panel P1 to B in panel P2 of the same form sends CM_EXIT to A and P1, then
  // CM_ENTER to P2 and B. The form holds both and gets neither.
  for (TWinControl* w = old; w && !w->ContainsControl(Control); w = w->Parent()) exits.emplace_back(w);
  TWinControl* common = nullptr;
  for (TWinControl* w = old; w; w = w->Parent())
    if (w->ContainsControl(Control)) {
      common = w;
      break;
    }
  for (TWinControl* w = Control; w && w != common; w = w->Parent()) chain.emplace_back(w);
  // Collected from the control outwards, but parents have to be entered before their children.
  std::reverse(chain.begin(), chain.end());
  try {
    for (auto& r : exits)
      if (TControl* c = r.Get()) c->Perform(CM_EXIT, 0, 0);
  } catch (...) {
    // A control that refuses to be left (a masked edit with an empty required position) keeps
    // the focus, and the caller of the focus change gets the error.
    FFocusedControl = old;
    if (old != this) FActiveControl = old;
    TControlRef back(old);
    if (back && old->HandleAllocated()) setFocusWindow(old->Handle());
    throw;
  }
  for (auto& r : chain)
    if (TControl* c = r.Get()) {
      // With no earlier focus there is no common parent and the chain reaches up to the form,
      // which is not sent an enter message for itself.
      if (old == nullptr && c == this) continue;
      c->Perform(CM_ENTER, 0, 0);
    }
  // The scrolling windows the control lies in bring it into view, the innermost first.
  TControlRef focused(Control);
  for (TWinControl* p = Control ? Control->Parent() : nullptr; p && focused && FFocusedControl == Control;
       p = p->Parent())
    if (auto* s = dynamic_cast<TScrollingWinControl*>(p); s && s->AutoScroll()) s->ScrollInView(Control);
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Control == this) return;
  bool holdsFocus = FFocusedControl && Control->ContainsControl(FFocusedControl);
  // The parent takes over as focused control without exit or enter messages.
  if (Removing && holdsFocus) FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  TWindowManager* wm = WindowManagerIfAny();
  if (!wm) return;
  TWinControl* f = FindControl(wm->Focus());
  if (f && Control->ContainsControl(f)) {
    // On removal the window focus is set to no window at all; otherwise the form's own window
    // takes it, if it has one.
    if (Removing)
      wm->ReplaceFocus(0);
    else if (WindowHandle())
      wm->SetFocus(WindowHandle());
  }
}

void TCustomForm::setActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  TControlRef self(this);
  Perform(WM_NCACTIVATE, Value ? 1 : 0, 0);
  if (!self) return;
  if (Value) {
    FFormState << fsActivated;
    Activate();
    // OnActivate may have freed the form or activated another one; moving the focus now would take
    // it away from that form.
    if (!self || !FActive) return;
    TWinControl* target = FActiveControl;
    // The active control comes first, then the first tab stop, and last the form's own window, so
    // that keys still reach the form.
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    if (target && target->CanFocus())
      setFocusWindow(target->Handle());
    else
      setFocusWindow(Handle());
  } else {
    Deactivate();
  }
}

void TCustomForm::WMNCActivate(TMessage& Message) {
  Message.Result = 1;
  Invalidate();
}

// Tab moves on from the active control across the form, and Shift reverses it; with Ctrl or Alt
// the key goes to the inherited handler. Arrow keys stay among the controls of the active
// control's parent, Right and Down going forward, Left and Up back. A result of 1 marks the key as
// used.
void TCustomForm::CMDialogKey(TMessage& Message) {
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  Word key = Message.CharCode();
  if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNext(FActiveControl, !shift.Contains(ssShift), true);
    Message.Result = 1;
    return;
  }
  if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl &&
      FActiveControl->Parent()) {
    FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
    Message.Result = 1;
    return;
  }
  TScrollingWinControl::CMDialogKey(Message);
}

void TCustomForm::CMDialogChar(TMessage& Message) { TScrollingWinControl::CMDialogChar(Message); }

void TCustomForm::WMNextDlgCtl(TMessage& Message) {
  // With LParam set, WParam is the window handle of the control to focus; otherwise WParam is a
  // direction, 0 for the next control and anything else for the previous one.
  if (Message.LParam != 0) {
    if (TWinControl* c = FindControl(static_cast<HWND>(Message.WParam)))
      if (c->CanFocus()) c->SetFocus();
    return;
  }
  SelectNext(FActiveControl, Message.WParam == 0, true);
}

}  // namespace vcl
