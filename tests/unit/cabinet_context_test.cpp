// The listing's hold on the library's contexts and its state for the run:
// whatever path a listing or the trace of its set takes, every context made
// is destroyed once and only once, and each step's failure prints its own
// line; the reset forgets the cabinet listed and keeps the library.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame_run.h"
#include "platform/fdi.h"
#include "viewers/cabinet/cab_library.h"
#include "viewers/cabinet/cab_list.h"
#include "viewers/cabinet/cab_run.h"

namespace {

using testing_support::printed;

const std::string kDir = ZINTH_FIXTURES "/cabinet/";

// The library's own contexts, counted on their way in and out; a create or a
// destroy from a given call on can be made to fail.
struct Counted {
  std::set<HFDI> live;
  int creates = 0, made = 0, destroys = 0, strays = 0;
  int refuse_create_from = -1;  // this create call (from 0) and the later ones fail
  int fail_destroy_from = -1;   // this destroy call (from 0) and the later ones answer 0
} g_count;

HFDI counted_create(PFNALLOC alloc, PFNFREE release, PFNOPEN open, PFNREAD read, PFNWRITE write, PFNCLOSE close,
                    PFNSEEK seek, int cpu, ERF* erf) {
  const int call = g_count.creates++;
  if (g_count.refuse_create_from >= 0 && call >= g_count.refuse_create_from) {
    *erf = ERF{FDIERROR_ALLOC_FAIL, 0, 1};
    return nullptr;
  }
  HFDI h = FDICreate(alloc, release, open, read, write, close, seek, cpu, erf);
  if (h != nullptr) {
    g_count.live.insert(h);
    ++g_count.made;
  }
  return h;
}

int counted_destroy(HFDI h) {
  const int call = g_count.destroys++;
  // A context destroyed twice, or one never made, is not passed on.
  if (g_count.live.erase(h) == 0) {
    ++g_count.strays;
    return 0;
  }
  const int ok = FDIDestroy(h);
  return g_count.fail_destroy_from >= 0 && call >= g_count.fail_destroy_from ? 0 : ok;
}

// Lists a fixture at a verbosity through the counted library.
std::string list_counted(const std::string& name, int verbosity) {
  return printed([&] {
    cab_select();
    gpWork->verbosity = verbosity;
    CabRun& run = *cab_run();
    const CabLibrary real = run.library;
    run.library = CabLibrary{FDICopy, FDIIsCabinet, counted_destroy, counted_create};
    cab_list((kDir + name).c_str());
    run.library = real;
  });
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CabinetContext, EveryContextIsDestroyedOnceWhateverThePath) {
  const std::string failed = "DIRCAB failed\r\n";
  const struct {
    const char* name;
    int verbosity;
    int refuse_create_from, fail_destroy_from;
    int made;  // contexts the library made
    std::string tail;
  } cases[] = {
      {"docs.cab", 1, -1, -1, 1, "List 5:             1,535  (113.29%% Compression.)\r\n"},
      {"nothere.cab", 1, -1, -1, 1, "ERROR: Unable to open [" + kDir + "nothere.cab]!\r\n" + failed},
      {"not_a_cabinet.bin", 1, -1, -1, 1,
       "FDIIsCabinet() failed: [" + kDir + "not_a_cabinet.bin] is NOT a cabinet!\r\n" + failed},
      {"corrupt.cab", 1, -1, -1, 1, "FDICopy() failed: code 4 [Corrupt cabinet]\r\n" + failed},
      {"docs.cab", 1, 0, -1, 0, "FDICreate() failed: code 5 [Memory allocation failed]\r\n" + failed},
      {"docs.cab", 1, -1, 0, 1, "FDIDestroy() failed: code 0 [No error]\r\n" + failed},
      // The trace: a context for each cabinet of the set reached.
      {"disk2.cab", 5, -1, -1, 3, "Appears [disk3.cab] is last CAB in series ...\r\n"},
      {"lost1.cab", 5, -1, -1, 2, "ERROR: Unable to open [" + kDir + "lost2.cab]!\r\n"},
      {"to_notcab.cab", 5, -1, -1, 2, "FDIIsCabinet() failed: [" + kDir + "not_a_cabinet.bin] is NOT a cabinet!\r\n"},
      {"to_corrupt.cab", 5, -1, -1, 2, "FDICopy() failed: code 4 [Corrupt cabinet]\r\n"},
      {"ring_b.cab", 5, -1, -1, 3, "WARNING: CAB chain returns to [ring_b.cab]; trace stopped.\r\n"},
      // A trace whose context cannot be made, or whose destroy fails, stops
      // without a line of its own.
      {"disk2.cab", 5, 1, -1, 1, "Moment ... attempting to trace CAB CHAIN ...\r\n"},
      {"disk2.cab", 5, -1, 1, 2, "Moment ... attempting to trace CAB CHAIN ...\r\n"},
  };
  for (const auto& c : cases) {
    g_count = Counted{};
    g_count.refuse_create_from = c.refuse_create_from;
    g_count.fail_destroy_from = c.fail_destroy_from;
    const std::string out = list_counted(c.name, c.verbosity);
    const std::string where = std::string(c.name) + " -v" + std::to_string(c.verbosity);
    EXPECT_TRUE(ends_with(out, c.tail)) << where << "\n" << out;
    EXPECT_EQ(g_count.made, c.made) << where;
    EXPECT_TRUE(g_count.live.empty()) << where << ": " << g_count.live.size() << " context(s) left";
    EXPECT_EQ(g_count.strays, 0) << where << ": a context destroyed twice";
    EXPECT_EQ(g_count.destroys, c.made) << where;
  }
}

TEST(CabinetContext, EachListingStartsAfreshAndTheResetKeepsTheLibrary) {
  const std::string out = printed([] {
    cab_select();
    gpWork->verbosity = 1;
    CabListing list;
    cab_list_into((kDir + "disk3.cab").c_str(), list);
    ASSERT_EQ(list.giCabPartials, 1);
    ASSERT_STREQ(list.gcCabPrevName, "disk2.cab");
    // A listing into the same record forgets the cabinet before.
    cab_list_into((kDir + "not_a_cabinet.bin").c_str(), list);
    EXPECT_EQ(list.giCabFiles + list.giCabPartials + list.giCabNextCabs + list.giCabInfos, 0);
    EXPECT_EQ(list.gdwCabTotal, 0u);
    EXPECT_EQ(list.gdwCabSize, 0u);
    EXPECT_EQ(list.gbCabHasPrev + list.gbCabHasNext, 0);
    for (const char* text : {list.gcCabPrevName, list.gcCabPrevDisk, list.gcCabNextName, list.gcCabNextDisk,
                             list.gcCabTracePath, list.gcCabTracePrev, list.gcCabTraceNext})
      EXPECT_STREQ(text, "");
    // The reset closes a file left open and keeps the library.
    const intptr_t hf = cab_open_read((kDir + "docs.cab").c_str());
    ASSERT_NE(hf, -1);
    cab_reset();
    EXPECT_EQ(cab_open_size(hf), 0u);
    EXPECT_EQ(cab_close(hf), 0);
    EXPECT_NE(cab_library(), nullptr);
    cab_list((kDir + "docs.cab").c_str());
  });
  EXPECT_TRUE(ends_with(out, "List 5:             1,535  (113.29%% Compression.)\r\n")) << out;
}

}  // namespace
