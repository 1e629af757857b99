// Tidying a folded record: the name part gets its salutation and initials at
// the end, "AND" and "ET" become "&", two family names are split, and the
// number part loses the junk before its first real number.
#include <cstring>

#include "kit/output.h"
#include "viewers/records/phonelist/phone_flags.h"
#include "viewers/records/phonelist/phone_state.h"
#include "viewers/records/text_search.h"

namespace {

constexpr size_t kShortNameComma = 45;  // a comma before this position: the name is tidied
constexpr size_t kNameLength = 24;      // a tidied name is cut to this
constexpr size_t kLongNameKeep = 24;    // a long name keeps its text up to a blank from here
constexpr size_t kPartCutFrom = 78;     // a longer number part is cut at a blank from here
constexpr size_t kInitialsMax = 19;

struct Salutation {
  const char* upper;
  const char* shown;
};
constexpr Salutation kSalutations[] = {{"MR", "Mr"}, {"MRS", "Mrs"}, {"MS", "Ms"}, {"MISS", "Miss"}};

const Salutation* salutation_of(std::string_view word) {
  if (word.size() < 2 || word.size() > 4) return nullptr;
  char up[4];
  for (size_t i = 0; i < word.size(); ++i) up[i] = to_upper(word[i]);
  for (const Salutation& s : kSalutations)
    if (std::string_view(up, word.size()) == s.upper) return &s;
  return nullptr;
}

size_t first_word_length(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && static_cast<unsigned char>(s[n]) > 0x20) ++n;
  return n;
}

// MR SMITH John becomes SMITH John Mr.
void move_salutation(TextBuf& name) {
  const size_t len = first_word_length(name.view());
  const Salutation* s = len <= 15 ? salutation_of(name.view().substr(0, len)) : nullptr;
  if (s == nullptr) return;
  size_t drop = len;
  while (drop < name.size() && static_cast<unsigned char>(name[drop]) <= 0x20) ++drop;
  name.erase(0, drop);
  trim_blanks(name);
  add_blank(name);
  name.append(s->shown);
}

// J. R. SMITH becomes SMITH J. R.
void move_initials(TextBuf& name) {
  if (count_words(name.view()) < 2) return;
  const std::string_view n = name.view();
  size_t end = 0;
  for (size_t i = 0; i < n.size() && is_upper(n[i]);) {
    size_t j = i + 1;
    if (j < n.size() && n[j] == '.') ++j;
    if (j >= n.size() || n[j] != ' ') break;
    while (j < n.size() && n[j] == ' ') ++j;
    end = i = j;
  }
  if (end == 0 || end >= n.size() || !is_upper(n[end])) return;
  size_t initials = end;
  while (initials > 0 && n[initials - 1] == ' ') --initials;
  if (initials > kInitialsMax) return;  // a longer run stays where it is
  char moved[kInitialsMax];
  std::memcpy(moved, n.data(), initials);
  name.erase(0, end);
  trim_blanks(name);
  add_blank(name);
  name.append(std::string_view(moved, initials));
}

// The standalone word (not the first one) becomes "&".
void join_word(TextBuf& name, std::string_view word, uint32_t& flags) {
  const size_t pos = find_word(name.view(), word);
  if (pos <= 1) return;
  name[pos - 1] = '&';
  name.erase(pos, word.size() - 1);
  flags |= kJoinedAnd;
}

// SMITH & JONES John gives SMITH John, and JONES John as the partner form.
void split_families(TextBuf& name, TextBuf& partner, uint32_t& flags) {
  const std::string_view n = name.view();
  if (count_words(n) < 3 || n.size() > 44) return;
  const size_t b1 = n.find(' ');
  const size_t amp = n.find('&');
  if (b1 == std::string_view::npos || amp == std::string_view::npos || b1 > amp) return;
  const size_t b2 = n.find(' ', b1 + 1);
  if (b2 == std::string_view::npos) return;
  partner.assign(n.substr(b2 + 1));
  const size_t b3 = n.find(' ', b2 + 1);
  if (b3 == std::string_view::npos)
    name.cut(b1);
  else
    name.erase(b1, b3 - b1);
  flags |= kSplitFamilies;
}

void tidy_name(TextBuf& name, TextBuf& partner, uint32_t& flags) {
  normalize_name(name);
  join_word(name, "AND", flags);
  join_word(name, "ET", flags);
  split_families(name, partner, flags);
  name.cut(kNameLength);
}

// The number part after the junk before its number, cut when long, its
// commas turned into blanks.
void tidy_part(TextBuf& part, RecordTexts& t, uint32_t& flags) {
  find_number(part, t, flags);
  if (part.size() > kPartCutFrom) {
    for (size_t i = kPartCutFrom; i < part.size(); ++i) {
      if (!is_blank_or_high(part[i])) continue;
      const bool line_end = static_cast<unsigned char>(part.back()) < 0x20;
      part.cut(i);
      if (line_end) part.append("\r\n");
      break;
    }
  }
  for (size_t i = 0; i < part.size(); ++i)
    if (part[i] == ',') part[i] = ' ';
}

// A name too long to be tidied keeps its words up to the first blank from
// position 24 on.
void shorten_long_name(TextBuf& line) {
  const size_t comma = line.view().find(',');
  const size_t blank = line.view().find(' ', kLongNameKeep);
  if (comma == std::string_view::npos || blank == std::string_view::npos || blank > comma) return;
  line.erase(blank, comma - blank);
}

}  // namespace

void normalize_name(TextBuf& name) {
  if (name.size() < 3) return;
  move_salutation(name);
  move_initials(name);
}

void reformat_record(TextBuf& line, uint32_t& flags, RecordTexts& t) {
  size_t lead = 0;
  while (lead < line.size() && is_blank_or_high(line[lead])) ++lead;
  line.erase(0, lead);
  if (flags == 0) {
    phone_note("No FLAG! What does it say ...???");
    return;
  }
  // A comma seen in the record may not be in the line (masked, or in a part
  // that went with the buffer): such a line is no more a comma entry.
  const size_t c = find_text(line.view(), ",");
  if (!(flags & kSawComma) || c == 0) {
    phone_note("YEEK, a non comma entry ... ");
    return;
  }
  const bool tidy = c < kShortNameComma;
  t.name.assign(line.view().substr(0, c - 1));
  if (tidy) tidy_name(t.name, t.partner, flags);

  const size_t size = line.size() >= 1024 ? line.size() + 256 : 1280;
  char* buf = static_cast<char*>(phone_alloc(size));
  if (buf == nullptr) {
    phone_note("ERROR: Memory FAILED !!! ");
    return;
  }
  TextBuf part(buf, size);
  size_t from = c;
  while (from < line.size() && is_blank_or_high(line[from])) ++from;
  part.assign(line.view().substr(from));
  tidy_part(part, t, flags);
  line.assign(t.name.view());
  line.append(", ");
  line.append(part.view());
  phone_free(buf);
  if (!tidy) shorten_long_name(line);
}
