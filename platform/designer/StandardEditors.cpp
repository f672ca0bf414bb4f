/*
 * Dialog-backed property editors for string lists, pictures and fonts, a check-list dialog for
 * sets, and a guarded way to store typed values. For string lists and sets the data travels as
 * text in a TSettingsDialogRequest: the dialog service shows the form registered under the
 * request's kind, and the caller's data is replaced only on mrOk. Pictures and fonts go through
 * the open and font dialog components instead. An Edit calls Modified only after it has written
 * the property, and TFormDesigner::EditRow relies on that to tell a cancelled dialog from a change
 * to pass on to the other selected components.
 */
#include "platform/designer/StandardEditors.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/graphics/Graphics.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/FontDialog.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// The lines as the dialog request carries them: one per line, a last empty line kept.
AnsiString joinLines(const TStrings& Lines) {
  AnsiString s;
  for (Integer i = 0; i < Lines.Count(); ++i) {
    // The break goes between lines, so the two lines "a" and "" become "a\n", which splitLines
    // turns back into the same two. A list holding one empty line gives the same empty text as an
    // empty list, and comes back as no lines.
    if (i > 0) s += '\n';
    s += Lines.Strings(i);
  }
  return s;
}

// The reverse of joinLines, which also accepts "\r\n" breaks: a '\r' is dropped only when it
// stands right before the '\n'.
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
  // The loop stores a line only on meeting its break, so the piece after the last break is added
  // here, even when it is empty: "a\n" gives "a" and "".
  lines.push_back(cur);
  return lines;
}

// Cuts at commas, trims each piece and drops the empty ones: "akLeft, ,akTop" gives "akLeft" and
// "akTop".
std::vector<AnsiString> splitList(const AnsiString& Text) {
  std::vector<AnsiString> items;
  size_t start = 0;
  // The loop ends because the last piece sets end to the text's size, which moves start one past
  // it.
  while (start <= Text.size()) {
    size_t end = Text.find(',', start);
    if (end == AnsiString::npos) end = Text.size();
    AnsiString one = Trim(Text.substr(start, end - start));
    if (!one.empty()) items.push_back(one);
    start = end + 1;
  }
  return items;
}

// Form is both owner and parent of the new control, so the returned pointer is good only while the
// form lives. The name given here is the one FindComponent looks for.
template <typename C>
C* place(TForm* Form, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
  auto* c = new C(Form);
  c->SetName(Name);
  c->SetParent(Form);
  c->SetBounds(X, Y, W, H);
  return c;
}

// Takes the text from the request's "Lines" and writes it back only on mrOk, so after a cancel the
// request still holds what the caller put in.
TModalResult showStringListForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsSizeable);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(400);
  form->SetClientHeight(300);
  // The lines as one text to type in: Enter starts a new line, Ctrl+Enter (or OK) takes them.
  auto* count = place<TLabel>(form.get(), "Count", 12, 8, 200, 16);
  auto* memo = place<TMemo>(form.get(), "Lines", 12, 28, 376, 226);
  memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  memo->SetScrollBars(ssBoth);
  // Tab moves on to the buttons instead of being typed into the text.
  memo->SetWantTabs(false);
  {
    TStringList lines;
    for (const AnsiString& l : splitLines(R.Get("Lines"))) lines.Add(l);
    memo->Lines()->Assign(&lines);
  }
  auto showCount = [memo, count] {
    Integer n = memo->Lines()->Count();
    count->SetCaption(IntToStr(n) + (n == 1 ? " line" : " lines"));
  };
  // The memo was filled before OnChange was set, so the first count has to be shown by hand.
  showCount();
  memo->OnChange = [showCount](TObject*) { showCount(); };
  // The form sees the keys before the memo does; without this the memo would have Ctrl+Enter and
  // Escape first.
  form->SetKeyPreview(true);
  // Shared by the two key handlers below: OnKeyDown sets it and OnKeyPress reads it, each holding
  // its own reference.
  auto accepted = std::make_shared<bool>(false);
  form->OnKeyDown = [&form, accepted](TObject*, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
      form->SetModalResult(mrOk);
      *accepted = true;
      Key = 0;
    } else if (Key == VK_ESCAPE) {
      // The text takes Return, not Escape: that still cancels the dialog.
      form->SetModalResult(mrCancel);
      Key = 0;
    }
  };
  // The character the accepting key still brings is no new line.
  form->OnKeyPress = [accepted](TObject*, char& Key) {
    if (*accepted && (Key == '\r' || Key == '\n')) Key = 0;
  };
  TButton* ok = AddOkCancelButtons(form.get(), 232, 264);
  // The buttons keep to the lower right corner as the form is resized, staying below the memo,
  // which grows with it.
  for (const char* n : {"OK", "Cancel"})
    if (auto* b = dynamic_cast<TControl*>(form->FindComponent(n))) b->SetAnchors(TAnchors{akRight, akBottom});
  // Return belongs to the text: OK is not the default button here.
  if (ok) ok->SetDefault(false);
  form->SetActiveControl(memo);
  TModalResult mr = form->ShowModal();
  if (mr == mrOk) R.Set("Lines", joinLines(*memo->Lines()));
  return mr;
}

}  // namespace

namespace {

// Shows one check box per element, ticked when its name is in "Checked", regardless of case. The
// result is built from the boxes, so it follows the order of the elements: "akTop,akLeft" comes
// back as "akLeft,akTop" if akLeft is listed first. A checked name that is no element is gone
// after OK.
TModalResult showSetForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  // Gives the reference below something to refer to until the function returns when the request
  // has no "Elements"; the form then shows just its buttons.
  const std::vector<AnsiString> none;
  const std::vector<AnsiString>& elements = R.ChoicesOf("Elements") ? *R.ChoicesOf("Elements") : none;
  std::vector<AnsiString> checked = splitList(R.Get("Checked"));
  std::vector<TCheckBox*> boxes;
  Integer y = 12;
  for (const AnsiString& e : elements) {
    auto* c = place<TCheckBox>(form.get(), e.c_str(), 12, y, 220, 17);
    c->SetCaption(e);
    c->SetChecked(std::find_if(checked.begin(), checked.end(), [&](const AnsiString& x) { return SameText(x, e); }) != checked.end());
    // Box i belongs to elements[i]; the loop that collects the result depends on the two running
    // in step.
    boxes.push_back(c);
    y += 22;
  }
  y += 8;
  AddOkCancelButtons(form.get(), 76, y);
  form->SetClientWidth(244);
  // The height follows from the rows: three elements take y from 12 to 78, the buttons sit at 86
  // and the client height is 123.
  form->SetClientHeight(y + 37);
  TModalResult mr = form->ShowModal();
  if (mr != mrOk) return mr;
  AnsiString out;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]->Checked()) out += (out.empty() ? "" : ",") + elements[i];
  R.Set("Checked", out);
  return mr;
}

}  // namespace

// A form already registered for "Set" is kept, so this can be called before every use, as
// EditSetElements does.
void RegisterSetDialogForm() {
  if (!SettingsDialogRegistered("Set")) RegisterSettingsDialog("Set", showSetForm);
}

bool EditSetElements(const std::vector<AnsiString>& Elements, std::vector<AnsiString>& Checked, const AnsiString& Caption) {
  RegisterSetDialogForm();
  TSettingsDialogRequest r;
  r.Kind = "Set";
  r.Caption = Caption;
  // The elements travel as a list, but the checked names as one comma-separated text, so a name
  // with a comma in it would come back as two.
  r.Choices.push_back({"Elements", Elements});
  AnsiString joined;
  for (const AnsiString& c : Checked) joined += (joined.empty() ? "" : ",") + c;
  r.Set("Checked", joined);
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  Checked = splitList(r.Get("Checked"));
  return true;
}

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
  // The reply is split before the list is touched. Empty text gives no lines and so empties the
  // list.
  std::vector<AnsiString> lines = splitLines(r.Get("Lines"));
  Lines.BeginUpdate();
  Lines.Clear();
  for (const AnsiString& l : lines) Lines.Add(l);
  Lines.EndUpdate();
  return true;
}

// With paReadOnly the list is changed through its dialog, not by typing. As paMultiSelect is
// absent, InspectorRows leaves this row out when several components are selected.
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
  // A named component gives a caption such as "Memo1.Lines"; anything else keeps the general one.
  if (auto* c = dynamic_cast<TComponent*>(GetComponent()); c && !c->Name().empty())
    caption = c->Name() + "." + p->Name;
  if (EditStringList(*lines, caption)) Modified();
}

// Turns a refused value into a message and false. TFormDesigner::SetRowValue stops at the first
// false and puts back the components it had already set.
bool ApplyPropertyValue(TPropertyEditor& Editor, const AnsiString& Value) {
  try {
    Editor.SetValue(Value);
    return true;
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
}

// ---- pictures ----

TPropertyAttributes TGraphicProperty::GetAttributes() { return TPropertyAttributes{paDialog, paReadOnly}; }

AnsiString TGraphicProperty::GetValue() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return AnsiString();
  TObject* o = GetPropValue(GetComponent(), *p).AsObject();
  TGraphic* g = nullptr;
  // A picture holds its graphic, while a bitmap is one itself; both end up in g, and a missing or
  // empty graphic reads "(None)".
  if (auto* pic = dynamic_cast<TPicture*>(o)) g = pic->Graphic();
  if (auto* bmp = dynamic_cast<TBitmap*>(o)) g = bmp;
  if (!g || g->Empty()) return "(None)";
  return "(" + AnsiString(g->ClassName()) + ")";
}

void TGraphicProperty::Edit() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return;
  TObject* o = GetPropValue(GetComponent(), *p).AsObject();
  TOpenDialog d(nullptr);
  d.Title = "Load Picture";
  d.Filter = "Pictures (*.bmp;*.png)|*.bmp;*.png|All files|*.*";
  d.Options << ofFileMustExist;
  if (!d.Execute()) return;
  try {
    // Read into a copy first, so a damaged file leaves the property as it was.
    if (auto* pic = dynamic_cast<TPicture*>(o)) {
      TPicture fresh;
      fresh.LoadFromFile(d.FileName);
      pic->Assign(&fresh);
    } else if (auto* bmp = dynamic_cast<TBitmap*>(o)) {
      TBitmap fresh;
      fresh.LoadFromFile(d.FileName);
      bmp->Assign(&fresh);
    } else {
      return;
    }
  } catch (const Exception& e) {
    MessageDlg("Cannot load " + d.FileName + ": " + e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  Modified();
}

// ---- fonts ----

namespace {

AnsiString styleText(TFontStyles S) {
  AnsiString t;
  // The position in this table is the TFontStyle value, so the names must stay in the
  // enumeration's order, here and in styleOf. Bold with underline gives "fsBold,fsUnderline".
  const char* names[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  for (int i = 0; i < 4; ++i)
    if (S.Contains(TFontStyle(i))) t += (t.empty() ? "" : ",") + AnsiString(names[i]);
  return t;
}

// Stops with false at the first unknown name, leaving in S the styles read before it: "fsBold,x"
// leaves fsBold. Empty text is a valid empty set.
bool styleOf(const AnsiString& Text, TFontStyles& S) {
  S = {};
  const char* names[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(',', start);
    if (end == AnsiString::npos) end = Text.size();
    AnsiString one = Trim(Text.substr(start, end - start));
    if (!one.empty()) {
      int found = -1;
      for (int i = 0; i < 4; ++i)
        if (SameText(one, names[i])) found = i;
      if (found < 0) return false;
      S << TFontStyle(found);
    }
    start = end + 1;
  }
  return true;
}

// A point size the font dialog and the Size row take.
bool fontSizeOf(const AnsiString& Text, Integer& Size) { return TryStrToInt(Trim(Text), Size) && Size >= 1 && Size <= 1638; }

TModalResult showFontForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  Integer y = 12;
  // Each call adds a labelled row and moves y down by 28, so the order of the calls is the order
  // on the form: rows at 12, 40 and 68, and the check boxes from 96. Name is both the control's
  // name and the request value it shows.
  auto edit = [&](const char* Name, const char* Caption) {
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetBounds(12, y + 3, 70, 16);
    l->SetCaption(Caption);
    auto* e = place<TEdit>(form.get(), Name, 90, y, 198, 21);
    e->SetText(R.Get(Name));
    y += 28;
    return e;
  };
  TEdit* name = edit("Name", "&Font:");
  TEdit* size = edit("Size", "&Size:");
  TEdit* color = edit("Color", "&Colour:");
  TFontStyles st;
  styleOf(R.Get("Style"), st);
  std::vector<TCheckBox*> checks;
  const char* captions[] = {"&Bold", "&Italic", "&Underline", "Stri&keout"};
  const char* names[] = {"Bold", "Italic", "Underline", "StrikeOut"};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: i = 3 lands at x = 152, y = 118.
    auto* c = place<TCheckBox>(form.get(), names[i], 12 + (i % 2) * 140, y + (i / 2) * 22, 130, 17);
    c->SetCaption(captions[i]);
    c->SetChecked(st.Contains(TFontStyle(i)));
    checks.push_back(c);
  }
  AddOkCancelButtons(form.get(), 132, 164);
  TModalResult mr = form->ShowModal();
  if (mr != mrOk) return mr;
  R.Set("Name", name->Text());
  R.Set("Size", size->Text());
  R.Set("Color", color->Text());
  TFontStyles chosen;
  for (int i = 0; i < 4; ++i)
    if (checks[size_t(i)]->Checked()) chosen << TFontStyle(i);
  R.Set("Style", styleText(chosen));
  return mr;
}

}  // namespace

void RegisterFontDialogForm() {
  if (!SettingsDialogRegistered("Font")) RegisterSettingsDialog("Font", showFontForm);
}

TPropertyAttributes TFontProperty::GetAttributes() { return TPropertyAttributes{paMultiSelect, paDialog, paSubProperties, paReadOnly}; }

// The text is the same for every font, so InspectorRows does not blank the row when the selected
// components' fonts differ.
AnsiString TFontProperty::GetValue() { return "(TFont)"; }

void TFontProperty::Edit() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return;
  auto* font = dynamic_cast<TFont*>(GetPropValue(GetComponent(), *p).AsObject());
  if (!font) return;
  // The platform's font dialog: the installed families, sizes and styles with a sample.
  TFontDialog d(nullptr);
  d.SetFont(font);
  if (!d.Execute()) return;
  // A dialog that changed nothing (a size it refused included) changes nothing in the form.
  TFont* f = d.Font();
  // Just these four attributes are compared; when they all match, Modified is not called and
  // EditRow leaves the other selected components alone.
  if (f->Name() == font->Name() && f->Size() == font->Size() && f->Style() == font->Style() && f->Color() == font->Color())
    return;
  font->Assign(f);
  Modified();
}

// Stores the number rather than the typed text, so " 12 " is passed on as "12". For 0, 1639 or
// "abc" it throws before the property is touched, and ApplyPropertyValue shows the message.
void TFontSizeProperty::SetValue(const AnsiString& Value) {
  Integer size = 0;
  if (!fontSizeOf(Value, size)) throw EPropertyError("'" + Value + "' is not a valid font size.");
  TPropertyEditor::SetValue(IntToStr(size));
}

void RegisterStandardPropertyEditors() {
  RegisterPropertyEditor(PropertyTypeOf<TStrings>(), nullptr, "", PropertyEditorClassOf<TStringListProperty>());
  RegisterPropertyEditor(PropertyTypeOf<TPicture>(), nullptr, "", PropertyEditorClassOf<TGraphicProperty>());
  RegisterPropertyEditor(PropertyTypeOf<TBitmap>(), nullptr, "", PropertyEditorClassOf<TGraphicProperty>());
  RegisterPropertyEditor(PropertyTypeOf<TFont>(), nullptr, "", PropertyEditorClassOf<TFontProperty>());
  // Narrowed to TFont and the name "Size", so other Integer properties do not get the point size
  // check. The entries above name no class or property and apply wherever the type occurs.
  RegisterPropertyEditor(PropertyTypeNamed("Integer"), &TFont::StaticClass(), "Size", PropertyEditorClassOf<TFontSizeProperty>());
}

}  // namespace vcl
