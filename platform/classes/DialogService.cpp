/*
 * Routes message and settings dialogs to the installed service and holds the process-wide state
 * behind that: the service pointer, the application title and the table of settings forms.
 * MessageDlg fills a request and passes it to DialogService(), which falls back to the headless
 * service while the pointer is null. A settings request goes through the base class to the form
 * registered under its Kind, whereas the headless service takes a queued answer instead. Forms
 * must therefore be registered before a base-class service is asked to show them.
 */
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
  // Recorded before the queue is checked, so a dialog that raises EUnexpectedDialog still appears
  // in Shown().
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
  FSettingsShown.clear();
  FSettingsAnswers.clear();
}

AnsiString TSettingsDialogRequest::Get(const AnsiString& Name) const {
  // Names match without regard to case and the first match wins. A missing name gives the same
  // empty string as a setting that is empty.
  for (const auto& v : Values)
    if (SameText(v.first, Name)) return v.second;
  return AnsiString();
}

void TSettingsDialogRequest::Set(const AnsiString& Name, const AnsiString& Value) {
  for (auto& v : Values)
    if (SameText(v.first, Name)) {
      v.second = Value;
      return;
    }
  Values.emplace_back(Name, Value);
}

const std::vector<AnsiString>* TSettingsDialogRequest::ChoicesOf(const AnsiString& Name) const {
  // The result points into Choices, so it is good only as long as that vector is not changed.
  for (const auto& c : Choices)
    if (SameText(c.first, Name)) return &c.second;
  return nullptr;
}

namespace {
std::vector<std::pair<AnsiString, TSettingsDialogForm>>& settingsForms() {
  static std::vector<std::pair<AnsiString, TSettingsDialogForm>> forms;
  return forms;
}
}  // namespace

void RegisterSettingsDialog(const AnsiString& Kind, TSettingsDialogForm Show) {
  // Registering a kind again replaces its form, which keeps one entry per kind whatever the letter
  // case.
  for (auto& f : settingsForms())
    if (SameText(f.first, Kind)) {
      f.second = std::move(Show);
      return;
    }
  settingsForms().emplace_back(Kind, std::move(Show));
}

bool SettingsDialogRegistered(const AnsiString& Kind) {
  for (auto& f : settingsForms())
    if (SameText(f.first, Kind)) return true;
  return false;
}

TModalResult TDialogService::ShowSettingsDialog(TSettingsDialogRequest& Request) {
  for (auto& f : settingsForms())
    if (SameText(f.first, Request.Kind)) return f.second(Request);
  throw EUnexpectedDialog("No form for the dialog \"" + Request.Caption + "\"");
}

TModalResult THeadlessDialogService::ShowSettingsDialog(TSettingsDialogRequest& Request) {
  // The record is a copy made before the answer is applied, so SettingsShown() holds the values as
  // offered, not as changed.
  FSettingsShown.push_back(Request);
  if (FSettingsAnswers.empty()) throw EUnexpectedDialog("Unexpected dialog \"" + Request.Caption + "\"");
  auto answer = std::move(FSettingsAnswers.front());
  FSettingsAnswers.pop_front();
  // Changes queued with a result other than mrOk are dropped, and the caller's request stays as it
  // was.
  if (answer.first == mrOk)
    for (auto& c : answer.second) Request.Set(c.first, c.second);
  return answer.first;
}

THeadlessDialogService& HeadlessDialogs() {
  static THeadlessDialogService headless;
  return headless;
}

TDialogService* SetDialogService(TDialogService* Service) {
  // Taken through DialogService(), so the result is the headless service rather than null when
  // nothing was installed. Passing it back later restores the same behaviour.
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
