// What the telephone list keeps: the working texts of the record at hand and
// the entries of the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/byteview.h"
#include "viewers/records/phonelist/phone_text.h"

// The working texts of one record; all start empty for every record, so that
// nothing of one record is filed under the next.
struct RecordTexts {
  FixedText<60> name;       // the name part, tidied
  FixedText<60> partner;    // the name with the second family name
  FixedText<60> name_copy;  // the name the family forms are made from
  FixedText<60> family1;    // the entry under the (first) family name
  FixedText<60> family2;    // the entry under the second part of a double family name
  FixedText<105> see_tail;  // ", NUMBER see NAME" of the extra entries
  FixedText<32> number;     // the first real telephone number
  int forms = 0;            // the name and its family forms

  void clear();
};

// One entry: its text (a line ending in CR LF) and the record's flags.
struct PhoneEntry {
  const char* text;
  uint32_t length;
  uint32_t flags;
};

// The entries in the order they were made. Texts live in large blocks, so an
// entry costs little more than its text.
class EntryList {
 public:
  EntryList() = default;
  ~EntryList() { release(); }
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  // False when the memory cannot be had.
  bool add(std::string_view text, uint32_t flags);
  size_t count() const { return count_; }
  PhoneEntry& operator[](size_t i) { return entries_[i]; }
  const PhoneEntry& operator[](size_t i) const { return entries_[i]; }
  void release();

 private:
  char* store(std::string_view text);
  PhoneEntry* entries_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
  struct Block;
  Block* blocks_ = nullptr;
};

// What the telephone list keeps for the whole run, reset by its row: the
// entries, the working texts of the record at hand, the once-per-run check,
// and the allocation seam of the tests.
struct PhoneRun {
  EntryList entries;
  RecordTexts texts;
  bool many_groups_reported = false;  // the 64-groups check is told once per run
  long failing_request = 0;           // the request that fails, counting down; 0: none
  uint64_t record_offset = 0;         // where the record at hand starts
};
PhoneRun& phone_run();

// A message of the record at hand: its line, and in the JSON form its
// diagnostic at the record's start.
void phone_note(const char* text);

// The working blocks of the list, through the allocation seam of the tests.
void* phone_alloc(size_t size);
void phone_free(void* block);

// One record of the list as it lies in the file: its text from the end of
// the separator before it (or the start of the file) up to its ';', and the
// separator that ends it.
struct PHONE_RECORD {
  uint64_t offset = 0;  // where its text starts
  int number = 0;       // 1, 2, 3, ... in file order
  ByteView text;        // up to the ';' of the separator, exclusive
  uint64_t separator_offset = 0;
  uint64_t separator_length = 0;  // the ';', the dashes and what runs on after them
};

// What the folding of a record made: its entries in the list (from `first`
// to `end`, exclusive) and its flags; for the JSON form also the folded line
// before it was tidied.
struct PhoneFolded {
  bool folded = false;  // the record had a character to fold
  uint32_t flags = 0;
  size_t first = 0, end = 0;
  std::string line;  // the folded line (JSON form only)
};

// The steps of a record, in the order fold_record takes them.
void fold_record(const PHONE_RECORD& record, PhoneFolded* out);

// The JSON form: one record (inside the "records" array) with the entries it
// filed.
void phone_json_record(const PHONE_RECORD& record, const PhoneFolded& folded);
void reformat_record(TextBuf& line, uint32_t& flags, RecordTexts& t);
void normalize_name(TextBuf& name);
void find_number(TextBuf& part, RecordTexts& t, uint32_t& flags);
void name_forms(std::string_view line, size_t comma, RecordTexts& t);
int word_class(std::string_view word);
void store_entries(TextBuf& line, uint32_t flags, RecordTexts& t);
