// The masked edit: a single-line edit whose text is typed into the positions of an edit mask
// (MaskUtils.h). The window text is the edit text (literals and blanks included); Text is what
// the mask makes of it. Typing overwrites positions and skips literals, Backspace and Delete
// blank positions, a paste goes in as a whole or not at all, and leaving an edit the user
// modified with a required position empty raises EDBEditError and keeps the caret there.
#pragma once

#include "platform/stdctrls/MaskUtils.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/system/SysUtils.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EDBEditError, Exception);

// The message of an incomplete masked edit.
extern const char* const SMaskEditErr;

class TCustomMaskEdit : public TCustomEdit {
  VCL_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const AnsiString& EditMask() const { return FEditMask; }
  // The current text is fitted into the new mask; without a mask the edit text stays as it was.
  virtual void SetEditMask(const AnsiString& Value);
  // The edit has a mask with at least one position.
  bool IsMasked() const { return !FMask.Empty(); }
  // The text as shown: every position, literals and blanks included.
  AnsiString EditText() const;
  void SetEditText(const AnsiString& Value);
  // Masked: the text the mask makes of the edit text (literals as the mask's second field says,
  // empty positions as spaces); setting it fits the value into the mask.
  AnsiString GetText() const override;
  void SetText(const AnsiString& Value) override;
  // Raises EDBEditError (after a beep) when a required position is empty, with the caret put
  // on that position.
  virtual void ValidateEdit();
  const TEditMask& Mask() const { return FMask; }

 protected:
  // Asked before every change the user makes; false refuses it.
  virtual bool EditCanModify();
  // Escape while modified: the text of the moment the edit was entered comes back.
  virtual void Reset();
  virtual void ValidateError();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WMCut(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void WMClear(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  bool userCanEdit() override;

 private:
  void maskedDelete(bool Backward);
  // Stores a new edit text made by the user, or beeps when Ok is false.
  void commit(bool Ok, const AnsiString& Text, Integer Caret);
  AnsiString FEditMask;
  TEditMask FMask;
  AnsiString FOldValue;
};

class TMaskEdit : public TCustomMaskEdit {
  VCL_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
  static const TPropertyTable* OwnPublishedProperties();
};

}  // namespace vcl
