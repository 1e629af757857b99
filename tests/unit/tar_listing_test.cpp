// The member lines of zinth against an independent reader's listing of the
// same real archives: GNU tar -tvf (and bsdtar -tvf for the star archive and
// bsdtar's own): the same members in the same order, with the same types,
// sizes, names and link targets.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

struct Member {
  char type;
  std::string size, name, link;
};

using testing_support::command_output;

// Splits "name -> target" and "name link to target".
void split_link(Member& m, std::string rest) {
  for (const char* sep : {" -> ", " link to "}) {
    const size_t at = rest.find(sep);
    if (at != std::string::npos && (m.type == 'l' || m.type == 'h')) {
      m.link = rest.substr(at + std::strlen(sep));
      rest.resize(at);
    }
  }
  m.name = rest;
}

// Reads `skip` words (the first is the type and permissions, the word at
// `size_at` the size), then the rest of the line is the name.
std::vector<Member> parse(const std::string& text, const std::string& prefix, int skip, int size_at) {
  std::vector<Member> all;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A member line of zinth is "Block N: ...", maybe after messages that
    // have no line end.
    size_t start = 0;
    if (!prefix.empty()) {
      start = std::string::npos;
      for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 1)) {
        size_t d = at + prefix.size();
        while (d < line.size() && isdigit(static_cast<unsigned char>(line[d]))) ++d;
        if (d > at + prefix.size() && line.compare(d, 2, ": ") == 0) {
          start = d + 2;
          break;
        }
      }
      if (start == std::string::npos) continue;
    }
    std::string rest = line.substr(start);
    Member m{};
    size_t pos = 0;
    for (int word = 0; word < skip; ++word) {
      while (pos < rest.size() && rest[pos] == ' ') ++pos;
      const size_t end = rest.find(' ', pos);
      const std::string w = rest.substr(pos, end - pos);
      if (word == 0) m.type = w[0];
      if (word == size_at) m.size = w;
      pos = end;
    }
    split_link(m, rest.substr(pos + 1));
    all.push_back(m);
  }
  return all;
}

std::vector<Member> zinth_members(const std::string& file) {
  return parse(command_output("cd " ZINTH_FIXTURES " && TZ=UTC " ZINTH_BINARY " -tar " + file), "Block ", 5, 2);
}

struct Archive {
  const char* file;
  const char* reader;  // "tar" or "bsdtar"
  // Members whose size column differs by design: old GNU sparse members show
  // the stored size, GNU tar the real size.
  std::vector<std::string> stored_size;
};

TEST(TarListing, SameMembersAsAnIndependentReader) {
  const Archive archives[] = {
      {"tar/v7.tar", "tar", {}},
      {"tar/oldgnu.tar", "tar", {}},
      {"tar/gnu.tar", "tar", {}},
      {"tar/ustar.tar", "tar", {}},
      {"tar/posix.tar", "tar", {}},
      {"tar/gnu_bigids.tar", "tar", {}},
      {"tar/gnu_numeric.tar", "tar", {}},
      {"tar/posix_bigids.tar", "tar", {}},
      {"tar/posix_global.tar", "tar", {}},
      {"tar/sparse_0.0.tar", "tar", {}},
      {"tar/sparse_0.1.tar", "tar", {}},
      {"tar/sparse_1.0.tar", "tar", {}},
      {"tar/sparse_gnu.tar", "tar", {"sp/few", "sp/holes"}},
      {"tar/sparse_oldgnu.tar", "tar", {"sp/few", "sp/holes"}},
      {"tar/bsd_ustar.tar", "bsdtar", {}},
      {"tar/bsd_pax.tar", "bsdtar", {}},
      {"tar/bsd_gnutar.tar", "bsdtar", {}},
      {"tar/star.tar", "bsdtar", {}},
      {"tar/probe_gnu.tar", "tar", {}},
      {"tar/probe_posix.tar", "tar", {}},
      {"tar/pax_size.tar", "tar", {}},
      {"tar/pax_size.tar", "bsdtar", {}},
      // Sparse members whose size records hold the stored size while their
      // header size fields hold other numbers, followed by more members.
      {"tar/sparse_size_0.0.tar", "tar", {}},
      {"tar/sparse_size_0.1.tar", "tar", {}},
      {"tar/sparse_size_1.0.tar", "tar", {}},
      {"tar/sparse_size_0.0.tar", "bsdtar", {}},
      {"tar/sparse_size_0.1.tar", "bsdtar", {}},
      {"tar/sparse_size_1.0.tar", "bsdtar", {}},
  };
  for (const Archive& a : archives) {
    const std::string path = std::string(ZINTH_FIXTURES) + "/" + a.file;
    const bool gnu = std::string(a.reader) == "tar";
    const std::vector<Member> want =
        gnu ? parse(command_output("TZ=UTC tar -tvf " + path + " 2>/dev/null"), "", 5, 2)
            : parse(command_output("TZ=UTC bsdtar -tvf " + path + " 2>/dev/null"), "", 8, 4);
    const std::vector<Member> got = zinth_members(a.file);
    ASSERT_FALSE(want.empty()) << a.file;
    ASSERT_EQ(got.size(), want.size()) << a.file;
    for (size_t i = 0; i < got.size(); ++i) {
      const Member &g = got[i], &w = want[i];
      EXPECT_EQ(g.type, w.type) << a.file << " " << w.name;
      EXPECT_EQ(g.name, w.name) << a.file;
      EXPECT_EQ(g.link, w.link) << a.file << " " << w.name;
      bool stored = false;
      for (const std::string& s : a.stored_size) stored |= s == w.name;
      // Devices show 0,0: the device numbers are not read.
      if (g.type == 'c' || g.type == 'b')
        EXPECT_EQ(g.size, "0,0") << a.file << " " << w.name;
      else if (!stored)
        EXPECT_EQ(g.size, w.size) << a.file << " " << w.name;
      else
        EXPECT_LT(std::stoll(g.size), std::stoll(w.size)) << a.file << " " << w.name;
    }
  }
}

}  // namespace
