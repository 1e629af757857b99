// The probe: does the mapped file look like a tar archive? It walks the headers
// and steps over each member's data exactly as the listing will, and wants the
// empty block that ends the archive and the block after it inside the file.
#include <strings.h>

#include <cinttypes>

#include "kit/output.h"
#include "kit/record.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_number.h"
#include "viewers/tar/tar_state.h"

namespace {

int offset_error(uint64_t offset, uint64_t size) {
  tar_run().place = offset;
  tar_warn("ERROR: Offset %" PRIu64 " GREATER THAN max %" PRIu64 " ...\r\n", offset, size);
  return 0;
}

// The size field as the walk reads it (no message: the listing gives them).
int64_t header_size(const posix_header& f) { return tar_number(f.size, nullptr, 0, kTarMax63, false, true); }

// The extended headers met since the last member header, and the global
// records in force (those of earlier archives of the run first).
struct ProbeRecords {
  XhRecords globals;
  // What the global records make of a cleared member; they are applied once
  // for every global header, not once for every member. A size of -2 (no
  // record gives it) means that the header's size stands.
  TarMemberValues base;
  ByteView own;  // the records of the member's last 'x' header
  bool has_own = false;

  void set_globals() {
    base = TarMemberValues();
    base.size = -2;
    if (!globals.empty()) xh_probe_apply(base, globals, nullptr);
  }
};

// The records of an extended header: its data, as far as the walk copies it.
ByteView header_records(ByteView file, uint64_t b, const posix_header& f) {
  const int64_t size = header_size(f);
  const uint64_t length = size == -1 ? 0 : static_cast<uint32_t>(size);
  return record_bytes(file, kTarBlock * (b + 1), length);
}

// The bytes that follow a header block, counted as the walk skips them: the
// size of the header and of the extended headers before it, the stored size
// of a sparse member (a pax member's size record when it has one), nothing
// for a hard link or a directory.
uint64_t probe_data_length(const posix_header& f, const ProbeRecords& rec, int format) {
  const uint8_t type = f.typeflag;
  if (type == '5') return 0;
  int64_t count = header_size(f);
  if (type != 'L' && type != 'K' && type != 'x' && type != 'X' && type != 'g') {
    const int64_t stored = type == '1' ? 0 : count;
    TarMemberValues m;
    m.stored_size = stored;
    m.size = rec.base.size == -2 ? stored : rec.base.size;
    m.record_size = rec.base.record_size;
    m.sparse_major = rec.base.sparse_major;
    m.map_used = rec.base.map_used;
    m.map_room = rec.base.map_room;
    if (rec.has_own) xh_probe_apply(m, XhRecords(), &rec.own);
    count = sparse_by_dialect(m, format, type) ? sparse_stored_size(m, format) : m.size;
  }
  return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// The probe's name of a header: prefix, '/', name.
size_t probe_name(char* dest, const posix_header& f) {
  size_t n = 0;
  if (u8(f.prefix, 0) != 0) {
    n = text_length(f.prefix, 0, sizeof f.prefix.bytes);
    copy_bytes(f.prefix, 0, dest, n);
    if (n > 0 && dest[n - 1] != '/') dest[n++] = '/';
  }
  const size_t name = text_length(f.name, 0, sizeof f.name.bytes);
  copy_bytes(f.name, 0, dest + n, name);
  n += name;
  dest[n] = '\0';
  return n;
}

}  // namespace

size_t tar_probe_name(char* dest, ByteView block) { return probe_name(dest, read_posix_header(block)); }

int tar_probe(FileView* fv) {
  if (fv->pView == nullptr || fv->pData == nullptr) return 0;
  member_clear(tar_run().member);
  const uint64_t size = fv->bytes().size;
  const ByteView file(fv->pView, size);
  ByteView first = file.sub(0, kTarBlock);
  uint8_t padded[kTarBlock] = {};
  if (first.empty()) {
    copy_bytes(file, 0, padded, file.size);
    first = ByteView(padded, kTarBlock);
  }
  tar_set_header(first.ptr == padded ? ByteView() : first);
  tar_run().header_index = 0;
  const posix_header first_fields = read_posix_header(first);
  const HeaderStatus status = tar_header_sum(first, first_fields);
  tar_run().format = tar_format_of(first, first_fields, 0);
  tar_run().probe_status = status;
  tar_run().probe_format = tar_run().format;
  if (gpWork->verbosity >= 5)
    out_message("%s: Format appears to be [%s] (%d)...\r\n", header_status_name(status),
                tar_format_name(tar_run().format), tar_run().format);
  // The magic in any letter case; the first block is padded with zeros when
  // the file is shorter, so a file too short to hold it has none.
  const ByteView magic_field = first_fields.magic;
  const bool magic = strncasecmp(reinterpret_cast<const char*>(magic_field.ptr), "ustar", 5) == 0;
  if (!magic && status != HEADER_SUCCESS) return 0;

  char* name = reinterpret_cast<char*>(gpWork->gcWorkBuf1);
  const uint64_t whole = size / kTarBlock;  // blocks that end inside the file
  ProbeRecords rec;
  rec.globals = tar_run().global_records;
  rec.set_globals();
  uint64_t b = 0;
  ReleaseBehind behind(file);
  for (;;) {
    behind.passed(kTarBlock * b);
    if (b >= whole) return offset_error(kTarBlock * b + kTarBlock, size);
    const ByteView block = file.sub(kTarBlock * b, kTarBlock);
    const posix_header f = read_posix_header(block);
    if (probe_name(name, f) == 0) break;
    const uint8_t type = f.typeflag;
    const int format = tar_format_of(block, f, rec.has_own ? 1 : 0);
    if (type == 'S' && sparse_has_extensions(format)) {
      // The map goes on in extension blocks before the data.
      for (bool more = sparse_first_extended(block, format); more;) {
        if (++b >= whole) return offset_error(kTarBlock * b + kTarBlock, size);
        more = read_sparse_header(file.sub(kTarBlock * b, kTarBlock)).isextended != 0;
      }
    }
    const uint64_t data_blocks = (probe_data_length(f, rec, format) + kTarBlock - 1) / kTarBlock;
    if (data_blocks > whole - b - 1) return offset_error(kTarBlock * whole + kTarBlock, size);
    // Extended headers describe what follows them, as in the walk.
    if (type == 'x' || type == 'X') {
      rec.own = header_records(file, b, f);
      rec.has_own = true;
    } else if (type == 'g') {
      xh_probe_global(header_records(file, b, f), rec.globals);
      rec.set_globals();
    } else if (type != 'L' && type != 'K') {
      rec.has_own = false;
    }
    b += data_blocks + 1;
  }
  const uint64_t end = kTarBlock * (b + 2);
  if (end > size) return offset_error(end, size);
  tar_run().probe_end = end;
  if (gpWork->verbosity >= 5) {
    if (end == size)
      out_message("Tested to offset %" PRIu64 " of %" PRIu64 " ... %s\r\n", end, size, "perfect");
    else
      out_message("Tested to offset %" PRIu64 " of %" PRIu64 " ... remainder  %" PRIu64 "\r\n", end, size, size - end);
  }
  return 2;
}
