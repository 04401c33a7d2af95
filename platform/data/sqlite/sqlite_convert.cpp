// Files of earlier formats, converted to the present one (3) at their first
// opening: the first, whose text columns held the program's Windows-1252
// text as it was (format 1), gets text at rest in UTF-8; the first and the
// second (format 2), whose keys sorted each character as itself (accented
// letters after Z), get their indexes in the present key order.
//
// The conversion holds the file's write lock from its first look to its end,
// so that no station writes in between and a station that opens the file
// meanwhile finds it converted after, or in use. A file of the first format
// is first copied as it is, kept beside it ("MAIL.TPS.format1"), then in the
// one transaction every text and memo value that is not plain ASCII is
// rewritten as UTF-8, in the order its indexes were made in (the collation
// of then reads both forms alike, unless a value of the first format happens
// to be UTF-8 beyond ASCII as well, which would sort as that: then they are
// made again). In the same transaction every index is made again in the
// present key order and the format number raised. A conversion that fails or
// is interrupted leaves the file as it was, converted at a later opening.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/data/collation/collation.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/values/text.h"

namespace tolve::data::sqlite {

namespace {

std::string_view bytesOf(sqlite3_value* v) {
  const void* p = sqlite3_value_blob(v);
  return {p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_value_bytes(v))};
}

// tolve_at_rest(x): text of the first format as it is at rest now.
void atRest(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string_view old = bytesOf(argv[0]);
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || text::isAscii(old)) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  std::string stored;
  text::appendStoredText(stored, old);
  sqlite3_result_text64(ctx, stored.data(), stored.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// tolve_ascii(x): 1 when x is the same in both formats.
void ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) != SQLITE_TEXT || text::isAscii(bytesOf(argv[0])));
}

// tolve_utf8_beyond_ascii(x): 1 when x would read as UTF-8 of other characters.
void beyondAscii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string_view old = bytesOf(argv[0]);
  sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && !text::isAscii(old) && text::isValidUtf8(old));
}

int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

int setCollation(sqlite3* db, int (*compare)(void*, int, const void*, int, const void*)) {
  return sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, compare, nullptr);
}

bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A free name for the copy beside the file: "MAIL.TPS.format1", else
// "MAIL.TPS.format1-2" and on (an earlier copy is never overwritten).
std::string copyName(const std::string& path) {
  std::string name = path + ".format1";
  struct stat st {};
  for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = path + ".format1-" + std::to_string(n);
  return name;
}

// The file as it is now (another connection's snapshot: this one holds the
// write lock and has written nothing) copied to `copy`, private as the data
// file is, on the disk before it has its name. False, with `why`.
bool keepCopy(const std::string& path, const std::string& copy, std::string& why) {
  const std::string part = copy + ".part";
  ::remove(part.c_str());  // a copy a killed conversion left half made
  const mode_t mode = detail::dataFileMode(dataFolder());
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0 || ::fchmod(fd, mode) != 0) {
    why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::remove(part.c_str());
    return false;
  }
  ::close(fd);
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_open_v2(part.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(to);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_OK) rc = sqlite3_errcode(to);
  }
  if (rc != SQLITE_OK) why = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
  sqlite3_close_v2(from);
  if (sqlite3_close_v2(to) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_IOERR;
    why = "it could not be closed";
  }
  if (rc == SQLITE_OK && !syncPath(part, O_RDONLY)) {
    rc = SQLITE_IOERR;
    why = std::strerror(errno);
  }
  if (rc == SQLITE_OK && ::rename(part.c_str(), copy.c_str()) != 0) {
    rc = SQLITE_IOERR;
    why = std::strerror(errno);
  }
  if (rc != SQLITE_OK) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::remove((part + suffix).c_str());
    return false;
  }
  const std::string folder = dataFolderPath();
  syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  return true;
}

// Every index of the record table, as made: its name and its SQL.
std::vector<std::pair<std::string, std::string>> indexesOf(sqlite3* db) {
  std::vector<std::pair<std::string, std::string>> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='rec' AND sql NOT NULL",
                         -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
  sqlite3_finalize(s);
  return out;
}

// In the open transaction: every value of the text columns `texts` (the
// collated ones first, `collated` of them) at rest as UTF-8. SQLite's code.
int rewrite(sqlite3* db, const std::vector<std::string>& texts, size_t collated) {
  if (texts.empty()) return SQLITE_OK;
  std::string beyond, changed, set;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i < collated) beyond += std::string(beyond.empty() ? "" : " OR ") + "tolve_utf8_beyond_ascii(" + texts[i] + ")";
    changed += std::string(i ? " OR " : "") + "NOT tolve_ascii(" + texts[i] + ")";
    set += std::string(i ? ", " : "") + texts[i] + " = tolve_at_rest(" + texts[i] + ")";
  }
  bool remake = false;
  if (!beyond.empty()) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, ("SELECT 1 FROM rec WHERE " + beyond + " LIMIT 1").c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    remake = rc == SQLITE_ROW;
  }
  const auto indexes = remake ? indexesOf(db) : std::vector<std::pair<std::string, std::string>>();
  for (const auto& [index, sql] : indexes)
    if (const int rc = exec(db, "DROP INDEX " + detail::quoteName("", index)); rc != SQLITE_OK) return rc;
  if (const int rc = exec(db, "UPDATE rec SET " + set + " WHERE " + changed); rc != SQLITE_OK) return rc;
  for (const auto& [index, sql] : indexes)
    if (const int rc = exec(db, sql); rc != SQLITE_OK) return rc;
  return SQLITE_OK;
}

// The key order of the files of earlier formats: each character as itself.
int collateAsBefore(void*, int n1, const void* p1, int n2, const void* p2) {
  return text::compareStoredByCharacter(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                                        std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
}

}  // namespace

int convertOlderFormat(RecordFile& file, const std::string& path) {
  const std::string name = file.storageName();
  std::string copy;
  // Said in one line the standard warnings show whole (a file system error's text).
  const auto failed = [&](const std::string& why) {
    const std::string kept = copy.empty() ? "" : ", a copy kept as " + copy.substr(copy.rfind('/') + 1);
    return setError(
        kFileSystemError, file.label(), "OPEN", {},
        name + " could not be converted to this version's format (" + why + "); it was left as it was" + kept);
  };
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return failed("not writable: " + why);
  }
  configure(db);
  exec(db, "PRAGMA synchronous=FULL");
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  const std::pair<const char*, Function> functions[] = {
      {"tolve_at_rest", atRest}, {"tolve_ascii", ascii}, {"tolve_utf8_beyond_ascii", beyondAscii}};
  for (const auto& [fn, f] : functions)
    sqlite3_create_function_v2(db, fn, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr, nullptr);
  const auto end = [&](int code) {
    sqlite3_close_v2(db);
    return code;
  };
  if ((rc = exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK)
    return end(failed((rc & 0xFF) == SQLITE_BUSY ? std::string("in use at another station") : sqlite3_errmsg(db)));
  int found = SQLITE_OK;
  const std::string format = metaValue(db, "format", found);
  if (format != "1" && format != "2") {  // another station converted it meanwhile
    exec(db, "ROLLBACK");
    return end(kNoError);
  }
  std::string why;
  rc = SQLITE_OK;
  if (format == "1") {
    const std::string target = copyName(path);
    if (!keepCopy(path, target, why)) {
      exec(db, "ROLLBACK");
      return end(failed("its copy could not be kept: " + why));
    }
    copy = target;
    // Collated text columns first: only their order can matter.
    std::vector<std::string> texts;
    size_t collated = 0;
    const RecordFile::Impl& im = file.impl();
    for (const Field& f : file.fields()) {
      const std::string& column = im.columns[static_cast<size_t>(f.index)];
      if (f.variable->type() == ValueType::String)
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(collated++), column);
      else if (f.variable->type() == ValueType::Memo)
        texts.push_back(column);
    }
    rc = setCollation(db, collateAsBefore);
    if (rc == SQLITE_OK) rc = rewrite(db, texts, collated);
  }
  // Every index again, in the present order.
  if (rc == SQLITE_OK) rc = setCollation(db, collateStoredText);
  if (rc == SQLITE_OK) rc = exec(db, "REINDEX");
  if (rc == SQLITE_OK) rc = setMeta(db, "format", std::to_string(kFormatVersion));
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    exec(db, "ROLLBACK");
    return end(failed(why));
  }
  // The log's frames into the file, and the log emptied, unless another station is reading.
  sqlite3_busy_handler(db, nullptr, nullptr);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return end(kNoError);
}

}  // namespace tolve::data::sqlite
