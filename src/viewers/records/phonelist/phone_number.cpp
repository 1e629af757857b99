// The first real telephone number of a number part: the first group of 8 or
// more digits (else of 7 or more), with the label before it when it has one;
// everything before it goes.
#include "kit/output.h"
#include "viewers/records/phonelist/phone_flags.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

constexpr int kGroupSlots = 64;
constexpr size_t kLabelMax = 9;
constexpr size_t kNumberMax = 23;

// Groups are the runs of digits, blanks and punctuation between letters (and
// bytes from 0x80 up).
bool in_group(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u != 0 && u < 0x80 && !is_letter(c);
}

bool number_lead(char c) { return c == ' ' || c == ':' || c == '-' || c == ')'; }
bool number_start(char c) { return is_decimal_digit(c) || c == '+' || c == '(' || c == '[' || c == '{'; }

struct Group {
  size_t begin = 0, end = 0;
  bool found = false;
};

// Finds the first groups of 8 and of 7 digits, and tells when the part holds
// more digit groups than the table of 64.
void scan_groups(std::string_view s, Group& of8, Group& of7) {
  int digit_groups = 0;
  for (size_t i = 0; i < s.size();) {
    if (!in_group(s[i])) {
      ++i;
      continue;
    }
    const size_t begin = i;
    int digits = 0;
    while (i < s.size() && in_group(s[i])) digits += is_decimal_digit(s[i++]);
    if (digits == 0) continue;
    if (++digit_groups == kGroupSlots + 1 && !phone_run().many_groups_reported) {
      phone_run().many_groups_reported = true;
      phone_note("CHECK: There are MORE numbers than in 64 array size !!! ");
    }
    if (i == s.size() && digit_groups > kGroupSlots) phone_note("CHECK: There are MORE number than in array size !!! ");
    if (digits >= 8 && !of8.found) of8 = {begin, i, true};
    if (digits >= 7 && !of7.found) of7 = {begin, i, true};
  }
}

// The word (1 to 9 printable characters) right before a group that starts
// with ':' or " :"; returns where it starts, or the group's start.
size_t label_start(std::string_view s, size_t begin) {
  const bool colon = s[begin] == ':' || (s[begin] == ' ' && begin + 1 < s.size() && s[begin + 1] == ':');
  if (!colon) return begin;
  size_t at = begin;
  while (at > 0 && is_graphic(s[at - 1]) && begin - at <= kLabelMax) --at;
  const size_t len = begin - at;
  return len >= 1 && len <= kLabelMax ? at : begin;
}

}  // namespace

void find_number(TextBuf& part, RecordTexts& t, uint32_t& flags) {
  Group of8, of7;
  scan_groups(part.view(), of8, of7);
  const Group g = of8.found ? of8 : of7;
  if (!g.found) return;
  const std::string_view s = part.view();
  const size_t label = label_start(s, g.begin);

  size_t from = g.begin;
  while (from < g.end && number_lead(s[from])) ++from;
  const size_t there = g.end - from;
  if (there > kNumberMax) phone_note("WARNING: Could be losing NUMBERS!!!");
  t.number.assign(s.substr(from, there < kNumberMax ? there : kNumberMax));
  trim_right(t.number);
  if (!t.number.empty()) flags |= kNumberFound;

  if (label < g.begin) {
    part.erase(0, label);
    return;
  }
  part.erase(0, g.begin);
  size_t drop = 0;
  while (drop < part.size() && number_lead(part[drop])) ++drop;
  while (drop < part.size() && !number_start(part[drop])) ++drop;
  part.erase(0, drop);
}
