// The example's program: the data module first (the form finds its data there), then the form,
// and the message loop until the form is closed.
#include <cstdio>
#include <cstring>

#include "OrderForm.h"
#include "OrdersData.h"
#include "platform/controls/Application.h"

int main() {
  vcl::InitControls();
  vcl::Application->Initialize();
  if (std::strcmp(vcl::Application->Host()->Name(), "headless") == 0) {
    std::fprintf(stderr, "orders: no display to show the form on (set DISPLAY)\n");
    return 1;
  }
  TOrdersData* data = nullptr;
  vcl::Application->CreateForm(data);
  TOrderForm* form = nullptr;
  vcl::Application->CreateForm(form);
  vcl::Application->SetMainForm(form);
  vcl::Application->Run();
  return 0;
}
