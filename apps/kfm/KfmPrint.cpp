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
#include "forms/kvKfmImage.h"
#include "platform/printers/Printers.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DateUtils.h"
#include "util/Kelvproc.h"
#include "util/Kvdates.h"

namespace kfmtool {

using namespace kvKfm;

namespace {

// Both commands call this before they open a printer, so a missing or empty document fails before
// any output is begun.
void loadDoc(TKFM& Doc, const std::string& FileName) {
  if (!vcl::FileExists(FileName)) throw EKFMException("File not found: " + FileName);
  Doc.LoadFromfile(FileName);
  if (Doc.Empty()) throw EKFMException(FileName + " has no objects to print");
}

// The application's printer for one command: the machine's list, or the PDF file printer alone.
class PrinterScope {
 public:
  // With PdfOnly the printer gets a list of one queue, the PDF file queue, so no queue of the
  // machine can be picked by index or by default.
  explicit PrinterScope(bool PdfOnly) {
    vcl::TPrinter* p;
    if (PdfOnly) {
      std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
      q.push_back(vcl::CreatePdfFileQueue());
      p = new vcl::TPrinter(std::move(q));
    } else {
      p = new vcl::TPrinter();
    }
    // SetPrinter hands back the printer that was installed before; it is kept, not deleted,
    // because the destructor has to reinstall it.
    FOld = vcl::SetPrinter(p);
  }
  // Reinstalling the old printer returns the one made in the constructor, and that is the one
  // deleted. This holds only while scopes nest: if other code installs a printer and leaves it
  // there, the wrong object is deleted.
  ~PrinterScope() { delete vcl::SetPrinter(FOld); }

 private:
  vcl::TPrinter* FOld;
};

// The cast matters: std::tolower is undefined for a negative char, which is what bytes above 127
// can be where char is signed.
std::string lower(std::string S) {
  for (char& c : S) c = char(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// The name is lowered before the lookup, so the keys of the table must stay in lower case: "A4"
// becomes "a4" and finds psA4. A new size also has to be added to the message below and to the
// usage texts.
TPaperSize paperNamed(const std::string& Name) {
  static const std::map<std::string, TPaperSize> papers{
      {"letter", psLetter}, {"legal", psLegal}, {"a3", psA3}, {"a4", psA4}, {"a5", psA5}};
  auto it = papers.find(lower(Name));
  if (it == papers.end()) throw TUsageError{"print: bad paper '" + Name + "' (letter, legal, a3, a4 or a5)"};
  return it->second;
}

}  // namespace

int PrintCommand(const std::vector<std::string>& A, std::ostream& Out, std::ostream& Err) {
  vcl::TCommandLine cl("kfm print",
                       "usage: kfm print FILE [--printer NAME | --pdf OUT.pdf] [--copies N]\n"
                       "                 [--paper letter|legal|a3|a4|a5] [--landscape] [--back BACK.kfm --duplex long|short]\n");
  for (const char* o : {"--printer", "--pdf", "--copies", "--paper", "--back", "--duplex"}) cl.AddOption(o);
  cl.AddFlag("--landscape");
  int status = 0;
  // A[0] is the command word and is skipped, so A must not be empty. When Parse returns false, the
  // status it set is the result of the command.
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
    // strtol stops at the first character it cannot use, so "3x" leaves *end at 'x' and is
    // refused. A number too large for long is clamped to its limit and fails the 999 test; what
    // passes also fits the Smallint that SetNumCopies is given.
    if (v.empty() || *end || n < 1 || n > 999) throw TUsageError{"print: bad number of copies '" + v + "'"};
    copies = int(n);
  }
  if (!duplex.empty() && duplex != "long" && duplex != "short")
    throw TUsageError{"print: bad duplex '" + duplex + "' (long or short)"};
  if (file.empty()) throw TUsageError{"print: missing arguments"};
  if (!printerName.empty() && !pdf.empty()) throw TUsageError{"print: give --printer or --pdf, not both"};
  // The two tests differ exactly when one of the options is given without the other.
  if (back.empty() != duplex.empty()) throw TUsageError{"print: --back and --duplex go together"};
  // psLetter merely gives the variable a value; the size is applied further down only if --paper
  // was given. A bad name throws here, before a file is opened.
  TPaperSize paperSize = paper.empty() ? psLetter : paperNamed(paper);

  // The image controls are given the addresses of these documents. Locals are destroyed in reverse
  // order, so declaring the documents first makes them outlive the controls and the printer scope.
  TKFM front;
  loadDoc(front, file);
  TKFM backDoc;
  if (!back.empty()) loadDoc(backDoc, back);

  PrinterScope scope(!pdf.empty());
  vcl::TPrinter* p = vcl::Printer();
  if (!printerName.empty()) {
    // A negative index means the name is not in the list; the message then lists the names that
    // are, joined by commas. Without --printer the index stays as the new printer has it.
    vcl::Integer index = p->Printers()->IndexOf(printerName);
    if (index < 0) {
      std::string names;
      for (vcl::Integer i = 0; i < p->Printers()->Count(); ++i) names += (i ? ", " : "") + p->Printers()->Strings(i);
      throw EKFMException("Unknown printer '" + printerName + "' (printers: " + names + ")");
    }
    p->SetPrinterIndex(index);
  }
  if (!pdf.empty()) p->SetFileName(pdf);
  // The job title is the bare name of the document: "forms/order.kfm" gives "order".
  p->SetTitle(vcl::ChangeFileExt(vcl::ExtractFileName(file), ""));

  TkvKFMImage image(nullptr), backImage(nullptr);
  image.SetKFM(&front);
  // Paper and orientation are set only on request; otherwise the control keeps its own settings.
  if (!paper.empty()) image.SetPaperSize(paperSize);
  if (landscape) image.SetOrientation(orLandScape);
  image.SetNumCopies(static_cast<Smallint>(copies));
  if (!back.empty()) {
    backImage.SetKFM(&backDoc);
    image.SetDuplexKFM(&backImage);
    // Only "long" and "short" get this far, so the else branch means "short".
    image.SetDuplexType(duplex == "long" ? dtVertical : dtHorizontal);
  }
  image.Print();
  // The printer's name is read back by index, so the line is right for a default printer too,
  // where printerName is empty.
  Out << "printed " << file << (back.empty() ? "" : " with its back page") << " on " << p->Printers()->Strings(p->PrinterIndex())
      << ": " << p->LastOutput() << "\n";
  return 0;
}

// ---- CSV, as RFC 4180 writes it ----

TCsvReader::TCsvReader(std::istream& In, std::string Name) : FIn(In), FName(std::move(Name)) {}

// Reads one record and returns false only when the input is already at its end, so a newline at
// the end of the file adds no empty record. A blank line does give a record, of one empty field.
// For example a,"b ""c""",d gives the three values a, b "c" and d.
bool TCsvReader::Next(std::vector<std::string>& Fields) {
  Fields.clear();
  int c = FIn.get();
  if (c == EOF) return false;
  ++FLine;
  FRecordLine = FLine;
  std::string field;
  bool quoted = false, afterQuote = false;
  // The next character is fetched in the loop header, so each continue below moves on by one
  // character.
  for (;; c = FIn.get()) {
    if (quoted) {
      if (c == EOF) throw EKFMException(FName + " line " + std::to_string(FRecordLine) + ": a quoted value is not closed");
      if (c == '"') {
        // One character of lookahead tells a doubled quote, which stands for a quote in the value,
        // from the closing one.
        if (FIn.peek() == '"') {
          FIn.get();
          field += '"';
        } else {
          quoted = false;
          afterQuote = true;
        }
      } else {
        if (c == '\n') ++FLine;
        // Commas and line ends inside quotes are data and are kept as they are.
        field += char(c);
      }
      continue;
    }
    // The end of the input closes a record as a line end does, so a last line without a newline is
    // not lost. An input ending in "a," gives "a" and an empty value.
    if (c == ',' || c == '\n' || c == '\r' || c == EOF) {
      Fields.push_back(std::move(field));
      // A moved-from string has an unspecified content, so it is cleared before the next value is
      // collected.
      field.clear();
      afterQuote = false;
      if (c == ',') continue;
      // CR LF is taken as one line end; if the LF were left, the next call would return it as a
      // blank record.
      if (c == '\r' && FIn.peek() == '\n') FIn.get();
      return true;
    }
    // After a closing quote only a comma or a line end may follow; even a space is refused.
    if (afterQuote)
      throw EKFMException(FName + " line " + std::to_string(FRecordLine) + ": text after a closing quote");
    if (c == '"') {
      if (!field.empty())
        throw EKFMException(FName + " line " + std::to_string(FRecordLine) + ": a quote inside an unquoted value");
      quoted = true;
      continue;
    }
    field += char(c);
  }
}

// ---- values by field format ----

namespace {

// Drops commas and dollar signs wherever they stand, so "$1,234.50" is read as 1234.50 and "1,2"
// as 12. The whole remainder must be a number: "12abc" is refused, and so are infinities and NaN.
// V means something only when the result is true.
bool number(const std::string& S, long double& V) {
  std::string t = vcl::Trim(S);
  std::string clean;
  for (char c : t)
    if (c != ',' && c != '$') clean += c;
  if (clean.empty()) return false;
  char* end = nullptr;
  V = std::strtold(clean.c_str(), &end);
  return end && *end == 0 && std::isfinite(V);
}

bool isoDate(const std::string& S, vcl::TDateTime& D) {
  int y, m, d;
  char a, b;
  std::istringstream in(S);
  // Reading the last number runs into the end of the text only if nothing follows it, so
  // "2024-03-05" passes and "2024-03-05 10:00" does not.
  if (!(in >> y >> a >> m >> b >> d) || a != '-' || b != '-' || !in.eof()) return false;
  return vcl::TryEncodeDate(vcl::Word(y), vcl::Word(m), vcl::Word(d), D);
}

}  // namespace

// A value that does not fit its format comes back as it was typed, so "N/A" in a number field
// still prints. The check box is the exception: whatever is not in its list of yes words becomes
// empty.
AnsiString FormatFieldValue(TFieldFormat Format, const AnsiString& Value) {
  long double n = 0;
  switch (Format) {
    case ffCheckBox: {
      std::string v = lower(vcl::Trim(Value));
      return (v == "1" || v == "x" || v == "y" || v == "yes" || v == "true" || v == "on" || v == "checked") ? "X" : "";
    }
    case ffInteger:
      // llround rounds halves away from zero, so "1,234.5" becomes 1235, written without a
      // thousands separator.
      return number(Value, n) ? vcl::IntToStr(vcl::Int64(std::llround(n))) : Value;
    case ffReal:
      return number(Value, n) ? vcl::FormatFloat("0.00", n) : Value;
    case ffDollar:
      return number(Value, n) ? Kelvproc::Dollar(double(n)) : Value;
    case ffPhone: {
      // The digits alone decide: "555.123.4567" has ten and becomes "(555) 123-4567", seven become
      // "555-1234". Any other count, such as eleven with a country code, leaves the value as
      // typed.
      std::string digits;
      for (char c : Value)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
      if (digits.size() == 10) return "(" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6);
      if (digits.size() == 7) return digits.substr(0, 3) + "-" + digits.substr(3);
      return Value;
    }
    case ffDate: {
      // -1 marks "not a date". The ISO form is tried first, then the general parser; a date whose
      // number is negative also falls under the marker and stays as typed.
      vcl::TDateTime d = -1;
      if (!isoDate(vcl::Trim(Value), d)) d = Kvdates::StrToDateDef(Value, -1);
      return d >= 0 ? Kelvproc::DateStr(d) : Value;
    }
    case ffTime: {
      vcl::TDateTime t = Kvdates::StrToTimeDef(Value, -1);
      return t >= 0 ? vcl::FormatDateTime("t", t) : Value;
    }
    default:
      return Value;
  }
}

int FillCommand(const std::vector<std::string>& A, std::ostream& Out, std::ostream& Err, bool Progress) {
  vcl::TCommandLine cl("kfm fill", "usage: kfm fill FILE DATA.csv OUT.pdf [--png DIR]\n");
  cl.AddOption("--png");
  int status = 0;
  if (!cl.Parse(std::vector<std::string>(A.begin() + 1, A.end()), Out, Err, status)) return status;
  const std::vector<std::string>& pos = cl.Files();
  std::string pngDir = cl.Value("--png");
  if (pos.size() < 3) throw TUsageError{"fill: missing arguments"};
  if (pos.size() > 3) throw TUsageError{"fill: unexpected argument '" + pos[3] + "'"};
  const std::string &file = pos[0], &csv = pos[1], &out = pos[2];
  if (lower(vcl::ExtractFileExt(out)) != ".pdf") throw TUsageError{"fill: the output must be a .pdf file"};

  TKFM doc;
  loadDoc(doc, file);
  // Binary mode hands line ends to the reader untranslated; it deals with CR LF itself.
  std::ifstream in(csv, std::ios::binary);
  if (!in) throw EKFMException("Cannot read " + csv);
  TCsvReader reader(in, csv);
  // The print event below reads row through a reference, so row always holds the record being
  // printed and must live as long as the image.
  std::vector<std::string> header, row;
  if (!reader.Next(header)) throw EKFMException(csv + " is empty");

  // Columns by field name (names compare without case); columns naming no field are left out.
  std::map<std::string, size_t> column;
  // If a name occurs twice in the header, the later column wins.
  for (size_t i = 0; i < header.size(); ++i) column[vcl::UpperCase(vcl::Trim(header[i]))] = i;
  std::map<std::string, size_t> fieldColumn;
  for (vcl::Longint i = 0; i < doc.ObjCount(); ++i) {
    TKFMRec o = doc.GetObj(i);
    if (o.Kind() != kfField) continue;
    std::string name = doc.GetString(static_cast<Smallint>(o.TextIndex()));
    auto it = column.find(vcl::UpperCase(name));
    if (it != column.end()) fieldColumn[vcl::UpperCase(name)] = it->second;
  }
  if (fieldColumn.empty()) throw EKFMException(csv + ": the header names no field of " + file);
  if (!pngDir.empty()) {
    // The error code keeps create_directories from throwing; what counts is whether the folder
    // exists afterwards.
    std::error_code ec;
    std::filesystem::create_directories(pngDir, ec);
    if (!vcl::DirectoryExists(pngDir)) throw EKFMException("Cannot make the folder " + pngDir);
  }

  PrinterScope scope(true);
  vcl::TPrinter* p = vcl::Printer();
  p->SetFileName(out);
  p->SetTitle(vcl::ChangeFileExt(vcl::ExtractFileName(file), ""));
  TkvKFMImage image(nullptr);
  image.SetKFM(&doc);
  image.SetAutoFields(true);
  // Called for a field while a page is drawn. A field without a column keeps the text it came
  // with; the index into row is valid because each row's width is checked against the header
  // before printing.
  image.OnPrintField = [&](vcl::TObject*, const AnsiString& Name, TFieldFormat Format, AnsiString& Text) {
    auto it = fieldColumn.find(vcl::UpperCase(Name));
    if (it != fieldColumn.end()) Text = FormatFieldValue(Format, row[it->second]);
  };
  image.ModPrintOptions();
  long pages = 0;
  std::vector<std::string> pngs;
  // Once the job is begun, a failure in the loop has to end in Abort, hence the try block directly
  // after it.
  p->BeginDoc();
  try {
    vcl::TRect r = vcl::Rect(0, 0, p->PageWidth(), p->PageHeight());
    std::unique_ptr<vcl::TBitmap> png;
    while (reader.Next(row)) {
      // A lone quoted empty value looks the same here, so in a file of one column a row with an
      // empty value prints no page.
      if (row.size() == 1 && row[0].empty()) continue;  // a blank line
      if (row.size() != header.size())
        throw EKFMException(csv + " line " + std::to_string(reader.RecordLine()) + ": " + std::to_string(row.size()) +
                            " values where the header has " + std::to_string(header.size()));
      // BeginDoc has already opened the first page, so a new one is started only ahead of later
      // rows, which also avoids an empty page at the end.
      if (pages > 0) p->NewPage();
      image.PrintTo(p->Canvas(), r);
      ++pages;
      if (!pngDir.empty()) {
        // The bitmap is made for the first row and used again for the others; its size is the page
        // size from the document's header.
        if (!png) png = std::make_unique<vcl::TBitmap>(doc.Header.PageWidth(), doc.Header.PageHeight());
        vcl::TRect pr = vcl::Rect(0, 0, png->Width(), png->Height());
        image.PrintTo(png->Canvas(), pr);
        char name[32];
        // The number is padded to six digits so that the files sort in page order: page 7 is
        // "page-000007.png".
        std::snprintf(name, sizeof name, "page-%06ld.png", pages);
        // The path is noted before the picture is saved, so a file left half written by a failing
        // save is removed as well.
        pngs.push_back((std::filesystem::path(pngDir) / name).string());
        png->SaveToFile(pngs.back());
      }
      // The carriage return makes each count overwrite the one before on the same terminal line.
      if (Progress && pages % 50 == 0) Err << "\rkfm: " << pages << " pages" << std::flush;
    }
    // Thrown inside the try block so that the job just begun is aborted too.
    if (pages == 0) throw EKFMException(csv + " has no rows of data");
  } catch (...) {
    // From 50 pages on a count is standing on the line; the newline keeps the error message off
    // it.
    if (Progress && pages >= 50) Err << "\n";
    p->Abort();
    // A batch that fails leaves nothing half made: the pictures of its pages go too.
    for (const std::string& f : pngs) std::filesystem::remove(f);
    throw;
  }
  p->EndDoc();
  if (Progress && pages >= 50) Err << "\rkfm: " << pages << " pages\n";
  Out << "wrote " << out << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
  return 0;
}

}  // namespace kfmtool
