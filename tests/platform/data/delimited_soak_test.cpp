// The order-form file under a web cart and a station at once, as a business
// runs them: two carts append orders, one taking the file's lock and one not,
// while a station changes, deletes and adds orders and is killed again and
// again at random moments, then started anew. Every line a cart wrote is in
// the file afterwards, once; every record is whole; nothing is left beside
// the file.
//
// The run takes TOLVE_SOAK_SECONDS seconds (20 by default, some hundred
// kills; 8 seconds are enough to lose lines and leave copies behind with a
// driver that replaces the file).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/linetext/delimited_file.h"
#include "platform/values/text.h"
#include "tests/platform/data/fixture.h"

namespace tolve::data::testing {
namespace {

using Clock = std::chrono::steady_clock;

// An order: its name, a note, and the note's length in the city field, so a
// record cut or mixed with another one shows.
class Orders : public DelimitedFile {
 public:
  Orders() : DelimitedFile("ORDERS", "ORD", "ORDERS") {}
  StringVariable& Name = field("NAME", StringVariable{20});
  StringVariable& City = field("CITY", StringVariable{10});
  StringVariable& Note = field("NOTE", StringVariable{200});
};

std::string orderLine(const std::string& name, const std::string& note) {
  return "\"" + name + "\",\"" + std::to_string(note.size()) + "\",\"" + note + "\"\r\n";
}

int soakSeconds() {
  const char* given = std::getenv("TOLVE_SOAK_SECONDS");
  const int seconds = given ? std::atoi(given) : 0;
  return seconds > 0 ? seconds : 20;
}

// A cart: appends "<tag>-<n>" orders until the deadline, with the file's
// lock (open, lock, write, close, as a cart does: it does not look whether the
// name still leads to the file it locked) or without it (one write of the
// line). Writes how many it appended to `report`.
[[noreturn]] void runCart(const std::string& path, const std::string& tag, bool locks, Clock::time_point until,
                          int report) {
  std::mt19937 random(static_cast<unsigned>(::getpid()));
  int written = 0;
  while (Clock::now() < until) {
    const std::string line = orderLine(tag + "-" + std::to_string(written), std::string(random() % 60, 'c'));
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) ::_exit(2);
    if (locks && ::flock(fd, LOCK_EX) != 0) ::_exit(3);
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) ::_exit(4);
    ++written;
    std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 1300));
  }
  (void)!::write(report, &written, sizeof written);
  ::_exit(0);
}

// The station: changes the note of a random order of its own (longer or
// shorter), deletes one, adds one, over and over until it is killed.
[[noreturn]] void runStation(unsigned seed) {
  std::mt19937 random(seed);
  Orders f;
  if (f.open() != 0) ::_exit(5);
  for (int round = 0;; ++round) {
    // A random order of the station's, found from a random place.
    const int64_t skip = static_cast<int64_t>(random() % 400);
    f.setRecordOrder();
    int64_t seen = 0;
    bool found = false;
    while (f.next() == 0)
      if (f.Name.trimmed().starts_with("st-") && seen++ >= skip) {
        found = true;
        break;
      }
    const unsigned what = random() % 10;
    if (found && what < 6) {
      const std::string note(random() % 200, static_cast<char>('a' + random() % 26));
      f.Note = note;
      f.City = std::to_string(note.size());
      if (const int code = f.put(); code != 0 && code != kRecordChanged) ::_exit(6);
    } else if (found && what < 8) {
      if (const int code = f.erase(); code != 0 && code != kRecordChanged) ::_exit(7);
    } else {
      const std::string note(random() % 200, 'n');
      f.clear();
      f.Name = "st-new-" + std::to_string(seed) + "-" + std::to_string(round);
      f.Note = note;
      f.City = std::to_string(note.size());
      if (f.add() != 0) ::_exit(8);
    }
  }
}

class DelimitedSoak : public DataTest {
 protected:
  std::string path() const { return (dir_ / "ORDERS").string(); }
  std::string fileBytes() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every record whole: its note as long as its city says, its name one of
  // those written. Read through the driver, which first finishes (puts back)
  // a rewrite that a killed station left.
  void expectWholeRecords(const char* when) {
    Orders f;
    ASSERT_EQ(f.open(), 0) << when << ": " << errorText() << " " << fileErrorText();
    View view(f);
    ASSERT_EQ(view.open(), 0);
    int64_t records = 0;
    while (view.next() == 0) {
      ++records;
      const std::string name(f.Name.trimmed()), note(f.Note.trimmed());
      ASSERT_TRUE(name.starts_with("st-") || name.starts_with("cart-")) << when << ": a record " << name;
      ASSERT_EQ(f.City.trimmed(), std::to_string(note.size())) << when << ": record " << name << " is not whole";
    }
    ASSERT_EQ(errorCode(), kRecordNotAvailable) << when << ": " << errorText() << " " << fileErrorText();
    ASSERT_GT(records, 0) << when;
  }
};

TEST_F(DelimitedSoak, TheCartsLinesOutliveAStationKilledInTheMiddleOfItsWrites) {
  // Orders of the station's to work on: a file of some size, so a change that
  // moves the lines after it takes a while and kills land in the middle of it.
  {
    std::ofstream out(path(), std::ios::binary);
    for (int i = 0; i < 3000; ++i) out << orderLine("st-" + std::to_string(i), std::string(i % 150, 'o'));
  }
  ASSERT_EQ(::chmod(path().c_str(), 0600), 0);
  const auto until = Clock::now() + std::chrono::seconds(soakSeconds());

  struct Cart {
    const char* tag;
    bool locks;
    pid_t pid = 0;
    int pipe[2] = {-1, -1};
  };
  Cart carts[] = {{"cart-locked", true}, {"cart-unlocked", false}};
  for (Cart& cart : carts) {
    ASSERT_EQ(::pipe(cart.pipe), 0);
    cart.pid = ::fork();
    ASSERT_GE(cart.pid, 0);
    if (cart.pid == 0) runCart(path(), cart.tag, cart.locks, until, cart.pipe[1]);
    ::close(cart.pipe[1]);
  }

  // The kill loop: a station runs a random while, is killed, and the next one starts.
  std::mt19937 random(12345);
  int kills = 0, killedInARewrite = 0;
  while (Clock::now() < until) {
    const pid_t station = ::fork();
    ASSERT_GE(station, 0);
    if (station == 0) runStation(static_cast<unsigned>(kills));
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 300));
    ::kill(station, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(station, &status, 0), station);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the station stopped by itself, code " << WEXITSTATUS(status);
    ++kills;
    if (std::filesystem::exists(path() + "-journal")) ++killedInARewrite;
    if (kills % 10 == 0) expectWholeRecords("after a kill");
    if (HasFatalFailure()) break;
  }

  std::map<std::string, int> written;
  for (Cart& cart : carts) {
    int count = -1;
    EXPECT_EQ(::read(cart.pipe[0], &count, sizeof count), static_cast<ssize_t>(sizeof count));
    ::close(cart.pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(cart.pid, &status, 0), cart.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cart.tag << " failed: " << status;
    written[cart.tag] = count;
  }
  expectWholeRecords("at the end");

  // Every cart line, byte for byte, once (after the blanks a station killed
  // while it added room at the end may have left before it).
  std::map<std::string, int> lines;
  const std::string bytes = fileBytes();
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find_first_of("\r\n", at);
    std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.starts_with("\"cart-")) ++lines[line];
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  int64_t lost = 0, twice = 0, total = 0;
  for (const auto& [tag, count] : written) {
    for (int n = 0; n < count; ++n) {
      // The cart's own line, as it wrote it (the note's length is not known here: any).
      const std::string name = "\"" + tag + "-" + std::to_string(n) + "\"";
      ++total;
      int found = 0;
      for (auto it = lines.lower_bound(name); it != lines.end() && it->first.starts_with(name + ","); ++it)
        found += it->second;
      if (found == 0) {
        ++lost;
        const size_t at = bytes.find(name + ",");
        const size_t from = at == std::string::npos ? 0 : bytes.rfind('\n', at);
        ADD_FAILURE() << name << " lost" << (at == std::string::npos ? ", nowhere in the file" : ", in the line: ")
                      << (at == std::string::npos ? ""
                                                  : bytes.substr(from == std::string::npos ? 0 : from + 1,
                                                                 at - (from == std::string::npos ? 0 : from + 1) + 40));
      }
      if (found > 1) ++twice;
    }
  }
  EXPECT_EQ(lost, 0) << "of " << total << " cart lines";
  EXPECT_EQ(twice, 0);
  EXPECT_GT(written["cart-locked"], 0);
  EXPECT_GT(written["cart-unlocked"], 0);

  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().filename() != "ORDERS") beside.push_back(entry.path().filename().string());
  EXPECT_TRUE(beside.empty()) << beside.size() << " files left beside the file, the first " << beside.front();
  std::printf("%d stations killed, %d of them in the middle of a rewrite; %lld cart lines\n", kills, killedInARewrite,
              static_cast<long long>(total));
}

}  // namespace
}  // namespace tolve::data::testing
