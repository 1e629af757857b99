// The import trail over real directories: the image's own directory first,
// then PATH split at ':' (empty pieces skipped, one '/' at the end of each),
// names matched in any letter case, the ring of DLLs that import each other
// dumped once each, and DLL names that are not plain file names left alone.
#include <gtest/gtest.h>

#include <string>

#include "run_zinth.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string fixture(const char* name) { return read_file(std::string(ZINTH_FIXTURES "/executable/") + name); }

// The lines of the run without their CR.
std::string plain(const std::string& out) {
  std::string s;
  for (char c : out)
    if (c != '\r') s += c;
  return s;
}

// img/ holds the program and ring_a.dll; p1/ and p2/ lie on PATH, p1/ with
// its own ring_a.dll and a ring_b.dll, p2/ with another ring_b.dll; the
// directory above img/ holds a ring.dll that no lookup may reach.
struct TrailTree {
  TempDir dir;
  TrailTree() {
    std::system(("mkdir -p '" + dir.file("img") + "' '" + dir.file("p1") + "' '" + dir.file("p2") + "'").c_str());
    write_file(dir.file("img/ring_main.exe"), fixture("ring_main.exe"));
    write_file(dir.file("img/ring_escape.exe"), fixture("ring_escape.exe"));
    write_file(dir.file("img/ring_a.dll"), fixture("ring_a.dll"));
    write_file(dir.file("p1/ring_a.dll"), fixture("ring_a.dll"));
    write_file(dir.file("p1/ring_b.dll"), fixture("ring_b.dll"));
    write_file(dir.file("p2/ring_b.dll"), fixture("ring_b.dll"));
    write_file(dir.file("ring.dll"), fixture("ring_b.dll"));
  }
  std::string run(const std::string& args) {
    std::string path = "PATH='" + dir.file("p1") + "/::" + dir.file("p2") + "' ";
    testing_support::RunResult r = testing_support::run_zinth(dir.file("img"), args, "", path);
    EXPECT_EQ(r.code, 0);
    return plain(r.out);
  }
};

TEST(ImportTrail, OwnDirectoryFirstThenPathInOrder) {
  TrailTree t;
  std::string out = t.run("-exe:FC-D-O-T-M- ring_main.exe");
  std::string img = t.dir.file("img/"), p1 = t.dir.file("p1/");
  EXPECT_NE(out.find("Processing RING_A.DLL... found [" + img + "ring_a.dll]... added\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Processing ring_b.dll... found [" + p1 + "ring_b.dll]... added\n"), std::string::npos) << out;
  // ring_b.dll imports Ring_A.dll, which was looked up already: the ring ends.
  EXPECT_EQ(out.find("Processing Ring_A.dll"), std::string::npos) << out;
  EXPECT_NE(out.find("Done RING_A.DLL ring_b.dll \n" + img + "ring_a.dll\n" + p1 + "ring_b.dll\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Completed [" + img + "ring_a.dll] = 3584 Bytes.\n"), std::string::npos);
}

TEST(ImportTrail, EachImageHasItsOwnTrail) {
  TrailTree t;
  std::string out = t.run("-exe:FC-D-O-T-M- ring_main.exe ring_main.exe");
  size_t first = out.find("\nDone RING_A.DLL ring_b.dll \n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("\nDone RING_A.DLL ring_b.dll \n", first + 1), std::string::npos);
  EXPECT_EQ(out.find("done above"), std::string::npos);
}

TEST(ImportTrail, NamesThatAreNotFileNamesAreNotLookedUp) {
  TrailTree t;
  std::string out = t.run("-exe:FC-D-O-T-M- ring_escape.exe");
  EXPECT_NE(out.find("Processing ../ring.dll... NOT LOOKED UP (not a plain file name)!\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(t.dir.file("ring.dll")), std::string::npos) << out;
  EXPECT_NE(out.find("Done ../ring.dll \n"), std::string::npos) << out;
}

TEST(ImportTrail, WithoutFollowNothingIsLookedUp) {
  TrailTree t;
  std::string out = t.run("-exe:C-D-O-T-M- ring_main.exe");
  EXPECT_EQ(out.find("Processing"), std::string::npos);
  EXPECT_EQ(out.find("Done "), std::string::npos);
}

}  // namespace
