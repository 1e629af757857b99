// The lists that follow some switches: the block list of -blocks: and the
// option letters of the image dump.
#include <cstdlib>

#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "cmdline/text_match.h"
#include "kit/formatters.h"
#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/executable/image_options.h"

namespace {

// Turns the text behind a switch into settings, in one pass from left to right. A block list
// becomes an array held by the work record, and image option letters become calls of their rows'
// setters. Text that does not fit ends the run after a message.
[[noreturn]] void block_list_error(const char* sw) {
  out_message("ERRANT COMMAND: [%s]!\r\n", sw);
  out_text("ERROR: Only decimal number can follow -block:!\r\n");
  out_text("\tOr -BLOCK:nn[Xn]:nn[Xn]...!\r\n");
  usage_exit_error();
}

}  // namespace

void parse_block_list(const char* sw, const char* text) {
  size_t entries = 0;
  for (const char* p = text; *p; ++p) entries += (*p == ':');
  auto* list = static_cast<BlockEntry*>(heap_zeroed(entries + 1, sizeof(BlockEntry)));
  if (list == nullptr) out_of_memory();
  heap_release(gpWork->gpBlockList);
  gpWork->gpBlockList = list;  // owned by the work record from here on
  size_t n = 0;
  for (const char* p = text; *p == ':';) {
    ++p;
    uint32_t size = read_digits(p);
    uint32_t count = 0;
    if (*p == 'x' || *p == 'X') {
      ++p;
      count = read_digits(p);
    }
    if (*p != ':' && *p != '\0') block_list_error(sw);
    list[n++] = {size ? size : 1, count ? count : 1};
  }
}

void parse_image_options(const char* text, const char* sw) {
  if (*text == '\0') return;
  if (*text != ':') {
    out_message("ERROR: [%s] NOT VALID! Character ':' must precede options!\r\n", sw);
    exit_program(1);
  }
  for (const char* p = text + 1; *p;) {
    if (starts_nocase(p, "imports")) {
      image_options_imports_only();
      p += 7;
      continue;
    }
    char letter = *p++;
    // No sign means on: ':b-c' turns B off and C on.
    int on = 1;
    if (*p == '+') {
      ++p;
    } else if (*p == '-') {
      on = 0;
      ++p;
    }
    if (letter == '?') image_options_help_exit();
    const ImageOptionRow* row = image_option_row(letter);
    if (row == nullptr) {
      out_message("ERROR: Unknown switch [%s] ... aborting!\r\n", sw);
      image_options_help_exit();
    }
    row->setter(on);
  }
}
