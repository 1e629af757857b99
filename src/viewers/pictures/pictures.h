// The picture viewers as the dispatcher reaches them: the bitmap dump, the
// PPM converter and the SGI RGB converter, with the hooks of their
// registration rows.
//
// Every binary record of the family is read one way (kit/record.h): a decoder
// takes the file's byte view and the record's offset and returns a plain
// struct (the fields under their published names and the offset), read in
// file order through one ByteReader over the record's bytes cut at the end of
// the file, so that a field past the end reads as 0; whether the record is
// whole is the decoder's `complete` (or `valid`) or the caller's has() test,
// made before the record is used. The PPM header is text and is scanned line
// by line. Printers take the struct; they read no field from the file
// themselves.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// The bitmap dump over the mapped file: 1 when it was dumped, 0 when it is not
// a bitmap of the accepted kind.
int bmp_view(Handle file, const char* name, const uint8_t* data, uint32_t length, uint32_t size_low);
// The dispatcher's form: the file view's fields handed over one by one.
int bmp_view_row(FileView* fv);

// The header of a binary portable pixmap as the converter takes it: the magic
// number "P6" (either case), comment lines, the width and height, a maxval of
// 255 and one line feed, then width x height pixels of 3 bytes, all in the file.
struct PpmHeader {
  uint64_t offset = 0;  // where the header lies in the file
  char magic[3] = {};   // as the file has it
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxval = 0;
  uint64_t pixels_offset = 0;  // of the first pixel
  bool valid = false;          // every rule above holds
};
PpmHeader decode_ppm_header(ByteView file);

// The PPM (P6) converter: 1 when a bitmap was written.
int ppm_view(FileView* fv);
int ppm_read_header(FileView* fv);
int ppm_write_bmp(FileView* fv);

// The SGI RGB converter: 1 when the image was decoded.
int sgi_view(FileView* fv);

// Forgets what the picture viewers keep from one file to the next (the header
// recap, the inputs a derived file must not replace).
void pictures_reset();
// The switches of sweep and fuzz runs: the viewer's flag, and output names in
// a private temporary directory (removed when the process ends), so that no
// such run writes into the directory it was started in.
void ppm_select();
void rgb_select();
