// kfm print and kfm fill: a document on a printer or into a PDF file, and a document filled
// from the rows of a CSV file, one page per row, its values set by field name and formatted by
// each field's format, printed through the form image control as an application prints.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/kfm/KfmTool.h"
#include "filling/DataSetRows.h"
#include "filling/FormFill.h"
#include "platform/system/CodePage.h"
#include "forms/kvKfmImage.h"
#include "platform/printers/Printers.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DateUtils.h"
#include "util/Kelvproc.h"
#include "util/Kvdates.h"

namespace kfmtool {

using namespace kvKfm;

namespace {

// Fills Doc or raises: a missing file is caught first so the message can name it, and a document
// that loads but holds no objects is refused too. Callers can therefore print Doc without testing
// it again.
void loadDoc(TKFM& Doc, const std::string& FileName) {
  if (!vcl::FileExists(FileName)) throw EKFMException("File not found: " + FileName);
  LoadChecked(Doc, FileName);
  if (Doc.Empty()) throw EKFMException(FileName + " has no objects to print");
}

// A document named after its file: the name comes from the file system in UTF-8 (older names
// may be Windows-1252 bytes), the title is Windows-1252 text.
AnsiString titleOf(const std::string& File) {
  // Folder and extension are dropped before the conversion, so forms/Order.kfm gives the title
  // Order.
  return vcl::Utf8OrCp1252ToCp1252(vcl::ChangeFileExt(vcl::ExtractFileName(File), ""));
}

// The application's printer for one command: the machine's list, or the PDF file printer alone.
class PrinterScope {
 public:
  // Installs a new printer as the one vcl::Printer() returns and keeps the previous one in FOld.
  // Fetch the printer after the scope is made, and do not keep that pointer beyond it.
  explicit PrinterScope(bool PdfOnly) {
    vcl::TPrinter* p;
    if (PdfOnly) {
      std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
      q.push_back(vcl::CreatePdfFileQueue());
      p = new vcl::TPrinter(std::move(q));
    } else {
      p = new vcl::TPrinter();
    }
    FOld = vcl::SetPrinter(p);
  }
  // SetPrinter hands back the printer it replaces, so this one call restores the old printer and
  // deletes the one made by the constructor, also when an exception ends the command.
  ~PrinterScope() { delete vcl::SetPrinter(FOld); }

 private:
  vcl::TPrinter* FOld;
};

std::string lower(std::string S) {
  // The cast matters for bytes above 127: where char is signed they would be negative, which
  // std::tolower does not accept.
  for (char& c : S) c = char(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// The keys are lower case and the name is lowered before the lookup, so A4 and a4 both give psA4.
// An unknown name is a usage error.
TPaperSize paperNamed(const std::string& Name) {
  static const std::map<std::string, TPaperSize> papers{
      {"letter", psLetter}, {"legal", psLegal}, {"a3", psA3}, {"a4", psA4}, {"a5", psA5}};
  auto it = papers.find(lower(Name));
  if (it == papers.end()) throw TUsageError{"print: bad paper '" + Name + "' (letter, legal, a3, a4 or a5)"};
  return it->second;
}

}  // namespace

// Checks every option before it loads a document or replaces the printer, so a usage error leaves
// both untouched. The first element of A is skipped, so A must not be empty.
int PrintCommand(const std::vector<std::string>& A, std::ostream& Out, std::ostream& Err) {
  vcl::TCommandLine cl("kfm print",
                       "usage: kfm print FILE [--printer NAME | --pdf OUT.pdf] [--copies N]\n"
                       "                 [--paper letter|legal|a3|a4|a5] [--landscape] [--back BACK.kfm --duplex long|short]\n");
  for (const char* o : {"--printer", "--pdf", "--copies", "--paper", "--back", "--duplex"}) cl.AddOption(o);
  cl.AddFlag("--landscape");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(A.begin() + 1, A.end()), Out, Err, status)) return status;
  if (cl.Files().size() > 1) throw TUsageError{"print: unexpected argument '" + cl.Files()[1] + "'"};
  std::string file = cl.Files().empty() ? std::string() : cl.Files()[0];
  std::string printerName = cl.Value("--printer"), pdf = cl.Value("--pdf"), back = cl.Value("--back"),
              duplex = cl.Value("--duplex"), paper = cl.Value("--paper");
  bool landscape = cl.Has("--landscape");
  int copies = 1;
  if (cl.Has("--copies")) {
    std::string v = cl.Value("--copies");
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // An empty value needs its own test because strtol then stops at the terminator and *end is 0.
    // Text such as 3x leaves *end at x, and a number too big for long comes back as LONG_MAX,
    // which the upper limit refuses.
    if (v.empty() || *end || n < 1 || n > 999) throw TUsageError{"print: bad number of copies '" + v + "'"};
    copies = int(n);
  }
  if (!duplex.empty() && duplex != "long" && duplex != "short")
    throw TUsageError{"print: bad duplex '" + duplex + "' (long or short)"};
  if (file.empty()) throw TUsageError{"print: missing arguments"};
  if (!printerName.empty() && !pdf.empty()) throw TUsageError{"print: give --printer or --pdf, not both"};
  // The two tests differ when just one of the options has a value, so both or neither pass.
  if (back.empty() != duplex.empty()) throw TUsageError{"print: --back and --duplex go together"};
  // Looked up here so that a bad name fails before any loading. The psLetter default is not
  // applied: SetPaperSize below runs only when --paper was given.
  TPaperSize paperSize = paper.empty() ? psLetter : paperNamed(paper);

  // The images below are given pointers to these documents, so the documents are declared first
  // and destroyed last.
  TKFM front;
  loadDoc(front, file);
  TKFM backDoc;
  if (!back.empty()) loadDoc(backDoc, back);

  PrinterScope scope(!pdf.empty());
  vcl::TPrinter* p = vcl::Printer();
  if (!printerName.empty()) {
    vcl::Integer index = p->Printers()->IndexOf(printerName);
    // A negative index means the name is not in the list; the error then lists the names that are.
    if (index < 0) {
      std::string names;
      for (vcl::Integer i = 0; i < p->Printers()->Count(); ++i) names += (i ? ", " : "") + p->Printers()->Strings(i);
      throw EKFMException("Unknown printer '" + printerName + "' (printers: " + names + ")");
    }
    p->SetPrinterIndex(index);
  }
  if (!pdf.empty()) p->SetFileName(pdf);
  p->SetTitle(titleOf(file));

  // Both images live on the stack and get no owner, since an owner would try to delete them. They
  // are declared after the scope, so they are gone before the printer is.
  TkvKFMImage image(nullptr), backImage(nullptr);
  image.SetKFM(&front);
  if (!paper.empty()) image.SetPaperSize(paperSize);
  if (landscape) image.SetOrientation(orLandScape);
  image.SetNumCopies(static_cast<Smallint>(copies));
  if (!back.empty()) {
    backImage.SetKFM(&backDoc);
    image.SetDuplexKFM(&backImage);
    image.SetDuplexType(duplex == "long" ? dtVertical : dtHorizontal);
  }
  image.Print();
  // LastOutput is read after Print, while the scope still keeps this printer alive.
  Out << "printed " << file << (back.empty() ? "" : " with its back page") << " on " << p->Printers()->Strings(p->PrinterIndex())
      << ": " << p->LastOutput() << "\n";
  return 0;
}

// Builds one row source, from a CSV file or a query, and lets FillDocument print its rows through
// the PDF printer. Past the option checks both kinds of source take the same path.
int FillCommand(const std::vector<std::string>& A, std::ostream& Out, std::ostream& Err, bool Progress) {
  vcl::TCommandLine cl("kfm fill",
                       "usage: kfm fill FILE DATA.csv OUT.pdf [--png DIR] [--encoding utf-8|cp1252] [--strict]\n"
                       "       kfm fill FILE --db sqlite:DB|postgresql:CONNINFO --sql \"SELECT ...\" [--param NAME=VALUE]...\n"
                       "                OUT.pdf [--png DIR] [--strict]\n");
  for (const char* o : {"--png", "--encoding", "--db", "--sql", "--param"}) cl.AddOption(o);
  cl.AddFlag("--strict");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(A.begin() + 1, A.end()), Out, Err, status)) return status;
  const std::vector<std::string>& pos = cl.Files();
  const bool fromDb = cl.Has("--db");
  // With --db the data has no positional argument, so FILE and OUT.pdf remain; otherwise DATA.csv
  // stands between them. The output is the last one either way: pos[1] or pos[2].
  const size_t want = fromDb ? 2 : 3;
  if (pos.size() < want) throw TUsageError{"fill: missing arguments"};
  if (pos.size() > want) throw TUsageError{"fill: unexpected argument '" + pos[want] + "'"};
  // Under --db, csv holds the database name instead of a path, so messages use dataName below.
  const std::string &file = pos[0], &csv = fromDb ? cl.Value("--db") : pos[1], &out = pos[want - 1];
  if (fromDb && !cl.Has("--sql")) throw TUsageError{"fill: --db needs --sql"};
  if (!fromDb && (cl.Has("--sql") || cl.Has("--param"))) throw TUsageError{"fill: --sql and --param go with --db"};
  if (fromDb && cl.Has("--encoding")) throw TUsageError{"fill: --encoding is for CSV files"};
  std::vector<std::pair<std::string, std::string>> params;
  for (const std::string& p : cl.Values("--param")) {
    // The split is at the first equals sign: a=b=c gives the name a and the value b=c, a= gives an
    // empty value, and =b is refused for lack of a name.
    size_t eq = p.find('=');
    if (eq == std::string::npos || eq == 0) throw TUsageError{"fill: a parameter is NAME=VALUE"};
    params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
  }
  if (lower(vcl::ExtractFileExt(out)) != ".pdf") throw TUsageError{"fill: the output must be a .pdf file"};
  kvFill::TCsvEncoding encoding = kvFill::ceDetect;
  if (cl.Has("--encoding")) {
    std::string e = lower(cl.Value("--encoding"));
    if (e == "utf-8" || e == "utf8")
      encoding = kvFill::ceUtf8;
    else if (e == "cp1252" || e == "windows-1252")
      encoding = kvFill::ceCp1252;
    else
      throw TUsageError{"fill: bad encoding '" + cl.Value("--encoding") + "' (utf-8 or cp1252)"};
  }

  TKFM doc;
  loadDoc(doc, file);
  // The stream is declared before the source built on it, so it is destroyed after it.
  std::ifstream in;
  std::unique_ptr<kvFill::TRowSource> source;
  // The database's name may carry a password: messages say "the query", never the name.
  const std::string dataName = fromDb ? std::string("the query") : csv;
  if (fromDb) {
    try {
      source = std::make_unique<kvFill::TDatabaseRows>(csv, vcl::Utf8OrCp1252ToCp1252(cl.Value("--sql")), params);
    } catch (const vcl::EDatabaseError& e) {
      throw EKFMException("the query failed: " + std::string(e.Message()));
    }
  } else {
    // Binary mode passes the bytes on unchanged, leaving their decoding to the chosen encoding.
    in.open(csv, std::ios::binary);
    if (!in) throw EKFMException("Cannot read " + csv);
    source = std::make_unique<kvFill::TCsvRows>(in, csv, encoding);
  }
  kvFill::TRowSource& rows = *source;
  kvFill::TFillOptions options;
  options.PngDir = cl.Value("--png");
  options.Strict = cl.Has("--strict");
  // The carriage return makes each count overwrite the last one on the same line.
  if (Progress) options.Progress = [&](long Pages) { Err << "\rkfm: " << Pages << " pages" << std::flush; };

  PrinterScope scope(true);
  vcl::Printer()->SetFileName(out);
  vcl::Printer()->SetTitle(titleOf(file));
  long pages = 0;
  try {
    pages = kvFill::FillDocument(doc, rows, options, Err);
  } catch (const EKFMException& e) {
    // The progress line has no line end yet, so one is written before the error message follows.
    if (Progress) Err << "\n";
    // The two messages are recognised by their exact text, so a change of wording in the library
    // must be repeated here. Other errors go on unchanged.
    std::string m = e.Message();
    // The library speaks of "the header" and "the document"; the user gave them names.
    if (m == "the header names no field of the document") throw EKFMException(dataName + ": the header names no field of " + file);
    if (m == "there are no rows of data") throw EKFMException(dataName + " has no rows of data");
    throw;
  }
  if (Progress && pages >= 50) Err << "\rkfm: " << pages << " pages\n";
  Out << "wrote " << out << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
  return 0;
}

}  // namespace kfmtool
