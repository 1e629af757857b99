// The JSON account of a telephone list: every record in file order with its
// folded line, its flags and the texts of the entries it filed (the tidied
// line first, then the forms under the family names), and the -go file the
// sorted entries of the run go to.
#include <string_view>

#include "kit/json.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

// An entry's text without the line end it is kept with.
std::string_view without_line_end(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

void phone_json_record(const PHONE_RECORD& record, const PhoneFolded& folded) {
  JsonOut& j = json();
  const EntryList& list = phone_run().entries;
  j.begin_object();
  j.field("offset", record.offset);
  j.field("number", record.number);
  j.field("length", record.text.size);
  j.field("separator_length", record.separator_length);
  j.field("flags", folded.flags);
  if (folded.folded)
    j.field_text("folded", without_line_end(folded.line));
  else
    j.field_null("folded");
  j.key("entries");
  j.begin_array();
  // Every entry of a record carries the record's final flags.
  for (size_t i = folded.first; i < folded.end && i < list.count(); ++i)
    j.text(without_line_end(std::string_view(list[i].text, list[i].length)));
  j.end_array();
  j.end_object();
}
