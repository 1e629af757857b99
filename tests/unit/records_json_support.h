// The escaping tests of the record formats' JSON: a file whose texts hold a
// quote-comma-quote name, NUL, ESC and a lone 0xFF is run with -json, and its
// one document must parse with the members its format always has.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace testing_support {

// The text that must not change a document's shape.
inline const std::string kAwkward = std::string("\",\"x\":\"") + '\0' + '\x1b' + '\xff';
// The same as a document gives it back: the 0xFF that is no UTF-8 as U+FFFD.
inline const std::string kAwkwardBack = std::string("\",\"x\":\"") + '\0' + '\x1b' + "\xEF\xBF\xBD";

// Runs -json with `args` over the file `bytes` (named f.bin in a fresh
// folder) and parses its only line.
inline rapidjson::Document json_of(const std::string& bytes, const std::string& args) {
  TempDir dir;
  write_file(dir.file("f.bin"), bytes);
  const RunResult r = run_zinth(dir.path(), "-json " + args + " f.bin");
  const std::vector<std::string> lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return parse_json(lines.empty() ? std::string("{}") : lines[0]);
}

// The document's top members in order.
inline std::vector<std::string> members_of(const rapidjson::Value& v) {
  std::vector<std::string> keys;
  if (!v.IsObject()) return keys;
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  return keys;
}

}  // namespace testing_support
