#include "tools/data/data_copy.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/data/record_file_impl.h"
#include "platform/data/server/server_engine.h"
#include "platform/data/storage.h"
#include "platform/os/secret.h"
#include "platform/values/text.h"
#include "shell/claims/claims.h"
#include "shell/dictionary/dictionary.h"

namespace tolve::datatool {

namespace fs = std::filesystem;
using data::RecordFile;
using data::detail::Cell;
using data::detail::Row;
using data::detail::Statement;
using data::detail::Step;

std::string Place::describe() const {
  return onServer() ? "the schema " + schema + " of the server " + connection : "the folder " + folder;
}

namespace {

// The claims of print runs: kept by the program beside the data, never copied.
constexpr const char* kClaims = "CLAIMS.TPS";
constexpr int kLockSeconds = 2;
constexpr int64_t kBatch = 1000;

std::string upper(std::string s) {
  for (char& c : s) c = text::toUpper(c);
  return s;
}

// The record files reached now are those of `place` (one data set at a time:
// a file opened under one stays on its connection when another is chosen).
bool choose(const Place& place, std::string& error) {
  if (!place.onServer()) {
    if (data::useServer("") != data::kNoError) {
      error = data::serverError();
      return false;
    }
    data::setDataFolder(place.folder);
    return true;
  }
  if (data::useServer(place.connection, place.schema) != data::kNoError) {
    error = data::serverError();
    return false;
  }
  return true;
}

std::string lastError(const RecordFile& file, const std::string& what) {
  std::string out =
      what + " " + file.storageName() + ": " + data::errorText() + " (" + std::to_string(data::errorCode()) + ")";
  if (!data::fileErrorText().empty()) out += " " + data::fileErrorText();
  return out;
}

// ---- One file --------------------------------------------------------------

// Rows of a file in pointer order, a batch at a time.
class Rows {
 public:
  explicit Rows(RecordFile& file) : file_(file) {}
  // The next row, false at the end or on failure (failed() then).
  bool next(Row& row) {
    if (at_ == batch_.size()) {
      if (!fill()) return false;
      if (batch_.empty()) return false;
    }
    row = std::move(batch_[at_++]);
    return true;
  }
  bool failed() const { return failed_; }

 private:
  bool fill() {
    batch_.clear();
    at_ = 0;
    RecordFile::Impl& im = file_.impl();
    Statement* s = im.conn->statement("SELECT " + im.columnList + " FROM " + im.table() +
                                      " WHERE rec>?1 ORDER BY rec LIMIT " + std::to_string(kBatch));
    if (!s) return !(failed_ = true);
    s->bindInt(1, after_);
    Step step;
    while ((step = s->step()) == Step::Row) {
      batch_.emplace_back();
      s->row(batch_.back(), im);
      after_ = batch_.back().rec;
    }
    s->reset();
    if (step == Step::Failed) return !(failed_ = true);
    return true;
  }

  RecordFile& file_;
  std::vector<Row> batch_;
  size_t at_ = 0;
  int64_t after_ = 0;
  bool failed_ = false;
};

// What a protected value is as stored: blank, sealed (and whether it opens),
// or clear from before the field was protected.
bool isBlank(const Cell& cell) { return cell.s.find_first_not_of(' ') == std::string::npos; }

// A protected value opens with this station's key; else `error` says so.
bool opens(const RecordFile& file, const std::string& sealed, int64_t rec, const data::Field& field,
           std::string& error) {
  os::SecretError failed;
  if (os::openSecret(sealed, &failed)) return true;
  error = "the protected field " + field.label + " of the record " + std::to_string(rec) + " of " + file.storageName() +
          " does not open with this station's key (" + os::secretKeyFile() + "): " + failed.message +
          " Copy the data's key to this station first.";
  return false;
}

// Every protected value of the file sealed: the records holding one stored
// in the clear (neither blank nor sealed) found by one query on the protected
// columns alone, each written back through the record file, which seals it.
// (That each sealed value opens with this station's key is checked on the copy.)
bool sealClearValues(RecordFile& file, std::string& error) {
  RecordFile::Impl& im = file.impl();
  std::string where;
  for (const data::Field& f : file.fields())
    if (f.isProtected) {
      const std::string& column = im.columns[static_cast<size_t>(f.index)];
      where += std::string(where.empty() ? "" : " OR ") + "(rtrim(" + column + ",' ')<>'' AND substr(" + column +
               ",1," + std::to_string(os::sealedMarker().size()) + ")<>?1)";
    }
  if (where.empty()) return true;
  std::vector<int64_t> clear;
  Statement* s = im.conn->statement("SELECT rec FROM " + im.table() + " WHERE " + where + " ORDER BY rec");
  if (!s) {
    error = lastError(file, "cannot read");
    return false;
  }
  s->bindText(1, os::sealedMarker());
  Step step;
  while ((step = s->step()) == Step::Row) clear.push_back(s->integer(0));
  s->reset();
  if (step == Step::Failed) {
    error = lastError(file, "cannot read");
    return false;
  }
  for (int64_t rec : clear)
    if (file.getByPointer(rec) != data::kNoError || file.put() != data::kNoError) {
      error = lastError(file, "cannot seal the protected values of the record " + std::to_string(rec) + " of");
      return false;
    }
  return true;
}

// A protected value of the source, or a value the server cannot keep: where
// the copy stops names the field and record.
std::string fieldOf(const RecordFile& file, const data::Field& field, int64_t rec) {
  return "the field " + field.label + " of the record " + std::to_string(rec) + " of " + file.storageName();
}

class FileCopy {
 public:
  FileCopy(RecordFile& source, RecordFile& target) : source_(source), target_(target) {}

  // Reads both files again: the same records, every protected value sealed
  // and opening with this station's key.
  bool check(std::string& error) {
    const int64_t had = source_.records(), has = target_.records();
    if (had != has) {
      error = target_.storageName() + " holds " + std::to_string(has) + " records where " + std::to_string(had) +
              " were copied";
      return false;
    }
    Rows a(source_), b(target_);
    Row ra, rb;
    int64_t n = 0;
    const std::deque<data::Field>& fields = source_.fields();
    os::OneKeyCheck once;
    while (a.next(ra)) {
      if (!b.next(rb) || rb.rec != ra.rec || rb.ver != ra.ver) {
        error = target_.storageName() + " lacks the record " + std::to_string(ra.rec) + " as it was";
        return false;
      }
      for (size_t i = 0; i < fields.size(); ++i) {
        const Cell &was = ra.cells[i], &is = rb.cells[i];
        if (was.isText != is.isText || was.i != is.i || was.s != is.s) {
          error = fieldOf(target_, fields[i], ra.rec) + " did not arrive as it was";
          return false;
        }
        if (fields[i].isProtected && !isBlank(is) && !opens(source_, is.s, ra.rec, fields[i], error)) return false;
      }
      ++n;
    }
    if (a.failed() || b.next(rb) || b.failed()) {
      error = lastError(a.failed() ? source_ : target_, "cannot read back");
      return false;
    }
    const int64_t was = source_.impl().conn->pointersGiven(), is = target_.impl().conn->pointersGiven();
    if (is < was) {
      error = target_.storageName() + " would give again a record pointer the source gave";
      return false;
    }
    records_ = n;
    return true;
  }

  int64_t records() const { return records_; }

 private:
  RecordFile& source_;
  RecordFile& target_;
  int64_t records_ = 0;
};

// The data files of the data set chosen now, by storage name (upper case).
std::vector<std::string> listedFiles(RecordFile& any) {
  std::vector<std::string> names;
  data::detail::engineOf(any).eachFile([&](const std::string& name, data::detail::FileNotes&) {
    names.push_back(upper(fs::path(name).filename().string()));
    return true;
  });
  return names;
}

// The files of a dictionary that a data set holds (the order-form file is kept apart).
std::vector<RecordFile*> dataFiles(Dictionary& d) {
  std::vector<RecordFile*> out;
  for (RecordFile* f : d.recordFiles())
    if (!f->impl().backing) out.push_back(f);
  return out;
}

RecordFile* byName(Dictionary& d, const std::string& name) {
  for (RecordFile* f : dataFiles(d))
    if (upper(f->storageName()) == name) return f;
  return nullptr;
}

// "1 data file", "3 data files".
std::string files(int64_t n) { return std::to_string(n) + (n == 1 ? " data file" : " data files"); }

// ---- Where the copy is built ------------------------------------------------------------
//
// A copy is built where no station looks and put in place in one step: a
// killed copy leaves its target as it was, and the next run into the same
// target takes away what the killed one left and says so.

class Staging {
 public:
  virtual ~Staging() = default;
  // Takes away what a killed copy left (a line of `log` says so), checks that
  // the target holds no data file and makes the place the copy is built in.
  virtual bool prepare(std::vector<std::string>& log, std::string& error) = 0;
  // Where the copy's record files are made.
  virtual Place staged() const = 0;
  // A file the target keeps as it is, not copied over.
  virtual bool keeps(const std::string&) const { return false; }
  // Every record of `source` into the open, empty `target`, as stored.
  virtual bool fill(RecordFile& source, RecordFile& target, std::string& error) {
    if (data::copyRecords(source, target) != data::kNoError) {
      error = lastError(target, "cannot copy into");
      return false;
    }
    return true;
  }
  // Puts the copy in place (every staged file closed).
  virtual bool put(std::string& error) = 0;
  // Takes away what was built (the copy failed).
  virtual void discard() = 0;
};

// -- On a server: a schema beside the target --

namespace server = data::server;

// A schema's name beside `schema` ("tolve$copy"), the same at every run so
// that the next run finds what a killed one left; within the server's 63
// bytes (a long name shortened, a hash of the whole keeping it apart).
std::string besideName(const std::string& schema, const std::string& what) {
  std::string name = schema + "$" + what;
  if (name.size() <= 63) return name;
  uint32_t hash = 2166136261U;
  for (const unsigned char c : schema) hash = (hash ^ c) * 16777619U;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", hash);
  size_t keep = 63 - what.size() - 10;
  while (keep > 0 && (static_cast<unsigned char>(schema[keep]) & 0xC0) == 0x80) --keep;  // whole characters
  return schema.substr(0, keep) + "$" + hex + "$" + what;
}

// A session of the tool's own, beside the record files' sessions.
class Session {
 public:
  Session() = default;
  ~Session() { server::finish(c_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool open(std::string& why) {
    c_ = server::connect(why);
    return c_ != nullptr;
  }
  PGconn* get() const { return c_; }
  // Runs `sql` with text parameters; the first column of each row in `rows`.
  bool query(const std::string& sql, const std::vector<std::string>& params, std::vector<std::string>& rows,
             std::string& why) const {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* r =
        PQexecParams(c_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    rows.clear();
    if (ok)
      for (int i = 0; i < PQntuples(r); ++i) rows.emplace_back(PQgetvalue(r, i, 0));
    else
      why = server::messageOf(c_, r);
    PQclear(r);
    return ok;
  }
  bool run(const std::string& sql, std::string& why) const { return server::run(c_, sql, &why); }

 private:
  PGconn* c_ = nullptr;
};

// A text value as COPY's text format takes it: stored form, its special characters escaped.
bool appendCopyText(std::string& line, std::string_view value) {
  static thread_local std::string stored;
  stored.clear();
  text::appendStoredText(stored, value);
  for (const char c : stored) switch (c) {
      case '\0':
        return false;  // the server's text holds no NUL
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
        line += c;
    }
  return true;
}

void appendCopyBytes(std::string& line, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  line += "\\\\x";
  for (const unsigned char b : bytes) {
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
}

class ServerStaging final : public Staging {
 public:
  explicit ServerStaging(const Place& to)
      : to_(to), staging_(besideName(to.schema, "copy")), old_(besideName(to.schema, "old")) {}

  bool prepare(std::vector<std::string>& log, std::string& error) override {
    if (data::useServer(to_.connection, staging_) != data::kNoError) {
      error = data::serverError();
      if (error.find("permission denied for database") != std::string::npos)
        error += ". The copy is built in the schema " + staging_ +
                 " beside the target and put in place in one step: the server's administrator gives the right "
                 "to make it (GRANT CREATE ON DATABASE <database> TO <role>)";
      return false;
    }
    std::string why;
    std::vector<std::string> rows;
    if (!session_.open(why) ||
        !session_.query("SELECT pg_try_advisory_lock(hashtext($1))", {"tolve copy " + to_.schema}, rows, why)) {
      error = why;
      return false;
    }
    if (rows != std::vector<std::string>{"t"}) {
      error = "another copy into " + to_.describe() + " is running; wait for its end";
      return false;
    }
    ours_ = true;
    // What a killed copy built goes, and the schema is made again whole.
    const std::vector<std::string> left = dataTables(staging_, error);
    if (!error.empty()) return false;
    if (!left.empty()) {
      if (!session_.run("DROP SCHEMA " + server::quoteIdent(staging_) + " CASCADE", error)) return false;
      if (data::useServer(to_.connection, staging_) != data::kNoError) {
        error = data::serverError();
        return false;
      }
      log.push_back("A copy into " + to_.describe() + " that stopped before its end had left " +
                    files(static_cast<int64_t>(left.size())) + " in the schema " + staging_ +
                    ", where no station looks: they were removed.");
    }
    return targetEmpty(error);
  }

  Place staged() const override { return Place::onServerAt(to_.connection, staging_); }

  // By one COPY of the rows as stored, then the pointers given and the key check.
  bool fill(RecordFile& source, RecordFile& target, std::string& error) override {
    RecordFile::Impl& to = target.impl();
    const std::string table = server::quoteIdent(staging_) + "." + server::quoteIdent(target.storageName());
    std::string sql = "COPY " + table + "(rec,ver";
    for (const std::string& column : to.columns) sql += "," + column;
    sql += ") FROM STDIN";
    PGconn* c = session_.get();
    // The rows go in before the table's indexes: each is then made in one
    // sort, not an entry a row (no station looks at the copy's schema).
    std::vector<std::string> names, made;
    if (!indexesOf(table, names, made, error)) return false;
    for (const std::string& name : names)
      if (!session_.run("DROP INDEX " + name, error)) return false;
    PGresult* r = PQexec(c, sql.c_str());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    if (!started) error = "cannot copy into " + target.storageName() + ": " + server::messageOf(c, r);
    PQclear(r);
    if (!started) return false;
    Rows rows(source);
    Row row;
    std::string buffer;
    int64_t last = 0;
    const std::deque<data::Field>& fields = target.fields();
    while (error.empty() && rows.next(row)) {
      buffer += std::to_string(row.rec) + "\t" + std::to_string(row.ver);
      for (size_t i = 0; i < row.cells.size(); ++i) {
        const Cell& cell = row.cells[i];
        buffer += '\t';
        if (!cell.isText)
          buffer += std::to_string(cell.i);
        else if (to.types[i] == ValueType::Blob)
          appendCopyBytes(buffer, cell.s);
        else if (!appendCopyText(buffer, cell.s))
          error = fieldOf(source, fields[i], row.rec) + " holds a NUL character, which the server cannot keep";
      }
      buffer += '\n';
      last = row.rec;
      if (buffer.size() >= (1U << 20) || !error.empty()) {
        if (error.empty() && PQputCopyData(c, buffer.data(), static_cast<int>(buffer.size())) != 1)
          error = "cannot copy into " + target.storageName() + ": " + server::messageOf(c);
        buffer.clear();
      }
    }
    if (error.empty() && rows.failed()) error = lastError(source, "cannot read");
    if (error.empty() && !buffer.empty() && PQputCopyData(c, buffer.data(), static_cast<int>(buffer.size())) != 1)
      error = "cannot copy into " + target.storageName() + ": " + server::messageOf(c);
    PQputCopyEnd(c, error.empty() ? nullptr : "the copy stopped");
    while (PGresult* end = PQgetResult(c)) {
      if (PQresultStatus(end) != PGRES_COMMAND_OK && error.empty())
        error = "cannot copy into " + target.storageName() + ": " + server::messageOf(c, end);
      PQclear(end);
    }
    if (!error.empty()) return false;
    for (const std::string& index : made)
      if (!session_.run(index, error)) {
        error = "cannot copy into " + target.storageName() + ": " + error;
        return false;
      }
    const int64_t given = source.impl().conn->pointersGiven();
    if (!to.conn->skipPointers(std::max(given, last))) {
      error = lastError(target, "cannot keep the record pointers of");
      return false;
    }
    if (const std::string check = source.impl().conn->meta("keycheck"); !check.empty())
      to.conn->addMeta("keycheck", check);
    return true;
  }

  // One transaction: the target (holding no data file) goes aside, the
  // copy's schema takes its name, the target's old schema goes.
  bool put(std::string& error) override {
    const std::string target = server::quoteIdent(to_.schema), staging = server::quoteIdent(staging_),
                      old = server::quoteIdent(old_);
    std::vector<std::string> rows;
    auto fail = [&] {
      std::string ignored;
      session_.run("ROLLBACK", ignored);
      return false;
    };
    if (!session_.run("BEGIN", error) ||
        !session_.query("SELECT pg_advisory_xact_lock(hashtext($1))", {"tolve schema " + to_.schema}, rows, error))
      return fail();
    if (!targetEmpty(error)) return fail();
    if (!session_.query("SELECT 1 FROM pg_namespace WHERE nspname=$1", {to_.schema}, rows, error)) return fail();
    const bool existed = !rows.empty();
    if ((existed && !session_.run("ALTER SCHEMA " + target + " RENAME TO " + old, error)) ||
        !session_.run("ALTER SCHEMA " + staging + " RENAME TO " + target, error))
      return fail();
    // The schema's own function that names its schema, written again under the new name.
    if (!session_.query("SELECT pg_get_functiondef(p.oid) FROM pg_proc p JOIN pg_namespace n ON "
                        "n.oid=p.pronamespace WHERE n.nspname=$1 AND p.proname='tolve$bump'",
                        {to_.schema}, rows, error))
      return fail();
    for (std::string definition : rows) {
      for (size_t at = definition.find(staging); at != std::string::npos;
           at = definition.find(staging, at + target.size()))
        definition.replace(at, staging.size(), target);
      if (!session_.run(definition, error)) return fail();
    }
    if (existed && !session_.run("DROP SCHEMA " + old + " CASCADE", error)) return fail();
    return session_.run("COMMIT", error);
  }

  void discard() override {
    std::string ignored;
    if (ours_) session_.run("DROP SCHEMA IF EXISTS " + server::quoteIdent(staging_) + " CASCADE", ignored);
  }

 private:
  // The data files a schema holds (the claims of print runs are none).
  std::vector<std::string> dataTables(const std::string& schema, std::string& error) const {
    std::vector<std::string> rows;
    session_.query(
        "SELECT tablename FROM pg_tables WHERE schemaname=$1 AND tablename NOT LIKE 'tolve$%' AND "
        "tablename <> $2 ORDER BY tablename",
        {schema, kClaims}, rows, error);
    return rows;
  }

  // The indexes of `table` but its pointer's (none backs a constraint): their
  // names, schema and all, and the statements that make them again.
  bool indexesOf(const std::string& table, std::vector<std::string>& names, std::vector<std::string>& made,
                 std::string& error) const {
    const std::string from =
        " FROM pg_index x JOIN pg_class i ON i.oid=x.indexrelid JOIN pg_namespace n ON n.oid=i.relnamespace WHERE "
        "x.indrelid=$1::regclass AND NOT x.indisprimary AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE "
        "k.conindid=x.indexrelid) ORDER BY x.indexrelid";
    return session_.query("SELECT format('%I.%I', n.nspname, i.relname)" + from, {table}, names, error) &&
           session_.query("SELECT pg_get_indexdef(x.indexrelid)" + from, {table}, made, error);
  }

  bool targetEmpty(std::string& error) const {
    const std::vector<std::string> there = dataTables(to_.schema, error);
    if (!error.empty()) return false;
    if (there.empty()) return true;
    error = to_.describe() + " already holds data files (" + there.front() +
            "...): name an empty schema (a new one is made), or, when the data there is not wanted, remove it "
            "first: DROP SCHEMA " +
            server::quoteIdent(to_.schema) + " CASCADE";
    return false;
  }

  const Place& to_;
  const std::string staging_, old_;
  Session session_;
  bool ours_ = false;  // the copy's schema is this run's (no other copy into the target runs)
};

// -- In a folder: a hidden folder beside the data files --

// A hidden folder a copy builds in: ".tolve-data-XXXXXX" inside the target,
// or ".<target>.tolve-data-XXXXXX" beside a target that is not there yet.
constexpr std::string_view kHidden = ".tolve-data-";
// Inside it, before the files move into place: a line per file, its name and inode.
constexpr const char* kPlacing = "placing";

// Inside it, the file a running copy holds locked (a killed copy's lock is gone).
constexpr const char* kHeld = "held";

// A hidden folder held by this process while it builds there. (Not a lock on
// the folder itself: the data files' engine takes that one as it makes a file.)
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool take(const fs::path& folder) {
    release();
    fd_ = ::open((folder / kHeld).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    release();
    return false;
  }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class FolderStaging final : public Staging {
 public:
  explicit FolderStaging(const Place& to) : to_(to), target_(fs::path(to.folder).lexically_normal()) {
    if (target_.has_filename() == false) target_ = target_.parent_path();
  }

  bool prepare(std::vector<std::string>& log, std::string& error) override {
    std::error_code ec;
    const fs::path parent = fs::absolute(target_, ec).parent_path();
    const std::string beside = "." + target_.filename().string() + std::string(kHidden);
    if (!takeAwayLeftovers(parent, beside, log, error)) return false;
    whole_ = !fs::exists(target_, ec);
    if (!whole_) {
      if (!fs::is_directory(target_, ec)) {
        error = to_.folder + " is not a folder";
        return false;
      }
      if (!takeAwayLeftovers(target_, std::string(kHidden), log, error)) return false;
      Dictionary d;
      for (RecordFile* f : dataFiles(d)) {
        if (!fs::exists(target_ / f->storageName(), ec)) continue;
        if (upper(f->storageName()) == upper(d.Plf.storageName())) {
          kept_ = f->storageName();
          continue;
        }
        error = to_.describe() + " already holds data files (" + f->storageName() +
                "...): copy into a folder without them, or move them aside first (mkdir " + to_.folder +
                "/before; mv " + to_.folder + "/*.TPS " + to_.folder + "/before/)";
        return false;
      }
      if (!kept_.empty()) log.push_back(kept_ + ": the folder's own product file, kept as it is");
    }
    std::string pattern =
        ((whole_ ? parent : target_) / ((whole_ ? beside : std::string(kHidden)) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
      error = "cannot write in the folder " + (whole_ ? parent : target_).string() + ": " + std::strerror(errno);
      return false;
    }
    staging_ = pattern;
    if (!lock_.take(staging_)) {
      error = "cannot hold the folder " + staging_.string();
      return false;
    }
    return true;
  }

  Place staged() const override { return Place::inFolder(staging_.string()); }
  bool keeps(const std::string& name) const override { return !kept_.empty() && upper(name) == upper(kept_); }

  bool put(std::string& error) override {
    std::error_code ec;
    if (whole_) {
      // The whole folder in one rename, with the rights a new folder gets.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (!setModes(error) || ::chmod(staging_.c_str(), 0777 & ~mask) != 0) {
        if (error.empty()) error = "cannot set the permissions of " + staging_.string();
        return false;
      }
      fs::remove(staging_ / kHeld, ec);  // still held through its descriptor
      fs::rename(staging_, target_, ec);
      if (ec) {
        error = "cannot move " + staging_.string() + " into place: " + ec.message();
        return false;
      }
      syncFolder(fs::absolute(target_, ec).parent_path());
      staging_.clear();
      return true;
    }
    // File by file; the list written first, so that the next run can take
    // away the ones a kill left in place.
    if (!setModes(error)) return false;
    std::vector<fs::path> files;
    std::string list;
    for (const auto& e : fs::directory_iterator(staging_, ec)) {
      struct stat st {};
      if (!e.is_regular_file() || e.path().filename() == kHeld || ::stat(e.path().c_str(), &st) != 0) continue;
      if (fs::exists(target_ / e.path().filename(), ec)) {
        error = (target_ / e.path().filename()).string() + " appeared while the copy ran";
        return false;
      }
      files.push_back(e.path());
      list += e.path().filename().string() + " " + std::to_string(st.st_ino) + "\n";
    }
    if (!writeSynced(staging_ / kPlacing, list)) {
      error = "cannot write in the folder " + staging_.string();
      return false;
    }
    for (const fs::path& from : files) {
      fs::rename(from, target_ / from.filename(), ec);
      if (ec) {
        error = "cannot move " + from.string() + " into place: " + ec.message();
        return false;
      }
    }
    syncFolder(target_);
    fs::remove_all(staging_, ec);
    staging_.clear();
    return true;
  }

  void discard() override {
    if (staging_.empty()) return;
    undoPlacing(staging_);
    std::error_code ec;
    fs::remove_all(staging_, ec);
    staging_.clear();
  }

 private:
  // Data files to the rights of the target's (a folder shared through its group: its group's too).
  bool setModes(std::string& error) {
    const mode_t mode = data::detail::dataFileMode(whole_ ? fs::absolute(target_).parent_path().string() : to_.folder);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(staging_, ec))
      if (e.is_regular_file() && e.path().filename() != kHeld && ::chmod(e.path().c_str(), mode) != 0) {
        error = "cannot set the permissions of " + e.path().string();
        return false;
      }
    return true;
  }

  static bool writeSynced(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }

  // The files a killed copy had put in place from `hidden` (named in its
  // list, the same inode) taken away again; their number.
  int undoPlacing(const fs::path& hidden) const {
    std::ifstream in(hidden / kPlacing);
    std::string name;
    ino_t inode = 0;
    int taken = 0;
    while (in >> name >> inode) {
      const fs::path placed = target_ / fs::path(name).filename();
      struct stat st {};
      if (::lstat(placed.c_str(), &st) == 0 && st.st_ino == inode && ::unlink(placed.c_str()) == 0) ++taken;
    }
    if (taken) syncFolder(target_);
    return taken;
  }

  // Every hidden folder `prefix`... in `where` that no running copy holds: what
  // it put in place taken away, the folder removed, a line of `log` saying so.
  bool takeAwayLeftovers(const fs::path& where, const std::string& prefix, std::vector<std::string>& log,
                         std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(where, ec)) return true;
    for (const auto& e : fs::directory_iterator(where, ec)) {
      const std::string name = e.path().filename().string();
      if (!name.starts_with(prefix) || name.size() != prefix.size() + 6 || !e.is_directory(ec)) continue;
      FolderLock held;
      if (!held.take(e.path())) {
        error = "another copy into " + to_.describe() + " is running (" + e.path().string() + "); wait for its end";
        return false;
      }
      const int placed = undoPlacing(e.path());
      uintmax_t bytes = 0;
      for (const auto& f : fs::recursive_directory_iterator(e.path(), ec))
        if (f.is_regular_file(ec)) bytes += f.file_size(ec);
      fs::remove_all(e.path(), ec);
      if (ec) {
        error = "cannot remove " + e.path().string() + ", left by a copy that stopped before its end: " + ec.message();
        return false;
      }
      std::string line = "A copy into " + to_.describe() + " that stopped before its end had left the hidden folder " +
                         e.path().string() + " (" + std::to_string((bytes + 1023) / 1024) + " KB)";
      if (placed) line += " and " + files(placed) + " put in place";
      log.push_back(line + ": removed.");
    }
    return true;
  }

  const Place& to_;
  fs::path target_, staging_;
  bool whole_ = false;  // the target folder is not there: the copy becomes it
  std::string kept_;    // the folder's own product file
  FolderLock lock_;
};

// ---- The whole copy ------------------------------------------------------------------------

class Copy {
 public:
  Copy(const Place& from, const Place& to, std::vector<std::string>& log) : from_(from), to_(to), log_(log) {
    if (to.onServer())
      staging_ = std::make_unique<ServerStaging>(to);
    else
      staging_ = std::make_unique<FolderStaging>(to);
  }
  ~Copy() { closeAll(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  bool run(std::string& error) {
    if (!openSource(error)) return false;
    if (!staging_->prepare(log_, error)) return false;
    if (!choose(staging_->staged(), error)) return false;
    for (RecordFile* source : copied_) {
      if (staging_->keeps(source->storageName())) continue;
      RecordFile* target = byName(target_, upper(source->storageName()));
      if (target->create() != data::kNoError) {
        error = lastError(*target, "cannot create");
        return false;
      }
      if (target->open() != data::kNoError) {
        error = lastError(*target, "cannot open");
        return false;
      }
      FileCopy copy(*source, *target);
      if (!staging_->fill(*source, *target, error) || !copy.check(error)) return false;
      log_.push_back(source->storageName() + ": " + std::to_string(copy.records()) + " records");
    }
    closeAll();
    data::closeKeptConnections();
    return staging_->put(error);
  }

  // Takes away whatever the copy built.
  void undo() {
    closeAll();
    data::closeKeptConnections();
    staging_->discard();
  }

 private:
  bool openSource(std::string& error) {
    if (!from_.onServer() && !fs::is_directory(from_.folder)) {
      error = "there is no folder " + from_.folder;
      return false;
    }
    if (!choose(from_, error)) return false;
    const std::vector<std::string> listed = listedFiles(source_.Mail);
    for (const std::string& name : listed)
      if (name != kClaims && !byName(source_, name)) {
        error = name + " in " + from_.describe() + " is not a data file of this program; move it out first";
        return false;
      }
    for (RecordFile* f : dataFiles(source_))  // in the dictionary's order
      if (std::find(listed.begin(), listed.end(), upper(f->storageName())) != listed.end()) copied_.push_back(f);
    if (copied_.empty()) {
      error = from_.describe() + " holds no data file";
      return false;
    }
    for (RecordFile* f : copied_)
      if (f->open() != data::kNoError) {
        error = lastError(*f, "cannot open");
        return false;
      }
    // The record a numbered form added as it opened, at a station that then
    // ended, goes first, as at a station's start: its hold is not copied, so
    // on the target nothing would ever take it away.
    for (const std::string& label : FilesWithAbandonedNumberedRecords())
      for (RecordFile* f : copied_)
        if (upper(f->label()) == upper(label)) DropAbandonedNumberedRecords(*f);
    CloseNumberedClaims();
    for (RecordFile* f : copied_) {
      // Held for the whole copy: no station writes what is being copied.
      if (f->lock(kLockSeconds) != data::kNoError) {
        error = lastError(*f, "another station is writing") + "; stop every station first";
        return false;
      }
      // Protected values stored in the clear from before their field was
      // protected are sealed first, as the file's next write would seal
      // them: none leaves the station in clear for a server.
      if (to_.onServer() && !sealClearValues(*f, error)) return false;
    }
    return true;
  }

  void closeAll() {
    std::string ignored;
    // (Choosing the copy's schema makes it again: only while a file is open there.)
    const std::vector<RecordFile*> targets = dataFiles(target_);
    if (std::any_of(targets.begin(), targets.end(), [](RecordFile* f) { return f->isOpen(); }) &&
        choose(staging_->staged(), ignored))
      for (RecordFile* f : targets)
        if (f->isOpen()) f->close();
    if (choose(from_, ignored))
      for (RecordFile* f : dataFiles(source_))
        if (f->isOpen()) {
          f->unlock();
          f->close();
        }
  }

  const Place& from_;
  const Place& to_;
  std::vector<std::string>& log_;
  std::unique_ptr<Staging> staging_;
  Dictionary source_, target_;
  std::vector<RecordFile*> copied_;
};

}  // namespace

bool copyDataSet(const Place& from, const Place& to, std::vector<std::string>& log, std::string& error) {
  log.clear();
  error.clear();
  // The caller's data set is chosen again at the end.
  const Place caller{data::dataFolder(), data::serverConnection(), data::serverSchema()};
  bool done = false;
  {
    Copy copy(from, to, log);
    done = copy.run(error);
    if (!done) copy.undo();
  }
  data::closeKeptConnections();
  std::string ignored;
  choose(caller, ignored);
  data::setDataFolder(caller.folder);
  if (!done) {
    // What an earlier, killed copy left was taken away all the same: said with the failure.
    std::string cleaned;
    for (const std::string& line : log)
      if (line.starts_with("A copy into ")) cleaned += " " + line;
    log.clear();
    if (!error.empty() && error.back() == '.') error.pop_back();
    error += ". Nothing was copied: " + to.describe() + " is as it was." + cleaned;
  }
  return done;
}

}  // namespace tolve::datatool
