// The printer object and the PDF file printer.
#include "platform/printers/Printers.h"
#include "platform/system/CodePage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vcl {

// Runs print jobs for the application: TPrinter keeps a list of queues, the selected index and
// that queue's mode record, and hands out one canvas for drawing. BeginDoc starts a job and puts a
// vector device behind the canvas, whose output goes to the job's Write; NewPage adds pages and
// EndDoc finishes first the device, then the job. Between documents the canvas sits on a measuring
// device. Failures in NewPage and EndDoc, like Abort, go through failJob, which returns the
// printer to idle. TPrinterText lays out plain text through the same calls.
const char* const PdfPrinterName = "PDF File";

// Upright sizes in points of 1/72 inch; pageOf turns them for landscape. A4 is 210 * 72 / 25.4,
// about 595.3 points wide. Unknown codes count as letter.
TPaperPoints PaperPoints(Smallint PaperCode) {
  constexpr double mm = 72.0 / 25.4;
  switch (PaperCode) {
    case DMPAPER_LEGAL: return {612, 1008};
    case DMPAPER_A3: return {297 * mm, 420 * mm};
    case DMPAPER_A4: return {210 * mm, 297 * mm};
    case DMPAPER_A5: return {148 * mm, 210 * mm};
    default: return {612, 792};
  }
}

// Falls back to letter just as PaperPoints does, so the medium asked for and the page drawn agree.
AnsiString PaperMediaName(Smallint PaperCode) {
  switch (PaperCode) {
    case DMPAPER_LEGAL: return "na_legal_8.5x14in";
    case DMPAPER_A3: return "iso_a3_297x420mm";
    case DMPAPER_A4: return "iso_a4_210x297mm";
    case DMPAPER_A5: return "iso_a5_148x210mm";
    default: return "na_letter_8.5x11in";
  }
}

AnsiString DuplexSidesName(Smallint DuplexCode) {
  switch (DuplexCode) {
    case DMDUP_VERTICAL: return "two-sided-long-edge";
    case DMDUP_HORIZONTAL: return "two-sided-short-edge";
    default: return "one-sided";
  }
}

bool TPrintQueue::DefaultMode(TDeviceMode& Mode) const {
  Mode = TDeviceMode{};
  AnsiString n = Name();
  // Copies at most CCHDEVICENAME - 1 characters, which cuts longer names and leaves room for the
  // final zero.
  std::strncpy(Mode.dmDeviceName, n.c_str(), CCHDEVICENAME - 1);
  Mode.dmSize = sizeof(TDeviceMode);
  // Claims the fields this record sets; TPrinter::mode replaces fields that are not claimed with
  // defaults.
  Mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
  return true;
}

// ---- the PDF file printer ----

namespace {

AnsiString errnoText() { return std::strerror(errno); }

// A name for a title: what a file name may hold, "Document" when nothing is left.
AnsiString fileNameOf(const AnsiString& Title) {
  AnsiString s;
  // Reading the bytes as unsigned keeps accented letters from counting as negative and so below
  // 32. "a/b: c" becomes "a_b_ c".
  for (unsigned char c : Title) s += (c < 32 || c == '/' || c == '\\' || c == ':') ? '_' : char(c);
  s = Trim(s);
  while (!s.empty() && s[0] == '.') s.erase(0, 1);
  return s.empty() ? AnsiString("Document") : s;
}

// The document goes to the file the way every whole file is saved: a failure part way leaves
// what was there before.
class PdfFileJob : public TPrintJob {
 public:
  explicit PdfFileJob(AnsiString Target) : FTarget(std::move(Target)) {
    AnsiString dir = ExtractFileDir(FTarget);
    // A bare file name has no folder part and means the current one.
    if (dir.empty()) dir = ".";
    if (!DirectoryExists(dir)) throw EPrinter("Cannot write " + FTarget + ": the folder does not exist");
    try {
      FFile = std::make_unique<TFileReplaceStream>(FTarget);
    } catch (const EStreamError& e) {
      throw EPrinter("Cannot write " + FTarget + ": " + FileErrorReason(e, FTarget));
    }
  }
  ~PdfFileJob() override { Cancel(); }
  bool Write(const unsigned char* Data, size_t Size) override {
    // After one failed write the job refuses the rest, so no later bytes follow a gap.
    if (!FFile || FFailed) return false;
    while (Size > 0) {
      // The stream counts in Longint, so large blocks go out in pieces of at most 1 GiB.
      auto n = static_cast<Longint>(std::min<size_t>(Size, 1u << 30));
      Longint done = FFile->Write(Data, n);
      if (done != n) {
        FFailed = true;
        // Taken at once, because later calls may change errno before Finish reports it.
        FError = errnoText();
        return false;
      }
      Data += n;
      Size -= static_cast<size_t>(n);
    }
    return true;
  }
  void Finish() override {
    if (!FFile) throw EPrinter("The print job was given up");
    // Moving the stream out leaves FFile null, so a second Finish throws and a later Cancel does
    // nothing. On each way out the local gives the stream up.
    std::unique_ptr<TFileReplaceStream> file = std::move(FFile);
    if (FFailed) throw EPrinter("Cannot write " + FTarget + ": " + (FError.empty() ? AnsiString("write error") : FError));
    try {
      file->Commit();
    } catch (const EStreamError& e) {
      throw EPrinter("Cannot write " + FTarget + ": " + FileErrorReason(e, FTarget));
    }
  }
  void Cancel() noexcept override { FFile.reset(); }
  AnsiString Where() const override { return FTarget; }

 private:
  AnsiString FTarget;
  std::unique_ptr<TFileReplaceStream> FFile;
  bool FFailed = false;
  AnsiString FError;
};

class PdfFileQueue : public TPrintQueue {
 public:
  AnsiString Name() const override { return PdfPrinterName; }
  AnsiString Driver() const override { return "PDF"; }
  AnsiString Port() const override { return "FILE:"; }
  // A file has no spooler to repeat it, so BeginDoc has the vector device put the copies into the
  // document itself.
  bool CopiesInDocument() const override { return true; }
  std::unique_ptr<TPrintJob> StartJob(const TPrintJobInfo& Info) override {
    // A name set by the application is used as it stands; only names made from the title avoid
    // existing files.
    AnsiString target = Info.FileName;
    if (target.empty()) {
      // The title is Windows-1252 text; the file system's names are UTF-8.
      AnsiString base = Cp1252ToUtf8(fileNameOf(Info.Title));
      target = base + ".pdf";
      // The numbering starts at 2: "Report.pdf", then "Report (2).pdf", then "Report (3).pdf".
      for (int n = 2; FileExists(target); ++n) target = base + " (" + IntToStr(n) + ").pdf";
    }
    return std::make_unique<PdfFileJob>(target);
  }
};

}  // namespace

std::unique_ptr<TPrintQueue> CreatePdfFileQueue() { return std::make_unique<PdfFileQueue>(); }

// ---- TPrinter ----

TPrinter::TPrinter() : FNames(std::make_unique<TStringList>()) {}

// Works on exactly the queues given: FListed keeps ensureList from asking the print system, and
// FOwnList makes Refresh do nothing.
TPrinter::TPrinter(std::vector<std::unique_ptr<TPrintQueue>> Queues)
    : FQueues(std::move(Queues)), FListed(true), FOwnList(false), FNames(std::make_unique<TStringList>()) {}

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
  // Takes the canvas off its device before the members are destroyed, so it cannot point at one
  // that is already gone.
  if (FCanvas) FCanvas->SetDevice(static_cast<TCanvasDevice*>(nullptr));
  GlobalFree(FMode);
}

void TPrinter::ensureList() {
  if (FListed) return;
  FListed = true;
  FQueues.clear();
  // The PDF queue takes index 0, so the print system's first queue lands at index 1.
  FQueues.push_back(CreatePdfFileQueue());
  bool hasDefault = false;
  for (auto& q : PrintSystemQueues(&hasDefault)) FQueues.push_back(std::move(q));
  // The print system's default queue is the default printer when there is one.
  FDefault = hasDefault ? 1 : 0;
}

// Refilled on each call and owned by the printer; copy the names to keep them past the next call.
TStrings* TPrinter::Printers() {
  ensureList();
  FNames->Clear();
  for (auto& q : FQueues) FNames->Add(q->Name());
  return FNames.get();
}

void TPrinter::Refresh() {
  if (FPrinting) throw EPrinter("Printing in progress");
  if (!FOwnList) return;
  // The selection is remembered by name, since the same queue may have another index in the new
  // list. If it is gone, FIndex stays -1 and current() picks the default.
  AnsiString selected = FIndex >= 0 && size_t(FIndex) < FQueues.size() ? FQueues[size_t(FIndex)]->Name() : AnsiString();
  FListed = false;
  ensureList();
  FIndex = -1;
  GlobalFree(FMode);
  FMode = nullptr;
  for (size_t i = 0; i < FQueues.size(); ++i)
    if (!selected.empty() && FQueues[i]->Name() == selected) select(Integer(i));
}

void TPrinter::AddQueue(std::unique_ptr<TPrintQueue> Queue) {
  ensureList();
  FQueues.push_back(std::move(Queue));
}

TPrintQueue* TPrinter::Queue() const {
  const_cast<TPrinter*>(this)->current();
  return FQueues.empty() ? nullptr : FQueues[size_t(FIndex)].get();
}

// Selects the default printer on first need, so callers may use FIndex as a valid index
// afterwards. It throws when there are no queues.
Integer TPrinter::current() {
  ensureList();
  if (FQueues.empty()) throw EPrinter("There is no default printer currently selected");
  if (FIndex < 0) select(Integer(std::min<size_t>(size_t(FDefault), FQueues.size() - 1)));
  return FIndex;
}

void TPrinter::select(Integer Index) {
  if (Index < 0 || size_t(Index) >= FQueues.size()) throw EPrinter("Printer index out of range");
  GlobalFree(FMode);
  // Cleared at once, because a queue without a default mode leaves the printer with no record at
  // all.
  FMode = nullptr;
  FIndex = Index;
  TDeviceMode m;
  if (FQueues[size_t(Index)]->DefaultMode(m)) {
    FMode = GlobalAlloc(GHND, sizeof(TDeviceMode));
    if (void* p = GlobalLock(FMode)) {
      std::memcpy(p, &m, sizeof m);
      GlobalUnlock(FMode);
    }
  }
  modeChanged();
}

void TPrinter::SetPrinterIndex(Integer Value) {
  if (FPrinting) throw EPrinter("Printing in progress");
  ensureList();
  // -1 asks for the default printer: current() sees the negative index and selects it afresh.
  if (Value == -1) {
    FIndex = -1;
    current();
    return;
  }
  select(Value);
}

TDeviceMode TPrinter::mode() {
  current();
  TDeviceMode m;
  // A record handed in through SetPrinter can have any size, so it is copied only when it is large
  // enough; otherwise the default record stands.
  if (FMode && GlobalSize(FMode) >= sizeof(TDeviceMode)) {
    std::memcpy(&m, GlobalLock(FMode), sizeof m);
    GlobalUnlock(FMode);
  }
  // Settings the record does not claim are the printer's defaults.
  TDeviceMode d;
  if (!(m.dmFields & DM_PAPERSIZE)) m.dmPaperSize = d.dmPaperSize;
  if (!(m.dmFields & DM_ORIENTATION)) m.dmOrientation = d.dmOrientation;
  if (!(m.dmFields & DM_COPIES)) m.dmCopies = d.dmCopies;
  if (!(m.dmFields & DM_DUPLEX)) m.dmDuplex = d.dmDuplex;
  return m;
}

void TPrinter::modeChanged() {
  // During a document the canvas belongs to the job's device. EndDoc and failJob call this again
  // once printing is over.
  if (FPrinting) return;
  if (FIdle) FIdle->SetSize(TSize{PageWidth(), PageHeight()});
  // The font turns point sizes into pixels, so it has to follow the selected printer's resolution.
  if (FCanvas) FCanvas->Font()->SetPixelsPerInch(PixelsPerInch());
}

Integer TPrinter::Copies() { return std::max<Integer>(1, mode().dmCopies); }

void TPrinter::SetCopies(Integer Value) {
  current();
  if (FPrinting) throw EPrinter("Printing in progress");
  if (!FMode) return;
  auto* m = static_cast<TDeviceMode*>(GlobalLock(FMode));
  // The limits also make the value fit the record's Smallint field.
  m->dmCopies = Smallint(std::clamp<Integer>(Value, 1, 9999));
  m->dmFields |= DM_COPIES;
  GlobalUnlock(FMode);
}

TPrinterOrientation TPrinter::Orientation() {
  return mode().dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  current();
  if (FPrinting) throw EPrinter("Printing in progress");
  if (!FMode) return;
  auto* m = static_cast<TDeviceMode*>(GlobalLock(FMode));
  m->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  m->dmFields |= DM_ORIENTATION;
  GlobalUnlock(FMode);
  // Turning the page swaps width and height, so the measuring device needs its new size; SetCopies
  // has no such effect.
  modeChanged();
}

Integer TPrinter::PixelsPerInch() {
  current();
  return FQueues[size_t(FIndex)]->PixelsPerInch();
}

namespace {
TPaperPoints pageOf(const TDeviceMode& M) {
  TPaperPoints p = PaperPoints(M.dmPaperSize);
  if (M.dmOrientation == DMORIENT_LANDSCAPE) std::swap(p.Width, p.Height);
  return p;
}
// Rounds to the nearest pixel: at 600 dpi, A4's 595.28 points become 4961.
Integer pixelsOf(double Points, Integer Dpi) { return Integer(std::lround(Points * Dpi / 72.0)); }
}  // namespace

Integer TPrinter::PageWidth() {
  // While printing, the page fixed by BeginDoc counts, so changes to the mode record do not alter
  // the size of a running document.
  TPaperPoints p = FPrinting ? FPage : pageOf(mode());
  return pixelsOf(p.Width, PixelsPerInch());
}

Integer TPrinter::PageHeight() {
  TPaperPoints p = FPrinting ? FPage : pageOf(mode());
  return pixelsOf(p.Height, PixelsPerInch());
}

// Created on first use and kept, so the same canvas serves before, during and after a document;
// only the device behind it changes.
TCanvas* TPrinter::Canvas() {
  if (!FCanvas) {
    FIdle = std::make_unique<TMeasuringDevice>(TSize{PageWidth(), PageHeight()}, PixelsPerInch(),
                                               "Printer is not currently printing");
    FCanvas = std::make_unique<TCanvas>(FIdle.get());
    FCanvas->Font()->SetPixelsPerInch(PixelsPerInch());
  }
  return FCanvas.get();
}

void TPrinter::GetPrinter(AnsiString& Device, AnsiString& Driver, AnsiString& Port, HGLOBAL& DeviceMode) {
  current();
  TPrintQueue* q = FQueues[size_t(FIndex)].get();
  Device = q->Name();
  Driver = q->Driver();
  Port = q->Port();
  // Hands out the printer's own handle: changes made through it change the printer, and the caller
  // must not free it.
  DeviceMode = FMode;
}

// Takes over DeviceMode, which the printer frees from then on; driver and port are ignored. An
// unknown device throws before anything has changed.
void TPrinter::SetPrinter(const AnsiString& Device, const AnsiString&, const AnsiString&, HGLOBAL DeviceMode) {
  if (FPrinting) throw EPrinter("Printing in progress");
  ensureList();
  Integer found = -1;
  for (size_t i = 0; i < FQueues.size(); ++i)
    if (FQueues[i]->Name() == Device) found = Integer(i);
  if (found < 0) throw EPrinter("Printer selected is not valid");
  if (found != FIndex || DeviceMode != FMode) {
    // Passing back the handle from GetPrinter must not free it, since it stays in use.
    if (DeviceMode != FMode) GlobalFree(FMode);
    FIndex = found;
    FMode = DeviceMode;
  }
  modeChanged();
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter("Printing in progress");
  current();
  TPrintQueue* q = FQueues[size_t(FIndex)].get();
  TDeviceMode m = mode();
  TPrintJobInfo info;
  info.Title = FTitle;
  info.PaperSize = m.dmPaperSize;
  info.Orientation = m.dmOrientation;
  info.Copies = std::max<Smallint>(1, m.dmCopies);
  info.Duplex = m.dmDuplex;
  info.FileName = FFileName;
  // Fixes the page size for the whole document; NewPage reuses it.
  FPage = pageOf(m);
  // Called for its effect: FCanvas and FIdle have to exist before the device is switched here and
  // switched back in EndDoc or failJob.
  Canvas();
  FJob = q->StartJob(info);
  try {
    // The device holds a bare pointer to the job, so it must be destroyed before the job wherever
    // both are released. It repeats the copies only if the queue wants them in the document;
    // otherwise the print system does.
    FDevice = std::make_unique<TVectorDevice>([job = FJob.get()](const unsigned char* D, size_t N) { return job->Write(D, N); },
                                              q->PixelsPerInch(), q->CopiesInDocument() ? info.Copies : 1);
    FDevice->SetTitle(FTitle);
    FDevice->BeginPage(FPage.Width, FPage.Height);
  } catch (...) {
    FDevice.reset();
    FJob->Cancel();
    FJob.reset();
    throw;
  }
  FCanvas->SetDevice(FDevice.get());
  FCanvas->MoveTo(0, 0);
  FCanvas->ResetClip();
  // Set only once the first page is open, so a failed start leaves the printer idle.
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FState = psHandleDC;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  try {
    FDevice->EndPage();
    FDevice->BeginPage(FPage.Width, FPage.Height);
  } catch (...) {
    // A page that could not be written ends the whole job; the caller gets the original exception
    // with the printer already idle.
    failJob();
    throw;
  }
  FCanvas->MoveTo(0, 0);
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printer is not currently printing");
  try {
    // The device writes the end of the document through the job, so it has to finish before the
    // job closes its file and hands it over.
    FDevice->Finish();
    FJob->Finish();
  } catch (...) {
    failJob();
    throw;
  }
  // Read after Finish, because a CUPS job has its number only then.
  FLastOutput = FJob->Where();
  FCanvas->SetDevice(FIdle.get());
  FDevice.reset();
  FJob.reset();
  // Must be false before modeChanged, which does nothing while printing.
  FPrinting = false;
  FState = psNoHandle;
  modeChanged();
}

void TPrinter::failJob() {
  // The canvas leaves the device before the device is destroyed, and the device goes before the
  // job it writes to. FAborted stays true until the next BeginDoc.
  if (FCanvas) FCanvas->SetDevice(FIdle.get());
  FDevice.reset();
  if (FJob) FJob->Cancel();
  FJob.reset();
  FPrinting = false;
  FAborted = true;
  FState = psNoHandle;
  modeChanged();
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  failJob();
}

namespace {
std::unique_ptr<TPrinter>& thePrinter() {
  static std::unique_ptr<TPrinter> p;
  return p;
}
}  // namespace

TPrinter* Printer() {
  auto& p = thePrinter();
  if (!p) p = std::make_unique<TPrinter>();
  return p.get();
}

// The caller receives the old printer and must delete it; the new one now belongs to the program.
// After null, Printer() creates a fresh one on its next call.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  auto& p = thePrinter();
  TPrinter* old = p.release();
  p.reset(NewPrinter);
  return old;
}

// ---- the text device ----

TPrinterText::~TPrinterText() {
  if (!FOpen) return;
  try {
    Close();
  } catch (...) {
    // The printer has given the job up already; a destructor has nobody to tell.
  }
}

// Without an assigned printer the application's is looked up on each call.
TPrinter* TPrinterText::Target() const { return FPrinter ? FPrinter : Printer(); }

void TPrinterText::Rewrite() {
  if (FOpen) throw EInOutError("File access denied");
  Target()->BeginDoc();
  // Set after BeginDoc, so a failed start leaves the text closed.
  FOpen = true;
  FX = FY = 0;
}

Integer TPrinterText::lineHeight() {
  TTextMetric tm = Target()->Canvas()->TextMetrics();
  // At least 1, so every new line moves down the page.
  return std::max(1, tm.tmHeight + tm.tmExternalLeading);
}

void TPrinterText::newLine() {
  FX = 0;
  FY += lineHeight();
}

void TPrinterText::Write(const AnsiString& Text) {
  if (!FOpen) throw EInOutError("File not open for output");
  TPrinter* p = Target();
  TCanvas* c = p->Canvas();
  AnsiString run;
  // Draws the characters gathered so far in one piece and moves FX past them. Pages change only
  // when there is text to draw, so trailing line ends add no blank page, and FY > 0 keeps a line
  // taller than the page from starting page after page.
  auto flush = [&]() {
    if (run.empty()) return;
    // A line that would cross the page's bottom starts the next page.
    if (FY > 0 && FY + lineHeight() > p->PageHeight()) {
      p->NewPage();
      FY = 0;
    }
    c->TextOut(FX, FY, run);
    FX += c->TextWidth(run);
    run.clear();
  };
  for (char ch : Text) {
    if (ch == '\n') {
      flush();
      newLine();
    } else if (ch == '\r') {
      flush();
      // Only returns to the left edge; in "\r\n" the line feed alone moves down, so the pair makes
      // one line break.
      FX = 0;
    } else if (ch == '\t') {
      flush();
      Integer stop = std::max(1, c->TextMetrics().tmAveCharWidth * 8);
      // Moves to the next stop even when already on one. With an average width of 50 the stops are
      // 400 apart: 130 goes to 400, and 400 to 800.
      FX = (FX / stop + 1) * stop;
    } else {
      run += ch;
    }
  }
  flush();
}

void TPrinterText::Writeln(const AnsiString& Text) {
  Write(Text);
  newLine();
}

void TPrinterText::Close() {
  if (!FOpen) return;
  // Cleared before EndDoc, so if that throws, the destructor does not try to close again.
  FOpen = false;
  Target()->EndDoc();
}

void TPrinterText::Assign(TPrinter* APrinter) {
  // A change of printer in mid-document would send the remaining text and EndDoc to one that never
  // began it.
  if (FOpen) throw EInOutError("File access denied");
  FPrinter = APrinter;
}

// Null makes the text follow the application's printer.
void AssignPrn(TextFile& F) { F.Assign(nullptr); }
void Rewrite(TextFile& F) { F.Rewrite(); }
void Write(TextFile& F, const AnsiString& Text) { F.Write(Text); }
void Writeln(TextFile& F, const AnsiString& Text) { F.Writeln(Text); }
void CloseFile(TextFile& F) { F.Close(); }

}  // namespace vcl
