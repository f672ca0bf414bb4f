/*
 * Parses a command line, looks the command up in a table and runs it on form documents. Run holds
 * the shared steps: it routes the library's messages to the error stream, checks options and file
 * count against the table entry, then calls the command's function with a TCall. Commands report
 * trouble by throwing, and Run turns the exception into a message and an exit status. Commands
 * that only show a document load it even if damaged and report the damage last, while those that
 * write or print from a file demand a sound one first.
 */
#include "apps/kfm/KfmTool.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/classes/DialogService.h"
#include "platform/system/CommandLine.h"
#include "samples/OrderForm.h"

namespace kfmtool {

using namespace kvKfm;

namespace {

const char* const kUsage =
    "usage: kfm COMMAND FILE... [OPTIONS]\n"
    "\n"
    "  info FILE                      header, object counts by kind, string table\n"
    "  fields FILE                    the fill-in fields: name, format, position, size, font\n"
    "  render FILE OUT.png [--scale S | --size WxH] [--show-fields] [--shade default|none|gray]\n"
    "                                 draws the page (scale 1 unless told) into a PNG picture\n"
    "  export FILE OUT.bmp|OUT.wmf|OUT.emf|OUT.rtf\n"
    "                                 bitmap of the page, placeable or enhanced metafile, RTF\n"
    "  merge TARGET SOURCE OUT        appends the objects of SOURCE to TARGET, writes OUT\n"
    "  kfl FILE OUT.kfl               writes the fields as a field layout file\n"
    "  import-kfl FILE IN.kfl OUT     appends the fields of a field layout file, writes OUT\n"
    "  sample OUT.kfm                 writes the sample order form\n"
    "  print FILE [--printer NAME | --pdf OUT.pdf] [--copies N] [--paper letter|legal|a3|a4|a5]\n"
    "        [--landscape] [--back BACK.kfm --duplex long|short]\n"
    "                                 prints the page (and a back page) on a printer or into a PDF\n"
    "  fill FILE DATA.csv OUT.pdf [--png DIR] [--encoding utf-8|cp1252] [--strict]\n"
    "                                 one page per CSV row, values by field name from the header\n"
    "  fill FILE --db sqlite:DB|postgresql:CONNINFO --sql \"SELECT ...\" [--param NAME=VALUE]... OUT.pdf\n"
    "                                 one page per row of a query, values by field name from its columns\n"
    "  --help                         this text\n"
    "  --version                      the package version\n"
    "\n"
    "Options may come before or after the file names. Exit status: 0 done, 1 a file that cannot\n"
    "be read or written or a damaged document (info and fields still show it), 2 wrong arguments.\n";

// A document holds its object count in 16 bits; more objects would save as a negative count.
constexpr Longint kMaxSavedObjects = 32767;

// Messages the document shows go to the error stream; every one is acknowledged with OK.
class StreamDialogs : public vcl::TDialogService {
 public:
  // Construction installs this object as the process-wide dialog service and destruction puts the
  // earlier one back, so instances must be destroyed in the reverse order of their creation. The
  // stream is held by reference and must outlive the object.
  explicit StreamDialogs(std::ostream& Err) : FErr(Err) { FPrevious = vcl::SetDialogService(this); }
  ~StreamDialogs() override { vcl::SetDialogService(FPrevious); }
  vcl::TModalResult ShowMessageDialog(const vcl::TDialogRequest& Request) override {
    std::string text = Request.Text;
    // A carriage return would send a terminal's cursor back to the line start and let later text
    // overwrite the message. Line feeds are kept.
    for (char& c : text)
      if (c == '\r') c = ' ';
    // Anything other than an error, information included, is labelled a warning.
    const char* kind = Request.DlgType == vcl::mtError ? "error" : "warning";
    FErr << "kfm: " << kind << ": " << text << "\n";
    return vcl::mrOk;
  }

 private:
  std::ostream& FErr;
  vcl::TDialogService* FPrevious;
};

// What a command is handed: its file names (without the command) and the parsed line.
struct TCall {
  // The members are references into Run's stack frame, so a TCall must not be kept after the
  // command returns.
  const std::vector<std::string>& F;
  const vcl::TCommandLine& Line;
  std::ostream& Out;
  std::ostream& Err;
};

// The dot stays in the result and case is dropped, so OUT.PNG gives ".png".
AnsiString lowerExt(const AnsiString& Name) { return vcl::LowerCase(vcl::ExtractFileExt(Name)); }

// The library reads a file shorter than the document header as a blank document and keeps what
// little it holds; the tool refuses such a file before doing anything with it.
void needDocument(const AnsiString& FileName) {
  if (!vcl::FileExists(FileName)) throw EKFMException("File not found: " + FileName);
  std::error_code ec;
  // The error_code overload does not throw on a failed query, which lets the message take the same
  // "file: reason" form as the others.
  const auto size = std::filesystem::file_size(FileName, ec);
  if (ec) throw EKFMException(FileName + ": " + ec.message());
  // A file of exactly the header size passes: it is a document with room for no records.
  if (size < TKFMHeader::Size)
    throw EKFMException(FileName + ": not a form document (" + std::to_string(size) + " bytes, shorter than the " +
                        std::to_string(TKFMHeader::Size) + "-byte header)");
}

void load(TKFM& Doc, const AnsiString& FileName) {
  needDocument(FileName);
  Doc.LoadFromfile(FileName);
}

// The header as it lies in the file, before the library upgrades or completes it.
TKFMHeader rawHeader(const AnsiString& FileName) {
  // The read is not checked here, so callers must have passed the file through needDocument first,
  // directly or by way of load or needSound. Otherwise a short file would leave part of the header
  // unfilled.
  TKFMHeader h;
  std::ifstream in(FileName, std::ios::binary);
  in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(TKFMHeader::Size));
  return h;
}

// What is wrong with a document file that the library still loads: header values outside their
// tables, or fewer records than the header counts.
std::vector<std::string> damageOf(const AnsiString& FileName) {
  std::vector<std::string> found;
  const TKFMHeader h = rawHeader(FileName);
  if (h.PaperSize() > psA5)
    found.push_back("the paper size " + std::to_string(int(h.PaperSize())) + " lies outside its table (0 to " +
                    std::to_string(int(psA5)) + ")");
  // The oldest layout has no orientation yet; the library sets it when loading.
  if (!h.OldLayout() && h.Orientation() > orLandScape)
    found.push_back("the orientation " + std::to_string(int(h.Orientation())) + " lies outside its table (0 to 1)");
  // The sign has to be tested before the record comparison, because that one casts the count to an
  // unsigned type, where -1 would become the largest value and be reported as missing records.
  if (h.Count() < 0) {
    found.push_back("the object count " + std::to_string(h.Count()) + " lies outside its table (0 to " +
                    std::to_string(kMaxSavedObjects) + ")");
  } else {
    // The subtraction is unsigned and relies on needDocument having ruled out files shorter than
    // the header. The division drops an incomplete last record: a header counting 10 objects,
    // followed by bytes for nine and a half, gives 9 and is reported as "9 of 10 objects".
    const auto size = std::filesystem::file_size(FileName);
    const auto records = (size - TKFMHeader::Size) / TKFMRec::Size;
    if (records < static_cast<std::uintmax_t>(h.Count()))
      found.push_back("the file is shorter than its header's count: " + std::to_string(records) + " of " +
                      std::to_string(h.Count()) + " objects");
  }
  return found;
}

}  // namespace

namespace {

// A document a command writes or prints from: long enough to be one and undamaged.
void needSound(const AnsiString& FileName) {
  // The length check must come first, since damageOf reads a whole header and subtracts its size
  // from the file's.
  needDocument(FileName);
  const auto found = damageOf(FileName);
  if (found.empty()) return;
  std::string all;
  // Several findings are joined with "; " so that the user gets one line.
  for (const auto& d : found) all += (all.empty() ? "" : "; ") + d;
  throw EKFMException(FileName + " is damaged: " + all);
}

}  // namespace

void LoadChecked(TKFM& Doc, const AnsiString& FileName) {
  // The check runs on the file before the load, so a refused file leaves Doc as it was.
  needSound(FileName);
  Doc.LoadFromfile(FileName);
}

namespace {

// Reports the damage on the error stream; the status says whether there was any.
int reportDamage(const TCall& C, const AnsiString& FileName) {
  // Callers print the document first and return this status last, so a damaged file is still shown
  // in full but the exit status tells a script about it.
  const auto found = damageOf(FileName);
  for (const auto& d : found) C.Err << "kfm: " << FileName << " is damaged: " << d << "\n";
  return found.empty() ? vcl::ExitOk : vcl::ExitBadInput;
}

void save(TKFM& Doc, const AnsiString& FileName) {
  // Refusing here, before the file is opened for writing, keeps an existing file of that name
  // intact.
  if (Doc.Empty()) throw EKFMException("The document has no objects; nothing written to " + FileName);
  Doc.SaveToFile(FileName);
}

// A result the file format cannot hold is refused before anything is written.
void needSavable(const TKFM& Doc, const AnsiString& What, const AnsiString& FileName) {
  // Merging 20000 objects with 15000 gives 35000 and is refused, while exactly 32767 still passes.
  // It has to be called before save, which does not check the count itself.
  if (Doc.ObjCount() <= kMaxSavedObjects) return;
  throw EKFMException(What + " would hold " + std::to_string(Doc.ObjCount()) + " objects, more than the " +
                      std::to_string(kMaxSavedObjects) + " a form document can count; nothing written to " + FileName);
}

AnsiString fontStyleText(Byte S) {
  AnsiString r;
  // Puts a comma before a name unless it is the first. The style bits are independent, so bold and
  // italic together give "bold,italic", and no known bit gives "regular".
  auto add = [&r](const char* N) { r += r.empty() ? N : AnsiString(",") + N; };
  if (S & fbBold) add("bold");
  if (S & fbItalic) add("italic");
  if (S & fbUnderline) add("underline");
  if (S & fbStrikeOut) add("strikeout");
  return r.empty() ? "regular" : r;
}

int cmdInfo(const TCall& C) {
  TKFM d;
  load(d, C.F[0]);
  const TKFMHeader& h = d.Header;
  C.Out << "file:        " << C.F[0] << "\n";
  C.Out << "paper:       " << PaperSizeName(h.PaperSize()) << " (" << int(h.PaperSize()) << ")\n";
  C.Out << "page size:   " << h.PageWidth() << " x " << h.PageHeight() << " units\n";
  C.Out << "orientation: "
        << (h.Orientation() == orPortrait ? "portrait" : h.Orientation() == orLandScape ? "landscape" : "?") << "\n";
  C.Out << "version:     " << int(h.VerMajor()) << "." << int(h.VerMinor()) << "\n";
  C.Out << "page pen:    width " << int(h.PenWidth()) << ", style " << int(h.PenStyle()) << "\n";
  C.Out << "objects:     " << d.ObjCount() << "\n";
  // An ordered map lists the kinds by ascending number, and a kind without objects does not
  // appear.
  std::map<int, int> counts;
  for (Longint i = 0; i < d.ObjCount(); ++i) ++counts[d.GetObj(i).Kind()];
  for (auto [kind, n] : counts) C.Out << "  " << DrawTypeName(kind) << " (" << kind << "): " << n << "\n";
  C.Out << "strings:     " << d.Strings->Count() << "\n";
  for (vcl::Integer i = 0; i < d.Strings->Count(); ++i) C.Out << "  " << i << ": " << d.Strings->Strings(i) << "\n";
  return reportDamage(C, C.F[0]);
}

int cmdFields(const TCall& C) {
  TKFM d;
  load(d, C.F[0]);
  int n = 0;
  for (Longint i = 0; i < d.ObjCount(); ++i) {
    TKFMRec r = d.GetObj(i);
    if (r.Kind() != kfField) continue;
    ++n;
    // The output is tab-separated, one field to a line. The record holds indexes into the
    // document's string table: the text index leads to the field's name, the font index to the
    // font's name.
    C.Out << d.GetString(static_cast<Smallint>(r.TextIndex())) << "\t" << FieldFormatName(r.Format()) << "\tat "
          << r.X() << "," << r.Y() << "\tsize " << r.ObjWidth() << "x" << r.ObjHeight() << "\t"
          << d.GetString(static_cast<Smallint>(r.FontIndex())) << " " << int(r.FontSize()) << "pt "
          << fontStyleText(r.FontStyle()) << "\n";
  }
  if (n == 0) C.Out << "(no fields)\n";
  return reportDamage(C, C.F[0]);
}

int cmdRender(const TCall& C) {
  double scale = 1;
  long w = -1, h = -1;
  TKFM d;
  if (C.Line.Has("--scale")) {
    const std::string v = C.Line.Value("--scale");
    char* end = nullptr;
    scale = std::strtod(v.c_str(), &end);
    // Rejects text with no number, text with something after it such as "2x", and values outside
    // the range above 0 up to 50. Writing !(scale > 0) instead of scale <= 0 also catches the
    // "nan" that strtod accepts.
    if (end == v.c_str() || *end || !(scale > 0) || scale > 50) throw vcl::EArgumentError("render: bad scale '" + v + "'");
  }
  if (C.Line.Has("--size")) {
    const std::string v = C.Line.Value("--size");
    char x = 0;
    std::istringstream s(v);
    // For "800x600" the stream yields 800, 'x' and 600, and reading the last digit reaches the
    // end. "800x600px" leaves characters behind, so eof is not set and the value is refused.
    if (!(s >> w >> x >> h) || x != 'x' || !s.eof() || w <= 0 || h <= 0 || w > 20000 || h > 20000)
      throw vcl::EArgumentError("render: bad size '" + v + "' (want WxH)");
  }
  d.ShowFields = C.Line.Has("--show-fields");
  if (C.Line.Has("--shade")) {
    const std::string v = C.Line.Value("--shade");
    if (v == "default") d.ShadeStyle = shDefault;
    else if (v == "none") d.ShadeStyle = shNone;
    else if (v == "gray") d.ShadeStyle = shGray;
    else throw vcl::EArgumentError("render: bad shade '" + v + "' (default, none or gray)");
  }
  // The argument checks stand before the load, so a wrong command line is reported as such even
  // when the input file is missing or damaged.
  if (C.Line.Has("--scale") && C.Line.Has("--size")) throw vcl::EArgumentError("render: give --scale or --size, not both");
  if (lowerExt(C.F[1]) != ".png") throw vcl::EArgumentError("render: the output must be a .png file");
  LoadChecked(d, C.F[0]);
  // The width is still -1 unless --size set it. Truncating before lround makes fractions go down:
  // a page 101 wide at scale 0.5 gives 50.5 and so 50 pixels, where lround alone would give 51.
  if (w < 0) {
    w = std::lround(std::trunc(d.Header.PageWidth() * scale));
    h = std::lround(std::trunc(d.Header.PageHeight() * scale));
  }
  // Besides a page without a size, this catches a scale so small that a side truncates to 0, such
  // as 101 units at 0.005.
  if (w <= 0 || h <= 0) throw EKFMException("The page has no size to render");
  if (d.Empty()) throw EKFMException("The document has no objects to render");
  // ScaleDraw leaves the picture in the document's Bitmap, which the next line saves.
  d.ScaleDraw(vcl::Rect(0, 0, w, h));
  d.Bitmap->SaveToFile(C.F[1]);
  C.Out << "wrote " << C.F[1] << " (" << w << " x " << h << ")\n";
  return 0;
}

int cmdExport(const TCall& C) {
  AnsiString ext = lowerExt(C.F[1]);
  if (ext != ".bmp" && ext != ".wmf" && ext != ".emf" && ext != ".rtf")
    throw vcl::EArgumentError("export: the output must end in .bmp, .wmf, .emf or .rtf");
  TKFM d;
  LoadChecked(d, C.F[0]);
  // The flag of SaveAsMetafile selects the enhanced format, and false the placeable one. The last
  // branch can only be .rtf, because other extensions were refused before the load.
  if (ext == ".bmp") d.SaveAsBitmap(C.F[1]);
  else if (ext == ".wmf") d.SaveAsMetafile(C.F[1], false);
  else if (ext == ".emf") d.SaveAsMetafile(C.F[1], true);
  else d.SaveAsRTF(C.F[1]);
  C.Out << "wrote " << C.F[1] << "\n";
  return 0;
}

int cmdMerge(const TCall& C) {
  const std::string &target = C.F[0], &source = C.F[1], &out = C.F[2];
  TKFM d;
  LoadChecked(d, target);
  // MergeKFM reads the source file by itself, so the source needs its own check before it is
  // appended to the target.
  needSound(source);
  const Longint before = d.ObjCount();
  d.MergeKFM(source);
  // The library refuses a source of the oldest layout: it shows its warning and merges nothing.
  if (rawHeader(source).OldLayout())
    throw EKFMException(source + " was not merged (it has the oldest layout); nothing written to " + out);
  needSavable(d, "The merged document", out);
  save(d, out);
  C.Out << "merged " << d.ObjCount() - before << " objects; wrote " << out << "\n";
  return 0;
}

int cmdKfl(const TCall& C) {
  TKFM d;
  LoadChecked(d, C.F[0]);
  if (!d.SaveKFL(C.F[1])) throw EKFMException("The document has no fields; no layout written");
  C.Out << "wrote " << C.F[1] << "\n";
  return 0;
}

int cmdImportKfl(const TCall& C) {
  const std::string &file = C.F[0], &layout = C.F[1], &out = C.F[2];
  TKFM d;
  LoadChecked(d, file);
  if (!vcl::FileExists(layout)) throw EKFMException("File not found: " + layout);
  const Longint before = d.ObjCount();
  bool all = d.LoadKFL(layout);
  // Fails only when the import stopped without adding anything. A layout read to its end without
  // adding a field is still a success and writes a copy of the document.
  if (d.ObjCount() == before && !all) throw EKFMException("No fields imported from " + layout);
  needSavable(d, "The document with the imported fields", out);
  save(d, out);
  C.Out << "imported " << d.ObjCount() - before << " fields" << (all ? "" : " (import stopped early)") << "; wrote "
        << out << "\n";
  // A partial import is saved but must not look complete: with three fields added before the stop,
  // the output says "imported 3 fields (import stopped early)" and the status is 1.
  return all ? 0 : 1;
}

// print and fill read their own options; they get the line back in their terms, the command,
// its files, then each option with its value.
std::vector<std::string> ownTerms(const TCall& C, const char* Command) {
  // Files come first wherever they stood on the line: "print --pdf a.pdf f.kfm" is handed on as
  // print, f.kfm, --pdf, a.pdf.
  std::vector<std::string> args{Command};
  args.insert(args.end(), C.F.begin(), C.F.end());
  for (const std::string& o : C.Line.Given()) {
    // Flags have no value to pass on. A new flag for print or fill must be added here too, or it
    // is treated as an option with values.
    if (o == "--landscape" || o == "--strict") {
      args.push_back(o);
      continue;
    }
    // A repeated option becomes one pair per value, so two --param settings both arrive. This
    // needs Given to name a repeated option once, or its values would be passed on twice.
    for (const std::string& v : C.Line.Values(o)) {
      args.push_back(o);
      args.push_back(v);
    }
  }
  return args;
}

int cmdPrint(const TCall& C) { return PrintCommand(ownTerms(C, "print"), C.Out, C.Err); }

// The running page count is shown only when Err really is the process's error stream and
// descriptor 2 is a terminal, so a caller's own stream or a redirected log does not fill up with
// it.
int cmdFill(const TCall& C) { return FillCommand(ownTerms(C, "fill"), C.Out, C.Err, &C.Err == &std::cerr && ::isatty(2)); }

int cmdSample(const TCall& C) {
  TKFM d;
  OrderForm::Load(d);
  save(d, C.F[0]);
  C.Out << "wrote " << C.F[0] << " (" << d.ObjCount() << " objects)\n";
  return 0;
}

// The length of Files is also the number of file arguments the command requires, and Run checks it
// before the call. Options lists the names the command accepts.
struct TCommand {
  const char* Name;
  std::vector<const char*> Files;  // what the file arguments are, for the messages
  std::vector<const char*> Options;
  int (*Run)(const TCall&);
};

// The table is built on the first call and lives until the program ends, so Run may hold a
// reference into it. An option named here must also be registered with the parser in Run.
const std::vector<TCommand>& commands() {
  static const std::vector<TCommand> list = {
      {"info", {"FILE"}, {}, cmdInfo},
      {"fields", {"FILE"}, {}, cmdFields},
      {"render", {"FILE", "OUT.png"}, {"--scale", "--size", "--show-fields", "--shade"}, cmdRender},
      {"export", {"FILE", "OUT"}, {}, cmdExport},
      {"merge", {"TARGET", "SOURCE", "OUT"}, {}, cmdMerge},
      {"kfl", {"FILE", "OUT.kfl"}, {}, cmdKfl},
      {"import-kfl", {"FILE", "IN.kfl", "OUT"}, {}, cmdImportKfl},
      {"sample", {"OUT.kfm"}, {}, cmdSample},
      {"print", {"FILE"}, {"--printer", "--pdf", "--copies", "--paper", "--landscape", "--back", "--duplex"}, cmdPrint},
      {"fill", {"FILE", "DATA.csv", "OUT.pdf"}, {"--png", "--encoding", "--strict", "--db", "--sql", "--param"}, cmdFill},
  };
  return list;
}

}  // namespace

int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  // Declared before anything can show a message, and its destructor restores the previous service
  // on all the return paths below.
  StreamDialogs dialogs(Err);
  vcl::TCommandLine line("kfm", kUsage);
  // AddOption registers a name that takes a value, AddFlag one that stands alone. The parser needs
  // this to tell an option's value from a file name.
  line.AddOption("--scale");
  line.AddOption("--size");
  line.AddOption("--shade");
  line.AddFlag("--show-fields");
  for (const char* o : {"--printer", "--pdf", "--copies", "--paper", "--back", "--duplex", "--png", "--encoding", "--db", "--sql", "--param"})
    line.AddOption(o);
  line.AddFlag("--landscape");
  line.AddFlag("--strict");
  int status = 0;
  // A false result means there is nothing left to run, and status already holds the exit code.
  if (!line.Parse(Args, Out, Err, status)) return status;
  if (line.Files().empty()) return line.Wrong(Err, "no command given");
  const std::string& name = line.Files().front();
  const auto& list = commands();
  auto command = std::find_if(list.begin(), list.end(), [&](const TCommand& c) { return name == c.Name; });
  if (command == list.end()) return line.Wrong(Err, "unknown command '" + name + "'");
  // The parser knows the options of all commands together, so "info FILE --scale 2" parses and is
  // refused only here.
  for (const std::string& o : line.Given())
    if (std::find_if(command->Options.begin(), command->Options.end(), [&](const char* k) { return o == k; }) ==
        command->Options.end())
      return line.Wrong(Err, name + ": option '" + o + "' does not apply");
  const std::vector<std::string> files(line.Files().begin() + 1, line.Files().end());
  // A fill from a database names no data file.
  auto wanted = command->Files;
  // Only the local copy is changed, as the table is shared between calls.
  if (name == "fill" && line.Has("--db")) wanted = {"FILE", "OUT.pdf"};
  if (files.size() < wanted.size()) {
    std::string missing;
    // Names start at the first one not given: "merge a.kfm" has one file of three and reports
    // "SOURCE OUT".
    for (size_t i = files.size(); i < wanted.size(); ++i) missing += std::string(missing.empty() ? "" : " ") + wanted[i];
    return line.Wrong(Err, name + ": missing arguments: " + missing);
  }
  if (files.size() > wanted.size()) return line.Wrong(Err, name + ": unexpected argument '" + files[wanted.size()] + "'");
  try {
    // The file count now matches the table, which is why commands index C.F without checking its
    // size.
    return command->Run(TCall{files, line, Out, Err});
  } catch (const vcl::EArgumentError& e) {
    return line.Wrong(Err, e.Message());
  } catch (const TUsageError& e) {
    // TUsageError has no base class, so the std::exception handler below would let it escape.
    return line.Wrong(Err, e.Message);
  } catch (const std::exception& e) {
    return line.Failed(Err, std::string("error: ") + e.what());
  }
}

}  // namespace kfmtool
