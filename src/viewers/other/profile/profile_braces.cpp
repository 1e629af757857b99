// The brace items of an editor profile: after the zero words at the start of
// the area, items one after another, each a length and its "Begin" text, a
// length and its "End" text, a type and a value. Every read is checked
// against the end of the file; every item moves the walk on by at least 9
// bytes, and a length of 0 ends the area.
#include <cstdio>
#include <string>

#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/table_format.h"
#include "viewers/other/profile/profile_parts.h"

namespace {

void append_escaped(std::string& line, ByteView text) {
  char buf[8];
  for (uint64_t i = 0; i < text.size; ++i) line.append(buf, profile_escape(text.ptr[i], buf, 0));
}

void append_format(std::string& line, TableFormat<unsigned> fmt, unsigned value) {
  char buf[32];
  const int n = format_into(buf, sizeof buf, fmt, value);
  if (n > 0) line.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

}  // namespace

size_t profile_escape(uint8_t c, char* dest, size_t len) {
  switch (c) {
    case '\r': dest[len++] = '\\', dest[len++] = 'r'; break;
    case '\n': dest[len++] = '\\', dest[len++] = 'n'; break;
    case '\t': dest[len++] = '\\', dest[len++] = 't'; break;
    default:
      if (c >= 0x20 && c <= 0x7E) {
        dest[len++] = static_cast<char>(c);
      } else {
        dest[len++] = '\\';
        len += static_cast<size_t>(std::snprintf(dest + len, 5, "%#x", c));
      }
  }
  dest[len] = '\0';
  return len;
}

uint64_t profile_brace_items(ByteView file, uint64_t area, bool print) {
  uint64_t at = skip_zero_words(file, area);
  std::string line;
  uint64_t items = 0;
  ReleaseBehind behind(file);
  for (;; behind.passed(at)) {
    if (!file.has(at, 2)) break;
    const uint16_t begin_length = le16(file, at);
    if (begin_length == 0 || !file.has(at + 2, begin_length)) break;
    ++items;
    const uint64_t end_at = at + 2 + begin_length;
    // The End part: its length, its text, the type and the value.
    const bool end_fits = file.has(end_at, 2) && file.has(end_at + 2, uint64_t{le16(file, end_at)} + 4);
    const uint16_t end_length = end_fits ? le16(file, end_at) : 0;
    if (print) {
      line.clear();
      append_format(line, "Begin l=%u [", begin_length);
      append_escaped(line, file.sub(at + 2, begin_length));
      line += "] ";
      if (end_fits) {
        const uint64_t tail = end_at + 2 + end_length;
        append_format(line, "End l=%u [", end_length);
        append_escaped(line, file.sub(end_at + 2, end_length));
        line += "] ";
        append_format(line, "Type %u", le16(file, tail));
        append_format(line, "(val? %#x)", le16(file, tail + 2));
      }
      line += "\r\n";
      out_text(line.c_str());
    }
    if (!end_fits) break;
    at = end_at + 2 + end_length + 4;
  }
  return items;
}
