#include "platform/data/linetext/delimited_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/record_file_impl.h"
#include "platform/values/text.h"

namespace tolve::data {

// ---- The backing -------------------------------------------------------------------------

namespace {

constexpr auto kLockWait = std::chrono::milliseconds(2000);

// A hash of a line's bytes: the mirror's `ver`, compared before a change or
// delete. Positive, never 0.
int64_t lineVersion(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return static_cast<int64_t>(h >> 2) + 1;
}

int codeForErrno(int e) {
  switch (e) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
      return kAccessDenied;
    default:
      return kFileSystemError;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The whole file from its start, read through `fd`.
int readAll(int fd, std::string& out) {
  out.clear();
  char chunk[64 * 1024];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    out.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}

// Holds the file open and locked (shared for reading, exclusive for writing)
// until it goes.
class Locked {
 public:
  ~Locked() {
    if (fd >= 0) ::close(fd);
  }
  // Waits at most kLockWait for another station; a file replaced while this
  // one waited is taken again under its new inode. 0 or an error code (with
  // the system's errno in `sysError`).
  int take(const std::string& path, bool write) {
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
      fd = ::open(path.c_str(), (write ? O_RDWR | O_APPEND : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return fail(errno);
      if (::fstat(fd, &st) != 0) return fail(errno);
      if (!S_ISREG(st.st_mode)) return fail(EISDIR);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      if (::flock(fd, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
        struct stat now {};
        if (::fstat(fd, &st) == 0 && ::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino)
          return 0;
      } else if (errno != EWOULDBLOCK) {
        return fail(errno);
      }
      ::close(fd);
      fd = -1;
      if (std::chrono::steady_clock::now() >= until) return kFileLocked;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int fd = -1;
  struct stat st {};
  int sysError = 0;

 private:
  int fail(int e) {
    sysError = e;
    return codeForErrno(e);
  }
};

}  // namespace

class DelimitedFile::Text : public RecordFile::Backing {
 public:
  int create(RecordFile& file) override;
  int refresh(RecordFile& file, bool look) override;
  int add(RecordFile& file) override;
  int put(RecordFile& file) override;
  int erase(RecordFile& file) override;
  int empty(RecordFile& file) override;
  int64_t fileBytes(RecordFile& file) override;
  int64_t recordBytes(int64_t rec) const override;
  void closed() override {
    known_ = false;
    lines_.clear();
    error_ = 0;
  }
  bool utf8() const { return utf8_; }

 private:
  // The file's bytes as read (or written) through a locked descriptor: the
  // mirror takes its records. `st` is the file's state that goes with them.
  int apply(RecordFile& file, const std::string& content, const struct stat& st, const char* operation);
  int readingError(RecordFile& file, const char* operation) const {
    return setError(error_, file.label(), operation, {}, why_);
  }
  int systemError(RecordFile& file, int code, int sysError, const char* operation) const {
    return setError(code, file.label(), operation, sysError ? std::to_string(sysError) : "",
                    sysError ? std::strerror(sysError) : "");
  }
  // The record of the buffer, checked against the file as it is now: its line
  // there, or nullptr after the error (89, 33) was set.
  const delimited::Line* recordAsRead(RecordFile& file, const std::string& content, const delimited::Scan& scan,
                                      const char* operation);
  // The buffer's record as a line in the file's encoding. With `original`
  // (a change), the fields left as they were read keep their text from it.
  std::string lineOf(RecordFile& file, bool utf8, const std::string* original) const;
  // Replaces the file by `content` written beside it; what was appended to
  // the old file after `oldSize` bytes is carried over (and added to `content`).
  int replace(RecordFile& file, Locked& locked, std::string& content, int64_t oldSize, const char* operation);
  // A write: under the file's exclusive lock, the file read and found to be
  // records, `edit(locked, content, scan)` writes it, leaving in `content`
  // the file as written, and answers 0 or an error. Then, the lock released,
  // the mirror takes the file.
  template <class Edit>
  int underLock(RecordFile& file, const char* operation, Edit edit);

  bool known_ = false;  // the mirror holds the file as `st_` describes it
  struct stat st_ {};
  std::vector<delimited::Line> lines_;
  bool utf8_ = true;
  int error_ = 0;
  std::string why_;
};

int DelimitedFile::Text::create(RecordFile& file) {
  const std::string path = file.path();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return setError(kNoError, file.label(), "CREATE");  // left as it is
  const std::string folder = dataFolder();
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

int DelimitedFile::Text::apply(RecordFile& file, const std::string& content, const struct stat& st,
                               const char* operation) {
  RecordFile::Impl& im = file.impl();
  const delimited::Scan scan = delimited::scan(content);
  // The mirror stands for this state of the file only when nothing was added
  // between the read and the state taken.
  known_ = st.st_size == static_cast<off_t>(content.size());
  st_ = st;
  error_ = scan.error;
  why_ = scan.why;
  if (error_) return readingError(file, operation);
  im.resolve();
  std::string insert = "INSERT INTO rec(rec,ver";
  for (const std::string& column : im.columns) insert += "," + column;
  insert += ") VALUES(?1,?2";
  for (size_t i = 0; i < im.columns.size(); ++i) insert += ",?" + std::to_string(i + 3);
  insert += ")";
  auto fail = [&](int rc) {
    sqlite3_exec(im.db, "ROLLBACK TO mirror; RELEASE mirror", nullptr, nullptr, nullptr);
    known_ = false;
    return im.sqliteError(rc, operation);
  };
  int rc = sqlite3_exec(im.db, "SAVEPOINT mirror; DELETE FROM rec", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_stmt* s = im.statement(insert);
  if (!s) return fail(SQLITE_ERROR);
  const auto& fields = file.fields();
  std::vector<std::string> raw;
  for (const delimited::Line& line : scan.lines) {
    const std::string_view bytes(content.data() + line.start, static_cast<size_t>(line.length));
    delimited::split(bytes, fields.size(), raw);
    sqlite3_bind_int64(s, 1, line.start + 1);
    sqlite3_bind_int64(s, 2, lineVersion(bytes));
    for (size_t i = 0; i < fields.size(); ++i) {
      delimited::toFieldText(raw[i], scan.utf8, static_cast<size_t>(fields[i].variable->size()));
      sqlite3_bind_text64(s, static_cast<int>(i) + 3, raw[i].data(), raw[i].size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  if ((rc = sqlite3_exec(im.db, "RELEASE mirror", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  ++im.generation;
  lines_ = scan.lines;
  utf8_ = scan.utf8;
  return kNoError;
}

int DelimitedFile::Text::refresh(RecordFile& file, bool look) {
  if (!look && known_) return error_ ? readingError(file, "READ") : kNoError;
  const std::string path = file.path();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return systemError(file, codeForErrno(e), e, "READ");
  }
  if (known_ && sameFile(st, st_)) return error_ ? readingError(file, "READ") : kNoError;
  Locked locked;
  if (const int code = locked.take(path, false)) return systemError(file, code, locked.sysError, "READ");
  std::string content;
  if (const int e = readAll(locked.fd, content)) return systemError(file, kFileSystemError, e, "READ");
  return apply(file, content, locked.st, "READ");
}

int64_t DelimitedFile::Text::fileBytes(RecordFile& file) {
  struct stat st {};
  if (::stat(file.path().c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

int64_t DelimitedFile::Text::recordBytes(int64_t rec) const {
  const auto it = std::lower_bound(lines_.begin(), lines_.end(), rec - 1,
                                   [](const delimited::Line& l, int64_t start) { return l.start < start; });
  return it != lines_.end() && it->start == rec - 1 ? it->next - it->start : 0;
}

const delimited::Line* DelimitedFile::Text::recordAsRead(RecordFile& file, const std::string& content,
                                                         const delimited::Scan& scan, const char* operation) {
  RecordFile::Impl& im = file.impl();
  const int64_t rec = file.recordPointer();
  // The version the buffer's record had when it was read; when the buffer no
  // longer knows it, the mirror's.
  int64_t version = im.stored.rec == rec ? im.stored.ver : 0;
  if (!version) {
    if (sqlite3_stmt* s = im.statement("SELECT ver FROM rec WHERE rec=?1")) {
      sqlite3_bind_int64(s, 1, rec);
      if (sqlite3_step(s) == SQLITE_ROW) version = sqlite3_column_int64(s, 0);
      sqlite3_reset(s);
    }
  }
  const auto it = std::lower_bound(scan.lines.begin(), scan.lines.end(), rec - 1,
                                   [](const delimited::Line& l, int64_t start) { return l.start < start; });
  if (it != scan.lines.end() && it->start == rec - 1 &&
      lineVersion(std::string_view(content.data() + it->start, static_cast<size_t>(it->length))) == version)
    return &*it;
  setError(rec - 1 >= scan.end ? kRecordNotAvailable : kRecordChanged, file.label(), operation);
  return nullptr;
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

int DelimitedFile::Text::replace(RecordFile& file, Locked& locked, std::string& content, int64_t oldSize,
                                 const char* operation) {
  static std::atomic<int> counter = 0;
  const std::string path = file.path();
  const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int e = errno;
    return systemError(file, codeForErrno(e), e, operation);
  }
  int e = ::fchmod(fd, locked.st.st_mode & 07777) == 0 ? 0 : errno;  // the file's own permissions
  if (!e) e = writeAll(fd, content);
  // Lines another program appended since the file was read are carried over.
  int code = 0;
  for (struct stat now{}; !e && !code;) {
    if (::fstat(locked.fd, &now) != 0) {
      e = errno;
    } else if (now.st_size < oldSize) {
      code = kRecordChanged;  // cut short meanwhile: nothing is written over it
    } else if (now.st_size == oldSize) {
      break;
    } else {
      std::string tail(static_cast<size_t>(now.st_size - oldSize), '\0');
      const ssize_t got = ::pread(locked.fd, tail.data(), tail.size(), oldSize);
      if (got < 0) {
        e = errno;
        break;
      }
      tail.resize(static_cast<size_t>(got));
      e = writeAll(fd, tail);
      content += tail;
      oldSize += got;
    }
  }
  if (!e && !code && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && !e) e = errno;
  if (!e && !code && ::rename(temp.c_str(), path.c_str()) != 0) e = errno;
  if (e || code) {
    ::unlink(temp.c_str());
    return code ? setError(code, file.label(), operation) : systemError(file, codeForErrno(e), e, operation);
  }
  // The rename is durable once the folder is synced.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return kNoError;
}

template <class Edit>
int DelimitedFile::Text::underLock(RecordFile& file, const char* operation, Edit edit) {
  std::string content;
  struct stat written {};
  {
    Locked locked;
    if (const int code = locked.take(file.path(), true)) return systemError(file, code, locked.sysError, operation);
    if (const int e = readAll(locked.fd, content)) return systemError(file, kFileSystemError, e, operation);
    const delimited::Scan scan = delimited::scan(content);
    if (scan.error) return setError(scan.error, file.label(), operation, {}, scan.why);
    if (const int code = edit(locked, content, scan)) return code;
    if (::stat(file.path().c_str(), &written) != 0) written = {};
  }
  // Other stations may read and write again while the mirror is made.
  apply(file, content, written, operation);
  return setError(kNoError, file.label(), operation);
}

int DelimitedFile::Text::add(RecordFile& file) {
  return underLock(file, "ADD", [&](Locked& locked, std::string& content, const delimited::Scan& scan) {
    // A last line without its line end gets one first.
    std::string bytes;
    if (!scan.lines.empty() && scan.lines.back().next == scan.lines.back().start + scan.lines.back().length)
      bytes = "\r\n";
    const int64_t start = scan.end + static_cast<int64_t>(bytes.size());
    const std::string line = lineOf(file, scan.utf8, nullptr);
    bytes += line + "\r\n";
    if (scan.end == static_cast<int64_t>(content.size())) {
      // At the end: appended in place (the descriptor appends).
      if (const int e = writeAll(locked.fd, bytes)) return systemError(file, codeForErrno(e), e, "ADD");
      if (::fsync(locked.fd) != 0) return systemError(file, kFileSystemError, errno, "ADD");
      content += bytes;
      if (struct stat st{}; ::fstat(locked.fd, &st) == 0 && st.st_size != static_cast<off_t>(content.size()))
        readAll(locked.fd, content);  // another program appended too
    } else {
      // Before the end mark, which stays the end of the file.
      const int64_t oldSize = static_cast<int64_t>(content.size());
      content.insert(static_cast<size_t>(scan.end), bytes);
      if (const int code = replace(file, locked, content, oldSize, "ADD")) return code;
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
  return underLock(file, "PUT", [&](Locked& locked, std::string& content, const delimited::Scan& scan) {
    const delimited::Line* at = recordAsRead(file, content, scan, "PUT");
    if (!at) return errorCode();
    const std::string original = content.substr(static_cast<size_t>(at->start), static_cast<size_t>(at->length));
    const std::string line = lineOf(file, scan.utf8, &original);
    const int64_t oldSize = static_cast<int64_t>(content.size());
    content.replace(static_cast<size_t>(at->start), static_cast<size_t>(at->length), line);
    if (const int code = replace(file, locked, content, oldSize, "PUT")) return code;
    RecordFile::Impl& im = file.impl();
    im.stored.rec = file.recordPointer();
    im.stored.ver = lineVersion(line);
    if (im.watched && im.watchedRec == im.stored.rec) im.watchedVer = im.stored.ver;
    return 0;
  });
}

int DelimitedFile::Text::erase(RecordFile& file) {
  return underLock(file, "DELETE", [&](Locked& locked, std::string& content, const delimited::Scan& scan) {
    const delimited::Line* at = recordAsRead(file, content, scan, "DELETE");
    if (!at) return errorCode();
    const int64_t oldSize = static_cast<int64_t>(content.size());
    content.erase(static_cast<size_t>(at->start), static_cast<size_t>(at->next - at->start));
    if (const int code = replace(file, locked, content, oldSize, "DELETE")) return code;
    file.impl().setCurrent(0);
    file.impl().watched = false;
    return 0;
  });
}

int DelimitedFile::Text::empty(RecordFile& file) {
  return underLock(file, "EMPTY", [&](Locked& locked, std::string& content, const delimited::Scan&) {
    const int64_t oldSize = static_cast<int64_t>(content.size());
    content.clear();
    if (const int code = replace(file, locked, content, oldSize, "EMPTY")) return code;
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

}  // namespace tolve::data
