// Array sorting and appending against std::stable_sort, std::vector and the plain bubble passes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "containers/Kvdynhug.h"
#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"

namespace {

// Measures the project's array classes at sorting and appending, with a standard library peer for
// each job and plain bubble passes for two of the sorts. The key builders use fixed seeds, so the
// competitors in a sort get identical input. A sort benchmark restores the unsorted keys before
// each sort, inside the timed part on both sides. An append benchmark starts each iteration from
// an empty container, so growth is timed as well. main pairs the reported names into ratios.
constexpr int kSortCount = 32767;

// Values run from -10000 to 9999. With 32767 keys and 20000 possible values, ties are certain.
std::vector<std::int32_t> intKeys() {
  std::mt19937 rng(1);
  std::vector<std::int32_t> v(kSortCount);
  for (auto& x : v) x = static_cast<std::int32_t>(rng() % 20000) - 10000;  // ties and negatives
  return v;
}

using Str255 = std::array<unsigned char, 256>;

// Records hold a length in byte 0 and the characters from byte 1 on, with zeros behind them.
// Lengths run from 1 to 12, though the record has room for 255.
std::vector<Str255> stringKeys() {
  std::mt19937 rng(2);
  std::vector<Str255> v(kSortCount);
  for (auto& s : v) {
    s.fill(0);
    s[0] = static_cast<unsigned char>(1 + rng() % 12);
    // The 13 characters mix both cases, so keys such as "aB" and "Ab" can occur, which textLess
    // treats as equal.
    for (int k = 1; k <= s[0]; ++k) s[static_cast<size_t>(k)] = static_cast<unsigned char>("aAbBcCdDeE_zZ"[rng() % 13]);
  }
  return v;
}

// Raises ASCII letters only: 'b' (98) becomes 'B' (66), and other bytes pass unchanged.
unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Compares the folded characters over the common length, then lets the shorter key go first: "Ab"
// comes before "aBc". Because folding is to upper case, '_' (95) sorts after 'Z' (90) and so after
// 'z' too.
bool textLess(const Str255& a, const Str255& b) {
  const int n = std::min(a[0], b[0]);
  for (int k = 1; k <= n; ++k) {
    unsigned char x = fold(a[static_cast<size_t>(k)]), y = fold(b[static_cast<size_t>(k)]);
    if (x != y) return x < y;
  }
  return a[0] < b[0];
}

// The bubble passes as the sort was first written: Count full passes, swapping records.
template <typename T, typename Less>
void bubblePasses(std::vector<T>& v, Less less) {
  const int n = static_cast<int>(v.size());
  // There is no early exit when a pass swaps nothing, so 32767 keys cost 32767 * 32766
  // comparisons, about 1.07 billion. Swapping just on a strict "less" leaves equal neighbours in
  // their order, and the e + 1 < n test keeps the inner loop inside the vector.
  for (int pass = 0; pass < n; ++pass)
    for (int e = 0; e + 1 < n; ++e)
      if (less(v[static_cast<size_t>(e + 1)], v[static_cast<size_t>(e)])) std::swap(v[static_cast<size_t>(e)], v[static_cast<size_t>(e + 1)]);
}

void BM_SortInt_Ours(benchmark::State& state) {
  const auto keys = intKeys();
  kvDynarr::TkvDynArray a(4);
  // Adding the keys once gives the array its count and storage; the timed loop then overwrites
  // those records in place.
  for (auto k : keys) a.Add(&k);
  for (auto _ : state) {
    // The previous sort left the records in order, so the unsorted keys must be copied back first.
    // The copy relies on the records lying side by side, 4 bytes each.
    std::memcpy(a.Memory(), keys.data(), keys.size() * 4);
    a.Sort(0, kvDynarr::stLongint);
    benchmark::DoNotOptimize(a.Memory());
  }
}
void BM_SortInt_StableSort(benchmark::State& state) {
  const auto keys = intKeys();
  // Sized once outside the loop, so the peer pays for a copy and a sort, as the array does, and
  // not for an allocation.
  std::vector<std::int32_t> v(keys.size());
  for (auto _ : state) {
    std::memcpy(v.data(), keys.data(), keys.size() * 4);
    std::stable_sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
void BM_SortInt_Passes(benchmark::State& state) {
  const auto keys = intKeys();
  for (auto _ : state) {
    // A fresh copy each time, because the passes sort in place.
    auto v = keys;
    bubblePasses(v, [](std::int32_t a, std::int32_t b) { return a < b; });
    benchmark::DoNotOptimize(v.data());
  }
}

// Doubles with a NaN in every thousand, which the sort must keep in place as the passes do.
std::vector<double> nanKeys() {
  std::mt19937 rng(3);
  std::vector<double> v(kSortCount);
  // NaN falls at indexes 500, 1500 and so on to 32500, 33 in all. The other values lie between
  // -1000 and about 1857, and no random number is drawn for a NaN slot.
  for (size_t i = 0; i < v.size(); ++i) v[i] = i % 1000 == 500 ? std::nan("") : static_cast<double>(rng() % 20000) / 7.0 - 1000;
  return v;
}

void BM_SortDoubleNaN_Ours(benchmark::State& state) {
  const auto keys = nanKeys();
  kvDynarr::TkvDynArray a(8);
  for (auto k : keys) a.Add(&k);
  for (auto _ : state) {
    std::memcpy(a.Memory(), keys.data(), keys.size() * 8);
    a.Sort(0, kvDynarr::stDouble);
    benchmark::DoNotOptimize(a.Memory());
  }
}
// The peer needs an order that holds with NaN: NaN after every number.
void BM_SortDoubleNaN_StableSort(benchmark::State& state) {
  const auto keys = nanKeys();
  std::vector<double> v(keys.size());
  for (auto _ : state) {
    std::memcpy(v.data(), keys.data(), keys.size() * 8);
    // std::stable_sort requires a strict weak ordering, which a bare a < b does not give when NaN
    // is present. Here a number is less than NaN, NaN is not less than a number, and two NaNs are
    // equal.
    std::stable_sort(v.begin(), v.end(), [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_SortString_Ours(benchmark::State& state) {
  const auto keys = stringKeys();
  // The record size covers the length byte and 255 characters, the same 256 bytes as Str255, so
  // the keys can be copied over as one block.
  kvDynarr::TkvDynArray a(256);
  for (auto& k : keys) a.Add(k.data());
  for (auto _ : state) {
    std::memcpy(a.Memory(), keys.data(), keys.size() * 256);
    a.Sort(0, kvDynarr::stString);
    benchmark::DoNotOptimize(a.Memory());
  }
}
void BM_SortString_StableSort(benchmark::State& state) {
  const auto keys = stringKeys();
  std::vector<Str255> v(keys.size());
  for (auto _ : state) {
    std::memcpy(v.data(), keys.data(), keys.size() * 256);
    std::stable_sort(v.begin(), v.end(), textLess);
    benchmark::DoNotOptimize(v.data());
  }
}
void BM_SortString_Passes(benchmark::State& state) {
  const auto keys = stringKeys();
  for (auto _ : state) {
    auto v = keys;
    bubblePasses(v, textLess);
    benchmark::DoNotOptimize(v.data());
  }
}

template <int N>
void BM_CompactAppend(benchmark::State& state) {
  // The record is zero apart from its first byte, which takes the low byte of the counter: i = 300
  // stores 44.
  std::array<unsigned char, N> rec{};
  for (auto _ : state) {
    // Built inside the timed loop, so the cost of growing from empty and of releasing the storage
    // is included.
    kvDynslm::TkvDynArray a(N);
    for (int i = 0; i < kSortCount; ++i) {
      rec[0] = static_cast<unsigned char>(i);
      a.Add(rec.data());
    }
    benchmark::DoNotOptimize(a.Memory());
  }
}
template <int N>
void BM_ExtendedAppend(benchmark::State& state) {
  std::array<unsigned char, N> rec{};
  for (auto _ : state) {
    kvDynarr::TkvDynArray a(N);
    for (int i = 0; i < kSortCount; ++i) {
      rec[0] = static_cast<unsigned char>(i);
      a.Add(rec.data());
    }
    benchmark::DoNotOptimize(a.Memory());
  }
}
template <int N>
void BM_VectorAppend(benchmark::State& state) {
  // The same record size and contents as in the two array benchmarks, so N alone picks which
  // results belong together.
  std::array<unsigned char, N> rec{};
  for (auto _ : state) {
    // No reserve call: the vector pays for its own regrowth, as a container filled without a known
    // size would.
    std::vector<std::array<unsigned char, N>> v;
    for (int i = 0; i < kSortCount; ++i) {
      rec[0] = static_cast<unsigned char>(i);
      v.push_back(rec);
    }
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_HugeAppend68(benchmark::State& state) {
  std::array<unsigned char, 68> rec{};
  for (auto _ : state) {
    // A million records of 68 bytes come to 68,000,000 bytes of data per iteration.
    Kvdynhug::TkvDynHuge a(68);
    for (int i = 0; i < 1000000; ++i) {
      rec[0] = static_cast<unsigned char>(i);
      a.Add(rec.data());
    }
    benchmark::DoNotOptimize(a.Memory());
  }
}
void BM_VectorAppend68x1M(benchmark::State& state) {
  std::array<unsigned char, 68> rec{};
  for (auto _ : state) {
    std::vector<std::array<unsigned char, 68>> v;
    for (int i = 0; i < 1000000; ++i) {
      rec[0] = static_cast<unsigned char>(i);
      v.push_back(rec);
    }
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(BM_SortInt_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortInt_StableSort)->Unit(benchmark::kMicrosecond);
// One iteration is enough for a run of about a billion comparisons. Fixing the count also adds
// "/iterations:1" to the reported name, which the ratio table in main has to repeat.
BENCHMARK(BM_SortInt_Passes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortDoubleNaN_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortDoubleNaN_StableSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortString_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortString_StableSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortString_Passes)->Unit(benchmark::kMillisecond)->Iterations(1);
// The template argument is the record size in bytes and becomes part of the name, as in
// "BM_CompactAppend<1>".
BENCHMARK(BM_CompactAppend<1>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtendedAppend<1>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorAppend<1>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactAppend<25>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtendedAppend<25>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorAppend<25>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactAppend<72>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtendedAppend<72>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorAppend<72>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeAppend68)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAppend68x1M)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // An entry holds a label, the benchmark measured and its peer. The last two are the reported
  // names, including template arguments and iteration suffixes, so they must change together with
  // the registrations above.
  return kvbench::RunWithRatios(argc, argv, {
      {"sort_int32_vs_passes", "BM_SortInt_Ours", "BM_SortInt_Passes/iterations:1"},
      {"sort_int32_vs_stable_sort", "BM_SortInt_Ours", "BM_SortInt_StableSort"},
      {"sort_double_nan_vs_stable_sort", "BM_SortDoubleNaN_Ours", "BM_SortDoubleNaN_StableSort"},
      {"sort_string255_vs_passes", "BM_SortString_Ours", "BM_SortString_Passes/iterations:1"},
      {"sort_string255_vs_stable_sort", "BM_SortString_Ours", "BM_SortString_StableSort"},
      {"compact_append_1_vs_vector", "BM_CompactAppend<1>", "BM_VectorAppend<1>"},
      {"compact_append_25_vs_vector", "BM_CompactAppend<25>", "BM_VectorAppend<25>"},
      {"compact_append_72_vs_vector", "BM_CompactAppend<72>", "BM_VectorAppend<72>"},
      {"extended_append_1_vs_vector", "BM_ExtendedAppend<1>", "BM_VectorAppend<1>"},
      {"extended_append_25_vs_vector", "BM_ExtendedAppend<25>", "BM_VectorAppend<25>"},
      {"extended_append_72_vs_vector", "BM_ExtendedAppend<72>", "BM_VectorAppend<72>"},
      {"huge_append_68x1M_vs_vector", "BM_HugeAppend68", "BM_VectorAppend68x1M"},
  });
}
