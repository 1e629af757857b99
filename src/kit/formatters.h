// Small value formatters shared by many viewers: the scratch-text ring, numbers
// with thousands commas, hex offsets and memory blocks in the tool's notation,
// percentages, dates, a few text operations, zero-filled blocks and the console
// pause before an emergency exit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/byteview.h"
#include "kit/table_format.h"

// The next text of the ring of 256 (271 characters and the terminator); a
// text stays untouched for the next 255 calls. It is handed out empty.
char* scratch_text();
// Copies a text into a scratch text (cut to its size) and returns it.
char* copy_text(char* scratch, const char* text);
// "Any key to continue ...", one key without echo; returns its code.
int wait_any_key();

// Scratch text "HHHH:LLLL " (upper-case hex, four digits per half) of an
// offset below 4 GB; a larger one shows its higher groups of four digits in
// front: "0001:0000:0010 " for 0x100000010, four groups from 2^48 on.
const char* hex_offset_text(uint64_t offset);
// Writes the offset's groups as hex_offset_text does, with the given sixteen
// digits, and the trailing blank; returns the end. At most 20 characters.
char* put_offset_groups(char* dest, uint64_t offset, const char* digits);

// Appends dump lines of `count` bytes of `data` from `from` to dest, whose
// capacity is dest_size: each line the offset (as hex_offset_text), sixteen hex
// positions (a blank before the 9th) and the text; lines are joined by CR LF,
// the last has no line end. With `pad` a short last line is filled with
// blanks. The count is cut to the bytes the view holds; the text is cut to
// the destination. Returns the destination's new length.
size_t hex_block_text(char* dest, size_t dest_size, ByteView data, uint64_t from, int64_t count, int pad);

// The value with thousands commas, in one of two buffers used in turn: a
// result stays valid until the second call after it.
const char* commas_i64(int64_t value);
const char* commas_u32(uint32_t value);

// Formats `value` with `format` (one int conversion, right-aligned with
// leading blanks) and puts commas into the blanks from the right; with too
// few blanks the leftmost digits are lost. Returns the formatter's count.
int commas_format(char* dest, size_t dest_size, TableFormat<int> format, int value);

// The first `digits` significant digits of the value (0 means 16) as a
// decimal with thousands commas, trailing zeros after the point removed.
void commas_real(char* dest, size_t dest_size, double value, int digits);

// 0 when the text begins with the word, without regard to case; otherwise the
// difference of the first differing characters (upper case), or -1 when the
// word is empty or longer than the text.
int prefix_compare(const char* text, const char* word);

// Scratch text with the last n characters of text; empty when n is 0, the
// text is empty or shorter than n.
const char* right_text(const char* text, size_t n);

// The part as a percentage of the total, cut (not rounded) to 2 decimals, or
// to 4 or 6 when fewer would show 0; 100 when the total is 0.
double percent_value(uint64_t total, uint64_t part);

// Appends " DD/MM/YY HH:MM" of a file time (100-ns units since 1601), in
// local time when `local` is set and the conversion works, else followed by
// " UTC". Appends nothing for a time that has no calendar date. Returns
// nonzero when the local flag was set.
int date_time_text(char* dest, size_t dest_size, uint64_t file_time, int local);

// Scratch text of a text of digits with thousands commas.
const char* digits_with_commas(const char* text);

// A zero-filled heap block, or null; released with release_block.
void* alloc_zeroed(size_t count);
void release_block(void* block);
