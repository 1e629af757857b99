// The silent recognition pass of the AVI viewer: it steps over the top-level
// chunks of the RIFF form, repairing list sizes that disagree with the fixed
// AVI layout, and wants a header list and a movie list. Its chunk lines show
// only at verbosity 9.
#include <cstdint>

#include "kit/formatters.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/riff/avi.h"

namespace {

// Bytes of a header list up to its first stream list: the list type, the
// main header's chunk header and its 56 bytes.
constexpr int64_t kHeaderListLength = 68;

struct Prescan {
  const RiffBytes& rb;
  bool chatty = gpWork->verbosity > 8;
  bool have_riff = false, have_hdrl = false, have_movi = false;
  uint32_t last_size = 0;  // the last size field read
  bool repaired = false;   // the step of the current chunk was set by a repair

  bool fits_header(uint64_t pos, uint64_t len) const { return pos + len < rb.end(); }

  // "Chunk [id], size n (n) bytes" for a chunk inside a stream list.
  void inner_line(uint64_t pos) {
    last_size = rb.size_at(pos);
    if (chatty)
      out_message("%s: Chunk [%s], size %u (%#X) bytes\n", riff_offset_text(pos), fourcc_text(rb, pos), last_size,
                  last_size);
  }

  void adjust(int64_t& n, int64_t to, uint32_t size) {
    if (chatty)
      out_message("Ajusting clen from %d (%#X), to %d (%#X) - (%d)\n", static_cast<int>(n), static_cast<unsigned>(n),
                  static_cast<int>(to), static_cast<unsigned>(to), static_cast<int>(size));
    n = to;
    repaired = true;
  }

  // A header list whose size covers the whole header: the walk goes on at
  // its first stream list instead, right after the main header.
  void header_list(uint64_t pos, int64_t& n) {
    if (fits_header(pos, 84) && rb.id_is(pos + 76, "LIST") && n > kHeaderListLength) {
      last_size = rb.size_at(pos + 76);
      adjust(n, kHeaderListLength, last_size);
    }
  }

  // A stream list: the list goes on after its format chunk when a LIST or a
  // JUNK chunk follows the format.
  void stream_list(uint64_t pos, int64_t& n) {
    if (!fits_header(pos, 20)) return;
    inner_line(pos + 12);
    if (!rb.id_is(pos + 12, "strh")) return;
    const uint64_t format = pos + 76;  // the stream header's fixed 64 bytes on
    inner_line(format);
    if (!rb.id_is(format, "strf")) return;
    const uint64_t g = format + rb.size_at(format);
    const uint64_t after = rb.next_chunk(format);
    const uint64_t candidate = is_plausible_chunk(rb, after) ? after : is_plausible_chunk(rb, g) ? g : g + 2;
    inner_line(candidate);
    const int64_t to = static_cast<int64_t>(candidate - (pos + 8));
    if ((rb.id_is(candidate, "LIST") || rb.id_is(candidate, "JUNK")) && to != n) adjust(n, to, last_size);
  }

  // A list size that overshoots its successor by four bytes.
  void four_short(uint64_t pos, int64_t& n) {
    const uint64_t u = pos + static_cast<uint64_t>(n);
    if (!is_plausible_chunk(rb, u + 8) && !is_plausible_chunk(rb, pos + 12) && !is_plausible_chunk(rb, u) &&
        is_plausible_chunk(rb, u + 4))
      adjust(n, n - 4, last_size);
  }

  // One chunk at pos; its length to step over in n. False: not an AVI file
  // (the message is out).
  bool chunk(uint64_t pos, int64_t& n) {
    last_size = rb.size_at(pos);
    n = last_size;
    repaired = false;
    if (!rb.id_is(pos, "LIST")) {
      if (chatty)
        out_message("%s: Chunk [%s], size %u bytes\n", riff_offset_text(pos), fourcc_text(rb, pos), last_size);
      return true;
    }
    if (chatty)
      out_message("%s: Chunk [%s], size %u bytes, type %s (%d)\n", riff_offset_text(pos), "LIST", last_size,
                  fourcc_text(rb, pos + 8), static_cast<int>(last_size));
    if (rb.id_is(pos + 8, "hdrl")) {
      if (have_hdrl) {
        out_text("BAD AVI RIFF! Already had 'hdrl'\n");
        return false;
      }
      have_hdrl = true;
      header_list(pos, n);
    } else if (rb.id_is(pos + 8, "movi")) {
      have_movi = true;
    } else if (rb.id_is(pos + 8, "strl")) {
      stream_list(pos, n);
    }
    four_short(pos, n);
    return true;
  }

  int verdict() const {
    out_message("NOT AVI: %s%s%s\n", have_riff ? "got RIFF " : "NO RIFF chunk! ",
                have_hdrl ? "got hdr1 (AVIMAINHEADER) " : "NO hdr1 (AVIMAINHEADER) chunk! ",
                have_movi ? "got movi" : "NO 'movi' chunk! ");
    return 0;
  }

  int run() {
    if (!rb.id_is(0, "RIFF")) return verdict();
    have_riff = true;
    const uint32_t size = decode_list(rb.file, 0).cb;
    if (chatty)
      out_message("%s: %s Size = %u, Type = %s (%s)\n", riff_offset_text(0), "RIFF", size, fourcc_text(rb, 8),
                  size + uint64_t{8} <= rb.end() ? "ok" : "Size error");
    if (size < 8) return verdict();
    uint64_t pos = 12;
    uint32_t remaining = size;
    while (pos + 8 < rb.end()) {
      int64_t n = 0;
      if (!chunk(pos, n)) return 0;
      // Every step moves on by at least four bytes, so the walk ends at the
      // end of the file whatever the sizes say. A chunk of odd size is
      // followed by a pad byte; a repaired step lands where the repair says.
      const uint64_t step = static_cast<uint64_t>(8 + n) + (!repaired && (n & 1) != 0 ? 1 : 0);
      remaining -= static_cast<uint32_t>(step);
      pos += step;
      if (remaining < 8) break;
    }
    if (have_hdrl && have_movi) return 1;
    return verdict();
  }
};

}  // namespace

int riff_prescan(const RiffBytes& rb) {
  Prescan scan{rb};
  return scan.run();
}
