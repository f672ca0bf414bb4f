// A form class the build generates from Greeting.dfm: the handler the form names runs when the
// button is clicked.
#include <cstdio>

#include "GreetingBase.h"
#include "platform/controls/Application.h"

class TGreeting : public TGreetingBase {
 public:
  using TGreetingBase::TGreetingBase;
  void Button1Click(vcl::TObject*) override { SetCaption("clicked " + Button1->Caption()); }
};

int main() {
  vcl::InitControls();
  vcl::Application->Initialize();
  TGreeting form(nullptr);
  form.Button1->Click();
  std::printf("%s\n", form.Caption().c_str());
  return 0;
}
