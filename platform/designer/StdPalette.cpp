// Which class goes on which platform page. An engineer adding a class puts it in its page's list
// (in the place the classic palette shows it) and draws its icon in PaletteIcons.cpp or, for the
// later Additional, System and Dialogs classes, ExtraPaletteIcons.cpp.
#include "platform/designer/StdPalette.h"

#include "platform/controls/Timer.h"
#include "platform/controls/ActnList.h"
#include "platform/designer/ActionListEditor.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/printers/PrintDialogs.h"
#include "platform/stdctrls/AppEvents.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/CheckListBox.h"
#include "platform/stdctrls/ColorDialog.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/FindDialog.h"
#include "platform/stdctrls/FontDialog.h"
#include "platform/stdctrls/Grids.h"
#include "platform/stdctrls/LabeledEdit.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Mask.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/RadioGroup.h"
#include "platform/stdctrls/ScrollBar.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/Shape.h"
#include "platform/stdctrls/Splitter.h"
#include "platform/stdctrls/StaticText.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// Fills the whole palette with one call per page. The page functions pass nothing to each other,
// so the sequence matters only for the order of the pages; a new page's call goes where the page
// is to appear.
void RegisterPlatformPalette() {
  // The classic order of the pages; a page that has no classes yet simply does not show.
  RegisterStandardPage();
  RegisterAdditionalPage();
  RegisterWin32Page();
  RegisterSystemPage();
  RegisterDialogsPage();
}

// The page of everyday controls, together with the menus and the action list, which are components
// without a place of their own on the form at design time.
void RegisterStandardPage() {
  // The list hands over class references, not instances: no component is created while the palette
  // is being filled. Its order is the order on the page, so a new class goes in at its place
  // rather than at the end.
  RegisterComponents("Standard", {
                                     ComponentClassOf<TMainMenu>(),
                                     ComponentClassOf<TPopupMenu>(),
                                     ComponentClassOf<TLabel>(),
                                     ComponentClassOf<TEdit>(),
                                     ComponentClassOf<TMemo>(),
                                     ComponentClassOf<TButton>(),
                                     ComponentClassOf<TCheckBox>(),
                                     ComponentClassOf<TRadioButton>(),
                                     ComponentClassOf<TListBox>(),
                                     ComponentClassOf<TComboBox>(),
                                     ComponentClassOf<TScrollBar>(),
                                     ComponentClassOf<TGroupBox>(),
                                     ComponentClassOf<TRadioGroup>(),
                                     ComponentClassOf<TPanel>(),
                                     ComponentClassOf<TActionList>(),
                                 });
  // Ties the action list to its own editor, which works on the component as a whole, unlike the
  // property editors that serve a single row of the inspector. It stands beside the page so that
  // the class and its editor are registered together.
  RegisterComponentEditor<TActionList, TActionListEditor>();
}

// Each entry names a C++ type, so the header that declares the class has to be included above
// before it can be listed here.
void RegisterAdditionalPage() {
  RegisterComponents("Additional", {
                                       ComponentClassOf<TBitBtn>(),
                                       ComponentClassOf<TSpeedButton>(),
                                       ComponentClassOf<TMaskEdit>(),
                                       ComponentClassOf<TStringGrid>(),
                                       ComponentClassOf<TDrawGrid>(),
                                       ComponentClassOf<TImage>(),
                                       ComponentClassOf<TShape>(),
                                       ComponentClassOf<TBevel>(),
                                       ComponentClassOf<TScrollBox>(),
                                       ComponentClassOf<TCheckListBox>(),
                                       ComponentClassOf<TSplitter>(),
                                       ComponentClassOf<TStaticText>(),
                                       ComponentClassOf<TApplicationEvents>(),
                                       ComponentClassOf<TLabeledEdit>(),
                                   });
}

// A timer has no window and a paint box draws through its OnPaint handler; both are registered in
// the same way as ordinary controls, since the palette call makes no difference between them.
void RegisterSystemPage() {
  RegisterComponents("System", {
                                   ComponentClassOf<TTimer>(),
                                   ComponentClassOf<TPaintBox>(),
                               });
}

// These components show nothing on the form at run time until their Execute is called. TOpenDialog
// and TFontDialog are also the classes the designer's own picture and font editors create, so a
// change to either reaches the inspector as well as the programs built with them.
void RegisterDialogsPage() {
  RegisterComponents("Dialogs", {
                                    ComponentClassOf<TOpenDialog>(),
                                    ComponentClassOf<TSaveDialog>(),
                                    ComponentClassOf<TFontDialog>(),
                                    ComponentClassOf<TColorDialog>(),
                                    ComponentClassOf<TPrintDialog>(),
                                    ComponentClassOf<TPrinterSetupDialog>(),
                                    ComponentClassOf<TFindDialog>(),
                                    ComponentClassOf<TReplaceDialog>(),
                                });
}

}  // namespace vcl
