// The example's program: the application, its main form, and the message loop until the form
// is closed.
#include "Hello.h"
#include "platform/controls/Application.h"

int main() {
  vcl::InitControls();
  vcl::Application->Initialize();
  THello* form = nullptr;
  vcl::Application->CreateForm(form);
  vcl::Application->Run();
  return 0;
}
