/*
 * Gives controls their bounds, messages, painting, focus and keys, on top of a window manager that
 * issues the handles. A change or an input event travels as a message through Perform, WndProc and
 * Dispatch to a handler, which in turn calls the overridable event methods. Graphic children have
 * no handle and are painted by their parent; windowed ones have a handle, a place in the tab order
 * and children of their own. Painting runs from the top window downwards on one shared surface,
 * while invalidation climbs from a control up to that window. Handlers may free the control they
 * run for, so code that continues after one checks a TControlRef first.
 */
#include "platform/controls/Controls.h"

#include "platform/controls/ActnList.h"

#include <algorithm>
#include <cstring>

namespace vcl {

namespace {

// Each hook holds a single function, and setting another replaces it. While the popup hook is
// null, a right click finds its menu but shows nothing.
TPopupHook gPopupHook = nullptr;
TMenuKeyHook gMenuKeyHook = nullptr;

TRect intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  // Rectangles that do not overlap would give reversed edges, so the result is turned into one
  // plain empty rectangle.
  if (IsRectEmpty(r)) return TRect{};
  return r;
}
TRect offset(TRect r, Integer dx, Integer dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
  return r;
}

// The window procedure of every control window: the message goes through its WndProc.
LRESULT controlWindowProc(TWinControl* Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return Window->Perform(Msg, WParam, LParam);
}

// The shift state the host last reported (none before there is a window manager).
TShiftState keyboardShift() {
  TWindowManager* m = WindowManagerIfAny();
  return m ? m->KeyboardShift() : TShiftState{};
}

}  // namespace

TWinControl* FindControl(HWND Handle) {
  // The lookup does not bring a window manager into being: before there is one, no handle exists
  // and the answer is null.
  TWindowManager* m = WindowManagerIfAny();
  return m ? m->FindWindow(Handle) : nullptr;
}

size_t WindowCount() {
  TWindowManager* m = WindowManagerIfAny();
  return m ? m->WindowCount() : 0;
}

void SetPopupHook(TPopupHook Hook) { gPopupHook = Hook; }
void SetMenuKeyHook(TMenuKeyHook Hook) { gMenuKeyHook = Hook; }
TMenuKeyHook MenuKeyHook() { return gMenuKeyHook; }

// A mouse message carries Shift, Ctrl and the buttons in its key flags but not Alt, so Alt comes
// from the keyboard state the host reported.
TShiftState KeysToShiftState(Word Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s << ssShift;
  if (Keys & MK_CONTROL) s << ssCtrl;
  if (Keys & MK_LBUTTON) s << ssLeft;
  if (Keys & MK_RBUTTON) s << ssRight;
  if (Keys & MK_MBUTTON) s << ssMiddle;
  if (keyboardShift().Contains(ssAlt)) s << ssAlt;
  return s;
}

// Key messages are the other way round: Alt is a bit of the key data, while Shift and Ctrl have to
// come from the reported keyboard state.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  TShiftState k = keyboardShift();
  if (k.Contains(ssShift)) s << ssShift;
  if (k.Contains(ssCtrl)) s << ssCtrl;
  if (KeyData & KF_ALTDOWN_LPARAM) s << ssAlt;
  return s;
}

// Drops the ampersands that mark access keys and turns a doubled one into a single literal: "Save
// && E&xit" becomes "Save & Exit". A lone ampersand at the end disappears.
AnsiString StripHotkey(const AnsiString& Caption) {
  AnsiString r;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += Caption[i];
  }
  return r;
}

// ---- TControlCanvas ----

bool TControlCanvas::Bind() {
  TBitmap* s = FControl->paintSurface();
  if (!s) return false;
  // The device is replaced only if the surface bitmap is a different one, so repeated binding to
  // the same surface is cheap.
  if (!Device() || Device()->RasterTarget() != s) SetDevice(std::make_unique<TRasterDevice>(s));
  TPoint o = FControl->SurfaceOffset();
  SetOrigin(o);
  TRect client = FControl->GetClientRect();
  SetClipRect(client);
  FBound = TRect{client.Left + o.X, client.Top + o.Y, client.Right + o.X, client.Bottom + o.Y};
  return true;
}

void TControlCanvas::Unbind() {
  ResetClip();
  // FBound is filled by Bind alone. A canvas bound for a WM_PAINT leaves it empty, so nothing is
  // presented from here in that case.
  if (IsRectEmpty(FBound)) return;
  TRect bound = FBound;
  // Cleared before presenting, so a second Unbind does not present the same area again.
  FBound = TRect{};
  FControl->presentSurface(bound);
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  ControlBorn(this);
  FFont = std::make_unique<TFont>();
  FFont->OnChange = [this](TObject*) { fontChanged(); };
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FConstraints = std::make_unique<TSizeConstraints>();
  FConstraints->OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
  FMargins = std::make_unique<TMargins>();
  FMargins->OnChange = [this] {
    if (FAlignWithMargins) RequestAlign();
  };
  FBorderSpacing = std::make_unique<TControlBorderSpacing>();
  FBorderSpacing->OnChange = [this] { RequestAlign(); };
}

TControl::~TControl() {
  // The window manager is told first, so it can let go of the control while it is still linked to
  // its parent. ControlGone comes after the parent has dropped it.
  if (TWindowManager* m = WindowManagerIfAny()) m->ControlDestroying(this);
  if (FParent) FParent->RemoveControl(this);
  ControlGone(this);
  // The font is destroyed after this body, and its callback must not reach a control that is
  // already half gone.
  FFont->OnChange = nullptr;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Pointers to the menu and the action are not owned. They are cleared here when either is freed,
  // so later clicks do not use a dead object.
  if (Operation == opRemove && AComponent == reinterpret_cast<TComponent*>(FPopupMenu)) FPopupMenu = nullptr;
  if (Operation == opRemove && AComponent == static_cast<TComponent*>(FAction)) FAction = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  // Asks the menu to report its own destruction, which arrives in Notification and clears the
  // pointer.
  if (Value) reinterpret_cast<TComponent*>(Value)->FreeNotification(this);
}

// The single way bounds change: limits first, then bookkeeping, then the store, then notification
// and alignment. Calls from a parent's placement set FPlacing and skip the explicit bounds and the
// anchor rules.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FConstraints->Apply(AWidth, AHeight);
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  // Stored even if the bounds turn out equal to the current ones, since an outside call makes the
  // present place an explicit one.
  if (!FPlacing) {
    FExplicitKnown = true;
    FExplicitLeft = ALeft;
    FExplicitTop = ATop;
    FExplicitWidth = AWidth;
    FExplicitHeight = AHeight;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
    // The parent may have been resized since the rules were recorded, so setting the same bounds
    // again still renews them.
    if (!FPlacing) updateAnchorRules();
    return;
  }
  bool moved = ALeft != FLeft || ATop != FTop;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // The old area is invalidated before the fields change and the new one after, so both the
  // uncovered and the covered part are repainted.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (!FPlacing) updateAnchorRules();
  TControlRef self(this);
  BoundsChanged(moved, sized);
  // The resize handlers have run by now and may have freed the control.
  if (!self) return;
  InvalidateControl(FVisible, false);
  RequestAlign();
  // Only unaligned children are reported this way; for aligned ones RequestAlign has already made
  // the parent lay out again.
  if (self && FParent && FAlign == alNone) FParent->ChildPlacementChanged(this);
}

void TControl::BoundsChanged(bool, bool Sized) {
  if (Sized) Resize();
}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// Keeps the difference between outer and client size. A control 100 wide with a 2-pixel edge on
// both sides has a client width of 96; asking for 120 sets 100 - 96 + 120 = 124.
void TControl::SetClientSize(Integer W, Integer H) {
  TRect c = GetClientRect();
  SetBounds(FLeft, FTop, FWidth - c.Width() + W, FHeight - c.Height() + H);
}
void TControl::SetClientWidth(Integer Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(Integer Value) { SetClientSize(ClientWidth(), Value); }

// Adds up positions along the parent chain. The windowed version also adds its border, so graphic
// children are measured from the parent's client corner.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  TPoint o = ClientOrigin();
  return Point(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  TPoint o = ClientOrigin();
  return Point(P.X - o.X, P.Y - o.Y);
}

// Like ClientOrigin but relative to the painting surface, whose point (0, 0) is the client corner
// of the window without a parent.
TPoint TControl::SurfaceOffset() const {
  if (!FParent) return Point(0, 0);
  TPoint p = FParent->SurfaceOffset();
  return Point(p.X + FLeft, p.Y + FTop);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // Replaces whatever anchors were set, so anchors meant to differ from the alignment's own must
  // be set afterwards.
  SetAnchors(AnchorAlign(Value));
  // Calls Realign directly, because RequestAlign would ignore a control that has just become
  // alNone, and its former space must go to the siblings.
  if (FParent) FParent->Realign();
}

void TControl::RequestAlign() {
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  TControlRef self(this);
  // Hiding a windowed control invalidates its area here, since its CM_VISIBLECHANGED handler does
  // so only when it is shown.
  if (!Value) InvalidateControl(true, false);
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  if (!self) return;
  // An aligned control gives up or takes back its space when its visibility changes; an unaligned
  // one only reports to the parent.
  if (FParent && FAlign != alNone) FParent->Realign();
  if (FParent && FAlign == alNone) FParent->ChildPlacementChanged(this);
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// Setting a colour stops the control from following its parent, even if the value is the one it
// already has.
void TControl::SetColor(TColor Value) {
  if (FColor != Value) {
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
  } else {
    FParentColor = false;
  }
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Turning the flag on fetches the parent's colour through the same message the parent sends when
  // its colour changes. Turning it off leaves the present colour.
  if (FParent && Value) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// Runs for any change of the font object, so editing one attribute is enough to end ParentFont.
// CMParentFontChanged sets the flag again after copying the parent's font.
void TControl::fontChanged() {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

AnsiString TControl::GetText() const { return FText; }

void TControl::SetText(const AnsiString& Value) {
  if (GetText() == Value) return;
  TControlRef self(this);
  // The text travels as a pointer to the caller's string. That works because Perform returns only
  // after the message has been handled, and WMSetText makes its own copy.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  if (self) Perform(CM_TEXTCHANGED, 0, 0);
}

bool TControl::MouseCapture() const {
  TWindowManager* m = WindowManagerIfAny();
  return m && m->Capture() == this;
}

void TControl::SetMouseCapture(bool Value) {
  // Also protects other controls: asking to release the capture does nothing unless this control
  // holds it.
  if (MouseCapture() == Value) return;
  WindowManager().SetCapture(Value ? this : nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // The control leaves the old parent completely before joining the new one, so it is never in two
  // child lists. A null parent ends here, leaving it without one.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Ask the control to take over the new parent's colour, font, hint and 3D settings. Each
    // handler checks its own flag, so values set explicitly stay.
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (IsWindowed()) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    // The recorded distances belonged to the old parent's size and are taken again for the new
    // one.
    updateAnchorRules();
    Invalidate();
    if (FParent && FAlign != alNone) FParent->Realign();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::SetName(const AnsiString& NewName) {
  // A caption still equal to the name follows it when renamed. This has to be decided before the
  // name changes, and not during loading, when the caption comes from the file.
  bool follow = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) && Name() == GetText();
  TComponent::SetName(NewName);
  if (follow) SetText(NewName);
}

// Climbs to the window that owns the surface. A graphic control without a parent has none, so
// callers must handle null.
TWinControl* TControl::topLevelWindow() const {
  if (!FParent) return IsWindowed() ? static_cast<TWinControl*>(const_cast<TControl*>(this)) : nullptr;
  TWinControl* w = FParent;
  while (w->Parent()) w = w->Parent();
  return w;
}

TBitmap* TControl::paintSurface() const {
  TWinControl* top = topLevelWindow();
  return top ? top->PrepareSurface() : nullptr;
}

void TControl::presentSurface(const TRect& SurfaceRect) const {
  if (TWinControl* top = topLevelWindow()) top->PresentSurface(SurfaceRect);
}

TWinControl* TControl::formWindow() const {
  TWinControl* form = nullptr;
  if (IsWindowed() && static_cast<const TWinControl*>(this)->IsForm())
    form = static_cast<TWinControl*>(const_cast<TControl*>(this));
  // The loop does not stop at the first form: for a form placed inside another, the outermost one
  // is returned and keeps track of focus and key preview.
  for (TWinControl* w = FParent; w; w = w->Parent())
    if (w->IsForm()) form = w;
  return form;
}

// The control's whole rectangle goes to the parent, which clips it and passes it upwards. The
// second argument, whether the control is opaque, makes no difference here.
void TControl::InvalidateControl(bool IsVisible, bool) {
  if (!IsVisible || !FParent) return;
  FParent->InvalidateRect(BoundsRect());
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (TWinControl* top = topLevelWindow()) top->UpdateSurface();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The end of the list is the top: painting runs forwards, hit testing backwards. Only graphic
// siblings are reordered, since windowed children are kept in a list of their own and painted
// above them.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& l = FParent->FControls;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  if (TopMost)
    l.push_back(this);
  else
    l.insert(l.begin(), this);
  Invalidate();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// Delivers a message at once, without a queue, and returns the Result its handler left. With no
// handler setting it, that is 0.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

// The last stage for messages shared by both kinds of control. TWinControl::Dispatch handles its
// own first and sends the rest here; unknown ones end in DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); break;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); break;
    case WM_MBUTTONUP: WMMButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_SETTEXT: WMSetText(Message); break;
    case WM_GETTEXT: WMGetText(Message); break;
    case WM_GETTEXTLENGTH: WMGetTextLength(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    case CM_INVALIDATE: Invalidate(); break;
    case CM_DRAG: CMDrag(Message); break;
    default: DefaultHandler(Message); break;
  }
}

void TControl::DefaultHandler(TMessage& Message) { (void)Message; }

void TControl::doMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseDown(Button, KeysToShiftState(Message.Keys()) + Shift, Message.XPos(), Message.YPos());
}

void TControl::doMouseUp(TMessage& Message, TMouseButton Button) {
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMLButtonDown(TMessage& Message) {
  // With automatic dragging the press starts a drag and nothing else: no capture, no pending click
  // and no OnMouseDown.
  if (FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning)) {
    BeginDrag(true);
    return;
  }
  // The capture brings the release here even if the mouse has left the control, and csClicked
  // remembers that the press began here.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState << csClicked;
  doMouseDown(Message, mbLeft, {});
}

// Does not set csClicked, so the release after a double click raises OnMouseUp but no second
// OnClick.
void TControl::WMLButtonDblClk(TMessage& Message) {
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  TControlRef self(this);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (self) doMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  TControlRef self(this);
  if (FControlState.Contains(csClicked)) {
    // The mark is cleared before the handler runs, so a release arriving inside Click does not
    // click again.
    FControlState >> csClicked;
    // With the capture the release may come from outside the client area; the press is then
    // dropped without a click. Click runs before OnMouseUp.
    if (PtInRect(GetClientRect(), Message.Pos())) Click();
  }
  if (self) doMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) { doMouseDown(Message, mbRight, {}); }
void TControl::WMRButtonDblClk(TMessage& Message) { doMouseDown(Message, mbRight, {ssDouble}); }

void TControl::WMRButtonUp(TMessage& Message) {
  TControlRef self(this);
  doMouseUp(Message, mbRight);
  // The OnMouseUp handler may have freed the control, and the walk for a menu starts at it.
  if (!self) return;
  // The nearest menu up the parent chain pops up where the button was released.
  for (TControl* c = this; c; c = c->FParent)
    if (c->FPopupMenu) {
      // The hook receives the menu's owner chain result but the control that was clicked, with the
      // point converted to screen coordinates.
      if (gPopupHook) gPopupHook(c->FPopupMenu, this, ClientToScreen(Message.Pos()));
      break;
    }
}

void TControl::WMMButtonDown(TMessage& Message) { doMouseDown(Message, mbMiddle, {}); }
void TControl::WMMButtonUp(TMessage& Message) { doMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMSetText(TMessage& Message) {
  const char* p = reinterpret_cast<const char*>(Message.LParam);
  FText = p ? AnsiString(p) : AnsiString();
  Message.Result = 1;
}

// WParam is the buffer size including the closing zero. With room for 4, "Hello" is copied as
// "Hel" and the Result is 3; a null buffer or a size of 0 copies nothing.
void TControl::WMGetText(TMessage& Message) {
  char* buf = reinterpret_cast<char*>(Message.LParam);
  size_t cap = static_cast<size_t>(Message.WParam);
  if (!buf || cap == 0) {
    Message.Result = 0;
    return;
  }
  AnsiString t = GetText();
  size_t n = std::min(cap - 1, t.size());
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  Message.Result = static_cast<LRESULT>(n);
}

void TControl::WMGetTextLength(TMessage& Message) { Message.Result = static_cast<LRESULT>(GetText().size()); }

void TControl::WMPaint(TMessage& Message) { (void)Message; }

void TControl::WMCancelMode(TMessage& Message) {
  (void)Message;
  // Gives up a press in progress: the capture goes and the pending click is forgotten, so a later
  // release does not click.
  if (MouseCapture()) {
    SetMouseCapture(false);
    FControlState >> csClicked;
  }
}

void TControl::CMMouseEnter(TMessage& Message) { (void)Message; }
void TControl::CMMouseLeave(TMessage& Message) { (void)Message; }
void TControl::CMEnabledChanged(TMessage& Message) {
  (void)Message;
  Invalidate();
}
void TControl::CMVisibleChanged(TMessage& Message) {
  (void)Message;
  InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}
void TControl::CMColorChanged(TMessage& Message) {
  (void)Message;
  Invalidate();
}
void TControl::CMFontChanged(TMessage& Message) {
  (void)Message;
  Invalidate();
}
void TControl::CMTextChanged(TMessage& Message) { (void)Message; }

void TControl::CMParentColorChanged(TMessage& Message) {
  (void)Message;
  // SetColor clears FParentColor as for any explicit colour, so the flag is set again afterwards.
  // Without that the control would follow its parent only once. The font and hint handlers below
  // work alike.
  if (FParentColor && FParent) {
    SetColor(FParent->Color());
    FParentColor = true;
  }
}

void TControl::CMParentFontChanged(TMessage& Message) {
  (void)Message;
  if (FParentFont && FParent) {
    FFont->Assign(FParent->Font());
    FParentFont = true;
  }
}

void TControl::CMParentShowHintChanged(TMessage& Message) {
  (void)Message;
  if (FParentShowHint && FParent) {
    SetShowHint(FParent->ShowHint());
    FParentShowHint = true;
  }
}

void TControl::CMDialogKey(TMessage& Message) { (void)Message; }
void TControl::CMDialogChar(TMessage& Message) { (void)Message; }
// The whole rectangle answers as hit. An override that leaves Result at 0 lets ControlAtPos go on
// to the controls beneath.
void TControl::CMHitTest(TMessage& Message) { Message.Result = 1; }

// A handler of the control's own takes precedence over its action, and in the designer the action
// is not run.
void TControl::Click() {
  if (OnClick)
    OnClick(this);
  else if (FAction && !ComponentState().Contains(csDesigning))
    executeAction();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::BeginDrag(bool Immediate) {
  if (ComponentState().Contains(csDesigning)) return;
  WindowManager().BeginDrag(this, Immediate);
}

void TControl::EndDrag(bool Drop) {
  // Only the source of the running drag can end it; a call on another control does nothing.
  if (Dragging()) WindowManager().EndDrag(Drop);
}

bool TControl::Dragging() const {
  TWindowManager* m = WindowManagerIfAny();
  return m && m->DragSource() == this;
}

// Unpacks the manager's drag record into the event methods. Accept is passed by reference, so the
// handler's answer goes back in the record. The end message carries the target, the others the
// source.
void TControl::CMDrag(TMessage& Message) {
  auto* d = reinterpret_cast<TDragRec*>(Message.LParam);
  switch (static_cast<TDragMessage>(Message.WParam)) {
    case dmDragEnter: DragOver(d->Source, d->Pos.X, d->Pos.Y, dsDragEnter, d->Accept); break;
    case dmDragLeave: DragOver(d->Source, d->Pos.X, d->Pos.Y, dsDragLeave, d->Accept); break;
    case dmDragMove: DragOver(d->Source, d->Pos.X, d->Pos.Y, dsDragMove, d->Accept); break;
    case dmDragDrop: DragDrop(d->Source, d->Pos.X, d->Pos.Y); break;
    case dmEndDrag: DoEndDrag(d->Target, d->Pos.X, d->Pos.Y); break;
  }
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Without a handler the drop is refused. With one, acceptance is the starting value and the
  // handler has to set it to false to refuse.
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FPadding = std::make_unique<TPadding>();
  FPadding->OnChange = [this] { Realign(); };
  FChildSizing = std::make_unique<TControlChildSizing>();
  FChildSizing->OnChange = [this] { Realign(); };
}

TWinControl::~TWinControl() {
  // Marks the control as being destroyed first, so removing its children does not trigger
  // realignment and closing the handle sends no WM_DESTROY.
  Destroying();
  if (TWinControl* f = formWindow()) f->ChildDefocused(this, true);
  // Leave the parent while this is still known as a windowed control.
  if (Parent()) Parent()->RemoveControl(this);
  destroyChildren();
  DestroyHandle();
}

// A parent frees its children (the owner frees the rest of what it owns).
void TWinControl::destroyChildren() {
  // Takes the last child each time and looks at the lists afresh, so a child that removes siblings
  // as it dies does no harm. It is removed before deletion and its destructor then finds no parent
  // to leave.
  while (!FControls.empty() || !FWinControls.empty()) {
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    RemoveControl(c);
    delete c;
  }
}

// One index runs over both lists, graphic children first. With two graphic children and one
// windowed, index 2 is the windowed one.
TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  size_t i = static_cast<size_t>(Index);
  if (i < FControls.size()) return FControls[i];
  return FWinControls[i - FControls.size()];
}

void TWinControl::InsertControl(TControl* AControl) {
  // The parent link has to be in place before the handle is made, because CreateParams reads the
  // parent's window from it.
  AControl->setParentDirect(this);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
    // A child joining a parent that already has its window gets one at once; otherwise it waits
    // until the parent's is created.
    if (HandleAllocated()) w->CreateHandle();
  } else {
    FControls.push_back(AControl);
  }
  if (AControl->Align() == alNone) ChildPlacementChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  // The form must hear of the loss of focus while the child is still linked, as must the
  // invalidation below, which goes through the child's parent.
  if (TWinControl* f = formWindow())
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) f->ChildDefocused(w, true);
  AControl->InvalidateControl(AControl->Visible(), false);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The handle goes with the parent it was created under. The control itself lives on and can be
    // inserted elsewhere.
    if (w->HandleAllocated()) w->DestroyHandle();
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  AControl->setParentDirect(nullptr);
  if (!ComponentState().Contains(csDestroying) && AControl->Align() != alNone) Realign();
  if (!ComponentState().Contains(csDestroying) && AControl->Align() == alNone) ChildPlacementChanged(AControl);
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control != nullptr;
}

// Searches from the top down: windowed children before graphic ones, and the last in each list
// first, the reverse of the painting order. Pos is in this control's client coordinates, and each
// child decides by CM_HITTEST with its own.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto hit = [&](TControl* c) {
    if (!(c->Visible() || c->ComponentState().Contains(csDesigning))) return false;
    if (!AllowDisabled && !c->Enabled()) return false;
    if (!PtInRect(c->BoundsRect(), Pos)) return false;
    return c->Perform(CM_HITTEST, 0, MakeLParam(Pos.X - c->Left(), Pos.Y - c->Top())) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // A handler may free controls: walk a snapshot and skip the ones that went.
  std::vector<TControlRef> list;
  for (Integer i = 0; i < ControlCount(); ++i) list.emplace_back(Controls(i));
  for (auto& r : list) {
    TControl* c = r.Get();
    if (!c) continue;
    c->WndProc(Message);
    // The first child that answers with a nonzero Result ends the round. NotifyControls clears the
    // Result before each child instead, so all of them are told.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  std::vector<TControlRef> list;
  for (Integer i = 0; i < ControlCount(); ++i) list.emplace_back(Controls(i));
  for (auto& r : list)
    if (TControl* c = r.Get()) {
      m.Result = 0;
      c->WndProc(m);
    }
}

void TWinControl::EnableAlign() {
  // Calls nest with the disabling ones; the layout runs when the last is undone and only if a
  // request came in meanwhile. An extra call leaves the level at 0.
  if (--FAlignLevel <= 0) {
    FAlignLevel = 0;
    if (FControlState.Contains(csAlignmentNeeded)) Realign();
  }
}

void TWinControl::Realign() {
  // While alignment is disabled or the control is loading, the request is only noted; many changes
  // then cost one layout.
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) {
    FControlState << csAlignmentNeeded;
    return;
  }
  // Placing a child makes that child ask for alignment again through RequestAlign. Such calls
  // during a layout are ignored, which keeps it from recursing.
  if (FAligning || ComponentState().Contains(csDestroying)) return;
  FControlState >> csAlignmentNeeded;
  FAligning = true;
  TRect r = GetClientRect();
  AlignControls(nullptr, r);
  FAligning = false;
}

// ---- window state ----

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (Parent()) Parent()->HandleNeeded();
  // Creating the parent's window also creates those of its windowed children, so this control may
  // have its handle by now; CreateHandle then returns at once.
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Children follow their parent, whose window they need. The index is checked against the list
  // each time, since creation handlers may change it.
  for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->CreateHandle();
}

// Describes the window from the present properties and starts from a blank record, so an override
// calls this first and then adds its styles.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = GetText();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (Visible()) Params.Style |= WS_VISIBLE;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (FBorderStyle == bsSingle) {
    // A single border is drawn as a sunken edge with Ctl3D and as a plain line without, which is
    // why both properties need the window recreated.
    if (FCtl3D)
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = Parent() ? Parent()->WindowHandle() : 0;
  Params.WinClassName = ClassName();
}

TCreateParams TWinControl::currentParams() const {
  TCreateParams p;
  // Asks the overridable CreateParams what the window would look like, so insets and frame can be
  // worked out before a handle exists.
  const_cast<TWinControl*>(this)->CreateParams(p);
  return p;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  CreateWindowHandle(p);
  if (!FHandle) throw EInvalidOperation("Error creating window");
  TControlRef self(this);
  Perform(WM_CREATE, 0, 0);
  // The first WM_SIZE lays out the children. It is skipped if the WM_CREATE handler freed the
  // control.
  if (self) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // The styles are stored before the handle is requested, because once there is a handle the
  // insets are read from these fields instead of CreateParams.
  FStyle = Params.Style;
  FExStyle = Params.ExStyle;
  FHandle = WindowManager().CreateHandle(this, &controlWindowProc);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children lose their windows before the parent. The control objects stay, so CreateHandle can
  // build the whole branch again.
  for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  if (!h) return;
  if (!ComponentState().Contains(csDestroying)) Perform(WM_DESTROY, 0, 0);
  // The focus and the paint lock leave the window with its handle.
  WindowManager().DestroyHandle(h);
  FHandle = 0;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Asked before the handle goes, since focus is tied to the handle. The new handle then takes the
  // focus over.
  bool hadFocus = Focused();
  DestroyHandle();
  CreateHandle();
  if (hadFocus) WindowManager().ReplaceFocus(FHandle);
  Invalidate();
}

TRect TWinControl::BorderInsets() const {
  DWORD style = FStyle, ex = FExStyle;
  if (!FHandle) {
    TCreateParams p = currentParams();
    style = p.Style;
    ex = p.ExStyle;
  }
  // The sunken edge takes 2 pixels on each side and the plain border 1, matching the lines
  // PaintNonClient draws.
  Integer b = 0;
  if (ex & WS_EX_CLIENTEDGE) b += 2;
  if (style & WS_BORDER) b += 1;
  return TRect{b, b, b, b};
}

TRect TWinControl::NonClientInsets() const {
  TRect r = BorderInsets();
  DWORD style = FHandle ? FStyle : currentParams().Style;
  // A scroll bar style reserves 16 pixels on the right or at the bottom. A 100 by 80 control with
  // a sunken edge and a vertical bar keeps a client area of 80 by 76.
  if (style & WS_VSCROLL) r.Right += 16;
  if (style & WS_HSCROLL) r.Bottom += 16;
  return r;
}

TRect TWinControl::GetClientRect() const {
  TRect i = NonClientInsets();
  return Rect(0, 0, std::max(0, FWidth - i.Left - i.Right), std::max(0, FHeight - i.Top - i.Bottom));
}

TPoint TWinControl::ClientOrigin() const {
  TRect i = NonClientInsets();
  if (!Parent()) return Point(FLeft + i.Left, FTop + i.Top);
  TPoint p = Parent()->ClientOrigin();
  return Point(p.X + FLeft + i.Left, p.Y + FTop + i.Top);
}

TPoint TWinControl::SurfaceOffset() const {
  // The surface starts at the top window's client corner, so that window's border is not counted,
  // while each window below adds its own insets.
  if (!Parent()) return Point(0, 0);
  TRect i = NonClientInsets();
  TPoint p = Parent()->SurfaceOffset();
  return Point(p.X + FLeft + i.Left, p.Y + FTop + i.Top);
}

bool TWinControl::Showing() const { return Visible() && Parent() && Parent()->Showing(); }

// Reorders the windowed siblings only. The tab order is a separate list and stays as it is.
void TWinControl::SetZOrder(bool TopMost) {
  if (!Parent()) return;
  auto& l = Parent()->FWinControls;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  if (TopMost)
    l.push_back(this);
  else
    l.insert(l.begin(), this);
  Invalidate();
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::BoundsChanged(bool Moved, bool Sized) {
  // With a window the change arrives as messages, and WMSize realigns and calls Resize. Without
  // one the children are realigned directly and Resize is not called.
  if (FHandle) {
    TControlRef self(this);
    if (Moved) Perform(WM_MOVE, 0, MakeLParam(FLeft, FTop));
    if (self && Sized) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
  } else if (Sized) {
    Realign();
  }
}

// ---- invalidation and painting ----

void TWinControl::InvalidateRect(const TRect& R) {
  // A hidden child has nothing to repaint. A window without a parent goes on regardless of its
  // Visible flag.
  if (!Visible() && Parent()) return;
  TRect r = intersect(R, GetClientRect());
  if (IsRectEmpty(r)) return;
  if (!Parent()) {
    InvalidateSurface(r);
    return;
  }
  TRect i = NonClientInsets();
  // Each level clips to its client area and shifts into its parent's coordinates, so the surface
  // receives only the part not cut off by an ancestor.
  Parent()->InvalidateRect(offset(r, FLeft + i.Left, FTop + i.Top));
}

void TWinControl::Invalidate() {
  if (!Parent()) {
    InvalidateSurface(GetClientRect());
    return;
  }
  if (Visible()) Parent()->InvalidateRect(BoundsRect());
}

void TWinControl::Update() { TControl::Update(); }
void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(TCanvas& Surface, const TRect& SurfaceClip) {
  TWindowManager* wm = WindowManagerIfAny();
  // A locked window is left out together with its children, since they are painted from here.
  if (wm && wm->LockedWindow() != 0 && wm->LockedWindow() == FHandle) return;
  TRect outer;
  if (!Parent()) {
    TRect i = BorderInsets();
    // The top window's border lies outside the surface's origin: with a border of 2 the outer
    // rectangle starts at (-2, -2).
    outer = Rect(-i.Left, -i.Top, FWidth - i.Left, FHeight - i.Top);
  } else {
    TPoint p = Parent()->SurfaceOffset();
    outer = Bounds(p.X + FLeft, p.Y + FTop, FWidth, FHeight);
  }
  TRect clip = intersect(SurfaceClip, outer);
  if (IsRectEmpty(clip)) return;
  // The frame is painted with the canvas at the surface's origin; the state is restored so the
  // origin and clip do not carry over to the client area.
  TCanvasState saved = Surface.SaveState();
  Surface.SetOrigin(Point(0, 0));
  Surface.SetClipRect(clip);
  PaintNonClient(Surface, outer);
  Surface.RestoreState(saved);
  TPoint o = SurfaceOffset();
  TRect client = offset(GetClientRect(), o.X, o.Y);
  // The client area and the windowed children get a clip that excludes the frame, so they cannot
  // draw over borders or scroll bars.
  TRect cclip = intersect(clip, client);
  if (IsRectEmpty(cclip)) return;
  TControlRef self(this);
  PaintHandler(Surface, client, cclip);
  // The control's own paint handler may have freed it. The children are held by references for the
  // same reason.
  if (!self) return;
  std::vector<TControlRef> kids;
  for (TWinControl* w : FWinControls) kids.emplace_back(w);
  for (auto& r : kids)
    if (auto* w = static_cast<TWinControl*>(r.Get()))
      if (w->Visible() || w->ComponentState().Contains(csDesigning)) w->PaintWindow(Surface, cclip);
}

void TWinControl::PaintNonClient(TCanvas& Surface, const TRect& Outer) {
  DWORD style = FHandle ? FStyle : currentParams().Style;
  DWORD ex = FHandle ? FExStyle : currentParams().ExStyle;
  TRect r = Outer;
  if (ex & WS_EX_CLIENTEDGE) {
    // The sunken edge: shadow and highlight outside, dark shadow and light inside.
    Frame3D(&Surface, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(&Surface, r, cl3DDkShadow, cl3DLight, 1);
  }
  if (style & WS_BORDER) {
    Surface.Brush()->SetColor(clWindowFrame);
    Surface.Brush()->SetStyle(bsSolid);
    Surface.FrameRect(r);
  }
}

void TWinControl::EraseBackground(TCanvas& Canvas) {
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(Color());
  Canvas.FillRect(GetClientRect());
}

namespace {
// The surface canvas and clip of the paint in progress, read by WM_ERASEBKGND and WM_PAINT.
struct TPaintContext {
  TCanvas* Surface = nullptr;
  TRect Client;
  TRect Clip;
};
// Points to the paint in progress on this thread and is null otherwise, in which case
// WM_ERASEBKGND and WM_PAINT draw nothing. Nested paints save and restore it like a stack.
thread_local TPaintContext* gPaint = nullptr;

void bindCanvas(TCanvas& Canvas, TCanvas& Surface, TPoint Origin, const TRect& SurfaceClip) {
  if (&Canvas != &Surface && (!Canvas.Device() || Canvas.Device()->RasterTarget() != Surface.Device()->RasterTarget()))
    Canvas.SetDevice(std::make_unique<TRasterDevice>(Surface.Device()->RasterTarget()));
  Canvas.SetOrigin(Origin);
  // The clip arrives in surface coordinates and the canvas wants its own: with the origin at (20,
  // 20), a clip starting at (30, 40) becomes (10, 20).
  Canvas.SetClipRect(offset(SurfaceClip, -Origin.X, -Origin.Y));
}
}  // namespace

void TWinControl::PaintHandler(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip) {
  TPaintContext ctx{&Surface, ClientInSurface, Clip};
  TPaintContext* prev = gPaint;
  // The messages have no room for canvas and clip, so the handlers find them through this pointer.
  // It refers to a local variable and must be put back on each way out, exceptions included.
  gPaint = &ctx;
  TCanvasState saved = Surface.SaveState();
  TControlRef self(this);
  try {
    // Background first, then content, with a check between them because erasing runs overridable
    // code.
    Perform(WM_ERASEBKGND, 0, 0);
    if (self) Perform(WM_PAINT, 0, 0);
  } catch (...) {
    gPaint = prev;
    Surface.RestoreState(saved);
    throw;
  }
  gPaint = prev;
  Surface.RestoreState(saved);
}

// Paints the graphic children, which have no window, from the bottom of the order to the top. Each
// gets a context with its whole rectangle as client area and the visible part as clip.
void TWinControl::PaintControls(TCanvas& Surface, const TRect& ClientInSurface, const TRect& Clip) {
  std::vector<TControlRef> list;
  for (TControl* c : FControls) list.emplace_back(c);
  for (auto& r : list) {
    TControl* c = r.Get();
    if (!c || !(c->Visible() || c->ComponentState().Contains(csDesigning))) continue;
    TRect b = offset(c->BoundsRect(), ClientInSurface.Left, ClientInSurface.Top);
    TRect cl = intersect(b, Clip);
    if (IsRectEmpty(cl)) continue;
    TPaintContext ctx{&Surface, b, cl};
    TPaintContext* prev = gPaint;
    gPaint = &ctx;
    try {
      c->Perform(WM_PAINT, 0, 0);
    } catch (...) {
      gPaint = prev;
      throw;
    }
    gPaint = prev;
  }
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  if (!gPaint) return;
  // An opaque control covers its area itself, so the background is reported as done without being
  // filled, which avoids painting twice.
  if (FControlStyle.Contains(csOpaque)) {
    Message.Result = 1;
    return;
  }
  TCanvasState saved = gPaint->Surface->SaveState();
  bindCanvas(*gPaint->Surface, *gPaint->Surface, Point(gPaint->Client.Left, gPaint->Client.Top), gPaint->Clip);
  EraseBackground(*gPaint->Surface);
  gPaint->Surface->RestoreState(saved);
  Message.Result = 1;
}

void TWinControl::WMPaint(TMessage& Message) {
  (void)Message;
  if (!gPaint) return;
  TPaintContext ctx = *gPaint;
  // Between the container's own picture and its children, which all paint after this.
  if (ComponentState().Contains(csDesigning) && FControlStyle.Contains(csAcceptsControls))
    if (TDesignPaintHook* hook = DesignPaintHook())
      if (TCanvas* c = PaintCanvas()) hook->PaintContainer(this, *c);
  PaintControls(*ctx.Surface, ctx.Client, ctx.Clip);
}

// ---- TGraphicControl / TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>(this);
}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WMPaint(TMessage& Message) {
  (void)Message;
  if (!gPaint) return;
  TPaintContext ctx = *gPaint;
  bindCanvas(*FCanvas, *ctx.Surface, Point(ctx.Client.Left, ctx.Client.Top), ctx.Clip);
  Paint();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>(this);
}
TCustomControl::~TCustomControl() = default;

// Paint on the canvas first, then the graphic children on top.
void TCustomControl::WMPaint(TMessage& Message) {
  if (!gPaint) return;
  TPaintContext ctx = *gPaint;
  bindCanvas(*FCanvas, *ctx.Surface, Point(ctx.Client.Left, ctx.Client.Top), ctx.Clip);
  TControlRef self(this);
  Paint();
  // The inherited handler paints the graphic children, so leaving it out in an override would make
  // them vanish.
  if (self) TWinControl::WMPaint(Message);
}

// Usable only while a paint is running, otherwise null. The canvas is made on first use and bound
// again on each call, as position and clip can differ from paint to paint.
TCanvas* TWinControl::PaintCanvas() {
  if (!gPaint) return nullptr;
  if (!FPaintCanvas) FPaintCanvas = std::make_unique<TControlCanvas>(this);
  bindCanvas(*FPaintCanvas, *gPaint->Surface, Point(gPaint->Client.Left, gPaint->Client.Top), gPaint->Clip);
  return FPaintCanvas.get();
}

// ---- focus and keys ----

TTabOrder TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& l = Parent()->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<TTabOrder>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  // Each read places one control among the siblings read so far, which cannot give every order
  // (2, 1, 0 would come out as 1, 2, 0); the parent sorts by the values read once all are in.
  if (ComponentState().Contains(csLoading)) FLoadedTabOrder = Value;
  if (!Parent()) return;
  auto& l = Parent()->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // The control is already out of the list here, so its size is the last possible place. With
  // three others left, a value of 10 or a negative one puts it at 3, the end.
  Integer v = std::clamp<Integer>(Value < 0 ? static_cast<Integer>(l.size()) : Value, 0, static_cast<Integer>(l.size()));
  l.insert(l.begin() + v, this);
}

// Applies the tab orders read from the file in one sort. The values are reset to -1 as they are
// used, so a later call finds none and leaves changes made since then alone.
void TWinControl::fixupTabList() {
  bool any = false;
  for (TWinControl* w : FTabList) any = any || w->FLoadedTabOrder >= 0;
  if (!any) return;
  // Controls the file did not place (made by a component itself) keep the place they have.
  std::vector<std::pair<Integer, TWinControl*>> keyed;
  for (size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* w = FTabList[i];
    keyed.emplace_back(w->FLoadedTabOrder >= 0 ? Integer(w->FLoadedTabOrder) : Integer(i), w);
    w->FLoadedTabOrder = -1;
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) FTabList[i] = keyed[i].second;
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // The stored style is kept in step so that no new window is needed for this change.
  if (FHandle) FStyle = Value ? (FStyle | WS_TABSTOP) : (FStyle & ~WS_TABSTOP);
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// True only if the control and each ancestor up to the form are visible and enabled. A control
// outside a form cannot be focused in this sense.
bool TWinControl::CanFocus() const {
  TWinControl* form = formWindow();
  if (!form) return false;
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c == form && !c->Parent()) break;
  }
  return true;
}

bool TWinControl::Focused() const {
  TWindowManager* m = WindowManagerIfAny();
  return FHandle != 0 && m && m->Focus() == FHandle;
}

void TWinControl::SetFocus() {
  // Within a form the form decides and keeps its record of the active control; outside one the
  // window manager is asked directly.
  if (TWinControl* f = formWindow()) {
    f->FocusChild(this);
  } else if (Showing()) {
    WindowManager().SetFocus(Handle());
  }
}

void TWinControl::LeaveTabOrder(TWinControl* Child) {
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), Child), FTabList.end());
}

// Lists a control and then its descendants before its next sibling, which is the order Tab walks
// through nested containers.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  Integer n = static_cast<Integer>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // An unknown current control starts just outside the walk: forwards from the last entry, so the
  // first is tried first, and backwards from the first, so the last is.
  Integer start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<Integer>(it - list.begin());
  Integer i = start;
  do {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus()) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With tab stops the search goes through all levels; without them it stays among the direct
  // children of this control.
  if (TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) c->SetFocus();
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) {
    FParentCtl3D = false;
    return;
  }
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (Parent() && Value) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window's style, fixed at creation. The children are laid out again
  // because the client area changes with it.
  RecreateWnd();
  Realign();
  Invalidate();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::doVirtualKey(TMessage& Message, bool (TWinControl::*Preview)(TMessage&),
                               void (TWinControl::*Handler)(Word&, TShiftState)) {
  TControlRef self(this);
  TWinControl* form = formWindow();
  // A previewing form sees the key before the focused control and can use it up. The test against
  // this keeps the form from previewing its own keys without end.
  if (form && form != this && form->PreviewsKeys() && (form->*Preview)(Message)) return true;
  // Returning true for a freed control stops the caller from touching it; here true means the key
  // needs no further handling.
  if (!self) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    (this->*Handler)(key, KeyDataToShiftState(Message.LParam));
    if (!self) return true;
    // A handler may replace the key, and the changed value goes on in the message. Setting it to 0
    // marks the key as used, so DefaultHandler is not reached.
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  return doVirtualKey(Message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TControlRef self(this);
  TWinControl* form = formWindow();
  if (form && form != this && form->PreviewsKeys() && form->DoKeyPress(Message)) return true;
  if (!self) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char ch = static_cast<Char>(Message.CharCode() & 0xFF);
    KeyPress(ch);
    if (!self) return true;
    // The cast through Byte keeps characters above 127 positive, so 0xE9 stays 233 even where Char
    // is signed.
    Message.WParam = static_cast<Byte>(ch);
    if (ch == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  return doVirtualKey(Message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

// Handles what only a windowed control receives and leaves the rest to TControl. System keys share
// the handlers of ordinary ones; Alt is told apart by the key data.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_SYSCHAR: WMSysChar(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); break;
    case WM_NCACTIVATE: WMNCActivate(Message); break;
    case WM_CUT: WMCut(Message); break;
    case WM_COPY: WMCopy(Message); break;
    case WM_PASTE: WMPaste(Message); break;
    case WM_CLEAR: WMClear(Message); break;
    case WM_NEXTDLGCTL: WMNextDlgCtl(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); break;
    default: TControl::Dispatch(Message); break;
  }
}

void TWinControl::WMSize(TMessage& Message) {
  (void)Message;
  TControlRef self(this);
  // The children are in place before Resize runs, so its handler sees the new layout.
  Realign();
  if (self) Resize();
}

void TWinControl::WMMove(TMessage& Message) { (void)Message; }

void TWinControl::WMSetFocus(TMessage& Message) {
  (void)Message;
  if (TWinControl* f = formWindow()) f->ChildFocused(this);
}

void TWinControl::WMKillFocus(TMessage& Message) { (void)Message; }

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TMessage& Message) {
  if (TWinControl* f = formWindow()) {
    // A character typed with Alt is offered to the whole form as an access key. The message runs
    // down the tree until a control answers, and only an unclaimed one reaches DefaultHandler.
    if (f->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) {
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMGetDlgCode(TMessage& Message) { Message.Result = 0; }
void TWinControl::WMHScroll(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMVScroll(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMMouseWheel(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMNCActivate(TMessage& Message) {
  // Set before DefaultHandler is called, so an override of that can still change the answer.
  Message.Result = 1;
  DefaultHandler(Message);
}
void TWinControl::WMCut(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMCopy(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMPaste(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMClear(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMNextDlgCtl(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnter(TMessage& Message) {
  (void)Message;
  DoEnter();
}
void TWinControl::CMExit(TMessage& Message) {
  (void)Message;
  DoExit();
}

void TWinControl::CMCtl3DChanged(TMessage& Message) {
  (void)Message;
  // Ctl3D decides between the sunken edge and the plain border, so the window has to be made
  // again. Children that follow the parent are told afterwards.
  if (FHandle) RecreateWnd();
  NotifyControls(CM_PARENTCTL3DCHANGED);
  Invalidate();
}

void TWinControl::CMParentCtl3DChanged(TMessage& Message) {
  (void)Message;
  if (FParentCtl3D && Parent()) {
    // SetCtl3D clears the following flag, which is therefore set again, as with colour and font.
    SetCtl3D(Parent()->Ctl3D());
    FParentCtl3D = true;
  }
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  (void)Message;
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  // Children with ParentColor take the new colour, which sends the same message to their own
  // children, so it spreads until it meets controls with a colour of their own.
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // A disabled control, or one containing the focused control, must not keep the focus, so the
  // form is told before anything is repainted.
  if (!Enabled())
    if (TWinControl* f = formWindow()) f->ChildDefocused(this, false);
  if (FHandle) FStyle = Enabled() ? (FStyle & ~WS_DISABLED) : (FStyle | WS_DISABLED);
  TControl::CMEnabledChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  if (!Visible())
    if (TWinControl* f = formWindow()) f->ChildDefocused(this, false);
  if (FHandle) FStyle = Visible() ? (FStyle | WS_VISIBLE) : (FStyle & ~WS_VISIBLE);
  // Only showing is handled, because SetVisible has already invalidated the area of a control
  // being hidden.
  if (Visible()) Invalidate();
  (void)Message;
}

// Passed on to the children, which do the same in turn, so the message travels down the tree and
// stops at the first control that sets a Result.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

}  // namespace vcl
