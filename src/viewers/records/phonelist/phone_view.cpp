// The -g viewer: the byte test that tells a telephone list, and the walk from
// separator to separator that hands each record to the folding.
#include <cstring>

#include "kit/json.h"
#include "kit/page_release.h"
#include "viewers/records/phonelist/phone_list.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

constexpr uint64_t kSeparatorDashes = 16;

// TAB, LF, CR, 0x1A and everything from 0x20 up; a zero byte or any other
// control character means the file is something else.
bool is_phone_text(ByteView v) {
  // The whole file is looked at; the pages behind the look go back.
  const uint64_t stop = scan_releasing(v, 0, [&](uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; ++i) {
      const uint8_t b = v.ptr[i];
      if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1A) return i;
    }
    return to;
  });
  return stop == v.size;
}

// A record ends at a ';' directly followed by at least 16 '-' and one more
// byte.
bool separator_at(ByteView v, uint64_t at) {
  const uint8_t* dashes = v.at(at + 1, kSeparatorDashes + 1);
  if (dashes == nullptr) return false;
  for (uint64_t i = 0; i < kSeparatorDashes; ++i)
    if (dashes[i] != '-') return false;
  return true;
}

// The separator runs on over '-' and the printable characters and ends after
// the first byte that is neither; returns where the next record starts.
uint64_t after_separator(ByteView v, uint64_t at) {
  uint64_t i = at + 1 + kSeparatorDashes;
  while (i < v.size) {
    const uint8_t b = v.ptr[i++];
    if (b != '-' && (b < 0x20 || b >= 0x80)) break;
  }
  return i;
}

}  // namespace

int phone_list_view(FileView* fv) {
  if (fv == nullptr) return 0;
  if (fv->pszName == nullptr || fv->pData == nullptr || fv->dwLength == 0) return 0;
  const ByteView v = fv->bytes().sub(0, fv->dwLength);
  if (v.empty() || !is_phone_text(v)) return 0;
  const bool to_json = json_mode() && !json().taken();
  if (to_json) {
    json().take("phonelist");
    json().key("records");
    json().begin_array();
  }
  uint64_t start = 0;
  int number = 0;
  uint64_t at = 0;
  ReleaseBehind behind(v);
  for (; at < v.size; behind.passed(at)) {
    const void* semi = std::memchr(v.ptr + at, ';', static_cast<size_t>(v.size - at));
    if (semi == nullptr) break;  // text after the last separator is not read
    at = static_cast<uint64_t>(static_cast<const uint8_t*>(semi) - v.ptr);
    if (!separator_at(v, at)) {
      ++at;
      continue;
    }
    PHONE_RECORD rec;
    rec.offset = start;
    rec.number = ++number;
    rec.text = v.sub(start, at - start);
    rec.separator_offset = at;
    rec.separator_length = after_separator(v, at) - at;
    PhoneFolded folded;
    fold_record(rec, &folded);
    if (to_json) phone_json_record(rec, folded);
    start = at = rec.separator_offset + rec.separator_length;
  }
  if (to_json) {
    json().end_array();
    // Where the run's sorted entries go at its end.
    if (gpWork->gcGOutFile[0] != '\0')
      json().field_text("go_file", gpWork->gcGOutFile);
    else
      json().field_null("go_file");
  }
  return 0;
}
