// The JSON form of an image's linkage tables: imports by DLL with their
// entries, bound imports with their forwarder references, exports with their
// names and forwarders, base relocations by block, runtime functions.
#include "kit/json.h"
#include "viewers/executable/image_json.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_options.h"

namespace {

// Writes each linkage table as JSON while its walk runs, one sink class per table, all sharing the
// writer behind json(). Bound modules and runtime functions are complete in one call, whereas
// imports, exports and relocation blocks stay open across several calls. The import and export
// sinks therefore remember what they have opened, and their functions at the end must call the
// closing method after the walk. Most of those functions test for the table before they write a
// key, so a missing key and an empty array mean different things.
class ImportWriter : public ImportSink {
 public:
  void warning(uint64_t offset, const char* text) override { json().diagnostic(offset, text); }

  void module(const ImportModule& m) override {
    // The previous module is closed here, when the next one starts, and not in module_done, which
    // reports only modules whose entries were walked to their end. A module that was cut short is
    // closed this way too.
    close_module();
    JsonOut& j = json();
    const IMAGE_IMPORT_DESCRIPTOR& d = m.descriptor;
    j.begin_object();
    open_ = true;
    j.field("offset", d.offset);
    j.field("OriginalFirstThunk", d.OriginalFirstThunk);
    j.field("TimeDateStamp", d.TimeDateStamp);
    j.field("ForwarderChain", d.ForwarderChain);
    j.field("Name", d.Name);
    j.field("FirstThunk", d.FirstThunk);
    // A bad name carries placeholder text meant for the console; an empty FileText is passed in
    // its place so that the placeholder is not taken for a DLL name.
    json_file_text("name", m.name_good ? m.name : FileText());
  }

  void table(const ImportModule& /*m*/) override {
    json().key("entries");
    json().begin_array();
    // Set only once the array exists, so a module whose lookup table was not located has no
    // entries key and close_module does not end an array that was never begun.
    entries_ = true;
  }

  void thunk(const ImportThunk& t) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", t.offset);
    if (t.by_ordinal) {
      j.field("Ordinal", t.Ordinal);
    } else {
      j.field("AddressOfData", t.name_rva);
      if (t.name_good) {
        j.field("Hint", t.Hint);
        json_file_text("Name", t.Name);
      } else {
        j.field_null("Name");
      }
    }
    // The bound key is absent when the IAT column does not belong to the entry, null when it does
    // but the IAT entry is not in the file, and a number otherwise.
    if (t.bound_shown) {
      if (t.bound_present)
        j.field("bound", t.bound);
      else
        j.field_null("bound");
    }
    j.end_object();
  }

  void module_done(const ImportModule& /*m*/) override {}

  // Ends the array before the object that holds it, then clears both flags. That makes it harmless
  // before the first module and when repeated, but it has to run once more after the walk for the
  // last module.
  void close_module() {
    if (entries_) json().end_array();
    if (open_) json().end_object();
    entries_ = open_ = false;
  }

 private:
  bool open_ = false;
  bool entries_ = false;
};

class ExportWriter : public ExportSink {
 public:
  void warning(uint64_t offset, const char* text) override { json().diagnostic(offset, text); }

  // The key is written here and not before the walk, so an image whose export directory cannot be
  // read gets no exports member.
  void table(const ExportTable& t) override {
    JsonOut& j = json();
    const IMAGE_EXPORT_DIRECTORY& d = t.directory;
    j.key("exports");
    j.begin_object();
    open_ = true;
    j.field("offset", d.offset);
    j.field("Characteristics", d.Characteristics);
    j.field("TimeDateStamp", d.TimeDateStamp);
    j.field("MajorVersion", d.MajorVersion);
    j.field("MinorVersion", d.MinorVersion);
    j.field("Name", d.Name);
    j.field("Base", d.Base);
    j.field("NumberOfFunctions", d.NumberOfFunctions);
    j.field("NumberOfNames", d.NumberOfNames);
    j.field("AddressOfFunctions", d.AddressOfFunctions);
    j.field("AddressOfNames", d.AddressOfNames);
    j.field("AddressOfNameOrdinals", d.AddressOfNameOrdinals);
    json_file_text("name", t.name);
    j.key("entries");
    j.begin_array();
  }

  void entry(const ExportEntry& e) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", e.offset);
    j.field("Ordinal", e.Ordinal);
    j.field("AddressOfFunction", e.rva);
    j.key("names");
    j.begin_array();
    for (const ExportName& n : e.names) {
      // A name whose RVA leads nowhere still takes its place as null, which keeps the array in
      // name-table order and its length equal to the number of names.
      if (n.text.ptr == nullptr)
        j.null();
      else
        j.text(std::string_view(n.text.ptr, static_cast<size_t>(n.text.len)));
    }
    j.end_array();
    if (e.forwarder) json_file_text("forwarder", e.forward);
    j.end_object();
  }

  void close() {
    // If the walk never delivered a table, nothing was opened and there is nothing to end.
    if (!open_) return;
    json().end_array();
    json().end_object();
  }

 private:
  bool open_ = false;
};

void write_bound_name(const BoundName& b) {
  JsonOut& j = json();
  j.field("offset", b.record.offset);
  j.field("TimeDateStamp", b.record.TimeDateStamp);
  j.field("OffsetModuleName", b.record.OffsetModuleName);
  json_file_text("name", b.name);
}

class BoundWriter : public BoundImportSink {
 public:
  void module(const BoundModule& m) override {
    JsonOut& j = json();
    j.begin_object();
    write_bound_name(m.module);
    // This is the count the record states; the array below holds only the references that lie in
    // the file, so the two can differ.
    j.field("NumberOfModuleForwarderRefs", m.module.record.NumberOfModuleForwarderRefs);
    j.key("forwarders");
    j.begin_array();
    for (const BoundName& ref : m.forwarders) {
      j.begin_object();
      write_bound_name(ref);
      // A reference shares the record layout of a module, so its reserved word is read from the
      // field that counts references in a module.
      j.field("Reserved", ref.record.NumberOfModuleForwarderRefs);
      j.end_object();
    }
    j.end_array();
    j.end_object();
  }
};

class RelocationWriter : public RelocationSink {
 public:
  void block(const IMAGE_BASE_RELOCATION& b) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", b.offset);
    j.field("VirtualAddress", b.VirtualAddress);
    j.field("SizeOfBlock", b.SizeOfBlock);
    j.key("entries");
    j.begin_array();
  }
  void entry(const RelocationEntry& e) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", e.offset);
    j.field("Type", e.type);
    // Keeps the low 12 bits, the offset within the block. An entry of 0x3A10 gives type 3 and
    // offset 0xA10; with a VirtualAddress of 0x1000 its rva is 0x1A10.
    j.field("Offset", e.value & 0x0FFFu);
    j.field("rva", e.rva);
    if (e.has_parameter) j.field("parameter", e.parameter);
    j.end_object();
  }
  void block_end() override {
    json().end_array();
    json().end_object();
  }
};

class RuntimeFunctionWriter : public RuntimeFunctionSink {
 public:
  void function(const RuntimeFunction& f) override {
    JsonOut& j = json();
    j.begin_object();
    j.field("offset", f.function.offset);
    j.field("BeginAddress", f.function.BeginAddress);
    j.field("EndAddress", f.function.EndAddress);
    j.field("UnwindData", f.function.UnwindData);
    if (f.labelled) j.field_text("symbol", f.label);
    j.end_object();
  }
};

}  // namespace

void write_imports_json(const PeHeaders& h) {
  uint64_t off = import_directory(h);
  if (off == kNoOffset) return;
  json().key("imports");
  json().begin_array();
  ImportWriter writer;
  walk_imports(h, off, image_options().gbDumpImportNames != 0, image_options().gbShowIatThunks != 0, writer);
  // Has to come before the end_array below, or the last module would still be open inside the
  // list.
  writer.close_module();
  json().end_array();
}

void write_bound_imports_json(const PeHeaders& h) {
  json().key("bound_imports");
  json().begin_array();
  BoundWriter writer;
  walk_bound_imports(h, writer);
  json().end_array();
}

void write_exports_json(const PeHeaders& h) {
  ExportWriter writer;
  walk_exports(h, writer);
  writer.close();
}

void write_base_relocs_json(const PeHeaders& h) {
  IMAGE_DATA_DIRECTORY dir = image_data_directory(h, IMAGE_DIRECTORY_ENTRY_BASERELOC);
  // Tested here because the key must not be written when there is no directory to walk; the result
  // of the walk would come too late for that.
  if (dir.VirtualAddress == 0 || image_rva_to_ptr(dir.VirtualAddress, h) == kNoOffset) return;
  json().key("base_relocations");
  json().begin_array();
  RelocationWriter writer;
  walk_base_relocs(h, writer);
  json().end_array();
}

void write_runtime_functions_json(const PeHeaders& h, const CoffSymbolTable* symbols) {
  // Only a negative count means no table; a count of zero still yields an empty array.
  if (runtime_function_count(h) < 0) return;
  json().key("runtime_functions");
  json().begin_array();
  RuntimeFunctionWriter writer;
  walk_runtime_functions(h, symbols, writer);
  json().end_array();
}
