// The designer on a form of 500 controls: one step of a mouse drag (the outlines follow and the
// surface repaints), a selection change (surface and inspector rebuilt) and an inspector refresh,
// each against a bare repaint of the same window and against a 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/designer/DesignerWindow.h"
#include "bench/ratio_report.h"
#include "package/KelvReg.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

constexpr int kControls = 500;

struct TBench {
  THeadlessHost* Host = nullptr;
  std::unique_ptr<kvdesign::TDesignerWindow> Win;
  std::string File;

  TBench() {
    Host = &InstallHeadlessHost();
    InitControls();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    Win = std::make_unique<kvdesign::TDesignerWindow>(Application);
    Win->Window()->SetBounds(0, 0, 1280, 960);
    Win->Window()->Show();
    // A form file of buttons and labels in rows, read as a user opens one.
    std::string text = "object Big: TForm\n  Left = 0\n  Top = 0\n  Width = 1000\n  Height = 760\n";
    for (int i = 0; i < kControls; ++i) {
      const bool label = i % 2;
      text += std::string("  object C") + std::to_string(i) + (label ? ": TkvLabel\n" : ": TkvFlyOverButton\n");
      text += "    Left = " + std::to_string(8 + (i % 25) * 39) + "\n    Top = " + std::to_string(8 + (i / 25) * 36) + "\n";
      text += "    Width = 36\n    Height = 30\n  end\n";
    }
    text += "end\n";
    File = "/tmp/kv_bench_designer_" + std::to_string(::getpid()) + ".dfm";
    if (FILE* f = std::fopen(File.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    Win->Open(File);
    Application->ProcessMessages();
  }
  ~TBench() { std::remove(File.c_str()); }
  TControl* Control(int I) const { return dynamic_cast<TControl*>(Win->Designer().Form()->FindComponent("C" + std::to_string(I))); }
};

TBench& bench() {
  static TBench b;
  return b;
}

// A form that did not open would measure an empty surface.
bool ready(benchmark::State& State) {
  if (bench().Win->Designer().Form()->ComponentCount() == kControls) return true;
  State.SkipWithError("the form of 500 controls did not open");
  return false;
}

void BM_DragStep(benchmark::State& State) {
  if (!ready(State)) return;
  TBench& b = bench();
  TControl* c = b.Control(260);
  b.Win->Designer().Select(c);
  Application->ProcessMessages();
  const TPoint o = b.Win->ClientOffset();
  const Integer x = o.X + c->Left() + 5, y = o.Y + c->Top() + 5;
  b.Host->MouseDown(b.Win->Surface(), x, y);
  Integer step = 0;
  for (auto _ : State) {
    ++step;
    b.Host->MouseMove(b.Win->Surface(), x + step % 40, y + step % 23);
    Application->ProcessMessages();
  }
  // Let go where it started: the form stays as it was for the other benchmarks.
  b.Host->MouseUp(b.Win->Surface(), x, y);
  Application->ProcessMessages();
}

void BM_SelectionChange(benchmark::State& State) {
  if (!ready(State)) return;
  TBench& b = bench();
  TControl* one = b.Control(10);
  TControl* other = b.Control(411);
  bool flip = false;
  for (auto _ : State) {
    flip = !flip;
    b.Win->Designer().Select(flip ? one : other);
    Application->ProcessMessages();
  }
}

void BM_InspectorRefresh(benchmark::State& State) {
  if (!ready(State)) return;
  TBench& b = bench();
  b.Win->Designer().Select(b.Control(77));
  Application->ProcessMessages();
  for (auto _ : State) {
    b.Win->Refresh();
    Application->ProcessMessages();
  }
}

// The peer: the same window repainted with nothing changed.
void BM_BareRepaint(benchmark::State& State) {
  if (!ready(State)) return;
  TBench& b = bench();
  for (auto _ : State) {
    b.Win->Window()->Invalidate();
    Application->ProcessMessages();
  }
}

// The other peer: one frame at 60 Hz, the time a step may take before the drag lags the mouse.
void BM_FrameBudget(benchmark::State& State) {
  for (auto _ : State) State.SetIterationTime(0.016);
}

}  // namespace

BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBudget)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return kvbench::RunWithRatios(argc, argv, {
      {"designer_drag_step_vs_frame", "BM_DragStep", "BM_FrameBudget/iterations:1/manual_time"},
      {"designer_selection_change_vs_frame", "BM_SelectionChange", "BM_FrameBudget/iterations:1/manual_time"},
      {"designer_inspector_refresh_vs_frame", "BM_InspectorRefresh", "BM_FrameBudget/iterations:1/manual_time"},
      {"designer_drag_step_vs_bare_repaint", "BM_DragStep", "BM_BareRepaint"},
      {"designer_selection_change_vs_bare_repaint", "BM_SelectionChange", "BM_BareRepaint"},
      {"designer_inspector_refresh_vs_bare_repaint", "BM_InspectorRefresh", "BM_BareRepaint"},
  });
}
