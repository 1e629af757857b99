// Labelled lines: a label left-aligned in a column of a given width behind an
// indent, then a value. A family names its layout once (indent and width) and
// prints every field through it, so no printer repeats a "%-30s" of its own.
#pragma once

#include <cstdint>

struct FieldStyle {
  int indent;  // blanks in front of the label
  int width;   // the label column, padded with blanks
};

// The label in its column, then printf of `fmt` with the rest, then "\n".
void field_line(FieldStyle style, const char* label, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The common value forms, each followed by "\n".
void field_hex16(FieldStyle style, const char* label, uint32_t value);   // %04X
void field_hex32(FieldStyle style, const char* label, uint32_t value);   // %08X
void field_hex(FieldStyle style, const char* label, uint64_t value);     // %X, every digit
void field_dec(FieldStyle style, const char* label, uint64_t value);     // %u
void field_text(FieldStyle style, const char* label, const char* text);  // %s
// "%04X (name)": a code and its name.
void field_code(FieldStyle style, const char* label, uint32_t code, const char* name);
