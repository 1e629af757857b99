// The file-decompression interface (FDI) of the cabinet library, as callers
// know it: a context made with the caller's memory and file services, the
// cabinet test, the copy walk that reports every file through the caller's
// notification callback, and the release of the context. This library lists;
// it never decompresses, extracts or writes a file: it reads the cabinet's
// header, folder and file records and raises the notifications a listing
// needs.
//
// What the notifications carry:
//   fdintCABINET_INFO   psz1 next cabinet, psz2 next disk, psz3 the cabinet
//                       path given to FDICopy, setID, iCabinet
//   fdintPARTIAL_FILE   a file continued from the previous cabinet: psz1 the
//                       file, psz2 the previous cabinet, psz3 its disk, cb the
//                       file's size, date, time, attribs, iFolder
//   fdintCOPY_FILE      a file of this cabinet: psz1, cb, date, time, attribs,
//                       iFolder; the callback answers 0 to skip it, -1 to stop
//   fdintCLOSE_FILE_INFO   raised only when a copy-file answer handed over a
//                       handle: the handle comes back (hf) to be closed, with
//                       nothing written to it
//   fdintNEXT_CABINET   a file continued in the next cabinet: psz1 the file,
//                       psz2 the next cabinet, psz3 its disk, cb the file's
//                       size, date, time, attribs, iFolder
//   fdintENUMERATE      after the files of each folder: cb the position of the
//                       walk in the cabinet, iFolder the folder
// Any callback answer of -1 stops the walk with FDIERROR_USER_ABORT.
#pragma once

#include <cstdint>

// The error record of a context.
struct ERF {
  int erfOper;  // an FDIERROR code
  int erfType;  // the system error behind it, or 0
  int fError;   // nonzero when an error is recorded
};

enum FDIERROR {
  FDIERROR_NONE = 0,
  FDIERROR_CABINET_NOT_FOUND = 1,
  FDIERROR_NOT_A_CABINET = 2,
  FDIERROR_UNKNOWN_CABINET_VERSION = 3,
  FDIERROR_CORRUPT_CABINET = 4,
  FDIERROR_ALLOC_FAIL = 5,
  FDIERROR_BAD_COMPR_TYPE = 6,
  FDIERROR_MDI_FAIL = 7,
  FDIERROR_TARGET_FILE = 8,
  FDIERROR_RESERVE_MISMATCH = 9,
  FDIERROR_WRONG_CABINET = 10,
  FDIERROR_USER_ABORT = 11,
};

struct FDICABINETINFO {
  long cbCabinet;  // the cabinet's size as its header gives it
  uint16_t cFolders;
  uint16_t cFiles;
  uint16_t setID;
  uint16_t iCabinet;  // number in the set, from 0
  int fReserve;       // the header holds reserve sizes
  int hasprev;
  int hasnext;
};

enum FDINOTIFICATIONTYPE {
  fdintCABINET_INFO = 0,
  fdintPARTIAL_FILE = 1,
  fdintCOPY_FILE = 2,
  fdintCLOSE_FILE_INFO = 3,
  fdintNEXT_CABINET = 4,
  fdintENUMERATE = 5,
};

struct FDINOTIFICATION {
  long cb;
  char* psz1;
  char* psz2;
  char* psz3;
  void* pv;  // the caller's user pointer
  intptr_t hf;
  uint16_t date;
  uint16_t time;
  uint16_t attribs;
  uint16_t setID;
  uint16_t iCabinet;
  uint16_t iFolder;
  FDIERROR fdie;
};

// Bits of the open callback's flags.
constexpr int kFdiOpenReadOnly = 0x0000;
constexpr int kFdiOpenCreate = 0x0100;
constexpr int kFdiOpenBinary = 0x8000;

using PFNALLOC = void* (*)(unsigned long cb);
using PFNFREE = void (*)(void* pv);
using PFNOPEN = intptr_t (*)(const char* pszFile, int oflag, int pmode);
using PFNREAD = unsigned (*)(intptr_t hf, void* pv, unsigned cb);
using PFNWRITE = unsigned (*)(intptr_t hf, const void* pv, unsigned cb);
using PFNCLOSE = int (*)(intptr_t hf);
using PFNSEEK = long (*)(intptr_t hf, long dist, int seektype);
using PFNFDINOTIFY = intptr_t (*)(FDINOTIFICATIONTYPE fdint, FDINOTIFICATION* pfdin);
using PFNFDIDECRYPT = int (*)(void* pfdid);

using HFDI = void*;

// A context, or null with the error record filled (allocation refused, or a
// service missing). cpuType is accepted and not used.
HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread, PFNWRITE pfnwrite,
               PFNCLOSE pfnclose, PFNSEEK pfnseek, int cpuType, ERF* perf);
// Nonzero when the open file hf holds a cabinet header of a known version;
// fills *pfdici. The file is read from its start.
int FDIIsCabinet(HFDI hfdi, intptr_t hf, FDICABINETINFO* pfdici);
// Opens pszCabPath followed by pszCabinet and reports its files through
// pfnfdin; 1 on success, 0 with the error record filled.
int FDICopy(HFDI hfdi, const char* pszCabinet, const char* pszCabPath, int flags, PFNFDINOTIFY pfnfdin,
            PFNFDIDECRYPT pfnfdid, void* pvUser);
// Releases the context; 1 on success.
int FDIDestroy(HFDI hfdi);

// The library's exports by name, as a loader finds them: the entry point
// called `entry` of the library called `library` (the name of the system
// cabinet library, in any case), or null.
using FdiEntry = void (*)();
FdiEntry fdi_library_entry(const char* library, const char* entry);
// Lets the library go once its entry points are no longer used (the
// system's library is unloaded; this one is part of the program).
void fdi_library_release(const char* library);
