// The symbol table object and its cursor, the long names of archives and the
// member walk, on bytes built in the test: the walk over auxiliary records,
// the lookup by value (first in table order, and no quadratic cost), names at
// the edges of the string table, and the stops of the archive walk.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "frame_run.h"
#include "viewers/executable/archive.h"
#include "viewers/executable/coff_symbols.h"
#include "viewers/executable/image_dump.h"
#include "viewers/executable/image_options.h"

namespace {

using testing_support::printed;

// IMAGE_SYMBOL records and the string table after them.
struct SymbolBytes {
  std::vector<uint8_t> bytes;
  std::string strings;
  uint32_t count = 0;

  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // A symbol and `aux` auxiliary records filled with `aux_fill`.
  uint32_t add(const std::string& name, uint32_t value, int16_t section, uint16_t type, uint8_t cls, uint8_t aux = 0,
               uint8_t aux_fill = 0) {
    size_t at = bytes.size();
    bytes.resize(at + 18 * (1 + aux), aux_fill);
    std::memset(&bytes[at], 0, 18);
    if (name.size() <= 8) {
      std::memcpy(&bytes[at], name.data(), name.size());
    } else {
      put32(at + 4, static_cast<uint32_t>(4 + strings.size()));
      strings += name;
      strings += '\0';
    }
    put32(at + 8, value);
    bytes[at + 12] = static_cast<uint8_t>(section);
    bytes[at + 13] = static_cast<uint8_t>(static_cast<uint16_t>(section) >> 8);
    bytes[at + 14] = static_cast<uint8_t>(type);
    bytes[at + 15] = static_cast<uint8_t>(type >> 8);
    bytes[at + 16] = cls;
    bytes[at + 17] = aux;
    uint32_t index = count;
    count += 1 + aux;
    return index;
  }
  // The records, then the string table with its size.
  std::vector<uint8_t> file() const {
    std::vector<uint8_t> out = bytes;
    uint32_t size = static_cast<uint32_t>(4 + strings.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
  }
};

std::string name_of(std::optional<CoffSymbol> s) {
  if (!s) return "<none>";
  FileText n = s->name();
  return std::string(n.ptr, static_cast<size_t>(n.len));
}

TEST(CoffSymbolTable, CursorStepsOverAuxiliaryRecords) {
  SymbolBytes b;
  b.add(".file", 0, -2, 0, 103, 2, 'x');
  b.add("_eight_8", 1, 1, 0, 2);
  b.add("a_name_of_nine", 2, 1, 0, 2, 1);
  std::vector<uint8_t> f = b.file();
  CoffSymbolTable t(ByteView(f.data(), f.size()), 0, b.count);
  std::vector<std::string> seen;
  for (std::optional<CoffSymbol> s = t.next_symbol(std::nullopt); s; s = t.next_symbol(s))
    seen.push_back(std::to_string(s->index()) + " " + name_of(s));
  EXPECT_EQ(seen, (std::vector<std::string>{"0 .file", "3 _eight_8", "4 a_name_of_nine"}));
  EXPECT_EQ(name_of(t.symbol_at(3)), "_eight_8");
  EXPECT_EQ(name_of(t.symbol_at(6)), "<none>");
  EXPECT_FALSE(t.cut());
}

TEST(CoffSymbolTable, LookupByValueTakesTheFirstQualifyingSymbol) {
  SymbolBytes b;
  b.add("static0", 0x10, 1, 0, 3);          // STATIC without a Type: not a candidate
  b.add("filler", 0x99, 1, 0, 2, 1, 0x10);  // its auxiliary record holds the bytes 0x10 ...
  b.add("first", 0x10, 1, 0x20, 3);         // STATIC with a Type
  b.add("second", 0x10, 1, 0, 2);           // EXTERNAL, later in the table
  b.add("label", 0x20, 1, 0, 6);            // LABEL: never a candidate
  std::vector<uint8_t> f = b.file();
  CoffSymbolTable t(ByteView(f.data(), f.size()), 0, b.count);
  EXPECT_EQ(name_of(t.find_by_value(0x10, true)), "first");
  EXPECT_EQ(name_of(t.find_by_value(0x99, true)), "filler");
  EXPECT_EQ(name_of(t.find_by_value(0x10, false)), "<none>");
  EXPECT_EQ(name_of(t.find_by_value(0x20, true)), "<none>");
  EXPECT_EQ(name_of(t.find_by_value(0x11, true)), "<none>");
}

TEST(CoffSymbolTable, NamesEndAtTheEndOfTheStringTableAndTheFile) {
  SymbolBytes b;
  b.add("a_long_name_that_is_cut", 0, 1, 0, 2);
  b.add("beyond", 0, 1, 0, 2);
  b.put32(18 + 4 - 4, 0);   // the second symbol: a long name ...
  b.put32(18 + 4, 0x1000);  // ... at an offset past the string table
  std::vector<uint8_t> f = b.file();
  f.resize(f.size() - 6);  // the file ends inside the first name, before its NUL
  CoffSymbolTable t(ByteView(f.data(), f.size()), 0, b.count);
  EXPECT_EQ(name_of(t.symbol_at(0)), "a_long_name_that_i");
  EXPECT_EQ(name_of(t.symbol_at(1)), "");
}

TEST(CoffSymbolTable, CountsBeyondTheFileAreCut) {
  SymbolBytes b;
  b.add("one", 0, 1, 0, 2);
  b.add("two", 0, 1, 0, 2, 3);  // its auxiliary records run past the end
  std::vector<uint8_t> f = b.bytes;
  f.resize(18 * 2 + 5);
  CoffSymbolTable t(ByteView(f.data(), f.size()), 0, 0xFFFFFFFFu);
  EXPECT_TRUE(t.cut());
  EXPECT_EQ(t.records(), 2u);
  char aux[64];
  EXPECT_FALSE(t.symbol_at(1)->aux_text(aux, sizeof aux));
  std::string out = printed([&] { print_symbol_table(t, "member"); });
  EXPECT_NE(out.find("0001     1 00000000  0000 EXTERNAL two\r\n"), std::string::npos);
  EXPECT_NE(out.find("WARNING: Symbol table cut at the end of the member: 2 of 4294967295 fit\r\n"), std::string::npos);
}

// A lookup per runtime function over a table of tens of thousands of symbols
// costs a binary search, not a walk of the table.
TEST(CoffSymbolTable, LookupsStayCheapOnLargeTables) {
  SymbolBytes b;
  constexpr uint32_t kSymbols = 200000;
  for (uint32_t i = 0; i < kSymbols; ++i) b.add("f", 0x1000 + 16 * i, 1, 0x20, 2);
  std::vector<uint8_t> f = b.file();
  CoffSymbolTable t(ByteView(f.data(), f.size()), 0, b.count);
  auto start = std::chrono::steady_clock::now();
  uint32_t found = 0;
  for (uint32_t i = 0; i < kSymbols; ++i) found += t.find_by_value(0x1000 + 16 * i, true).has_value();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(found, kSymbols);
  EXPECT_LT(seconds, 2.0);
}

// A dump inside another (an archive member, a DLL of the trail) holds its
// own table; the outer dump's names stay its own, and a released table names
// nothing.
TEST(SymbolTableScope, EachDumpNamesFromItsOwnTable) {
  SymbolBytes b;
  b.add("outer", 0, 1, 0, 2);
  std::vector<uint8_t> f = b.file();
  ByteView v(f.data(), f.size());
  char name[16];
  SymbolTableScope outer;
  EXPECT_EQ(outer.table(), nullptr);
  outer.build(v, 0, 1);
  {
    SymbolTableScope inner;
    inner.build(v, 18, 0);  // an empty table
    EXPECT_EQ(symbol_name_at(inner.table(), 0, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(symbol_name_at(outer.table(), 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "outer");
  }
  EXPECT_EQ(symbol_name_at(outer.table(), 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "outer");
  outer.release();
  EXPECT_EQ(outer.table(), nullptr);
  EXPECT_EQ(symbol_name_at(outer.table(), 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
}

// ---------------------------------------------------------------------------
struct LongNameCase {
  const char* bytes;
  size_t size;
  uint64_t off;
  const char* name;
  uint64_t end;
};

TEST(LongNames, EndAtNulSlashLineFeedOrTheMember) {
  const LongNameCase cases[] = {
      {"alpha\0beta", 10, 0, "alpha", 6},          // Microsoft: NUL
      {"alpha/\nbeta/\n", 13, 7, "beta", 13},      // GNU: "/\n"
      {"dir/name.o/\n", 12, 0, "dir/name.o", 12},  // a slash inside a name
      {"last/\n\n", 7, 6, "", 7},                  // GNU's padding line feed
      {"no_end_at_all", 13, 3, "end_at_all", 13},  // the member ends the name
      {"ends_in_slash/", 14, 0, "ends_in_slash/", 14},
  };
  for (const LongNameCase& c : cases) {
    LongName n = long_name_at(ByteView(reinterpret_cast<const uint8_t*>(c.bytes), c.size), c.off);
    EXPECT_EQ(std::string(n.ptr, n.len), c.name) << c.bytes;
    EXPECT_EQ(n.end, c.end) << c.bytes;
  }
  EXPECT_EQ(long_name_at(ByteView(reinterpret_cast<const uint8_t*>("ab"), 2), 2).ptr, nullptr);
}

// ---------------------------------------------------------------------------
// One archive: the signature, then a member of 2 bytes whose Size field is
// `size`, then a second member that a good size reaches.
std::string archive_with_size(const char* size) {
  auto header = [](const char* name, const char* sz) {
    char h[61];
    std::snprintf(h, sizeof h, "%-16s%-12s%-6s%-6s%-8s%-10s`\n", name, "0", "0", "0", "644", sz);
    return std::string(h, 60);
  };
  return "!<arch>\n" + header("a.o/", size) + "xy" + header("b.o/", "0");
}

std::string walk(const std::string& archive) {
  return printed([&] {
    fuzz::InputFile in(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    image_dump(in.view());
  });
}

TEST(ArchiveWalk, MemberSizesThatAreNotDecimalEndTheWalk) {
  struct Case {
    const char* size;
    const char* warning;  // null: the walk reaches the second member
  };
  const Case cases[] = {
      {"2", nullptr},
      {"12ab", "WARNING: Member size [12ab      ] is not a decimal number; walk ended!\r\n"},
      {"-60", "WARNING: Member size [-60       ] is not a decimal number; walk ended!\r\n"},
      {"", "WARNING: Member size [          ] is not a decimal number; walk ended!\r\n"},
      {" 2", "WARNING: Member size [ 2        ] is not a decimal number; walk ended!\r\n"},
      {"9999999999", "WARNING: Member data cut at the end of the file: 62 of 9999999999 fit\r\n"},
  };
  for (const Case& c : cases) {
    std::string out = walk(archive_with_size(c.size));
    bool second = out.find("Archive Member Header (00000046):") != std::string::npos;
    if (c.warning) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.size << "\n" << out;
      EXPECT_FALSE(second) << c.size;
    } else {
      EXPECT_TRUE(second) << out;
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }
  }
}

// Members that all name one long name without an end: each reference reads
// as far as the name it prints, not to the end of the long names.
TEST(ArchiveWalk, ManyReferencesToOneLongNameStayLinear) {
  auto header = [](const char* name, size_t size) {
    char h[61];
    std::snprintf(h, sizeof h, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name, "0", "0", "0", "644", size);
    return std::string(h, 60);
  };
  const size_t names = 8u << 20;
  std::string a = "!<arch>\n" + header("//", names) + std::string(names, 'n');
  for (int i = 0; i < 2000; ++i) a += header("/0", 0);
  auto start = std::chrono::steady_clock::now();
  std::string out = walk(a);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(out.find("  Name:     /0                (nnnn"), std::string::npos);
  EXPECT_LT(seconds, 5.0);
}

TEST(ArchiveWalk, StopsAtAHeaderWithoutItsEndMarker) {
  std::string a = archive_with_size("2");
  a[a.size() - 1] = 'x';  // the second header's "`\n"
  std::string out = walk(a);
  EXPECT_NE(out.find("Archive Member Header (00000008):"), std::string::npos);
  EXPECT_EQ(out.find("Archive Member Header (00000046):"), std::string::npos);
  EXPECT_EQ(walk("!<arch>\n").find("Archive Member Header"), std::string::npos);
}

}  // namespace
