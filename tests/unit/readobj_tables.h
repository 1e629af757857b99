// The tables of an image as llvm-readobj gives them in the stored accounts
// of tests/fixtures/executable/facts (`llvm-readobj --coff-basereloc
// --coff-imports --coff-exports`, made by make.sh): the text and the JSON
// tests of the image dump compare their own listings with these.
#pragma once

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

inline bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

inline bool hex_word(const std::string& s, size_t digits) {
  if (s.size() != digits) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

inline uint64_t hex(const std::string& s) { return std::stoull(s, nullptr, 16); }

struct Tables {
  std::vector<uint64_t> relocations;  // the address of every entry, in order
  std::vector<std::string> imports;   // "DLL:hint name" or "DLL:#ordinal"
  std::vector<std::string> exports;   // "ordinal RVA name" of every nonzero entry
};

inline Tables readobj_tables(const std::string& text) {
  Tables t;
  std::istringstream lines(text);
  std::string line, dll, ordinal, name;
  bool in_export = false;
  while (std::getline(lines, line)) {
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (line == "Export {" || line == "Import {") {
      in_export = line == "Export {";
    } else if (w[0] == "Address:") {
      t.relocations.push_back(hex(w[1]));
    } else if (w[0] == "Name:") {
      (in_export ? name : dll) = w.size() == 2 ? w[1] : "";
    } else if (w[0] == "Symbol:") {
      // "Symbol: Name (hint)", or "Symbol:  (ordinal)" for an import by ordinal
      std::string last = w.back().substr(1, w.back().size() - 2);
      t.imports.push_back(w.size() == 2 ? dll + ":#" + last : dll + ":" + last + " " + w[1]);
    } else if (w[0] == "Ordinal:") {
      ordinal = w[1];
    } else if (w[0] == "RVA:" && hex(w[1]) != 0) {
      t.exports.push_back(ordinal + " " + std::to_string(hex(w[1])) + " " + name);
    }
  }
  return t;
}

}  // namespace testing_support
