// The form designer's model: the form being designed with every component in design state, the
// selection, dropping, moving and sizing on a grid, deleting, copying and pasting as form text,
// undo and redo of many steps, the object inspector's property editors and the component editors, opening
// and saving form files, and a preview that runs the form as it will run. The designer window
// and scripted tests drive the same calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormFiles.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignEditors.h"
#include "platform/designer/DesignSurface.h"

namespace vcl {

// One line of the object inspector.
struct TInspectorRow {
  AnsiString Path;  // the names from the component down, dotted: "Font.Style.fsBold"
  AnsiString Name;
  AnsiString Value;  // empty where the selected components differ
  Integer Depth = 0;  // 0 for the component's own properties
  bool Expandable = false;  // the editor has sub-properties
  bool Expanded = false;
  TPropertyAttributes Attributes;
};

class TFormDesigner : public TDesigner, public TDesignPaintHook {
 public:
  TFormDesigner();
  ~TFormDesigner() override;
  TFormDesigner(const TFormDesigner&) = delete;
  TFormDesigner& operator=(const TFormDesigner&) = delete;

  TForm* Form() const { return FForm.get(); }
  TComponent* GetRoot() const override { return FForm.get(); }
  void Modified() override;
  bool IsModified() const { return FModified; }
  // The file the form was opened from or last saved to; empty for a new form.
  const AnsiString& FileName() const { return FFileName; }
  // The window title: the file's name (or the form's), with a '*' while there are changes.
  AnsiString Title() const;
  // Called after every change the designer window must show (selection, bounds, properties).
  TNotifyEvent OnChange;

  // ---- placing ----
  Integer GridSize = DesignGridSize;
  bool SnapToGrid = true;
  // The grid's dots over the form and its containers (never in a preview or a saved form).
  bool ShowGrid = true;
  void PaintContainer(TWinControl* Container, TCanvas& Canvas) override;
  // A fresh name for a component of the class: the class name without its 'T', then 1, 2, ...
  AnsiString UniqueName(const AnsiString& ClassName) const;
  // Creates a component of the class on the form; a control goes into Parent (the form when
  // null) at (X, Y) of Parent's client area, snapped to the grid. It becomes the selection.
  TComponent* Drop(const TComponentClass& Class, TWinControl* Parent, Integer X, Integer Y);
  // Where a component without a window shows its palette icon (24 x 24 in a 28 x 28 frame).
  TPoint IconPos(TComponent* Component) const;
  // The designed control under a point of the form's client area (the form itself where none is).
  TComponent* ComponentAt(Integer X, Integer Y) const;
  // The container a drop at a point goes into: the innermost control there that accepts
  // controls (a panel, a scroll box), else the form.
  TWinControl* ContainerAt(Integer X, Integer Y) const;
  // A press at a point of the form's client area on a page control's tab turns to that page, as
  // it does at run time; true when it did (an undoable change).
  bool TurnPageAt(Integer X, Integer Y);

  // ---- selection ----
  const std::vector<TComponent*>& Selection() const { return FSelection; }
  // Add: Shift-click toggles the component in the selection.
  void Select(TComponent* Component, bool Add = false);
  void SelectComponent(TComponent* Component) override { Select(Component); }
  void ClearSelection();
  // Every component of the form (controls in every container and those without a window).
  void SelectAll();
  // Rubber band: the controls of Parent whose bounds meet the rectangle (Parent's client area).
  void SelectRect(TWinControl* Parent, const TRect& Rect);
  // The arrow keys and the mouse: moves or sizes every selected control; with the grid on, a
  // mouse drag ends on grid points (Snap), the arrow keys move by one pixel.
  void MoveSelection(Integer DX, Integer DY, bool Snap = false);
  void SizeSelection(Integer DW, Integer DH, bool Snap = false);
  // A mouse drag of the mouse by (DX, DY): with Handle -1 a move, else a size by that grab handle
  // (0..7 clockwise from the top left; handles on the left or top move that edge). Snapped to the
  // grid as the drag ends, and what the window outlines while it goes on.
  TRect DraggedBounds(TControl* Control, Integer DX, Integer DY, int Handle) const;
  // The drag applied to every selected control, as one change.
  void DragSelection(Integer DX, Integer DY, int Handle);
  void DeleteSelection();
  // Lines up the selected controls on the first one selected (edges, centres, its width or
  // height), or spreads them evenly between the outermost two; each as one change.
  enum TAlignTool {
    atLefts, atRights, atTops, atBottoms, atHorzCentres, atVertCentres, atSpaceAcross, atSpaceDown, atSameWidth,
    atSameHeight
  };
  void AlignSelection(TAlignTool Tool);
  // The selected controls in front of or behind their siblings.
  void BringSelectionToFront();
  void SendSelectionToBack();

  // ---- clipboard ----
  // The selection as form text (one object block per selected component with its children).
  AnsiString CopySelection() const;
  AnsiString CutSelection();
  // Adds the components of form text to Parent (the form when null), renamed where their names
  // are taken; text that is not form text or names an unregistered class is refused with a
  // message and nothing changes.
  bool Paste(const AnsiString& Text, TWinControl* Parent = nullptr);

  // ---- undo ----
  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  size_t UndoSteps() const { return FUndo.size(); }
  // Makes the last two changes one undo step (a drop and the size it was dragged out to).
  void MergeLastUndoSteps();
  // Puts the form back as it was before the last change, with the selection it had then; the
  // change can be redone until another one is made. The oldest of more than UndoLimit steps go.
  bool Undo();
  bool Redo();
  size_t UndoLimit = 256;

  // ---- inspector ----
  // The published properties of a component sorted by name, each with its editor.
  std::vector<std::unique_ptr<TPropertyEditor>> Inspect(TComponent* Component);
  AnsiString GetProperty(TComponent* Component, const AnsiString& Name);
  // Through the property's editor; a bad value is refused with a message (false).
  bool SetProperty(TComponent* Component, const AnsiString& Name, const AnsiString& Value);
  // The ellipsis button: runs the editor's Edit.
  void EditProperty(TComponent* Component, const AnsiString& Name);
  // (The three above also take a sub-property's path, "Font.Size".)

  // What the inspector shows: the selection, or the form when nothing is selected.
  std::vector<TComponent*> Inspected() const;
  // The properties every inspected component has (with several, only those that allow it, and
  // not Name), sorted by name; each unfolded one is followed by its sub-properties a level deeper.
  std::vector<TInspectorRow> InspectorRows();
  // Unfolding is kept while the selection stays the same.
  void SetExpanded(const AnsiString& Path, bool Expanded);
  bool IsExpanded(const AnsiString& Path) const;
  // The editor of a row of a component; null when the component has no such row.
  std::unique_ptr<TPropertyEditor> RowEditor(TComponent* Component, const AnsiString& Path);
  // Sets a row on every inspected component that has it, as one change. A value one of them
  // refuses is reported and every one keeps its old value.
  bool SetRowValue(const AnsiString& Path, const AnsiString& Value);
  // The ellipsis of a row: the first inspected component's editor runs, and the others take what
  // it chose.
  void EditRow(const AnsiString& Path);

  // ---- component editors ----
  void DoubleClick(TComponent* Component);
  std::vector<AnsiString> Verbs(TComponent* Component);
  void ExecuteVerb(TComponent* Component, Integer Index);

  // ---- order ----
  void SetTabOrder(TWinControl* Control, Integer Order);
  // The position in the form's component list, the order the components are created in.
  void SetCreationOrder(TComponent* Component, Integer Index);
  // Both as one change: the controls (children of one container) or components take, in the
  // order given, the tab order places or component list places they hold among themselves.
  void SetTabOrder(const std::vector<TWinControl*>& Order);
  void SetCreationOrder(const std::vector<TComponent*>& Order);

  // ---- files ----
  // An empty form in place of the current one (ask CloseQuery first).
  void New();
  // An empty form that Save writes to FileName, named after the file where that makes a name.
  void NewFile(const AnsiString& FileName);
  // A file that fails to load is reported with its line or offset; the current form stays.
  bool Open(const AnsiString& FileName);
  // Writes through a temporary file, so a failed save keeps the previous file.
  bool Save(const AnsiString& FileName, TFormFileFormat Format = sfText);
  // Saves to the form's own file in the form it was read or last saved in.
  bool Save() { return Save(FFileName, FFileFormat); }
  // The form of the file: binary for a binary file opened or saved as one, else text.
  TFormFileFormat FileFormat() const { return FFileFormat; }
  // Before closing: with unsaved changes asks "Save changes to NAME?" (Yes saves, No drops them,
  // Cancel keeps the designer open). A form without a file name is saved through SaveAs (which
  // asks for one); without SaveAs it cannot be saved and closing stops. True when closing may go on.
  bool CloseQuery(const std::function<bool()>& SaveAs = nullptr);
  AnsiString FormText() const;
  // Runs a copy of the form as at run time, modally; the designed form is not touched.
  TModalResult Preview();
  // The copy Preview runs, not yet shown.
  std::unique_ptr<TForm> PreviewForm() const;

 private:
  void newForm();
  void replaceForm(std::unique_ptr<TForm> Form);
  // Runs a change; when the form text differs afterwards, the text before becomes the undo step.
  template <typename F>
  void change(F&& Do);
  void changed();
  void changeBy(const std::function<void()>& Do);
  void forgetUnfoldingOfOtherSelection();
  void addRows(TPropertyEditor& Editor, const AnsiString& Path, Integer Depth, std::vector<TInspectorRow>& Rows);
  std::unique_ptr<TForm> readForm(const AnsiString& Text, TReadMode Mode = rmStrict) const;

  std::unique_ptr<TForm> FForm;
  std::vector<TComponent*> FSelection;
  // A form as text and the names of its selected components, as undo and redo bring them back.
  struct TUndoStep {
    AnsiString Text;
    std::vector<AnsiString> Selected;
  };
  TUndoStep currentStep() const;
  void restoreStep(const TUndoStep& Step);
  std::vector<TUndoStep> FUndo, FRedo;
  AnsiString FFileName;
  TFormFileFormat FFileFormat = sfText;
  bool FModified = false;
  // How often editors have told of a change: an editor's dialog that was cancelled did not.
  Integer FModifiedCount = 0;
  // The unfolded rows, and the selection they belong to.
  std::vector<AnsiString> FExpanded;
  std::vector<TComponent*> FExpandedFor;
};

}  // namespace vcl
