/*
 * Stands in for a display: windows are in-memory objects that record what they are given, and
 * input comes from calls on the host or from a queue of scripted steps. Mouse, key and text calls
 * pass the event to Application and then process messages, so its effects are in place when the
 * call returns. When the message loop would wait, the next scripted step runs instead, and an
 * empty script raises EModalStall rather than hanging. The host lists its windows by raw pointer;
 * each window enters and removes itself, and a dying host clears the pointers back to it.
 */
#include "platform/hosts/headless/HeadlessHost.h"

#include <algorithm>
#include <cstring>

namespace vcl {

class THeadlessWindow : public THostWindow {
 public:
  THeadlessWindow(THeadlessHost* Host, TCustomForm* Form) : FHost(Host), FForm(Form) { Host->FWindows.push_back(this); }
  ~THeadlessWindow() override {
    // FHost is null once the host has gone first; its window list no longer exists then and must
    // not be touched.
    if (!FHost) return;
    auto& w = FHost->FWindows;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
  }
  void SetCaption(const AnsiString& Caption) override { FCaption = Caption; }
  void SetClientBounds(const TRect& ScreenRect) override { FBounds = ScreenRect; }
  void SetVisible(bool Visible) override { FVisible = Visible; }
  void SetIcon(const TBitmap* Icon) override {
    // Dropping the old icon first means that a null Icon leaves the window with none.
    FIcon.reset();
    if (Icon) {
      FIcon = std::make_unique<TBitmap>();
      FIcon->Assign(const_cast<TBitmap*>(Icon));
    }
  }
  // Copies just the dirty part, so FShown keeps earlier pixels elsewhere. For a 100x80 surface, a
  // Dirty of (-5, 10, 120, 30) is clipped to (0, 10, 100, 30): 20 rows of 400 bytes.
  void Present(const TBitmap& Surface, const TRect& Dirty) override {
    ++FPresents;
    if (FShown.Width() != Surface.Width() || FShown.Height() != Surface.Height()) {
      FShown.SetWidth(Surface.Width());
      FShown.SetHeight(Surface.Height());
    }
    TRect r{std::max<Integer>(Dirty.Left, 0), std::max<Integer>(Dirty.Top, 0), std::min(Dirty.Right, Surface.Width()),
            std::min(Dirty.Bottom, Surface.Height())};
    // Pixels take four bytes. The width test matters because a negative width, cast to size_t,
    // would become a huge copy.
    for (Integer y = r.Top; y < r.Bottom; ++y)
      if (r.Right > r.Left)
        std::memcpy(FShown.ScanLine(y) + 4 * r.Left, Surface.ScanLine(y) + 4 * r.Left, size_t(4) * (r.Right - r.Left));
  }

  THeadlessHost* FHost;
  TCustomForm* FForm;
  AnsiString FCaption;
  TRect FBounds;
  bool FVisible = false;
  Integer FPresents = 0;
  TBitmap FShown;  // what the window was handed: the user's view of it
  std::unique_ptr<TBitmap> FIcon;
};

THeadlessHost::THeadlessHost() = default;

THeadlessHost::~THeadlessHost() {
  // Windows outlive a replaced host only as dead objects; forget them here.
  for (THeadlessWindow* w : FWindows) w->FHost = nullptr;
}

// The caller owns the copy returned; null means the form has no window here or its window has no
// icon.
std::unique_ptr<TBitmap> THeadlessHost::WindowIcon(TCustomForm* Form) const {
  for (THeadlessWindow* w : FWindows)
    if (w->FForm == Form && w->FIcon) {
      auto b = std::make_unique<TBitmap>();
      b->Assign(w->FIcon.get());
      return b;
    }
  return nullptr;
}

std::unique_ptr<THostWindow> THeadlessHost::CreateHostWindow(TCustomForm* Form) {
  return std::make_unique<THeadlessWindow>(this, Form);
}

void THeadlessHost::WaitForWork(Cardinal TimeoutMs) {
  (void)TimeoutMs;
  if (FScript.empty()) {
    TCustomForm* m = Application->ModalForm();
    if (m)
      throw EModalStall("Modal form \"" + m->Caption() + "\" (" + m->ClassName() +
                        ") waits for an answer and none was scripted");
    throw EModalStall("The message loop waits for input and none was scripted");
  }
  // The step leaves the queue before it runs, because it may queue more steps or open a modal form
  // whose loop comes back here for the next one.
  auto step = std::move(FScript.front());
  FScript.pop_front();
  step();
}

// The modal form is looked up when the step runs, not when it is queued, so answers can be
// scripted before the form is shown.
void THeadlessHost::QueueModal(std::function<void(TCustomForm&)> Step) {
  QueueStep([Step = std::move(Step)]() {
    TCustomForm* m = Application->ModalForm();
    if (!m) throw EModalStall("A modal step was scripted but no modal form is shown");
    Step(*m);
  });
}

void THeadlessHost::QueueModalResult(TModalResult Result) {
  QueueModal([Result](TCustomForm& F) { F.SetModalResult(Result); });
}

// Moves the clock from one timer to the next, so that each fires at its own time. With Ms 250 and
// a next delay of 100 each time, it stops at 100 and 200, then ends at 250.
void THeadlessHost::AdvanceTime(Cardinal Ms) {
  Cardinal target = FNow + Ms;
  while (true) {
    Cardinal d = Application->NextTimerDelay();
    // A timer due exactly at the target still runs in the loop. A delay of 0 leaves the clock
    // alone, so the loop relies on ProcessMessages to clear timers that are due.
    if (d == ~0u || d > target - FNow) break;
    FNow += d;
    Application->ProcessMessages();
  }
  FNow = target;
  Application->ProcessMessages();
}

TCustomForm* THeadlessHost::KeyForm() const {
  if (Screen && Screen->ActiveForm()) return Screen->ActiveForm();
  if (Application && Application->ModalForm()) return Application->ModalForm();
  return nullptr;
}

// P goes in as client coordinates of Control and comes out as those of its form: (5, 5) in a
// control whose client area starts at (20, 30) becomes (25, 35).
TCustomForm* THeadlessHost::formOf(TControl* Control, TPoint& P) const {
  TControl* top = Control;
  while (top->Parent()) top = top->Parent();
  auto* f = dynamic_cast<TCustomForm*>(top);
  if (!f) throw EInvalidOperation("The control is not on a form");
  P = f->ScreenToClient(Control->ClientToScreen(P));
  return f;
}

void THeadlessHost::MouseWheel(TControl* Control, Integer X, Integer Y, Integer Delta, TShiftState Shift) {
  TPoint p{X, Y};
  TCustomForm* f = formOf(Control, p);
  Application->HostMouseWheel(f, Delta, p.X, p.Y, Shift);
  Application->ProcessMessages();
}

void THeadlessHost::MouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift) {
  Application->HostMouseMove(Form, X, Y, Shift);
  Application->ProcessMessages();
}

void THeadlessHost::MouseDown(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button, TShiftState Shift,
                              Integer Clicks) {
  Application->HostMouseButton(Form, Button, true, X, Y, Shift, Clicks);
  Application->ProcessMessages();
}

void THeadlessHost::MouseUp(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  Application->HostMouseButton(Form, Button, false, X, Y, Shift, 1);
  Application->ProcessMessages();
}

void THeadlessHost::Click(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift) {
  // Code run by the press may destroy the form, so the reference is tested before the release is
  // sent.
  TControlRef f(Form);
  MouseDown(Form, X, Y, mbLeft, Shift, 1);
  if (f) MouseUp(Form, X, Y, mbLeft, Shift);
}

void THeadlessHost::DoubleClick(TCustomForm* Form, Integer X, Integer Y) {
  TControlRef f(Form);
  MouseDown(Form, X, Y, mbLeft, {}, 1);
  if (f) MouseUp(Form, X, Y);
  if (f) MouseDown(Form, X, Y, mbLeft, {}, 2);
  if (f) MouseUp(Form, X, Y);
}

void THeadlessHost::MouseMove(TControl* Control, Integer X, Integer Y, TShiftState Shift) {
  TPoint p{X, Y};
  TCustomForm* f = formOf(Control, p);
  MouseMove(f, p.X, p.Y, Shift);
}

void THeadlessHost::MouseDown(TControl* Control, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  TPoint p{X, Y};
  TCustomForm* f = formOf(Control, p);
  MouseDown(f, p.X, p.Y, Button, Shift);
}

void THeadlessHost::MouseUp(TControl* Control, Integer X, Integer Y, TMouseButton Button, TShiftState Shift) {
  TPoint p{X, Y};
  TCustomForm* f = formOf(Control, p);
  MouseUp(f, p.X, p.Y, Button, Shift);
}

void THeadlessHost::Click(TControl* Control, Integer X, Integer Y, TShiftState Shift) {
  TPoint p{X, Y};
  TCustomForm* f = formOf(Control, p);
  Click(f, p.X, p.Y, Shift);
}

// Aims at the middle of the client area, rounded down: 75x25 gives (37, 12).
void THeadlessHost::Click(TControl* Control) { Click(Control, Control->ClientWidth() / 2, Control->ClientHeight() / 2); }

void THeadlessHost::KeyDown(Word Key, TShiftState Shift) {
  TCustomForm* f = KeyForm();
  if (!f) return;
  Application->HostKey(f, Key, true, Shift);
  Application->ProcessMessages();
}

void THeadlessHost::KeyUp(Word Key, TShiftState Shift) {
  TCustomForm* f = KeyForm();
  if (!f) return;
  Application->HostKey(f, Key, false, Shift);
  Application->ProcessMessages();
}

// Each half finds its form anew, so if the press closes or opens a form, the release goes to
// whichever form then has the keys.
void THeadlessHost::PressKey(Word Key, TShiftState Shift) {
  KeyDown(Key, Shift);
  KeyUp(Key, Shift);
}

// Sends one char at a time and looks up the form for each; the rest of the text is dropped once no
// form takes keys.
void THeadlessHost::TypeText(const AnsiString& Text) {
  for (char c : Text) {
    TCustomForm* f = KeyForm();
    if (!f) return;
    Application->HostText(f, AnsiString(1, c));
    Application->ProcessMessages();
  }
}

// Pending messages are handled first so the picture includes their effects; Presented instead
// returns what the window last received.
std::unique_ptr<TBitmap> THeadlessHost::Screenshot(TCustomForm* Form) {
  Application->ProcessMessages();
  return Form->Snapshot();
}

std::unique_ptr<TBitmap> THeadlessHost::Presented(TCustomForm* Form) const {
  for (THeadlessWindow* w : FWindows)
    if (w->FForm == Form) {
      auto b = std::make_unique<TBitmap>();
      b->Assign(&w->FShown);
      return b;
    }
  return nullptr;
}

std::vector<TCustomForm*> THeadlessHost::VisibleWindows() const {
  std::vector<TCustomForm*> r;
  for (THeadlessWindow* w : FWindows)
    if (w->FVisible) r.push_back(w->FForm);
  return r;
}

// The reference is taken before ownership moves to Application, and is valid only as long as that
// host lives.
THeadlessHost& InstallHeadlessHost() {
  InitControls();
  auto h = std::make_unique<THeadlessHost>();
  THeadlessHost& ref = *h;
  Application->SetHost(std::move(h));
  return ref;
}

THeadlessHost* HeadlessHost() {
  if (!Application) return nullptr;
  return dynamic_cast<THeadlessHost*>(Application->Host());
}

}  // namespace vcl

extern "C" {
// Referenced by the library's link options so the registration below is always linked in.
int kv_headless_host_anchor = 0;
}

namespace {
// The constructor of the global object below registers the factory during static initialization,
// before main runs.
struct TRegisterHeadless {
  TRegisterHeadless() {
    vcl::RegisterHost("headless", []() -> std::unique_ptr<vcl::THost> { return std::make_unique<vcl::THeadlessHost>(); });
  }
} gRegisterHeadless;
}  // namespace
