// The context of the image being dumped, the decoded headers handed to every
// printer, and the utilities that all of them share: section lookup, RVA
// translation, bounded texts and the time-stamp text.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/byteview.h"
#include "viewers/executable/pe_records.h"

constexpr uint64_t kNoOffset = UINT64_MAX;

// Where the COFF, CodeView and MISC records that the debug directory names
// start in the file (kNoOffset for a record it does not name, or names
// outside the file).
struct DebugRecords {
  uint64_t coff = kNoOffset;
  uint64_t codeview = kNoOffset;
  uint64_t misc = kNoOffset;
};

// One file of the image dump: the file named on the command line, or a DLL
// that the import trail dumps in turn, each with a context of its own.
struct ImageContext {
  // Every read of the image goes through this view, so nothing past its end
  // is ever touched. An image cannot pass 4 GB: a bigger file is seen as far
  // as its format reaches.
  ByteView file;
  const char* name = "";
  DebugRecords debug;
};

// The sections ordered for RVA lookup: the RVA space cut into runs, each run
// naming the first section (in table order) that covers it. A lookup is a
// binary search, and the run of the previous lookup is tried first, so walks
// over one table cost no more than their output.
class SectionIndex {
 public:
  void build(ByteView file, uint64_t first, uint32_t count);
  // Table position of the first section that contains the RVA, or -1.
  int64_t find(uint32_t rva) const;

 private:
  struct Run {
    uint64_t start, end;  // [start, end) in RVA space
    uint32_t section;     // position in the table
  };
  std::vector<Run> runs_;
  mutable size_t last_ = 0;
};

// The NT headers of an image (or the file header of an object): where each
// part lies in the file and what it holds.
struct PeHeaders {
  ByteView file;
  uint64_t nt = 0;           // offset of "PE\0\0" (images only)
  uint64_t file_header = 0;  // offset of IMAGE_FILE_HEADER
  IMAGE_FILE_HEADER fh;
  uint64_t optional = 0;  // offset of the optional header
  IMAGE_OPTIONAL_HEADER oh;
  uint64_t sections = 0;  // offset of the first section header
  uint32_t section_count = 0;
  SectionIndex index;
};

// Decodes the headers of an image whose "PE\0\0" signature is at `nt`.
void decode_pe_headers(ByteView file, uint64_t nt, PeHeaders& h);
// Entry `index` of the image's data directory: zeros when it is not in the
// file or lies at or beyond NumberOfRvaAndSizes.
IMAGE_DATA_DIRECTORY image_data_directory(const PeHeaders& h, uint32_t index);

// The first section header whose 8-byte name equals `name` (at most 8 bytes
// compared, stopping at a NUL); `inside` false when there is none.
IMAGE_SECTION_HEADER image_find_section(const char* name, const PeHeaders& h);
// The bytes of RVA space a section covers: its VirtualSize, or its
// SizeOfRawData where the linker left VirtualSize 0 (the loader maps that many).
uint32_t section_span(const IMAGE_SECTION_HEADER& s);
// The first section with VirtualAddress <= rva < VirtualAddress + its span.
IMAGE_SECTION_HEADER image_section_of_rva(uint32_t rva, const PeHeaders& h);
// The file offset of an RVA through the section that contains it, or
// kNoOffset when no section does. The offset may still lie past the end of
// the file: readers check it through the view.
uint64_t image_rva_to_ptr(uint32_t rva, const PeHeaders& h);
// The file offset of an RVA through one given section's placement, or
// kNoOffset when the RVA lies below it.
uint64_t section_rva_to_offset(const PeHeaders& h, const IMAGE_SECTION_HEADER& s, uint32_t rva);
// Where the loader reads a section's raw data from: PointerToRawData rounded
// down to a multiple of 512 when the image's FileAlignment is 512 or more, as
// stored otherwise (objects and ROM images have no FileAlignment: pass 0).
// The section table still shows the stored value.
uint32_t loader_raw_offset(uint32_t pointer_to_raw_data, uint32_t file_alignment);
uint32_t section_raw_offset(const PeHeaders& h, const IMAGE_SECTION_HEADER& s);

// The text of a 32-bit time stamp as local time in the ctime form, line end
// included, or "Out of range\r\n" for a stamp that is negative as a signed
// 32-bit number. The text lives in the scratch ring.
const char* stamp_text(uint32_t stamp);

// A NUL-terminated text of the file, cut at the end of the file and at `max`
// bytes; null when `off` lies outside the file.
struct FileText {
  const char* ptr = nullptr;
  int len = 0;
};
constexpr uint64_t kMaxNameLength = 4096;
FileText file_text(ByteView file, uint64_t off, uint64_t max = kMaxNameLength);
// The text of the name at an RVA, or the placeholder "<bad RVA %08X>" when
// no section holds it or it translates past the end of the file. The text of
// a placeholder lives in the scratch ring.
FileText rva_text(const PeHeaders& h, uint32_t rva, bool* good = nullptr);
FileText bad_rva_text(uint32_t rva);
