// Folding a record onto one line: every run of blanks and line ends becomes
// one blank, comment lines go, what follows "PWD" is masked, and the record
// flags are gathered; then the line is tidied and filed.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "kit/json.h"
#include "kit/output.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "viewers/records/phonelist/phone_flags.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

constexpr size_t kLineLimit = kWorkBufSize;  // the line starts again when it reaches this

// The flag of each character that the record flags count.
uint32_t char_flag(uint8_t b) {
  switch (b) {
    case ',': return kSawComma;
    case ':': return kSawColon;
    case '(': return kSawOpenParen;
    case ')': return kSawCloseParen;
    case '{': return kSawOpenBrace;
    case '}': return kSawCloseBrace;
    case '[': return kSawOpenBracket;
    case ']': return kSawCloseBracket;
    default: return 0;
  }
}

// The folding of one record into the line.
class Folder {
 public:
  Folder(TextBuf& line, uint32_t& flags) : line_(line), flags_(flags) {}

  void run(ByteView rec) {
    const uint8_t* p = rec.at(0, rec.size);
    for (uint64_t i = 0; p != nullptr && i < rec.size; ++i) {
      check_password();
      const uint8_t b = p[i];
      if (b <= 0x20) {
        blank_or_line_end(b);
        continue;
      }
      flags_ |= char_flag(b);
      if (line_start_ && b == ';') {
        // A comment line: skipped up to the next line end (or byte from 0x80
        // up), which is then handled like any other byte.
        uint64_t j = i + 1;
        while (j < rec.size && (p[j] >= 0x20 || p[j] == '\t') && p[j] < 0x80) ++j;
        remember(' ');
        line_start_ = false;
        i = j - 1;
        continue;
      }
      line_start_ = false;
      const char c = masking_ ? '*' : static_cast<char>(b);
      write(c);
      remember(c);
      blank_written_ = false;
    }
  }

 private:
  // The three bytes before the last one spell PWD: masking starts with the
  // byte after next.
  void check_password() {
    if (seen_[3] == 'P' && seen_[2] == 'W' && seen_[1] == 'D') {
      flags_ |= kSawPassword;
      if (gpWork->gbChkPWD) masking_ = true;
    }
  }

  void blank_or_line_end(uint8_t b) {
    if (b == '\n') {
      flags_ |= kSawLF;
      if (seen_[0] == '\r') flags_ |= kSawCRLF;  // a CR that did not become the blank
      masking_ = false;
      line_start_ = true;
    } else if (b == '\r') {
      flags_ |= kSawCR;
      masking_ = false;
    }
    if (blank_written_ || line_.empty()) {
      remember(static_cast<char>(b));
      return;
    }
    const char c = masking_ ? '*' : ' ';
    write(c);
    remember(c);
    blank_written_ = true;
  }

  void write(char c) {
    line_.push(c);
    if (line_.size() < kLineLimit) return;
    phone_note("YEEK, the size of the buffer needs to be really expanded ...");
    // The line so far is text of the file: the JSON form does not print it.
    if (!json_mode()) {
      out_text(line_.c_str());
      out_text("\r\n");
    }
    line_.clear();
    blank_written_ = false;
  }

  void remember(char c) {
    seen_[3] = seen_[2];
    seen_[2] = seen_[1];
    seen_[1] = seen_[0];
    seen_[0] = to_upper(c);
  }

  TextBuf& line_;
  uint32_t& flags_;
  char seen_[4] = {};  // the bytes handled last, the latest first
  bool masking_ = false;
  bool line_start_ = true;
  bool blank_written_ = false;
};

bool has_graphic(std::string_view s) {
  for (char c : s)
    if (is_graphic(c)) return true;
  return false;
}

// " [Done DD/MM/YY  HH:MM]" in local time.
void append_done_stamp(TextBuf& line) {
  std::tm tm{};
  if (!plat::local_fields(plat::now_seconds(), &tm)) return;
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, " [Done %02d/%02d/%02d  %02d:%02d]", tm.tm_mday, tm.tm_mon + 1,
                (tm.tm_year + 1900) % 100, tm.tm_hour, tm.tm_min);
  line.append(stamp);
}

void print_form(const TextBuf& form, const RecordTexts& t) {
  out_text(form.c_str());
  if (gpWork->gbUseSee) out_text(t.see_tail.empty() ? "WARNING: No TAIL generated!!! WHY???" : t.see_tail.c_str());
  out_text("\r\n");
}

}  // namespace

void RecordTexts::clear() {
  name.clear();
  partner.clear();
  name_copy.clear();
  family1.clear();
  family2.clear();
  see_tail.clear();
  number.clear();
  forms = 0;
}

void fold_record(const PHONE_RECORD& record, PhoneFolded* out) {
  WorkRec* w = gpWork;
  PhoneRun& run = phone_run();
  run.record_offset = record.offset;
  RecordTexts& t = run.texts;
  t.clear();
  uint32_t flags = 0;
  TextBuf line(reinterpret_cast<char*>(w->gcWorkBuf1), sizeof w->gcWorkBuf1);
  Folder(line, flags).run(record.text);
  out->first = out->end = run.entries.count();
  out->flags = flags;
  if (!has_graphic(line.view())) return;
  if (record.number == 1 && line.view().substr(0, 4) == "AAAA") append_done_stamp(line);
  ensure_line_end(line);
  // The JSON form has no lines to show: the record's account is written
  // from what the folding made.
  const bool show = !json_mode();
  if (show && w->verbosity >= 1) out_text(line.c_str());
  out->folded = true;
  if (json_mode()) out->line.assign(line.view());

  // The copy tells whether the tidying changed anything.
  char* copy = reinterpret_cast<char*>(w->gcWorkBuf2);
  const bool copied = line.size() < kLineLimit;
  if (copied) std::memcpy(copy, line.c_str(), line.size() + 1);

  reformat_record(line, flags, t);
  if (show && w->verbosity > 4) {
    if (copied && line.view() == std::string_view(copy))
      out_text("<no changes>\r\n");
    else
      out_text(line.c_str());
  }
  const size_t comma = line.view().find(',');
  if (comma != std::string_view::npos && comma >= 1) name_forms(line.view(), comma + 1, t);
  store_entries(line, flags, t);
  out->flags = flags;
  out->end = run.entries.count();
  if (out->end > out->first) out->flags = run.entries[out->first].flags;

  const int extra = t.forms > 1 ? t.forms - 1 : 0;
  if (show && w->verbosity > 4 && (extra > 0 || (flags & kSplitFamilies))) {
    if (flags & kSplitFamilies) print_form(t.partner, t);
    if (extra >= 1 && comma != std::string_view::npos) print_form(t.family1, t);
    if (extra == 2) print_form(t.family2, t);
  }
}
