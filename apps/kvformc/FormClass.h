// The form-class generator behind kvformc: from a form file it writes the C++ header of a typed
// base class for the application's form (members for the named components, the form embedded,
// one pure virtual method per handler the form names). It reads the file's tree and the class
// registry only; no component is created.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/classes/FormFiles.h"

namespace kvformc {

// What is wrong with a form, as "FILE:LINE: message" (":LINE" only where the file has lines).
class EFormClassError : public vcl::Exception {
 public:
  using vcl::Exception::Exception;
};

struct TFormClassOptions {
  // The form file as the build names it; the generated #line directives and errors use it.
  std::string FormPath;
  // The header being written, for the #line directives that lead back to it.
  std::string HeaderPath;
  // Headers the application declares its own component classes in, included before the class.
  std::vector<std::string> Includes;
};

// The header for the form file's bytes (text or binary, with or without a resource header).
std::string GenerateFormClass(const std::string& FormBytes, const TFormClassOptions& Options);

// A registered C++ type's name as code writes it ("vcl::TButton"); exposed for the tests.
std::string TypeText(const std::type_info& Type);
// "void (vcl::TObject*)" from std::function<void (vcl::TObject*)>: the return type and the
// parameter types, the text tidied so it reads as the library's own names.
struct TSignature {
  std::string Result;
  std::vector<std::string> Params;
};
TSignature EventSignature(const std::type_info& FunctionType);

}  // namespace kvformc
