// formconv: converts a form file from its binary form to its text form or back, deciding by the
// content of the input, or checks that a form file reads without error.
//
//   formconv [--to text|binary] IN OUT
//   formconv --check IN
#include <iostream>
#include <string>

#include "platform/classes/FormFiles.h"
#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {

const char* const kUsage =
    "usage: formconv [--to text|binary] IN OUT\n"
    "       formconv --check IN\n"
    "\n"
    "Turns a binary form file into its text form or back, deciding by the content of IN\n"
    "unless --to says which; --check reads IN and reports the first error with its line or\n"
    "offset. Exit status: 0 done, 1 a file that cannot be read or written, 2 wrong arguments.\n"
    "\n"
    "  --to text|binary   the form OUT is written in\n"
    "  --check            only read IN\n"
    "  --help             this text\n"
    "  --version          the package version\n";

// Counts the object itself and everything below it: a form with two children, one of which has a
// child, gives 4.
size_t countObjects(const TFormObject& o) {
  size_t n = 1;
  for (const auto& c : o.Children) n += countObjects(c);
  return n;
}

// Sets format to what the content shows, which the caller needs for its report and for choosing
// the opposite form.
TFormObject readForm(TStream& in, TFormFileFormat& format) {
  format = DetectFormFormat(in);
  if (format == sfText) return ReadFormText(in);
  // The resource header stands before the binary data and is no part of it, so it is passed over
  // first.
  SkipResourceHeader(in);
  return ReadFormBinary(in);
}

}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl("formconv", kUsage);
  cl.AddFlag("--check");
  cl.AddOption("--to");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, status)) return status;
  const bool check = cl.Has("--check");
  // Stays -1 without --to; otherwise it holds the wanted TFormFileFormat.
  int forced = -1;
  if (cl.Has("--to")) {
    const std::string f = cl.Value("--to");
    if (f == "text") forced = sfText;
    else if (f == "binary") forced = sfBinary;
    else return cl.Wrong(std::cerr, "--to takes text or binary, not '" + f + "'");
  }
  const auto& files = cl.Files();
  if (check && forced >= 0) return cl.Wrong(std::cerr, "--check writes nothing, so --to does not apply");
  // Also the index of the first file too many: "--check a b" wants 1 and complains about files[1],
  // which is b.
  const size_t want = check ? 1 : 2;
  if (files.size() < want) return cl.Wrong(std::cerr, check ? "--check needs the file IN" : "needs the files IN and OUT");
  if (files.size() > want) return cl.Wrong(std::cerr, "unexpected argument '" + files[want] + "'");
  const std::string& in = files[0];

  try {
    TMemoryStream input;
    input.LoadFromFile(in);
    TFormFileFormat format;
    TFormObject tree = readForm(input, format);
    if (check) {
      // Getting here means that the whole file was read, since a read error throws and ends in the
      // handler below.
      std::cout << in << ": " << (format == sfText ? "text" : "binary") << " form, " << countObjects(tree)
                << " objects\n";
      return 0;
    }
    // Without --to the output is the other form than the input. With --to it can be the same one,
    // and the file is then read and written anew in it.
    TFormFileFormat target = forced >= 0 ? static_cast<TFormFileFormat>(forced) : format == sfText ? sfBinary : sfText;
    // The whole output is made before the file is written, so a failure leaves OUT alone.
    TMemoryStream output;
    if (target == sfText) {
      WriteFormText(tree, output);
    } else {
      // The header comes first but states the size of the data, so the data is made in a stream of
      // its own.
      TMemoryStream data;
      WriteFormBinary(tree, data);
      WriteResourceHeader(output, tree.ClassName, static_cast<Cardinal>(data.Size()));
      data.SaveToStream(output);
    }
    output.SaveToFile(files[1]);
  } catch (const Exception& e) {
    return cl.Failed(std::cerr, in + ": " + e.Message());
  }
  return 0;
}
