// The small text operations of the telephone list.
#include "viewers/records/phonelist/phone_text.h"

size_t trim_right(TextBuf& t) {
  size_t n = t.size();
  while (n > 0 && is_blank_or_high(t[n - 1])) --n;
  const size_t removed = t.size() - n;
  t.cut(n);
  return removed;
}

void trim_blanks(TextBuf& t) {
  // The cast below matters: where char is signed, bytes from 0x80 up would compare as negative and
  // be trimmed as blanks.
  size_t n = t.size();
  while (n > 0 && static_cast<unsigned char>(t[n - 1]) <= 0x20) --n;
  t.cut(n);
}

void add_blank(TextBuf& t) {
  if (!t.empty() && is_graphic(t.back())) t.push(' ');
}

void trim_tail(TextBuf& t) {
  size_t n = t.size();
  while (n > 0 && !is_alnum(t[n - 1])) --n;
  t.cut(n);
}

void ensure_line_end(TextBuf& t) {
  // Only the last character is tested, so a bare LF counts as a line end and gets no CR.
  if (t.empty() || t.back() == '\n') return;
  // The line end always fits: it takes the place of the last characters.
  if (t.capacity() - t.size() < 2) t.cut(t.capacity() - 2);
  t.append("\r\n");
}

int count_words(std::string_view text) {
  int words = 0;
  bool in_word = false;
  char before = '\0';
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A zero byte is no separator: it neither ends a word nor lets a following '-' start one.
    if (u >= 0x01 && u <= 0x20) {
      in_word = false;
    } else if (!in_word) {
      // "a -b" counts 2 and "a - b" counts 3, while the '-' in "a-b" stays inside one word.
      const bool after_separator = before != '\0' && static_cast<unsigned char>(before) <= 0x20;
      if (is_alnum(c) || (c == '-' && after_separator)) {
        in_word = true;
        ++words;
      }
    }
    before = c;
  }
  return words;
}
