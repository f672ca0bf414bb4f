/*
 * Serves the verbs of an action list in one shared numbering, where verb 0 creates an action and
 * verb n selects the list's action n - 1, so the three methods must change together.
 */
#include "platform/designer/ActionListEditor.h"

#include "platform/controls/ActnList.h"

namespace vcl {

namespace {
TActionList* listOf(TComponent* C) { return dynamic_cast<TActionList*>(C); }
}  // namespace

Integer TActionListEditor::GetVerbCount() {
  TActionList* l = listOf(Component());
  return 1 + (l ? l->ActionCount() : 0);
}

AnsiString TActionListEditor::GetVerb(Integer Index) {
  if (Index == 0) return "New Action";
  TActionList* l = listOf(Component());
  if (!l || Index > l->ActionCount()) return "";
  return "Edit " + l->Actions(Index - 1)->Name();
}

void TActionListEditor::ExecuteVerb(Integer Index) {
  TActionList* l = listOf(Component());
  if (!l) return;
  if (Index > 0) {
    if (Index <= l->ActionCount()) Designer()->SelectComponent(l->Actions(Index - 1));
    return;
  }
  // The action belongs to the form, as every component the designer makes.
  TComponent* root = Designer()->GetRoot() ? Designer()->GetRoot() : l->Owner();
  AnsiString name;
  // Takes the lowest free number: with Action1 and Action2 already under the root, the name
  // becomes Action3. Without a root there is nothing to search, so Action1 stands.
  for (Integer n = 1;; ++n) {
    name = "Action" + IntToStr(n);
    if (!root || !root->FindComponent(name)) break;
  }
  auto* a = new TAction(root);
  a->SetDesigning(true, true);
  a->SetName(name);
  a->SetCaption(name);
  a->SetActionList(l);
  Designer()->Modified();
  Designer()->SelectComponent(a);
}

}  // namespace vcl
