// The second pass over a checked project: the count, the column header, and
// one line per entry.
#include <string>

#include "kit/output.h"
#include "viewers/other/sonic/sonic_parts.h"

namespace {

// The texts of the entry at hand, reused from entry to entry.
struct EntryTexts {
  std::string path, text;
  bool show_text = false;
};

void list_entry(const SONIC_ENTRY& e, void* ctx) {
  EntryTexts& t = *static_cast<EntryTexts*>(ctx);
  t.path.assign(reinterpret_cast<const char*>(e.path.ptr), e.path.size);
  if (t.show_text)
    t.text.assign(reinterpret_cast<const char*>(e.text.ptr), e.text.size);
  else
    t.text.clear();
  sonic_entry_line(t.path.c_str(), t.text.c_str());
}

}  // namespace

int sonic_list(FileView* fv) {
  const ByteView file = fv->bytes().sub(0, fv->size32());
  if (!sonic_size_tests(file)) return 0;
  out_message("File has %u entries...\r\n", decode_sonic_header(file).count);
  out_text("SOURCE");
  sonic_pad(6, sonic_run().giSonicPathWidth);
  out_text("  TYPE  SIZE (if file)   DATE     TIME\r\n");
  EntryTexts texts;
  texts.show_text = gpWork->verbosity >= 9;
  return sonic_walk(file, list_entry, &texts) ? 1 : 0;
}
