// The printer object: the list of printers (a PDF file printer, always, and the print system's
// queues when a server answers), the current printer's mode record, and print jobs whose pages
// are drawn on the printer canvas, a vector page device at the printer's resolution.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/VectorDevice.h"
#include "platform/winapi/Windows.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EPrinter, Exception);

// ---- the printer mode record, with the codes the classic calls use ----

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DUPLEX = 0x00001000;

constexpr Smallint DMPAPER_LETTER = 1;
constexpr Smallint DMPAPER_LEGAL = 5;
constexpr Smallint DMPAPER_A3 = 8;
constexpr Smallint DMPAPER_A4 = 9;
constexpr Smallint DMPAPER_A5 = 11;

constexpr Smallint DMORIENT_PORTRAIT = 1;
constexpr Smallint DMORIENT_LANDSCAPE = 2;

constexpr Smallint DMDUP_SIMPLEX = 1;
constexpr Smallint DMDUP_VERTICAL = 2;    // both sides, turned on the long edge
constexpr Smallint DMDUP_HORIZONTAL = 3;  // both sides, turned on the short edge

constexpr Integer CCHDEVICENAME = 32;

struct TDeviceMode {
  char dmDeviceName[CCHDEVICENAME] = {};
  Word dmSize = 0;
  DWORD dmFields = 0;
  Smallint dmOrientation = DMORIENT_PORTRAIT;
  Smallint dmPaperSize = DMPAPER_LETTER;
  Smallint dmCopies = 1;
  Smallint dmDuplex = DMDUP_SIMPLEX;
  Smallint dmPrintQuality = 0;
};
using DEVMODE = TDeviceMode;

// Page size in points of a paper code; unknown codes are letter paper.
struct TPaperPoints {
  double Width;
  double Height;
};
TPaperPoints PaperPoints(Smallint PaperCode);
// The print system's names: "na_letter_8.5x11in", "iso_a4_210x297mm", ...
AnsiString PaperMediaName(Smallint PaperCode);
// "one-sided", "two-sided-long-edge", "two-sided-short-edge".
AnsiString DuplexSidesName(Smallint DuplexCode);

// ---- where jobs go ----

// What a queue is told when a job starts: the settings of the mode record in force.
struct TPrintJobInfo {
  AnsiString Title;
  Smallint PaperSize = DMPAPER_LETTER;
  Smallint Orientation = DMORIENT_PORTRAIT;
  Smallint Copies = 1;
  Smallint Duplex = DMDUP_SIMPLEX;
  // Where a file printer writes (empty: its own choice).
  AnsiString FileName;
};

// One job on its way: the PDF document arrives in pieces, then it is delivered or given up.
class TPrintJob {
 public:
  virtual ~TPrintJob() = default;
  // False when the bytes could not be taken (the job then fails).
  virtual bool Write(const unsigned char* Data, size_t Size) = 0;
  // Delivers the document; raises EPrinter when it cannot.
  virtual void Finish() = 0;
  // Gives the job up; what was written is removed. Never raises.
  virtual void Cancel() noexcept = 0;
  // What the job produced (a file name, a job id), for messages.
  virtual AnsiString Where() const { return AnsiString(); }
};

// One printer of the list.
class TPrintQueue {
 public:
  virtual ~TPrintQueue() = default;
  virtual AnsiString Name() const = 0;
  virtual AnsiString Driver() const = 0;
  virtual AnsiString Port() const = 0;
  virtual Integer PixelsPerInch() const { return 300; }
  // The mode a freshly selected printer starts with; false when the printer keeps no mode.
  virtual bool DefaultMode(TDeviceMode& Mode) const;
  // Copies as repeated pages in the document (a file printer) rather than a job option.
  virtual bool CopiesInDocument() const { return false; }
  virtual std::unique_ptr<TPrintJob> StartJob(const TPrintJobInfo& Info) = 0;
};

// The PDF file printer: jobs go to TPrintJobInfo::FileName, or to "<title>.pdf" in the current
// folder (with a number added when that name is taken). The file appears whole when the job
// ends; a job given up leaves any earlier file of that name alone.
std::unique_ptr<TPrintQueue> CreatePdfFileQueue();
extern const char* const PdfPrinterName;

// The print system's queues that answer now (none without a server or without the library),
// the default one first (FirstIsDefault says whether there is one).
std::vector<std::unique_ptr<TPrintQueue>> PrintSystemQueues(bool* FirstIsDefault = nullptr);

enum TPrinterOrientation { poPortrait, poLandscape };
enum TPrinterState { psNoHandle, psHandleIC, psHandleDC };

class TPrinter : public TObject {
  VCL_CLASS(TPrinter, TObject)
 public:
  // The list as the machine gives it: the PDF file printer and the print system's queues.
  TPrinter();
  // Exactly these printers (tests, or an application with its own sinks).
  explicit TPrinter(std::vector<std::unique_ptr<TPrintQueue>> Queues);
  ~TPrinter() override;

  // Names of the printers, in list order.
  TStrings* Printers();
  // -1 selects the default printer (the first of the list).
  Integer PrinterIndex() const { return FIndex; }
  void SetPrinterIndex(Integer Value);
  // Reads the print system's queues again (the PDF printer stays first); keeps the selection by
  // name when it is still there.
  void Refresh();
  TPrintQueue* Queue() const;
  void AddQueue(std::unique_ptr<TPrintQueue> Queue);

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Gives the job up: nothing is delivered, the printer is free again.
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  Integer PageNumber() const { return FPageNumber; }

  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  // Where the PDF file printer writes the next job (empty: "<title>.pdf").
  const AnsiString& FileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value) { FFileName = Value; }
  // What the last job produced.
  const AnsiString& LastOutput() const { return FLastOutput; }

  // Read from and written to the current mode record.
  Integer Copies();
  void SetCopies(Integer Value);
  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation Value);
  // In printer pixels, from the mode's paper and orientation.
  Integer PageWidth();
  Integer PageHeight();
  Integer PixelsPerInch();
  TCanvas* Canvas();

  // The current device, driver, port and mode handle (null when the printer has none).
  void GetPrinter(AnsiString& Device, AnsiString& Driver, AnsiString& Port, HGLOBAL& DeviceMode);
  // Selects the printer named Device; a handle other than the printer's own becomes its mode
  // record (the printer owns it from now on); null leaves it without one until it is selected
  // again by index. Raises EPrinter "Printer selected is not valid" for an unknown name.
  void SetPrinter(const AnsiString& Device, const AnsiString& Driver, const AnsiString& Port, HGLOBAL DeviceMode);

 private:
  void ensureList();
  void select(Integer Index);
  Integer current();
  TDeviceMode mode();
  void modeChanged();
  void failJob();

  std::vector<std::unique_ptr<TPrintQueue>> FQueues;
  bool FListed = false;
  bool FOwnList = true;
  std::unique_ptr<TStringList> FNames;
  Integer FIndex = -1;
  size_t FDefault = 0;
  HGLOBAL FMode = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TMeasuringDevice> FIdle;
  std::unique_ptr<TVectorDevice> FDevice;
  std::unique_ptr<TPrintJob> FJob;
  TPrinterState FState = psNoHandle;
  bool FPrinting = false;
  bool FAborted = false;
  Integer FPageNumber = 0;
  TPaperPoints FPage{612, 792};
  AnsiString FTitle;
  AnsiString FFileName;
  AnsiString FLastOutput;
};

// The application's printer, made on first use.
TPrinter* Printer();
// Replaces the application's printer (null: a new one on next use); returns the old one, which
// the caller now owns.
TPrinter* SetPrinter(TPrinter* NewPrinter);

// ---- the printer as a text device ----

// Lines of text on printer pages with the printer canvas's font: Rewrite starts a job, Write
// and Writeln put text at the current place (a line feed goes to the next line, a carriage
// return back to the line's start, tabs to the next stop of eight average widths), a full page
// moves on to the next one, and CloseFile ends the job.
class TPrinterText {
 public:
  explicit TPrinterText(TPrinter* APrinter = nullptr) : FPrinter(APrinter) {}
  ~TPrinterText();
  TPrinterText(const TPrinterText&) = delete;
  TPrinterText& operator=(const TPrinterText&) = delete;
  // Points the file at a printer (null: the application's); raises EInOutError while open.
  void Assign(TPrinter* APrinter);
  TPrinter* Target() const;
  void Rewrite();
  void Write(const AnsiString& Text);
  void Writeln(const AnsiString& Text = AnsiString());
  void Close();
  bool IsOpen() const { return FOpen; }
  TPoint Position() const { return {FX, FY}; }

 private:
  void newLine();
  Integer lineHeight();
  TPrinter* FPrinter;
  bool FOpen = false;
  Integer FX = 0, FY = 0;
};

using TextFile = TPrinterText;
void AssignPrn(TextFile& F);
void Rewrite(TextFile& F);
void Write(TextFile& F, const AnsiString& Text);
void Writeln(TextFile& F, const AnsiString& Text = AnsiString());
void CloseFile(TextFile& F);

}  // namespace vcl
