// Printing: the 2500-object page through the printer canvas into a PDF document, against Cairo
// drawing the same primitives straight onto a PDF surface (hatched shapes with a repeating tile); and kfm fill of 1000 rows (pages per
// second) with its peak memory at 1000, 10,000 and 100,000 rows, each run in a process of its own.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "filling/FormFill.h"
#include "bench/kfm_cairo_peer.h"
#include "platform/printers/Printers.h"

namespace {

using namespace kvbench;

// A queue that takes the document and forgets it: both sides pay for making the PDF, neither
// for the disk.
class DiscardQueue : public vcl::TPrintQueue {
 public:
  AnsiString Name() const override { return "Discard"; }
  AnsiString Driver() const override { return "bench"; }
  AnsiString Port() const override { return "none"; }
  std::unique_ptr<vcl::TPrintJob> StartJob(const vcl::TPrintJobInfo&) override {
    struct Job : vcl::TPrintJob {
      size_t* Bytes;
      explicit Job(size_t* B) : Bytes(B) {}
      bool Write(const unsigned char*, size_t N) override {
        *Bytes += N;
        return true;
      }
      void Finish() override {}
      void Cancel() noexcept override {}
    };
    return std::make_unique<Job>(&Bytes);
  }
  size_t Bytes = 0;
};

vcl::TPrinter& printer() {
  static vcl::TPrinter* p = [] {
    std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
    q.push_back(std::make_unique<DiscardQueue>());
    return new vcl::TPrinter(std::move(q));
  }();
  return *p;
}

void oursOnce() {
  vcl::TPrinter& p = printer();
  p.BeginDoc();
  page().DrawTo(vcl::Rect(0, 0, p.PageWidth(), p.PageHeight()), p.Canvas(), true);
  p.EndDoc();
}

cairo_status_t discard(void* Closure, const unsigned char*, unsigned int Length) {
  *static_cast<size_t*>(Closure) += Length;
  return CAIRO_STATUS_SUCCESS;
}

void peerOnce() {
  static size_t bytes = 0;
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(discard, &bytes, 612, 792);
  cairo_t* c = cairo_create(s);
  cairo_scale(c, 72.0 / 300, 72.0 / 300);
  drawPeer(c, page(), true);
  cairo_show_page(c);
  cairo_destroy(c);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
}

void BM_PrintPdfPage(benchmark::State& State) {
  for (auto _ : State) oursOnce();
}
BENCHMARK(BM_PrintPdfPage)->Unit(benchmark::kMillisecond);

void BM_CairoPdfPage(benchmark::State& State) {
  for (auto _ : State) peerOnce();
}
BENCHMARK(BM_CairoPdfPage)->Unit(benchmark::kMillisecond);

// kfm fill in a child process: seconds taken and the child's peak resident memory in KiB.
struct FillRun {
  double Seconds = 0;
  long PeakKiB = 0;
  int Status = -1;
};

FillRun fill(const std::string& Dir, int Rows) {
  std::string csv = Dir + "/rows" + std::to_string(Rows) + ".csv";
  {
    std::ofstream f(csv);
    f << "OrderNo,OrderDate,BillName,BillStreet,BillCity,BillPhone,Qty1,Item1,Price1,Amount1,PayCard,TotalAmount\n";
    for (int i = 0; i < Rows; ++i)
      f << 100000 + i << ",2024-05-" << (i % 28) + 1 << ",\"Customer " << i << ", Ltd\",\"" << i
        << " Main Street\",Springfield,555" << 1000000 + i << "," << i % 9 + 1 << ",Widget," << (i % 50) + 0.5
        << "," << (i % 9 + 1) * ((i % 50) + 0.5) << "," << (i % 2) << "," << i * 1.25 << "\n";
  }
  FillRun r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    // The filling library as an application calls it, onto the PDF file printer.
    std::ostringstream err;
    int st = 0;
    try {
      kvKfm::TKFM doc;
      doc.LoadFromfile(Dir + "/form.kfm");
      std::ifstream in(csv, std::ios::binary);
      kvFill::TCsvRows rows(in, csv);
      std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
      q.push_back(vcl::CreatePdfFileQueue());
      delete vcl::SetPrinter(new vcl::TPrinter(std::move(q)));
      vcl::Printer()->SetFileName(Dir + "/out.pdf");
      kvFill::FillDocument(doc, rows, kvFill::TFillOptions{}, err);
    } catch (...) {
      st = 1;
    }
    ::_exit(st);
  }
  int st = 0;
  rusage ru{};
  ::wait4(pid, &st, 0, &ru);
  r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.PeakKiB = ru.ru_maxrss;
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  auto [ours, peer] = msPerRun(oursOnce, peerOnce, 10);
  std::printf("print_pdf_page: %ld objects on one PDF page at 300 dpi: %.2f ms (cairo straight to PDF %.2f ms)\n",
              long(page().ObjCount()), ours, peer);
  std::printf("ratio print_pdf_page %.3f\n", ours / peer);

  std::string dir = (std::filesystem::temp_directory_path() / ("kv_bench_print_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  TKFM form;
  OrderForm::Load(form);
  form.SaveToFile(dir + "/form.kfm");
  const int rowCounts[] = {1000, 10000, 100000};
  FillRun runs[3];
  for (int i = 0; i < 3; ++i) runs[i] = fill(dir, rowCounts[i]);
  std::filesystem::remove_all(dir);
  for (int i = 0; i < 3; ++i)
    if (runs[i].Status != 0) {
      std::printf("kfm fill of %d rows failed (status %d)\n", rowCounts[i], runs[i].Status);
      return 1;
    }
  for (int i = 0; i < 3; ++i)
    std::printf("kfm_fill: %d rows in %.2f s (%.0f pages/s), peak %ld KiB\n", rowCounts[i], runs[i].Seconds,
                rowCounts[i] / runs[i].Seconds, runs[i].PeakKiB);
  // Pages stream out as they are made: ten and a hundred times the rows need no more memory.
  std::printf("ratio kfm_fill_peak_memory_10000_vs_1000 %.3f\n", double(runs[1].PeakKiB) / double(runs[0].PeakKiB));
  std::printf("ratio kfm_fill_peak_memory_100000_vs_1000 %.3f\n", double(runs[2].PeakKiB) / double(runs[0].PeakKiB));
  benchmark::Shutdown();
  return 0;
}
