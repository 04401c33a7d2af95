// The link to the server cut at the worst moments, through a relay of the
// test's own between the station and the test server: between sending a
// COMMIT and reading its answer (the answer is looked up, never guessed: a
// commit that was stored is answered as stored, one that was not as not
// stored), and the server gone while a protected value is added (said as the
// server out of reach, never as a protected field that cannot be stored, and
// no key made on the strength of a data set that could not be read).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/os/secret.h"
#include "shell/tagging/tagging.h"
#include "tests/support/data_folder.h"
#include "tests/support/server_schema.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {
namespace {

// A relay on a Unix socket of its own that passes every byte between the
// stations and the test server on. It cuts the next session that sends a
// COMMIT (after passing it on, or before), or is down: every session cut,
// a new one closed at once, as a server that is gone.
class Relay {
 public:
  enum class Cut { None, AfterCommit, BeforeCommit };

  Relay() {
    std::string why;
    const std::string server = testServer(why);
    PQconninfoOption* options = PQconninfoParse(server.c_str(), nullptr);
    std::string host, port = "5432";
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
      if (!o->val) continue;
      const std::string key = o->keyword;
      if (key == "host") host = o->val;
      if (key == "port") port = o->val;
      if (key == "user" || key == "dbname") settings_ += " " + key + "=" + o->val;
    }
    PQconninfoFree(options);
    upstream_ = host + "/.s.PGSQL." + port;
    char folder[] = "/tmp/tolve-relay.XXXXXX";  // short: the socket's path has a limit
    if (::mkdtemp(folder)) folder_ = folder;
    listener_ = listenAt(folder_ + "/.s.PGSQL.5432");
    if (::pipe(wake_) == 0 && listener_ >= 0) thread_ = std::thread([this] { run(); });
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) {
      (void)::write(wake_[1], "x", 1);
      thread_.join();
    }
    for (const Pair& p : pairs_) closePair(p);
    for (int fd : {listener_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
    std::filesystem::remove_all(folder_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  bool ready() const { return thread_.joinable(); }
  // The connection string of a station that goes through the relay.
  std::string connection() const { return "host=" + folder_ + " port=5432" + settings_; }
  void cutAtCommit(Cut cut) { cut_ = cut; }
  bool cutDone() const { return cut_ == Cut::None; }
  // Whether the COMMIT cut went in a pipeline with a write.
  bool cutWithWrite() const { return cutWithWrite_; }
  void setDown(bool down) {
    down_ = down;
    (void)::write(wake_[1], "x", 1);
  }

 private:
  struct Pair {
    int station, server;
  };

  static int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    return fd;
  }
  int dialServer() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, upstream_.c_str(), sizeof a.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }
  static void closePair(const Pair& p) {
    ::close(p.station);
    ::close(p.server);
  }
  static bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
      const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  // Passes what `from` sent on to `to`; false when the pair ends.
  bool pass(int from, int to, bool fromStation) {
    char buffer[65536];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    // A simple query of COMMIT alone, as the station sends it; or COMMIT
    // parsed in a pipeline, after the write it goes with.
    static constexpr std::string_view kCommit(
        "Q\0\0\0\x0b"
        "COMMIT\0",
        12);
    static constexpr std::string_view kPipelinedCommit(
        "P\0\0\0\x0e\0"
        "COMMIT\0\0\0",
        15);
    const Cut cut = cut_;
    if (fromStation && cut != Cut::None) {
      const std::string_view chunk(buffer, static_cast<size_t>(n));
      size_t at = chunk.find(kCommit);
      if (at == std::string_view::npos) at = chunk.find(kPipelinedCommit);
      if (at != std::string_view::npos) {
        cutWithWrite_ = chunk.compare(at, kPipelinedCommit.size(), kPipelinedCommit) == 0;
        sendAll(to, buffer, cut == Cut::AfterCommit ? chunk.size() : at);
        cut_ = Cut::None;
        return false;
      }
    }
    return sendAll(to, buffer, static_cast<size_t>(n));
  }
  void run() {
    while (!stop_) {
      if (down_) {
        for (const Pair& p : pairs_) closePair(p);
        pairs_.clear();
      }
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Pair& p : pairs_) {
        fds.push_back({p.station, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
      if (fds[0].revents) {
        char drain[16];
        (void)::read(wake_[0], drain, sizeof drain);
      }
      const size_t polled = pairs_.size();
      if (fds[1].revents & POLLIN) {
        const int station = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = station >= 0 && !down_ ? dialServer() : -1;
        if (server >= 0)
          pairs_.push_back({station, server});
        else if (station >= 0)
          ::close(station);
      }
      std::vector<Pair> kept;
      for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        if (i >= polled) {  // accepted just now
          kept.push_back(p);
          continue;
        }
        const short fromStation = fds[2 + 2 * i].revents, fromServer = fds[3 + 2 * i].revents;
        bool alive = true;
        if (fromStation) alive = pass(p.station, p.server, true);
        if (alive && fromServer) alive = pass(p.server, p.station, false);
        if (alive)
          kept.push_back(p);
        else
          closePair(p);
      }
      pairs_.swap(kept);
    }
  }

  std::string folder_, upstream_, settings_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::vector<Pair> pairs_;
  std::atomic<Cut> cut_ = Cut::None;
  std::atomic<bool> down_ = false, stop_ = false, cutWithWrite_ = false;
  std::thread thread_;
};

class CutCommit : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!onServer()) GTEST_SKIP() << "the server's connection";
    relay_.emplace();
    ASSERT_TRUE(relay_->ready()) << "the relay did not start";
    testServer_ = data::serverConnection();
    // The station reaches the server through the relay.
    ASSERT_EQ(data::useServer(relay_->connection(), data::serverSchema()), 0) << data::serverError();
  }
  void TearDown() override {
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    if (relay_) {
      relay_->setDown(false);
      data::useServer(testServer_, data::serverSchema());
      relay_.reset();
    }
    ProgramTest::TearDown();
  }
  std::optional<Relay> relay_;
  std::string testServer_;
};

// A write transaction whose link is cut at its COMMIT: the outcome is looked
// up on a new session, and answered as it was; the next write is done.
TEST_F(CutCommit, ACommitWhoseAnswerWasLostIsAnsweredAsItEnded) {
  struct Case {
    Relay::Cut cut;
    const char* name;
    int answer;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {Relay::Cut::AfterCommit, "Stored", data::kNoError, {"Stored"}},
      {Relay::Cut::BeforeCommit, "Lost", data::kFileSystemError, {"Stored"}},
  };
  AcquireFile(MAIL);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MAIL.lock(2), 0) << data::errorText();
    MAIL.clear();
    MAIL.LastName = c.name;
    ASSERT_EQ(MAIL.add(), 0) << data::errorText();
    relay_->cutAtCommit(c.cut);
    const int answer = MAIL.unlock();
    EXPECT_TRUE(relay_->cutDone()) << "no COMMIT went through the relay";
    EXPECT_EQ(answer, c.answer) << data::errorText() << ": " << data::fileErrorText();
    if (c.answer != 0) {
      EXPECT_NE(data::fileErrorText().find("nothing of it was stored"), std::string::npos) << data::fileErrorText();
    }
    EXPECT_EQ(stationRows<MailFile>({"LastName"}), c.stored);
  }
  MAIL.clear();
  MAIL.LastName = "After";
  EXPECT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  ReleaseFile(MAIL);
}

// Tag all's one write carries its commit: the link cut there, the outcome
// is looked up as any commit's. Stored, the tags are there and the set's
// count, which went with the write's answer, is counted anew; not stored,
// no tag is there and the count says so.
TEST_F(CutCommit, TagAllsCommitCutWithItsWriteIsAnsweredAsItEnded) {
  AcquireFile(MAIL);
  for (const char* name : {"Anna", "Bert", "Cleo"}) {
    MAIL.clear();
    MAIL.FirstName = name;
    ASSERT_EQ(MAIL.add(), 0) << data::errorText();
  }
  for (const auto& [cut, tags] : {std::pair{Relay::Cut::AfterCommit, 3}, std::pair{Relay::Cut::BeforeCommit, 0}}) {
    SCOPED_TRACE(tags);
    NewTag_(NamesTagTable);
    ClearTaggingData();
    EXPECT_EQ(CountTags(NamesTagTable), 0);  // the count cache holds the empty set
    relay_->cutAtCommit(cut);
    EXPECT_TRUE(TagEveryRecord(NamesTagTable, MAIL, MAIL.FirstName, {}));
    EXPECT_TRUE(relay_->cutDone()) << "no COMMIT went through the relay";
    EXPECT_TRUE(relay_->cutWithWrite()) << "the COMMIT went alone";
    EXPECT_EQ(CountTags(NamesTagTable), tags);
    EXPECT_EQ(storedRows(TagFile_.storageName(), "SELECT count(*) FROM {table}"),
              std::vector<std::string>{std::to_string(tags)});
  }
  ReleaseFile(MAIL);
}

// The server gone while a protected value is added, with the station's key
// at hand or (a new station) still to come: the add says the server is out
// of reach (90), never 92; no key is made while the data set cannot be
// read; back, the server takes the add under the data set's key.
TEST_F(CutCommit, AProtectedAddWithTheServerGoneSaysSoAndMakesNoKey) {
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.LastName = "First";
  MAIL.CardNumber = "4111111111111111";
  ASSERT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  const std::string key = os::secretKeyFile();
  const std::string kept = key + ".kept";
  for (const bool keyAtHand : {true, false}) {
    SCOPED_TRACE(keyAtHand ? "the key at hand" : "no key yet");
    if (!keyAtHand) std::filesystem::rename(key, kept);
    ASSERT_EQ(MAIL.lock(2), 0) << data::errorText();
    relay_->setDown(true);
    MAIL.clear();
    MAIL.LastName = "Gone";
    MAIL.CardNumber = "4111111111111111";
    const int added = MAIL.add();
    const std::string said = data::fileErrorText();
    MAIL.unlock();
    EXPECT_EQ(added, data::kFileSystemError) << data::errorText() << ": " << said;
    EXPECT_NE(said.find("data server"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(key) && !keyAtHand) << "a key was made while the data set could not be read";
    relay_->setDown(false);
    if (!keyAtHand) {
      std::filesystem::remove(key);
      std::filesystem::rename(kept, key);
    }
    MAIL.clear();
    MAIL.LastName = "Back";
    MAIL.CardNumber = "4111111111111111";
    EXPECT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  }
  ReleaseFile(MAIL);
  EXPECT_EQ(stationRows<MailFile>({"LastName"}), (std::vector<std::string>{"First", "Back", "Back"}));
}

}  // namespace
}  // namespace tolve::testing
