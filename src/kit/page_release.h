// Long scans over the mapped file give back the pages behind them as they go,
// as the hex dump does, so that memory stays flat however large the file:
// a scan walks the view in pieces, and every piece it has passed over whole
// goes back to the system (it is read again from the file if touched).
#pragma once

#include <cstdint>

#include "kit/byteview.h"

// The pieces are aligned to multiples of their size from the view's start.
constexpr uint64_t kReleasePiece = uint64_t{32} << 20;

// Gives back the pages wholly inside [from, to) of the view (cut to its end)
// when the view is the mapped file; any other memory is left alone.
void release_pages(ByteView view, uint64_t from, uint64_t to);

// Walks [at, end of the view) piece by piece: scan(from, to) looks at the
// bytes [from, to) and returns where it stopped, or `to` to go on into the
// next piece. The pages left behind go back, those of the piece where the
// scan stopped too, up to the stop. Returns where the scan stopped: the view's
// size when it ran to the end, `at` itself when that lies past the end.
template <class Scan>
uint64_t scan_releasing(ByteView view, uint64_t at, Scan scan) {
  while (at < view.size) {
    const uint64_t piece_end = (at / kReleasePiece + 1) * kReleasePiece;
    const uint64_t to = piece_end < view.size ? piece_end : view.size;
    const uint64_t stop = scan(at, to);
    release_pages(view, at, stop < to ? stop : to);
    if (stop < to) return stop;
    at = to;
  }
  return at;
}

// For walks that move forward by steps of their own (blocks, items): each
// call tells how far the walk has got, and the whole pieces behind that point
// go back; when the walk ends, the pages up to where it got go back too.
class ReleaseBehind {
 public:
  explicit ReleaseBehind(ByteView view, uint64_t from = 0)
      : view_(view), done_(from), last_(from), next_((from / kReleasePiece + 1) * kReleasePiece) {}
  // A short walk leaves little behind: only a long one gives its tail back.
  ~ReleaseBehind() {
    if (last_ > done_ && last_ - done_ >= kReleasePiece / 8) release_pages(view_, done_, last_);
  }
  ReleaseBehind(const ReleaseBehind&) = delete;
  ReleaseBehind& operator=(const ReleaseBehind&) = delete;
  void passed(uint64_t pos) {
    last_ = pos;
    if (pos >= next_) give_back(pos);
  }

 private:
  void give_back(uint64_t pos);
  ByteView view_;
  uint64_t done_;
  uint64_t last_;
  uint64_t next_;
};

// The first offset from `at` on whose byte is above 0x20 (or the view's size).
uint64_t skip_blank_bytes(ByteView view, uint64_t at);
// The first offset at, at + 2, at + 4, ... whose 16-bit word is not zero, or
// the first from which no whole word is left.
uint64_t skip_zero_words(ByteView view, uint64_t at);
