// The corruption sweep: every fixture under tests/fixtures/FOLDER/ is cut and
// overwritten (sweep_mutants.h) and each damaged copy goes, in this process,
// through the dispatcher with the switch of its family, inside the fuzz frame
// (a viewer that the input expander hands a name, -cab and -shp, reads the
// copy from a file instead).
// Every run must come back (a watchdog ends a run that hangs), keep its line
// ends and stay within a sane amount of output; a memory fault is the
// sanitizer build's report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/input.h"
#include "app/viewers.h"
#include "harness.h"
#include "sweep_mutants.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// One family per fixture folder under tests/fixtures/: the folders that a
// viewer's registration row names are swept through that viewer with the
// switches of its row; "dump" and every folder without a row take the default
// dump. A row whose viewer is not built yet names no folder here.
struct Family {
  std::string folder;
  const ViewerRow* row;              // null: the default dump
  std::string switches;              // for messages
  const ViewerRow* named = nullptr;  // a viewer reached by name: the damaged copy goes through a file
};

std::vector<Family> families() {
  std::vector<Family> out{{"dump", nullptr, "(none)"}};
  for (const ViewerRow& row : viewer_rows())
    if (row.family != nullptr && row.view != nullptr) out.push_back({row.family, &row, row.switches});
  for (const ViewerRow& row : viewer_rows())
    if (row.view_named != nullptr) out.push_back({row.family, nullptr, row.switches, &row});
  return out;
}
// ---------------------------------------------------------------------------

constexpr auto kRunLimit = std::chrono::seconds(20);
constexpr uint64_t kOutputLimit = 256u << 20;
// Bytes of damaged copies per fixture: a large fixture gets an even selection
// of its mutants, so that it costs about what a fixture of a few KB costs.
constexpr uint64_t kBytesPerFixture = 24u << 20;

std::vector<sweep::Mutant> thinned(std::vector<sweep::Mutant> all, uint64_t size) {
  const uint64_t keep = std::max<uint64_t>(1, kBytesPerFixture / std::max<uint64_t>(size, 1));
  if (all.size() <= keep) return all;
  std::vector<sweep::Mutant> out;
  for (uint64_t i = 0; i < keep; ++i) out.push_back(all[i * all.size() / keep]);
  return out;
}

// Ends the process when one run takes longer than kRunLimit, naming the run.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void start(std::string what) {
    std::lock_guard<std::mutex> lock(mu_);
    what_ = std::move(what);
    deadline_ = std::chrono::steady_clock::now() + kRunLimit;
    armed_ = true;
  }
  void stop() {
    std::lock_guard<std::mutex> lock(mu_);
    armed_ = false;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!done_) {
      cv_.wait_for(lock, std::chrono::milliseconds(200));
      if (armed_ && std::chrono::steady_clock::now() > deadline_) {
        std::fprintf(stderr, "sweep: run did not end within %lld s: %s\n", static_cast<long long>(kRunLimit.count()),
                     what_.c_str());
        std::abort();
      }
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false, armed_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

std::vector<uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_under(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The damaged copy through the dispatcher, with the switches of the family's
// row or, without one, none (the default dump).
void run_one(const Family& family, const std::vector<uint8_t>& bytes) {
  if (family.row != nullptr) {
    fuzz::run_viewer(*family.row, bytes.data(), bytes.size());
    return;
  }
  fuzz::run_with([&] {
    fuzz::InputFile file(bytes.data(), bytes.size());
    if (FileView* fv = file.view()) dispatch_file(fv);
  });
}

// A viewer reached by name reads the damaged copy from a file: a copy of the
// family's folder in which the fixture at hand is overwritten, so that its
// siblings (a shapefile's index, the other cabinets of a set) stay beside it.
class FolderCopy {
 public:
  explicit FolderCopy(const fs::path& dir) {
    // Each run rewrites a file: in memory where the system offers a place.
    std::error_code ec;
    std::string tmpl = fs::is_directory("/dev/shm", ec) ? "/dev/shm/zinth-sweep.XXXXXX" : "/tmp/zinth-sweep.XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) return;
    root_ = tmpl;
    fs::copy(dir, root_, fs::copy_options::recursive);
  }
  ~FolderCopy() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  fs::path root() const { return root_; }
  static void put(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path root_;
};

// Sweeps every fixture under the folder; returns the count of runs.
uint64_t sweep_folder(const fs::path& dir, const Family& family) {
  Watchdog dog;
  uint64_t runs = 0;
  std::vector<uint8_t> damaged;
  std::unique_ptr<FolderCopy> copy;
  if (family.named != nullptr) copy = std::make_unique<FolderCopy>(dir);
  for (const fs::path& path : files_under(dir)) {
    const std::vector<uint8_t> original = read_file(path);
    std::vector<sweep::Mutant> mutants = thinned(sweep::mutants_of(original), original.size());
    mutants.insert(mutants.begin(), {sweep::Mutant::Cut, original.size(), 0, false, 0});  // the file itself
    const std::string name = fs::relative(path, ZINTH_FIXTURES).string();
    for (const sweep::Mutant& m : mutants) {
      sweep::apply(original, m, damaged);
      dog.start(name + " " + family.switches + ", " + sweep::describe(m));
      if (copy != nullptr) {
        const std::string copied = (copy->root() / fs::relative(path, dir)).string();
        FolderCopy::put(copied, damaged);
        fuzz::run_named(*family.named, copied.c_str());
      } else {
        run_one(family, damaged);
      }
      dog.stop();
      ++runs;
      if (fuzz::output_bytes() > kOutputLimit) {
        ADD_FAILURE() << name << ", " << sweep::describe(m) << ": " << fuzz::output_bytes() << " bytes of output";
        return runs;
      }
    }
    if (copy != nullptr) FolderCopy::put(copy->root() / fs::relative(path, dir), original);
  }
  return runs;
}

// The distinct JSON documents of the sweep (each run is also a -json run),
// gathered in a temporary file while the folder is swept and then checked,
// every one of them, against their format's schema by scripts/check-json.
// The sanitizer build runs the same program on the same inputs and writes
// the same documents; the check is left to the normal build there.
class SweptDocuments {
 public:
  SweptDocuments() {
    char name[] = "/tmp/zinth-sweep-json.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    path_ = name;
    file_ = fdopen(fd, "wb");
  }
  ~SweptDocuments() {
    if (file_ != nullptr) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
  }
  SweptDocuments(const SweptDocuments&) = delete;
  SweptDocuments& operator=(const SweptDocuments&) = delete;
  std::FILE* file() const { return file_; }

  // The checker's report, and whether it found every document valid.
  bool check(std::string* report) {
    if (file_ == nullptr) return false;
    const long bytes = std::ftell(file_);
    std::fclose(file_);
    file_ = nullptr;
    // Some families write a gigabyte of documents: their check is shared out.
    const unsigned jobs = bytes > (64L << 20) ? std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u) : 1u;
    const fs::path script = fs::path(ZINTH_FIXTURES) / ".." / ".." / "scripts" / "check-json";
    const std::string out = path_ + ".report";
    std::string command("'");
    command.append(script.string())
        .append("' --jobs ")
        .append(std::to_string(jobs))
        .append(" '")
        .append(path_)
        .append("' >'")
        .append(out)
        .append("' 2>&1");
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    report->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(out.c_str());
    return status == 0;
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

#if defined(__SANITIZE_ADDRESS__)
#define ZINTH_SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZINTH_SWEEP_SANITIZED 1
#endif
#endif
#ifdef ZINTH_SWEEP_SANITIZED
constexpr bool kCheckSchemas = false;
#else
constexpr bool kCheckSchemas = true;
#endif

void PrintTo(const Family& f, std::ostream* os) { *os << f.folder; }

class Sweep : public testing::TestWithParam<Family> {};

TEST_P(Sweep, EveryDamagedFixtureEndsCleanly) {
  const Family& family = GetParam();
  fs::path dir = fs::path(ZINTH_FIXTURES) / family.folder;
  // A family joins with its fixtures: a row without a folder is a gap.
  ASSERT_TRUE(fs::is_directory(dir)) << "no fixtures in " << dir;
  // The import trail (F) looks along PATH: point it at the family's own files.
  const char* old_path = std::getenv("PATH");
  std::string saved = old_path ? old_path : "";
  setenv("PATH", dir.c_str(), 1);
  auto t0 = std::chrono::steady_clock::now();
  SweptDocuments documents;
  ASSERT_NE(documents.file(), nullptr) << "no temporary file for the JSON documents";
  fuzz::collect_json_lines(kCheckSchemas ? documents.file() : nullptr);
  uint64_t runs = sweep_folder(dir, family);
  fuzz::collect_json_lines(nullptr);
  setenv("PATH", saved.c_str(), 1);
  std::string report;
  if (kCheckSchemas) {
    EXPECT_TRUE(documents.check(&report)) << family.folder << ": JSON documents the schemas refuse:\n"
                                          << report.substr(0, 20000);
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  std::printf("sweep %s: %llu runs in %lld ms\n", family.folder.c_str(), static_cast<unsigned long long>(runs),
              static_cast<long long>(ms.count()));
  EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, Sweep, testing::ValuesIn(families()),
                         [](const testing::TestParamInfo<Family>& i) { return i.param.folder; });

TEST(Sweep, FoldersWithoutARowTakeTheDefaultDump) {
  std::set<std::string> known;
  for (const Family& f : families()) known.insert(f.folder);
  uint64_t runs = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ZINTH_FIXTURES, ec)) {
    std::string folder = e.path().filename().string();
    if (!e.is_directory(ec) || known.count(folder)) continue;
    const Family other{folder, nullptr, "(none)"};
    runs += sweep_folder(e.path(), other);
  }
  if (runs == 0) GTEST_SKIP() << "every fixture folder has its row";
}

}  // namespace
