// The warnings and errors of the walk: printed as the console shows them,
// each one noted where the walk is in the file (TarRun::place).
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/tar/tar_state.h"

namespace {

// As large as the output channel's message buffer, so a long message is cut
// where the console would cut it.
constexpr size_t kMessage = 18192;

// In the JSON form the message is a diagnostic where the walk is, in the
// text the console shows without its line end.
void say(const char* text) {
  if (!json_mode()) {
    out_text(text);
    return;
  }
  std::string_view message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.remove_suffix(1);
  json().diagnostic(tar_run().place, message);
}

}  // namespace

void tar_warn(const char* fmt, ...) {
  char text[kMessage];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  say(text);
}

void tar_warn_text(const std::string& text) { say(text.c_str()); }
