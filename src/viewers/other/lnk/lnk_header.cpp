// The fixed header of a shell link: the marker check, the labelled hex lines
// of its fields, the flag bits spelled out, the three file times as dates and
// the hex listing of everything after the header lines.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "kit/names.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/table_format.h"
#include "platform/platform.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
// Files of this size or less cannot hold the header lines.
constexpr uint64_t kMinFileSize = 93;
constexpr int kGuidMatchesNeeded = 14;
// 00021401-0000-0000-C000-000000000046 as it is stored.
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags: the text for a set bit and the text for a clear bit, in the
// order they print.
constexpr NameRow kFlagSet[] = {
    {0x01, "The shell item id list is present."},
    {0x02, "Points to a file or directory."},
    {0x04, "Has a description string."},
    {0x08, "Has a relative path string."},
    {0x10, "Has a working directory."},
    {0x20, "Has command line arguments."},
    {0x40, "Has a custom icon."},
};
constexpr NameRow kFlagClear[] = {
    {0x01, "The shell item id list is absent."},
    {0x02, "Points to something else."},
    {0x04, "No description string."},
    {0x08, "No relative path."},
    {0x10, "No working directory."},
    {0x20, "No command line arguments."},
    {0x40, "Uses the default icon."},
};

// The fields from offset 52 to 90: where, how wide, and the line; the
// value each line shows comes from the decoded records, in the same order
// (32-bit values as signed, 16-bit as unsigned), or none.
struct HeaderLine {
  uint64_t at;
  uint64_t width;
  TableFormat<const char*, int> format;
  bool value;
};
constexpr HeaderLine kHeaderLines[] = {
    {52, 4, "%s - Length of file %d ?\r\n", true},  {56, 4, "%s - ICON number %d ?\r\n", true},
    {60, 4, "%s - Window type %d ?\r\n", true},     {64, 4, "%s = Hotkey (if any)\r\n", false},
    {68, 8, "%s = Unknown (reserved?)\r\n", false}, {76, 2, "%s - Size of ID list %d ?\r\n", true},
    {78, 2, "%s = Item length (%d)?\r\n", true},    {80, 2, "%s = Unknown (%d)?\r\n", true},
    {82, 4, "%s = Length (%d)?\r\n", true},         {86, 4, "%s = Unknown (%d)?\r\n", true},
    {90, 2, "%s = Attribute (%d)?\r\n", true},
};
constexpr size_t kHeaderLineCount = sizeof kHeaderLines / sizeof kHeaderLines[0];

// The values of the header lines, in table order.
void header_values(const ShellLinkHeader& h, const LinkHeaderTail& t, int (&v)[kHeaderLineCount]) {
  const int values[kHeaderLineCount] = {static_cast<int32_t>(h.FileSize),
                                        h.IconIndex,
                                        static_cast<int32_t>(h.ShowCommand),
                                        0,
                                        0,
                                        t.IDListSize,
                                        t.ItemIDSize,
                                        t.word80,
                                        static_cast<int32_t>(t.dword82),
                                        static_cast<int32_t>(t.dword86),
                                        t.word90};
  for (size_t i = 0; i < kHeaderLineCount; ++i) v[i] = values[i];
}

struct TimeLine {
  uint64_t at;
  TableFormat<const char*> format;
};
constexpr TimeLine kTimeLines[] = {
    {28, "%s = Time 1\r\n"},
    {36, "%s = Time 2\r\n"},
    {44, "%s = Time 3\r\n"},
};

// A one-line hex text of a field, with room for what a line appends to it.
struct FieldText {
  char text[160];
  FieldText(ByteView file, uint64_t at, uint64_t width) {
    text[0] = '\0';
    hex_block_text(text, sizeof text, file, at, static_cast<int64_t>(width), 0);
  }
  void add(const char* more) {
    const size_t len = std::strlen(text);
    std::snprintf(text + len, sizeof text - len, "%s", more);
  }
};

size_t append_length(const char* text, size_t size) {
  const void* nul = std::memchr(text, '\0', size);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
}

}  // namespace

int lnk_check_header(ByteView file, const ShellLinkHeader& h) {
  if (file.size > kMinFileSize && h.HeaderSize == kHeaderSize) {
    int matches = 0;
    for (uint64_t i = 0; i < sizeof kLinkClsid; ++i)
      if (h.LinkCLSID[i] == kLinkClsid[i]) ++matches;
    if (matches >= kGuidMatchesNeeded) {
      FieldText marker(file, 0, 4);
      out_message("%s\r\n", marker.text);
      out_message("File starts with correct marker, 'L' ... GUID match = %d\r\n", matches);
      return 1;
    }
    out_message("File starts with 'L' marker, but only matches %d of 16 GUID ...\r\n", matches);
  }
  out_message("File DOES NOT starts with correct marker, 'L' ...\r\n");
  return 0;
}

void bits_text(char* text, size_t size, uint32_t value) {
  size_t len = append_length(text, size);
  if (len >= size) return;
  char bits[40];
  size_t n = 0;
  if (value == 0) {
    std::snprintf(text + len, size - len, "<no bits>");
    return;
  }
  int top = 31;
  while ((value >> top) == 0) --top;
  if (top != 31) bits[n++] = '0';
  for (int b = top; b >= 0; --b) bits[n++] = (value >> b) & 1 ? '1' : '0';
  bits[n++] = 'B';
  bits[n] = '\0';
  std::snprintf(text + len, size - len, "%s", bits);
}

void lnk_flag_lines(uint32_t flags) {
  uint32_t rest = flags;
  for (const NameRow& row : kFlagSet) {
    const char* text = (flags & row.value) ? row.text : name_of(kFlagClear, row.value, "");
    out_message("%s\r\n", text);
    rest &= ~row.value;
  }
  if (rest != 0) {
    char bits[40] = "";
    bits_text(bits, sizeof bits, rest);
    out_message("Residual (unknown) flag(s) = %s ...\r\n", bits);
  }
}

void filetime_text(char* text, size_t size, uint64_t file_time) {
  size_t len = append_length(text, size);
  if (len >= size) return;
  // A FILETIME counts 100 ns from 1601-01-01 UTC; one past the signed range
  // has no calendar date.
  constexpr int64_t kSecondsTo1970 = 11644473600LL;
  std::tm fields{};
  const bool dated = file_time <= 0x7FFFFFFFFFFFFFFFull &&
                     plat::local_fields(static_cast<int64_t>(file_time / 10000000u) - kSecondsTo1970, &fields);
  if (!dated) {
    std::snprintf(text + len, size - len, "\\?? ??:??:??");
    return;
  }
  std::snprintf(text + len, size - len, "%02d/%02d/%04d %02d:%02d:%02d", fields.tm_mday, fields.tm_mon + 1,
                fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

void lnk_header_lines(ByteView file, const ShellLinkHeader& h, const LinkHeaderTail& tail) {
  FieldText guid(file, 4, 16);
  out_message("%s = GUID\r\n", guid.text);

  const uint32_t flags = h.LinkFlags;
  FieldText flag_text(file, kLinkFlagsAt, 4);
  flag_text.add(" ");
  bits_text(flag_text.text, sizeof flag_text.text, flags);
  out_message("%s = FLAGS\r\n", flag_text.text);
  lnk_flag_lines(flags);

  FieldText attributes(file, 24, 4);
  out_message("%s = Attribute\r\n", attributes.text);

  const uint64_t times[] = {h.CreationTime, h.AccessTime, h.WriteTime};
  for (size_t i = 0; i < 3; ++i) {
    FieldText time(file, kTimeLines[i].at, 8);
    time.add(" ");
    filetime_text(time.text, sizeof time.text, times[i]);
    out_format(kTimeLines[i].format, time.text);
  }

  int values[kHeaderLineCount];
  header_values(h, tail, values);
  for (size_t i = 0; i < kHeaderLineCount; ++i) {
    const HeaderLine& line = kHeaderLines[i];
    FieldText field(file, line.at, line.width);
    out_format(line.format, field.text, line.value ? values[i] : 0);
  }

  // The rest of the file, line by line: the pages behind go back.
  ReleaseBehind behind(file, kHeaderLinesEnd);
  for (uint64_t at = kHeaderLinesEnd; at < file.size; at += 16, behind.passed(at)) {
    print_hex_text(file, at, 16, false);
    out_text(" = ???\r\n");
  }
}
