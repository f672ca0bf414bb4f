// What form files store of controls and forms: the published-property tables of the control
// classes, with the defaults and stored rules that keep inherited and unchanged values out of the
// files, and the cursor names.
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Images.h"

namespace vcl {

namespace {

// A stored rule from a predicate on the object's class.
template <typename C, typename F>
TStoredOption StoredIf(F Predicate) {
  // The cast is unchecked, so C must be the class whose table holds the rule, or one of its bases:
  // the form table below can use StoredIf<TControl> because every form is a TControl. The
  // predicate is copied into the lambda, which lets the rule outlive this call.
  return TStoredOption{srPredicate, [Predicate](TPersistent* O) { return Predicate(static_cast<C*>(O)); }};
}

// Compares class names because the class itself need not be defined here. The walk starts at the
// object's own class, so an exact match counts as well as a descendant, and it ends with false
// once a class has no parent.
bool inheritsFromName(const TObject* Obj, const char* Name) {
  for (const TClassInfo* c = &Obj->ClassInfo(); c; c = c->Parent)
    if (SameText(c->Name, Name)) return true;
  return false;
}

// Every class a form file of controls names.
const bool kRegistered = [] {
  // Runs while the statics of the program are initialised. The bool exists only to give the call a
  // place to run from.
  RegisterClass<TForm>();
  return true;
}();

// Asks the Font entry found for this object rather than repeating the ParentFont test, so a class
// that publishes Font with a rule of its own also decides about ParentFont. Without a Font entry
// the answer is false and ParentFont is not written.
bool fontStored(TControl* C) {
  const TPropInfo* font = GetPropInfo(C, "Font");
  return font && IsStoredProp(C, *font);
}

}  // namespace

TIdentsOption CursorIdents() {
  // Static, so the entries stay valid however long the returned option is kept. Cursor and
  // DragCursor share these names and differ only in their default.
  static const TIdentMapEntry idents[] = {
      {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
      {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crNo, "crNo"},               {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"},
  };
  return IntIdents(idents);
}

// A default only keeps a value out of the file; it sets nothing on loading. An omitted property
// keeps what the constructor gave it, so a default changed here has to change there too. Color and
// ParentColor work as a pair, as do ShowHint and ParentShowHint: a control with ParentColor off
// and the colour clWindow writes no Color, since that is the default, but does write ParentColor
// as false.
const TPropertyTable* TControl::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and shared by all controls, so the rules take the object as an
  // argument and hold no state of their own.
  static const TPropertyTable t{
      Prop("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins, Default(false)),
      Prop("Left", &TControl::Left, &TControl::SetLeft),
      Prop("Top", &TControl::Top, &TControl::SetTop),
      Prop("Width", &TControl::Width, &TControl::SetWidth),
      Prop("Height", &TControl::Height, &TControl::SetHeight),
      Prop("Margins", &TControl::Margins, &TControl::SetMargins),
      Prop("Align", &TControl::Align, &TControl::SetAlign, Default(alNone)),
      // An aligned control follows the edges of its alignment unless told otherwise.
      Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors,
           StoredIf<TControl>([](TControl* C) { return !(C->Anchors() == AnchorAlign(C->Align())); })),
      Prop("BorderSpacing", &TControl::BorderSpacing, &TControl::SetBorderSpacing),
      Prop("Constraints", &TControl::Constraints, &TControl::SetConstraints),
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(clWindow),
           StoredIf<TControl>([](TControl* C) { return !C->ParentColor(); })),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(true)),
      Prop("Font", &TControl::Font, &TControl::SetFont, StoredIf<TControl>([](TControl* C) { return !C->ParentFont(); })),
      // Written with the font: a class whose own font is its default (its Font rule says when)
      // writes neither.
      Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, Default(true), StoredIf<TControl>(fontStored)),
      Prop("Cursor", &TControl::Cursor, &TControl::SetCursor, CursorIdents(), Default(crDefault)),
      Prop("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, CursorIdents(), Default(crDrag)),
      Prop("DragMode", &TControl::DragMode, &TControl::SetDragMode, Default(dmManual)),
      Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled, Default(true)),
      Prop("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, Default(0)),
      Prop("Hint", &TControl::Hint, &TControl::SetHint, Default(AnsiString())),
      Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, Default(false),
           StoredIf<TControl>([](TControl* C) { return !C->ParentShowHint(); })),
      Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, Default(true)),
      Prop("StyleElements", &TControl::StyleElements, &TControl::SetStyleElements,
           Default(TStyleElements{seFont, seClient, seBorder})),
      Prop("StyleName", &TControl::StyleName, &TControl::SetStyleName, Default(AnsiString())),
      // The menu unit defines the popup menu class; until then the reference is checked by name.
      Prop(
          "PopupMenu", [](TControl* C) { return reinterpret_cast<TComponent*>(C->PopupMenu()); },
          [](TControl* C, TComponent* Menu) {
            // Null skips the check, which is how the reference is cleared. The exception comes
            // before the assignment, so a component of the wrong class leaves the present menu in
            // place.
            if (Menu && !inheritsFromName(Menu, "TPopupMenu")) throw EPropertyError("Invalid property value");
            // This cast keeps the address unchanged, which relies on the TComponent part lying at
            // the start of a TPopupMenu object. The getter above relies on the same layout.
            C->SetPopupMenu(reinterpret_cast<TPopupMenu*>(Menu));
          }),
      Prop("Visible", &TControl::Visible, &TControl::SetVisible, Default(true)),
      Event("OnClick", &TControl::OnClick),
      Event("OnDblClick", &TControl::OnDblClick),
      Event("OnDragDrop", &TControl::OnDragDrop),
      Event("OnDragOver", &TControl::OnDragOver),
      Event("OnEndDrag", &TControl::OnEndDrag),
      Event("OnMouseDown", &TControl::OnMouseDown),
      Event("OnMouseMove", &TControl::OnMouseMove),
      Event("OnMouseUp", &TControl::OnMouseUp),
  };
  return &t;
}

const TPropertyTable* TWinControl::OwnPublishedProperties() {
  // Holds only what this class adds to the TControl table. DoubleBuffered has no default because
  // its rule is enough: once ParentDoubleBuffered is off, false is as much worth writing as true.
  static const TPropertyTable t{
      Prop("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D, Default(true),
           StoredIf<TWinControl>([](TWinControl* C) { return !C->ParentCtl3D(); })),
      Prop("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, Default(true)),
      Prop("ChildSizing", &TWinControl::ChildSizing, &TWinControl::SetChildSizing),
      Prop("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered,
           StoredIf<TWinControl>([](TWinControl* C) { return !C->ParentDoubleBuffered(); })),
      Prop("Padding", &TWinControl::Padding, &TWinControl::SetPadding),
      Prop("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground, Default(true)),
      Prop("ParentDoubleBuffered", &TWinControl::ParentDoubleBuffered, &TWinControl::SetParentDoubleBuffered,
           Stored(&TWinControl::IsParentDoubleBufferedStored)),
      Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, Default(TTabOrder(-1))),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(false)),
      Event("OnEnter", &TWinControl::OnEnter),
      Event("OnExit", &TWinControl::OnExit),
      Event("OnKeyDown", &TWinControl::OnKeyDown),
      Event("OnKeyPress", &TWinControl::OnKeyPress),
      Event("OnKeyUp", &TWinControl::OnKeyUp),
  };
  return &t;
}

// Children are passed on in the order of Controls. One that Root does not own, such as a part a
// compound control made and owns itself, is left out; writing it would create it a second time on
// loading. Proc must not add or remove children, as the loop walks the live list by index.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Owner() == Root) Proc(Controls(i));
}

// The inherited step comes first, then the tab list, and the alignment last. One design extent
// above zero is enough to realign; with both at zero, only an alignment still marked as needed
// brings it about.
void TWinControl::Loaded() {
  TControl::Loaded();
  fixupTabList();
  // A size the children were designed at, read from the file, may not be the size there is now.
  if (FControlState.Contains(csAlignmentNeeded) || FDesignSize.X > 0 || FDesignSize.Y > 0) Realign();
}

// A width that arrives during reading is only remembered and does not resize the control here. If
// the file says 300, FFileClientWidth holds 300 and the property is written again on saving. If
// code later sets 250, the remembered value goes, the client width becomes 250 and ClientWidth is
// no longer written.
void TCustomControl::SetStoredClientWidth(Integer Value) {
  if (ComponentState().Contains(csReading)) {
    FFileClientWidth = Value;
    return;
  }
  FFileClientWidth.reset();
  SetClientWidth(Value);
}

// Works as the width does but is remembered separately, so a file that named only one of the two
// gets only that one back.
void TCustomControl::SetStoredClientHeight(Integer Value) {
  if (ComponentState().Contains(csReading)) {
    FFileClientHeight = Value;
    return;
  }
  FFileClientHeight.reset();
  SetClientHeight(Value);
}

const TPropertyTable* TCustomControl::OwnPublishedProperties() {
  // The rules test whether a value is present, not what it is, so a client size of 0 read from a
  // file is still written.
  static const TPropertyTable t{
      Prop("ClientHeight", &TCustomControl::StoredClientHeight, &TCustomControl::SetStoredClientHeight,
           StoredIf<TCustomControl>([](TCustomControl* C) { return C->FFileClientHeight.has_value(); })),
      Prop("ClientWidth", &TCustomControl::StoredClientWidth, &TCustomControl::SetStoredClientWidth,
           StoredIf<TCustomControl>([](TCustomControl* C) { return C->FFileClientWidth.has_value(); })),
  };
  return &t;
}

// With AutoScroll on, Range returns the extent calculated from the children, which is worked out
// again after loading. Only a range set by hand needs storing, and the default then still leaves
// out 0.
bool TControlScrollBar::IsRangeStored() const { return !FControl->AutoScroll(); }

const TPropertyTable* TControlScrollBar::OwnPublishedProperties() {
  // Position can be set ahead of Range because SetPosition does not clamp while the control is
  // loading. A position of 120 read while the range is still 0 stays 120; outside loading it would
  // be clamped to 0.
  static const TPropertyTable t{
      Prop("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement, Default(8)),
      Prop("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin, Default(0)),
      Prop("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition, Default(0)),
      Prop("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange, Default(0),
           Stored(&TControlScrollBar::IsRangeStored)),
      Prop("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible, Default(true)),
  };
  return &t;
}

const TPropertyTable* TScrollingWinControl::OwnPublishedProperties() {
  // The bars have no setter: the control creates both in its constructor and owns them, so a file
  // changes the properties of the existing bars and never replaces the objects.
  static const TPropertyTable t{
      Prop("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll, Default(true)),
      Prop("HorzScrollBar", &TScrollingWinControl::HorzScrollBar, nullptr),
      Prop("VertScrollBar", &TScrollingWinControl::VertScrollBar, nullptr),
  };
  return &t;
}

// What the form's file said of its size and scrolling, for the defaults of later designers.
struct TCustomFormFileFlags {
  // Only a value arriving during reading counts, so code that sizes the form at run time leaves
  // the flag alone. Width and height share it, and either one raises it. Nothing here lowers it
  // again.
  static void clientSizeRead(TCustomForm* F) {
    if (F->ComponentState().Contains(csReading)) F->FClientSizeRead = true;
  }
  // Records that the file named AutoScroll, whichever value it gave.
  static void autoScrollRead(TCustomForm* F) {
    if (F->ComponentState().Contains(csReading)) F->FAutoScrollRead = true;
  }
};

namespace {
// With AutoScroll on the form keeps its outer size, else its client size.
bool formSizeStored(TCustomForm* F) {
  // The rules for Width and Height use this test and those for ClientWidth and ClientHeight its
  // opposite, so the two pairs never both go into a file. With AutoScroll off and both ranges 0
  // the client size is stored; a horizontal range of 400 is enough to store the outer size
  // instead. Change the rules only together.
  return F->AutoScroll() || F->HorzScrollBar()->Range() != 0 || F->VertScrollBar()->Range() != 0;
}
}  // namespace

const TPropertyTable* TCustomForm::OwnPublishedProperties() {
  // Several names that TControl already publishes appear again so that a form gets its own
  // defaults and rules: ParentColor, for one, defaults to false here and to true there.
  static const TPropertyTable t{
      Prop("Width", &TControl::Width, &TControl::SetWidth, StoredIf<TCustomForm>(formSizeStored)),
      Prop("Height", &TControl::Height, &TControl::SetHeight, StoredIf<TCustomForm>(formSizeStored)),
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(clBtnFace),
           StoredIf<TControl>([](TControl* C) { return !C->ParentColor(); })),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(false)),
      // A form has a font of its own; it is written once it differs from the standard font.
      Prop("Font", &TControl::Font, &TControl::SetFont, StoredIf<TCustomForm>([](TCustomForm* F) {
             // A default-constructed font, made when the rule is first asked and then kept for
             // comparing.
             static const TFont standard;
             return !F->ParentFont() && !F->Font()->SameAs(standard);
           })),
      Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, Default(false)),
      Prop("Visible", &TControl::Visible, &TCustomForm::SetVisible, Default(false)),
      Prop("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl),
      Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons,
           Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})),
      Prop("BorderStyle", &TCustomForm::FormBorderStyle, &TCustomForm::SetBorderStyle, Default(bsSizeable)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop(
          "ClientHeight", [](TCustomForm* F) { return F->ClientHeight(); },
          [](TCustomForm* F, Integer V) {
            // Raised before the size is set, so anything the setter runs already finds it.
            TCustomFormFileFlags::clientSizeRead(F);
            F->SetClientHeight(V);
          },
          StoredIf<TCustomForm>([](TCustomForm* F) { return !formSizeStored(F); })),
      Prop(
          "ClientWidth", [](TCustomForm* F) { return F->ClientWidth(); },
          [](TCustomForm* F, Integer V) {
            TCustomFormFileFlags::clientSizeRead(F);
            F->SetClientWidth(V);
          },
          StoredIf<TCustomForm>([](TCustomForm* F) { return !formSizeStored(F); })),
      Prop(
          "AutoScroll", [](TCustomForm* F) { return F->AutoScroll(); },
          [](TCustomForm* F, bool V) {
            // Noted here rather than left to the scrolling control's setter, which returns early
            // when the value is unchanged: a file that repeats the present value must still count
            // as having named it.
            TCustomFormFileFlags::autoScrollRead(F);
            F->SetAutoScroll(V);
          },
          StoredIf<TCustomForm>([](TCustomForm* F) { return F->AutoScroll() != F->AutoScrollDefault(); })),
      Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, Default(fsNormal)),
      Prop("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon,
           StoredIf<TCustomForm>([](TCustomForm* F) { return !F->Icon()->Empty() || F->Icon()->SourceBytes(); })),
      Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, Default(false)),
      Prop("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu),
      Prop("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder,
           Stored(&TCustomForm::IsOldCreateOrderStored)),
      Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition, Default(poDesigned)),
      Prop("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, Default(true)),
      Prop("ScreenSnap", &TCustomForm::ScreenSnap, &TCustomForm::SetScreenSnap, Default(false)),
      Prop("SnapBuffer", &TCustomForm::SnapBuffer, &TCustomForm::SetSnapBuffer, Default(10)),
      Prop("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, Default(wsNormal)),
      Prop("DesignTimePPI", &TCustomForm::DesignTimePPI, &TCustomForm::SetDesignTimePPI, Default(96)),
      Prop("LCLVersion", &TCustomForm::LCLVersion, &TCustomForm::SetLCLVersion, Default(AnsiString())),
      Event("OnActivate", &TCustomForm::OnActivate),
      Event("OnClose", &TCustomForm::OnClose),
      Event("OnCloseQuery", &TCustomForm::OnCloseQuery),
      Event("OnCreate", &TCustomForm::OnCreate),
      Event("OnDeactivate", &TCustomForm::OnDeactivate),
      Event("OnDestroy", &TCustomForm::OnDestroy),
      Event("OnHide", &TCustomForm::OnHide),
      Event("OnPaint", &TCustomForm::OnPaint),
      Event("OnResize", &TCustomForm::OnResize),
      Event("OnShow", &TCustomForm::OnShow),
      // Written with the defined properties, after the design size.
      Prop("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch, Stored(false)),
  };
  // PixelsPerInch is in the table with a rule that is always false, so the ordinary pass over the
  // properties never writes it and DefineProperties does so instead.
  return &t;
}

// The inherited properties are defined first and so come first in the file. The same calls serve
// both directions: a reader uses the first function of each, a writer the second, and the last
// argument says whether there is anything to write.
void TCustomForm::DefineProperties(TFiler* Filer) {
  TScrollingWinControl::DefineProperties(Filer);
  // A form that did not come from a file always writes its value. One that did writes it only if
  // the file had it, so saving does not add a line that was not there.
  Filer->DefineProperty(
      "PixelsPerInch", [this](TReader& R) { SetPixelsPerInch(static_cast<Integer>(R.ReadInteger())); },
      [this](TWriter& W) { W.WriteInteger(FPixelsPerInch); }, !FReadFromFile || FPixelsPerInchRead);
  // The writing function dereferences the optional, so it depends on the last argument being false
  // while no text height has been read or set.
  Filer->DefineProperty(
      "TextHeight", [this](TReader& R) { FTextHeight = static_cast<Integer>(R.ReadInteger()); },
      [this](TWriter& W) { W.WriteInteger(*FTextHeight); }, FTextHeight.has_value());
}

}  // namespace vcl
