// The SGI image file: header, row tables and rows. Every read goes through
// the reader, which refuses what lies past the end of the file; a run-length
// row never writes past the row nor reads past its own encoded bytes.
#include "viewers/pictures/sgi_reader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/record.h"
#include "viewers/pictures/pictures_json.h"

namespace {

uint64_t row_index(const SgiHeader& h, uint32_t y, uint32_t c) { return y + static_cast<uint64_t>(c) * h.ysize; }

// The encoded-row buffer holds 256 rows' worth of samples: a longer row does
// not read.
uint64_t encoded_room(const SgiHeader& h) { return 256 * static_cast<uint64_t>(h.xsize) * h.bpc; }

// The row tables cannot be had: the run ends with code 1, the message on the
// standard error stream.
[[noreturn]] void tables_out_of_memory() {
  out_flush();
  std::fputs("Out of memory!\n", stderr);
  exit_program(1);
}

// A refusal of the file: its line, and in a JSON run its diagnostic.
bool refuse(uint64_t offset, const char* line) {
  out_text(line);
  if (json_mode()) {
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    json().diagnostic(offset, text);
  }
  return false;
}

// A sample of two bytes scaled to one, rounded to the nearest.
inline uint8_t scale16(uint32_t v) { return static_cast<uint8_t>((v * 255 + 32767) / 65535); }

class Samples {
 public:
  Samples(const uint8_t* p, uint32_t bpc) : p_(p), bpc_(bpc) {}
  uint32_t unit(uint64_t i) const {
    return bpc_ == 1 ? p_[i] : (static_cast<uint32_t>(p_[2 * i]) << 8) | p_[2 * i + 1];
  }
  uint8_t sample(uint64_t i) const { return bpc_ == 1 ? p_[i] : scale16(unit(i)); }

 private:
  const uint8_t* p_;
  uint32_t bpc_;
};

// The packets of a run-length row: a control unit whose low 7 bits count; 0
// ends the row; with the high bit the next n units are copied, without it the
// next unit is repeated n times.
uint32_t decode_packets(const uint8_t* in, uint64_t len, uint32_t bpc, uint8_t* row, uint32_t x) {
  const Samples s(in, bpc);
  const uint64_t units = len / bpc;
  uint64_t i = 0;
  uint32_t out = 0;
  while (i < units && out < x) {
    const uint32_t control = s.unit(i++);
    uint32_t n = control & 0x7F;
    if (n == 0) break;
    if (n > x - out) n = x - out;  // a run stops at the row's end
    if (control & 0x80) {
      if (n > units - i) n = static_cast<uint32_t>(units - i);
      if (bpc == 1) {
        std::memcpy(row + out, in + i, n);
        out += n;
        i += n;
      } else {
        for (uint32_t k = 0; k < n; ++k) row[out++] = s.sample(i++);
      }
    } else {
      if (i >= units) break;
      std::memset(row + out, s.sample(i++), n);
      out += n;
    }
  }
  return out;
}

}  // namespace

void decode_sgi_header(ByteView file, uint64_t offset, SgiHeader* h) {
  // The header's bytes cut at the end of the file: a field past it reads as 0.
  const ByteView record = record_bytes(file, offset, kSgiHeaderSize);
  h->offset = offset;
  ByteReader pre(record);
  for (uint16_t& w : h->prehdr) w = pre.le16();
  ByteReader r(record);
  h->magic = r.be16();
  h->type = r.be16();
  h->dimension = r.be16();
  h->xsize = r.be16();
  h->ysize = r.be16();
  h->zsize = r.be16();
  h->pixmin = r.be32();
  h->pixmax = r.be32();
  r.skip(4);  // DUMMY
  for (uint64_t i = 0; i < 80; ++i) h->imagename[i] = static_cast<char>(r.u8());
  h->imagename[80] = '\0';
  h->colormap = r.be32();
  h->rle = (h->type >> 8) == 1;
  h->bpc = (h->type & 0xFF) == 2 ? 2 : 1;
  h->channels = h->zsize < 4 ? h->zsize : 4;
  h->starts_offset = offset + kSgiHeaderSize;
  h->lengths_offset = h->starts_offset + sgi_table_bytes(*h);
}

void print_sgi_header(const SgiHeader& h) {
  const uint16_t* le = h.prehdr;
  out_message("PreHdr: magic %d type=%d dim=%d x=%d y=%d z=%d\r\n", le[0], le[1], le[2], le[3], le[4], le[5]);
  out_message("Header: magic %d type=%d dim=%d x=%d y=%d z=%d\r\n", h.magic, h.type, h.dimension, h.xsize, h.ysize,
              h.zsize);
}

bool sgi_read_header(SgiReader& reader, SgiHeader* h) {
  reader.seek(0);
  if (reader.read(12) == nullptr) {
    out_text("NOT an SGI RGB file!\r\n");
    return false;
  }
  decode_sgi_header(reader.file(), 0, h);
  if (json_mode()) sgi_json_header(*h);
  print_sgi_header(*h);
  if (h->zsize == 0) {
    // Nothing to decode: the rows of channel 0 are not in the file at all.
    out_text("ERROR: SGI image has no channels (z size 0): nothing to decode!\r\n");
    return false;
  }
  if (!h->rle) return true;
  const uint64_t t = sgi_table_bytes(*h);
  out_message("RGB type 1: 2 arrays of row Start and Size, each %" PRIu64 " bytes.\r\n", t);
  if (!reader.seek(kSgiHeaderSize)) return refuse(reader.size(), "NOT an SGI RGB file! Filed first seek 512 bytes\r\n");
  // The file holds both tables before any memory is taken for them.
  if (reader.read(t) == nullptr)
    return refuse(h->starts_offset, "NOT an SGI RGB file! Filed row offsets read failed!!\r\n");
  if (reader.read(t) == nullptr)
    return refuse(h->lengths_offset, "NOT an SGI RGB file! Filed row sizes read failed!!\r\n");
  const uint64_t rows = t / 4;
  if (!h->starts.take(rows) || !h->lengths.take(rows)) tables_out_of_memory();
  ByteReader starts(reader.file().sub(h->starts_offset, t)), lengths(reader.file().sub(h->lengths_offset, t));
  for (uint64_t i = 0; i < rows; ++i) {
    h->starts[i] = starts.be32();
    h->lengths[i] = lengths.be32();
  }
  return true;
}

SgiRowFault sgi_check_row(const SgiReader& reader, const SgiHeader& h, uint32_t y, uint32_t c, bool print) {
  const uint64_t i = row_index(h, y, c);
  const uint64_t size = reader.size();
  if (!h.rle) {
    const uint64_t len = static_cast<uint64_t>(h.xsize) * h.bpc;
    const uint64_t off = kSgiHeaderSize + i * len;
    if (off > size) return SgiRowFault::Seek;
    if (len > size - off) return SgiRowFault::Read;
    return h.xsize == 0 ? SgiRowFault::Empty : SgiRowFault::None;
  }
  const uint32_t start = h.starts[i], len = h.lengths[i];
  if (start > size) {
    if (print) out_message("Warning: seek to offset %u FAILED!\r\n", start);
    return SgiRowFault::Seek;
  }
  if (len > encoded_room(h) || len > size - start) {
    if (print) out_message("Warning: read of %u bytes FAILED!\r\n", len);
    return SgiRowFault::Read;
  }
  // The first packet decides whether the row gives a pixel at all.
  const uint64_t units = len / h.bpc;
  if (h.xsize == 0 || units < 2) return SgiRowFault::Empty;
  const Samples first(reader.file().ptr + start, h.bpc);
  return (first.unit(0) & 0x7F) == 0 ? SgiRowFault::Empty : SgiRowFault::None;
}

uint32_t sgi_read_row(SgiReader& reader, const SgiHeader& h, uint8_t* row, uint32_t y, uint32_t c) {
  const uint64_t i = row_index(h, y, c);
  const uint32_t x = h.xsize;
  if (!h.rle) {
    const uint64_t len = static_cast<uint64_t>(x) * h.bpc;
    const uint8_t* p = reader.seek(kSgiHeaderSize + i * len) ? reader.read(len) : nullptr;
    if (p == nullptr || x == 0) return 0;
    if (h.bpc == 1) {
      std::memcpy(row, p, x);
    } else {
      const Samples s(p, 2);
      for (uint32_t k = 0; k < x; ++k) row[k] = s.sample(k);
    }
    return x;
  }
  const uint32_t start = h.starts[i], len = h.lengths[i];
  if (!reader.seek(start)) {
    out_message("Warning: seek to offset %u FAILED!\r\n", start);
    return 0;
  }
  const uint8_t* p = len <= encoded_room(h) ? reader.read(len) : nullptr;
  if (p == nullptr) {
    out_message("Warning: read of %u bytes FAILED!\r\n", len);
    return 0;
  }
  const uint32_t got = decode_packets(p, len, h.bpc, row, x);
  // A short row is not given the samples of the row before.
  if (got < x) std::memset(row + got, 0, x - got);
  return got;
}
