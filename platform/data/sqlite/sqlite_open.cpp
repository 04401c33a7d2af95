// The SQLite engine's files: opening and checking, making, rebuilding the
// keys, removing, and the mirror of a backed file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/data/key_guard.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/os/secret.h"
#include "platform/values/folder_lock.h"
#include "platform/values/text.h"

namespace tolve::data::sqlite {

std::string metaValue(sqlite3* db, const char* name, int& rc) {
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE name=?1", -1, &s, nullptr);
  std::string out;
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_NOTFOUND;
    }
  }
  sqlite3_finalize(s);
  return out;
}

int setMeta(sqlite3* db, const char* name, const std::string& value) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

namespace {

int execSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string columnType(const Field& f) {
  switch (f.variable->type()) {
    case ValueType::String:
      return "TEXT COLLATE TOLVE NOT NULL DEFAULT ''";
    case ValueType::Memo:
      return "TEXT NOT NULL DEFAULT ''";
    case ValueType::Blob:
      return "BLOB NOT NULL DEFAULT x''";
    default:
      return "INTEGER NOT NULL DEFAULT 0";
  }
}

struct Schema : RecordFile::Impl::Made {
  std::string table;
  std::vector<std::string> indexes;
  std::string layout;             // fingerprint of the record layout
  std::string keys;               // fingerprint of the keys
  std::vector<std::string> kept;  // the indexes kept beside the keys (keepIndex)
};

// A key's index columns: its components, then the record pointer unless unique.
std::string keyColumns(const RecordFile::Impl& impl, const Key& key) {
  std::string sql;
  for (size_t i = 0; i < key.components().size(); ++i) {
    if (i) sql += ",";
    sql += impl.columns[static_cast<size_t>(key.fieldIndexes()[i])] + (key.components()[i].descending ? " DESC" : "");
  }
  if (!key.isUnique()) sql += ",rec";
  return sql;
}

// Made once for a declaration, then taken as made (RecordFile::Impl::made).
const Schema& schemaOf(RecordFile& file, RecordFile::Impl& impl) {
  impl.resolve();
  if (const auto* made = dynamic_cast<const Schema*>(impl.made.get())) return *made;
  auto made = std::make_unique<Schema>();
  Schema& s = *made;
  s.table = "CREATE TABLE rec(rec INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL DEFAULT 1";
  for (const Field& f : file.fields())
    s.table += ", " + impl.columns[static_cast<size_t>(f.index)] + " " + columnType(f);
  s.layout = detail::layoutOf(file);
  s.table += ")";
  for (Key* key : file.keys()) {
    std::string sql = std::string("CREATE ") + (key->isUnique() ? "UNIQUE " : "") + "INDEX " +
                      detail::quoteName("K_", key->label()) + " ON rec(" + keyColumns(impl, *key) + ")";
    if (key->isOptional()) sql += " WHERE " + impl.optionalCondition(*key);
    s.indexes.push_back(sql);
    s.keys += sql + ";";
  }
  s.kept = keptIndexSql(file);
  impl.made = std::move(made);
  return s;
}

// What an opening checks, read by one query in one read transaction: the
// notes in the table "meta" (format, layout, keys), the indexes as SQLite
// keeps them (their names and the statements that made them), the statement
// that made the table `rec`. SQLite's code (SQLITE_OK when read; an error when "meta" is missing).
struct FileSchema {
  std::map<std::string, std::string, std::less<>> notes;
  std::set<std::string, std::less<>> indexNames, indexesMade;
  std::string table;

  int read(sqlite3* db) {
    enum Row : int { kNote, kIndex, kTable };
    static constexpr const char* kSql =
        "SELECT 0, name, value FROM meta WHERE name IN ('format', 'layout', 'keys') UNION ALL "
        "SELECT 1 + (type = 'table'), name, sql FROM sqlite_master WHERE type = 'index' OR "
        "(type = 'table' AND name = 'rec')";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, kSql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      switch (sqlite3_column_int(s, 0)) {
        case kNote:
          notes[name ? name : ""] = value ? value : "";
          break;
        case kIndex:
          if (name) indexNames.emplace(name);
          if (value) indexesMade.emplace(value);
          break;
        case kTable:
          table = value ? value : "";
          break;
        default:
          break;
      }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  // How many of `keys` have their index.
  int countKeys(const std::vector<Key*>& keys) const {
    int found = 0;
    for (Key* k : keys)
      if (indexNames.contains("K_" + detail::upperAscii(k->label()))) ++found;
    return found;
  }
};

// Narrows the permissions of a data file made before files were private, and
// of its WAL and shared-memory files, to dataFileMode() (where this user owns them).
void withdrawWiderAccess(const std::string& path) {
  const mode_t allowed = detail::dataFileMode(dataFolder());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string p = path + suffix;
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0777 & ~allowed) != 0)
      ::chmod(p.c_str(), st.st_mode & allowed);
  }
}

// Why the file system keeps this process from using a data file (`write`: for
// writing too), naming the folder or the file; "" when it does not.
std::string accessProblem(const std::string& path, bool write) {
  const std::string folder = dataFolderPath();
  const int mode = R_OK | (write ? W_OK : 0);
  if (::access(dataFolder().empty() ? "." : dataFolder().c_str(), mode | X_OK) != 0) {
    const int e = errno;
    if (e == EACCES || e == EROFS)
      return std::string("Access denied: the data folder ") + folder + " cannot be " +
             (e == EROFS ? "written (it is on a read-only disk)"
              : write    ? "written by this user"
                         : "read by this user") +
             ". Stations need to read and write the folder itself, not only its files.";
  }
  if (::access(path.c_str(), mode) != 0 && (errno == EACCES || errno == EROFS))
    return "Access denied: the data file " + path + " cannot be " + (write ? "written" : "read") +
           " by this user (data folder " + folder + ").";
  return {};
}

bool holdsSecrets(const RecordFile& file) {
  for (const Field& f : file.fields())
    if (f.isProtected) return true;
  return false;
}

// Puts the connection in WAL mode; `wal`: it is in it now.
int walMode(sqlite3* db, bool& wal) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    const auto* mode = rc == SQLITE_ROW ? sqlite3_column_text(s, 0) : nullptr;
    wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  sqlite3_finalize(s);
  return rc;
}

// An opening under way: the connection and how a failure is reported.
struct Opening {
  RecordFile& file;
  RecordFile::Impl& impl;
  std::string path;
  std::unique_ptr<SqliteConnection> c;  // null until opened
  bool kept = false;                    // a kept connection taken back
  // Held from the look beside a file about to be opened anew to its first
  // read (setAsideForeignSides).
  std::optional<FolderLock> sidesLock;
  // What the file holds of its making, read as it is checked.
  FileSchema found;

  sqlite3* db() const { return c ? c->db() : nullptr; }
  int failWith(int code, int sqliteCode, const std::string& message) {
    c.reset();  // finalizes a kept connection's statements and closes it
    impl.conn.reset();
    return setError(code, file.label(), "OPEN", sqliteCode ? std::to_string(sqliteCode) : "", message);
  }
  int fail(int code, int sqliteCode) {
    return failWith(code, sqliteCode, db() ? sqlite3_errmsg(db()) : sqlite3_errstr(sqliteCode));
  }
  // A refusal by the file system: access denied, naming the folder or the file.
  int denied(int sqliteCode) {
    const std::string why = accessProblem(path, !impl.readOnly);
    return why.empty() ? -1 : failWith(kAccessDenied, sqliteCode, why);
  }
  std::string notOurs() const {
    return file.storageName() + " is not a data file of this program (another program's file, or damaged)." +
           leftAsItWas();
  }
  static std::string leftAsItWas() { return " It was left as it was."; }
};

// A file of ours: the format, this layout. Nothing is written to a file
// before it is known to be ours. 0, else the failure reported; `older`: a
// file of ours in an earlier format, to be converted.
int checkOurs(Opening& o, const Schema& schema, bool& older) {
  const std::string name = o.file.storageName();
  int rc = o.found.read(o.db());
  const auto formatNote = o.found.notes.find("format");
  if (rc == SQLITE_OK && formatNote == o.found.notes.end()) rc = SQLITE_NOTFOUND;
  if (rc != SQLITE_OK) {
    const int p = rc & 0xFF;
    if (p == SQLITE_BUSY) return o.fail(kFileLocked, rc);
    if (p == SQLITE_IOERR || p == SQLITE_CANTOPEN || p == SQLITE_READONLY || p == SQLITE_PERM)
      if (const int code = o.denied(rc); code >= 0) return code;
    if (p == SQLITE_IOERR || p == SQLITE_CANTOPEN) return o.fail(kFileSystemError, rc);
    return o.failWith(kInvalidRecordDeclaration, rc == SQLITE_NOTFOUND ? 0 : rc, o.notOurs());
  }
  const std::string& format = formatNote->second;
  older = format == "1" || format == "2";
  if (format != std::to_string(kFormatVersion) && !older) {
    const bool newer = !format.empty() && std::all_of(format.begin(), format.end(), ::isdigit) && format.size() < 10 &&
                       std::stoi(format) > kFormatVersion;
    return o.failWith(kInvalidRecordDeclaration, 0,
                      newer ? name + " was made by a newer version of this program (file format " + format +
                                  "; this version reads format " + std::to_string(kFormatVersion) + ")." +
                                  Opening::leftAsItWas()
                            : o.notOurs());
  }
  const auto layout = o.found.notes.find("layout");
  if (layout == o.found.notes.end() || layout->second != schema.layout)
    return o.failWith(kInvalidRecordDeclaration, 0,
                      name + " holds records of another layout than this version's " + o.file.label() +
                          " (made by another version of this program, or another program)." + Opening::leftAsItWas());
  // A table made by the statement this layout makes has every column; any
  // other (altered, made by an earlier version) is asked for them.
  if (o.found.table == schema.table) return kNoError;
  // A name in double quotes that names no column is taken by SQLite for a
  // text: each must come back as a column of the table, with its declared type.
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(o.db(), ("SELECT " + o.impl.columnList + " FROM rec LIMIT 0").c_str(), -1, &s, nullptr);
  for (int i = 0; rc == SQLITE_OK && i < sqlite3_column_count(s); ++i)
    if (!sqlite3_column_decltype(s, i)) rc = SQLITE_ERROR;
  sqlite3_finalize(s);
  if (rc != SQLITE_OK)
    return o.failWith(
        kInvalidRecordDeclaration, rc,
        name + " holds records of another layout than this version's " + o.file.label() + "." + Opening::leftAsItWas());
  return kNoError;
}

// A new connection's settings: WAL and synchronous FULL for writing, the
// page cache, secure delete for a file with protected fields. 0, else the
// failure reported.
int setUp(Opening& o) {
  if (!o.impl.readOnly) withdrawWiderAccess(o.path);
  if (o.kept) return kNoError;
  o.c->wal = false;
  if (!o.impl.readOnly) {
    const int rc = walMode(o.db(), o.c->wal);
    if (rc != SQLITE_OK) {
      const int p = rc & 0xFF;
      if (p != SQLITE_BUSY)
        if (const int code = o.denied(rc); code >= 0) return code;
      return o.fail(p == SQLITE_BUSY ? kFileLocked : p == SQLITE_READONLY ? kAccessDenied : kFileSystemError, rc);
    }
    execSql(o.db(), "PRAGMA synchronous=FULL");
  }
  setCache(o.db(), false);
  // A file with protected fields overwrites what it frees: a value stored in
  // the clear before it was sealed leaves no copy in free pages.
  if (holdsSecrets(o.file)) execSql(o.db(), "PRAGMA secure_delete=ON");
  return kNoError;
}

// Makes a kept index by its statement ("CREATE INDEX IF NOT EXISTS <name> ON
// ..."), unless `found` holds it as made by that statement. One of its name
// made over another condition (by an earlier version) is made anew, in one
// transaction: through it a list would read every row the old condition
// took. False when it could not be made now.
bool makeKeptIndex(sqlite3* db, const std::string& create, const FileSchema& found) {
  static constexpr std::string_view kIfNotExists = "CREATE INDEX IF NOT EXISTS ", kMade = "CREATE INDEX ";
  if (!create.starts_with(kIfNotExists)) return execSql(db, create.c_str()) == SQLITE_OK;
  const std::string made = std::string(kMade) + create.substr(kIfNotExists.size());  // as SQLite keeps it
  if (found.indexesMade.contains(made)) return true;
  const std::string name = made.substr(kMade.size(), made.find(" ON rec(") - kMade.size());
  if (execSql(db, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  if (execSql(db, ("DROP INDEX IF EXISTS " + name).c_str()) == SQLITE_OK && execSql(db, made.c_str()) == SQLITE_OK &&
      execSql(db, "COMMIT") == SQLITE_OK)
    return true;
  execSql(db, "ROLLBACK");
  return false;
}

// The keys as declared, every index there; the indexes kept beside them made.
int checkKeys(Opening& o, const Schema& schema) {
  const auto keys = o.found.notes.find("keys");
  if (keys == o.found.notes.end() || keys->second != schema.keys ||
      o.found.countKeys(o.file.keys()) != static_cast<int>(o.file.keys().size()))
    return o.fail(kKeyFileMustBeRebuilt, 0);
  // A file made before an index was kept gains it. It only speeds reads:
  // a file another station holds gains it at a later opening.
  o.c->keptIndexesMade = true;
  if (!o.impl.readOnly)
    for (const std::string& index : schema.kept)
      if (!makeKeptIndex(o.db(), index, o.found)) o.c->keptIndexesMade = false;
  o.c->checkedSchema = o.c->pragmaNumber("PRAGMA schema_version");
  return kNoError;
}

// The file's own connection, opened anew or taken back when kept; 0, or the
// failure reported.
int connect(Opening& o, bool readOnly, bool forBuild, bool& done) {
  bool unchanged = false;
  if (forBuild)
    dropKept(o.impl);
  else
    o.c = takeKept(o.impl, o.path, readOnly, unchanged);
  o.kept = o.c != nullptr;
  if (o.c && unchanged && o.c->keptIndexesMade) {
    // Checked when it was opened last, and nobody has written it since.
    o.impl.conn = std::move(o.c);
    done = true;
    return kNoError;
  }
  struct stat st {};
  if (!o.c && ::stat(o.path.c_str(), &st) != 0) {
    if (errno == EACCES) return setError(kAccessDenied, o.file.label(), "OPEN", {}, accessProblem(o.path, false));
    return setError(kFileNotFound, o.file.label(), "OPEN");
  }
  // A file this user may read but not write is refused before SQLite makes
  // its log and shared memory beside it.
  if (!o.c && !readOnly && ::access(o.path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
    return setError(kAccessDenied, o.file.label(), "OPEN", {}, accessProblem(o.path, true));
  o.impl.readOnly = readOnly;
  if (o.c) return kNoError;
  if (!setAsideForeignSides(o.path, o.sidesLock))
    return setError(kFileLocked, o.file.label(), "OPEN", {},
                    "The data folder " + dataFolderPath() + " is in use at another station; " + o.file.storageName() +
                        " was not opened. Please try again in a moment.");
  // A connection serves its one record file and buffer, never two threads at
  // once: SQLite's own locking of each call is not needed.
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      o.path.c_str(), &db, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
  o.c = std::make_unique<SqliteConnection>(o.impl, db, engine());
  if (rc != SQLITE_OK) {
    if (const int code = o.denied(rc); code >= 0) return code;
    return o.fail((rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_PERM ? kAccessDenied : kFileSystemError, rc);
  }
  configure(db);
  return kNoError;
}

}  // namespace

}  // namespace tolve::data::sqlite

// The indexes kept beside the keys (RecordFile::keepIndex, RecordFile::order),
// as SQLite makes them.
std::vector<std::string> tolve::data::keptIndexSql(RecordFile& file) {
  std::vector<std::string> out;
  for (const auto& order : file.orders_)
    out.push_back("CREATE INDEX IF NOT EXISTS " + detail::quoteName("O_", order->label()) + " ON rec(" +
                  sqlite::keyColumns(file.impl(), *order) + ")");
  for (const RecordFile::KeptIndex& k : file.keptIndexes_)
    for (const Key* key : k.orders)
      out.push_back("CREATE INDEX IF NOT EXISTS " + detail::quoteName("X_", k.name + "_" + key->label()) + " ON rec(" +
                    sqlite::keyColumns(file.impl(), *key) + ") WHERE " + k.condition);
  return out;
}

namespace tolve::data::sqlite {

// Opens the connection and checks the file; keys are checked unless `forBuild`.
int openConnection(RecordFile& file, RecordFile::Impl& impl, int mode, bool forBuild) {
  Opening o{file, impl, file.path(), nullptr, false, std::nullopt, {}};
  const bool readOnly = (mode & 0x0F) == 0;
  bool done = false;
  if (const int rc = connect(o, readOnly, forBuild, done); rc || done) return rc;
  o.c->openPath = o.path;
  const Schema& schema = schemaOf(file, impl);
  bool older = false;
  if (const int rc = checkOurs(o, schema, older)) return rc;
  if (older) {
    o.c.reset();
    o.sidesLock.reset();
    if (const int rc = convertOlderFormat(file, o.path)) return rc;
    return openConnection(file, impl, mode, forBuild);
  }
  if (const int rc = setUp(o)) return rc;
  if (!o.kept) {
    o.c->sides = SqliteConnection::sidesAt(o.path);
    if (o.c->replaced()) o.c->sides = {};  // replaced already: what is at the name is not its own
  }
  o.sidesLock.reset();
  if (!forBuild)
    if (const int rc = checkKeys(o, schema)) return rc;
  if (!o.kept) o.c->watchTransactions();
  impl.conn = std::move(o.c);
  return kNoError;
}

// ---- Sealing values kept in the clear from before ----------------------------------------
//
// A file written before its protected fields were sealed keeps their values in
// clear until each record is written again. At a writable opening every such
// value is sealed in place in one transaction; secure delete (on for every file
// with protected fields) overwrites the clear bytes, and the log is emptied into
// the file. A partial index holds the pointers of the records with a clear
// value: every writer keeps it, so finding none costs one look into an empty
// index. The key is had as for any write (detail::sealingKey: made only when no
// value in the folder is sealed under a lost one): without it nothing changes,
// nor while another station holds the write lock (the next opening tries
// again). No other value of a record changes, nor its pointer or its `ver`.

namespace {

// The condition of a clear value in one of `fields` (SQL), and those fields.
std::string clearCondition(RecordFile& file, RecordFile::Impl& im, std::vector<const Field*>& fields) {
  std::string condition;
  std::string marker;
  for (unsigned char c : os::sealedMarker()) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    marker += {kHex[c >> 4], kHex[c & 15]};
  }
  const std::string sealedStart = "CAST(X'" + marker + "' AS TEXT) COLLATE BINARY";
  const std::string length = std::to_string(os::sealedMarker().size());
  for (const Field& f : file.fields()) {
    if (!f.isProtected || (f.kind != FieldKind::Field && f.kind != FieldKind::Memo)) continue;
    const std::string& c = im.columns[static_cast<size_t>(f.index)];
    condition += std::string(condition.empty() ? "" : " OR ") + "(rtrim(" + c + ") <> '' AND substr(" + c + ", 1, " +
                 length + ") <> " + sealedStart + ")";
    fields.push_back(&f);
  }
  return fields.empty() ? std::string() : "(" + condition + ")";
}

// Seals every clear value of `fields` in the open transaction; false when one failed.
bool sealEach(RecordFile& file, SqliteConnection& c, const std::string& condition,
              const std::vector<const Field*>& fields, int& sealed) {
  sqlite3* db = c.db();
  std::string columns, assignments;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& col = file.impl().columns[static_cast<size_t>(fields[i]->index)];
    columns += ", " + col;
    assignments += (i ? ", " : "") + col + " = ?" + std::to_string(i + 2);
  }
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  bool ok = sqlite3_prepare_v2(db, ("SELECT rec" + columns + " FROM rec WHERE " + condition).c_str(), -1, &read,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, ("UPDATE rec SET " + assignments + " WHERE rec = ?1").c_str(), -1, &write,
                               nullptr) == SQLITE_OK;
  std::optional<std::string> keyId;
  std::string why;
  while (ok && sqlite3_step(read) == SQLITE_ROW) {
    sqlite3_reset(write);
    sqlite3_bind_int64(write, 1, sqlite3_column_int64(read, 0));
    for (size_t i = 0; ok && i < fields.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(read, column));
      const std::string stored(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(read, column)));
      SqlValue value = stored;
      if (!os::isSealed(stored) && !text::isBlank(stored)) {
        std::string clear;  // the program's text, as a value is sealed
        text::assignFromStoredText(clear, stored);
        ok = detail::sealedValue(file, clear, keyId, value, why);
      }
      const std::string& text = std::get<std::string>(value);  // sealed or blank: the same at rest
      sqlite3_bind_text(write, column + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    ok = ok && sqlite3_step(write) == SQLITE_DONE;
    ++sealed;
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  return ok;
}

}  // namespace

void sealClearValues(RecordFile& file, RecordFile::Impl& im) {
  std::vector<const Field*> fields;
  const std::string condition = clearCondition(file, im, fields);
  if (fields.empty()) return;
  SqliteConnection& c = sqliteConnection(im);
  sqlite3* db = c.db();
  const std::string index = detail::quoteName("X_", "CLEAR");
  // The index is missing (a file from before) or names a record: work to do.
  bool due = true;
  if (sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, ("SELECT 1 FROM rec INDEXED BY " + index + " WHERE " + condition + " LIMIT 1").c_str(), -1,
                         &s, nullptr) == SQLITE_OK) {
    due = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
  }
  if (!due) return;
  sqlite3_busy_handler(db, nullptr, nullptr);  // another station writing: not now
  const bool began = execSql(db, "BEGIN IMMEDIATE") == SQLITE_OK;
  c.watchTransactions();
  if (!began) return;
  int sealed = 0;
  const bool ok =
      execSql(db, ("CREATE INDEX IF NOT EXISTS " + index + " ON rec(rec) WHERE " + condition).c_str()) == SQLITE_OK &&
      sealEach(file, c, condition, fields, sealed);
  if (!ok || execSql(db, "COMMIT") != SQLITE_OK) {
    execSql(db, "ROLLBACK");
    return;
  }
  if (sealed > 0) {
    // The log's frames into the file, and the log emptied (unless another station is reading).
    sqlite3_busy_handler(db, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    c.watchTransactions();
  }
}

// ---- Making, rebuilding, removing ----------------------------------------------------------

namespace {

// The new file under its own name, with its final permissions before SQLite
// writes a byte to it (SQLite gives its WAL and shared-memory files the same),
// filled with the empty table, its indexes and notes. 0 or the error.
int makeTemp(RecordFile& file, const std::string& temp, const Schema& schema) {
  const mode_t mode = detail::dataFileMode(dataFolder());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    const int err = errno;
    return setError(err == EACCES || err == EPERM || err == EROFS ? kAccessDenied : kFileSystemError, file.label(),
                    "CREATE", std::to_string(err), std::strerror(err));
  }
  const int changed = ::fchmod(fd, mode);  // the umask may have taken bits the mode needs
  ::close(fd);
  if (changed != 0) {
    ::remove(temp.c_str());
    return setError(kFileSystemError, file.label(), "CREATE", std::to_string(errno), std::strerror(errno));
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int rc2) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc2);
    const int p = rc2 & 0xFF;
    if (db) sqlite3_close_v2(db);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::remove((temp + suffix).c_str());
    return setError(p == SQLITE_CANTOPEN || p == SQLITE_PERM || p == SQLITE_READONLY ? kAccessDenied : kFileSystemError,
                    file.label(), "CREATE", std::to_string(rc2), message);
  };
  if (rc != SQLITE_OK) return fail(rc);
  configure(db);
  execSql(db, "PRAGMA synchronous=FULL");
  if ((rc = execSql(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
  rc = execSql(db, "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (rc == SQLITE_OK) rc = execSql(db, schema.table.c_str());
  for (const std::string& index : schema.indexes)
    if (rc == SQLITE_OK) rc = execSql(db, index.c_str());
  for (const std::string& index : schema.kept)
    if (rc == SQLITE_OK) rc = execSql(db, index.c_str());
  if (rc == SQLITE_OK) rc = setMeta(db, "format", std::to_string(kFormatVersion));
  if (rc == SQLITE_OK) rc = setMeta(db, "label", file.label());
  if (rc == SQLITE_OK) rc = setMeta(db, "layout", schema.layout);
  if (rc == SQLITE_OK) rc = setMeta(db, "keys", schema.keys);
  if (rc == SQLITE_OK) rc = execSql(db, "COMMIT");
  // WAL is kept in the file's header; closing folds the log back into the file.
  if (rc == SQLITE_OK) rc = execSql(db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_close_v2(db);
  db = nullptr;
  if (rc != SQLITE_OK) return fail(rc);
  return kNoError;
}

// A data file of the folder, opened read-only for the key guard.
class FolderFile final : public detail::FileNotes {
 public:
  explicit FolderFile(sqlite3* db) : db_(db) {}
  std::string meta(const char* name) override {
    int rc = SQLITE_OK;
    return metaValue(db_, name, rc);
  }
  bool holdsSealed() override {
    if (!meta("keycheck").empty()) return true;
    const std::vector<std::string> columns = textColumns();
    if (columns.empty()) return false;
    sqlite3_stmt* s = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db_, detail::sealedValuesSql("rec", columns, 1).c_str(), -1, &s, nullptr) == SQLITE_OK) {
      const std::string_view marker = os::sealedMarker();
      sqlite3_bind_text(s, 1, marker.data(), static_cast<int>(marker.size()), SQLITE_STATIC);
      found = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL;
    }
    sqlite3_finalize(s);
    return found;
  }

 private:
  // Every text column of the file's record table.
  std::vector<std::string> textColumns() {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('rec') WHERE type LIKE 'TEXT%'", -1, &s, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        out.push_back(quoted + "\"");
      }
    }
    sqlite3_finalize(s);
    return out;
  }
  sqlite3* db_;
};

// Each data file of the data folder, opened for reading; `visit` returns false to stop.
void eachFolderFile(const std::function<bool(const std::string&, detail::FileNotes&)>& visit) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataFolderPath(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.find(".new-") != std::string::npos) continue;
    if (detail::upperAscii(name.substr(name.size() - 4)) != ".TPS" || !entry.is_regular_file(ec)) continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyMillis);
      FolderFile file(db);
      const bool goOn = visit(name, file);
      sqlite3_close_v2(db);
      if (!goOn) return;
    } else {
      sqlite3_close_v2(db);
    }
  }
}

class SqliteEngine final : public FolderEngine {
 public:
  int open(RecordFile& file, int mode) override {
    RecordFile::Impl& im = file.impl();
    const int rc = openConnection(file, im, mode, false);
    if (rc == kNoError && !im.readOnly) sealClearValues(file, im);
    return rc;
  }

  int create(RecordFile& file) override;
  int build(RecordFile& file) override;

  int remove(RecordFile& file) override {
    dropKept(file.impl());
    const std::string p = file.path();
    if (::remove(p.c_str()) != 0)
      return setError(errno == ENOENT ? kFileNotFound : kAccessDenied, file.label(), "REMOVE");
    for (const char* suffix : {"-wal", "-shm", "-journal"}) ::remove((p + suffix).c_str());
    return setError(kNoError, file.label(), "REMOVE");
  }

  void close(RecordFile& file, bool mayKeep) override {
    RecordFile::Impl& im = file.impl();
    auto c = std::unique_ptr<SqliteConnection>(static_cast<SqliteConnection*>(im.conn.release()));
    // Nor in the write-ahead log: its frames go into the file and the log is
    // emptied (another station still reading keeps it until it is done). An
    // empty log holds nothing.
    if (holdsSecrets(file) && !im.readOnly && !c->logEmpty()) c->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    if (mayKeep) keepConnection(im, std::move(c));
  }

  void forget(RecordFile::Impl& im) override { dropKept(im); }
  void eachFile(const std::function<bool(const std::string&, detail::FileNotes&)>& visit) override {
    eachFolderFile(visit);
  }
};

int SqliteEngine::create(RecordFile& file) {
  RecordFile::Impl& im = file.impl();
  dropKept(im);
  const std::string path = file.path();
  const std::string& folder = dataFolder();
  if (!folder.empty()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return setError(kPathNotFound, file.label(), "CREATE");
  }
  // An existing file is never replaced: two stations may find a file missing
  // at the same moment, and the second must not wipe what the first began.
  // The file is made whole under a name of its own and then linked into place,
  // so no station ever opens a half-made file.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return setError(kNoError, file.label(), "CREATE");
  // Stations may be threads of one process: each gets a name of its own.
  static std::atomic<int> counter = 0;
  const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  if (const int rc = makeTemp(file, temp, schemaOf(file, im))) return rc;
  // Journal files left by an earlier file of that name do not belong to the
  // new one. Looking, removing them and linking are one step among stations
  // (a lock on the folder): another station that linked its file first may
  // be using its log already, and removing that would lose its writes.
  const FolderLock creating(folder.empty() ? "." : folder.c_str());
  if (::stat(path.c_str(), &existing) != 0)
    for (const char* suffix : {"-wal", "-shm", "-journal"}) ::remove((path + suffix).c_str());
  int linked = ::link(temp.c_str(), path.c_str());
  if (linked != 0 && errno != EEXIST) linked = ::rename(temp.c_str(), path.c_str());  // no hard links here
  const int err = errno;
  ::remove(temp.c_str());
  if (linked != 0 && err != EEXIST)
    return setError(err == EACCES || err == EPERM || err == EROFS ? kAccessDenied : kFileSystemError, file.label(),
                    "CREATE", std::to_string(err), std::strerror(err));
  return setError(kNoError, file.label(), "CREATE");
}

int SqliteEngine::build(RecordFile& file) {
  RecordFile::Impl& im = file.impl();
  const bool wasOpen = im.conn != nullptr;
  if (!wasOpen) {
    const int rc = openConnection(file, im, kReadWriteDenyNone, true);
    if (rc) return rc;
  }
  im.endReadScope();
  const Schema& schema = schemaOf(file, im);
  SqliteConnection& c = sqliteConnection(im);
  c.finalizeAll();
  sqlite3* db = c.db();
  auto finish = [&](int code, int rc) {
    const std::string message = rc ? sqlite3_errmsg(db) : "";
    if (rc) execSql(db, "ROLLBACK");
    if (!wasOpen) im.conn.reset();
    return setError(code, file.label(), "BUILD", rc ? std::to_string(rc) : "", message);
  };
  int rc = execSql(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return finish((rc & 0xFF) == SQLITE_BUSY ? kFileLocked : kFileSystemError, 0);
  // Drop every index of ours and make the declared ones.
  std::vector<std::string> existing;
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='rec' AND sql IS NOT NULL",
                       -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      existing.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (const std::string& name : existing) {
    std::string quoted = "\"";
    for (char ch : name) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += "\"";
    if ((rc = execSql(db, ("DROP INDEX " + quoted).c_str())) != SQLITE_OK) return finish(kFileSystemError, rc);
  }
  for (const std::string& index : schema.indexes) {
    rc = execSql(db, index.c_str());
    if (rc != SQLITE_OK) return finish(rc == SQLITE_CONSTRAINT_UNIQUE ? kDuplicateKey : kFileSystemError, rc);
  }
  for (const std::string& index : schema.kept)
    if ((rc = execSql(db, index.c_str())) != SQLITE_OK) return finish(kFileSystemError, rc);
  if ((rc = setMeta(db, "keys", schema.keys)) != SQLITE_OK) return finish(kFileSystemError, rc);
  if ((rc = execSql(db, "COMMIT")) != SQLITE_OK) return finish(kFileSystemError, rc);
  return finish(kNoError, 0);
}

// A backed file's connection: a private in-memory database holding the table
// of the record layout, which the backing keeps in step with the file. A file
// that cannot be read as records opens all the same: its reads and writes give
// the error. A closed file keeps its connection and statements for its next
// opening, as a data file does: the table reads the backing's records, which
// each opening brings in step with the file, so nothing in it goes stale.
class MirrorEngine final : public FolderEngine {
 public:
  int open(RecordFile& file, int mode) override {
    RecordFile::Impl& impl = file.impl();
    // Whether the file is there is the backing's first look at it (below).
    impl.resolve();
    std::unique_ptr<detail::Connection> c = unkeep(impl);
    if (!c) {
      sqlite3* db = nullptr;
      int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
      c = std::make_unique<SqliteConnection>(impl, db, mirrorEngine());
      if (rc == SQLITE_OK) {
        configure(db);
        rc = makeMirror(file, db);
      }
      if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return setError(kFileSystemError, file.label(), "OPEN", std::to_string(rc), message);
      }
    }
    impl.conn = std::move(c);
    impl.readOnly = (mode & 0x0F) == 0;
    impl.backing->closed();
    const int rc = impl.backing->refresh(file, true);
    if (rc != kNoError && rc != kInvalidRecordDeclaration) {
      const std::string code = fileErrorCode(), text = fileErrorText();
      impl.conn.reset();
      return setError(rc, file.label(), "OPEN", code, text);
    }
    return kNoError;
  }
  int create(RecordFile& file) override { return file.impl().backing->create(file); }
  int build(RecordFile& file) override { return setError(kNoError, file.label(), "BUILD"); }  // no keys to build
  int remove(RecordFile& file) override {
    if (::remove(file.path().c_str()) != 0)
      return setError(errno == ENOENT ? kFileNotFound : kAccessDenied, file.label(), "REMOVE");
    return setError(kNoError, file.label(), "REMOVE");
  }
  void close(RecordFile& file, bool mayKeep) override {
    RecordFile::Impl& im = file.impl();
    if (mayKeep) {
      const std::lock_guard lock(mutex());
      kept()[&im] = std::move(im.conn);
    }
    im.conn.reset();
    im.backing->closed();
  }
  void forget(RecordFile::Impl& im) override { unkeep(im); }
  // Backed files live in the data folder beside the folder's data files.
  void eachFile(const std::function<bool(const std::string&, detail::FileNotes&)>& visit) override {
    eachFolderFile(visit);
  }

 private:
  // The kept connections by file, of every station of the process. (Never
  // destroyed: files of static lifetime close after every other static.)
  static std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::map<RecordFile::Impl*, std::unique_ptr<detail::Connection>>& kept() {
    static auto* files = new std::map<RecordFile::Impl*, std::unique_ptr<detail::Connection>>;
    return *files;
  }
  static std::unique_ptr<detail::Connection> unkeep(RecordFile::Impl& im) {
    const std::lock_guard lock(mutex());
    auto it = kept().find(&im);
    if (it == kept().end()) return nullptr;
    std::unique_ptr<detail::Connection> c = std::move(it->second);
    kept().erase(it);
    return c;
  }
};

}  // namespace

detail::Engine& engine() {
  static SqliteEngine e;
  return e;
}

detail::Engine& mirrorEngine() {
  static MirrorEngine e;
  return e;
}

}  // namespace tolve::data::sqlite
