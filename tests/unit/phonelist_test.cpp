// The telephone list: the text search it shares, its small text operations,
// the folding, tidying and filing of records (with their flags), the end step
// and its sort, and the -go file, which is never written over an input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/input.h"
#include "frame_run.h"
#include "harness.h"
#include "run_zinth.h"
#include "viewers/records/phonelist/phone_flags.h"
#include "viewers/records/phonelist/phone_list.h"
#include "viewers/records/phonelist/phone_state.h"
#include "viewers/records/text_search.h"

namespace {

using testing_support::read_file;
using testing_support::run_zinth;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kSep = ";" + std::string(20, '-') + "\r\n";

// A record as the list holds it: its text, then ';' and a line of dashes.
std::string rec(const std::string& text) { return text + "\r\n" + kSep; }

using testing_support::printed;

struct Options {
  int verbosity = 6;
  int extra = 1, pwd = 1, mnu = 1, see = 0;
};

void apply(const Options& o) {
  setenv("LC_ALL", "C", 1);  // the order of the fallback, whatever the machine's locale
  gpWork->verbosity = o.verbosity;
  gpWork->gbPhoneList = 1;
  gpWork->gbDoExtra = o.extra;
  gpWork->gbChkPWD = o.pwd;
  gpWork->gbIgnoreMNU = o.mnu;
  gpWork->gbUseSee = o.see;
}

void view(const std::string& text) {
  fuzz::InputFile file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (FileView* fv = file.view()) {
    EXPECT_EQ(phone_list_view(fv), 0);
  }
}

// Everything printed for the files (each a -g input of one run) and the end step.
std::string run_list(const std::vector<std::string>& files, const Options& o = {},
                     const std::function<void()>& before_end = {}) {
  return printed([&] {
    apply(o);
    for (const std::string& f : files) view(f);
    if (before_end) before_end();
    phone_list_end();
  });
}

using testing_support::lines_of;

// The entries as the end step prints them at verbosity 6.
std::vector<std::string> sorted_entries(const std::string& out) {
  std::vector<std::string> all = lines_of(out), entries;
  auto from = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("Sorted list", 0) == 0; });
  for (auto it = from == all.end() ? all.end() : from + 1; it != all.end() && it->rfind("End List", 0) != 0; ++it)
    entries.push_back(*it);
  return entries;
}

std::vector<std::string> entries_of(const std::string& list, const Options& o = {}) {
  return sorted_entries(run_list({list}, o));
}

// ---------------------------------------------------------------------------
// Text search

TEST(TextSearch, PositionsCountFromOneAndEveryStartIsTried) {
  struct {
    const char* text;
    const char* needle;
    size_t at;
  } cases[] = {
      {"abc", "abc", 1}, {"xabc", "abc", 2}, {"abab", "ab", 1}, {"aab", "b", 3},   {"ab", "abc", 0},
      {"", "a", 0},      {"a", "", 0},       {"abc", "C", 0},   {"a,b,c", ",", 2}, {"zzzzy", "zy", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(find_text(c.text, c.needle), c.at) << c.text << " / " << c.needle;
  EXPECT_EQ(find_text_nocase("Smith AND Jones", "and"), 7u);
  EXPECT_EQ(find_text_nocase("xyZ", "z"), 3u);
  EXPECT_EQ(find_text_nocase("\xC9T\xC9", "\xe9t"), 0u);  // only ASCII letters fold
  EXPECT_EQ(find_text_nocase("ab", "abc"), 0u);
}

TEST(TextSearch, AWordMustStandAloneAtItsFirstOccurrence) {
  struct {
    const char* text;
    size_t at;
  } cases[] = {
      {"Peter AND Mary", 7},
      {"Peter and Mary", 7},
      {"AND Mary", 1},
      {"Mary AND", 6},
      {"(AND)", 2},
      {"BRANDON AND X", 0},
      {"ANDY", 0},
      {"X AND1", 0},
      {"X \xE9"
       "AND",
       0},
      {"AND", 1},
      {"and", 1},
      {"ANDAND AND", 0},
      {"Peter-AND-Mary", 7},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(find_word(c.text, "AND"), c.at) << c.text;
  // A text as long as the word gives the search result as it is.
  EXPECT_EQ(find_word("Et", "ET"), 1u);
}

// ---------------------------------------------------------------------------
// Small text operations

std::string apply_op(const std::string& s, void (*op)(TextBuf&)) {
  FixedText<64> t;
  t.assign(s);
  op(t);
  return std::string(t.view());
}

TEST(PhoneText, TrimsBlanksAndLineEnds) {
  EXPECT_EQ(apply_op("ab \r\n", [](TextBuf& t) { EXPECT_EQ(trim_right(t), 3u); }), "ab");
  EXPECT_EQ(apply_op("Jos\xC3\xA9 ", [](TextBuf& t) { trim_right(t); }), "Jos");  // bytes from 0x80 up go too
  EXPECT_EQ(apply_op("ab", add_blank), "ab ");
  EXPECT_EQ(apply_op("ab ", add_blank), "ab ");
  EXPECT_EQ(apply_op("", add_blank), "");
  EXPECT_EQ(apply_op("ab\xE9", add_blank), "ab\xE9");
  EXPECT_EQ(apply_op("J. R. ", trim_tail), "J. R");
  EXPECT_EQ(apply_op("...", trim_tail), "");
  EXPECT_EQ(apply_op("ab", ensure_line_end), "ab\r\n");
  EXPECT_EQ(apply_op("ab\r\n", ensure_line_end), "ab\r\n");
  EXPECT_EQ(apply_op("", ensure_line_end), "");
  // An entry always ends in its line end, whatever its last character.
  EXPECT_EQ(apply_op("see Jos\xC3\xA9", ensure_line_end), "see Jos\xC3\xA9\r\n");
  EXPECT_EQ(apply_op("see Smith ", ensure_line_end), "see Smith \r\n");
}

TEST(PhoneText, ABufferCutsInsteadOfOverflowing) {
  FixedText<8> t;
  EXPECT_FALSE(t.append("0123456789"));
  EXPECT_EQ(t.view(), "0123456");
  ensure_line_end(t);
  EXPECT_EQ(t.view(), "01234\r\n");
  t.assign(t.view().substr(2));  // a text may be set from itself
  EXPECT_EQ(t.view(), "234\r\n");
}

TEST(PhoneText, WordsStartAtLettersAndDigits) {
  struct {
    const char* text;
    int words;
  } cases[] = {
      {"", 0},
      {"SMITH", 1},
      {"SMITH & JONES", 2},
      {"SMITH & JONES John", 3},
      {"J. R. SMITH", 3},
      {"(Home) 123", 2},
      {"a - b", 3},
      {"a -", 2},
      {"-", 0},
      {"-a", 1},
      {"(-a)", 1},
      {"x&y z", 2},
      {"\xE9t\xE9", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(count_words(c.text), c.words) << c.text;
}

TEST(PhoneText, WordClassesTellFamilyNamesFromTheRest) {
  struct {
    const char* word;
    int mnu;
    int cls;
  } cases[] = {
      {"SMITH", 1, 0},  {"Mr", 1, 1},    {"(MRS)", 1, 1}, {"Miss.", 1, 1}, {"Ltd", 1, 1},
      {"LTDA", 1, 1},   {"LTDXX", 1, 0}, {"J.", 1, -2},   {"j", 1, 0},     {"123ABC", 1, -1},
      {"123ABC", 0, 0}, {"12ab", 1, 0},  {"[X]", 1, -2},  {"M", 1, -2},    {"MISSISSIPPI", 1, 0},
  };
  fuzz::run_with([&] {
    for (const auto& c : cases) {
      gpWork->gbIgnoreMNU = c.mnu;
      EXPECT_EQ(word_class(c.word), c.cls) << c.word << " mnu " << c.mnu;
    }
  });
}

TEST(PhoneText, NamesGetTheirSalutationAndInitialsAtTheEnd) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"MR SMITH John", "SMITH John Mr"},
      {"mrs  Jane WATSON ", "Jane WATSON Mrs"},
      {"Miss Marple", "Marple Miss"},
      {"MRS", "Mrs"},
      {"MR.SMITH", "MR.SMITH"},
      {"J. R. SMITH", "SMITH J. R."},
      {"J R SMITH", "SMITH J R"},
      {"MR J. SMITH", "SMITH Mr J."},
      {"J. R. smith", "J. R. smith"},
      {"J.R. SMITH", "J.R. SMITH"},
      {"JOHN SMITH", "JOHN SMITH"},
      {"J. R.", "R. J."},  // the last initial is a word starting with a capital
      {"A. B. C. D. E. F. SMITH", "SMITH A. B. C. D. E. F."},
      {"A. B. C. D. E. F. G. SMITH", "A. B. C. D. E. F. G. SMITH"},  // 20 characters of initials stay
      {"Mr", "Mr"},
  };
  for (const auto& c : cases) {
    FixedText<60> t;
    t.assign(c.in);
    normalize_name(t);
    EXPECT_EQ(t.view(), c.out) << c.in;
  }
}

// ---------------------------------------------------------------------------
// Records

TEST(PhoneRecords, TheExamplesOfTheList) {
  EXPECT_EQ(entries_of(rec("MR john SMITH, Home: 01234 567890")),
            (std::vector<std::string>{"john SMITH Mr, Home: 01234 567890 ", "SMITH Mr * john, Home: 01234 567890 "}));
  EXPECT_EQ(entries_of(rec("Anne SMITH-JONES, 020 7946 0000")),
            (std::vector<std::string>{"Anne SMITH-JONES, 020 7946 0000 ", "JONES+ * Anne, 020 7946 0000 ",
                                      "SMITH+ * Anne, 020 7946 0000 "}));
  EXPECT_EQ(entries_of(rec("SMITH & JONES John, 0123 4567890")),
            (std::vector<std::string>{"John * SMITH, 0123 4567890 ", "JONES John, 0123 4567890 ",
                                      "SMITH John, 0123 4567890 "}));
  // Without the extra entries only the partner's entry of a split stays.
  Options no_extra;
  no_extra.extra = 0;
  EXPECT_EQ(entries_of(rec("SMITH & JONES John, 0123 4567890"), no_extra),
            (std::vector<std::string>{"JONES John, 0123 4567890 ", "SMITH John, 0123 4567890 "}));
}

TEST(PhoneRecords, TheNumberPartLosesTheJunkBeforeItsNumber) {
  struct {
    const char* part;
    const char* out;
  } cases[] = {
      {"Home: 01234 567890", "Home: 01234 567890 "},  // a label stays
      {"Home :01234 567890", "Home :01234 567890 "},
      {"Telephone: 01234 567890", "Telephone: 01234 567890 "},  // nine characters are a label
      {"Switchboard: 01234 567890", "01234 567890 "},           // eleven are not
      {"Tel. 0123 4567890", "0123 4567890 "},
      {"ext 12 then 0207 946 0555", "0207 946 0555 "},
      {"call - (0207) 946 0555", "(0207) 946 0555 "},
      {"x 496 0777 y 01234 567890", "01234 567890 "},  // 8 digits win over an earlier 7
      {"x 496 0777 y 123", "496 0777 y 123 "},
      {"ask Dad", "ask Dad "},
      {"a, b, 0123 4567890, c", "0123 4567890  c "},  // commas become blanks
  };
  for (const auto& c : cases) {
    const std::vector<std::string> e = entries_of(rec(std::string("Zed, ") + c.part));
    ASSERT_EQ(e.size(), 1u) << c.part;
    EXPECT_EQ(e[0], std::string("Zed, ") + c.out) << c.part;
  }
}

TEST(PhoneRecords, ALongNumberPartIsCutAtABlank) {
  const std::string part = std::string(70, '1') + " 22 33 44 55";
  const std::vector<std::string> e = entries_of(rec("Zed, " + part));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], "Zed, " + std::string(70, '1') + " 22 33 44");  // the first blank from index 78 on
}

TEST(PhoneRecords, FlagsOfTheRecordReachEveryEntry) {
  std::vector<uint32_t> flags;
  auto keep_flags = [&] {
    const EntryList& l = phone_run().entries;
    for (size_t i = 0; i < l.count(); ++i) flags.push_back(l[i].flags);
  };
  run_list({rec("Peter AND Mary BROWN, (0207) [946] {0555}")}, {}, keep_flags);
  const uint32_t seen = kSawComma | kSawOpenParen | kSawCloseParen | kSawOpenBracket | kSawCloseBracket |
                        kSawOpenBrace | kSawCloseBrace | kSawCR | kSawLF | kJoinedAnd | kSplitFamilies | kNumberFound |
                        kSecondFamily | kFirstFamilyForm;
  EXPECT_EQ(flags, (std::vector<uint32_t>{seen, seen, seen}));
  // CR LF counts only when the CR did not become the blank itself.
  flags.clear();
  run_list({"Zed ,  \r\n:x\r\n" + kSep, "Zed\r\n" + kSep}, {}, keep_flags);
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0], kSawComma | kSawColon | kSawCR | kSawLF | kSawCRLF);
  EXPECT_EQ(flags[1], kSawCR | kSawLF);
}

TEST(PhoneRecords, PasswordsAreMaskedToTheLineEnd) {
  struct {
    const char* text;
    int pwd;
    const char* line;
  } cases[] = {
      {"PWD abc123", 1, "PWD ******"}, {"PWD abc123", 0, "PWD abc123"}, {"pwd:x y  z\r\nnext", 1, "pwd:***** next"},
      {"PWD\rabc", 1, "PWD ***"},  // a lone CR becomes the blank after PWD
      {"PWDabc", 1, "PWDa**"},
  };
  for (const auto& c : cases) {
    Options o;
    o.verbosity = 1;
    o.pwd = c.pwd;
    std::vector<uint32_t> flags;
    const std::string out = run_list({std::string(c.text) + ";" + std::string(16, '-') + "\x1a"}, o, [&] {
      flags.push_back(phone_run().entries.count() ? phone_run().entries[0].flags : 0);
    });
    EXPECT_NE(("\r\n" + out).find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << c.text << "\n" << out;
    EXPECT_TRUE(flags[0] & kSawPassword) << c.text;
  }
}

TEST(PhoneRecords, CommentLinesAndSeparators) {
  // A comment runs to the line end or to a byte from 0x80 up, which is kept.
  EXPECT_EQ(entries_of(rec("Zed, 0123 4567890\r\n  ; a comment, with a comma\r\nmore")),
            (std::vector<std::string>{"Zed, 0123 4567890 more "}));
  EXPECT_EQ(entries_of(rec(";comment\xC3\xA9tail, 0123 4567890")),
            (std::vector<std::string>{"tail, 0123 4567890 "}));  // the leading high bytes go with the blanks
  // A separator needs 16 dashes and one byte more; it runs on over printable text.
  EXPECT_TRUE(entries_of("Zed, 0123 4567890;" + std::string(15, '-') + "\r\n").empty());
  EXPECT_TRUE(entries_of("Zed, 0123 4567890;" + std::string(16, '-')).empty());
  EXPECT_EQ(entries_of("Zed, 0123 4567890;" + std::string(16, '-') + "x"),
            (std::vector<std::string>{"Zed, 0123 4567890"}));
  EXPECT_EQ(entries_of("A, 1234567;-----------------; B, 7654321 ---\r\nC, 1111111;-----------------\t"),
            (std::vector<std::string>{"A, 1234567", "C, 1111111"}));
}

// A record whose line starts with its comma files no family forms, and
// certainly not those of the record before it.
TEST(PhoneRecords, ALineStartingWithItsCommaKeepsNothingOfTheRecordBefore) {
  EXPECT_EQ(entries_of(rec("Anne SMITH-JONES, 0123 4567890") + rec(",0987 6543210")),
            (std::vector<std::string>{", 0987 6543210 ", "Anne SMITH-JONES, 0123 4567890 ",
                                      "JONES+ * Anne, 0123 4567890 ", "SMITH+ * Anne, 0123 4567890 "}));
  EXPECT_EQ(entries_of(rec("SMITH & JONES John, 0123 4567890") + rec(", 0987 6543210")).size(), 4u);
}

TEST(PhoneRecords, LongNamesAreCutNeverOverrun) {
  const std::string n43 = "Bartholomew Alexander Fitzwilliam SMYTHE-AB";
  ASSERT_EQ(n43.size(), 43u);
  std::vector<std::string> e = entries_of(rec(n43 + ", 0123 4567890"));
  EXPECT_EQ(e.front(), "Bartholomew Alexander Fi, 0123 4567890 ");
  // 44 characters and more: not tidied; the name keeps its words to the first blank from position 24.
  e = entries_of(rec("Mr Christopher Alexander Montgomery SMITHSON, 0123 4567890"));
  EXPECT_EQ(e, (std::vector<std::string>{"Alexander * Mr Christopher, 0123 4567890 ",
                                         "Mr Christopher Alexander, 0123 4567890 "}));
  // A name longer than the name buffer is cut to it.
  for (size_t len : {45, 59, 60, 61, 200, 5000}) {
    e = entries_of(rec(std::string(len, 'N') + ", 0123 4567890"));
    ASSERT_EQ(e.size(), 1u) << len;
    EXPECT_EQ(e[0], std::string(std::min<size_t>(len, 59), 'N') + ", 0123 4567890 ") << len;
  }
}

TEST(PhoneRecords, ARecordLongerThanTheLineBufferStartsTheLineAgain) {
  const std::string words = "Big RECORD, 0123 4567890 " + std::string(20000, 'w');
  Options o;
  o.verbosity = 0;
  const std::string out = run_list({rec(words)}, o);
  const std::string yeek = "YEEK, the size of the buffer needs to be really expanded ...\r\n";
  ASSERT_EQ(out.find(yeek), 0u);
  const std::string first = out.substr(yeek.size(), 16386);
  EXPECT_EQ(first, words.substr(0, 16384) + "\r\n");
  // The rest of the record is the line now: its comma went with the buffer.
  EXPECT_NE(out.find("YEEK, a non comma entry ... \r\n"), std::string::npos);
  const std::vector<std::string> e = entries_of(rec(words));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], std::string(words.size() - 16384, 'w') + " ");
}

// "DD/MM/YY  HH:MM", digits where the D, M, Y, H and M stand.
bool is_stamp(const std::string& s) {
  const std::string shape = "99/99/99  99:99";
  if (s.size() != shape.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (shape[i] == '9' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != shape[i]) return false;
  return true;
}

TEST(PhoneRecords, TheFirstRecordOfAFileStartingWithAAAAGetsItsDate) {
  Options o;
  o.verbosity = 1;
  const std::string out = run_list({rec("AAAA list, 0123 4567890") + rec("AAAA again, 0123 4567891")}, o);
  const std::string lead = "AAAA list, 0123 4567890  [Done ";
  ASSERT_EQ(out.rfind(lead, 0), 0u) << out;
  EXPECT_TRUE(is_stamp(out.substr(lead.size(), 15))) << out;
  EXPECT_EQ(out.substr(lead.size() + 15, 3), "]\r\n");
  EXPECT_NE(out.find("\r\nAAAA again, 0123 4567891 \r\n"), std::string::npos);
  // A line that nearly fills the buffer is cut for the stamp and keeps its line end.
  const std::string full = run_list({"AAAA" + std::string(16379, 'x') + ";" + std::string(16, '-') + "\x1a"}, o);
  const size_t end = full.find("\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_GE(end, 16384u);
  EXPECT_LE(end, 16399u - 2);
  EXPECT_EQ(full.substr(0, 16383), "AAAA" + std::string(16379, 'x'));
}

TEST(PhoneRecords, SeeTailsPointBackToTheMainEntry) {
  Options see;
  see.see = 1;
  EXPECT_EQ(entries_of(rec("Anne SMITH-JONES, Tel: 020 7946 0000") + rec("John DOE, none") +
                           rec("Jos\xC3\xA9 GARC\xC3\x8D"
                               "A, 0123 4567890"),
                       see),
            (std::vector<std::string>{"Anne SMITH-JONES, Tel: 020 7946 0000 ", "DOE * John, see John DOE",
                                      "GARC\xC3\x8D"
                                      "A * Jos, 0123 4567890 see Jos\xC3\xA9 GARC\xC3\x8D"
                                      "A",
                                      "John DOE, none ", "JONES+ * Anne, 020 7946 0000 see Anne SMITH-JONES",
                                      "Jos\xC3\xA9 GARC\xC3\x8D"
                                      "A, 0123 4567890 ",
                                      "SMITH+ * Anne, 020 7946 0000 see Anne SMITH-JONES"}));
}

// A see tail ends in the name, whatever its last character: the entry still
// ends in its line end, so that no two entries share a line of the list.
TEST(PhoneRecords, EveryEntryEndsInItsLineEnd) {
  Options see;
  see.see = 1;
  const std::vector<std::string> e =
      entries_of(rec("Ren\xC3\xA9 DUBOIS\xC3\xA9, 0123 4567890") + rec("John SMITH , 0123 4567891"), see);
  EXPECT_EQ(e, (std::vector<std::string>{"DUBOIS * Ren, 0123 4567890 see Ren\xC3\xA9 DUBOIS\xC3\xA9",
                                         "John SMITH , 0123 4567891 ", "Ren\xC3\xA9 DUBOIS\xC3\xA9, 0123 4567890 ",
                                         "SMITH * John, 0123 4567891 see John SMITH "}));
}

TEST(PhoneRecords, FailedAllocationsAreToldAndTheRunGoesOn) {
  struct {
    long nth;
    const char* message;
  } cases[] = {
      {1, "ERROR: Memory FAILED !!! \r\n"},                  // the number part's work buffer
      {2, "Memory FAILED!!!\r\n"},                           // the main entry
      {3, "Memory FAILED!!!\r\n"},                           // its entry table
      {4, "Memory FAILED!!!\r\n"},                           // its block of texts
      {5, "Memory FAILED!!!\r\n"},                           // the first family form
      {6, "GROSS ERROR: We have NO MEMORY !!! EEEK !\r\n"},  // the second
  };
  for (const auto& c : cases) {
    Options o;
    o.verbosity = 0;
    const std::string out = run_list({rec("Anne SMITH-JONES, 0123 4567890")}, o, [] { phone_list_fail_allocation(0); });
    EXPECT_EQ(out, "") << "no failure planned";
    const std::string failed = printed([&] {
      apply(o);
      phone_list_fail_allocation(c.nth);
      view(rec("Anne SMITH-JONES, 0123 4567890"));
      phone_list_fail_allocation(0);
      phone_list_end();
    });
    EXPECT_EQ(failed, c.message) << c.nth;
  }
  const std::string big = printed([] {
    Options o;
    o.verbosity = 0;
    apply(o);
    phone_list_fail_allocation(5);  // number part, main entry, table, block, then the extra texts' block
    view(rec("John SMITH, " + std::string(16100, '0')));
    phone_list_fail_allocation(0);
    phone_list_end();
  });
  EXPECT_EQ(big,
            "WARNING: Could be losing NUMBERS!!!\r\nUse mem for this size ...\r\nBigger OUT memory FAILED ... this is "
            "BAD!!!\r\n");
  // A record that could not be filed has no see tail for its forms.
  const std::string no_tail = printed([] {
    Options o;
    o.verbosity = 5;
    o.see = 1;
    apply(o);
    phone_list_fail_allocation(2);
    view(rec("John SMITH, 0123 4567890"));
    phone_list_fail_allocation(0);
  });
  EXPECT_NE(no_tail.find("Memory FAILED!!!\r\nSMITH * JohnWARNING: No TAIL generated!!! WHY???\r\n"), std::string::npos)
      << no_tail;
}

TEST(PhoneRecords, HostileFilesEndQuickly) {
  // Endless text without separators, separators of 15 dashes, and a record of megabytes.
  const std::string no_sep(4 << 20, 'a');
  std::string short_seps;
  for (int i = 0; i < 100000; ++i) short_seps += "x;" + std::string(15, '-');
  Options o;
  o.verbosity = 0;
  EXPECT_EQ(run_list({no_sep, short_seps}, o), "");
  std::string huge = "Big, 0123 4567890 ";
  for (int i = 0; i < 200000; ++i) huge += "a;b,c ";
  const std::string out = run_list({rec(huge)}, o);
  EXPECT_GE(out.size(), huge.size() - 16384);
  EXPECT_LE(out.size(), huge.size() + 4096);
}

TEST(PhoneRecords, AllFilesOfARunFeedOneListThatTheEndStepEmpties) {
  Options o;
  const std::string out = printed([&] {
    apply(o);
    view(rec("Zed, 0123 4567890"));
    view(std::string("Abe, 0123 4567891\r\n\0", 20) + kSep);  // not a list: a zero byte
    view(rec("Abe, 0123 4567892"));
    phone_list_end();
    phone_list_end();  // nothing more to print
  });
  EXPECT_EQ(sorted_entries(out), (std::vector<std::string>{"Abe, 0123 4567892 ", "Zed, 0123 4567890 "}));
  EXPECT_EQ(out.find("Sorted list of 2 names"), out.rfind("Sorted list of"));
}

TEST(PhoneSort, TheFallbackIgnoresCaseHyphensAndApostrophesThenBytes) {
  setenv("LC_ALL", "C", 1);
  std::string list;
  for (const char* n : {"smith", "O'Brien", "Smith", "SMITH", "obrien", "Smith-Jones", "Smithjones", "OBrien"})
    list += rec(std::string(n) + ", 0100 000000");
  Options o;
  o.extra = 0;
  EXPECT_EQ(entries_of(list, o),
            (std::vector<std::string>{"O'Brien, 0100 000000 ", "OBrien, 0100 000000 ", "obrien, 0100 000000 ",
                                      "SMITH, 0100 000000 ", "Smith, 0100 000000 ", "smith, 0100 000000 ",
                                      "Smith-Jones, 0100 000000 ", "Smithjones, 0100 000000 "}));
  // Sixteen equal leading characters: the full comparison decides.
  EXPECT_EQ(entries_of(rec("Abcdefghijklmnop-q, 1234567") + rec("abcdefghijklmnopp, 1234567"), o),
            (std::vector<std::string>{"abcdefghijklmnopp, 1234567 ", "Abcdefghijklmnop-q, 1234567 "}));
  unsetenv("LC_ALL");
}

// ---------------------------------------------------------------------------
// The program: the -go file and the sort under a real locale

std::string fixture(const std::string& name) { return read_file(std::string(ZINTH_FIXTURES) + "/phonelist/" + name); }

std::vector<std::string> sorted_lines(std::string text) {
  std::vector<std::string> l = lines_of(text);
  if (!l.empty() && l.back().empty()) l.pop_back();
  std::sort(l.begin(), l.end());
  return l;
}

TEST(PhoneOutput, TheFileHoldsTheSortedEntriesAndTwoRunsWriteTheSame) {
  TempDir dir;
  write_file(dir.file("list.txt"), fixture("basic.txt"));
  auto r = run_zinth(dir.path(), "-g -v6 -goout.txt list.txt");
  ASSERT_EQ(r.code, 0);
  const std::string written = read_file(dir.file("out.txt"));
  std::string printed_entries;
  for (const std::string& e : sorted_entries(r.out)) printed_entries += e + "\r\n";
  EXPECT_EQ(written, printed_entries);
  EXPECT_NE(r.out.find("Sorted list of 29 names and telephone numbers to [out.txt] ...\r\n"), std::string::npos);
  // Every main entry is a record of the input as the run printed it tidied.
  EXPECT_NE(written.find("john SMITH Mr, Home: 01234 567890\r\n"), std::string::npos);
  EXPECT_EQ(written.find("\r\n\r\n"), std::string::npos);
  ASSERT_EQ(run_zinth(dir.path(), "-g -v0 -goout2.txt list.txt").code, 0);
  EXPECT_EQ(read_file(dir.file("out2.txt")), written);
  // The file replaces an older one in one step and leaves no other file.
  write_file(dir.file("out3.txt"), "old contents\r\n");
  ASSERT_EQ(run_zinth(dir.path(), "-g -v0 -goout3.txt list.txt").code, 0);
  EXPECT_EQ(read_file(dir.file("out3.txt")), written);
  EXPECT_EQ(testing_support::command_output("ls -A '" + dir.path() + "'"), "list.txt\nout.txt\nout2.txt\nout3.txt\n");
}

TEST(PhoneOutput, AnInputOfTheRunIsNeverWritten) {
  TempDir dir;
  const std::string list = fixture("eof_mark.txt");
  write_file(dir.file("list.txt"), list);
  write_file(dir.file("other.txt"), "not a list \x01\r\n");
  ASSERT_EQ(link(dir.file("list.txt").c_str(), dir.file("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("list.txt", dir.file("soft.txt").c_str()), 0);
  struct {
    const char* args;
    const char* name;
  } cases[] = {
      {"-g -golist.txt list.txt", "list.txt"},
      {"-g -gohard.txt list.txt", "hard.txt"},
      {"-g -gosoft.txt list.txt", "soft.txt"},
      {"-g -go./list.txt soft.txt", "./list.txt"},
      {"-g -goother.txt list.txt other.txt", "other.txt"},  // any input, also one that is not a list
      {"-g -golist.txt '*.txt'", "list.txt"},
  };
  for (const auto& c : cases) {
    auto r = run_zinth(dir.path(), c.args);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find(std::string("ERROR: Output file [") + c.name + "] is an input of this run: NOT written!\r\n"),
              std::string::npos)
        << c.args << "\n"
        << r.out;
    EXPECT_NE(r.out.find(" names and telephone numbers ...\r\n"), std::string::npos) << c.args;
    EXPECT_EQ(r.out.find(" names and telephone numbers to ["), std::string::npos) << c.args;
    EXPECT_EQ(read_file(dir.file("list.txt")), list) << c.args;
  }
  EXPECT_EQ(read_file(dir.file("other.txt")), "not a list \x01\r\n");
  // A link's target is replaced, not the link, when the target is no input.
  write_file(dir.file("target.txt"), "old\r\n");
  ASSERT_EQ(symlink("target.txt", dir.file("to_target.txt").c_str()), 0);
  ASSERT_EQ(run_zinth(dir.path(), "-g -v0 -goto_target.txt list.txt").code, 0);
  EXPECT_EQ(read_file(dir.file("target.txt")), "John SMITH, 0123 4567890 \r\nSMITH * John, 0123 4567890 \r\n");
  struct stat st;
  ASSERT_EQ(lstat(dir.file("to_target.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(PhoneOutput, AFailedWriteIsTold) {
  TempDir dir;
  write_file(dir.file("list.txt"), fixture("eof_mark.txt"));
  auto r = run_zinth(dir.path(), "-g -v0 -go/dev/full list.txt");
  EXPECT_EQ(testing_support::after_start_line(r.out), "ERROR: Writing [/dev/full] FAILED!\r\n");
  r = run_zinth(dir.path(), "-g -v0 -go. list.txt");
  EXPECT_EQ(testing_support::after_start_line(r.out), "ERROR: Unable to create the output file [.]!\r\n");
}

// The sort under a UTF-8 locale made for the test, compared with GNU sort's
// order (the same strcoll) of the entries the C locale printed.
TEST(PhoneSort, AUtf8LocaleSortsAsSortDoes) {
  TempDir dir;
  const std::string loc = dir.file("locales");
  mkdir(loc.c_str(), 0755);
  if (std::system(("localedef -i en_US -f UTF-8 '" + loc + "/en_US.UTF-8' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "en_US.UTF-8 cannot be made here (the locales package is missing)";
  write_file(dir.file("sort.txt"), fixture("sort.txt"));
  write_file(dir.file("basic.txt"), fixture("basic.txt"));
  // glibc's newlocale keeps the list it makes of LOCPATH: a leak of the C
  // library that the sanitizer build must not count against the program.
  const std::string env = "ASAN_OPTIONS=detect_leaks=0 LOCPATH='" + loc + "' LC_ALL=en_US.UTF-8 ";
  auto run = [&](const std::string& locale_env) {
    const std::string cmd = "cd '" + dir.path() + "' && " + locale_env +
                            "'" ZINTH_BINARY "' -g -v0 -goout.txt sort.txt basic.txt </dev/null >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return read_file(dir.file("out.txt"));
  };
  const std::string in_c = run("LC_ALL=C ");
  const std::string in_utf8 = run(env);
  // LC_ALL first, then LC_COLLATE, then LANG name the collation; C.UTF-8 sorts as C does.
  const std::string loc_env = "ASAN_OPTIONS=detect_leaks=0 LOCPATH='" + loc + "' ";
  EXPECT_EQ(run(loc_env + "LC_ALL=C.UTF-8 LANG=en_US.UTF-8 "), in_c);
  EXPECT_EQ(run(loc_env + "LC_ALL= LC_COLLATE=C LANG=en_US.UTF-8 "), in_c);
  EXPECT_EQ(run(loc_env + "LC_ALL= LC_COLLATE=en_US.UTF-8 LANG=C "), in_utf8);
  EXPECT_EQ(run(loc_env + "LC_ALL= LC_COLLATE= LANG=en_US.UTF-8 "), in_utf8);
  EXPECT_EQ(run(loc_env + "LC_ALL=xx_NOWHERE.UTF-8 "), in_c);  // a locale that is not installed
  EXPECT_EQ(sorted_lines(in_c), sorted_lines(in_utf8));        // the same entries
  EXPECT_NE(in_c, in_utf8);
  write_file(dir.file("entries.txt"), in_c);
  const std::string by_sort = testing_support::command_output("cd '" + dir.path() + "' && tr -d '\\r' <entries.txt | " +
                                                              env + "sort -s | sed 's/$/\\r/'");
  EXPECT_EQ(in_utf8, by_sort);
  const std::vector<std::string> l = lines_of(in_utf8);
  auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s + ", 0100 000000 ") - l.begin(); };
  EXPECT_LT(pos("smith"), pos("Smith"));
  EXPECT_LT(pos("Smith"), pos("SMITH"));
  EXPECT_LT(pos("Muller"), pos("M\xC3\xBCller"));
  EXPECT_LT(pos("M\xC3\xBCller"), pos("Mac Donald") + 100);
  EXPECT_LT(pos("obrien"), pos("OBrien"));
}

}  // namespace
