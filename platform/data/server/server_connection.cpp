// The server engine's connection: statements and their values, errors,
// transactions, other stations' writes, notes, copying from another file.
#include "platform/data/server/server_connection.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/data/lost_connection.h"
#include "platform/values/text.h"

namespace tolve::data::server {

using detail::Control;
using detail::Step;

namespace {

constexpr size_t kMaxStatements = 200;
constexpr Oid kByteaOid = 17;

// The statements' names, never taken twice by this process.
std::string nextStatementName() {
  static std::atomic<uint64_t> counter = 0;
  return "t" + std::to_string(++counter);
}

int64_t parseInteger(const char* s) {
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10 + (*s - '0');
  return negative ? -v : v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// A bytea value in the server's text form ("\x4142").
void decodeBytea(const char* s, size_t n, std::string& out) {
  out.clear();
  if (n >= 2 && s[0] == '\\' && s[1] == 'x') {
    out.resize((n - 2) / 2);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<char>((hexDigit(s[2 + 2 * i]) << 4) | hexDigit(s[3 + 2 * i]));
    return;
  }
  size_t len = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &len);
  if (raw) out.assign(reinterpret_cast<const char*>(raw), len);
  PQfreemem(raw);
}

// How an add says that a unique key's conflict inserts nothing, without an error.
constexpr const char* kAddUnlessThere = " ON CONFLICT DO NOTHING";

// How long a commit whose answer was lost is looked up for.
constexpr auto kCommitLookupFor = std::chrono::seconds(15);

}  // namespace

ServerConnection& serverConnection(const RecordFile::Impl& im) { return static_cast<ServerConnection&>(*im.conn); }

std::string tableOf(const RecordFile& file) { return settings().quotedSchema + "." + quoteIdent(file.storageName()); }

// ---- Statements ---------------------------------------------------------------------------

ServerStatement::ServerStatement(ServerConnection& c, std::string sql, int params)
    : c_(c), sql_(std::move(sql)), values_(static_cast<size_t>(params)), isNull_(static_cast<size_t>(params), 1),
      binary_(static_cast<size_t>(params), 0) {}

ServerStatement::~ServerStatement() { PQclear(result_); }

void ServerStatement::clearBindings() {
  std::fill(isNull_.begin(), isNull_.end(), 1);
  std::fill(binary_.begin(), binary_.end(), 0);
}

void ServerStatement::bindInt(int index, int64_t value) {
  const size_t i = static_cast<size_t>(index - 1);
  if (i >= values_.size()) return;
  values_[i] = std::to_string(value);
  isNull_[i] = 0;
  binary_[i] = 0;
}

void ServerStatement::bindText(int index, std::string_view text) {
  const size_t i = static_cast<size_t>(index - 1);
  if (i >= values_.size()) return;
  values_[i].clear();
  text::appendStoredText(values_[i], text);
  // The server's text holds no NUL: the value ends there.
  if (const size_t nul = values_[i].find('\0'); nul != std::string::npos) values_[i].resize(nul);
  isNull_[i] = 0;
  binary_[i] = 0;
}

void ServerStatement::bindStoredText(int index, std::string_view bytes) {
  // The server holds UTF-8 only: bytes that are not (another engine's) are
  // the program's text.
  if (!text::isValidUtf8(bytes)) {
    bindText(index, bytes);
    return;
  }
  const size_t i = static_cast<size_t>(index - 1);
  if (i >= values_.size()) return;
  values_[i].assign(bytes.substr(0, bytes.find('\0')));
  isNull_[i] = 0;
  binary_[i] = 0;
}

void ServerStatement::bindBlob(int index, std::string_view bytes) {
  const size_t i = static_cast<size_t>(index - 1);
  if (i >= values_.size()) return;
  values_[i].assign(bytes);
  isNull_[i] = 0;
  binary_[i] = 1;
}

void ServerStatement::bindNull(int index) {
  const size_t i = static_cast<size_t>(index - 1);
  if (i < values_.size()) isNull_[i] = 1;
}

ServerStatement::Params ServerStatement::params() const {
  const size_t n = values_.size();
  Params p{std::vector<const char*>(n), std::vector<int>(n), std::vector<int>(n)};
  for (size_t i = 0; i < n; ++i) {
    p.values[i] = isNull_[i] ? nullptr : values_[i].c_str();
    p.lengths[i] = static_cast<int>(values_[i].size());
    p.formats[i] = binary_[i];
  }
  return p;
}

PGresult* ServerStatement::runOn(PGconn* other, const std::string& before) const {
  const Params p = params();
  return PQexecParams(other, (before + sql_).c_str(), static_cast<int>(p.values.size()), nullptr, p.values.data(),
                      p.lengths.data(), p.formats.data(), 0);
}

bool ServerStatement::execute(Around* around, bool retried) {
  reset();
  if (!c_.ensureSession()) {
    if (around) around->failed = Around::Part::Before;
    return false;
  }
  if (c_.onSend) c_.onSend(*this);
  const Params p = params();
  result_ = c_.send(this, p.values, p.lengths, p.formats, around);
  const ExecStatusType st = PQresultStatus(result_);
  if (result_ && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)) {
    rows_ = st == PGRES_TUPLES_OK ? PQntuples(result_) : 0;
    row_ = -1;
    c_.settleSession();
    return true;
  }
  c_.failed(result_);
  PQclear(result_);
  result_ = nullptr;
  // A read outside a transaction whose session was lost is read again on a new one.
  if (!around && !retried && !c_.inTransaction() && PQstatus(c_.held()) != CONNECTION_OK &&
      sql_.rfind("SELECT", 0) == 0)
    return execute(nullptr, true);
  c_.settleSession();
  return false;
}

Step ServerStatement::step() {
  if (!result_ && !execute()) return Step::Failed;
  if (row_ + 1 < rows_) {
    ++row_;
    return Step::Row;
  }
  row_ = rows_;
  return Step::Done;
}

void ServerStatement::reset() {
  PQclear(result_);
  result_ = nullptr;
  row_ = -1;
  rows_ = 0;
}

bool ServerStatement::isNull(int column) {
  return !result_ || row_ < 0 || row_ >= rows_ || PQgetisnull(result_, row_, column);
}

int64_t ServerStatement::integer(int column) {
  if (isNull(column)) return 0;
  return parseInteger(PQgetvalue(result_, row_, column));
}

void ServerStatement::bytes(int column, std::string& out) {
  if (isNull(column)) {
    out.clear();
    return;
  }
  const char* v = PQgetvalue(result_, row_, column);
  const size_t n = static_cast<size_t>(PQgetlength(result_, row_, column));
  if (PQftype(result_, column) == kByteaOid)
    decodeBytea(v, n, out);
  else
    out.assign(v, n);
}

void ServerStatement::text(int column, std::string& out) {
  if (isNull(column)) {
    out.clear();
    return;
  }
  if (PQftype(result_, column) == kByteaOid) {
    bytes(column, out);
    return;
  }
  text::assignFromStoredText(out, std::string_view(PQgetvalue(result_, row_, column),
                                                   static_cast<size_t>(PQgetlength(result_, row_, column))));
}

void ServerStatement::row(detail::Row& out, const RecordFile::Impl& im, const detail::Projection& projection,
                          const detail::Projection& unopened) {
  fillRow(
      out, im, projection, unopened, [this](int col) { return integer(col); },
      [this, &im](int col, size_t field, detail::Cell& to) {
        if (im.types[field] == ValueType::Blob)
          bytes(col, to.s);
        else
          detail::takeAtRest(to, isNull(col) ? std::string_view()
                                             : std::string_view(PQgetvalue(result_, row_, col),
                                                                static_cast<size_t>(PQgetlength(result_, row_, col))));
      });
}

// ---- The connection -----------------------------------------------------------------------

// The read transaction of read scopes begun together: one snapshot on one
// session, begun at its first exchange. A scope begun while one has not
// read yet joins it (a snapshot taken later than the scope's beginning is as
// fresh as its own would be); once it has read, a new scope begins another.
struct ServerConnection::SharedRead {
  std::string effective;                  // the setting of its files' sessions
  PGconn* session = nullptr;              // null until its first exchange
  bool begun = false;                     // its BEGIN went with that exchange
  int members = 0;                        // the scopes in it
  std::vector<std::string> tables;        // their storage names, as stored
  std::map<std::string, int64_t> counts;  // their change counts in the snapshot
  bool endsEarly = false;                 // its COMMIT goes with its next statement
  bool ended = false;                     // that COMMIT went: later statements run alone
};

namespace {

// The shared read still open to scopes beginning (none has read yet).
thread_local std::weak_ptr<ServerConnection::SharedRead> joinable;

}  // namespace

ServerConnection::ServerConnection(RecordFile::Impl& im, PGconn* c)
    : Connection(im), schema(settings().quotedSchema), c_(c), effective_(settings().effective),
      table_(tableOf(*im.self)) {}

ServerConnection::~ServerConnection() {
  statements_.clear();
  if (read_) leaveRead();
  if (!c_) return;
  if (PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) != PQTRANS_IDLE) exec("ROLLBACK");
  giveBack(c_, effective_);
}

PGconn* ServerConnection::session() {
  ensureSession();
  return c_;
}

bool ServerConnection::ensureSession() {
  std::string why;
  if (read_) {
    // The shared read's session: taken at its first exchange, never made
    // again in its middle (its snapshot would not be the same).
    if (!read_->session) read_->session = takeConnection(why, effective_);
    c_ = read_->session;
    if (c_ && PQstatus(c_) == CONNECTION_OK) return true;
    if (!c_) setServerError(why);
    failedWith("08006", c_ ? messageOf(c_) : why);
    return false;
  }
  // Between transactions, a session the server ended (a restart, an
  // administrator) has said so on its socket: it is read, so that the
  // statement about to go is sent to a new session instead.
  if (c_ && PQstatus(c_) == CONNECTION_OK && !transaction_ && PQtransactionStatus(c_) == PQTRANS_IDLE) {
    pollfd p{PQsocket(c_), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) PQconsumeInput(c_);
  }
  if (c_ && PQstatus(c_) == CONNECTION_OK) return true;
  // None held, or lost: one of the pool, or a new one (its statements prepared at their next use).
  if (c_) finish(c_);
  c_ = takeConnection(why, effective_);
  if (!c_) {
    setServerError(why);
    failedWith("08006", why);
    return false;
  }
  return true;
}

void ServerConnection::settleSession() {
  if (!c_ || read_ || transaction_ || lostInTransaction_) return;
  // A transaction of the engine's own statements (BEGIN ... COMMIT) keeps it.
  if (PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) != PQTRANS_IDLE) return;
  giveBack(c_, effective_);
  c_ = nullptr;
}

void ServerConnection::leaveRead() {
  const std::shared_ptr<SharedRead> read = std::move(read_);
  c_ = nullptr;
  transaction_ = false;
  if (--read->members > 0) return;
  PGconn* session = std::exchange(read->session, nullptr);
  if (!session) return;
  // A read commits nothing: its COMMIT is sent, its answer read at the session's next use.
  if (read->begun && PQstatus(session) == CONNECTION_OK && PQtransactionStatus(session) != PQTRANS_IDLE) {
    if (PQsendQuery(session, "COMMIT") == 1)
      owe(session);
    else
      run(session, "ROLLBACK");
  }
  giveBack(session, read->effective);
}

PGresult* ServerConnection::send(ServerStatement* s, const std::vector<const char*>& values,
                                 const std::vector<int>& lengths, const std::vector<int>& formats,
                                 ServerStatement::Around* around) {
  using Part = ServerStatement::Around::Part;
  const bool begin = read_ && !read_->begun;
  // The change counts' statement, prepared once on the session as the
  // statement is: a parameter a table (its plan then made once, not at each use).
  std::string countsSql;
  if (begin) {
    countsSql = "SELECT tbl, n FROM " + schema + ".\"tolve$counts\" WHERE tbl IN (";
    for (size_t i = 0; i < read_->tables.size(); ++i) countsSql += (i ? ",$" : "$") + std::to_string(i + 1);
    countsSql += ")";
  }
  bool forgotten = false, countsForgotten = false;
  std::string unknown, countsUnknown;
  std::string* countsName = begin ? preparedOn(c_, countsSql, countsForgotten) : nullptr;
  std::string* name = s ? preparedOn(c_, s->sql(), forgotten) : nullptr;
  if (forgotten && countsName) countsName = preparedOn(c_, countsSql, countsForgotten);  // the same, after the reset
  if (s && !name) name = &unknown;
  if (begin && !countsName) countsName = &countsUnknown;
  // The session's statements forgotten (tables made again, or written
  // whole) are let go first, in the same exchange.
  const bool letGo = forgotten || countsForgotten;
  const bool end =
      s && read_ && read_->endsEarly && !read_->ended && (begin || PQtransactionStatus(c_) == PQTRANS_INTRANS);
  const bool prepare = s && name->empty();
  const int n = static_cast<int>(values.size());
  if (!begin && !prepare && !around && !end && !letGo) {
    countExchange();
    return PQexecPrepared(c_, name->c_str(), n, values.data(), lengths.data(), formats.data(), 0);
  }
  // One exchange: the snapshot begun with the change counts, the command
  // before, the statement prepared, the statement, the command after, the
  // read's end; each answer's place among them. A scope's one statement
  // needs no transaction: the counts read first, then the statement, each
  // in its own snapshot (counts no newer than the rows: a write between
  // them shows as a change still to come, never as one already seen).
  if (prepare) *name = nextStatementName();
  const bool prepareCounts = begin && countsName->empty();
  if (prepareCounts) *countsName = nextStatementName();
  const bool alone = begin && end;
  int commands = begin && !alone ? 1 : 0;
  const int letGoAt = letGo ? commands++ : -1;
  const int countsPrepareAt = prepareCounts ? commands++ : -1;
  const int countsAt = begin ? commands++ : -1;
  const int beforeAt = around && around->before ? commands++ : -1;
  const int prepareAt = prepare ? commands++ : -1;
  const int statementAt = s ? commands++ : -1;
  const int afterAt = around && around->after ? commands++ : -1;
  const int endAt = end && !alone ? commands++ : -1;
  const auto plain = [&](const char* sql, int params, const char* const* given) {
    return PQsendQueryParams(c_, sql, params, nullptr, given, nullptr, nullptr, 0) == 1;
  };
  std::vector<const char*> tableValues;
  if (begin)
    for (const std::string& t : read_->tables) tableValues.push_back(t.c_str());
  bool sent = PQenterPipelineMode(c_) == 1;
  if (sent && begin && !alone) sent = plain("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", 0, nullptr);
  // After the BEGIN: the first command of the exchange's block sets its isolation.
  if (sent && letGo) sent = plain("DEALLOCATE ALL", 0, nullptr);
  if (sent && prepareCounts) sent = PQsendPrepare(c_, countsName->c_str(), countsSql.c_str(), 0, nullptr) == 1;
  if (sent && begin)
    sent = PQsendQueryPrepared(c_, countsName->c_str(), static_cast<int>(tableValues.size()), tableValues.data(),
                               nullptr, nullptr, 0) == 1;
  if (sent && beforeAt >= 0) sent = plain(around->before, 0, nullptr);
  if (sent && prepare) sent = PQsendPrepare(c_, name->c_str(), s->sql().c_str(), 0, nullptr) == 1;
  if (sent && s)
    sent = PQsendQueryPrepared(c_, name->c_str(), n, values.data(), lengths.data(), formats.data(), 0) == 1;
  if (sent && afterAt >= 0) sent = plain(around->after, 0, nullptr);
  if (sent && endAt >= 0) sent = plain("COMMIT", 0, nullptr);
  if (sent) sent = PQpipelineSync(c_) == 1;
  countExchange();
  // The answers in order, each ended by a null; then the sync's.
  std::vector<PGresult*> answers;
  for (int i = 0; sent && i < commands; ++i) {
    PGresult* r = PQgetResult(c_);
    if (!r) break;
    answers.push_back(r);
    while (PGresult* more = PQgetResult(c_)) PQclear(more);
  }
  if (sent && static_cast<int>(answers.size()) == commands) PQclear(PQgetResult(c_));
  if (PQexitPipelineMode(c_) != 1 && PQstatus(c_) == CONNECTION_OK) {
    // Answers left unread: the session cannot be trusted any further.
    finish(c_);
    c_ = nullptr;
    if (read_) read_->session = nullptr;
  }
  const auto status = [&](int at) {
    return at >= 0 && at < static_cast<int>(answers.size()) ? PQresultStatus(answers[static_cast<size_t>(at)])
                                                            : PGRES_FATAL_ERROR;
  };
  int errorAt = -1;
  for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
    const ExecStatusType st = status(i);
    // A read's end commits nothing: the rows stand whatever it answers.
    if (i == endAt) continue;
    if (errorAt < 0 && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_PIPELINE_ABORTED) errorAt = i;
    if (i == countsAt && st == PGRES_TUPLES_OK) {
      const PGresult* counts = answers[static_cast<size_t>(i)];
      for (int row = 0; row < PQntuples(counts); ++row)
        read_->counts[PQgetvalue(counts, row, 0)] = parseInteger(PQgetvalue(counts, row, 1));
    }
  }
  PGresult* out = nullptr;
  if (static_cast<int>(answers.size()) == commands && errorAt < 0) {
    if (begin) read_->begun = true;
    if (end) read_->ended = true;
    if (s) out = answers[static_cast<size_t>(statementAt)];
  } else {
    if (errorAt >= 0) out = answers[static_cast<size_t>(errorAt)];
    if (around)
      around->failed = errorAt < 0                                 ? Part::Statement
                       : errorAt == beforeAt || errorAt == letGoAt ? Part::Before
                       : errorAt == afterAt                        ? Part::After
                                                                   : Part::Statement;
    if (prepare && c_ && status(prepareAt) != PGRES_COMMAND_OK) forgetPrepared(c_, s->sql());
    if (prepareCounts && c_ && status(countsPrepareAt) != PGRES_COMMAND_OK) forgetPrepared(c_, countsSql);
    if (begin && c_ && PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) != PQTRANS_IDLE) run(c_, "ROLLBACK");
  }
  for (PGresult* r : answers)
    if (r != out) PQclear(r);
  if (!out && !c_) failedWith("08006", "the session's answers were out of order");
  return out;
}

void ServerConnection::lost() {
  // Whatever the transaction held is gone with it: it ends as a failure
  // when the shared code ends it.
  if (transaction_) {
    transaction_ = marked_ = false;
    lostInTransaction_ = true;
    im_.rolledBack();
  }
  setServerError("The connection to the data server " + settings().host + " was lost: " + message_);
}

bool ServerConnection::committedAfterAll() {
  const std::string lostWith = message_;
  // A restart takes a moment: the new session is sought for a while.
  const auto until = std::chrono::steady_clock::now() + kCommitLookupFor;
  for (;;) {
    if (ensureSession()) {
      const char* values[] = {txid_.c_str()};
      countExchange();
      PGresult* r = PQexecParams(c_, "SELECT txid_status($1::bigint)", 1, nullptr, values, nullptr, nullptr, 0);
      const bool answered = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
      const std::string status = answered && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
      PQclear(r);
      if (status == "committed") return true;
      if (status == "aborted") {
        failedWith("08006", "the connection was lost at the commit: nothing of it was stored (" + lostWith + ")");
        return false;
      }
      if (answered && status.empty()) break;  // too old for the server to know
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  failedWith("08006",
             "the connection was lost at the commit, and whether it was stored could not be asked (" + lostWith + ")");
  return false;
}

detail::Statement* ServerConnection::statement(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) {
    it->second->reset();
    it->second->clearBindings();
    return it->second.get();
  }
  if (statements_.size() >= kMaxStatements) statements_.clear();
  // Prepared on a session at its first run there, in the same exchange.
  int params = 0;
  auto made = std::make_unique<ServerStatement>(*this, numberedSql(sql, params), params);
  detail::Statement* out = made.get();
  statements_.emplace(sql, std::move(made));
  return out;
}

void ServerConnection::resetStatements() {
  for (auto& [sql, s] : statements_) s->reset();
}

bool ServerConnection::exec(const std::string& sql) {
  if (!ensureSession()) return false;
  countExchange();
  PGresult* r = PQexec(c_, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) failed(r);
  PQclear(r);
  settleSession();
  return ok;
}

void ServerConnection::failed(const PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  std::string s = state ? state : "";
  if (s.empty() && (!c_ || PQstatus(c_) != CONNECTION_OK)) s = "08006";
  failedWith(s, messageOf(c_, r));
  if (isConnectionLossState(state_) || (c_ && PQstatus(c_) != CONNECTION_OK)) lost();
}

void ServerConnection::failedWith(std::string state, std::string message) {
  state_ = std::move(state);
  message_ = std::move(message);
}

int ServerConnection::fail(const char* operation) {
  int code = kFileSystemError;
  std::string message = message_;
  if (state_ == "23505")
    code = kDuplicateKey;
  else if (state_ == "55P03" || state_ == "40P01" || state_ == "40001")
    code = kFileLocked;
  else if (state_ == "42501")
    code = kAccessDenied;
  else if (state_ == "42P01")
    code = kFileNotFound;
  else if (state_ == "53100")
    message = "The data server " + settings().host + " has no room left on its disk: " + message_;
  else if (isConnectionLossState(state_))
    message = "The connection to the data server " + settings().host + " was lost: " + message_;
  return setError(code, im_.self->label(), operation, state_, message);
}

void ServerConnection::noteWrite(const PGresult* r) {
  const char* tuples = PQcmdTuples(const_cast<PGresult*>(r));
  changes_ = tuples && *tuples ? parseInteger(tuples) : 0;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0)
    addedRec_ = parseInteger(PQgetvalue(r, 0, 0));
}

// A write inside a transaction is one step of it: a write that fails (a
// duplicate key) undoes itself alone and leaves the transaction going, as
// the shared code expects of every engine; outside one it commits by itself.
// The server ends the whole transaction at any error, so even a write that
// cannot fail halfway goes between a savepoint and its release, sent with it.
Step ServerConnection::write(detail::Statement& statement) {
  auto& s = static_cast<ServerStatement&>(statement);
  changes_ = 0;
  if (lostInTransaction_) {
    // The transaction this write belongs to went with the lost session.
    failedWith("08006", "the transaction was ended by the loss of the connection");
    s.reset();
    return Step::Failed;
  }
  using Part = ServerStatement::Around::Part;
  const bool inside = inTransaction();
  // The write transaction's last write carries its COMMIT (which ends the savepoint too).
  const bool commit = std::exchange(commitWithWrite_, false) && inside && transaction_ && !read_;
  ServerStatement::Around around;
  around.before = "SAVEPOINT tolve_write";
  around.after = commit ? "COMMIT" : "RELEASE SAVEPOINT tolve_write";
  bool ok = s.execute(inside ? &around : nullptr);
  if (ok) noteWrite(s.result());
  if (commit && (ok || around.failed == Part::After || lostInTransaction_)) {
    // The transaction ended with the exchange: committed, refused at its
    // commit (the server rolled it back), or lost with the session, when it
    // is looked up (done after all: its count of records went with the answer).
    const std::string state = state_, message = message_;
    bool stored = ok;
    if (!ok && lostInTransaction_ && !txid_.empty()) {
      stored = committedAfterAll();
      lostInTransaction_ = !stored;
      if (stored) changes_ = -1;
    }
    transaction_ = marked_ = false;
    txid_.clear();
    if (!stored) {
      if (around.failed == Part::After && !lostInTransaction_) {
        im_.rolledBack();
        failedWith(isConnectionLossState(state) || state == "53100" ? state : "40000",
                   "the transaction failed at its commit and was rolled back: " + message);
      }
      s.reset();
      return Step::Failed;
    }
    im_.committed();
    ok = true;
  }
  // An add that a unique key refused inserted nothing, and left no error in
  // the server's log (an expected conflict: a tag or a claim there already).
  if (ok && changes_ == 0 && s.sql().find(kAddUnlessThere) != std::string::npos) {
    failedWith("23505", "a record with that key is there already");
    s.reset();
    return Step::Failed;
  }
  // A write that failed after its savepoint is undone to it (its release
  // did not run), its own failure kept.
  if (!ok && inside && around.failed != Part::Before && c_ && PQstatus(c_) == CONNECTION_OK) {
    const std::string state = state_, message = message_;
    exec("ROLLBACK TO SAVEPOINT tolve_write; RELEASE SAVEPOINT tolve_write");
    failedWith(state, message);
  }
  s.reset();
  return ok ? Step::Done : Step::Failed;
}

// ---- Dialect ------------------------------------------------------------------------------

std::string ServerConnection::orderColumn(const Field& field) const {
  return keyExpression(schema, im_.columns[static_cast<size_t>(field.index)]);
}

std::string ServerConnection::orderParam(const Field&, const std::string& param) const {
  return keyExpression(schema, param);
}

// ---- Transactions -------------------------------------------------------------------------

std::string ServerConnection::reachableTable(detail::Connection& other) {
  auto* o = dynamic_cast<ServerConnection*>(&other);
  if (!o || o->schema != schema || o->effective_ != effective_) return "";
  // Its uncommitted writes are its session's alone; a read scope's are none.
  if (!o->read_ && o->inTransaction()) return "";
  return o->table();
}

void ServerConnection::endReadWithNext() {
  if (read_) read_->endsEarly = true;
}

void ServerConnection::commitWithNextWrite() { commitWithWrite_ = transaction_ && !read_; }

bool ServerConnection::inTransaction() {
  if (lostInTransaction_ || transaction_) return true;
  if (!c_) return false;
  const PGTransactionStatusType t = PQtransactionStatus(c_);
  return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

bool ServerConnection::control(Control c, int waitMillis) {
  commitWithWrite_ = false;  // a transaction's end or beginning: the next write carries no commit
  // A scope's read ends by leaving the shared read (the last one out ends it).
  if (read_ && (c == Control::Commit || c == Control::Rollback)) {
    leaveRead();
    const bool lost = std::exchange(lostInTransaction_, false);
    if (c == Control::Commit && !lost) im_.committed();
    if (c == Control::Rollback || lost) im_.rolledBack();
    return c == Control::Rollback || !lost;
  }
  if (c == Control::Begin) {
    // Joins the shared read that has not read yet, or begins one; nothing is sent yet.
    lostInTransaction_ = false;
    if (c_ && PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) != PQTRANS_IDLE) return false;
    settleSession();
    std::shared_ptr<SharedRead> read = joinable.lock();
    if (!read || read->session || read->effective != effective_) {
      read = std::make_shared<SharedRead>();
      read->effective = effective_;
      joinable = read;
    }
    ++read->members;
    std::string stored;
    text::appendStoredText(stored, im_.self->storageName());
    read->tables.push_back(std::move(stored));
    read_ = std::move(read);
    return transaction_ = true;
  }
  // The transaction lost with its session ends as a failure; the next begins on a new session.
  if (lostInTransaction_) {
    if (c == Control::Rollback || c == Control::Commit) {
      lostInTransaction_ = false;
      im_.rolledBack();
      if (c == Control::Rollback) return true;
      failedWith("08006", "the transaction was ended by the loss of the connection: nothing of it was stored");
      return false;
    }
    if (c == Control::Begin || c == Control::BeginImmediate)
      lostInTransaction_ = false;
    else {
      failedWith("08006", "the transaction was ended by the loss of the connection");
      return false;
    }
  }
  if (!ensureSession()) return false;
  const bool done = controlOn(c, waitMillis);
  settleSession();
  return done;
}

bool ServerConnection::controlOn(Control c, int waitMillis) {
  switch (c) {
    case Control::Begin:
      return false;
    case Control::BeginImmediate: {
      // The file held against other stations' writes (theirs take ROW
      // EXCLUSIVE, which this lock keeps out), waiting at most the wait.
      // Its transaction id is kept: a commit whose answer is lost is looked up by it.
      const std::string wait = waitMillis > 0 ? "SET LOCAL lock_timeout = " + std::to_string(waitMillis) + "; " : "";
      txid_.clear();
      countExchange();
      PGresult* r = PQexec(c_, ("BEGIN; " + wait + "LOCK TABLE " + table_ + " IN SHARE ROW EXCLUSIVE MODE" +
                                (waitMillis > 0 ? "" : " NOWAIT") + "; SELECT txid_current()")
                                   .c_str());
      const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
      if (ok)
        txid_ = PQgetvalue(r, 0, 0);
      else
        failed(r);
      PQclear(r);
      if (ok) return transaction_ = true;
      const std::string state = state_, message = message_;
      if (c_ && PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) != PQTRANS_IDLE) exec("ROLLBACK");
      failedWith(state, state == "55P03" ? "another station holds " + im_.self->storageName() + " (" + message + ")"
                                         : message);
      return false;
    }
    case Control::Commit: {
      transaction_ = marked_ = false;
      if (PQtransactionStatus(c_) == PQTRANS_INERROR) {
        const std::string state = state_, message = message_;
        exec("ROLLBACK");
        im_.rolledBack();
        failedWith(state.empty() ? "25P02" : state, "the transaction failed and was rolled back: " + message);
        return false;
      }
      countExchange();
      PGresult* r = PQexec(c_, "COMMIT");
      bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
      if (!ok) {
        failed(r);
        if (state_.empty()) failedWith("40000", "the transaction was rolled back by the server");
      }
      PQclear(r);
      // The session went with the answer: how the commit ended is asked on a new one.
      if (!ok && isConnectionLossState(state_) && !txid_.empty()) ok = committedAfterAll();
      txid_.clear();
      if (ok)
        im_.committed();
      else
        im_.rolledBack();
      return ok;
    }
    case Control::Rollback: {
      transaction_ = marked_ = false;
      const bool ok = exec("ROLLBACK");
      im_.rolledBack();
      return ok;
    }
    // One mark at a time; a release or rollback without one is refused here
    // (the server would end the whole transaction for it).
    case Control::Mark:
      return marked_ = exec("SAVEPOINT tolve_mark");
    case Control::ReleaseMark:
      if (!marked_) return false;
      marked_ = false;
      return exec("RELEASE SAVEPOINT tolve_mark");
    case Control::RollbackToMark:
      return marked_ && exec("ROLLBACK TO SAVEPOINT tolve_mark");
    case Control::Count:
      break;
  }
  return false;
}

// ---- Other stations' writes ---------------------------------------------------------------

// Every write statement of the table raises its count (a statement trigger),
// committed with the write: a count read before another station's commit
// differs from one read after it.
uint64_t ServerConnection::changeCount(uint64_t generation) {
  int64_t n = 0;
  if (read_) {
    // In a shared read: as its snapshot has it, read with its first exchange.
    if (!read_->begun && ensureSession()) PQclear(send(nullptr, {}, {}, {}));
    if (!read_->begun) return 0;
    std::string stored;
    text::appendStoredText(stored, im_.self->storageName());
    const auto it = read_->counts.find(stored);
    if (it == read_->counts.end()) return 0;
    n = it->second;
  } else {
    detail::Statement* s = statement("SELECT n FROM " + schema + ".\"tolve$counts\" WHERE tbl=?1");
    if (!s) return 0;
    s->bindText(1, im_.self->storageName());
    const bool got = s->step() == Step::Row;
    n = got ? s->integer(0) : 0;
    s->reset();
    if (!got) return 0;
  }
  return (static_cast<uint64_t>(n) << 24) + generation + 1;
}

// ---- Record pointers given ----------------------------------------------------------------

// The identity's sequence keeps the highest pointer given (also by adds rolled back).
int64_t ServerConnection::pointersGiven() {
  detail::Statement* s =
      statement("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(?1, 'rec')::regclass), 0)");
  if (!s) return 0;
  s->bindText(1, table_);
  const int64_t n = s->step() == Step::Row ? s->integer(0) : 0;
  s->reset();
  return n;
}

bool ServerConnection::skipPointers(int64_t highest) {
  if (highest <= pointersGiven()) return true;
  detail::Statement* s = statement("SELECT setval(pg_get_serial_sequence(?1, 'rec'), ?2)");
  if (!s) return false;
  s->bindText(1, table_);
  s->bindInt(2, highest);
  const bool ok = s->step() == Step::Row;
  s->reset();
  if (!ok) fail("COPY");
  return ok;
}

// ---- Notes --------------------------------------------------------------------------------

std::string ServerConnection::meta(const char* name) {
  detail::Statement* s = statement("SELECT value FROM " + schema + ".\"tolve$notes\" WHERE tbl=?1 AND name=?2");
  std::string out;
  if (!s) return out;
  s->bindText(1, im_.self->storageName());
  s->bindText(2, name);
  if (s->step() == Step::Row) s->text(0, out);
  s->reset();
  return out;
}

void ServerConnection::addMeta(const char* name, const std::string& value) {
  detail::Statement* s = statement("INSERT INTO " + schema +
                                   ".\"tolve$notes\"(tbl, name, value) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING");
  if (!s) return;
  s->bindText(1, im_.self->storageName());
  s->bindText(2, name);
  s->bindText(3, value);
  write(*s);
}

// ---- Copying from another file ------------------------------------------------------------

// Another file of the same data set is another table of the schema: read in
// the same statements. A file on another engine cannot be attached (the
// caller reads it the other way).
int ServerConnection::attach(RecordFile& source) {
  if (!source.isOpen() || &source.impl().conn->engine() != &engine())
    return setError(kUnsupported, im_.self->label(), "ATTACH");
  attached_ = tableOf(source);
  return kNoError;
}

void ServerConnection::detach() { attached_.clear(); }

int ServerConnection::copyFrom(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                               int64_t& added) {
  RecordFile& file = *im_.self;
  if (attached_.empty()) return setError(kUnsupported, file.label(), "COPY");
  // The source's text cut to the copied field's width in bytes (of its
  // Windows-1252 form), without the trailing spaces, as a put of the cut text
  // would store it.
  const std::string value = "rtrim(left(" + source.column(*plan.from) + ", ?3::int), ' ')";
  const auto [match, columns, params] = detail::copyConstants(file, plan);
  const std::string ptr = file.column(*plan.pointer), val = file.column(*plan.copied);
  const std::string range = " FROM " + attached_ + " WHERE rec>?1 AND rec<=?2";
  const std::string update = "UPDATE " + table_ + " AS t SET " + val + "=s.v, ver=t.ver+1 FROM (SELECT rec, " + value +
                             " AS v" + range + ") AS s WHERE t." + ptr + "=s.rec" + match + " AND t." + val +
                             " IS DISTINCT FROM s.v";
  std::string insert = "INSERT INTO " + table_ + "(" + columns + ptr + "," + val + ") SELECT " + params + "src.rec," +
                       value + " FROM " + attached_ + " AS src WHERE src.rec>?1 AND src.rec<=?2";
  // One statement, one round trip: the update first (as a part of the
  // statement), then the adds where no record held the pointer before it.
  if (plan.updates)
    insert = "WITH u AS (" + update + ") " + insert + " AND NOT EXISTS (SELECT 1 FROM " + table_ + " AS t WHERE t." +
             ptr + "=src.rec" + match + ")";
  detail::Statement* s = statement(insert);
  if (!s) return errorCode();
  detail::bindCopy(*s, plan, after, upTo);
  if (write(*s) != Step::Done) return fail("ADD");
  added = changes_;
  if (added != 0) tablesChanged();  // plans made from the table's old size go (-1: some, maybe)
  return kNoError;
}

int ServerConnection::removeMatching(RecordFile&, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                                     int64_t& removed) {
  RecordFile& file = *im_.self;
  if (attached_.empty()) return setError(kUnsupported, file.label(), "DELETE");
  const std::string match = detail::copyConstants(file, plan).match;
  detail::Statement* s = statement("DELETE FROM " + table_ + " AS t WHERE t." + file.column(*plan.pointer) +
                                   " IN (SELECT rec FROM " + attached_ + " WHERE rec>?1 AND rec<=?2)" + match);
  if (!s) return errorCode();
  detail::bindCopy(*s, plan, after, upTo);
  if (write(*s) != Step::Done) return fail("DELETE");
  removed = changes_;
  if (removed != 0) tablesChanged();
  return kNoError;
}

}  // namespace tolve::data::server
