// The designer's own property editors, the ones a form designer brings before any package adds
// its own: string lists through a list editor dialog, and ordinal values checked against their
// range before they reach the component.
#pragma once

#include <vector>

#include "platform/classes/Strings.h"
#include "platform/designer/DesignEditors.h"

namespace vcl {

// Shows the lines in the list editor dialog (kind "StringList", the lines in its value "Lines",
// one per line); on OK they replace the list's lines and true is returned.
bool EditStringList(TStrings& Lines, const AnsiString& Caption);
// The form that shows the list editor where forms are shown: a list of the lines, an edit line
// with "&Add", "&Replace" and "&Delete", and OK and Cancel. Registered once.
void RegisterStringListDialogForm();

// Shows the elements of a set as a check list (kind "Set": the element names in the choice
// "Elements", the checked ones in the value "Checked", comma-separated); on OK Checked holds the
// chosen ones and true is returned.
bool EditSetElements(const std::vector<AnsiString>& Elements, std::vector<AnsiString>& Checked, const AnsiString& Caption);
void RegisterSetDialogForm();

// A TStrings property: "(TStringList)" in the value column, the ellipsis opens the list editor.
class TStringListProperty : public TPropertyEditor {
  VCL_CLASS(TStringListProperty, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void Edit() override;
};

// Pictures and bitmaps: "(None)" or the graphic's class in the value column; the ellipsis opens
// a picture file through the open dialog. A file that cannot be read is reported and the
// property keeps its picture.
class TGraphicProperty : public TPropertyEditor {
  VCL_CLASS(TGraphicProperty, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void Edit() override;
};

// Fonts: "(TFont)", unfolding into its own properties; the ellipsis opens the font dialog (kind
// "Font": values "Name", "Size", "Style" as "fsBold,fsItalic", "Color" as a colour name or number).
// A size or colour that is not one is refused with a message and the font stays as it was.
class TFontProperty : public TPropertyEditor {
  VCL_CLASS(TFontProperty, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  void Edit() override;
};
// A font's Size row: whole points from 1 to 1638, as the font dialog takes them; anything else
// is refused with the dialog's message.
class TFontSizeProperty : public TPropertyEditor {
  VCL_CLASS(TFontSizeProperty, TPropertyEditor)
 public:
  using TPropertyEditor::TPropertyEditor;
  void SetValue(const AnsiString& Value) override;
};
// The font dialog's form where forms are shown. Registered once.
void RegisterFontDialogForm();

// What the object inspector does with a typed value: hands it to the editor, and when the value
// is not of the property's type or outside its range, shows the error and leaves the property
// as it was. True when the value was taken.
bool ApplyPropertyValue(TPropertyEditor& Editor, const AnsiString& Value);

// Puts the editors above into the registry as the designer's defaults, for every class; a
// package's own registrations, being more specific or later, win over them.
void RegisterStandardPropertyEditors();

}  // namespace vcl
