// The import trail in the JSON form against the text run of the same
// arguments: every line parses; each named image's "import_trail" holds the
// lookups, the names and the paths the text reports; the files it dumped
// follow its document, one document each, in the text's order and with the
// text's sizes; and a found file that does not open, or is refused, or is no
// image, gives the document its message implies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "json_support.h"
#include "run_zinth.h"

namespace {

using testing_support::at;
using testing_support::json_lines;
using testing_support::lines_of;
using testing_support::parse_json;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::text_of;
using testing_support::write_file;

std::string fixture(const char* name) { return read_file(std::string(ZINTH_FIXTURES "/executable/") + name); }

// What the text says of one trail: its lookup lines (without "Processing "),
// the names of its "Done" line and the paths after it.
struct TextTrail {
  std::vector<std::string> lookups;
  std::string names;
  std::vector<std::string> paths;
};

struct TextRun {
  std::vector<TextTrail> trails;
  std::vector<std::string> completed;  // "PATH = N" of every "Completed [PATH] = N Bytes."
  int code = -1;
};

bool starts(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

TextRun read_text(const testing_support::RunResult& r) {
  TextRun t;
  t.code = r.code;
  const std::vector<std::string> lines = lines_of(r.out);
  TextTrail current;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (starts(l, "Processing ") && !starts(l, "Processing File")) current.lookups.push_back(l.substr(11));
    if (starts(l, "Completed [")) {
      std::string c = l.substr(11);
      c.erase(c.find("] = "), 1);
      c.resize(c.size() - std::string(" Bytes.").size());
      t.completed.push_back(c);
    }
    if (!starts(l, "Done ")) continue;
    current.names = l.substr(5);
    while (i + 1 < lines.size() && !starts(lines[i + 1], "Completed [") && !starts(lines[i + 1], "Done ["))
      current.paths.push_back(lines[++i]);
    t.trails.push_back(current);
    current = TextTrail();
  }
  return t;
}

// A lookup as the text prints it after "Processing ".
std::string lookup_line(const rapidjson::Value& l) {
  const std::string name = text_of(at(l, "name")), result = text_of(at(l, "result"));
  if (result == "not found") return name + "... NOT FOUND!";
  if (result == "not looked up") return name + "... NOT LOOKED UP (not a plain file name)!";
  const std::string found = name + "... found [" + text_of(at(l, "path")) + "]";
  if (result == "added") return found + "... added";
  if (result == "done above") return found + "... done above.";
  return found + "... done...";
}

std::vector<std::string> strings(const rapidjson::Value& a) {
  std::vector<std::string> out;
  if (!a.IsArray()) return out;
  for (const rapidjson::Value& v : a.GetArray()) out.push_back(text_of(v));
  return out;
}

std::string size_text(const rapidjson::Value& doc) {
  const rapidjson::Value& size = at(doc, "size");
  return size.IsUint64() ? std::to_string(size.GetUint64()) : "null";
}

// img/ holds the programs and ring_a.dll, p1/ (on PATH) ring_b.dll; none
// holds a DLL that hello64.exe imports.
struct TrailTree {
  TempDir dir;
  TrailTree() {
    std::system(("mkdir -p '" + dir.file("img") + "' '" + dir.file("p1") + "'").c_str());
    write_file(dir.file("img/ring_main.exe"), fixture("ring_main.exe"));
    write_file(dir.file("img/ring_escape.exe"), fixture("ring_escape.exe"));
    write_file(dir.file("img/ring_a.dll"), fixture("ring_a.dll"));
    write_file(dir.file("img/hello64.exe"), fixture("hello64.exe"));
    write_file(dir.file("p1/ring_b.dll"), fixture("ring_b.dll"));
  }
  testing_support::RunResult run(const std::string& args) {
    return testing_support::run_zinth(dir.file("img"), args, "", "PATH='" + dir.file("p1") + "' ");
  }
};

// Every document of the JSON run against the text run: the named inputs in
// order, each image's trail as the text reports it, then the documents of the
// files it dumped.
void expect_agreement(TrailTree& tree, const std::string& args, const std::vector<std::string>& named) {
  const TextRun text = read_text(tree.run(args));
  const testing_support::RunResult json = tree.run("-json " + args);
  EXPECT_EQ(json.code, text.code);
  std::vector<rapidjson::Document> docs;
  for (const std::string& line : json_lines(json.out)) docs.push_back(parse_json(line));
  size_t d = 0, trail = 0, completed = 0;
  for (const std::string& input : named) {
    ASSERT_LT(d, docs.size()) << json.out;
    ASSERT_LT(trail, text.trails.size()) << input;
    const rapidjson::Value& doc = docs[d++];
    EXPECT_EQ(text_of(at(doc, "file")), input);
    const rapidjson::Value& t = at(doc, "import_trail");
    const TextTrail& want = text.trails[trail++];
    std::vector<std::string> lookups, files;
    for (const rapidjson::Value& pass : at(t, "passes").GetArray()) {
      for (const rapidjson::Value& l : at(pass, "lookups").GetArray()) lookups.push_back(lookup_line(l));
      for (const std::string& f : strings(at(pass, "files"))) files.push_back(f);
    }
    EXPECT_EQ(lookups, want.lookups) << input;
    std::string names;
    for (const std::string& n : strings(at(t, "names_looked"))) names += n + " ";
    EXPECT_EQ(names, want.names) << input;
    EXPECT_EQ(strings(at(t, "paths_dumped")), want.paths) << input;
    EXPECT_EQ(files, want.paths) << input;
    // The text completes each dumped file, then the image itself.
    for (const std::string& path : want.paths) {
      ASSERT_LT(d, docs.size()) << path;
      const rapidjson::Value& dumped = docs[d++];
      EXPECT_EQ(text_of(at(dumped, "file")), path);
      EXPECT_FALSE(dumped.HasMember("import_trail")) << path;
      ASSERT_LT(completed, text.completed.size());
      EXPECT_EQ(text.completed[completed++], path + " = " + size_text(dumped));
    }
    ASSERT_LT(completed, text.completed.size());
    EXPECT_EQ(text.completed[completed++], input + " = " + size_text(doc));
  }
  EXPECT_EQ(d, docs.size()) << json.out;
  EXPECT_EQ(trail, text.trails.size());
}

TEST(ImportTrailJson, DocumentsAgreeWithTheTextRun) {
  struct Case {
    const char* args;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      // A ring: ring_b.dll imports Ring_A.dll, looked up already.
      {"ring_main.exe", {"ring_main.exe"}},
      // A name that is not a plain file name, then an image with its own trail.
      {"ring_escape.exe ring_main.exe", {"ring_escape.exe", "ring_main.exe"}},
      // Names found nowhere.
      {"hello64.exe", {"hello64.exe"}},
      // The image found again by its own trail: dumped twice, two documents.
      {"ring_a.dll", {"ring_a.dll"}},
      // Each match of a wildcard has its trail, its files after its document.
      {"'ring_*.exe'", {"ring_escape.exe", "ring_main.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TrailTree tree;
    expect_agreement(tree, std::string("-exe:FC-D-O-T-M- ") + c.args, c.named);
  }
}

// The document of the one file the trail of ring_main.exe dumps
// (img/ring_a.dll).
rapidjson::Document trailed_document(TrailTree& tree, const std::string& args = "") {
  const testing_support::RunResult r = tree.run("-json -exe:FC-D-O-T-M- " + args + "ring_main.exe");
  EXPECT_EQ(r.code, 0);
  const std::vector<std::string> lines = json_lines(r.out);
  EXPECT_EQ(lines.size(), 2u) << r.out;
  rapidjson::Document doc = parse_json(lines.size() == 2 ? lines[1] : "{}");
  EXPECT_EQ(text_of(at(doc, "file")), tree.dir.file("img/ring_a.dll"));
  return doc;
}

std::string only_message(const rapidjson::Value& doc) {
  const rapidjson::Value& d = at(doc, "diagnostics");
  EXPECT_TRUE(d.IsArray() && d.Size() == 1);
  return d.IsArray() && d.Size() == 1 ? text_of(at(d[0], "message")) : "";
}

TEST(ImportTrailJson, FoundFilesThatAreNotReadGiveTheirMessage) {
  struct Case {
    const char* what;
    const char* make;  // a shell command run in img/ after ring_a.dll is removed
    const char* args;
    const char* viewer;
    const char* format;
    const char* size;
    const char* message;  // before the path, and after it
    const char* after;
  };
  const Case cases[] = {
      {"a FIFO", "mkfifo ring_a.dll", "", "none", "none", "null", "WARNING: File [",
       "] is not a regular file: NOT read!"},
      {"the output file", "", "-Oring_a.dll ", "none", "none", "null", "ERROR: Input file [",
       "] is the output file of this run: NOT read!"},
      {"an empty file", ": > ring_a.dll", "", "dump", "bytes", "0", "WARNING: File [", "] is NULL!"},
      {"no image", "printf 'not an image' > ring_a.dll", "", "dump", "bytes", "12",
       "WARNING: Unrecognized file format for ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrailTree tree;
    std::system(("cd '" + tree.dir.file("img") + "' && rm ring_a.dll && " + (*c.make ? c.make : "true")).c_str());
    const rapidjson::Document doc = trailed_document(tree, c.args);
    EXPECT_EQ(text_of(at(doc, "viewer")), c.viewer);
    EXPECT_EQ(text_of(at(doc, "format")), c.format);
    EXPECT_EQ(size_text(doc), c.size);
    EXPECT_EQ(only_message(doc), c.message + tree.dir.file("img/ring_a.dll") + c.after);
  }
}

// Without F nothing is looked up: the image's document alone, without a
// trail.
TEST(ImportTrailJson, WithoutFollowThereIsNoTrail) {
  TrailTree tree;
  const testing_support::RunResult r = tree.run("-json -exe:C-D-O-T-M- ring_main.exe");
  const std::vector<std::string> lines = json_lines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_FALSE(parse_json(lines[0]).HasMember("import_trail"));
}

}  // namespace
