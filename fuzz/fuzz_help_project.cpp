// Any bytes as a help project file: the assistant reads them as topic records or raises the
// array's error, never reads past a record, and a removal keeps every record of another form
// byte for byte and in order.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helpers/Kvhelp.h"
#include "platform/classes/DialogService.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

std::string scratchFile() {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/kv-fuzz-help-" + std::to_string(::getpid()) + ".prj";
}

std::vector<std::uint8_t> readAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = scratchFile();
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TForm form(nullptr);
  form.SetName("Form1");
  auto* edit = new TEdit(&form);
  edit->SetName("Edit1");
  auto* help = new Kvhelp::TkvHelp(&form);
  help->SetProjectFile(path);
  HeadlessDialogs().Reset();
  bool whole = size % Kvhelp::kTopicSize == 0;
  try {
    help->Setcontextnumbers();
  } catch (const Exception&) {
    if (whole) std::abort();  // whole records always read
    return 0;
  }
  if (!whole) std::abort();
  // The records of other forms, as they were.
  std::vector<std::uint8_t> others;
  for (size_t at = 0; at + Kvhelp::kTopicSize <= size; at += Kvhelp::kTopicSize) {
    const std::uint8_t* r = data + at;
    if (!SameText(Kvhelp::TopicField(r, Kvhelp::Topic::FormName, Kvhelp::Topic::NameField), "Form1"))
      others.insert(others.end(), r, r + Kvhelp::kTopicSize);
  }
  HeadlessDialogs().QueueAnswer(mrOk);
  HeadlessDialogs().QueueAnswer(mrOk);
  help->Removeformtopics(false);
  if (readAll(path) != others) std::abort();
  HeadlessDialogs().Reset();
  return 0;
}
