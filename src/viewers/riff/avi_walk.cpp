// The printing pass of the AVI viewer: one line per chunk in file order,
// following the fixed layout of an AVI file (header list, main header, one
// stream list per stream, movie list, index) and handing each structure to
// its printer. Every step moves to a later position, so the walk ends at the
// end of the file whatever the sizes say.
#include <cstdint>
#include <cstring>

#include "kit/json.h"
#include "kit/output.h"
#include "kit/page_release.h"
#include "kit/work.h"
#include "viewers/riff/avi.h"
#include "viewers/riff/riff_json.h"
#include "viewers/riff/riff_names.h"

namespace {

// Bytes from a main header or a stream header to the chunk after it: the
// structure's fixed 64 bytes, whatever its size field says.
constexpr uint64_t kFixedHeader = 64;
// Bytes of a wave format without extra data (WAVEFORMATEX up to cbSize).
constexpr uint64_t kWaveFormatLength = 18;

enum class Step { Top, List, Tail, End };

struct Next {
  Step step;
  uint64_t pos;
};

class Walk {
 public:
  // With a JSON writer the walk hands it what it meets in place of the lines.
  Walk(const RiffBytes& rb, AviJson* json) : rb_(rb), behind_(rb.file), json_(json) {}

  void run() {
    Next at{Step::Top, 12};
    while (at.step != Step::End) {
      switch (at.step) {
        case Step::Top: at = top(at.pos); break;
        case Step::List: at = inner_list(at.pos); break;
        case Step::Tail: at = tail(at.pos); break;
        case Step::End: break;
      }
    }
  }

 private:
  bool id_is(uint64_t pos, const char* four) const { return rb_.id_is(pos, four); }
  bool plausible(uint64_t pos) const { return is_plausible_chunk(rb_, pos); }
  void chunk(uint64_t pos) const {
    if (json_ != nullptr)
      json_->chunk(pos);
    else
      chunk_line(decode_chunk(rb_.file, pos));
  }
  void list(uint64_t pos) const {
    if (json_ != nullptr)
      json_->chunk(pos);
    else
      list_line(decode_list(rb_.file, pos));
  }
  void problem(uint64_t pos, const char* line) const {
    if (json_ != nullptr)
      json_->problem(pos, "%.*s", static_cast<int>(std::strcspn(line, "\n")), line);
    else
      out_text(line);
  }
  void main_header(uint64_t pos) const {
    const AVIMAINHEADER h = decode_main_header(rb_.file, pos);
    if (json_ != nullptr)
      json_->main_header(h);
    else
      print_avih(h);
  }
  int stream_header(uint64_t pos) const {
    const AVISTREAMHEADER h = decode_stream_header(rb_.file, pos);
    if (json_ == nullptr) return print_strh(h);
    const int code = stream_type_code(fourcc_text(h.fccType));
    json_->stream_header(h, code);
    return code;
  }
  // The format data that a video format takes: its header and colour table.
  uint64_t video_format(uint64_t f) const {
    const AviVideoFormat v = decode_video_format(rb_.file, f + 8);
    if (json_ == nullptr) return print_strf_video(rb_.file, v);
    json_->video_format(f, v);
    return kBitmapInfoHeaderSize + 4 * uint64_t{v.colours};
  }
  uint64_t audio_format(uint64_t f) const {
    const AviAudioFormat a = decode_audio_format(rb_.file, f + 8);
    if (json_ == nullptr) return print_strf_audio(rb_.file, a);
    json_->audio_format(f, a);
    return a.consumed;
  }
  void meta_index(uint64_t pos) const {
    const AVIMETAINDEX x = decode_meta_index(rb_.file, pos);
    if (json_ != nullptr)
      json_->meta_index(x);
    else
      print_indx(x, rb_.file);
  }
  void old_index(uint64_t pos) const {
    const RIFFCHUNK index = decode_chunk(rb_.file, pos);
    if (json_ != nullptr)
      json_->old_index(rb_, index, base_);
    else
      print_idx1(rb_, index, base_);
  }

  // Stepping to the chunk after X prints that chunk's line.
  uint64_t step_over(uint64_t pos) const {
    const uint64_t next = rb_.next_chunk(pos);
    chunk(next);
    return next;
  }

  // The header list at P and its main header; or an OpenDML extension form
  // (RIFF AVIX) after the first RIFF, whose movie list goes on with the data.
  Next top(uint64_t p) {
    stream_list_end_ = 0;
    if (p + 8 >= rb_.end()) return {Step::End, p};
    if (id_is(p, "RIFF") && id_is(p + 8, "AVIX")) return extension_form(p);
    if (!id_is(p, "LIST")) {
      problem(p, "ERROR: Did not start with 'LIST'!\n");
      return {Step::End, p};
    }
    list(p);
    if (!id_is(p + 8, "hdrl")) {
      problem(p + 8, "ERROR: Did not start with 'hdr1'!\n");
      return {Step::End, p};
    }
    const uint64_t main = p + 12;
    if (!id_is(main, "avih")) return {Step::Top, main};
    chunk(main);
    main_header(main);
    const uint64_t q = main + kFixedHeader;
    chunk(q);
    if (!id_is(q, "LIST")) return {Step::Top, q};
    return {Step::List, q};
  }

  Next extension_form(uint64_t p) {
    list(p);
    const uint64_t q = p + 12;
    chunk(q);
    if (!id_is(q, "LIST")) return {Step::Tail, q};
    return {Step::List, q};
  }

  // A list met inside the layout: a stream list, the movie list, the OpenDML
  // list; any other list (INFO, rec ...) is stepped over whole, as the
  // OpenDML list is, so that it prints once.
  Next inner_list(uint64_t q) {
    stream_list_end_ = 0;
    list(q);
    const uint64_t type = q + 8;
    if (id_is(type, "strl")) return stream_list(q);
    if (id_is(type, "movi")) return movie_list(q);
    const uint64_t after = rb_.next_chunk(q);
    chunk(after);
    return {Step::Tail, after};
  }

  // strn, strd and indx after a stream format, in this order.
  uint64_t format_tail(uint64_t x, bool with_index) {
    if (id_is(x, "strn")) {
      name_line(x);
      x = step_over(x);
    }
    if (id_is(x, "strd")) x = step_over(x);
    if (with_index && id_is(x, "indx")) {
      meta_index(x);
      x = step_over(x);
    }
    return x;
  }

  void name_line(uint64_t x) const {
    const AviStreamName name = decode_stream_name(rb_.file, x);
    if (json_ != nullptr) {
      json_->stream_name(name);
      return;
    }
    out_message("Got NAME %s: len %d\n", name.text, static_cast<int>(name.chunk.cb));
  }

  Next stream_list(uint64_t q) {
    stream_list_end_ = q + 8 + rb_.size_at(q);
    const uint64_t s = q + 12;
    chunk(s);
    if (!id_is(s, "strh")) return {Step::Tail, s};
    stream_type_ = stream_header(s);
    uint64_t f = s + kFixedHeader;
    if (!plausible(f)) {
      if (plausible(rb_.next_chunk(s))) {
        f = rb_.next_chunk(s);
      } else {
        problem(f, "Warning: Have NOT found NEXT CHUNK!\n");
      }
    }
    chunk(f);
    if (!id_is(f, "strf")) return {Step::Tail, f};
    const uint64_t data = f + 8;
    uint64_t x;
    switch (stream_type_) {
      case kStreamVideo:
        x = data + video_format(f);
        chunk(x);
        x = format_tail(x, true);
        break;
      case kStreamAudio: {
        const uint64_t consumed = data + audio_format(f);
        const uint64_t candidates[] = {consumed, rb_.next_chunk(f), data + kWaveFormatLength};
        x = 0;
        for (uint64_t c : candidates)
          if (x == 0 && plausible(c)) x = c;
        if (x == 0) {
          problem(consumed, "Warning: Have NOT found NEXT CHUNK!\n");
          x = consumed;
        }
        chunk(x);
        x = format_tail(x, false);
        break;
      }
      default:
        // A text, MIDI or other stream: its format is not shown, and the walk
        // goes on at the chunk after it.
        x = step_over(f);
        break;
    }
    return {Step::Tail, x};
  }

  void movi_line(uint64_t d) const {
    if (json_ != nullptr) return;
    const char* id = fourcc_text(rb_, d);
    if (is_stream_data_id(id)) out_message(" movi: %s\n", stream_data_name(id));
  }

  // The data chunks of the movie list, up to the next list, the index or the
  // next RIFF form; the list's own size does not bound them, the end of the
  // file does. The pages behind the loop are given back as it goes, so that
  // memory stays flat however long the movie.
  Next movie_list(uint64_t q) {
    base_ = {true, q + 8};
    uint64_t d = q + 12;
    chunk(d);
    movi_line(d);
    while (!id_is(d, "LIST") && !id_is(d, "idx1") && !id_is(d, "RIFF") && rb_.inside(d, 8)) {
      d = step_over(d);
      movi_line(d);
      // A JSON walk keeps the pages: its document grows past them anyway, and
      // the index check reads the chunks' ids again.
      if (json_ == nullptr) behind_.passed(d);
    }
    if (id_is(d, "idx1")) {
      old_index(d);
      d = step_over(d);
    }
    return {Step::Tail, d};
  }

  // A chunk of a stream list after the format and its named followers
  // (a vprp, a strn or an indx behind the JUNK that reserves index space):
  // a chunk with an id of four characters is stepped over while it lies
  // inside the list, so that the walk reaches the next stream list.
  bool stream_list_chunk(uint64_t& x) {
    if (x + 8 > stream_list_end_ || !rb_.inside(x, 8) || id_is(x, "LIST") || id_is(x, "idx1")) return false;
    if (std::strlen(fourcc_text(rb_, x)) != 4) return false;
    if (id_is(x, "strn")) name_line(x);
    if (id_is(x, "indx")) meta_index(x);
    x = step_over(x);
    return true;
  }

  Next tail(uint64_t x) {
    do {
      while (id_is(x, "JUNK")) {
        x = rb_.next_chunk(x);
        chunk(x);
      }
    } while (stream_list_chunk(x));
    if (id_is(x, "idx1")) {
      old_index(x);
      x = step_over(x);
    }
    if (id_is(x, "LIST")) return {Step::List, x};
    return {Step::Top, x};
  }

  const RiffBytes& rb_;
  ReleaseBehind behind_;  // the pages behind the movie loop
  int stream_type_ = kStreamUnlisted;
  MovieBase base_;
  uint64_t stream_list_end_ = 0;  // end of the stream list being walked, 0 outside one
  AviJson* json_;                 // null: the walk prints its lines
};

}  // namespace

int avi_walk(const RiffBytes& rb) {
  if (!rb.id_is(0, "RIFF")) return 1;
  const RIFFLIST form = decode_list(rb.file, 0);
  if (json_mode()) {
    AviJson json(rb.file);
    json.form(form);
    if (static_cast<int32_t>(form.cb) > 0) {
      Walk walk(rb, &json);
      walk.run();
    }
    json.end();
    return 1;
  }
  out_message("%s Size = %u, Type = %s (%s)\n", "RIFF", form.cb, fourcc_text(form.fccListType),
              form.cb + uint64_t{8} <= rb.end() ? "ok" : "Size error");
  if (static_cast<int32_t>(form.cb) <= 0) return 1;
  Walk walk(rb, nullptr);
  walk.run();
  return 1;
}

int avi_view(FileView* fv) {
  if (fv->dwSize == 0) return 0;
  const RiffBytes rb{fv->bytes()};
  if (!riff_prescan(rb)) return 0;
  if (json_mode()) json().take("avi");
  return avi_walk(rb);
}
