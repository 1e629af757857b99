// The image dump against binutils' objdump as an independent reader: for each
// real image of the fixtures, the sections, image base, imports, exports and
// relocation counts that zinth prints are compared with those in the stored
// `objdump -p -h` account (made by tests/fixtures/executable/make.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <strings.h>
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

uint64_t hex(const std::string& s) { return std::stoull(s, nullptr, 16); }

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

bool all_digits(const std::string& s, bool hex_digits = false) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(hex_digits ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  return true;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct Facts {
  uint64_t image_base = 0;
  std::vector<std::string> sections;            // "name VirtSize VA raw"
  std::vector<std::string> imports;             // "DLL:hint name" or "DLL:#ordinal"
  std::map<uint32_t, std::string> export_rvas;  // ordinal -> RVA (and forwarder)
  std::vector<std::string> export_names;        // "ordinal name"
  std::vector<uint32_t> fixups;                 // entries per relocation block
};

std::string section_fact(const std::string& name, uint64_t size, uint64_t va, uint64_t raw) {
  return name + " " + std::to_string(size) + " " + std::to_string(va) + " " + std::to_string(raw);
}

Facts objdump_facts(const std::string& text) {
  Facts f;
  std::istringstream lines(text);
  std::string line, dll;
  bool names = false;
  std::vector<std::string> heads;  // section lines of -h, placed once the image base is known
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (w.empty()) {
      names = false;
      continue;
    }
    size_t at;
    if (w.size() == 2 && w[0] == "ImageBase") {
      f.image_base = hex(w[1]);
    } else if (w.size() == 7 && all_digits(w[0]) && all_digits(w[2], true) && starts(w[6], "2**")) {
      heads.push_back(line);
    } else if ((at = line.find("DLL Name: ")) != std::string::npos) {
      dll = line.substr(at + 10);
    } else if (!dll.empty() && line[0] == '\t' && w.size() == 3 && all_digits(w[0], true) && all_digits(w[1])) {
      f.imports.push_back(dll + (w[2] == "<none>" ? ":#" + std::to_string(std::stoul(w[1])) : ":" + w[1] + " " + w[2]));
    } else if (line.find("] +base[") != std::string::npos) {
      // "[   0] +base[   1] 1000 Export RVA" (or "Forwarder RVA -- name")
      unsigned ordinal = 0;
      char kind[16] = {}, target[256] = {};
      unsigned rva = 0;
      size_t b = line.find("+base[");
      if (std::sscanf(line.c_str() + b, "+base[ %u] %x %15s RVA -- %255s", &ordinal, &rva, kind, target) >= 3)
        f.export_rvas[ordinal] = std::to_string(rva) + (target[0] ? std::string(" -> ") + target : "");
    } else if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
      names = true;
    } else if (names && line[0] == '\t' && line[1] == '[') {
      unsigned index = 0;
      char name[256] = {};
      if (std::sscanf(line.c_str(), "\t[ %u] %255s", &index, name) == 2)
        f.export_names.push_back(std::to_string(index + 1) + " " + name);  // ordinal base 1
    } else if ((at = line.find("Number of fixups ")) != std::string::npos) {
      f.fixups.push_back(static_cast<uint32_t>(std::stoul(line.substr(at + 17))));
    }
  }
  for (const std::string& h : heads) {
    std::vector<std::string> w = words(h);
    f.sections.push_back(section_fact(w[1], hex(w[2]), hex(w[3]) - f.image_base, hex(w[5])));
  }
  return f;
}

Facts zinth_facts(const std::string& text) {
  Facts f;
  std::istringstream lines(text);
  std::string line, dll, prev;
  bool in_exports = false, in_imports = false;
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (starts(line, "  image base ")) f.image_base = hex(w[2]);
    if (starts(line, "    raw data offs:")) {
      std::vector<std::string> p = words(prev);  // "01 .text VirtSize: X VirtAddr: Y"
      if (p.size() == 6 && p[2] == "VirtSize:") f.sections.push_back(section_fact(p[1], hex(p[3]), hex(p[5]), hex(w[3])));
    }
    prev = line;
    if (starts(line, "Imports Table:")) {
      in_imports = true;
      continue;
    }
    if (!line.empty() && !starts(line, "  ")) in_imports = false;
    if (line == "  Entry Pt  Ordn  Name") {
      in_exports = true;
    } else if (in_exports && w.size() >= 2 && w[0].size() == 8 && all_digits(w[0], true) && all_digits(w[1])) {
      uint32_t ordinal = static_cast<uint32_t>(std::stoul(w[1]));
      std::string fact = std::to_string(hex(w[0]));
      size_t fw = line.find(" (forwarder -> ");
      if (fw != std::string::npos) fact += " -> " + line.substr(fw + 15, line.size() - fw - 16);
      f.export_rvas[ordinal] = fact;
      for (size_t i = 2; i < w.size() && w[i] != "(forwarder"; ++i) f.export_names.push_back(w[1] + " " + w[i]);
    } else if (in_imports && w.size() == 1 && line == "  " + w[0] && w[0].size() > 4 &&
               strcasecmp(w[0].c_str() + w[0].size() - 4, ".dll") == 0) {
      dll = w[0];
    } else if (in_imports && !dll.empty() && all_digits(w.empty() ? "" : w[0])) {
      if (w.size() == 1) f.imports.push_back(dll + ":#" + w[0]);
      if (w.size() == 2) f.imports.push_back(dll + ":" + w[0] + " " + w[1]);
    } else if (starts(line, "Virtual Address: ") && w.size() == 5) {
      f.fixups.push_back(static_cast<uint32_t>((hex(w[4]) - 8) / 2));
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
  // The readers must have found something to compare: the programs import,
  // the DLLs export, and all but the 64-bit DLL (whose code is all
  // RIP-relative) have base relocations.
  EXPECT_FALSE(want.sections.empty());
  EXPECT_EQ(want.imports.empty(), name.find(".dll") != std::string::npos);
  EXPECT_EQ(want.export_rvas.empty(), name.find(".exe") != std::string::npos);
  EXPECT_EQ(want.fixups.empty(), name == "tiny64.dll");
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
