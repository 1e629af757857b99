// Formatting speed of the dump lines, printed into a sink that drops them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dump/hexdump.h"
#include "kit/output.h"
#include "kit/work.h"

namespace {

void drop(void*, const char*, size_t) {}

struct Setup {
  Setup() {
    alloc_work();
    set_work_defaults();
    gpWork->ghStdOut = 1;
    static const OutSink sink{drop, nullptr};
    out_set_sink(&sink);
  }
};

std::vector<uint8_t> random_bytes(size_t n) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(42);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

void run(benchmark::State& state, void (*configure)(WorkRec&), bool words) {
  static Setup setup;
  set_work_defaults();
  configure(*gpWork);
  auto data = random_bytes(16 << 20);
  ByteView v(data.data(), data.size());
  for (auto _ : state) {
    if (words)
      dword_lines(v, 0, static_cast<uint32_t>(data.size()));
    else
      hex_lines(v, 0, static_cast<uint32_t>(data.size()));
    out_flush();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void BM_DefaultLines(benchmark::State& s) {
  run(
      s, [](WorkRec&) {}, false);
}
void BM_NumberOffsets(benchmark::State& s) {
  run(
      s, [](WorkRec& w) { w.gbOffsetNumber = 1; }, false);
}
void BM_ParityLines(benchmark::State& s) {
  run(
      s, [](WorkRec& w) { w.gbRemoveParity = 1; }, false);
}
void BM_WordLines(benchmark::State& s) {
  run(
      s, [](WorkRec&) {}, true);
}

BENCHMARK(BM_DefaultLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberOffsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParityLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordLines)->Unit(benchmark::kMillisecond);

}  // namespace
