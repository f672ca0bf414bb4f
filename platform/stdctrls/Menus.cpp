/*
 * Runs bar and pop-up menus as modal sessions that it draws itself, and turns shortcut keys into
 * item clicks. runBar and TPopupMenu::Popup put a TMenuSession on the stack, point gSession at it
 * and let Run pump messages until the session is done; the chosen item is clicked after that.
 * Meanwhile window procedures and the key hook pass input to the session, which opens, places and
 * closes TMenuWindow objects, each showing the children of one TMenuItem. Items report changes and
 * their own end to the session, so open windows follow edits. The first TMenu constructed installs
 * the hooks for controls and forms.
 */
#include "platform/stdctrls/Menus.h"

#include <algorithm>

#include "platform/controls/Timer.h"
#include "platform/winapi/Windows.h"

namespace vcl {

// ---- shortcuts ----

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The key has the low byte to itself, since ShortCutToKey reads it back with & 0xFF, so a larger
  // code cannot be packed and counts as no shortcut.
  if (Key > 0xFF) return scNone;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = {};
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
}

namespace {

struct TKeyName {
  Word Key;
  const char* Name;
};
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

AnsiString keyName(Word Key) {
  // Virtual key codes of letters and digits equal their ASCII characters, so the code itself is
  // the name.
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return AnsiString(1, static_cast<char>(Key));
  // Covers F1 to F12: VK_F1 + 4 gives "F5", and VK_F1 + 11 gives "F12". Function keys above that
  // get no name.
  if (Key >= VK_F1 && Key <= VK_F1 + 11) return "F" + std::to_string(Key - VK_F1 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == Key) return k.Name;
  return "";
}

}  // namespace

AnsiString ShortCutToText(TShortCut Value) {
  AnsiString name = keyName(Value & 0xFF);
  // A key without a name gives no text at all, not a dangling "Ctrl+".
  if (name.empty()) return "";
  AnsiString s;
  if (Value & scShift) s += "Shift+";
  if (Value & scCtrl) s += "Ctrl+";
  if (Value & scAlt) s += "Alt+";
  return s + name;
}

// Strips modifier prefixes in whatever order they come, then looks for the key code whose keyName
// equals the rest. "Ctrl+F5" loses "Ctrl+", "F5" matches VK_F5, and the result is VK_F5 | scCtrl.
// Using keyName for both directions keeps this the inverse of ShortCutToText. Text that matches no
// key gives scNone, even if modifiers were found.
TShortCut TextToShortCut(const AnsiString& Text) {
  AnsiString rest = Text;
  TShortCut mods = 0;
  for (;;) {
    auto take = [&](const char* Prefix, TShortCut Bit) {
      size_t n = std::char_traits<char>::length(Prefix);
      // The strict comparison leaves a text that is nothing but a prefix untouched, so "Shift+"
      // alone goes on to match no key and ends as scNone.
      if (rest.size() > n && SameText(rest.substr(0, n), Prefix)) {
        rest = rest.substr(n);
        mods |= Bit;
        return true;
      }
      return false;
    };
    if (!take("Shift+", scShift) && !take("Ctrl+", scCtrl) && !take("Alt+", scAlt)) break;
  }
  for (Word k = 1; k <= 0xFF; ++k) {
    AnsiString n = keyName(k);
    if (!n.empty() && SameText(n, rest)) return static_cast<TShortCut>(k | mods);
  }
  return scNone;
}

// ---- the session: what is open now ----

class TMenuSession {
 public:
  TMenuSession(TMenuItem* Root, TMenuBar* Bar) : FRoot(Root), FBar(Bar) {}
  // The session object outlives the click of the chosen item, because it is a local of the
  // function that makes that click.
  ~TMenuSession();
  // Opens the first level at a screen point (pop-up menus) or under a bar cell.
  void OpenAt(TPoint ScreenPos, TPopupAlignment Alignment);
  void OpenFromBar(TMenuItem* TopItem, bool SelectFirst);
  // Runs until the session is over; returns the chosen item (null when dismissed).
  TMenuItem* Run();
  void Finish(TMenuItem* Chosen);
  bool Done() const { return FDone; }
  // Selects a bar item from the keyboard without opening it.
  void SelectOnBar(TMenuItem* TopItem);
  // Mouse message of a menu window or of the bar (client coordinates of Source).
  void Mouse(TControl* Source, UINT Msg, TPoint ClientPos);
  // Returns true on every path: while a session is open, no key message goes on to the focused
  // control.
  bool Key(UINT Msg, Word Key, TShiftState Shift);
  void ItemGone(TMenuItem* Item);
  void MenuGone(TMenu* Menu);
  void BarGone(TMenuBar* Bar);
  void Refresh();
  std::vector<TMenuWindow*> Windows() const { return FWindows; }

 private:
  TMenuWindow* deepest() const { return FWindows.empty() ? nullptr : FWindows.back(); }
  void openSub(TMenuWindow* From, TMenuItem* Item, bool SelectFirst);
  void closeFrom(size_t Level);
  void place(TMenuWindow* W, TPoint P, TPopupAlignment Alignment, Integer AvoidLeft);
  void choose(TMenuItem* Item);
  void moveSelection(TMenuWindow* W, Integer Step);
  void moveBar(Integer Step);
  std::vector<TMenuItem*> barItems() const;
  Integer levelOf(const TMenuWindow* W) const;
  // The pointer came to rest on Item (null: on nothing selectable) of the window at Level.
  void hoverTo(size_t Level, TMenuItem* Item);
  void hoverDue();
  void cancelHover();
  void scrollHover(TMenuWindow* W, Integer Step);
  void scrollDue();
  void stopScroll();
  static std::unique_ptr<TTimer> makeTimer(Cardinal Interval, std::function<void()> Tick);
  // Fits a window to the screen's height, scrolling when its items are taller.
  void fit(TMenuWindow* W, TSize Size, Integer Left, Integer Top);

  // FRoot holds the first level's items and becomes null if that root item is destroyed during the
  // session. FBar is null for a pop-up menu and after the bar has gone.
  TMenuItem* FRoot;
  TMenuBar* FBar;
  // The open chain: index 0 is the first level, and each later window shows the children of an
  // item in the window before it. The last one holds the mouse capture.
  std::vector<TMenuWindow*> FWindows;
  std::vector<TMenuWindow*> FClosed;  // hidden, freed when the session ends (a handler may still run)
  TMenuItem* FChosen = nullptr;
  bool FDone = false;
  std::unique_ptr<TTimer> FHoverTimer;
  // The window and item a running hover timer was started for. Both are cleared together by
  // cancelHover, before hoverDue acts on its copies.
  TMenuWindow* FHoverWindow = nullptr;
  TMenuItem* FHoverItem = nullptr;
  std::unique_ptr<TTimer> FScrollTimer;
  TMenuWindow* FScrollWindow = nullptr;
  Integer FScrollStep = 0;
};

namespace {

// The one running session, or null. Popup, popupHook and the bar's MouseDown do nothing while it
// is set, and menuKeyHook sends keys to it, so sessions do not nest.
TMenuSession* gSession = nullptr;
// A key other than Alt came while Alt was down: its release does not select the bar.
bool gAltAlone = false;

// Disabled items count as selectable: they can be highlighted by mouse and keyboard, and choose
// refuses them later. Null is accepted and gives false.
bool selectable(const TMenuItem* I) { return I && I->Visible() && !I->IsLine(); }
bool opensSub(const TMenuItem* I) { return selectable(I) && I->Enabled() && I->Count() > 0; }

// How long the pointer rests on an item before its sub-menu opens (or a sibling's closes): short
// enough to feel direct, long enough to cross other items on the way into an open sub-menu.
constexpr Cardinal kSubMenuDelay = 400;
// How often a menu taller than the screen moves by one item while the pointer rests on an arrow.
constexpr Cardinal kScrollInterval = 50;

TColor menuFace() { return clBtnFace; }

}  // namespace

TMenuSession* ActiveMenuSession() { return gSession; }
std::vector<TMenuWindow*> OpenMenuWindows() { return gSession ? gSession->Windows() : std::vector<TMenuWindow*>{}; }
// Ending the session does not unwind the caller. Run leaves its loop once the message being
// handled has returned.
void CloseMenus() {
  if (gSession) gSession->Finish(nullptr);
}

TMenuSession::~TMenuSession() {
  // FDone must be set before closeFrom, which would otherwise hand the mouse capture to the bar as
  // soon as the last window closes.
  FDone = true;
  closeFrom(0);
  if (FBar) {
    if (FBar->MouseCapture()) FBar->SetMouseCapture(false);
    FBar->SetSelected(nullptr);
  }
  for (TMenuWindow* w : FClosed) delete w;
}

// Positions a window for its measured width. On a screen 800 wide, a menu 150 wide at x = 700
// would end at 850; with AvoidLeft = 500 it goes to 350, ending where the parent begins, and with
// AvoidLeft = -1, meaning no parent, it is pushed back to 650. A left edge below zero is corrected
// by fit.
void TMenuSession::place(TMenuWindow* W, TPoint P, TPopupAlignment Alignment, Integer AvoidLeft) {
  TSize s = W->Measure();
  Integer x = P.X;
  if (Alignment == paRight) x -= s.cx;
  if (Alignment == paCenter) x -= s.cx / 2;
  const Integer sw = Screen ? Screen->Width() : 0;
  // A sub-menu that has no room on the right opens to the left of its parent.
  if (sw > 0 && x + s.cx > sw) x = AvoidLeft >= 0 ? AvoidLeft - s.cx : sw - s.cx;
  fit(W, s, x, P.Y);
}

// On a screen 600 high, a menu of 200 at Top = 500 moves up to 400. One of 700 is cut to 600,
// starts at 0 and scrolls. Without a Screen the height counts as 0 and no vertical limit applies.
void TMenuSession::fit(TMenuWindow* W, TSize Size, Integer Left, Integer Top) {
  const Integer sh = Screen ? Screen->Height() : 0;
  const bool scroll = sh > 0 && Size.cy > sh;
  if (scroll) Size.cy = sh;
  if (sh > 0 && Top + Size.cy > sh) Top = std::max(0, sh - Size.cy);
  // The bounds must come before setScrolling, which limits the scroll position by the number of
  // items that fit the new client height.
  W->SetBounds(std::max(0, Left), std::max(0, Top), Size.cx, Size.cy);
  W->setScrolling(scroll);
}

std::unique_ptr<TTimer> TMenuSession::makeTimer(Cardinal Interval, std::function<void()> Tick) {
  auto t = std::make_unique<TTimer>(nullptr);
  // Kept off while being set up; hoverTo and scrollHover switch it on. The tick captures the
  // session, which owns the timer, so the two end together.
  t->SetEnabled(false);
  t->SetInterval(Interval);
  t->OnTimer = [Tick = std::move(Tick)](TObject*) { Tick(); };
  return t;
}

// Compares pointers without following them, so null or a window already closed simply gives -1.
// The timer handlers rely on this to notice that their window is gone.
Integer TMenuSession::levelOf(const TMenuWindow* W) const {
  auto it = std::find(FWindows.begin(), FWindows.end(), W);
  return it == FWindows.end() ? -1 : static_cast<Integer>(it - FWindows.begin());
}

void TMenuSession::cancelHover() {
  if (FHoverTimer) FHoverTimer->SetEnabled(false);
  FHoverWindow = nullptr;
  FHoverItem = nullptr;
}

// Starts the delayed switch to Item. If A's sub-menu is open at level 1 and the pointer moves to
// B, the timer starts, and hoverDue then opens B's sub-menu or, if B has none, closes A's. A null
// Item closes an open sub-menu the same way. With nothing open below and nothing to open, no timer
// is needed.
void TMenuSession::hoverTo(size_t Level, TMenuItem* Item) {
  cancelHover();
  const bool subOpen = FWindows.size() > Level + 1;
  // Back on the item whose sub-menu is open: it stays as it is.
  if (subOpen && FWindows[Level + 1]->ParentItem() == Item) return;
  if (!subOpen && !opensSub(Item)) return;
  if (!FHoverTimer) FHoverTimer = makeTimer(kSubMenuDelay, [this] { hoverDue(); });
  FHoverWindow = FWindows[Level];
  FHoverItem = Item;
  FHoverTimer->SetEnabled(true);
}

void TMenuSession::hoverDue() {
  TMenuWindow* w = FHoverWindow;
  TMenuItem* item = FHoverItem;
  // The fields are copied first because this clears them. It also makes the timer fire once for
  // each rest of the pointer, not repeatedly.
  cancelHover();
  const Integer level = levelOf(w);
  // The keyboard or a press may have closed the window or moved the selection since the timer
  // started. The level is tested first, so a window that is no longer open is not touched.
  if (level < 0 || w->Selected() != item) return;
  if (opensSub(item))
    openSub(w, item, false);
  else
    closeFrom(static_cast<size_t>(level) + 1);
}

void TMenuSession::stopScroll() {
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
  FScrollWindow = nullptr;
  FScrollStep = 0;
}

void TMenuSession::scrollHover(TMenuWindow* W, Integer Step) {
  // Mouse moves keep arriving while the pointer is on an arrow. Restarting the timer for each of
  // them would push the next tick away again and again, so the same window and direction leave it
  // running.
  if (FScrollWindow == W && FScrollStep == Step) return;
  if (!FScrollTimer) FScrollTimer = makeTimer(kScrollInterval, [this] { scrollDue(); });
  FScrollTimer->SetEnabled(false);
  FScrollWindow = W;
  FScrollStep = Step;
  FScrollTimer->SetEnabled(true);
}

void TMenuSession::scrollDue() {
  const Integer level = levelOf(FScrollWindow);
  // ScrollBy returns false at either end of the list, which stops the timer instead of letting it
  // tick without effect.
  if (level < 0 || !FScrollWindow->ScrollBy(FScrollStep)) {
    stopScroll();
    return;
  }
  // A sub-menu would be left pointing at an item that moved away.
  closeFrom(static_cast<size_t>(level) + 1);
}

void TMenuSession::OpenAt(TPoint ScreenPos, TPopupAlignment Alignment) {
  auto* w = new TMenuWindow(nullptr, FRoot);
  place(w, ScreenPos, Alignment, -1);
  FWindows.push_back(w);
  w->Show();
  // With the capture, a press outside the menu still reaches Mouse, which ends the session there.
  w->SetMouseCapture(true);
}

void TMenuSession::OpenFromBar(TMenuItem* TopItem, bool SelectFirst) {
  // Besides closing the old menu, this gives the capture to a showing bar. That is what keeps an
  // item without sub-items working here, since no window is opened to take the mouse.
  closeFrom(0);
  FBar->SetSelected(TopItem);
  if (!TopItem || TopItem->Count() == 0) {
    // An item without sub-items on the bar is chosen when clicked; from the keyboard it stays
    // selected until Enter.
    return;
  }
  auto* w = new TMenuWindow(nullptr, TopItem);
  TRect r = FBar->ItemRect(TopItem);
  TPoint p = FBar->ClientToScreen(Point(r.Left, r.Bottom));
  place(w, p, paLeft, -1);
  FWindows.push_back(w);
  w->Show();
  if (SelectFirst)
    for (TMenuItem* i : w->Shown())
      if (selectable(i)) {
        w->SetSelected(i);
        break;
      }
  w->SetMouseCapture(true);
}

// Replaces whatever is open below From with Item's sub-menu. From must be in FWindows, as its
// position there decides what is closed. For a disabled or childless item the deeper windows still
// close, but nothing opens.
void TMenuSession::openSub(TMenuWindow* From, TMenuItem* Item, bool SelectFirst) {
  auto level = static_cast<size_t>(std::find(FWindows.begin(), FWindows.end(), From) - FWindows.begin());
  closeFrom(level + 1);
  if (!Item->Enabled() || Item->Count() == 0) return;
  auto* w = new TMenuWindow(nullptr, Item);
  // The sub-menu opens beside its item, which must be in view for that.
  From->ScrollIntoView(Item);
  // Has to follow the scrolling above: ItemRect returns an all-zero rectangle for an item outside
  // the visible slice, which would put the sub-menu at the parent's top corner.
  TRect r = From->ItemRect(Item);
  // Two pixels of overlap to the left cover the parent's frame. Two pixels up make up for the
  // sub-menu's own frame, so that its first item, laid out at y = 2, lines up with the parent
  // item.
  TPoint right = From->ClientToScreen(Point(From->ClientWidth() - 2, r.Top - 2));
  TPoint left = From->ClientToScreen(Point(2, 0));
  place(w, right, paLeft, left.X);
  FWindows.push_back(w);
  w->Show();
  if (SelectFirst)
    for (TMenuItem* i : w->Shown())
      if (selectable(i)) {
        w->SetSelected(i);
        break;
      }
  w->SetMouseCapture(true);
}

// Closes the windows from index Level to the deepest, so closeFrom(0) closes all and a Level past
// the end closes none. Each window leaves FWindows before it is hidden, so code run by Hide no
// longer finds it there. Closed windows move to FClosed and are not reused: opening the same item
// again makes a new window.
void TMenuSession::closeFrom(size_t Level) {
  while (FWindows.size() > Level) {
    TMenuWindow* w = FWindows.back();
    FWindows.pop_back();
    if (w->MouseCapture()) w->SetMouseCapture(false);
    w->Hide();
    FClosed.push_back(w);
  }
  // With no window open the bar takes the mouse: a press on it opens an item, anywhere else
  // leaves the menu.
  if (TMenuWindow* d = deepest())
    d->SetMouseCapture(true);
  else if (FBar && !FDone && FBar->Showing())
    FBar->SetMouseCapture(true);
}

void TMenuSession::SelectOnBar(TMenuItem* TopItem) {
  // Needed even when no window is open, for its side effect: it gives the mouse capture to the
  // bar.
  closeFrom(0);
  FBar->SetSelected(TopItem);
}

// Records the result and takes the menu off the screen. FDone goes first so that closeFrom does
// not pass the capture on to the bar.
void TMenuSession::Finish(TMenuItem* Chosen) {
  FChosen = Chosen;
  FDone = true;
  closeFrom(0);
  if (FBar) FBar->SetSelected(nullptr);
}

// Refuses separators, hidden, disabled and parent items without a word, which leaves the menu open
// after a click or Enter on one of them.
void TMenuSession::choose(TMenuItem* Item) {
  if (!selectable(Item) || !Item->Enabled()) return;
  if (Item->Count() > 0) return;
  Finish(Item);
}

TMenuItem* TMenuSession::Run() {
  while (!FDone) {
    if (!Application || Application->Terminated()) break;
    Application->HandleMessage();
  }
  // If the application terminates first, FDone is still false and the result is null, so no item
  // is clicked during shutdown.
  return FDone ? FChosen : nullptr;
}

std::vector<TMenuItem*> TMenuSession::barItems() const {
  std::vector<TMenuItem*> r;
  if (FBar)
    for (Integer i = 0; i < FRoot->Count(); ++i)
      if (FRoot->Items(i)->Visible()) r.push_back(FRoot->Items(i));
  return r;
}

// Handles one mouse message for the whole menu. Source is the window holding the capture, not
// necessarily the one under the pointer, so the position is turned into screen coordinates and
// tested against the open windows from the deepest up, then against the bar. Outside all of them a
// press ends the session, while a release is ignored, so letting go of the button that opened a
// pop-up menu does not close it.
void TMenuSession::Mouse(TControl* Source, UINT Msg, TPoint ClientPos) {
  const TPoint sp = Source->ClientToScreen(ClientPos);
  const bool press = Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN ||
                     Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK;
  const bool release = Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP;
  // The deepest window under the pointer takes it.
  for (size_t i = FWindows.size(); i-- > 0;) {
    TMenuWindow* w = FWindows[i];
    TPoint p = w->ScreenToClient(sp);
    if (!PtInRect(w->ClientRect(), p)) continue;
    if (Msg == WM_MOUSEMOVE || press) {
      // Into a sub-menu: its parent item is selected again, which also drops a pending switch
      // of the parent to another item.
      if (i > 0) FWindows[i - 1]->SetSelected(w->ParentItem());
    }
    // Without scrolling both arrow rectangles are empty and the result is 0. On an arrow, moves
    // scroll and everything else is swallowed by the return below, so a click there neither
    // selects nor closes.
    const Integer arrow = PtInRect(w->ScrollArrowRect(false), p) ? -1 : PtInRect(w->ScrollArrowRect(true), p) ? 1 : 0;
    if (arrow != 0) {
      if (Msg == WM_MOUSEMOVE) scrollHover(w, arrow);
      return;
    }
    if (FScrollWindow == w) stopScroll();
    TMenuItem* item = w->ItemAt(p);
    // Separators and the frame give null, which clears the highlight rather than leaving it on the
    // last item.
    TMenuItem* target = selectable(item) ? item : nullptr;
    if (press) {
      // A click does at once what resting on the item does after a while.
      cancelHover();
      w->SetSelected(target);
      // A leaf or disabled item closes any deeper menus at once. If the sub-menu of the pressed
      // item is already open, neither branch runs and it stays, without being closed and built
      // again.
      if (!opensSub(target))
        closeFrom(i + 1);
      else if (FWindows.size() <= i + 1 || FWindows[i + 1]->ParentItem() != target)
        openSub(w, target, false);
    } else if (Msg == WM_MOUSEMOVE) {
      if (target != w->Selected()) {
        w->SetSelected(target);
        hoverTo(i, target);
      }
    } else if (release && item) {
      choose(item);
    }
    return;
  }
  if (FBar && FBar->Showing()) {
    TPoint p = FBar->ScreenToClient(sp);
    if (PtInRect(FBar->ClientRect(), p)) {
      TMenuItem* top = FBar->ItemAt(p);
      if (Msg == WM_MOUSEMOVE || press) stopScroll();
      // Once a menu is open, sliding along the bar switches menus without a press. With only a bar
      // item selected, moving the mouse changes nothing.
      if (Msg == WM_MOUSEMOVE && top && top != FBar->Selected() && !FWindows.empty()) OpenFromBar(top, false);
      if (press) {
        // Pressing the bar item whose menu is open closes the menu.
        if (top && top == FBar->Selected() && !FWindows.empty())
          Finish(nullptr);
        else if (top)
          OpenFromBar(top, false);
        else
          Finish(nullptr);
      }
      // A bar item without sub-items is selected by the press and chosen by the release on it.
      // Items with sub-items are left out, so the release that follows opening a menu does
      // nothing.
      if (release && top && top == FBar->Selected() && top->Count() == 0) choose(top);
      return;
    }
  }
  if (Msg == WM_MOUSEMOVE) stopScroll();
  if (press) Finish(nullptr);
}

// Moves to the next selectable item in direction Step, wrapping round and skipping separators.
// With 5 items, going up from index 0 gives ((0 - 1) % 5 + 5) % 5 = 4; the added n is needed
// because % keeps the sign in C++. At most n steps are tried, so a menu with nothing selectable
// leaves the selection as it is.
void TMenuSession::moveSelection(TMenuWindow* W, Integer Step) {
  std::vector<TMenuItem*> shown = W->Shown();
  if (shown.empty()) return;
  auto n = static_cast<Integer>(shown.size());
  Integer at = static_cast<Integer>(std::find(shown.begin(), shown.end(), W->Selected()) - shown.begin());
  // With nothing selected, find yields n. Starting from -1 or n makes the first step land on the
  // first item going down, or the last going up.
  if (at >= n) at = Step > 0 ? -1 : n;
  for (Integer k = 0; k < n; ++k) {
    at = ((at + Step) % n + n) % n;
    if (selectable(shown[static_cast<size_t>(at)])) {
      W->SetSelected(shown[static_cast<size_t>(at)]);
      W->ScrollIntoView(W->Selected());
      return;
    }
  }
}

void TMenuSession::moveBar(Integer Step) {
  std::vector<TMenuItem*> items = barItems();
  if (items.empty()) return;
  auto n = static_cast<Integer>(items.size());
  Integer at = static_cast<Integer>(std::find(items.begin(), items.end(), FBar->Selected()) - items.begin());
  if (at >= n) at = 0;
  at = ((at + Step) % n + n) % n;
  // Read before the switch, because OpenFromBar closes the windows. An open menu leads to the
  // neighbour's menu being opened, and a mere selection on the bar just moves.
  const bool open = !FWindows.empty();
  if (open)
    OpenFromBar(items[static_cast<size_t>(at)], true);
  else
    FBar->SetSelected(items[static_cast<size_t>(at)]);
}

bool TMenuSession::Key(UINT Msg, Word Key, TShiftState Shift) {
  (void)Shift;
  if (Msg == WM_CHAR) return true;
  if (Msg == WM_KEYUP) {
    // Alt pressed and released again closes a menu opened from the bar.
    if (Key == VK_MENU && FBar && gAltAlone) Finish(nullptr);
    return true;
  }
  if (Key == VK_MENU) {
    gAltAlone = true;
    return true;
  }
  gAltAlone = false;
  // A pending hover must not open or close something after the keyboard has taken over.
  cancelHover();
  TMenuWindow* w = deepest();
  switch (Key) {
    case VK_F10:
      // F10 leaves the bar as it entered it.
      if (FBar) Finish(nullptr);
      return true;
    case VK_HOME:
    case VK_END:
      if (w) {
        // With the selection cleared, moveSelection begins outside the list, so a step of 1 finds
        // the first selectable item and -1 the last.
        w->SetSelected(nullptr);
        moveSelection(w, Key == VK_HOME ? 1 : -1);
      }
      return true;
    case VK_UP:
    case VK_DOWN:
      if (w)
        moveSelection(w, Key == VK_DOWN ? 1 : -1);
      else if (FBar && FBar->Selected())
        OpenFromBar(FBar->Selected(), true);
      return true;
    case VK_RIGHT:
      if (w && selectable(w->Selected()) && w->Selected()->Count() > 0 && w->Selected()->Enabled())
        openSub(w, w->Selected(), true);
      else if (FBar)
        moveBar(1);
      return true;
    case VK_LEFT:
      // From a sub-menu, Left goes back one level. From the first level it moves along the bar,
      // and in a pop-up menu without a bar it does nothing.
      if (FWindows.size() > 1)
        closeFrom(FWindows.size() - 1);
      else if (FBar)
        moveBar(-1);
      return true;
    case VK_RETURN:
      if (w && w->Selected()) {
        if (w->Selected()->Count() > 0)
          openSub(w, w->Selected(), true);
        else
          choose(w->Selected());
      } else if (!w && FBar && FBar->Selected()) {
        if (FBar->Selected()->Count() > 0)
          OpenFromBar(FBar->Selected(), true);
        else
          choose(FBar->Selected());
      }
      return true;
    case VK_ESCAPE:
      // Escape steps back one level at a time. From a sub-menu of a bar menu, the first press
      // closes the sub-menu, the second the first level, leaving the bar item selected, and the
      // third ends the session. A pop-up menu ends at its first level.
      if (FWindows.size() > 1 || (FWindows.size() == 1 && FBar))
        closeFrom(FWindows.size() - 1);
      else
        Finish(nullptr);
      return true;
    default:
      break;
  }
  // An accelerator letter chooses or opens its item.
  TMenuItem* parent = w ? w->ParentItem() : FRoot;
  TMenuItem* hit = parent->FindAccel(Key);
  if (!hit) return true;
  // No window open means that just the bar is selected, since a pop-up session keeps its first
  // window until it finishes. That is why FBar can be used here.
  if (!w) {
    if (hit->Count() > 0)
      OpenFromBar(hit, true);
    else {
      FBar->SetSelected(hit);
      choose(hit);
    }
    return true;
  }
  w->SetSelected(hit);
  w->ScrollIntoView(hit);
  if (hit->Count() > 0)
    openSub(w, hit, true);
  else
    choose(hit);
  return true;
}

// Removes each reference to an item that is leaving its menu or being destroyed. The window
// showing its children is closed along with everything deeper. The pass over FClosed must come
// after that, since the windows just closed are now in it and still name the item. Clearing
// FChosen keeps the caller from clicking a deleted item.
void TMenuSession::ItemGone(TMenuItem* Item) {
  if (FChosen == Item) FChosen = nullptr;
  for (size_t i = 0; i < FWindows.size(); ++i)
    if (FWindows[i]->FParentItem == Item) {
      closeFrom(i);
      break;
    }
  for (TMenuWindow* w : FWindows)
    if (w->FSelected == Item) w->FSelected = nullptr;
  for (TMenuWindow* w : FClosed) {
    if (w->FSelected == Item) w->FSelected = nullptr;
    if (w->FParentItem == Item) w->FParentItem = nullptr;
  }
  if (FBar && FBar->FSelected == Item) FBar->FSelected = nullptr;
  // Without the root there is nothing left to show, so the session ends with no choice.
  if (Item == FRoot) {
    FRoot = nullptr;
    Finish(nullptr);
  }
  Refresh();
}

void TMenuSession::BarGone(TMenuBar* Bar) {
  if (FBar != Bar) return;
  // Cleared before Finish, which would otherwise change the selection of a bar that is being
  // destroyed.
  FBar = nullptr;
  Finish(nullptr);
}

void TMenuSession::MenuGone(TMenu* Menu) {
  // The session just lets go of the bar here. It ends shortly afterwards, when TMenu's destructor
  // deletes the root item and ItemGone meets FRoot.
  if (FBar && FBar->FMenu == Menu) FBar = nullptr;
  (void)Menu;
}

void TMenuSession::Refresh() {
  // The open windows follow their items: sizes and looks may have changed.
  for (TMenuWindow* w : FWindows) {
    // Fitting at the current position keeps a window where it is unless it has grown past the
    // bottom of the screen; then it moves up or starts to scroll.
    fit(w, w->Measure(), w->Left(), w->Top());
    w->Invalidate();
  }
}

// ---- hooks the controls layer calls ----

namespace {

void popupHook(TPopupMenu* Menu, TControl* Control, TPoint ScreenPos) {
  if (!Menu || !Menu->AutoPopup() || gSession) return;
  // Set before Popup so that an OnPopup handler can already ask which control the menu was opened
  // for.
  Menu->SetPopupComponent(Control);
  Menu->Popup(ScreenPos.X, ScreenPos.Y);
}

// The menu whose bar the form shows: Alt and the bar's accelerators reach that one.
TMainMenu* mainMenuOf(TWinControl* Form) {
  auto* f = dynamic_cast<TCustomForm*>(Form);
  auto* bar = f ? dynamic_cast<TMenuBar*>(f->MenuBar()) : nullptr;
  return bar ? bar->Menu() : nullptr;
}

// A form's Menu changed: its bar follows. A menu shows on one form at a time: the form that
// names it last takes it, and the form that showed it before is left without a menu.
void formMenuHook(TCustomForm* Form) {
  // Three cases follow: the form already shows the wanted menu and just relays it out; the form no
  // longer names a main menu and loses its bar; or it gets a new bar, after the menu's bar on
  // another form has been removed.
  auto* want = dynamic_cast<TMainMenu*>(Form->Menu());
  TWinControl* old = Form->MenuBar();
  if (auto* b = dynamic_cast<TMenuBar*>(old); b && b->Menu() == want) {
    b->Relayout();
    return;
  }
  if (want)
    if (TMenuBar* moved = want->Bar()) {
      auto* other = dynamic_cast<TCustomForm*>(moved->Parent());
      if (other && other != Form && other->Menu() == want) {
        other->SetMenu(nullptr);  // its own call here takes the bar away
      } else {
        // Reached when the bar sits on a form that no longer names this menu, or on no form. No
        // hook call will clean it up, so the form's pointer is cleared and the bar deleted
        // directly.
        if (other && other->MenuBar() == moved) other->SetMenuBar(nullptr);
        delete moved;
      }
    }
  if (!want) {
    Form->SetMenuBar(nullptr);
    delete old;
    return;
  }
  // The form is given the new bar before the old one is deleted, so at no moment does it point at
  // a freed control.
  Form->SetMenuBar(new TMenuBar(nullptr, want));
  delete old;
}

// The context key opens the menu of the focused control (or of the nearest parent that has one)
// over the control, as a right click there would.
bool contextKey(TWinControl* Form) {
  auto* f = dynamic_cast<TCustomForm*>(Form);
  // Without an active control the form itself is the starting point.
  TControl* focused = f && f->ActiveControl() ? f->ActiveControl() : Form;
  for (TControl* c = focused; c; c = c->Parent())
    if (TPopupMenu* m = c->PopupMenu()) {
      // The nearest control with a pop-up menu decides. If its menu does not open by itself or the
      // control is disabled, the search stops there and the key counts as not handled.
      if (!m->AutoPopup() || !c->Enabled()) return false;
      popupHook(m, focused, focused->ClientToScreen(Point(focused->Width() / 2, focused->Height() / 2)));
      return true;
    }
  return false;
}

// Runs one session on the bar and clicks the chosen item. With Open null the first visible item is
// selected and nothing drops down. Menu must have a bar, as the session uses it without a check.
// Keyboard makes the opened menu select its first item.
void runBar(TMainMenu* Menu, TMenuItem* Open, bool Keyboard) {
  TMenuBar* bar = Menu->Bar();
  TMenuSession s(Menu->Items(), bar);
  gSession = &s;
  TMenuItem* chosen = nullptr;
  try {
    if (Open)
      s.OpenFromBar(Open, Keyboard);
    else
      for (Integer i = 0; i < Menu->Items()->Count(); ++i)
        if (Menu->Items()->Items(i)->Visible()) {
          s.SelectOnBar(Menu->Items()->Items(i));
          break;
        }
    chosen = s.Run();
  } catch (...) {
    // gSession points at a local object, so it must be cleared before the exception leaves this
    // function and destroys that object.
    gSession = nullptr;
    throw;
  }
  // Cleared before the click so that the handler can open another menu, which Popup refuses while
  // a session is set.
  gSession = nullptr;
  if (chosen) chosen->Click();
}

// Returns true when the key was used up. The order sets the priority: a running session, Alt
// released alone, Alt with a bar accelerator, shortcuts of the shown main menu, shortcuts of the
// form's pop-up menus, and last F10 and the context key. An item whose shortcut is F10 therefore
// wins over selecting the bar.
bool menuKeyHook(TWinControl* Form, UINT Msg, Word Key, TShiftState Shift) {
  if (gSession) return gSession->Key(Msg, Key, Shift);
  if (Msg == WM_CHAR) return false;
  if (Msg == WM_KEYUP) {
    if (Key == VK_MENU && gAltAlone) {
      gAltAlone = false;
      if (TMainMenu* m = mainMenuOf(Form)) {
        runBar(m, nullptr, true);
        return true;
      }
    }
    return false;
  }
  if (Key == VK_MENU) {
    // Stays true until another key goes down, so the release can tell a lone Alt from Alt used in
    // a combination.
    gAltAlone = true;
    return false;
  }
  gAltAlone = false;
  if (Key == VK_SHIFT || Key == VK_CONTROL) return false;
  // Alt and an accelerator of the bar open that item.
  if (Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl))
    if (TMainMenu* m = mainMenuOf(Form))
      if (TMenuItem* top = m->Items()->FindAccel(Key)) {
        runBar(m, top, true);
        return true;
      }
  // Shortcuts: the main menu first, then the pop-up menus of the form; a main menu the form does
  // not show keeps its shortcuts to itself.
  const TShortCut sc = ShortCut(Key, Shift);
  if (sc == scNone || !Form) return false;
  TMainMenu* shown = mainMenuOf(Form);
  if (shown && shown->IsShortCut(sc)) return true;
  for (Integer i = 0; i < Form->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMenu*>(Form->Components(i)); m && !dynamic_cast<TMainMenu*>(m))
      if (m->IsShortCut(sc)) return true;
  // What no shortcut took: F10 selects the bar, Shift+F10 and the menu key are the context key.
  const TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  if (Key == VK_F10 && mods == TShiftState{} && shown) {
    runBar(shown, nullptr, true);
    return true;
  }
  if ((Key == VK_F10 && mods == TShiftState{ssShift}) || (Key == VK_APPS && mods == TShiftState{}))
    return contextKey(Form);
  return false;
}

void installHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  SetPopupHook(&popupHook);
  SetMenuKeyHook(&menuKeyHook);
  SetFormMenuHook(&formMenuHook);
}

}  // namespace

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// The children go first, then the item leaves its parent, which also tells the session. The final
// call covers an item without a parent, such as the root of a menu, whose end no Remove reports.
TMenuItem::~TMenuItem() {
  Destroying();
  Clear();
  if (FParent) FParent->Remove(this);
  if (gSession) gSession->ItemGone(this);
}

void TMenuItem::changed() {
  if (TMenu* m = GetParentMenu()) m->MenuChanged();
  if (gSession) gSession->Refresh();
}

void TMenuItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  changed();
}

// Clears the check of the other radio siblings with the same group index. It writes FChecked
// directly, so the caller's single changed() covers the whole group.
void TMenuItem::uncheckGroup() {
  if (!FParent || !FRadioItem) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value) uncheckGroup();
  changed();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  // A checked item that joins a radio group takes the check from the others, as if it had been
  // checked there.
  if (FChecked) uncheckGroup();
  changed();
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked) uncheckGroup();
  changed();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  changed();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  changed();
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  changed();
}

// Creates the bitmap on first use, so callers never get null and test for a picture by its height
// or Empty().
TBitmap* TMenuItem::Bitmap() const {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  Bitmap()->Assign(Value);
  changed();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[static_cast<size_t>(Index)];
}

// Null and the item itself are ignored, while an item that already has a parent is an error. The
// index is clamped: with 4 items, -3 inserts in front and 99 appends.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item || Item == this) return;
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  // An unparented item may still be the root of the tree this item belongs to. Inserting it would
  // close a ring of parents, and the upward walk in GetParentMenu would never end.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError("Menu inserted into itself");
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Must follow the setting of FParent, through which uncheckGroup finds the siblings.
  if (Item->FChecked) Item->uncheckGroup();
  changed();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Takes the item out without deleting it. An item that is not a child is ignored.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  if (gSession) gSession->ItemGone(Item);
  changed();
}

void TMenuItem::Delete(Integer Index) { Remove(Items(Index)); }

// The loop ends because each deleted item removes itself from FItems in its own destructor.
// Deleting from the back keeps the remaining items from shifting.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Just the hidden root item of a menu carries FMenu, so the walk goes to the top. Items not yet
// placed in a menu give null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* p = this;
  while (p->FParent) p = p->FParent;
  return p->FMenu;
}

TMenuItem* TMenuItem::FindAccel(Word Key) const {
  for (TMenuItem* i : FItems)
    if (i->Visible() && !i->IsLine() && IsAccel(Key, i->Caption())) return i;
  return nullptr;
}

// Searches depth first in item order, an item before its children, and the first match wins.
// Hidden and disabled items are matched too; IsShortCut tests for disabled ones afterwards.
TMenuItem* TMenuItem::FindShortCut(TShortCut Value) const {
  if (Value == scNone) return nullptr;
  for (TMenuItem* i : FItems) {
    if (i->FShortCut == Value) return i;
    if (TMenuItem* s = i->FindShortCut(Value)) return s;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A handler takes the place of the action, so the two do not both run.
  if (OnClick)
    OnClick(this);
  else if (FAction && !ComponentState().Contains(csDesigning))
    FAction->Execute();
}

TComponent* TMenuItem::GetParentComponent() const {
  // Top-level items name the menu as their parent and not its hidden root item, which matches
  // SetParentComponent adding them through m->Items().
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // The old parent must be left first, because Insert throws for an item that still has one.
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value))
    m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value))
    i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Walks over a copy, so Proc may change the item list. Items not owned by Root are skipped.
  for (TMenuItem* i : std::vector<TMenuItem*>(FItems))
    if (i->Owner() == Root) Proc(i);
}

// ---- TMenu ----

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  installHooks();
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  Destroying();
  delete FItems;
}

// Returns false when the item or a parent of it is disabled, so the key goes on to the next menu
// or to the control. True means the shortcut was taken, even if the item has no handler.
bool TMenu::IsShortCut(TShortCut Value) {
  TMenuItem* i = FindItem(Value);
  if (!i) return false;
  // An item inside a disabled sub-menu is out of reach like the sub-menu itself.
  for (const TMenuItem* p = i; p && p != FItems; p = p->Parent())
    if (!p->Enabled()) return false;
  i->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::MenuChanged() {}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// The free notification lets Notification drop the pointer when the control is destroyed while the
// menu still remembers it.
void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  if (gSession) return;
  // Runs before the visibility check, so a handler can fill the menu or show and hide items just
  // in time. If nothing is visible afterwards, no menu opens.
  if (OnPopup) OnPopup(this);
  bool any = false;
  for (Integer i = 0; i < Items()->Count(); ++i) any = any || Items()->Items(i)->Visible();
  if (!any) return;
  TMenuSession s(Items(), nullptr);
  gSession = &s;
  TMenuItem* chosen = nullptr;
  try {
    s.OpenAt(Point(X, Y), FAlignment);
    chosen = s.Run();
  } catch (...) {
    gSession = nullptr;
    throw;
  }
  gSession = nullptr;
  if (chosen) chosen->Click();
}

// ---- TMainMenu ----

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {
  // While the owner is still loading, attaching waits for Loaded, when the form's own choice of
  // menu has been read and can take precedence.
  if (!AOwner || !AOwner->ComponentState().Contains(csLoading)) attach();
}

TMainMenu::~TMainMenu() {
  Destroying();
  // The order matters: the session lets go of the bar, then the form does, and then it is deleted.
  if (gSession) gSession->MenuGone(this);
  if (FBar) {
    auto* form = dynamic_cast<TCustomForm*>(FBar->Parent());
    if (form && form->MenuBar() == FBar) form->SetMenuBar(nullptr);
  }
  delete FBar;
}

void TMainMenu::attach() {
  // A form that names no menu takes the first main menu made on it (or read with it), as files
  // and code written before forms named their menu expect.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (form && !form->Menu() && !form->ComponentState().Contains(csDestroying)) form->SetMenu(this);
}

void TMainMenu::Loaded() {
  TMenu::Loaded();
  attach();
  MenuChanged();
}

void TMainMenu::MenuChanged() {
  if (FBar) FBar->Relayout();
}

// ---- TMenuBar ----

namespace {

constexpr Integer kBarGap = 8;  // pixels either side of a bar caption

// Measuring and painting both go through here, so the widths agree. A default item is bold and
// therefore wider than its plain caption.
void prepareFont(TCanvas* C, const TMenuItem* Item) {
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-12);
  C->Font()->SetColor(clMenuText);
  TFontStyles st;
  if (Item && Item->Default()) st.Include(fsBold);
  C->Font()->SetStyle(st);
}

// A caption with its accelerator underlined; disabled ones engraved.
void drawCaption(TCanvas* C, const TMenuItem* Item, TRect R, UINT Align, bool Highlighted) {
  C->Brush()->SetStyle(bsClear);
  if (!Item->Enabled()) {
    // Engraving is a light copy one pixel down and right under the dark text. On the highlight
    // colour the light copy is left out.
    if (!Highlighted) {
      C->Font()->SetColor(clBtnHighlight);
      TRect r = R;
      OffsetRect(r, 1, 1);
      DrawText(C->Handle(), Item->Caption(), -1, r, DT_SINGLELINE | DT_VCENTER | Align);
    }
    C->Font()->SetColor(clBtnShadow);
  } else {
    C->Font()->SetColor(Highlighted ? clHighlightText : clMenuText);
  }
  DrawText(C->Handle(), Item->Caption(), -1, R, DT_SINGLELINE | DT_VCENTER | Align);
}

}  // namespace

TMenuBar::TMenuBar(TComponent* AOwner, TMainMenu* Menu) : TCustomControl(AOwner), FMenu(Menu) {
  SetColor(menuFace());
  SetParentColor(false);
  SetHeight(20);
  if (Menu) Menu->FBar = this;
}

TMenuBar::~TMenuBar() {
  if (gSession) gSession->BarGone(this);
  if (FMenu && FMenu->FBar == this) FMenu->FBar = nullptr;
}

void TMenuBar::Relayout() { Invalidate(); }

// Adds up the widths of the visible items from x = 2. Captions 20 and 30 pixels wide take 20 + 16
// and 30 + 16, so they span 2 to 38 and 38 to 84. The scratch bitmap supplies a canvas outside
// painting. An item that is hidden or not on the bar gives an empty rectangle, which no point
// hits.
TRect TMenuBar::ItemRect(const TMenuItem* Item) {
  TBitmap scratch;
  TCanvas* C = scratch.Canvas();
  Integer x = 2;
  for (Integer i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* it = FMenu->Items()->Items(i);
    if (!it->Visible()) continue;
    prepareFont(C, it);
    Integer w = C->TextWidth(StripHotkey(it->Caption())) + 2 * kBarGap;
    if (it == Item) return TRect{x, 1, x + w, Height() - 1};
    x += w;
  }
  return TRect{0, 0, 0, 0};
}

TMenuItem* TMenuBar::ItemAt(TPoint P) {
  for (Integer i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* it = FMenu->Items()->Items(i);
    if (it->Visible() && PtInRect(ItemRect(it), P)) return it;
  }
  return nullptr;
}

void TMenuBar::SetSelected(TMenuItem* Item) {
  if (FSelected == Item) return;
  FSelected = Item;
  Invalidate();
}

void TMenuBar::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  for (Integer i = 0; i < FMenu->Items()->Count(); ++i) {
    TMenuItem* it = FMenu->Items()->Items(i);
    if (!it->Visible()) continue;
    TRect r = ItemRect(it);
    const bool sel = it == FSelected;
    if (sel) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(clHighlight);
      C->FillRect(r);
    }
    prepareFont(C, it);
    drawCaption(C, it, r, DT_CENTER, sel);
  }
}

void TMenuBar::WndProc(TMessage& Message) {
  const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
  // The bar holds the mouse only while its menu is selected from the keyboard.
  if (mouse && gSession && MouseCapture()) {
    gSession->Mouse(this, Message.Msg, Message.Pos());
    return;
  }
  TCustomControl::WndProc(Message);
}

void TMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || gSession) return;
  TMenuItem* top = ItemAt(Point(X, Y));
  if (!top || !top->Enabled()) return;
  // The press has given the bar the capture; it is released here so that the menu window about to
  // open can take it.
  if (MouseCapture()) SetMouseCapture(false);
  if (top->Count() == 0) {
    top->Click();
    return;
  }
  runBar(FMenu, top, false);
}

// ---- TMenuWindow ----

namespace {

constexpr Integer kCheckWidth = 18;  // the column of check marks and pictures
constexpr Integer kArrowWidth = 14;
constexpr Integer kLineHeight = 8;
constexpr Integer kScrollStrip = 14;  // the arrow strips of a menu taller than the screen

// The canvas must have been through prepareFont for this item, as the text height comes from its
// current font. A picture taller than the text makes the row higher.
Integer itemHeight(TCanvas* C, const TMenuItem* Item) {
  if (Item->IsLine()) return kLineHeight;
  Integer h = C->TextHeight("Wg") + 6;
  if (Item->Bitmap()->Height() > 0) h = std::max(h, Item->Bitmap()->Height() + 2);
  return h;
}

}  // namespace

TMenuWindow::TMenuWindow(TComponent* AOwner, TMenuItem* ParentItem) : TForm(AOwner), FParentItem(ParentItem) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetColor(menuFace());
}

std::vector<TMenuItem*> TMenuWindow::Shown() const {
  std::vector<TMenuItem*> r;
  if (!FParentItem) return r;
  for (Integer i = 0; i < FParentItem->Count(); ++i)
    if (FParentItem->Items(i)->Visible()) r.push_back(FParentItem->Items(i));
  return r;
}

// Adds frame, check column, text, shortcut column and arrow column. Text of 50 and shortcuts of 30
// give 2 + 18 + 50 + (16 + 30) + 14 + 2 = 132. Separators add height but no width. The minimum of
// 40 by 8 keeps an empty menu visible.
TSize TMenuWindow::Measure() {
  TBitmap scratch;
  TCanvas* C = scratch.Canvas();
  Integer textW = 0, keyW = 0, h = 0;
  bool arrows = false;
  for (TMenuItem* i : Shown()) {
    prepareFont(C, i);
    h += itemHeight(C, i);
    if (i->IsLine()) continue;
    textW = std::max(textW, C->TextWidth(StripHotkey(i->Caption())));
    if (i->ShortCut() != scNone) keyW = std::max(keyW, C->TextWidth(ShortCutToText(i->ShortCut())));
    arrows = arrows || i->Count() > 0;
  }
  (void)arrows;
  Integer w = 2 + kCheckWidth + textW + (keyW > 0 ? 16 + keyW : 0) + kArrowWidth + 2;
  return TSize{std::max<Integer>(w, 40), std::max<Integer>(h + 4, 8)};
}

std::vector<Integer> TMenuWindow::heights(const std::vector<TMenuItem*>& Items) {
  TBitmap scratch;
  TCanvas* C = scratch.Canvas();
  std::vector<Integer> r;
  r.reserve(Items.size());
  for (TMenuItem* i : Items) {
    prepareFont(C, i);
    r.push_back(itemHeight(C, i));
  }
  return r;
}

// The height left for items between the frame and, when scrolling, the arrow strips.
Integer TMenuWindow::itemsHeight() { return ClientHeight() - 4 - (FScrolling ? 2 * kScrollStrip : 0); }

// The largest first index that still fills the window, found by adding heights from the last item
// upwards. With ten items of 20 and room for 90, four fit (80) and a fifth would make 100, so the
// result is 6.
Integer TMenuWindow::maxTop() {
  if (!FScrolling) return 0;
  std::vector<Integer> h = heights(Shown());
  const Integer room = itemsHeight();
  Integer used = 0, top = static_cast<Integer>(h.size());
  while (top > 0 && used + h[static_cast<size_t>(top - 1)] <= room) used += h[static_cast<size_t>(--top)];
  return top;
}

void TMenuWindow::setScrolling(bool Value) {
  FScrolling = Value;
  // Relies on FScrolling being set already: maxTop is 0 for a menu that fits, which brings the
  // slice back to the first item.
  FTop = std::clamp<Integer>(FTop, 0, maxTop());
  Invalidate();
}

// The single source of item positions for painting, hit testing and ItemRect. When scrolling it
// starts at FTop and stops before the first item that would be cut off, so items outside the slice
// have no slot at all.
std::vector<TMenuWindow::TSlot> TMenuWindow::layout() {
  std::vector<TMenuItem*> shown = Shown();
  std::vector<Integer> h = heights(shown);
  std::vector<TSlot> r;
  Integer y = 2 + (FScrolling ? kScrollStrip : 0);
  const Integer bottom = y + itemsHeight();
  for (size_t k = FScrolling ? static_cast<size_t>(FTop) : 0; k < shown.size(); ++k) {
    if (FScrolling && y + h[k] > bottom) break;
    r.push_back(TSlot{shown[k], TRect{2, y, ClientWidth() - 2, y + h[k]}});
    y += h[k];
  }
  return r;
}

TRect TMenuWindow::ItemRect(const TMenuItem* Item) {
  for (const TSlot& s : layout())
    if (s.Item == Item) return s.R;
  return TRect{0, 0, 0, 0};
}

TMenuItem* TMenuWindow::ItemAt(TPoint P) {
  for (const TSlot& s : layout())
    if (PtInRect(s.R, P)) return s.Item;
  return nullptr;
}

TRect TMenuWindow::ScrollArrowRect(bool Down) {
  if (!FScrolling) return TRect{0, 0, 0, 0};
  if (Down) return TRect{2, ClientHeight() - 2 - kScrollStrip, ClientWidth() - 2, ClientHeight() - 2};
  return TRect{2, 2, ClientWidth() - 2, 2 + kScrollStrip};
}

bool TMenuWindow::ScrollBy(Integer Lines) {
  const Integer top = std::clamp<Integer>(FTop + Lines, 0, maxTop());
  if (top == FTop) return false;
  FTop = top;
  Invalidate();
  return true;
}

void TMenuWindow::WMMouseWheel(TMessage& Message) {
  if (!FScrolling) {
    TForm::WMMouseWheel(Message);
    return;
  }
  // Three items a notch, as lists scroll; parts of a notch add up.
  constexpr Integer kWheelItems = 3;
  // The cast keeps the sign of the high word, which is negative when the wheel turns towards the
  // user. Three messages of 50 add up to 150 with a WHEEL_DELTA of 120: one notch is used and 30
  // is kept.
  FWheelDelta += static_cast<Smallint>(Message.WParamHi());
  const Integer notches = FWheelDelta / WHEEL_DELTA;
  FWheelDelta -= notches * WHEEL_DELTA;
  if (notches != 0) ScrollBy(-notches * kWheelItems);
  Message.Result = 1;
}

// Scrolls no further than needed. An item above the slice becomes its first. For one below,
// heights are added upwards: with items of 20 and room for 90, item 7 fits together with 6, 5 and
// 4, so the first index becomes 4. If FTop is already 4 to 7, nothing moves.
void TMenuWindow::ScrollIntoView(const TMenuItem* Item) {
  if (!FScrolling) return;
  std::vector<TMenuItem*> shown = Shown();
  auto k = static_cast<Integer>(std::find(shown.begin(), shown.end(), Item) - shown.begin());
  if (k >= static_cast<Integer>(shown.size())) return;
  if (k < FTop) {
    ScrollBy(k - FTop);
    return;
  }
  // The first top that still shows the item at the bottom of the slice.
  std::vector<Integer> h = heights(shown);
  const Integer room = itemsHeight();
  Integer used = h[static_cast<size_t>(k)], first = k;
  while (first > 0 && used + h[static_cast<size_t>(first - 1)] <= room) used += h[static_cast<size_t>(--first)];
  if (first > FTop) ScrollBy(first - FTop);
}

void TMenuWindow::SetSelected(TMenuItem* Item) {
  if (FSelected == Item) return;
  FSelected = Item;
  Invalidate();
}

void TMenuWindow::Paint() {
  TCanvas* C = Canvas();
  TRect all = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(all);
  // A raised frame around the whole menu.
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(clBtnHighlight);
  C->MoveTo(0, all.Bottom - 1);
  C->LineTo(0, 0);
  C->LineTo(all.Right - 1, 0);
  C->Pen()->SetColor(clBtnShadow);
  C->LineTo(all.Right - 1, all.Bottom - 1);
  // LineTo leaves out its end point, so the line runs to -1 to include the pixel at 0.
  C->LineTo(-1, all.Bottom - 1);
  if (FScrolling) {
    // A triangle in each strip, greyed where the slice has reached that end.
    for (bool down : {false, true}) {
      const TRect a = ScrollArrowRect(down);
      const bool more = down ? FTop < maxTop() : FTop > 0;
      C->Pen()->SetColor(more ? clMenuText : clBtnShadow);
      const Integer cx = (a.Left + a.Right) / 2, cy = (a.Top + a.Bottom) / 2;
      for (Integer k = 0; k < 4; ++k) {
        // Four rows of 1, 3, 5 and 7 pixels. For the lower arrow the tip is at cy + 1 and the rows
        // widen upwards; for the upper one it is at cy - 2 and they widen downwards.
        const Integer y = down ? cy + 1 - k : cy - 2 + k;
        C->MoveTo(cx - k, y);
        C->LineTo(cx + k + 1, y);
      }
    }
  }
  Integer keyX = 0;
  {
    Integer textW = 0;
    // Goes over all visible items, not just the slice, so the shortcut column matches the width
    // from Measure and does not shift while scrolling.
    for (TMenuItem* i : Shown()) {
      prepareFont(C, i);
      if (!i->IsLine()) textW = std::max(textW, C->TextWidth(StripHotkey(i->Caption())));
    }
    keyX = 2 + kCheckWidth + textW + 16;
  }
  for (const TSlot& slot : layout()) {
    TMenuItem* i = slot.Item;
    const TRect r = slot.R;
    if (i->IsLine()) {
      const Integer y = (r.Top + r.Bottom) / 2 - 1;
      C->Pen()->SetColor(clBtnShadow);
      C->MoveTo(r.Left + 1, y);
      C->LineTo(r.Right - 1, y);
      C->Pen()->SetColor(clBtnHighlight);
      C->MoveTo(r.Left + 1, y + 1);
      C->LineTo(r.Right - 1, y + 1);
      continue;
    }
    const bool sel = i == FSelected;
    if (sel) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(clHighlight);
      C->FillRect(r);
    }
    const TColor ink = sel ? clHighlightText : (i->Enabled() ? clMenuText : clBtnShadow);
    const Integer cy = (r.Top + r.Bottom) / 2;
    TBitmap* bmp = i->Bitmap();
    // A picture takes the place of the check mark, so a checked item with a bitmap shows the
    // bitmap alone. The colour of its lower left pixel is drawn as transparent.
    if (!bmp->Empty()) {
      const Integer bx = r.Left + (kCheckWidth - bmp->Width()) / 2, by = cy - bmp->Height() / 2;
      C->TransparentBitmap(TRect{bx, by, bx + bmp->Width(), by + bmp->Height()}, *bmp,
                           TRect{0, 0, bmp->Width(), bmp->Height()}, bmp->Canvas()->Pixels(0, bmp->Height() - 1));
    } else if (i->Checked()) {
      C->Pen()->SetColor(ink);
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(ink);
      const Integer cx = r.Left + kCheckWidth / 2;
      if (i->RadioItem()) {
        C->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
      } else {
        // A tick: two strokes, two pixels thick.
        for (Integer d = 0; d < 2; ++d) {
          C->MoveTo(cx - 4, cy - 1 + d);
          C->LineTo(cx - 2, cy + 1 + d);
          C->LineTo(cx + 3, cy - 4 + d);
        }
      }
    }
    prepareFont(C, i);
    TRect tr{r.Left + kCheckWidth, r.Top, r.Right - kArrowWidth, r.Bottom};
    drawCaption(C, i, tr, DT_LEFT, sel);
    if (i->ShortCut() != scNone) {
      TRect kr{keyX, r.Top, r.Right - kArrowWidth, r.Bottom};
      C->Font()->SetColor(ink);
      DrawText(C->Handle(), ShortCutToText(i->ShortCut()), -1, kr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (i->Count() > 0) {
      // The sub-menu arrow: a small triangle pointing right.
      C->Pen()->SetColor(ink);
      const Integer ax = r.Right - kArrowWidth / 2 - 2;
      for (Integer k = 0; k < 4; ++k) {
        // Vertical strokes of 7, 5, 3 and 1 pixels, centred on the row and ending in the tip on
        // the right.
        C->MoveTo(ax + k, cy - 3 + k);
        C->LineTo(ax + k, cy + 4 - k);
      }
    }
  }
}

void TMenuWindow::WndProc(TMessage& Message) {
  // The range ends before WM_MOUSEWHEEL, so the wheel still goes through the form's normal
  // handling to WMMouseWheel while other mouse messages go to the session.
  const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
  if (mouse && gSession) {
    gSession->Mouse(this, Message.Msg, Message.Pos());
    return;
  }
  TForm::WndProc(Message);
}

}  // namespace vcl
