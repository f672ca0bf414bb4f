// The print and printer set-up dialogs: scripted through the headless dialog service, and as
// real forms answered through the headless host; the choices land on the application's printer.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/printers/PrintDialogs.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

// A queue to be chosen, not printed on: StartJob gives no job.
class NamedQueue : public TPrintQueue {
 public:
  explicit NamedQueue(AnsiString N) : FName(std::move(N)) {}
  AnsiString Name() const override { return FName; }
  AnsiString Driver() const override { return "test"; }
  AnsiString Port() const override { return "none"; }
  std::unique_ptr<TPrintJob> StartJob(const TPrintJobInfo&) override { return nullptr; }

 private:
  AnsiString FName;
};

class PrintDialogs : public ::testing::Test {
 protected:
  // The PDF queue gets index 0 and "Office" index 1, the order the tests count on. The printer in
  // place before is kept for TearDown.
  void SetUp() override {
    std::vector<std::unique_ptr<TPrintQueue>> q;
    q.push_back(CreatePdfFileQueue());
    q.push_back(std::make_unique<NamedQueue>("Office"));
    FOld = SetPrinter(new TPrinter(std::move(q)));
    HeadlessDialogs().Reset();
  }
  void TearDown() override {
    // SetPrinter returns the printer it replaces, so this one call restores the old printer and
    // deletes the one made in SetUp.
    delete SetPrinter(FOld);
    HeadlessDialogs().Reset();
  }
  // Copies the current printer's mode record, so the handle is unlocked again before the caller
  // looks at the values.
  TDeviceMode mode() {
    AnsiString d, r, p;
    HGLOBAL h = nullptr;
    Printer()->GetPrinter(d, r, p, h);
    TDeviceMode m = *static_cast<TDeviceMode*>(GlobalLock(h));
    GlobalUnlock(h);
    return m;
  }
  TPrinter* FOld = nullptr;
};

}  // namespace

TEST_F(PrintDialogs, ScriptedAnswersReachThePrinter) {
  TPrintDialog print(nullptr);
  // The answer must be waiting before Execute runs, since the headless service does not wait for
  // one.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Printer", "Office"}, {"Copies", "3"}, {"Collate", "1"}});
  ASSERT_TRUE(print.Execute());
  const TSettingsDialogRequest& shown = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(shown.Kind, "Print");
  // The request holds what the dialog showed before the answer was applied, so it still names the
  // PDF printer although the answer picks Office.
  EXPECT_EQ(shown.Get("Printer"), PdfPrinterName);
  ASSERT_NE(shown.ChoicesOf("Printer"), nullptr);
  EXPECT_EQ(shown.ChoicesOf("Printer")->size(), 2u);
  EXPECT_EQ(Printer()->PrinterIndex(), 1);
  EXPECT_EQ(Printer()->Copies(), 3);
  EXPECT_EQ(print.Copies(), 3);
  EXPECT_TRUE(print.Collate());

  TPrinterSetupDialog setup(nullptr);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Paper", "a4"}, {"Orientation", "landscape"}, {"Duplex", "short-edge"}});
  ASSERT_TRUE(setup.Execute());
  // Again the value from before the answer: letter was shown, and a4 reaches the mode record
  // afterwards.
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Paper"), "letter");
  TDeviceMode m = mode();
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(m.dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(Printer()->Orientation(), poLandscape);

  // Cancel changes nothing; a dialog nobody answers is an error, never a wait.
  HeadlessDialogs().QueueSettingsAnswer(mrCancel, {{"Paper", "a3"}});
  EXPECT_FALSE(setup.Execute());
  // Still the A4 of the accepted answer, not the a3 that came with the cancel.
  EXPECT_EQ(mode().dmPaperSize, DMPAPER_A4);
  EXPECT_THROW(print.Execute(), EUnexpectedDialog);
}

TEST_F(PrintDialogs, RealFormsAnsweredThroughTheHost) {
  THeadlessHost& host = InstallHeadlessHost();
  // From here the dialogs are built as real forms. The service is shared state, so the one
  // replaced is kept and put back at the end of the test.
  TDialogService* previous = InstallFormDialogs();
  AnsiString caption;
  // The step is queued now and runs while Execute shows the form. It captures locals by reference,
  // so they must outlive that call, and the caption can be checked once Execute has returned.
  host.QueueModal([&](TCustomForm& f) {
    caption = f.Caption();
    auto* paper = dynamic_cast<TComboBox*>(f.FindComponent("Paper"));
    auto* printer = dynamic_cast<TComboBox*>(f.FindComponent("Printer"));
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Text(), PdfPrinterName);
    paper->SetItemIndex(paper->Items()->IndexOf("legal"));
    // Return accepts the form, which ends the modal run and lets Execute return true.
    host.PressKey(VK_RETURN);
  });
  TPrinterSetupDialog setup(nullptr);
  EXPECT_TRUE(setup.Execute());
  EXPECT_EQ(caption, "Print Setup");
  EXPECT_EQ(mode().dmPaperSize, DMPAPER_LEGAL);

  host.QueueModal([&](TCustomForm& f) {
    auto* copies = dynamic_cast<TEdit*>(f.FindComponent("Copies"));
    ASSERT_NE(copies, nullptr);
    copies->SetText("2");
    // The edit is made before Escape on purpose: the copies must still be 1 afterwards, which
    // shows that a cancelled form's fields are not taken over.
    host.PressKey(VK_ESCAPE);
  });
  TPrintDialog print(nullptr);
  EXPECT_FALSE(print.Execute());
  EXPECT_EQ(Printer()->Copies(), 1);
  host.QueueModal([&](TCustomForm& f) {
    dynamic_cast<TEdit*>(f.FindComponent("Copies"))->SetText("2");
    host.PressKey(VK_RETURN);
  });
  EXPECT_TRUE(print.Execute());
  EXPECT_EQ(Printer()->Copies(), 2);
  // No step is left over, so each Execute above really showed a form and used up its step.
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}
