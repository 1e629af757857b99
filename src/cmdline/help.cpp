// The fixed texts the program prints about itself. Every help path ends the run.
#include "cmdline/help.h"

#include <cstring>

#include "kit/output.h"
#include "viewers/executable/image_options.h"

namespace {

// Holds the program's help as tables of ready-made lines and prints them through the output layer.
// The usage, the further help and the image option help each start with the banner, then send
// their own tables in order. The functions that end in exit_program differ in the texts they show
// and in the code they pass, so a caller picks the ending by the function it calls. The tables are
// constant, and only the line of current image options is fetched while the program runs.
constexpr const char* kBanner[] = {"Zinth 32-Bits", "HEX DUMP UTILITY", "27 April, 2010"};

constexpr const char* kUsage[] = {
    "Usage   : Zinth [@]InputFile[s] [Switches]\r\n",
    "Switches: Each preceded by - or / space separated.\r\n",
    "  -? or H This brief help. (?? or HH for more)\r\n",
    "  -a[a][n] Dump ASCII only. 2nd 'a' for alphanumeric; n is min length. (Def=4).\r\n",
    "  -bmp[n] Dump as a BITMAP file. n=1 for one line; 2 for add colors (24BBP).\r\n",
    "  -bmp[:br=nn:bc=nn:er=nn:ec=nn] to set begin and end row and column of the BITMAP.\r\n",
    "  -block:nn[Xn][:nn[Xn]] - Dump hex in BLOCKS.\r\n",
    "  -cab    Dump as a MS Cabinet file.\r\n",
    "  -cis    Dump as a Compuserve SUPPORT file. ADDRBOOK.DAT type\r\n",
    "  -Bnnn   Begin at offset nnn into file.\r\n",
    "  -Ennn   End at offset nnn into file.\r\n",
    "  -exe    See -obj[:options] below.\r\n",
    "  -dd[o]  Dump as fixed VOS table file. o=only\r\n",
    "  -dfs    Dump as private DFS dataset.\r\n",
    "  -dll    See -obj[:options] below.\r\n",
    "  -dw[s]  Dump as DWORD entries, default as bytes. s=swap bigendians.\r\n",
    "  -gif[n][t][:|+[outname.bmp]] GIF file. n=1 red.out t=xlat :|+=write bmp\r\n",
    "  -i[@]Nm Input Name (alternative method).\r\n",
    "  -lnk    Dump as a Microsoft SHORTCUT (LNK) file.\r\n",
    "  -lib    See -obj[:options] below.\r\n",
    "  -O[+|-]OutFile - Output to OutFile (+=append, -=new[default]\r\n",
    "  -o:[h|n] - Output file OFFSET as H=Hex(default), or N=Number.\r\n",
    "  -obj[:options] - Dump as a COFF/EXE/DLL/LIB Object file. (:? to see options)\r\n",
    "  -p[pm]  Remove parity, [or convert ppm to bmp].\r\n",
    "  -rgb    Dump as an SGI RGB graphic file.\r\n",
    "  -shp    Dump as SHAPEFILE ...\r\n",
    "  -sonic  Dump as Sonic project file.\r\n",
    "  -tar    Dump as TAR file ...\r\n",
    "  -m2ts   Dump as M2TS HD Video file ...\r\n",
    "  -avi    Dump as AVI (Audio Video Interleave) file ...\r\n",
    "  -v[n]   Verbosity. -v=-v1 -v0=Silent -vn=Level up to 9.\r\n",
    "  -wav    Dump as WAVE file.\r\n",
    "  -X[oha[u]] Exclude [Offset|Hex|Ascii] display. (-xohu=Unicode)\r\n",
};

// The limit in the first note is typed out, while add_input_name checks kMaxInputNames, so a
// change of that constant has to be repeated here.
constexpr const char* kNotes[] = {
    "Notes  1: Up to 200 Input files can be given.\r\n",
    "       2: Input File Names can contains wildcards.\r\n",
    "       3: Preceded with @ means further commands in file, line separated.\r\n",
    "                                                  Happy Dumping!",
};

// The letters are those parse_phone_letters takes: 'o' with a name, and x, p, i and s from its
// flag table. It also accepts '+' for 1 and '-' for 0.
constexpr const char* kMoreHelp[] = {
    "Switch -g[xopis]: Dump as vesk's telephone file.\r\n",
    "  -g[o[\"]Name[\"]] Output file name (gcGOutFile).\r\n",
    "  -gx[1|0]    Set/Reset Do Extra. (def. gbDoExtra=F).\r\n",
    "  -gp[1|0]    Set/Reset Show password(s) (def. gbChkPWD=T).\r\n",
    "  -gi[1|0]    Set/Reset Ignore 123ABC (def. gbIgnoreMNU=T).\r\n",
    "  -gs[1|0]    Set/Reset primary entry. (def. gbUseSee=F).\r\n",
    "Switch -prof: Dump as SYNEDIT profile type file.\r\n",
    "                                                  Happy Dumping!",
};

// These rows are joined into one text before printing, so they share the buffer in
// image_options_help_exit. The last row has no line end of its own.
constexpr const char* kImageHelp[] = {
    "Korvex options - Switch -obj[:options[+|-] - '+' On (def), '-' Off\r\n",
    " A - include ALL, well BHILPRS, in dump.\r\n",
    " B - show Base relocations.(def=Off)\r\n",
    " C = dump seCtions: def = ON.\r\n",
    " D = dump DOS, or other File Header: def = ON.\r\n",
    " F = follow import trail, using PATH to find, and dump imported DLLs: def = OFF.\r\n",
    " G = dump debuG description: def = ON.\r\n",
    " H - include Hex dump of sections.(def=Off)\r\n",
    " I - include Import Address Table thunk addresses.(def=Off)\r\n",
    " L - include Line number information.(def=Off)\r\n",
    " M = dump iMport Names: def = ON.\r\n",
    " O = dump Optional Header: def = ON.\r\n",
    " P - include PDATA (runtime functions).(def=Off)\r\n",
    " R - include detailed Resources (stringtables and dialogs).(def=Off)\r\n",
    " S - show Symbol table.(def=Off)\r\n",
    " T = dump daTa directory: def = ON.\r\n",
    " special ':imports' - set all above off, except Import Names.\r\n",
    "This applies to -dll, -exe, -lib with the same options, ABCDHILMOPRST.",
};

// Kept out of kImageHelp because the line of current options is printed between the two.
constexpr const char kImageHelpClose[] = "                                                        Happy Dumping!";

// The array is taken by reference so that N follows from the table: rows can be added without
// keeping a count.
template <size_t N>
void print_texts(const char* const (&texts)[N]) {
  // Nothing is put between the rows, so each must bring its own CR LF.
  for (const char* t : texts) out_text(t);
}

}  // namespace

// The three parts are picked by index, so kBanner must keep at least three entries in this order.
void show_banner() { out_message("%s - %s - %s\r\n", kBanner[0], kBanner[1], kBanner[2]); }

// The last note has no line end, so the output stops right behind it.
void show_usage() {
  show_banner();
  print_texts(kUsage);
  print_texts(kNotes);
}

// Callers such as block_list_error print their own message first, which therefore stands above the
// banner and the usage text.
[[noreturn]] void usage_exit_error() {
  show_usage();
  exit_program(1);
}

[[noreturn]] void usage_exit_ok() {
  show_usage();
  exit_program(0);
}

[[noreturn]] void more_help_exit() {
  show_banner();
  print_texts(kMoreHelp);
  exit_program(0);
}

[[noreturn]] void image_options_help_exit() {
  show_banner();
  // The help is one text; its last line gets the line end of the format.
  char text[2048] = "";
  // strncat writes a zero byte after the characters it copies, hence the 1 taken off the free
  // space. Rows past 2047 characters in total would be cut without a message.
  for (const char* t : kImageHelp) std::strncat(text, t, sizeof text - std::strlen(text) - 1);
  // Passed as an argument, not as the format, so a percent sign in a help row would print as it
  // is.
  out_message("%s\r\n", text);
  print_image_options();
  out_text(kImageHelpClose);
  exit_program(0);
}
