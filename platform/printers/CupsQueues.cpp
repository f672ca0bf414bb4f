// The print system's queues: the destinations a CUPS server offers. A job is collected as one
// PDF file and handed over when it ends, with the mode record turned into the queue's own
// options (media, orientation-requested, copies, sides).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/printers/Printers.h"
#include "platform/system/CodePage.h"

#if KV_WITH_CUPS
#include <cups/cups.h>
#endif

namespace vcl {

#if KV_WITH_CUPS

namespace {

// The options of a destination, kept as pairs so a queue outlives the server's list.
using TOptions = std::vector<std::pair<AnsiString, AnsiString>>;

// Matches substrings without regard to case, so "iso_a4_210x297mm" gives DMPAPER_A4. Media that
// match none of the four tests, letter included, come back as DMPAPER_LETTER.
Smallint paperOfMedia(const AnsiString& Media) {
  AnsiString m = LowerCase(Media);
  if (m.find("legal") != AnsiString::npos) return DMPAPER_LEGAL;
  if (m.find("a3") != AnsiString::npos) return DMPAPER_A3;
  if (m.find("a4") != AnsiString::npos) return DMPAPER_A4;
  if (m.find("a5") != AnsiString::npos) return DMPAPER_A5;
  return DMPAPER_LETTER;
}

// Spools one PDF to a temporary file and passes it to the server only in Finish, so a job
// cancelled earlier never reaches the queue. FFile is non-null while bytes can still be written
// and FTemp is non-empty while there is a file to remove; Cancel relies on both.
class CupsJob : public TPrintJob {
 public:
  CupsJob(AnsiString Queue, TOptions Options, const TPrintJobInfo& Info)
      : FQueue(std::move(Queue)), FOptions(std::move(Options)), FInfo(Info) {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/kv-print-XXXXXX";
    // mkstemp replaces the X's in place, so tmpl holds the real file name only after this call.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw EPrinter("Cannot start a print job on " + FQueue + ": " + std::strerror(errno));
    FTemp = tmpl;
    FFile = ::fdopen(fd, "wb");
    // A constructor that throws gets no destructor call, so the descriptor and the file have to be
    // released by hand here.
    if (!FFile) {
      ::close(fd);
      ::unlink(FTemp.c_str());
      throw EPrinter("Cannot start a print job on " + FQueue + ": " + std::strerror(errno));
    }
  }
  ~CupsJob() override { Cancel(); }

  bool Write(const unsigned char* Data, size_t Size) override {
    return FFile && std::fwrite(Data, 1, Size, FFile) == Size;
  }

  void Finish() override {
    // FFile is null after a Cancel or an earlier Finish, so a job can be handed over only once.
    if (!FFile) throw EPrinter("The print job was given up");
    // fclose writes out what is still buffered, so a full disk may show up only here. FFile is
    // cleared whatever the result, or Cancel would close it a second time.
    bool ok = std::fclose(FFile) == 0;
    FFile = nullptr;
    if (!ok) {
      Cancel();
      throw EPrinter("Cannot spool the print job for " + FQueue);
    }
    cups_option_t* opts = nullptr;
    int n = 0;
    // cupsAddOption replaces an option of the same name, so the four settings added after this
    // loop win over any kept ones.
    for (const auto& o : FOptions) n = cupsAddOption(o.first.c_str(), o.second.c_str(), n, &opts);
    n = cupsAddOption("media", PaperMediaName(FInfo.PaperSize).c_str(), n, &opts);
    n = cupsAddOption("orientation-requested", FInfo.Orientation == DMORIENT_LANDSCAPE ? "4" : "3", n, &opts);
    n = cupsAddOption("copies", IntToStr(FInfo.Copies).c_str(), n, &opts);
    n = cupsAddOption("sides", DuplexSidesName(FInfo.Duplex).c_str(), n, &opts);
    // The print system speaks UTF-8; the title names the job and its one document (the spool
    // file's name would otherwise show as the document's).
    const std::string title = Cp1252ToUtf8(FInfo.Title.empty() ? AnsiString("Document") : FInfo.Title);
    int id = cupsCreateJob(CUPS_HTTP_DEFAULT, FQueue.c_str(), title.c_str(), n, opts);
    cupsFreeOptions(n, opts);
    bool sent = false;
    // The server answers HTTP_STATUS_CONTINUE when it is ready for document data; the final 1
    // marks this as the job's last document.
    if (id > 0 && cupsStartDocument(CUPS_HTTP_DEFAULT, FQueue.c_str(), id, title.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE) {
      sent = true;
      if (std::FILE* in = std::fopen(FTemp.c_str(), "rb")) {
        char buf[65536];
        size_t got;
        while (sent && (got = std::fread(buf, 1, sizeof buf, in)) > 0)
          sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buf, got) == HTTP_STATUS_CONTINUE;
        // fread returns 0 both at the end and on an error, so ferror has to tell a complete file
        // from a broken one.
        sent = sent && !std::ferror(in);
        std::fclose(in);
      } else {
        sent = false;
      }
      // The call stands left of && so that a started document is finished even when sending its
      // data failed.
      sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, FQueue.c_str()) == IPP_STATUS_OK && sent;
    }
    ::unlink(FTemp.c_str());
    // With the name cleared, the Cancel in the destructor has nothing left to remove.
    FTemp.clear();
    if (id <= 0 || !sent) {
      // The reason is copied before the job is cancelled, because that request would replace
      // CUPS's last error text.
      AnsiString why = cupsLastErrorString();
      if (id > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, FQueue.c_str(), id, 0);
      throw EPrinter("The print system refused the job for " + FQueue + ": " + why);
    }
    FJobId = id;
  }

  // Can be called repeatedly and in any state, since each resource is cleared once released. The
  // destructor, a failed Finish and TPrinter all use it.
  void Cancel() noexcept override {
    if (FFile) std::fclose(FFile);
    FFile = nullptr;
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
    FTemp.clear();
  }

  // Reads like "office-42" once Finish has succeeded; before that the number is 0.
  AnsiString Where() const override { return FQueue + "-" + IntToStr(FJobId); }

 private:
  AnsiString FQueue;
  TOptions FOptions;
  TPrintJobInfo FInfo;
  AnsiString FTemp;
  std::FILE* FFile = nullptr;
  int FJobId = 0;
};

class CupsQueue : public TPrintQueue {
 public:
  CupsQueue(AnsiString Name, AnsiString Instance, TOptions Options)
      : FName(std::move(Name)), FInstance(std::move(Instance)), FOptions(std::move(Options)) {}
  AnsiString Name() const override { return FInstance.empty() ? FName : FName + "/" + FInstance; }
  AnsiString Driver() const override { return "CUPS"; }
  AnsiString Port() const override { return option("device-uri"); }
  // The base class fills in the whole record first, then the queue's options override single
  // fields. A "media" option wins over "media-default", and sides or orientations not recognised
  // here leave the base value.
  bool DefaultMode(TDeviceMode& Mode) const override {
    TPrintQueue::DefaultMode(Mode);
    AnsiString media = option("media");
    if (media.empty()) media = option("media-default");
    if (!media.empty()) Mode.dmPaperSize = paperOfMedia(media);
    AnsiString sides = option("sides");
    if (sides == "two-sided-long-edge") Mode.dmDuplex = DMDUP_VERTICAL;
    if (sides == "two-sided-short-edge") Mode.dmDuplex = DMDUP_HORIZONTAL;
    if (option("orientation-requested") == "4") Mode.dmOrientation = DMORIENT_LANDSCAPE;
    return true;
  }
  std::unique_ptr<TPrintJob> StartJob(const TPrintJobInfo& Info) override {
    // Only the options a user keeps for an instance go with the job; the mode's four win.
    TOptions keep;
    // A destination without an instance sends just the mode's four settings, and FOptions then
    // serves only Port and DefaultMode.
    if (!FInstance.empty())
      for (const auto& o : FOptions)
        if (o.first != "media" && o.first != "sides" && o.first != "copies" && o.first != "orientation-requested" &&
            o.first.find("printer-") != 0 && o.first != "device-uri")
          keep.push_back(o);
    // The job gets the bare queue name; the instance matters only through the options kept above.
    return std::make_unique<CupsJob>(FName, keep, Info);
  }

 private:
  // Gives the first match, or an empty string when the option is absent, which callers treat as
  // not set.
  AnsiString option(const char* Name) const {
    for (const auto& o : FOptions)
      if (o.first == Name) return o.second;
    return AnsiString();
  }
  AnsiString FName;
  AnsiString FInstance;
  TOptions FOptions;
};

}  // namespace

// Lists the default destination first and reports through FirstIsDefault whether there was one;
// TPrinter::ensureList derives its default index from that. When the server gives no destinations,
// the list is empty.
std::vector<std::unique_ptr<TPrintQueue>> PrintSystemQueues(bool* FirstIsDefault) {
  if (FirstIsDefault) *FirstIsDefault = false;
  std::vector<std::unique_ptr<TPrintQueue>> out;
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      const cups_dest_t& d = dests[i];
      // Pass 0 keeps the default destination and pass 1 the others. For a default one, pass 0
      // compares true with true and goes on, while pass 1 compares false with true and skips it.
      if ((pass == 0) != (d.is_default != 0)) continue;
      TOptions opts;
      for (int k = 0; k < d.num_options; ++k) opts.emplace_back(d.options[k].name, d.options[k].value);
      if (pass == 0 && FirstIsDefault) *FirstIsDefault = true;
      out.push_back(std::make_unique<CupsQueue>(d.name, d.instance ? d.instance : "", std::move(opts)));
    }
  // Names and options were copied into the queues above, so the server's list can be freed here.
  cupsFreeDests(n, dests);
  return out;
}

#else

// Without CUPS there are no system queues, which leaves TPrinter with its PDF file queue.
std::vector<std::unique_ptr<TPrintQueue>> PrintSystemQueues(bool* FirstIsDefault) {
  if (FirstIsDefault) *FirstIsDefault = false;
  return {};
}

#endif

}  // namespace vcl
