/*
 * Runs the message loop and turns a host's raw input into messages for controls. One pass pumps
 * the host, delivers posted messages, fires due timers and paints; Run repeats this until
 * termination or until no main form is left. Mouse input goes to the capture control or else to a
 * hit test's result, keys and text to the focused window, and while a drag source is set mouse
 * moves and buttons feed the drag instead. Handlers may destroy controls or forms, so code that
 * continues after a Perform often holds them in a TControlRef and tests it again.
 */
#include "platform/controls/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/controls/ActnList.h"
#include "platform/controls/HostSound.h"
#include "platform/controls/Timer.h"

namespace vcl {

// Still null while the TApplication constructor runs, because InitControls assigns it afterwards;
// the beep handler therefore tests it.
TApplication* Application = nullptr;

void InitControls() {
  if (!Application) Application = new TApplication(nullptr);
  EnsureScreen();
}

namespace {

// The first window call that finds no window system makes the application, which brings one.
const bool gStarterInstalled = (SetWindowSystemStarter(&InitControls), true);
// The multimedia calls play through the application's host.
const bool gSoundInstalled = (SetSoundSystem(&HostSoundSystem()), true);

// Built on first use, so hosts can register from static initialisers in any order, and never
// deleted, so it stays usable during exit.
std::map<std::string, THostFactory>& hostFactories() {
  static auto* m = new std::map<std::string, THostFactory>();
  return *m;
}

// What a process that linked no host gets: invisible windows and the real monotonic clock.
class TNoHost : public THost {
 public:
  const char* Name() const override { return "none"; }
  std::unique_ptr<THostWindow> CreateHostWindow(TCustomForm*) override { return nullptr; }
  // Milliseconds since this host was built, so the count starts near 0. A 32-bit Cardinal wraps
  // after 2^32 ms, about 49.7 days.
  Cardinal TickCount() override {
    using namespace std::chrono;
    return static_cast<Cardinal>(duration_cast<milliseconds>(steady_clock::now() - FStart).count());
  }
  bool PumpEvents() override { return false; }
  // HandleMessage gets here once nothing is pending. Run rethrows this exception, so the loop ends
  // instead of spinning on a wait that can't succeed.
  void WaitForWork(Cardinal) override {
    throw EModalStall("No host is linked to take input; the application cannot wait for it");
  }
  TSize ScreenSize() const override { return TSize{1024, 768}; }
  AnsiString ClipboardText() override { return FClip; }
  void SetClipboardText(const AnsiString& Text) override { FClip = Text; }

 private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  AnsiString FClip;
};

constexpr HWND kApplicationHandle = 0x0FFF;

// Hands one step of a drag to a control (CM_DRAG); returns its answer to whether it accepts.
bool dragMessage(TControl* Control, TDragMessage Kind, TObject* Source, TPoint Pos, bool Accept,
                 TObject* Target = nullptr) {
  // The record lives in this stack frame and is passed by address, so a receiver must not keep the
  // pointer. If nobody writes Accept, the value passed in comes back.
  TDragRec r;
  r.Pos = Pos;
  r.Source = Source;
  r.Target = Target;
  r.Accept = Accept;
  Control->Perform(CM_DRAG, static_cast<WPARAM>(Kind), reinterpret_cast<LPARAM>(&r));
  return r.Accept;
}

}  // namespace

void RegisterHost(const char* Name, THostFactory Factory) { hostFactories()[Name] = Factory; }
bool HostRegistered(const char* Name) { return hostFactories().count(Name) != 0; }
// An unknown name gives null, which Initialize takes as the cue to try its next choice.
std::unique_ptr<THost> CreateRegisteredHost(const char* Name) {
  auto it = hostFactories().find(Name);
  return it == hostFactories().end() ? nullptr : it->second();
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FWindows(AdoptWindowManager()) {
  (void)gStarterInstalled;
  FHandle = kApplicationHandle;
  // TickCount goes through Host(), so the first reading of the clock may be what picks the host.
  FWindows->SetClock([this]() { return TickCount(); });
  FWindows->OnControlDestroying = [this](TControl* Control) { controlDestroying(Control); };
  FWindows->OnBeginDrag = [this](TControl* Source, bool Immediate) { StartDrag(Source, Immediate); };
  FWindows->OnEndDrag = [this](bool Drop) { FinishDrag(Drop); };
  SetFormEnvironment(this);
  SetMessageBeepHandler([](UINT) {
    if (Application) Application->Beep();
  });
}

TApplication::~TApplication() {
  // Both go here, while all members are alive. Destroying the window can call back into
  // controlDestroying, which reads FMouseControl and FHintControl; these are declared after the
  // window, so implicit destruction would take them first.
  FHintTimer.reset();
  FHintWindow.reset();
}

void TApplication::Initialize() {
  if (FHost) return;
  const char* want = std::getenv("KV_HOST");
  std::unique_ptr<THost> h;
  if (want && *want) h = CreateRegisteredHost(want);
  // A name in KV_HOST that isn't registered does not fall back to SDL, even with DISPLAY set: it
  // goes on to headless, then to TNoHost. An empty KV_HOST counts as unset.
  if (!h && !(want && *want)) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if (((d && *d) || (w && *w)) && HostRegistered("sdl")) h = CreateRegisteredHost("sdl");
  }
  if (!h && HostRegistered("headless")) h = CreateRegisteredHost("headless");
  if (!h) h = std::make_unique<TNoHost>();
  FHost = std::move(h);
}

void TApplication::SetHost(std::unique_ptr<THost> Host) {
  // Windows of the old host go with it; shown forms get new ones from the next host.
  for (TCustomForm* f : FormsInZOrder()) f->ReleaseHostWindow();
  // The assignment destroys the old host, which is why its windows were released first. A null
  // Host is allowed: the next call of Host() picks one through Initialize.
  FHost = std::move(Host);
  if (FHost)
    for (TCustomForm* f : FormsInZOrder()) f->OpenHostWindow();
}

// Only sets the terminated flag; the form isn't destroyed here, and Run leaves at its next check.
bool TApplication::CloseMainForm(TCustomForm* Form) {
  if (FMainForm != Form) return false;
  Terminate();
  return true;
}

void TApplication::FormDestroying(TCustomForm* Form) {
  if (FMainForm == Form) FMainForm = nullptr;
}

// Doesn't return null, since Initialize falls back to TNoHost at the end.
THost* TApplication::Host() {
  if (!FHost) Initialize();
  return FHost.get();
}

AnsiString TApplication::Title() const { return ApplicationTitle(); }
void TApplication::SetTitle(const AnsiString& Value) { SetApplicationTitle(Value); }

void TApplication::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

Cardinal TApplication::TickCount() { return Host()->TickCount(); }
void TApplication::Beep() { Host()->Beep(); }

// The main form is checked after a message, not before, so a run without one still handles one
// round and then ends.
void TApplication::Run() {
  if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
  while (!FTerminated) {
    try {
      HandleMessage();
    } catch (const EModalStall&) {
      // Caught ahead of the general handler: treating a stall as an ordinary error would carry on
      // the loop and stall again.
      throw;
    } catch (const Exception& E) {
      HandleException(E);
    }
    if (!FMainForm) break;
  }
}

void TApplication::HandleException(const Exception& E) {
  // OnException receives EAbort too; the silent case below applies only when no handler is set.
  if (OnException) {
    OnException(this, E);
    return;
  }
  if (dynamic_cast<const EAbort*>(&E)) return;
  MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
}

bool TApplication::processOnce() {
  bool any = Host()->PumpEvents();
  // The call stands left of the || so that it runs even when any is already true; the other order
  // would skip timers and painting whenever input arrived.
  any = FWindows->DeliverPosted() || any;
  any = FireDueTimers() > 0 || any;
  any = paintAll() || any;
  return any;
}

void TApplication::ProcessMessages() {
  // Messages posted by handlers run in the same call, up to a bound that stops a message that
  // keeps posting itself.
  for (int i = 0; i < 64 && processOnce(); ++i) {
  }
}

// Waits only if a full pass found nothing, with OnIdle called once before the wait. The next
// timer's delay bounds the wait, and the second pass handles whatever ended it.
void TApplication::HandleMessage() {
  if (processOnce()) return;
  if (OnIdle) OnIdle(this);
  Host()->WaitForWork(NextTimerDelay());
  processOnce();
}

bool TApplication::paintAll() {
  if (!Screen) return false;
  bool any = false;
  // Works on a copy of the list, since a paint handler may destroy or reorder forms; a destroyed
  // one then reads as null.
  std::vector<TControlRef> forms;
  for (TCustomForm* f : FormsInZOrder()) forms.emplace_back(f);
  for (auto& r : forms) {
    auto* f = static_cast<TCustomForm*>(r.Get());
    if (f && !f->Parent() && f->Visible() && f->HasInvalid()) {
      f->PaintInvalid();
      any = true;
    }
  }
  return any;
}

// The window manager forgets the control's capture and drag source; the application forgets the
// rest of what it held of it.
void TApplication::controlDestroying(TControl* Control) {
  // The source is going away, so the drag just stops, without the dmEndDrag that FinishDrag sends.
  // The leftover target and answer are reset by StartDrag.
  if (FWindows->DragSource() == Control) {
    FWindows->SetDragSource(nullptr);
    FDragActive = false;
    if (Screen) Screen->SetCursor(crDefault);
  }
  if (FWindows->Capture() == Control) FWindows->SetCapture(nullptr);
  if (FMouseControl.Get() == Control) FMouseControl = TControlRef();
  if (FHintControl.Get() == Control && Control != FHintWindow.get()) CancelHint();
}

// ---- hints ----

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

THintWindow* TApplication::HintWindow() const { return FHintShown ? FHintWindow.get() : nullptr; }

void TApplication::CancelHint() {
  FHintControl = TControlRef();
  if (FHintTimer) FHintTimer->SetEnabled(false);
  if (FHintShown) {
    // Cleared before Hide, so a nested CancelHint finds nothing left to hide. Window and timer are
    // kept for the next hint.
    FHintShown = false;
    if (FHintWindow) FHintWindow->Hide();
  }
}

void TApplication::hintHovered(TControl* Control) {
  // The long part reaches Application->Hint at once; the hint window waits for the mouse to rest.
  SetHint(Control ? GetLongHint(Control->Hint()) : AnsiString());
  CancelHint();
  // A control whose hint has only a long part still sets Application->Hint above but gets no
  // window.
  if (!Control || !FShowHint || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
  if (Control == FHintWindow.get()) return;
  FHintControl = TControlRef(Control);
  if (!FHintTimer) {
    FHintTimer = std::make_unique<TTimer>(nullptr);
    FHintTimer->SetEnabled(false);
    FHintTimer->OnTimer = [this](TObject*) { hintTimer(); };
  }
  // One timer does two jobs: it measures this pause, and hintTimer then reuses it for the time the
  // hint stays. A pause of 0 or less becomes 1 ms.
  FHintTimer->SetInterval(static_cast<Cardinal>(std::max(1, FHintPause)));
  FHintTimer->SetEnabled(true);
}

void TApplication::ResetState() {
  // Comes first because ending the drag needs the source that is cleared below, and it runs
  // handlers. Timers stop last, so one started by such a handler goes too.
  if (FWindows->DragSource()) FinishDrag(false);
  CancelHint();
  FMainForm = nullptr;
  FTerminated = false;
  FButtons = 0;
  FMouseControl = TControlRef();
  FPointerForm = TControlRef();
  FWindows->SetCapture(nullptr);
  FWindows->SetDragSource(nullptr);
  FWindows->SetKeyboardShift({});
  FWindows->ReplaceFocus(0);
  FWindows->StopAllTimers();
}

// Fires twice per hint. With the defaults the first call, after 500 ms, shows the window and sets
// the interval to 2500; the second finds FHintShown set and hides it, about 3000 ms after the
// mouse came.
void TApplication::hintTimer() {
  TControl* c = FHintControl.Get();
  if (FHintShown || !c || FMouseControl.Get() != c || !c->Showing()) {
    // Shown long enough, or the control went away.
    CancelHint();
    return;
  }
  if (!FHintWindow) FHintWindow = std::make_unique<THintWindow>(nullptr);
  FHintShown = true;
  // Below the mouse pointer, clear of its arrow.
  FHintWindow->ActivateHint(Point(FMouseScreen.X, FMouseScreen.Y + 20), GetShortHint(c->Hint()));
  if (FHintHidePause > 0) {
    FHintTimer->SetInterval(static_cast<Cardinal>(FHintHidePause));
  } else {
    // With no hide pause the hint stays until something calls CancelHint, such as a key press, a
    // button press or the mouse entering another control.
    FHintTimer->SetEnabled(false);
  }
}

bool TApplication::formAcceptsInput(TCustomForm* Form) const {
  if (!Form || !Form->Enabled()) return false;
  TCustomForm* modal = ModalForm();
  if (!modal || modal == Form) return true;
  // Forms brought up while the modal one runs (drop-downs, nested dialogs) take input too.
  auto& f = FormsInZOrder();
  // Later in the list means further in front. With forms A, M, D and M modal, A is refused and D
  // accepted; a form missing from the list is refused.
  auto m = std::find(f.begin(), f.end(), modal);
  auto i = std::find(f.begin(), f.end(), Form);
  return m != f.end() && i != f.end() && i > m;
}

void TApplication::HostActivate(TCustomForm* Form) {
  InitControls();
  TCustomForm::ActivateForm(Form);
}

void TApplication::HostClose(TCustomForm* Form) {
  // A close request for a form blocked by a modal one is dropped.
  if (formAcceptsInput(Form)) Form->Close();
}

void TApplication::HostResize(TCustomForm* Form, Integer ClientW, Integer ClientH) { Form->HostResized(ClientW, ClientH); }

void TApplication::HostWindowState(TCustomForm* Form, TWindowState State) {
  if (!Form) return;
  // Read before SetWindowState overwrites it. The events below fire only on a change: minimised to
  // maximised fires OnRestore, maximised to normal fires neither.
  const bool wasMinimized = Form->WindowState() == wsMinimized;
  Form->SetWindowState(State);
  const WPARAM kind = State == wsMinimized ? SIZE_MINIMIZED : State == wsMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Form->Perform(WM_SIZE, kind, MakeLParam(Form->ClientWidth(), Form->ClientHeight()));
  if (Form != FMainForm) return;
  if (State == wsMinimized && !wasMinimized && OnMinimize) OnMinimize(this);
  if (State != wsMinimized && wasMinimized && OnRestore) OnRestore(this);
}

void TApplication::HostMove(TCustomForm* Form, Integer ScreenX, Integer ScreenY) { Form->HostMoved(ScreenX, ScreenY); }

// ---- mouse ----

TControl* TApplication::hitTest(TCustomForm* Form, Integer X, Integer Y, bool AllowDisabled) {
  TWinControl* c = Form;
  TPoint p = Point(X, Y);
  TControl* result = Form;
  // Outside the client area (the menu bar's strip, the scroll bars) content scrolled or placed
  // past the client's edges is hidden: only the bar itself takes the press there.
  if (!PtInRect(Form->ClientRect(), p)) {
    TWinControl* bar = Form->MenuBar();
    return bar && bar->Visible() && PtInRect(bar->BoundsRect(), p) ? bar : Form;
  }
  while (c) {
    TControl* child = c->ControlAtPos(p, AllowDisabled, true);
    if (!child) break;
    result = child;
    auto* w = dynamic_cast<TWinControl*>(child);
    // A disabled window ends the descent, so it can be the result itself but its children can't.
    if (!w || !w->Enabled()) break;
    TRect in = w->NonClientInsets();
    // Makes p relative to the child's client area. For a child at (10, 20) with insets of 2, the
    // point (50, 60) becomes (38, 38).
    p = Point(p.X - w->Left() - in.Left, p.Y - w->Top() - in.Top);
    // On the frame or a scroll bar: the window itself, not a child lying under it.
    if (!PtInRect(w->ClientRect(), p)) break;
    c = w;
  }
  return result;
}

void TApplication::updateHover(TControl* Now) {
  TControl* old = FMouseControl.Get();
  if (old == Now) return;
  // Stored before the messages go out, so a nested hover change compares with the new control. The
  // separate reference n notices if the leave handler destroys Now; the hint is then cleared.
  FMouseControl = TControlRef(Now);
  TControlRef n(Now);
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (TControl* c = n.Get()) c->Perform(CM_MOUSEENTER, 0, 0);
  hintHovered(n.Get());
}

void TApplication::routeMouse(TCustomForm* Form, UINT Msg, Integer X, Integer Y, Word Keys) {
  TControl* target = FWindows->Capture();
  if (!target) target = hitTest(Form, X, Y);
  if (!target) return;
  // Goes through screen coordinates because the capture control may be in another form; its local
  // point can be negative or beyond its size.
  TPoint screen = Form->ClientToScreen(Point(X, Y));
  TPoint local = target->ScreenToClient(screen);
  if (FWindows->KeyboardShift().Contains(ssShift)) Keys |= MK_SHIFT;
  if (FWindows->KeyboardShift().Contains(ssCtrl)) Keys |= MK_CONTROL;
  target->Perform(Msg, Keys, MakeLParam(local.X, local.Y));
}

void TApplication::HostMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift) {
  // The intersection keeps the keyboard modifiers only; held buttons are tracked in FButtons.
  FWindows->SetKeyboardShift(Shift * TShiftState{ssShift, ssCtrl, ssAlt});
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  FPointerForm = TControlRef(Form);
  FPointerPos = Point(X, Y);
  TControlRef form(Form);
  if (FWindows->DragSource()) {
    dragMove(FMouseScreen);
    return;
  }
  bool accepts = formAcceptsInput(Form);
  // A disabled control learns that the pointer is over it, so it knows once it is enabled again.
  updateHover(accepts ? hitTest(Form, X, Y, true) : nullptr);
  if (!form) return;
  // Capture lets moves through even when the form refuses input, for instance when a modal form
  // came up during a press.
  if (accepts || FWindows->Capture()) routeMouse(Form, WM_MOUSEMOVE, X, Y, FButtons);
}

void TApplication::HostMouseLeave(TCustomForm* Form) {
  if (FPointerForm.Get() == Form) FPointerForm = TControlRef();
  TControl* h = FMouseControl.Get();
  // Hover is kept during capture, and also when the hovered control is in another form, so a late
  // leave notice can't clear a newer hover.
  if (h && GetParentForm(h) == Form && !FWindows->Capture()) updateHover(nullptr);
}

void TApplication::HostMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y,
                                   TShiftState Shift, Integer Clicks) {
  if (FPointerForm.Get() != Form || FPointerPos != Point(X, Y)) {
    TControlRef form(Form);
    HostMouseMove(Form, X, Y, Shift);
    if (!form) return;
  }
  FWindows->SetKeyboardShift(Shift * TShiftState{ssShift, ssCtrl, ssAlt});
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  Word bit = Button == mbLeft ? MK_LBUTTON : Button == mbRight ? MK_RBUTTON : MK_MBUTTON;
  // Recorded before the input checks, so a release over a blocked form or during a drag still
  // clears its bit.
  if (Down)
    FButtons |= bit;
  else
    FButtons &= static_cast<Word>(~bit);
  if (Down) CancelHint();
  if (FWindows->DragSource()) {
    // Only the left button's release ends the drag; other button events are swallowed while it
    // lasts.
    if (!Down && Button == mbLeft) FinishDrag(true);
    return;
  }
  if (!formAcceptsInput(Form) && !FWindows->Capture()) {
    if (Down) Beep();
    return;
  }
  TControlRef form(Form);
  // Activation runs handlers that may destroy the form or change the capture, so the target is
  // looked up only afterwards.
  if (Down && ActiveTopLevelForm() != Form) HostActivate(Form);
  if (!form) return;
  TControl* target = FWindows->Capture();
  if (!target) target = hitTest(Form, X, Y);
  if (!target) return;
  // Without csDoubleClicks the second press arrives as an ordinary button-down message.
  bool dbl = Down && Clicks >= 2 && target->ControlStyle().Contains(csDoubleClicks);
  UINT msg;
  switch (Button) {
    case mbLeft: msg = Down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
    case mbRight: msg = Down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
    default: msg = Down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
  }
  Word keys = FButtons;
  routeMouse(Form, msg, X, Y, keys);
}

void TApplication::HostMouseWheel(TCustomForm* Form, Integer WheelDelta, Integer X, Integer Y, TShiftState Shift) {
  FWindows->SetKeyboardShift(Shift * TShiftState{ssShift, ssCtrl, ssAlt});
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  if (!formAcceptsInput(Form) || WheelDelta == 0) return;
  // The wheel belongs to the focused window; one that leaves it unhandled passes it to its parent.
  TWinControl* target = FindControl(FWindows->Focus());
  if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
  Word keys = FButtons;
  if (FWindows->KeyboardShift().Contains(ssShift)) keys |= MK_SHIFT;
  if (FWindows->KeyboardShift().Contains(ssCtrl)) keys |= MK_CONTROL;
  // The delta travels in the 16-bit high word, so it is clamped to that range rather than
  // wrapping. Unlike other mouse messages, the position sent is in screen coordinates.
  WPARAM w = MakeWParam(keys, std::clamp<Integer>(WheelDelta, -32768, 32767));
  LPARAM l = MakeLParam(FMouseScreen.X, FMouseScreen.Y);
  for (TControl* c = target; c;) {
    // The parent is taken before the message, since the handler may destroy c. The climb stops at
    // Form.
    TControlRef parent = c == Form ? TControlRef() : TControlRef(c->Parent());
    if (c->Perform(WM_MOUSEWHEEL, w, l) != 0) break;
    c = parent.Get();
  }
}

// ---- keyboard ----

void TApplication::deliverChar(TWinControl* Target, TCustomForm* Form, Byte Ch, LPARAM KeyData) {
  TControlRef t(Target);
  // A control that asks for characters gets them directly; otherwise the form may first consume
  // one as a dialog accelerator.
  if ((Target->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && Form) {
    if (Form->Perform(CM_DIALOGCHAR, Ch, KeyData) != 0) return;
  }
  if (t) Target->Perform(WM_CHAR, Ch, KeyData);
}

// A key press passes the menu hook, the action lists, the form's dialog keys, the target's key
// message and finally the character it makes. An earlier taker stops the rest; a release goes only
// to the menu hook and the target.
void TApplication::HostKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift) {
  FWindows->SetKeyboardShift(Shift * TShiftState{ssShift, ssCtrl, ssAlt});
  if (Down) CancelHint();
  if (!formAcceptsInput(Form)) return;
  if (TMenuKeyHook hook = MenuKeyHook())
    if (hook(Form, Down ? WM_KEYDOWN : WM_KEYUP, Key, FWindows->KeyboardShift())) return;
  // What the menus left, the form's action lists may take as a shortcut.
  if (Down && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU) {
    const TShiftState k = FWindows->KeyboardShift();
    // Packs key and modifiers into one word: Ctrl+Shift+S is 0x53 | 0x2000 | 0x4000 = 0x6053.
    const Word sc = static_cast<Word>(Key | (k.Contains(ssShift) ? 0x2000 : 0) | (k.Contains(ssCtrl) ? 0x4000 : 0) |
                                      (k.Contains(ssAlt) ? 0x8000 : 0));
    if (TActionList::FormShortCut(Form, sc)) return;
  }
  TWinControl* target = FindControl(FWindows->Focus());
  if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
  bool alt = FWindows->KeyboardShift().Contains(ssAlt), ctrl = FWindows->KeyboardShift().Contains(ssCtrl);
  LPARAM keyData = 1 | (alt ? KF_ALTDOWN_LPARAM : 0);
  TControlRef t(target);
  TCustomForm* form = GetParentForm(target);
  if (!form) form = Form;
  if (!Down) {
    // Bits 30 and 31 mark the key as previously down and now released, as Windows does for key-up
    // messages.
    target->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, Key, keyData | static_cast<LPARAM>(0xC0000000u));
    return;
  }
  // Dialog keys go to the form first unless the control asks for them.
  LRESULT mask = 0;
  if (Key == VK_TAB)
    mask = DLGC_WANTTAB;
  else if (Key >= VK_LEFT && Key <= VK_DOWN)
    mask = DLGC_WANTARROWS;
  else if (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_EXECUTE || Key == VK_CANCEL)
    mask = DLGC_WANTALLKEYS;
  // The form gets the key only if the control declines both questions. A mask of 0, an ordinary
  // key, skips this step, and t is tested after each message because the target may be gone.
  if (mask != 0 && target->Perform(CM_WANTSPECIALKEY, Key, keyData) == 0 && t &&
      (target->Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 && t) {
    if (form->Perform(CM_DIALOGKEY, Key, keyData) != 0) return;
  }
  if (!t) return;
  // Ctrl and Alt together count as an ordinary key, as AltGr reports both.
  target->Perform(alt && !ctrl ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, keyData);
  if (!t) return;
  // Keys that make characters no text event reports.
  Byte ch = 0;
  if (Key == VK_RETURN)
    ch = 13;
  else if (Key == VK_ESCAPE)
    ch = 27;
  else if (Key == VK_BACK)
    ch = 8;
  else if (Key == VK_TAB)
    ch = 9;
  else if (ctrl && !alt && Key >= 'A' && Key <= 'Z')
    ch = static_cast<Byte>(Key - 'A' + 1);
  // Accelerators are sent in lower case: Alt+F gives 'F' - 'A' + 'a' = 'f', while digits pass
  // unchanged.
  if (alt && !ctrl && ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))) {
    Byte c = static_cast<Byte>(Key >= 'A' && Key <= 'Z' ? Key - 'A' + 'a' : Key);
    target->Perform(WM_SYSCHAR, c, keyData);
    return;
  }
  if (ch) deliverChar(target, form, ch, keyData);
}

void TApplication::HostText(TCustomForm* Form, const AnsiString& Text) {
  if (!formAcceptsInput(Form)) return;
  // With Alt held the key path makes the accelerator character.
  if (FWindows->KeyboardShift().Contains(ssAlt) && !FWindows->KeyboardShift().Contains(ssCtrl)) return;
  for (char c : Text) {
    if (TMenuKeyHook hook = MenuKeyHook())
      if (hook(Form, WM_CHAR, static_cast<Byte>(c), {})) continue;
    // Looked up anew for each character, since the previous one may have moved the focus.
    TWinControl* target = FindControl(FWindows->Focus());
    if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
    TCustomForm* form = GetParentForm(target);
    deliverChar(target, form ? form : Form, static_cast<Byte>(c), 1);
  }
}

// ---- dragging ----

void TApplication::StartDrag(TControl* Source, bool Immediate) {
  FWindows->SetDragSource(Source);
  FDragTarget = TControlRef();
  FDragStart = FMouseScreen;
  FDragActive = Immediate;
  FDragAccept = false;
  // The drag takes over the mouse; a capture left in place would still catch input after the drag
  // ends.
  FWindows->SetCapture(nullptr);
  if (Immediate) dragMove(FMouseScreen);
}

TControl* TApplication::dragTargetAt(TPoint ScreenPos, TPoint& Local) {
  auto& forms = FormsInZOrder();
  // Walks from the front form backwards; the first one under the point decides, and Local is set
  // only then.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    TCustomForm* f = *it;
    if (f->Parent() || !f->Visible() || !f->TakesActivation()) continue;
    TPoint p = f->ScreenToClient(ScreenPos);
    if (!PtInRect(f->GetClientRect(), p)) continue;
    TControl* c = hitTest(f, p.X, p.Y);
    if (c) Local = c->ScreenToClient(ScreenPos);
    return c;
  }
  return nullptr;
}

void TApplication::dragMove(TPoint ScreenPos) {
  TControl* src = FWindows->DragSource();
  if (!src) return;
  if (!FDragActive) {
    // A drag that isn't immediate starts at 5 pixels on either axis: from (100, 100), (104, 96)
    // does nothing and (105, 100) starts it.
    if (std::abs(ScreenPos.X - FDragStart.X) < 5 && std::abs(ScreenPos.Y - FDragStart.Y) < 5) return;
    FDragActive = true;
  }
  TPoint local;
  TControl* target = dragTargetAt(ScreenPos, local);
  TControl* old = FDragTarget.Get();
  if (old != target) {
    if (old) {
      TPoint ol = old->ScreenToClient(ScreenPos);
      dragMessage(old, dmDragLeave, src, ol, false);
    }
    FDragTarget = TControlRef(target);
    FDragAccept = false;
    // The leave handler may have ended the drag, so the source is checked again. Entering starts
    // from a refusal, while later moves pass in the last answer.
    if (target && FWindows->DragSource()) FDragAccept = dragMessage(target, dmDragEnter, src, local, FDragAccept);
  } else if (target) {
    FDragAccept = dragMessage(target, dmDragMove, src, local, FDragAccept);
  }
  // If a handler ended the drag, the cursor is already reset and src may be gone.
  if (FWindows->DragSource()) Screen->SetCursor(FDragAccept ? src->DragCursor() : crNoDrop);
}

void TApplication::FinishDrag(bool Drop) {
  TControl* src = FWindows->DragSource();
  if (!src) return;
  TControlRef srcRef(src);
  TControl* target = FDragTarget.Get();
  // State is copied and cleared before any message goes out, so a nested FinishDrag finds no
  // source and returns.
  bool active = FDragActive, accept = FDragAccept;
  FWindows->SetDragSource(nullptr);
  FDragTarget = TControlRef();
  FDragActive = false;
  FDragAccept = false;
  Screen->SetCursor(crDefault);
  TControlRef tref(target);
  TPoint local = target ? target->ScreenToClient(FMouseScreen) : Point(0, 0);
  bool dropped = Drop && active && accept && target;
  if (dropped) dragMessage(target, dmDragDrop, src, local, true);
  // Sent even for a drag that never became active, such as a plain click. The target is null when
  // nothing was dropped or the drop destroyed it, and the source is skipped if the drop destroyed
  // that.
  if (TControl* s = srcRef.Get()) dragMessage(s, dmEndDrag, s, local, false, dropped ? tref.Get() : nullptr);
}

}  // namespace vcl
