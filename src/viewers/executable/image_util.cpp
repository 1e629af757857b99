// Header decoding, section lookup, RVA translation and the
// time-stamp text of the image dump.
#include "viewers/executable/image_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <queue>

#include "kit/formatters.h"
#include "kit/work.h"
#include "platform/platform.h"

// Turns possibly overlapping sections into runs_ that are sorted by start and never overlap, which
// find's binary search depends on. last_ returns to 0 because it indexes the runs being thrown
// away. Sections that cover no bytes get no run.
void SectionIndex::build(ByteView file, uint64_t first, uint32_t count) {
  runs_.clear();
  last_ = 0;
  struct Span {
    uint64_t start, end;
    uint32_t section;
  };
  std::vector<Span> spans;
  ByteReader walk(file, first);
  for (uint32_t i = 0; i < count; ++i) {
    IMAGE_SECTION_HEADER s = read_section_header(walk);
    if (!s.inside) break;  // the rest of the table is not in the file
    // Summed in 64 bits so that a section at the top of RVA space does not wrap: 0xFFFFF000 plus
    // 0x2000 ends at 0x100001000.
    uint64_t end = uint64_t{s.VirtualAddress} + section_span(s);
    if (end > s.VirtualAddress) spans.push_back({s.VirtualAddress, end, i});
  }
  if (spans.empty()) return;
  // Sweep the boundaries in order; at each one the lowest table position among
  // the open spans owns the run up to the next boundary.
  std::vector<uint64_t> cuts;
  cuts.reserve(spans.size() * 2);
  for (const Span& s : spans) {
    cuts.push_back(s.start);
    cuts.push_back(s.end);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  // priority_queue keeps its greatest element on top, so the reversed comparison puts the lowest
  // table position there.
  auto later = [&](uint32_t a, uint32_t b) { return a > b; };
  std::priority_queue<uint32_t, std::vector<uint32_t>, decltype(later)> open(later);
  std::vector<uint64_t> end_of(count ? count : 1, 0);
  for (const Span& s : spans) end_of[s.section] = s.end;
  // With section 0 over [0x1000, 0x3000) and section 1 over [0x2000, 0x4000), the result is
  // [0x1000, 0x3000) for 0 and [0x3000, 0x4000) for 1. A span that has ended below the top stays
  // in the heap until it surfaces, which is harmless because only the top is read.
  size_t next = 0;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    while (next < spans.size() && spans[next].start <= cuts[c]) open.push(spans[next++].section);
    while (!open.empty() && end_of[open.top()] <= cuts[c]) open.pop();
    // A gap between sections gets no run, so find answers -1 there.
    if (open.empty()) continue;
    uint32_t owner = open.top();
    // Neighbouring pieces with one owner are joined, since a boundary of a hidden section cuts
    // nothing visible.
    if (!runs_.empty() && runs_.back().section == owner && runs_.back().end == cuts[c])
      runs_.back().end = cuts[c + 1];
    else
      runs_.push_back({cuts[c], cuts[c + 1], owner});
  }
}

int64_t SectionIndex::find(uint32_t rva) const {
  if (runs_.empty()) return -1;
  if (last_ < runs_.size() && runs_[last_].start <= rva && rva < runs_[last_].end) return runs_[last_].section;
  // This finds the first run starting above the RVA, so the run before it is the only one that can
  // hold it.
  auto it =
      std::upper_bound(runs_.begin(), runs_.end(), uint64_t{rva}, [](uint64_t v, const Run& r) { return v < r.start; });
  if (it == runs_.begin()) return -1;
  --it;
  if (rva >= it->end) return -1;
  last_ = static_cast<size_t>(it - runs_.begin());
  return it->section;
}

// Each offset builds on the one before, so the order matters. With nt at 0x80 the file header is
// at 0x84, the optional header at 0x98 and, for a SizeOfOptionalHeader of 0xE0, the section table
// at 0x178.
void decode_pe_headers(ByteView file, uint64_t nt, PeHeaders& h) {
  h.file = file;
  h.nt = nt;
  h.file_header = nt + 4;
  h.fh = decode_file_header(file, h.file_header);
  h.optional = h.file_header + IMAGE_FILE_HEADER::kSize;
  h.oh = decode_optional_header(file, h.optional);
  h.sections = h.optional + h.fh.SizeOfOptionalHeader;
  h.section_count = h.fh.NumberOfSections;
  h.index.build(file, h.sections, h.section_count);
}

IMAGE_DATA_DIRECTORY image_data_directory(const PeHeaders& h, uint32_t index) {
  // An entry at or beyond the count is not part of the directory: in an image
  // with fewer than 16 entries those bytes belong to the section table.
  if (index >= h.oh.NumberOfRvaAndSizes) return IMAGE_DATA_DIRECTORY();
  return decode_data_directory(h.file, h.oh, index);
}

uint32_t section_span(const IMAGE_SECTION_HEADER& s) { return s.Misc != 0 ? s.Misc : s.SizeOfRawData; }

namespace {

IMAGE_SECTION_HEADER section_at(const PeHeaders& h, uint64_t i) {
  return decode_section_header(h.file, h.sections + uint64_t{IMAGE_SECTION_HEADER::kSize} * i);
}

}  // namespace

IMAGE_SECTION_HEADER image_find_section(const char* name, const PeHeaders& h) {
  ByteReader walk(h.file, h.sections);
  for (uint32_t i = 0; i < h.section_count; ++i) {
    IMAGE_SECTION_HEADER s = read_section_header(walk);
    if (!s.inside) break;
    if (std::strncmp(s.Name, name, 8) == 0) return s;
  }
  return IMAGE_SECTION_HEADER();
}

IMAGE_SECTION_HEADER image_section_of_rva(uint32_t rva, const PeHeaders& h) {
  int64_t i = h.index.find(rva);
  // The index keeps only table positions, so the header is decoded from the file again.
  return i < 0 ? IMAGE_SECTION_HEADER() : section_at(h, static_cast<uint64_t>(i));
}

uint32_t loader_raw_offset(uint32_t pointer_to_raw_data, uint32_t file_alignment) {
  constexpr uint32_t kSector = 512;
  // With a FileAlignment of 0x200, 0x410 becomes 0x400; with 0x10 it stays 0x410.
  return file_alignment >= kSector ? pointer_to_raw_data & ~(kSector - 1) : pointer_to_raw_data;
}

uint32_t section_raw_offset(const PeHeaders& h, const IMAGE_SECTION_HEADER& s) {
  return loader_raw_offset(s.PointerToRawData, h.oh.FileAlignment);
}

uint64_t section_rva_to_offset(const PeHeaders& h, const IMAGE_SECTION_HEADER& s, uint32_t rva) {
  // A lookup that found no section arrives here as a header with `inside` false. No upper bound is
  // checked: an RVA beyond the given section still gets an offset.
  if (!s.inside || rva < s.VirtualAddress) return kNoOffset;
  return uint64_t{rva} - s.VirtualAddress + section_raw_offset(h, s);
}

uint64_t image_rva_to_ptr(uint32_t rva, const PeHeaders& h) {
  return section_rva_to_offset(h, image_section_of_rva(rva, h), rva);
}

const char* stamp_text(uint32_t stamp) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  // The weekday and month are checked because they index the name tables below.
  if (stamp >= 0x80000000u || !plat::local_fields(stamp, &t) || t.tm_wday < 0 || t.tm_wday > 6 || t.tm_mon < 0 ||
      t.tm_mon > 11)
    return "Out of range\r\n";
  char* text = scratch_text();
  std::snprintf(text, kScratchSize, "%s %s %2d %02d:%02d:%02d %d\n", kDays[t.tm_wday], kMonths[t.tm_mon], t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  return text;
}

FileText file_text(ByteView file, uint64_t off, uint64_t max) {
  FileText t;
  // This also catches kNoOffset, the greatest 64-bit value, so callers may pass a failed
  // translation straight in.
  if (off >= file.size) return t;
  // The text points into the view and is not copied: it lives only as long as the view, and its
  // end is given by len, as a NUL may be lacking.
  t.ptr = reinterpret_cast<const char*>(file.ptr + off);
  t.len = static_cast<int>(text_length(file, off, max));
  return t;
}

FileText bad_rva_text(uint32_t rva) {
  char* text = scratch_text();
  FileText t;
  t.ptr = text;
  t.len = std::snprintf(text, kScratchSize, "<bad RVA %08X>", rva);
  return t;
}

FileText rva_text(const PeHeaders& h, uint32_t rva, bool* good) {
  FileText t = file_text(h.file, image_rva_to_ptr(rva, h));
  // Set before the placeholder is substituted, because the returned ptr is not null in either
  // case.
  if (good) *good = t.ptr != nullptr;
  return t.ptr ? t : bad_rva_text(rva);
}
