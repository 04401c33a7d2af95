// This station as the server knows it: a number of the schema's own, held as
// a session lock by a connection the station keeps for it. The server ends
// the lock with the session, when the station ends, is killed, or its
// machine or cable goes, so another station asking finds it gone.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data/server/server_engine.h"
#include "platform/os/process_id.h"
#include "platform/os/station.h"

namespace tolve::data {

namespace server {

namespace {

constexpr std::string_view kPrefix = "server:";

struct Station {
  std::mutex mutex;
  PGconn* session = nullptr;
  pid_t owner = 0;
  uint64_t generation = 0;
  std::string number;   // "" until had
  std::string lockKey;  // the schema's first lock key, for pg_locks
  // The turns taken and not given back, by table, in the order asked: had,
  // not had, or asked without waiting and not answered yet (collect()).
  std::vector<std::pair<std::string, std::optional<bool>>> turns;
  bool numbering = false;  // the session's numbering sent, its answer not read yet
};

Station& station() {
  static Station s;
  return s;
}

// The station's session begun without waiting as the data set opened: its
// set-up goes on at the process's exchanges (advanceStationSession), and the
// station takes it at its first need (takeEarly). A lock of its own: an
// exchange made under the station's lock carries it on too, and one made
// while another thread holds it does not wait.
struct Early {
  std::mutex mutex;
  PGconn* session = nullptr;
  pid_t owner = 0;
  uint64_t generation = 0;
  PostgresPollingStatusType next = PGRES_POLLING_WRITING;  // what the poll waits for
  std::chrono::steady_clock::time_point until;             // given up after
};

// The time a connection is given, as the program's setting gives it.
constexpr auto kConnectTime = std::chrono::seconds(10);

Early& early() {
  static Early e;
  return e;
}

// Ends the early session (a forked child only forgets its parent's). Under its lock.
void dropEarly(Early& e) {
  if (e.session && e.owner == os::processId()) PQfinish(e.session);
  e.session = nullptr;
}

// Whether the early session's socket is ready for what its set-up waits for,
// within `millis`. Under its lock.
bool ready(Early& e, int millis) {
  pollfd p{PQsocket(e.session), static_cast<short>(e.next == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
  return p.fd >= 0 && ::poll(&p, 1, millis) > 0;
}

// Carries the early session's set-up on as far as its socket lets it go now,
// never waiting. Under its lock.
void carryOn(Early& e) {
  if (!e.session || e.owner != os::processId()) return;
  while ((e.next == PGRES_POLLING_READING || e.next == PGRES_POLLING_WRITING) && ready(e, 0))
    e.next = PQconnectPoll(e.session);
  if (e.next == PGRES_POLLING_FAILED) dropEarly(e);
}

// The setting's early session, its set-up finished here, within the time a
// connection is given from its beginning; nullptr (none is left behind)
// when there is none, it failed or was lost (the caller connects anew, and
// says why where that fails too).
PGconn* takeEarly(uint64_t generation) {
  Early& e = early();
  PGconn* c = nullptr;
  {
    std::lock_guard lock(e.mutex);
    if (e.owner != os::processId() || e.generation != generation) dropEarly(e);
    for (carryOn(e); e.session && e.next != PGRES_POLLING_OK; carryOn(e)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(e.until - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ready(e, static_cast<int>(left))) dropEarly(e);
    }
    c = std::exchange(e.session, nullptr);
  }
  return c ? connected(c) : nullptr;
}

// A result's first row's values ("" each on failure, none or null); the result cleared.
std::vector<std::string> firstRow(PGresult* r, size_t columns) {
  std::vector<std::string> out(columns);
  const bool answered = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
  for (int i = 0; answered && i < static_cast<int>(columns) && i < PQnfields(r); ++i)
    if (!PQgetisnull(r, 0, i)) out[static_cast<size_t>(i)] = PQgetvalue(r, 0, i);
  PQclear(r);
  return out;
}

// Parameters as libpq takes them (pointing into `params`).
std::vector<const char*> valuesOf(const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) values.push_back(p.c_str());
  return values;
}

// A statement's first row's values ("" each on failure, none or null).
std::vector<std::string> rowOf(PGconn* c, const char* sql, const std::vector<std::string>& params, size_t columns) {
  const std::vector<const char*> values = valuesOf(params);
  settle(c);
  countExchange();
  return firstRow(PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
                  columns);
}

// The numbering's answer ("<lock key> <number> true") taken: false, and the
// session ended, when the number could not be had.
bool numbered(Station& s, const std::string& answer) {
  const size_t first = answer.find(' '), second = answer.rfind(' ');
  if (first == std::string::npos || first == second || answer.substr(second + 1) != "true") {
    finish(s.session);
    s.session = nullptr;
    s.turns.clear();
    return false;
  }
  s.lockKey = answer.substr(0, first);
  s.number = answer.substr(first + 1, second - first - 1);
  return true;
}

// The next answer of the session, its first row (every result up to the
// answer's end read).
std::vector<std::string> nextAnswer(Station& s, size_t columns) {
  std::vector<std::string> row = firstRow(PQgetResult(s.session), columns);
  while (PGresult* more = PQgetResult(s.session)) PQclear(more);
  return row;
}

// Reads what was sent without waiting for its answer, before any other use
// of the session (those answers come first): the numbering of a session made
// for a turn, which answered that turn too, then the turns asked. Under the
// station's mutex.
void collect(Station& s) {
  if (std::exchange(s.numbering, false)) {
    const std::vector<std::string> row = nextAnswer(s, 2);
    if (!numbered(s, row[0])) return;
    if (!s.turns.empty() && !s.turns.front().second) s.turns.front().second = row[1] == "t";
  }
  for (auto& [table, had] : s.turns)
    if (!had) had = nextAnswer(s, 1)[0] == "t";
}

// A statement's single value ("" on failure or none).
std::string valueOf(PGconn* c, const char* sql, const std::vector<std::string>& params) {
  return rowOf(c, sql, params, 1)[0];
}

// The station's session, with its number locked; false when the server
// cannot be reached. Under the station's mutex. A session made now also
// answers `also` (a statement of one value) in the same exchange, in
// `alsoAnswer`; a session held already leaves it unset. With `sent`, a
// session made now is numbered without waiting (`sent` true): collect()
// takes the answer, `also`'s with it, at the session's next use.
bool holdNumber(Station& s, const std::string& also = {}, std::optional<std::string>* alsoAnswer = nullptr,
                bool* sent = nullptr) {
  const Settings& set = settings();
  if (s.owner != os::processId() || s.generation != set.generation) {
    // A forked child is a station of its own; another setting, another number.
    if (s.owner == os::processId()) finish(s.session);
    s.session = nullptr;
    s.number.clear();
    s.turns.clear();
    s.owner = os::processId();
    s.generation = set.generation;
  }
  if (s.session && PQstatus(s.session) == CONNECTION_OK) {
    collect(s);
    if (s.session) return true;  // else its numbering failed: a new one is made
  }
  if (s.session) finish(s.session);
  s.session = nullptr;
  s.numbering = false;
  s.turns.clear();  // held by the session that went
  std::string why;
  s.session = takeEarly(set.generation);
  if (!s.session) s.session = connect(why);
  if (!s.session) {
    setServerError(why);
    return false;
  }
  // The schema's lock key, a number and its lock in one exchange: the number
  // held before the session was lost where nobody took it, else a new one.
  const std::string old = s.number.empty() ? "NULL" : "CASE WHEN pg_try_advisory_lock(k, $2::int) THEN $2::bigint END";
  const std::string sql = "SELECT k || ' ' || n || ' ' || pg_try_advisory_lock(k, n::int)" +
                          (also.empty() ? std::string() : ", (" + also + ")") + " FROM (SELECT k, coalesce(" + old +
                          ", nextval('" + set.quotedSchema +
                          ".\"tolve$stations\"')) AS n FROM (SELECT hashtext('tolve station ' || $1::text) & "
                          "2147483647 AS k) AS a OFFSET 0) AS b";
  std::vector<std::string> params = {set.schema};
  if (!s.number.empty()) params.push_back(s.number);
  if (sent) {
    const std::vector<const char*> values = valuesOf(params);
    countExchange();
    if (PQsendQueryParams(s.session, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0) == 1)
      return *sent = s.numbering = true;
    finish(s.session);
    s.session = nullptr;
    return false;
  }
  const std::vector<std::string> row = rowOf(s.session, sql.c_str(), params, also.empty() ? 1 : 2);
  if (alsoAnswer && !also.empty()) *alsoAnswer = row[1];
  return numbered(s, row[0]);
}

}  // namespace

std::string stationName() {
  Station& s = station();
  std::lock_guard lock(s.mutex);
  holdNumber(s);
  // Without the server the number had stands (its claims then hold nothing for others).
  return std::string(kPrefix) + (s.number.empty() ? "0" : s.number);
}

bool stationAlive(std::string_view name) {
  if (!name.starts_with(kPrefix)) return os::StationAlive(name);
  const std::string number(name.substr(kPrefix.size()));
  if (number.empty() || number == "0" || number.find_first_not_of("0123456789") != std::string::npos) return false;
  Station& s = station();
  std::lock_guard lock(s.mutex);
  // Not known while the server cannot be asked: taken as running (nothing is taken over from it).
  if (!holdNumber(s)) return true;
  if (number == s.number) return true;
  const std::string held = valueOf(s.session,
                                   "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND objsubid=2 AND granted "
                                   "AND database=(SELECT oid FROM pg_database WHERE datname=current_database()) "
                                   "AND classid=$1::bigint::oid AND objid=$2::bigint::oid",
                                   {s.lockKey, number});
  return held != "0";
}

namespace {

// The turn lock's keys of a table: the schema's, the table's.
std::vector<std::string> turnKeys(const std::string& table) {
  return {"hashtext('tolve turn ' || " + quoteLiteral(settings().schema) + ")",
          "hashtext(" + quoteLiteral(table) + ")"};
}

// The shared turn lock's statement of a table.
std::string turnSql(const std::string& table) {
  const auto keys = turnKeys(table);
  return "SELECT pg_try_advisory_lock_shared(" + keys[0] + ", " + keys[1] + ")";
}

// Tries a lock statement on the station's session until it answers "t" or `most` is over.
bool tryWithin(const std::string& sql, std::chrono::milliseconds most, bool& asked) {
  const auto until = std::chrono::steady_clock::now() + most;
  for (;;) {
    {
      Station& s = station();
      std::lock_guard lock(s.mutex);
      // A session made now answers the lock in the exchange that numbers it.
      std::optional<std::string> answer;
      asked = holdNumber(s, sql, &answer);
      if (!asked) return false;
      if (!answer) answer = valueOf(s.session, sql.c_str(), {});
      if (*answer == "t") return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

bool takeTurn(const std::string& table, bool& busy) {
  busy = false;
  const std::string sql = turnSql(table);
  Station& s = station();
  std::lock_guard lock(s.mutex);
  // Asked without waiting: the turn only has to be held while this station
  // waits for the file's own lock, which goes out beside it; its answer is
  // read before the session's next use. A session made now answers the turn
  // in the exchange that numbers it.
  bool sent = false;
  if (!holdNumber(s, sql, nullptr, &sent)) return false;
  if (!sent) {
    settle(s.session);
    countExchange();
    if (PQsendQuery(s.session, sql.c_str()) != 1) return false;
  }
  s.turns.emplace_back(table, std::nullopt);
  return true;
}

void giveTurn(const std::string& table) {
  const auto keys = turnKeys(table);
  Station& s = station();
  std::lock_guard lock(s.mutex);
  if (!s.session || s.owner != os::processId() || PQstatus(s.session) != CONNECTION_OK) return;
  collect(s);
  const auto taken = std::find_if(s.turns.begin(), s.turns.end(), [&](const auto& t) { return t.first == table; });
  if (taken == s.turns.end()) return;
  const bool had = taken->second.value_or(false);
  s.turns.erase(taken);
  if (!had) return;  // another station held the whole turn for a moment: nothing to give back
  // Sent without waiting: its answer is read at the session's next use.
  const std::string sql = "SELECT pg_advisory_unlock_shared(" + keys[0] + ", " + keys[1] + ")";
  settle(s.session);
  countExchange();
  if (PQsendQuery(s.session, sql.c_str()) == 1)
    owe(s.session);
  else
    valueOf(s.session, sql.c_str(), {});
}

void letWaitingIn(const std::string& table, std::chrono::milliseconds most) {
  const auto keys = turnKeys(table);
  bool asked = false;
  if (tryWithin("SELECT pg_try_advisory_lock(" + keys[0] + ", " + keys[1] + ")", most, asked)) {
    Station& s = station();
    std::lock_guard lock(s.mutex);
    collect(s);
    valueOf(s.session, ("SELECT pg_advisory_unlock(" + keys[0] + ", " + keys[1] + ")").c_str(), {});
  }
}

void beginStationSession(bool begin) {
  Early& e = early();
  std::lock_guard lock(e.mutex);
  dropEarly(e);
  if (!begin) return;
  e.session = startConnecting();
  e.owner = os::processId();
  e.generation = settings().generation;
  e.next = PGRES_POLLING_WRITING;
  e.until = std::chrono::steady_clock::now() + kConnectTime;
}

void advanceStationSession() {
  Early& e = early();
  // An exchange of another thread meanwhile carries it on next time.
  if (std::unique_lock lock(e.mutex, std::try_to_lock); lock) carryOn(e);
}

}  // namespace server

}  // namespace tolve::data
