// Reading the JSON lines the program writes, for tests: each line parsed
// into a document, a failed parse reported with its place.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/json_lib.h"

namespace testing_support {

// The lines of a JSON Lines text (every line LF-ended), without their LF.
inline std::vector<std::string> json_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// One line as a document; a line that does not parse fails the test.
inline rapidjson::Document parse_json(const std::string& line) {
  rapidjson::Document doc;
  doc.Parse(line.c_str(), line.size());
  EXPECT_FALSE(doc.HasParseError()) << rapidjson::GetParseError_En(doc.GetParseError()) << " at "
                                    << doc.GetErrorOffset() << " in " << line;
  return doc;
}

}  // namespace testing_support
