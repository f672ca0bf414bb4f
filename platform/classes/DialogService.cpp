#include "platform/classes/DialogService.h"

#include <errno.h>

namespace vcl {

namespace {

TDialogService*& InstalledService() {
  static TDialogService* service = nullptr;
  return service;
}

AnsiString& TitleStore() {
  static AnsiString title = program_invocation_short_name ? program_invocation_short_name : "";
  return title;
}

}  // namespace

AnsiString MessageDialogCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return ApplicationTitle();
}

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbHelp: break;
  }
  return mrNone;
}

TModalResult THeadlessDialogService::ShowMessageDialog(const TDialogRequest& Request) {
  FShown.push_back(Request);
  if (FAnswers.empty())
    throw EUnexpectedDialog("Unexpected dialog \"" + Request.Caption + "\": " + Request.Text);
  TModalResult answer = FAnswers.front();
  FAnswers.pop_front();
  return answer;
}

void THeadlessDialogService::Reset() {
  FShown.clear();
  FAnswers.clear();
}

THeadlessDialogService& HeadlessDialogs() {
  static THeadlessDialogService headless;
  return headless;
}

TDialogService* SetDialogService(TDialogService* Service) {
  TDialogService* previous = &DialogService();
  InstalledService() = Service;
  return previous;
}

TDialogService& DialogService() {
  TDialogService* s = InstalledService();
  return s ? *s : HeadlessDialogs();
}

const AnsiString& ApplicationTitle() { return TitleStore(); }
void SetApplicationTitle(const AnsiString& Title) { TitleStore() = Title; }

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Longint HelpCtx) {
  TDialogRequest request;
  request.DlgType = DlgType;
  request.Caption = MessageDialogCaption(DlgType);
  request.Text = Msg;
  request.Buttons = Buttons;
  request.HelpCtx = HelpCtx;
  return DialogService().ShowMessageDialog(request);
}

void ShowMessage(const AnsiString& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

}  // namespace vcl
