#include "tools/data/data_copy.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/data/key_guard.h"
#include "platform/data/record_file_impl.h"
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

// ---- What the seam does not give: a record added with its own pointer, and
// the pointers' high-water mark (the engine's own SQL, through the file's
// connection).

bool onSqlite(RecordFile& file) { return file.impl().conn->sqlite() != nullptr; }

// The highest pointer the file ever gave (0 when none).
std::optional<int64_t> highWater(RecordFile& file) {
  data::detail::Connection& c = *file.impl().conn;
  Statement* s =
      onSqlite(file)
          ? c.statement("SELECT seq FROM sqlite_sequence WHERE name='rec'")
          : c.statement("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(?1, 'rec')::regclass), 0)");
  if (!s) return std::nullopt;
  if (!onSqlite(file)) s->bindText(1, c.table());
  const Step step = s->step();
  const int64_t n = step == Step::Row && !s->isNull(0) ? s->integer(0) : 0;
  s->reset();
  if (step == Step::Failed) return std::nullopt;
  return n;
}

// Makes the next pointer the file gives follow `mark`.
bool raiseHighWater(RecordFile& file, int64_t mark) {
  if (mark <= 0) return true;
  data::detail::Connection& c = *file.impl().conn;
  const std::vector<std::string> steps =
      onSqlite(file) ? std::vector<std::string>{"UPDATE sqlite_sequence SET seq=?1 WHERE name='rec' AND seq<?1",
                                                "INSERT INTO sqlite_sequence(name, seq) SELECT 'rec', ?1 WHERE NOT "
                                                "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name='rec')"}
                     : std::vector<std::string>{"SELECT setval(pg_get_serial_sequence(?2, 'rec'), ?1)"};
  for (const std::string& sql : steps) {
    Statement* s = c.statement(sql);
    if (!s) return false;
    s->bindInt(1, mark);
    if (!onSqlite(file)) s->bindText(2, c.table());
    const Step step = onSqlite(file) ? c.write(*s) : s->step();
    s->reset();
    if (step == Step::Failed) return false;
  }
  return true;
}

// The statement adding a record with its pointer and version as they are.
std::string insertAsIs(RecordFile& file) {
  const RecordFile::Impl& im = file.impl();
  std::string sql = "INSERT INTO " + im.table() + " (rec, ver";
  for (const std::string& column : im.columns) sql += ", " + column;
  sql += onSqlite(file) ? ") VALUES (?1, ?2" : ") OVERRIDING SYSTEM VALUE VALUES (?1, ?2";
  for (size_t i = 0; i < im.columns.size(); ++i) sql += ", ?" + std::to_string(i + 3);
  return sql + ")";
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

class FileCopy {
 public:
  FileCopy(RecordFile& source, RecordFile& target) : source_(source), target_(target) {}

  // Copies every record into the (open, empty) target, in one transaction.
  bool copy(std::string& error) {
    RecordFile::Impl& from = source_.impl();
    from.resolve();
    target_.impl().resolve();
    if (const std::string check = from.conn->meta("keycheck"); !check.empty())
      target_.impl().conn->addMeta("keycheck", check);
    const std::optional<int64_t> mark = highWater(source_);
    if (!mark) {
      error = lastError(source_, "cannot read the last record pointer of");
      return false;
    }
    if (target_.lock(kLockSeconds) != data::kNoError) {
      error = lastError(target_, "cannot hold");
      return false;
    }
    const bool done = copyRows(error) && raiseHighWater(target_, std::max(*mark, last_));
    if (!done && error.empty()) error = lastError(target_, "cannot write");
    if (!done) {
      target_.impl().conn->control(data::detail::Control::Rollback);
      target_.impl().holds.clear();
      return false;
    }
    if (target_.unlock() != data::kNoError) {
      error = lastError(target_, "cannot commit");
      return false;
    }
    return true;
  }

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
        if (fields[i].isProtected && !isBlank(was) && !os::isSealed(was.s)) {
          // Sealed on the way: it must open to the clear value it was.
          if (!os::isSealed(is.s) || os::openSecret(is.s) != was.s) return unlike(ra.rec, fields[i], error);
          continue;
        }
        if (was.isText != is.isText || was.i != is.i || was.s != is.s) return unlike(ra.rec, fields[i], error);
        if (fields[i].isProtected && !isBlank(is) && !opens(is.s, ra.rec, fields[i], error)) return false;
      }
      ++n;
    }
    if (a.failed() || b.next(rb) || b.failed()) {
      error = lastError(a.failed() ? source_ : target_, "cannot read back");
      return false;
    }
    const std::optional<int64_t> was = highWater(source_), is = highWater(target_);
    if (!was || !is || *is < *was) {
      error = target_.storageName() + " would give again a record pointer the source gave";
      return false;
    }
    records_ = n;
    return true;
  }

  int64_t records() const { return records_; }

 private:
  bool copyRows(std::string& error) {
    RecordFile::Impl& im = target_.impl();
    Statement* insert = im.conn->statement(insertAsIs(target_));
    if (!insert) return false;
    const std::deque<data::Field>& fields = source_.fields();
    std::optional<std::string> keyId;
    Rows rows(source_);
    Row row;
    std::string sealed;
    os::OneKeyCheck once;
    while (rows.next(row)) {
      insert->bindInt(1, row.rec);
      insert->bindInt(2, row.ver);
      for (size_t i = 0; i < fields.size(); ++i) {
        const int at = static_cast<int>(i) + 3;
        Cell& cell = row.cells[i];
        if (fields[i].isProtected && !isBlank(cell)) {
          if (os::isSealed(cell.s)) {
            if (!opens(cell.s, row.rec, fields[i], error)) return false;
          } else {
            // Stored before the field was protected: sealed before it leaves.
            if (!keyId) {
              std::string why;
              keyId = data::detail::sealingKey(target_, why);
              if (!keyId) {
                error = why;
                return false;
              }
            }
            os::SecretError failed;
            auto value = os::sealSecret(cell.s, &failed, *keyId);
            if (!value) {
              error = "cannot seal a protected value of " + source_.storageName() + ": " + failed.message;
              return false;
            }
            cell.s = std::move(*value);
          }
        }
        if (im.numeric[i])
          insert->bindInt(at, cell.i);
        else if (fields[i].kind == data::FieldKind::Blob)
          insert->bindBlob(at, cell.s);
        else
          insert->bindText(at, cell.s);
      }
      if (im.conn->write(*insert) == Step::Failed) {
        im.conn->fail("ADD");
        error = lastError(target_, "cannot add the record " + std::to_string(row.rec) + " to");
        return false;
      }
      last_ = row.rec;
    }
    if (rows.failed()) {
      error = lastError(source_, "cannot read");
      return false;
    }
    return true;
  }

  bool opens(const std::string& sealed, int64_t rec, const data::Field& field, std::string& error) const {
    os::SecretError failed;
    if (os::openSecret(sealed, &failed)) return true;
    error = "the protected field " + field.label + " of the record " + std::to_string(rec) + " of " +
            source_.storageName() + " does not open with this station's key (" + os::secretKeyFile() +
            "): " + failed.message + " Copy the data's key to this station first.";
    return false;
  }
  bool unlike(int64_t rec, const data::Field& field, std::string& error) const {
    error = "the field " + field.label + " of the record " + std::to_string(rec) + " of " + target_.storageName() +
            " did not arrive as it was";
    return false;
  }

  RecordFile& source_;
  RecordFile& target_;
  int64_t last_ = 0;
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

// The whole copy, its files and how it is undone.
class Copy {
 public:
  Copy(const Place& from, const Place& to, std::vector<std::string>& log) : from_(from), to_(to), log_(log) {}
  ~Copy() { closeAll(); }

  bool run(std::string& error) {
    if (!openSource(error)) return false;
    if (!prepareTarget(error)) return false;
    for (RecordFile* source : copied_) {
      RecordFile* target = byName(target_, upper(source->storageName()));
      if (target->create() != data::kNoError) {
        error = lastError(*target, "cannot create");
        return false;
      }
      made_.push_back(target);
      if (target->open() != data::kNoError) {
        error = lastError(*target, "cannot open");
        return false;
      }
      FileCopy copy(*source, *target);
      if (!copy.copy(error) || !copy.check(error)) return false;
      log_.push_back(source->storageName() + ": " + std::to_string(copy.records()) + " records");
    }
    return placeTarget(error);
  }

  // Takes away whatever the copy made in the target.
  void undo() {
    if (!to_.onServer()) {
      closeAll();
      data::closeKeptConnections();
      for (const fs::path& p : placed_) {
        std::error_code ec;
        fs::rename(p, staging_ / p.filename(), ec);
      }
      std::error_code ec;
      if (!staging_.empty()) fs::remove_all(staging_, ec);
      if (madeFolder_) fs::remove(to_.folder, ec);
      return;
    }
    std::string ignored;
    if (!choose(to_, ignored)) return;
    for (RecordFile* f : made_) {
      if (f->isOpen()) f->close();
      f->remove();
    }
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
    }
    return true;
  }

  bool prepareTarget(std::string& error) {
    if (to_.onServer()) {
      if (!choose(to_, error)) return false;
      std::vector<std::string> there = listedFiles(target_.Mail);
      there.erase(std::remove(there.begin(), there.end(), kClaims), there.end());
      if (!there.empty()) {
        error = to_.describe() + " already holds data files (" + there.front() + "...): copy into an empty schema";
        return false;
      }
      return true;
    }
    std::error_code ec;
    madeFolder_ = fs::create_directories(to_.folder, ec);
    if (!fs::is_directory(to_.folder)) {
      error = "cannot make the folder " + to_.folder + ": " + ec.message();
      return false;
    }
    for (RecordFile* f : dataFiles(target_))
      if (fs::exists(fs::path(to_.folder) / f->storageName())) {
        error = to_.describe() + " already holds data files (" + f->storageName() + "...): copy into an empty folder";
        return false;
      }
    std::string pattern = (fs::path(to_.folder) / ".tolve-data-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      error = "cannot write in the folder " + to_.folder;
      return false;
    }
    staging_ = pattern;
    return choose(Place::inFolder(staging_.string()), error);
  }

  // A folder's files move from the private folder into place.
  bool placeTarget(std::string& error) {
    if (to_.onServer()) return true;
    closeAll();
    data::closeKeptConnections();
    const mode_t mode = data::detail::dataFileMode(to_.folder);
    for (RecordFile* f : made_) {
      const fs::path from = staging_ / f->storageName(), into = fs::path(to_.folder) / f->storageName();
      std::error_code ec;
      if (fs::exists(into, ec)) {
        error = into.string() + " appeared while the copy ran";
        return false;
      }
      if (::chmod(from.c_str(), mode) != 0) {
        error = "cannot set the permissions of " + from.string();
        return false;
      }
      fs::rename(from, into, ec);
      if (ec) {
        error = "cannot move " + from.string() + " into place: " + ec.message();
        return false;
      }
      placed_.push_back(into);
    }
    fs::remove_all(staging_);
    staging_.clear();
    placed_.clear();
    return true;
  }

  void closeAll() {
    std::string ignored;
    if (choose(to_.onServer() ? to_ : Place::inFolder(staging_.string()), ignored))
      for (RecordFile* f : dataFiles(target_))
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
  Dictionary source_, target_;
  std::vector<RecordFile*> copied_, made_;
  fs::path staging_;
  bool madeFolder_ = false;
  std::vector<fs::path> placed_;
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
    log.clear();
    if (!error.empty() && error.back() == '.') error.pop_back();
    error += ". Nothing was copied: " + to.describe() + " is as it was.";
  }
  return done;
}

}  // namespace tolve::datatool
