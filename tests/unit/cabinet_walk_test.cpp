// The record walk that the JSON form reads against the listing's own
// library: on every cabinet fixture and every damaged copy the sweep makes of
// it, both find the same cabinets sound, fail the others with the same code,
// and give the same files in the same order. The library reads the bytes
// through file services over memory here, as it would through the listing's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fdi.h"
#include "run_zinth.h"
#include "sweep_mutants.h"
#include "viewers/cabinet/cab_walk.h"

namespace {

// The one file the services serve, whatever name is opened.
struct Memory {
  const std::vector<uint8_t>* bytes = nullptr;
  uint64_t pos = 0;
} g_mem;

void* mem_alloc(unsigned long cb) { return std::calloc(1, cb); }
void mem_free(void* p) { std::free(p); }
intptr_t mem_open(const char*, int, int) {
  g_mem.pos = 0;
  return 1;
}
unsigned mem_read(intptr_t, void* buf, unsigned cb) {
  const uint64_t size = g_mem.bytes->size();
  if (g_mem.pos >= size) return 0;
  const uint64_t n = cb < size - g_mem.pos ? cb : size - g_mem.pos;
  std::memcpy(buf, g_mem.bytes->data() + g_mem.pos, n);
  g_mem.pos += n;
  return static_cast<unsigned>(n);
}
unsigned mem_write(intptr_t, const void*, unsigned) { return 0; }
int mem_close(intptr_t) { return 1; }
long mem_seek(intptr_t, long dist, int origin) {
  const long from = origin == 1   ? static_cast<long>(g_mem.pos)
                    : origin == 2 ? static_cast<long>(g_mem.bytes->size())
                                  : 0;
  if (from + dist < 0) return -1;
  g_mem.pos = static_cast<uint64_t>(from + dist);
  return static_cast<long>(g_mem.pos);
}

struct Seen {
  std::string name;
  uint32_t size;
  uint16_t folder;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_seen;

intptr_t note(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n) {
  if (type == fdintCOPY_FILE || type == fdintPARTIAL_FILE || type == fdintNEXT_CABINET)
    g_seen.push_back(Seen{n->psz1, static_cast<uint32_t>(n->cb), n->iFolder});
  return 0;
}

// What the library makes of the bytes: the cabinet test, then the copy
// walk's code (FDIERROR_NONE when it succeeds) and its files.
struct Verdict {
  bool cabinet = false;
  int code = FDIERROR_NONE;
  std::vector<Seen> files;
};

Verdict library_verdict(const std::vector<uint8_t>& bytes) {
  g_mem.bytes = &bytes;
  Verdict v;
  ERF erf{};
  HFDI h = FDICreate(mem_alloc, mem_free, mem_open, mem_read, mem_write, mem_close, mem_seek, 1, &erf);
  if (h == nullptr) return v;
  FDICABINETINFO info{};
  v.cabinet = FDIIsCabinet(h, 1, &info) != 0;
  if (v.cabinet) {
    g_seen.clear();
    if (FDICopy(h, "x.cab", "", 0, note, nullptr, nullptr) != 1) v.code = erf.erfOper;
    v.files = g_seen;
  }
  FDIDestroy(h);
  return v;
}

// The library cuts a name at 255 characters.
std::vector<Seen> walked_files(const CabRecords& r) {
  std::vector<Seen> out;
  for (const CFFILE& f : r.files) {
    const ByteView name = f.szName.bytes;
    out.push_back(Seen{std::string(reinterpret_cast<const char*>(name.ptr), name.size < 255 ? name.size : 255),
                       f.cbFile, f.iFolder});
  }
  return out;
}

// False (with the test failed) when the walk and the library disagree.
bool agree(const std::vector<uint8_t>& bytes, const std::string& where) {
  const Verdict lib = library_verdict(bytes);
  CabRecords r;
  cab_walk(ByteView(bytes.data(), bytes.size()), r);
  EXPECT_EQ(r.cabinet, lib.cabinet) << where;
  if (!lib.cabinet || !r.cabinet) return r.cabinet == lib.cabinet;
  EXPECT_EQ(static_cast<int>(r.verdict), lib.code) << where;
  // A damage lies inside the file or where a field points past it.
  if (r.verdict != FDIERROR_NONE) {
    EXPECT_LE(r.damage_at, uint64_t{0xFFFFFFFF}) << where;
  }
  if (lib.code == FDIERROR_NONE) {
    EXPECT_EQ(walked_files(r), lib.files) << where;
  }
  return static_cast<int>(r.verdict) == lib.code;
}

std::vector<std::string> cabinet_fixtures() {
  std::vector<std::string> out;
  for (const char* dir : {ZINTH_FIXTURES "/cabinet", ZINTH_FIXTURES "/cabinet/bad"})
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file() && (e.path().extension() == ".cab" || e.path().extension() == ".bin"))
        out.push_back(e.path().string());
  return out;
}

TEST(CabinetWalk, TheWalkAndTheLibraryAgreeOnEveryFixtureAndItsDamagedCopies) {
  const std::vector<std::string> fixtures = cabinet_fixtures();
  ASSERT_GT(fixtures.size(), 20u);
  std::vector<uint8_t> copy;
  for (const std::string& path : fixtures) {
    const std::string text = testing_support::read_file(path);
    const std::vector<uint8_t> original(text.begin(), text.end());
    if (!agree(original, path)) continue;
    int disagreements = 0;
    for (const sweep::Mutant& m : sweep::mutants_of(original)) {
      sweep::apply(original, m, copy);
      if (!agree(copy, path + ", " + sweep::describe(m)) && ++disagreements == 3) break;
    }
  }
}

TEST(CabinetWalk, EachDamageIsPlacedWhereItLies) {
  const struct {
    const char* name;
    FDIERROR verdict;
    uint64_t at;
    size_t folders, files;  // the records kept before the damage
  } cases[] = {
      {"docs.cab", FDIERROR_NONE, 0, 1, 5},
      {"not_a_cabinet.bin", FDIERROR_NOT_A_CABINET, 0, 0, 0},
      {"bad/version_2.cab", FDIERROR_UNKNOWN_CABINET_VERSION, 24, 0, 0},
      {"bad/short_header.cab", FDIERROR_CORRUPT_CABINET, 0, 0, 0},
      {"bad/reserve_60001.cab", FDIERROR_CORRUPT_CABINET, 36, 0, 0},
      {"bad/folder_data_past_end.cab", FDIERROR_CORRUPT_CABINET, 36, 1, 0},
      {"bad/bad_folder_index.cab", FDIERROR_CORRUPT_CABINET, 79, 1, 1},
      {"bad/files_offset_huge.cab", FDIERROR_CORRUPT_CABINET, 4294967280u, 1, 0},
      {"corrupt.cab", FDIERROR_CORRUPT_CABINET, 96, 1, 1},
  };
  for (const auto& c : cases) {
    const std::string text = testing_support::read_file(std::string(ZINTH_FIXTURES "/cabinet/") + c.name);
    CabRecords r;
    cab_walk(ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()), r);
    EXPECT_EQ(r.verdict, c.verdict) << c.name;
    if (c.verdict != FDIERROR_NONE) {
      EXPECT_EQ(r.damage_at, c.at) << c.name;
    }
    EXPECT_EQ(r.folders.size(), c.folders) << c.name;
    EXPECT_EQ(r.files.size(), c.files) << c.name;
  }
}

}  // namespace
