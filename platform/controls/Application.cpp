// The application object: host choice, the loop (host input, posted messages, timers,
// painting), the routing of host input to controls, focus and capture, timers and dragging.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/Timer.h"

namespace vcl {

namespace {

std::map<std::string, THostFactory>& hostFactories() {
  static auto* m = new std::map<std::string, THostFactory>();
  return *m;
}

// What a process that linked no host gets: invisible windows and the real monotonic clock.
class TNoHost : public THost {
 public:
  const char* Name() const override { return "none"; }
  std::unique_ptr<THostWindow> CreateHostWindow(TCustomForm*) override { return nullptr; }
  Cardinal TickCount() override {
    using namespace std::chrono;
    return static_cast<Cardinal>(duration_cast<milliseconds>(steady_clock::now() - FStart).count());
  }
  bool PumpEvents() override { return false; }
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

}  // namespace

void RegisterHost(const char* Name, THostFactory Factory) { hostFactories()[Name] = Factory; }
bool HostRegistered(const char* Name) { return hostFactories().count(Name) != 0; }
std::unique_ptr<THost> CreateRegisteredHost(const char* Name) {
  auto it = hostFactories().find(Name);
  return it == hostFactories().end() ? nullptr : it->second();
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) { FHandle = kApplicationHandle; }

TApplication::~TApplication() {
  FHintTimer.reset();
  FHintWindow.reset();
}

void TApplication::Initialize() {
  if (FHost) return;
  const char* want = std::getenv("KV_HOST");
  std::unique_ptr<THost> h;
  if (want && *want) h = CreateRegisteredHost(want);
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
  if (Screen)
    for (TCustomForm* f : Screen->FForms) f->FHostWindow.reset();
  FHost = std::move(Host);
  if (Screen && FHost)
    for (TCustomForm* f : Screen->FForms)
      if (!f->Parent() && f->Visible()) {
        f->FHostWindow = FHost->CreateHostWindow(f);
        if (f->FHostWindow) {
          f->FHostWindow->SetCaption(f->GetText());
          f->syncHostBounds();
          f->FHostWindow->SetVisible(true);
          f->Invalidate();
        }
      }
}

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

void TApplication::Run() {
  if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
  while (!FTerminated) {
    HandleMessage();
    if (!FMainForm) break;
  }
}

bool TApplication::processOnce() {
  bool any = Host()->PumpEvents();
  any = deliverPosted() || any;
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

void TApplication::HandleMessage() {
  if (processOnce()) return;
  if (OnIdle) OnIdle(this);
  Host()->WaitForWork(NextTimerDelay());
  processOnce();
}

bool TApplication::Post(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FindControl(Wnd)) return false;
  FQueue.push_back(TPosted{Wnd, Msg, WParam, LParam});
  return true;
}

bool TApplication::deliverPosted() {
  size_t n = FQueue.size();
  bool any = n > 0;
  while (n-- > 0 && !FQueue.empty()) {
    TPosted m = FQueue.front();
    FQueue.pop_front();
    // The window may have gone since the message was posted: then the message goes with it.
    if (TWinControl* c = FindControl(m.Wnd)) c->Perform(m.Msg, m.WParam, m.LParam);
  }
  return any;
}

bool TApplication::paintAll() {
  if (!Screen) return false;
  bool any = false;
  std::vector<TControlRef> forms;
  for (TCustomForm* f : Screen->FForms) forms.emplace_back(f);
  for (auto& r : forms) {
    auto* f = static_cast<TCustomForm*>(r.Get());
    if (f && !f->Parent() && f->Visible() && f->HasInvalid()) {
      f->PaintInvalid();
      any = true;
    }
  }
  return any;
}

// ---- focus and capture ----

void TApplication::SetFocusHandle(HWND Wnd) {
  HWND old = FFocus;
  if (old == Wnd) return;
  FFocus = Wnd;
  if (TWinControl* o = FindControl(old)) o->Perform(WM_KILLFOCUS, Wnd, 0);
  if (FFocus != Wnd) return;
  if (TWinControl* n = FindControl(Wnd)) n->Perform(WM_SETFOCUS, old, 0);
}

void TApplication::SetCaptureControl(TControl* Control) { FCapture = TControlRef(Control); }

void TApplication::ControlDestroying(TControl* Control) {
  if (FDragSource.Get() == Control) {
    FDragSource = TControlRef();
    FDragActive = false;
    if (Screen) Screen->SetCursor(crDefault);
  }
  if (FCapture.Get() == Control) FCapture = TControlRef();
  if (FMouseControl.Get() == Control) FMouseControl = TControlRef();
  if (FHintControl.Get() == Control && Control != FHintWindow.get()) CancelHint();
}

// ---- hints ----

AnsiString GetShortHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

AnsiString GetLongHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

THintWindow* TApplication::HintWindow() const { return FHintShown ? FHintWindow.get() : nullptr; }

void TApplication::CancelHint() {
  FHintControl = TControlRef();
  if (FHintTimer) FHintTimer->SetEnabled(false);
  if (FHintShown) {
    FHintShown = false;
    if (FHintWindow) FHintWindow->Hide();
  }
}

void TApplication::hintHovered(TControl* Control) {
  // The long part reaches Application->Hint at once; the hint window waits for the mouse to rest.
  SetHint(Control ? GetLongHint(Control->Hint()) : AnsiString());
  CancelHint();
  if (!Control || !FShowHint || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
  if (Control == FHintWindow.get()) return;
  FHintControl = TControlRef(Control);
  if (!FHintTimer) {
    FHintTimer = std::make_unique<TTimer>(nullptr);
    FHintTimer->SetEnabled(false);
    FHintTimer->OnTimer = [this](TObject*) { hintTimer(); };
  }
  FHintTimer->SetInterval(static_cast<Cardinal>(std::max(1, FHintPause)));
  FHintTimer->SetEnabled(true);
}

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
    FHintTimer->SetEnabled(false);
  }
}

bool TApplication::formAcceptsInput(TCustomForm* Form) const {
  if (!Form || !Form->Enabled()) return false;
  TCustomForm* modal = ModalForm();
  if (!modal || modal == Form) return true;
  // Forms brought up while the modal one runs (drop-downs, nested dialogs) take input too.
  auto& f = Screen->FForms;
  auto m = std::find(f.begin(), f.end(), modal);
  auto i = std::find(f.begin(), f.end(), Form);
  return m != f.end() && i != f.end() && i > m;
}

void TApplication::HostActivate(TCustomForm* Form) {
  InitControls();
  TCustomForm* old = Screen->FActiveForm;
  if (old == Form) return;
  Screen->FActiveForm = Form;
  TControlRef keep(Form);
  if (old) old->setActive(false);
  if (Form && keep && Screen->FActiveForm == Form) Form->setActive(true);
}

void TApplication::HostClose(TCustomForm* Form) {
  if (formAcceptsInput(Form)) Form->Close();
}

void TApplication::HostResize(TCustomForm* Form, Integer ClientW, Integer ClientH) { Form->hostResized(ClientW, ClientH); }

void TApplication::HostMove(TCustomForm* Form, Integer ScreenX, Integer ScreenY) {
  TRect b = Form->BorderInsets();
  Form->FInHostResize = true;
  Form->SetBounds(ScreenX - b.Left, ScreenY - b.Top, Form->Width(), Form->Height());
  Form->FInHostResize = false;
}

// ---- mouse ----

TControl* TApplication::hitTest(TCustomForm* Form, Integer X, Integer Y) {
  TWinControl* c = Form;
  TPoint p = Point(X, Y);
  TControl* result = Form;
  while (c) {
    TControl* child = c->ControlAtPos(p, false, true);
    if (!child) break;
    result = child;
    auto* w = dynamic_cast<TWinControl*>(child);
    if (!w) break;
    TRect in = w->NonClientInsets();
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
  FMouseControl = TControlRef(Now);
  TControlRef n(Now);
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (TControl* c = n.Get()) c->Perform(CM_MOUSEENTER, 0, 0);
  hintHovered(n.Get());
}

void TApplication::routeMouse(TCustomForm* Form, UINT Msg, Integer X, Integer Y, Word Keys) {
  TControl* target = FCapture.Get();
  if (!target) target = hitTest(Form, X, Y);
  if (!target) return;
  TPoint screen = Form->ClientToScreen(Point(X, Y));
  TPoint local = target->ScreenToClient(screen);
  if (FShift.Contains(ssShift)) Keys |= MK_SHIFT;
  if (FShift.Contains(ssCtrl)) Keys |= MK_CONTROL;
  target->Perform(Msg, Keys, MakeLParam(local.X, local.Y));
}

void TApplication::HostMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift) {
  FShift = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  TControlRef form(Form);
  if (FDragSource.Get()) {
    dragMove(FMouseScreen);
    return;
  }
  bool accepts = formAcceptsInput(Form);
  updateHover(accepts ? hitTest(Form, X, Y) : nullptr);
  if (!form) return;
  if (accepts || FCapture.Get()) routeMouse(Form, WM_MOUSEMOVE, X, Y, FButtons);
}

void TApplication::HostMouseLeave(TCustomForm* Form) {
  TControl* h = FMouseControl.Get();
  if (h && GetParentForm(h) == Form && !FCapture.Get()) updateHover(nullptr);
}

void TApplication::HostMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y,
                                   TShiftState Shift, Integer Clicks) {
  FShift = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  Word bit = Button == mbLeft ? MK_LBUTTON : Button == mbRight ? MK_RBUTTON : MK_MBUTTON;
  if (Down)
    FButtons |= bit;
  else
    FButtons &= static_cast<Word>(~bit);
  if (Down) CancelHint();
  if (FDragSource.Get()) {
    if (!Down && Button == mbLeft) FinishDrag(true);
    return;
  }
  if (!formAcceptsInput(Form) && !FCapture.Get()) {
    if (Down) Beep();
    return;
  }
  TControlRef form(Form);
  if (Down && Screen->FActiveForm != Form) HostActivate(Form);
  if (!form) return;
  TControl* target = FCapture.Get();
  if (!target) target = hitTest(Form, X, Y);
  if (!target) return;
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
  FShift = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  FMouseScreen = Form->ClientToScreen(Point(X, Y));
  if (!formAcceptsInput(Form) || WheelDelta == 0) return;
  // The wheel belongs to the focused window; one that leaves it unhandled passes it to its parent.
  TWinControl* target = FindControl(FFocus);
  if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
  Word keys = FButtons;
  if (FShift.Contains(ssShift)) keys |= MK_SHIFT;
  if (FShift.Contains(ssCtrl)) keys |= MK_CONTROL;
  WPARAM w = MakeWParam(keys, std::clamp<Integer>(WheelDelta, -32768, 32767));
  LPARAM l = MakeLParam(FMouseScreen.X, FMouseScreen.Y);
  for (TControl* c = target; c;) {
    TControlRef parent = c == Form ? TControlRef() : TControlRef(c->Parent());
    if (c->Perform(WM_MOUSEWHEEL, w, l) != 0) break;
    c = parent.Get();
  }
}

// ---- keyboard ----

void TApplication::deliverChar(TWinControl* Target, TCustomForm* Form, Byte Ch, LPARAM KeyData) {
  TControlRef t(Target);
  if ((Target->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && Form) {
    if (Form->Perform(CM_DIALOGCHAR, Ch, KeyData) != 0) return;
  }
  if (t) Target->Perform(WM_CHAR, Ch, KeyData);
}

void TApplication::HostKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift) {
  FShift = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  if (Down) CancelHint();
  if (!formAcceptsInput(Form)) return;
  TWinControl* target = FindControl(FFocus);
  if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
  bool alt = FShift.Contains(ssAlt), ctrl = FShift.Contains(ssCtrl);
  LPARAM keyData = 1 | (alt ? KF_ALTDOWN_LPARAM : 0);
  TControlRef t(target);
  TCustomForm* form = GetParentForm(target);
  if (!form) form = Form;
  if (!Down) {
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
  if (mask != 0 && target->Perform(CM_WANTSPECIALKEY, Key, keyData) == 0 && t &&
      (target->Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 && t) {
    if (form->Perform(CM_DIALOGKEY, Key, keyData) != 0) return;
  }
  if (!t) return;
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
  if (FShift.Contains(ssAlt) && !FShift.Contains(ssCtrl)) return;
  for (char c : Text) {
    TWinControl* target = FindControl(FFocus);
    if (!target || (GetParentForm(target) != Form && target != Form)) target = Form;
    TCustomForm* form = GetParentForm(target);
    deliverChar(target, form ? form : Form, static_cast<Byte>(c), 1);
  }
}

// ---- timers ----

void TApplication::TimerChanged(TTimer* Timer) {
  auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Timer == Timer; });
  if (!Timer->Running()) {
    if (it != FTimers.end()) FTimers.erase(it);
    return;
  }
  Cardinal due = TickCount() + Timer->Interval();
  if (it == FTimers.end())
    FTimers.push_back(TTimerEntry{Timer, ++FTimerSeq, due});
  else
    it->Due = due;
}

void TApplication::TimerDestroying(TTimer* Timer) {
  FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Timer == Timer; }),
                FTimers.end());
}

size_t TApplication::ActiveTimerCount() const { return FTimers.size(); }

Integer TApplication::FireDueTimers() {
  if (FTimers.empty()) return 0;
  Cardinal now = TickCount();
  std::vector<TTimerEntry> due;
  for (auto& e : FTimers)
    if (static_cast<std::int32_t>(now - e.Due) >= 0) due.push_back(e);
  std::stable_sort(due.begin(), due.end(), [](const TTimerEntry& a, const TTimerEntry& b) {
    return static_cast<std::int32_t>(a.Due - b.Due) < 0 || (a.Due == b.Due && a.Id < b.Id);
  });
  Integer fired = 0;
  for (auto& d : due) {
    // A handler may have freed or stopped another timer of the batch.
    auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Id == d.Id; });
    if (it == FTimers.end()) continue;
    // Late ticks collapse into one, as window timers do; the next one is an interval from now.
    it->Due = now + it->Timer->Interval();
    ++fired;
    it->Timer->Timer();
  }
  return fired;
}

Cardinal TApplication::NextTimerDelay() {
  if (FTimers.empty()) return ~0u;
  Cardinal now = TickCount();
  Cardinal best = ~0u;
  for (auto& e : FTimers) {
    std::int32_t d = static_cast<std::int32_t>(e.Due - now);
    Cardinal v = d < 0 ? 0 : static_cast<Cardinal>(d);
    best = std::min(best, v);
  }
  return best;
}

// ---- dragging ----

void TApplication::StartDrag(TControl* Source, bool Immediate, TPoint) {
  FDragSource = TControlRef(Source);
  FDragTarget = TControlRef();
  FDragStart = FMouseScreen;
  FDragActive = Immediate;
  FDragAccept = false;
  FCapture = TControlRef();
  if (Immediate) dragMove(FMouseScreen);
}

TControl* TApplication::dragTargetAt(TPoint ScreenPos, TPoint& Local) {
  if (!Screen) return nullptr;
  for (auto it = Screen->FForms.rbegin(); it != Screen->FForms.rend(); ++it) {
    TCustomForm* f = *it;
    if (f->Parent() || !f->Visible() || f->FNoActivate) continue;
    TPoint p = f->ScreenToClient(ScreenPos);
    if (!PtInRect(f->GetClientRect(), p)) continue;
    TControl* c = hitTest(f, p.X, p.Y);
    if (c) Local = c->ScreenToClient(ScreenPos);
    return c;
  }
  return nullptr;
}

void TApplication::dragMove(TPoint ScreenPos) {
  TControl* src = FDragSource.Get();
  if (!src) return;
  if (!FDragActive) {
    if (std::abs(ScreenPos.X - FDragStart.X) < 5 && std::abs(ScreenPos.Y - FDragStart.Y) < 5) return;
    FDragActive = true;
  }
  TPoint local;
  TControl* target = dragTargetAt(ScreenPos, local);
  TControl* old = FDragTarget.Get();
  if (old != target) {
    if (old) {
      TPoint ol = old->ScreenToClient(ScreenPos);
      bool dummy = false;
      old->DragOver(src, ol.X, ol.Y, dsDragLeave, dummy);
    }
    FDragTarget = TControlRef(target);
    FDragAccept = false;
    if (target && FDragSource.Get()) target->DragOver(src, local.X, local.Y, dsDragEnter, FDragAccept);
  } else if (target) {
    target->DragOver(src, local.X, local.Y, dsDragMove, FDragAccept);
  }
  if (FDragSource.Get()) Screen->SetCursor(FDragAccept ? src->DragCursor() : crNoDrop);
}

void TApplication::FinishDrag(bool Drop) {
  TControl* src = FDragSource.Get();
  if (!src) return;
  TControlRef srcRef(src);
  TControl* target = FDragTarget.Get();
  bool active = FDragActive, accept = FDragAccept;
  FDragSource = TControlRef();
  FDragTarget = TControlRef();
  FDragActive = false;
  FDragAccept = false;
  Screen->SetCursor(crDefault);
  TControlRef tref(target);
  TPoint local = target ? target->ScreenToClient(FMouseScreen) : Point(0, 0);
  bool dropped = Drop && active && accept && target;
  if (dropped) target->DragDrop(src, local.X, local.Y);
  if (TControl* s = srcRef.Get()) s->DoEndDrag(dropped ? tref.Get() : nullptr, local.X, local.Y);
}

// ---- TTimer ----

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  InitControls();
  Application->TimerChanged(this);
}

TTimer::~TTimer() {
  if (Application) Application->TimerDestroying(this);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Application->TimerChanged(this);
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  Application->TimerChanged(this);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

}  // namespace vcl
