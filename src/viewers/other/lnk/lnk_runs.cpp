// The text runs of a shell link: every run of printable bytes and every run
// of UTF-16 units with a zero high byte and a printable low byte that is
// longer than five characters, each on a line of its own. A run of any
// length prints whole, piece by piece through one working block.
#include <cstring>

#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/text_scan.h"
#include "viewers/other/lnk/lnk_parts.h"

namespace {

constexpr uint64_t kShortestRun = 6;
constexpr size_t kWorkSize = 4096;

void print_ascii_run(ByteView file, uint64_t at, uint64_t length, char* buffer, size_t cap) {
  for (uint64_t done = 0; done < length;) {
    const uint64_t n = length - done < cap - 1 ? length - done : cap - 1;
    copy_bytes(file, at + done, buffer, n);
    buffer[n] = '\0';
    out_text(buffer);
    done += n;
  }
  out_text("\r\n");
}

}  // namespace

void walk_ascii_runs(ByteView file, const RunSink& on_run) {
  uint64_t start = 0;
  ReleaseBehind behind(file);  // the whole file is looked at
  for (uint64_t i = 0; i <= file.size; behind.passed(++i)) {
    if (i < file.size && is_printable_byte(u8(file, i))) continue;
    if (i - start >= kShortestRun) on_run(start, i - start);
    start = i + 1;
  }
}

void walk_utf16_runs(ByteView file, const RunSink& on_run) {
  uint8_t previous = '*';
  uint64_t i = 0;
  ReleaseBehind behind(file);
  for (; i < file.size; behind.passed(i)) {
    const uint8_t c = u8(file, i);
    // (A link starts with its header size, so the first byte is never the
    // zero of a unit.)
    if (c != 0 || i == 0 || !is_printable_byte(previous)) {
      previous = c;
      ++i;
      continue;
    }
    // The unit that starts the run is the previous byte and this zero.
    const uint64_t start = i - 1;
    uint64_t units = 1;
    uint64_t next = i + 1;
    while (printable_unit(file, next)) {
      ++units;
      next += 2;
    }
    if (units >= kShortestRun) on_run(start, units);
    // The byte where the run stopped is passed over.
    i = next + 1;
    previous = 0;
  }
}

void list_ascii_runs(ByteView file) {
  out_message("Output of what looks like ASCII sequences GT 5 chars ...\r\n");
  HeapBlock<char> work(kWorkSize);
  walk_ascii_runs(file,
                  [&](uint64_t at, uint64_t length) { print_ascii_run(file, at, length, work.get(), work.size()); });
}

void list_utf16_runs(ByteView file) {
  out_message("Output of what looks like ASCII UNICODE sequences GT 5 chars ...\r\n");
  HeapBlock<char> work(kWorkSize);
  walk_utf16_runs(file, [&](uint64_t at, uint64_t units) {
    print_utf16(file, at, units, work.get(), work.size());
    out_text("\r\n");
  });
}
