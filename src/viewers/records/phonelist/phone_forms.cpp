// The family forms of a name: John SMITH is filed again as SMITH * John, and
// Anne SMITH-JONES as SMITH+ * Anne and JONES+ * Anne.
#include "kit/output.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

// Turns the name before a comma into up to two more texts keyed by family name. name_forms picks
// the family word by asking word_class about the last word, then the one before; finish_form adds
// the remaining words. Results and their count go into RecordTexts, which fold_record reads
// afterwards.
constexpr size_t kLongNameComma = 45;
constexpr size_t kLongNameCopy = 44;
constexpr size_t kClassLook = 15;

bool is_salutation(std::string_view up) { return up == "MR" || up == "MRS" || up == "MS" || up == "MISS"; }

// "FAMILY * Given" from the family text and the words before it.
void finish_form(TextBuf& form, std::string_view before) {
  add_blank(form);
  form.append("* ");
  form.append(before);
  trim_tail(form);
}

}  // namespace

// Returns 0 for a word that can serve as family name, 1 for a salutation or LTD, -1 for digits
// without lower case (under gbIgnoreMNU), -2 for a lone capital. Brackets and dots are skipped, so
// "J." gives -2.
int word_class(std::string_view word) {
  char up[kClassLook];
  size_t n = 0;
  bool digits = false, lower = false;
  char only = '\0';
  for (size_t i = 0; i < word.size() && i<kClassLook&& static_cast<unsigned char>(word[i])> 0x20; ++i) {
    const char c = word[i];
    if (c == '(' || c == ')' || c == '[' || c == ']' || c == '.') continue;
    digits |= is_decimal_digit(c);
    lower |= is_lower(c);
    only = c;
    up[n++] = to_upper(c);
  }
  const std::string_view u(up, n);
  if (gpWork->gbIgnoreMNU && digits && !lower) return -1;
  if (n >= 2 && n <= 4 && is_salutation(u)) return 1;
  if ((n == 3 || n == 4) && u.substr(0, 3) == "LTD") return 1;
  if (n == 1 && is_upper(only)) return -2;
  return 0;
}

// The comma position counts from 1. forms ends as 0 for a name too long, 1 for the name alone, 2
// with family1, 3 with family2 too.
void name_forms(std::string_view line, size_t comma, RecordTexts& t) {
  t.name_copy.clear();
  t.family1.clear();
  t.family2.clear();
  t.forms = 0;
  if (comma >= kLongNameComma) {
    t.name_copy.assign(line.substr(0, kLongNameCopy));
    return;
  }
  TextBuf& m = t.name_copy;
  m.assign(line.substr(0, comma - 1));
  trim_right(m);
  t.forms = 1;
  if (!gpWork->gbDoExtra) return;
  const std::string_view name = m.view();
  const int words = count_words(name);
  if (words < 2) return;
  const size_t last_blank = name.rfind(' ');
  if (last_blank == std::string_view::npos) {
    phone_note("HEY: Word count was greater than 1, thus why HERE!!!");
    return;
  }
  size_t family = last_blank + 1;
  if (word_class(name.substr(family)) != 0) {
    const size_t prev_blank = last_blank > 0 ? name.rfind(' ', last_blank - 1) : std::string_view::npos;
    const size_t prev = prev_blank == std::string_view::npos ? 0 : prev_blank + 1;
    if (words < 3 || word_class(name.substr(prev, last_blank - prev)) != 0) {
      phone_note("CHECK ME: Sorry, its a SAL SAL so not X1 ...");
      return;
    }
    // "John SMITH Mr" is keyed from SMITH, giving "SMITH Mr * John".
    family = prev;
  }
  const std::string_view before = name.substr(0, family);
  t.family1.assign(name.substr(family));
  t.forms = 2;
  const size_t dash = t.family1.view().find('-');
  if (dash != std::string_view::npos) {
    // The second half must be copied before the cut drops it from family1.
    t.family2.assign(t.family1.view().substr(dash + 1));
    t.family1.cut(dash);
    t.forms = 3;
    if (t.family2.view().find('-') != std::string_view::npos)
      phone_note("TO BE DONE: This is a multiple family name ...");
    t.family1.push('+');
    t.family2.push('+');
    finish_form(t.family2, before);
  }
  finish_form(t.family1, before);
}
