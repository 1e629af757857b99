// Runs the tar viewer in-process over bytes built by a test: a fresh work
// record, the output collected into a string, the exit paths caught.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame_run.h"
#include "kit/output.h"
#include "kit/work.h"
#include "viewers/tar/tar.h"
#include "viewers/tar/tar_state.h"

namespace tartest {

using Bytes = std::vector<uint8_t>;

struct Result {
  std::string out;  // line ends as written (CR LF)
  int code;         // exit code, or -1000 when the viewer returned
  int taken;        // what tar_view returned
};

// Lists each archive in turn within one run of the fuzz frame, which starts
// from a fresh work record and a fresh tar state; the state the viewer keeps
// from file to file carries over between the archives of one call.
// With `walk_only` the probe is passed over and the walk runs at once.
inline Result run_files(const std::vector<Bytes>& files, int verbosity = 1, bool walk_only = false) {
  Result r{"", -1000, 0};
  const testing_support::Printed p = testing_support::in_frame([&] {
    gpWork->verbosity = verbosity;
    for (const Bytes& b : files) {
      FileView& fv = gpWork->fv;
      fv.pszName = "test.tar";
      fv.dwSize = fv.dwLength = fv.dwSizeLow = static_cast<uint32_t>(b.size());
      fv.qwSize = b.size();
      fv.pData = fv.pView = b.empty() ? nullptr : b.data();
      r.taken = walk_only ? tar_list(&fv) : tar_view(&fv);
    }
  });
  r.code = p.code;
  r.out = p.out;
  return r;
}

inline Result run(const Bytes& b, int verbosity = 1) { return run_files({b}, verbosity); }
inline Result walk(const Bytes& b) { return run_files({b}, 1, true); }

// ---- archive builders ----

inline void put(Bytes& b, size_t off, const std::string& s) { std::memcpy(b.data() + off, s.data(), s.size()); }

inline std::string octal(uint64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llo", width - 1, static_cast<unsigned long long>(v));
  return std::string(buf) + '\0';
}

inline void set_checksum(Bytes& b, size_t at = 0) {
  std::memset(b.data() + at + 148, ' ', 8);
  unsigned sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += b[at + i];
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06o", sum);
  std::memcpy(b.data() + at + 148, buf, 7);  // six digits and a NUL, the blank stays
}

struct Header {
  std::string name;
  char type = '0';
  uint64_t size = 0;
  std::string magic = std::string(
      "ustar\0"
      "00",
      8);
  std::string uname = "root", gname = "staff", link;
  uint64_t mode = 0644, mtime = 1614834367;
};

inline Header H(const std::string& name, char type = '0', uint64_t size = 0) {
  Header h;
  h.name = name;
  h.type = type;
  h.size = size;
  return h;
}

// One header block; `patch` changes raw bytes before the checksum is set.
template <typename Patch>
Bytes header(const Header& h, Patch patch) {
  Bytes b(512, 0);
  put(b, 0, h.name.substr(0, 100));
  put(b, 100, octal(h.mode, 8));
  put(b, 108, octal(0, 8));
  put(b, 116, octal(50, 8));
  put(b, 124, octal(h.size, 12));
  put(b, 136, octal(h.mtime, 12));
  b[156] = static_cast<uint8_t>(h.type);
  put(b, 157, h.link.substr(0, 100));
  put(b, 257, h.magic);
  put(b, 265, h.uname);
  put(b, 297, h.gname);
  patch(b);
  set_checksum(b);
  return b;
}
inline Bytes header(const Header& h) {
  return header(h, [](Bytes&) {});
}

inline Bytes data(const std::string& s) {
  Bytes b((s.size() + 511) / 512 * 512, 0);
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());
  return b;
}

inline Bytes zeros(size_t blocks) { return Bytes(blocks * 512, 0); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// pax records with their lengths counted.
inline std::string pax(std::initializer_list<std::pair<std::string, std::string>> records) {
  std::string text;
  for (const auto& [k, v] : records) {
    std::string body = " " + k + "=" + v + "\n";
    size_t n = body.size() + 1;
    while (std::to_string(n).size() + body.size() != n) ++n;
    text += std::to_string(n) + body;
  }
  return text;
}

inline Bytes pax_member(const std::string& records, char type = 'x') {
  Header h;
  h.name = "PaxHeaders/x";
  h.type = type;
  h.size = records.size();
  return cat({header(h), data(records)});
}

// The output without the "Done block" lines, LF line ends.
inline std::string lines(const std::string& out) {
  std::string r, line;
  for (char c : out) {
    if (c == '\r') continue;
    line += c;
    if (c == '\n') {
      if (line.rfind("Done block", 0) != 0) r += line;
      line.clear();
    }
  }
  return r + line;
}

inline std::string unix_lines(const std::string& out) {
  std::string r;
  for (char c : out)
    if (c != '\r') r += c;
  return r;
}

}  // namespace tartest
