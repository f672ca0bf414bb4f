/*
 * Reads CSV text, formats values for form fields and prints a page per row. TCsvReader settles the
 * encoding once, then splits records; TCsvRows adds the header and checks each row's width.
 * FillDocument matches columns to fields before printing starts, then alternates between fetching
 * a row and drawing the page. While drawing, the image calls back for each field's text, which
 * comes from the row just fetched and passes through FormatFieldValue.
 */
#include "filling/FormFill.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "forms/kvKfmImage.h"
#include "platform/printers/Printers.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateUtils.h"
#include "util/Kelvproc.h"
#include "util/Kvdates.h"

namespace kvFill {

using namespace kvKfm;

namespace {

std::string lower(std::string S) {
  // Bytes above 127 may be negative as char, which tolower does not accept, hence the cast.
  for (char& c : S) c = char(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// Whether the rest of the stream is valid UTF-8, read in blocks so a big file costs no memory;
// the stream is put back where it was.
bool restIsUtf8(std::istream& In) {
  const std::streampos start = In.tellg();
  std::string carry;
  char block[65536];
  bool ok = true;
  while (ok) {
    In.read(block, sizeof block);
    std::streamsize n = In.gcount();
    if (n <= 0) break;
    std::string data = carry + std::string(block, size_t(n));
    // A sequence cut by the block's end waits for the next block.
    size_t cut = data.size();
    // Looks back at most three bytes for a lead byte whose sequence is unfinished. If a block ends
    // in E2 82, the second step back finds E2, which needs 3 bytes but has 2, so both move to
    // carry.
    for (size_t back = 1; back <= 3 && back <= data.size(); ++back) {
      auto c = static_cast<unsigned char>(data[data.size() - back]);
      if (c < 0x80) break;
      if (c >= 0xC0) {
        size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (need > back) cut = data.size() - back;
        break;
      }
    }
    carry = data.substr(cut);
    ok = vcl::IsValidUtf8(std::string_view(data.data(), cut));
  }
  // Bytes still carried at the end are a sequence that was never completed, so the text is not
  // UTF-8.
  ok = ok && carry.empty();
  // Reading to the end set the fail state, and seekg does nothing until it is cleared.
  In.clear();
  In.seekg(start);
  return ok;
}

}  // namespace

// ---- CSV, as RFC 4180 writes it ----

TCsvReader::TCsvReader(std::istream& In, std::string Name, TCsvEncoding Encoding)
    : FIn(In), FName(std::move(Name)), FEncoding(Encoding) {
  // A byte-order mark says UTF-8 and is no part of the first name.
  bool mark = false;
  if (FIn.peek() == 0xEF) {
    char b[3] = {};
    FIn.read(b, 3);
    mark = FIn.gcount() == 3 && b[1] == char(0xBB) && b[2] == char(0xBF);
    if (!mark) {
      FIn.clear();
      FIn.seekg(0);
    }
  }
  if (FEncoding == ceDetect) {
    if (mark) {
      FEncoding = ceUtf8;
    } else if (FIn.tellg() >= 0) {
      FEncoding = restIsUtf8(FIn) ? ceUtf8 : ceCp1252;
    } else {
      // A stream that cannot go back is read whole to be looked at.
      FBuffer.assign(std::istreambuf_iterator<char>(FIn), {});
      FBuffered = true;
      FEncoding = vcl::IsValidUtf8(FBuffer) ? ceUtf8 : ceCp1252;
    }
  }
}

int TCsvReader::get() {
  if (!FBuffered) return FIn.get();
  // Through unsigned char, a byte 0xFF comes back as 255 and is not mistaken for EOF.
  return FAt < FBuffer.size() ? static_cast<unsigned char>(FBuffer[FAt++]) : EOF;
}

int TCsvReader::peek() {
  if (!FBuffered) return FIn.peek();
  return FAt < FBuffer.size() ? static_cast<unsigned char>(FBuffer[FAt]) : EOF;
}

bool TCsvReader::Next(std::vector<std::string>& Fields) {
  Fields.clear();
  int c = get();
  if (c == EOF) return false;
  ++FLine;
  FRecordLine = FLine;
  std::string field;
  bool quoted = false, afterQuote = false;
  // Quotes, commas and line ends are ASCII in both encodings: the record is split on the bytes
  // and each value converted whole.
  auto push = [&] {
    Fields.push_back(FEncoding == ceUtf8 ? vcl::Utf8ToCp1252(field) : field);
    field.clear();
  };
  for (;; c = get()) {
    if (quoted) {
      if (c == EOF) throw EKFMException(FName + " line " + std::to_string(FRecordLine) + ": a quoted value is not closed");
      if (c == '"') {
        // A doubled quote is one quote of the value, a single one closes it: "a ""b""" reads as a
        // "b".
        if (peek() == '"') {
          get();
          field += '"';
        } else {
          quoted = false;
          afterQuote = true;
        }
      } else {
        if (c == '\n') ++FLine;
        field += char(c);
      }
      continue;
    }
    if (c == ',' || c == '\n' || c == '\r' || c == EOF) {
      // The end of input closes a value as a line end does, so a last line without a break still
      // counts, and "a," there gives two values, the second empty.
      push();
      afterQuote = false;
      if (c == ',') continue;
      if (c == '\r' && peek() == '\n') get();
      return true;
    }
    // Only a comma, a line end or the end of input may follow a closing quote; even a space
    // raises.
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

TCsvRows::TCsvRows(std::istream& In, std::string Name, TCsvEncoding Encoding)
    : FName(std::move(Name)), FReader(In, FName, Encoding) {
  if (!FReader.Next(FHeader)) throw EKFMException(FName + " is empty");
}

bool TCsvRows::Next(std::vector<std::string>& Row) {
  while (FReader.Next(Row)) {
    // This holds for a one-column file too, where a row with an empty value is skipped.
    if (Row.size() == 1 && Row[0].empty()) continue;  // a blank line
    if (Row.size() != FHeader.size())
      throw EKFMException(Where() + ": " + std::to_string(Row.size()) + " values where the header has " +
                          std::to_string(FHeader.size()));
    return true;
  }
  return false;
}

// ---- values by field format ----

namespace {

// Commas and dollar signs are dropped wherever they stand, so "$1,234.50" reads as 1234.5. The
// rest must be a number to its last character: "12abc" fails, and so do infinities and NaN.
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
  // The eof test refuses text after the day, such as a time; TryEncodeDate then refuses days that
  // do not exist, such as 2024-02-30.
  if (!(in >> y >> a >> m >> b >> d) || a != '-' || b != '-' || !in.eof()) return false;
  return vcl::TryEncodeDate(vcl::Word(y), vcl::Word(m), vcl::Word(d), D);
}

// A field holds one line: a line break in a value is a space there.
AnsiString oneLine(const AnsiString& Value) {
  if (Value.find_first_of("\r\n") == AnsiString::npos) return Value;
  AnsiString r;
  for (size_t i = 0; i < Value.size(); ++i) {
    char c = Value[i];
    // The CR of a CR LF pair is dropped and its LF becomes the space, so the pair gives one space,
    // not two.
    if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') continue;
    r += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return r;
}

}  // namespace

AnsiString FormatFieldValue(TFieldFormat Format, const AnsiString& Raw, bool* Valid) {
  const AnsiString Value = oneLine(Raw);
  long double n = 0;
  bool ok = true;
  // Starting from the value itself means a case that fails leaves it to be printed unchanged.
  AnsiString out = Value;
  switch (Format) {
    case ffCheckBox: {
      std::string v = lower(vcl::Trim(Value));
      // A check box takes any text: what is not in this list leaves it unchecked and is still
      // valid.
      out = (v == "1" || v == "x" || v == "y" || v == "yes" || v == "true" || v == "on" || v == "checked") ? "X" : "";
      break;
    }
    case ffInteger:
      // Halves round away from zero: "2.5" prints 3 and "-2.5" prints -3.
      if ((ok = number(Value, n))) out = vcl::IntToStr(vcl::Int64(std::llround(n)));
      break;
    case ffReal:
      if ((ok = number(Value, n))) out = vcl::FormatFloat("0.00", n);
      break;
    case ffDollar:
      if ((ok = number(Value, n))) out = Kelvproc::Dollar(double(n));
      break;
    case ffPhone: {
      std::string digits;
      for (char c : Value)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
      // Only the digits count, so "212.555.0147" becomes "(212) 555-0147"; any length but 10 or 7
      // is invalid.
      if (digits.size() == 10)
        out = "(" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6);
      else if (digits.size() == 7)
        out = digits.substr(0, 3) + "-" + digits.substr(3);
      else
        ok = false;
      break;
    }
    case ffDate: {
      vcl::TDateTime d = -1;
      // The ISO form is tried first; -1 marks text that neither reading took.
      if (!isoDate(vcl::Trim(Value), d)) d = Kvdates::StrToDateDef(Value, -1);
      if ((ok = d >= 0)) out = Kelvproc::DateStr(d);
      break;
    }
    case ffTime: {
      vcl::TDateTime t = Kvdates::StrToTimeDef(Value, -1);
      if ((ok = t >= 0)) out = vcl::FormatDateTime("t", t);
      break;
    }
    default:
      break;
  }
  if (Valid) *Valid = ok || vcl::Trim(Value).empty();
  return out;
}

// ---- the page loop ----

long FillDocument(TKFM& Doc, TRowSource& Rows, const TFillOptions& Options, std::ostream& Warn) {
  const std::vector<std::string>& header = Rows.Header();
  // Columns by field name (names compare without case); columns naming no field are left out.
  std::map<std::string, size_t> column;
  // When two columns have the same name, the later one wins.
  for (size_t i = 0; i < header.size(); ++i) column[vcl::UpperCase(vcl::Trim(header[i]))] = i;
  std::map<std::string, size_t> fieldColumn;
  for (vcl::Longint i = 0; i < Doc.ObjCount(); ++i) {
    TKFMRec o = Doc.GetObj(i);
    if (o.Kind() != kfField) continue;
    std::string name = Doc.GetString(static_cast<Smallint>(o.TextIndex()));
    auto it = column.find(vcl::UpperCase(name));
    if (it != column.end()) fieldColumn[vcl::UpperCase(name)] = it->second;
  }
  if (fieldColumn.empty()) throw EKFMException("the header names no field of the document");
  if (!Options.PngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(Options.PngDir, ec);
    // The error code is not looked at: what counts is that the folder is there afterwards, whether
    // made now or before.
    if (!vcl::DirectoryExists(Options.PngDir)) throw EKFMException("Cannot make the folder " + Options.PngDir);
  }

  vcl::TPrinter* p = vcl::Printer();
  TkvKFMImage image(nullptr);
  image.SetKFM(&Doc);
  image.SetAutoFields(true);
  std::vector<std::string> row;
  std::set<size_t> warned;  // the columns of this row already warned about (a page may be drawn twice)
  // Runs inside PrintTo and reads row by reference, so row must hold the page's data before
  // drawing. A field with no column keeps the text it came with.
  image.OnPrintField = [&](vcl::TObject*, const AnsiString& Name, TFieldFormat Format, AnsiString& Text) {
    auto it = fieldColumn.find(vcl::UpperCase(Name));
    if (it == fieldColumn.end()) return;
    bool valid = true;
    Text = FormatFieldValue(Format, row[it->second], &valid);
    if (valid || !warned.insert(it->second).second) return;
    std::string what = Rows.Where() + ", column " + header[it->second] + ": '" + row[it->second] +
                       "' is not a value the field " + Name + " can take";
    // Thrown out of PrintTo into the handler below, which aborts the whole job.
    if (Options.Strict) throw EKFMException(what);
    Warn << "kfm: warning: " << what << "; printed as it is\n";
  };
  image.ModPrintOptions();
  long pages = 0;
  std::vector<std::string> pngs;
  p->BeginDoc();
  try {
    vcl::TRect r = vcl::Rect(0, 0, p->PageWidth(), p->PageHeight());
    std::unique_ptr<vcl::TBitmap> png;
    while (Rows.Next(row)) {
      warned.clear();
      // BeginDoc has already opened the first page. Asking for a new one only when another row
      // exists leaves no blank page at the end.
      if (pages > 0) p->NewPage();
      image.PrintTo(p->Canvas(), r);
      ++pages;
      if (!Options.PngDir.empty()) {
        if (!png) png = std::make_unique<vcl::TBitmap>(Doc.Header.PageWidth(), Doc.Header.PageHeight());
        vcl::TRect pr = vcl::Rect(0, 0, png->Width(), png->Height());
        image.PrintTo(png->Canvas(), pr);
        char name[32];
        // Padding to six digits keeps the names in page order when sorted: page 7 is
        // page-000007.png.
        std::snprintf(name, sizeof name, "page-%06ld.png", pages);
        // Noted before saving, so a picture whose save fails partway is removed as well.
        pngs.push_back((std::filesystem::path(Options.PngDir) / name).string());
        png->SaveToFile(pngs.back());
      }
      if (Options.Progress && pages % 50 == 0) Options.Progress(pages);
    }
    // Raised inside the try, since the job has begun and has to be aborted.
    if (pages == 0) throw EKFMException("there are no rows of data");
  } catch (...) {
    p->Abort();
    // A batch that fails leaves nothing half made: the pictures of its pages go too.
    for (const std::string& f : pngs) std::filesystem::remove(f);
    throw;
  }
  p->EndDoc();
  return pages;
}

}  // namespace kvFill
