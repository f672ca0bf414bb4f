// What a form asks of the application it runs in. The application implements this and installs
// itself when it is made; a form reaches nothing above it except through these calls.
#pragma once

#include "platform/controls/Host.h"

namespace vcl {

class TCustomForm;

class TFormEnvironment {
 public:
  // The host that gives shown top-level forms their windows and tells the screen's size.
  virtual THost* FormHost() = 0;
  // One turn of the application's loop, waiting for something to do (the modal loop runs these).
  virtual void HandleMessage() = 0;
  virtual bool Terminated() const = 0;
  // Closing the main form ends the application: true when Form is the main form and it did.
  virtual bool CloseMainForm(TCustomForm* Form) = 0;
  // The application's main form (null when it has none): forms centre over it.
  virtual TCustomForm* MainForm() const { return nullptr; }
  // Form is being destroyed: the application forgets it.
  virtual void FormDestroying(TCustomForm* Form) = 0;

 protected:
  ~TFormEnvironment() = default;
};

// Installs the environment (the application does, on creation); null removes it.
void SetFormEnvironment(TFormEnvironment* Environment);
// The environment, making the application first where one is linked and none exists yet; null
// in a process without an application (forms then get no host windows and cannot run modally).
TFormEnvironment* FormEnvironment();

}  // namespace vcl
