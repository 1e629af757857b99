// The -a view: runs of accepted characters, each of at least the minimum
// length, packed into lines of about 65 characters, then a count line.
#include "dump/text_extract.h"

#include <cinttypes>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"

void print_text_line(const char* text, size_t len) {
  char* d = out_reserve(len + 2);
  std::memcpy(d, text, len);
  d[len] = '\r';
  d[len + 1] = '\n';
  out_commit(d + len + 2);
}

namespace {

constexpr size_t kRunMax = 1000;  // a longer run is cut into pieces of this size
constexpr size_t kPackWidth = 65;

bool is_alnum(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The packed line: runs joined by one blank while they fit in the width.
class Packer {
 public:
  void flush() {
    if (len_ == 0) return;
    print_text_line(line_, len_);
    len_ = 0;
  }
  void pack(const TextRun& run) {
    const size_t n = run.length;
    if (n > kPackWidth) {
      flush();
      print_text_line(run.text, n);
      return;
    }
    if (len_ + n > kPackWidth) flush();
    if (len_ != 0) line_[len_++] = ' ';
    std::memcpy(line_ + len_, run.text, n);
    len_ += n;
  }

 private:
  char line_[1024];
  size_t len_ = 0;
};

}  // namespace

void text_extract_view(FileView* fv) {
  WorkRec* w = gpWork;
  const ByteView data = fv->bytes();
  const bool alnum = w->gbAlphaNum != 0;
  const long long min_length = w->giMinLength;
  char* run = w->gcMsgBuf;  // the run being collected
  size_t n = 0;
  bool open = false;
  Packer packer;
  TextCounts counts;
  // The JSON form lists the runs, each with its offset, in place of the
  // packed lines.
  const bool to_json = json_mode() && !json().taken();
  if (to_json) text_json_begin(alnum, w->giMinLength);
  auto emit = [&](const TextRun& r, bool cut) {
    if (to_json)
      text_json_run(r, cut);
    else
      packer.pack(r);
  };
  // `end` is where the run ends in the file; it starts n bytes before.
  auto close_run = [&](uint64_t end) {
    if (static_cast<long long>(n) >= min_length) {
      emit(TextRun{end - n, run, n}, false);
      ++counts.strings;
      counts.characters += n;
    } else {
      ++counts.skipped;
    }
    open = false;
    n = 0;
  };
  // The whole file, its pages given back behind the scan.
  scan_releasing(data, 0, [&](uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; ++i) {
      const uint8_t c = data.ptr[i];
      if (alnum ? is_alnum(c) : is_printable_byte(c)) {
        if (open && n == kRunMax) {
          // A long run goes out in pieces; the pieces are one string.
          emit(TextRun{i - n, run, n}, true);
          counts.characters += kRunMax;
          n = 0;
        }
        open = true;
        run[n++] = static_cast<char>(c);
      } else if (open) {
        close_run(i);
      }
    }
    return to;
  });
  if (open) close_run(data.size);
  packer.flush();
  if (to_json) text_json_end(counts);
  out_message("Output %" PRIu64 " ASCII strings, %" PRIu64 " characters, %" PRIu64 " shorter than %u skipped.\r\n",
              counts.strings, counts.characters, counts.skipped, static_cast<unsigned>(w->giMinLength));
}
