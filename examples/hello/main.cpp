// The example's program: the application, its main form, and the message loop until the form
// is closed.
#include <cstdio>
#include <cstring>

#include "Hello.h"
#include "platform/controls/Application.h"

int main() {
  vcl::InitControls();
  vcl::Application->Initialize();
  // Without a display the application has nothing to wait for input from.
  if (std::strcmp(vcl::Application->Host()->Name(), "headless") == 0) {
    std::fprintf(stderr, "hello: no display to show the form on (set DISPLAY)\n");
    return 1;
  }
  THello* form = nullptr;
  vcl::Application->CreateForm(form);
  vcl::Application->Run();
  return 0;
}
