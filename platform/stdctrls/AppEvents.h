// The application's events as a component a form can carry: each TApplicationEvents on any form
// hears the application's errors, idle moments, hint changes and the main form's minimising and
// restoring, newest first. The handlers the
// application had before still hear idle moments and hints, and the errors no component takes
// (else the error box shows, as before); they are the application's again when the last
// component goes. A component being designed hears nothing.
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"
#include "platform/system/SysUtils.h"

namespace vcl {

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplicationEvents : public TComponent {
  VCL_CLASS(TApplicationEvents, TComponent)
 public:
  explicit TApplicationEvents(TComponent* AOwner);
  ~TApplicationEvents() override;
  // Moves this component to the front: it hears the events before the others.
  void Activate();
  // Stops the events from reaching the components behind this one, for the event being handled.
  void CancelDispatch();
  static const TPropertyTable* OwnPublishedProperties();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;

 private:
  friend struct TAppEventsHub;
};

}  // namespace vcl
