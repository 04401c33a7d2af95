/*
 * Makes the folders and record files that benchmarks read, and times outside programs. A folder
 * has to be chosen first, because a file is opened in the data folder current at that moment.
 * fillRecords() then keeps a file that is already large enough, or builds it from a generator that
 * starts at the same seed, so the same count gives the same rows.
 */
#include "bench_data.h"
#include "platform/data/sqlite/sqlite_engine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/data/error.h"
#include "shell/dictionary/dictionary.h"

namespace tolve::bench {

namespace {
// word() draws with a literal 24, the number of entries here, so the two must change together.
const char* kSyllables[] = {"an",  "bel", "cor", "dun", "ed",  "fra", "gil", "har", "is", "jo",  "ka",  "lin",
                            "mor", "nel", "os",  "pet", "qui", "ros", "sta", "tur", "ul", "ven", "wil", "yor"};
}

std::string word(Lcg& r, int parts) {
  std::string w;
  for (int i = 0; i < parts; ++i) w += kSyllables[r.next() % 24];
  // Needs at least one syllable. Each starts with a lowercase letter, so shifting it is enough:
  // "mor" and "is" give "Moris".
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

std::string dataRoot() {
  const char* root = std::getenv("TOLVE_BENCH_DATA");
  return root && *root ? std::string(root) : std::string("/tmp");
}

void useFolders(const std::string& dataFolder, const std::string& settingsFolder) {
  std::filesystem::create_directories(dataFolder);
  if (!settingsFolder.empty()) {
    std::filesystem::create_directories(settingsFolder);
    ::setenv("TOLVE_CONFIG_DIR", settingsFolder.c_str(), 1);
  }
  data::setDataFolder(dataFolder);
}

std::string useBenchFolder(const std::string& bench, const std::string& name) {
  const std::string root = dataRoot() + "/tolve-" + bench + "-bench/";
  useFolders(root + name, root + "settings");
  return root + name;
}

void fillRecords(data::RecordFile& f, int64_t n, const std::function<void(Lcg&, int64_t)>& fill) {
  // Only the count is compared, so a larger file is kept whole, and a changed `fill` has no effect
  // on a file built earlier.
  if (f.open() == 0 && f.records() >= n) return;
  f.close();
  f.remove();
  if (f.create() != 0 || f.open() != 0) {
    std::fprintf(stderr, "cannot create %s: %s\n", f.path().c_str(), data::errorText().c_str());
    std::exit(1);
  }
  std::fprintf(stderr, "building %s (%lld records)...\n", f.path().c_str(), static_cast<long long>(n));
  // A negative size is in KiB: about 400 MB of cache for the build.
  sqlite3_exec(data::sqlite::handle(f), "PRAGMA cache_size=-400000", nullptr, nullptr, nullptr);
  Lcg r;
  for (int64_t i = 0; i < n; i += 50000) {
    data::logout(2, {&f});
    for (int64_t j = i; j < std::min(n, i + 50000); ++j) {
      f.clear();
      fill(r, j);
      if (f.add() != 0) {
        std::fprintf(stderr, "cannot add to %s: %s\n", f.path().c_str(), data::errorText().c_str());
        std::exit(2);
      }
    }
    data::commit();
  }
  // Moves the write-ahead log into the database and empties it, so that later reads need not
  // search it.
  sqlite3_exec(data::sqlite::handle(f), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  // Back to about 2 MB, since the connection stays open for the caller.
  sqlite3_exec(data::sqlite::handle(f), "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
}

void fillNames(int64_t n) {
  fillRecords(MAIL, n, [](Lcg& r, int64_t) {
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 3);
    MAIL.City = word(r, 2);
    MAIL.State = "IL";
    // Gives 1000 to 9998, four digits in every case.
    MAIL.HomePhone = "555-" + std::to_string(1000 + r.next() % 8999);
  });
}

double timedProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A failed spawn must end the test first: waitpid() with pid 0 would wait for some other child.
  // A process killed by a signal fails WIFEXITED.
  if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("failed: " + argv[0]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tolve::bench
