#pragma once
// A slow link to a PostgreSQL server for the server's rows: a TCP proxy in
// the benchmark's own process that listens on a port of this machine,
// forwards every connection made to it to the server (its Unix socket, or
// its host and port), holds each burst of bytes a fixed time in each
// direction before passing it on, and counts the round trips: a burst from
// the client answered by a burst from the server is one, however many
// messages either sends (a client that sends three statements before reading
// any answer makes one round trip, a client that waits for each makes three).
//
//   bench::SlowLink link(server, std::chrono::milliseconds(20));
//   PGconn* c = PQconnectdb(link.connection().c_str());   // 20 ms each way
//   const uint64_t before = link.roundTrips();
//   PQexec(c, "SELECT 1");                                 // link.roundTrips() == before + 1
//
// With a delay of 0 the bytes pass on at once (still through the proxy's
// TCP hop, and still counted). The link's connections end with it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tolve::bench {

class SlowLink {
 public:
  // `server`: libpq's connection string of the server. `connection()` is
  // empty (and why() says why) when the link could not be set up.
  SlowLink(const std::string& server, std::chrono::milliseconds delay);
  ~SlowLink();
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  // The connection string reaching the server through the link.
  const std::string& connection() const { return connection_; }
  const std::string& why() const { return why_; }
  std::chrono::milliseconds delay() const { return delay_; }
  // The round trips made so far over all of the link's connections.
  uint64_t roundTrips() const { return trips_.load(); }

  struct Pair;

 private:
  void acceptLoop();

  std::chrono::milliseconds delay_;
  std::string connection_, why_;
  std::string socketPath_;  // the server's Unix socket ("" when reached by TCP)
  std::string host_, port_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> trips_{0};
  std::mutex mutex_;
  std::list<std::unique_ptr<Pair>> pairs_;
  std::thread acceptor_;
};

}  // namespace tolve::bench

namespace tolve::bench {

// The link whose round trips the rows count (nullptr: none, the rows count nothing).
void countRoundTripsOn(const SlowLink* link);

// Spans a benchmark's timing loop: at its end the counter "round trips" of
// `state` holds the link's round trips per iteration (when one is counted).
// An untimed part that goes through the link is left out of the count by
// pausing it with the timing.
//
//   bench::RoundTripCount count(state);
//   for (auto _ : state) {
//     count.pause();   // state.PauseTiming() with it
//     ...              // the next iteration's set-up
//     count.resume();  // state.ResumeTiming()
//     ...              // the timed part: its round trips counted
//   }
class RoundTripCount {
 public:
  explicit RoundTripCount(benchmark::State& state);
  ~RoundTripCount();
  RoundTripCount(const RoundTripCount&) = delete;
  RoundTripCount& operator=(const RoundTripCount&) = delete;

  // The timing paused and resumed, the round trips between left out.
  void pause();
  void resume();

 private:
  benchmark::State& state_;
  uint64_t start_;
  uint64_t pausedAt_ = 0;
  uint64_t left_ = 0;  // round trips made while paused
};

}  // namespace tolve::bench
