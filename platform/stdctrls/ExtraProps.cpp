// What form files store of the Additional, System and Dialogs classes of this folder, with the
// defaults their constructors set.
#include "platform/stdctrls/ExtraProps.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Timer.h"
#include "platform/stdctrls/AppEvents.h"
#include "platform/stdctrls/CheckListBox.h"
#include "platform/stdctrls/ColorDialog.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/FindDialog.h"
#include "platform/stdctrls/FontDialog.h"
#include "platform/stdctrls/LabeledEdit.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/Shape.h"
#include "platform/stdctrls/Splitter.h"
#include "platform/stdctrls/StaticText.h"

namespace vcl {

namespace {

// Initializing this constant runs the registration during static initialization, so the classes
// are known without an explicit call. The value itself carries no information.
const bool kRegistered = (RegisterExtraControls(), true);

// A component held as a sub-object: written as its own properties under the holder's name
// (EditLabel.Caption), never as a reference.
TKindOption AsSubObject() { return {pkClass, ftExtended}; }

// TOpenDialog keeps its settings in public data members, while Prop takes a getter and a setter,
// so this wraps a member pointer in two small lambdas. T is deduced from both the member and the
// default, so the default must have exactly the member's type, as in Integer(1) or AnsiString().
template <typename T>
TPropInfo field(const char* Name, T TOpenDialog::*Field, T Default_) {
  return Prop(
      Name, [Field](TOpenDialog* D) { return D->*Field; }, [Field](TOpenDialog* D, T V) { D->*Field = V; },
      vcl::Default(Default_));
}

}  // namespace

void RegisterExtraControls() {
  // Both the static initializer above and outside callers come through here; the flag lets the
  // first call do the work and turns later ones into no-ops.
  static bool done = false;
  if (done) return;
  done = true;
  // A form file names its components by class, so a new control of this folder needs a line here
  // before a form can create it. TBoundLabel has none because it comes with its labeled edit and
  // is not created by name.
  RegisterClass<TTimer>();
  RegisterClass<TShape>();
  RegisterClass<TLabeledEdit>();
  RegisterClass<TScrollBox>();
  RegisterClass<TFileListBox>();
  RegisterClass<TDirectoryListBox>();
  RegisterClass<TDriveComboBox>();
  RegisterClass<TOpenDialog>();
  RegisterClass<TSaveDialog>();
  RegisterClass<TCheckListBox>();
  RegisterClass<TSplitter>();
  RegisterClass<TStaticText>();
  RegisterClass<TApplicationEvents>();
  RegisterClass<TFontDialog>();
  RegisterClass<TColorDialog>();
  RegisterClass<TFindDialog>();
  RegisterClass<TReplaceDialog>();
}

// Like the other tables here, it is a function-local static: built at the first call, then shared,
// so the returned pointer stays valid and belongs to no caller. Brush and Pen are objects and have
// no single default value to compare with.
const TPropertyTable* TShape::OwnPublishedProperties() {
  (void)kRegistered;
  // A property equal to its Default is left out of the form file and comes back from the
  // constructor on loading. Each default must therefore match what the constructor sets, or a
  // value could change between saving and loading.
  static const TPropertyTable t{
      Prop("Brush", &TShape::Brush, &TShape::SetBrush),
      Prop("Pen", &TShape::Pen, &TShape::SetPen),
      Prop("Shape", &TShape::Shape, &TShape::SetShape, Default(stRectangle)),
  };
  return &t;
}

const TPropertyTable* TBoundLabel::OwnPublishedProperties() {
  // Left and Top can be read and set but are not stored, so a form file carries no position for
  // the label; the labeled edit stores LabelPosition and LabelSpacing instead.
  static const TPropertyTable t{
      Prop("Left", &TControl::Left, &TControl::SetLeft, Stored(false)),
      Prop("Top", &TControl::Top, &TControl::SetTop, Stored(false)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, Default(tlTop)),
      Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, Default(true)),
      Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, Default(false)),
      Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, Default(false)),
  };
  return &t;
}

const TPropertyTable* TLabeledEdit::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t = [] {
    // EditLabel has no setter because the edit holds its label for good: loading fills in the
    // properties of the existing label instead of putting another one in its place.
    TPropertyTable r{
        Prop("EditLabel", &TCustomLabeledEdit::EditLabel, nullptr, AsSubObject()),
        Prop("LabelPosition", &TCustomLabeledEdit::LabelPosition, &TCustomLabeledEdit::SetLabelPosition,
             Default(lpAbove)),
        Prop("LabelSpacing", &TCustomLabeledEdit::LabelSpacing, &TCustomLabeledEdit::SetLabelSpacing, Default(3)),
    };
    // The properties of an ordinary edit follow the three label ones, so a labeled edit stores
    // both sets from a single table.
    for (TPropInfo& p : EditProperties()) r.Props.push_back(std::move(p));
    return r;
  }();
  return &t;
}

const TPropertyTable* TCommonDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // The part common to the dialog components. Longint(0) spells out the type so that the default
  // agrees with what HelpContext returns.
  static const TPropertyTable t{
      Prop("Ctl3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D, Default(true)),
      Prop("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext, Default(Longint(0))),
      Event("OnClose", &TCommonDialog::OnClose),
      Event("OnShow", &TCommonDialog::OnShow),
  };
  return &t;
}

const TPropertyTable* TOpenDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // FilterIndex counts from 1, so 1 means the first filter. The Options default is a set of two
  // flags, which means that an empty set differs from it and is written out.
  static const TPropertyTable t{
      field("DefaultExt", &TOpenDialog::DefaultExt, AnsiString()),
      field("FileName", &TOpenDialog::FileName, AnsiString()),
      field("Filter", &TOpenDialog::Filter, AnsiString()),
      field("FilterIndex", &TOpenDialog::FilterIndex, Integer(1)),
      field("InitialDir", &TOpenDialog::InitialDir, AnsiString()),
      field("Options", &TOpenDialog::Options, TOpenOptions{ofHideReadOnly, ofEnableSizing}),
      field("Title", &TOpenDialog::Title, AnsiString()),
  };
  return &t;
}

const TPropertyTable* TFileListBox::OwnPublishedProperties() {
  (void)kRegistered;
  // The folder is not among the stored properties: a loaded list starts from the current directory
  // that its constructor picks. FileEdit refers to another component, so it has no default value.
  static const TPropertyTable t{
      Prop("FileEdit", &TFileListBox::FileEdit, &TFileListBox::SetFileEdit),
      Prop("Mask", &TFileListBox::Mask, &TFileListBox::SetMask, Default(AnsiString("*.*"))),
      Event("OnChange", &TFileListBox::OnChange),
  };
  return &t;
}

const TPropertyTable* TDirectoryListBox::OwnPublishedProperties() {
  (void)kRegistered;
  // Both links are references to other controls of the form. The setters hand the current folder
  // on at once, so the linked label and file list agree with this list as soon as they are
  // connected.
  static const TPropertyTable t{
      Prop("DirLabel", &TDirectoryListBox::DirLabel, &TDirectoryListBox::SetDirLabel),
      Prop("FileList", &TDirectoryListBox::FileList, &TDirectoryListBox::SetFileList),
      Event("OnChange", &TDirectoryListBox::OnChange),
  };
  return &t;
}

const TPropertyTable* TDriveComboBox::OwnPublishedProperties() {
  (void)kRegistered;
  // Neither the drive nor the list of roots is stored, since the constructor finds the roots on
  // the machine where the form runs.
  static const TPropertyTable t{
      Prop("DirList", &TDriveComboBox::DirList, &TDriveComboBox::SetDirList),
  };
  return &t;
}

const TPropertyTable* TCheckListBox::OwnPublishedProperties() {
  (void)kRegistered;
  // Everything a plain list box publishes, then the boxes' own.
  static const TPropertyTable t = [] {
    TPropertyTable r{
        Prop("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed, Default(false)),
        Prop("Flat", &TCheckListBox::Flat, &TCheckListBox::SetFlat, Default(true)),
        Event("OnClickCheck", &TCheckListBox::OnClickCheck),
    };
    // This vector belongs to the table that plain list boxes use, so its entries are copied and
    // not moved; inserting at the front puts them before the three own ones.
    const std::vector<TPropInfo>& list = TListBox::OwnPublishedProperties()->Props;
    r.Props.insert(r.Props.begin(), list.begin(), list.end());
    return r;
  }();
  return &t;
}

const TPropertyTable* TSplitter::OwnPublishedProperties() {
  (void)kRegistered;
  // Align and Cursor belong to TControl and are listed again to give them the splitter's own
  // defaults; a splitter at alLeft with the crHSplit cursor writes neither. CursorIdents supplies
  // names so that the file can hold an identifier instead of a number.
  static const TPropertyTable t{
      Prop("Align", &TControl::Align, &TControl::SetAlign, Default(alLeft)),
      Prop("Cursor", &TControl::Cursor, &TControl::SetCursor, CursorIdents(), Default(crHSplit)),
      Prop("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap, Default(true)),
      Prop("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled, Default(false)),
      Prop("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize, Default(30)),
      Prop("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle, Default(rsPattern)),
      Event("OnCanResize", &TSplitter::OnCanResize),
      Event("OnMoved", &TSplitter::OnMoved),
      Event("OnPaint", &TSplitter::OnPaint),
  };
  return &t;
}

const TPropertyTable* TStaticText::OwnPublishedProperties() {
  (void)kRegistered;
  // AutoSize is on by default, so a form file mentions it when it is switched off.
  static const TPropertyTable t{
      Prop("Alignment", &TStaticText::Alignment, &TStaticText::SetAlignment, Default(taLeftJustify)),
      Prop("AutoSize", &TStaticText::AutoSize, &TStaticText::SetAutoSize, Default(true)),
      Prop("BorderStyle", &TStaticText::BorderStyle, &TStaticText::SetBorderStyle, Default(sbsNone)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop("FocusControl", &TStaticText::FocusControl, &TStaticText::SetFocusControl),
      Prop("ShowAccelChar", &TStaticText::ShowAccelChar, &TStaticText::SetShowAccelChar, Default(true)),
  };
  return &t;
}

const TPropertyTable* TApplicationEvents::OwnPublishedProperties() {
  (void)kRegistered;
  // A component made of events alone: a form file stores which handlers are attached and has no
  // values to compare with defaults.
  static const TPropertyTable t{
      Event("OnException", &TApplicationEvents::OnException),
      Event("OnHint", &TApplicationEvents::OnHint),
      Event("OnIdle", &TApplicationEvents::OnIdle),
      Event("OnMinimize", &TApplicationEvents::OnMinimize),
      Event("OnRestore", &TApplicationEvents::OnRestore),
  };
  return &t;
}

const TPropertyTable* TColorDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // ColorIdents lets the colour be written by name. CustomColors has no default to be compared
  // with, and the default for Options is the empty set.
  static const TPropertyTable t{
      Prop("Color", &TColorDialog::Color, &TColorDialog::SetColor, ColorIdents(), Default(clBlack)),
      Prop("CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors),
      Prop("Options", &TColorDialog::Options, &TColorDialog::SetOptions, Default(TColorDialogOptions{})),
  };
  return &t;
}

const TPropertyTable* TFontDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // Font is an object stored through its own properties. Options starts with fdEffects set, so a
  // dialog without effects has to write its Options.
  static const TPropertyTable t{
      Prop("Font", &TFontDialog::Font, &TFontDialog::SetFont),
      Prop("Device", &TFontDialog::Device, &TFontDialog::SetDevice, Default(fdScreen)),
      Prop("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize, Default(0)),
      Prop("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize, Default(0)),
      Prop("Options", &TFontDialog::Options, &TFontDialog::SetOptions, Default(TFontDialogOptions{fdEffects})),
  };
  return &t;
}

const TPropertyTable* TFindDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // The search direction is one of the option flags: frDown is in the default set, so a dialog
  // that starts by searching upwards writes Options without it.
  static const TPropertyTable t{
      Prop("FindText", &TFindDialog::FindText, &TFindDialog::SetFindText, Default(AnsiString())),
      Prop("Options", &TFindDialog::Options, &TFindDialog::SetOptions, Default(TFindOptions{frDown})),
      Event("OnFind", &TFindDialog::OnFind),
  };
  return &t;
}

const TPropertyTable* TReplaceDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // Lists just what replacing adds; the search text, the options and OnFind come with the find
  // dialog's table.
  static const TPropertyTable t{
      Prop("ReplaceText", &TReplaceDialog::ReplaceText, &TReplaceDialog::SetReplaceText, Default(AnsiString())),
      Event("OnReplace", &TReplaceDialog::OnReplace),
  };
  return &t;
}

}  // namespace vcl
