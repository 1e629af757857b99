// The switch table. Each switch takes effect as it is read; the first faulty
// switch ends the run with its message.
#include <climits>
#include <cstring>

#include "cmdline/arguments.h"
#include "cmdline/cabinet_load.h"
#include "cmdline/help.h"
#include "cmdline/switch_table.h"
#include "cmdline/text_match.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/run_inputs.h"
#include "kit/work.h"

namespace {

// Carries out one command-line switch by writing settings into the work record behind gpWork, so
// that record must exist before the first switch is handled. handle_switch scans kSwitches from
// the top and hands the SwitchArg to the tests of the matching letter; the chosen row's function
// then stores flags, passes the remaining text to a parser or ends the run with a message. Within
// a letter, narrow tests therefore stand before wide ones, and the row with a null test comes
// last. Settings persist between switches, so a later switch can add to or replace an earlier one.
WorkRec& W() { return *gpWork; }

OutputOpener g_opener = open_output_file;
FamilySwitchLookup g_family_switches = nullptr;

// Turns on the family whose switch the argument is; false when it is none.
bool family_switch(const SwitchArg& a) {
  int WorkRec::*flag = g_family_switches != nullptr ? g_family_switches(a) : nullptr;
  if (flag == nullptr) return false;
  W().*flag = 1;
  return true;
}

// Callers such as set_cab and set_exclusions would run on into their normal path after this call,
// so they depend on usage_exit_error not returning.
[[noreturn]] void fail_usage(const char* text) {
  out_text(text);
  usage_exit_error();
}

bool rest_empty(const SwitchArg& a) { return a.rest[0] == '\0'; }
// Gives a bare -w a row of its own; without it the switch would reach bad_w and end the run.
void do_nothing(const SwitchArg&) {}

// -? and -h
bool more_help(const SwitchArg& a) { return a.rest[0] == '?' || a.rest[0] == 'h' || a.rest[0] == 'H'; }
void show_more_help(const SwitchArg&) { more_help_exit(); }
void show_help(const SwitchArg&) { usage_exit_ok(); }

// -aa, -an, -aan, and the errors of -a (-a and -avi are the families')
[[noreturn]] void bad_a(const SwitchArg& a) {
  out_message("ERRANT COMMAND: [%s]!\r\n", a.sw);
  fail_usage("ERROR: Only decimal number greater than ZERO can follow -A!\r\n");
}
bool min_length(const char* text) { return digits_only(text) && read_ulong(text) > 0; }
void set_min_length(const char* text) {
  uint32_t n = read_ulong(text);
  W().giMinLength = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  W().gbAsciiOnly = 1;
}
bool alnum(const SwitchArg& a) { return a.rest[0] == 'a' || a.rest[0] == 'A'; }
void set_alnum(const SwitchArg& a) {
  W().gbAlphaNum = 1;
  const char* text = a.rest + 1;
  if (*text == '\0')
    W().gbAsciiOnly = 1;
  else if (min_length(text))
    set_min_length(text);
  else
    bad_a(a);
}
bool ascii_length(const SwitchArg& a) { return min_length(a.rest); }
void set_ascii_length(const SwitchArg& a) { set_min_length(a.rest); }

// -B, -bmp, -blocks:
bool begin_number(const SwitchArg& a) { return digits_only(a.rest); }
void set_begin(const SwitchArg& a) { W().gdwBegin = read_offset(a.rest); }
bool bitmap(const SwitchArg& a) { return starts_nocase(a.rest, "mp"); }
void set_bitmap(const SwitchArg& a) {
  W().gbBitmap = 1;
  parse_bitmap_options(a.sw, a.rest + 2);
}
bool blocks(const SwitchArg& a) { return starts_nocase(a.rest, "locks:"); }
void set_blocks(const SwitchArg& a) { parse_block_list(a.sw, a.rest + 5); }
void bad_b(const SwitchArg& a) { begin_switch_error(a.sw); }

// -cab, and the errors of -c (-cis is the address book's)
bool cab(const SwitchArg& a) { return starts_nocase(a.rest, "ab"); }
void set_cab(const SwitchArg&) {
  if (!load_cabinet_library()) fail_usage("ERROR: Unable to load CABINET.DLL!\r\n");
  W().gbCabinet = 1;
}
void bad_c(const SwitchArg&) {
  out_text("ERROR: Only the letters IS or AB can follow -C!\r\n");
  fail_usage("\tie -CIS for Compuserve or -CAB for MS Cabinet file!\r\n");
}

// -dll, -dd, -ddo, -dw, -dws (-dfs is the position dataset's)
bool dll(const SwitchArg& a) { return starts_nocase(a.rest, "ll"); }
void set_dll(const SwitchArg& a) {
  W().gbObj = 1;
  parse_image_options(a.rest + 2, a.sw);
}
bool vos(const SwitchArg& a) {
  return (a.rest[0] == 'd' || a.rest[0] == 'D') && (a.rest[1] == '\0' || a.rest[1] == 'o' || a.rest[1] == 'O');
}
void set_vos(const SwitchArg& a) {
  W().gbVosTable = 1;
  if (a.rest[1] != '\0') W().gbVosOnly = 1;
}
bool dwords(const SwitchArg& a) {
  return (a.rest[0] == 'w' || a.rest[0] == 'W') && (a.rest[1] == '\0' || a.rest[1] == 's' || a.rest[1] == 'S');
}
void set_dwords(const SwitchArg& a) {
  W().gbDwords = 1;
  if (a.rest[1] != '\0') W().gbSwapDwords = 1;
}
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
void set_end(const SwitchArg& a) { W().gdwEnd = read_offset(a.rest); }
void bad_e(const SwitchArg& a) {
  out_message("ERROR: Only decimal numbers can follow -E! %s\r\n", a.sw);
  usage_exit_error();
}

// -gif, -g
bool gif(const SwitchArg& a) { return std::strlen(a.arg) >= 4 && starts_nocase(a.rest, "if"); }
void set_gif(const SwitchArg& a) { parse_gif_options(a.rest + 2); }
// Serves every -g that does not go on with "if", so -gi passes the letter i to
// parse_phone_letters.
void set_phone(const SwitchArg& a) {
  W().gbPhoneList = 1;
  parse_phone_letters(a.rest);
}

// -i name
void set_input(const SwitchArg& a) { add_input_name(a.rest); }

// -lib (-lnk is the shell link's)
bool lib(const SwitchArg& a) { return starts_nocase(a.rest, "ib"); }
void set_lib(const SwitchArg& a) {
  W().gbLib = 1;
  parse_image_options(a.rest + 2, a.sw);
}
void bad_l(const SwitchArg&) { fail_usage("ERROR: NOT -LIB or -LNK switch!\r\n"); }

// The error of -m and -r (-m2ts is the transport stream's): the switch
// without its dash
void bad_named(const SwitchArg& a) {
  out_message("ERROR: -%s switch error!\r\n", a.sw + 1);
  usage_exit_error();
}

// -json: the JSON form of every input
bool json_word(const SwitchArg& a) { return equals_nocase(a.word, "json"); }
void set_json(const SwitchArg&) {
  if (json_mode()) return;
  // Named in a response file: what the run printed so far and still holds
  // (the banner) is not part of the JSON.
  out_drop_pending();
  json_set_mode(true);
}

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
  copy_name(W().gcOutFile, sizeof W().gcOutFile, name, std::strlen(name), "Output file");
  // Like any derived file it never replaces (or grows) an input of the run:
  // one read before, named before or still to come on the line.
  if (is_run_input(W().gcOutFile, nullptr) || later_argument_reaches(W().gcOutFile)) {
    out_message("ERROR: Output file [%s] is an input of this run: NOT written!\r\n", W().gcOutFile);
    close_handle(&W().ghOutFile);
    return;
  }
  // The earlier output file (if any) hears the failure; it is closed only once
  // the new one is open.
  Handle fresh = kNoHandle;
  if (!g_opener(W().gcOutFile, &fresh, W().gbAppendOut)) {
    out_message("ERROR: Could not %s output file [%s]!\r\n", W().gbAppendOut ? "Open" : "Create", W().gcOutFile);
    exit_program(1);
  }
  close_handle(&W().ghOutFile);
  W().ghOutFile = fresh;
}
void bad_o(const SwitchArg&) { fail_usage("ERROR: -O[+|-]OutFile or -obj switch error!\r\n"); }

// -p, -ppm (-prof is the editor profile's)
void set_parity(const SwitchArg&) { W().gbRemoveParity = 1; }
bool ppm(const SwitchArg& a) { return starts_nocase(a.rest, "pm") && (a.rest[2] == '\0' || a.rest[2] == ':'); }
void set_ppm(const SwitchArg& a) {
  W().gbPpm = 1;
  // A later -ppm:name replaces the name of an earlier one.
  if (a.rest[2] == ':') {
    const char* name = a.rest + 3;
    copy_name(W().gcPpmOutName, sizeof W().gcPpmOutName, name, std::strlen(name), "PPM output");
  }
  if (W().gcPpmOutName[0] == '\0') std::strcpy(W().gcPpmOutName, "TEMPPPM.BMP");
}
void bad_p(const SwitchArg& a) {
  out_message("ERROR: Switch [%s] is NOT -p, ppm[:nm] or -prof switch!\r\n", a.sw);
  usage_exit_error();
}

// -rgb, -rgb:name, -rgb:0
bool rgb(const SwitchArg& a) { return std::strlen(a.arg) >= 4 && starts_nocase(a.rest, "gb"); }
void set_rgb(const SwitchArg& a) {
  W().gbRgb = 1;
  const char* name = a.rest + 3;
  // The colon is tested first because for a plain -rgb the name pointer lies one past the
  // terminator and must not be read. -rgb and -rgb: both leave an earlier name as it was; -rgb:0
  // clears it.
  if (a.rest[2] != ':' || *name == '\0') return;
  if (std::strcmp(name, "0") == 0)
    W().gcRgbOutName[0] = '\0';
  else
    copy_name(W().gcRgbOutName, sizeof W().gcRgbOutName, name, std::strlen(name), "RGB output");
}

// The errors of -s (-shp and -sonic are the families')
void bad_s(const SwitchArg& a) {
  out_message("ERROR: Only -S?? switches are -shp or -sonic! Got %s!!\r\n", a.sw);
  usage_exit_error();
}

// The errors of -t (-tar is the TAR walk's)
void bad_t(const SwitchArg& a) {
  out_message("ERROR: Only -T switch is -tar! Got %s!!\r\n", a.sw);
  usage_exit_error();
}

// -v, -vd
bool verbosity(const SwitchArg& a) { return a.rest[0] == '\0' || is_decimal_digit(a.rest[0]); }
// One digit counts: -v gives 1, -v0 gives 0 and -v25 gives 2.
void set_verbosity(const SwitchArg& a) { W().verbosity = a.rest[0] ? a.rest[0] - '0' : 1; }
void bad_v(const SwitchArg&) { fail_usage("ERROR: Errant -v switch!\r\n"); }

// -w, and the errors of -w (-wav is the WAV viewer's)
void bad_w(const SwitchArg&) { fail_usage("ERROR: Errant -wav switch!\r\n"); }

// -X letters
void set_exclusions(const SwitchArg& a) {
  if (a.rest[0] == '\0') fail_usage("ERROR: Nothing following -X! switch. Need O, H, or A.\r\n");
  for (const char* p = a.rest; *p; ++p) {
    switch (*p) {
      case 'a':
      case 'A': W().gbShowAscii = 0; break;
      case 'h':
      case 'H': W().gbShowHex = 0; break;
      case 'o':
      case 'O': W().gbShowOffset = 0; break;
      case 'u':
      case 'U': W().gbUnicode = 1; break;
      default: out_message("ERROR: Unknown switch following -X! (%s?)\r\n", a.arg); usage_exit_error();
    }
  }
}

// The rows, in the order of their tests. The switches that only turn on a
// viewer family come from the families' rows (set_family_switches).
constexpr SwitchRow kSwitches[] = {
    {'?', more_help, show_more_help},
    {'?', nullptr, show_help},
    {'a', alnum, set_alnum},
    {'a', ascii_length, set_ascii_length},
    {'a', nullptr, bad_a},
    {'b', begin_number, set_begin},
    {'b', bitmap, set_bitmap},
    {'b', blocks, set_blocks},
    {'b', nullptr, bad_b},
    {'c', cab, set_cab},
    {'c', nullptr, bad_c},
    {'d', dll, set_dll},
    {'d', vos, set_vos},
    {'d', dwords, set_dwords},
    {'d', nullptr, bad_d},
    {'e', exe, set_exe},
    {'e', end_number, set_end},
    {'e', nullptr, bad_e},
    {'g', gif, set_gif},
    {'g', nullptr, set_phone},
    {'h', more_help, show_more_help},
    {'h', nullptr, show_help},
    {'i', nullptr, set_input},
    {'j', json_word, set_json},
    {'l', lib, set_lib},
    {'l', nullptr, bad_l},
    {'m', nullptr, bad_named},
    {'o', obj, set_obj},
    {'o', offset_form, set_offset_form},
    {'o', out_file, set_out_file},
    {'o', nullptr, bad_o},
    {'p', rest_empty, set_parity},
    {'p', ppm, set_ppm},
    {'p', nullptr, bad_p},
    {'r', rgb, set_rgb},
    {'r', nullptr, bad_named},
    {'s', nullptr, bad_s},
    {'t', nullptr, bad_t},
    {'v', verbosity, set_verbosity},
    {'v', nullptr, bad_v},
    {'w', rest_empty, do_nothing},
    {'w', nullptr, bad_w},
    {'x', nullptr, set_exclusions},
};

}  // namespace

// Null brings back open_output_file, so g_opener stays callable.
void set_output_opener(OutputOpener opener) { g_opener = opener ? opener : open_output_file; }

void set_family_switches(FamilySwitchLookup lookup) { g_family_switches = lookup; }

bool family_switch_matches(const FamilySwitch& s, const SwitchArg& a) {
  if (s.word == nullptr) return false;
  return s.form == SwitchForm::Whole ? equals_nocase(a.word, s.word) : starts_nocase(a.word, s.word);
}

void handle_switch(const SwitchArg& a) {
  for (const SwitchRow& row : kSwitches) {
    if (row.letter != a.letter) continue;
    if (row.test == nullptr && family_switch(a)) return;
    if (row.test == nullptr || row.test(a)) {
      row.apply(a);
      return;
    }
  }
  if (family_switch(a)) return;
  out_message("ERROR: [%s] Unknown switch!\r\n", a.arg);
  usage_exit_error();
}
