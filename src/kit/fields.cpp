// The labelled-line printers.
#include "kit/fields.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "kit/output.h"

size_t field_vformat(char* out, size_t room, FieldStyle style, const char* label, const char* fmt, va_list ap) {
  if (room == 0) return 0;
  int n = std::snprintf(out, room, "%*s%-*s", style.indent, "", style.width, label);
  size_t used = n < 0 ? 0 : (static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1);
  out[used] = 0;
  int m = std::vsnprintf(out + used, room - used, fmt, ap);
  if (m > 0) used += static_cast<size_t>(m) < room - used ? static_cast<size_t>(m) : room - used - 1;
  out[used] = 0;
  return used;
}

size_t field_format(char* out, size_t room, FieldStyle style, const char* label, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const size_t n = field_vformat(out, room, style, label, fmt, ap);
  va_end(ap);
  return n;
}

void field_line(FieldStyle style, const char* label, const char* fmt, ...) {
  char line[2064];
  va_list ap;
  va_start(ap, fmt);
  // One byte is kept back for the line end.
  const size_t end = field_vformat(line, sizeof line - 1, style, label, fmt, ap);
  va_end(ap);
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
