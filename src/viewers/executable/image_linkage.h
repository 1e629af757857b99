// The linkage tables of an image as decoded records, and the walks that hand
// them, in file order, to a sink: the text printers and the JSON writer are
// both sinks, so neither reads a byte of the file itself. A walk reports the
// damage it meets through the sink's warning, with the text the console shows
// and the offset where it lies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/byteview.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_util.h"
#include "viewers/executable/pe_records.h"

// Where a warning of a walk goes.
class WalkWarnings {
 public:
  virtual ~WalkWarnings() = default;
  // `text` without its line end.
  virtual void warning(uint64_t offset, const char* text) = 0;
};

// ---- imports

struct IMAGE_IMPORT_DESCRIPTOR {
  static constexpr uint64_t kSize = 20;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t OriginalFirstThunk = 0, TimeDateStamp = 0, ForwarderChain = 0, Name = 0, FirstThunk = 0;
};

// One imported DLL: its descriptor and the name its Name RVA leads to (the
// "<bad RVA>" placeholder when it leads nowhere, `name_good` false).
struct ImportModule {
  IMAGE_IMPORT_DESCRIPTOR descriptor;
  FileText name;
  bool name_good = false;
};

// One entry of a lookup table (or of the IAT where there is no lookup table).
struct ImportThunk {
  uint64_t offset = 0;  // of the entry in the file
  uint64_t value = 0;   // the entry, 32 or 64 bits wide
  bool by_ordinal = false;
  uint16_t Ordinal = 0;   // by ordinal: the low 16 bits
  uint32_t name_rva = 0;  // by name: the RVA of IMAGE_IMPORT_BY_NAME
  bool name_good = false;
  uint64_t name_offset = 0;  // where IMAGE_IMPORT_BY_NAME lies
  uint16_t Hint = 0;
  FileText Name;               // the placeholder when !name_good
  bool bound_shown = false;    // the IAT column belongs to the entry (I, or a bound descriptor)
  bool bound_present = false;  // its IAT entry lies in the file
  uint64_t bound = 0;          // the IAT entry
};

class ImportSink : public WalkWarnings {
 public:
  virtual void module(const ImportModule& m) = 0;
  // The module's lookup table was located; its entries follow.
  virtual void table(const ImportModule& m) = 0;
  virtual void thunk(const ImportThunk& t) = 0;
  // Every entry of the module was walked to its end.
  virtual void module_done(const ImportModule& m) = 0;
};

// The file offset of the import directory, or kNoOffset when the image has
// none that a section holds.
uint64_t import_directory(const PeHeaders& h);
// The descriptors in file order, with their entries when `entries` is set;
// `iat_column` shows the IAT entry beside every entry (I). Returns how many
// descriptors were walked.
uint32_t walk_imports(const PeHeaders& h, uint64_t directory, bool entries, bool iat_column, ImportSink& sink);

// ---- exports

struct IMAGE_EXPORT_DIRECTORY {
  static constexpr uint64_t kSize = 40;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t Characteristics = 0, TimeDateStamp = 0;
  uint16_t MajorVersion = 0, MinorVersion = 0;
  uint32_t Name = 0, Base = 0, NumberOfFunctions = 0, NumberOfNames = 0;
  uint32_t AddressOfFunctions = 0, AddressOfNames = 0, AddressOfNameOrdinals = 0;
};

struct ExportTable {
  IMAGE_EXPORT_DIRECTORY directory;
  FileText name;  // of the DLL; ptr null when Name leads nowhere
};

// One function of the address table with a nonzero RVA, every name that the
// name table gives it (in name-table order), and its forwarder text when the
// RVA lies inside the export directory.
struct ExportName {
  uint32_t rva = 0;  // from the name table
  FileText text;     // ptr null when the RVA leads nowhere
};
struct ExportEntry {
  uint64_t offset = 0;  // of its entry in the address table
  uint32_t rva = 0;
  uint32_t Ordinal = 0;  // its index plus Base
  std::vector<ExportName> names;
  bool forwarder = false;
  FileText forward;  // ptr null when the RVA leads nowhere in the file
};

class ExportSink : public WalkWarnings {
 public:
  virtual void table(const ExportTable& t) = 0;
  virtual void entry(const ExportEntry& e) = 0;
};

// False when the image has no export directory that can be read.
bool walk_exports(const PeHeaders& h, ExportSink& sink);

// ---- bound imports

// IMAGE_BOUND_IMPORT_DESCRIPTOR and IMAGE_BOUND_FORWARDER_REF share this
// layout; the last 16 bits count the forwarder references of a descriptor
// and are reserved in a reference.
struct IMAGE_BOUND_IMPORT_DESCRIPTOR {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t TimeDateStamp = 0;
  uint16_t OffsetModuleName = 0, NumberOfModuleForwarderRefs = 0;
};

struct BoundName {
  IMAGE_BOUND_IMPORT_DESCRIPTOR record;
  uint64_t name_offset = 0;  // the directory plus OffsetModuleName
  FileText name;             // ptr null when it lies outside the file
};

// A bound module and the forwarder references that follow it (those that lie
// in the file).
struct BoundModule {
  BoundName module;
  std::vector<BoundName> forwarders;
};

class BoundImportSink {
 public:
  virtual ~BoundImportSink() = default;
  virtual void module(const BoundModule& m) = 0;
};

// Every bound module in file order, up to the closing zero stamp.
void walk_bound_imports(const PeHeaders& h, BoundImportSink& sink);

// ---- base relocations

struct IMAGE_BASE_RELOCATION {
  static constexpr uint64_t kSize = 8;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t VirtualAddress = 0, SizeOfBlock = 0;
};

struct RelocationEntry {
  uint64_t offset = 0;
  uint16_t value = 0;  // the entry: type in the top 4 bits, offset in the low 12
  uint32_t type = 0;
  uint32_t rva = 0;  // the block's VirtualAddress plus the low 12 bits
  bool has_parameter = false;
  uint16_t parameter = 0;  // of a HIGHADJ entry: the entry after it
};

class RelocationSink {
 public:
  virtual ~RelocationSink() = default;
  virtual void block(const IMAGE_BASE_RELOCATION& b) = 0;
  virtual void entry(const RelocationEntry& e) = 0;
  virtual void block_end() = 0;
};

// False when the image has no relocation directory that a section holds.
bool walk_base_relocs(const PeHeaders& h, RelocationSink& sink);

// ---- runtime functions

// RUNTIME_FUNCTION: BeginAddress, EndAddress and a third word (the unwind
// information or handler).
struct RUNTIME_FUNCTION {
  static constexpr uint64_t kSize = 12;
  bool inside = false;
  uint64_t offset = 0;
  uint32_t BeginAddress = 0, EndAddress = 0, UnwindData = 0;
};

struct RuntimeFunction {
  RUNTIME_FUNCTION function;
  bool labelled = false;  // a function symbol names BeginAddress
  std::string label;      // its name
};

class RuntimeFunctionSink {
 public:
  virtual ~RuntimeFunctionSink() = default;
  virtual void function(const RuntimeFunction& f) = 0;
};

// The exception directory's table, or -1 when there is none to walk; else
// the count of entries it states.
int64_t runtime_function_count(const PeHeaders& h);
void walk_runtime_functions(const PeHeaders& h, const CoffSymbolTable* symbols, RuntimeFunctionSink& sink);
