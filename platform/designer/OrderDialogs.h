// The designer's two order dialogs: the tab order of the windowed controls in one container and
// the creation order of the form's components that have no window. Each lists "Name: Class"
// lines with Up and Down to move the chosen line, and applies the new order through the form
// designer on OK as one change that can be undone.
#pragma once

#include <vector>

#include "platform/designer/FormDesigner.h"

namespace vcl {

// The designed windowed controls Container (the form when null) parents, in tab order.
std::vector<TWinControl*> TabOrderControls(const TFormDesigner& Designer, TWinControl* Container);
// The designed form's components without a window that stand on the form itself (not menu
// items), in creation order.
std::vector<TComponent*> CreationOrderComponents(const TFormDesigner& Designer);
// The container whose tab order the selection asks for: a selected container itself, the
// container of a selected control, else the form.
TWinControl* TabOrderContainer(const TFormDesigner& Designer);

// "Edit Tab Order" (dialog kind "TabOrder") and "Creation Order" (kind "CreationOrder"): the
// lines in the value "Items", one per line, and after OK in their new order. Lines that name no
// listed component are passed over and the ones left out keep their turn after the others.
// True on OK.
bool EditTabOrder(TFormDesigner& Designer, TWinControl* Container = nullptr);
bool EditCreationOrder(TFormDesigner& Designer);
// The forms of both dialogs where forms are shown: the list "Items", the buttons "Up" and
// "Down", OK and Cancel. Registered once.
void RegisterOrderDialogForms();

}  // namespace vcl
