#include "platform/controls/WindowManager.h"

#include <algorithm>
#include <chrono>

namespace vcl {

namespace {
TWindowManager* gCurrent = nullptr;
bool gOwned = false;

void makeCurrent(TWindowManager* Manager) {
  gCurrent = Manager;
  SetWindowSystem(Manager);
}
}  // namespace

TWindowManager::TWindowManager() {
  auto start = std::chrono::steady_clock::now();
  FClock = [start]() {
    using namespace std::chrono;
    return static_cast<Cardinal>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  };
  if (!gCurrent) makeCurrent(this);
}

TWindowManager::~TWindowManager() {
  if (gCurrent != this) return;
  gOwned = false;
  makeCurrent(nullptr);
}

TWindowManager& WindowManager() {
  // The starter makes the application, which adopts a manager and so makes it current.
  if (!gCurrent) (void)CurrentWindowSystem();
  if (!gCurrent) new TWindowManager();
  return *gCurrent;
}

TWindowManager* WindowManagerIfAny() { return gCurrent; }

std::unique_ptr<TWindowManager> AdoptWindowManager() {
  if (gCurrent && !gOwned) {
    gOwned = true;
    return std::unique_ptr<TWindowManager>(gCurrent);
  }
  auto m = std::make_unique<TWindowManager>();
  makeCurrent(m.get());
  gOwned = true;
  return m;
}

// ---- the handle table ----

HWND TWindowManager::CreateHandle(TWinControl* Window, TWindowProcedure Procedure) {
  HWND h = FNextHandle++;
  FWindows[h] = TWindowEntry{Window, Procedure};
  return h;
}

void TWindowManager::DestroyHandle(HWND Wnd) {
  FWindows.erase(Wnd);
  if (FFocus == Wnd) FFocus = 0;
  if (FLocked == Wnd) FLocked = 0;
}

TWinControl* TWindowManager::FindWindow(HWND Wnd) const {
  auto it = FWindows.find(Wnd);
  return it == FWindows.end() ? nullptr : it->second.Window;
}

// ---- messages ----

LRESULT TWindowManager::Send(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto it = FWindows.find(Wnd);
  if (it == FWindows.end()) return 0;
  TWindowEntry e = it->second;
  return e.Procedure(e.Window, Msg, WParam, LParam);
}

bool TWindowManager::Post(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FindWindow(Wnd)) return false;
  FQueue.push_back(TPosted{Wnd, Msg, WParam, LParam});
  return true;
}

bool TWindowManager::DeliverPosted() {
  size_t n = FQueue.size();
  bool any = n > 0;
  while (n-- > 0 && !FQueue.empty()) {
    TPosted m = FQueue.front();
    FQueue.pop_front();
    // The window may have gone since the message was posted: then the message goes with it.
    Send(m.Wnd, m.Msg, m.WParam, m.LParam);
  }
  return any;
}

// ---- focus ----

void TWindowManager::SetFocus(HWND Wnd) {
  HWND old = FFocus;
  if (old == Wnd) return;
  FFocus = Wnd;
  Send(old, WM_KILLFOCUS, Wnd, 0);
  // A handler of the old window may have moved the focus on.
  if (FFocus != Wnd) return;
  Send(Wnd, WM_SETFOCUS, old, 0);
}

// ---- the paint lock ----

bool TWindowManager::Lock(HWND Wnd) {
  if (Wnd != 0 && FLocked != 0 && FLocked != Wnd) return false;
  HWND old = FLocked;
  FLocked = Wnd;
  if (Wnd == 0 && old != 0) Send(old, CM_INVALIDATE, 0, 0);
  return true;
}

// ---- clock and timers ----

Cardinal TWindowManager::TickCount() { return FClock(); }

TWindowManager::TTimerId TWindowManager::StartTimer(Cardinal Interval, std::function<void()> OnElapsed) {
  TTimerId id = ++FTimerSeq;
  FTimers.push_back(TTimerEntry{id, Interval, TickCount() + Interval, std::move(OnElapsed)});
  return id;
}

void TWindowManager::RestartTimer(TTimerId Id, Cardinal Interval) {
  auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Id == Id; });
  if (it == FTimers.end()) return;
  it->Interval = Interval;
  it->Due = TickCount() + Interval;
}

void TWindowManager::StopTimer(TTimerId Id) {
  FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Id == Id; }),
                FTimers.end());
}

Integer TWindowManager::FireDueTimers() {
  if (FTimers.empty()) return 0;
  Cardinal now = TickCount();
  std::vector<std::pair<TTimerId, Cardinal>> due;
  for (auto& e : FTimers)
    if (static_cast<std::int32_t>(now - e.Due) >= 0) due.emplace_back(e.Id, e.Due);
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return static_cast<std::int32_t>(a.second - b.second) < 0 || (a.second == b.second && a.first < b.first);
  });
  Integer fired = 0;
  for (auto& d : due) {
    // A handler may have freed or stopped another timer of the batch.
    auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const TTimerEntry& e) { return e.Id == d.first; });
    if (it == FTimers.end()) continue;
    // Late ticks collapse into one, as window timers do; the next one is an interval from now.
    it->Due = now + it->Interval;
    ++fired;
    // The handler may stop or restart timers, which moves the list under the entry.
    std::function<void()> call = it->OnElapsed;
    call();
  }
  return fired;
}

Cardinal TWindowManager::NextTimerDelay() {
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

void TWindowManager::ControlDestroying(TControl* Control) {
  if (OnControlDestroying) OnControlDestroying(Control);
  if (FDragSource.Get() == Control) FDragSource = TControlRef();
  if (FCapture.Get() == Control) FCapture = TControlRef();
}

}  // namespace vcl
