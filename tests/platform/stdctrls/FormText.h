// What the form-file tests of the Additional, System and Dialogs classes share: a form as text,
// text read into a root, and the fixtures under tests/data/extra.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/classes/Filer.h"

namespace formtext {

inline vcl::AnsiString toText(vcl::TComponent* Root) {
  vcl::TMemoryStream s;
  vcl::WriteComponentText(Root, s);
  return vcl::AnsiString(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

inline void readInto(const vcl::AnsiString& Text, vcl::TComponent* Root) {
  vcl::TMemoryStream s;
  s.WriteBuffer(Text.data(), static_cast<vcl::Longint>(Text.size()));
  s.SetPosition(0);
  vcl::ReadComponent(s, Root);
}

inline vcl::AnsiString fixture(const char* Name) {
  std::ifstream in(std::string(KV_TEST_DATA) + "/extra/" + Name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace formtext
