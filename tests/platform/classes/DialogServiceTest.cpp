/*
 * Checks what message dialogs ask and answer without showing anything on screen. By default the
 * dialog calls reach the headless service, which records each request and takes its reply from a
 * queue filled beforehand; with an empty queue it throws. That service, the installed replacement
 * and the application title are shared by the whole process, so each fixture test starts and ends
 * with a reset and puts back what it changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/DialogService.h"

using namespace vcl;

namespace {

class DialogServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessDialogs().Reset(); }
  void TearDown() override { HeadlessDialogs().Reset(); }
};

TEST_F(DialogServiceTest, HeadlessRecordsAndAnswersInOrder) {
  HeadlessDialogs().QueueAnswer(mrNo);
  HeadlessDialogs().QueueAnswer(mrRetry);
  HeadlessDialogs().QueueAnswer(mrOk);
  HeadlessDialogs().QueueAnswer(mrAll);
  EXPECT_EQ(MessageDlg("Save?", mtConfirmation, {mbYes, mbNo, mbCancel}, 12), mrNo);
  EXPECT_EQ(MessageDlg("Disk", mtError, {mbAbort, mbRetry, mbIgnore}, 0), mrRetry);
  EXPECT_EQ(MessageDlg("Careful", mtWarning, {mbOK}, 0), mrOk);
  EXPECT_EQ(MessageDlg("All?", mtInformation, {mbYes, mbAll}, 0), mrAll);
  const auto& shown = HeadlessDialogs().Shown();
  ASSERT_EQ(shown.size(), 4u);
  const struct {
    TMsgDlgType Type;
    const char* Caption;
    const char* Text;
  } expected[] = {{mtConfirmation, "Confirm", "Save?"},
                  {mtError, "Error", "Disk"},
                  {mtWarning, "Warning", "Careful"},
                  {mtInformation, "Information", "All?"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].DlgType, expected[i].Type);
    EXPECT_EQ(shown[i].Caption, expected[i].Caption);
    EXPECT_EQ(shown[i].Text, expected[i].Text);
  }
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(shown[0].Buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(shown[0].HelpCtx, 12);
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(DialogServiceTest, AnUnexpectedDialogThrowsButIsRecorded) {
  try {
    MessageDlg("Delete everything?", mtConfirmation, {mbYes, mbNo}, 0);
    FAIL() << "no exception";
  } catch (const EUnexpectedDialog& e) {
    EXPECT_NE(e.Message().find("Delete everything?"), std::string::npos);
  }
  EXPECT_EQ(HeadlessDialogs().Shown().size(), 1u);
  EXPECT_THROW(ShowMessage("hi"), EUnexpectedDialog);
}

TEST_F(DialogServiceTest, ShowMessageUsesTheApplicationTitle) {
  const AnsiString saved = ApplicationTitle();
  EXPECT_FALSE(saved.empty());
  SetApplicationTitle("Ledger");
  HeadlessDialogs().QueueAnswer(mrOk);
  ShowMessage("Done");
  // The title is put back before the ASSERT, which returns from the test at once when it fails and
  // would leave the title changed for later tests.
  SetApplicationTitle(saved);
  ASSERT_EQ(HeadlessDialogs().Shown().size(), 1u);
  const TDialogRequest& r = HeadlessDialogs().Shown()[0];
  EXPECT_EQ(r.Caption, "Ledger");
  EXPECT_EQ(r.DlgType, mtCustom);
  EXPECT_EQ(r.Buttons, TMsgDlgButtons{mbOK});
}

class TScripted : public TDialogService {
 public:
  TModalResult ShowMessageDialog(const TDialogRequest& Request) override {
    texts.push_back(Request.Text);
    return mrIgnore;
  }
  std::vector<AnsiString> texts;
};

TEST_F(DialogServiceTest, AnInstalledServiceTakesOverUntilRemoved) {
  // Lives on the stack, so it has to be taken out of service before the test ends, or the dialog
  // calls would be left with a dangling pointer.
  TScripted scripted;
  TDialogService* previous = SetDialogService(&scripted);
  EXPECT_EQ(previous, &HeadlessDialogs());
  EXPECT_EQ(MessageDlg("one", mtError, {mbIgnore}, 0), mrIgnore);
  EXPECT_EQ(&DialogService(), &scripted);
  // Null brings the headless service back, and the call returns the service it replaces.
  EXPECT_EQ(SetDialogService(nullptr), &scripted);
  EXPECT_EQ(&DialogService(), &HeadlessDialogs());
  EXPECT_EQ(scripted.texts, std::vector<AnsiString>{"one"});
  EXPECT_TRUE(HeadlessDialogs().Shown().empty());
}

TEST(DialogButtons, ModalResults) {
  const struct {
    TMsgDlgBtn Button;
    TModalResult Result;
  } cases[] = {{mbYes, 6}, {mbNo, 7}, {mbOK, 1}, {mbCancel, 2}, {mbAbort, 3},
               {mbRetry, 4}, {mbIgnore, 5}, {mbAll, 8}, {mbHelp, 0}};
  // The button is printed on failure, since all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(ModalResultOf(c.Button), c.Result) << c.Button;
}

}  // namespace
