// Format strings that are data: the rows of a table, or a format a caller
// hands on to a printer. Each is checked where it is written, at compile
// time, against the arguments its printer passes: every conversion takes the
// next argument, of a kind that fits it (a trailing argument may go unused, as
// printf lets it). The wrappers below are the one place where a format that is
// not a literal reaches printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "kit/output.h"

namespace table_format {

enum class Kind { Text, Int, Long, LongLong, None };

template <typename T>
consteval Kind kind_of() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return Kind::Text;
  } else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int)) {
    return Kind::Int;  // promoted to int
  } else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>) {
    return Kind::Long;
  } else if constexpr (std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long>) {
    return Kind::LongLong;
  } else {
    return Kind::None;  // no conversion takes it
  }
}

// The argument kind that an integer conversion with this length takes.
consteval Kind integer_kind(const char* length, size_t n) {
  if (n == 0 || length[0] == 'h') return Kind::Int;
  if (n == 1 && length[0] == 'l') return Kind::Long;
  if (n == 2 && length[0] == 'l') return Kind::LongLong;
  if (n == 1 && length[0] == 'z') return kind_of<size_t>();
  if (n == 1 && length[0] == 'j') return kind_of<intmax_t>();
  return Kind::None;
}

consteval bool is_digit(char c) { return c >= '0' && c <= '9'; }
consteval bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// True when the conversions of the format take the kinds in order.
consteval bool fits(const char* f, const Kind* kinds, size_t count) {
  size_t next = 0;
  for (size_t i = 0; f[i] != '\0'; ++i) {
    if (f[i] != '%') continue;
    ++i;
    if (f[i] == '%') continue;
    while (is_flag(f[i])) ++i;
    while (is_digit(f[i])) ++i;  // a width from the argument list ('*') is not taken
    if (f[i] == '.') {
      ++i;
      while (is_digit(f[i])) ++i;
    }
    const size_t length_at = i;
    while (f[i] == 'h' || f[i] == 'l' || f[i] == 'z' || f[i] == 'j') ++i;
    if (next == count) return false;
    const Kind want = kinds[next++];
    switch (f[i]) {
      case 's':
        if (i != length_at || want != Kind::Text) return false;
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
      case 'c':
        if (want == Kind::Text || want != integer_kind(f + length_at, i - length_at)) return false;
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace table_format

template <typename... Args>
struct TableFormat {
  const char* text;
  // Implicit: a table row is written as its format text.
  consteval TableFormat(const char* format) : text(format) {
    constexpr table_format::Kind kKinds[] = {table_format::kind_of<Args>()..., table_format::Kind::None};
    if (!table_format::fits(format, kKinds, sizeof...(Args))) throw "the format does not fit its arguments";
  }
};

// out_message and snprintf over a checked format.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
int out_format(TableFormat<Args...> format, std::type_identity_t<Args>... args) {
  return out_message(format.text, args...);
}
template <typename... Args>
int format_into(char* dest, size_t size, TableFormat<Args...> format, std::type_identity_t<Args>... args) {
  return std::snprintf(dest, size, format.text, args...);
}
#pragma GCC diagnostic pop
