// The published records of the RIFF family as plain decoded values: the
// chunk and list headers, the AVI main and stream headers, the stream
// formats, the old and the OpenDML indexes, the WAVE format, sampler and
// labelled-text chunks. Each record keeps the file offset where it lies and
// its fields under their published names; each has one decoder, and the
// printers take the decoded record.
//
// Every decoder reads the record's fields in file order through one
// ByteReader over the record's fixed bytes. The AVI records are read over
// bytes cut at the end of the file and filled up with zeros, so a field that
// reaches past the end keeps the bytes it has there (the walk shows what a
// cut file holds); the WAVE chunks are read over their bytes cut at the end
// of the file, so a field cut there and every field after it read as 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/byteview.h"
#include "kit/record.h"
#include "viewers/pictures/dib.h"

// A four-character code as it lies in the file; `inside` is false when its
// four bytes are not all in the file.
struct FOURCC {
  uint8_t bytes[4] = {};
  bool inside = false;
};
// The code at offset of the file.
FOURCC fourcc_at(ByteView file, uint64_t offset);
// Its leading printable characters (0x20 to 0x7E), cut at the first other
// byte, or "<BEYOND EOF>" when it is not inside the file; a scratch text.
const char* fourcc_text(FOURCC code);

// A chunk header: its id and the size of the data behind it.
struct RIFFCHUNK {
  static constexpr uint64_t kSize = 8;
  uint64_t offset = 0;
  FOURCC fcc;
  uint32_t cb = 0;
};
// The next four bytes of a record read at `record` as a code; inside when
// they are all in the file.
inline FOURCC read_fourcc(ByteReader& r, ByteView file, uint64_t record) {
  FOURCC code;
  code.inside = r.offset() <= UINT64_MAX - record && file.has(record + r.offset(), 4);
  const ByteView b = r.bytes(4);
  if (!b.empty()) std::memcpy(code.bytes, b.ptr, 4);
  return code;
}

// The walk decodes a chunk header at every step, so its decoder is inline.
inline RIFFCHUNK decode_chunk(ByteView file, uint64_t offset) {
  return decode_padded<RIFFCHUNK>(file, offset, [&](ByteReader& r, RIFFCHUNK& c) {
    c.fcc = read_fourcc(r, file, offset);
    c.cb = r.le32();
  });
}

// A RIFF form or a LIST: the chunk header and the list type.
struct RIFFLIST {
  static constexpr uint64_t kSize = 12;
  uint64_t offset = 0;
  FOURCC fcc;
  uint32_t cb = 0;
  FOURCC fccListType;
};
RIFFLIST decode_list(ByteView file, uint64_t offset);

// AVIMAINHEADER, from its chunk header on (64 bytes).
struct AVIMAINHEADER {
  static constexpr uint64_t kSize = 64;
  uint64_t offset = 0;
  FOURCC fcc;
  uint32_t cb = 0;
  uint32_t dwMicroSecPerFrame = 0, dwMaxBytesPerSec = 0, dwPaddingGranularity = 0, dwFlags = 0;
  uint32_t dwTotalFrames = 0, dwInitialFrames = 0, dwStreams = 0, dwSuggestedBufferSize = 0;
  uint32_t dwWidth = 0, dwHeight = 0;
  uint32_t dwReserved[4] = {};
};
AVIMAINHEADER decode_main_header(ByteView file, uint64_t offset);

// AVISTREAMHEADER, from its chunk header on (64 bytes). The frame rectangle
// is kept as the four 16-bit words of the file.
struct AVISTREAMHEADER {
  static constexpr uint64_t kSize = 64;
  uint64_t offset = 0;
  FOURCC fcc;
  uint32_t cb = 0;
  FOURCC fccType, fccHandler;
  uint32_t dwFlags = 0;
  uint16_t wPriority = 0, wLanguage = 0;
  uint32_t dwInitialFrames = 0, dwScale = 0, dwRate = 0, dwStart = 0, dwLength = 0;
  uint32_t dwSuggestedBufferSize = 0, dwQuality = 0, dwSampleSize = 0;
  struct {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
  } rcFrame;
};
AVISTREAMHEADER decode_stream_header(ByteView file, uint64_t offset);

// The format of a video stream: a BITMAPINFOHEADER at the format data and
// the colour table that follows its 40 bytes, whatever its size field says.
struct AviVideoFormat {
  uint64_t offset = 0;  // the format data
  BitmapInfoHeader bmiHeader{};
  uint64_t colour_table = 0;  // file offset of the colour table
  uint32_t colours = 0;       // its entries, as the header gives them
};
AviVideoFormat decode_video_format(ByteView file, uint64_t offset);

// WAVEFORMATEX and, for the extensible tag with room for it, the fields of
// WAVEFORMATEXTENSIBLE behind it (40 bytes in all).
constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatMpeg = 0x0050;
constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
struct WAVEFORMATEX {
  static constexpr uint64_t kSize = 40;
  uint64_t offset = 0;
  uint16_t wFormatTag = 0, nChannels = 0;
  uint32_t nSamplesPerSec = 0, nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0, wBitsPerSample = 0, cbSize = 0;
  bool extensible = false;  // the tag is the extensible one and cbSize covers its fields
  uint16_t wValidBitsPerSample = 0;
  uint32_t dwChannelMask = 0;
  uint8_t SubFormat[16] = {};
};
WAVEFORMATEX decode_wave_format(ByteView file, uint64_t offset);

// A text chunk of the INFO kind (ISFT, IDIT): its header and, when its data
// is a text of printable characters ended by a zero byte inside the chunk,
// the text's place and length (0 otherwise).
struct RiffInfoText {
  RIFFCHUNK chunk;
  uint64_t text = 0;
  uint64_t length = 0;
};
RiffInfoText decode_info_text(ByteView file, uint64_t offset);

// The format of an audio stream: the wave format, the size of the structure
// its tag names, and the software name and digitising date that some files
// put right behind a 16-byte PCM format.
struct AviAudioFormat {
  WAVEFORMATEX wfx;
  const char* structure = "";   // WAVEFORMATEX, WAVEFORMATEXTENSIBLE, ...
  uint64_t structure_size = 0;  // its size by the tag (by cbSize for WAVEFORMATEX)
  uint64_t consumed = 0;        // bytes of the format data it takes, the trailing texts included
  bool has_isft = false, has_idit = false;
  RiffInfoText isft, idit;
};
AviAudioFormat decode_audio_format(ByteView file, uint64_t offset);

// An entry of the old index (AVIOLDINDEX), 16 bytes.
struct AVIOLDINDEX_ENTRY {
  static constexpr uint64_t kSize = 16;
  uint64_t offset = 0;
  FOURCC dwChunkId;
  uint32_t dwFlags = 0, dwOffset = 0, dwSize = 0;
};
AVIOLDINDEX_ENTRY decode_old_index_entry(ByteView file, uint64_t offset);

// The header of an OpenDML index (indx, ix##): AVISUPERINDEX and
// AVISTDINDEX share it; qwBaseOffset is the standard index's base and the
// first two reserved words of an index of indexes.
constexpr uint8_t AVI_INDEX_OF_INDEXES = 0x00;
constexpr uint8_t AVI_INDEX_OF_CHUNKS = 0x01;
struct AVIMETAINDEX {
  static constexpr uint64_t kSize = 32;
  uint64_t offset = 0;
  FOURCC fcc;
  uint32_t cb = 0;
  uint16_t wLongsPerEntry = 0;
  uint8_t bIndexSubType = 0, bIndexType = 0;
  uint32_t nEntriesInUse = 0;
  FOURCC dwChunkId;
  uint64_t qwBaseOffset = 0;
  uint32_t dwReserved3 = 0;
  // An index of indexes with four longs per entry; otherwise the entries are
  // (offset, size) pairs of a standard index.
  bool super() const { return bIndexType == AVI_INDEX_OF_INDEXES && wLongsPerEntry == 4; }
  uint64_t entry_size() const { return super() ? 16 : 8; }
};
AVIMETAINDEX decode_meta_index(ByteView file, uint64_t offset);

// An entry of an OpenDML index: of a super index (qwOffset, dwSize,
// dwDuration) or of a standard index (dwOffset, dwSize; qwOffset holds the
// 32-bit offset), with the chunk header it points at.
struct AVIMETAINDEX_ENTRY {
  uint64_t offset = 0;
  uint64_t qwOffset = 0;
  uint32_t dwSize = 0, dwDuration = 0;
  RIFFCHUNK target;
};
// Entry `index` (from 0) of the index; false when it does not lie wholly in
// the file.
bool decode_meta_index_entry(ByteView file, const AVIMETAINDEX& index, uint64_t n, AVIMETAINDEX_ENTRY* entry);

// The name of a stream (strn): its header and the leading printable
// characters of its data.
struct AviStreamName {
  RIFFCHUNK chunk;
  const char* text = "";  // a scratch text
};
AviStreamName decode_stream_name(ByteView file, uint64_t offset);

// The WAVE chunks. The format chunk's fields at the canonical place, its
// declared size bounding what it holds; the fields of a WAVEFORMATEX that
// its size does not cover read as 0.
struct WavFormatChunk {
  RIFFCHUNK chunk;
  WAVEFORMATEX wfx;
};
WavFormatChunk decode_wav_format_chunk(ByteView file, uint64_t offset);

// The sampler chunk (smpl): the chunk id and the manufacturer word are kept
// as read high byte first, as the viewer shows them.
struct WavSamplerChunk {
  static constexpr uint64_t kSize = 44;
  uint64_t offset = 0;
  uint32_t ckID = 0, ckSize = 0;
  uint32_t dwManufacturer = 0, dwProduct = 0, dwSamplePeriod = 0, dwMIDIUnityNote = 0;
  uint32_t dwMIDIPitchFraction = 0, dwSMPTEFormat = 0, dwSMPTEOffset = 0, cSampleLoops = 0, cbSamplerData = 0;
};
WavSamplerChunk decode_sampler_chunk(ByteView file, uint64_t offset);

// The labelled-text chunk (ltxt); its chunk id kept as read high byte first.
struct WavLabelledTextChunk {
  static constexpr uint64_t kSize = 28;
  uint64_t offset = 0;
  uint32_t ckID = 0, ckSize = 0;
  uint32_t dwName = 0, dwSampleLength = 0, dwPurposeID = 0;
  uint16_t wCountry = 0, wLanguage = 0, wDialect = 0, wCodePage = 0;
};
WavLabelledTextChunk decode_labelled_text_chunk(ByteView file, uint64_t offset);

// The fact chunk of a compressed WAVE file: the length of the data in
// samples (frames).
struct WavFactChunk {
  static constexpr uint64_t kSize = 12;
  uint64_t offset = 0;
  FOURCC ckID;
  uint32_t ckSize = 0, dwSampleLength = 0;
};
WavFactChunk decode_fact_chunk(ByteView file, uint64_t offset);

// The items of a LIST of type INFO (INAM, ISFT, ICMT ...), in file order:
// from `*pos` (the list's first item when 0), the next item that lies inside
// both the list and the file, and `*pos` moved past it; false at the end.
// Every step moves on by at least the 8 bytes of an item's header.
bool next_info_item(ByteView file, const RIFFLIST& list, uint64_t* pos, RiffInfoText* item);
