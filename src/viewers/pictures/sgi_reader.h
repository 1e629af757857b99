// The SGI image file: its 512-byte header, the row tables of run-length
// storage, and the rows of every channel, verbatim or run-length encoded.
#pragma once

#include <cstdint>

#include "kit/heap_block.h"
#include "kit/work.h"

constexpr uint32_t kSgiHeaderSize = 512;

// The read state (sgi_reader): the mapped file and a read position, kept in
// the file view (dwImgDataOffset). A read of n bytes succeeds only when they
// lie within the file; a seek only to an offset not beyond its end. The
// position is 32-bit, so the reader sees at most the first 0xFFFFFFFF bytes
// of a larger file.
class SgiReader {
 public:
  explicit SgiReader(FileView* fv) : file_(fv->bytes().sub(0, fv->size32())), pos_(&fv->dwImgDataOffset) { *pos_ = 0; }
  bool seek(uint64_t off) {
    if (off > file_.size) return false;
    *pos_ = static_cast<uint32_t>(off);
    return true;
  }
  // The next n bytes in place, or null (and the position kept).
  const uint8_t* read(uint64_t n) {
    const uint8_t* p = file_.at(*pos_, n);
    if (p != nullptr) *pos_ += static_cast<uint32_t>(n);
    return p;
  }
  uint64_t size() const { return file_.size; }
  ByteView file() const { return file_; }

 private:
  ByteView file_;
  uint32_t* pos_;
};

// The 512-byte header, big-endian, as decoded from the file (a field past the
// end of the file reads as 0), and the row tables of run-length storage.
struct SgiHeader {
  uint64_t offset;  // where the header lies in the file
  // MAGIC (474), then STORAGE (high byte: 1 for run-length) and BPC (low
  // byte: bytes a sample) as one word, DIMENSION, XSIZE, YSIZE, ZSIZE.
  uint16_t magic, type, dimension, xsize, ysize, zsize;
  uint32_t pixmin, pixmax;
  char imagename[81];  // the 80 bytes of the file, then NUL
  uint32_t colormap;
  uint16_t prehdr[6];      // the first six words read little-endian, as "PreHdr:" shows them
  uint64_t starts_offset;  // of the start table (run-length storage), then the length table
  uint64_t lengths_offset;

  bool rle;                             // high byte of the type 1: run-length encoded
  uint32_t bpc;                         // bytes a sample: 2 when the type says so, else 1
  uint32_t channels;                    // channels the pixels are made of: z size, at most 4
  HeapBlock<uint32_t> starts, lengths;  // the row tables of run-length storage
};

// The bytes of each row table: a 4-byte big-endian word per row and channel.
constexpr uint64_t sgi_table_bytes(const SgiHeader& h) { return static_cast<uint64_t>(h.ysize) * h.zsize * 4; }

// Decodes the header fields at `offset` of the file into *h; the row tables,
// at starts_offset and lengths_offset, are read by sgi_read_header once the
// file is known to hold them.
void decode_sgi_header(ByteView file, uint64_t offset, SgiHeader* h);
// The "PreHdr:" and "Header:" lines.
void print_sgi_header(const SgiHeader& h);

// Reads and prints the header ("PreHdr:", "Header:") and, for run-length
// storage, the row tables; false (with its message) when the file cannot be
// an SGI image.
bool sgi_read_header(SgiReader& reader, SgiHeader* h);

// Why a row cannot be read: nothing (it reads), a seek or a read past the end
// of the file or of the encoded-row buffer, or a row that holds no pixel.
enum class SgiRowFault { None, Seek, Read, Empty };
// Tells, without decoding it, whether the row of channel c and row y would
// read and give at least one pixel; prints the warning of an encoded row that
// does not.
SgiRowFault sgi_check_row(const SgiReader& reader, const SgiHeader& h, uint32_t y, uint32_t c, bool print);
// Decodes the row into `row` (x size samples); the pixels a row does not give
// are 0. Returns the number of pixels produced, 0 on failure.
uint32_t sgi_read_row(SgiReader& reader, const SgiHeader& h, uint8_t* row, uint32_t y, uint32_t c);
