// The server engine's files: opening and checking, making, rebuilding the
// keys, removing, and the data set's files for the key guard.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/key_guard.h"
#include "platform/data/server/server_connection.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"

namespace tolve::data::server {

using detail::Step;

namespace {

// The format of the tables this version makes and reads.
constexpr const char* kFormat = "server1";

std::string columnType(const Field& f) {
  switch (f.variable->type()) {
    case ValueType::String:
    case ValueType::Memo:
      return "text NOT NULL DEFAULT ''";
    case ValueType::Blob:
      return "bytea NOT NULL DEFAULT ''";
    default:
      return "bigint NOT NULL DEFAULT 0";
  }
}

// An index's name: schema-wide on the server, so the table's name leads it;
// a name too long for the server is shortened with a hash of the whole.
std::string indexName(const RecordFile& file, std::string_view prefix, std::string_view label) {
  std::string name = file.storageName() + "$" + std::string(prefix) + detail::upperAscii(label);
  if (name.size() > 63) {
    const std::string hash = std::to_string(std::hash<std::string>{}(name) % 1000000000ULL);
    name = name.substr(0, 62 - hash.size()) + "~" + hash;
  }
  return name;
}

// A key's index columns: its components as keys compare them, then the record
// pointer unless unique (duplicates in file order). `schema` names the key function.
std::string keyColumns(const RecordFile::Impl& im, const Key& key, const std::string& schema) {
  std::string sql;
  const RecordFile& file = *im.self;
  for (size_t i = 0; i < key.components().size(); ++i) {
    if (i) sql += ",";
    const size_t field = static_cast<size_t>(key.fieldIndexes()[i]);
    const std::string& column = im.columns[field];
    sql += detail::isTextField(file.fields()[field]) ? keyExpression(schema, column) : column;
    if (key.components()[i].descending) sql += " DESC";
  }
  if (!key.isUnique()) sql += ",rec";
  return sql;
}

struct Schema {
  std::string table;                 // CREATE TABLE
  std::vector<std::string> indexes;  // CREATE INDEX, one per key
  std::vector<std::string> names;    // the keys' index names
  std::string keys;                  // the keys' fingerprint (schema left out)
};

Schema schemaOf(RecordFile& file, RecordFile::Impl& im) {
  im.resolve();
  Schema s;
  const std::string table = tableOf(file);
  s.table =
      "CREATE TABLE " + table + " (rec bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, ver bigint NOT NULL DEFAULT 1";
  for (const Field& f : file.fields()) s.table += ", " + im.columns[static_cast<size_t>(f.index)] + " " + columnType(f);
  s.table += ")";
  for (Key* key : file.keys()) {
    auto make = [&](const std::string& schema, const std::string& on) {
      std::string sql = std::string("CREATE ") + (key->isUnique() ? "UNIQUE " : "") + "INDEX " +
                        quoteIdent(indexName(file, "K_", key->label())) + " ON " + on + " (" +
                        keyColumns(im, *key, schema) + ")";
      if (key->isOptional()) sql += " WHERE " + im.optionalCondition(*key);
      return sql;
    };
    s.indexes.push_back(make(settings().quotedSchema, table));
    s.names.push_back(indexName(file, "K_", key->label()));
    s.keys += make("@", quoteIdent(file.storageName())) + ";";
  }
  return s;
}

// The indexes kept beside the keys (RecordFile::keepIndex, RecordFile::order)
// as the server makes them, from SQLite's statements ("CREATE INDEX IF NOT
// EXISTS <name> ON rec(<columns>)[ WHERE <condition>]"): each text column
// through the key function, the condition as a filter's. One whose
// condition the server cannot run is left out (its lists read through the
// key's index and the filter).
struct KeptIndex {
  std::string name, sql;
};

std::vector<KeptIndex> keptIndexesOf(RecordFile& file, ServerConnection& c) {
  static constexpr std::string_view kHead = "CREATE INDEX IF NOT EXISTS ", kOn = " ON rec(", kWhere = ") WHERE ";
  RecordFile::Impl& im = file.impl();
  std::vector<KeptIndex> out;
  for (const std::string& sqlite : keptIndexSql(file)) {
    const size_t on = sqlite.find(kOn);
    const size_t close = sqlite.find(')', on == std::string::npos ? 0 : on);
    if (!sqlite.starts_with(kHead) || on == std::string::npos || close == std::string::npos) continue;
    std::string name = sqlite.substr(kHead.size(), on - kHead.size());
    if (name.size() > 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
    std::string columns;
    size_t start = on + kOn.size();
    while (start < close) {
      size_t comma = sqlite.find(',', start);
      if (comma == std::string::npos || comma > close) comma = close;
      std::string item = sqlite.substr(start, comma - start);
      const bool desc = item.ends_with(" DESC");
      if (desc) item.resize(item.size() - 5);
      for (const Field& f : file.fields())
        if (detail::isTextField(f) && im.columns[static_cast<size_t>(f.index)] == item)
          item = keyExpression(c.schema, item);
      columns += (columns.empty() ? "" : ",") + item + (desc ? " DESC" : "");
      start = comma + 1;
    }
    KeptIndex k{indexName(file, "", name), {}};
    k.sql = "CREATE INDEX IF NOT EXISTS " + quoteIdent(k.name) + " ON " + c.table() + " (" + columns + ")";
    if (sqlite.compare(close, kWhere.size(), kWhere) == 0) {
      const std::string condition = c.condition(sqlite.substr(close + kWhere.size()), false);
      if (condition.empty()) continue;
      k.sql += " WHERE " + condition;
    }
    out.push_back(std::move(k));
  }
  return out;
}

// Makes the kept indexes the table lacks. They only speed reads: one that
// cannot be made now (another station holds the table) is made at a later opening.
void makeKeptIndexes(ServerConnection& c, const std::string& table, const std::vector<KeptIndex>& kept) {
  std::vector<std::string> present;
  if (detail::Statement* s = c.statement("SELECT indexname FROM pg_indexes WHERE schemaname=?1 AND tablename=?2")) {
    s->bindText(1, settings().schema);
    s->bindText(2, table);
    std::string name;
    while (s->step() == Step::Row) {
      s->text(0, name);
      present.push_back(name);
    }
    s->reset();
  }
  for (const KeptIndex& k : kept)
    if (std::find(present.begin(), present.end(), k.name) == present.end()) c.exec(k.sql);
}

// A statement's first row's text columns ("" for a NULL); false when it failed.
bool query(ServerConnection& c, const std::string& sql, const std::vector<std::string>& params,
           std::vector<std::string>& row) {
  detail::Statement* s = c.statement(sql);
  if (!s) return false;
  for (size_t i = 0; i < params.size(); ++i) s->bindText(static_cast<int>(i) + 1, params[i]);
  const Step step = s->step();
  row.clear();
  if (step == Step::Row) {
    const int columns = PQnfields(static_cast<ServerStatement*>(s)->result());
    for (int col = 0; col < columns; ++col) {
      std::string v;
      s->text(col, v);
      row.push_back(v);
    }
  }
  s->reset();
  return step != Step::Failed;
}

// What the server says of a file: whether its table is there, its notes.
struct Found {
  bool table = false;
  std::string format, layout, keys;
  int indexes = 0;
  size_t kept = 0;  // of the kept indexes asked of, those there
};

// A file as it is looked up: its table, its keys' indexes, the kept indexes asked of.
struct Sought {
  std::string table;
  std::vector<std::string> keys, kept;
};

Sought soughtOf(RecordFile& file, const Schema& schema, const std::vector<KeptIndex>& kept) {
  Sought s{file.storageName(), schema.names, {}};
  s.kept.reserve(kept.size());
  for (const KeptIndex& k : kept) s.kept.push_back(k.name);
  return s;
}

// One exchange for every file sought: its table, its notes, and how many of
// its keys' indexes and of its kept indexes it has, in the order sought.
bool look(ServerConnection& c, const std::vector<Sought>& sought, std::vector<Found>& out) {
  // Each file's index names in one text, apart by a character no name holds.
  constexpr char kApart = '\x1f';
  const auto joined = [&](const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : std::string(1, kApart)) + n;
    return out;
  };
  std::vector<std::string> tables, keys, kept;
  for (const Sought& f : sought) {
    tables.push_back(f.table);
    keys.push_back(joined(f.keys));
    kept.push_back(joined(f.kept));
  }
  const std::string notes = c.schema + ".\"tolve$notes\"";
  const auto note = [&](const char* name) {
    return " (SELECT value FROM " + notes + " WHERE tbl=f.tbl AND name='" + name + "'),";
  };
  const auto present = [](const char* names) {
    return std::string(
               " (SELECT count(*) FROM pg_indexes WHERE schemaname=?1 AND tablename=f.tbl AND indexname = "
               "ANY(string_to_array(f.") +
           names + ", ?5)))::text";
  };
  detail::Statement* s = c.statement(
      "SELECT (SELECT count(*) FROM pg_tables WHERE schemaname=?1 AND tablename=f.tbl)::text," + note("format") +
      note("layout") + note("keys") + present("keys") + "," + present("kept") +
      " FROM unnest(?2::text[], ?3::text[], ?4::text[]) WITH ORDINALITY AS f(tbl, keys, kept, n) ORDER BY f.n");
  if (!s) return false;
  s->bindText(1, settings().schema);
  s->bindText(2, textArray(tables));
  s->bindText(3, textArray(keys));
  s->bindText(4, textArray(kept));
  s->bindText(5, std::string(1, kApart));
  out.clear();
  Step step = Step::Done;
  std::string v;
  while ((step = s->step()) == Step::Row) {
    Found& f = out.emplace_back();
    s->text(0, v);
    f.table = v != "0";
    s->text(1, f.format);
    s->text(2, f.layout);
    s->text(3, f.keys);
    s->text(4, v);
    f.indexes = std::atoi(v.c_str());
    s->text(5, v);
    f.kept = static_cast<size_t>(std::atoi(v.c_str()));
  }
  s->reset();
  return step != Step::Failed && out.size() == sought.size();
}

// What files opened together (data::OpeningTogether) were found to be, each
// taken once by its file's next opening.
struct Ahead {
  std::mutex mutex;
  uint64_t generation = 0;  // the data set's setting they were found under
  std::vector<std::pair<const RecordFile::Impl*, Found>> found;
};

Ahead& ahead() {
  static Ahead a;
  return a;
}

// What was found ahead of the file's opening, if anything; taken.
std::optional<Found> foundAhead(const RecordFile::Impl& im) {
  Ahead& a = ahead();
  std::lock_guard lock(a.mutex);
  const auto it = std::find_if(a.found.begin(), a.found.end(), [&](const auto& e) { return e.first == &im; });
  if (it == a.found.end() || a.generation != settings().generation) return std::nullopt;
  Found f = std::move(it->second);
  a.found.erase(it);
  return f;
}

int failed(ServerConnection& c, RecordFile&, const char* operation) { return c.fail(operation); }

// The file's connection (none yet: a session of the pool), or the failure reported.
std::unique_ptr<ServerConnection> connectFile(RecordFile& file, const char* operation) {
  std::string why;
  PGconn* session = takeConnection(why, settings().effective);
  if (!session) {
    setServerError(why);
    setError(kFileSystemError, file.label(), operation, "08006", why);
    return nullptr;
  }
  return std::make_unique<ServerConnection>(file.impl(), session);
}

// Opens the file's connection and checks the table; keys unless `forBuild`.
int openFile(RecordFile& file, int mode, bool forBuild) {
  RecordFile::Impl& im = file.impl();
  const Schema schema = schemaOf(file, im);
  // A file found ahead (opened together with others) takes a session at its
  // first exchange, as between operations; else the check's exchange takes one.
  std::optional<Found> found = foundAhead(im);
  std::unique_ptr<ServerConnection> c =
      found ? std::make_unique<ServerConnection>(im, nullptr) : connectFile(file, "OPEN");
  if (!c) return errorCode();
  // A writable opening makes the kept indexes the table lacks; whether it
  // lacks any is asked with the rest, so an opening stays one exchange.
  const bool readOnly = (mode & 0x0F) == 0;
  const std::vector<KeptIndex> kept = readOnly || forBuild ? std::vector<KeptIndex>{} : keptIndexesOf(file, *c);
  if (!found) {
    std::vector<Found> one;
    if (!look(*c, {soughtOf(file, schema, kept)}, one)) return failed(*c, file, "OPEN");
    found = std::move(one.front());
  }
  if (!found->table) return setError(kFileNotFound, file.label(), "OPEN");
  const std::string name = file.storageName();
  if (found->format != kFormat)
    return setError(kInvalidRecordDeclaration, file.label(), "OPEN", {},
                    name + " on the data server is not a record file of this program (format \"" + found->format +
                        "\"). It was left as it was.");
  if (found->layout != detail::layoutOf(file))
    return setError(kInvalidRecordDeclaration, file.label(), "OPEN", {},
                    name + " on the data server holds records of another layout than this version's " + file.label() +
                        ". It was left as it was.");
  if (!forBuild && (found->keys != schema.keys || found->indexes != static_cast<int>(schema.names.size())))
    return setError(kKeyFileMustBeRebuilt, file.label(), "OPEN");
  im.readOnly = readOnly;
  if (found->kept < kept.size()) makeKeptIndexes(*c, name, kept);
  im.conn = std::move(c);
  return setError(kNoError, file.label(), "OPEN");
}

// A file of the data set for the key guard: its notes and its text columns.
class SchemaFile final : public detail::FileNotes {
 public:
  SchemaFile(ServerConnection& c, std::string table) : c_(c), table_(std::move(table)) {}
  std::string meta(const char* name) override {
    std::vector<std::string> row;
    if (!query(c_, "SELECT value FROM " + c_.schema + ".\"tolve$notes\" WHERE tbl=?1 AND name=?2", {table_, name},
               row) ||
        row.empty())
      return {};
    return row[0];
  }
  bool holdsSealed() override {
    if (!meta("keycheck").empty()) return true;
    std::vector<std::string> columns;
    if (detail::Statement* s = c_.statement(
            "SELECT column_name FROM information_schema.columns WHERE table_schema=?1 AND table_name=?2 AND "
            "data_type='text'")) {
      s->bindText(1, settings().schema);
      s->bindText(2, table_);
      std::string name;
      while (s->step() == Step::Row) {
        s->text(0, name);
        columns.push_back(quoteIdent(name));
      }
      s->reset();
    }
    if (columns.empty()) return false;
    detail::Statement* s = c_.statement(detail::sealedValuesSql(c_.schema + "." + quoteIdent(table_), columns, 1));
    if (!s) return false;
    s->bindText(1, os::sealedMarker());
    const bool found = s->step() == Step::Row && !s->isNull(0);
    s->reset();
    return found;
  }

 private:
  ServerConnection& c_;
  std::string table_;
};

// The file object the data set's listing runs its statements through.
class Lister final : public RecordFile {
 public:
  Lister() : RecordFile("LISTER", "LST", "tolve$lister") {}
};

// A turn held by the station's session on a table.
class TableTurn final : public detail::Turn {
 public:
  explicit TableTurn(std::string table) : table_(std::move(table)) {}
  ~TableTurn() override { giveTurn(table_); }
  TableTurn(const TableTurn&) = delete;
  TableTurn& operator=(const TableTurn&) = delete;

 private:
  std::string table_;
};

class ServerEngine final : public detail::Engine {
 public:
  int open(RecordFile& file, int mode) override { return openFile(file, mode, false); }

  void lookAhead(const std::vector<RecordFile*>& files) override {
    dropLookAhead();
    if (files.size() < 2) return;  // a single file's opening looks in its own one exchange
    std::vector<Sought> sought;
    for (RecordFile* file : files) {
      RecordFile::Impl& im = file->impl();
      const Schema schema = schemaOf(*file, im);
      ServerConnection unconnected(im, nullptr);  // the kept indexes' names and conditions only
      sought.push_back(soughtOf(*file, schema, keptIndexesOf(*file, unconnected)));
    }
    // Nothing is reported from here: a file whose look failed looks again at its opening.
    std::string why;
    PGconn* session = takeConnection(why, settings().effective);
    if (!session) return;
    std::vector<Found> found;
    {
      ServerConnection c(files.front()->impl(), session);
      if (!look(c, sought, found)) return;
    }
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    a.generation = settings().generation;
    for (size_t i = 0; i < files.size(); ++i) a.found.emplace_back(&files[i]->impl(), std::move(found[i]));
  }

  void dropLookAhead() override {
    Ahead& a = ahead();
    std::lock_guard lock(a.mutex);
    a.found.clear();
  }

  int create(RecordFile& file) override {
    RecordFile::Impl& im = file.impl();
    const Schema schema = schemaOf(file, im);
    std::unique_ptr<ServerConnection> c = connectFile(file, "CREATE");
    if (!c) return errorCode();
    // Two stations may find the file missing at once: one makes it, whole,
    // in one transaction; the other finds it made.
    const std::string table = file.storageName();
    if (table.size() > 63)
      return setError(kInvalidRecordDeclaration, file.label(), "CREATE", {},
                      table + ": the name is too long for a table of the data server");
    if (!c->exec("BEGIN") ||
        !c->exec("SELECT pg_advisory_xact_lock(hashtext(" + quoteLiteral(settings().schema + "." + table) + "))"))
      return failed(*c, file, "CREATE");
    std::vector<Found> found;
    if (!look(*c, {soughtOf(file, schema, {})}, found)) return failed(*c, file, "CREATE");
    if (found.front().table) {
      c->exec("ROLLBACK");
      return setError(kNoError, file.label(), "CREATE");
    }
    const std::string notes = c->schema + ".\"tolve$notes\"";
    std::vector<std::string> steps = {schema.table};
    for (const std::string& index : schema.indexes) steps.push_back(index);
    steps.push_back("CREATE TRIGGER " + quoteIdent(table + "$count") +
                    " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + tableOf(file) +
                    " FOR EACH STATEMENT EXECUTE FUNCTION " + c->schema + ".\"tolve$bump\"()");
    steps.push_back("INSERT INTO " + c->schema + ".\"tolve$counts\"(tbl) VALUES(" + quoteLiteral(table) +
                    ") ON CONFLICT (tbl) DO UPDATE SET n = " + c->schema + ".\"tolve$counts\".n + 1");
    steps.push_back("DELETE FROM " + notes + " WHERE tbl=" + quoteLiteral(table));
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"format", kFormat},
                                      {"layout", detail::layoutOf(file)},
                                      {"keys", schema.keys}})
      steps.push_back("INSERT INTO " + notes + "(tbl, name, value) VALUES(" + quoteLiteral(table) + ", " +
                      quoteLiteral(name) + ", " + quoteLiteral(value) + ")");
    for (const std::string& sql : steps)
      if (!c->exec(sql)) {
        const int code = failed(*c, file, "CREATE");
        c->exec("ROLLBACK");
        return code;
      }
    if (!c->exec("COMMIT")) return failed(*c, file, "CREATE");
    tablesChanged();
    return setError(kNoError, file.label(), "CREATE");
  }

  int build(RecordFile& file) override {
    RecordFile::Impl& im = file.impl();
    const bool wasOpen = im.conn != nullptr;
    if (!wasOpen)
      if (const int rc = openFile(file, kReadWriteDenyNone, true)) return rc;
    im.endReadScope();
    ServerConnection& c = serverConnection(im);
    c.resetStatements();
    const Schema schema = schemaOf(file, im);
    auto finish = [&](int code) {
      const std::string fc = code ? fileErrorCode() : "", ft = code ? fileErrorText() : "";
      if (c.inTransaction()) c.exec("ROLLBACK");
      if (!wasOpen) im.conn.reset();
      return setError(code, file.label(), "BUILD", fc, ft);
    };
    if (!c.control(detail::Control::BeginImmediate, detail::kLockWaitMillis)) return finish(c.fail("BUILD"));
    // Every index of ours goes (the record pointer's stays), the declared ones are made.
    std::vector<std::string> existing;
    if (detail::Statement* s = c.statement(
            "SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = ?1::regclass "
            "AND NOT x.indisprimary")) {
      s->bindText(1, c.table());
      std::string name;
      while (s->step() == Step::Row) {
        s->text(0, name);
        existing.push_back(name);
      }
      s->reset();
    }
    for (const std::string& name : existing)
      if (!c.exec("DROP INDEX " + c.schema + "." + quoteIdent(name))) return finish(c.fail("BUILD"));
    for (const std::string& index : schema.indexes)
      if (!c.exec(index)) return finish(c.fail("BUILD"));
    for (const KeptIndex& k : keptIndexesOf(file, c))
      if (!c.exec(k.sql)) return finish(c.fail("BUILD"));
    if (!c.exec("INSERT INTO " + c.schema + ".\"tolve$notes\"(tbl, name, value) VALUES(" +
                quoteLiteral(file.storageName()) + ", 'keys', " + quoteLiteral(schema.keys) +
                ") ON CONFLICT (tbl, name) DO UPDATE SET value = EXCLUDED.value"))
      return finish(c.fail("BUILD"));
    if (!c.control(detail::Control::Commit, 0)) return finish(c.fail("BUILD"));
    tablesChanged();
    return finish(kNoError);
  }

  int remove(RecordFile& file) override {
    std::unique_ptr<ServerConnection> c = connectFile(file, "REMOVE");
    if (!c) return errorCode();
    const std::string table = quoteLiteral(file.storageName());
    countExchange();
    PGresult* r = PQexec(c->session(), ("SELECT 1 FROM pg_tables WHERE schemaname=" + quoteLiteral(settings().schema) +
                                        " AND tablename=" + table)
                                           .c_str());
    const bool asked = PQresultStatus(r) == PGRES_TUPLES_OK;
    const bool exists = asked && PQntuples(r) > 0;
    if (!asked) c->failed(r);
    PQclear(r);
    if (!asked) return failed(*c, file, "REMOVE");
    if (!exists) return setError(kFileNotFound, file.label(), "REMOVE");
    if (!c->exec("BEGIN") || !c->exec("DROP TABLE " + tableOf(file)) ||
        !c->exec("DELETE FROM " + c->schema + ".\"tolve$notes\" WHERE tbl=" + table) || !c->exec("COMMIT")) {
      const int code = failed(*c, file, "REMOVE");
      // A lost connection is said as such; any other refusal of the drop is the access's.
      const bool lost = isConnectionLossState(fileErrorCode());
      c->exec("ROLLBACK");
      return code == kFileSystemError && !lost ? kAccessDenied : code;
    }
    tablesChanged();
    return setError(kNoError, file.label(), "REMOVE");
  }

  void close(RecordFile& file, bool) override { file.impl().conn.reset(); }
  void forget(RecordFile::Impl&) override {}  // a closed file's session went back to the pool

  std::string dataSetPlace() override {
    return "the schema " + data::serverSchema() + " on the data server " + data::serverConnection();
  }
  detail::Fault faultOf(std::string_view fileCode) const override {
    return isConnectionLossState(fileCode) ? detail::Fault::ConnectionLost : detail::Fault::Other;
  }
  bool keepsFilesInFolder() const override { return false; }
  std::string_view haltText() const override { return "Data Server Error"; }

  std::string stationName() override { return server::stationName(); }
  bool stationAlive(std::string_view name) override { return server::stationAlive(name); }

  std::unique_ptr<detail::Turn> takeTurn(const RecordFile& file, bool& busy) override {
    if (!server::takeTurn(file.storageName(), busy)) return nullptr;
    return std::make_unique<TableTurn>(file.storageName());
  }
  void letWaitingIn(const RecordFile& file, std::chrono::milliseconds most) override {
    server::letWaitingIn(file.storageName(), most);
  }

  void eachFile(const std::function<bool(const std::string& name, detail::FileNotes& notes)>& visit) override {
    static thread_local Lister lister;
    std::unique_ptr<ServerConnection> c = connectFile(lister, "OPEN");
    if (!c) return;
    std::vector<std::string> tables;
    if (detail::Statement* s = c->statement("SELECT tablename FROM pg_tables WHERE schemaname=?1 AND tablename NOT "
                                            "LIKE 'tolve$%' ORDER BY tablename")) {
      s->bindText(1, settings().schema);
      std::string name;
      while (s->step() == Step::Row) {
        s->text(0, name);
        tables.push_back(name);
      }
      s->reset();
    }
    for (const std::string& t : tables) {
      SchemaFile notes(*c, t);
      if (!visit(t, notes)) return;
    }
  }
};

}  // namespace

detail::Engine& engine() {
  static ServerEngine e;
  return e;
}

}  // namespace tolve::data::server
