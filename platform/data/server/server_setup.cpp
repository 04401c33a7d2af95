// The server engine's setting (useServer), its connections and the schema's
// own objects: the notes, the change counts, the key function.
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/data/server/server_engine.h"
#include "platform/os/process_id.h"
#include "platform/values/text.h"

namespace tolve::data {

namespace server {

namespace {

Settings& settingsHeld() {
  static Settings s;
  return s;
}

std::mutex& errorMutex() {
  static std::mutex m;
  return m;
}
std::string& lastError() {
  static std::string e;
  return e;
}

// The idle sessions of this process, each with the setting it was made for
// (newest last). Files take one for an operation or a transaction and give
// it back, so a station holds few: those of the transactions open, and at
// most kMaxIdle more.
struct Pool {
  std::mutex mutex;
  std::vector<std::pair<PGconn*, std::string>> idle;
  pid_t owner = 0;
};
Pool& pool() {
  static Pool p;
  return p;
}
constexpr size_t kMaxIdle = 2;
// Statements prepared on one session at most: past it they are made again.
constexpr size_t kMaxPrepared = 500;

// What a session of this process carries between its users: the statements
// prepared on it (by their SQL) and the answers still owed to it.
struct SessionState {
  std::unordered_map<std::string, std::string> prepared;
  uint64_t epoch = 0;  // statementEpoch() when `prepared` was begun
  int owed = 0;
};
std::atomic<uint64_t> epochNow = 1;
std::atomic<uint64_t> exchangeCount = 0;

// Connections this process made (a forked child never ends its parent's:
// that would end the parent's session).
std::mutex& madeMutex() {
  static std::mutex m;
  return m;
}
struct Made {
  pid_t owner = 0;
  SessionState state;
};
std::map<PGconn*, Made>& made() {
  static std::map<PGconn*, Made> m;
  return m;
}
bool madeHere(PGconn* c) {
  std::lock_guard lock(madeMutex());
  const auto it = made().find(c);
  return it != made().end() && it->second.owner == os::processId();
}

// The pool as this process's, under its lock: a forked child's inheritance
// (its parent's sessions) is dropped, never used.
void claim(Pool& p) {
  if (p.owner == os::processId()) return;
  p.idle.clear();
  p.owner = os::processId();
}

// Reads the answers owed to a session (a read's COMMIT sent without waiting).
void settleOwed(PGconn* c) {
  int owed = 0;
  {
    std::lock_guard lock(madeMutex());
    auto it = made().find(c);
    if (it == made().end()) return;
    owed = std::exchange(it->second.state.owed, 0);
  }
  for (; owed > 0; --owed)
    while (PGresult* r = PQgetResult(c)) PQclear(r);
}

// A session idle in the pool that the server ended meanwhile (a restart, an
// administrator) has said so on its socket.
bool stillThere(PGconn* c) {
  if (PQstatus(c) != CONNECTION_OK) return false;
  pollfd p{PQsocket(c), POLLIN, 0};
  if (::poll(&p, 1, 0) > 0) PQconsumeInput(c);
  return PQstatus(c) == CONNECTION_OK;
}

bool isLocalHost(const std::string& host) {
  if (host.empty()) return true;
  // Several hosts may be listed: each must be local.
  size_t start = 0;
  while (start <= host.size()) {
    size_t comma = host.find(',', start);
    if (comma == std::string::npos) comma = host.size();
    const std::string one = host.substr(start, comma - start);
    if (!(one.empty() || one[0] == '/' || one[0] == '@' || one == "localhost" || one == "127.0.0.1" || one == "::1"))
      return false;
    start = comma + 1;
  }
  return true;
}

// The schema's key function, by name.
constexpr const char* kKeyFunction = "tolve_key";

// Whether every ASCII character keys as its ASCII upper case at both levels
// (text::keyMappings): a text of ASCII alone then has the server's upper()
// under the collation "C" as both levels.
bool asciiKeysAsUpperCase() {
  std::map<char, std::pair<std::string, std::string>> mapped;
  for (const text::KeyMapping& m : text::keyMappings())
    if (m.character.size() == 1 && static_cast<unsigned char>(m.character[0]) < 0x80)
      mapped[m.character[0]] = {m.first, m.second};
  for (int b = 1; b < 0x80; ++b) {
    const char ch = static_cast<char>(b);
    const std::string upper(1, ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    const auto it = mapped.find(ch);
    const std::pair<std::string, std::string> levels =
        it == mapped.end() ? std::pair{std::string(1, ch), std::string(1, ch)} : it->second;
    if (levels.first != upper || levels.second != upper) return false;
  }
  return true;
}

// The key function's body: a text at rest mapped so that the collation "C"
// (code point order) orders it as the program's keys do
// (text::keyMappings): its first level (letters as their base letters), a
// separator below every character, then its second (each character as
// itself), trailing spaces removed. A character of the first level written
// with several letters (or none) is first made one of its kind, then
// replaced by them. A text of ASCII alone (as many characters as bytes in
// UTF-8) takes a path of its own: both levels its upper case, one pass each
// instead of a search of the long mapping per character.
// The body is one expression (no FROM, no STRICT), so that the server writes
// it into the statements and indexes that call the function instead of
// running a function for each row.
std::string keyFunctionBody() {
  std::string from1, to1, from2, to2;
  std::map<std::string, std::string> kinds;  // several letters (or none): the character that stands for them
  for (const text::KeyMapping& m : text::keyMappings()) {
    if (m.second != m.character) from2 += m.character, to2 += m.second;
    const auto codePoints = std::count_if(m.first.begin(), m.first.end(),
                                          [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    if (codePoints == 1) {
      if (m.first != m.character) from1 += m.character, to1 += m.first;
      continue;
    }
    auto [kind, added] = kinds.try_emplace(m.first, m.character);
    if (kind->second != m.character) from1 += m.character, to1 += kind->second;
  }
  const std::string t = "rtrim($1, ' ')";
  std::string first = "translate(" + t + ", " + quoteLiteral(from1) + ", " + quoteLiteral(to1) + ")";
  for (const auto& [letters, character] : kinds)
    first = "replace(" + first + ", " + quoteLiteral(character) + ", " + quoteLiteral(letters) + ")";
  const std::string full =
      first + " || chr(1) || translate(" + t + ", " + quoteLiteral(from2) + ", " + quoteLiteral(to2) + ")";
  if (!asciiKeysAsUpperCase()) return "SELECT " + full;
  const std::string upper = "upper(" + t + " COLLATE \"C\")";
  return "SELECT CASE WHEN octet_length($1) = length($1) THEN " + upper + " || chr(1) || " + upper + " ELSE " + full +
         " END";
}

// The statement making the schema's key function (or replacing it).
std::string keyFunctionStatement(const std::string& schema) {
  return "CREATE OR REPLACE FUNCTION " + schema + "." + kKeyFunction +
         "(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS " + quoteLiteral(keyFunctionBody());
}

// The schema's key function, as another version made it, replaced by this
// version's: every table of the schema then has its indexes made again by
// it, in the same transaction (an index made by another body would find
// nothing in the present order). False, with `why`, when that failed.
bool replaceKeyFunction(PGconn* c, const std::string& schema, std::string& why) {
  if (!run(c, keyFunctionStatement(schema), &why)) return false;
  countExchange();
  PGresult* r =
      PQexecParams(c, "SELECT quote_ident(relname) FROM pg_class WHERE relkind='r' AND relnamespace=$1::regnamespace",
                   1, nullptr, std::vector<const char*>{schema.c_str()}.data(), nullptr, nullptr, 0);
  std::vector<std::string> tables;
  const bool listed = PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!listed) why = messageOf(c, r);
  for (int i = 0; listed && i < PQntuples(r); ++i) tables.emplace_back(PQgetvalue(r, i, 0));
  PQclear(r);
  if (!listed) return false;
  // Another station's session holding a table is waited for a while, never for ever.
  if (!run(c, "SET LOCAL lock_timeout = '10s'", &why)) return false;
  for (const std::string& table : tables)
    if (!run(c, "REINDEX TABLE " + schema + "." + table, &why)) return false;
  return true;
}

// The schema's own objects, made where missing (by one station at a time),
// in two exchanges where nothing is to be replaced: over a slow link every
// station's start waits for them.
bool prepareSchema(PGconn* c, const Settings& s, std::string& why) {
  const std::string& q = s.quotedSchema;
  auto fail = [&] {
    run(c, "ROLLBACK");
    return false;
  };
  // The transaction begun and the schema's lock taken (the key: its name),
  // then what is there read: that statement's snapshot is taken after the
  // lock, so a station that set the schema up meanwhile is seen.
  const std::string name = quoteLiteral(s.schema);
  countExchange();
  PGresult* r = PQexec(c, ("BEGIN; SELECT pg_advisory_xact_lock(hashtext(" + quoteLiteral("tolve schema " + s.schema) +
                           ")); SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname=" + name +
                           "), (SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid=p.pronamespace WHERE "
                           "n.nspname=" +
                           name + " AND p.proname=" + quoteLiteral(kKeyFunction) + ")")
                              .c_str());
  const bool queried = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
  const bool exists = queried && std::string_view(PQgetvalue(r, 0, 0)) == "t";
  const bool hasKey = queried && !PQgetisnull(r, 0, 1);
  const bool keyCurrent = hasKey && keyFunctionBody() == PQgetvalue(r, 0, 1);
  if (!queried) why = messageOf(c, r);
  PQclear(r);
  if (!queried) return fail();
  // The rest in one exchange, the commit with it. The schema is made only
  // when missing: a role may have rights on its schema alone.
  std::string steps = exists ? "" : "CREATE SCHEMA " + q + "; ";
  if (!hasKey)
    steps += keyFunctionStatement(q) + "; ";
  else if (!keyCurrent && !replaceKeyFunction(c, q, why))
    return fail();
  steps += "CREATE TABLE IF NOT EXISTS " + q +
           ".\"tolve$notes\" (tbl text NOT NULL, name text NOT NULL, value text NOT NULL, "
           "PRIMARY KEY (tbl, name)); "
           "CREATE TABLE IF NOT EXISTS " +
           q + ".\"tolve$counts\" (tbl text PRIMARY KEY, n bigint NOT NULL DEFAULT 0); " +
           "CREATE SEQUENCE IF NOT EXISTS " + q + ".\"tolve$stations\"; " +
           // Once per transaction and table: a count row rewritten by every
           // statement of a long transaction (a copy, an import) would leave it a
           // chain of versions each next write walks.
           "CREATE OR REPLACE FUNCTION " + q + ".\"tolve$bump\"() RETURNS trigger LANGUAGE plpgsql AS " +
           quoteLiteral(
               "DECLARE mark text := 'tolve.b' || md5(TG_TABLE_NAME); BEGIN "
               "IF coalesce(current_setting(mark, true), '') = '' THEN UPDATE " +
               q +
               ".\"tolve$counts\" SET n = n + 1 WHERE tbl = TG_TABLE_NAME; "
               "PERFORM set_config(mark, '1', true); END IF; RETURN NULL; END") +
           "; COMMIT";
  return run(c, steps, &why) || fail();
}

void dropIdle() {
  Pool& p = pool();
  std::vector<std::pair<PGconn*, std::string>> idle;
  {
    std::lock_guard lock(p.mutex);
    idle.swap(p.idle);
  }
  for (const auto& [c, effective] : idle) finish(c);
}

}  // namespace

const Settings& settings() { return settingsHeld(); }

std::string keyExpression(std::string_view quotedSchema, std::string_view operand) {
  std::string out = "(";
  out += quotedSchema;
  out += ".";
  out += kKeyFunction;
  out += "(";
  out += operand;
  return out + ") COLLATE \"C\")";
}

std::string quoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

// A text with a backslash is written as an escape string (E'...', each
// backslash doubled), which reads the same whatever the server's
// standard_conforming_strings, as PQescapeLiteral writes it.
std::string quoteLiteral(std::string_view text) {
  const bool escapes = text.find('\\') != std::string_view::npos;
  std::string out = escapes ? " E'" : "'";
  for (char ch : text) {
    if (ch == '\'' || (escapes && ch == '\\')) out += ch;
    out += ch;
  }
  return out + "'";
}

std::string textArray(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const std::string& item : items) {
    out += out.size() > 1 ? ",\"" : "\"";
    for (char ch : item) {
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

std::string messageOf(PGconn* c, const PGresult* r) {
  std::string m = r && PQresultErrorMessage(r)[0] ? PQresultErrorMessage(r) : c ? PQerrorMessage(c) : "";
  std::replace(m.begin(), m.end(), '\n', ' ');
  while (!m.empty() && m.back() == ' ') m.pop_back();
  if (m.rfind("ERROR:  ", 0) == 0) m.erase(0, 8);
  if (m.rfind("FATAL:  ", 0) == 0) m.erase(0, 8);
  return m.empty() ? "no answer from the server" : m;
}

void setServerError(std::string why) {
  std::lock_guard lock(errorMutex());
  lastError() = std::move(why);
}

bool run(PGconn* c, const std::string& sql, std::string* why) {
  countExchange();
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok && why) *why = messageOf(c, r);
  PQclear(r);
  return ok;
}

namespace {

// Whether the session's lock wait can go with its start-up: the setting names
// neither start-up options nor a service (whose file may name some), which
// the program's own would replace.
bool lockWaitAtStartUp(const std::string& connection) {
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), nullptr);
  if (!options) return false;
  bool free = true;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (o->val && *o->val && (std::string_view(o->keyword) == "options" || std::string_view(o->keyword) == "service"))
      free = false;
  PQconninfoFree(options);
  return free && !std::getenv("PGOPTIONS") && !std::getenv("PGSERVICE");
}

// A session's start-up parameters: the encoding and the lock wait go with the
// start-up message, no exchange of their own.
struct StartUp {
  explicit StartUp(const std::string& connection)
      : wait("-c lock_timeout=" + std::to_string(detail::kLockWaitMillis)),
        waitSet(lockWaitAtStartUp(connection)), keywords{"dbname", "client_encoding", waitSet ? "options" : nullptr,
                                                         nullptr},
        values{connection.c_str(), "UTF8", waitSet ? wait.c_str() : nullptr, nullptr} {}
  const std::string wait;
  const bool waitSet;
  const char* keywords[4];
  const char* values[4];
};

// A connected session set up as the program's: false (`why`) when the server
// refused the set-up.
bool setUp(PGconn* c, bool waitSet, std::string& why) {
  // The server's notices are no messages of the program's.
  PQsetNoticeProcessor(
      c, [](void*, const char*) {}, nullptr);
  std::string failed;
  const char* encoding = PQparameterStatus(c, "client_encoding");
  if (((!encoding || std::string_view(encoding) != "UTF8") && PQsetClientEncoding(c, "UTF8") != 0) ||
      (!waitSet && !run(c, "SET lock_timeout = " + std::to_string(detail::kLockWaitMillis), &failed))) {
    why = "The data server " + settings().host +
          " refused the connection's set-up: " + (failed.empty() ? messageOf(c) : failed);
    return false;
  }
  std::lock_guard lock(madeMutex());
  made()[c].owner = os::processId();
  return true;
}

}  // namespace

PGconn* connect(std::string& why, const std::string* effective) {
  const Settings& s = settings();
  const StartUp startUp(effective ? *effective : s.effective);
  countExchange();
  PGconn* c = PQconnectdbParams(startUp.keywords, startUp.values, 1);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    // The server's own refusal (too many clients, a role it does not know)
    // is said as such, whole; else the server was not reached at all.
    const std::string said = messageOf(c);
    const size_t fatal = said.find("FATAL:  ");
    why = fatal == std::string::npos
              ? "The data server " + s.host + " cannot be reached: " + said
              : "The data server " + s.host + " refused the connection: " + said.substr(fatal + 8);
    if (c) PQfinish(c);
    return nullptr;
  }
  if (setUp(c, startUp.waitSet, why)) return c;
  PQfinish(c);
  return nullptr;
}

PGconn* startConnecting() {
  const StartUp startUp(settings().effective);
  PGconn* c = PQconnectStartParams(startUp.keywords, startUp.values, 1);
  if (c && PQstatus(c) != CONNECTION_BAD) return c;
  if (c) PQfinish(c);
  return nullptr;
}

PGconn* connected(PGconn* c) {
  std::string why;
  if (PQstatus(c) == CONNECTION_OK && stillThere(c) && setUp(c, lockWaitAtStartUp(settings().effective), why)) return c;
  PQfinish(c);
  return nullptr;
}

void finish(PGconn* c) {
  if (!c) return;
  bool own = false;
  {
    std::lock_guard lock(madeMutex());
    auto it = made().find(c);
    if (it != made().end()) {
      own = it->second.owner == os::processId();
      made().erase(it);
    }
  }
  if (own) PQfinish(c);
}

PGconn* takeConnection(std::string& why, const std::string& effective) {
  Pool& p = pool();
  for (;;) {
    PGconn* c = nullptr;
    {
      std::lock_guard lock(p.mutex);
      claim(p);
      auto it = std::find_if(p.idle.rbegin(), p.idle.rend(), [&](const auto& e) { return e.second == effective; });
      if (it == p.idle.rend()) break;
      c = it->first;
      p.idle.erase(std::next(it).base());
    }
    settleOwed(c);
    if (stillThere(c) && PQtransactionStatus(c) == PQTRANS_IDLE) return c;
    finish(c);
  }
  return connect(why, &effective);
}

void giveBack(PGconn* c, const std::string& effective) {
  if (!c) return;
  Pool& p = pool();
  const auto t = PQtransactionStatus(c);
  // Only a session this process made is kept (the first given back, the
  // set-up's, serves the first file's open).
  if (PQstatus(c) == CONNECTION_OK && (t == PQTRANS_IDLE || (t == PQTRANS_ACTIVE && owes(c))) && madeHere(c)) {
    std::lock_guard lock(p.mutex);
    claim(p);
    if (effective == settings().effective) {
      p.idle.emplace_back(c, effective);
      if (p.idle.size() <= kMaxIdle) return;
      // The longest idle goes.
      c = p.idle.front().first;
      p.idle.erase(p.idle.begin());
    }
  }
  finish(c);
}

bool isConnectionLossState(std::string_view state) {
  return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03";
}

void owe(PGconn* c) {
  std::lock_guard lock(madeMutex());
  if (auto it = made().find(c); it != made().end()) ++it->second.state.owed;
}

bool owes(PGconn* c) {
  std::lock_guard lock(madeMutex());
  auto it = made().find(c);
  return it != made().end() && it->second.state.owed > 0;
}

void settle(PGconn* c) { settleOwed(c); }

std::string* preparedOn(PGconn* c, const std::string& sql, bool& reset) {
  std::lock_guard lock(madeMutex());
  auto it = made().find(c);
  reset = false;
  if (it == made().end()) return nullptr;
  SessionState& s = it->second.state;
  if (s.epoch != epochNow || s.prepared.size() >= kMaxPrepared) {
    reset = !s.prepared.empty();
    s.prepared.clear();
    s.epoch = epochNow;
  }
  return &s.prepared[sql];
}

void forgetPrepared(PGconn* c, const std::string& sql) {
  std::lock_guard lock(madeMutex());
  if (auto it = made().find(c); it != made().end()) it->second.state.prepared.erase(sql);
}

void tablesChanged() { ++epochNow; }

uint64_t exchanges() { return exchangeCount.load(std::memory_order_relaxed); }
void countExchange() {
  exchangeCount.fetch_add(1, std::memory_order_relaxed);
  advanceStationSession();
}

}  // namespace server

int useServer(const std::string& connection, const std::string& schema) {
  using server::Settings;
  Settings next;
  next.connection = connection;
  next.schema = schema.empty() ? "tolve" : schema;
  next.quotedSchema = server::quoteIdent(next.schema);
  next.generation = server::settings().generation + 1;
  auto refuse = [](int code, const std::string& why) {
    server::setServerError(why);
    return setError(code, {}, "SERVER", {}, why);
  };
  // The server keeps a name's first 63 bytes: two longer names sharing them would be one schema.
  constexpr size_t kLongestName = 63;
  if (!connection.empty() && next.schema.size() > kLongestName)
    return refuse(kInvalidRecordDeclaration, "The schema name " + next.schema + " is " +
                                                 std::to_string(next.schema.size()) + " bytes long; the data server " +
                                                 "keeps names of at most 63 bytes. Choose a shorter name");
  if (!connection.empty()) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &parseError);
    if (!options) {
      std::string why = "The data server setting is not a connection string: ";
      why += parseError ? parseError : "out of memory";
      PQfreemem(parseError);
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      return refuse(kInvalidRecordDeclaration, why);
    }
    std::string host, hostaddr, sslmode, password, service;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
      if (!o->val) continue;
      const std::string key = o->keyword;
      if (key == "host") host = o->val;
      if (key == "hostaddr") hostaddr = o->val;
      if (key == "sslmode") sslmode = o->val;
      if (key == "password") password = o->val;
      if (key == "service") service = o->val;
    }
    PQconninfoFree(options);
    if (!password.empty())
      return refuse(kAccessDenied,
                    "The data server setting holds a password: it belongs in the password file (~/.pgpass) or the "
                    "service file, never in tolve.INI");
    next.host = !host.empty()       ? host
                : !hostaddr.empty() ? hostaddr
                : !service.empty()  ? "of service " + service
                                    : "on this machine";
    next.effective = connection;
    // A server on another machine is reached over TLS with its certificate
    // checked, unless the setting says otherwise.
    const bool remote = !server::isLocalHost(host) || !hostaddr.empty();
    const bool uri = connection.rfind("postgres", 0) == 0;
    if (remote && sslmode.empty())
      next.effective +=
          uri ? (connection.find('?') == std::string::npos ? "?" : "&") + std::string("sslmode=verify-full")
              : " sslmode=verify-full";
    if (!uri && connection.find("connect_timeout") == std::string::npos) next.effective += " connect_timeout=10";
    if (!uri && connection.find("application_name") == std::string::npos)
      next.effective += " fallback_application_name=tolve";
  }
  // The previous setting's idle connections go.
  server::dropIdle();
  if (connection.empty()) {
    server::settingsHeld() = std::move(next);
    server::beginStationSession(false);
    server::setServerError({});
    return setError(kNoError);
  }
  Settings previous = server::settings();  // a copy: the setting is replaced below
  server::settingsHeld() = next;
  // Carried on by the set-up's exchanges below.
  server::beginStationSession(true);
  std::string why;
  PGconn* c = server::connect(why);
  if (c && !server::prepareSchema(c, next, why))
    why = "The data server " + next.host + " refused the schema " + next.schema + ": " + why;
  if (!c || !why.empty()) {
    if (c) server::finish(c);
    server::beginStationSession(false);
    server::settingsHeld() = std::move(previous);
    server::settingsHeld().generation = next.generation + 1;
    return refuse(kFileSystemError, why);
  }
  server::giveBack(c, next.effective);
  server::setServerError({});
  return setError(kNoError);
}

const std::string& serverConnection() { return server::settings().connection; }
const std::string& serverSchema() { return server::settings().schema; }
std::string serverError() {
  std::lock_guard lock(server::errorMutex());
  return server::lastError();
}

}  // namespace tolve::data
