// What form files store of the standard controls: their published properties with the defaults
// their constructors set, and the registration that lets form files create them by class name.
#include "platform/classes/ClassRegistry.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ExtraProps.h"
#include "platform/stdctrls/Mask.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StandardProps.h"
#include "platform/stdctrls/StandIn.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// Adapts a typed predicate to the TPersistent* signature that TStoredOption holds, so a table
// entry can call methods of its own class. C must be the class that owns the property or one of
// its bases: the static_cast checks nothing at run time, and an object of another class would be
// undefined behaviour.
template <typename C, typename F>
TStoredOption StoredIf(F Predicate) {
  // The lambda takes its own copy of Predicate, because the option lives on in a static table long
  // after this call has returned.
  return TStoredOption{srPredicate, [Predicate](TPersistent* O) { return Predicate(static_cast<C*>(O)); }};
}

// The colour a class starts with is its default; an inherited colour is never stored.
TPropInfo ColorProp(TColor Default_) {
  // Two conditions work together here. A button with ParentColor false and clBtnFace stores no
  // colour, since that is the default; with ParentColor false and clRed it stores Color; with
  // ParentColor true the predicate holds Color back whatever its value.
  return Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), vcl::Default(Default_),
              StoredIf<TControl>([](TControl* C) { return !C->ParentColor(); }));
}

// Classes that set their own colour do not follow the parent's unless told to.
TPropInfo OwnColorProp() {
  // With false as the default, it is the true value that gets written, so a control told to follow
  // its parent does so again after loading.
  return Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, vcl::Default(false));
}

// Bound to TControl's accessors, so it serves control classes only; TMenuItem has its own Caption
// and spells out its entry.
TPropInfo CaptionProp() { return Prop("Caption", &TControl::Caption, &TControl::SetCaption, vcl::Default(AnsiString())); }

// The comma operator drops the void result and yields true, which turns the call into an
// initialiser that runs during start-up. The order against other source files' initialisers is not
// fixed. The table functions below only mention the flag and discard its value, so they work even
// when called before it is set.
const bool kRegistered = (RegisterStdControls(), true);

}  // namespace

// A class must be registered here or in one of the called functions before a form file can name
// it. Bases such as TCustomLabel and TCustomEdit are left out; their publishing descendants are
// registered instead.
void RegisterStdControls() {
  RegisterFormStandIns();
  RegisterClass<TForm>();
  RegisterClass<TLabel>();
  RegisterClass<TButton>();
  RegisterClass<TBitBtn>();
  RegisterClass<TEdit>();
  RegisterClass<TMaskEdit>();
  RegisterClass<TCheckBox>();
  RegisterClass<TPanel>();
  RegisterClass<TBevel>();
  RegisterClass<TImage>();
  RegisterClass<TPaintBox>();
  RegisterClass<TMenuItem>();
  RegisterClass<TPopupMenu>();
  RegisterClass<TMainMenu>();
  RegisterExtraControls();
  RegisterStandardPageControls();
  RegisterWin32Controls();
}

// Each default must equal what the constructor leaves in the field. If WordWrap started as true
// while false stood here, a label set to false would be skipped on writing and come back as true.
const TPropertyTable* TLabel::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // pointer.
  static const TPropertyTable t{
      CaptionProp(),
      Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, vcl::Default(taLeftJustify)),
      Prop("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, vcl::Default(true)),
      Prop("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl),
      Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout, vcl::Default(tlTop)),
      Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, vcl::Default(true)),
      Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, vcl::Default(false)),
      Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, vcl::Default(false)),
  };
  return &t;
}

const TPropertyTable* TButton::OwnPublishedProperties() {
  (void)kRegistered;
  // The vcl:: qualifier is needed: inside a TButton member, plain Default would find the Default()
  // property getter and not the helper function.
  static const TPropertyTable t{
      ColorProp(clBtnFace),
      OwnColorProp(),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, vcl::Default(true)),
      Prop("Cancel", &TButton::Cancel, &TButton::SetCancel, vcl::Default(false)),
      CaptionProp(),
      Prop("Default", &TButton::Default, &TButton::SetDefault, vcl::Default(false)),
      Prop("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, vcl::Default(TModalResult(mrNone))),
      Prop("Action", &TControl::Action, &TControl::SetAction),
  };
  return &t;
}

// Returns a fresh vector on every call, so a caller may move the entries into its own table or add
// to them. It also mentions kRegistered on behalf of the edit tables built from it.
std::vector<TPropInfo> EditProperties() {
  (void)kRegistered;
  return {
      ColorProp(clWindow),
      OwnColorProp(),
      Prop("Cursor", &TControl::Cursor, &TControl::SetCursor, CursorIdents(), vcl::Default(crIBeam)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, vcl::Default(true)),
      Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, vcl::Default(true)),
      Prop("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, vcl::Default(true)),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, vcl::Default(bsSingle)),
      Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, vcl::Default(ecNormal)),
      Prop("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection, vcl::Default(true)),
      Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, vcl::Default(0)),
      Prop("NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly, vcl::Default(false)),
      Prop("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, vcl::Default(Char(0))),
      Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, vcl::Default(false)),
      Prop("Text", &TControl::Text, &TControl::SetText, vcl::Default(AnsiString())),
      Prop("TextHint", &TCustomEdit::TextHint, &TCustomEdit::SetTextHint, vcl::Default(AnsiString())),
      Event("OnChange", &TCustomEdit::OnChange),
  };
}

const TPropertyTable* TEdit::OwnPublishedProperties() {
  // The lambda fills the table once, since Props comes from a function's result and not from a
  // written-out list.
  static const TPropertyTable t = [] {
    TPropertyTable r{};
    r.Props = EditProperties();
    return r;
  }();
  return &t;
}

const TPropertyTable* TMaskEdit::OwnPublishedProperties() {
  // The mask comes before the text, so a stored text is read into its mask.
  static const TPropertyTable t = [] {
    TPropertyTable r{Prop("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask,
                          vcl::Default(AnsiString()))};
    // The temporary vector lives until the loop ends, so moving its entries out is sound. EditMask
    // stays first and Text, fourteenth in the shared list, becomes fifteenth.
    for (TPropInfo& p : EditProperties()) r.Props.push_back(std::move(p));
    return r;
  }();
  return &t;
}

// Checked and State describe one field and must not contradict each other in a form file.
// Unchecked stores neither; checked stores Checked alone, as the predicate on State fails; grayed
// reads as Checked false, the default, so only State is stored.
const TPropertyTable* TCheckBox::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, vcl::Default(true)),
      Prop("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, vcl::Default(taRightJustify)),
      Prop("Action", &TControl::Action, &TControl::SetAction),
      Prop("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed, vcl::Default(false)),
      CaptionProp(),
      Prop("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, vcl::Default(false)),
      // Checked says all but the grayed state.
      Prop("State", &TCheckBox::State, &TCheckBox::SetState, vcl::Default(cbUnchecked),
           StoredIf<TCheckBox>([](TCheckBox* C) { return C->State() == cbGrayed; })),
  };
  return &t;
}

// BorderStyle is the same TWinControl property the edits publish, but its default follows the
// class: bsNone here, bsSingle there. The TBevelWidth cast gives the default the property's own
// type.
const TPropertyTable* TPanel::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      ColorProp(clBtnFace),
      OwnColorProp(),
      Prop("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, vcl::Default(taCenter)),
      Prop("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, vcl::Default(bvNone)),
      Prop("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, vcl::Default(bvRaised)),
      Prop("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, vcl::Default(TBevelWidth(1))),
      Prop("BorderStyle", &TWinControl::BorderStyle, &TWinControl::SetBorderStyle, vcl::Default(bsNone)),
      Prop("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, vcl::Default(0)),
      CaptionProp(),
      Prop("ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption, vcl::Default(true)),
      Prop("VerticalAlignment", &TCustomPanel::VerticalAlignment, &TCustomPanel::SetVerticalAlignment,
           vcl::Default(taVerticalCenter)),
  };
  return &t;
}

const TPropertyTable* TBevel::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Shape", &TBevel::Shape, &TBevel::SetShape, vcl::Default(bsBox)),
      Prop("Style", &TBevel::Style, &TBevel::SetStyle, vcl::Default(bsLowered)),
  };
  return &t;
}

// Picture names neither a default nor a stored condition, unlike the flags around it, so no value
// is given here at which it could be left out.
const TPropertyTable* TImage::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, vcl::Default(false)),
      Prop("Center", &TImage::Center, &TImage::SetCenter, vcl::Default(false)),
      Prop("Picture", &TImage::Picture, &TImage::SetPicture),
      Prop("Proportional", &TImage::Proportional, &TImage::SetProportional, vcl::Default(false)),
      Prop("Stretch", &TImage::Stretch, &TImage::SetStretch, vcl::Default(false)),
      Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent, vcl::Default(false)),
  };
  return &t;
}

const TPropertyTable* TPaintBox::OwnPublishedProperties() {
  (void)kRegistered;
  // An event entry takes the address of the public handler field itself, where a property takes a
  // getter and a setter.
  static const TPropertyTable t{
      Event("OnPaint", &TPaintBox::OnPaint),
  };
  return &t;
}

// The entries use TMenuItem's own accessors throughout. Bitmap is stored only when it holds an
// image, and the predicate dereferences Bitmap() directly, so that getter must always return an
// object. The Byte, Longint and TShortCut casts match each zero to its property's type.
const TPropertyTable* TMenuItem::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Action", &TMenuItem::Action, &TMenuItem::SetAction),
      Prop("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap,
           StoredIf<TMenuItem>([](TMenuItem* I) { return !I->Bitmap()->Empty(); })),
      Prop("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption, vcl::Default(AnsiString())),
      Prop("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, vcl::Default(false)),
      Prop("Default", &TMenuItem::Default, &TMenuItem::SetDefault, vcl::Default(false)),
      Prop("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, vcl::Default(true)),
      Prop("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, vcl::Default(Byte(0))),
      Prop("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext, vcl::Default(Longint(0))),
      Prop("Hint", &TMenuItem::Hint, &TMenuItem::SetHint, vcl::Default(AnsiString())),
      Prop("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, vcl::Default(false)),
      Prop("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, vcl::Default(TShortCut(0))),
      Prop("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, vcl::Default(true)),
      Event("OnClick", &TMenuItem::OnClick),
  };
  return &t;
}

// A popup menu left at paLeft with AutoPopup true stores neither; changing a starting value in the
// class means changing it here as well.
const TPropertyTable* TPopupMenu::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, vcl::Default(paLeft)),
      Prop("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, vcl::Default(true)),
      Event("OnPopup", &TPopupMenu::OnPopup),
  };
  return &t;
}

}  // namespace vcl
