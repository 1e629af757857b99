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

// A member of an object; a missing one fails the test and reads as null.
inline const rapidjson::Value& at(const rapidjson::Value& v, const char* key) {
  static const rapidjson::Value kNull;
  const auto it = v.IsObject() ? v.FindMember(key) : v.MemberEnd();
  EXPECT_TRUE(v.IsObject() && it != v.MemberEnd()) << key;
  return v.IsObject() && it != v.MemberEnd() ? it->value : kNull;
}

// A string value as bytes (a NUL inside kept); a value that is no string
// reads as a text no string gives.
inline std::string text_of(const rapidjson::Value& v) {
  return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string("<not a string>");
}

// The shape of a value: its members' names and the lengths of its arrays,
// all the way down, 's' for a text and 'n' for any other value; the texts
// themselves are left out (a name from the file must not change it).
inline void shape_into(const rapidjson::Value& v, std::string& out) {
  if (v.IsObject()) {
    out += '{';
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
      out.append(m->name.GetString(), m->name.GetStringLength());
      out += ':';
      shape_into(m->value, out);
      out += ',';
    }
    out += '}';
  } else if (v.IsArray()) {
    out += '[';
    out += std::to_string(v.Size());
    out += ':';
    for (const rapidjson::Value& e : v.GetArray()) shape_into(e, out);
    out += ']';
  } else {
    out += v.IsString() ? 's' : 'n';
  }
}

inline std::string shape_of(const rapidjson::Value& v) {
  std::string s;
  shape_into(v, s);
  return s;
}

}  // namespace testing_support
