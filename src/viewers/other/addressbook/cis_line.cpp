// The line of an address-book entry: its columns and the mail addresses.
#include "viewers/other/addressbook/address_book.h"
#include "viewers/records/text_search.h"

namespace {

// The service's mail domain; after a user ID it is written with a capital.
constexpr std::string_view kMailDomain = "compuserve.com";
constexpr std::string_view kMailDomainCapital = "Compuserve.com";
constexpr size_t kSecondColumn = 24;
constexpr size_t kThirdColumn = 48;

// 71234,567 becomes 71234.567@Compuserve.com.
void user_id_address(TextBuf& t) {
  const size_t comma = find_text(t.view(), ",");
  if (comma > 1) t[comma - 1] = '.';
  t.push('@');
  t.append(kMailDomainCapital);
}

// INTERNET:joe@example.com becomes joe@example.com; a name without '@' gets
// the service's domain.
void service_address(TextBuf& t) {
  const size_t colon = find_text(t.view(), ":");
  if (colon != 0) t.erase(0, colon);
  if (find_text(t.view(), "@") == 0) {
    t.push('@');
    t.append(kMailDomain);
  }
}

void pad_to(TextBuf& line, size_t column) {
  while (line.size() < column && line.push(' ')) {
  }
}

}  // namespace

CisRun& cis_run() {
  static CisRun g_run;
  return g_run;
}

void cis_reset() {
  cis_run().gcCisField.clear();
  cis_run().gcCisLine.clear();
}

void cis_mail_address(TextBuf& t) {
  if (t.size() <= 3) return;
  const std::string_view s = t.view();
  if (s[0] == '[') {
    // A bracketed user ID reads like the ID itself.
    if (s.size() >= 6 && s.back() == ']' && is_decimal_digit(s[1]) && find_text(s, ",") > 2) {
      t.erase(t.size() - 1, 1);
      t.erase(0, 1);
      user_id_address(t);
    } else {
      service_address(t);
    }
    return;
  }
  if (is_decimal_digit(s[0]))
    user_id_address(t);
  else
    service_address(t);
}

void cis_append(TextBuf& text, CisKind kind) {
  TextBuf& line = cis_run().gcCisLine;
  line.append(", ");
  if (kind == CisKind::Second) pad_to(line, kSecondColumn);
  if (kind == CisKind::Third) pad_to(line, kThirdColumn);
  if (kind != CisKind::Annotation) cis_mail_address(text);
  line.append(text.view());
}
