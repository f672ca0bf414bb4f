// The print and printer set-up dialogs: requests for the dialog service, and the forms that
// show them where a human answers.
#include "platform/printers/PrintDialogs.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/controls/Forms.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// Carries print settings between the application's printer and a request made of named strings.
// Each Execute fills the request from the printer, has the dialog service show it, and applies the
// answers only after mrOk. The two show functions build a form from such a request and store the
// controls' values back under the same names. The lists here serve both as combo entries and as
// request values, and their positions lead back to the mode record's codes.
const std::vector<AnsiString> kPapers{"letter", "legal", "a3", "a4", "a5"};
// Runs parallel to kPapers: "a3" at index 2 stands for DMPAPER_A3 at index 2. A new paper goes
// into both lists at the same place, and into the loop in TPrinterSetupDialog::Execute that counts
// to 5.
const Smallint kPaperCodes[] = {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A3, DMPAPER_A4, DMPAPER_A5};
const std::vector<AnsiString> kOrientations{"portrait", "landscape"};
// TPrinterSetupDialog::Execute tests positions 1 and 2 by number, so the order matters.
const std::vector<AnsiString> kDuplex{"one-sided", "long-edge", "short-edge"};

std::vector<AnsiString> printerNames(TPrinter* P) {
  std::vector<AnsiString> names;
  for (Integer i = 0; i < P->Printers()->Count(); ++i) names.push_back(P->Printers()->Strings(i));
  return names;
}

// Selects the printer the dialog named (the current one stays when the name is unknown).
void selectNamed(TPrinter* P, const AnsiString& Name) {
  Integer i = P->Printers()->IndexOf(Name);
  // Selecting a printer reloads its default mode record, so choosing the current one again would
  // throw away the settings made on it.
  if (i >= 0 && i != P->PrinterIndex()) P->SetPrinterIndex(i);
}

// Compares without regard to case and gives -1 when the value is not in the list.
Integer indexIn(const std::vector<AnsiString>& List, const AnsiString& V) {
  for (size_t i = 0; i < List.size(); ++i)
    if (SameText(List[i], V)) return Integer(i);
  return -1;
}

// ---- the forms ----

struct FormBuilder {
  std::unique_ptr<TForm> Form;
  // Top of the next row. Combos and edits move it down by 28 and check boxes by 26; the set-up
  // form's four combos take it from 12 to 124.
  Integer Y = 12;
  explicit FormBuilder(const AnsiString& Caption) {
    InitControls();
    Form.reset(TForm::CreateNew(Application));
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poScreenCenter);
    Form->SetCaption(Caption);
    Form->SetClientWidth(320);
  }
  // Places the text beside the current row without moving Y; the control added after it does that.
  void label(const AnsiString& Text) {
    auto* l = new TLabel(Form.get());
    l->SetParent(Form.get());
    l->SetBounds(12, Y + 3, 90, 16);
    l->SetCaption(Text);
  }
  TComboBox* combo(const char* Name, const AnsiString& Caption, const std::vector<AnsiString>& Items,
                   const AnsiString& Value) {
    label(Caption);
    auto* c = new TComboBox(Form.get());
    c->SetName(Name);
    c->SetParent(Form.get());
    c->SetStyle(csDropDownList);
    c->SetBounds(108, Y, 200, 21);
    for (const AnsiString& s : Items) c->Items()->Add(s);
    // A value missing from Items gives -1, so nothing is selected and comboValue later returns the
    // old value.
    c->SetItemIndex(indexIn(Items, Value));
    Y += 28;
    return c;
  }
  TEdit* edit(const char* Name, const AnsiString& Caption, const AnsiString& Value) {
    label(Caption);
    auto* e = new TEdit(Form.get());
    e->SetName(Name);
    e->SetParent(Form.get());
    e->SetBounds(108, Y, 60, 21);
    e->SetText(Value);
    Y += 28;
    return e;
  }
  TCheckBox* check(const char* Name, const AnsiString& Caption, bool Value) {
    auto* c = new TCheckBox(Form.get());
    c->SetName(Name);
    c->SetParent(Form.get());
    c->SetBounds(108, Y, 200, 17);
    c->SetCaption(Caption);
    c->SetChecked(Value);
    Y += 26;
    return c;
  }
  // Call it last, because the buttons and the form's height follow from the final Y. For the
  // set-up form, 124 becomes 132 and the client height 169.
  TModalResult run() {
    Y += 8;
    Form->SetActiveControl(AddOkCancelButtons(Form.get(), 152, Y));
    Form->SetClientHeight(Y + 37);
    return Form->ShowModal();
  }
};

// The text comes from Items by index; with nothing selected, the request keeps what it had.
AnsiString comboValue(TComboBox* C, const std::vector<AnsiString>& Items, const AnsiString& Old) {
  Integer i = C->ItemIndex();
  return i >= 0 && size_t(i) < Items.size() ? Items[size_t(i)] : Old;
}

TModalResult showPrintForm(TSettingsDialogRequest& R) {
  FormBuilder b(R.Caption);
  // A request without a "Printer" choice list gives an empty combo instead of following a null
  // pointer.
  const std::vector<AnsiString> printers = R.ChoicesOf("Printer") ? *R.ChoicesOf("Printer") : std::vector<AnsiString>{};
  TComboBox* printer = b.combo("Printer", "&Printer:", printers, R.Get("Printer"));
  TEdit* copies = b.edit("Copies", "&Copies:", R.Get("Copies"));
  TCheckBox* collate = b.check("Collate", "C&ollate", R.Get("Collate") == "1");
  TCheckBox* pages = b.check("Pages", "Pa&ges only", R.Get("PrintRange") == "pages");
  TEdit* from = b.edit("FromPage", "&From:", R.Get("FromPage"));
  TEdit* to = b.edit("ToPage", "&To:", R.Get("ToPage"));
  TModalResult mr = b.run();
  // Leaves before any Set, so a cancelled dialog returns the request's values unchanged.
  if (mr != mrOk) return mr;
  R.Set("Printer", comboValue(printer, printers, R.Get("Printer")));
  R.Set("Copies", copies->Text());
  R.Set("Collate", collate->Checked() ? "1" : "0");
  R.Set("PrintRange", pages->Checked() ? "pages" : "all");
  R.Set("FromPage", from->Text());
  R.Set("ToPage", to->Text());
  return mr;
}

TModalResult showSetupForm(TSettingsDialogRequest& R) {
  FormBuilder b(R.Caption);
  const std::vector<AnsiString> printers = R.ChoicesOf("Printer") ? *R.ChoicesOf("Printer") : std::vector<AnsiString>{};
  TComboBox* printer = b.combo("Printer", "&Printer:", printers, R.Get("Printer"));
  TComboBox* paper = b.combo("Paper", "P&aper:", kPapers, R.Get("Paper"));
  TComboBox* orient = b.combo("Orientation", "&Orientation:", kOrientations, R.Get("Orientation"));
  TComboBox* duplex = b.combo("Duplex", "&Two-sided:", kDuplex, R.Get("Duplex"));
  TModalResult mr = b.run();
  if (mr != mrOk) return mr;
  R.Set("Printer", comboValue(printer, printers, R.Get("Printer")));
  R.Set("Paper", comboValue(paper, kPapers, R.Get("Paper")));
  R.Set("Orientation", comboValue(orient, kOrientations, R.Get("Orientation")));
  R.Set("Duplex", comboValue(duplex, kDuplex, R.Get("Duplex")));
  return mr;
}

Integer intOf(const AnsiString& S, Integer Default) { return StrToIntDef(Trim(S), Default); }

}  // namespace

// A form already registered for either kind stays in place, which lets a program supply its own.
void RegisterPrintDialogForms() {
  if (!SettingsDialogRegistered("Print")) RegisterSettingsDialog("Print", showPrintForm);
  if (!SettingsDialogRegistered("PrinterSetup")) RegisterSettingsDialog("PrinterSetup", showSetupForm);
}

bool TPrintDialog::Execute() {
  RegisterPrintDialogForms();
  TPrinter* p = Printer();
  TSettingsDialogRequest r;
  r.Kind = "Print";
  r.Caption = "Print";
  r.Choices.push_back({"Printer", printerNames(p)});
  r.Set("Printer", p->Queue() ? p->Queue()->Name() : AnsiString());
  // FCopies of 0 means the application set no number, so the dialog starts from the printer's own.
  r.Set("Copies", IntToStr(FCopies > 0 ? FCopies : p->Copies()));
  r.Set("Collate", FCollate ? "1" : "0");
  r.Set("PrintRange", FPrintRange == prPageNums ? "pages" : "all");
  r.Set("FromPage", IntToStr(FFromPage));
  r.Set("ToPage", IntToStr(FToPage));
  TDialogShowing showing(this);
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  // Has to come before SetCopies: switching printers loads a fresh mode record, which would
  // overwrite the copies.
  selectNamed(p, r.Get("Printer"));
  // Text that is no number counts as 1, and numbers are held to 1 to 9999, so "0" gives 1.
  FCopies = std::clamp<Integer>(intOf(r.Get("Copies"), 1), 1, 9999);
  p->SetCopies(FCopies);
  FCollate = r.Get("Collate") == "1";
  FPrintRange = r.Get("PrintRange") == "pages" ? prPageNums : prAllPages;
  // An entry that is not a number leaves the earlier page in place.
  FFromPage = intOf(r.Get("FromPage"), FFromPage);
  FToPage = intOf(r.Get("ToPage"), FToPage);
  // Page numbers stay within what the application allows.
  if (FMaxPage > 0) {
    // The first page is limited before the last one, whose lower bound it is. With pages 1 to 10
    // allowed, 12 to 3 becomes 10 to 10. std::clamp requires that FMinPage is not above FMaxPage.
    FFromPage = std::clamp(FFromPage, FMinPage, FMaxPage);
    FToPage = std::clamp(FToPage, FFromPage, FMaxPage);
  }
  return true;
}

bool TPrinterSetupDialog::Execute() {
  RegisterPrintDialogForms();
  TPrinter* p = Printer();
  AnsiString dev, drv, port;
  // Receives the printer's own handle, not a copy, so it must not be freed here.
  HGLOBAL h = nullptr;
  p->GetPrinter(dev, drv, port, h);
  TDeviceMode m;
  if (h) {
    // Works on a copy, so the record is not locked while the dialog is open.
    std::memcpy(&m, GlobalLock(h), sizeof m);
    GlobalUnlock(h);
  }
  TSettingsDialogRequest r;
  r.Kind = "PrinterSetup";
  r.Caption = "Print Setup";
  r.Choices.push_back({"Printer", printerNames(p)});
  r.Choices.push_back({"Paper", kPapers});
  r.Choices.push_back({"Orientation", kOrientations});
  r.Choices.push_back({"Duplex", kDuplex});
  r.Set("Printer", dev);
  // A paper code outside kPaperCodes is shown as the first entry, letter.
  Integer paper = 0;
  for (Integer i = 0; i < 5; ++i)
    if (kPaperCodes[i] == m.dmPaperSize) paper = i;
  r.Set("Paper", kPapers[size_t(paper)]);
  r.Set("Orientation", m.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait");
  r.Set("Duplex", m.dmDuplex == DMDUP_VERTICAL ? "long-edge" : m.dmDuplex == DMDUP_HORIZONTAL ? "short-edge" : "one-sided");
  TDialogShowing showing(this);
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  selectNamed(p, r.Get("Printer"));
  // The handle is fetched again because selecting another printer frees the old record and
  // allocates a new one.
  p->GetPrinter(dev, drv, port, h);
  // Without a mode record there is nowhere to store the other choices; the printer selection still
  // counts as OK.
  if (!h) return true;
  auto* dm = static_cast<TDeviceMode*>(GlobalLock(h));
  Integer pi = indexIn(kPapers, r.Get("Paper"));
  if (pi >= 0) dm->dmPaperSize = kPaperCodes[pi];
  dm->dmOrientation = SameText(r.Get("Orientation"), "landscape") ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  Integer di = indexIn(kDuplex, r.Get("Duplex"));
  // Position 0 and an unknown text (-1) both mean one-sided.
  dm->dmDuplex = di == 1 ? DMDUP_VERTICAL : di == 2 ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
  // TPrinter::mode ignores fields whose flag is missing, so the choices take effect only with
  // these bits set.
  dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_DUPLEX;
  GlobalUnlock(h);
  return true;
}

}  // namespace vcl
