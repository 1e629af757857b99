// The JSON form of a tar archive, written from the records of the walk.
// Header fields are under the names of the published header layout; a
// numeric field gives its value, or null when it does not read as a number;
// a text field gives its bytes up to the first NUL. A header lies at the
// offset of the member or extended header that holds it. What the walk makes
// of a member (its path, link, owner, size and time) is written where it
// differs from the header field it comes from; a member without extended
// headers and an old GNU header without map entries leave that list out.
#include "viewers/tar/tar_json.h"

#include <cstring>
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
void text_field(JsonOut& j, JsonKey key, const TarBytes<N>& field) {
  j.field_text(key, text_of(field));
}

// True when the text is that of the field (its bytes up to the first NUL).
template <size_t N>
bool same_text(std::string_view text, const TarBytes<N>& field) {
  const ByteView f = text_of(field);
  return text.size() == f.size && (text.empty() || std::memcmp(text.data(), f.ptr, text.size()) == 0);
}

// The value of a numeric field in any of the encodings a writer uses, read
// without a word (the walk gives the messages); -1 (written as null) when it
// does not read.
template <size_t N>
int64_t number_field(JsonOut& j, JsonKey key, const TarBytes<N>& field) {
  const int64_t v = tar_number(field, nullptr, kLowest, kTarMax63, false, true);
  if (v == -1)
    j.field_null(key);
  else
    j.field(key, v);
  return v;
}

void byte_text(JsonOut& j, JsonKey key, uint8_t byte) {
  const char c = static_cast<char>(byte);
  j.field_text(key, std::string_view(&c, 1));
}

void data_object(uint64_t offset, uint64_t size) {
  JsonOut& j = json();
  j.key(JsonKey("data"));
  j.begin_object();
  j.field(JsonKey("offset"), offset);
  j.field(JsonKey("size"), size);
  j.end_object();
}

// The values of the header's size and mtime fields (-1: they do not read).
struct HeaderNumbers {
  int64_t size = -1, mtime = -1;
};

HeaderNumbers header_object(const posix_header& h, bool prefix) {
  JsonOut& j = json();
  HeaderNumbers read;
  j.key(JsonKey("header"));
  j.begin_object();
  text_field(j, JsonKey("name"), h.name);
  number_field(j, JsonKey("mode"), h.mode);
  number_field(j, JsonKey("uid"), h.uid);
  number_field(j, JsonKey("gid"), h.gid);
  read.size = number_field(j, JsonKey("size"), h.size);
  read.mtime = number_field(j, JsonKey("mtime"), h.mtime);
  number_field(j, JsonKey("chksum"), h.chksum);
  byte_text(j, JsonKey("typeflag"), h.typeflag);
  text_field(j, JsonKey("linkname"), h.linkname);
  text_field(j, JsonKey("magic"), h.magic);
  text_field(j, JsonKey("version"), h.version);
  text_field(j, JsonKey("uname"), h.uname);
  text_field(j, JsonKey("gname"), h.gname);
  number_field(j, JsonKey("devmajor"), h.devmajor);
  number_field(j, JsonKey("devminor"), h.devminor);
  // Old GNU and star headers use these bytes for their own fields.
  if (prefix) text_field(j, JsonKey("prefix"), h.prefix);
  j.end_object();
  return read;
}

// The map entries in use: an entry is empty when the first byte of its
// numbytes is NUL, and the map ends there.
void entries_array(JsonKey key, const sparse* entries, size_t count) {
  if (count == 0 || entries[0].numbytes.bytes[0] == 0) return;
  JsonOut& j = json();
  j.key(key);
  j.begin_array();
  for (size_t i = 0; i < count && entries[i].numbytes.bytes[0] != 0; ++i) {
    j.begin_object();
    number_field(j, JsonKey("offset"), entries[i].offset);
    number_field(j, JsonKey("numbytes"), entries[i].numbytes);
    j.end_object();
  }
  j.end_array();
}

void oldgnu_object(const oldgnu_header& g) {
  JsonOut& j = json();
  j.key(JsonKey("oldgnu"));
  j.begin_object();
  number_field(j, JsonKey("atime"), g.atime);
  number_field(j, JsonKey("ctime"), g.ctime);
  number_field(j, JsonKey("offset"), g.offset);
  text_field(j, JsonKey("longnames"), g.longnames);
  entries_array(JsonKey("sp"), g.sp, kHeaderEntries);
  j.field(JsonKey("isextended"), g.isextended);
  number_field(j, JsonKey("realsize"), g.realsize);
  j.end_object();
}

void star_object(const star_header& s) {
  JsonOut& j = json();
  j.key(JsonKey("star"));
  j.begin_object();
  text_field(j, JsonKey("prefix"), s.prefix);
  number_field(j, JsonKey("atime"), s.atime);
  number_field(j, JsonKey("ctime"), s.ctime);
  j.end_object();
}

void extended_object(const TarExtended& e) {
  JsonOut& j = json();
  j.begin_object();
  j.field(JsonKey("offset"), e.header.offset);
  const uint8_t type = e.header.typeflag;
  header_object(e.header, tar_has_ustar_magic(e.header));
  data_object(e.data_offset, e.data_size);
  if (type == 'L' || type == 'K') {
    j.field_text(JsonKey("text"), e.text);
  } else {
    j.key(JsonKey("records"));
    j.begin_array();
    for (const TarExtRecord& r : e.records) {
      j.begin_object();
      j.field(JsonKey("offset"), r.offset);
      j.field_text(JsonKey("keyword"), r.keyword);
      j.field_text(JsonKey("value"), r.value);
      j.end_object();
    }
    j.end_array();
  }
  j.end_object();
}

void extended_array(JsonKey key, const std::vector<TarExtended>& all) {
  JsonOut& j = json();
  j.key(key);
  j.begin_array();
  for (const TarExtended& e : all) extended_object(e);
  j.end_array();
}

// A time of the member: seconds and nanoseconds.
void time_fields(JsonOut& j, JsonKey key, JsonKey ns_key, int64_t seconds, uint32_t ns) {
  j.field(key, seconds);
  j.field(ns_key, ns);
}

void sparse_object(const TarMember& m) {
  JsonOut& j = json();
  j.key(JsonKey("sparse"));
  j.begin_object();
  j.field(JsonKey("major"), m.sparse_major);
  j.field(JsonKey("minor"), m.sparse_minor);
  if (m.sparse_size != -1) j.field(JsonKey("realsize"), m.sparse_size);
  j.key(JsonKey("map"));
  j.begin_array();
  const uint64_t used = m.map_used < m.map.size() ? m.map_used : m.map.size();
  for (uint64_t i = 0; i < used; ++i) {
    j.begin_object();
    j.field(JsonKey("offset"), m.map[i].offset);
    j.field(JsonKey("numbytes"), m.map[i].length);
    j.end_object();
  }
  j.end_array();
  j.key(JsonKey("extensions"));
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
  j.field(JsonKey("blocks"), blocks);
  j.key(JsonKey("probe"));
  j.begin_object();
  j.field_text(JsonKey("status"), header_status_name(run.probe_status));
  j.field_text(JsonKey("format"), tar_format_name(run.probe_format));
  j.field(JsonKey("end"), run.probe_end);
  j.end_object();
  j.key(JsonKey("members"));
  j.begin_array();
}

void tar_json_member(const TarMember& m, uint64_t block, const TarColumns& columns, int64_t continued) {
  JsonOut& j = json();
  const int format = tar_run().format;
  const uint8_t type = m.header.typeflag;
  j.begin_object();
  j.field(JsonKey("offset"), m.header.offset);
  j.field(JsonKey("block"), block);
  if (!m.extended.empty()) extended_array(JsonKey("extended"), m.extended);
  const posix_header& h = m.header;
  const HeaderNumbers read = header_object(h, format == FMT_USTAR || format == FMT_POSIX);
  if (format == FMT_OLDGNU) oldgnu_object(m.gnu);
  if (format == FMT_STAR) star_object(m.star);
  j.field_text(JsonKey("format"), tar_format_name(format));
  j.field_text(JsonKey("type"), std::string_view(columns.word, 1));
  j.field_text(JsonKey("permissions"), std::string_view(columns.word + 1, 9));
  if (!same_text(columns.user, h.uname)) j.field_text(JsonKey("owner"), columns.user);
  if (!same_text(columns.group, h.gname)) j.field_text(JsonKey("group"), columns.group);
  if (!same_text(m.stored_name, h.name)) j.field_text(JsonKey("path"), m.stored_name);
  if (!same_text(m.link_name, h.linkname)) j.field_text(JsonKey("linkpath"), m.link_name);
  if (read.size == -1 || m.size != read.size) j.field(JsonKey("size"), m.size);
  if (read.mtime == -1 || m.mtime != read.mtime || m.mtime_ns != 0)
    time_fields(j, JsonKey("mtime"), JsonKey("mtime_ns"), m.mtime, m.mtime_ns);
  if (m.atime != 0 || m.atime_ns != 0) time_fields(j, JsonKey("atime"), JsonKey("atime_ns"), m.atime, m.atime_ns);
  if (m.ctime != 0 || m.ctime_ns != 0) time_fields(j, JsonKey("ctime"), JsonKey("ctime_ns"), m.ctime, m.ctime_ns);
  if (type == 'M') j.field(JsonKey("continued_at"), continued);
  if (m.sparse) sparse_object(m);
  data_object(m.data_offset, m.data_size);
  j.end_object();
}

void tar_json_end() {
  JsonOut& j = json();
  const TarRun& run = tar_run();
  j.end_array();
  extended_array(JsonKey("unattached"), run.unattached);
  j.key(JsonKey("end"));
  j.begin_object();
  if (run.end_zero_blocks == 0)
    j.field_null(JsonKey("offset"));
  else
    j.field(JsonKey("offset"), run.end_offset);
  j.field(JsonKey("zero_blocks"), run.end_zero_blocks);
  j.key(JsonKey("after"));
  j.begin_array();
  for (const TarTrailing& t : run.trailing) {
    j.begin_object();
    j.field(JsonKey("offset"), t.offset);
    j.field(JsonKey("zero"), t.zero);
    j.end_object();
  }
  j.end_array();
  j.end_object();
}
