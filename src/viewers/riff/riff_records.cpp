// Decoders of the RIFF records: each record's fields in file order, read
// through one reader over the record's bytes.
#include "viewers/riff/riff_records.h"

#include "kit/formatters.h"
#include "kit/record.h"
#include "kit/text_scan.h"
#include "kit/work.h"
#include "viewers/riff/riff_chunk.h"
#include "viewers/riff/riff_names.h"

namespace {

// The bytes of a structure whose size its tag fixes; a WAVEFORMATEX is as
// long as its extra bytes say.
constexpr uint64_t kWaveFormatExLength = 18;
constexpr uint64_t kPcmFormatLength = 16;  // WAVEFORMAT without cbSize
// The 22 bytes are the valid-bits word (2), the channel mask (4) and the sub-format (16), so a
// full extensible format takes 18 + 22 = 40 bytes.
constexpr uint16_t kExtensibleExtra = 22;  // cbSize that covers the extensible fields

// The structures a wave format tag names; any other tag is a WAVEFORMATEX.
constexpr NameRow kWaveStructures[] = {
    {kWaveFormatExtensible, "WAVEFORMATEXTENSIBLE"},
    {kWaveFormatMpeg, "MPEG1WAVEFORMAT"},
    {kWaveFormatMpegLayer3, "MPEGLAYER3WAVEFORMAT"},
    {kWaveFormatPcm, "WAVE_FORMAT_PCM"},
};

// Only the default case uses `extra`; the sizes of the other tags are fixed whatever cbSize says.
// PCM also takes the default: with cbSize 0 it gives 18, and a tag of 0x0002 with cbSize 32 gives
// 50.
uint64_t wave_structure_size(uint16_t tag, uint16_t extra) {
  switch (tag) {
    case kWaveFormatExtensible:  // WAVEFORMATEXTENSIBLE
    case kWaveFormatMpeg:        // MPEG1WAVEFORMAT
      return 40;
    case kWaveFormatMpegLayer3: return 30;  // MPEGLAYER3WAVEFORMAT
    default: return kWaveFormatExLength + extra;
  }
}

// RIFF pads chunk data to an even length without counting the pad byte in the size field: 13
// becomes 14, 14 stays. The 64-bit parameter keeps a 32-bit size of 0xFFFFFFFF from wrapping to 0.
uint64_t even(uint64_t n) { return n + (n & 1); }

// The wave format's fields, the later ones only when `declared` covers them.
WAVEFORMATEX read_wave_format(ByteView file, uint64_t offset, uint64_t declared) {
  return decode_padded<WAVEFORMATEX>(file, offset, [&](ByteReader& r, WAVEFORMATEX& w) {
    w.wFormatTag = r.le16();
    w.nChannels = r.le16();
    w.nSamplesPerSec = r.le32();
    w.nAvgBytesPerSec = r.le32();
    w.nBlockAlign = r.le16();
    w.wBitsPerSample = r.le16();
    // A 16-byte format has no cbSize, and the two bytes behind it belong to whatever follows.
    // Leaving here keeps cbSize at 0 and `extensible` false.
    if (!declared_covers(declared, kPcmFormatLength, 2)) return;
    w.cbSize = r.le16();
    // The tag alone is not enough: cbSize must reach 22 and the declared size must cover bytes 18
    // to 39 too. Otherwise the bytes behind cbSize are not taken for a mask and a sub-format.
    w.extensible = w.wFormatTag == kWaveFormatExtensible && w.cbSize >= kExtensibleExtra &&
                   declared_covers(declared, kWaveFormatExLength, kExtensibleExtra);
    if (!w.extensible) return;
    w.wValidBitsPerSample = r.le16();
    w.dwChannelMask = r.le32();
    const ByteView guid = r.bytes(sizeof w.SubFormat);
    if (!guid.empty()) std::memcpy(w.SubFormat, guid.ptr, sizeof w.SubFormat);
  });
}

}  // namespace

FOURCC fourcc_at(ByteView file, uint64_t offset) {
  FOURCC code;
  code.inside = copy_bytes(file, offset, code.bytes, 4);
  return code;
}

const char* fourcc_text(FOURCC code) {
  char* t = scratch_text();
  if (!code.inside) return copy_text(t, "<BEYOND EOF>");
  size_t n = 0;
  // The code has no terminator of its own, so the bound of four must be tested before the byte is
  // read.
  while (n < 4 && is_printable_byte(code.bytes[n])) {
    t[n] = static_cast<char>(code.bytes[n]);
    ++n;
  }
  t[n] = '\0';
  return t;
}

RIFFLIST decode_list(ByteView file, uint64_t offset) {
  return decode_padded<RIFFLIST>(file, offset, [&](ByteReader& r, RIFFLIST& l) {
    // The code is taken at the reader's current position, so the calls have to stay in field
    // order: the id at byte 0, the list type at byte 8. `file` and `offset` go along because the
    // zero-filled bytes alone can't tell a real zero from one past the end of the file.
    l.fcc = read_fourcc(r, file, offset);
    l.cb = r.le32();
    l.fccListType = read_fourcc(r, file, offset);
  });
}

AVIMAINHEADER decode_main_header(ByteView file, uint64_t offset) {
  return decode_padded<AVIMAINHEADER>(file, offset, [&](ByteReader& r, AVIMAINHEADER& h) {
    h.fcc = read_fourcc(r, file, offset);
    h.cb = r.le32();
    h.dwMicroSecPerFrame = r.le32();
    h.dwMaxBytesPerSec = r.le32();
    h.dwPaddingGranularity = r.le32();
    h.dwFlags = r.le32();
    h.dwTotalFrames = r.le32();
    h.dwInitialFrames = r.le32();
    h.dwStreams = r.le32();
    h.dwSuggestedBufferSize = r.le32();
    h.dwWidth = r.le32();
    h.dwHeight = r.le32();
    // The reserved words close the record: 8 bytes of chunk header, ten 32-bit fields and these 16
    // bytes make kSize, 64.
    for (uint32_t& w : h.dwReserved) w = r.le32();
  });
}

AVISTREAMHEADER decode_stream_header(ByteView file, uint64_t offset) {
  return decode_padded<AVISTREAMHEADER>(file, offset, [&](ByteReader& r, AVISTREAMHEADER& h) {
    h.fcc = read_fourcc(r, file, offset);
    h.cb = r.le32();
    h.fccType = read_fourcc(r, file, offset);
    h.fccHandler = read_fourcc(r, file, offset);
    h.dwFlags = r.le32();
    h.wPriority = r.le16();
    h.wLanguage = r.le16();
    h.dwInitialFrames = r.le32();
    h.dwScale = r.le32();
    h.dwRate = r.le32();
    h.dwStart = r.le32();
    h.dwLength = r.le32();
    h.dwSuggestedBufferSize = r.le32();
    h.dwQuality = r.le32();
    h.dwSampleSize = r.le32();
    // The rectangle starts at byte 56 and fills the record to 64. Its words are read unsigned, so
    // a stored -1 shows as 65535.
    h.rcFrame.left = r.le16();
    h.rcFrame.top = r.le16();
    h.rcFrame.right = r.le16();
    h.rcFrame.bottom = r.le16();
  });
}

AviVideoFormat decode_video_format(ByteView file, uint64_t offset) {
  AviVideoFormat v;
  v.offset = offset;
  // The header's fields read as zero for the bytes past the end of the file.
  v.bmiHeader = decode_padded<BitmapInfoHeader>(file, offset, read_bitmap_info_header);
  v.colour_table = offset + kBitmapInfoHeaderSize;
  // This needs the header decoded above. The count comes from its fields alone, with no look at
  // how many entries the file has room for.
  v.colours = dib_colour_count(v.bmiHeader);
  return v;
}

// No declared size is known here, so the largest value stands in for it, and the tag and cbSize
// alone decide whether the extensible fields are read.
WAVEFORMATEX decode_wave_format(ByteView file, uint64_t offset) { return read_wave_format(file, offset, UINT64_MAX); }

RiffInfoText decode_info_text(ByteView file, uint64_t offset) {
  RiffInfoText t;
  t.chunk = decode_chunk(file, offset);
  const uint64_t text = offset + RIFFCHUNK::kSize;
  bool terminated = false;
  const uint64_t n = text_length(file, text, t.chunk.cb, &terminated);
  // The chunk header is returned even without a usable text; a length of 0 is what
  // decode_audio_format takes as "no text".
  if (!terminated || n == 0) return t;
  for (uint64_t i = 0; i < n; ++i)
    if (!is_printable_byte(u8(file, text + i))) return t;
  // Place and length are set together, after the last byte has passed, so a rejected text leaves
  // both at 0.
  t.text = text;
  t.length = n;
  return t;
}

AviAudioFormat decode_audio_format(ByteView file, uint64_t offset) {
  AviAudioFormat a;
  a.wfx = decode_wave_format(file, offset);
  a.structure = name_of(kWaveStructures, a.wfx.wFormatTag, "WAVEFORMATEX");
  a.structure_size = wave_structure_size(a.wfx.wFormatTag, a.wfx.cbSize);
  // This is the default that each early return below keeps; only a complete ISFT and IDIT pair
  // followed by a known chunk id replaces it.
  a.consumed = a.structure_size;
  if (a.wfx.wFormatTag != kWaveFormatPcm) return a;
  // Some files carry a 16-byte PCM format directly followed by the software
  // name (ISFT) and the digitising date (IDIT); the format then ends after
  // them, when a chunk the walker knows follows.
  const uint64_t isft = offset + kPcmFormatLength;
  if (!bytes_equal(file, isft, "ISFT", 4)) return a;
  a.isft = decode_info_text(file, isft);
  a.has_isft = a.isft.length != 0;
  if (!a.has_isft) return a;
  // The 8 is the chunk header. With an ISFT size of 13 the date chunk is looked for at isft + 8 +
  // 14, which is isft + 22.
  const uint64_t idit = isft + 8 + even(a.isft.chunk.cb);
  if (!bytes_equal(file, idit, "IDIT", 4)) return a;
  a.idit = decode_info_text(file, idit);
  a.has_idit = a.idit.length != 0;
  if (!a.has_idit) return a;
  const uint64_t after = idit + 8 + even(a.idit.chunk.cb);
  // Past the end of the file the text is "<BEYOND EOF>", which matches no known id, so `consumed`
  // stays as it was. Otherwise it counts from the start of the format: sizes of 13 and 26 give 16
  // + 22 + 34 = 72.
  if (is_known_chunk_id(fourcc_text(fourcc_at(file, after)))) a.consumed = after - offset;
  return a;
}

AVIOLDINDEX_ENTRY decode_old_index_entry(ByteView file, uint64_t offset) {
  return decode_padded<AVIOLDINDEX_ENTRY>(file, offset, [&](ByteReader& r, AVIOLDINDEX_ENTRY& e) {
    e.dwChunkId = read_fourcc(r, file, offset);
    e.dwFlags = r.le32();
    e.dwOffset = r.le32();
    e.dwSize = r.le32();
  });
}

AVIMETAINDEX decode_meta_index(ByteView file, uint64_t offset) {
  return decode_padded<AVIMETAINDEX>(file, offset, [&](ByteReader& r, AVIMETAINDEX& x) {
    x.fcc = read_fourcc(r, file, offset);
    x.cb = r.le32();
    // This word and bIndexType together decide super(), and through it the stride and layout that
    // decode_meta_index_entry uses.
    x.wLongsPerEntry = r.le16();
    x.bIndexSubType = r.u8();
    x.bIndexType = r.u8();
    x.nEntriesInUse = r.le32();
    x.dwChunkId = read_fourcc(r, file, offset);
    x.qwBaseOffset = r.le64();
    x.dwReserved3 = r.le32();
  });
}

// `n` is tested against the file only, not against nEntriesInUse, so keeping to the entries in use
// is up to the caller.
bool decode_meta_index_entry(ByteView file, const AVIMETAINDEX& index, uint64_t n, AVIMETAINDEX_ENTRY* entry) {
  const uint64_t stride = index.entry_size();
  // The limit is divided by the stride instead of multiplying `n`, so the sum on the next line
  // can't wrap round. The stride is 16 or 8, so the division is defined. For an index at 1000 with
  // stride 8, entry 3 lies at 1000 + 32 + 24 = 1056.
  if (n > (UINT64_MAX - index.offset - AVIMETAINDEX::kSize) / stride) return false;
  const uint64_t at = index.offset + AVIMETAINDEX::kSize + stride * n;
  if (!file.has(at, stride)) return false;
  ByteReader r(file.sub(at, stride));
  // The entry is built in a local and copied out after the last test, so a false return leaves
  // `*entry` untouched.
  AVIMETAINDEX_ENTRY e;
  e.offset = at;
  if (index.super()) {
    e.qwOffset = r.le64();
    e.dwSize = r.le32();
    e.dwDuration = r.le32();
  } else {
    // The 32-bit offset is widened into the same field the super index uses; dwDuration stays 0,
    // as these 8-byte entries hold none.
    e.qwOffset = r.le32();
    e.dwSize = r.le32();
  }
  e.target = decode_chunk(file, e.qwOffset);
  *entry = e;
  return true;
}

AviStreamName decode_stream_name(ByteView file, uint64_t offset) {
  AviStreamName s;
  s.chunk = decode_chunk(file, offset);
  s.text = printable_prefix(RiffBytes{file}, offset + RIFFCHUNK::kSize, s.chunk.cb);
  return s;
}

WavFormatChunk decode_wav_format_chunk(ByteView file, uint64_t offset) {
  WavFormatChunk f;
  f.chunk = decode_chunk(file, offset);
  // The chunk's own size is the bound here, unlike in decode_wave_format: a size of 16 leaves
  // cbSize at 0 even when more bytes follow in the file.
  f.wfx = read_wave_format(file, offset + RIFFCHUNK::kSize, f.chunk.cb);
  return f;
}

WavSamplerChunk decode_sampler_chunk(ByteView file, uint64_t offset) {
  return decode_cut<WavSamplerChunk>(file, offset, [](ByteReader& r, WavSamplerChunk& s) {
    // Read high byte first, the id keeps its letters in reading order: "smpl" gives 0x736D706C.
    s.ckID = r.be32();
    s.ckSize = r.le32();
    s.dwManufacturer = r.be32();
    s.dwProduct = r.le32();
    s.dwSamplePeriod = r.le32();
    s.dwMIDIUnityNote = r.le32();
    s.dwMIDIPitchFraction = r.le32();
    s.dwSMPTEFormat = r.le32();
    s.dwSMPTEOffset = r.le32();
    // Only the number of loops is read; the loop records themselves lie behind these 44 bytes and
    // are not decoded here.
    s.cSampleLoops = r.le32();
    s.cbSamplerData = r.le32();
  });
}

WavLabelledTextChunk decode_labelled_text_chunk(ByteView file, uint64_t offset) {
  // Five 32-bit and four 16-bit fields make the 28 fixed bytes; the text behind them is not read.
  return decode_cut<WavLabelledTextChunk>(file, offset, [](ByteReader& r, WavLabelledTextChunk& l) {
    l.ckID = r.be32();
    l.ckSize = r.le32();
    l.dwName = r.le32();
    l.dwSampleLength = r.le32();
    l.dwPurposeID = r.le32();
    l.wCountry = r.le16();
    l.wLanguage = r.le16();
    l.wDialect = r.le16();
    l.wCodePage = r.le16();
  });
}

WavFactChunk decode_fact_chunk(ByteView file, uint64_t offset) {
  return decode_cut<WavFactChunk>(file, offset, [&](ByteReader& r, WavFactChunk& f) {
    // The id is kept as a FOURCC here, not as a number as in the two decoders above, so the lambda
    // has to capture `file` and `offset`.
    f.ckID = read_fourcc(r, file, offset);
    f.ckSize = r.le32();
    f.dwSampleLength = r.le32();
  });
}

bool next_info_item(ByteView file, const RIFFLIST& list, uint64_t* pos, RiffInfoText* item) {
  // The list's size counts from its type word, so the end is measured from behind the 8-byte
  // header: a list at 100 with size 30 ends at 138, and its first item is at 112.
  const uint64_t end = list.offset + RIFFCHUNK::kSize + list.cb;
  // 0 can stand for "start" because an item lies at least 12 bytes behind the start of its list.
  uint64_t at = *pos != 0 ? *pos : list.offset + RIFFLIST::kSize;
  if (at < list.offset + RIFFLIST::kSize || at + RIFFCHUNK::kSize > end || !file.has(at, RIFFCHUNK::kSize))
    return false;
  *item = decode_info_text(file, at);
  *pos = at + RIFFCHUNK::kSize + even(item->chunk.cb);
  // Only the item's header was tested against the list and the file. An item whose size runs past
  // the end is still returned, and the position it leaves makes the next call return false. In a
  // list at 100, an item at 112 with size 5 moves `*pos` to 112 + 8 + 6 = 126.
  return true;
}
