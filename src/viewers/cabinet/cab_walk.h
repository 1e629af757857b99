// The records of one cabinet in file order, read from its whole mapping: the
// header, then the folders, then the files, each handed out as it is read up
// to the first damage, with what the damage is and where it lies. The walk
// follows the rules of the listing's own library, so that both find the same
// cabinets sound and the same ones damaged.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/byteview.h"
#include "platform/fdi.h"
#include "viewers/cabinet/cab_format.h"

class CabWalk {
 public:
  // Decodes and checks the header.
  explicit CabWalk(ByteView file);

  // The header; meaningful when cabinet() is true: its fixed part is that of
  // a cabinet of the known version.
  const CFHEADER& header() const { return header_; }
  bool cabinet() const { return cabinet_; }

  // The next folder, then (once the folders are done) the next file; false
  // at the end of each table and at a damage. A record whose value is the
  // damage (a folder's data past the end of the file) is handed out before
  // the walk stops; a file's name points into the walked view.
  bool next_folder(CFFOLDER* f);
  bool next_file(CFFILE* f);

  // What stopped the walk (FDIERROR_NONE: nothing did) and where it lies.
  FDIERROR verdict() const { return verdict_; }
  uint64_t damage_at() const { return damage_at_; }
  // A file handed out so far is continued from the previous cabinet.
  bool continued_from_prev() const { return from_prev_; }

 private:
  bool damage(FDIERROR code, uint64_t at);

  ByteView file_;
  CFHEADER header_;
  bool cabinet_ = false;
  FDIERROR verdict_ = FDIERROR_NONE;
  uint64_t damage_at_ = 0;
  uint32_t folders_done_ = 0;
  uint32_t files_done_ = 0;
  bool files_started_ = false;
  bool from_prev_ = false;
  uint64_t at_ = 0;  // the next record
};

// Every record of a walk, kept.
struct CabRecords {
  CFHEADER header;  // meaningful when `cabinet` is set
  std::vector<CFFOLDER> folders;
  std::vector<CFFILE> files;
  bool cabinet = false;
  FDIERROR verdict = FDIERROR_NONE;
  uint64_t damage_at = 0;
};
void cab_walk(ByteView file, CabRecords& out);
