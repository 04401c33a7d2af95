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
// rewritten as UTF-8. One look through the records finds what to rewrite and
// which key columns hold a text beyond ASCII: only the indexes naming such a
// column order differently in the present key order (two ASCII texts compare
// alike in both), so only they go before the rewrite and are made again
// after it, in the present order (a file of the second format: the same
// look, nothing rewritten); the format number is raised in the same
// transaction. A conversion that fails or
// is interrupted leaves the file as it was, converted at a later opening. The
// copy is the file's bytes copied by the system (page by page through SQLite
// when its log holds what the file does not); the look reads the file once,
// through a small cache; it says how far it is (setConversionProgress).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/data/sqlite/collation/collation.h"
#include "platform/data/conversion.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/values/text.h"

namespace tolve::data {

namespace {
ConversionProgress& progressHook() {
  static ConversionProgress hook;
  return hook;
}
}  // namespace

void setConversionProgress(ConversionProgress progress) { progressHook() = std::move(progress); }

}  // namespace tolve::data

namespace tolve::data::sqlite {

namespace {

// The conversion's percentage, its steps each a share of it, said to the
// hook when it moves.
class Progress {
 public:
  explicit Progress(std::string file) : file_(std::move(file)) { say(0); }
  // `done` of `total` within the share [from, to] of the whole.
  void at(int from, int to, int64_t done, int64_t total) {
    say(from + static_cast<int>(total > 0 ? (to - from) * std::min(done, total) / total : 0));
  }
  void say(int percent) {
    if (percent == said_ || !progressHook()) return;
    said_ = percent;
    progressHook()(file_, percent);
  }

 private:
  std::string file_;
  int said_ = -1;
};

// The share of the whole the copy kept beside takes (the first format's).
constexpr int kCopied = 40;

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

// tolve_to_rewrite(n, x1, x2, ...): NULL when every x is the same in both
// formats; else a character for each x: '0' the same, '1' to rewrite, '2' to
// rewrite and, being one of the first n (a key's), read as UTF-8 of other
// characters (its order would change). One call looks at a whole row.
void toRewrite(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int64_t collated = sqlite3_value_int64(argv[0]);
  std::string marks;
  for (int i = 1; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) != SQLITE_TEXT) continue;
    const std::string_view old = bytesOf(argv[i]);
    if (text::isAscii(old)) continue;
    if (marks.empty()) marks.assign(static_cast<size_t>(argc - 1), '0');
    marks[static_cast<size_t>(i - 1)] = i <= collated && text::isValidUtf8(old) ? '2' : '1';
  }
  if (marks.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text64(ctx, marks.data(), marks.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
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

// The file mapped into memory for `db`, whose reads then take each page in
// place, without a copy into its cache.
void readInPlace(sqlite3* db, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) exec(db, "PRAGMA mmap_size=" + std::to_string(st.st_size));
}

// The file's bytes copied into `to` (empty) by the system, without passing
// through this process, when they are the whole of it: this connection holds
// the write lock and the file's log holds no frame (there is none, or it is
// empty). False, `to` left empty, when they are not or the system cannot
// copy so (some file systems).
bool copyBytes(const std::string& path, int to, Progress& progress) {
  constexpr int64_t kStep = int64_t{32} << 20;
  struct stat log {};
  if (::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0) return false;
  const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  bool ok = from >= 0 && ::fstat(from, &st) == 0;
  for (int64_t done = 0; ok && done < st.st_size;) {
    const ssize_t n =
        ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(std::min(kStep, st.st_size - done)), 0);
    ok = n > 0;
    done += ok ? n : 0;
    progress.at(0, kCopied, done, st.st_size);
  }
  if (from >= 0) ::close(from);
  if (!ok && ::ftruncate(to, 0) != 0) return false;  // the page copy then finds what is left, and says so
  return ok;
}

constexpr int kCopyStep = 4096;  // pages a step of the copy

// The file as it is now (another connection's snapshot: this one holds the
// write lock and has written nothing) copied page by page into `part`
// (empty). False, with `why`, when it could not be. SQLite's code.
bool copyPages(const std::string& path, const std::string& part, std::string& why, Progress& progress) {
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) readInPlace(from, path);
  if (rc == SQLITE_OK) rc = sqlite3_open_v2(part.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The part is synced once, whole, before it has its name: its steps need
  // no journal of their own.
  if (rc == SQLITE_OK) rc = exec(to, "PRAGMA journal_mode=OFF");
  if (rc == SQLITE_OK) rc = exec(to, "PRAGMA synchronous=OFF");
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    rc = backup ? SQLITE_OK : sqlite3_errcode(to);
    while (rc == SQLITE_OK) {
      rc = sqlite3_backup_step(backup, kCopyStep);
      progress.at(0, kCopied, sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                  sqlite3_backup_pagecount(backup));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_OK) rc = sqlite3_errcode(to);
  }
  if (rc != SQLITE_OK) why = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
  sqlite3_close_v2(from);
  if (sqlite3_close_v2(to) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_IOERR;
    why = "it could not be closed";
  }
  return rc == SQLITE_OK;
}

// The file as it is now copied to `copy`, private as the data file is, on
// the disk before it has its name: `settled` says when it is. False, with
// `why`, when the copy could not be made.
bool keepCopy(const std::string& path, const std::string& copy, std::string& why, Progress& progress,
              std::future<std::string>& settled) {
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
  const bool copied = copyBytes(path, fd, progress);
  ::close(fd);
  if (!copied && !copyPages(path, part, why, progress)) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::remove((part + suffix).c_str());
    return false;
  }
  // On the disk and named beside the look through the records, which needs
  // no copy yet: "" when it is, else why not (the part then removed).
  settled = std::async(std::launch::async, [part, copy] {
    std::string failure;
    if (!syncPath(part, O_RDONLY) || ::rename(part.c_str(), copy.c_str()) != 0) {
      failure = std::strerror(errno);
      ::remove(part.c_str());
      return failure;
    }
    const std::string folder = dataFolderPath();
    syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
    return failure;
  });
  return true;
}

// What a look through the records found: the records to rewrite, each with
// the values it changes (a mark for each text column: not '0' where it
// changes), and the text columns that hold a value beyond ASCII anywhere.
struct Found {
  std::vector<std::pair<int64_t, std::string>> records;
  std::vector<bool> beyondAscii;
};

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(Statement&& o) noexcept : s(std::exchange(o.s, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;
  ~Statement() { sqlite3_finalize(s); }
};

// One look through the records at the text columns `texts` (the collated
// ones first, `collated` of them), in slices of the pointers to say how far
// it is (the share [from, to] of the whole); the records to rewrite kept
// when `keep`. SQLite's code.
int look(sqlite3* db, const std::vector<std::string>& texts, size_t collated, bool keep, Progress& progress,
         std::pair<int, int> share, Found& found) {
  found.beyondAscii.assign(texts.size(), false);
  if (texts.empty()) return SQLITE_OK;
  // The look's columns: the text columns in groups a function call takes.
  constexpr size_t kGroup = 100;
  std::string marks;
  for (size_t first = 0; first < texts.size(); first += kGroup) {
    marks += ", tolve_to_rewrite(" + std::to_string(collated > first ? collated - first : 0);
    for (size_t i = first; i < std::min(texts.size(), first + kGroup); ++i) marks += ", " + texts[i];
    marks += ")";
  }
  Statement last, look;
  int rc = sqlite3_prepare_v2(db, "SELECT max(rec) FROM rec", -1, &last.s, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(last.s)) != SQLITE_ROW) return rc;
  const int64_t highest = sqlite3_column_int64(last.s, 0);
  rc = sqlite3_prepare_v2(db, ("SELECT rec" + marks + " FROM rec WHERE rec > ?1 AND rec <= ?2").c_str(), -1, &look.s,
                          nullptr);
  if (rc != SQLITE_OK) return rc;
  const int64_t slice = std::max<int64_t>(highest / 100, 1000);
  const int groups = static_cast<int>((texts.size() + kGroup - 1) / kGroup);
  std::string values;
  for (int64_t from = 0; from < highest; from += slice) {
    sqlite3_bind_int64(look.s, 1, from);
    sqlite3_bind_int64(look.s, 2, from + slice);
    while ((rc = sqlite3_step(look.s)) == SQLITE_ROW) {
      bool any = false;
      for (int g = 1; g <= groups; ++g) any = any || sqlite3_column_type(look.s, g) != SQLITE_NULL;
      if (!any) continue;
      values.clear();
      for (int g = 1; g <= groups; ++g) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(look.s, g));
        const size_t size = std::min(kGroup, texts.size() - static_cast<size_t>(g - 1) * kGroup);
        values += text ? std::string_view(text, size) : std::string(size, '0');
      }
      for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != '0') found.beyondAscii[i] = true;
      if (keep) found.records.emplace_back(sqlite3_column_int64(look.s, 0), values);
    }
    sqlite3_reset(look.s);
    if (rc != SQLITE_DONE) return rc;
    progress.at(share.first, share.second, from + slice, highest);
  }
  return SQLITE_OK;
}

// Whether the statement `sql` names the column `quoted` ("F_CITY" with its
// quotes), quoted or not, in any case.
bool names(const std::string& sql, const std::string& quoted) {
  const std::string bare = text::upper(quoted.substr(1, quoted.size() - 2));
  const std::string upper = text::upper(sql);
  const auto inName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  for (size_t at = upper.find(bare); at != std::string::npos; at = upper.find(bare, at + 1))
    if ((at == 0 || !inName(upper[at - 1])) && (at + bare.size() == upper.size() || !inName(upper[at + bare.size()])))
      return true;
  return false;
}

// The indexes of the record table whose order the key order of then and the
// present one can tell apart: those naming a collated column that holds a
// value beyond ASCII (two ASCII texts compare alike in both). Each as made,
// its name and its SQL, in `out`. SQLite's code.
int indexesToRemake(sqlite3* db, const std::vector<std::string>& texts, size_t collated, const Found& found,
                    std::vector<std::pair<std::string, std::string>>& out) {
  Statement s;
  int rc = sqlite3_prepare_v2(
      db, "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='rec' AND sql NOT NULL", -1, &s.s,
      nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(s.s)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s.s, 1));
    for (size_t i = 0; i < collated; ++i)
      if (found.beyondAscii[i] && names(sql, texts[i])) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.s, 0)), sql);
        break;
      }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// In the open transaction: the values the look found rewritten as UTF-8, in
// the share [from, to] of the whole. One statement for each set of values
// changed, made when first needed; only those values are written. SQLite's code.
int rewrite(sqlite3* db, const std::vector<std::string>& texts, const Found& found, Progress& progress,
            std::pair<int, int> share) {
  std::map<std::string, Statement> writes;
  const auto& records = found.records;
  for (size_t r = 0; r < records.size(); ++r) {
    const auto& [rec, values] = records[r];
    Statement& write = writes[values];
    if (!write.s) {
      std::string set;
      for (size_t i = 0; i < texts.size(); ++i)
        if (values[i] != '0') set += (set.empty() ? "" : ", ") + texts[i] + " = tolve_at_rest(" + texts[i] + ")";
      if (const int rc =
              sqlite3_prepare_v2(db, ("UPDATE rec SET " + set + " WHERE rec = ?1").c_str(), -1, &write.s, nullptr);
          rc != SQLITE_OK)
        return rc;
    }
    sqlite3_bind_int64(write.s, 1, rec);
    const int rc = sqlite3_step(write.s);
    sqlite3_reset(write.s);
    if (rc != SQLITE_DONE) return rc;
    if (r % 1024 == 0)
      progress.at(share.first, share.second, static_cast<int64_t>(r), static_cast<int64_t>(records.size()));
  }
  return SQLITE_OK;
}

// A cache that holds the whole file, for the indexes the conversion makes
// again (up to a bound a small machine can spare). The pass through the
// records goes through a small one: a page of a large cache, or of the file
// mapped into memory, is memory touched for the first time, which costs more
// than reading the page into a page of the small one again (the pass of
// 1,000,000 names took half as long again).
void cacheTheFile(sqlite3* db, const std::string& path) {
  constexpr int64_t kMostKiB = int64_t{512} * 1024;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  const int64_t kib = std::min<int64_t>(static_cast<int64_t>(st.st_size) / 1024 * 5 / 4 + 2048, kMostKiB);
  exec(db, "PRAGMA cache_size=-" + std::to_string(kib));
}

// The key order of the files of earlier formats: each character as itself.
int collateAsBefore(void*, int n1, const void* p1, int n2, const void* p2) {
  return text::compareStoredByCharacter(std::string_view(static_cast<const char*>(p1), static_cast<size_t>(n1)),
                                        std::string_view(static_cast<const char*>(p2), static_cast<size_t>(n2)));
}

// In the open transaction, the file's copy (of the first format) kept: the
// text of the first format at rest as UTF-8 (when `first`), and the indexes
// whose order the present key order changes made again in it. An index to
// make again goes before the text is rewritten (a value of the first format
// that happens to read as UTF-8 beyond ASCII would move in it). SQLite's code.
int toPresentFormat(sqlite3* db, RecordFile& file, const std::string& path, bool first, Progress& progress) {
  // The shares of the whole: the look through the records, their rewriting,
  // the indexes made again; the copy before and the commit after the rest.
  const int looked = first ? 70 : 50, rewritten = first ? 80 : 50, remade = 97;
  // Collated text columns first: only their order can matter (the second
  // format's memos are UTF-8 already).
  std::vector<std::string> texts;
  size_t collated = 0;
  const RecordFile::Impl& im = file.impl();
  for (const Field& f : file.fields()) {
    const std::string& column = im.columns[static_cast<size_t>(f.index)];
    if (f.variable->type() == ValueType::String)
      texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(collated++), column);
    else if (f.variable->type() == ValueType::Memo && first)
      texts.push_back(column);
  }
  Found found;
  int rc = setCollation(db, collateAsBefore);
  if (rc == SQLITE_OK) rc = look(db, texts, collated, first, progress, {first ? kCopied : 0, looked}, found);
  std::vector<std::pair<std::string, std::string>> indexes;
  if (rc == SQLITE_OK) rc = indexesToRemake(db, texts, collated, found, indexes);
  if (rc != SQLITE_OK) return rc;
  for (const auto& [index, sql] : indexes)
    if ((rc = exec(db, "DROP INDEX " + detail::quoteName("", index))) != SQLITE_OK) return rc;
  if (first && (rc = rewrite(db, texts, found, progress, {looked, rewritten})) != SQLITE_OK) return rc;
  if ((rc = setCollation(db, collateStoredText)) != SQLITE_OK) return rc;
  if (!indexes.empty()) cacheTheFile(db, path);
  for (size_t i = 0; i < indexes.size(); ++i) {
    if ((rc = exec(db, indexes[i].second)) != SQLITE_OK) return rc;
    progress.at(rewritten, remade, static_cast<int64_t>(i + 1), static_cast<int64_t>(indexes.size()));
  }
  progress.say(remade);
  return SQLITE_OK;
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
  setCache(db, true);  // the pass: each page read once, few written
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  const std::tuple<const char*, int, Function> functions[] = {{"tolve_at_rest", 1, atRest},
                                                              {"tolve_to_rewrite", -1, toRewrite}};
  for (const auto& [fn, args, f] : functions)
    sqlite3_create_function_v2(db, fn, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr, nullptr);
  const auto end = [&](int code) {
    sqlite3_close_v2(db);
    return code;
  };
  Progress progress(name);
  if ((rc = exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK)
    return end(failed((rc & 0xFF) == SQLITE_BUSY ? std::string("in use at another station") : sqlite3_errmsg(db)));
  int found = SQLITE_OK;
  const std::string format = metaValue(db, "format", found);
  if (format != "1" && format != "2") {  // another station converted it meanwhile
    exec(db, "ROLLBACK");
    progress.say(100);
    return end(kNoError);
  }
  std::string why;
  std::future<std::string> settled;
  if (format == "1") {
    copy = copyName(path);
    if (!keepCopy(path, copy, why, progress, settled)) {
      exec(db, "ROLLBACK");
      copy.clear();
      return end(failed("its copy could not be kept: " + why));
    }
  }
  rc = toPresentFormat(db, file, path, format == "1", progress);
  // Nothing changes for good before the copy is on the disk.
  if (settled.valid())
    if (const std::string unsettled = settled.get(); !unsettled.empty()) {
      exec(db, "ROLLBACK");
      copy.clear();
      return end(failed("its copy could not be kept: " + unsettled));
    }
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
  progress.say(100);
  return end(kNoError);
}

}  // namespace tolve::data::sqlite
