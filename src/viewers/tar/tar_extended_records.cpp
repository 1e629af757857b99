// Extended headers, the record syntax: the holder that copies a pax header's
// blocks, the records "LEN KEYWORD=VALUE\n" with their errors, and the quiet
// mode in which the probe reads them without a word.
#include "kit/output.h"
#include "kit/text_scan.h"
#include "viewers/tar/tar_extended.h"
#include "viewers/tar/tar_header.h"

namespace {

bool is_space_tab(uint8_t c) { return c == ' ' || c == '\t'; }

// A message of the record syntax, unless the records are quiet.
void syntax_error(const char* message) {
  if (!tar_run().xh_quiet) tar_warn("%s", message);
}

}  // namespace

bool xh_quiet() { return tar_run().xh_quiet; }
XhQuietRecords::XhQuietRecords() : was(tar_run().xh_quiet) { tar_run().xh_quiet = true; }
XhQuietRecords::~XhQuietRecords() { tar_run().xh_quiet = was; }
uint64_t xh_silenced() { return tar_run().xh_silenced; }

bool xh_loud() {
  TarRun& run = tar_run();
  if (!run.xh_quiet) return true;
  ++run.xh_silenced;
  return false;
}

void xh_read(TarExtHeader& h, uint32_t length) {
  if (!h.area) h.area.reset(new XhWorkArea{++tar_run().next_area_id});
  // The copy stops at the end of the blocks: what the file does not hold is
  // never allocated.
  const uint64_t want = static_cast<uint64_t>(length) + kTarBlock;
  const uint64_t room = blk_room(blk_ordinal());
  const uint64_t have = want < room ? want : room;
  h.text.assign(static_cast<size_t>(have) + 1, 0);
  h.offset = blk_ordinal() * kTarBlock;
  uint64_t copied = 0;
  while (copied < have) {
    const uint64_t index = blk_ordinal();
    const ByteView b = blk_next();
    if (b.empty()) break;
    const uint64_t take = have - copied < kTarBlock ? have - copied : kTarBlock;
    copy_bytes(b, 0, h.text.data() + copied, take);
    copied += take;
    blk_consume(index);
  }
  h.length = static_cast<uint32_t>(copied);
  h.text.resize(static_cast<size_t>(copied) + 1);
  h.text[copied] = 0;
}

void xh_release(TarExtHeader& h) {
  if (h.area) {
    out_message("Called __obstack_free with %X, and %X ...\n", h.area->id, 0u);
    h.area.reset();
  }
  h.text.clear();
  h.text.shrink_to_fit();
  h.length = 0;
}

namespace {

struct Listing {
  std::vector<TarExtRecord>* out;
  uint64_t base;
  const uint64_t* pos;
};

void list_record(void* data, const char* keyword, const char* value, size_t length) {
  auto& l = *static_cast<Listing*>(data);
  l.out->push_back(TarExtRecord{l.base + *l.pos, keyword, std::string(value, length)});
}

}  // namespace

std::vector<TarExtRecord> xh_list(TarExtHeader& h, uint64_t offset) {
  std::vector<TarExtRecord> out;
  if (h.length == 0) return out;
  const XhQuietRecords quiet;
  uint64_t pos = kTarBlock;
  Listing l{&out, offset, &pos};
  while (xh_record(h, &pos, list_record, &l)) {
  }
  return out;
}

void xh_holder_of(TarExtHeader& h, ByteView records) {
  h.text.assign(static_cast<size_t>(kTarBlock + records.size) + 1, 0);
  copy_bytes(records, 0, h.text.data() + kTarBlock, records.size);
  h.length = static_cast<uint32_t>(kTarBlock + records.size);
}

// The handler sees the keyword and the value as NUL-terminated texts; the
// bytes are restored after the call.
bool xh_record(TarExtHeader& h, uint64_t* pos, XhHandler handler, void* data) {
  uint8_t* text = h.text.data();
  const uint64_t end = h.length;
  const uint64_t start = *pos;
  if (start >= end) return false;
  const uint64_t left = end - start;
  if (!tar_run().xh_quiet) tar_run().place = h.offset + start;
  uint64_t p = start;
  while (p < end && is_space_tab(text[p])) ++p;
  if (p >= end || !is_decimal_digit(text[p])) {
    if (p < end && text[p] != 0) syntax_error("ERROR: Malformed extended header: missing length\n");
    return false;
  }
  // The text ends in a NUL right after the records: the digits stop there.
  const uint64_t digits_at = p;
  const DecimalRun run = scan_decimal(reinterpret_cast<const char*>(text + p));
  const uint64_t n = run.value;
  p += static_cast<uint64_t>(run.end - reinterpret_cast<const char*>(text + p));
  if (run.over) {
    syntax_error("ERROR: Extended header length is out of allowed range!\n");
    return false;
  }
  if (n > left) {
    if (!tar_run().xh_quiet)
      tar_warn("ERROR: Extended header length %.*s is out of range!\n", static_cast<int>(p - digits_at),
               reinterpret_cast<const char*>(text + digits_at));
    return false;
  }
  const uint64_t record_end = start + n;
  const uint64_t after_digits = p;
  while (p < end && is_space_tab(text[p])) ++p;
  if (p == after_digits) {
    syntax_error("ERROR: Malformed extended header: missing blank after length!\n");
    return false;
  }
  const uint64_t keyword_at = p;
  uint64_t equal = p;
  while (equal < record_end && text[equal] != '=') ++equal;
  if (equal >= record_end) {
    syntax_error("ERROR: Malformed extended header: missing equal sign!\n");
    return false;
  }
  if (text[record_end - 1] != '\n') {
    syntax_error("ERROR: Malformed extended header: missing newline!\n");
    return false;
  }
  text[equal] = 0;
  text[record_end - 1] = 0;
  handler(data, reinterpret_cast<const char*>(text + keyword_at), reinterpret_cast<const char*>(text + equal + 1),
          static_cast<size_t>(record_end - 1 - (equal + 1)));
  text[equal] = '=';
  text[record_end - 1] = '\n';
  *pos = record_end;
  return true;
}
