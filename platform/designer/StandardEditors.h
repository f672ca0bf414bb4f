// The designer's own property editors, the ones a form designer brings before any package adds
// its own: string lists through a list editor dialog, and ordinal values checked against their
// range before they reach the component.
#pragma once

#include "platform/classes/Strings.h"
#include "platform/designer/DesignEditors.h"

namespace vcl {

// Shows the lines in the list editor dialog (kind "StringList", the lines in its value "Lines",
// one per line); on OK they replace the list's lines and true is returned.
bool EditStringList(TStrings& Lines, const AnsiString& Caption);
// The form that shows the list editor where forms are shown: a list of the lines, an edit line
// with "&Add", "&Replace" and "&Delete", and OK and Cancel. Registered once.
void RegisterStringListDialogForm();

// A TStrings property: "(TStringList)" in the value column, the ellipsis opens the list editor.
class TStringListProperty : public TPropertyEditor {
  VCL_CLASS(TStringListProperty, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void Edit() override;
};

// What the object inspector does with a typed value: hands it to the editor, and when the value
// is not of the property's type or outside its range, shows the error and leaves the property
// as it was. True when the value was taken.
bool ApplyPropertyValue(TPropertyEditor& Editor, const AnsiString& Value);

// Puts the editors above into the registry as the designer's defaults, for every class; a
// package's own registrations, being more specific or later, win over them.
void RegisterStandardPropertyEditors();

}  // namespace vcl
