// The JSON form of the tar viewer: a name that holds JSON syntax, NUL, ESC and
// a lone 0xFF byte leaves the document's shape as it is; where records and
// data lie; the headers no member followed and a lone block of zeros; and the
// facts of real archives against GNU tar's listing with full times and
// numeric owners.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"
#include "tar_test_support.h"

namespace {

using namespace tartest;
using testing_support::json_lines;
using testing_support::parse_json;
using testing_support::run_zinth;
using testing_support::TempDir;

std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The one document of a -json -tar run over the bytes.
rapidjson::Document document_of(const Bytes& archive, int* code = nullptr) {
  TempDir dir;
  testing_support::write_file(dir.file("a.tar"), as_text(archive));
  const testing_support::RunResult r = run_zinth(dir.path(), "-json -tar a.tar");
  if (code != nullptr) *code = r.code;
  const std::vector<std::string> lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return parse_json(lines.empty() ? std::string() : lines[0]);
}

std::vector<std::string> keys_of(const rapidjson::Value& object) {
  std::vector<std::string> keys;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  return keys;
}

std::string string_of(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// What the walk makes of a member: written where it differs from the field
// of its header it comes from.
const rapidjson::Value& own(const rapidjson::Value& m, const char* key, const char* header_key) {
  return m.HasMember(key) ? m[key] : m["header"][header_key];
}

// The keys a member may have, in the order they are written.
const std::vector<std::string> kMemberKeys = {"offset",   "block",    "extended",     "header",   "oldgnu", "star",
                                              "format",   "type",     "permissions",  "owner",    "group",  "path",
                                              "linkpath", "size",     "mtime",        "mtime_ns", "atime",  "atime_ns",
                                              "ctime",    "ctime_ns", "continued_at", "sparse",   "data"};

// True when the keys are some of kMemberKeys in their order.
bool in_member_order(const std::vector<std::string>& keys) {
  size_t at = 0;
  for (const std::string& k : keys) {
    while (at < kMemberKeys.size() && kMemberKeys[at] != k) ++at;
    if (at == kMemberKeys.size()) return false;
    ++at;
  }
  return true;
}

TEST(TarJson, NamesFromTheFileDoNotChangeTheShape) {
  const std::string hostile = std::string("\",\"x\":\"") + '\x1b' + '\xff' + "\\";
  Header evil = H(hostile);
  evil.uname = "u\x1b";
  // A pax path whose value holds a NUL: the member's path stops there, the
  // record keeps every byte.
  constexpr char kWithNul[] = "p\0\",\"q\":1";
  const std::string with_nul(kWithNul, sizeof kWithNul - 1);
  const Bytes archive =
      cat({header(H("plain.txt")), header(evil), pax_member(pax({{"path", with_nul}, {"comment", hostile}})),
           header(H("named-by-record")), zeros(2)});
  const rapidjson::Document doc = document_of(archive);
  ASSERT_TRUE(doc.IsObject());
  const std::vector<std::string> top = {"file",  "size",    "viewer",     "format", "blocks",
                                        "probe", "members", "unattached", "end",    "diagnostics"};
  EXPECT_EQ(keys_of(doc), top);
  const rapidjson::Value& members = doc["members"];
  ASSERT_TRUE(members.IsArray());
  ASSERT_EQ(members.Size(), 3u);
  // Every member has the keys of the plain one, and only keys a member has,
  // in their order; every header has the keys of the plain one's.
  const std::vector<std::string> plain = keys_of(members[0]);
  EXPECT_TRUE(in_member_order(plain));
  for (rapidjson::SizeType i = 1; i < members.Size(); ++i) {
    const std::vector<std::string> keys = keys_of(members[i]);
    EXPECT_TRUE(in_member_order(keys)) << i;
    for (const std::string& k : plain) EXPECT_TRUE(members[i].HasMember(k.c_str())) << i << " " << k;
    EXPECT_EQ(keys_of(members[i]["header"]), keys_of(members[0]["header"])) << i;
  }
  // The bytes come back as the file holds them, the lone 0xFF as U+FFFD; a
  // path that is the header's name is not written twice.
  const std::string shown = std::string("\",\"x\":\"") + '\x1b' + "\xEF\xBF\xBD" + "\\";
  EXPECT_FALSE(members[1].HasMember("path"));
  EXPECT_EQ(string_of(own(members[1], "path", "name")), shown);
  EXPECT_EQ(string_of(members[1]["header"]["name"]), shown);
  EXPECT_EQ(string_of(members[1]["header"]["uname"]), "u\x1b");
  EXPECT_EQ(string_of(members[2]["path"]), "p");
  const rapidjson::Value& records = members[2]["extended"][0]["records"];
  ASSERT_EQ(records.Size(), 2u);
  EXPECT_EQ(string_of(records[0]["keyword"]), "path");
  EXPECT_EQ(string_of(records[0]["value"]), with_nul);
  EXPECT_EQ(string_of(records[1]["value"]), shown);
  EXPECT_EQ(keys_of(records[0]), keys_of(records[1]));
}

TEST(TarJson, WhereRecordsAndDataLie) {
  const std::string records = pax({{"mtime", "1700000000.5"}, {"uname", "ann"}});
  const Bytes archive = cat({header(H("a.txt", '0', 3)), data("abc"), pax_member(records), header(H("b.txt", '0', 600)),
                             data(std::string(600, 'b')), zeros(2), zeros(1)});
  const rapidjson::Document doc = document_of(archive);
  const rapidjson::Value& m = doc["members"];
  ASSERT_EQ(m.Size(), 2u);
  EXPECT_EQ(m[0]["offset"].GetUint64(), 0u);
  EXPECT_EQ(m[0]["data"]["offset"].GetUint64(), 512u);
  EXPECT_EQ(m[0]["data"]["size"].GetUint64(), 3u);
  const rapidjson::Value& x = m[1]["extended"][0];
  EXPECT_EQ(x["offset"].GetUint64(), 1024u);
  EXPECT_EQ(x["data"]["offset"].GetUint64(), 1536u);
  EXPECT_EQ(x["records"][0]["offset"].GetUint64(), 1536u);
  EXPECT_EQ(x["records"][1]["offset"].GetUint64(), 1536u + records.find("uname") - 3);
  EXPECT_EQ(m[1]["offset"].GetUint64(), 2048u);
  EXPECT_EQ(m[1]["block"].GetUint64(), 5u);
  EXPECT_EQ(m[1]["mtime"].GetInt64(), 1700000000);
  EXPECT_EQ(m[1]["mtime_ns"].GetInt64(), 500000000);
  EXPECT_EQ(string_of(m[1]["owner"]), "ann");
  EXPECT_EQ(string_of(m[1]["format"]), "posix");
  EXPECT_EQ(m[1]["data"]["offset"].GetUint64(), 2560u);
  EXPECT_EQ(m[1]["data"]["size"].GetUint64(), 600u);
  EXPECT_EQ(doc["end"]["offset"].GetUint64(), 3584u);
  EXPECT_EQ(doc["end"]["zero_blocks"].GetUint(), 2u);
  ASSERT_EQ(doc["end"]["after"].Size(), 1u);
  EXPECT_EQ(doc["end"]["after"][0]["offset"].GetUint64(), 4608u);
  EXPECT_TRUE(doc["end"]["after"][0]["zero"].GetBool());
}

// The member's own path, link, owner, group, size and time are written only
// where they differ from the header field they come from (a field that does
// not read counts as different); an empty list of extended headers is left out.
TEST(TarJson, WhatTheWalkMakesOfAMemberIsWrittenWhereItDiffers) {
  Header link = H("short", '2');
  link.link = "target";
  const Bytes archive =
      cat({header(H("a.txt", '0', 3)), data("abc"),
           pax_member(pax({{"path", "long/p"}, {"linkpath", "t"}, {"gname", "g2"}, {"mtime", "1614834367.25"}})),
           header(link), header(H("bad"), [](Bytes& b) { put(b, 124, std::string("12x4\0\0\0\0\0\0\0\0", 12)); }),
           zeros(2)});
  const rapidjson::Document doc = document_of(archive);
  const rapidjson::Value& m = doc["members"];
  ASSERT_GE(m.Size(), 3u);
  const char* resolved[] = {"extended", "owner", "group", "path", "linkpath", "size", "mtime", "mtime_ns"};
  for (const char* k : resolved) EXPECT_FALSE(m[0].HasMember(k)) << k;
  EXPECT_EQ(string_of(own(m[0], "path", "name")), "a.txt");
  EXPECT_EQ(own(m[0], "size", "size").GetInt64(), 3);
  EXPECT_EQ(m[1]["extended"].Size(), 1u);
  EXPECT_EQ(string_of(m[1]["path"]), "long/p");
  EXPECT_EQ(string_of(m[1]["linkpath"]), "t");
  EXPECT_EQ(string_of(m[1]["group"]), "g2");
  EXPECT_FALSE(m[1].HasMember("owner"));
  EXPECT_FALSE(m[1].HasMember("size"));
  EXPECT_EQ(m[1]["mtime"].GetInt64(), 1614834367);  // the header's second, and its fraction
  EXPECT_EQ(m[1]["mtime_ns"].GetInt64(), 250000000);
  EXPECT_TRUE(m[2]["header"]["size"].IsNull());
  EXPECT_EQ(m[2]["size"].GetInt64(), -1);
}

TEST(TarJson, AContinuedMemberGivesWhereItGoesOn) {
  Header cont = H("part.bin", 'M', 5);
  cont.magic = std::string("ustar  \0", 8);
  const Bytes archive = cat({header(cont, [](Bytes& b) { put(b, 369, octal(123456, 12)); }), data("12345"), zeros(2)});
  const rapidjson::Document doc = document_of(archive);
  const rapidjson::Value& m = doc["members"][0];
  EXPECT_EQ(string_of(m["format"]), "oldgnu");
  EXPECT_EQ(string_of(m["type"]), "M");
  EXPECT_EQ(m["continued_at"].GetInt64(), 123456);
  EXPECT_EQ(m["oldgnu"]["offset"].GetInt64(), 123456);
  EXPECT_FALSE(m["header"].HasMember("prefix"));  // old GNU keeps its own fields there
  EXPECT_EQ(m["data"]["size"].GetUint64(), 5u);
}

TEST(TarJson, DamageGivesDiagnosticsWhereItLies) {
  // A pax header that no member follows, then a lone block of zeros and a
  // member after it that the walk does not reach.
  Bytes bad_records = pax_member(pax({{"uid", "70000"}}));
  const Bytes archive = cat({header(H("a.txt")), bad_records, header(H("b.txt")), pax_member(pax({{"gname", "g"}})),
                             zeros(1), header(H("c.txt")), zeros(2)});
  const rapidjson::Document doc = document_of(archive);
  const rapidjson::Value& d = doc["diagnostics"];
  ASSERT_EQ(d.Size(), 2u);
  EXPECT_EQ(string_of(d[0]["message"]), "ERROR: Extended header uid=70000 is out of range 0..32767");
  EXPECT_EQ(d[0]["offset"].GetUint64(), 1024u);  // the record, after the pax header at 512
  EXPECT_EQ(string_of(d[1]["message"]), "WARNING: A lone block of zeros!");
  EXPECT_EQ(d[1]["offset"].GetUint64(), 3072u);
  ASSERT_EQ(doc["members"].Size(), 2u);
  ASSERT_EQ(doc["unattached"].Size(), 1u);
  EXPECT_EQ(doc["unattached"][0]["offset"].GetUint64(), 2048u);
  EXPECT_EQ(string_of(doc["unattached"][0]["records"][0]["value"]), "g");
  EXPECT_EQ(doc["end"]["zero_blocks"].GetUint(), 1u);
  EXPECT_EQ(doc["end"]["offset"].GetUint64(), 3072u);
}

// ---- facts against GNU tar ----

struct TarLine {
  std::string perms, uid, gid, size, date, name, link;
};

// "perms uid/gid size date time name [-> link | link to link]".
std::vector<TarLine> gnu_tar_lines(const std::string& path) {
  std::vector<TarLine> all;
  std::istringstream in(
      testing_support::command_output("TZ=UTC tar --full-time --numeric-owner -tvf " + path + " 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    TarLine t;
    std::string owner, day, time;
    w >> t.perms >> owner >> t.size >> day >> time;
    t.uid = owner.substr(0, owner.find('/'));
    t.gid = owner.substr(owner.find('/') + 1);
    t.date = day + " " + time;
    std::string rest;
    std::getline(w, rest);
    rest.erase(0, 1);
    for (const char* sep : {" -> ", " link to "}) {
      const size_t at = rest.find(sep);
      if (at != std::string::npos && (t.perms[0] == 'l' || t.perms[0] == 'h')) {
        t.link = rest.substr(at + std::string(sep).size());
        rest.resize(at);
      }
    }
    t.name = rest;
    all.push_back(t);
  }
  return all;
}

std::string utc(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string number_text(const rapidjson::Value& v) {
  if (v.IsString()) return string_of(v);
  return std::to_string(v.GetInt64());
}

// The member's owner as GNU tar gives it: its pax record, else its header.
std::string owner_number(const rapidjson::Value& m, const char* key) {
  std::string value = number_text(m["header"][key]);
  if (!m.HasMember("extended")) return value;
  for (const auto& e : m["extended"].GetArray())
    if (e.HasMember("records"))
      for (const auto& r : e["records"].GetArray())
        if (string_of(r["keyword"]) == key) value = string_of(r["value"]);
  return value;
}

std::string perms_of(int64_t mode) {
  std::string p;
  for (int shift = 6; shift >= 0; shift -= 3) {
    p += (mode >> shift) & 4 ? 'r' : '-';
    p += (mode >> shift) & 2 ? 'w' : '-';
    p += (mode >> shift) & 1 ? 'x' : '-';
  }
  return p;
}

TEST(TarJson, FactsAgreeWithGnuTar) {
  const char* archives[] = {
      "tar/v7.tar",
      "tar/oldgnu.tar",
      "tar/gnu.tar",
      "tar/ustar.tar",
      "tar/posix.tar",
      "tar/gnu_bigids.tar",
      "tar/gnu_numeric.tar",
      "tar/posix_bigids.tar",
      "tar/posix_global.tar",
      "tar/sparse_0.0.tar",
      "tar/sparse_0.1.tar",
      "tar/sparse_1.0.tar",
      "tar/sparse_gnu.tar",
      "tar/sparse_oldgnu.tar",
      "tar/bsd_ustar.tar",
      "tar/bsd_pax.tar",
      "tar/bsd_gnutar.tar",
      "tar/pax_size.tar",
      "tar/sparse_size_0.1.tar",
  };
  for (const char* a : archives) {
    const std::string path = std::string(ZINTH_FIXTURES) + "/" + a;
    const std::vector<TarLine> want = gnu_tar_lines(path);
    const testing_support::RunResult r = run_zinth(ZINTH_FIXTURES, std::string("-json -tar ") + a);
    const std::vector<std::string> lines = json_lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << a;
    const rapidjson::Document doc = parse_json(lines[0]);
    const rapidjson::Value& members = doc["members"];
    ASSERT_FALSE(want.empty()) << a;
    ASSERT_EQ(members.Size(), want.size()) << a;
    for (rapidjson::SizeType i = 0; i < members.Size(); ++i) {
      const rapidjson::Value& m = members[i];
      const TarLine& w = want[i];
      const std::string where = std::string(a) + " " + w.name;
      EXPECT_EQ(string_of(own(m, "path", "name")), w.name) << where;
      EXPECT_EQ(string_of(own(m, "linkpath", "linkname")), w.link) << where;
      EXPECT_EQ(string_of(m["type"]), w.perms.substr(0, 1)) << where;
      EXPECT_EQ(perms_of(m["header"]["mode"].GetInt64()), w.perms.substr(1)) << where;
      EXPECT_EQ(owner_number(m, "uid"), w.uid) << where;
      EXPECT_EQ(owner_number(m, "gid"), w.gid) << where;
      EXPECT_EQ(utc(own(m, "mtime", "mtime").GetInt64()), w.date) << where;
      const std::string type = string_of(m["type"]);
      if (type == "c" || type == "b") {
        EXPECT_EQ(number_text(m["header"]["devmajor"]) + "," + number_text(m["header"]["devminor"]), w.size) << where;
      } else if (m.HasMember("oldgnu") && m.HasMember("sparse")) {
        // An old GNU sparse member shows its stored size; its real size is
        // the header's realsize field.
        EXPECT_EQ(number_text(m["oldgnu"]["realsize"]), w.size) << where;
      } else {
        EXPECT_EQ(number_text(own(m, "size", "size")), w.size) << where;
      }
    }
  }
}

}  // namespace
