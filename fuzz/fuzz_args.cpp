// The argument reader over a response file held in memory: the input is the
// file's bytes, split and read as arguments (switches, names, further response
// files). The -O switch is given an opener that touches no file, so no input
// can create or truncate a file; every exit path ends one input.
#include <cstdlib>
#include <cstring>

#include "cmdline/arguments.h"
#include "cmdline/response_file.h"
#include "harness.h"

namespace {

int pretend_open(const char* name, Handle* slot, int) {
  *slot = kNoHandle;
  return name[0] != '\0' && name[0] != '!';  // both answers are exercised
}

void body(const uint8_t* data, size_t size) {
  std::strcpy(gpWork->gcCmdEcho, "Command:[");
  read_response_data("fuzz.rsp", reinterpret_cast<const char*>(data), size, gpWork->gcCmdEcho);
  // What the reader leaves must be usable by the rest of the run.
  if (std::strlen(gpWork->gcCmdEcho) + 3 >= sizeof gpWork->gcCmdEcho) std::abort();
  for (int i = 0; i < gpWork->giInputCount; ++i)
    if (gpWork->gpInputNames[i] == nullptr || std::strlen(gpWork->gpInputNames[i]) > kMaxInputName) std::abort();
  if (gpWork->giInputCount > gpWork->giInputRoom) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  set_output_opener(pretend_open);
  fuzz::run_with([&] { body(data, size); });
  return 0;
}
