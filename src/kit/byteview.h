// The one bounds-checked window on file bytes. Every viewer reads the mapped
// file through it: a read that does not fit gives 0 (or an empty view) and
// never touches a byte outside the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteView {
  const uint8_t* ptr = nullptr;
  uint64_t size = 0;

  constexpr ByteView() = default;
  constexpr ByteView(const uint8_t* p, uint64_t n) : ptr(p), size(p ? n : 0) {}

  // True when [off, off + len) lies inside the view; never overflows.
  constexpr bool has(uint64_t off, uint64_t len) const { return off <= size && len <= size - off; }
  // The bytes [off, off + len), or an empty view when they do not fit.
  constexpr ByteView sub(uint64_t off, uint64_t len) const {
    return has(off, len) ? ByteView(ptr + off, len) : ByteView();
  }
  // The bytes from off to the end (empty when off is past the end).
  constexpr ByteView from(uint64_t off) const { return off <= size ? ByteView(ptr + off, size - off) : ByteView(); }
  // Pointer to [off, off + len) when it fits, else null.
  constexpr const uint8_t* at(uint64_t off, uint64_t len) const { return has(off, len) ? ptr + off : nullptr; }
  constexpr bool empty() const { return size == 0; }
};

inline uint8_t u8(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 1);
  return p ? *p : 0;
}

inline uint16_t le16(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 2);
  return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}
inline uint32_t le32(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 4);
  return p ? static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                 (static_cast<uint32_t>(p[3]) << 24)
           : 0;
}
inline uint32_t le24(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 3);
  return p ? static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) : 0;
}
inline uint64_t le64(ByteView v, uint64_t off) {
  return v.has(off, 8) ? static_cast<uint64_t>(le32(v, off)) | (static_cast<uint64_t>(le32(v, off + 4)) << 32) : 0;
}
inline uint16_t be16(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 2);
  return p ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
}
inline uint32_t be32(ByteView v, uint64_t off) {
  const uint8_t* p = v.at(off, 4);
  return p ? (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                 (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3])
           : 0;
}
inline uint64_t be64(ByteView v, uint64_t off) {
  return v.has(off, 8) ? (static_cast<uint64_t>(be32(v, off)) << 32) | be32(v, off + 4) : 0;
}

// True when [off, off + len) holds exactly the bytes of `expected` (len bytes);
// false when they differ or do not fit.
inline bool bytes_equal(ByteView v, uint64_t off, const void* expected, uint64_t len) {
  const uint8_t* p = v.at(off, len);
  return p != nullptr && (len == 0 || std::memcmp(p, expected, static_cast<size_t>(len)) == 0);
}

// Copies [off, off + len) into dst when it fits; false (and nothing copied)
// otherwise.
inline bool copy_bytes(ByteView v, uint64_t off, void* dst, uint64_t len) {
  const uint8_t* p = v.at(off, len);
  if (p == nullptr) return false;
  if (len) std::memcpy(dst, p, static_cast<size_t>(len));
  return true;
}

// Length of the NUL-terminated text at off, bounded by max and by the view;
// *terminated tells whether a NUL was found inside that bound.
inline uint64_t text_length(ByteView v, uint64_t off, uint64_t max, bool* terminated = nullptr) {
  if (terminated) *terminated = false;
  if (off >= v.size) return 0;
  uint64_t room = v.size - off;
  if (max > room) max = room;
  const void* nul = std::memchr(v.ptr + off, 0, static_cast<size_t>(max));
  if (nul == nullptr) return max;
  if (terminated) *terminated = true;
  return static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - (v.ptr + off));
}

// A cursor over a view with a sticky error: a read that does not fit sets
// failed(), returns 0 and moves nothing; later reads fail too.
class ByteReader {
 public:
  explicit ByteReader(ByteView v, uint64_t off = 0) : v_(v), off_(off), bad_(off > v.size) {}
  uint8_t u8() { return take(1) ? ::u8(v_, off_ - 1) : 0; }
  uint16_t le16() { return take(2) ? ::le16(v_, off_ - 2) : 0; }
  uint32_t le32() { return take(4) ? ::le32(v_, off_ - 4) : 0; }
  uint64_t le64() { return take(8) ? ::le64(v_, off_ - 8) : 0; }
  uint16_t be16() { return take(2) ? ::be16(v_, off_ - 2) : 0; }
  uint32_t be32() { return take(4) ? ::be32(v_, off_ - 4) : 0; }
  ByteView bytes(uint64_t len) { return take(len) ? v_.sub(off_ - len, len) : ByteView(); }
  bool skip(uint64_t len) { return take(len); }
  uint64_t offset() const { return off_; }
  bool failed() const { return bad_; }
  uint64_t remaining() const { return bad_ ? 0 : v_.size - off_; }

 private:
  bool take(uint64_t len) {
    if (bad_ || !v_.has(off_, len)) {
      bad_ = true;
      return false;
    }
    off_ += len;
    return true;
  }
  ByteView v_;
  uint64_t off_;
  bool bad_;
};
