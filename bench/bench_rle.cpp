// Run-length encoding and decoding of 1 MiB of mixed data through memory streams, against a
// memcpy of the same bytes.
#include <cstring>
#include <random>
#include <string>

#include "bench/ratio_report.h"
#include "streams/kvStream.h"

namespace {

constexpr int kBytes = 1 << 20;

// Runs of every length, plain text-like bytes, and bytes of the count range.
std::string mixedData() {
  // The fixed seed makes every call return the same bytes, so all three benchmarks work on
  // identical input.
  std::mt19937 rng(3);
  std::string s(kBytes, '\0');
  for (size_t i = 0; i < s.size();) {
    const unsigned kind = rng() % 3;
    // Only kind 0 repeats its byte, 1 to 100 times; kinds 1 and 2 add a single byte per pass.
    const size_t run = kind == 0 ? 1 + rng() % 100 : 1;
    const char c = static_cast<char>(kind == 1 ? 0xC0 + rng() % 64 : 32 + rng() % 96);
    // The check on i cuts the last run at the end of the string.
    for (size_t k = 0; k < run && i < s.size(); ++k) s[i++] = c;
  }
  return s;
}

void BM_RLEEncode(benchmark::State& state) {
  const std::string data = mixedData();
  kvStream::TkvRLEStream src;
  src.WriteBuffer(data.data(), kBytes);
  vcl::TMemoryStream dst;
  for (auto _ : state) src.SavetoRLEStream(dst);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_RLEDecode(benchmark::State& state) {
  const std::string data = mixedData();
  kvStream::TkvRLEStream src;
  src.WriteBuffer(data.data(), kBytes);
  vcl::TMemoryStream code;
  // Encoding happens once, before the loop, so only decoding is timed.
  src.SavetoRLEStream(code);
  kvStream::TkvRLEStream dst;
  for (auto _ : state) dst.LoadFromRLEStream(code);
  // Counts decoded bytes, not the encoded size, which keeps the rate comparable with the memcpy
  // one.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_Memcpy(benchmark::State& state) {
  const std::string data = mixedData();
  std::string out(kBytes, '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), kBytes);
    // Nothing reads out, so without these two calls the compiler could drop the copy.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

}  // namespace

BENCHMARK(BM_RLEEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RLEDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Names must match the registered functions, since a pair with an unmeasured name prints no
  // ratio; 500 us against 50 us prints 10.0000.
  return kvbench::RunWithRatios(argc, argv, {
      {"rle_encode_1MiB_vs_memcpy", "BM_RLEEncode", "BM_Memcpy"},
      {"rle_decode_1MiB_vs_memcpy", "BM_RLEDecode", "BM_Memcpy"},
  });
}
