/*
 * Lets the user rearrange the tab order or the creation order in a list with Up and Down buttons.
 * The components travel to the dialog and back as text: runOrderDialog writes one line for each
 * under "Items", showOrderForm stores the rearranged lines there, and reordered turns the names
 * back into pointers. The designer then applies the result as one change. The dialog form never
 * touches the components themselves.
 */
#include "platform/designer/OrderDialogs.h"

#include <algorithm>
#include <tuple>

#include "platform/classes/DialogService.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// Gives for example "Button1: TButton". Only the part before the colon is read back; the class is
// there for the user.
AnsiString lineOf(TComponent* C) { return C->Name() + ": " + C->ClassName(); }

std::vector<AnsiString> splitLines(const AnsiString& Text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == AnsiString::npos) end = Text.size();
    AnsiString l = Text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    start = end + 1;
  }
  return lines;
}

// The listed components in the order the dialog's lines name them.
template <typename T>
std::vector<T*> reordered(const std::vector<T*>& Listed, const AnsiString& Items) {
  // Yields each listed component once, whatever the text holds: unknown names are ignored, repeats
  // count once, and components not mentioned follow in their old order. Listed A, B, C with the
  // lines C, X, C, A gives C, A, B. The designer's order methods rely on this, as they ignore a
  // list with duplicates.
  std::vector<T*> order;
  for (const AnsiString& l : splitLines(Items)) {
    AnsiString name = Trim(l.substr(0, l.find(':')));
    for (T* c : Listed)
      if (SameText(c->Name(), name) && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  }
  for (T* c : Listed)
    if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  return order;
}

// Registers the dialogs first, so callers need no setup of their own. Order is written only after
// OK.
template <typename T>
bool runOrderDialog(const AnsiString& Kind, const AnsiString& Caption, const std::vector<T*>& Listed,
                    std::vector<T*>& Order) {
  RegisterOrderDialogForms();
  TSettingsDialogRequest r;
  r.Kind = Kind;
  r.Caption = Caption;
  AnsiString items;
  for (T* c : Listed) items += (items.empty() ? "" : "\n") + lineOf(c);
  r.Set("Items", items);
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  Order = reordered(Listed, r.Get("Items"));
  return true;
}

TModalResult showOrderForm(TSettingsDialogRequest& R, const char* Heading) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(300);
  form->SetClientHeight(258);
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetBounds(12, 8, 276, 13);
  label->SetCaption(Heading);
  auto* list = new TListBox(form.get());
  list->SetName("Items");
  list->SetParent(form.get());
  list->SetBounds(12, 26, 220, 188);
  for (const AnsiString& l : splitLines(R.Get("Items"))) list->Items()->Add(l);
  if (list->Items()->Count() > 0) list->SetItemIndex(0);
  // Does nothing without a selected line or at either end of the list. The selection follows the
  // moved line, so repeated clicks carry it further.
  auto move = [list](Integer By) {
    Integer i = list->ItemIndex(), to = i + By;
    if (i < 0 || to < 0 || to >= list->Items()->Count()) return;
    list->Items()->Move(i, to);
    list->SetItemIndex(to);
  };
  Integer y = 26;
  for (auto [name, caption, by] : {std::tuple{"Up", "&Up", -1}, std::tuple{"Down", "&Down", 1}}) {
    auto* b = new TButton(form.get());
    b->SetName(name);
    b->SetParent(form.get());
    b->SetBounds(240, y, 50, 25);
    b->SetCaption(caption);
    // The handler keeps its own copies of move and the step, as the loop variables are gone by the
    // time of a click.
    b->OnClick = [move, step = by](TObject*) { move(step); };
    y += 32;
  }
  AddOkCancelButtons(form.get(), 60, 224);
  form->SetActiveControl(list);
  TModalResult mr = form->ShowModal();
  // On any other result "Items" keeps the order it came with.
  if (mr != mrOk) return mr;
  AnsiString items;
  for (Integer i = 0; i < list->Items()->Count(); ++i) items += (i ? "\n" : "") + list->Items()->Strings(i);
  R.Set("Items", items);
  return mr;
}

}  // namespace

// Lists only controls the form owns that have a tab place; a null Container means the form. Others
// in the container are not shown, and SetTabOrder leaves their places alone.
std::vector<TWinControl*> TabOrderControls(const TFormDesigner& Designer, TWinControl* Container) {
  TForm* form = Designer.Form();
  TWinControl* parent = Container ? Container : form;
  std::vector<TWinControl*> list;
  for (Integer i = 0; i < parent->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)); w && w->Owner() == form && w->TabOrder() >= 0)
      list.push_back(w);
  std::sort(list.begin(), list.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return list;
}

std::vector<TComponent*> CreationOrderComponents(const TFormDesigner& Designer) {
  std::vector<TComponent*> list;
  TForm* form = Designer.Form();
  // Those with a parent of their own (menu items) are made by that parent, not in this order.
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (TComponent* c = form->Components(i); !dynamic_cast<TControl*>(c) && !c->HasParent()) list.push_back(c);
  return list;
}

// A single selected container offers its own children, and any other single control offers its
// siblings. With none or several selected, or a non-visual component, the form is used.
TWinControl* TabOrderContainer(const TFormDesigner& Designer) {
  TForm* form = Designer.Form();
  if (Designer.Selection().size() != 1) return form;
  auto* c = dynamic_cast<TControl*>(Designer.Selection()[0]);
  if (!c || c == form) return form;
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlStyle().Contains(csAcceptsControls)) return w;
  return c->Parent() ? c->Parent() : form;
}

// True means the dialog was confirmed, even when the order stayed the same and the designer was
// not called.
bool EditTabOrder(TFormDesigner& Designer, TWinControl* Container) {
  std::vector<TWinControl*> listed = TabOrderControls(Designer, Container), order;
  if (!runOrderDialog<TWinControl>("TabOrder", "Edit Tab Order", listed, order)) return false;
  if (order != listed) Designer.SetTabOrder(order);
  return true;
}

bool EditCreationOrder(TFormDesigner& Designer) {
  std::vector<TComponent*> listed = CreationOrderComponents(Designer), order;
  if (!runOrderDialog<TComponent>("CreationOrder", "Creation Order", listed, order)) return false;
  if (order != listed) Designer.SetCreationOrder(order);
  return true;
}

// A kind that is already registered is left as it is, so repeated calls do no harm and a dialog
// registered earlier stays in use.
void RegisterOrderDialogForms() {
  if (!SettingsDialogRegistered("TabOrder"))
    RegisterSettingsDialog("TabOrder", [](TSettingsDialogRequest& R) { return showOrderForm(R, "Controls listed in tab order:"); });
  if (!SettingsDialogRegistered("CreationOrder"))
    RegisterSettingsDialog("CreationOrder", [](TSettingsDialogRequest& R) {
      return showOrderForm(R, "Non-visual components listed in creation order:");
    });
}

}  // namespace vcl
