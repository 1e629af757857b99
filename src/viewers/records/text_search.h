// Text search shared by the record viewers: positions count from 1, and 0
// means the text was not found.
#pragma once

#include <cstddef>
#include <string_view>

// The position of the needle's first occurrence in the text; 0 when it does
// not occur, when either text is empty or when the needle is longer. Every
// start position is tried, so a text equal to the needle gives 1.
size_t find_text(std::string_view text, std::string_view needle);
// The same without regard to the case of ASCII letters.
size_t find_text_nocase(std::string_view text, std::string_view needle);
// find_text_nocase of the word, kept only when it stands alone: neither the
// character before it nor the one after it (where there is one) may be a
// letter, a digit or a byte from 0x80 up. Only the first occurrence counts.
// A text exactly as long as the word gives the search result unchecked.
size_t find_word(std::string_view text, std::string_view word);
