// formconv: converts a form file from its binary form to its text form or back, deciding by the
// content of the input, or checks that a form file reads without error.
//
//   formconv [--to text|binary] IN OUT
//   formconv --check IN
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/classes/FormFiles.h"

using namespace vcl;

namespace {

int usage() {
  std::fprintf(stderr, "usage: formconv [--to text|binary] IN OUT\n       formconv --check IN\n");
  return 2;
}

size_t countObjects(const TFormObject& o) {
  size_t n = 1;
  for (const auto& c : o.Children) n += countObjects(c);
  return n;
}

TFormObject readForm(TStream& in, TFormFileFormat& format) {
  format = DetectFormFormat(in);
  if (format == sfText) return ReadFormText(in);
  SkipResourceHeader(in);
  return ReadFormBinary(in);
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int forced = -1;
  std::string in, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--to" && i + 1 < argc) {
      std::string f = argv[++i];
      if (f == "text")
        forced = sfText;
      else if (f == "binary")
        forced = sfBinary;
      else
        return usage();
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usage();
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return usage();
    }
  }
  if (in.empty() || (check ? !out.empty() || forced >= 0 : out.empty())) return usage();

  try {
    TMemoryStream input;
    input.LoadFromFile(in);
    TFormFileFormat format;
    TFormObject tree = readForm(input, format);
    if (check) {
      std::printf("%s: %s form, %zu objects\n", in.c_str(), format == sfText ? "text" : "binary", countObjects(tree));
      return 0;
    }
    TFormFileFormat target = forced >= 0 ? static_cast<TFormFileFormat>(forced) : format == sfText ? sfBinary : sfText;
    // The whole output is made before the file is written, so a failure leaves OUT alone.
    TMemoryStream output;
    if (target == sfText) {
      WriteFormText(tree, output);
    } else {
      TMemoryStream data;
      WriteFormBinary(tree, data);
      WriteResourceHeader(output, tree.ClassName, static_cast<Cardinal>(data.Size()));
      data.SaveToStream(output);
    }
    output.SaveToFile(out);
  } catch (const Exception& e) {
    std::fprintf(stderr, "formconv: %s: %s\n", in.c_str(), e.Message().c_str());
    return 1;
  }
  return 0;
}
