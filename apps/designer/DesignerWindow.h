// The designer's window: the component palette from the designer registry, the design surface
// that shows the form as it will look with the selection's grab handles, and the object
// inspector. Mouse and keys on the surface go to the form designer model.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/designer/FormDesigner.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace kvdesign {

using vcl::AnsiString;
using vcl::Integer;

class TDesignerWindow {
 public:
  explicit TDesignerWindow(vcl::TComponent* Owner);
  ~TDesignerWindow();
  TDesignerWindow(const TDesignerWindow&) = delete;
  TDesignerWindow& operator=(const TDesignerWindow&) = delete;

  vcl::TForm* Window() const { return FWindow; }
  vcl::TFormDesigner& Designer() { return FDesigner; }

  // The palette: the page shown and its buttons, each with the class's 24 x 24 bitmap and its
  // name as hint; a pressed button arms the next click on the surface.
  void ShowPage(Integer Index);
  const std::vector<vcl::TSpeedButton*>& PaletteButtons() const { return FButtons; }
  vcl::TComboBox* PageBox() const { return FPages; }
  vcl::TPaintBox* Surface() const { return FSurface; }
  vcl::TListBox* Inspector() const { return FInspector; }
  // The bar between the inspector and the surface.
  vcl::TControl* InspectorSplitter() const { return FSplitter; }
  vcl::TEdit* ValueEdit() const { return FValue; }
  // Above the value line: every component of the form as "Name: Class"; a pick selects it.
  vcl::TComboBox* ComponentList() const { return FComponents; }
  vcl::TButton* EllipsisButton() const { return FEllipsis; }
  // The current property's values (enumerations, Booleans, colour names, components of the form).
  vcl::TComboBox* ValueList() const { return FValues; }
  // The inspector's rows as shown, one per line of Inspector().
  const std::vector<vcl::TInspectorRow>& InspectorRows() const { return FRows; }
  // Where the "+" / "-" box of an unfolding row is drawn, in the inspector's client area.
  vcl::TRect MarkerRect(Integer Row);
  // Unfolds a folded row and folds an unfolded one.
  void ToggleRow(Integer Row);
  // Where the form's picture (its menu bar, then its client area) lies on the surface.
  vcl::TPoint PictureOffset() const;
  // While the mouse drags: the rectangles drawn where the moved or sized controls, the control
  // being dragged out of the palette or the form's frame will stand (surface coordinates).
  std::vector<vcl::TRect> DragOutlines() const;
  // Where the form's client area starts on the surface, below the frame, title bar and menu bar
  // the form is shown with; the frame's outer top left.
  vcl::TPoint ClientOffset() const;
  vcl::TPoint FrameOffset() const;

  // Takes the edit line's text into the inspector's current property.
  void ApplyValue();
  // Refreshes the surface, the inspector and the title.
  void Refresh();
  bool Open(const AnsiString& FileName);
  // The file named on the command line: opened when it is there, else a new form that Save
  // writes there, said in a message.
  bool OpenOrCreate(const AnsiString& FileName);
  // Asks for a name when the form has none yet.
  bool Save();
  bool SaveAs();
  // The menu bar's commands, by caption without the ampersand ("Open...", "Undo").
  void Command(const AnsiString& Name);
  vcl::TMainMenu* MainMenu() const { return FMenu; }
  // The surface's context menu: the component editor's verbs, then the order dialogs.
  vcl::TPopupMenu* ContextMenu() const { return FVerbs; }
  // The files last opened or saved, newest first, as the File menu lists them.
  std::vector<AnsiString> RecentFiles() const;

 private:
  void build();
  void paintSurface();
  void sizeSurface();
  void place();
  vcl::TRect placingRect() const;
  void mouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, Integer X, Integer Y);
  void mouseMove(vcl::TShiftState Shift, Integer X, Integer Y);
  void mouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, Integer X, Integer Y);
  void keyDown(vcl::Word& Key, vcl::TShiftState Shift);
  void inspect();
  void listComponents();
  void rememberFile(const AnsiString& FileName);
  void showRecent();
  void inspectorClick();
  void drawInspectorRow(Integer Index, vcl::TRect Rect, vcl::TOwnerDrawState State);
  void inspectorMouseDown(Integer X, Integer Y);
  void inspectorKeyPress(char& Key);
  // The path of the inspector's current row; empty for none.
  AnsiString currentPath() const;
  // The grab handle of the single selected control under a surface point: 0..7 clockwise from
  // the top left, or -1.
  int handleAt(Integer X, Integer Y) const;
  vcl::TRect surfaceRect(vcl::TControl* C) const;

  vcl::TFormDesigner FDesigner;
  vcl::TForm* FWindow = nullptr;
  vcl::TComboBox* FPages = nullptr;
  vcl::TPanel* FPalette = nullptr;
  std::vector<vcl::TSpeedButton*> FButtons;
  std::vector<vcl::TComponentClass> FButtonClasses;
  vcl::TScrollBox* FSurfaceBox = nullptr;
  vcl::TControl* FSplitter = nullptr;
  vcl::TPaintBox* FSurface = nullptr;
  vcl::TListBox* FInspector = nullptr;
  vcl::TEdit* FValue = nullptr;
  vcl::TComboBox* FComponents = nullptr;
  std::vector<vcl::TComponent*> FListed;
  vcl::TButton* FEllipsis = nullptr;
  vcl::TComboBox* FValues = nullptr;
  vcl::TPopupMenu* FVerbs = nullptr;
  vcl::TMainMenu* FMenu = nullptr;
  vcl::TMenuItem* FFileMenu = nullptr;
  std::vector<vcl::TMenuItem*> FRecentItems;
  std::vector<vcl::TInspectorRow> FRows;
  std::unique_ptr<vcl::TBitmap> FPicture;
  // The mouse on the surface: what the press started.
  enum { None, Moving, Sizing, Band, Placing, SizingForm } FDrag = None;
  int FHandle = -1;
  vcl::TPoint FDown{0, 0}, FLast{0, 0};
  bool FArmed = false;
  vcl::TComponentClass FArmedClass;
};

}  // namespace kvdesign
