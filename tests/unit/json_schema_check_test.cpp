// The schema check of scripts/check-json, which the golden cases and the sweep
// lean on: a fault is reported wherever it lies, in every document that holds
// it, also when the same part was found valid in another document before and
// when the lines are shared out among processes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(ZINTH_FIXTURES) / ".." / "..";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first document of a stored golden output.
std::string golden_document(const char* name) {
  const std::string text = read_file(kRoot / "tests" / "golden" / "cases" / name);
  return text.substr(0, text.find('\n'));
}

// `text` with the first `from` after the first `after` replaced by `to`.
std::string mutated(const std::string& text, const std::string& after, const std::string& from, const std::string& to) {
  const size_t at = text.find(from, text.find(after));
  if (at == std::string::npos) return text;
  std::string out = text;
  out.replace(at, from.size(), to);
  return out;
}

struct Checked {
  int status = 0;
  std::string report;
};

Checked check(const std::vector<std::string>& lines, const std::string& options) {
  char name[] = "/tmp/zinth-check-json.XXXXXX";
  const int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  close(fd);
  {
    std::ofstream out(name, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
  }
  std::string report(name);
  report.append(".report");
  std::string command("'");
  command.append((kRoot / "scripts" / "check-json").string()).append("' ").append(options);
  command.append(" '").append(name).append("' >'").append(report).append("' 2>&1");
  Checked result;
  result.status = std::system(command.c_str());
  result.report = read_file(report);
  std::remove(name);
  std::remove(report.c_str());
  return result;
}

// The faults the report names for one line of the checked file.
int faults_at(const Checked& c, int line) {
  std::string tag(":");
  tag.append(std::to_string(line)).append(": ");
  int count = 0;
  for (size_t at = c.report.find(tag); at != std::string::npos; at = c.report.find(tag, at + 1)) ++count;
  return count;
}

TEST(SchemaCheck, AFaultIsFoundInEveryDocumentThatHoldsIt) {
  const std::string good = golden_document("json_pe_default.out");
  ASSERT_NE(good.find("\"Machine\":332"), std::string::npos) << "the fixture's document changed its shape";
  const std::string bad_machine = mutated(good, "\"file_header\"", "\"Machine\":332", "\"Machine\":\"x\"");
  const std::string bad_section = mutated(good, "\"sections\"", "\"Name\":", "\"Name\":7,\"Nom\":");
  ASSERT_NE(bad_machine, good);
  ASSERT_NE(bad_section, good);
  // The good document first, so that each part of it is known as valid
  // before the same parts come again with one fault among them.
  const std::vector<std::string> lines{good, bad_machine, good, bad_section, bad_machine, "{\"file\":", good};
  for (const char* options : {"", "--jobs 3"}) {
    SCOPED_TRACE(options);
    const Checked c = check(lines, options);
    EXPECT_NE(c.status, 0);
    EXPECT_EQ(faults_at(c, 1), 0) << c.report;
    EXPECT_GE(faults_at(c, 2), 1) << c.report;
    EXPECT_EQ(faults_at(c, 3), 0) << c.report;
    EXPECT_GE(faults_at(c, 4), 1) << c.report;  // a field of the wrong kind, and one unknown
    EXPECT_EQ(faults_at(c, 5), faults_at(c, 2)) << c.report;
    EXPECT_EQ(faults_at(c, 6), 1) << c.report;  // does not parse
    EXPECT_NE(c.report.find("check-json: 6 documents in 1 files"), std::string::npos) << c.report;
  }
}

TEST(SchemaCheck, ValidDocumentsPassAndAFormatWithoutSchemaDoesNot) {
  const std::string good = golden_document("json_pe_default.out");
  const Checked ok = check({good, good}, "--jobs 2");
  EXPECT_EQ(ok.status, 0) << ok.report;
  const Checked unknown = check({mutated(good, "\"viewer\"", "\"format\":\"pe\"", "\"format\":\"elf\"")}, "");
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.report.find("no schema for the format 'elf'"), std::string::npos) << unknown.report;
}

}  // namespace
