// The print dialog and the printer set-up dialog. Both go through the dialog service: real
// forms where forms are shown (the SDL host), answered from a script in the headless host. What
// the user chooses lands on the application's printer.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/classes/DialogService.h"
#include "platform/printers/Printers.h"
#include "platform/stdctrls/CommonDialog.h"

namespace vcl {

enum TPrintRange { prAllPages, prSelection, prPageNums };
VCL_ENUM_NAMES(TPrintRange, "prAllPages", "prSelection", "prPageNums")

// Values: "Printer" (a name of the printer list), "Copies", "Collate" (0 or 1), "PrintRange"
// ("all" or "pages"), "FromPage", "ToPage".
class TPrintDialog : public TCommonDialog {
  VCL_CLASS(TPrintDialog, TCommonDialog)
 public:
  explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  // True after OK: the printer chosen is selected and carries the copies.
  bool Execute() override;
  Integer Copies() const { return FCopies; }
  void SetCopies(Integer Value) { FCopies = Value; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  Integer FromPage() const { return FFromPage; }
  void SetFromPage(Integer Value) { FFromPage = Value; }
  Integer ToPage() const { return FToPage; }
  void SetToPage(Integer Value) { FToPage = Value; }
  Integer MinPage() const { return FMinPage; }
  void SetMinPage(Integer Value) { FMinPage = Value; }
  Integer MaxPage() const { return FMaxPage; }
  void SetMaxPage(Integer Value) { FMaxPage = Value; }
  static const TPropertyTable* OwnPublishedProperties();

 private:
  Integer FCopies = 0;
  bool FCollate = false;
  TPrintRange FPrintRange = prAllPages;
  Integer FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
};

// Values: "Printer", "Paper" (letter, legal, a3, a4, a5), "Orientation" (portrait, landscape),
// "Duplex" (one-sided, long-edge, short-edge).
class TPrinterSetupDialog : public TCommonDialog {
  VCL_CLASS(TPrinterSetupDialog, TCommonDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  // True after OK: the printer chosen is selected and its mode record holds the choices.
  bool Execute() override;
  static const TPropertyTable* OwnPublishedProperties();
};

// The forms of the two dialogs, for the dialog service (done once, on the first Execute).
void RegisterPrintDialogForms();
// Registers both dialog classes for form files (done once; calling it again is harmless).
void RegisterPrintDialogClasses();

}  // namespace vcl
