#pragma once
// The server engine's connection of one open record file, and its statements
// (server_engine.h says what the engine promises).
//
// A connection holds a session of the station's pool only for an operation
// or a transaction of its own. The read scopes (Control::Begin) that begin
// before any of them has read share one snapshot on one session: its first
// exchange begins it, reads the change counts of the files in it and runs
// the first statement, pipelined; the last scope to end sends its COMMIT
// without waiting for the answer. A page read in a scope so costs one
// exchange (server::exchanges() counts them). A scope told that its next
// statement is its last that needs the snapshot (endReadWithNext) sends
// nothing more: that statement carries the COMMIT, or, when it is the
// scope's first, runs with the counts read just before it and no
// transaction at all. A write inside a transaction
// is one too: its savepoint, the write and the savepoint's release go
// together; only a write that fails costs one more, to undo it alone. The
// last write of a transaction (commitWithNextWrite) carries its COMMIT in
// place of the release.
//
//   ServerConnection& c = serverConnection(file.impl());
//   detail::Statement* s = c.statement("SELECT count(*) FROM " + c.table());
#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/server/server_engine.h"

namespace tolve::data::server {

class ServerConnection;

// The dialect's SQL as the server runs it: `?N` as `$N`, a bare `?` numbered
// on from the largest before it; `count`: the parameters' number. Quoted
// names and literals are left as they are.
std::string numberedSql(const std::string& sql, int& count);

class ServerStatement final : public detail::Statement {
 public:
  ServerStatement(ServerConnection& c, std::string sql, int params);
  ~ServerStatement() override;
  ServerStatement(const ServerStatement&) = delete;
  ServerStatement& operator=(const ServerStatement&) = delete;

  void bindInt(int index, int64_t value) override;
  void bindText(int index, std::string_view text) override;
  void bindStoredText(int index, std::string_view bytes) override;
  void bindBlob(int index, std::string_view bytes) override;
  void bindKeptText(int index, std::string_view text) override { bindText(index, text); }
  void bindKeptBlob(int index, std::string_view bytes) override { bindBlob(index, bytes); }
  void bindNull(int index) override;
  detail::Step step() override;
  void reset() override;
  bool isNull(int column) override;
  int64_t integer(int column) override;
  void text(int column, std::string& out) override;
  void row(detail::Row& out, const RecordFile::Impl& im, const detail::Projection& projection,
           const detail::Projection& unopened) override;

  // Commands sent in the statement's exchange around it (a write's savepoint
  // and its release); after a failure, `failed` says which failed first.
  struct Around {
    enum class Part : uint8_t { None, Before, Statement, After };
    const char* before = nullptr;
    const char* after = nullptr;
    Part failed = Part::None;
  };
  // Runs the statement (with `around`'s commands when given): its rows are
  // then taken by step(). False on failure (the connection keeps the reason).
  bool execute(Around* around = nullptr, bool retried = false);
  void clearBindings();
  const std::string& sql() const { return sql_; }
  const PGresult* result() const { return result_; }
  // Runs `before` and the statement with its present values on another
  // session (a test's EXPLAIN of what the engine sends); the caller clears the result.
  PGresult* runOn(PGconn* other, const std::string& before) const;

 private:
  // The values bound, as libpq takes them.
  struct Params {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
  };
  Params params() const;
  void bytes(int column, std::string& out);
  ServerConnection& c_;
  std::string sql_;
  std::vector<std::string> values_;
  std::vector<uint8_t> isNull_, binary_;
  PGresult* result_ = nullptr;
  int row_ = -1;
  int rows_ = 0;
};

class ServerConnection final : public detail::Connection {
 public:
  ServerConnection(RecordFile::Impl& im, PGconn* c);
  ~ServerConnection() override;  // gives its session back to the pool

  detail::Statement* statement(const std::string& sql) override;
  detail::Step write(detail::Statement& s) override;
  int fail(const char* operation) override;
  int64_t changes() override { return changes_; }
  int64_t addedRec() override { return addedRec_; }
  void resetStatements() override;
  detail::Engine& engine() const override { return server::engine(); }

  const std::string& table() const override { return table_; }
  std::string orderColumn(const Field& field) const override;
  std::string orderParam(const Field&, const std::string& param) const override;
  std::string condition(const std::string& sql, bool exact) const override;
  // An add that a unique key refuses inserts nothing without an error (write() says 40).
  std::string returningRec() const override { return " ON CONFLICT DO NOTHING RETURNING rec"; }
  std::string sumOf(const std::string& column) const override { return "sum(" + column + ")::bigint"; }
  bool seeksRowValues() const override { return true; }
  // Another file of the same schema, unless it holds a write transaction of its own.
  std::string reachableTable(detail::Connection& other) override;

  bool inTransaction() override;
  void endReadWithNext() override;
  bool control(detail::Control c, int waitMillis) override;
  void commitWithNextWrite() override;

  uint64_t changeCount(uint64_t generation) override;

  int attach(RecordFile& source) override;
  void detach() override;
  int copyFrom(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
               int64_t& added) override;
  int removeMatching(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                     int64_t& removed) override;
  int64_t setWriteStep() const override { return 0; }

  std::string givenPointer() const override { return " OVERRIDING SYSTEM VALUE"; }
  int64_t pointersGiven() override;
  bool skipPointers(int64_t highest) override;

  std::string meta(const char* name) override;
  void addMeta(const char* name, const std::string& value) override;

  // -- The server's own --
  // The session the connection holds now, one taken when it holds none
  // (nullptr when none can be had). For tests and the engine's own statements.
  PGconn* session();
  PGconn* held() const { return c_; }  // the session held now (nullptr none)
  // The session usable: one of the pool taken when none is held, one made
  // again when it was lost (its transaction gone, its statements to be
  // prepared again). False when the server cannot be reached (the failure kept).
  bool ensureSession();
  // The session given back to the pool when no transaction of this
  // connection needs it any longer.
  void settleSession();
  // Runs the statement on the held session with its values, in one exchange:
  // the shared read's beginning and counts, the statement's preparing and
  // `around`'s commands go with it where due. The statement's answer, or the
  // first error (nullptr when none came).
  PGresult* send(ServerStatement* s, const std::vector<const char*>& values, const std::vector<int>& lengths,
                 const std::vector<int>& formats, ServerStatement::Around* around = nullptr);
  // Runs a statement without parameters; false on failure (kept).
  bool exec(const std::string& sql);
  // Keeps a failed result's reason (SQLSTATE and message) for fail().
  void failed(const PGresult* r);
  void failedWith(std::string state, std::string message);
  // The statement's rows counted and a returned pointer kept (write()).
  void noteWrite(const PGresult* r);
  // The session was lost: the transaction with it.
  void lost();
  // Whether the write transaction whose commit lost its answer was committed,
  // asked on a new session (false, with the reason, also when it cannot be asked).
  bool committedAfterAll();
  // The quoted schema, for SQL.
  std::string schema;
  // Told of each statement as it is sent, its values bound (tests read the
  // server's plan of what the engine really runs); none by default.
  std::function<void(const ServerStatement&)> onSend;
  // The read transaction shared by read scopes begun together.
  struct SharedRead;

 private:
  void leaveRead();
  bool controlOn(detail::Control c, int waitMillis);
  PGconn* c_;
  std::shared_ptr<SharedRead> read_;  // the shared read this file's scope is in (null none)
  std::string effective_;             // the setting it was opened under (a new session is made so)
  std::string table_;
  std::map<std::string, std::unique_ptr<ServerStatement>> statements_;
  std::string attached_;  // the attached source's table ("" none)
  int64_t changes_ = 0;
  int64_t addedRec_ = 0;
  std::string state_, message_;     // the last failure
  std::string txid_;                // the write transaction's id ("" none)
  bool transaction_ = false;        // a transaction of ours is open
  bool marked_ = false;             // it holds the mark (Control::Mark)
  bool lostInTransaction_ = false;  // it went with a lost session and is not ended yet
  bool commitWithWrite_ = false;    // the next write carries the transaction's COMMIT
};

ServerConnection& serverConnection(const RecordFile::Impl& im);

// The quoted table of a file (schema and storage name).
std::string tableOf(const RecordFile& file);

}  // namespace tolve::data::server
