// The standard controls driven through the headless host: editing, buttons and dialog keys,
// accelerators, check boxes and the 3-D painting.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

// Drives edits, buttons, labels, a check box and painted panels by keys and mouse through the
// headless host. The fixture makes a form with one edit whose changes are counted; each test adds
// the controls it needs with the form as owner, so deleting the form frees what is left. The form
// has to be shown, plainly or modally, before keys are sent, since they go to the focused control.
// Results are read from the controls, the clipboard or the pixels of a screenshot.
class StdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 308, 227);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, edit->Height());
    edit->OnChange = [this](TObject*) { ++changes; };
  }
  void TearDown() override { delete form; }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  int changes = 0;
};

TEST_F(StdCtrlsTest, EditTypingSelectionAndLimits) {
  form->Show();
  ASSERT_TRUE(edit->Focused());
  // One action and the state expected after it. selStart is the lower end of the selection,
  // wherever the caret is: Shift+Home from 3 gives start 0 and length 3.
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    int selStart, selLength;
  } steps[] = {
      {"type", [&] { host->TypeText("hello"); }, "hello", 5, 0},
      {"left twice", [&] { host->PressKey(VK_LEFT); host->PressKey(VK_LEFT); }, "hello", 3, 0},
      {"shift+home selects back", [&] { host->PressKey(VK_HOME, {ssShift}); }, "hello", 0, 3},
      {"typing replaces selection", [&] { host->TypeText("J"); }, "Jlo", 1, 0},
      {"backspace", [&] { host->PressKey(VK_BACK); }, "lo", 0, 0},
      {"delete", [&] { host->PressKey(VK_DELETE); }, "o", 0, 0},
      {"end and type", [&] { host->PressKey(VK_END); host->TypeText("k!"); }, "ok!", 3, 0},
      {"max length", [&] { edit->SetMaxLength(4); host->TypeText("xyz"); }, "ok!x", 4, 0},
      {"select all, copy, paste twice",
       [&] {
         // Zero lifts the limit of 4 set by the previous step; with it in force the paste would
         // not fit.
         edit->SetMaxLength(0);
         edit->SelectAll();
         host->PressKey('C', {ssCtrl});
         // End drops the selection, so the paste appends to "ok!x" instead of replacing it, giving
         // 8 characters.
         host->PressKey(VK_END);
         host->PressKey('V', {ssCtrl});
       },
       "ok!xok!x", 8, 0},
      {"cut", [&] { edit->SetSelStart(2); edit->SetSelLength(3); host->PressKey('X', {ssCtrl}); }, "okk!x", 2, 0},
      {"read only ignores typing", [&] { edit->SetReadOnly(true); host->TypeText("zz"); host->PressKey(VK_BACK); }, "okk!x", 2, 0},
      {"upper case", [&] { edit->SetReadOnly(false); edit->SetCharCase(ecUpperCase); host->TypeText("a"); }, "OKAK!X", 3, 0},
  };
  // The steps share one edit and each begins with the text, selection and settings the last one
  // left, so adding, removing or reordering a step changes what the later ones must expect.
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(edit->Text(), s.text) << s.name;
    EXPECT_EQ(edit->SelStart(), s.selStart) << s.name;
    EXPECT_EQ(edit->SelLength(), s.selLength) << s.name;
  }
  // The cut took three characters from index 2 of "ok!xok!x", leaving "okk!x". No later step
  // copies, so they are still on the clipboard.
  EXPECT_EQ(host->ClipboardText(), "!xo");
  // A lower bound only, so the test does not fix how many events each step raises.
  EXPECT_GT(changes, 8);
  EXPECT_TRUE(edit->Modified());
}

TEST_F(StdCtrlsTest, EditProgramTextFiresOnChangeAndAutoSelectsOnEntry) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetTop(60);
  edit->SetText("abc");
  EXPECT_EQ(changes, 1);
  edit->SetText("abc");  // unchanged: nothing
  EXPECT_EQ(changes, 1);
  edit->SetPasswordChar('*');
  // Showing the form focuses the edit, which selects its whole text. Ctrl+C therefore has
  // something to copy, and the clipboard check tests the password rule rather than a missing
  // selection.
  form->Show();
  EXPECT_EQ(edit->SelText(), "abc");
  host->PressKey('C', {ssCtrl});
  EXPECT_EQ(host->ClipboardText(), "");  // a password never goes to the clipboard
  host->PressKey(VK_TAB);
  EXPECT_TRUE(other->Focused());
}

TEST_F(StdCtrlsTest, DefaultAndCancelButtonsCloseAModalFormWithTheirResults) {
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetCaption("&OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetTop(100);
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetTop(140);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  struct Case {
    const char* name;
    std::function<void()> act;
    TModalResult want;
  } cases[] = {
      {"Enter in the edit", [&] { host->PressKey(VK_RETURN); }, mrOk},
      {"Escape", [&] { host->PressKey(VK_ESCAPE); }, mrCancel},
      {"Alt+O", [&] { host->PressKey('O', {ssAlt}); }, mrOk},
      {"click", [&] { host->Click(cancel); }, mrCancel},
      {"Space on the focused button", [&] { cancel->SetFocus(); host->PressKey(VK_SPACE); }, mrCancel},
      // Enter goes to the focused button, not to the default one.
      {"Enter on Cancel", [&] { cancel->SetFocus(); host->PressKey(VK_RETURN); }, mrCancel},
  };
  for (auto& c : cases) {
    // The action is queued first because ShowModal returns only once the form has closed; the
    // queued call runs while the form is modal. The same form is shown again for each case, so a
    // result must not carry over.
    host->QueueModal([&](TCustomForm&) { c.act(); });
    EXPECT_EQ(form->ShowModal(), c.want) << c.name;
  }
  // Enter in the edit and Alt+O press OK; the other four cases end at Cancel, which has no
  // counter.
  EXPECT_EQ(clicks, 2);
}

TEST_F(StdCtrlsTest, LabelAcceleratorFocusesItsControlAndCheckBoxToggles) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("&Name");
  label->SetTop(50);
  auto* edit2 = new TEdit(form);
  edit2->SetParent(form);
  edit2->SetTop(70);
  // A label cannot take the focus itself, so Alt+N hands it to this edit.
  label->SetFocusControl(edit2);
  auto* check = new TCheckBox(form);
  check->SetParent(form);
  check->SetCaption("&Check");
  check->SetTop(120);
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  EXPECT_GT(label->Width(), 0);
  host->PressKey('N', {ssAlt});
  EXPECT_TRUE(edit2->Focused());
  host->Click(check);
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(check->Focused());
  host->PressKey(VK_SPACE);
  EXPECT_FALSE(check->Checked());
  host->PressKey('C', {ssAlt});
  EXPECT_TRUE(check->Checked());
  check->SetAllowGrayed(true);
  // With the grayed state allowed, toggling a checked box leads to grayed instead of unchecked.
  check->Toggle();
  EXPECT_EQ(check->State(), cbGrayed);
  // The mouse click, Space, Alt+C and the Toggle call count one each, so a change made by code
  // raises OnClick too.
  EXPECT_EQ(clicks, 4);
  // Both go before the form that owns them. A destroyed component leaves its owner's list, so
  // TearDown does not free it twice.
  delete label;  // FocusControl references clear when either side goes
  delete edit2;
}

TEST_F(StdCtrlsTest, ClassicThreeDPainting) {
  form->SetColor(clBtnFace);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 60, 100, 40);
  auto* btn = new TButton(form);
  btn->SetParent(form);
  btn->SetBounds(150, 60, 75, 25);
  auto* box = new TPaintBox(form);
  box->SetParent(panel);
  // The position is relative to the panel at 10,60, so the box covers 30,70 to 39,79 on the form
  // and the probe at 35,75 falls inside.
  box->SetBounds(20, 10, 10, 10);
  box->OnPaint = [box](TObject*) {
    box->Canvas()->Brush()->SetColor(clRed);
    box->Canvas()->FillRect(Rect(0, 0, 10, 10));
  };
  form->Show();
  // The focus is kept on the edit so that the button is probed in its unfocused look.
  edit->SetFocus();
  auto shot = host->Screenshot(form);
  struct Probe {
    int x, y;
    // TColor holds red in its low byte, so 0x0000FF is the clRed that the paint box fills with.
    TColor want;
    const char* what;
  } probes[] = {
      {10, 60, 0xFFFFFF, "panel raised bevel: highlight top-left"},
      {109, 99, 0x808080, "panel raised bevel: shadow bottom-right"},
      {50, 90, 0xC0C0C0, "panel face"},
      {35, 75, 0x0000FF, "paint box inside the panel"},
      {150, 60, 0xFFFFFF, "button highlight"},
      {224, 84, 0x000000, "button dark shadow"},
      {223, 83, 0x808080, "button shadow"},
      {10, 10, 0x808080, "edit sunken edge: shadow outside"},
      {11, 11, 0x000000, "edit sunken edge: dark inside"},
      {20, 20, 0xFFFFFF, "edit window colour"},
  };
  for (auto& p : probes) EXPECT_EQ(shot->GetPixel(p.x, p.y), p.want) << p.what;
}

// Words, undo, the mouse and the view of a text longer than the box.
TEST_F(StdCtrlsTest, EditWordsUndoMouseAndScrolling) {
  form->Show();
  edit->SetText("alpha beta gamma");
  // 16 is the end of the text. Ctrl+Left stops at 11, the start of "gamma", and with Shift it goes
  // on to 6, selecting "beta " with the caret at its left end.
  edit->SetSelStart(16);
  host->PressKey(VK_LEFT, {ssCtrl});
  EXPECT_EQ(edit->SelStart(), 11);
  host->PressKey(VK_LEFT, {ssCtrl, ssShift});
  EXPECT_EQ(edit->SelText(), "beta ");
  host->PressKey(VK_RIGHT, {ssCtrl});  // from the caret at "beta" to the next word
  EXPECT_EQ(edit->SelStart(), 11);
  EXPECT_EQ(edit->SelLength(), 0);
  host->PressKey(VK_END);
  // One level of undo; undoing again redoes.
  changes = 0;
  host->TypeText("!");
  EXPECT_EQ(edit->Text(), "alpha beta gamma!");
  EXPECT_TRUE(edit->CanUndo());
  host->PressKey('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), "alpha beta gamma");
  host->PressKey('Z', {ssCtrl});
  EXPECT_EQ(edit->Text(), "alpha beta gamma!");
  // Typing, undoing and redoing each raise one change.
  EXPECT_EQ(changes, 3);
  edit->SetText("alpha beta gamma");
  EXPECT_FALSE(edit->CanUndo()) << "program text forgets the undo";
  // A double click selects the word under the mouse; a click puts the caret, Shift extends.
  TPoint o = edit->ClientToScreen(Point(0, 0)), f = form->ClientToScreen(Point(0, 0));
  // Mouse events and pixels are given in the form's client coordinates, so the edit's offset on
  // the form is added to its own x.
  auto formX = [&](Integer ClientX) { return o.X - f.X + ClientX; };
  const Integer y = o.Y - f.Y + 5;
  // Searching for the first x that maps to position 7, just after the "b" of "beta", finds a point
  // in the word without relying on font widths. The Shift+click there later extends from 0 to 7,
  // hence "alpha b".
  Integer betaX = 0;
  while (edit->CharAtX(betaX) < 7) ++betaX;
  host->DoubleClick(form, formX(betaX), y);
  EXPECT_EQ(edit->SelText(), "beta");
  host->Click(form, formX(1), y);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 0);
  host->Click(form, formX(betaX), y, {ssShift});
  EXPECT_EQ(edit->SelText(), "alpha b");
  // Longer than the box: the caret's end is kept in view, Home brings the start back.
  edit->SetWidth(60);
  edit->SetText("abcdefghijklmnopqrstuvwxyz0123456789");
  auto leftColumn = [&] {
    // Turns the leftmost 12 pixel columns into a string, "#" for black and "." for the rest, so
    // two views can be compared as text.
    auto shot = host->Screenshot(form);
    std::string col;
    for (Integer x = 0; x < 12; ++x)
      for (Integer yy = 2; yy < edit->ClientHeight() - 2; ++yy) col += shot->GetPixel(formX(x), o.Y - f.Y + yy) == 0 ? '#' : '.';
    return col;
  };
  // Puts the view at the start before the reference picture is taken.
  edit->SetSelStart(0);
  std::string start = leftColumn();
  EXPECT_EQ(edit->CharAtX(2), 0);
  host->PressKey(VK_END);
  // The character at the left edge tells how far the view has scrolled: 0 at the start, beyond 20
  // once End shows the tail of the 36 characters.
  EXPECT_GT(edit->CharAtX(2), 20);
  EXPECT_NE(leftColumn(), start);
  host->PressKey(VK_HOME);
  EXPECT_EQ(edit->CharAtX(2), 0);
  EXPECT_EQ(leftColumn(), start);
}

TEST_F(StdCtrlsTest, EditFormattingRectangleBoundsTheText) {
  form->Show();
  edit->SetText("abcdefghijklmnopqrstuvwxyz0123456789");
  TPoint o = edit->ClientToScreen(Point(0, 0)), f = form->ClientToScreen(Point(0, 0));
  // Columns of the edit's client area that hold text pixels.
  auto inkColumns = [&] {
    auto shot = host->Screenshot(form);
    std::vector<bool> ink(static_cast<size_t>(edit->ClientWidth()), false);
    for (Integer x = 0; x < edit->ClientWidth(); ++x)
      for (Integer y = 2; y < edit->ClientHeight() - 2; ++y)
        if (shot->GetPixel(o.X - f.X + x, o.Y - f.Y + y) == 0) ink[static_cast<size_t>(x)] = true;
    return ink;
  };
  auto lastInk = [](const std::vector<bool>& Ink) {
    // Searches from the right and gives -1 when no column holds ink.
    for (Integer x = static_cast<Integer>(Ink.size()) - 1; x >= 0; --x)
      if (Ink[static_cast<size_t>(x)]) return x;
    return Integer(-1);
  };
  edit->SetSelStart(0);
  // Without ink beyond 120 here, finding none beyond 100 later would not show that the rectangle
  // clips the text.
  ASSERT_GT(lastInk(inkColumns()), 120) << "the long text fills the whole box at first";
  TRect narrow{0, 0, 100, edit->ClientHeight()};
  // The message carries the rectangle's address in LPARAM, and EM_GETRECT fills the one it is
  // given in the same way.
  edit->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&narrow));
  TRect back{};
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, narrow);
  EXPECT_LT(lastInk(inkColumns()), 100);
  // Scrolled to its end, the text ends inside the rectangle, where a click finds the end.
  host->PressKey(VK_END);
  Integer end = lastInk(inkColumns());
  EXPECT_LT(end, 100);
  // The end of the text must lie close to the right edge of the rectangle; the bound also rules
  // out the -1 of an empty picture.
  EXPECT_GT(end, 90);
  // 36 is the length of the text, 26 letters and 10 digits, so the click position is the one after
  // the last character.
  EXPECT_EQ(edit->CharAtX(98), 36);
  // A null rectangle restores the full client area, and the text reaches past 120 again.
  edit->Perform(EM_SETRECT, 0, 0);
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back, edit->ClientRect());
  host->PressKey(VK_HOME);
  EXPECT_GT(lastInk(inkColumns()), 120);
}

}  // namespace
