// Any bytes as a form file (text or binary) read into a form of standard controls and menus: a
// read fails cleanly or gives a form that lays out, paints, and writes a file that reads again
// and writes the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StdCtrls.h"

namespace {

using namespace vcl;

std::string textOf(TComponent* Root) {
  TStringStream s;
  WriteComponentText(Root, s);
  return s.DataString();
}

std::unique_ptr<TForm> readForm(const std::string& Bytes) {
  auto f = std::make_unique<TForm>(nullptr);
  TStringStream s(Bytes);
  ReadComponent(s, f.get());
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static THeadlessHost& host = (RegisterStdControls(), InstallHeadlessHost());
  std::unique_ptr<TForm> form;
  try {
    form = readForm(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  // A picture the size of a screen or two says what painting does; a larger one only tries memory.
  if (form->Width() > 0 && form->Height() > 0 && form->Width() <= 2048 && form->Height() <= 2048)
    host.Screenshot(form.get());
  const std::string once = textOf(form.get());
  std::string twice;
  try {
    twice = textOf(readForm(once).get());
  } catch (const Exception&) {
    std::abort();  // a form that was read and saved no longer opens
  }
  if (twice != once) std::abort();
  return 0;
}
