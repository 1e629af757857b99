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

uint64_t profile_first_brace(ByteView file, uint64_t area) { return skip_zero_words(file, area); }

bool decode_brace_item(ByteView file, uint64_t at, BraceItem* item) {
  *item = BraceItem{};
  item->offset = at;
  ByteReader r(file.from(at));
  item->begin_length = r.le16();
  if (r.failed() || item->begin_length == 0) return false;
  item->begin = r.bytes(item->begin_length);
  if (r.failed()) return false;
  // The End part: its length, its text, the type and the value.
  ByteReader end = r;
  const uint16_t end_length = end.le16();
  const ByteView end_text = end.bytes(end_length);
  const uint16_t type = end.le16();
  const uint16_t value = end.le16();
  if (end.failed()) return true;
  item->end_inside = true;
  item->end_length = end_length;
  item->end = end_text;
  item->type = type;
  item->value = value;
  return true;
}

uint64_t profile_brace_items(ByteView file, uint64_t area, bool print) {
  uint64_t at = profile_first_brace(file, area);
  std::string line;
  uint64_t items = 0;
  BraceItem item;
  ReleaseBehind behind(file);
  for (; decode_brace_item(file, at, &item); behind.passed(at)) {
    ++items;
    if (print) {
      line.clear();
      append_format(line, "Begin l=%u [", item.begin_length);
      append_escaped(line, item.begin);
      line += "] ";
      if (item.end_inside) {
        append_format(line, "End l=%u [", item.end_length);
        append_escaped(line, item.end);
        line += "] ";
        append_format(line, "Type %u", item.type);
        append_format(line, "(val? %#x)", item.value);
      }
      line += "\r\n";
      out_text(line.c_str());
    }
    if (!item.end_inside) break;
    at = item.next();
  }
  return items;
}
