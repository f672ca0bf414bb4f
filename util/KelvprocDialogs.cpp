// The built input dialog of Kelvproc, assembled from the standard controls.
#include <memory>

#include "platform/stdctrls/StdCtrls.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

// Builds a small modal dialog at run time, places its controls from top to bottom using measured
// sizes, and hands the edited text back only when the dialog closes with OK. A second function
// wraps this for callers who want a string instead of a flag. The form is the owner passed to each
// control, and it is destroyed on return, so the text must be read before then.
bool kvInputQuery(const AnsiString& Caption, const AnsiString& Prompt, AnsiString& Value) {
  using namespace vcl;
  InitControls();
  // Owned by the application, freed here whatever the answer.
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetCtl3D(true);
  form->SetBounds(form->Left(), form->Top(), 280, 120);
  form->SetCaption(Caption);
  form->Font()->SetName("MS Sans Serif");
  form->Font()->SetSize(8);
  form->Font()->SetStyle({});
  form->SetPosition(poScreenCenter);

  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetAutoSize(true);
  label->SetLeft(10);
  label->SetTop(10);
  label->SetCaption(Prompt);

  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetLeft(10);
  // Measured from the label, so its font and caption have to be in place first.
  edit->SetTop(label->Top() + label->Height() + 5);
  edit->SetWidth(form->ClientWidth() - 20);
  edit->SetMaxLength(255);
  edit->SetText(Value);
  edit->SelectAll();
  label->SetFocusControl(edit);

  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  // The two buttons and their gap take 77 + 10 + 77 = 164 pixels, so OK starts 82 left of the
  // middle: a client width of 270 gives 53, and Cancel lands at 140.
  ok->SetBounds(form->ClientWidth() / 2 - (2 * 77 + 10) / 2, edit->Top() + edit->Height() + 10, 77, 27);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);

  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCaption("Cancel");
  cancel->SetBounds(ok->Left() + 77 + 10, ok->Top(), 77, 27);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);

  if (form->ShowModal() != mrOk) return false;
  Value = edit->Text();
  return true;
}

AnsiString kvInputBox(const AnsiString& Caption, const AnsiString& Prompt, const AnsiString& Default) {
  AnsiString v = Default;
  // The result can be ignored: after a cancel v still holds Default.
  kvInputQuery(Caption, Prompt, v);
  return v;
}

}  // namespace Kelvproc
