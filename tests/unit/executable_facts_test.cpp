// The image dump against binutils' objdump as an independent reader: for each
// real image of the fixtures, the sections, image base, imports, exports and
// relocation counts that zinth prints are compared with those in the stored
// `objdump -p -h` account (made by tests/fixtures/executable/make.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run_zinth(const std::string& args) {
  std::string cmd = "cd '" ZINTH_FIXTURES "/executable' && '" ZINTH_BINARY "' " + args + " </dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  std::string clean;
  for (char c : out)
    if (c != '\r') clean += c;
  return clean;
}

std::vector<std::smatch> all_matches(const std::string& text, const std::regex& re) {
  std::vector<std::smatch> v;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) v.push_back(*it);
  return v;
}

uint64_t hex(const std::string& s) { return std::stoull(s, nullptr, 16); }

struct Facts {
  uint64_t image_base = 0;
  std::vector<std::string> sections;            // "name VirtSize VA raw"
  std::vector<std::string> imports;             // "DLL:hint name" or "DLL:#ordinal"
  std::map<uint32_t, std::string> export_rvas;  // ordinal -> RVA (and forwarder)
  std::vector<std::string> export_names;        // "ordinal name"
  std::vector<uint32_t> fixups;                 // entries per relocation block
};

Facts objdump_facts(const std::string& text) {
  Facts f;
  std::smatch m;
  if (std::regex_search(text, m, std::regex("ImageBase\\s+([0-9a-f]+)"))) f.image_base = hex(m[1]);
  for (auto& s : all_matches(text, std::regex("\\n\\s+\\d+ (\\S+)\\s+([0-9a-f]{8})\\s+([0-9a-f]+)\\s+[0-9a-f]+"
                                              "\\s+([0-9a-f]{8})")))
    f.sections.push_back(s[1].str() + " " + std::to_string(hex(s[2])) + " " +
                         std::to_string(hex(s[3]) - f.image_base) + " " + std::to_string(hex(s[4])));
  std::string dll;
  std::istringstream lines(text);
  std::string line;
  std::regex dll_re("\\tDLL Name: (\\S+)"), named_re("^\\t[0-9a-f]+\\t\\s*(\\d+)\\s+(\\S+)$"),
      ordinal_re("^\\t[0-9a-f]+\\t\\s*(\\d+)\\s+<none>$"),
      export_re("\\[\\s*\\d+\\] \\+base\\[\\s*(\\d+)\\] ([0-9a-f]+) (Export|Forwarder) RVA(?: -- (\\S+))?"),
      fixup_re("Number of fixups (\\d+)");
  bool names = false;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, dll_re)) {
      dll = m[1];
    } else if (std::regex_match(line, m, ordinal_re)) {
      f.imports.push_back(dll + ":#" + std::to_string(std::stoul(m[1])));
    } else if (!dll.empty() && std::regex_match(line, m, named_re)) {
      f.imports.push_back(dll + ":" + m[1].str() + " " + m[2].str());
    } else if (std::regex_search(line, m, export_re)) {
      f.export_rvas[std::stoul(m[1])] = std::to_string(hex(m[2])) + (m[4].matched ? " -> " + m[4].str() : "");
    } else if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
      names = true;
    } else if (names && std::regex_search(line, m, std::regex("^\\t\\[\\s*(\\d+)\\] (\\S+)$"))) {
      f.export_names.push_back(std::to_string(std::stoul(m[1]) + 1) + " " + m[2].str());  // ordinal base 1
    } else if (std::regex_search(line, m, fixup_re)) {
      f.fixups.push_back(static_cast<uint32_t>(std::stoul(m[1])));
    }
    if (line.empty()) names = false;
  }
  return f;
}

Facts zinth_facts(const std::string& text) {
  Facts f;
  std::smatch m;
  if (std::regex_search(text, m, std::regex("  image base\\s+([0-9A-F]+)"))) f.image_base = hex(m[1]);
  for (auto& s : all_matches(text, std::regex("  [0-9A-F]{2} (\\S+)\\s+VirtSize: ([0-9A-F]{8})  VirtAddr:  "
                                              "([0-9A-F]{8})\\n    raw data offs:   ([0-9A-F]{8})")))
    f.sections.push_back(s[1].str() + " " + std::to_string(hex(s[2])) + " " + std::to_string(hex(s[3])) + " " +
                         std::to_string(hex(s[4])));
  std::istringstream lines(text);
  std::string line, dll;
  std::regex dll_re("^  (\\S+\\.dll)$", std::regex::icase), named_re("^  +(\\d+)  (\\S+)$"),
      ordinal_re("^  +(\\d+)$"), export_re("^  ([0-9A-F]{8})  +(\\d+)((?:  \\S+)*)(?: \\(forwarder -> (\\S+)\\))?$"),
      block_re("^Virtual Address: [0-9A-F]{8}  size: ([0-9A-F]{8})$");
  bool in_exports = false;
  while (std::getline(lines, line)) {
    if (line == "  Entry Pt  Ordn  Name") {
      in_exports = true;
    } else if (in_exports && std::regex_match(line, m, export_re)) {
      f.export_rvas[std::stoul(m[2])] = std::to_string(hex(m[1])) + (m[4].matched ? " -> " + m[4].str() : "");
      std::istringstream names(m[3].str());
      std::string n;
      while (names >> n) f.export_names.push_back(m[2].str() + " " + n);
    } else if (std::regex_match(line, m, dll_re)) {
      dll = m[1];
    } else if (!dll.empty() && std::regex_match(line, m, named_re)) {
      f.imports.push_back(dll + ":" + m[1].str() + " " + m[2].str());
    } else if (!dll.empty() && std::regex_match(line, m, ordinal_re)) {
      f.imports.push_back(dll + ":#" + m[1].str());
    } else if (std::regex_match(line, m, block_re)) {
      f.fixups.push_back(static_cast<uint32_t>((hex(m[1]) - 8) / 2));
    }
  }
  return f;
}

class ObjdumpFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjdumpFacts, AgreeWithTheDump) {
  std::string name = GetParam();
  std::string want_text = read_file(ZINTH_FIXTURES "/executable/facts/" + name + ".objdump");
  ASSERT_FALSE(want_text.empty());
  Facts want = objdump_facts(want_text);
  Facts got = zinth_facts(run_zinth("-exe:B " + name));
  EXPECT_EQ(got.image_base, want.image_base);
  EXPECT_EQ(got.sections, want.sections);
  EXPECT_EQ(got.imports, want.imports);
  EXPECT_EQ(got.export_rvas, want.export_rvas);
  std::sort(want.export_names.begin(), want.export_names.end());
  std::sort(got.export_names.begin(), got.export_names.end());
  EXPECT_EQ(got.export_names, want.export_names);
  EXPECT_EQ(got.fixups, want.fixups);
  EXPECT_FALSE(want.sections.empty());
}

INSTANTIATE_TEST_SUITE_P(Images, ObjdumpFacts,
                         ::testing::Values("hello32.exe", "hello64.exe", "tiny32.dll", "tiny64.dll"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

}  // namespace
