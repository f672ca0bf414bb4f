// Message dialogs as one small service: MessageDlg and ShowMessage hand a request to whatever
// service is installed. Without one, a headless service records every request and answers it from
// a queue that a test fills, so no code path can wait on a human.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/system/Sets.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Types.h"

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };
using TMsgDlgButtons = Set<TMsgDlgBtn>;

// What a modal dialog or form returns; the numbers are the ones stored and compared by callers.
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// The modal result a button of a message dialog closes it with (mrNone for mbHelp).
TModalResult ModalResultOf(TMsgDlgBtn Button);

struct TDialogRequest {
  TMsgDlgType DlgType = mtCustom;
  AnsiString Caption;
  AnsiString Text;
  TMsgDlgButtons Buttons;
  Longint HelpCtx = 0;
};

// A dialog of settings (print, printer set-up): Values hold the settings shown, by name, and
// after mrOk the ones chosen; Choices name what a list offers ("Printer" -> the printers).
struct TSettingsDialogRequest {
  AnsiString Kind;
  AnsiString Caption;
  std::vector<std::pair<AnsiString, AnsiString>> Values;
  std::vector<std::pair<AnsiString, std::vector<AnsiString>>> Choices;
  AnsiString Get(const AnsiString& Name) const;
  void Set(const AnsiString& Name, const AnsiString& Value);
  const std::vector<AnsiString>* ChoicesOf(const AnsiString& Name) const;
};

// Shows the settings dialog of one kind as a form; returns its modal result.
using TSettingsDialogForm = std::function<TModalResult(TSettingsDialogRequest& Request)>;
// The form a kind of settings dialog is shown with, where forms are shown.
void RegisterSettingsDialog(const AnsiString& Kind, TSettingsDialogForm Show);
bool SettingsDialogRegistered(const AnsiString& Kind);

class TDialogService {
 public:
  virtual ~TDialogService() = default;
  // Shows the dialog modally and returns the modal result of the button chosen.
  virtual TModalResult ShowMessageDialog(const TDialogRequest& Request) = 0;
  // Runs the form registered for the kind; raises EUnexpectedDialog when there is none.
  virtual TModalResult ShowSettingsDialog(TSettingsDialogRequest& Request);
};

// Raised by the headless service for a dialog no answer was queued for.
VCL_DECLARE_EXCEPTION(EUnexpectedDialog, Exception);

class THeadlessDialogService : public TDialogService {
 public:
  TModalResult ShowMessageDialog(const TDialogRequest& Request) override;
  // Answers from its own queue: the result and the values the "user" changes.
  TModalResult ShowSettingsDialog(TSettingsDialogRequest& Request) override;
  void QueueSettingsAnswer(TModalResult Answer, std::vector<std::pair<AnsiString, AnsiString>> Changes = {}) {
    FSettingsAnswers.push_back({Answer, std::move(Changes)});
  }
  const std::vector<TSettingsDialogRequest>& SettingsShown() const { return FSettingsShown; }

  void QueueAnswer(TModalResult Answer) { FAnswers.push_back(Answer); }
  // Every dialog shown so far, answered or not, oldest first.
  const std::vector<TDialogRequest>& Shown() const { return FShown; }
  size_t PendingAnswers() const { return FAnswers.size(); }
  // Forgets the dialogs shown and the answers not used.
  void Reset();

 private:
  std::vector<TDialogRequest> FShown;
  std::deque<TModalResult> FAnswers;
  std::vector<TSettingsDialogRequest> FSettingsShown;
  std::deque<std::pair<TModalResult, std::vector<std::pair<AnsiString, AnsiString>>>> FSettingsAnswers;
};

// The service MessageDlg and ShowMessage use. SetDialogService does not take ownership; null puts
// the headless service back. It returns the service that was installed before.
TDialogService* SetDialogService(TDialogService* Service);
TDialogService& DialogService();
// The process's headless service, installed until something else is.
THeadlessDialogService& HeadlessDialogs();

// The caption follows the kind: "Warning", "Error", "Information", "Confirm"; mtCustom and
// ShowMessage use the application title.
AnsiString MessageDialogCaption(TMsgDlgType DlgType);
TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Longint HelpCtx);
void ShowMessage(const AnsiString& Msg);

// The title mtCustom dialogs carry; the program's name until the application sets its own.
const AnsiString& ApplicationTitle();
void SetApplicationTitle(const AnsiString& Title);

}  // namespace vcl
