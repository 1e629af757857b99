// Labelled lines: a label left-aligned in a column of a given width behind an
// indent, then a value. A family names its layout once (indent and width) and
// prints every field through it, so no printer repeats a "%-30s" of its own.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct FieldStyle {
  int indent;  // blanks in front of the label
  int width;   // the label column, padded with blanks
};

// The label in its column, then printf of `fmt` with the rest, then "\n".
void field_line(FieldStyle style, const char* label, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The same line into `out` (room bytes, always terminated, cut to fit), for
// a caller that keeps or joins its lines: the label in its column, then printf
// of `fmt`; no line end is added. Returns the count of characters stored.
size_t field_format(char* out, size_t room, FieldStyle style, const char* label, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
size_t field_vformat(char* out, size_t room, FieldStyle style, const char* label, const char* fmt, va_list ap)
    __attribute__((format(printf, 5, 0)));

// The common value forms, each followed by "\n".
void field_hex16(FieldStyle style, const char* label, uint32_t value);   // %04X
void field_hex32(FieldStyle style, const char* label, uint32_t value);   // %08X
void field_hex(FieldStyle style, const char* label, uint64_t value);     // %X, every digit
void field_dec(FieldStyle style, const char* label, uint64_t value);     // %u
void field_text(FieldStyle style, const char* label, const char* text);  // %s
// "%04X (name)": a code and its name.
void field_code(FieldStyle style, const char* label, uint32_t code, const char* name);
