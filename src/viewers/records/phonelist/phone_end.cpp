// The end of the run: the entries of every -g file, sorted as the user's
// locale sorts texts, are printed and written to the -go file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/output.h"
#include "platform/collation.h"
#include "platform/derived_file.h"
#include "viewers/records/phonelist/phone_list.h"
#include "viewers/records/phonelist/phone_state.h"
#include "viewers/records/run_inputs.h"

namespace {

constexpr size_t kKeySize = sizeof(PhoneEntry::key);
constexpr size_t kWriteChunk = 64 * 1024;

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

// The leading bytes of each entry's sort key: comparing them decides most
// pairs at the cost of a memcmp, and the full comparison breaks the ties.
void fill_keys(EntryList& list, const plat::Collation& coll) {
  std::string scratch(256, '\0');
  for (size_t i = 0; i < list.count(); ++i) {
    PhoneEntry& e = list[i];
    std::memset(e.key, 0, kKeySize);
    if (coll.active()) {
      size_t n = coll.transform(scratch.data(), scratch.size(), e.text);
      if (n >= scratch.size()) {
        scratch.resize(n + 1);
        n = coll.transform(scratch.data(), scratch.size(), e.text);
      }
      std::memcpy(e.key, scratch.data(), std::min(n, kKeySize));
    } else {
      size_t k = 0;
      for (const char* p = e.text; *p != '\0' && k < kKeySize; ++p)
        if (!ignored(*p)) e.key[k++] = static_cast<unsigned char>(fold_case(*p));
    }
  }
}

// The entries in sorted order; entries that compare equal keep the order in
// which they were made.
std::vector<uint32_t> sorted_order(EntryList& list) {
  const plat::Collation coll;
  fill_keys(list, coll);
  std::vector<uint32_t> order(list.count());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  const EntryList& l = list;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int k = std::memcmp(l[a].key, l[b].key, kKeySize);
    if (k != 0) return k < 0;
    return (coll.active() ? coll.compare(l[a].text, l[b].text) : fallback_compare(l[a].text, l[b].text)) < 0;
  });
  return order;
}

// The -go file. It is written under a name of its own beside its place and
// put there once complete; it never takes the place of an input of the run.
class ListFile {
 public:
  ~ListFile() { abandon(); }

  // False (with its message) when the file is not to be written.
  bool open(const char* name) {
    name_ = name;
    const plat::PathInfo info = plat::path_info(name);
    if (info.exists && is_run_input(info.id)) {
      out_line("ERROR: Output file [%s] is an input of this run! It is not written.", name);
      return false;
    }
    if (info.exists && !info.regular) {
      // A device or a pipe takes the list as it comes; a directory does not open.
      handle_ = create_file(name);
    } else {
      target_ = plat::real_target(name);
      handle_ = plat::create_beside(target_.c_str(), &temp_);
    }
    if (handle_ == kNoHandle) {
      out_line("ERROR: Unable to create the output file [%s]!", name);
      temp_.clear();
      return false;
    }
    return true;
  }

  // Collects the text and writes it in large pieces.
  void write(const char* text, size_t len) {
    if (handle_ == kNoHandle) return;
    if (pending_.size() + len > kWriteChunk) flush();
    pending_.append(text, len);
  }

  // Puts the complete file in its place; a file that could not be written
  // whole leaves the old one as it was.
  void finish() {
    if (name_ == nullptr) return;
    flush();
    const bool written = !failed_ && handle_ != kNoHandle;
    close_handle(&handle_);
    if (temp_.empty()) {
      if (!written) out_line("ERROR: Writing [%s] FAILED!", name_);
    } else if (!written || !plat::replace_with(temp_.c_str(), target_.c_str())) {
      plat::remove_file(temp_.c_str());
      out_line("ERROR: Writing [%s] FAILED! The file is left as it was.", name_);
    }
    temp_.clear();
    name_ = nullptr;
  }

 private:
  void flush() {
    if (pending_.empty() || failed_) return;
    if (write_text_file(&handle_, pending_.c_str()) == 0) failed_ = true;
    pending_.clear();
  }
  void abandon() {
    close_handle(&handle_);
    if (!temp_.empty()) plat::remove_file(temp_.c_str());
  }

  const char* name_ = nullptr;
  Handle handle_ = kNoHandle;
  std::string target_, temp_, pending_;
  bool failed_ = false;
};

}  // namespace

void phone_list_end() {
  WorkRec* w = gpWork;
  EntryList& list = phone_run().entries;
  const size_t n = list.count();
  if (n == 0) return;
  ListFile file;
  const bool to_file = w->gcGOutFile[0] != '\0' && file.open(w->gcGOutFile);
  if (w->verbosity >= 1) {
    if (to_file)
      out_message("\r\nSorted list of %d names and telephone numbers to [%s] ...\r\n", static_cast<int>(n),
                  w->gcGOutFile);
    else
      out_message("\r\nSorted list of %d names and telephone numbers ...\r\n", static_cast<int>(n));
  }
  for (uint32_t i : sorted_order(list)) {
    const PhoneEntry& e = list[i];
    if (to_file) file.write(e.text, e.length);
    if (w->verbosity > 5) out_text(e.text);
  }
  if (w->verbosity >= 1) out_message("End List of %d names and telephone numbers ...\r\n", static_cast<int>(n));
  if (to_file) file.finish();
  phone_list_reset();
}

void phone_list_reset() {
  phone_run().entries.release();
  phone_run().many_groups_reported = false;
  forget_run_inputs();
}
