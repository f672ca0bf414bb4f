#include "platform/stdctrls/AppEvents.h"

#include <algorithm>
#include <vector>

#include "platform/controls/Application.h"
#include "platform/winapi/Windows.h"

namespace vcl {

// The one set of handlers on the application, passing each event to every live component.
struct TAppEventsHub {
  std::vector<TApplicationEvents*> Items;  // front first
  bool Cancelled = false;
  bool Installed = false;
  // What the application had before: it still hears what no component takes, and gets its
  // handlers back when the last component goes.
  std::function<void(TObject*, const Exception&)> PrevException;
  TNotifyEvent PrevIdle, PrevHint, PrevMinimize, PrevRestore;

  static TAppEventsHub& Get() {
    static TAppEventsHub hub;
    return hub;
  }

  static bool hears(TApplicationEvents* E) { return !E->ComponentState().Contains(csDesigning); }

  // Calls Fn on each component in turn until one cancels; returns whether any took the event.
  template <typename F>
  bool dispatch(F Fn) {
    Cancelled = false;
    bool taken = false;
    std::vector<TApplicationEvents*> items = Items;  // a handler may free one
    for (TApplicationEvents* e : items) {
      if (std::find(Items.begin(), Items.end(), e) == Items.end() || !hears(e)) continue;
      taken = Fn(e) || taken;
      if (Cancelled) break;
    }
    return taken;
  }

  void install() {
    if (Installed || !Application) return;
    Installed = true;
    PrevException = Application->OnException;
    PrevIdle = Application->OnIdle;
    PrevHint = Application->OnHint;
    PrevMinimize = Application->OnMinimize;
    PrevRestore = Application->OnRestore;
    Application->OnException = [this](TObject* Sender, const Exception& E) {
      bool taken = dispatch([&](TApplicationEvents* e) {
        if (!e->OnException) return false;
        e->OnException(Sender, E);
        return true;
      });
      if (taken) return;
      if (PrevException)
        PrevException(Sender, E);
      else if (!dynamic_cast<const EAbort*>(&E))
        MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    };
    Application->OnIdle = [this](TObject* Sender) {
      if (PrevIdle) PrevIdle(Sender);
      dispatch([&](TApplicationEvents* e) {
        if (!e->OnIdle) return false;
        bool done = true;
        e->OnIdle(Sender, done);
        return true;
      });
    };
    Application->OnHint = relay(PrevHint, &TApplicationEvents::OnHint);
    Application->OnMinimize = relay(PrevMinimize, &TApplicationEvents::OnMinimize);
    Application->OnRestore = relay(PrevRestore, &TApplicationEvents::OnRestore);
  }

  // A notification passed on: the application's own handler first, then the components.
  TNotifyEvent relay(TNotifyEvent& Prev, TNotifyEvent TApplicationEvents::*Event) {
    return [this, &Prev, Event](TObject* Sender) {
      if (Prev) Prev(Sender);
      dispatch([&](TApplicationEvents* e) {
        if (!(e->*Event)) return false;
        (e->*Event)(Sender);
        return true;
      });
    };
  }

  void uninstall() {
    if (!Installed) return;
    Installed = false;
    if (!Application) return;
    Application->OnException = std::move(PrevException);
    Application->OnIdle = std::move(PrevIdle);
    Application->OnHint = std::move(PrevHint);
    Application->OnMinimize = std::move(PrevMinimize);
    Application->OnRestore = std::move(PrevRestore);
  }
};

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
  InitControls();
  TAppEventsHub& hub = TAppEventsHub::Get();
  hub.Items.insert(hub.Items.begin(), this);
  hub.install();
}

TApplicationEvents::~TApplicationEvents() {
  TAppEventsHub& hub = TAppEventsHub::Get();
  hub.Items.erase(std::remove(hub.Items.begin(), hub.Items.end(), this), hub.Items.end());
  if (hub.Items.empty()) hub.uninstall();
}

void TApplicationEvents::Activate() {
  TAppEventsHub& hub = TAppEventsHub::Get();
  hub.Items.erase(std::remove(hub.Items.begin(), hub.Items.end(), this), hub.Items.end());
  hub.Items.insert(hub.Items.begin(), this);
}

void TApplicationEvents::CancelDispatch() { TAppEventsHub::Get().Cancelled = true; }

}  // namespace vcl
