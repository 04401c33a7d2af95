#include "tools/data/data_copy.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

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

// Every protected value of the file sealed, each sealed one opening with
// this station's key (else nothing can be checked: the copy stops).
bool sealClearValues(RecordFile& file, std::string& error) {
  const std::deque<data::Field>& fields = file.fields();
  std::vector<int64_t> clear;
  {
    Rows rows(file);
    Row row;
    os::OneKeyCheck once;
    while (rows.next(row))
      for (size_t i = 0; i < fields.size(); ++i) {
        const Cell& cell = row.cells[i];
        if (!fields[i].isProtected || isBlank(cell)) continue;
        if (!os::isSealed(cell.s)) {
          clear.push_back(row.rec);
          break;
        }
        if (!opens(file, cell.s, row.rec, fields[i], error)) return false;
      }
    if (rows.failed()) {
      error = lastError(file, "cannot read");
      return false;
    }
  }
  // Written back through the record file, which seals them.
  for (int64_t rec : clear)
    if (file.getByPointer(rec) != data::kNoError || file.put() != data::kNoError) {
      error = lastError(file, "cannot seal the protected values of the record " + std::to_string(rec) + " of");
      return false;
    }
  return true;
}

class FileCopy {
 public:
  FileCopy(RecordFile& source, RecordFile& target) : source_(source), target_(target) {}

  // Copies every record into the (open, empty) target as stored, in one
  // transaction of it.
  bool copy(std::string& error) {
    if (data::copyRecords(source_, target_) != data::kNoError) {
      error = lastError(target_, "cannot copy into");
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
        if (was.isText != is.isText || was.i != is.i || was.s != is.s) return unlike(ra.rec, fields[i], error);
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
  bool unlike(int64_t rec, const data::Field& field, std::string& error) const {
    error = "the field " + field.label + " of the record " + std::to_string(rec) + " of " + target_.storageName() +
            " did not arrive as it was";
    return false;
  }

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
      // Protected values stored in the clear from before their field was
      // protected are sealed first, as the file's next write would seal
      // them: none leaves the station in clear for a server.
      if (to_.onServer() && !sealClearValues(*f, error)) return false;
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
