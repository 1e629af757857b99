// The cabinet library and the listing's parts in this process: the FDI
// context, the cabinet test and its error codes, the order and the fields of
// the notifications for the cabinets of a set, a callback that stops the walk
// or asks for a file, names cut at 255 characters and at the end of the file,
// the exports and the services; the size column, the dates (local time
// shown in UTC), the summary line; the lines of verbosity 9, whose handles
// change from run to run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/viewers.h"
#include "frame_run.h"
#include "kit/formatters.h"
#include "platform/fdi.h"
#include "platform/platform.h"
#include "run_zinth.h"
#include "time_zone.h"
#include "viewers/cabinet/cab_library.h"
#include "viewers/cabinet/cab_lines.h"
#include "viewers/cabinet/cab_list.h"
#include "viewers/cabinet/cab_run.h"

namespace {

using testing_support::printed;

std::string fixture(const std::string& name) { return std::string(ZINTH_FIXTURES "/cabinet/") + name; }
// Ends with a slash because FDICopy receives the directory and the file name as two arguments.
const std::string kDir = ZINTH_FIXTURES "/cabinet/";

// One notification, kept after the callback has returned. The texts are owned copies, so a test
// can compare them once the walk is over and the context is gone.
struct Notice {
  int type;
  std::string psz1, psz2, psz3;
  long cb;
  intptr_t hf;
  uint16_t folder, attribs, set, cabinet;
};

// What the recording callback saw and how it answers.
struct Recorder {
  std::vector<Notice> seen;
  // 0 skips the file; another value, -1 apart, is taken as the handle of an opened target file.
  intptr_t copy_answer = 0;  // the answer to every copy-file notice
  // Counted from 0 over the notices of one walk; -1 matches none of them.
  int stop_at = -1;          // the notice answered with -1
} g_rec;

// Keeps a null pointer apart from an empty name, and avoids building a std::string from null.
std::string text(const char* p) { return p != nullptr ? p : "(null)"; }

// The notice is stored before the stop is decided, so the one answered with -1 is itself in the
// list: stop_at 2 leaves three entries. Notices other than a copy request are answered with 0.
intptr_t record(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n) {
  g_rec.seen.push_back(
      {type, text(n->psz1), text(n->psz2), text(n->psz3), n->cb, n->hf, n->iFolder, n->attribs, n->setID, n->iCabinet});
  if (static_cast<int>(g_rec.seen.size()) - 1 == g_rec.stop_at) return -1;
  return type == fdintCOPY_FILE ? g_rec.copy_answer : 0;
}

// A context with the listing's services, which serve while the library is
// loaded.
struct Context {
  // The order of these members matters, since they are initialised as declared: the error record
  // and the loaded library must both be there when FDICreate fills h.
  ERF erf{};
  int loaded = cab_load_library();
  HFDI h;
  Context() : h(FDICreate(cab_alloc, cab_release, cab_open, cab_read, cab_write, cab_close, cab_seek, 1, &erf)) {}
  ~Context() {
    // A failed create leaves h null and nothing to destroy. The library stays loaded for the next
    // context.
    if (h != nullptr) FDIDestroy(h);
  }
};

// FDICopy of a fixture with the recording callback: 1 or 0, and the code.
int copy(const std::string& name, int* code, intptr_t copy_answer = 0, int stop_at = -1) {
  // Starts from an empty record, so g_rec.seen describes the latest walk alone. Tests that look at
  // the notices must do so before calling copy again.
  g_rec = Recorder{};
  g_rec.copy_answer = copy_answer;
  g_rec.stop_at = stop_at;
  Context ctx;
  const int ok = FDICopy(ctx.h, name.c_str(), kDir.c_str(), 0, record, nullptr, nullptr);
  *code = ctx.erf.erfOper;
  return ok;
}

// The order of the checks shows in the codes. An empty file and a text file fail at the signature
// and are no cabinet, whereas a file that ends right after a good signature is a corrupt one.
TEST(CabinetLayer, TheCabinetTestGivesTheInformationOrTheCode) {
  const struct {
    const char* name;
    int ok, code;
  } cases[] = {
      {"docs.cab", 1, FDIERROR_NONE},
      {"not_a_cabinet.bin", 0, FDIERROR_NOT_A_CABINET},
      {"bad/empty.cab", 0, FDIERROR_NOT_A_CABINET},
      {"bad/version_2.cab", 0, FDIERROR_UNKNOWN_CABINET_VERSION},
      {"bad/version_1_2.cab", 0, FDIERROR_UNKNOWN_CABINET_VERSION},
      {"bad/signature_only.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/short_header.cab", 0, FDIERROR_CORRUPT_CABINET},
      // The test reads only the fixed header; damage further in is found
      // by the copy walk.
      {"bad/files_65535.cab", 1, FDIERROR_NONE},
  };
  for (const auto& c : cases) {
    // A fresh context for each case keeps the error of one file from showing up in the next.
    Context ctx;
    const intptr_t hf = cab_open_read(fixture(c.name).c_str());
    ASSERT_NE(hf, -1) << c.name;
    FDICABINETINFO info{};
    EXPECT_EQ(FDIIsCabinet(ctx.h, hf, &info), c.ok) << c.name;
    EXPECT_EQ(ctx.erf.erfOper, c.code) << c.name;
    // The flag and the code must agree: fError is set exactly when the code is not FDIERROR_NONE.
    EXPECT_EQ(ctx.erf.fError != 0, c.code != 0) << c.name;
    cab_close(hf);
  }
  Context ctx;
  const intptr_t hf = cab_open_read(fixture("disk2.cab").c_str());
  FDICABINETINFO info{};
  ASSERT_EQ(FDIIsCabinet(ctx.h, hf, &info), 1);
  EXPECT_EQ(static_cast<uint64_t>(info.cbCabinet), cab_open_size(hf));
  EXPECT_EQ(info.cFolders, 1);
  EXPECT_EQ(info.cFiles, 1);
  EXPECT_EQ(info.setID, 0x5A17);
  // Cabinets of a set count from 0, so the second disk has number 1.
  EXPECT_EQ(info.iCabinet, 1);
  EXPECT_TRUE(info.hasprev && info.hasnext);
  EXPECT_FALSE(info.fReserve);
  cab_close(hf);
  const intptr_t reserved = cab_open_read(fixture("reserve.cab").c_str());
  // The record still holds the answers for disk2.cab, with both link flags set. The call has to
  // overwrite them, or the check for no previous and no next cabinet below fails.
  ASSERT_EQ(FDIIsCabinet(ctx.h, reserved, &info), 1);
  EXPECT_TRUE(info.fReserve);
  EXPECT_FALSE(info.hasprev || info.hasnext);
  cab_close(reserved);
}

// Runs the whole walk, which also reads the folders and the file records. For this reason
// bad/files_65535.cab, which passes the header test above, is reported here as corrupt.
TEST(CabinetLayer, TheCopyWalkReportsDamageWithItsCode) {
  const struct {
    const char* name;
    int ok, code;
  } cases[] = {
      {"reserve_max.cab", 1, FDIERROR_NONE},
      {"nothere.cab", 0, FDIERROR_CABINET_NOT_FOUND},
      {"not_a_cabinet.bin", 0, FDIERROR_NOT_A_CABINET},
      {"bad/version_2.cab", 0, FDIERROR_UNKNOWN_CABINET_VERSION},
      {"bad/files_past_end.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/files_offset_huge.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/files_65535.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/folders_65535.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/counts_65535.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/folder_data_past_end.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/reserve_60001.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/reserve_past_end.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/reserve_flag.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/cut_in_name.cab", 0, FDIERROR_CORRUPT_CABINET},
      {"bad/bad_folder_index.cab", 0, FDIERROR_CORRUPT_CABINET},
  };
  for (const auto& c : cases) {
    int code = -1;
    EXPECT_EQ(copy(c.name, &code), c.ok) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
  // A folder index out of range stops the walk at that record: the files
  // before it have been reported.
  int code = 0;
  copy("bad/bad_folder_index.cab", &code);
  // The information on the cabinet and the one good file; the damaged record raises no notice.
  ASSERT_EQ(g_rec.seen.size(), 2u);
  EXPECT_EQ(g_rec.seen[1].psz1, "readme.txt");
}

// The notice for a file depends on where its data lies. A file that goes on in the next cabinet
// raises NEXT_CABINET instead of COPY_FILE, and one that began earlier raises PARTIAL_FILE, even
// when it also goes on, as in disk2.cab. A cabinet without folders gives its information and no
// enumeration.
TEST(CabinetLayer, EachCabinetOfASetRaisesTheNoticesOfItsPlace) {
  const struct {
    const char* name;
    std::vector<int> types;
  } cases[] = {
      {"disk1.cab", {fdintCABINET_INFO, fdintCOPY_FILE, fdintNEXT_CABINET, fdintENUMERATE}},
      {"disk2.cab", {fdintCABINET_INFO, fdintPARTIAL_FILE, fdintENUMERATE}},
      {"disk3.cab", {fdintCABINET_INFO, fdintPARTIAL_FILE, fdintCOPY_FILE, fdintENUMERATE}},
      {"empty.cab", {fdintCABINET_INFO}},
  };
  for (const auto& c : cases) {
    int code = 0;
    ASSERT_EQ(copy(c.name, &code), 1) << c.name;
    std::vector<int> types;
    for (const Notice& n : g_rec.seen) types.push_back(n.type);
    EXPECT_EQ(types, c.types) << c.name;
  }
  int code = 0;
  copy("disk1.cab", &code);
  // In the information notice the three texts are the next cabinet, the next disk and the
  // directory passed to FDICopy.
  EXPECT_EQ(g_rec.seen[0].psz1, "disk2.cab");
  EXPECT_EQ(g_rec.seen[0].psz2, "DISK2");
  EXPECT_EQ(g_rec.seen[0].psz3, kDir);
  EXPECT_EQ(g_rec.seen[1].psz1, "readme.txt");
  EXPECT_EQ(g_rec.seen[1].cb, 100);
  // 0x20 for archive plus 0x01 for read-only.
  EXPECT_EQ(g_rec.seen[1].attribs, 0x21);
  EXPECT_EQ(g_rec.seen[2].psz1, "data.bin");
  EXPECT_EQ(g_rec.seen[2].psz2, "disk2.cab");
  EXPECT_EQ(g_rec.seen[2].psz3, "DISK2");
  EXPECT_EQ(g_rec.seen[2].cb, 3000);
  // In place of a folder index, 0xFFFE marks a file continued into the next cabinet. In disk2.cab
  // below, 0xFFFF marks one continued from the previous cabinet and into the next.
  EXPECT_EQ(g_rec.seen[2].folder, 0xFFFE);
  for (const Notice& n : g_rec.seen) EXPECT_EQ(n.set, 0x5A17);
  copy("disk2.cab", &code);
  EXPECT_EQ(g_rec.seen[1].psz2, "disk1.cab");
  EXPECT_EQ(g_rec.seen[1].psz3, "DISK1");
  EXPECT_EQ(g_rec.seen[1].folder, 0xFFFF);
  EXPECT_EQ(g_rec.seen[2].folder, 0);  // the folder the continued file lies in
  copy("disk3.cab", &code);
  EXPECT_EQ(g_rec.seen[0].psz1, "");  // the last cabinet names no next one
  // The texts of a partial file name the cabinet directly before, not the start of the file:
  // disk3.cab points to disk2.cab, which itself holds a continued piece.
  EXPECT_EQ(g_rec.seen[1].psz2, "disk2.cab");
  EXPECT_EQ(g_rec.seen[2].cabinet, 2);
}

TEST(CabinetLayer, EveryFolderEndsWithAnEnumerationNotice) {
  int code = 0;
  ASSERT_EQ(copy("many.cab", &code), 1);
  int files = 0, enumerations = 0;
  for (const Notice& n : g_rec.seen) {
    // Each comparison adds 1 or 0, so the two sums count the notices of their type.
    files += n.type == fdintCOPY_FILE;
    enumerations += n.type == fdintENUMERATE;
  }
  EXPECT_EQ(files, 300);
  EXPECT_EQ(enumerations, 1);  // gcab keeps all files in one folder
  // The enumeration closes the folder, after the notices of its files.
  EXPECT_EQ(g_rec.seen.back().type, fdintENUMERATE);
  EXPECT_GT(g_rec.seen.back().cb, 0);
}

TEST(CabinetLayer, TheCallbackStopsTheWalkOrGetsItsHandleBack) {
  int code = 0;
  // Stops at index 2, the second file after the cabinet's information. The walk returns 0 with the
  // abort code, and the list ends with the notice that was refused.
  EXPECT_EQ(copy("docs.cab", &code, 0, 2), 0);
  EXPECT_EQ(code, FDIERROR_USER_ABORT);
  EXPECT_EQ(g_rec.seen.size(), 3u);
  EXPECT_EQ(copy("docs.cab", &code, 0, 0), 0);  // already at the cabinet's information
  EXPECT_EQ(code, FDIERROR_USER_ABORT);
  // A caller that wants a file gets its handle back at once, nothing written.
  ASSERT_EQ(copy("docs.cab", &code, 4242), 1);
  int closes = 0;
  for (size_t i = 0; i < g_rec.seen.size(); ++i) {
    if (g_rec.seen[i].type != fdintCLOSE_FILE_INFO) continue;
    ++closes;
    EXPECT_EQ(g_rec.seen[i].hf, 4242);
    // The close has to follow its own copy notice directly. Index i - 1 is valid because a walk
    // begins with the cabinet's information, so a close cannot be at 0.
    EXPECT_EQ(g_rec.seen[i - 1].type, fdintCOPY_FILE);
    EXPECT_EQ(g_rec.seen[i].psz1, g_rec.seen[i - 1].psz1);
  }
  // One close for each of the five files in docs.cab.
  EXPECT_EQ(closes, 5);
}

TEST(CabinetLayer, NamesEndAt255CharactersAndAtTheEndOfTheFile) {
  int code = 0;
  ASSERT_EQ(copy("bad/name_300.cab", &code), 1);
  // Index 0 is the cabinet's information, so the files start at 1. The name is cut, but the walk
  // still reads on to its NUL to find the next record.
  EXPECT_EQ(g_rec.seen[1].psz1, std::string(255, 'L'));
  EXPECT_EQ(g_rec.seen[2].psz1, "next.txt");  // the next record starts after the NUL
  ASSERT_EQ(copy("longname.cab", &code), 1);
  EXPECT_EQ(g_rec.seen[1].psz1.size(), 255u);
  // The last name may run to the end of the file without a NUL and is still reported whole.
  ASSERT_EQ(copy("bad/name_at_end.cab", &code), 1);
  EXPECT_EQ(g_rec.seen[2].psz1, "last_without_nul.txt");
}

TEST(CabinetLayer, AContextNeedsMemoryAndTheServices) {
  ERF erf{};
  // Captures nothing, so it converts to the plain function pointer that FDICreate takes.
  auto refuse = [](unsigned long) -> void* { return nullptr; };
  EXPECT_EQ(FDICreate(refuse, cab_release, cab_open, cab_read, cab_write, cab_close, cab_seek, 1, &erf), nullptr);
  EXPECT_EQ(erf.erfOper, FDIERROR_ALLOC_FAIL);
  EXPECT_NE(erf.fError, 0);
  erf = ERF{};
  // A missing service is reported with the same code as failed memory; the code alone does not
  // tell the two apart.
  EXPECT_EQ(FDICreate(cab_alloc, cab_release, nullptr, cab_read, cab_write, cab_close, cab_seek, 1, &erf), nullptr);
  EXPECT_EQ(erf.erfOper, FDIERROR_ALLOC_FAIL);
  // A handle that is no context is refused everywhere.
  int not_a_context = 0;
  // The address of an int is not null but did not come from FDICreate, so a null check alone would
  // let it through. The three calls must answer 0 for it.
  FDICABINETINFO info{};
  EXPECT_EQ(FDIIsCabinet(&not_a_context, 0, &info), 0);
  EXPECT_EQ(FDICopy(&not_a_context, "docs.cab", kDir.c_str(), 0, record, nullptr, nullptr), 0);
  EXPECT_EQ(FDIDestroy(&not_a_context), 0);
  EXPECT_EQ(FDIDestroy(nullptr), 0);
}

TEST(CabinetLayer, TheLibraryExportsItsFourEntryPointsByName) {
  // The library name is matched without regard to case, the entry name exactly: "cabinet.dll" is
  // found, "fdicopy" is not. The casts give the functions one common pointer type to compare.
  EXPECT_EQ(fdi_library_entry("CABINET.DLL", "FDICopy"), reinterpret_cast<FdiEntry>(&FDICopy));
  EXPECT_EQ(fdi_library_entry("cabinet.dll", "FDICreate"), reinterpret_cast<FdiEntry>(&FDICreate));
  EXPECT_EQ(fdi_library_entry("Cabinet.Dll", "FDIIsCabinet"), reinterpret_cast<FdiEntry>(&FDIIsCabinet));
  EXPECT_EQ(fdi_library_entry("CABINET.DLL", "FDIDestroy"), reinterpret_cast<FdiEntry>(&FDIDestroy));
  EXPECT_EQ(fdi_library_entry("CABINET.DLL", "FDITruncateCabinet"), nullptr);
  EXPECT_EQ(fdi_library_entry("CABINET.DLL", "fdicopy"), nullptr);
  EXPECT_EQ(fdi_library_entry("OTHER.DLL", "FDICopy"), nullptr);
  EXPECT_EQ(cab_load_library(), 1);
  ASSERT_NE(cab_library(), nullptr);
  EXPECT_EQ(cab_library()->copy, &FDICopy);
  // Left open on purpose, to show that unloading the library closes it.
  const intptr_t left_open = cab_open_read(fixture("docs.cab").c_str());
  ASSERT_NE(left_open, -1);
  cab_free_library();
  EXPECT_EQ(cab_library(), nullptr);
  // Unloaded, the services serve nothing (the file left open was closed with
  // the library) and a listing fails without touching the file.
  EXPECT_EQ(cab_open_size(left_open), 0u);
  EXPECT_EQ(cab_open_read(fixture("docs.cab").c_str()), -1);
  // cab_list does not load the library by itself; the other listing tests call cab_select first.
  EXPECT_EQ(printed([] { cab_list(fixture("docs.cab").c_str()); }), "DIRCAB failed\r\n");
  // Loads the library again, so that later tests in the same process do not begin with it
  // unloaded.
  EXPECT_EQ(cab_load_library(), 1);
}

TEST(CabinetLayer, TheServicesOnlyRead) {
  ASSERT_EQ(cab_load_library(), 1);
  testing_support::TempDir tmp;
  const std::string made = tmp.file("made.bin");
  // The create flag is refused, and the check that follows proves that no file was left behind
  // under that name.
  EXPECT_EQ(cab_open(made.c_str(), kFdiOpenCreate | kFdiOpenBinary, 0600), -1);
  EXPECT_EQ(plat::name_kind(made.c_str()), plat::NameKind::Missing);
  const std::string path = fixture("docs.cab");
  // Taken before the services touch the fixture, and compared with its bytes at the end.
  const std::string before = testing_support::read_file(path);
  const intptr_t hf = cab_open_read(path.c_str());
  ASSERT_NE(hf, -1);
  EXPECT_EQ(cab_write(hf, "xx", 2), 0u);
  // A position before the start, or one that would overflow a long from the end, is answered with
  // -1.
  EXPECT_EQ(cab_seek(hf, -1, 0), -1);
  EXPECT_EQ(cab_seek(hf, LONG_MAX, 2), -1);
  EXPECT_EQ(cab_seek(hf, 0, 2), static_cast<long>(before.size()));
  char buf[8];
  EXPECT_EQ(cab_read(hf, buf, sizeof buf), 0u);  // at the end
  EXPECT_EQ(cab_seek(hf, 2, 0), 2);
  // Origin 1 counts from the current position: 2 + 2 gives 4.
  EXPECT_EQ(cab_seek(hf, 2, 1), 4);
  // Going back to 0 here also makes the next read return the signature.
  EXPECT_EQ(cab_seek(hf, 0, 7), 0);  // any other origin counts from the start
  EXPECT_EQ(cab_read(hf, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "MSCF");
  EXPECT_EQ(cab_close(hf), 1);
  // The first close gave 1. A handle already closed gives 0, and reading through it yields no
  // bytes.
  EXPECT_EQ(cab_close(hf), 0);
  EXPECT_EQ(cab_read(hf, buf, 4), 0u);
  EXPECT_EQ(testing_support::read_file(path), before);
}

// The expected text comes from commas_format, which is given an int and a width of ten. The
// largest value here, 99,999,999, fills the ten characters exactly. 100,000,000 needs eleven, and
// values above 2,147,483,647 do not fit the int, so the wide values have their texts written out.
TEST(CabinetLines, TheSizeColumnIsCommasFormatWhereThatHoldsTheValue) {
  for (uint64_t v : {0ull, 7ull, 999ull, 1000ull, 65535ull, 1234567ull, 12345678ull, 99999999ull}) {
    char want[40], got[40];
    commas_format(want, sizeof want, "%10d", static_cast<int>(v));
    cab_size_column(got, sizeof got, v);
    EXPECT_STREQ(got, want) << v;
  }
  // Ten characters do not hold these: they keep every digit.
  const struct {
    uint64_t v;
    const char* text;
  } wide[] = {{100000000, "100,000,000"},
              {2147483648u, "2,147,483,648"},
              {4294967295u, "4,294,967,295"},
              {8589934590ull, "8,589,934,590"}};
  for (const auto& w : wide) {
    char got[40];
    cab_size_column(got, sizeof got, w.v);
    EXPECT_STREQ(got, w.text);
  }
  char line[64];
  cab_name_and_size(line, sizeof line, "caf\xC3\xA9.txt", true, 6);
  // The name fills 15 places and the size ten. This name has eight characters in nine bytes, as
  // the accented letter takes two. Counted as UTF-8 it gets 7 blanks, counted as bytes 6; the
  // other 9 blanks belong to the size column.
  EXPECT_EQ(std::string(line), "caf\xC3\xA9.txt" + std::string(7 + 9, ' ') + "6");  // padded by characters
  cab_name_and_size(line, sizeof line, "caf\xC3\xA9.txt", false, 6);
  EXPECT_EQ(std::string(line), "caf\xC3\xA9.txt" + std::string(6 + 9, ' ') + "6");  // bytes of a code page
}

// Sets TZ for the scope of a test and puts the old value back.
using testing_support::Zone;

// Years since 1980 sit above bit 9, the month in bits 5 to 8 and the day below. 2 January 2020 is
// 40 * 512 + 32 + 2 = 20514. Nothing is checked, so a test can also build month 13 or day 0.
uint16_t dos_date(int y, int m, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d); }
// Hours start at bit 11 and minutes at bit 5; the low five bits, which count seconds in twos, stay
// 0.
uint16_t dos_time(int h, int mi) { return static_cast<uint16_t>((h << 11) | (mi << 5)); }

std::string date_text(uint16_t date, uint16_t time) {
  char out[32];
  cab_date_text(out, sizeof out, date, time);
  return out;
}

TEST(CabinetLines, ADosTimeIsLocalTimeShownInUtc) {
  {
    // Each zone lives in its own block, so the old TZ is back before the next one is set.
    Zone utc("UTC");
    EXPECT_EQ(date_text(dos_date(2010, 1, 1), dos_time(12, 5)), "01/01/10  12:05");
    EXPECT_EQ(date_text(dos_date(2107, 12, 31), dos_time(23, 59)), "31/12/07  23:59");
  }
  {
    Zone east("XXX-2");  // two hours ahead of UTC
    EXPECT_EQ(date_text(dos_date(2020, 1, 2), dos_time(12, 0)), "02/01/20  10:00");
    // 01:30 less two hours falls on the day before and here takes the year back as well.
    EXPECT_EQ(date_text(dos_date(2020, 1, 1), dos_time(1, 30)), "31/12/19  23:30");
  }
  {
    // Summer time in force at the file's date, not at the time of the run.
    Zone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    // In July the zone is two hours ahead and in January one, so the same noon gives 10:00 and
    // 11:00.
    EXPECT_EQ(date_text(dos_date(2020, 7, 1), dos_time(12, 0)), "01/07/20  10:00");
    EXPECT_EQ(date_text(dos_date(2020, 1, 1), dos_time(12, 0)), "01/01/20  11:00");
  }
  // Fields that name no date or time.
  const struct {
    uint16_t date, time;
  } bad[] = {{dos_date(2020, 13, 1), dos_time(0, 0)}, {dos_date(2020, 0, 1), dos_time(0, 0)},
             {dos_date(2020, 1, 0), dos_time(0, 0)},  {dos_date(2021, 2, 29), dos_time(0, 0)},
             {dos_date(2020, 4, 31), dos_time(0, 0)}, {dos_date(2020, 1, 1), dos_time(24, 0)},
             {dos_date(2020, 1, 1), dos_time(0, 60)}, {dos_date(2020, 1, 1), 30}};
  // The last pair has the raw time 30: hour and minute are 0, and the seconds field stands for 60,
  // which is out of range.
  for (const auto& b : bad) EXPECT_EQ(date_text(b.date, b.time), "FILETIME!!!") << b.date << " " << b.time;
  EXPECT_EQ(date_text(dos_date(2020, 2, 29), dos_time(0, 0)).substr(0, 8), "29/02/20");
}

// The ratio is the cabinet's size in percent of the total size of its files: 617283 of 1234567
// rounds to 50. With a total of 0 there is nothing to divide by, and the text says n/a. A very
// small ratio is written in plain decimals, without an exponent.
TEST(CabinetLines, TheSummaryShowsTheRatioOfTheCabinetToItsFiles) {
  char line[128];
  cab_summary_text(line, sizeof line, 3, 1234567, 617283);
  EXPECT_STREQ(line, "List 3:         1,234,567  (50%% Compression.)");
  cab_summary_text(line, sizeof line, 0, 0, 36);
  EXPECT_STREQ(line, "List 0:                 0  (n/a%% Compression.)");
  cab_summary_text(line, sizeof line, 65535, 8589934590ull, 4000);
  EXPECT_STREQ(line, "List 65535:    8,589,934,590  (0.000046566%% Compression.)");
}

TEST(CabinetLines, FdiErrorNames) {
  EXPECT_STREQ(fdi_error_name(0), "No error");
  EXPECT_STREQ(fdi_error_name(4), "Corrupt cabinet");
  EXPECT_STREQ(fdi_error_name(10), "Cabinet returned on fdintNEXT_CABINET is incorrect");
  EXPECT_STREQ(fdi_error_name(11), "User aborted");
  // 11 is the last code with a name; numbers beyond it and negative ones must not index past the
  // table.
  EXPECT_STREQ(fdi_error_name(12), "Unknown error");
  EXPECT_STREQ(fdi_error_name(-1), "Unknown error");
}

// The lines of verbosity 9 show handles that change from run to run: they
// are checked with the handles left out.
TEST(CabinetListing, VerbosityNineShowsTheLibrarysNotices) {
  const std::string out = printed([] {
    cab_select();
    gpWork->verbosity = 9;
    cab_list(fixture("disk2.cab").c_str());
  });
  // "FDICreate() returned handle: 0x%x (%d)": the same value twice.
  const std::string created = "FDICreate() returned handle: 0x";
  // rfind with position 0 tests whether the text starts with the prefix.
  ASSERT_EQ(out.rfind(created, 0), 0u) << out;
  size_t end = 0;
  const unsigned long hex = std::stoul(out.substr(created.size()), &end, 16);
  // end holds the number of hex digits that stoul consumed, so the rest starts right behind the
  // handle.
  const std::string after = out.substr(created.size() + end);
  ASSERT_EQ(after.rfind(" (", 0), 0u) << out;
  // The decimal form is a signed int. The cast turns a handle above 0x7FFFFFFF into the same
  // negative number that was printed.
  EXPECT_EQ(static_cast<int>(hex), std::stoi(after.substr(2)));
  const size_t opened = out.find("Openned with handle=0x");
  ASSERT_NE(opened, std::string::npos) << out;
  EXPECT_NE(out.find(") Size=1,341 bytes.\r\n", opened), std::string::npos) << out;
  // Drops the opening lines with the changing handles, so the rest can be compared as a whole.
  const std::string rest = out.substr(out.find("List of"));
  const std::string want =
      "List of 1 File(s) (BT=1,341 ID=0x5a17 CAB#=1) PN\r\n"
      "INFO: next cab=disk3.cab disk=DISK3 path=" +
      kDir +
      " ID=0x5a17 Set#=1.\r\n"
      "data.bin            3,000 <PARTIAL> Begins in disk1.cab Disk=[DISK1]\r\n"
      "ENUMERATE: Pos=101 Folder=0, ID=0x5a17.\r\n"
      "List 1:             3,000  (44.7%% Compression.)\r\n"
      "Moment ... attempting to trace CAB CHAIN ...\r\n"
      "CAB: disk1.cab has   2 file(s) (BT=1,452 ID=0x5a17 CAB#=0) N\r\n"
      "Appears [disk1.cab] is first CAB in series ...\r\n"
      "CAB: disk3.cab has   2 file(s) (BT=718 ID=0x5a17 CAB#=2) P\r\n"
      "Appears [disk3.cab] is last CAB in series ...\r\n";
  // The trace follows the links back to the first cabinet before it goes forward to the last. The
  // ratio is 1,341 of 3,000 bytes, or 44.7 percent.
  EXPECT_EQ(rest, want);
}

TEST(CabinetListing, CountsStartAfreshForEachCabinet) {
  printed([] {
    cab_select();
    gpWork->verbosity = 1;
    // One record serves both listings. disk3.cab goes first because it fills the partial count and
    // the previous names, which the listing of disk1.cab must clear.
    CabListing list;
    cab_list_into(fixture("disk3.cab").c_str(), list);
    EXPECT_EQ(list.giCabFiles, 1);
    EXPECT_EQ(list.giCabPartials, 1);
    EXPECT_EQ(list.giCabInfos, 1);
    // A continued file adds its full size to the total, not just the piece stored in this cabinet.
    EXPECT_EQ(list.gdwCabTotal, 3040u);
    EXPECT_STREQ(list.gcCabPrevName, "disk2.cab");
    EXPECT_STREQ(list.gcCabPrevDisk, "DISK2");
    cab_list_into(fixture("disk1.cab").c_str(), list);
    EXPECT_EQ(list.giCabFiles, 1);
    EXPECT_EQ(list.giCabPartials, 0);
    EXPECT_EQ(list.giCabNextCabs, 1);
    // 100 bytes of readme.txt and 3,000 of data.bin. The second goes on in disk2.cab, so it counts
    // under giCabNextCabs and not under giCabFiles.
    EXPECT_EQ(list.gdwCabTotal, 3100u);
    EXPECT_STREQ(list.gcCabPrevName, "");
    EXPECT_STREQ(list.gcCabNextName, "disk2.cab");
    EXPECT_STREQ(list.gcCabNextDisk, "DISK2");
    EXPECT_EQ(list.gbCabHasNext, 1);
    EXPECT_EQ(list.gbCabHasPrev, 0);
  });
}

// Both failures print the reason first and the closing line after it. The first stops at opening
// the file, the second at the cabinet test.
TEST(CabinetListing, FailuresEndWithDircabFailed) {
  const std::string missing = kDir + "nothere.cab";
  EXPECT_EQ(printed([&] {
              cab_select();
              gpWork->verbosity = 1;
              cab_list(missing.c_str());
            }),
            "ERROR: Unable to open [" + missing + "]!\r\nDIRCAB failed\r\n");
  const std::string text = fixture("not_a_cabinet.bin");
  EXPECT_EQ(printed([&] {
              cab_select();
              gpWork->verbosity = 1;
              cab_list(text.c_str());
            }),
            "FDIIsCabinet() failed: [" + text + "] is NOT a cabinet!\r\nDIRCAB failed\r\n");
}

// A directory longer than the 260 characters of a Windows path still leads
// the library, and the trace, to the cabinets in it.
TEST(CabinetListing, ADeepDirectoryIsUsedWhole) {
  testing_support::TempDir tmp;
  // Grows by 26 characters a step until it has at least 400, while each folder name stays short
  // enough for the file system.
  std::string dir = tmp.path();
  while (dir.size() < 400) dir += "/a_rather_long_folder_name";
  // The quotes keep a path with blanks together as one argument for the shell.
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  for (const char* name : {"disk1.cab", "disk2.cab", "disk3.cab"})
    testing_support::write_file(dir + "/" + name, testing_support::read_file(fixture(name)));
  const std::string out = printed([&] {
    cab_select();
    // Verbosity 5 runs the trace but leaves out the "CAB:" lines seen at 9, so the two closing
    // lines checked below stand next to each other.
    gpWork->verbosity = 5;
    cab_list((dir + "/disk2.cab").c_str());
  });
  EXPECT_NE(out.find("data.bin            3,000 <PARTIAL> Begins in disk1.cab"), std::string::npos) << out;
  EXPECT_NE(out.find("Appears [disk1.cab] is first CAB in series ...\r\n"
                     "Appears [disk3.cab] is last CAB in series ...\r\n"),
            std::string::npos)
      << out;
}

TEST(CabinetListing, TheNamedViewersComeInTheirOrder) {
  // Holds pointers to the rows themselves, so the check below can prove that viewer_family returns
  // the same row and not a copy.
  std::vector<const ViewerRow*> all;
  for (const ViewerRow& row : viewer_rows())
    if (row.view_named != nullptr) all.push_back(&row);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_STREQ(all[0]->family, "cabinet");
  EXPECT_EQ(all[0]->ends, Ends::Always);
  EXPECT_STREQ(all[1]->family, "shapefile");
  EXPECT_EQ(all[1]->ends, Ends::OnNonzero);
  EXPECT_EQ(viewer_family("cabinet"), all[0]);
  // A family can be in the table without a view_named function; the loop above leaves such rows
  // out.
  EXPECT_EQ(viewer_family("tar")->view_named, nullptr);
}

}  // namespace
