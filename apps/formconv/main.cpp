// formconv: converts a form file from its binary form to its text form or back, deciding by the
// content of the input; checks a form file by reading it into components; or reads it into
// components and writes it back, as a designer's save does.
//
//   formconv [--to text|binary] IN OUT
//   formconv --check IN
//   formconv --resave [--to text|binary] IN OUT
#include <iostream>
#include <memory>
#include <string>

#include "package/KelvReg.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormFiles.h"
#include "platform/controls/Application.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/stdctrls/Grids.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StandIn.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {

const char* const kUsage =
    "usage: formconv [--to text|binary] IN OUT\n"
    "       formconv --check IN\n"
    "       formconv --resave [--to text|binary] IN OUT\n"
    "\n"
    "Turns a binary form file into its text form or back, deciding by the content of IN\n"
    "unless --to says which. --check reads IN into components as the designer does and names,\n"
    "one line each on stderr, the classes, properties, values and handlers this program does\n"
    "not know and would keep. --resave reads IN the same way and writes it back to OUT (in\n"
    "IN's form unless --to says otherwise), as a designer's save does: every object and\n"
    "property of IN comes out with the same value. Exit status: 0 done (also with warnings),\n"
    "1 a damaged file or one that cannot be read or written, 2 wrong arguments.\n"
    "\n"
    "  --to text|binary   the form OUT is written in\n"
    "  --check            only read IN\n"
    "  --resave           read IN into components and write them to OUT\n"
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

// Every class this program can make, so that only what it truly lacks is reported.
void registerClasses() {
  InitControls();
  RegisterStdControls();
  RegisterListBoxes();
  RegisterGrids();
  RegisterDBControls();
  RegisterFormStandIns();
  KelvReg::Register();
}

// Reads the tree into components forgivingly, telling on stderr what was kept unknown.
TComponent* readComponents(const std::string& In, const TFormObject& Tree) {
  registerClasses();
  TReader reader;
  reader.Mode = rmForgiving;
  TComponent* root = reader.ReadRootComponent(Tree, nullptr);
  for (const AnsiString& line : reader.Report().Lines()) std::cerr << "formconv: " << In << ": " << line << "\n";
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl("formconv", kUsage);
  cl.AddFlag("--check");
  cl.AddFlag("--resave");
  cl.AddOption("--to");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, status)) return status;
  const bool check = cl.Has("--check");
  const bool resave = cl.Has("--resave");
  int forced = -1;
  if (cl.Has("--to")) {
    const std::string f = cl.Value("--to");
    if (f == "text") forced = sfText;
    else if (f == "binary") forced = sfBinary;
    else return cl.Wrong(std::cerr, "--to takes text or binary, not '" + f + "'");
  }
  const auto& files = cl.Files();
  if (check && forced >= 0) return cl.Wrong(std::cerr, "--check writes nothing, so --to does not apply");
  if (check && resave) return cl.Wrong(std::cerr, "--check and --resave do not go together");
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
      std::unique_ptr<TComponent> root(readComponents(in, tree));
      std::cout << in << ": " << (format == sfText ? "text" : "binary") << " form, " << countObjects(tree)
                << " objects\n";
      return 0;
    }
    if (resave) {
      std::unique_ptr<TComponent> root(readComponents(in, tree));
      TFormFileFormat target = forced >= 0 ? static_cast<TFormFileFormat>(forced) : format;
      TMemoryStream output;
      if (target == sfText)
        WriteComponentText(root.get(), output);
      else
        WriteComponentBinary(root.get(), output, true);
      output.SaveToFile(files[1]);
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
    output.SaveToFile(files[1]);
  } catch (const Exception& e) {
    return cl.Failed(std::cerr, in + ": " + e.Message());
  }
  return 0;
}
