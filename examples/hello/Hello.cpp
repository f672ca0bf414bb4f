// What the example's form does: names typed into the edit go into the list with an amount.
#include "Hello.h"

#include "platform/stdctrls/Dialogs.h"

using namespace vcl;

void THello::FormCreate(TObject* Sender) {
  AddButton->SetEnabled(false);
}

void THello::NameEditChange(TObject* Sender) {
  AddButton->SetEnabled(!NameEdit->Text().empty());
}

void THello::AddClick(TObject* Sender) {
  const AnsiString name = NameEdit->Text();
  if (name.empty()) return;
  NamesList->Items()->Add(name + "  " + AmountEdit->Text());
  NamesList->SetItemIndex(NamesList->Items()->Count() - 1);
  SetCaption("Hello, " + name);
  NameEdit->SetText("");
  NameEdit->SetFocus();
}

void THello::ClearClick(TObject* Sender) {
  NamesList->Items()->Clear();
  SetCaption("Hello");
}

void THello::AboutClick(TObject* Sender) {
  ShowMessage("Hello: a form designed in kvdesign, its handlers in C++.");
}

void THello::QuitClick(TObject* Sender) {
  Close();
}
