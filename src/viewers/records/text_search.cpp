// Text search shared by the record viewers.
#include "viewers/records/text_search.h"

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool word_char(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as word characters, so a word that touches an accented letter does
  // not stand alone.
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

}  // namespace

size_t find_text(std::string_view text, std::string_view needle) {
  if (text.empty() || needle.empty() || needle.size() > text.size()) return 0;
  const size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t find_text_nocase(std::string_view text, std::string_view needle) {
  if (text.empty() || needle.empty() || needle.size() > text.size()) return 0;
  const char first = fold(needle[0]);
  // The size check above keeps this subtraction from wrapping and text[at + i] inside the text.
  const size_t last_start = text.size() - needle.size();
  for (size_t at = 0; at <= last_start; ++at) {
    if (fold(text[at]) != first) continue;
    size_t i = 1;
    while (i < needle.size() && fold(text[at + i]) == fold(needle[i])) ++i;
    if (i == needle.size()) return at + 1;
  }
  return 0;
}

// "cat" in "concat cat" is found first at position 4; the 'n' before it makes the result 0,
// although the word stands alone further on.
size_t find_word(std::string_view text, std::string_view word) {
  const size_t pos = find_text_nocase(text, word);
  if (pos == 0 || text.size() == word.size()) return pos;
  // Back from the position counted from 1 to an index; pos is not 0 here, so this cannot wrap.
  const size_t at = pos - 1;
  if (at > 0 && word_char(text[at - 1])) return 0;
  const size_t after = at + word.size();
  if (after < text.size() && word_char(text[after])) return 0;
  return pos;
}
