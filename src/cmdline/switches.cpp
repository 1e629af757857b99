// The switch table. Each switch takes effect as it is read; the first faulty
// switch ends the run with its message.
#include <cstring>

#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "cmdline/switch_table.h"
#include "cmdline/text_match.h"
#include "driver/output.h"
#include "driver/work.h"

namespace {

WorkRec& W() { return *gpWork; }

[[noreturn]] void fail_usage(const char* text) {
  out_text(text);
  usage_exit_error();
}

// Copies a name into a field of the work record; a name that does not fit ends
// the run rather than being cut.
void copy_name(char* field, size_t size, const char* name, const char* what) {
  if (std::strlen(name) >= size) {
    out_message("ERROR: %s name is too long (%zu characters at most)!\r\n", what, size - 1);
    exit_program(1);
  }
  std::strcpy(field, name);
}

// -? and -h
bool more_help(const SwitchArg& a) { return a.rest[0] == '?' || a.rest[0] == 'h' || a.rest[0] == 'H'; }
void show_more_help(const SwitchArg&) { more_help_exit(); }
void show_help(const SwitchArg&) { usage_exit_ok(); }

// -B, -blocks:
bool begin_number(const SwitchArg& a) { return digits_only(a.rest); }
void set_begin(const SwitchArg& a) { W().gdwBegin = read_ulong(a.rest); }
bool blocks(const SwitchArg& a) { return starts_nocase(a.rest, "locks:"); }
void set_blocks(const SwitchArg& a) { parse_block_list(a.sw, a.rest + 5); }
void bad_b(const SwitchArg& a) {
  out_message("ERRANT COMMAND: [%s]!\r\n", a.sw);
  out_text("ERROR: Only decimal number can follow -B!\r\n");
  fail_usage("\tOr -BMP[n][:br=nn:bc=nn:er=nn:ec:nn] for a BITMAP file!\r\n");
}

// -dd, -ddo, -dw, -dws, -dfs
bool vos(const SwitchArg& a) {
  return (a.rest[0] == 'd' || a.rest[0] == 'D') &&
         (a.rest[1] == '\0' || a.rest[1] == 'o' || a.rest[1] == 'O');
}
void set_vos(const SwitchArg& a) {
  W().gbVosTable = 1;
  if (a.rest[1] != '\0') W().gbVosOnly = 1;
}
bool dwords(const SwitchArg& a) {
  return (a.rest[0] == 'w' || a.rest[0] == 'W') &&
         (a.rest[1] == '\0' || a.rest[1] == 's' || a.rest[1] == 'S');
}
void set_dwords(const SwitchArg& a) {
  W().gbDwords = 1;
  if (a.rest[1] != '\0') W().gbSwapDwords = 1;
}
bool dfs(const SwitchArg& a) { return starts_nocase(a.rest, "fs"); }
void set_dfs(const SwitchArg&) { W().gbDfs = 1; }
void bad_d(const SwitchArg& a) {
  out_message("ERRANT COMMAND: [%s]!\r\n", a.sw);
  fail_usage(
      "ERROR: Only letters D[O], W[S] or FS, can follow -D! ie -DD[O] Vos TAB, -DW[S] DWORD ouput, "
      "-DFS - Private dataset.\r\n");
}

// -exe, -E
bool exe(const SwitchArg& a) { return starts_nocase(a.rest, "xe"); }
void set_exe(const SwitchArg& a) {
  W().gbObj = 1;
  parse_image_options(a.rest + 2, a.sw);
}
bool end_number(const SwitchArg& a) { return digits_only(a.rest); }
void set_end(const SwitchArg& a) { W().gdwEnd = read_ulong(a.rest); }
void bad_e(const SwitchArg& a) {
  out_message("ERROR: Only decimal numbers can follow -E! %s\r\n", a.sw);
  usage_exit_error();
}

// -lib, -lnk
bool lib(const SwitchArg& a) { return starts_nocase(a.rest, "ib"); }
void set_lib(const SwitchArg& a) {
  W().gbLib = 1;
  parse_image_options(a.rest + 2, a.sw);
}
bool lnk(const SwitchArg& a) { return starts_nocase(a.rest, "nk"); }
void set_lnk(const SwitchArg&) { W().gbLnk = 1; }
void bad_l(const SwitchArg&) { fail_usage("ERROR: NOT -LIB or -LNK switch!\r\n"); }

// -obj, -o:h, -o:n, -O file
bool obj(const SwitchArg& a) { return starts_nocase(a.word, "obj"); }
void set_obj(const SwitchArg& a) {
  W().gbObj = 1;
  parse_image_options(a.word + 3, a.sw);
}
bool offset_form(const SwitchArg& a) { return a.rest[0] == ':'; }
void set_offset_form(const SwitchArg& a) {
  char c = a.rest[1];
  if (c == 'h' || c == 'H') {
    W().gbOffsetNumber = 0;
  } else if (c == 'n' || c == 'N') {
    W().gbOffsetNumber = 1;
  } else {
    out_message("ERROR: [%s] NOT VALID! Only -o:h(hex-default), or -o:n(number) allowed!\r\n", a.sw);
    exit_program(1);
  }
}
bool out_file(const SwitchArg& a) { return a.rest[0] != '\0'; }
void set_out_file(const SwitchArg& a) {
  const char* name = a.rest;
  if (*name == '+') {
    W().gbAppendOut = 1;
    ++name;
  } else if (*name == '-') {
    W().gbAppendOut = 0;
    ++name;
  }
  copy_name(W().gcOutFile, sizeof W().gcOutFile, name, "Output file");
  if (!open_output_file(W().gcOutFile, &W().ghOutFile, W().gbAppendOut)) {
    out_message("ERROR: Could not %s output file [%s]!\r\n", W().gbAppendOut ? "Open" : "Create",
                W().gcOutFile);
    exit_program(1);
  }
}
void bad_o(const SwitchArg&) { fail_usage("ERROR: -O[+|-]OutFile or -obj switch error!\r\n"); }

// -p, -prof, -ppm
bool parity(const SwitchArg& a) { return a.rest[0] == '\0'; }
void set_parity(const SwitchArg&) { W().gbRemoveParity = 1; }
bool profile(const SwitchArg& a) { return equals_nocase(a.rest, "rof"); }
void set_profile(const SwitchArg&) { W().gbProfile = 1; }
bool ppm(const SwitchArg& a) {
  return starts_nocase(a.rest, "pm") && (a.rest[2] == '\0' || a.rest[2] == ':');
}
void set_ppm(const SwitchArg& a) {
  W().gbPpm = 1;
  if (a.rest[2] == ':') {
    size_t have = std::strlen(W().gcPpmOutName);
    if (have + std::strlen(a.rest + 3) >= sizeof W().gcPpmOutName) {
      out_message("ERROR: PPM output name is too long (%zu characters at most)!\r\n",
                  sizeof W().gcPpmOutName - 1);
      exit_program(1);
    }
    std::strcat(W().gcPpmOutName, a.rest + 3);
  }
  if (W().gcPpmOutName[0] == '\0') std::strcpy(W().gcPpmOutName, "TEMPPPM.BMP");
}
void bad_p(const SwitchArg& a) {
  out_message("ERROR: Switch [%s] is NOT -p, ppm[:nm] or -prof switch!\r\n", a.sw);
  usage_exit_error();
}

// -tar
bool tar(const SwitchArg& a) { return starts_nocase(a.word, "tar"); }
void set_tar(const SwitchArg&) { W().gbTar = 1; }
void bad_t(const SwitchArg& a) {
  out_message("ERROR: Only -T switch is -tar! Got %s!!\r\n", a.sw);
  usage_exit_error();
}

// -v, -vd
bool verbosity(const SwitchArg& a) { return a.rest[0] == '\0' || (a.rest[0] >= '0' && a.rest[0] <= '9'); }
void set_verbosity(const SwitchArg& a) { W().verbosity = a.rest[0] ? a.rest[0] - '0' : 1; }
void bad_v(const SwitchArg&) { fail_usage("ERROR: Errant -v switch!\r\n"); }

// -X letters
void set_exclusions(const SwitchArg& a) {
  if (a.rest[0] == '\0') fail_usage("ERROR: Nothing following -X! switch. Need O, H, or A.\r\n");
  for (const char* p = a.rest; *p; ++p) {
    switch (*p) {
      case 'a': case 'A': W().gbShowAscii = 0; break;
      case 'h': case 'H': W().gbShowHex = 0; break;
      case 'o': case 'O': W().gbShowOffset = 0; break;
      case 'u': case 'U': W().gbUnicode = 1; break;
      default:
        out_message("ERROR: Unknown switch following -X! (%s?)\r\n", a.arg);
        usage_exit_error();
    }
  }
}

// The rows, in the order of their tests.
constexpr SwitchRow kSwitches[] = {
    {'?', more_help, show_more_help},
    {'?', nullptr, show_help},
    {'h', more_help, show_more_help},
    {'h', nullptr, show_help},
    {'b', begin_number, set_begin},
    {'b', blocks, set_blocks},
    {'b', nullptr, bad_b},
    {'d', vos, set_vos},
    {'d', dwords, set_dwords},
    {'d', dfs, set_dfs},
    {'d', nullptr, bad_d},
    {'e', exe, set_exe},
    {'e', end_number, set_end},
    {'e', nullptr, bad_e},
    {'l', lib, set_lib},
    {'l', lnk, set_lnk},
    {'l', nullptr, bad_l},
    {'o', obj, set_obj},
    {'o', offset_form, set_offset_form},
    {'o', out_file, set_out_file},
    {'o', nullptr, bad_o},
    {'p', parity, set_parity},
    {'p', profile, set_profile},
    {'p', ppm, set_ppm},
    {'p', nullptr, bad_p},
    {'t', tar, set_tar},
    {'t', nullptr, bad_t},
    {'v', verbosity, set_verbosity},
    {'v', nullptr, bad_v},
    {'x', nullptr, set_exclusions},
};

}  // namespace

void handle_switch(const SwitchArg& a) {
  for (const SwitchRow& row : kSwitches) {
    if (row.letter != a.letter) continue;
    if (row.test == nullptr || row.test(a)) {
      row.apply(a);
      return;
    }
  }
  out_message("ERROR: [%s] Unknown switch!\r\n", a.arg);
  usage_exit_error();
}
