// The option texts of three format switches: the rows and columns of -bmp,
// the mode, transparency and output name of -gif, and the letters of the
// telephone list (-g).
#include <cctype>
#include <cstring>

#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "cmdline/text_match.h"
#include "kit/output.h"
#include "kit/work.h"

namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

struct BitmapBound {
  const char* pair;
  int WorkRec::*field;
};

constexpr BitmapBound kBitmapBounds[] = {
    {"br", &WorkRec::giBmpBeginRow},
    {"bc", &WorkRec::giBmpBeginCol},
    {"er", &WorkRec::giBmpEndRow},
    {"ec", &WorkRec::giBmpEndCol},
};

[[noreturn]] void bitmap_bound_error(const char* sw) {
  out_text("ERROR: NOT BR=begin row, BC=begin column ER=end row or EC=end column\r\n");
  begin_switch_error(sw);
}

// ":XX=nnn" at p (p at the colon); returns the text after the digits.
const char* read_bitmap_bound(const char* sw, const char* p) {
  const char* q = p + 1;
  if (!is_letter(q[0])) begin_switch_error(sw);
  if (!is_letter(q[1]) || q[2] != '=' || !is_decimal_digit(q[3])) bitmap_bound_error(sw);
  for (const BitmapBound& b : kBitmapBounds) {
    if (!starts_nocase(q, b.pair)) continue;
    q += 3;
    gpWork->*b.field = read_int_digits(q);
    return q;
  }
  bitmap_bound_error(sw);
}

struct PhoneFlag {
  char letter;
  int WorkRec::*field;
};

constexpr PhoneFlag kPhoneFlags[] = {
    {'x', &WorkRec::gbDoExtra},
    {'p', &WorkRec::gbChkPWD},
    {'i', &WorkRec::gbIgnoreMNU},
    {'s', &WorkRec::gbUseSee},
};

const PhoneFlag* phone_flag(char letter) {
  char c = lower_char(letter);
  for (const PhoneFlag& f : kPhoneFlags)
    if (f.letter == c) return &f;
  return nullptr;
}

// The name after 'o': in double quotes (letters may follow the closing one)
// or the rest of the argument. Returns the text after it.
const char* read_phone_name(const char* p) {
  if (*p == '"') {
    const char* close = std::strchr(p + 1, '"');
    size_t len = close ? static_cast<size_t>(close - (p + 1)) : std::strlen(p + 1);
    copy_name(gpWork->gcGOutFile, sizeof gpWork->gcGOutFile, p + 1, len, "Telephone list output");
    return close ? close + 1 : p + 1 + len;
  }
  size_t len = std::strlen(p);
  copy_name(gpWork->gcGOutFile, sizeof gpWork->gcGOutFile, p, len, "Telephone list output");
  return p + len;
}

}  // namespace

void begin_switch_error(const char* sw) {
  out_message("ERRANT COMMAND: [%s]!\r\n", sw);
  out_text("ERROR: Only decimal number can follow -B!\r\n");
  out_text("\tOr -BMP[n][:br=nn:bc=nn:er=nn:ec:nn] for a BITMAP file!\r\n");
  usage_exit_error();
}

void parse_bitmap_options(const char* sw, const char* text) {
  for (const char* p = text; *p;) {
    if (is_decimal_digit(*p))
      gpWork->giBmpMode = read_int_digits(p);
    else if (*p == ':')
      p = read_bitmap_bound(sw, p);
    else
      begin_switch_error(sw);  // a character the options do not know
  }
}

void parse_gif_options(const char* text) {
  WorkRec* w = gpWork;
  w->giGifMode = 1;
  const char* p = text;
  if (*p == '\0') return;
  if (*p == 't' || *p == 'T') {
    w->gbGifTransparent = 1;
    ++p;
  }
  int n = read_int_digits(p);
  w->giGifMode = n == 0x7FFFFFFF ? n : n + 1;
  if (*p == ':' || *p == '+') {
    w->gbGifWriteBmp = 1;
    if (*p == '+') w->gbGifUsePalette = 0;
    ++p;
    copy_name(w->gcGifOutName, sizeof w->gcGifOutName, p, std::strlen(p), "GIF output");
  }
}

void parse_phone_letters(const char* text) {
  for (const char* p = text; *p;) {
    char letter = *p++;
    if (const PhoneFlag* f = phone_flag(letter)) {
      int on = 1;
      if (*p == '0' || *p == '-') {
        on = 0;
        ++p;
      } else if (*p == '1' || *p == '+') {
        ++p;
      }
      gpWork->*f->field = on;
    } else if (letter == 'o' || letter == 'O') {
      p = read_phone_name(p);
    } else {
      out_text("ERROR: -G switch error!\r\n");
      usage_exit_error();
    }
  }
}
