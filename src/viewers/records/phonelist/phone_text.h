// The small text operations of the telephone list, on bounded texts.
#pragma once

#include <cstddef>
#include <string_view>

#include "viewers/records/bounded_text.h"

// Removes trailing characters up to 0x20 and bytes from 0x80 up; returns how
// many went.
size_t trim_right(TextBuf& t);
// Removes trailing characters up to 0x20 only.
void trim_blanks(TextBuf& t);
// Appends one blank to a text that is not empty and ends in a printable
// character.
void add_blank(TextBuf& t);
// Removes trailing characters that are not letters or digits.
void trim_tail(TextBuf& t);
// Ends the text with CR LF unless it is empty or ends in a line end already.
void ensure_line_end(TextBuf& t);
// Words start at a letter or digit (right after a separator also at '-') and
// end at a character from 0x01 to 0x20.
int count_words(std::string_view text);
