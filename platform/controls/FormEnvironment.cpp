#include "platform/controls/FormEnvironment.h"

namespace vcl {

namespace {
TFormEnvironment* gEnvironment = nullptr;
}  // namespace

void SetFormEnvironment(TFormEnvironment* Environment) { gEnvironment = Environment; }

TFormEnvironment* FormEnvironment() {
  // The window-system starter is the application's: asking for the window system makes it.
  if (!gEnvironment) (void)CurrentWindowSystem();
  return gEnvironment;
}

}  // namespace vcl
