// The JSON form of a tar archive, written from the records of the walk.
// Header fields are under the names of the published header layout; a
// numeric field gives its value, or null when it does not read as a number;
// a text field gives its bytes up to the first NUL.
#include "viewers/tar/tar_json.h"

#include <string_view>

#include "kit/json.h"
#include "viewers/tar/tar_header.h"
#include "viewers/tar/tar_number.h"

namespace {

constexpr uint64_t kLowest = 0x8000000000000000ull;

template <size_t N>
ByteView text_of(const TarBytes<N>& field) {
  return ByteView(field.bytes, text_length(field, 0, N));
}

template <size_t N>
void text_field(std::string_view key, const TarBytes<N>& field) {
  json().field_text(key, text_of(field));
}

// The value of a numeric field in any of the encodings a writer uses, read
// without a word (the walk gives the messages).
template <size_t N>
void number_field(std::string_view key, const TarBytes<N>& field) {
  const int64_t v = tar_number(field, nullptr, kLowest, kTarMax63, false, true);
  if (v == -1)
    json().field_null(key);
  else
    json().field(key, v);
}

void byte_text(std::string_view key, uint8_t byte) {
  const char c = static_cast<char>(byte);
  json().field_text(key, std::string_view(&c, 1));
}

void data_object(uint64_t offset, uint64_t size) {
  JsonOut& j = json();
  j.key("data");
  j.begin_object();
  j.field("offset", offset);
  j.field("size", size);
  j.end_object();
}

void header_object(const posix_header& h, bool prefix) {
  JsonOut& j = json();
  j.key("header");
  j.begin_object();
  j.field("offset", h.offset);
  text_field("name", h.name);
  number_field("mode", h.mode);
  number_field("uid", h.uid);
  number_field("gid", h.gid);
  number_field("size", h.size);
  number_field("mtime", h.mtime);
  number_field("chksum", h.chksum);
  byte_text("typeflag", h.typeflag);
  text_field("linkname", h.linkname);
  text_field("magic", h.magic);
  text_field("version", h.version);
  text_field("uname", h.uname);
  text_field("gname", h.gname);
  number_field("devmajor", h.devmajor);
  number_field("devminor", h.devminor);
  // Old GNU and star headers use these bytes for their own fields.
  if (prefix) text_field("prefix", h.prefix);
  j.end_object();
}

// The map entries in use: an entry is empty when the first byte of its
// numbytes is NUL, and the map ends there.
void entries_array(std::string_view key, const sparse* entries, size_t count) {
  JsonOut& j = json();
  j.key(key);
  j.begin_array();
  for (size_t i = 0; i < count && entries[i].numbytes.bytes[0] != 0; ++i) {
    j.begin_object();
    number_field("offset", entries[i].offset);
    number_field("numbytes", entries[i].numbytes);
    j.end_object();
  }
  j.end_array();
}

void oldgnu_object(const oldgnu_header& g) {
  JsonOut& j = json();
  j.key("oldgnu");
  j.begin_object();
  number_field("atime", g.atime);
  number_field("ctime", g.ctime);
  number_field("offset", g.offset);
  text_field("longnames", g.longnames);
  entries_array("sp", g.sp, kHeaderEntries);
  j.field("isextended", g.isextended);
  number_field("realsize", g.realsize);
  j.end_object();
}

void star_object(const star_header& s) {
  JsonOut& j = json();
  j.key("star");
  j.begin_object();
  text_field("prefix", s.prefix);
  number_field("atime", s.atime);
  number_field("ctime", s.ctime);
  j.end_object();
}

void extended_object(const TarExtended& e) {
  JsonOut& j = json();
  j.begin_object();
  j.field("offset", e.header.offset);
  const uint8_t type = e.header.typeflag;
  header_object(e.header, tar_has_ustar_magic(e.header));
  data_object(e.data_offset, e.data_size);
  if (type == 'L' || type == 'K') {
    j.field_text("text", e.text);
  } else {
    j.key("records");
    j.begin_array();
    for (const TarExtRecord& r : e.records) {
      j.begin_object();
      j.field("offset", r.offset);
      j.field_text("keyword", r.keyword);
      j.field_text("value", r.value);
      j.end_object();
    }
    j.end_array();
  }
  j.end_object();
}

void extended_array(std::string_view key, const std::vector<TarExtended>& all) {
  JsonOut& j = json();
  j.key(key);
  j.begin_array();
  for (const TarExtended& e : all) extended_object(e);
  j.end_array();
}

// A time of the member: seconds and nanoseconds.
void time_fields(std::string_view key, std::string_view ns_key, int64_t seconds, uint32_t ns) {
  json().field(key, seconds);
  json().field(ns_key, ns);
}

void sparse_object(const TarMember& m) {
  JsonOut& j = json();
  j.key("sparse");
  j.begin_object();
  j.field("major", m.sparse_major);
  j.field("minor", m.sparse_minor);
  if (m.sparse_size != -1) j.field("realsize", m.sparse_size);
  j.key("map");
  j.begin_array();
  const uint64_t used = m.map_used < m.map.size() ? m.map_used : m.map.size();
  for (uint64_t i = 0; i < used; ++i) {
    j.begin_object();
    j.field("offset", m.map[i].offset);
    j.field("numbytes", m.map[i].length);
    j.end_object();
  }
  j.end_array();
  j.key("extensions");
  j.begin_array();
  for (const uint64_t at : m.extension_offsets) j.value(at);
  j.end_array();
  j.end_object();
}

}  // namespace

void tar_json_begin(uint64_t blocks) {
  JsonOut& j = json();
  const TarRun& run = tar_run();
  j.take("tar");
  j.field("blocks", blocks);
  j.key("probe");
  j.begin_object();
  j.field_text("status", header_status_name(run.probe_status));
  j.field_text("format", tar_format_name(run.probe_format));
  j.field("end", run.probe_end);
  j.end_object();
  j.key("members");
  j.begin_array();
}

void tar_json_member(const TarMember& m, uint64_t block, const TarColumns& columns, int64_t continued) {
  JsonOut& j = json();
  const int format = tar_run().format;
  const uint8_t type = m.header.typeflag;
  j.begin_object();
  j.field("offset", m.header.offset);
  j.field("block", block);
  extended_array("extended", m.extended);
  header_object(m.header, format == FMT_USTAR || format == FMT_POSIX);
  if (format == FMT_OLDGNU) oldgnu_object(m.gnu);
  if (format == FMT_STAR) star_object(m.star);
  j.field_text("format", tar_format_name(format));
  j.field_text("type", std::string_view(columns.word, 1));
  j.field_text("permissions", std::string_view(columns.word + 1, 9));
  j.field_text("owner", columns.user);
  j.field_text("group", columns.group);
  j.field_text("path", m.stored_name);
  j.field_text("linkpath", m.link_name);
  j.field("size", m.size);
  time_fields("mtime", "mtime_ns", m.mtime, m.mtime_ns);
  if (m.atime != 0 || m.atime_ns != 0) time_fields("atime", "atime_ns", m.atime, m.atime_ns);
  if (m.ctime != 0 || m.ctime_ns != 0) time_fields("ctime", "ctime_ns", m.ctime, m.ctime_ns);
  if (type == 'M') j.field("continued_at", continued);
  if (m.sparse) sparse_object(m);
  data_object(m.data_offset, m.data_size);
  j.end_object();
}

void tar_json_end() {
  JsonOut& j = json();
  const TarRun& run = tar_run();
  j.end_array();
  extended_array("unattached", run.unattached);
  j.key("end");
  j.begin_object();
  if (run.end_zero_blocks == 0)
    j.field_null("offset");
  else
    j.field("offset", run.end_offset);
  j.field("zero_blocks", run.end_zero_blocks);
  j.key("after");
  j.begin_array();
  for (const TarTrailing& t : run.trailing) {
    j.begin_object();
    j.field("offset", t.offset);
    j.field("zero", t.zero);
    j.end_object();
  }
  j.end_array();
  j.end_object();
}
