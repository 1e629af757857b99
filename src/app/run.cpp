// Start-up, the loop over the input names and the end of the run.
#include "app/run.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/input.h"
#include "app/viewers.h"
#include "cmdline/arguments.h"
#include "cmdline/help.h"
#include "kit/heap_block.h"
#include "kit/json.h"
#include "kit/output.h"
#include "kit/work.h"
#include "platform/platform.h"

namespace {

// Appends printf output to gcMsgBuf.
__attribute__((format(printf, 1, 2))) void mode_append(const char* fmt, ...) {
  char* buf = gpWork->gcMsgBuf;
  size_t len = std::strlen(buf);
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf + len, sizeof gpWork->gcMsgBuf - len, fmt, ap);
  va_end(ap);
}

void append_end_at() {
  if (gpWork->gdwEnd == kEndOfFile)
    mode_append("End at END ");
  else
    mode_append("End at %" PRIu64 " ", gpWork->gdwEnd);
}

void display_line() {
  const WorkRec& w = *gpWork;
  mode_append("Display: ");
  if (!w.gbShowOffset && !w.gbShowHex && !w.gbShowAscii) mode_append("NOTHING! ");
  bool pending = false;
  if (w.gbShowOffset) {
    mode_append("Offset");
    pending = true;
  }
  if (w.gbOffsetNumber) mode_append(" as Number");
  auto column = [&](const char* name) {
    if (pending) mode_append(", ");
    mode_append("%s", name);
    pending = true;
  };
  if (w.gbShowHex) column("Hex");
  if (w.gbDwords) {
    mode_append(" as DWORDS");
    if (w.gbSwapDwords) mode_append(" swap endian");
  }
  if (w.gbShowAscii) column("Ascii");
  if (pending) mode_append(", ");
  mode_append("Begin at %" PRIu64, w.gdwBegin);
  mode_append(", ");
  append_end_at();
  if (w.gpBlockList != nullptr) mode_append("in Blocks");
  mode_append("\r\n");
}

}  // namespace

void print_mode_line() {
  const WorkRec& w = *gpWork;
  gpWork->gcMsgBuf[0] = '\0';
  if (w.gbAsciiOnly) {
    mode_append("Extract %s only (Min. length %d).\r\n", w.gbAlphaNum ? "alphanumeric" : "ASCII", w.giMinLength);
    mode_append("Begin at %" PRIu64 " ", w.gdwBegin);
    append_end_at();
    mode_append("\r\n");
  } else if (w.gbBitmap) {
    mode_append("Display as a BITMAP only.\r\n");
  } else if (w.gbPhoneList) {
    mode_append("Telephone List -g\r\n");
  } else if (w.gbVosTable) {
    mode_append(w.gbVosOnly ? "View as a VOS Table file only -DDO\r\n" : "Try first as a VOS Table file -DD\r\n");
  } else if (w.gbCabinet) {
    mode_append("List files in MS CABINET file (-CAB)\r\n");
  } else if (w.gbProfile) {
    mode_append("Process as a SYNEDIT profile file (-prof)\r\n");
  } else if (w.giGifMode != 0) {
    if (w.giGifMode == 1)
      mode_append("Process as a GIF image file (-gif)\r\n");
    else
      mode_append("Process as a GIF image file (-gif%d)\r\n", w.giGifMode - 1);
  } else {
    display_line();
  }
  out_text(gpWork->gcMsgBuf);
}

int zinth_main(int argc, char** argv) {
  if (!alloc_work()) {
    std::fputs("ERROR: Memory allocation FAILED!", stdout);
    return -1;
  }
  plat::ignore_broken_pipes();
  plat::ignore_file_size_signal();
  init_std_output();
  route_new_failures();
  // A JSON run writes JSON only: no banner, no display line.
  if (arguments_ask_for_json(argc, argv)) json_set_mode(true);
  if (!json_mode())
    out_message("Beginning Zinth (CONSOLE APP.) with work memory of %d bytes.\r\n", static_cast<int>(sizeof(WorkRec)));
  set_work_defaults();
  install_viewer_hooks();
  plat::current_dir(gpWork->gcCurDir, sizeof gpWork->gcCurDir);
  plat::module_path(gpWork->gcModuleName, sizeof gpWork->gcModuleName);
  if (argc < 2) usage_exit_ok();

  std::strcpy(gpWork->gcCmdEcho, "Command:[");
  read_arguments(argc, argv, gpWork->gcCmdEcho);

  WorkRec* w = gpWork;
  if (w->verbosity >= 1 && !json_mode()) {
    if (w->verbosity > 3) {
      size_t len = std::strlen(w->gcCmdEcho);
      std::snprintf(w->gcCmdEcho + len, sizeof w->gcCmdEcho - len, "]\r\n");
      out_text(w->gcCmdEcho);
    }
    if (w->verbosity > 2) out_message("Current Work Directory =[%s].\r\n", w->gcCurDir);
    print_mode_line();
  }
  if (w->giInputCount == 0) {
    out_text("ERROR: No input file[s]!\r\n");
    usage_exit_error();
  }
  for (int i = 0; i < w->giInputCount; ++i) {
    expand_input(w->gpInputNames[i]);
    std::free(w->gpInputNames[i]);
    w->gpInputNames[i] = nullptr;
  }
  w->giInputCount = 0;
  end_viewers();
  close_handle(&w->ghOutFile);
  exit_program(0);
}
