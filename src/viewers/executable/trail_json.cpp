// The import trail in the JSON form: the passes written into the image's
// document as they run, a found file read for its import names alone; then,
// after that document, one document per found file in the order the text
// dumps them.
#include "viewers/executable/trail_json.h"

#include <string>
#include <utility>
#include <vector>

#include "kit/json.h"
#include "kit/mapped_file.h"
#include "kit/names.h"
#include "kit/run_inputs.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_options.h"
#include "viewers/executable/image_run.h"
#include "viewers/executable/import_trail.h"
#include "viewers/executable/pe_records.h"

namespace {

constexpr NameRow kResultNames[] = {
    {static_cast<uint32_t>(TrailResult::Added), "added"},
    {static_cast<uint32_t>(TrailResult::DoneAbove), "done above"},
    {static_cast<uint32_t>(TrailResult::Done), "done"},
    {static_cast<uint32_t>(TrailResult::NotFound), "not found"},
    {static_cast<uint32_t>(TrailResult::NotLookedUp), "not looked up"},
};

// Queues the DLL names of an import table as the text's import printer does:
// the same walk, the names that lead to a text.
class ImportNames : public ImportSink {
 public:
  explicit ImportNames(ImportQueue& queue) : queue_(queue) {}
  void warning(uint64_t /*offset*/, const char* /*text*/) override {}
  void module(const ImportModule& m) override {
    if (m.name_good) queue_.add(m.name.ptr, static_cast<size_t>(m.name.len));
  }
  void table(const ImportModule& /*m*/) override {}
  void thunk(const ImportThunk& /*t*/) override {}
  void module_done(const ImportModule& /*m*/) override {}

 private:
  ImportQueue& queue_;
};

void queue_import_names(ImportQueue& queue, const PeHeaders& h) {
  const uint64_t directory = import_directory(h);
  if (directory == kNoOffset) return;
  ImportNames names(queue);
  walk_imports(h, directory, image_options().gbDumpImportNames != 0, image_options().gbShowIatThunks != 0, names);
}

// The names a found file adds to the trail: those of its import table when
// the dump takes it as a PE image (an "MZ" file with the NT signature and
// its file header inside), none for anything else. Nothing is printed: the
// file's own document, written later, says what its dump says.
void queue_file_names(ImportQueue& queue, const char* path) {
  MappedFile found;
  if (!found.open(path) || is_output_file(found.handle()) || !found.map()) return;
  // An image cannot pass 4 GB: as the dump, the trail sees that far.
  const uint64_t size = found.size();
  const ByteView file(found.bytes().ptr, (size >> 32) != 0 ? 0xFFFFFFFFu : size);
  if (!file.has(0, 2) || le16(file, 0) != kDosSignature || !file.has(kDosLfanew, 4)) return;
  const uint64_t nt = le32(file, kDosLfanew);
  if (!file.has(nt, 4) || le32(file, nt) != kNtSignature) return;
  PeHeaders h;
  decode_pe_headers(file, nt, h);
  if (h.fh.inside) queue_import_names(queue, h);
}

// The passes as they run, written straight into the image's document: no
// other document is written meanwhile. A pass that looked nothing up (its
// names were all looked up before) shows nothing in the text and is left
// out.
class TrailWriter : public TrailSink {
 public:
  explicit TrailWriter(ImportTrail& trail) : trail_(trail) {
    json().key("import_trail");
    json().begin_object();
    json().key("passes");
    json().begin_array();
  }
  void lookup(const char* name, TrailResult result, const char* path) override {
    JsonOut& j = json();
    if (!in_pass_) {
      j.begin_object();
      j.key("lookups");
      j.begin_array();
      in_pass_ = true;
    }
    j.begin_object();
    j.field_text("name", name);
    j.field_text("result", name_of(NameTable(kResultNames), static_cast<uint32_t>(result), ""));
    if (path != nullptr) j.field_text("path", path);
    j.end_object();
  }
  void file(const char* path) override {
    if (!in_files_) {
      json().end_array();
      json().key("files");
      json().begin_array();
      in_files_ = true;
    }
    json().text(path);
    trail_.json_files.emplace_back(path);
    queue_file_names(trail_.queue, path);
  }
  void pass_end() override {
    if (!in_pass_) return;
    if (!in_files_) {
      json().end_array();
      json().key("files");
      json().begin_array();
    }
    json().end_array();
    json().end_object();
    in_pass_ = in_files_ = false;
  }
  void report(const ImportTrail& t) override {
    JsonOut& j = json();
    j.end_array();
    j.key("names_looked");
    j.begin_array();
    for (const TrailNode& n : t.names_looked) j.text(n.name);
    j.end_array();
    j.key("paths_dumped");
    j.begin_array();
    for (const TrailNode& n : t.paths_dumped) j.text(n.name);
    j.end_array();
    j.end_object();
  }

 private:
  ImportTrail& trail_;
  bool in_pass_ = false;
  bool in_files_ = false;
};

}  // namespace

void import_trail_json(const ImageContext& image, const PeHeaders& h) {
  ImportTrail& trail = image_run().trail;
  if (!image_options().gbFollowImports || trail.running) return;
  trail.json_files.clear();
  queue_import_names(trail.queue, h);
  TrailWriter writer(trail);
  walk_import_trail(trail, image, writer);
}

void import_trail_json_files() {
  ImportTrail& trail = image_run().trail;
  if (trail.json_files.empty()) return;
  std::vector<std::string> files;
  files.swap(trail.json_files);
  // The files' documents run as a trail step: the images among them start no
  // trail of their own, as in the text.
  TrailStep dumping(trail);
  for (const std::string& path : files) {
    json_open_file(path.c_str());
    json().set_viewer("executable");
    import_trail_dump(path.c_str());
    json_close_file();
  }
}
