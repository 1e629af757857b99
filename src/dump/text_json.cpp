// The JSON account of the -a view: the runs of accepted characters it found,
// each with where it starts, and the figures of its count line.
#include "dump/text_extract.h"
#include "kit/json.h"

void text_json_begin(bool alnum, int min_length) {
  JsonOut& j = json();
  j.take("text");
  j.field("alphanumeric", alnum);
  j.field("min_length", min_length);
  j.key("runs");
  j.begin_array();
}

void text_json_run(const TextRun& run, bool cut) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", run.offset);
  j.field_text("text", std::string_view(run.text, run.length));
  if (cut) j.field("cut", true);
  j.end_object();
}

void text_json_end(const TextCounts& counts) {
  JsonOut& j = json();
  j.end_array();
  j.field("strings", counts.strings);
  j.field("characters", counts.characters);
  j.field("skipped", counts.skipped);
}
