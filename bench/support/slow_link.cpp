/*
 * Relays PostgreSQL connections through a loopback port, optionally late, and counts their round
 * trips. An acceptor thread pairs each client with a server connection of its own; a pair runs one
 * reading thread per direction, and with a delay a writing thread too, fed through a timed queue.
 * Both directions share a record of which side spoke last, from which the trips are counted.
 * Teardown wakes the blocked threads, joins them and only then closes the sockets. The round trip
 * counter at the end reads the total of one chosen link.
 */
#include "bench/support/slow_link.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <vector>

namespace tolve::bench {

namespace {

using Clock = std::chrono::steady_clock;

enum class Side : uint8_t { None, Client, Server };

void noDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool sendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A value of a connection string, quoted.
std::string quotedValue(const char* value) {
  std::string out = "'";
  for (const char* p = value; *p; ++p) {
    // libpq wants quotes and backslashes escaped inside a quoted value: it's becomes 'it\'s'.
    if (*p == '\'' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "'";
}

}  // namespace

// One direction of a connection: what is read from `from` is written to `to`
// `delay` after it was read.
class Pump {
 public:
  Pump(int from, int to, std::chrono::milliseconds delay) : from_(from), to_(to), delay_(delay) {}

  // Reads until the end; `onBurst` runs for each read before its bytes pass on.
  template <class OnBurst>
  void read(OnBurst onBurst) {
    std::array<char, 65536> buffer{};
    for (;;) {
      const ssize_t n = ::recv(from_, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      // Noted before the bytes leave: otherwise the client could answer a server burst before that
      // burst was recorded, and a trip would be missed.
      onBurst();
      if (delay_.count() == 0) {
        if (!sendAll(to_, buffer.data(), static_cast<size_t>(n))) break;
        continue;
      }
      const std::lock_guard<std::mutex> lock(mutex_);
      // The time is stamped at reading, so delays overlap: with 20 ms, bursts read at 0 and 5 ms
      // leave at 20 and 25 ms. One fixed delay also keeps the queue in time order, so the writer
      // need only watch its front.
      queue_.push_back({Clock::now() + delay_, std::string(buffer.data(), static_cast<size_t>(n))});
      ready_.notify_one();
    }
    // Without a delay nothing is queued, so the end passes on at once, closing the sending half
    // only; the other direction can still deliver.
    if (delay_.count() == 0) {
      ::shutdown(to_, SHUT_WR);
      return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    // The writer drains what is still queued before it closes its sending half.
    ended_ = true;
    ready_.notify_one();
  }

  // Passes the bytes read on, each burst at its time (with a delay only).
  void write() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return !queue_.empty() || ended_ || stopped_; });
      if (stopped_) break;
      if (queue_.empty()) break;  // ended, all passed on
      const Clock::time_point at = queue_.front().at;
      // Only a stop cuts this wait short; a newly queued burst notifies too, but must not send the
      // front one early.
      if (ready_.wait_until(lock, at, [&] { return stopped_; })) break;
      std::string bytes = std::move(queue_.front().bytes);
      queue_.pop_front();
      // The send can block, and the reader must be able to queue bursts meanwhile.
      lock.unlock();
      const bool sent = sendAll(to_, bytes.data(), bytes.size());
      lock.lock();
      if (!sent) break;
    }
    ::shutdown(to_, SHUT_WR);
  }

  void stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    ready_.notify_one();
  }

 private:
  struct Burst {
    Clock::time_point at;
    std::string bytes;
  };
  int from_, to_;
  std::chrono::milliseconds delay_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Burst> queue_;
  bool ended_ = false;
  bool stopped_ = false;
};

struct SlowLink::Pair {
  Pair(int client, int server, std::chrono::milliseconds delay, std::atomic<uint64_t>& trips)
      : client(client), server(server), up(client, server, delay), down(server, client, delay) {
    const bool delayed = delay.count() > 0;
    // Set before any thread starts, since each one counts itself down at its end; at 0 the pair
    // may be removed.
    running = delayed ? 4 : 2;
    threads.emplace_back([this, &trips] {
      // A burst from the client after the server's answer (or first of all) begins a round trip.
      up.read([&] {
        // Bursts in the order client, client, server, client count as two trips.
        if (last.exchange(Side::Client) != Side::Client) ++trips;
      });
      --running;
    });
    threads.emplace_back([this] {
      down.read([&] { last.store(Side::Server); });
      --running;
    });
    if (delayed) {
      threads.emplace_back([this] {
        up.write();
        --running;
      });
      threads.emplace_back([this] {
        down.write();
        --running;
      });
    }
  }
  // The shutdowns wake threads blocked on the sockets, and the stops wake writers waiting on their
  // queues. Closing comes after the joins, so no thread can use a descriptor number that has been
  // given out again.
  ~Pair() {
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    up.stop();
    down.stop();
    for (std::thread& t : threads) t.join();
    ::close(client);
    ::close(server);
  }
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  int client, server;
  Pump up, down;
  std::atomic<Side> last{Side::None};
  std::atomic<int> running{0};
  std::vector<std::thread> threads;
};

SlowLink::SlowLink(const std::string& server, std::chrono::milliseconds delay) : delay_(delay) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(server.c_str(), &error);
  if (!options) {
    why_ = error ? error : "the connection string does not parse";
    PQfreemem(error);
    return;
  }
  std::string kept;
  // Host and port now name the proxy's target, and hostaddr is dropped because libpq would prefer
  // it to the new host. Other given values, such as user and dbname, are carried over.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    const std::string key = o->keyword;
    if (key == "host")
      host_ = o->val;
    else if (key == "port")
      port_ = o->val;
    else if (key != "hostaddr" && key != "sslmode" && key != "gssencmode")
      kept += key + "=" + quotedValue(o->val) + " ";
  }
  PQconninfoFree(options);
  if (port_.empty()) port_ = "5432";
  if (host_.empty()) host_ = "/var/run/postgresql";
  // A host starting with a slash is a socket folder to libpq: port 5432 gives
  // /var/run/postgresql/.s.PGSQL.5432.
  if (host_.front() == '/') socketPath_ = host_ + "/.s.PGSQL." + port_;

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one, which getsockname reads back for the
  // connection string.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    why_ = std::string("no port to listen on: ") + std::strerror(errno);
    return;
  }
  // The server's own link is as plain as the socket's: no encryption asked first.
  connection_ =
      kept + "host=127.0.0.1 port=" + std::to_string(ntohs(address.sin_port)) + " sslmode=disable gssencmode=disable";
  acceptor_ = std::thread([this] { acceptLoop(); });
}

SlowLink::~SlowLink() {
  // Set before the shutdown that wakes the acceptor, so the loop sees it and returns. Once the
  // acceptor is joined no new pair can appear, and the list can be emptied.
  stopping_ = true;
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) ::close(listener_);
  const std::lock_guard<std::mutex> lock(mutex_);
  pairs_.clear();
}

void SlowLink::acceptLoop() {
  for (;;) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (stopping_ || errno != EINTR) return;
      continue;
    }
    int server = -1;
    if (!socketPath_.empty()) {
      server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
      if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(server);
        server = -1;
      }
    } else {
      addrinfo hints{};
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      if (::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found) == 0) {
        // Tries the resolved addresses in turn until one connects.
        for (addrinfo* a = found; a && server < 0; a = a->ai_next) {
          server = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
          if (server >= 0 && ::connect(server, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(server);
            server = -1;
          }
        }
        ::freeaddrinfo(found);
      }
      if (server >= 0) noDelay(server);
    }
    if (server < 0) {
      ::close(client);
      continue;
    }
    noDelay(client);
    const std::lock_guard<std::mutex> lock(mutex_);
    // The connections that have ended go first.
    pairs_.remove_if([](const std::unique_ptr<Pair>& p) { return p->running == 0; });
    pairs_.push_back(std::make_unique<Pair>(client, server, delay_, trips_));
  }
}

namespace {
const SlowLink* counted = nullptr;
}

void countRoundTripsOn(const SlowLink* link) { counted = link; }

RoundTripCount::RoundTripCount(benchmark::State& state) : state_(state), start_(counted ? counted->roundTrips() : 0) {}

RoundTripCount::~RoundTripCount() {
  if (!counted || state_.iterations() == 0) return;
  // With 340 trips now, 100 at the start and 40 made while paused, 100 iterations give 2 each.
  state_.counters["round trips"] =
      static_cast<double>(counted->roundTrips() - start_ - left_) / static_cast<double>(state_.iterations());
}

void RoundTripCount::pause() {
  state_.PauseTiming();
  if (counted) pausedAt_ = counted->roundTrips();
}

// The paused trips are added up before the timer restarts, so this bookkeeping stays untimed.
void RoundTripCount::resume() {
  if (counted) left_ += counted->roundTrips() - pausedAt_;
  state_.ResumeTiming();
}

}  // namespace tolve::bench
