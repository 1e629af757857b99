// The telephone list: reading a list of n records (folding, tidying, filing
// the family forms) and sorting the entries at the end of the run, with the
// output dropped. Run at 50,000, 100,000 and 200,000 records, the times show
// how the whole grows with n (n log n for the sort).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "kit/output.h"
#include "kit/work.h"
#include "viewers/records/phonelist/phone_list.h"

namespace {

void drop(void*, const char*, size_t) {}

std::string make_list(int n) {
  static const char* given[] = {"John", "Anne", "Mary", "Peter", "Zo\xC3\xAB", "Jean", "Bob", "Kim"};
  static const char* family[] = {"SMITH", "JONES", "O'Brien", "SMITH-JONES", "MARTIN", "M\xC3\xBCller", "LEE"};
  std::mt19937 rng(7);
  std::string list;
  list.reserve(static_cast<size_t>(n) * 64);
  char rec[160];
  for (int i = 0; i < n; ++i) {
    std::snprintf(rec, sizeof rec, "%s %s%u, Home: 0%04u %06u\r\n;------------------\r\n", given[rng() % 8],
                  family[rng() % 7], static_cast<unsigned>(rng() % 100000), static_cast<unsigned>(rng() % 10000),
                  static_cast<unsigned>(rng() % 1000000));
    list += rec;
  }
  return list;
}

void BM_ReadAndSort(benchmark::State& state) {
  static const bool ready = [] {
    alloc_work();
    set_work_defaults();
    gpWork->ghStdOut = 1;
    static const OutSink sink{drop, nullptr};
    out_set_sink(&sink);
    setenv("LC_ALL", "C", 1);
    return true;
  }();
  (void)ready;
  const std::string list = make_list(static_cast<int>(state.range(0)));
  FileView& fv = gpWork->fv;
  fv.pszName = "bench.txt";
  fv.pData = fv.pView = reinterpret_cast<const uint8_t*>(list.data());
  fv.dwSize = fv.dwLength = fv.dwSizeLow = static_cast<uint32_t>(list.size());
  gpWork->verbosity = 0;
  for (auto _ : state) {
    phone_list_view(&fv);
    phone_list_end();
    out_flush();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_ReadAndSort)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
