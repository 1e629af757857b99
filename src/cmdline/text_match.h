// Case-blind comparisons of switch words.
#pragma once

#include <cctype>
#include <cstring>

inline bool starts_nocase(const char* text, const char* word) {
  for (; *word; ++text, ++word)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*word)))
      return false;
  return true;
}

inline bool equals_nocase(const char* text, const char* word) {
  return starts_nocase(text, word) && text[std::strlen(word)] == '\0';
}
