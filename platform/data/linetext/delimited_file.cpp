#include "platform/data/linetext/delimited_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/delimited_disk.h"
#include "platform/data/linetext/utf8_check.h"
#include "platform/data/record_file_impl.h"
#include "platform/values/text.h"

namespace tolve::data {

using delimited::codeForErrno;

namespace {

// A hash of a line's bytes: the record's `ver`, compared before a change or
// delete. Positive, never 0. Every row read asks it, so it takes eight bytes
// a step; it is never stored, only compared within the process.
int64_t lineVersion(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return static_cast<int64_t>(h >> 2) + 1;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// How many milliseconds a line another program is still appending is waited for.
constexpr int kHalfLineWaits = 25;

// The bytes before the old end that a reader compares before it reads only
// what was appended: a program that wrote the file anew, as long or longer,
// without counting a rewrite, is seen there.
constexpr size_t kTailCheck = 4096;

}  // namespace

// ---- The backing -------------------------------------------------------------------------
//
// The file's bytes are kept in memory with the places of its records, and
// read again only as far as they changed: what another program appended, or
// from the first byte a rewrite changed. The connection's table `rec` is a
// virtual table over the kept records, each read from its line when asked.

class DelimitedFile::Text : public RecordFile::Backing {
 public:
  int mirror(RecordFile& file, sqlite3* db) override;
  int create(RecordFile& file) override;
  int refresh(RecordFile& file, bool look) override;
  int add(RecordFile& file) override;
  int put(RecordFile& file) override;
  int erase(RecordFile& file) override;
  int empty(RecordFile& file) override;
  int64_t fileBytes(RecordFile& file) override;
  int64_t recordBytes(int64_t rec) const override;
  void closed() override {}  // the bytes stay for the next opening
  bool utf8() const { return scan_.utf8; }
  int64_t lineNumber(int64_t pointer) {
    const int64_t at = std::clamp<int64_t>(pointer - 1, 0, static_cast<int64_t>(content_.size()));
    if (counted_.generation != generation_ || at < counted_.at) counted_ = Counted{generation_, 0, 1};
    counted_.line += delimited::lineBreaks(content_, counted_.at, at);
    counted_.at = at;
    return counted_.line;
  }

 private:
  struct Table;
  struct Cursor;
  static const sqlite3_module kModule;

  int readingError(RecordFile& file, const char* operation) const {
    return setError(scan_.error, file.label(), operation, {}, scan_.why);
  }
  int systemError(RecordFile& file, int code, int sysError, const char* operation) const {
    return setError(code, file.label(), operation, sysError ? std::to_string(sysError) : "",
                    sysError ? std::strerror(sysError) : "");
  }
  // Brings the kept bytes and records in step with the file, held by `locked`.
  int absorb(RecordFile& file, delimited::LockedFile& locked, const char* operation);
  // The records from `from` (a line's start) on found again.
  void rescanFrom(int64_t from);
  // The records of [at, end), rewritten as long as they were, found again.
  void rescanSpan(int64_t at, int64_t end);
  void changed(RecordFile& file) {
    ++generation_;
    ++file.impl().generation;
  }
  // The version the buffer's record had when this station read it.
  int64_t versionAsRead(RecordFile& file) const;
  // The buffer's record as it stands in the file now: its line, or nullptr
  // after the error (89 when it changed, 33 when the file now ends before it).
  const delimited::Line* recordAsRead(RecordFile& file, int64_t version, const char* operation);
  // Where the records after a record's line begin: blank lines after it count
  // as its room.
  int64_t roomEnd(const delimited::Line& line) const;
  bool startsLine(int64_t at) const {
    return at <= delimited::firstLineStart(content_, scan_.utf8) || isBreak(content_[static_cast<size_t>(at) - 1]);
  }
  // The buffer's record as a line in the file's encoding. With `original`
  // (a change), the fields left as they were read keep their text from it.
  std::string lineOf(RecordFile& file, bool utf8, const std::string* original) const;
  // Replaces the bytes [at, end) by `bytes` in the file and in the kept bytes:
  // in place, the rest made blank when they are shorter, the file lengthened
  // first when they are longer.
  int replaceSpan(RecordFile& file, delimited::LockedFile& locked, int64_t at, int64_t end, const std::string& bytes,
                  const char* operation);
  // A write: under the file's exclusive lock, with the kept bytes in step
  // with the file, `edit(locked)` writes and answers 0 or an error.
  template <class Edit>
  int underLock(RecordFile& file, const char* operation, Edit edit);

  std::string path_;               // the file whose bytes are kept
  std::string content_;            // its bytes as read (and written)
  delimited::Scan scan_;           // its records
  Utf8Check utf8Check_;            // its bytes so far, for the encoding
  bool have_ = false;              // content_ holds the file's bytes as they were read
  bool known_ = false;             // ... and the file is as st_ describes it
  struct stat st_ {};              // the file when its bytes were taken
  std::optional<uint64_t> count_;  // its rewrite count then
  uint64_t generation_ = 0;        // counts changes of the kept records (cursors find their place again)
  bool swept_ = false;             // an earlier version's copies were looked for
  std::string declaration_;        // the table's columns
  std::vector<size_t> widths_;     // each field's width
  mutable size_t askedLine_ = 0;   // the line of the record recordBytes() was last asked for
  // The versions of lines read lately (a list reads its page again and
  // again), each by the line's start and good for one generation.
  struct KnownVersion {
    uint64_t generation = 0;
    int64_t start = -1, version = 0;
  };
  mutable std::array<KnownVersion, 64> versions_{};
  int64_t versionOf(const delimited::Line& line, std::string_view bytes) const {
    KnownVersion& known = versions_[(static_cast<uint64_t>(line.start) * 0x9E3779B97F4A7C15ull) >> 58];
    if (known.start != line.start || known.generation != generation_)
      known = {generation_, line.start, lineVersion(bytes)};
    return known.version;
  }
  struct Counted {
    uint64_t generation = 0;
    int64_t at = 0, line = 1;
  } counted_;  // the line of the byte last asked for
};

// ---- The virtual table -----------------------------------------------------------------

struct DelimitedFile::Text::Table : sqlite3_vtab {
  Text* text = nullptr;
};

struct DelimitedFile::Text::Cursor : sqlite3_vtab_cursor {
  Text* text = nullptr;
  size_t at = 0;  // the record's place among the lines
  int64_t rec = 0;
  bool eof = true;
  bool descending = false;
  int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
  uint64_t generation = 0;
  int64_t splitRec = 0;  // the record whose first `taken` fields `raw` holds
  size_t taken = 0;
  size_t next = 0;  // where the next field of its line starts
  // A field taken: the place of its text in the line, or (at npos) its text
  // in `scratch`, where the line does not hold it as it stands.
  struct Taken {
    size_t at = 0, size = 0;
  };
  std::vector<Taken> raw;
  std::vector<std::string> scratch;

  const std::vector<delimited::Line>& lines() const { return text->scan_.lines; }
  // The record at `at` within the bounds, or the end.
  void settle() {
    const auto& l = lines();
    eof = at >= l.size();
    if (eof) return;
    rec = l[at].start + 1;
    eof = rec < low || rec > high;
  }
  // After the kept records changed: the first record past the current one.
  void findAgain() {
    const auto& l = lines();
    generation = text->generation_;
    splitRec = 0;
    if (!descending) {
      at = static_cast<size_t>(std::upper_bound(l.begin(), l.end(), rec - 1,
                                                [](int64_t s, const delimited::Line& x) { return s < x.start; }) -
                               l.begin());
    } else {
      const auto it = std::lower_bound(l.begin(), l.end(), rec - 1,
                                       [](const delimited::Line& x, int64_t s) { return x.start < s; });
      at = it == l.begin() ? l.size() : static_cast<size_t>(it - l.begin()) - 1;
    }
    settle();
  }
};

namespace {

enum IndexPlan : int { kEq = 1, kLower = 2, kLowerStrict = 4, kUpper = 8, kUpperStrict = 16, kDescending = 32 };

// The record pointers a bound lets through (a comparison with a non-integer
// rounds inwards); false when none can be.
bool boundOf(sqlite3_value* v, bool lower, bool strict, int64_t& out) {
  const int type = sqlite3_value_numeric_type(v);
  if (type == SQLITE_INTEGER) {
    const int64_t i = sqlite3_value_int64(v);
    if (strict) {
      if (lower ? i == std::numeric_limits<int64_t>::max() : i == std::numeric_limits<int64_t>::min()) return false;
      out = lower ? i + 1 : i - 1;
    } else {
      out = i;
    }
    return true;
  }
  if (type != SQLITE_FLOAT) return false;  // text or NULL compares as no record pointer here
  const double d = sqlite3_value_double(v);
  if (d != d) return false;
  const double limit = 9.0e18;
  const double r = lower ? (strict ? std::floor(d) + 1 : std::ceil(d)) : (strict ? std::ceil(d) - 1 : std::floor(d));
  out = r > limit    ? std::numeric_limits<int64_t>::max()
        : r < -limit ? std::numeric_limits<int64_t>::min()
                     : static_cast<int64_t>(r);
  return true;
}

}  // namespace

const sqlite3_module DelimitedFile::Text::kModule = [] {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = [](sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    Text* text = static_cast<Text*>(aux);
    const int rc = sqlite3_declare_vtab(db, text->declaration_.c_str());
    if (rc != SQLITE_OK) return rc;
    auto* t = new Table;
    t->text = text;
    *out = t;
    return SQLITE_OK;
  };
  m.xConnect = m.xCreate;
  m.xBestIndex = [](sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const Text& text = *static_cast<Table*>(vtab)->text;
    int plan = 0, eq = -1, lower = -1, upper = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      if (!c.usable || (c.iColumn != 0 && c.iColumn != -1)) continue;
      if (c.op == SQLITE_INDEX_CONSTRAINT_EQ && eq < 0) eq = i;
      if ((c.op == SQLITE_INDEX_CONSTRAINT_GT || c.op == SQLITE_INDEX_CONSTRAINT_GE) && lower < 0) lower = i;
      if ((c.op == SQLITE_INDEX_CONSTRAINT_LT || c.op == SQLITE_INDEX_CONSTRAINT_LE) && upper < 0) upper = i;
    }
    const double rows = static_cast<double>(std::max<size_t>(text.scan_.lines.size(), 1));
    int arg = 0;
    if (eq >= 0) {
      plan |= kEq;
      info->aConstraintUsage[eq].argvIndex = ++arg;
      info->aConstraintUsage[eq].omit = 1;
      info->estimatedCost = 1;
      info->estimatedRows = 1;
      info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else {
      if (lower >= 0) {
        plan |= info->aConstraint[lower].op == SQLITE_INDEX_CONSTRAINT_GT ? kLowerStrict : kLower;
        info->aConstraintUsage[lower].argvIndex = ++arg;
        info->aConstraintUsage[lower].omit = 1;
      }
      if (upper >= 0) {
        plan |= info->aConstraint[upper].op == SQLITE_INDEX_CONSTRAINT_LT ? kUpperStrict : kUpper;
        info->aConstraintUsage[upper].argvIndex = ++arg;
        info->aConstraintUsage[upper].omit = 1;
      }
      info->estimatedCost = lower >= 0 || upper >= 0 ? rows / 4 : rows;
      info->estimatedRows = static_cast<sqlite3_int64>(info->estimatedCost);
    }
    if (info->nOrderBy == 1 && (info->aOrderBy[0].iColumn == 0 || info->aOrderBy[0].iColumn == -1)) {
      info->orderByConsumed = 1;
      if (info->aOrderBy[0].desc) plan |= kDescending;
    }
    info->idxNum = plan;
    return SQLITE_OK;
  };
  m.xDisconnect = [](sqlite3_vtab* vtab) {
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
  };
  m.xDestroy = m.xDisconnect;
  m.xOpen = [](sqlite3_vtab* vtab, sqlite3_vtab_cursor** out) {
    auto* c = new Cursor;
    c->text = static_cast<Table*>(vtab)->text;
    *out = c;
    return SQLITE_OK;
  };
  m.xClose = [](sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
  };
  m.xFilter = [](sqlite3_vtab_cursor* cursor, int plan, const char*, int argc, sqlite3_value** argv) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    c.low = std::numeric_limits<int64_t>::min();
    c.high = std::numeric_limits<int64_t>::max();
    c.descending = plan & kDescending;
    c.generation = c.text->generation_;
    c.splitRec = 0;
    int arg = 0;
    bool possible = true;
    if ((plan & kEq) && arg < argc) {
      possible = boundOf(argv[arg], true, false, c.low) && boundOf(argv[arg], false, false, c.high);
      ++arg;
    }
    if ((plan & (kLower | kLowerStrict)) && arg < argc)
      possible &= boundOf(argv[arg++], true, plan & kLowerStrict, c.low);
    if ((plan & (kUpper | kUpperStrict)) && arg < argc)
      possible &= boundOf(argv[arg++], false, plan & kUpperStrict, c.high);
    const auto& l = c.lines();
    if (!possible || c.low > c.high || l.empty()) {
      c.eof = true;
      return SQLITE_OK;
    }
    // Record pointers are the lines' starts plus one (the bounds may be the extremes).
    if (!c.descending) {
      c.at = static_cast<size_t>(std::lower_bound(l.begin(), l.end(), c.low,
                                                  [](const delimited::Line& x, int64_t r) { return x.start + 1 < r; }) -
                                 l.begin());
    } else {
      const auto it = std::upper_bound(l.begin(), l.end(), c.high,
                                       [](int64_t r, const delimited::Line& x) { return r < x.start + 1; });
      c.at = it == l.begin() ? l.size() : static_cast<size_t>(it - l.begin()) - 1;
    }
    c.settle();
    return SQLITE_OK;
  };
  m.xNext = [](sqlite3_vtab_cursor* cursor) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    if (c.generation != c.text->generation_) {
      c.findAgain();
      return SQLITE_OK;
    }
    if (c.descending) {
      if (c.at == 0) {
        c.eof = true;
        return SQLITE_OK;
      }
      --c.at;
    } else {
      ++c.at;
    }
    c.settle();
    return SQLITE_OK;
  };
  m.xEof = [](sqlite3_vtab_cursor* cursor) { return static_cast<Cursor*>(cursor)->eof ? 1 : 0; };
  m.xColumn = [](sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column) {
    Cursor& c = *static_cast<Cursor*>(cursor);
    const Text& text = *c.text;
    if (c.generation != text.generation_) {
      // The kept records changed under the read: the same record, if it is still there.
      const auto& l = c.lines();
      const auto it = std::lower_bound(l.begin(), l.end(), c.rec - 1,
                                       [](const delimited::Line& x, int64_t s) { return x.start < s; });
      if (it == l.end() || it->start != c.rec - 1) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
      }
      c.at = static_cast<size_t>(it - l.begin());
      c.generation = text.generation_;
      c.splitRec = 0;
    }
    const delimited::Line& line = c.lines()[c.at];
    const std::string_view bytes(text.content_.data() + line.start, static_cast<size_t>(line.length));
    if (column == 0) {
      sqlite3_result_int64(ctx, c.rec);
    } else if (column == 1) {
      sqlite3_result_int64(ctx, text.versionOf(line, bytes));
    } else {
      const size_t field = static_cast<size_t>(column - 2);
      if (c.splitRec != c.rec) {
        c.raw.resize(text.widths_.size());
        c.scratch.resize(text.widths_.size());
        c.splitRec = c.rec;
        c.taken = c.next = 0;
      }
      // The line is split only as far as the fields read: a list shows a few.
      for (; c.taken <= field; ++c.taken) {
        std::string& scratch = c.scratch[c.taken];
        std::string_view f;
        if (!csv::takeClosedField(bytes, c.next, f)) f = delimited::nextFieldView(bytes, c.next, scratch);
        c.raw[c.taken] = f.empty() ? Cursor::Taken{}
                         : f.data() == scratch.data()
                             ? Cursor::Taken{std::string_view::npos, 0}
                             : Cursor::Taken{static_cast<size_t>(f.data() - bytes.data()), f.size()};
      }
      const Cursor::Taken& taken = c.raw[field];
      const std::string_view raw =
          taken.at == std::string_view::npos ? std::string_view(c.scratch[field]) : bytes.substr(taken.at, taken.size);
      if (text::isAscii(raw)) {
        // Plain ASCII (most text) is its own stored text: cut to the field's
        // width, without trailing blanks.
        const std::string_view value = text::trimRight(raw.substr(0, text.widths_[field]));
        sqlite3_result_text64(ctx, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return SQLITE_OK;
      }
      std::string value(raw);
      delimited::toFieldText(value, text.scan_.utf8, text.widths_[field]);
      // The mirror holds text as every record file does at rest (UTF-8).
      std::string stored;
      text::appendStoredText(stored, value);
      sqlite3_result_text64(ctx, stored.data(), stored.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return SQLITE_OK;
  };
  m.xRowid = [](sqlite3_vtab_cursor* cursor, sqlite3_int64* out) {
    *out = static_cast<Cursor*>(cursor)->rec;
    return SQLITE_OK;
  };
  return m;
}();

int DelimitedFile::Text::mirror(RecordFile& file, sqlite3* db) {
  const RecordFile::Impl& im = file.impl();
  declaration_ = "CREATE TABLE x(rec INTEGER, ver INTEGER";
  widths_.clear();
  for (const Field& f : file.fields()) {
    declaration_ += ", " + im.columns[static_cast<size_t>(f.index)] + " TEXT COLLATE TOLVE";
    widths_.push_back(static_cast<size_t>(f.variable->size()));
  }
  declaration_ += ")";
  int rc = sqlite3_create_module_v2(db, "tolve_lines", &kModule, this, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "CREATE VIRTUAL TABLE rec USING tolve_lines", nullptr, nullptr, nullptr);
  return rc;
}

// ---- Reading -----------------------------------------------------------------------------

int DelimitedFile::Text::create(RecordFile& file) {
  const std::string path = file.path();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return setError(kNoError, file.label(), "CREATE");  // left as it is
  const std::string& folder = dataFolder();
  const mode_t mode = detail::dataFileMode(folder);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EEXIST) return setError(kNoError, file.label(), "CREATE");  // another station was first
    const int e = errno;
    return systemError(file, e == ENOENT ? kPathNotFound : codeForErrno(e), e, "CREATE");
  }
  const int changed = ::fchmod(fd, mode) == 0 ? 0 : errno;  // the umask may have taken bits the mode needs
  ::close(fd);
  if (changed) return systemError(file, codeForErrno(changed), changed, "CREATE");
  return setError(kNoError, file.label(), "CREATE");
}

void DelimitedFile::Text::rescanFrom(int64_t from) {
  auto& lines = scan_.lines;
  const int64_t first = delimited::firstLineStart(content_, scan_.utf8);
  if (from <= first) {
    lines.clear();
    from = first;
  } else {
    lines.erase(std::lower_bound(lines.begin(), lines.end(), from,
                                 [](const delimited::Line& l, int64_t s) { return l.start < s; }),
                lines.end());
  }
  delimited::scanRecords(content_, from, scan_);
}

void DelimitedFile::Text::rescanSpan(int64_t at, int64_t end) {
  if (end >= scan_.resumeAt) return rescanFrom(at);  // the records' end may move
  delimited::Scan part;
  part.utf8 = scan_.utf8;
  delimited::scanRecords(std::string_view(content_).substr(0, static_cast<size_t>(end)), at, part);
  if (part.error) return rescanFrom(at);
  auto& lines = scan_.lines;
  auto byStart = [](const delimited::Line& l, int64_t s) { return l.start < s; };
  const auto first = std::lower_bound(lines.begin(), lines.end(), at, byStart);
  const auto last = std::lower_bound(first, lines.end(), end, byStart);
  lines.insert(lines.erase(first, last), part.lines.begin(), part.lines.end());
}

int DelimitedFile::Text::absorb(RecordFile& file, delimited::LockedFile& locked, const char* operation) {
  const std::string path = file.path();
  if (have_ && path != path_) {
    have_ = known_ = false;
    content_.clear();
    scan_ = {};
    utf8Check_ = {};
  }
  if (known_ && sameFile(locked.state(), st_)) return scan_.error ? readingError(file, operation) : kNoError;
  const int fd = locked.fd();
  std::optional<uint64_t> count = delimited::rewriteCount(fd);
  if (!count && delimited::startRewriteCount(fd)) {
    count = 0;
    locked.look();
  }
  struct stat st = locked.state();
  const int64_t had = static_cast<int64_t>(content_.size());
  bool appended = have_ && count && count_ && *count == *count_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino &&
                  st.st_size >= had;
  if (appended && had > 0) {
    // The last bytes kept are still the file's.
    const size_t n = std::min(static_cast<size_t>(had), kTailCheck);
    std::string last;
    appended = delimited::readAt(fd, had - static_cast<int64_t>(n), n, last) == 0 &&
               std::string_view(content_).substr(static_cast<size_t>(had) - n) == last;
  }
  const bool wasUtf8 = scan_.utf8;
  int64_t from = 0;
  if (appended) {
    if (const int e = delimited::readFrom(fd, had, content_)) return systemError(file, kFileSystemError, e, operation);
    utf8Check_.feed(reinterpret_cast<const unsigned char*>(content_.data()) + had, content_.size() - had);
    from = scan_.resumeAt;
  } else {
    std::string now;
    if (const int e = delimited::readFrom(fd, 0, now)) return systemError(file, kFileSystemError, e, operation);
    // The records before the first byte that changed are kept.
    size_t same = 0;
    if (have_) {
      const size_t common = std::min(content_.size(), now.size());
      same = static_cast<size_t>(std::mismatch(content_.data(), content_.data() + common, now.data()).first -
                                 content_.data());
    }
    const auto& lines = scan_.lines;
    const auto it = std::upper_bound(lines.begin(), lines.end(), static_cast<int64_t>(same),
                                     [](int64_t s, const delimited::Line& l) { return s < l.start; });
    from = it == lines.begin() ? 0 : std::prev(it)->start;
    if (scan_.error) from = std::min(from, scan_.resumeAt);
    content_.swap(now);
    utf8Check_ = {};
    utf8Check_.feed(reinterpret_cast<const unsigned char*>(content_.data()), content_.size());
  }
  scan_.utf8 = utf8Check_.complete();
  if (scan_.utf8 != wasUtf8) from = 0;  // a byte-order mark may begin the first line or not
  rescanFrom(from);
  // A line another program is appending may have been read half written, a
  // quote still open at the end: it is waited for a moment before the file
  // is reported.
  for (int wait = 0; scan_.error && scan_.openAtEnd && wait < kHalfLineWaits; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (::fstat(fd, &st) != 0 || st.st_size <= static_cast<off_t>(content_.size())) continue;
    const size_t before = content_.size();
    if (delimited::readFrom(fd, static_cast<int64_t>(before), content_) != 0) break;
    utf8Check_.feed(reinterpret_cast<const unsigned char*>(content_.data()) + before, content_.size() - before);
    const bool utf8 = scan_.utf8;
    scan_.utf8 = utf8Check_.complete();
    rescanFrom(scan_.utf8 != utf8 ? 0 : scan_.resumeAt);
  }
  have_ = true;
  path_ = path;
  count_ = count;
  st_ = st;
  known_ = static_cast<int64_t>(content_.size()) == st.st_size;
  changed(file);
  return scan_.error ? readingError(file, operation) : kNoError;
}

int DelimitedFile::Text::refresh(RecordFile& file, bool look) {
  if (!look && known_) return scan_.error ? readingError(file, "READ") : kNoError;
  const std::string path = file.path();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return systemError(file, codeForErrno(e), e, "READ");
  }
  if (known_ && path == path_ && sameFile(st, st_)) return scan_.error ? readingError(file, "READ") : kNoError;
  delimited::LockedFile locked;
  if (const int code = locked.take(path, false)) return systemError(file, code, locked.sysError(), "READ");
  if (delimited::hasJournal(path)) {
    // A station stopped in the middle of a rewrite: its bytes are put back first.
    if (const int code = locked.take(path, true)) return systemError(file, code, locked.sysError(), "READ");
    if (const int e = delimited::recover(locked, path)) return systemError(file, codeForErrno(e), e, "READ");
  }
  if (!swept_) {
    delimited::removeLeftovers(path);
    swept_ = true;
  }
  return absorb(file, locked, "READ");
}

int64_t DelimitedFile::Text::fileBytes(RecordFile& file) {
  struct stat st {};
  if (::stat(file.path().c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

int64_t DelimitedFile::Text::recordBytes(int64_t rec) const {
  const auto& lines = scan_.lines;
  // A list asks in file order: most often the line after the one asked last.
  size_t at = askedLine_ + 1;
  if (at >= lines.size() || lines[at].start != rec - 1) {
    const auto it = std::lower_bound(lines.begin(), lines.end(), rec - 1,
                                     [](const delimited::Line& l, int64_t start) { return l.start < start; });
    if (it == lines.end() || it->start != rec - 1) return 0;
    at = static_cast<size_t>(it - lines.begin());
  }
  askedLine_ = at;
  return lines[at].next - lines[at].start;
}

// ---- Writing -----------------------------------------------------------------------------

int64_t DelimitedFile::Text::versionAsRead(RecordFile& file) const {
  RecordFile::Impl& im = file.impl();
  const int64_t rec = file.recordPointer();
  if (im.stored.rec == rec && im.stored.ver) return im.stored.ver;
  // The buffer no longer knows it: the record as this station last read the file.
  int64_t version = 0;
  if (detail::Statement* s = im.conn->statement("SELECT ver FROM rec WHERE rec=?1")) {
    s->bindInt(1, rec);
    if (s->step() == detail::Step::Row) version = s->integer(0);
    s->reset();
  }
  return version;
}

const delimited::Line* DelimitedFile::Text::recordAsRead(RecordFile& file, int64_t version, const char* operation) {
  const int64_t rec = file.recordPointer();
  const auto& lines = scan_.lines;
  const auto it = std::lower_bound(lines.begin(), lines.end(), rec - 1,
                                   [](const delimited::Line& l, int64_t start) { return l.start < start; });
  if (it != lines.end() && it->start == rec - 1 &&
      lineVersion(std::string_view(content_.data() + it->start, static_cast<size_t>(it->length))) == version)
    return &*it;
  setError(rec - 1 >= scan_.end ? kRecordNotAvailable : kRecordChanged, file.label(), operation);
  return nullptr;
}

int64_t DelimitedFile::Text::roomEnd(const delimited::Line& line) const {
  const auto& lines = scan_.lines;
  const size_t i = static_cast<size_t>(&line - lines.data());
  return i + 1 < lines.size() ? lines[i + 1].start : scan_.end;
}

std::string DelimitedFile::Text::lineOf(RecordFile& file, bool utf8, const std::string* original) const {
  const RecordFile::Impl& im = file.impl();
  const auto& fields = file.fields();
  std::vector<std::string> was;
  if (original) delimited::split(*original, fields.size(), was);
  const bool partial =
      original && im.partial != 0 && im.partial == file.recordPointer() && im.known.size() == fields.size();
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const Variable& v = *fields[i].variable;
    const std::string value(text::trimRight(v.text()));
    if (original) {
      // Not read (a view of some columns), or as it was read: the file's text stands.
      std::string read = was[i];
      delimited::toFieldText(read, utf8, static_cast<size_t>(v.size()));
      const bool keep = (partial && !im.known[i]) || read == value;
      if (keep) {
        csv::appendQuoted(line, text::trimRight(was[i]));
        continue;
      }
    }
    csv::appendQuoted(line, utf8 ? text::toUtf8(value) : value);
  }
  return line;
}

int DelimitedFile::Text::replaceSpan(RecordFile& file, delimited::LockedFile& locked, int64_t at, int64_t end,
                                     const std::string& bytes, const char* operation) {
  const std::string path = file.path();
  const int64_t room = end - at;
  const int64_t kept = static_cast<int64_t>(content_.size());
  const int64_t length = static_cast<int64_t>(bytes.size());
  if (length <= room) {
    const bool lineStart = bytes.empty() ? startsLine(at) : isBreak(bytes.back());
    const std::string after = bytes + delimited::blank(room - length, lineStart);
    const std::string before = content_.substr(static_cast<size_t>(at), static_cast<size_t>(room));
    if (const int e = delimited::rewrite(locked, path, at, before, after))
      return systemError(file, codeForErrno(e), e, operation);
    content_.replace(static_cast<size_t>(at), static_cast<size_t>(room), after);
    if (end == kept) {
      utf8Check_ = {};
      utf8Check_.feed(reinterpret_cast<const unsigned char*>(content_.data()), content_.size());
    }
    rescanSpan(at, end);
  } else {
    // More room at the end first, where nothing another program appends can
    // be written over; what it appended since the file was read moves too.
    const int64_t grow = length - room;
    const std::string filler = delimited::blank(grow, true);
    int64_t fileEnd = 0;
    if (const int e = delimited::append(locked, filler, fileEnd))
      return systemError(file, codeForErrno(e), e, operation);
    const int64_t appendedEnd = fileEnd - grow;
    if (appendedEnd < kept) return setError(kFileSystemError, file.label(), operation, {}, "The file was cut short.");
    if (const int e = delimited::readAt(locked.fd(), kept, static_cast<size_t>(appendedEnd - kept), content_);
        e || static_cast<int64_t>(content_.size()) != appendedEnd) {
      content_.resize(static_cast<size_t>(kept));
      return systemError(file, kFileSystemError, e ? e : EIO, operation);
    }
    content_ += filler;
    std::string after = bytes;
    after.append(content_, static_cast<size_t>(end), static_cast<size_t>(appendedEnd - end));
    const std::string before = content_.substr(static_cast<size_t>(at));
    const int e = delimited::rewrite(locked, path, at, before, after);
    if (!e) content_.replace(static_cast<size_t>(at), after.size(), after);
    utf8Check_ = {};
    utf8Check_.feed(reinterpret_cast<const unsigned char*>(content_.data()), content_.size());
    rescanFrom(std::min(at, scan_.resumeAt));
    if (e) {
      changed(file);
      return systemError(file, codeForErrno(e), e, operation);
    }
  }
  count_ = delimited::rewriteCount(locked.fd());
  changed(file);
  return 0;
}

template <class Edit>
int DelimitedFile::Text::underLock(RecordFile& file, const char* operation, Edit edit) {
  const std::string path = file.path();
  delimited::LockedFile locked;
  if (const int code = locked.take(path, true)) return systemError(file, code, locked.sysError(), operation);
  if (const int e = delimited::recover(locked, path)) return systemError(file, codeForErrno(e), e, operation);
  if (!swept_) {
    delimited::removeLeftovers(path);
    swept_ = true;
  }
  if (const int code = absorb(file, locked, operation)) return code;
  const int code = edit(locked);
  // The file as the write left it (another program may have appended since).
  st_ = locked.state();
  known_ = static_cast<int64_t>(content_.size()) == st_.st_size;
  if (code) return code;
  return setError(kNoError, file.label(), operation);
}

int DelimitedFile::Text::add(RecordFile& file) {
  return underLock(file, "ADD", [&](delimited::LockedFile& locked) {
    const std::string line = lineOf(file, scan_.utf8, nullptr);
    const int64_t recordsEnd = scan_.end;
    int64_t start = 0;
    if (recordsEnd == static_cast<int64_t>(content_.size())) {
      // At the end, after a line end for a last line without one: appended
      // as blanks first, then written in their place, so a station stopped
      // in the middle leaves blanks, never a cut line that the next line
      // appended would join.
      const int64_t size = locked.state().st_size;
      std::string last;
      if (size > static_cast<int64_t>(content_.size())) delimited::readAt(locked.fd(), size - 1, 1, last);
      const bool lineStart = last.empty() ? startsLine(recordsEnd) : isBreak(last[0]);
      const std::string bytes = (lineStart ? "" : "\r\n") + line + "\r\n";
      const std::string blanks = delimited::blank(static_cast<int64_t>(bytes.size()), lineStart);
      int64_t end = 0;
      int e = delimited::append(locked, blanks, end);
      const int64_t at = end - static_cast<int64_t>(bytes.size());
      if (!e) e = delimited::rewrite(locked, file.path(), at, blanks, bytes);
      if (e) return systemError(file, codeForErrno(e), e, "ADD");
      start = at + (lineStart ? 0 : 2);
      // The rewrite touched only bytes past those kept: what was appended is read alone.
      count_ = delimited::rewriteCount(locked.fd());
      known_ = false;
      if (const int code = absorb(file, locked, "ADD")) return code;  // this line and any appended with it
    } else {
      // Before the end mark, which stays the end of the records.
      const std::string before = startsLine(recordsEnd) ? "" : "\r\n";
      if (const int code = replaceSpan(file, locked, recordsEnd, recordsEnd, before + line + "\r\n", "ADD"))
        return code;
      start = recordsEnd + static_cast<int64_t>(before.size());
    }
    RecordFile::Impl& im = file.impl();
    im.setCurrent(start + 1);
    im.stored.rec = start + 1;
    im.stored.ver = lineVersion(line);
    im.partial = 0;
    im.watched = im.watchNext = false;
    return 0;
  });
}

int DelimitedFile::Text::put(RecordFile& file) {
  const int64_t version = versionAsRead(file);
  return underLock(file, "PUT", [&](delimited::LockedFile& locked) {
    const delimited::Line* at = recordAsRead(file, version, "PUT");
    if (!at) return errorCode();
    const delimited::Line line = *at;
    const std::string original = content_.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
    const std::string fresh = lineOf(file, scan_.utf8, &original);
    const std::string lineEnd = content_.substr(static_cast<size_t>(line.start + line.length),
                                                static_cast<size_t>(line.next - line.start - line.length));
    if (const int code = replaceSpan(file, locked, line.start, roomEnd(*at), fresh + lineEnd, "PUT")) return code;
    RecordFile::Impl& im = file.impl();
    im.stored.rec = file.recordPointer();
    im.stored.ver = lineVersion(fresh);
    if (im.watched && im.watchedRec == im.stored.rec) im.watchedVer = im.stored.ver;
    return 0;
  });
}

int DelimitedFile::Text::erase(RecordFile& file) {
  const int64_t version = versionAsRead(file);
  return underLock(file, "DELETE", [&](delimited::LockedFile& locked) {
    const delimited::Line* at = recordAsRead(file, version, "DELETE");
    if (!at) return errorCode();
    if (const int code = replaceSpan(file, locked, at->start, roomEnd(*at), "", "DELETE")) return code;
    file.impl().setCurrent(0);
    file.impl().watched = false;
    return 0;
  });
}

int DelimitedFile::Text::empty(RecordFile& file) {
  return underLock(file, "EMPTY", [&](delimited::LockedFile& locked) {
    if (!scan_.lines.empty())
      if (const int code = replaceSpan(file, locked, scan_.lines.front().start, scan_.end, "", "EMPTY")) return code;
    file.impl().setCurrent(0);
    file.impl().watched = false;
    return 0;
  });
}

DelimitedFile::DelimitedFile(std::string label, std::string prefix, std::string storageName)
    : RecordFile(std::move(label), std::move(prefix), std::move(storageName)) {
  auto text = std::make_unique<Text>();
  text_ = text.get();
  setBacking(std::move(text));
}

bool DelimitedFile::isUtf8() const { return text_->utf8(); }

int64_t DelimitedFile::lineNumber(int64_t pointer) const { return text_->lineNumber(pointer); }

}  // namespace tolve::data
