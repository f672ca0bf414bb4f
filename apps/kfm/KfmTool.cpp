#include "apps/kfm/KfmTool.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/classes/DialogService.h"
#include "samples/OrderForm.h"

namespace kfmtool {

using namespace kvKfm;

namespace {

const char* const kUsage =
    "usage: kfm COMMAND ARGS\n"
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
    "  fill FILE DATA.csv OUT.pdf [--png DIR]\n"
    "                                 one page per CSV row, values by field name from the header\n"
    "  --help                         this text\n";

// Messages the document shows go to the error stream; every one is acknowledged with OK.
class StreamDialogs : public vcl::TDialogService {
 public:
  explicit StreamDialogs(std::ostream& Err) : FErr(Err) { FPrevious = vcl::SetDialogService(this); }
  ~StreamDialogs() override { vcl::SetDialogService(FPrevious); }
  vcl::TModalResult ShowMessageDialog(const vcl::TDialogRequest& Request) override {
    std::string text = Request.Text;
    for (char& c : text)
      if (c == '\r') c = ' ';
    const char* kind = Request.DlgType == vcl::mtError ? "error" : "warning";
    FErr << "kfm: " << kind << ": " << text << "\n";
    return vcl::mrOk;
  }

 private:
  std::ostream& FErr;
  vcl::TDialogService* FPrevious;
};

using UsageError = TUsageError;

AnsiString lowerExt(const AnsiString& Name) { return vcl::LowerCase(vcl::ExtractFileExt(Name)); }

void load(TKFM& Doc, const AnsiString& FileName) {
  if (!vcl::FileExists(FileName)) throw EKFMException("File not found: " + FileName);
  Doc.LoadFromfile(FileName);
}

void save(TKFM& Doc, const AnsiString& FileName) {
  if (Doc.Empty()) throw EKFMException("The document has no objects; nothing written to " + FileName);
  Doc.SaveToFile(FileName);
}

void need(const std::vector<std::string>& A, size_t N, const char* Command) {
  if (A.size() < N + 1) throw UsageError{std::string(Command) + ": missing arguments"};
  if (A.size() > N + 1 && std::string(Command) != "render")
    throw UsageError{std::string(Command) + ": unexpected argument '" + A[N + 1] + "'"};
}

AnsiString fontStyleText(Byte S) {
  AnsiString r;
  auto add = [&r](const char* N) { r += r.empty() ? N : AnsiString(",") + N; };
  if (S & fbBold) add("bold");
  if (S & fbItalic) add("italic");
  if (S & fbUnderline) add("underline");
  if (S & fbStrikeOut) add("strikeout");
  return r.empty() ? "regular" : r;
}

int cmdInfo(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 1, "info");
  TKFM d;
  load(d, A[1]);
  const TKFMHeader& h = d.Header;
  Out << "file:        " << A[1] << "\n";
  Out << "paper:       " << PaperSizeName(h.PaperSize()) << " (" << int(h.PaperSize()) << ")\n";
  Out << "page size:   " << h.PageWidth() << " x " << h.PageHeight() << " units\n";
  Out << "orientation: " << (h.Orientation() == orPortrait ? "portrait" : h.Orientation() == orLandScape ? "landscape" : "?")
      << "\n";
  Out << "version:     " << int(h.VerMajor()) << "." << int(h.VerMinor()) << "\n";
  Out << "page pen:    width " << int(h.PenWidth()) << ", style " << int(h.PenStyle()) << "\n";
  Out << "objects:     " << d.ObjCount() << "\n";
  std::map<int, int> counts;
  for (Longint i = 0; i < d.ObjCount(); ++i) ++counts[d.GetObj(i).Kind()];
  for (auto [kind, n] : counts) Out << "  " << DrawTypeName(kind) << " (" << kind << "): " << n << "\n";
  Out << "strings:     " << d.Strings->Count() << "\n";
  for (vcl::Integer i = 0; i < d.Strings->Count(); ++i) Out << "  " << i << ": " << d.Strings->Strings(i) << "\n";
  return 0;
}

int cmdFields(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 1, "fields");
  TKFM d;
  load(d, A[1]);
  int n = 0;
  for (Longint i = 0; i < d.ObjCount(); ++i) {
    TKFMRec r = d.GetObj(i);
    if (r.Kind() != kfField) continue;
    ++n;
    Out << d.GetString(static_cast<Smallint>(r.TextIndex())) << "\t" << FieldFormatName(r.Format()) << "\tat "
        << r.X() << "," << r.Y() << "\tsize " << r.ObjWidth() << "x" << r.ObjHeight() << "\t"
        << d.GetString(static_cast<Smallint>(r.FontIndex())) << " " << int(r.FontSize()) << "pt "
        << fontStyleText(r.FontStyle()) << "\n";
  }
  if (n == 0) Out << "(no fields)\n";
  return 0;
}

int cmdRender(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 2, "render");
  double scale = 1;
  long w = -1, h = -1;
  bool scaleGiven = false;
  TKFM d;
  for (size_t i = 3; i < A.size(); ++i) {
    const std::string& o = A[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= A.size()) throw UsageError{"render: " + o + " needs a value"};
      return A[++i];
    };
    if (o == "--scale") {
      std::string v = value();
      char* end = nullptr;
      scale = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end || !(scale > 0) || scale > 50) throw UsageError{"render: bad scale '" + v + "'"};
      scaleGiven = true;
    } else if (o == "--size") {
      std::string v = value();
      char x = 0;
      std::istringstream s(v);
      if (!(s >> w >> x >> h) || x != 'x' || !s.eof() || w <= 0 || h <= 0 || w > 20000 || h > 20000)
        throw UsageError{"render: bad size '" + v + "' (want WxH)"};
    } else if (o == "--show-fields") {
      d.ShowFields = true;
    } else if (o == "--shade") {
      std::string v = value();
      if (v == "default") d.ShadeStyle = shDefault;
      else if (v == "none") d.ShadeStyle = shNone;
      else if (v == "gray") d.ShadeStyle = shGray;
      else throw UsageError{"render: bad shade '" + v + "' (default, none or gray)"};
    } else {
      throw UsageError{"render: unknown option '" + o + "'"};
    }
  }
  if (scaleGiven && w > 0) throw UsageError{"render: give --scale or --size, not both"};
  if (lowerExt(A[2]) != ".png") throw UsageError{"render: the output must be a .png file"};
  load(d, A[1]);
  if (w < 0) {
    w = std::lround(std::trunc(d.Header.PageWidth() * scale));
    h = std::lround(std::trunc(d.Header.PageHeight() * scale));
  }
  if (w <= 0 || h <= 0) throw EKFMException("The page has no size to render");
  if (d.Empty()) throw EKFMException("The document has no objects to render");
  d.ScaleDraw(vcl::Rect(0, 0, w, h));
  d.Bitmap->SaveToFile(A[2]);
  Out << "wrote " << A[2] << " (" << w << " x " << h << ")\n";
  return 0;
}

int cmdExport(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 2, "export");
  AnsiString ext = lowerExt(A[2]);
  if (ext != ".bmp" && ext != ".wmf" && ext != ".emf" && ext != ".rtf")
    throw UsageError{"export: the output must end in .bmp, .wmf, .emf or .rtf"};
  TKFM d;
  load(d, A[1]);
  if (ext == ".bmp") d.SaveAsBitmap(A[2]);
  else if (ext == ".wmf") d.SaveAsMetafile(A[2], false);
  else if (ext == ".emf") d.SaveAsMetafile(A[2], true);
  else d.SaveAsRTF(A[2]);
  Out << "wrote " << A[2] << "\n";
  return 0;
}

int cmdMerge(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 3, "merge");
  TKFM d;
  load(d, A[1]);
  if (!vcl::FileExists(A[2])) throw EKFMException("File not found: " + A[2]);
  Longint before = d.ObjCount();
  d.MergeKFM(A[2]);
  save(d, A[3]);
  Out << "merged " << d.ObjCount() - before << " objects; wrote " << A[3] << "\n";
  return 0;
}

int cmdKfl(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 2, "kfl");
  TKFM d;
  load(d, A[1]);
  if (!d.SaveKFL(A[2])) throw EKFMException("The document has no fields; no layout written");
  Out << "wrote " << A[2] << "\n";
  return 0;
}

int cmdImportKfl(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 3, "import-kfl");
  TKFM d;
  load(d, A[1]);
  if (!vcl::FileExists(A[2])) throw EKFMException("File not found: " + A[2]);
  Longint before = d.ObjCount();
  bool all = d.LoadKFL(A[2]);
  if (d.ObjCount() == before && !all) throw EKFMException("No fields imported from " + A[2]);
  save(d, A[3]);
  Out << "imported " << d.ObjCount() - before << " fields" << (all ? "" : " (import stopped early)") << "; wrote "
      << A[3] << "\n";
  return all ? 0 : 1;
}

int cmdSample(const std::vector<std::string>& A, std::ostream& Out) {
  need(A, 1, "sample");
  TKFM d;
  OrderForm::Load(d);
  save(d, A[1]);
  Out << "wrote " << A[1] << " (" << d.ObjCount() << " objects)\n";
  return 0;
}

}  // namespace

int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  StreamDialogs dialogs(Err);
  if (Args.empty()) {
    Err << kUsage;
    return 2;
  }
  const std::string& c = Args[0];
  try {
    if (c == "--help" || c == "-h" || c == "help") {
      Out << kUsage;
      return 0;
    }
    if (c == "info") return cmdInfo(Args, Out);
    if (c == "fields") return cmdFields(Args, Out);
    if (c == "render") return cmdRender(Args, Out);
    if (c == "export") return cmdExport(Args, Out);
    if (c == "merge") return cmdMerge(Args, Out);
    if (c == "kfl") return cmdKfl(Args, Out);
    if (c == "import-kfl") return cmdImportKfl(Args, Out);
    if (c == "sample") return cmdSample(Args, Out);
    if (c == "print") return PrintCommand(Args, Out, Err);
    if (c == "fill") return FillCommand(Args, Out, Err, &Err == &std::cerr && ::isatty(2));
    throw UsageError{"unknown command '" + c + "'"};
  } catch (const UsageError& e) {
    Err << "kfm: " << e.Message << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    Err << "kfm: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kfmtool
