// The first standard controls, drawn in the classic 3-D look: labels, push buttons, single-line
// edits and check boxes.
#pragma once

#include "platform/controls/ActnList.h"
#include "platform/controls/Forms.h"

namespace vcl {

// The edit's formatting rectangle, in client pixels: the text is laid out, scrolled and clipped
// inside it, so a control drawn over part of an edit (a drop button) never hides the text.
constexpr UINT EM_GETRECT = 0x00B2;  // LParam TRect* receives the rectangle
constexpr UINT EM_SETRECT = 0x00B3;  // LParam const TRect*; null gives the whole client area back

// Draws the classic raised or sunken two-pixel frame inside R and returns the rectangle inside it.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& R, bool Pressed, bool IsDefault);

// The caption of a check box or radio button whose client rectangle is R, beside its box on the
// side Alignment names (taRightJustify: the box on the left): grey when the control is disabled,
// with the focus rectangle round it when focused.
void DrawCheckCaption(TCanvas* Canvas, TWinControl* Control, const TRect& R, TAlignment Alignment);

class TCustomLabel : public TGraphicControl {
  VCL_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void Paint() override;
  virtual void AdjustBounds();
  void Loaded() override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  UINT textFlags() const;

 private:
  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  TWinControl* FFocusControl = nullptr;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
  VCL_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

class TButton : public TWinControl {
  VCL_CLASS(TButton, TWinControl)
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Sets the form's ModalResult to the button's (when not mrNone), then fires OnClick.
  void Click() override;
  bool Pressed() const { return FPressed; }
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Dispatch(TMessage& Message) override;
  void WMPaint(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // The face and caption; TBitBtn adds its glyph.
  virtual void DrawButton(TCanvas* Canvas, const TRect& Face, bool Down);

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  bool FPressed = false;
  bool FMouseDown = false;
  bool FSpaceDown = false;
};

// Which scroll bars a memo or a grid shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
VCL_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
VCL_ENUM_NAMES(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

// A single-line edit: caret, selection, keyboard editing and the clipboard of the host.
class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  // Virtual so a multi-line edit can keep its own text and selection.
  virtual Integer SelStart() const { return FSelStart; }
  virtual void SetSelStart(Integer Value);
  virtual Integer SelLength() const { return FSelLength; }
  virtual void SetSelLength(Integer Value);
  virtual AnsiString SelText() const;
  virtual void SetSelText(const AnsiString& Value);
  virtual void SelectAll();
  virtual void ClearSelection();
  // The clipboard goes through WM_CUT, WM_COPY and WM_PASTE, so descendants see every use of it.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Clear() { SetText(""); }
  // One level of undo: the text before the last change the user made; undoing twice redoes.
  // Text set by the program forgets it.
  virtual bool CanUndo() const { return FCanUndo; }
  virtual void Undo();
  virtual void ClearUndo() { FCanUndo = false; }
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  // Shown in grey while the edit is empty and does not have the focus.
  const AnsiString& TextHint() const { return FTextHint; }
  void SetTextHint(const AnsiString& Value);
  // The user may type and paste digits only; the program still sets any text.
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value) { FNumbersOnly = Value; }
  // Caret position (character index) under a client x.
  Integer CharAtX(Integer X);

  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  void CreateParams(TCreateParams& Params) override;
  void DefaultHandler(TMessage& Message) override;
  void WMPaint(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetText(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMCut(TMessage& Message) override;
  void WMCopy(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void WMClear(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void Loaded() override;
  void adjustHeight();
  // Replaces the selection by S as typing does (MaxLength, CharCase, ReadOnly apply).
  void replaceSelection(const AnsiString& S, bool ByUser);
  AnsiString displayText() const;
  void setCaret(Integer Pos, bool Extend);
  // The text the edit shows and edits; a masked edit's Text is made from it.
  AnsiString windowText() const { return TControl::GetText(); }
  // Where the caret is: the end of the selection that moved last.
  Integer caretPos() const { return FSelStart == FAnchor ? FSelStart + FSelLength : FSelStart; }
  // Whether the user may change the text now.
  virtual bool userCanEdit() { return !FReadOnly; }
  // Stores a text the user made, keeping the one before for Undo; selects [SelStart, +SelLength),
  // marks the edit modified and fires OnChange.
  void userChanged(const AnsiString& NewText, Integer SelStart, Integer SelLength = 0);

 private:
  Integer FSelStart = 0;
  Integer FSelLength = 0;
  Integer FAnchor = 0;
  Integer FMaxLength = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  TEditCharCase FCharCase = ecNormal;
  Char FPasswordChar = 0;
  bool FModified = false;
  bool FHideSelection = true;
  AnsiString FTextHint;
  bool FNumbersOnly = false;
  Integer FScroll = 0;
  bool FHasFormatRect = false;
  TRect FFormatRect{};
  bool FSelecting = false;
  bool FCanUndo = false;
  bool FUserChange = false;
  AnsiString FUndoText;
  Integer FUndoSelStart = 0;
  // Where the text goes: the rectangle EM_SETRECT gave, else the client area.
  TRect formatRect();
  // The left end of the text in client pixels for the given extents, scrolled so the caret shows.
  Integer textOrigin(const std::vector<Integer>& Xs);
  // Word boundaries around a character index, for double clicks and Ctrl+arrows.
  Integer wordStart(Integer Pos) const;
  Integer wordEnd(Integer Pos) const;
};

class TEdit : public TCustomEdit {
  VCL_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
VCL_ENUM_NAMES(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

// The classic 13 x 13 box of a check box or a check list item, drawn with its top-left at (X, Y):
// sunken in two rings, or Flat with one shadow line.
void DrawCheckGlyph(TCanvas* Canvas, Integer X, Integer Y, TCheckBoxState State, bool Enabled, bool Flat = false);

class TCheckBox : public TWinControl {
  VCL_CLASS(TCheckBox, TWinControl)
 public:
  explicit TCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // The caption's side of the box: taRightJustify puts the box on the left (the default).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Moves to the next state and fires OnClick.
  void Toggle();
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Click() override;
  void WMPaint(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void ActionChange(TCustomAction* Sender) override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

// The published properties of a plain edit, for the edit classes that publish them again.
std::vector<TPropInfo> EditProperties();

// Registers the standard control classes so form files can create them (done once at start-up;
// calling it again is harmless).
void RegisterStdControls();

// The OK and Cancel buttons of a dialog form, named and captioned so, 75 x 25, Cancel 80 pixels
// right of OK; OK is the default button and Cancel the cancel one. Returns the OK button.
TButton* AddOkCancelButtons(TCustomForm* Form, Integer Left, Integer Top);

}  // namespace vcl
