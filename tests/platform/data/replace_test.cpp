// A data file replaced while stations work on it: a backup copy renamed over
// it by another process (a restore) while this station keeps its connection,
// opens, reads, writes and closes the file again and again, and the other
// process writes to the new file. Every opening after the replacement reads
// the new file, and every write is either in the new file or refused.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "tests/support/this_test.h"

namespace tolve::data::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRestorer = "TOLVE_TEST_RESTORER";

int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The marker record's city: which of the two files a station reads.
std::string markerCity(People& f) {
  f.clear();
  f.Name = "marker";
  return f.get(f.ByName) == kNoError ? std::string(f.City.trimmed()) : std::string("?");
}

// Makes `f` a new file in the data folder holding only the marker record,
// in `city`, and closes it.
void makeMarkerFile(People& f, const char* city) {
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  f.clear();
  f.Name = "marker";
  f.City = city;
  ASSERT_EQ(f.add(), 0);
  ASSERT_EQ(f.close(), 0);
}

int addNamed(People& f, const std::string& name) {
  f.clear();
  f.Name = name;
  return f.add();
}

// The other process: makes the new file beside the data folder, waits, renames
// it over the data file, notes when, then writes to it as another station.
void restore(const std::string& asked) {
  std::istringstream in(asked);
  std::string folder;
  long delayMicros = 0;
  in >> folder >> delayMicros;
  const std::string side = folder + "/restore";
  std::filesystem::create_directory(side);
  setDataFolder(side);
  {
    People n;
    ASSERT_NO_FATAL_FAILURE(makeMarkerFile(n, "new"));
  }
  closeKeptConnections();  // the copy stands alone, as a backup does
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
  ASSERT_EQ(std::rename((side + "/PEOPLE.TPS").c_str(), (folder + "/PEOPLE.TPS").c_str()), 0);
  const int64_t renamedAt = nowNanos();
  std::ofstream(folder + "/renamed-at") << renamedAt;
  setDataFolder(folder);
  People g;
  std::ofstream wrote(folder + "/restorer-wrote");
  for (int i = 0; i < 20; ++i) {
    if (g.open() != kNoError) continue;
    if (addNamed(g, "r" + std::to_string(i)) == kNoError) wrote << "r" << i << "\n";
    g.close();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros % 500));
  }
}

struct Write {
  std::string name;
  int64_t began = 0;
};

TEST_F(DataTest, AFileRenamedOverOneAStationKeepsIsReadAfreshAndNoWriteIsLost) {
  TOLVE_SQLITE_ONLY("files renamed over");
  if (const char* asked = std::getenv(kRestorer)) {
    restore(asked);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  constexpr int kRounds = 20;
  int readsAfter = 0, staleReads = 0, writesAfter = 0, lostWrites = 0, refusedWrites = 0, failedOpens = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = (dir_ / ("round" + std::to_string(round))).string();
    std::filesystem::create_directory(folder);
    setDataFolder(folder);
    People f;
    ASSERT_NO_FATAL_FAILURE(makeMarkerFile(f, "old"));  // its connection kept

    const long delayMicros = std::uniform_int_distribution<long>(0, 30000)(rng);
    const pid_t restorer =
        tolve::testing::startThisTestAgain({std::string(kRestorer) + "=" + folder + " " + std::to_string(delayMicros)});
    ASSERT_GT(restorer, 0);
    std::vector<std::pair<int64_t, std::string>> reads;  // when the opening began, the marker read
    std::vector<Write> writes;
    int status = 0;
    bool ended = false;
    for (int after = 0; after < 10;) {
      if (!ended && ::waitpid(restorer, &status, WNOHANG) == restorer) ended = true;
      if (ended) ++after;
      const int64_t began = nowNanos();
      if (f.open() != kNoError) {
        ++failedOpens;
        continue;
      }
      reads.emplace_back(began, markerCity(f));
      // Now and then the file stays open a moment: the replacement may come
      // between the reading and the writing, or while it is open after.
      if (rng() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      const Write w{"w" + std::to_string(writes.size()), nowNanos()};
      const int rc = addNamed(f, w.name);
      if (rc == kNoError)
        writes.push_back(w);
      else {
        ++refusedWrites;
        EXPECT_FALSE(fileErrorText().empty()) << "a write refused without a word";
      }
      if (rng() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      f.close();
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restoring process failed";

    int64_t renamedAt = 0;
    std::ifstream(folder + "/renamed-at") >> renamedAt;
    ASSERT_GT(renamedAt, 0);
    std::set<std::string> expected;
    {
      std::ifstream in(folder + "/restorer-wrote");
      for (std::string name; in >> name;) expected.insert(name);
    }
    for (const auto& [began, city] : reads) {
      if (began < renamedAt) continue;
      ++readsAfter;
      if (city != "new") ++staleReads;
    }
    // A write begun after the replacement must be in the new file (one that
    // straddles it went to the old file before it, or was refused).
    for (const Write& w : writes)
      if (w.began > renamedAt) expected.insert(w.name);
    writesAfter += static_cast<int>(expected.size());

    // The file as a station starting now finds it.
    closeKeptConnections();
    People check;
    ASSERT_EQ(check.open(), 0) << errorText() << " " << fileErrorText();
    EXPECT_EQ(markerCity(check), "new");
    View all(check);
    ASSERT_EQ(all.open(), 0);
    std::set<std::string> found;
    while (all.next() == kNoError) found.insert(std::string(check.Name.trimmed()));
    for (const std::string& name : expected)
      if (!found.count(name)) ++lostWrites;
    all.close();
    check.close();
  }
  RecordProperty("staleReads", staleReads);
  RecordProperty("lostWrites", lostWrites);
  std::printf(
      "replaced file, %d rounds: %d of %d openings after the replacement read the old file; %d of %d writes "
      "after it lost; %d writes refused; %d openings refused\n",
      kRounds, staleReads, readsAfter, lostWrites, writesAfter, refusedWrites, failedOpens);
  EXPECT_EQ(staleReads, 0);
  EXPECT_EQ(lostWrites, 0);
}

}  // namespace
}  // namespace tolve::data::testing
