// The cabinet listing of zinth against independent readers of the same
// cabinets: every file's name, size and date against `cabextract -l -s`
// (one cabinet at a time, the sets included), and name, size, date and the
// attribute letters against `gcab -l -v` for the cabinets gcab reads (it
// knows no sets).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::command_output;

struct Entry {
  std::string name, size, date, letters;  // date "DD/MM/YY  HH:MM", or "" when zinth has none
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.size << ", " << e.date << ", " << e.letters << "}";
}

using testing_support::lines_of;

std::string slashes(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

std::string no_commas(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ',') out += c;
  return out;
}

bool is_size_char(char c) { return (c >= '0' && c <= '9') || c == ','; }

// A file line of zinth: the name, the size column, then the date and the
// letters, or a <PARTIAL> text. The name may touch the size column, so the
// size is the run of digits and commas before the rest.
bool zinth_entry(const std::string& line, Entry* e) {
  size_t rest = line.find(" <PARTIAL> ");
  bool partial = rest != std::string::npos;
  if (!partial) {
    rest = line.find("  FILETIME!!!");
    if (rest == std::string::npos) {
      // "  DD/MM/YY  HH:MM": find the date by its slashes.
      const size_t slash = line.find('/', 0);
      if (slash == std::string::npos || slash < 4 || line.compare(slash - 4, 2, "  ") != 0) return false;
      rest = slash - 4;
    }
  }
  size_t start = rest;
  while (start > 0 && is_size_char(line[start - 1])) --start;
  if (start == rest) return false;
  e->size = no_commas(line.substr(start, rest - start));
  size_t name_end = start;
  while (name_end > 0 && line[name_end - 1] == ' ') --name_end;
  e->name = slashes(line.substr(0, name_end));
  e->date.clear();
  e->letters.clear();
  if (partial) return true;
  // "  DD/MM/YY  HH:MM" or "  FILETIME!!!", then maybe "  " and the letters.
  const size_t date_len = line.compare(rest, 13, "  FILETIME!!!") == 0 ? 11 : 15;
  e->date = line.substr(rest + 2, date_len);
  if (line.size() > rest + 2 + date_len) e->letters = line.substr(rest + 4 + date_len);
  return true;
}

std::vector<Entry> zinth_entries(const std::string& cab) {
  std::vector<Entry> out;
  const std::string text = command_output("cd " ZINTH_FIXTURES "/cabinet && TZ=UTC " ZINTH_BINARY " -cab " + cab);
  for (const std::string& line : lines_of(text)) {
    Entry e;
    if (line.rfind("List ", 0) == 0 || line.rfind("Beginning", 0) == 0) continue;
    if (zinth_entry(line, &e)) out.push_back(e);
  }
  return out;
}

// "DD.MM.YYYY HH:MM:SS" to "DD/MM/YY  HH:MM".
std::string short_date(const std::string& d) {
  return d.substr(0, 2) + "/" + d.substr(3, 2) + "/" + d.substr(8, 2) + "  " + d.substr(11, 5);
}

// cabextract -l: " SIZE | DD.MM.YYYY HH:MM:SS | NAME".
std::vector<Entry> cabextract_entries(const std::string& cab) {
  std::vector<Entry> out;
  const std::string text =
      command_output("cd " ZINTH_FIXTURES "/cabinet && TZ=UTC cabextract -l -s " + cab + " 2>/dev/null");
  for (const std::string& line : lines_of(text)) {
    const size_t bar1 = line.find(" | ");
    if (bar1 == std::string::npos || line.find("File size") != std::string::npos) continue;
    const size_t bar2 = line.find(" | ", bar1 + 3);
    if (bar2 == std::string::npos) continue;
    Entry e;
    size_t s = 0;
    while (s < bar1 && line[s] == ' ') ++s;
    e.size = line.substr(s, bar1 - s);
    e.date = short_date(line.substr(bar1 + 3, 19));
    e.name = line.substr(bar2 + 3);
    out.push_back(e);
  }
  return out;
}

// gcab -l -v: "NAME SIZE YYYY-MM-DD HH:MM:SS 0xATTR".
std::vector<Entry> gcab_entries(const std::string& cab) {
  std::vector<Entry> out;
  const std::string text = command_output("cd " ZINTH_FIXTURES "/cabinet && TZ=UTC gcab -l -v " + cab + " 2>/dev/null");
  for (const std::string& line : lines_of(text)) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    // A date that names no day is "<unknown-date>", one word for two.
    const bool unknown = words.size() >= 4 && words[words.size() - 2] == "<unknown-date>";
    const size_t n = words.size() + (unknown ? 1 : 0);
    if (n < 5) continue;
    Entry e;
    for (size_t i = 0; i + 4 < n; ++i) e.name += (i ? " " : "") + words[i];
    e.name = slashes(e.name);
    e.size = words[n - 4];
    if (unknown) {
      e.date = "FILETIME!!!";
    } else {
      const std::string& d = words[n - 3];
      e.date = d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(2, 2) + "  " + words[n - 2].substr(0, 5);
    }
    const std::string& attr_word = words[words.size() - 1];
    const unsigned attr = static_cast<unsigned>(std::stoul(attr_word, nullptr, 16));
    const struct {
      unsigned bit;
      const char* letter;
    } letters[] = {{0x01, "R"}, {0x02, "H"}, {0x04, "S"}, {0x20, "A"}};
    for (const auto& l : letters)
      if (attr & l.bit) e.letters += l.letter;
    out.push_back(e);
  }
  return out;
}

// The files of zinth's JSON form: the name with slashes, the size, the DOS
// date and time as the fields give them ("DD.MM.YYYY HH:MM:SS", as cabextract
// shows them) and the attribute bits.
struct JsonFile {
  std::string name, size, stamp;
  unsigned attribs;
};

std::vector<JsonFile> zinth_json_files(const std::string& cab) {
  std::vector<JsonFile> out;
  const std::string text = command_output("cd " ZINTH_FIXTURES "/cabinet && " ZINTH_BINARY " -json -cab " + cab);
  const std::vector<std::string> lines = testing_support::json_lines(text);
  EXPECT_EQ(lines.size(), 1u) << text;
  if (lines.size() != 1) return out;
  const rapidjson::Document doc = testing_support::parse_json(lines[0]);
  if (!doc.IsObject() || !doc.HasMember("files")) return out;
  for (const auto& f : doc["files"].GetArray()) {
    const unsigned date = f["date"].GetUint(), time = f["time"].GetUint();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02u.%02u.%04u %02u:%02u:%02u", date & 31, (date >> 5) & 15, 1980 + (date >> 9),
                  time >> 11, (time >> 5) & 63, (time & 31) * 2);
    out.push_back(JsonFile{slashes(f["szName"].GetString()), std::to_string(f["cbFile"].GetUint()), stamp,
                           f["attribs"].GetUint()});
  }
  return out;
}

// cabextract -l: the whole date and time, seconds too.
std::vector<std::string> cabextract_stamps(const std::string& cab) {
  std::vector<std::string> out;
  const std::string text =
      command_output("cd " ZINTH_FIXTURES "/cabinet && TZ=UTC cabextract -l -s " + cab + " 2>/dev/null");
  for (const std::string& line : lines_of(text)) {
    const size_t bar1 = line.find(" | ");
    if (bar1 != std::string::npos && line.find("File size") == std::string::npos)
      out.push_back(line.substr(bar1 + 3, 19));
  }
  return out;
}

class CabinetFacts : public testing::TestWithParam<const char*> {};

TEST_P(CabinetFacts, TheJsonFilesAreCabextracts) {
  const std::vector<JsonFile> ours = zinth_json_files(GetParam());
  const std::vector<Entry> theirs = cabextract_entries(GetParam());
  const std::vector<std::string> stamps = cabextract_stamps(GetParam());
  ASSERT_FALSE(theirs.empty()) << "cabextract lists nothing in " << GetParam();
  ASSERT_EQ(ours.size(), theirs.size());
  ASSERT_EQ(stamps.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].name, theirs[i].name);
    EXPECT_EQ(ours[i].size, theirs[i].size) << ours[i].name;
    EXPECT_EQ(ours[i].stamp, stamps[i]) << ours[i].name;
  }
}

TEST_P(CabinetFacts, FilesSizesAndDatesAreCabextracts) {
  std::vector<Entry> ours = zinth_entries(GetParam());
  const std::vector<Entry> theirs = cabextract_entries(GetParam());
  ASSERT_FALSE(theirs.empty()) << "cabextract lists nothing in " << GetParam();
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].name, theirs[i].name);
    EXPECT_EQ(ours[i].size, theirs[i].size) << ours[i].name;
    // A file continued from or into another cabinet shows no date here; a
    // field that names no date shows FILETIME!!!, where cabextract shows the
    // fields as they are.
    if (!ours[i].date.empty() && ours[i].date != "FILETIME!!!") {
      EXPECT_EQ(ours[i].date, theirs[i].date) << ours[i].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, CabinetFacts,
                         testing::Values("docs.cab", "docs_zip.cab", "big.cab", "many.cab", "disk1.cab", "disk2.cab",
                                         "disk3.cab", "attrs.cab", "wide.cab", "reserve.cab", "reserve_max.cab",
                                         "longname.cab", "ring_a.cab", "lost1.cab"));

class CabinetGcabFacts : public testing::TestWithParam<const char*> {};

TEST_P(CabinetGcabFacts, NamesSizesDatesAndAttributesAreGcabs) {
  const std::vector<Entry> theirs = gcab_entries(GetParam());
  ASSERT_FALSE(theirs.empty()) << "gcab lists nothing in " << GetParam();
  EXPECT_EQ(zinth_entries(GetParam()), theirs);
}

TEST_P(CabinetGcabFacts, TheJsonFilesAreGcabs) {
  const std::vector<Entry> theirs = gcab_entries(GetParam());
  const std::vector<JsonFile> ours = zinth_json_files(GetParam());
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].name, theirs[i].name);
    EXPECT_EQ(ours[i].size, theirs[i].size) << ours[i].name;
    std::string letters;
    const struct {
      unsigned bit;
      const char* letter;
    } bits[] = {{0x01, "R"}, {0x02, "H"}, {0x04, "S"}, {0x20, "A"}};
    for (const auto& b : bits)
      if (ours[i].attribs & b.bit) letters += b.letter;
    EXPECT_EQ(letters, theirs[i].letters) << ours[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, CabinetGcabFacts,
                         testing::Values("docs.cab", "docs_zip.cab", "big.cab", "many.cab", "attrs.cab", "wide.cab",
                                         "reserve.cab", "longname.cab"));

}  // namespace
