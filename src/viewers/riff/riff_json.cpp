// The JSON form of the RIFF family: the chunk tree, the AVI records at their
// chunks, and the pieces both viewers share.
#include "viewers/riff/riff_json.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kit/json.h"
#include "viewers/pictures/dib.h"
#include "viewers/riff/riff_chunk.h"
#include "viewers/riff/riff_names.h"

namespace {

// Lists nested deeper than this are written as chunks without children, so
// that no document nests without bound.
constexpr size_t kMaxDepth = 32;

bool is_list_id(ByteView file, uint64_t offset) {
  return bytes_equal(file, offset, "RIFF", 4) || bytes_equal(file, offset, "LIST", 4);
}

}  // namespace

// ---- shared pieces ----

void json_fourcc(const char* key, FOURCC code) {
  if (!code.inside) {
    json().field_null(key);
    return;
  }
  json().field_text(key, ByteView(code.bytes, 4));
}

void json_flag_names(const char* key, uint32_t value, NameTable table) {
  json().key(key);
  json().begin_array();
  for (const NameRow& r : table)
    if (r.value != 0 && (value & r.value) == r.value) json().text(r.text);
  json().end_array();
}

void json_chunk_text(const char* key, ByteView file, uint64_t offset, uint64_t length) {
  ByteView bytes = file.from(offset);
  if (length < bytes.size) bytes = bytes.sub(0, length);
  // The test for empty keeps a null pointer away from memchr, which does not allow one even for a
  // length of zero.
  const void* nul = bytes.empty() ? nullptr : std::memchr(bytes.ptr, 0, bytes.size);
  if (nul != nullptr) bytes = bytes.sub(0, static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - bytes.ptr));
  json().field_text(key, bytes);
}

void json_wave_format(const WAVEFORMATEX& w) {
  JsonOut& j = json();
  j.key("WAVEFORMATEX");
  j.begin_object();
  j.field("offset", w.offset);
  j.field("wFormatTag", w.wFormatTag);
  j.field_text("format_name", value_name(w.wFormatTag, kWaveFormatNames));
  j.field("nChannels", w.nChannels);
  j.field("nSamplesPerSec", w.nSamplesPerSec);
  j.field("nAvgBytesPerSec", w.nAvgBytesPerSec);
  j.field("nBlockAlign", w.nBlockAlign);
  j.field("wBitsPerSample", w.wBitsPerSample);
  j.field("cbSize", w.cbSize);
  if (w.extensible) {
    j.field("wValidBitsPerSample", w.wValidBitsPerSample);
    j.field("dwChannelMask", w.dwChannelMask);
    char guid[40];
    static constexpr char kHex[] = "0123456789abcdef";
    size_t n = 0;
    for (uint8_t b : w.SubFormat) {
      // Each byte becomes two digits, high half first, so 0x1f gives "1f". The digits run on
      // without dashes, and as no terminator is written the text is passed on with its length n.
      guid[n++] = kHex[b >> 4];
      guid[n++] = kHex[b & 15];
    }
    j.field_text("SubFormat", std::string_view(guid, n));
  }
  j.end_object();
}

// ---- the chunk tree ----

void RiffTree::begin() {
  json().key("chunks");
  json().begin_array();
  // Until this is set chunk() refuses everything and end() does nothing.
  begun_ = true;
}

// Closes only a plain chunk's object. An open list is left to its entry in ends_, which closes its
// array and object together once its end is reached; here only the flags are cleared.
void RiffTree::close_open() {
  if (open_ && !open_list_) json().end_object();
  open_ = false;
  open_list_ = false;
}

bool RiffTree::chunk(uint64_t offset) {
  if (!begun_) return false;
  // last_ starts at 0, which is also a valid offset, so any_ is needed to let a first chunk at 0
  // through.
  if ((any_ && offset == last_) || offset >= file_.size) return false;
  close_open();
  // Runs after close_open(), since the last chunk's object lies inside the list's array. A list at
  // 12 with size 100 ends at 12 + 8 + 100 = 120: a chunk at 119 still joins it, one at 120 closes
  // it first. Only the innermost end is tested, so an outer list cannot close before the lists
  // inside it.
  while (!ends_.empty() && ends_.back() <= offset) {
    json().end_array();
    json().end_object();
    ends_.pop_back();
  }
  JsonOut& j = json();
  // Every chunk is decoded as a list, because the id and size are needed either way; the type is
  // used only once the id proves to be a list's.
  const RIFFLIST l = decode_list(file_, offset);
  j.begin_object();
  j.field("offset", offset);
  json_fourcc("id", l.fcc);
  j.field("size", l.cb);
  any_ = true;
  last_ = offset;
  open_ = true;
  if (is_list_id(file_, offset)) {
    json_fourcc("type", l.fccListType);
    // At the depth limit the list gets its type but no "chunks" and no entry in ends_. open_list_
    // stays false, so it is closed like a plain chunk, and the chunks within it are written as its
    // siblings.
    if (ends_.size() < kMaxDepth) {
      j.key("chunks");
      j.begin_array();
      // The size counts from after the 8-byte header and includes the type field. The sum is made
      // in 64 bits so that a size near 4 GB does not wrap.
      ends_.push_back(offset + 8 + uint64_t{l.cb});
      open_list_ = true;
      // The list's array must be open by now, because info_items() writes straight into it.
      if (bytes_equal(file_, offset + 8, "INFO", 4)) info_items(l);
    }
  }
  return true;
}

void RiffTree::info_items(const RIFFLIST& list) {
  JsonOut& j = json();
  uint64_t pos = 0;
  RiffInfoText item;
  // Each item is written as a complete object without going through chunk(), so the list remains
  // the last chunk and the open flags are unchanged. pos carries the place from one call to the
  // next.
  while (next_info_item(file_, list, &pos, &item)) {
    j.begin_object();
    j.field("offset", item.chunk.offset);
    json_fourcc("id", item.chunk.fcc);
    j.field("size", item.chunk.cb);
    json_chunk_text("text", file_, item.chunk.offset + RIFFCHUNK::kSize, item.chunk.cb);
    j.end_object();
  }
}

void RiffTree::end() {
  if (!begun_) return;
  close_open();
  // Goes from the innermost list outwards, then closes the array that begin() opened.
  while (!ends_.empty()) {
    json().end_array();
    json().end_object();
    ends_.pop_back();
  }
  json().end_array();
  // Makes a second call harmless and has chunk() refuse whatever comes later.
  begun_ = false;
}

// ---- the AVI walk ----

void AviJson::form(const RIFFLIST& form) {
  // begin() writes the "chunks" key each time it is called, so one form() must come before all
  // other calls, which would otherwise find the tree not begun.
  tree_.begin();
  tree_.chunk(form.offset);
}

void AviJson::chunk(uint64_t offset) { tree_.chunk(offset); }

void AviJson::at(uint64_t offset) {
  // If the chunk is already open nothing is written, so several records can join one object.
  // Otherwise chunk() closes the previous object and opens this one. A chunk that has been left is
  // not reopened, so its records must all arrive before the next chunk.
  if (!tree_.holds(offset)) tree_.chunk(offset);
}

void AviJson::main_header(const AVIMAINHEADER& h) {
  // Must precede the key: it opens the object that the record becomes a member of. The other
  // record writers follow the same order.
  at(h.offset);
  JsonOut& j = json();
  j.key("AVIMAINHEADER");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("cb", h.cb);
  j.field("dwMicroSecPerFrame", h.dwMicroSecPerFrame);
  j.field("dwMaxBytesPerSec", h.dwMaxBytesPerSec);
  j.field("dwPaddingGranularity", h.dwPaddingGranularity);
  j.field("dwFlags", h.dwFlags);
  json_flag_names("flags", h.dwFlags, kAvihFlagNames);
  j.field("dwTotalFrames", h.dwTotalFrames);
  j.field("dwInitialFrames", h.dwInitialFrames);
  j.field("dwStreams", h.dwStreams);
  j.field("dwSuggestedBufferSize", h.dwSuggestedBufferSize);
  j.field("dwWidth", h.dwWidth);
  j.field("dwHeight", h.dwHeight);
  j.end_object();
}

void AviJson::stream_header(const AVISTREAMHEADER& h, int code) {
  at(h.offset);
  JsonOut& j = json();
  j.key("AVISTREAMHEADER");
  j.begin_object();
  j.field("offset", h.offset);
  j.field("cb", h.cb);
  json_fourcc("fccType", h.fccType);
  j.key("stream_type");
  // An unknown code still gets the member, as null, so the record keeps the same set of members.
  if (const char* d = stream_type_description(code))
    j.text(d);
  else
    j.null();
  json_fourcc("fccHandler", h.fccHandler);
  j.field("dwFlags", h.dwFlags);
  json_flag_names("flags", h.dwFlags, kStrhFlagNames);
  j.field("wPriority", h.wPriority);
  j.field("wLanguage", h.wLanguage);
  j.field("dwInitialFrames", h.dwInitialFrames);
  j.field("dwScale", h.dwScale);
  j.field("dwRate", h.dwRate);
  j.field("dwStart", h.dwStart);
  j.field("dwLength", h.dwLength);
  j.field("dwSuggestedBufferSize", h.dwSuggestedBufferSize);
  j.field("dwQuality", h.dwQuality);
  j.field("dwSampleSize", h.dwSampleSize);
  j.key("rcFrame");
  j.begin_object();
  j.field("left", h.rcFrame.left);
  j.field("top", h.rcFrame.top);
  j.field("right", h.rcFrame.right);
  j.field("bottom", h.rcFrame.bottom);
  j.end_object();
  j.end_object();
}

void AviJson::video_format(uint64_t chunk, const AviVideoFormat& v) {
  // The chunk's offset comes separately because v.offset is the place of the format record, which
  // the warning below refers to.
  at(chunk);
  // An unexpected size is only reported; the header and colour table are written all the same.
  if (v.bmiHeader.biSize != kBitmapInfoHeaderSize)
    problem(v.offset, "WARNING: lpbih->biSize = %d (%#X), should be %d (%#X)", static_cast<int>(v.bmiHeader.biSize),
            v.bmiHeader.biSize, kBitmapInfoHeaderSize, kBitmapInfoHeaderSize);
  json_bitmap_info_header(v.bmiHeader);
  json_dib_colour_table(decode_dib_colour_table(v.bmiHeader, file_, v.colour_table));
}

void AviJson::audio_format(uint64_t chunk, const AviAudioFormat& a) {
  at(chunk);
  JsonOut& j = json();
  // Writes its own object, while the members after it stand beside that object in the chunk.
  json_wave_format(a.wfx);
  j.field_text("structure", a.structure);
  j.field("structure_size", a.structure_size);
  if (a.has_isft) json_chunk_text("ISFT", file_, a.isft.text, a.isft.length);
  if (a.has_idit) json_chunk_text("IDIT", file_, a.idit.text, a.idit.length);
}

void AviJson::stream_name(const AviStreamName& n) {
  at(n.chunk.offset);
  json_chunk_text("name", file_, n.chunk.offset + RIFFCHUNK::kSize, n.chunk.cb);
}

void AviJson::meta_index(const AVIMETAINDEX& x) {
  at(x.offset);
  JsonOut& j = json();
  j.key("AVIMETAINDEX");
  j.begin_object();
  j.field("offset", x.offset);
  j.field("wLongsPerEntry", x.wLongsPerEntry);
  j.field("bIndexSubType", x.bIndexSubType);
  j.field("bIndexType", x.bIndexType);
  j.field("nEntriesInUse", x.nEntriesInUse);
  json_fourcc("dwChunkId", x.dwChunkId);
  j.field("qwBaseOffset", x.qwBaseOffset);
  j.key("entries");
  j.begin_array();
  AVIMETAINDEX_ENTRY e;
  // nEntriesInUse comes from the file, so the loop also ends at the first entry that cannot be
  // decoded.
  for (uint64_t n = 0; n < x.nEntriesInUse && decode_meta_index_entry(file_, x, n, &e); ++n) {
    j.begin_object();
    j.field("offset", e.offset);
    j.field("qwOffset", e.qwOffset);
    j.field("dwSize", e.dwSize);
    // The member is left out for other index types, not written as zero.
    if (x.super()) j.field("dwDuration", e.dwDuration);
    j.key("target");
    j.begin_object();
    json_fourcc("id", e.target.fcc);
    j.field("size", e.target.cb);
    j.end_object();
    j.end_object();
  }
  j.end_array();
  j.end_object();
  // The entries have been written by then; an unsupported type adds a diagnostic and removes
  // nothing.
  if (x.bIndexType != AVI_INDEX_OF_INDEXES && x.bIndexType != AVI_INDEX_OF_CHUNKS)
    problem(x.offset, "ERROR: %#X (%u) NOT YET SUPPORTED!", x.bIndexType, x.bIndexType);
}

void AviJson::old_index(const RiffBytes& rb, const RIFFCHUNK& index, MovieBase base) {
  at(index.offset);
  // The entries start right after the 8-byte chunk header.
  const uint64_t first = index.offset + 8;
  if (first >= rb.end()) {
    problem(index.offset, "INDEX: points beyond end of file!");
    return;
  }
  JsonOut& j = json();
  // Rounds down: with 16-byte entries a size of 40 gives 2 entries and 8 bytes over, which brings
  // the warning below.
  const uint32_t count = index.cb / AVIOLDINDEX_ENTRY::kSize;
  j.key("AVIOLDINDEX");
  j.begin_object();
  j.field("offset", first);
  j.field("count", count);
  if (index.cb % AVIOLDINDEX_ENTRY::kSize != 0) problem(index.offset, "warning: Size did not integer divide!");
  j.key("entries");
  j.begin_array();
  uint32_t n = 0;
  for (; n < count; ++n) {
    const uint64_t entry = first + AVIOLDINDEX_ENTRY::kSize * n;
    // An entry cut by the end of the file is not decoded. With 10 entries and the first bad one at
    // n = 7, the message says 3 remain.
    if (!rb.inside(entry, AVIOLDINDEX_ENTRY::kSize)) {
      problem(entry, "Index reaches BEYOND end of file! remaining %d", static_cast<int>(count - n));
      break;
    }
    const AVIOLDINDEX_ENTRY e = decode_old_index_entry(rb.file, entry);
    // An entry lies at the index's offset and 16 bytes times its place.
    j.begin_object();
    json_fourcc("dwChunkId", e.dwChunkId);
    j.field("dwFlags", e.dwFlags);
    j.field("dwOffset", e.dwOffset);
    j.field("dwSize", e.dwSize);
    j.key("check");
    // The last argument tells the check that this is the first entry.
    if (const char* check = idx1_entry_check(rb, fourcc_text(e.dwChunkId), e.dwOffset, base, n == 0))
      j.text(check);
    else
      j.null();
    j.end_object();
  }
  j.end_array();
  // Equals count for a complete index and is smaller when the loop stopped at the end of the file.
  j.field("read", n);
  j.end_object();
}

void AviJson::problem(uint64_t offset, const char* fmt, ...) {
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  // A longer message is cut to 511 characters and still terminated.
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  std::string_view t(text);
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
  json().diagnostic(offset, t);
}
