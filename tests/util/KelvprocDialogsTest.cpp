// The built input dialog, answered through the headless host as a user would: typing and the
// Enter or Escape key, or the buttons.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/StdCtrls.h"
#include "util/Kelvproc.h"

using namespace vcl;

namespace {

// Returns the first direct child that is a T or derived from it, in control order, or null.
// Controls nested in other controls are not searched.
template <typename T>
T* find(TCustomForm& F) {
  for (Integer i = 0; i < F.ControlCount(); ++i)
    if (auto* c = dynamic_cast<T*>(F.Controls(i))) return c;
  return nullptr;
}

TEST(KelvprocDialogs, InputQueryLaysOutTheDialogAndReturnsTheTypedTextOnOk) {
  THeadlessHost& host = InstallHeadlessHost();
  // Counted before the dialog exists, so that the comparison at the end shows a form left behind.
  size_t forms = static_cast<size_t>(Screen->FormCount());
  // The step is queued here but runs while kvInputQuery shows its dialog further down. It uses the
  // test's locals by reference, so they must outlive that call. A failed ASSERT leaves this
  // lambda, not the test.
  host.QueueModal([&](TCustomForm& f) {
    EXPECT_EQ(f.Caption(), "Name");
    EXPECT_EQ(f.BorderStyle(), bsDialog);
    EXPECT_EQ(f.Width(), 280);
    EXPECT_EQ(f.Height(), 120);
    EXPECT_EQ(f.Left(), (Screen->Width() - 280) / 2);
    auto* label = find<TLabel>(f);
    auto* edit = find<TEdit>(f);
    ASSERT_TRUE(label && edit);
    EXPECT_EQ(label->BoundsRect().Left, 10);
    EXPECT_EQ(label->Caption(), "Your &name:");
    EXPECT_EQ(edit->Top(), 10 + label->Height() + 5);
    EXPECT_EQ(edit->Width(), f.ClientWidth() - 20);
    EXPECT_EQ(edit->MaxLength(), 255);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelText(), "old");  // all selected: typing replaces it
    std::vector<TButton*> buttons;
    for (Integer i = 0; i < f.ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(f.Controls(i))) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Caption(), "OK");
    // The two buttons are centred as a pair: 77 wide with a gap of 10 makes 164, so the left one
    // starts 82 before the middle and the right one 87 after the left.
    EXPECT_EQ(buttons[0]->BoundsRect(), Bounds(f.ClientWidth() / 2 - 82, edit->Top() + edit->Height() + 10, 77, 27));
    EXPECT_EQ(buttons[1]->Caption(), "Cancel");
    EXPECT_EQ(buttons[1]->Left(), buttons[0]->Left() + 87);
    host.TypeText("new");
    host.PressKey(VK_RETURN);  // the default button
  });
  // The variable supplies the starting text and receives the result, which is why the dialog shows
  // it selected.
  AnsiString v = "old";
  EXPECT_TRUE(Kelvproc::kvInputQuery("Name", "Your &name:", v));
  EXPECT_EQ(v, "new");
  EXPECT_EQ(static_cast<size_t>(Screen->FormCount()), forms);  // the dialog is gone
}

TEST(KelvprocDialogs, CancelledInputKeepsTheValueAndInputBoxGivesTheDefault) {
  THeadlessHost& host = InstallHeadlessHost();
  host.QueueModal([&](TCustomForm&) {
    host.TypeText("typed");
    host.PressKey(VK_ESCAPE);
  });
  AnsiString v = "kept";
  // Text was typed before Escape, so the unchanged value shows that the result is copied on OK and
  // not while typing.
  EXPECT_FALSE(Kelvproc::kvInputQuery("C", "P", v));
  EXPECT_EQ(v, "kept");
  // Clicking Cancel does the same; kvInputBox then answers with the default.
  host.QueueModal([&](TCustomForm& f) {
    host.TypeText("x");
    for (Integer i = 0; i < f.ControlCount(); ++i)
      if (f.Controls(i)->Caption() == "Cancel") host.Click(f.Controls(i));
  });
  // The default comes back on Cancel, so a caller of kvInputBox cannot tell a cancelled dialog
  // from one accepted unchanged. kvInputQuery makes that difference through its bool.
  EXPECT_EQ(Kelvproc::kvInputBox("C", "P", "dflt"), "dflt");
  host.QueueModal([&](TCustomForm&) {
    host.TypeText("abc");
    host.PressKey(VK_RETURN);
  });
  EXPECT_EQ(Kelvproc::kvInputBox("C", "P", "dflt"), "abc");
  // No scripted answer: the test fails loudly instead of hanging.
  EXPECT_THROW(Kelvproc::kvInputBox("C", "P", "d"), EModalStall);
}

TEST(KelvprocDialogs, MessageBoxesOfTextIntegerAndNumberAreInformationBoxesWithOneOk) {
  THeadlessHost& host = InstallHeadlessHost();
  // Message boxes now appear as real forms that the queued steps can inspect. The call returns the
  // service in use before, which must be kept for restoring.
  TDialogService* before = InstallFormDialogs();
  struct Case {
    std::function<void()> Show;
    AnsiString Text;
  };
  const Case cases[] = {
      {[] { Kelvproc::Msg("Saved."); }, "Saved."},
      {[] { Kelvproc::MsgI(-42); }, "-42"},
      {[] { Kelvproc::MsgF(2.5); }, "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    AnsiString caption, text;
    std::vector<AnsiString> buttons;
    // The step copies what it sees into outer variables, because the form should not be used once
    // Show has returned. If no box appeared they would stay empty and the comparisons below would
    // fail.
    host.QueueModal([&](TCustomForm& f) {
      caption = f.Caption();
      if (auto* m = dynamic_cast<TControl*>(f.FindComponent("Message"))) text = m->Caption();
      for (Integer i = 0; i < f.ControlCount(); ++i)
        if (dynamic_cast<TButton*>(f.Controls(i))) buttons.push_back(f.Controls(i)->Caption());
      EXPECT_NE(f.FindComponent("Image"), nullptr);  // the information icon
      host.PressKey(VK_RETURN);
    });
    c.Show();
    EXPECT_EQ(host.PendingSteps(), 0u);  // the box was shown and answered
    EXPECT_EQ(caption, "Information");
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(buttons, std::vector<AnsiString>{"OK"});
  }
  // A box nobody answers fails instead of waiting.
  EXPECT_THROW(Kelvproc::Msg("x"), EModalStall);
  // The service is shared by the process, so later tests would otherwise get form dialogs too.
  SetDialogService(before);
}

}  // namespace
