#pragma once
// The server engine: a data set's record files kept as tables of one schema
// of a PostgreSQL server (data::useServer), reached through libpq. It
// promises what the seam asks (storage.h) with the server's own means:
//   - a file is the table "<schema>"."<storage name>": `rec bigint GENERATED
//     ALWAYS AS IDENTITY` (never reused), `ver`, one column per field (text
//     and memos as text, UTF-8, converted at the edge; numbers as bigint;
//     blobs as bytea); its notes (format, layout, keys) in the schema's table
//     "tolve$notes";
//   - text orders and compares through the schema's function tolve_key(),
//     which maps a text to its key (text::keyMappings: its letters' base
//     letters, then each character as itself, case and trailing spaces
//     ignored) in code point order under the collation "C"; a schema whose
//     function another version made gets this one's at the data set's
//     opening, its indexes made again;
//     each key is an index over those expressions ending in rec;
//   - Begin is a REPEATABLE READ READ ONLY snapshot, begun with the scope's
//     first read and shared by the scopes begun together; BeginImmediate a write
//     transaction holding the table (SHARE ROW EXCLUSIVE) within the lock wait;
//   - every write statement bumps the table's count in "tolve$counts"
//     (changeCount());
//   - a file holds a session of the server only while it needs one: for an
//     operation, or for its transaction (a transaction per file, as on
//     SQLite); between them its session waits in the station's pool for any
//     file, its statements prepared on it for their next use. The read
//     scopes begun together share one snapshot on one session (server_connection.h).
//     A session lost is made again at the next operation (its statements
//     prepared again); the write under way when it went is reported failed.
//
//   PGconn* c = server::connect(why);   // nullptr: `why` names the host and the reason
#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file_impl.h"
#include "platform/data/storage.h"

namespace tolve::data::server {

// ---- Settings and connections (server_setup.cpp) --------------------------------------

// The setting as useServer() took it: the connection string as libpq gets it
// (sslmode added where it was due) and the schema, quoted for SQL.
struct Settings {
  std::string connection;  // as given ("" on SQLite files)
  std::string effective;   // as libpq gets it
  std::string schema;
  std::string quotedSchema;  // "\"tolve\""
  std::string host;          // for messages
  uint64_t generation = 0;   // moves at each useServer()
};
const Settings& settings();

// An SQL identifier quoted ("a""b").
std::string quoteIdent(std::string_view name);
// A literal for SQL text (only for the schema's set-up statements, never a user's value).
std::string quoteLiteral(std::string_view text);
// A text array's value for a bound parameter ("{"a","b"}").
std::string textArray(const std::vector<std::string>& items);

// A text's key as the server orders and compares it: the schema's key
// function over `operand` (a column, a parameter, a literal) under the
// collation "C". Every index over a text field and every statement ordering
// or comparing one by key spells it through here: an expression spelled
// otherwise would find no index. keyExpression("\"tolve\"", "\"F_NAME\"") is
// ("tolve".tolve_key("F_NAME") COLLATE "C").
std::string keyExpression(std::string_view quotedSchema, std::string_view operand);

// A new connection to the server, ready (UTF-8, the lock wait); nullptr when
// it cannot be had, with `why` naming the host and the reason.
// `effective`: another setting's connection string (a file opened under it).
PGconn* connect(std::string& why, const std::string* effective = nullptr);
// A connection to the server begun without waiting (PQconnectStartParams), to
// be carried on by PQconnectPoll; nullptr when it could not even begin.
PGconn* startConnecting();
// A connection begun by startConnecting, once its poll said it is made: set
// up as connect's are; nullptr (and ended) when it is not made or was lost.
PGconn* connected(PGconn* c);
// A session for a file's operation or transaction, of the setting
// `effective`: an idle one of this process when there is one (its owed
// answers read), else a new one.
PGconn* takeConnection(std::string& why, const std::string& effective);
// Gives a session back to the pool (none open in it, or only a read's commit
// owed), or ends it.
void giveBack(PGconn* c, const std::string& effective);
// A command sent without waiting for its answer (a read's COMMIT): read at
// the session's next use.
void owe(PGconn* c);
bool owes(PGconn* c);
void settle(PGconn* c);
// The name the statement of `sql` is prepared under on the session ("" when
// it is not; the caller sets it once prepared); nullptr for a session not of
// this process. `reset`: the session's statements were forgotten (the
// tables changed, or too many), to be deallocated before the next prepare.
std::string* preparedOn(PGconn* c, const std::string& sql, bool& reset);
void forgetPrepared(PGconn* c, const std::string& sql);
// This process made, rebuilt or removed a table, or wrote a set of a table's
// rows in one statement: every session's statements are prepared again (a
// statement of a table made again may read other columns; a plan the server
// made from a table's old size may walk the whole table it has become).
void tablesChanged();
// The exchanges with the server so far: each a request, or a pipeline of
// them, sent and its answer awaited (a connection's set-up counts one).
// Cheap; for tests and measurements.
uint64_t exchanges();
void countExchange();
// Ends a connection made by this process; one inherited from a parent process is left alone.
void finish(PGconn* c);
// Runs a statement without parameters; true when it succeeded (else `why`).
bool run(PGconn* c, const std::string& sql, std::string* why = nullptr);
// Records the reason of the last failure to reach the server (serverError()).
void setServerError(std::string why);
// The server's message of a result or connection, on one line.
std::string messageOf(PGconn* c, const PGresult* r = nullptr);

// ---- This station (server_station.cpp) ------------------------------------------------

// A name of this station that the server knows and whose end it tells (a
// session lock held by a connection of the station's own), and whether the
// station of a name is still connected.
std::string stationName();
bool stationAlive(std::string_view name);
// The station's session is begun as a data set opens, without waiting, and
// carried on at every exchange of this process (countExchange): by the
// station's first write it is made, and that write does not wait for a
// connection. `begin` false: only the one begun before is dropped.
void beginStationSession(bool begin);
void advanceStationSession();
// Turns between a walk's batches (write_turn.h) as session locks of the
// station's session, named after the table: a turn taken (true; false and
// nothing held when the server cannot be asked), given back, and a walk
// letting the stations waiting their turn in (at most `most`). A turn is
// asked without waiting for its answer, never `busy`: it needs holding only
// while the station waits for the file's own lock, which it sends beside
// it; a walk that held the whole turn for its moment keeps nobody out.
bool takeTurn(const std::string& table, bool& busy);
void giveTurn(const std::string& table);
void letWaitingIn(const std::string& table, std::chrono::milliseconds most);

// Whether an SQLSTATE says the connection went (class 08, or the server
// shutting down): the operation under way failed, the next one connects again.
bool isConnectionLossState(std::string_view state);

// ---- The engine (server_open.cpp, server_connection.cpp) ------------------------------

detail::Engine& engine();

}  // namespace tolve::data::server
