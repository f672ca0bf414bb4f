// Message boxes as real forms: the dialog service that builds a form of a label, an icon and the
// standard buttons for every MessageDlg and shows it modally, for hosts with a human in front.
#pragma once

#include "platform/classes/DialogService.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// The form of a message dialog, not yet shown; the caller owns it (its owner is the application).
// Its controls are named "Image" (absent for mtCustom), "Message" and after the buttons "Yes",
// "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "Help". Enter chooses the OK button (else
// Yes, else the first), Escape the Cancel button (else No, else OK).
TForm* CreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons);
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// The 32 by 32 pictogram of a dialog kind on the button face colour (empty for mtCustom).
std::unique_ptr<TBitmap> MessageDialogIcon(TMsgDlgType DlgType);

class TFormDialogService : public TDialogService {
 public:
  // Builds the dialog form and runs it with ShowModal; the form is freed before returning.
  TModalResult ShowMessageDialog(const TDialogRequest& Request) override;
};

// Makes MessageDlg and ShowMessage show real forms from now on; returns the service that was
// installed before (SetDialogService puts it back).
TDialogService* InstallFormDialogs();
TFormDialogService& FormDialogs();

}  // namespace vcl
