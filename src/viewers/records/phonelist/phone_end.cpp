// The end of the run: the entries of every -g file, sorted as the user's
// locale sorts texts, are printed and written to the -go file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/derived_file.h"
#include "kit/json.h"
#include "kit/output.h"
#include "platform/collation.h"
#include "viewers/records/phonelist/phone_list.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

constexpr size_t kKeyWords = 4;
constexpr size_t kKeySize = 8 * kKeyWords;

char fold_case(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool ignored(char c) { return c == '-' || c == '\''; }

// Without a locale's collation: case-insensitive, hyphens and apostrophes
// ignored, ties broken by byte order.
int fallback_compare(const char* a, const char* b) {
  const char *p = a, *q = b;
  for (;;) {
    while (ignored(*p)) ++p;
    while (ignored(*q)) ++q;
    const auto x = static_cast<unsigned char>(fold_case(*p));
    const auto y = static_cast<unsigned char>(fold_case(*q));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
    ++p;
    ++q;
  }
  return std::strcmp(a, b);
}

// An entry in the sort: the leading 32 bytes of its sort key as numbers
// (comparing them decides most pairs at once, a locale's transform taking
// about two bytes a letter; the full comparison breaks the ties) and its
// place in the list.
struct SortItem {
  uint64_t key[kKeyWords];
  uint32_t index;
};

uint64_t big_endian(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

SortItem item_of(const PhoneEntry& e, uint32_t index, const plat::Collation& coll, std::string& scratch) {
  unsigned char key[kKeySize] = {};
  if (coll.active()) {
    size_t n = coll.transform(scratch.data(), scratch.size(), e.text);
    if (n >= scratch.size()) {
      scratch.resize(n + 1);
      n = coll.transform(scratch.data(), scratch.size(), e.text);
    }
    std::memcpy(key, scratch.data(), std::min(n, kKeySize));
  } else {
    size_t k = 0;
    for (const char* p = e.text; *p != '\0' && k < kKeySize; ++p)
      if (!ignored(*p)) key[k++] = static_cast<unsigned char>(fold_case(*p));
  }
  SortItem item;
  for (size_t w = 0; w < kKeyWords; ++w) item.key[w] = big_endian(key + 8 * w);
  item.index = index;
  return item;
}

// The entries in sorted order; entries that compare equal keep the order in
// which they were made.
std::vector<SortItem> sorted_order(const EntryList& list) {
  const plat::Collation coll;
  std::string scratch(256, '\0');
  std::vector<SortItem> order;
  order.reserve(list.count());
  for (size_t i = 0; i < list.count(); ++i) order.push_back(item_of(list[i], static_cast<uint32_t>(i), coll, scratch));
  std::stable_sort(order.begin(), order.end(), [&](const SortItem& a, const SortItem& b) {
    for (size_t w = 0; w < kKeyWords; ++w)
      if (a.key[w] != b.key[w]) return a.key[w] < b.key[w];
    const char* x = list[a.index].text;
    const char* y = list[b.index].text;
    return (coll.active() ? coll.compare(x, y) : fallback_compare(x, y)) < 0;
  });
  return order;
}

// The -go file: written beside its place and put there once complete; never
// written over an input of the run.
class ListFile {
 public:
  // False (with its message) when the file is not to be written.
  bool open(const char* name) {
    name_ = name;
    if (file_.open(name, nullptr)) return true;
    if (!file_.refused()) out_line("ERROR: Unable to create the output file [%s]!", name);
    name_ = nullptr;
    return false;
  }
  void write(const char* text, size_t len) { file_.write(text, len); }
  // A file that could not be written whole is not put in place.
  void finish() {
    if (name_ != nullptr && !file_.commit()) out_line("ERROR: Writing [%s] FAILED!", name_);
    name_ = nullptr;
  }

 private:
  DerivedFile file_;
  const char* name_ = nullptr;
};

}  // namespace

void phone_list_end() {
  WorkRec* w = gpWork;
  EntryList& list = phone_run().entries;
  const size_t n = list.count();
  if (n == 0) return;
  ListFile file;
  const bool to_file = w->gcGOutFile[0] != '\0' && file.open(w->gcGOutFile);
  // In the JSON form the documents are written: the end of the run writes
  // the -go file and tells only of its failures.
  const int verbosity = json_mode() ? 0 : w->verbosity;
  if (verbosity >= 1) {
    if (to_file)
      out_message("\r\nSorted list of %d names and telephone numbers to [%s] ...\r\n", static_cast<int>(n),
                  w->gcGOutFile);
    else
      out_message("\r\nSorted list of %d names and telephone numbers ...\r\n", static_cast<int>(n));
  }
  // The order is needed only where the entries go somewhere.
  if (to_file || verbosity > 5)
    for (const SortItem& item : sorted_order(list)) {
      const PhoneEntry& e = list[item.index];
      if (to_file) file.write(e.text, e.length);
      if (verbosity > 5) out_text(e.text);
    }
  if (verbosity >= 1) out_message("End List of %d names and telephone numbers ...\r\n", static_cast<int>(n));
  if (to_file) file.finish();
  phone_list_reset();
}

void phone_list_reset() {
  PhoneRun& run = phone_run();
  run.entries.release();
  run.texts.clear();
  run.many_groups_reported = false;
  run.failing_request = 0;
  run_inputs_reset();
}
