// Message boxes as real forms, answered through the headless host's input: the default and cancel
// buttons, the layout of text, icon and buttons, and that each box is gone once answered.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"

using namespace vcl;

namespace {

// Message boxes are run as real modal forms: a test queues a step on the headless host, calls the
// dialog function, and the step inspects the open box and answers it by key or click. The step
// must be queued first, because the call does not return until the box is answered. SetUp swaps in
// the form-based dialog service and counts the screen's forms. TearDown puts the earlier service
// back and checks that the count is unchanged, so a box that outlives its answer fails whichever
// test opened it.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    previous = InstallFormDialogs();
    formsBefore = Screen->FormCount();
  }
  void TearDown() override {
    SetDialogService(previous);
    EXPECT_EQ(Screen->FormCount(), formsBefore) << "a dialog form was left behind";
  }
  THeadlessHost* host = nullptr;
  TDialogService* previous = nullptr;
  Integer formsBefore = 0;
};

// The result is null when the form has no component of that name or when it is not a control.
// Tests use that to show that a button or icon is absent.
TControl* child(TCustomForm& F, const char* Name) { return dynamic_cast<TControl*>(F.FindComponent(Name)); }

TEST_F(DialogsTest, EnterAndEscapeChooseTheDefaultAndCancelButtons) {
  // Escape takes Cancel if there is one, otherwise No, and a lone OK answers it too. Enter takes
  // the first button listed in each of these rows.
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    Word key;
    TModalResult expected;
    const char* caption;
  } cases[] = {
      {mtConfirmation, {mbYes, mbNo}, VK_RETURN, mrYes, "Confirm"},
      {mtConfirmation, {mbYes, mbNo}, VK_ESCAPE, mrNo, "Confirm"},
      {mtConfirmation, {mbYes, mbNo, mbCancel}, VK_ESCAPE, mrCancel, "Confirm"},
      {mtWarning, {mbOK, mbCancel}, VK_RETURN, mrOk, "Warning"},
      {mtError, {mbAbort, mbRetry, mbIgnore}, VK_RETURN, mrAbort, "Error"},
      {mtInformation, {mbOK}, VK_ESCAPE, mrOk, "Information"},
      {mtWarning, {mbYes, mbAll, mbNo}, VK_RETURN, mrYes, "Warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " key " + std::to_string(c.key));
    AnsiString seenCaption;
    // The step fills this in while the box is open; the form is gone by the time MessageDlg
    // returns.
    host->QueueModal([&](TCustomForm& f) {
      seenCaption = f.Caption();
      host->PressKey(c.key);
    });
    EXPECT_EQ(MessageDlg("Proceed?", c.type, c.buttons, 0), c.expected);
    EXPECT_EQ(seenCaption, c.caption);
  }
  // A step still waiting here would mean that some box never opened.
  EXPECT_EQ(host->PendingSteps(), 0u);
}

TEST_F(DialogsTest, LayoutOfTextIconAndButtons) {
  AnsiString longText;
  // Forty words make a text far too long for one line at half the screen's width.
  for (int i = 0; i < 40; ++i) longText += "word" + IntToStr(i) + " ";
  bool inspected = false;
  host->QueueModal([&](TCustomForm& f) {
    // Without this flag the test could pass although the step with all its checks never ran.
    inspected = true;
    EXPECT_EQ(f.FormBorderStyle(), bsDialog);
    auto* msg = dynamic_cast<TLabel*>(child(f, "Message"));
    auto* image = dynamic_cast<TImage*>(child(f, "Image"));
    // ASSERT leaves only the lambda, not the test, and the box then stays unanswered.
    ASSERT_TRUE(msg && image);
    EXPECT_EQ(msg->Caption(), longText);
    // Wrapped: several lines, no wider than half the screen, right of the icon.
    EXPECT_GE(msg->Height(), 3 * msg->Canvas()->TextHeight("W"));
    EXPECT_LE(msg->Width(), Screen->Width() / 2);
    EXPECT_GE(msg->Left(), image->Left() + image->Width());
    EXPECT_EQ(image->Width(), 32);
    // Buttons in the standard order with the standard captions, centred below the text, the
    // default one focused.
    const char* names[] = {"Yes", "No", "Cancel", "Help"};
    const char* captions[] = {"&Yes", "&No", "Cancel", "&Help"};
    TButton* prev = nullptr;
    for (int i = 0; i < 4; ++i) {
      auto* b = dynamic_cast<TButton*>(child(f, names[i]));
      ASSERT_NE(b, nullptr) << names[i];
      EXPECT_EQ(b->Caption(), captions[i]);
      EXPECT_GE(b->Top(), msg->Top() + msg->Height());
      EXPECT_LE(b->Top() + b->Height(), f.ClientHeight());
      if (prev) {
        EXPECT_EQ(b->Top(), prev->Top());
        EXPECT_GT(b->Left(), prev->Left() + prev->Width());
      }
      // After the loop prev is the Help button, the rightmost one, from which the right gap is
      // measured.
      prev = b;
    }
    auto* first = dynamic_cast<TButton*>(child(f, "Yes"));
    Integer leftGap = first->Left(), rightGap = f.ClientWidth() - (prev->Left() + prev->Width());
    // An odd number of spare pixels cannot be split evenly, so the gaps may differ by one.
    EXPECT_LE(std::abs(leftGap - rightGap), 1);
    EXPECT_TRUE(first->Default());
    EXPECT_TRUE(first->Focused());
    EXPECT_TRUE(dynamic_cast<TButton*>(child(f, "Cancel"))->Cancel());
    EXPECT_EQ(child(f, "OK"), nullptr);
    // The confirmation icon is a white balloon; the help button leaves the box open.
    auto shot = host->Screenshot(&f);
    EXPECT_EQ(shot->GetPixel(image->Left() + 5, image->Top() + 16), clWhite);
    host->Click(child(f, "Help"));
    // Help leaves the result at mrNone, so the box is still open and the click on No decides what
    // MessageDlg returns.
    EXPECT_EQ(f.ModalResult(), mrNone);
    host->Click(child(f, "No"));
  });
  EXPECT_EQ(MessageDlg(longText, mtConfirmation, {mbYes, mbNo, mbCancel, mbHelp}, 0), mrNo);
  EXPECT_TRUE(inspected);
}

TEST_F(DialogsTest, IconsOfTheKindsAndPlainMessages) {
  struct Case {
    TMsgDlgType type;
    TPoint probe;
    TColor color;
  } cases[] = {
      {mtWarning, Point(8, 26), clYellow},
      {mtError, Point(6, 16), clRed},
      {mtInformation, Point(6, 16), clWhite},
      {mtConfirmation, Point(6, 16), clWhite},
  };
  for (const Case& c : cases) {
    auto icon = MessageDialogIcon(c.type);
    ASSERT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->GetPixel(c.probe.X, c.probe.Y), c.color) << c.type;
    // The corner lies outside the symbol and must have the dialog's face colour.
    EXPECT_EQ(icon->GetPixel(0, 0), ColorToRGB(clBtnFace)) << c.type;
    // Something of the glyph is drawn in the middle.
    bool ink = false;
    // The probe colour fills the symbol, so one pixel of another colour in this 8 by 16 area
    // proves a mark on it.
    for (Integer x = 12; x < 20; ++x)
      for (Integer y = 8; y < 24; ++y) ink = ink || icon->GetPixel(x, y) != c.color;
    EXPECT_TRUE(ink) << c.type;
  }
  EXPECT_TRUE(MessageDialogIcon(mtCustom)->Empty());

  // ShowMessage: the application title, no icon, one OK button.
  bool inspected = false;
  host->QueueModal([&](TCustomForm& f) {
    inspected = true;
    EXPECT_EQ(f.Caption(), ApplicationTitle());
    EXPECT_EQ(child(f, "Image"), nullptr);
    auto* ok = dynamic_cast<TButton*>(child(f, "OK"));
    ASSERT_NE(ok, nullptr);
    // The ampersand must stay in the caption as given.
    EXPECT_EQ(dynamic_cast<TLabel*>(child(f, "Message"))->Caption(), "A & B");
    host->Click(ok);
  });
  ShowMessage("A & B");
  EXPECT_TRUE(inspected);
}

TEST_F(DialogsTest, AnUnansweredBoxFailsInsteadOfWaiting) {
  // No step is queued, so the modal loop throws. TearDown then checks that the form was removed on
  // this path too.
  EXPECT_THROW(MessageDlg("Nobody answers", mtWarning, {mbOK}, 0), EModalStall);
  // The recording service is back once the form service is removed.
  SetDialogService(previous);
  // Answers and records are shared by all tests in the process, so they are cleared before use and
  // again at the end.
  HeadlessDialogs().Reset();
  HeadlessDialogs().QueueAnswer(mrRetry);
  EXPECT_EQ(MessageDlg("Again?", mtError, {mbRetry, mbCancel}, 0), mrRetry);
  ASSERT_EQ(HeadlessDialogs().Shown().size(), 1u);
  EXPECT_EQ(HeadlessDialogs().Shown()[0].Caption, "Error");
  HeadlessDialogs().Reset();
}

}  // namespace
