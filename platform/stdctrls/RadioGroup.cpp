/*
 * Draws and drives radio buttons, a captioned frame, and a group that builds its buttons from a
 * string list. A click, a caption accelerator or an arrow key ends in the button's Click, which
 * checks it through SetChecked and clears its siblings. A button made by the radio group then
 * reports to buttonClicked, which moves FItemIndex and calls the group's own Click. In the other
 * direction, changes to the items or to ItemIndex go through updateButtons, which copies the
 * group's state to the buttons. FItems, FButtons and FItemIndex must stay in step, and during
 * loading that work is put off until Loaded.
 */
#include "platform/stdctrls/RadioGroup.h"

#include <algorithm>

#include "platform/stdctrls/StdCtrls.h"
#include "platform/winapi/Windows.h"

namespace vcl {

namespace {

// The classic 12 x 12 radio circle: s shadow and d dark shadow on the upper left, h highlight and
// l light on the lower right, w the window colour inside.
const char* const kCircle[12] = {
    "....ssss....", "..ssddddss..", ".sddwwwwddh.", ".sdwwwwwwlh.", "sdwwwwwwwwlh", "sdwwwwwwwwlh",
    "sdwwwwwwwwlh", "sdwwwwwwwwlh", ".sdwwwwwwlh.", ".hllwwwwllh.", "..hhllllhh..", "....hhhh....",
};
// The dot is 4 x 4, so drawCircle offsets it by (12 - 4) / 2 = 4 to centre it in the circle.
const char* const kDot[4] = {".XX.", "XXXX", "XXXX", ".XX."};

void drawCircle(TCanvas* C, Integer X, Integer Y, bool Checked, bool Enabled) {
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 12; ++x) {
      TColor col;
      switch (kCircle[y][x]) {
        case 's': col = clBtnShadow; break;
        case 'd': col = cl3DDkShadow; break;
        case 'h': col = clBtnHighlight; break;
        case 'l': col = cl3DLight; break;
        case 'w': col = Enabled ? clWindow : clBtnFace; break;
        // Continues the x loop, so a '.' leaves the background pixel alone and col is always set
        // when SetPixels is reached.
        default: continue;
      }
      C->SetPixels(X + x, Y + y, col);
    }
  if (!Checked) return;
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x)
      if (kDot[y][x] == 'X') C->SetPixels(X + 4 + x, Y + 4 + y, Enabled ? clWindowText : clBtnShadow);
}

}  // namespace

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Only the checked button of a group is a tab stop; Tab enters the group there.
  SetTabStop(false);
  FWidth = 113;
  FHeight = 17;
}

std::vector<TRadioButton*> TRadioButton::group() const {
  std::vector<TRadioButton*> r;
  TWinControl* p = Parent();
  // Without a parent there are no siblings, so the button is a group of its own. The const_cast is
  // needed because the list holds non-const pointers.
  if (!p) return {const_cast<TRadioButton*>(this)};
  for (Integer i = 0; i < p->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TRadioButton*>(p->Controls(i))) r.push_back(b);
  // The sort is stable so that buttons with equal tab orders keep their order among the parent's
  // controls.
  std::stable_sort(r.begin(), r.end(), [](TRadioButton* a, TRadioButton* b) { return a->TabOrder() < b->TabOrder(); });
  return r;
}

void TRadioButton::SetChecked(bool Value) {
  // Besides saving a repaint, this ends the recursion below: clearing a sibling calls its
  // SetChecked(false), which never reaches the loop over the group.
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  Invalidate();
  if (Value) {
    // The siblings are cleared before the click is fired, so a handler already sees the new state.
    // The click names TWinControl because the virtual Click would only come back here and find the
    // button checked.
    for (TRadioButton* b : group())
      if (b != this) b->SetChecked(false);
    // A file's Checked is the state it was saved in, not a click.
    if (!ComponentState().Contains(csLoading)) TWinControl::Click();
  }
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// A click checks the button; a checked button stays checked.
void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::WMPaint(TMessage& Message) {
  if (TCanvas* c = PaintCanvas()) {
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // Centres the 12 pixel circle: at the default height of 17 it starts at 2. With the caption on
    // the left, the circle ends at the right edge, at 113 - 12 = 101 for the default width.
    const Integer top = (r.Height() - 12) / 2;
    const Integer bx = FAlignment == taRightJustify ? 0 : r.Width() - 12;
    drawCircle(c, bx, top, FChecked, Enabled());
    DrawCheckCaption(c, this, r, FAlignment);
  }
  TWinControl::WMPaint(Message);
}

void TRadioButton::WMLButtonDown(TMessage& Message) {
  // SetFocus can run handlers that destroy this button, so the reference is tested before the
  // inherited handling touches it.
  TControlRef self(this);
  if (CanFocus() && !Focused()) SetFocus();
  if (self) TWinControl::WMLButtonDown(Message);
}

// Asking for the arrow keys keeps dialog navigation from taking them, so they reach
// DefaultHandler.
void TRadioButton::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_BUTTON | DLGC_WANTARROWS; }

void TRadioButton::WMSetFocus(TMessage& Message) {
  TWinControl::WMSetFocus(Message);
  Invalidate();
}

void TRadioButton::WMKillFocus(TMessage& Message) {
  TWinControl::WMKillFocus(Message);
  Invalidate();
}

void TRadioButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    TControlRef self(this);
    SetFocus();
    // The check follows only if the focus really arrived, since a focus handler may have sent it
    // elsewhere or destroyed the button. The key counts as handled either way.
    if (self && Focused()) Click();
    Message.Result = 1;
    return;
  }
  TWinControl::CMDialogChar(Message);
}

void TRadioButton::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  Invalidate();
}

void TRadioButton::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  Invalidate();
}

void TRadioButton::DefaultHandler(TMessage& Message) {
  // Space acts on release, while the arrows below act on the press and so repeat while held down.
  if (Message.Msg == WM_KEYUP && Message.CharCode() == VK_SPACE) {
    Click();
    return;
  }
  if (Message.Msg == WM_KEYDOWN) {
    const Word k = Message.CharCode();
    if (k == VK_LEFT || k == VK_RIGHT || k == VK_UP || k == VK_DOWN) {
      // The next button of the group that can take the focus, round the end: it gets the focus
      // and the check.
      const bool forward = k == VK_RIGHT || k == VK_DOWN;
      std::vector<TRadioButton*> g = group();
      const auto n = static_cast<Integer>(g.size());
      Integer at = static_cast<Integer>(std::find(g.begin(), g.end(), this) - g.begin());
      // Steps 1 to n - 1 visit every other button once and never this one. Going back adds n -
      // step to keep the sum from turning negative: with 4 buttons and at = 0, Left tries (0 + 3)
      // % 4 = 3 first. If no other button can take the focus, the key is still used up.
      for (Integer step = 1; step < n; ++step) {
        TRadioButton* b = g[static_cast<size_t>((at + (forward ? step : n - step)) % n)];
        if (!b->CanFocus()) continue;
        TControlRef next(b);
        b->SetFocus();
        // Click is virtual, so a button of a radio group also reports the move to its group.
        if (next && b->Focused()) b->Click();
        break;
      }
      return;
    }
  }
  TWinControl::DefaultHandler(Message);
}

// ---- TCustomGroupBox ----

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 105;
}

// Measures "0" rather than the caption, so the height depends on the font alone and an empty
// caption takes the same room.
Integer TCustomGroupBox::captionHeight() {
  Canvas()->SetFont(Font());
  return Canvas()->TextHeight("0");
}

void TCustomGroupBox::AlignControls(TControl* AControl, TRect& Rect) {
  // Aligned controls stay inside the frame and below the caption.
  const Integer h = captionHeight();
  // The parameter hides the function of the same name, hence vcl::Rect. With a caption height of
  // 13, an area of 185 x 105 becomes 2, 13, 183, 103.
  Rect = vcl::Rect(Rect.Left + 2, Rect.Top + h, Rect.Right - 2, Rect.Bottom - 2);
  // A box smaller than its frame gives an empty area instead of one with its edges crossed.
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
  TCustomControl::AlignControls(AControl, Rect);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->SetFont(Font());
  const Integer h = c->TextHeight("0");
  // The etched frame: a shadow line with a highlight line one pixel down and right.
  const Integer top = h / 2;
  // With a clear brush Rectangle draws only the outline, so the second one does not paint over the
  // first. The shadow comes last and wins where the two lines cross.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBtnHighlight);
  c->Rectangle(r.Left + 1, top + 1, r.Right, r.Bottom);
  c->Pen()->SetColor(clBtnShadow);
  c->Rectangle(r.Left, top, r.Right - 1, r.Bottom - 1);
  const AnsiString caption = Caption();
  if (caption.empty()) return;
  TRect calc{0, 0, 0, 0};
  // DT_CALCRECT only measures; nothing is drawn until the frame line behind the caption has been
  // wiped.
  DrawText(c, caption, -1, calc, DT_SINGLELINE | DT_CALCRECT);
  // The two extra pixels leave one free on each side of the text, which starts at 9 after the
  // shift below. A long caption is cut 8 pixels short of the right edge.
  TRect text = Rect(8, 0, std::min<Integer>(8 + calc.Width() + 2, r.Right - 8), h);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(text);
  c->Brush()->SetStyle(bsClear);
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  text.Left += 1;
  DrawText(c, caption, -1, text, DT_SINGLELINE);
}

void TCustomGroupBox::CMDialogChar(TMessage& Message) {
  // The caption's accelerator goes to the first control inside.
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    // Takes the first control in tab order that is a tab stop and can be focused. If there is
    // none, the key goes on to the inherited handling.
    for (TWinControl* w : list)
      if (w != this && w->CanFocus() && w->TabStop()) {
        w->SetFocus();
        Message.Result = 1;
        return;
      }
  }
  TCustomControl::CMDialogChar(Message);
}

void TCustomGroupBox::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomGroupBox::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // The caption height sets the top of the area AlignControls hands out, so a new font means
  // laying the aligned controls out again.
  Realign();
  Invalidate();
}

void TCustomGroupBox::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

// ---- TCustomRadioGroup ----

// The radio group's own buttons: a click reports to the group.
class TGroupButton : public TRadioButton {
  VCL_CLASS(TGroupButton, TRadioButton)
 public:
  // The group is the button's owner as well as the receiver of its reports.
  TGroupButton(TCustomRadioGroup* Group) : TRadioButton(Group), FGroup(Group) {}

 protected:
  void Click() override {
    TRadioButton::Click();
    // Handlers run by the inherited click may have moved the check, so only a button that is still
    // checked reports.
    if (Checked()) FGroup->buttonClicked(this);
  }

 private:
  TCustomRadioGroup* FGroup;
};

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  // Its buttons are made from Items; nothing is dropped into it.
  FControlStyle >> csAcceptsControls;
  // The callback holds a plain pointer to the group, so the destructor unhooks it before FItems is
  // destroyed.
  FItems->OnChange = [this](TObject*) { itemsChanged(); };
}

TCustomRadioGroup::~TCustomRadioGroup() { FItems->OnChange = nullptr; }

void TCustomRadioGroup::itemsChanged() {
  if (ComponentState().Contains(csLoading)) return;
  // Keep the buttons that are there, make or drop the rest.
  const size_t n = static_cast<size_t>(FItems->Count());
  // Buttons are dropped from the end, so those that stay keep their index. Going from 5 strings to
  // 3 removes buttons 4 and 3, and an ItemIndex of 4 becomes 2; an empty list gives -1.
  while (FButtons.size() > n) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (FButtons.size() < n) {
    auto* b = new TGroupButton(this);
    b->SetParent(this);
    FButtons.push_back(b);
  }
  if (FItemIndex >= static_cast<Integer>(n)) FItemIndex = static_cast<Integer>(n) - 1;
  updateButtons();
  arrange();
}

void TCustomRadioGroup::updateButtons() {
  // While this is set buttonClicked ignores reports, so copying the state to the buttons cannot
  // change FItemIndex.
  FUpdating = true;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    TRadioButton* b = FButtons[i];
    b->SetCaption(FItems->Strings(static_cast<Integer>(i)));
    b->SetChecked(static_cast<Integer>(i) == FItemIndex);
    b->SetEnabled(Enabled());
  }
  // With nothing checked the first button is where Tab enters.
  if (FItemIndex < 0 && !FButtons.empty()) FButtons.front()->SetTabStop(true);
  FUpdating = false;
}

void TCustomRadioGroup::arrange() {
  if (FButtons.empty()) return;
  const Integer n = static_cast<Integer>(FButtons.size());
  // Rounds up and fills column by column: 5 buttons in 2 columns give (5 + 1) / 2 = 3 in the first
  // and 2 in the second. SetColumns keeps FColumns at 1 or more and the list is not empty here, so
  // neither division is by zero.
  const Integer perColumn = (n + FColumns - 1) / FColumns;
  const Integer buttonWidth = std::max(0, (Width() - 10) / FColumns);
  const Integer th = captionHeight();
  const Integer room = std::max(0, Height() - th - 5);
  const Integer buttonHeight = room / perColumn;
  // The pixels left over by the division are split, half of them going above the first row. With
  // room 89 and 3 rows each button is 29 high and the rows start 1 pixel lower.
  const Integer top = th + 1 + (room % perColumn) / 2;
  for (Integer i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + top,
                                                buttonWidth, buttonHeight);
}

void TCustomRadioGroup::SetItemIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // With no buttons both bounds are -1, so the only possible result is no item.
  Value = std::clamp<Integer>(Value, -1, static_cast<Integer>(FButtons.size()) - 1);
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  updateButtons();
}

void TCustomRadioGroup::SetColumns(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 16);
  if (Value == FColumns) return;
  FColumns = Value;
  arrange();
  Invalidate();
}

void TCustomRadioGroup::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomGroupBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  arrange();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // ItemIndex was read before the items were: clamp it now that they are in.
  const Integer wanted = FItemIndex;
  // Cleared first so that itemsChanged builds the buttons with none checked; the wanted index is
  // applied once their number is known. An index of 7 with 3 items ends as 2. itemsChanged returns
  // at once under csLoading, so the inherited Loaded must have run before.
  FItemIndex = -1;
  itemsChanged();
  FItemIndex = std::clamp<Integer>(wanted, -1, static_cast<Integer>(FButtons.size()) - 1);
  updateButtons();
}

void TCustomRadioGroup::buttonClicked(TRadioButton* Button) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  if (it == FButtons.end()) return;
  const Integer i = static_cast<Integer>(it - FButtons.begin());
  // Clicking the current item again is not a change, so the group's Click does not run.
  if (i == FItemIndex) return;
  FItemIndex = i;
  updateButtons();
  TControlRef self(this);
  // Runs after FItemIndex and the buttons agree, so a handler reads the new item.
  Click();
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message) {
  TCustomGroupBox::CMFontChanged(Message);
  // Button positions depend on the caption height, which follows the font.
  arrange();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message) {
  TCustomGroupBox::CMEnabledChanged(Message);
  for (TRadioButton* b : FButtons) b->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMDialogChar(TMessage& Message) {
  // The caption's accelerator enters the group at its checked button.
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus() && !FButtons.empty()) {
    // With no item chosen the first button stands in. Only the focus moves here; the check stays
    // as it was.
    TRadioButton* b = FItemIndex >= 0 ? FButtons[static_cast<size_t>(FItemIndex)] : FButtons.front();
    if (b->CanFocus()) b->SetFocus();
    Message.Result = 1;
    return;
  }
  TCustomGroupBox::CMDialogChar(Message);
}

// ---- form files ----

namespace {
// Builds the Caption entry shared by the three tables below.
TPropInfo captionProp() { return Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())); }
}  // namespace

const TPropertyTable* TRadioButton::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, Default(taRightJustify)),
      captionProp(),
      Prop("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, Default(false)),
  };
  return &t;
}

const TPropertyTable* TGroupBox::OwnPublishedProperties() {
  static const TPropertyTable t{captionProp()};
  return &t;
}

const TPropertyTable* TRadioGroup::OwnPublishedProperties() {
  // Items after ItemIndex, as the classic designer writes them; Loaded puts the two together.
  static const TPropertyTable t{
      captionProp(),
      Prop("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns, Default(Integer(1))),
      Prop("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex, Default(Integer(-1))),
      Prop("Items", [](TCustomRadioGroup* G) { return G->Items(); }, nullptr),
  };
  return &t;
}

}  // namespace vcl
