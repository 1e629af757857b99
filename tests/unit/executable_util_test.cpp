// The shared pieces of the image dump: section lookup against a plain scan,
// the time-stamp text, the import queue, the verbosity-9 rule, a truncation
// sweep over the real fixtures and the cost of the walks on a large image.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "frame_run.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_run.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/import_queue.h"

namespace {

void put16(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Sec {
  uint32_t va, size, raw;
};

// An image with the given sections: DOS header, "PE\0\0", file header, a PE32
// optional header of 224 bytes, the section table, then `tail` bytes.
std::vector<uint8_t> make_image(const std::vector<Sec>& secs, size_t tail) {
  size_t table = 0x40 + 4 + 20 + 224;
  std::vector<uint8_t> b(table + 40 * secs.size() + tail, 0);
  put16(b, 0, 0x5A4D);
  put32(b, 0x3C, 0x40);
  put32(b, 0x40, 0x4550);
  put16(b, 0x44, 0x014C);
  put16(b, 0x46, static_cast<uint32_t>(secs.size()));
  put16(b, 0x54, 224);
  put16(b, 0x58, 0x10B);
  put32(b, 0x58 + 92, 16);
  for (size_t i = 0; i < secs.size(); ++i) {
    size_t s = table + 40 * i;
    std::memcpy(&b[s], ".s", 2);
    put32(b, s + 8, secs[i].size);
    put32(b, s + 12, secs[i].va);
    put32(b, s + 16, secs[i].size);
    put32(b, s + 20, secs[i].raw);
  }
  return b;
}

// The image dump inside the fuzz frame: a fresh work record and the image
// options at their defaults for every dump; `setup` runs first, inside the
// run. The output of every dump is collected in `out`.
struct DumpRun {
  std::string out;
  // The image dump over a heap copy of exactly the file's size.
  int dump(const std::vector<uint8_t>& bytes, const std::function<void()>& setup = {}) {
    std::vector<uint8_t> copy(bytes);
    int r = -1;
    out += testing_support::printed([&] {
      if (setup) setup();
      FileView& fv = gpWork->fv;
      fv = FileView{};
      fv.pszName = "test.image";
      fv.hFile = kNoHandle;
      fv.dwSize = fv.dwLength = fv.dwSizeLow = static_cast<uint32_t>(copy.size());
      fv.pData = fv.pView = copy.empty() ? nullptr : copy.data();
      r = image_dump(&fv);
    });
    return r;
  }
};

TEST(ImageSections, LookupFindsTheFirstSectionInTableOrder) {
  // Overlapping, nested, empty, wrapping and duplicate sections.
  std::vector<Sec> secs = {{0x3000, 0x1000, 0x400}, {0x1000, 0x4000, 0x800}, {0x2000, 0x100, 0xC00},
                           {0x5000, 0, 0x1000},     {0xFFFFF000, 0x2000, 0}, {0x1000, 0x4000, 0x900},
                           {0x8000, 0x10, 0x10},    {0x7FF0, 0x20, 0x20}};
  std::vector<uint8_t> img = make_image(secs, 0);
  PeHeaders h;
  decode_pe_headers(ByteView(img.data(), img.size()), 0x40, h);
  std::mt19937 rng(5);
  std::vector<uint32_t> probes = {0,      0xFFF,  0x1000, 0x1FFF, 0x2000, 0x2100, 0x3000,     0x3FFF,
                                  0x4FFF, 0x5000, 0x7FEF, 0x7FF0, 0x800F, 0x8010, 0xFFFFF000, 0xFFFFFFFF};
  for (int i = 0; i < 2000; ++i) probes.push_back(rng() % 0x9000);
  for (uint32_t rva : probes) {
    int want = -1;
    for (size_t i = 0; i < secs.size() && want < 0; ++i)
      if (secs[i].va <= rva && uint64_t{rva} < uint64_t{secs[i].va} + secs[i].size) want = static_cast<int>(i);
    IMAGE_SECTION_HEADER got = image_section_of_rva(rva, h);
    if (want < 0) {
      EXPECT_FALSE(got.inside) << std::hex << rva;
      EXPECT_EQ(image_rva_to_ptr(rva, h), kNoOffset);
      continue;
    }
    ASSERT_TRUE(got.inside) << std::hex << rva;
    EXPECT_EQ(got.PointerToRawData, secs[want].raw) << std::hex << rva;
    EXPECT_EQ(image_rva_to_ptr(rva, h), uint64_t{rva} - secs[want].va + secs[want].raw);
  }
  EXPECT_EQ(image_find_section(".s", h).PointerToRawData, 0x400u);
  EXPECT_FALSE(image_find_section(".t", h).inside);
}

TEST(ImageStamps, CtimeFormAndOutOfRange) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  fuzz::run_with([] {  // the texts live in the work record's scratch ring
    EXPECT_STREQ(stamp_text(0), "Thu Jan  1 00:00:00 1970\n");
    EXPECT_STREQ(stamp_text(0x7FFFFFFF), "Tue Jan 19 03:14:07 2038\n");
    EXPECT_STREQ(stamp_text(0x80000000u), "Out of range\r\n");
    EXPECT_STREQ(stamp_text(0xFFFFFFFFu), "Out of range\r\n");
  });
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(ImportQueue, KeepsEachNameOnceWhateverItsCase) {
  ImportQueue queue;
  queue.add("KERNEL32.dll", 12);
  queue.add("kernel32.DLL", 12);
  queue.add("user32.dll", 10);
  std::string longname(400, 'x');
  queue.add(longname.c_str(), longname.size());
  ASSERT_EQ(queue.names().size(), 3u);
  EXPECT_STREQ(queue.names().front().name, "KERNEL32.dll");
  EXPECT_EQ(std::strlen(queue.names().back().name), kTrailNameSize - 1);
  TrailList pass;
  trail_list_append(pass, "USER32.DLL", 10);
  EXPECT_TRUE(queue.take(pass));
  EXPECT_TRUE(queue.names().empty());
  EXPECT_EQ(pass.size(), 3u);  // user32.dll was there already
  EXPECT_FALSE(queue.take(pass));
  for (int i = 0; i < 5000; ++i) {
    std::string n = "dll" + std::to_string(i);
    queue.add(n.c_str(), n.size());
  }
  EXPECT_EQ(queue.names().size(), kImportQueueLimit);
  queue.clear();
  EXPECT_TRUE(queue.names().empty());
  queue.add("DLL7", 4);  // queued before the clear: its folded name went with the list
  EXPECT_EQ(queue.names().size(), 1u);
}

std::vector<uint8_t> read_fixture(const char* name) {
  std::ifstream in(std::string(ZINTH_FIXTURES "/executable/") + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageDump, VerbosityNineTurnsOnTheDetailFlags) {
  std::vector<uint8_t> img = read_fixture("hello32.exe");
  ASSERT_FALSE(img.empty());
  DumpRun run;
  EXPECT_EQ(run.dump(img, [] { gpWork->verbosity = 9; }), 1);
  EXPECT_EQ(run.out.rfind("Current Korvex Options: BCDF-GHILMOPRST\r\n", 0), 0u) << run.out.substr(0, 80);
  EXPECT_NE(run.out.find("(Bound to: 000030E0)"), std::string::npos);  // I
  EXPECT_NE(run.out.find("base relocations:"), std::string::npos);     // B
  EXPECT_EQ(image_options().gbShowSymbols, 1);                         // kept for later files
}

TEST(ImageDump, FollowQueuesTheGoodDllNamesOnly) {
  std::vector<uint8_t> img = read_fixture("imports_bad_rva.exe");
  ASSERT_FALSE(img.empty());
  DumpRun run;
  run.dump(img, [] { image_options().gbFollowImports = 1; });
  // The trail looks up every queued name once, in queue order, and names
  // them all in its closing report.
  std::vector<std::string> names;
  for (size_t at = run.out.find("Processing "); at != std::string::npos; at = run.out.find("Processing ", at + 1))
    names.push_back(run.out.substr(at + 11, run.out.find("...", at) - at - 11));
  EXPECT_EQ(names, (std::vector<std::string>{"ordinals.dll", "KERNEL32.dll", "msvcrt.dll"}));
  EXPECT_NE(run.out.find("Done ordinals.dll KERNEL32.dll msvcrt.dll \r\n"), std::string::npos);
  EXPECT_TRUE(image_run().trail.queue.names().empty());
}

// Header fields that the real fixtures do not show, each with the lines it
// must print.
TEST(ImageDump, HeaderFieldsPrintTheirNames) {
  struct Case {
    size_t off;
    uint32_t value;
    int width;
    std::vector<std::string> want;
  } cases[] = {
      {0x44, 0x0160, 2, {"  Machine:                      0160 (R3000 big endian)\r\n"}},
      {0x44, 0x8664, 2, {"  Machine:                      8664 (unknown)\r\n"}},
      {0x56,
       0x2102,
       2,
       {"  Characteristics:              2102\r\n    EXECUTABLE_IMAGE\r\n    32BIT_MACHINE\r\n    DLL\r\n"}},
      {0x58 + 70,
       0x2000,
       2,
       {"  DLL flags                     2000\r\n                                WDM_DRIVER\r\n  stack"}},
      {0x58 + 70, 0x0400, 2, {"  DLL flags                     0400\r\n\r\n  stack"}},
      {0x58 + 68, 7, 2, {"  Subsystem                     0007 (Posix character)\r\n"}},
      {0x58 + 68, 4, 2, {"  Subsystem                     0004 (unknown)\r\n"}},
      {0x58 + 92, 17, 4, {"  IAT          rva:", "  DELAY_IMPORT rva:", "  unused       rva:"}},
      {0x48, 0xFFFFFFFF, 4, {"  TimeDateStamp:                FFFFFFFF -> Out of range\r\n"}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> img = make_image({{0x1000, 0x100, 0x300}}, 0x200);
    (c.width == 2 ? put16 : put32)(img, c.off, c.value);
    DumpRun run;
    EXPECT_EQ(run.dump(img), 1);
    for (const std::string& w : c.want) EXPECT_NE(run.out.find(w), std::string::npos) << w << "\n" << run.out;
  }
}

// A section name of all 8 characters, and characteristics 0x60000020.
TEST(ImageDump, SectionLineOfAFullName) {
  std::vector<uint8_t> img = make_image({{0x1000, 0x100, 0x300}}, 0x200);
  size_t s = 0x40 + 4 + 20 + 224;
  std::memcpy(&img[s], ".textbss", 8);
  put32(img, s + 36, 0x60000020);
  DumpRun run;
  run.dump(img);
  EXPECT_NE(run.out.find("  01 .textbss  VirtSize: 00000100  VirtAddr:  00001000\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\r\n      CODE  EXECUTE  READ  ALIGN_DEFAULT(16)\r\n\r\n"), std::string::npos);
}

// Every prefix of every real fixture, with every option on: the walks end at
// the end of the file (the sanitizer build catches any read past it).
TEST(ImageDump, TruncationSweepEndsEveryWalkAtTheEnd) {
  for (const char* name : {"hello32.exe", "hello64.exe", "tiny32.dll", "tiny64.dll", "obj32.o", "bound32.exe",
                           "rawptr1.exe", "debug_section_bytes.exe"}) {
    std::vector<uint8_t> img = read_fixture(name);
    ASSERT_FALSE(img.empty()) << name;
    for (size_t cut = 1; cut <= img.size(); cut += (cut < 0x400 ? 3 : 17)) {
      DumpRun run;
      std::vector<uint8_t> part(img.begin(), img.begin() + static_cast<long>(cut));
      EXPECT_EQ(run.dump(part, [] { kImageOptionTable[0].setter(1); }), cut >= 2 ? 1 : 0) << name << " cut at " << cut;
    }
  }
}

size_t fixture_nt(const std::vector<uint8_t>& img) {
  return static_cast<size_t>(img[0x3C] | img[0x3D] << 8 | img[0x3E] << 16 | uint32_t{img[0x3F]} << 24);
}

// rawptr1.exe keeps every table in its one section, whose PointerToRawData
// is 1: with FileAlignment 512 or more the loader reads the section from
// the pointer rounded down to 512, below that from the pointer as stored.
// Every table read through the section moves with it; the section table
// keeps showing the stored pointer.
TEST(ImageDump, SectionDataIsReadWhereTheLoaderReadsIt) {
  struct Case {
    uint32_t file_alignment, pointer, reads_from;
  } cases[] = {
      {0x200, 1, 0}, {0x1000, 1, 0}, {0x200, 0x1FF, 0}, {0x100, 1, 1}, {0x1FF, 1, 1}, {0x200, 0x200, 0x200},
  };
  const char* tables[] = {
      "  KERNEL32.DLL\r\n",                                      // imports
      "  USER32.DLL\r\n",                                        //
      "  000012A0     1  Entry\r\n",                             // exports
      "  000012A4 HIGHLOW\r\n",                                  // base relocations
      "1    : raw data from offset 0\r\n",                       // resources
      "  CODEVIEW        00000024 0000132C 0000032C 00000000 ",  // debug directory
  };
  std::vector<uint8_t> img = read_fixture("rawptr1.exe");
  ASSERT_EQ(img.size(), 0x400u);
  size_t nt = fixture_nt(img), section = nt + 4 + 20 + 224;
  for (const Case& c : cases) {
    put32(img, nt + 4 + 20 + 36, c.file_alignment);
    put32(img, section + 20, c.pointer);
    DumpRun run;
    run.dump(img, [] { kImageOptionTable[0].setter(1); });
    char stored[64], dumped[64];
    std::snprintf(stored, sizeof stored, "    raw data offs:   %08X  raw data size: 00000400\r\n", c.pointer);
    std::snprintf(dumped, sizeof dumped, "section 01 (.flat)  size: 00000400  file offs: %08X\r\n", c.reads_from);
    SCOPED_TRACE(testing::Message() << std::hex << "alignment " << c.file_alignment << " pointer " << c.pointer);
    EXPECT_NE(run.out.find(stored), std::string::npos);
    EXPECT_NE(run.out.find(dumped), std::string::npos);
    for (const char* t : tables) EXPECT_EQ(run.out.find(t) != std::string::npos, c.reads_from == 0) << t;
  }
}

// The directory of a ".debug" section (debug_section_bytes.exe: one CodeView
// entry, Size 28): a Size that is a whole number of 28-byte entries counts
// bytes, any other counts entries. The section is placed as the loader
// places it.
TEST(ImageDump, DebugSectionSizeInBytesOrEntries) {
  struct Case {
    uint32_t size, pointer;
    int rows;
  } cases[] = {
      {28, 0x800, 1}, {56, 0x800, 2}, {1, 0x800, 1}, {2, 0x800, 2}, {29, 0x800, 29}, {0, 0x800, -1}, {28, 0x801, 1},
  };
  std::vector<uint8_t> img = read_fixture("debug_section_bytes.exe");
  ASSERT_FALSE(img.empty());
  size_t nt = fixture_nt(img), size_at = nt + 4 + 20 + 96 + 8 * 6 + 4;
  size_t debug = std::string(img.begin(), img.end()).find(std::string(".debug\0\0", 8));
  ASSERT_NE(debug, std::string::npos);
  const std::string rule = "  --------------- -------- -------- -------- -------- -------- --------\r\n";
  for (const Case& c : cases) {
    put32(img, size_at, c.size);
    put32(img, debug + 20, c.pointer);
    DumpRun run;
    run.dump(img);
    SCOPED_TRACE(testing::Message() << "Size " << c.size << " pointer " << std::hex << c.pointer);
    size_t at = run.out.find(rule);
    if (c.rows < 0) {
      EXPECT_EQ(at, std::string::npos);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    std::string table = run.out.substr(at + rule.size(), run.out.find("\r\n\r\n", at) + 2 - at - rule.size());
    int rows = 0;
    for (size_t p = 0; (p = table.find("\r\n", p)) != std::string::npos; p += 2) ++rows;
    EXPECT_EQ(rows, c.rows) << table;
    EXPECT_EQ(table.rfind("  CODEVIEW        00000019 0000301C 0000081C ", 0), 0u) << table;
    EXPECT_EQ(table.find("WARNING"), std::string::npos) << table;
  }
}

// A 64 MiB image with 65535 sections and an import table naming a million
// entries: the walk costs what it prints, not a scan of the sections per name.
TEST(ImageDump, LargeImageWithEveryOptionIsBoundedByItsOutput) {
  constexpr uint32_t kSections = 0xFFFF, kEntries = 1000000;
  std::vector<Sec> secs;
  for (uint32_t i = 0; i + 1 < kSections; ++i) secs.push_back({0x100000 + 0x1000 * i, 0x10, 0});
  size_t head = 0x40 + 4 + 20 + 224 + 40ull * kSections;
  uint32_t data = static_cast<uint32_t>((head + 0xFFF) & ~size_t{0xFFF});
  size_t size = 64u << 20;
  secs.push_back({0x40000000u, static_cast<uint32_t>(size - data), data});  // the last section holds the tables
  std::vector<uint8_t> img = make_image(secs, size - head);
  auto rva = [&](size_t off) { return static_cast<uint32_t>(0x40000000u + off - data); };
  size_t desc = data, ilt = data + 64, name = ilt + 4ull * (kEntries + 1);
  put32(img, 0x58 + 96 + 8, rva(desc));  // data directory entry 1
  put32(img, desc + 0, rva(ilt));
  put32(img, desc + 12, rva(name));
  put32(img, desc + 16, rva(ilt));
  std::memcpy(&img[name], "\0\0many.dll", 10);
  put32(img, desc + 12, rva(name + 2));
  for (uint32_t k = 0; k < kEntries; ++k) put32(img, ilt + 4ull * k, rva(name));
  DumpRun run;
  auto start = std::chrono::steady_clock::now();
  run.dump(img, [] { kImageOptionTable[0].setter(1); });
  double secs_taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(run.out.find("many.dll (Bound to: "), std::string::npos)
      << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
  EXPECT_LT(secs_taken, 20.0);  // a scan of the sections per name would take hours
}

}  // namespace
