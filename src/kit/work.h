// The work record: every option, counter and shared buffer of the run, in one
// zero-filled block reached through gpWork, plus the view of the file at hand.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

constexpr int kNameField = 264;
constexpr int kPathField = 4096;  // a whole path: POSIX paths may pass 260 characters
constexpr int kScratchCount = 256;
constexpr int kScratchSize = 272;
constexpr int kWorkBufSize = 16384;

// A handle slot holds a file descriptor; kNoHandle marks it absent (the null
// and the invalid handle of the system both map to it).
using Handle = int;
constexpr Handle kNoHandle = -1;

// The size type of the file view. A 64-bit build maps a file of any size and
// sees it whole; a 32-bit build cannot map more than 4 GB, so it sees at most
// the first 0xFFFFFFFF bytes of a bigger file (and says so).
#if UINTPTR_MAX > 0xFFFFFFFFu
using FileSize = uint64_t;
constexpr bool kSeesLargeFiles = true;
#else
using FileSize = uint32_t;
constexpr bool kSeesLargeFiles = false;
#endif

// The end offset that stands for "the end of the file" (-E not given).
constexpr uint64_t kEndOfFile = UINT64_MAX;

struct BlockEntry {
  uint32_t size;
  uint32_t count;
};

struct FileView {
  const char* pszName;
  Handle hFile;
  uint32_t dwSizeLow;
  uint32_t dwSizeHigh;
  const uint8_t* pData;
  // The size the viewers see: the whole size on a 64-bit build; on a 32-bit
  // build the size when it fits in 32 bits, else 0xFFFFFFFF.
  FileSize dwSize;
  FileSize dwLength;  // bytes the dump engine covers
  char* pText;        // gcLineBuf, for the viewer's messages
  int hMapping;       // nonzero while the mapping is held
  const uint8_t* pView;
  uint32_t dwImgWidth;
  uint32_t dwImgHeight;
  uint32_t dwImgMaxVal;
  uint32_t dwImgDataOffset;
  uint64_t qwSize;  // the whole 64-bit size, for unmapping

  // The mapped bytes that the viewers may read: the first dwSize bytes (the
  // whole file on a 64-bit build).
  ByteView bytes() const { return ByteView(pData, pData ? dwSize : 0); }
  // The size as a format whose files cannot pass 4 GB sees it: at most
  // 0xFFFFFFFF, however large the file.
  uint32_t size32() const { return static_cast<uint32_t>(uint64_t{dwSize} < 0xFFFFFFFFu ? dwSize : 0xFFFFFFFFu); }
};

struct WorkRec {
  int verbosity;
  int giInputCount;
  // The input names in command-line order: a heap table of giInputRoom slots
  // that grows as names come (a shell hands over every match of a pattern).
  char** gpInputNames;
  int giInputRoom;

  // columns and ranges of the dump
  int gbShowOffset, gbShowHex, gbShowAscii, gbUnicode;
  int gbOffsetNumber, gbRemoveParity, gbDwords, gbSwapDwords;
  uint64_t gdwBegin, gdwEnd;  // -B and -E; gdwEnd 0 or kEndOfFile: the end
  BlockEntry* gpBlockList;

  // text extraction
  int gbAsciiOnly, gbAlphaNum, giMinLength;

  // format switches
  int gbAvi, gbCompuServe, gbCabinet, gbVosTable, gbVosOnly, gbDfs;
  int gbObj, gbLib, gbLnk, gbM2ts, gbPpm, gbProfile, gbRgb;
  int gbShapefile, gbSonic, gbTar, gbWave;

  // bitmap
  int gbBitmap, giBmpMode, giBmpBeginRow, giBmpBeginCol, giBmpEndRow, giBmpEndCol;

  // telephone list
  int gbPhoneList, gbDoExtra, gbChkPWD, gbIgnoreMNU, gbUseSee;
  char gcGOutFile[kNameField];

  // GIF, PPM and SGI outputs
  int giGifMode, gbGifTransparent, gbGifWriteBmp, gbGifUsePalette;
  char gcGifOutName[kNameField];
  char gcPpmOutName[kNameField];
  char gcRgbOutName[kNameField];

  // output channel
  Handle ghStdOut;
  int gbStdOutFailed, gbStdOutReady;
  Handle ghOutFile;
  char gcOutFile[kNameField];
  int gbAppendOut;

  char gcCurDir[256];
  char gcModuleName[256];
  char gcCmdEcho[2308];
  char gcMsgBuf[2064];
  char gcLineBuf[1024];

  // input expansion (the names built from matches live in the expander's own
  // buffers, each as long as the name it holds)
  int gbWildcard;

  // shared working buffers, kWorkBufSize bytes each and a margin
  uint8_t gcWorkBuf1[16400];
  uint8_t gcWorkBuf2[16400];

  // colour and byte tables of the image and WAV viewers
  uint32_t gdwColourTable[256];
  uint32_t gdwByteCounts[256];

  FileView fv;

  int giScratchIndex;
  char gcScratch[kScratchCount][kScratchSize];
};

extern WorkRec* gpWork;

// Allocates the zero-filled record; false when memory is short.
bool alloc_work();
// Sets the start values of every field that does not start at zero.
void set_work_defaults();
// Releases the block list, the input names, then the record, and clears gpWork.
void free_work();
