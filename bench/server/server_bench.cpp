// The names list and a process with the data on a PostgreSQL server: the
// browse (bench/browse's window) opening, a page down and back, locating a
// typed name and a thumb drag over 10,000 and 1,000,000 names, each beside
// plain libpq running the same keyset queries with bound values on a
// connection of its own, both through a link that holds each burst 0 or 20 ms
// each way and counts the round trips (bench/support/slow_link.h); tag all of
// 100,000 names beside one plain INSERT ... SELECT, likewise; a process
// blanking one field in 10,000 names (1,000 at 20 ms) beside one plain
// UPDATE, likewise; and the data tool (tolve-data to-server) moving a folder's names into a schema,
// beside one plain COPY of the same rows into the same table and indexes.
//
// The server is bench/compare's private cluster ($TOLVE_BENCH_SERVER, made
// once for the whole table); run alone, the program makes a cluster of its
// own with scripts/test-server.sh and stops it at its end. Where none starts,
// every row is skipped with the reason. The names are bench/browse's files
// (built once under bench::dataRoot()), copied into a schema of their own by
// one plain COPY when the server lacks them (the program's copy, a statement
// a row in one transaction, takes too long for a million).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_browse.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "bench/support/slow_link.h"
#include "platform/data/error.h"
#include "platform/data/record_file.h"
#include "platform/data/server/server_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/process/process.h"
#include "shell/tagging/tagging.h"
#include "tools/data/data_copy.h"

namespace {

using namespace tolve;

// ---- The server ---------------------------------------------------------------------------

// The cluster this program made itself (run without bench/compare), stopped at its end.
std::string& ownCluster() {
  static std::string folder;
  return folder;
}

void stopOwnCluster() {
  if (ownCluster().empty()) return;
  const std::string cmd = std::string(TOLVE_SOURCE_DIR) + "/scripts/test-server.sh stop '" + ownCluster() + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "the cluster in %s did not stop\n", ownCluster().c_str());
}

struct Server {
  std::string connection;  // libpq's connection string; "" when there is no server
  std::string why;         // why there is none
};

const Server& server() {
  static const Server s = [] {
    Server s;
    if (const char* c = std::getenv("TOLVE_BENCH_SERVER"); c && *c) {
      s.connection = c;
      return s;
    }
    if (const char* why = std::getenv("TOLVE_BENCH_SERVER_SKIP"); why && *why) {
      s.why = why;
      return s;
    }
    std::array<char, 64> folder{};
    std::snprintf(folder.data(), folder.size(), "/tmp/tolve-server-bench.XXXXXX");
    if (!::mkdtemp(folder.data())) {
      s.why = "no folder for a cluster";
      return s;
    }
    ownCluster() = folder.data();
    std::atexit(stopOwnCluster);
    const std::string cmd = std::string(TOLVE_SOURCE_DIR) + "/scripts/test-server.sh start '" + ownCluster() + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      std::array<char, 512> buffer{};
      while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), p)) out += buffer.data();
      const int status = ::pclose(p);
      while (!out.empty() && out.back() == '\n') out.pop_back();
      const size_t last = out.rfind('\n');
      if (status == 0) s.connection = last == std::string::npos ? out : out.substr(last + 1);
    }
    if (s.connection.empty()) s.why = "the server did not start: " + out;
    return s;
  }();
  return s;
}

// The server through a link of `delay` ms each way (bench/support/slow_link.h),
// made at the first use of that delay and kept for the program's run; the
// rows count its round trips.
const bench::SlowLink& link(int64_t delay) {
  static std::map<int64_t, std::unique_ptr<bench::SlowLink>> links;
  std::unique_ptr<bench::SlowLink>& l = links[delay];
  if (!l) l = std::make_unique<bench::SlowLink>(server().connection, std::chrono::milliseconds(delay));
  return *l;
}

// A connection of its own to the server (through `via`, else straight), as
// a program without our layers makes one.
PGconn* connectPlain(const bench::SlowLink* via = nullptr) {
  PGconn* c = PQconnectdb((via ? via->connection() : server().connection).c_str());
  if (PQstatus(c) != CONNECTION_OK) std::fprintf(stderr, "connect: %s\n", PQerrorMessage(c));
  return c;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A table of the data set's schema on the server.
std::string tableOf(const data::RecordFile& file) {
  return quoted(data::serverSchema()) + "." + quoted(file.storageName());
}

// Runs a statement whose result is not read; false when it failed.
bool exec(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "%s: %s\n", sql.c_str(), PQerrorMessage(c));
  PQclear(r);
  return ok;
}

// A value for COPY's text format.
void appendCopyValue(std::string& line, const unsigned char* value) {
  if (!value) {
    line += "\\N";
    return;
  }
  for (const unsigned char* p = value; *p; ++p) {
    switch (*p) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      default:
        line += static_cast<char>(*p);
    }
  }
}

// Every row of the data folder's names file `path` into the server's empty
// names table (made by the program, so its columns, keys and trigger are the
// program's) by one COPY, pointers and versions as stored, its pointers'
// sequence moved past them: "" or the reason.
std::string copyNames(const std::string& path) {
  PGconn* c = connectPlain();
  std::string why;
  const std::string table = tableOf(MAIL);
  const char* names[2] = {data::serverSchema().c_str(), MAIL.storageName().c_str()};
  PGresult* r = PQexecParams(c,
                             "SELECT column_name FROM information_schema.columns WHERE table_schema=$1 AND "
                             "table_name=$2 ORDER BY ordinal_position",
                             2, nullptr, names, nullptr, nullptr, 0);
  std::string columns;
  for (int i = 0; i < PQntuples(r); ++i) columns += (i ? "," : "") + quoted(PQgetvalue(r, i, 0));
  PQclear(r);
  sqlite3* db = bench::openPlain(path);
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM rec ORDER BY rec").c_str(), -1, &rows, nullptr) != SQLITE_OK)
    why = sqlite3_errmsg(db);
  if (why.empty() && exec(c, "BEGIN")) {
    PGresult* copy = PQexec(c, ("COPY " + table + "(" + columns + ") FROM STDIN").c_str());
    if (PQresultStatus(copy) != PGRES_COPY_IN) why = PQerrorMessage(c);
    PQclear(copy);
    std::string line;
    while (why.empty() && sqlite3_step(rows) == SQLITE_ROW) {
      line.clear();
      for (int i = 0; i < sqlite3_column_count(rows); ++i) {
        if (i) line += '\t';
        appendCopyValue(line, sqlite3_column_text(rows, i));
      }
      line += '\n';
      if (PQputCopyData(c, line.data(), static_cast<int>(line.size())) != 1) why = PQerrorMessage(c);
    }
    if (PQputCopyEnd(c, why.empty() ? nullptr : "stopped") != 1) why = PQerrorMessage(c);
    PGresult* end = PQgetResult(c);
    if (PQresultStatus(end) != PGRES_COMMAND_OK && why.empty()) why = PQerrorMessage(c);
    PQclear(end);
    while (PGresult* more = PQgetResult(c)) PQclear(more);
    if (why.empty() &&
        !exec(c, "SELECT setval(pg_get_serial_sequence('" + table + "','rec'),(SELECT max(rec) FROM " + table + "))"))
      why = PQerrorMessage(c);
    if (!exec(c, why.empty() ? "COMMIT" : "ROLLBACK") && why.empty()) why = PQerrorMessage(c);
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  PQfinish(c);
  return why;
}

// Uses the schema holding the names of n records on the server (bench/browse's
// names, copied there when missing), reached through the link of `delay` ms
// when one is given, its round trips counted: "" when done, else the reason.
std::string useServerNames(int64_t n, int64_t delay = -1) {
  const Server& s = server();
  if (s.connection.empty()) return "skipped: " + s.why;
  data::useServer("");
  data::closeKeptConnections();
  const std::string path = bench::browseNames(n) + "/" + MAIL.storageName();
  const std::string schema = "names" + std::to_string(n);
  const bench::SlowLink* via = delay >= 0 ? &link(delay) : nullptr;
  if (via && via->connection().empty()) return "skipped: no link to the server: " + via->why();
  bench::countRoundTripsOn(via);
  if (data::useServer(via ? via->connection() : s.connection, schema) != 0) return "skipped: " + data::serverError();
  if (MAIL.open() != 0 && (MAIL.create() != 0 || MAIL.open() != 0)) return "names: " + data::errorText();
  const int64_t held = MAIL.records();
  MAIL.close();
  if (held == n) return {};
  if (held != 0) return "names: the schema " + schema + " holds other names";
  std::fprintf(stderr, "copying %lld names to the server...\n", static_cast<long long>(n));
  const std::string why = copyNames(path);
  if (!why.empty()) return "copying the names: " + why;
  // Vacuumed as well as analyzed: the vacuum the copy calls for would
  // otherwise run in the background, on the rows' core, during the timings.
  PGconn* c = connectPlain();
  exec(c, "VACUUM ANALYZE " + tableOf(MAIL));
  PQfinish(c);
  return {};
}

// The tag file's table vacuumed (outside the timing) once a tag all's tags
// are deleted: each tag all then writes into the same settled table, not one
// whose dead rows grow run by run, with a vacuum of them set off at random.
void settleTags() {
  PGconn* c = connectPlain();
  exec(c, "VACUUM " + tableOf(TagFile_));
  PQfinish(c);
}

// Runs `body` in the browse over the server's names of range(0) records,
// through the link of range(1) ms, or skips the row.
void inServerBrowse(benchmark::State& state, const std::function<void(BrowseList&)>& body) {
  const std::string why = useServerNames(state.range(0), state.range(1));
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  bench::inBrowse(body);
}

// The goals of a list's step on the server: within half again plain libpq's
// time on the bare link, within a fifth over 20 ms, in no more round trips
// than plain libpq reading the same page and tags.
void listGoals(benchmark::State& state) {
  state.counters["goal"] = state.range(1) > 0 ? 1.2 : 1.5;
  state.counters["round trips goal"] = 1;
}

// ---- The list's twin: the browse's pages by plain keyset queries in libpq ---------------

// The pointer and the three columns shown, in first-name order as the key's
// index holds it (the schema's key of a text, then the pointer), a page at a
// time by prepared statements with bound values, each row's tag mark read in
// the same statement from the tag file's table.
class PlainServerList {
 public:
  PlainServerList(int rows, const bench::SlowLink& via) : c_(connectPlain(&via)) {
    const std::string schema = quoted(data::serverSchema());
    const std::string key = data::server::keyExpression(schema, MAIL.column(MAIL.FirstName));
    const std::string param = data::server::keyExpression(schema, "$1");
    const std::string tagged = "coalesce((SELECT 1 FROM " + tableOf(TagFile_) + " WHERE " +
                               TagFile_.column(TagFile_.Usr) + "=0 AND " + TagFile_.column(TagFile_.Tbl) + "=" +
                               std::to_string(NamesTagTable) + " AND " + TagFile_.column(TagFile_.Ptr) + "=" +
                               tableOf(MAIL) + ".rec LIMIT 1),0)";
    const std::string select = "SELECT rec," + MAIL.column(MAIL.FirstName) + "," + MAIL.column(MAIL.LastName) + "," +
                               MAIL.column(MAIL.CompanyName) + "," + tagged + " FROM " + tableOf(MAIL) + " ";
    const std::string up = " ORDER BY " + key + ",rec LIMIT " + std::to_string(rows);
    const std::string down = " ORDER BY " + key + " DESC,rec DESC LIMIT " + std::to_string(rows);
    prepare("first", select + up);
    prepare("after", select + "WHERE (" + key + ",rec)>(" + param + ",$2)" + up);
    prepare("before", select + "WHERE (" + key + ",rec)<(" + param + ",$2)" + down);
    prepare("from", select + "WHERE " + key + ">=" + param + up);
  }
  ~PlainServerList() { PQfinish(c_); }
  PlainServerList(const PlainServerList&) = delete;
  PlainServerList& operator=(const PlainServerList&) = delete;

  int first() { return page("first", {}); }
  int after() { return page("after", {name, std::to_string(rec)}); }
  int before() { return page("before", {name, std::to_string(rec)}); }
  int from(const std::string& value) { return page("from", {value}); }

  std::string name;  // the anchor: the last row read
  int64_t rec = 0;

 private:
  PGconn* c_;

  void prepare(const char* name, const std::string& sql) {
    PGresult* r = PQprepare(c_, name, sql.c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "prepare %s: %s\n", name, PQerrorMessage(c_));
    PQclear(r);
  }

  // Runs a prepared statement with `values` bound as text.
  PGresult* run(const char* statement, const std::vector<std::string>& values) {
    std::vector<const char*> bound;
    bound.reserve(values.size());
    for (const std::string& v : values) bound.push_back(v.c_str());
    return PQexecPrepared(c_, statement, static_cast<int>(bound.size()), bound.data(), nullptr, nullptr, 0);
  }

  // Reads a page with its tag marks, every column as text; rows read.
  int page(const char* statement, const std::vector<std::string>& values) {
    PGresult* r = run(statement, values);
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    for (int i = 0; i < n; ++i) {
      rec = std::atoll(PQgetvalue(r, i, 0));
      name = PQgetvalue(r, i, 1);
      benchmark::DoNotOptimize(PQgetvalue(r, i, 2));
      benchmark::DoNotOptimize(PQgetvalue(r, i, 3));
      benchmark::DoNotOptimize(*PQgetvalue(r, i, 4) == '1');
    }
    PQclear(r);
    return n;
  }
};

// ---- The compared pairs -----------------------------------------------------------------

void BM_ServerBrowseOpen_Ours(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    bench::timeOpen(state, l);
    listGoals(state);
  });
}

void BM_ServerBrowseOpen_Plain(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    PlainServerList p(l.entries(), link(state.range(1)));
    bench::timePlainOpen(state, p);
  });
}

void BM_ServerBrowsePageDownAndUp_Ours(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    bench::timePageDownAndUp(state, l);
    listGoals(state);
  });
}

void BM_ServerBrowsePageDownAndUp_Plain(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    PlainServerList p(l.entries(), link(state.range(1)));
    bench::timePlainPageDownAndUp(state, p);
  });
}

void BM_ServerBrowseLocate_Ours(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    bench::timeLocate(state, l);
    listGoals(state);
  });
}

void BM_ServerBrowseLocate_Plain(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    PlainServerList p(l.entries(), link(state.range(1)));
    bench::timePlainFrom(state, p, bench::typedNames());
  });
}

void BM_ServerBrowseThumb_Ours(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    bench::timeThumb(state, l);
    listGoals(state);
  });
}

// The page at each thumb stop's value.
void BM_ServerBrowseThumb_Plain(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    const std::vector<std::string> stops = bench::thumbStopValues(l);
    PlainServerList p(l.entries(), link(state.range(1)));
    bench::timePlainFrom(state, p, stops);
  });
}

// ---- Tag all: every name tagged with its first name --------------------------------------

// The browse's tag all over the names on the server, the set emptied before
// each (outside the timing).
void BM_ServerTagAll_Ours(benchmark::State& state) {
  inServerBrowse(state, [&](BrowseList& l) {
    {
      bench::RoundTripCount trips(state);
      for (auto _ : state) {
        trips.pause();
        NewTag_(NamesTagTable);
        settleTags();
        trips.resume();
        l.TagAllRecords();
      }
    }
    state.counters["tags"] = static_cast<double>(CountTags(NamesTagTable));
    NewTag_(NamesTagTable);
  });
  state.counters["goal seconds"] = 1;
}

// The same tag rows by one INSERT ... SELECT into the tag file's table, on a
// connection of its own through the same link; the set emptied before each
// by a connection without delay (outside the timing).
void BM_ServerTagAll_Plain(benchmark::State& state) {
  if (const std::string why = useServerNames(state.range(0), state.range(1)); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  MAIL.open();  // the columns' names
  if (TagFile_.open() != 0 && (TagFile_.create() != 0 || TagFile_.open() != 0)) {
    state.SkipWithError(("tags: " + data::errorText()).c_str());
    return;
  }
  const std::string tags = tableOf(TagFile_);
  const std::string set = " WHERE " + TagFile_.column(TagFile_.Usr) + "=0 AND " + TagFile_.column(TagFile_.Tbl) + "=" +
                          std::to_string(NamesTagTable);
  const std::string insert = "INSERT INTO " + tags + "(" + TagFile_.column(TagFile_.Usr) + "," +
                             TagFile_.column(TagFile_.Tbl) + "," + TagFile_.column(TagFile_.Ptr) + "," +
                             TagFile_.column(TagFile_.Val) + ") SELECT 0," + std::to_string(NamesTagTable) +
                             ",rec,rtrim(left(" + MAIL.column(MAIL.FirstName) + "," +
                             std::to_string(TagFile_.Val.size()) + "),' ') FROM " + tableOf(MAIL);
  TagFile_.close();
  MAIL.close();
  PGconn* direct = connectPlain();
  PGconn* c = connectPlain(&link(state.range(1)));
  {
    const bench::RoundTripCount trips(state);
    for (auto _ : state) {
      state.PauseTiming();
      exec(direct, "DELETE FROM " + tags + set);
      settleTags();
      state.ResumeTiming();
      if (!exec(c, insert)) state.SkipWithError("insert failed");
    }
  }
  exec(direct, "DELETE FROM " + tags + set);
  PQfinish(c);
  PQfinish(direct);
}

// ---- A process: one field blanked in every name --------------------------------------------

class ClearMarks : public Process {
 public:
  ClearMarks() : Process("ClearMarks", MAIL) {
    setText("Clearing Upline");
    setMeasure(Measure::Records, Total::FileRecords, 25);
    setEveryRecordGets({{&MAIL.FromWhat, ""}});
  }
};

// Every name marked again (outside the timing), by a connection of its own.
void markAll() {
  PGconn* c = connectPlain();
  exec(c, "UPDATE " + tableOf(MAIL) + " SET " + MAIL.column(MAIL.FromWhat) + "='X'");
  PQfinish(c);
}

// The process as the program runs it on the server: timer slices on the
// headless backend, through the link of range(1) ms each way.
void BM_ServerProcess_Ours(benchmark::State& state) {
  if (const std::string why = useServerNames(state.range(0), state.range(1)); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  ClearGlobals();
  ClearAllRecordBuffers();
  AcquireFile(MAIL);
  {
    const bench::RoundTripCount trips(state);
    for (auto _ : state) {
      state.PauseTiming();
      markAll();
      state.ResumeTiming();
      bench::runProcess(state, [] {
        ClearMarks p;
        p.run();
      });
    }
  }
  ReleaseFile(MAIL);
  state.counters["goal"] = 3;
}

// The same field blanked (and the version moved) in every row by one
// UPDATE, on a connection of its own through the same link.
void BM_ServerProcess_Plain(benchmark::State& state) {
  if (const std::string why = useServerNames(state.range(0), state.range(1)); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  MAIL.open();  // the columns' names
  const std::string update = "UPDATE " + tableOf(MAIL) + " SET " + MAIL.column(MAIL.FromWhat) + "='',ver=ver+1";
  MAIL.close();
  PGconn* c = connectPlain(&link(state.range(1)));
  {
    const bench::RoundTripCount trips(state);
    for (auto _ : state) {
      state.PauseTiming();
      markAll();
      state.ResumeTiming();
      if (!exec(c, update)) state.SkipWithError("update failed");
    }
  }
  PQfinish(c);
}

// ---- The data tool: a folder's names into a schema of their own ----------------------------

// The schema of a copy's row gone, with what a copy builds beside it (outside the timing).
void dropCopySchema(const std::string& schema) {
  PGconn* c = connectPlain();
  exec(c, "SET client_min_messages = warning");
  exec(c, "DROP SCHEMA IF EXISTS " + quoted(schema) + " CASCADE");
  exec(c, "DROP SCHEMA IF EXISTS " + quoted(schema + "$copy") + " CASCADE");
  PQfinish(c);
}

// The tool's whole copy: the names file (bench/browse's) into a new schema,
// its rows checked back and put in place.
void BM_ServerDataCopy_Ours(benchmark::State& state) {
  const Server& s = server();
  if (s.connection.empty()) {
    state.SkipWithError(("skipped: " + s.why).c_str());
    return;
  }
  data::useServer("");
  const std::string folder = bench::browseNames(state.range(0));
  const std::string schema = "copy" + std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    dropCopySchema(schema);
    state.ResumeTiming();
    std::vector<std::string> log;
    std::string error;
    if (!datatool::copyDataSet(datatool::Place::inFolder(folder), datatool::Place::onServerAt(s.connection, schema),
                               log, error))
      state.SkipWithError(error.c_str());
  }
  dropCopySchema(schema);
  state.counters["goal"] = 2;
}

// The same rows by one COPY into the same table and indexes, made by the
// program (outside the timing) as the tool makes them.
void BM_ServerDataCopy_Plain(benchmark::State& state) {
  const Server& s = server();
  if (s.connection.empty()) {
    state.SkipWithError(("skipped: " + s.why).c_str());
    return;
  }
  data::useServer("");
  const std::string path = bench::browseNames(state.range(0)) + "/" + MAIL.storageName();
  const std::string schema = "copy" + std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    dropCopySchema(schema);
    if (data::useServer(s.connection, schema) != 0 || MAIL.create() != 0 || MAIL.open() != 0)
      state.SkipWithError(data::errorText().c_str());
    MAIL.close();
    data::closeKeptConnections();
    state.ResumeTiming();
    if (const std::string why = copyNames(path); !why.empty()) state.SkipWithError(why.c_str());
  }
  data::useServer("");
  dropCopySchema(schema);
}

}  // namespace

// The names, and the link's delay each way in ms.
#define SIZES ->Args({10000, 0})->Args({1000000, 0})->Args({10000, 20})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ServerBrowseOpen_Ours) SIZES;
BENCHMARK(BM_ServerBrowseOpen_Plain) SIZES;
BENCHMARK(BM_ServerBrowsePageDownAndUp_Ours) SIZES;
BENCHMARK(BM_ServerBrowsePageDownAndUp_Plain) SIZES;
BENCHMARK(BM_ServerBrowseLocate_Ours) SIZES;
BENCHMARK(BM_ServerBrowseLocate_Plain) SIZES;
BENCHMARK(BM_ServerBrowseThumb_Ours) SIZES;
BENCHMARK(BM_ServerBrowseThumb_Plain) SIZES;
BENCHMARK(BM_ServerTagAll_Ours)->Args({100000, 0})->Args({100000, 20})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerTagAll_Plain)->Args({100000, 0})->Args({100000, 20})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerProcess_Ours)->Args({10000, 0})->Args({1000, 20})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerProcess_Plain)->Args({10000, 0})->Args({1000, 20})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerDataCopy_Ours)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServerDataCopy_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
