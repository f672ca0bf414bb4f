#include "platform/stdctrls/FindDialog.h"

#include "platform/stdctrls/ComboBox.h"

namespace vcl {

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog() {
  // The form is owned here and goes with the other owned components.
  if (FForm) FForm->OnClose = nullptr;
}

void TFindDialog::SetFindText(const AnsiString& Value) {
  FFindText = Value;
  if (FForm) fillForm();
}

void TFindDialog::SetOptions(TFindOptions Value) {
  FOptions = Value;
  if (FForm) fillForm();
}

void TFindDialog::makeForm() {
  InitControls();
  FForm = TForm::CreateNew(this);
  FForm->SetName("FindForm");
  FForm->SetBorderStyle(bsDialog);
  FForm->SetPosition(poScreenCenter);
  FForm->SetCaption(replacing() ? "Replace" : "Find");
  FForm->SetClientWidth(360);
  FForm->SetClientHeight(replacing() ? 150 : 110);
  auto label = [&](const char* Caption, Integer Y, TWinControl* Focus) {
    auto* l = new TLabel(FForm);
    l->SetParent(FForm);
    l->SetBounds(8, Y + 4, 80, 13);
    l->SetCaption(Caption);
    l->SetFocusControl(Focus);
  };
  Integer y = 10;
  auto* what = PlaceDialogControl<TEdit>(FForm, "FindText", 90, y, 170, 21);
  label("Fi&nd what:", y, what);
  y += 30;
  if (replacing()) {
    auto* with = PlaceDialogControl<TEdit>(FForm, "ReplaceText", 90, y, 170, 21);
    label("Re&place with:", y, with);
    y += 30;
  }
  auto* whole = PlaceDialogControl<TCheckBox>(FForm, "WholeWord", 8, y, 160, 17);
  whole->SetCaption("Match &whole word only");
  auto* matchCase = PlaceDialogControl<TCheckBox>(FForm, "MatchCase", 8, y + 22, 160, 17);
  matchCase->SetCaption("Match &case");
  auto* direction = PlaceDialogControl<TComboBox>(FForm, "Direction", 176, y + 18, 84, 21);
  direction->SetStyle(csDropDownList);
  direction->Items()->Add("Up");
  direction->Items()->Add("Down");
  auto* dirLabel = new TLabel(FForm);
  dirLabel->SetParent(FForm);
  dirLabel->SetBounds(176, y + 2, 80, 13);
  dirLabel->SetCaption("Direction:");
  auto button = [&](const char* Name, const char* Caption, Integer Y) {
    auto* b = PlaceDialogControl<TButton>(FForm, Name, 272, Y, 80, 23);
    b->SetCaption(Caption);
    return b;
  };
  Integer by = 10;
  TButton* next = button("FindNext", "&Find Next", by);
  next->SetDefault(true);
  next->OnClick = [this](TObject*) { buttonPressed(frFindNext); };
  by += 28;
  if (replacing()) {
    button("Replace", "&Replace", by)->OnClick = [this](TObject*) { buttonPressed(frReplace); };
    by += 28;
    button("ReplaceAll", "Replace &All", by)->OnClick = [this](TObject*) { buttonPressed(frReplaceAll); };
    by += 28;
  }
  TButton* cancel = button("Cancel", "Cancel", by);
  cancel->SetCancel(true);
  cancel->OnClick = [this](TObject*) { CloseDialog(); };
  // Nothing to look for, nothing to press.
  what->OnChange = [this](TObject*) {
    bool any = !static_cast<TEdit*>(FForm->FindComponent("FindText"))->Text().empty();
    for (const char* n : {"FindNext", "Replace", "ReplaceAll"})
      if (auto* b = dynamic_cast<TButton*>(FForm->FindComponent(n))) b->SetEnabled(any);
  };
  FForm->OnClose = [this](TObject*, TCloseAction& Action) {
    Action = caHide;
    readForm();
    if (OnClose) OnClose(this);
  };
  FForm->SetActiveControl(what);
}

void TFindDialog::fillForm() {
  auto* what = static_cast<TEdit*>(FForm->FindComponent("FindText"));
  what->SetText(FFindText);
  what->OnChange(what);
  auto* whole = static_cast<TCheckBox*>(FForm->FindComponent("WholeWord"));
  auto* matchCase = static_cast<TCheckBox*>(FForm->FindComponent("MatchCase"));
  auto* direction = static_cast<TComboBox*>(FForm->FindComponent("Direction"));
  whole->SetChecked(FOptions.Contains(frWholeWord));
  matchCase->SetChecked(FOptions.Contains(frMatchCase));
  direction->SetItemIndex(FOptions.Contains(frDown) ? 1 : 0);
  whole->SetVisible(!FOptions.Contains(frHideWholeWord));
  matchCase->SetVisible(!FOptions.Contains(frHideMatchCase));
  direction->SetVisible(!FOptions.Contains(frHideUpDown));
  whole->SetEnabled(!FOptions.Contains(frDisableWholeWord));
  matchCase->SetEnabled(!FOptions.Contains(frDisableMatchCase));
  direction->SetEnabled(!FOptions.Contains(frDisableUpDown));
}

void TFindDialog::readForm() {
  if (!FForm) return;
  FFindText = static_cast<TEdit*>(FForm->FindComponent("FindText"))->Text();
  auto set = [&](TFindOption O, bool On) {
    if (On)
      FOptions << O;
    else
      FOptions >> O;
  };
  set(frWholeWord, static_cast<TCheckBox*>(FForm->FindComponent("WholeWord"))->Checked());
  set(frMatchCase, static_cast<TCheckBox*>(FForm->FindComponent("MatchCase"))->Checked());
  set(frDown, static_cast<TComboBox*>(FForm->FindComponent("Direction"))->ItemIndex() != 0);
}

void TFindDialog::buttonPressed(TFindOption Which) {
  readForm();
  FOptions = FOptions - TFindOptions{frFindNext, frReplace, frReplaceAll};
  FOptions << Which;
  if (Which == frFindNext) {
    if (OnFind) OnFind(this);
  } else if (auto* r = dynamic_cast<TReplaceDialog*>(this)) {
    if (r->OnReplace) r->OnReplace(this);
  }
}

bool TFindDialog::Execute() {
  if (!FForm) makeForm();
  fillForm();
  if (OnShow) OnShow(this);
  FForm->Show();
  return true;
}

void TFindDialog::CloseDialog() {
  if (FForm && FForm->Visible()) FForm->Close();
}

void TReplaceDialog::SetReplaceText(const AnsiString& Value) {
  FReplaceText = Value;
  if (FForm) fillForm();
}

void TReplaceDialog::fillForm() {
  TFindDialog::fillForm();
  static_cast<TEdit*>(FForm->FindComponent("ReplaceText"))->SetText(FReplaceText);
}

void TReplaceDialog::readForm() {
  TFindDialog::readForm();
  if (FForm) FReplaceText = static_cast<TEdit*>(FForm->FindComponent("ReplaceText"))->Text();
}

}  // namespace vcl
