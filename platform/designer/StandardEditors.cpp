#include "platform/designer/StandardEditors.h"

#include <tuple>

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// The lines as the dialog request carries them: one per line, a last empty line kept.
AnsiString joinLines(const TStrings& Lines) {
  AnsiString s;
  for (Integer i = 0; i < Lines.Count(); ++i) {
    if (i > 0) s += '\n';
    s += Lines.Strings(i);
  }
  return s;
}

std::vector<AnsiString> splitLines(const AnsiString& Text) {
  std::vector<AnsiString> lines;
  if (Text.empty()) return lines;
  AnsiString cur;
  for (char c : Text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

template <typename C>
C* place(TForm* Form, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
  auto* c = new C(Form);
  c->SetName(Name);
  c->SetParent(Form);
  c->SetBounds(X, Y, W, H);
  return c;
}

TModalResult showStringListForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(360);
  form->SetClientHeight(290);
  auto* list = place<TListBox>(form.get(), "Lines", 12, 12, 250, 200);
  for (const AnsiString& l : splitLines(R.Get("Lines"))) list->Items()->Add(l);
  auto* line = place<TEdit>(form.get(), "Line", 12, 220, 250, 21);
  auto button = [&](const char* Name, const char* Caption, Integer Y) {
    auto* b = place<TButton>(form.get(), Name, 272, Y, 75, 25);
    b->SetCaption(Caption);
    return b;
  };
  button("Add", "&Add", 12)->OnClick = [list, line](TObject*) {
    list->Items()->Add(line->Text());
    list->SetItemIndex(list->Items()->Count() - 1);
  };
  button("Replace", "&Replace", 44)->OnClick = [list, line](TObject*) {
    Integer i = list->ItemIndex();
    if (i >= 0) list->Items()->SetStrings(i, line->Text());
  };
  button("Delete", "&Delete", 76)->OnClick = [list](TObject*) {
    Integer i = list->ItemIndex();
    if (i < 0) return;
    list->Items()->Delete(i);
    list->SetItemIndex(i < list->Items()->Count() ? i : list->Items()->Count() - 1);
  };
  list->OnClick = [list, line](TObject*) {
    Integer i = list->ItemIndex();
    if (i >= 0) line->SetText(list->Items()->Strings(i));
  };
  for (auto [name, caption, result, x] : {std::tuple{"OK", "OK", mrOk, 192}, std::tuple{"Cancel", "Cancel", mrCancel, 272}}) {
    auto* b = place<TButton>(form.get(), name, x, 254, 75, 25);
    b->SetCaption(caption);
    b->SetModalResult(result);
    if (result == mrOk)
      b->SetDefault(true);
    else
      b->SetCancel(true);
  }
  form->SetActiveControl(line);
  TModalResult mr = form->ShowModal();
  if (mr == mrOk) R.Set("Lines", joinLines(*list->Items()));
  return mr;
}

}  // namespace

void RegisterStringListDialogForm() {
  if (!SettingsDialogRegistered("StringList")) RegisterSettingsDialog("StringList", showStringListForm);
}

bool EditStringList(TStrings& Lines, const AnsiString& Caption) {
  RegisterStringListDialogForm();
  TSettingsDialogRequest r;
  r.Kind = "StringList";
  r.Caption = Caption;
  r.Set("Lines", joinLines(Lines));
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  std::vector<AnsiString> lines = splitLines(r.Get("Lines"));
  Lines.BeginUpdate();
  Lines.Clear();
  for (const AnsiString& l : lines) Lines.Add(l);
  Lines.EndUpdate();
  return true;
}

TPropertyAttributes TStringListProperty::GetAttributes() { return TPropertyAttributes{paDialog, paReadOnly}; }

AnsiString TStringListProperty::GetValue() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return AnsiString();
  TObject* o = GetPropValue(GetComponent(), *p).AsObject();
  return "(" + AnsiString(o ? o->ClassName() : "TStrings") + ")";
}

void TStringListProperty::Edit() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return;
  auto* lines = dynamic_cast<TStrings*>(GetPropValue(GetComponent(), *p).AsObject());
  if (!lines) return;
  AnsiString caption = "String list editor";
  if (auto* c = dynamic_cast<TComponent*>(GetComponent()); c && !c->Name().empty())
    caption = c->Name() + "." + p->Name;
  if (EditStringList(*lines, caption)) Modified();
}

bool ApplyPropertyValue(TPropertyEditor& Editor, const AnsiString& Value) {
  try {
    Editor.SetValue(Value);
    return true;
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
}

void RegisterStandardPropertyEditors() {
  RegisterPropertyEditor(PropertyTypeOf<TStrings>(), nullptr, "", PropertyEditorClassOf<TStringListProperty>());
}

}  // namespace vcl
