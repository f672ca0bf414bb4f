// The column list box with 1,000,000 items: adding them (against a vector of the same texts and a
// vector of one check byte each), sorting by the second column (against a stable sort of the same
// column keys with the same comparison), and painting one screenful at the end of the list
// (against a screenful of a list of 100 items).
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "controls/kvListbx.h"
#include "platform/controls/Forms.h"

namespace {

using namespace vcl;

// Measures a list box at filling, sorting and painting, with standard vectors as peers for the
// first two and a short list as the peer for painting. The benchmarks share one form with two
// lists, made on first use, and one set of generated texts. State carries over between them: a
// list filled by one benchmark is reused by the paint runs if its count fits. Setup and clean-up
// inside the loops are kept out of the times by pausing the timer.
constexpr int kItems = 1000000;

// Built once with a fixed seed. An item has three columns parted by tabs, such as "Customer 52",
// "734" and "Open"; the second is the sort key.
const std::vector<AnsiString>& texts() {
  static const std::vector<AnsiString> t = [] {
    std::mt19937 rng(11);
    std::vector<AnsiString> v;
    v.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
      v.push_back("Customer " + std::to_string(rng() % 1000000) + "\t" + std::to_string(rng() % 100000000) + "\tOpen");
    return v;
  }();
  return t;
}

struct Fixture {
  TForm* Form = nullptr;
  kvListbx::TkvListBox* List = nullptr;
  kvListbx::TkvListBox* Small = nullptr;
  Fixture() {
    InitControls();
    Application->Initialize();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 640, 480);
    Form->Show();
    // Gives both lists the same size, style and columns, so the paint runs differ in item count
    // and not in layout. At 0 and 320 with a width of 300 they sit side by side on the 640-pixel
    // form.
    auto make = [this](Integer X) {
      auto* l = new kvListbx::TkvListBox(Form);
      l->SetParent(Form);
      l->SetBounds(X, 0, 300, 400);
      l->SetListStyle(kvListbx::lsCheckbox);
      l->SetSeparators(kvListbx::spBoth);
      l->TabList()->SetCommaText("30,55");
      l->SetTabList(l->TabList());
      return l;
    };
    List = make(0);
    Small = make(320);
    // Handles messages queued while the form was set up, so that they do not land in the first
    // measurement.
    Application->ProcessMessages();
  }
  // N may be at most kItems, since the texts are indexed without a check.
  void fill(kvListbx::TkvListBox* L, int N) {
    L->Items()->BeginUpdate();
    L->Items()->Clear();
    for (int i = 0; i < N; ++i) L->Items()->Add(texts()[static_cast<size_t>(i)]);
    L->Items()->EndUpdate();
  }
};

Fixture& fixture() {
  // Held by a pointer that is not deleted, so no destructor for the form and lists runs during
  // static destruction at exit.
  static Fixture* f = new Fixture();
  return *f;
}

void BM_ListBoxAdd(benchmark::State& state) {
  Fixture& f = fixture();
  // Fetched before the loop, so generating the texts is not timed.
  const auto& t = texts();
  for (auto _ : state) {
    state.PauseTiming();
    f.List->Items()->Clear();
    state.ResumeTiming();
    f.List->Items()->BeginUpdate();
    for (const AnsiString& s : t) f.List->Items()->Add(s);
    f.List->Items()->EndUpdate();
    benchmark::DoNotOptimize(f.List->CheckArray()->Memory());
  }
  // The list keeps a check entry per item; a differing count would mean the two had drifted apart,
  // and the run is reported as an error.
  if (f.List->CheckArray()->Count() != kItems) state.SkipWithError("check array out of step");
}

void BM_VectorAdd(benchmark::State& state) {
  const auto& t = texts();
  for (auto _ : state) {
    std::vector<std::string> items;
    std::vector<unsigned char> checks;
    for (const AnsiString& s : t) {
      items.push_back(s);
      checks.push_back(0);
    }
    benchmark::DoNotOptimize(items.data());
    benchmark::DoNotOptimize(checks.data());
    // Freeing the vectors is left out, to match the list box side, where Clear runs with the timer
    // paused.
    state.PauseTiming();
    items = {};
    checks = {};
    state.ResumeTiming();
  }
}

void BM_ListBoxSortColumn(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    // The sort leaves the list in order, so it is refilled with the unsorted texts before each
    // timed sort.
    f.fill(f.List, kItems);
    state.ResumeTiming();
    f.List->Sortbytabstop(2);
  }
  // A quick check that the first two rows are in column order, made with the comparison the peer
  // uses.
  const AnsiString a = f.List->Gettabtext(2, f.List->Items()->Strings(0));
  const AnsiString b = f.List->Gettabtext(2, f.List->Items()->Strings(1));
  if (AnsiCompareText(a, b) > 0) state.SkipWithError("not sorted");
}

void BM_StableSortKeys(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<AnsiString> keys;
  keys.reserve(kItems);
  // The keys are cut out before timing starts, so the peer's time is for comparing and moving
  // strings and not for finding the column.
  for (const AnsiString& s : texts()) keys.push_back(f.List->Gettabtext(2, s));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<AnsiString> k = keys;
    state.ResumeTiming();
    std::stable_sort(k.begin(), k.end(), [](const AnsiString& x, const AnsiString& y) { return AnsiCompareText(x, y) < 0; });
    benchmark::DoNotOptimize(k.data());
    state.PauseTiming();
    k = {};
    state.ResumeTiming();
  }
}

void paintScreenful(benchmark::State& state, kvListbx::TkvListBox* L) {
  // Position and selection are set before the loop, which leaves Repaint as the one call being
  // timed.
  L->SetTopIndex(L->Items()->Count());
  L->SetItemIndex(L->Items()->Count() - 2);
  for (auto _ : state) L->Repaint();
}

void BM_PaintEndOfMillion(benchmark::State& state) {
  Fixture& f = fixture();
  // Needed when this benchmark is run by itself; after the add or sort runs the list is already
  // full and the slow refill is skipped.
  if (f.List->Items()->Count() != kItems) f.fill(f.List, kItems);
  paintScreenful(state, f.List);
}

void BM_PaintHundred(benchmark::State& state) {
  Fixture& f = fixture();
  if (f.Small->Items()->Count() != 100) f.fill(f.Small, 100);
  paintScreenful(state, f.Small);
}

}  // namespace

// The million-item runs are held to three iterations. That adds "/iterations:3" to their names,
// which main must repeat; the paint runs have no such suffix.
BENCHMARK(BM_ListBoxAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorAdd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListBoxSortColumn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StableSortKeys)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintEndOfMillion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintHundred)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return kvbench::RunWithRatios(argc, argv,
                                {{"listbox_add_1m", "BM_ListBoxAdd/iterations:3", "BM_VectorAdd/iterations:3"},
                                 {"listbox_sort_column_1m", "BM_ListBoxSortColumn/iterations:3", "BM_StableSortKeys/iterations:3"},
                                 {"listbox_paint_screenful_1m_vs_100", "BM_PaintEndOfMillion", "BM_PaintHundred"}});
}
