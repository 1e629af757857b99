// The argument walk, the command echo and the input-name table.
#include "cmdline/arguments.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline/help.h"
#include "cmdline/response_file.h"
#include "cmdline/switch_table.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "platform/platform.h"

namespace {

constexpr size_t kEchoLimit = 2048;
// The echo is cut at its field, less the room of the "]\r\n" that closes it.
constexpr size_t kEchoRoom = sizeof(WorkRec::gcCmdEcho) - 3;

void append_echo(char* echo, const char* arg) {
  size_t len = std::strlen(echo);
  if (len >= kEchoLimit) return;
  if (static_cast<size_t>(echo_width(echo)) + std::strlen(arg) >= 68) {
    std::snprintf(echo + len, kEchoRoom - len, "\n\t");
    len = std::strlen(echo);
  }
  std::snprintf(echo + len, kEchoRoom - len, "%s ", arg);
}

// On POSIX a '/' also begins paths: such an argument is a name when it names
// something that exists or holds another '/' after its first character. On
// Windows a '/' always begins a switch.
bool is_switch(const char* arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  if (!plat::kSlashBeginsNames) return true;
  if (std::strchr(arg + 1, '/') != nullptr) return false;
  if (plat::has_wildcard(arg)) return true;  // /? is the help switch, not a pattern
  std::vector<plat::DirEntry> found;
  return !plat::find_entries(arg, found);
}

}  // namespace

bool arguments_ask_for_json(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr || !is_switch(arg)) continue;
    while (*arg == '-' || *arg == '/') ++arg;
    if (equals_nocase(arg, "json")) return true;
  }
  return false;
}

namespace {

// The arguments of each level of the walk (the command line, then each
// response file being read) and the place reached in each, so that an output
// file opened on the way can be checked against the inputs still to come.
struct ArgLevel {
  int count;
  char** args;
  int at;
};
std::vector<ArgLevel> g_levels;

class LevelLink {
 public:
  LevelLink(int count, char** args) { g_levels.push_back({count, args, 0}); }
  ~LevelLink() { g_levels.pop_back(); }
  LevelLink(const LevelLink&) = delete;
  LevelLink& operator=(const LevelLink&) = delete;
};

// The input named by an argument still to come: a plain name, the name of -i,
// or the response file of '@'; null for any other switch.
const char* input_of(const char* arg) {
  if (arg == nullptr || *arg == '\0') return nullptr;
  if (is_switch(arg)) {
    const char* p = arg + 1;
    if (*p == '-') ++p;
    return (*p == 'i' || *p == 'I') && p[1] != '\0' ? p + 1 : nullptr;
  }
  return arg[0] == '@' ? arg + 1 : arg;
}

// True when an argument still to come names the file that `name` reaches:
// as an input, as a response file, or through the arguments of a response
// file (each file looked into once, so that files naming one another end).
bool argument_reaches(const char* arg, const char* name, std::vector<plat::FileIdentity>& peeked) {
  const char* input = input_of(arg);
  if (input == nullptr) return false;
  if (input_name_reaches(input, name)) return true;
  if (arg[0] != '@') return false;
  std::vector<std::string> inner;
  plat::FileIdentity id;
  if (!peek_response_file(input, &inner, &id)) return false;
  for (const plat::FileIdentity& seen : peeked)
    if (seen == id) return false;
  peeked.push_back(id);
  for (const std::string& a : inner)
    if (argument_reaches(a.c_str(), name, peeked)) return true;
  return false;
}

void read_switch(const char* arg) {
  const char* p = arg + 1;
  if (*p == '-') ++p;  // --v2 is -v2
  // In messages the switch runs from its last leading '-' or '/' on.
  const char* sw = arg;
  while (sw[1] == '-' || sw[1] == '/') ++sw;
  SwitchArg a;
  a.arg = arg;
  a.sw = sw;
  a.word = p;
  a.letter = lower_char(*p);
  a.rest = *p ? p + 1 : p;
  handle_switch(a);
}

// Doubles the room of the name table; false when memory (or the count's
// range) runs out.
bool grow_name_table(WorkRec* w) {
  constexpr int kFirstRoom = 256;
  if (w->giInputRoom > INT_MAX / 2) return false;
  const int room = w->giInputRoom == 0 ? kFirstRoom : w->giInputRoom * 2;
  void* table = std::realloc(static_cast<void*>(w->gpInputNames), sizeof(char*) * static_cast<size_t>(room));
  if (table == nullptr) return false;
  w->gpInputNames = static_cast<char**>(table);
  w->giInputRoom = room;
  return true;
}

}  // namespace

int digits_only(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  for (const char* p = text; *p; ++p)
    if (*p != ' ' && !is_decimal_digit(*p)) return 0;
  return 1;
}

uint32_t read_ulong(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!is_decimal_digit(*p)) return 0;
  // As an unsigned 32-bit long reads it: past the range gives the top value.
  const DecimalRun run = scan_decimal(p, 0xFFFFFFFFu);
  if (run.over) return 0xFFFFFFFFu;
  const uint32_t v = static_cast<uint32_t>(run.value);
  return negative ? 0u - v : v;
}

uint64_t read_offset(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+') ++p;
  if (!is_decimal_digit(*p)) return 0;
  const DecimalRun run = scan_decimal(p);
  return run.over ? UINT64_MAX : run.value;
}

int echo_width(const char* text) {
  int w = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\n')
      w = 0;
    else if (*p == '\t')
      w += 6;
    else if (*p >= 0x20 && *p < 0x80)
      ++w;
  }
  return w;
}

void copy_name(char* field, size_t size, const char* text, size_t len, const char* what) {
  if (len >= size) {
    out_message("ERROR: %s name is too long (%zu characters at most)!\r\n", what, size - 1);
    exit_program(1);
  }
  std::memcpy(field, text, len);
  field[len] = '\0';
}

void add_input_name(const char* name) {
  if (name == nullptr || *name == '\0') return;
  WorkRec* w = gpWork;
  if (std::strlen(name) > kMaxInputName) {
    out_message("ERROR: Input file name is too long (%zu characters at most)!\r\n", kMaxInputName);
    exit_program(1);
  }
  if (w->giInputCount == w->giInputRoom && !grow_name_table(w)) {
    out_text("ERROR: Too many INPUT file names!\r\n");
    usage_exit_error();
  }
  char* copy = strdup(name);
  if (copy == nullptr) {
    out_text("ERROR: Memory allocation FAILED!\r\n");
    usage_exit_error();
  }
  w->gpInputNames[w->giInputCount++] = copy;
}

bool later_argument_reaches(const char* name) {
  std::vector<plat::FileIdentity> peeked;
  for (const ArgLevel& level : g_levels)
    for (int i = level.at + 1; i < level.count; ++i)
      if (argument_reaches(level.args[i], name, peeked)) return true;
  return false;
}

int read_arguments(int count, char** args, char* echo) {
  LevelLink link(count, args);
  for (int i = 1; i < count; ++i) {
    g_levels.back().at = i;
    const char* arg = args[i];
    if (arg == nullptr) continue;
    size_t len = std::strlen(arg);
    if (len > kMaxArgument) {
      out_message("ERROR: Argument of %zu characters is too long (%zu at most)!\r\n", len, kMaxArgument);
      exit_program(1);
    }
    if (echo != nullptr) append_echo(echo, arg);
    if (is_switch(arg))
      read_switch(arg);
    else if (arg[0] == '@')
      read_response_file(arg + 1, echo);
    else
      add_input_name(arg);
  }
  return 0;
}
