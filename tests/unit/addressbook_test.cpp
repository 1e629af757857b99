// The CompuServe address book: the mail addresses, the columns of a line and
// the walk with its results (0 all printed, 1 not an address book, else the
// entries left undone), also on books that end too early.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_run.h"
#include "harness.h"
#include "viewers/other/addressbook/address_book.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testing_support::printed;

// The spelling of the added domain tells the two branches apart. A numeric ID turns its comma into
// a dot and gets "@Compuserve.com", while other text gets "@compuserve.com" with a small c. A
// prefix ends at the first colon, so "a:b:c" keeps "b:c". A field that already holds an @ gets no
// domain, and neither does the three-letter "abc". "[1,23]", six characters long, is the shortest
// bracketed ID accepted here.
TEST(AddressBook, FieldsBecomeMailAddresses) {
  struct {
    const char* field;
    const char* address;
  } cases[] = {
      {"71234,567", "71234.567@Compuserve.com"},
      {"[71234,567]", "71234.567@Compuserve.com"},
      {"[12,3]", "12.3@Compuserve.com"},
      {"1234", "1234@Compuserve.com"},
      {"INTERNET:joe@example.com", "joe@example.com"},
      {"MCIMAIL:555-1234", "555-1234@compuserve.com"},
      {"abcd", "abcd@compuserve.com"},
      {"someone@", "someone@"},
      {"abc", "abc"},
      {"[1,2]", "[1,2]@compuserve.com"},  // too short for a bracketed ID
      {"[a1,234]", "[a1,234]@compuserve.com"},
      {"[71234,567", "[71234,567@compuserve.com"},  // no closing bracket
      {"[1,23]", "1.23@Compuserve.com"},
      {"[12345]", "[12345]@compuserve.com"},  // a bracketed ID holds a comma
      {"[12,34]x", "[12,34]x@compuserve.com"},
      {",123", ",123@compuserve.com"},
      {"a:b:c", "b:c@compuserve.com"},
  };
  for (const auto& c : cases) {
    FixedText<300> t;
    // cis_mail_address rewrites its argument in place, so the field goes into the buffer first and
    // the answer is read back from it.
    t.assign(c.field);
    cis_mail_address(t);
    EXPECT_EQ(t.view(), c.address) << c.field;
  }
}

// cis_append adds to the shared gcCisLine and converts the field to a mail address on the way. The
// second column starts at offset 24 and the third at 48: "Jonathan," takes 9 characters, so 15
// blanks follow.
TEST(AddressBook, FieldsStandInTheirColumns) {
  const std::string line = printed([] {
    CisRun& t = cis_run();
    t.gcCisLine.assign("Jonathan");
    FixedText<300> id, third, note;
    id.assign("71234,567");
    third.assign("abcd");
    note.assign("  {group:3}");
    cis_append(id, CisKind::Second);
    EXPECT_EQ(t.gcCisLine.view(), "Jonathan,               71234.567@Compuserve.com");
    t.gcCisLine.assign("A");
    id.assign("x@y.z");
    cis_append(id, CisKind::Second);
    cis_append(third, CisKind::Third);
    cis_append(note, CisKind::Annotation);
    EXPECT_EQ(t.gcCisLine.view(), "A,                      x@y.z,                  abcd@compuserve.com,   {group:3}");
  });
  // Appending builds the line in memory; nothing may reach the output yet.
  EXPECT_EQ(line, "");
}

// A fixture that cannot be opened gives an empty vector without a message here.
Bytes fixture(const std::string& name) {
  std::ifstream f(std::string(ZINTH_FIXTURES) + "/addressbook/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct Walk {
  // Stays -1 when the input file gives no view, a value no test here accepts.
  int result = -1;
  std::string out;
};

Walk walk(const Bytes& b, int verbosity = 1) {
  Walk w;
  w.out = printed([&] {
    // Set inside the captured call, before the walk that runs at this verbosity.
    gpWork->verbosity = verbosity;
    fuzz::InputFile file(b.data(), b.size());
    if (FileView* fv = file.view()) w.result = cis_view(fv);
  });
  return w;
}

TEST(AddressBook, TheResultTellsHowFarTheWalkCame) {
  struct {
    const char* file;
    int result;
    const char* last_line;
  } cases[] = {
      {"book.dat", 0, "Successfully process 15 entries in a CIS ADDRBOOK.DAT file ..."},
      {"small.dat", 0, "Successfully process 2 entries in a CIS ADDRBOOK.DAT file ..."},
      {"not_book.dat", 1, ""},
      {"zero_count.dat", 1, ""},
      {"first_not_one.dat", 1, ""},
      {"out_of_sequence.dat", 1, "File failed to do as expected ... Cnt=3 04 00 05"},
      {"field_past_end.dat", 1, "File failed to do as expected ... Cnt=2 runs past the end of the file"},
      {"count_past_end.dat", 3, "File failed to do as expected ... Cnt=3 runs past the end of the file"},
      {"group_past_end.dat", 1, "File failed to do as expected ... Cnt=2 runs past the end of the file"},
      {"no_terminator.dat", 1, "File failed to do as expected ... Cnt=2 runs past the end of the file"},
  };
  for (const auto& c : cases) {
    const Walk w = walk(fixture(c.file));
    EXPECT_EQ(w.result, c.result) << c.file;
    // An empty last_line makes an empty want, which matches the end of whatever was printed, so
    // for those books the result alone is checked.
    const std::string want = *c.last_line ? std::string(c.last_line) + "\r\n" : "";
    // Must stop the test here: with a shorter output the subtraction below would wrap and substr
    // would throw.
    ASSERT_GE(w.out.size(), want.size()) << c.file;
    EXPECT_EQ(w.out.substr(w.out.size() - want.size()), want) << c.file;
  }
  // The entry that runs past the end is not printed.
  EXPECT_EQ(walk(fixture("field_past_end.dat")).out.find("Bob"), std::string::npos);
}

TEST(AddressBook, EveryCutOfABookEndsWithItsMessage) {
  const Bytes book = fixture("book.dat");
  for (size_t len = 1; len < book.size(); ++len) {
    const Walk w = walk(Bytes(book.begin(), book.begin() + static_cast<long>(len)), 9);
    // A cut below six bytes is refused as no address book, with result 1; the message is required
    // from six bytes on.
    if (len < 6) {
      EXPECT_EQ(w.result, 1) << len;
      continue;
    }
    EXPECT_GT(w.result, 0) << len;
    EXPECT_NE(w.out.find("runs past the end of the file\r\n"), std::string::npos) << len;
    EXPECT_EQ(w.out.find("Successfully"), std::string::npos) << len;
  }
  // At verbosity 0 a complete book still returns 0 but leaves out the success line.
  EXPECT_EQ(walk(book, 0).out.find("Successfully"), std::string::npos);
  EXPECT_EQ(walk(book, 0).result, 0);
}

}  // namespace
