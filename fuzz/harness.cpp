#include "harness.h"

#include <cstring>

#include "driver/output.h"
#include "viewers/executable/image_options.h"

namespace fuzz {

namespace {

struct Exit {
  int code;
};

uint64_t g_bytes = 0;
uint8_t g_mix = 0;

void sink_write(void*, const char* data, size_t len) {
  g_bytes += len;
  for (size_t i = 0; i < len; i += 64) g_mix ^= static_cast<uint8_t>(data[i]);
}

const OutSink kSink{sink_write, nullptr};

[[noreturn]] void throw_exit(int code) { throw Exit{code}; }

}  // namespace

int run(void (*body)(void* ctx), void* ctx) {
  g_bytes = 0;
  if (!alloc_work()) return -1;
  set_work_defaults();
  gpWork->ghStdOut = 1;  // the sink stands in for standard output
  gpWork->gbStdOutReady = 1;
  image_options_reset();
  out_set_sink(&kSink);
  set_exit_hook(throw_exit);
  int code = -1000;
  try {
    body(ctx);
    out_flush();
    free_work();
  } catch (const Exit& e) {
    code = e.code;  // exit_program has flushed and released the work record
  }
  set_exit_hook(nullptr);
  return code;
}

InputFile::InputFile(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

FileView* InputFile::view() {
  if (bytes_.empty() || gpWork == nullptr) return nullptr;
  FileView& fv = gpWork->fv;
  fv.pszName = "fuzz.input";
  fv.hFile = kNoHandle;
  fv.pText = gpWork->gcLineBuf;
  fv.qwSize = bytes_.size();
  fv.dwSizeLow = static_cast<uint32_t>(bytes_.size());
  fv.dwSizeHigh = 0;
  fv.dwSize = fv.dwLength = fv.dwSizeLow;
  fv.pData = fv.pView = bytes_.data();
  fv.hMapping = 1;
  return &fv;
}

uint64_t output_bytes() { return g_bytes; }

}  // namespace fuzz
