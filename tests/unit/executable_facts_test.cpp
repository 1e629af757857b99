// The image dump against binutils' objdump as an independent reader: for each
// real image of the fixtures, the fields of the file and optional headers,
// the data directory, the sections, imports, exports and relocation counts
// that zinth prints are compared with those in the stored `objdump -p -h`
// account, and the sections of the object with its `objdump -h -r` account
// (made by tests/fixtures/executable/make.sh).
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_zinth.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run_zinth(const std::string& args) {
  std::string cmd = "cd '" ZINTH_FIXTURES "/executable' && '" ZINTH_BINARY "' " + args + " </dev/null";
  std::string out = testing_support::command_output(cmd);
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
  std::map<std::string, uint64_t> header;       // file and optional header fields by objdump's names
  std::vector<std::string> directory;           // "rva size" of each data directory entry
  std::vector<std::string> sections;            // "name VirtSize VA raw"
  std::vector<std::string> imports;             // "DLL:hint name" or "DLL:#ordinal"
  std::map<uint32_t, std::string> export_rvas;  // ordinal -> RVA (and forwarder)
  std::vector<std::string> export_names;        // "ordinal name"
  std::vector<uint32_t> fixups;                 // entries per relocation block
};

// The labels of the header blocks and the names objdump -p gives the same
// fields; a version is compared as major * 1000 + minor.
struct HeaderLabel {
  const char* label;
  const char* key;
};
constexpr HeaderLabel kHeaderLabels[] = {
    {"Characteristics:", "Characteristics"},
    {"Magic", "Magic"},
    {"linker version", "LinkerVersion"},
    {"size of code", "SizeOfCode"},
    {"size of initialized data", "SizeOfInitializedData"},
    {"size of uninitialized data", "SizeOfUninitializedData"},
    {"entrypoint RVA", "AddressOfEntryPoint"},
    {"base of code", "BaseOfCode"},
    {"base of data", "BaseOfData"},
    {"image base", "ImageBase"},
    {"section align", "SectionAlignment"},
    {"file align", "FileAlignment"},
    {"required OS version", "OSystemVersion"},
    {"image version", "ImageVersion"},
    {"subsystem version", "SubsystemVersion"},
    {"Win32 Version", "Win32Version"},
    {"size of image", "SizeOfImage"},
    {"size of headers", "SizeOfHeaders"},
    {"checksum", "CheckSum"},
    {"Subsystem", "Subsystem"},
    {"DLL flags", "DllCharacteristics"},
    {"stack reserve size", "SizeOfStackReserve"},
    {"stack commit size", "SizeOfStackCommit"},
    {"heap reserve size", "SizeOfHeapReserve"},
    {"heap commit size", "SizeOfHeapCommit"},
    {"RVAs & sizes", "NumberOfRvaAndSizes"},
};

bool header_key(const std::string& word) {
  for (const HeaderLabel& l : kHeaderLabels)
    if (word == l.key) return true;
  return false;
}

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
      f.image_base = f.header["ImageBase"] = hex(w[1]);
    } else if (w.size() >= 2 && (starts(w[0], "Major") || starts(w[0], "Minor")) && all_digits(w[1])) {
      // "MajorLinkerVersion 2", "MinorLinkerVersion 40": one "LinkerVersion" of 2040
      uint64_t v = std::stoull(w[1]) * (starts(w[0], "Major") ? 1000 : 1);
      f.header[w[0].substr(5)] += v;
    } else if (w.size() >= 2 && header_key(w[0]) && (all_digits(w[1], true) || starts(w[1], "0x"))) {
      f.header[w[0]] = hex(w[1]);
    } else if (w.size() >= 4 && w[0] == "Entry" && all_digits(w[2], true) && all_digits(w[3], true)) {
      f.directory.push_back(std::to_string(hex(w[2])) + " " + std::to_string(hex(w[3])));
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
    // A labelled line of the header blocks: the label in 30 columns behind two
    // blanks, then the value ("2.40" for versions, "0003 (name)" for codes).
    if (line.size() > 32 && starts(line, "  ") && line[2] != ' ') {
      std::string label = line.substr(2, 30);
      label.erase(label.find_last_not_of(' ') + 1);
      std::string value = words(line.substr(32))[0];
      for (const HeaderLabel& l : kHeaderLabels) {
        if (label != l.label) continue;
        size_t dot = value.find('.');
        f.header[l.key] = dot == std::string::npos
                              ? hex(value)
                              : std::stoull(value.substr(0, dot)) * 1000 + std::stoull(value.substr(dot + 1));
      }
    }
    if (starts(line, "    raw data offs:")) {
      std::vector<std::string> p = words(prev);  // "01 .text VirtSize: X VirtAddr: Y"
      if (p.size() == 6 && p[2] == "VirtSize:")
        f.sections.push_back(section_fact(p[1], hex(p[3]), hex(p[5]), hex(w[3])));
    }
    prev = line;
    if (w.size() == 5 && w[1] == "rva:" && w[3] == "size:")  // "  IMPORT  rva: X  size: Y"
      f.directory.push_back(std::to_string(hex(w[2])) + " " + std::to_string(hex(w[4])));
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
  EXPECT_EQ(got.header, want.header);
  EXPECT_GE(want.header.size(), 25u);  // every field of the table below (no BaseOfData in PE32+)
  EXPECT_EQ(got.directory, want.directory);
  EXPECT_EQ(want.directory.size(), 16u);
  EXPECT_EQ(got.sections, want.sections);
  EXPECT_EQ(got.imports, want.imports);
  EXPECT_EQ(got.export_rvas, want.export_rvas);
  std::sort(want.export_names.begin(), want.export_names.end());
  std::sort(got.export_names.begin(), got.export_names.end());
  EXPECT_EQ(got.export_names, want.export_names);
  EXPECT_EQ(got.fixups, want.fixups);
  // The readers must have found something to compare: the programs import,
  // the DLLs export, and all but the 64-bit DLL (whose code is all
  // RIP-relative, like that of big64.exe) have base relocations.
  EXPECT_FALSE(want.sections.empty());
  EXPECT_EQ(want.imports.empty(), name.find(".dll") != std::string::npos);
  EXPECT_EQ(want.export_rvas.empty(), name.find(".exe") != std::string::npos);
  EXPECT_EQ(want.fixups.empty(), name == "tiny64.dll" || name == "big64.exe");
}

INSTANTIATE_TEST_SUITE_P(Images, ObjdumpFacts,
                         ::testing::Values("hello32.exe", "hello64.exe", "tiny32.dll", "tiny64.dll", "big64.exe"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

// pefile's account of rawptr1.exe (facts/rawptr1.exe.pefile, one fact a
// line: "section", "import", "export", "fixups", "debug", "resource",
// "string"). pefile reads sections as the loader does, from PointerToRawData
// rounded down to 512, where objdump and llvm-readobj refuse the image.
struct PefileFacts {
  Facts tables;
  std::vector<std::string> debug, resources, strings;
};

PefileFacts pefile_facts(const std::string& text) {
  PefileFacts f;
  std::istringstream lines(text);
  std::string line;
  auto hex8 = [](const std::string& decimal) {
    char t[16];
    std::snprintf(t, sizeof t, "%08X", static_cast<unsigned>(std::stoul(decimal)));
    return std::string(t);
  };
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (w.size() == 5 && w[0] == "section") {
      f.tables.sections.push_back(section_fact(w[1], std::stoull(w[2]), std::stoull(w[3]), std::stoull(w[4])));
    } else if (w.size() == 3 && w[0] == "import") {
      f.tables.imports.push_back(w[1] + ":" + w[2]);
    } else if (w.size() == 4 && w[0] == "import") {
      f.tables.imports.push_back(w[1] + ":" + w[2] + " " + w[3]);
    } else if (w.size() == 4 && w[0] == "export") {
      f.tables.export_rvas[static_cast<uint32_t>(std::stoul(w[1]))] = w[2];
      f.tables.export_names.push_back(w[1] + " " + w[3]);
    } else if (w.size() == 2 && w[0] == "fixups") {
      f.tables.fixups.push_back(static_cast<uint32_t>(std::stoul(w[1])));
    } else if (w.size() == 6 && w[0] == "debug") {
      // type, SizeOfData, AddressOfRawData, PointerToRawData as the table shows them
      f.debug.push_back(w[1] + " " + hex8(w[2]) + " " + hex8(w[3]) + " " + hex8(w[4]));
    } else if (w.size() == 6 && w[0] == "resource") {
      f.resources.push_back(w[4] + " " + w[5]);  // DataRVA, DataSize
    } else if (w.size() > 2 && w[0] == "string") {
      f.strings.push_back(w[1] + " " + line.substr(8 + w[1].size()));  // "string ID text"
    }
  }
  return f;
}

TEST(PefileFacts, AnImageReadFromItsRoundedPointerAgrees) {
  PefileFacts want = pefile_facts(read_file(ZINTH_FIXTURES "/executable/facts/rawptr1.exe.pefile"));
  std::string text = run_zinth("-exe:BR rawptr1.exe");
  Facts got = zinth_facts(text);
  EXPECT_EQ(got.sections, want.tables.sections);
  EXPECT_EQ(want.tables.sections, std::vector<std::string>{".flat 4096 4096 1"});  // the stored pointer
  EXPECT_EQ(got.imports, want.tables.imports);
  EXPECT_EQ(want.tables.imports.size(), 4u);
  EXPECT_EQ(got.export_rvas, want.tables.export_rvas);
  EXPECT_EQ(got.export_names, want.tables.export_names);
  EXPECT_EQ(got.fixups, want.tables.fixups);
  EXPECT_EQ(want.tables.fixups, std::vector<uint32_t>{2});
  // The debug table ("  CODEVIEW        SIZE ADDRESS FILEPTR ..."), the
  // resource leaf ("DataRVA: X  DataSize: Y") and the string table ("ID   : text").
  std::vector<std::string> debug, resources, strings;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> w = words(line);
    if (w.size() == 7 && w[0] == "CODEVIEW") debug.push_back("2 " + w[1] + " " + w[2] + " " + w[3]);
    if (w.size() == 6 && w[0] == "DataRVA:")
      resources.push_back(std::to_string(hex(w[1])) + " " + std::to_string(hex(w[3])));
    if (w.size() > 2 && w[1] == ":" && all_digits(w[0])) strings.push_back(w[0] + " " + line.substr(7));
  }
  EXPECT_EQ(debug, want.debug);
  EXPECT_EQ(want.debug.size(), 1u);
  EXPECT_EQ(resources, want.resources);
  EXPECT_EQ(want.resources.size(), 1u);
  EXPECT_EQ(strings, want.strings);
  EXPECT_EQ(want.strings, std::vector<std::string>{"1 raw data from offset 0"});
}

// The sections of an object, in table order: "size file-offset alignment
// relocations". objdump names long section names where zinth shows the raw
// "/n" of the header, so the sections are matched by position.
std::vector<std::string> objdump_object_facts(const std::string& text) {
  std::vector<std::string> names, rows;
  std::map<std::string, int> relocs;
  std::istringstream lines(text);
  std::string line, in_relocs;
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (w.empty()) {
      in_relocs.clear();
    } else if (w.size() == 7 && all_digits(w[0]) && starts(w[6], "2**")) {
      names.push_back(w[1]);
      rows.push_back(std::to_string(hex(w[2])) + " " + std::to_string(hex(w[5])) + " " +
                     std::to_string(1u << std::stoul(w[6].substr(3))));
    } else if (starts(line, "RELOCATION RECORDS FOR [")) {
      in_relocs = line.substr(24, line.size() - 26);
    } else if (!in_relocs.empty() && w.size() == 3 && all_digits(w[0], true)) {
      ++relocs[in_relocs];
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i] += ' ';
    rows[i] += std::to_string(relocs[names[i]]);
  }
  return rows;
}

std::vector<std::string> zinth_object_facts(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  std::string line, size, off, relocs;
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (starts(line, "    raw data offs:") && w.size() == 8) {
      off = std::to_string(hex(w[3]));
      size = std::to_string(hex(w[7]));
    } else if (starts(line, "    relocation offs:") && w.size() == 5) {
      relocs = std::to_string(hex(w[4]));
    } else if (!w.empty() && starts(w.back(), "ALIGN_")) {
      std::string a = w.back() == "ALIGN_DEFAULT(16)" ? "16" : w.back().substr(6, w.back().size() - 11);
      rows.push_back(size + " " + off + " " + a + " " + relocs);
    }
  }
  return rows;
}

TEST(ObjectFacts, SectionsAgreeWithObjdump) {
  std::string want_text = read_file(ZINTH_FIXTURES "/executable/facts/obj32.o.objdump");
  std::vector<std::string> want = objdump_object_facts(want_text);
  ASSERT_EQ(want.size(), 5u);
  EXPECT_EQ(want[0], "52 220 4 3");  // .text: 0x34 bytes at 0xDC, 2**2, three relocations
  EXPECT_EQ(zinth_object_facts(run_zinth("-obj obj32.o")), want);
}

}  // namespace
