// The labelled-line printers.
#include "kit/fields.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "kit/output.h"

namespace {

// Formats the label column into `out`; returns the count written.
int label_column(char* out, size_t room, FieldStyle style, const char* label) {
  int n = std::snprintf(out, room, "%*s%-*s", style.indent, "", style.width, label);
  return n < 0 ? 0 : (static_cast<size_t>(n) < room ? n : static_cast<int>(room) - 1);
}

}  // namespace

void field_line(FieldStyle style, const char* label, const char* fmt, ...) {
  char line[2064];
  int n = label_column(line, sizeof line - 1, style, label);
  va_list ap;
  va_start(ap, fmt);
  int m = std::vsnprintf(line + n, sizeof line - 1 - n, fmt, ap);
  va_end(ap);
  if (m < 0) m = 0;
  size_t end = static_cast<size_t>(n) + static_cast<size_t>(m);
  if (end > sizeof line - 2) end = sizeof line - 2;
  line[end] = '\n';
  line[end + 1] = 0;
  out_text(line);
}

void field_hex16(FieldStyle style, const char* label, uint32_t value) { field_line(style, label, "%04X", value); }
void field_hex32(FieldStyle style, const char* label, uint32_t value) { field_line(style, label, "%08X", value); }
void field_hex(FieldStyle style, const char* label, uint64_t value) { field_line(style, label, "%" PRIX64, value); }
void field_dec(FieldStyle style, const char* label, uint64_t value) { field_line(style, label, "%" PRIu64, value); }
void field_text(FieldStyle style, const char* label, const char* text) { field_line(style, label, "%s", text); }
void field_code(FieldStyle style, const char* label, uint32_t code, const char* name) {
  field_line(style, label, "%04X (%s)", code, name);
}
