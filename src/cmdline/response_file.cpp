// A response file holds one argument per line; ';' at the start of an argument
// begins a comment, double quotes hold an argument with blanks or line ends.
// Files may name further response files; the nesting is bounded and a file
// that names itself, directly or through others, ends the run.
#include "cmdline/response_file.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "kit/heap_block.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "kit/table_format.h"
#include "platform/platform.h"

namespace {

// A response file holds arguments, not data: anything past this size is a
// file named by mistake.
constexpr uint64_t kMaxResponseBytes = uint64_t{16} << 20;
constexpr int kMaxDepth = 16;
constexpr size_t kPadding = 16;

std::vector<plat::FileIdentity> g_open;  // the chain of files being read

// Holds a file's place in the chain while its arguments are handled.
class ChainLink {
 public:
  explicit ChainLink(const plat::FileIdentity& id) { g_open.push_back(id); }
  ~ChainLink() { g_open.pop_back(); }
  ChainLink(const ChainLink&) = delete;
  ChainLink& operator=(const ChainLink&) = delete;
};

bool is_space_or_control(unsigned char c) { return c <= 0x20 || c >= 0x80; }
bool ends_line(unsigned char c) { return (c < 0x20 && c != '\t') || c >= 0x80; }
bool ends_plain(unsigned char c) { return c < 0x20 || c >= 0x80 || c == ';'; }

// The arguments found, in a table that grows as they come; slot 0 stays empty.
class ArgTable {
 public:
  ArgTable() = default;
  ~ArgTable() { std::free(static_cast<void*>(slots_)); }
  ArgTable(const ArgTable&) = delete;
  ArgTable& operator=(const ArgTable&) = delete;

  // False when the table cannot grow.
  bool add(char* arg) {
    if (count_ == room_ && !grow()) return false;
    slots_[count_++] = arg;
    return true;
  }
  int count() const { return count_; }
  char** slots() { return slots_; }

 private:
  bool grow() {
    if (room_ > INT_MAX / 2) return false;
    const int room = room_ == 0 ? 256 : room_ * 2;
    void* table = std::realloc(static_cast<void*>(slots_), sizeof(char*) * static_cast<size_t>(room));
    if (table == nullptr) return false;
    slots_ = static_cast<char**>(table);
    room_ = room;
    return true;
  }

  char** slots_ = nullptr;
  int count_ = 0;
  int room_ = 0;
};

// Splits the bytes in place into arguments, each handed to add(char*).
template <typename Add>
void split_into(char* b, size_t n, Add&& add) {
  size_t i = 0;
  while (i < n) {
    auto c = static_cast<unsigned char>(b[i]);
    if (c == ';') {
      while (i < n && !ends_line(static_cast<unsigned char>(b[i]))) ++i;
      ++i;
    } else if (is_space_or_control(c)) {
      ++i;
    } else if (c == '"') {
      size_t start = i + 1;
      char* close = static_cast<char*>(std::memchr(b + start, '"', n - start));
      size_t j = close ? static_cast<size_t>(close - b) : n;
      b[j] = '\0';  // the block has zero bytes past the file's end
      add(b + start);
      i = j + 1;
    } else {
      size_t start = i;
      size_t j = i;
      while (j < n && !ends_plain(static_cast<unsigned char>(b[j]))) ++j;
      b[j] = '\0';
      for (size_t k = j; k > start && static_cast<unsigned char>(b[k - 1]) <= 0x20; --k) b[k - 1] = '\0';
      add(b + start);
      i = j + 1;
    }
  }
}

// The arguments of a file that is read: slot 0 stays empty.
void split_arguments(char* b, size_t n, ArgTable& table, const char* name) {
  auto add = [&](char* arg) {
    if (!table.add(arg)) {
      out_message("ERROR: WOW! Too many arguments in file [%s]!\nSplit into multiple files!\r\n", name);
      exit_program(1);
    }
  };
  add(nullptr);
  split_into(b, n, add);
}

void refuse_nesting(TableFormat<const char*> fmt, const char* name) {
  out_format(fmt, name);
  exit_program(1);
}

// The bytes, followed by zero bytes that end the last argument.
void take_zeroed(HeapBlock<char>& block, uint64_t size) {
  if (size >= SIZE_MAX - kPadding || !block.take(size + kPadding)) {
    out_text("ERROR: Memory allocation FAILED!\r\n");
    usage_exit_error();
  }
}

void handle_block(const char* name, char* bytes, size_t size, char* echo) {
  ArgTable table;
  split_arguments(bytes, size, table, name);
  if (table.count() > 1) read_arguments(table.count(), table.slots(), echo);
}

}  // namespace

void read_response_file(const char* name, char* echo) {
  int fd = plat::open_existing(name, false);
  plat::FileGuard guard(fd);
  if (fd == plat::kNoHandle) {
    out_message("ERROR: Unable to open INPUT file [%s]!\r\n", name);
    exit_program(1);
  }
  uint64_t size = 0;
  if (!plat::file_size(fd, &size) || size == 0) {
    out_text("ERROR: Unable to get file size!\r\n");
    usage_exit_error();
  }
  if (size > kMaxResponseBytes) {
    out_message("ERROR: Response file [%s] is larger than 16 MiB!\r\n", name);
    exit_program(1);
  }
  // No file the run writes may replace it.
  note_run_input_file(fd);
  plat::FileIdentity id = plat::file_identity(fd);
  for (const plat::FileIdentity& open : g_open)
    if (open == id) refuse_nesting("ERROR: Response file [%s] names itself, directly or through others!\r\n", name);
  if (static_cast<int>(g_open.size()) >= kMaxDepth)
    refuse_nesting("ERROR: Response files nested more than 16 deep at [%s]!\r\n", name);

  HeapBlock<char> bytes;
  take_zeroed(bytes, size);
  if (plat::read_file(fd, bytes.get(), static_cast<size_t>(size)) != static_cast<long>(size)) {
    out_text("ERROR: Read File FAILED!\r\n");
    usage_exit_error();
  }
  ChainLink link(id);
  handle_block(name, bytes.get(), static_cast<size_t>(size), echo);
}

bool peek_response_file(const char* name, std::vector<std::string>* args, plat::FileIdentity* id) {
  const int fd = plat::open_regular(name);
  plat::FileGuard guard(fd);
  uint64_t size = 0;
  if (fd == plat::kNoHandle || !plat::file_size(fd, &size) || size == 0 || size > kMaxResponseBytes) return false;
  *id = plat::file_identity(fd);
  std::vector<char> bytes(static_cast<size_t>(size) + kPadding, '\0');
  if (plat::read_file(fd, bytes.data(), static_cast<size_t>(size)) != static_cast<long>(size)) return false;
  split_into(bytes.data(), static_cast<size_t>(size), [&](char* arg) { args->emplace_back(arg); });
  return true;
}

void read_response_data(const char* name, const char* data, size_t size, char* echo) {
  HeapBlock<char> bytes;
  take_zeroed(bytes, size);
  if (size != 0) std::memcpy(bytes.get(), data, size);
  handle_block(name, bytes.get(), size, echo);
}

void response_files_reset() { g_open.clear(); }
