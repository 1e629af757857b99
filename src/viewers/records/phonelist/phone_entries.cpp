// The entry list of the run and the filing of a record: its line, and the
// extra entries under the partner's name and the family forms.
#include <cstdlib>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "viewers/records/phonelist/phone_flags.h"
#include "viewers/records/phonelist/phone_state.h"

namespace {

constexpr size_t kBlockSize = size_t{256} * 1024;
constexpr size_t kExtraRoom = 318;  // what the extra texts need beyond the line

}  // namespace

void phone_list_fail_allocation(long nth) { phone_run().failing_request = nth; }

// Every request for memory passes here: the allocations, and each entry
// added (whether its text needs a new block or not).
bool memory_granted() {
  long& n = phone_run().failing_request;
  return !(n > 0 && --n == 0);
}

void* phone_alloc(size_t size) { return memory_granted() ? std::malloc(size) : nullptr; }

void phone_free(void* block) { std::free(block); }

// A block of texts; each text is kept with its terminator.
struct EntryList::Block {
  Block* next;
  size_t used, size;
  char* data() { return reinterpret_cast<char*>(this + 1); }
};

char* EntryList::store(std::string_view text) {
  const size_t need = text.size() + 1;
  if (blocks_ == nullptr || blocks_->size - blocks_->used < need) {
    const size_t size = need > kBlockSize ? need : kBlockSize;
    auto* b = static_cast<Block*>(phone_alloc(sizeof(Block) + size));
    if (b == nullptr) return nullptr;
    *b = Block{blocks_, 0, size};
    blocks_ = b;
  }
  char* at = blocks_->data() + blocks_->used;
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  blocks_->used += need;
  return at;
}

bool EntryList::add(std::string_view text, uint32_t flags) {
  if (!memory_granted()) return false;
  if (count_ == capacity_) {
    const size_t grown = capacity_ ? capacity_ + capacity_ / 2 : 1024;
    auto* more = static_cast<PhoneEntry*>(phone_alloc(grown * sizeof(PhoneEntry)));
    if (more == nullptr) return false;
    if (count_) std::memcpy(more, entries_, count_ * sizeof(PhoneEntry));
    phone_free(entries_);
    entries_ = more;
    capacity_ = grown;
  }
  char* at = store(text);
  if (at == nullptr) return false;
  entries_[count_++] = PhoneEntry{at, static_cast<uint32_t>(text.size()), flags};
  return true;
}

void EntryList::release() {
  phone_free(entries_);
  entries_ = nullptr;
  count_ = capacity_ = 0;
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    phone_free(blocks_);
    blocks_ = next;
  }
}

PhoneRun& phone_run() {
  static PhoneRun g_run;
  return g_run;
}

void phone_note(const char* text) {
  out_line("%s", text);
  if (json_mode()) json().diagnostic(phone_run().record_offset, text);
}

namespace {

// ", NUMBER see NAME": an extra entry that points back to the main one.
void build_see_tail(std::string_view line, size_t comma, RecordTexts& t) {
  t.see_tail.assign(", ");
  if (!t.number.empty()) {
    t.see_tail.append(t.number.view());
    t.see_tail.append(" ");
  }
  t.see_tail.append("see ");
  t.see_tail.append(line.substr(0, comma));
}

// Files form + tail as one more entry of the record.
bool add_extra(TextBuf& buf, const TextBuf& form, std::string_view tail, uint32_t flags) {
  buf.assign(form.view());
  buf.append(tail);
  ensure_line_end(buf);
  if (buf.empty()) {
    phone_note("What! A zero string here!!!");
    return true;
  }
  return phone_run().entries.add(buf.view(), flags);
}

}  // namespace

void store_entries(TextBuf& line, uint32_t flags, RecordTexts& t) {
  EntryList& list = phone_run().entries;
  ensure_line_end(line);
  if (!list.add(line.view(), flags)) {
    phone_note("Memory FAILED!!!");
    return;
  }
  const size_t first = list.count() - 1;
  const int extra = t.forms > 1 ? t.forms - 1 : 0;
  const size_t comma = line.view().find(',');
  if ((extra == 0 && !(flags & kSplitFamilies)) || comma == std::string_view::npos) return;

  std::string_view tail = line.view().substr(comma);
  if (gpWork->gbUseSee) {
    build_see_tail(line.view(), comma, t);
    tail = t.see_tail.view();
  }
  // The extra texts are built in the second work buffer, or for a very long
  // line in a block of its own.
  const size_t need = line.size() + kExtraRoom;
  char* block = nullptr;
  if (need > static_cast<size_t>(kWorkBufSize)) {
    phone_note("Use mem for this size ...");
    block = static_cast<char*>(phone_alloc(need));
    if (block == nullptr) {
      phone_note("Bigger OUT memory FAILED ... this is BAD!!!");
      return;
    }
  }
  TextBuf buf(block ? block : reinterpret_cast<char*>(gpWork->gcWorkBuf2), block ? need : sizeof gpWork->gcWorkBuf2);
  uint32_t all = flags;
  if (flags & kSplitFamilies) {
    all |= kSecondFamily;
    if (!add_extra(buf, t.partner, tail, all)) phone_note("Memory FAILED!!!");
  }
  if (extra >= 1) {
    all |= kFirstFamilyForm;
    if (!add_extra(buf, t.family1, tail, all)) phone_note("Memory FAILED!!!");
  }
  if (extra == 2) {
    all |= kSecondFamilyForm;
    if (!add_extra(buf, t.family2, tail, all)) phone_note("GROSS ERROR: We have NO MEMORY !!! EEEK !");
  }
  phone_free(block);
  for (size_t i = first; i < list.count(); ++i) list[i].flags = all;
}
