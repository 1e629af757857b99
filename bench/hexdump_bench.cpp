// Formatting speed of the dump lines, printed into a sink that drops them.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <random>
#include <vector>

#include "dump/hexdump.h"
#include "kit/output.h"
#include "kit/work.h"

namespace {

// Times the dump line formatters over 16 MiB of random bytes per iteration. The small benchmarks
// pass run() a function that sets at most one switch in the shared work record, while the two
// large-view ones call hex_lines at 64-bit offsets. Both paths build a static Setup first, because
// the formatters need the work record and the sink in place.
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

// The fixed seed gives the same bytes on every call, so timings of different switches compare like
// with like.
std::vector<uint8_t> random_bytes(size_t n) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(42);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

void run(benchmark::State& state, void (*configure)(WorkRec&), bool words) {
  static Setup setup;
  // Setup is constructed only on the first call, but gpWork is shared, so the defaults are set
  // again before configure changes its switch.
  set_work_defaults();
  configure(*gpWork);
  auto data = random_bytes(16 << 20);
  ByteView v(data.data(), data.size());
  for (auto _ : state) {
    if (words)
      dword_lines(v, 0, data.size());
    else
      hex_lines(v, 0, data.size());
    // Flushing inside the loop keeps output still buffered from one iteration out of the next.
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

// The same lines on both sides of 4 GiB, where the offset column gains the
// high part: 16 MiB of random bytes just below or just past 4 GiB in a view of
// 4 GiB + 16 MiB that costs only the pages it touches.
void lines_of_large_view(benchmark::State& state, bool past) {
  static Setup setup;
  set_work_defaults();
  const uint64_t size = (uint64_t{1} << 32) + (16 << 20);
  // Below the boundary this gives 0xFF000000, so the range ends exactly at 0x100000000; past it,
  // the range starts there. The uint64_t operand matters, since shifting a 32-bit int by 32 is
  // undefined.
  const uint64_t from = past ? uint64_t{1} << 32 : (uint64_t{1} << 32) - (16 << 20);
  void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) {
    state.SkipWithError("no room for a view of 4 GiB");
    return;
  }
  auto data = random_bytes(16 << 20);
  std::memcpy(static_cast<uint8_t*>(map) + from, data.data(), data.size());
  ByteView v(static_cast<const uint8_t*>(map), size);
  for (auto _ : state) {
    hex_lines(v, from, from + data.size());
    out_flush();
  }
  // Throughput counts input bytes, not the longer text made from them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  ::munmap(map, size);
}

void BM_LinesBelow4GiB(benchmark::State& s) { lines_of_large_view(s, false); }
void BM_LinesPast4GiB(benchmark::State& s) { lines_of_large_view(s, true); }

BENCHMARK(BM_DefaultLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBelow4GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesPast4GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberOffsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParityLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordLines)->Unit(benchmark::kMillisecond);

}  // namespace
