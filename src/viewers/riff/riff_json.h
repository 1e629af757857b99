// The JSON form of the RIFF viewers: the AVI walk hands what it meets to an
// AviJson in place of its printers, and the WAVE viewer writes its chunks
// through wav_json. Both write the RIFF chunk tree in file order: every chunk
// as {"offset", "id", "size"}, a RIFF form or a LIST with its "type" and its
// "chunks", and the decoded record of a chunk the viewer reads (the main and
// stream headers, the stream formats, the indexes, the INFO texts, the WAVE
// format, sampler, labelled-text and fact chunks) under its published name.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/byteview.h"
#include "kit/names.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_records.h"

// The chunk tree as it is written: a chunk's object stays open until the next
// chunk comes, so that its record can join it; a list stays open, with its
// "chunks", until a chunk at or past its end comes.
class RiffTree {
 public:
  explicit RiffTree(ByteView file) : file_(file) {}
  // Opens the tree's array (the "chunks" member of the document).
  void begin();
  // The chunk at `offset` joins the tree, a form or a list with its type;
  // false when the tree has it already (the last chunk written).
  bool chunk(uint64_t offset);
  // True when the chunk written last lies at `offset` and can take a record.
  bool holds(uint64_t offset) const { return open_ && !open_list_ && last_ == offset; }
  // Closes every open object and the tree's array.
  void end();

 private:
  void close_open();
  // The items of an INFO list, each with its text, as the list's chunks.
  void info_items(const RIFFLIST& list);
  ByteView file_;
  std::vector<uint64_t> ends_;  // the ends of the open lists, innermost last
  bool begun_ = false;
  bool open_ = false;       // a chunk's object is open
  bool open_list_ = false;  // ... and it is a list, whose "chunks" are open
  bool any_ = false;        // a chunk has been written
  uint64_t last_ = 0;
};

// The AVI walk's JSON writer.
class AviJson {
 public:
  explicit AviJson(ByteView file) : file_(file), tree_(file) {}
  void form(const RIFFLIST& form);
  void chunk(uint64_t offset);
  void main_header(const AVIMAINHEADER& h);
  void stream_header(const AVISTREAMHEADER& h, int code);
  void video_format(uint64_t chunk, const AviVideoFormat& v);
  void audio_format(uint64_t chunk, const AviAudioFormat& a);
  void stream_name(const AviStreamName& n);
  void meta_index(const AVIMETAINDEX& x);
  void old_index(const RiffBytes& rb, const RIFFCHUNK& index, MovieBase base);
  // A warning or error of the walk, in the console's words without the line end.
  void problem(uint64_t offset, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  void end() { tree_.end(); }

 private:
  // Makes the chunk at `offset` the open one for its record.
  void at(uint64_t offset);
  ByteView file_;
  RiffTree tree_;
};

// The WAVE viewer's document: the chunk tree from the form to the data chunk
// with the format and the records before the data, and the data's measures.
void wav_json(ByteView file);

// Shared pieces of the family's JSON.
// A four-character code as it lies in the file, or null when it is not.
void json_fourcc(const char* key, FOURCC code);
// The names of the bits of `value` that the table's rows name, in table order.
void json_flag_names(const char* key, uint32_t value, NameTable table);
// The text of [offset, offset + length) up to its first NUL, cut at the end of
// the file.
void json_chunk_text(const char* key, ByteView file, uint64_t offset, uint64_t length);
// The WAVEFORMATEX object (and the extensible fields when it has them).
void json_wave_format(const WAVEFORMATEX& w);
