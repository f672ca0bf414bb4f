// Any bytes as a form file read the way a designer or a viewer reads other programs' forms: a read
// fails cleanly or gives components (placeholders for what is unknown) that paint, write a file
// that reads again the same way, and write the same file again.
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

std::unique_ptr<TComponent> readForgiving(const std::string& Bytes) {
  TStringStream s(Bytes);
  return std::unique_ptr<TComponent>(ReadComponent(s, nullptr, rmForgiving));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static THeadlessHost& host = (RegisterStdControls(), InstallHeadlessHost());
  std::unique_ptr<TComponent> root;
  try {
    root = readForgiving(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;
  }
  if (auto* form = dynamic_cast<TForm*>(root.get());
      form && form->Width() > 0 && form->Height() > 0 && form->Width() <= 2048 && form->Height() <= 2048)
    host.Screenshot(form);
  const std::string once = textOf(root.get());
  std::string twice;
  try {
    twice = textOf(readForgiving(once).get());
  } catch (const Exception&) {
    std::abort();  // what was kept and written no longer opens
  }
  if (twice != once) std::abort();
  return 0;
}
