// The find and replace dialogs: modeless forms that stay open beside the text they search.
// Execute shows the form and returns at once; each press of Find Next fires OnFind, Replace and
// Replace All fire OnReplace, with FindText, ReplaceText and Options (frFindNext, frReplace or
// frReplaceAll for the button, frDown, frMatchCase, frWholeWord as set) saying what to do. The
// form is real on every host: headless, a test presses its buttons.
#pragma once

#include <memory>

#include "platform/stdctrls/CommonDialog.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

enum TFindOption {
  frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase,
  frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp
};
VCL_ENUM_NAMES(TFindOption, "frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown",
               "frMatchCase", "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace",
               "frReplaceAll", "frWholeWord", "frShowHelp")
using TFindOptions = Set<TFindOption>;

class TFindDialog : public TCommonDialog {
  VCL_CLASS(TFindDialog, TCommonDialog)
 public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;
  const AnsiString& FindText() const { return FFindText; }
  void SetFindText(const AnsiString& Value);
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions Value);
  // Shows the form (made on the first call) and returns true.
  bool Execute() override;
  void CloseDialog();
  // The form while it exists (null before the first Execute).
  TForm* DialogForm() const { return FForm; }
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnFind;

 protected:
  virtual bool replacing() const { return false; }
  // Reads the form's settings into FindText, ReplaceText and Options.
  virtual void readForm();
  virtual void fillForm();
  void buttonPressed(TFindOption Which);

  AnsiString FFindText;
  TFindOptions FOptions{frDown};
  TForm* FForm = nullptr;

 private:
  void makeForm();
};

class TReplaceDialog : public TFindDialog {
  VCL_CLASS(TReplaceDialog, TFindDialog)
 public:
  using TFindDialog::TFindDialog;
  const AnsiString& ReplaceText() const { return FReplaceText; }
  void SetReplaceText(const AnsiString& Value);
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnReplace;

 protected:
  bool replacing() const override { return true; }
  void readForm() override;
  void fillForm() override;

 private:
  friend class TFindDialog;
  AnsiString FReplaceText;
};

}  // namespace vcl
