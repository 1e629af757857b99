// The shell link viewer against lnkinfo (liblnk-utils) as an independent
// reader: for each link that tests/fixtures/lnk/make.py writes from the
// published layout, the link flags, the three times, the file size, the icon
// index, the volume's drive type and serial number, the local and network
// paths, every string of the string data and the number of shell items that
// zinth prints agree with lnkinfo's account of the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::text_of;

using testing_support::command_output;

using testing_support::lines_of;

bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool ends(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// lnkinfo's "Name : value" lines (tabs around the colon), first of each name.
std::map<std::string, std::string> lnkinfo_values(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> out;
  for (const std::string& line : lines) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == '\t' || name.back() == ' ')) name.pop_back();
    size_t first = name.find_first_not_of('\t');
    if (first == std::string::npos) continue;
    name = name.substr(first);
    out.emplace(name, line.substr(colon + 2));
  }
  return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The bytes of one of zinth's hex lines ("HHHH:LLLL " and 16 fixed columns,
// a blank before the 9th); an empty vector for any other line.
std::vector<uint8_t> hex_line_bytes(const std::string& line) {
  std::vector<uint8_t> out;
  if (line.size() < 12 || line[4] != ':' || line[9] != ' ') return out;
  for (size_t i = 0; i < 16; ++i) {
    const size_t at = 10 + 3 * i + (i >= 8 ? 1 : 0);
    if (at + 2 > line.size() || line[at] == ' ') break;
    out.push_back(static_cast<uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
  }
  return out;
}

// The text at the start of the hex lines of a path string: those after the
// line `after` and its "String length" line, up to the first NUL.
std::string string_after(const std::vector<std::string>& lines, const std::string& after) {
  size_t i = 0;
  while (i + 1 < lines.size() && !(lines[i] == after && starts(lines[i + 1], "String length"))) ++i;
  i += 2;
  std::string text;
  for (; i < lines.size(); ++i) {
    const std::vector<uint8_t> bytes = hex_line_bytes(lines[i]);
    if (bytes.empty()) break;
    for (uint8_t b : bytes) {
      if (b == 0) return text;
      text += static_cast<char>(b);
    }
  }
  return text;
}

// lnkinfo's "Mar 04, 2021 05:06:07.123456700 UTC" as zinth prints it in UTC:
// "04/03/2021 05:06:07"; "Not set (0)" is the first FILETIME day.
std::string zinth_date(const std::string& lnkinfo) {
  if (starts(lnkinfo, "Not set")) return "01/01/1601 00:00:00";
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int m = 0; m < 12; ++m)
    if (starts(lnkinfo, kMonths[m])) month = m + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%s/%02d/%s %s", lnkinfo.substr(4, 2).c_str(), month, lnkinfo.substr(8, 4).c_str(),
                lnkinfo.substr(13, 8).c_str());
  return text;
}

// The text of zinth's line that ends with `suffix`, without it, after the
// hex text of its field (the last "  " gap of the text column).
std::string field_line(const std::vector<std::string>& lines, const std::string& suffix) {
  for (const std::string& l : lines)
    if (ends(l, suffix)) return l.substr(0, l.size() - suffix.size());
  return "";
}

struct FlagFact {
  const char* lnkinfo;  // the line lnkinfo prints when the flag is set
  const char* set;      // zinth's text for the set bit
  const char* clear;
};
constexpr FlagFact kFlagFacts[] = {
    {"Contains a link target identifier", "The shell item id list is present.", "The shell item id list is absent."},
    {"Contains a description string", "Has a description string.", "No description string."},
    {"Contains a relative path string", "Has a relative path string.", "No relative path."},
    {"Contains a working directory string", "Has a working directory.", "No working directory."},
    {"Contains a command line arguments string", "Has command line arguments.", "No command line arguments."},
    {"Contains an icon location string", "Has a custom icon.", "Uses the default icon."},
};

// lnkinfo's names of the strings that zinth lists among its text runs.
constexpr const char* kStringFacts[] = {"Description",       "Relative path",
                                        "Working directory", "Command line arguments",
                                        "Icon location",     "Environment variables location",
                                        "Volume label",      "Machine identifier"};

// The lines of both text-run listings.
std::vector<std::string> text_runs(const std::vector<std::string>& lines) {
  std::vector<std::string> runs;
  bool in = false;
  for (const std::string& l : lines) {
    if (starts(l, "Output of what looks like ASCII")) {
      in = true;
      continue;
    }
    if (in && starts(l, "0000:0004 ")) break;
    if (in) runs.push_back(l);
  }
  return runs;
}

TEST(LnkFacts, SameFactsAsLnkinfo) {
  const char* links[] = {"local_unicode.lnk", "network_ansi.lnk", "local_network.lnk", "description_only.lnk"};
  for (const char* link : links) {
    SCOPED_TRACE(link);
    const std::string dir = std::string(ZINTH_FIXTURES) + "/lnk";
    const std::vector<std::string> info = lines_of(command_output("lnkinfo '" + dir + "/" + link + "' 2>&1"));
    ASSERT_TRUE(has_line(info, "Windows Shortcut information:")) << "lnkinfo could not read it";
    const std::map<std::string, std::string> facts = lnkinfo_values(info);
    const std::vector<std::string> out = lines_of(testing_support::run_zinth(dir, std::string("-lnk ") + link).out);
    ASSERT_TRUE(has_line(out, "File starts with correct marker"));

    for (const FlagFact& f : kFlagFacts) {
      const bool set = has_line(info, f.lnkinfo);
      EXPECT_TRUE(has_line(out, set ? f.set : f.clear)) << f.lnkinfo;
    }

    // Creation, access and write time, in the header's order.
    const char* times[][2] = {
        {"Creation time", " = Time 1"}, {"Access time", " = Time 2"}, {"Modification time", " = Time 3"}};
    for (const auto& t : times) {
      ASSERT_TRUE(facts.count(t[0])) << t[0];
      EXPECT_TRUE(ends(field_line(out, t[1]), zinth_date(facts.at(t[0])))) << t[0];
    }

    const std::string size = facts.at("File size").substr(0, facts.at("File size").find(' '));
    EXPECT_TRUE(has_line(out, "- Length of file " + size + " ?"));
    EXPECT_TRUE(has_line(out, "- ICON number " + facts.at("Icon index") + " ?"));

    if (facts.count("Drive serial number") && facts.at("Drive type").find("Not set") == std::string::npos) {
      const std::string type = facts.at("Drive type");
      const std::string number = type.substr(type.find('(') + 1, type.find(')') - type.find('(') - 1);
      EXPECT_TRUE(has_line(out, "Fixed Disk Type " + number + " ..."));
      // The serial number as its four stored bytes.
      const uint32_t serial = static_cast<uint32_t>(std::stoul(facts.at("Drive serial number"), nullptr, 16));
      char bytes[16];
      std::snprintf(bytes, sizeof bytes, "%02X %02X %02X %02X", serial & 0xFF, (serial >> 8) & 0xFF,
                    (serial >> 16) & 0xFF, serial >> 24);
      EXPECT_TRUE(has_line(out, std::string(bytes) + "  ")) << bytes;
    }

    // The path strings: the base path and the suffix make lnkinfo's local
    // path; the share's name (among the text runs), '\' and the suffix its
    // network path.
    const std::vector<std::string> runs = text_runs(out);
    std::string offsets[2];
    for (const std::string& l : out) {
      if (starts(l, "Offset to path ") && offsets[0].empty()) offsets[0] = l;
      if (ends(l, "... COMMENT?")) offsets[1] = l;
    }
    const std::string base = string_after(out, offsets[0]);
    const std::string suffix = string_after(out, offsets[1]);
    if (facts.count("Local path")) {
      EXPECT_EQ(base + suffix, facts.at("Local path"));
    }
    if (facts.count("Network path")) {
      bool found = false;
      for (const std::string& run : runs) found |= run + "\\" + suffix == facts.at("Network path");
      EXPECT_TRUE(found) << facts.at("Network path");
    }

    for (const char* name : kStringFacts) {
      if (!facts.count(name)) continue;
      const std::string& value = facts.at(name);
      if (value.size() <= 5) continue;  // runs of five or fewer are not listed
      bool found = false;
      for (const std::string& run : runs) found |= run.find(value) != std::string::npos;
      EXPECT_TRUE(found) << name << ": " << value;
    }

    int items = 0;
    for (const std::string& l : out) items += ends(l, "???") && !ends(l, " = ???") ? 1 : 0;
    const int shell_items = facts.count("Number of items") ? std::stoi(facts.at("Number of items")) : 0;
    EXPECT_EQ(items, shell_items);
  }
}

// lnkinfo's "Mar 04, 2021 05:06:07.123456700 UTC" of a FILETIME; "Not set
// (0)" for 0.
std::string lnkinfo_date(uint64_t file_time) {
  if (file_time == 0) return "Not set (0)";
  const time_t seconds = static_cast<time_t>(file_time / 10000000u) - 11644473600LL;
  std::tm t{};
  gmtime_r(&seconds, &t);
  char text[64];
  const size_t n = std::strftime(text, sizeof text, "%b %d, %Y %H:%M:%S", &t);
  std::snprintf(text + n, sizeof text - n, ".%07u00 UTC", static_cast<unsigned>(file_time % 10000000u));
  return text;
}

uint64_t count_of(const rapidjson::Value& v) { return v.IsString() ? std::stoull(v.GetString()) : v.GetUint64(); }

// The JSON form against lnkinfo: flags, times, size, icon, volume, paths,
// strings and the number of shell items.
TEST(LnkFacts, JsonHasTheFactsOfLnkinfo) {
  constexpr struct {
    uint32_t bit;
    const char* lnkinfo;
  } kFlags[] = {{0x01, "Contains a link target identifier"},        {0x04, "Contains a description string"},
                {0x08, "Contains a relative path string"},          {0x10, "Contains a working directory string"},
                {0x20, "Contains a command line arguments string"}, {0x40, "Contains an icon location string"}};
  constexpr struct {
    const char* json;
    const char* lnkinfo;
  } kStrings[] = {{"NAME_STRING", "Description"},
                  {"RELATIVE_PATH", "Relative path"},
                  {"WORKING_DIR", "Working directory"},
                  {"COMMAND_LINE_ARGUMENTS", "Command line arguments"},
                  {"ICON_LOCATION", "Icon location"}};
  const char* links[] = {"local_unicode.lnk", "network_ansi.lnk", "local_network.lnk", "description_only.lnk"};
  for (const char* link : links) {
    SCOPED_TRACE(link);
    const std::string dir = std::string(ZINTH_FIXTURES) + "/lnk";
    const std::vector<std::string> info = lines_of(command_output("lnkinfo '" + dir + "/" + link + "' 2>&1"));
    ASSERT_TRUE(has_line(info, "Windows Shortcut information:")) << "lnkinfo could not read it";
    const std::map<std::string, std::string> facts = lnkinfo_values(info);
    const std::string out = testing_support::run_zinth(dir, std::string("-json -lnk ") + link).out;
    const rapidjson::Document doc = testing_support::parse_json(out.substr(0, out.find('\n')));
    ASSERT_TRUE(doc.IsObject());
    ASSERT_STREQ(doc["format"].GetString(), "lnk");
    const rapidjson::Value& h = doc["header"];

    const uint32_t flags = h["LinkFlags"].GetUint();
    for (const auto& f : kFlags) EXPECT_EQ((flags & f.bit) != 0, has_line(info, f.lnkinfo)) << f.lnkinfo;
    EXPECT_EQ(lnkinfo_date(count_of(h["CreationTime"])), facts.at("Creation time"));
    EXPECT_EQ(lnkinfo_date(count_of(h["AccessTime"])), facts.at("Access time"));
    EXPECT_EQ(lnkinfo_date(count_of(h["WriteTime"])), facts.at("Modification time"));
    EXPECT_EQ(std::to_string(h["FileSize"].GetUint()) + " bytes", facts.at("File size"));
    EXPECT_EQ(std::to_string(h["IconIndex"].GetInt()), facts.at("Icon index"));

    const rapidjson::Value& location = doc["LinkInfo"];
    if (facts.count("Drive serial number") && facts.at("Drive type").find("Not set") == std::string::npos) {
      ASSERT_TRUE(location.IsObject());
      const rapidjson::Value& volume = location["VolumeID"];
      ASSERT_TRUE(volume.IsObject());
      const std::string type = facts.at("Drive type");
      EXPECT_EQ(std::to_string(volume["DriveType"].GetUint()),
                type.substr(type.find('(') + 1, type.find(')') - type.find('(') - 1));
      EXPECT_EQ(volume["DriveSerialNumber"].GetUint(), std::stoul(facts.at("Drive serial number"), nullptr, 16));
      if (facts.count("Volume label")) {
        EXPECT_EQ(text_of(volume["VolumeLabel"]), facts.at("Volume label"));
      }
    }
    if (facts.count("Local path")) {
      EXPECT_EQ(text_of(location["LocalBasePath"]["text"]) + text_of(location["CommonPathSuffix"]["text"]),
                facts.at("Local path"));
    }
    if (facts.count("Network path")) {
      EXPECT_EQ(text_of(location["CommonNetworkRelativeLink"]["NetName"]) + "\\" +
                    text_of(location["CommonPathSuffix"]["text"]),
                facts.at("Network path"));
    }
    if (!facts.count("Local path") && !facts.count("Network path")) {
      EXPECT_TRUE(location.IsNull());
    }

    std::map<std::string, std::string> strings;
    for (const rapidjson::Value& s : doc["StringData"].GetArray())
      strings[s["name"].GetString()] = text_of(s["String"]);
    for (const auto& s : kStrings) {
      EXPECT_EQ(strings.count(s.json), facts.count(s.lnkinfo)) << s.json;
      if (facts.count(s.lnkinfo)) {
        EXPECT_EQ(strings.at(s.json), facts.at(s.lnkinfo)) << s.json;
      }
    }

    bool environment = false;
    for (const rapidjson::Value& b : doc["ExtraData"].GetArray())
      environment |= b["name"].IsString() && std::string(b["name"].GetString()) == "EnvironmentVariableDataBlock";
    EXPECT_EQ(environment, facts.count("Environment variables location") == 1);

    const rapidjson::Value& list = doc["LinkTargetIDList"];
    const size_t items = list.IsObject() ? list["items"].Size() : 0;
    const int shell_items = facts.count("Number of items") ? std::stoi(facts.at("Number of items")) : 0;
    EXPECT_EQ(items, static_cast<size_t>(shell_items));
  }
}

}  // namespace
