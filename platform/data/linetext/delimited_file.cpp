#include "platform/data/linetext/delimited_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <memory>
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
// from the first byte a rewrite changed. The mirror reads the kept records,
// each from its line when asked.

class DelimitedFile::Text : public RecordFile::Backing {
 public:
  uint64_t generation() const override { return generation_; }
  size_t rowCount() const override { return scan_.lines.size(); }
  int64_t recAt(size_t at) const override { return scan_.lines[at].start + 1; }  // a line's start plus one
  int64_t versionAt(size_t at) const override {
    const delimited::Line& line = scan_.lines[at];
    return versionOf(line, std::string_view(content_.data() + line.start, static_cast<size_t>(line.length)));
  }
  std::unique_ptr<FieldReader> fieldReader() const override;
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
  class Reader;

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

// ---- The records as the mirror reads them ------------------------------------------------

// A record's fields read from its line, which is split only as far as the
// fields asked for: a list shows a few.
class DelimitedFile::Text::Reader final : public RecordFile::Backing::FieldReader {
 public:
  explicit Reader(const Text& text) : text_(text) {}
  std::string_view field(size_t at, size_t field, size_t width) override;

 private:
  // A field taken: the place of its text in the line, or (at npos) its text
  // in `scratch_`, where the line does not hold it as it stands.
  struct Taken {
    size_t at = 0, size = 0;
  };
  const Text& text_;
  uint64_t generation_ = 0;
  size_t line_ = std::string_view::npos;  // the record whose first `taken_` fields `raw_` holds
  size_t taken_ = 0;
  size_t next_ = 0;  // where the next field of its line starts
  std::vector<Taken> raw_;
  std::vector<std::string> scratch_;
  std::string stored_;
};

std::string_view DelimitedFile::Text::Reader::field(size_t at, size_t field, size_t width) {
  const delimited::Line& line = text_.scan_.lines[at];
  const std::string_view bytes(text_.content_.data() + line.start, static_cast<size_t>(line.length));
  if (line_ != at || generation_ != text_.generation_) {
    line_ = at;
    generation_ = text_.generation_;
    taken_ = next_ = 0;
  }
  if (raw_.size() <= field) {
    raw_.resize(field + 1);
    scratch_.resize(field + 1);
  }
  for (; taken_ <= field; ++taken_) {
    std::string& scratch = scratch_[taken_];
    std::string_view f;
    if (!csv::takeClosedField(bytes, next_, f)) f = delimited::nextFieldView(bytes, next_, scratch);
    raw_[taken_] = f.empty()                    ? Taken{}
                   : f.data() == scratch.data() ? Taken{std::string_view::npos, 0}
                                                : Taken{static_cast<size_t>(f.data() - bytes.data()), f.size()};
  }
  const Taken& taken = raw_[field];
  const std::string_view raw =
      taken.at == std::string_view::npos ? std::string_view(scratch_[field]) : bytes.substr(taken.at, taken.size);
  // Plain ASCII (most text) is its own stored text: cut to the field's
  // width, without trailing blanks.
  if (text::isAscii(raw)) return text::trimRight(raw.substr(0, width));
  std::string value(raw);
  delimited::toFieldText(value, text_.scan_.utf8, width);
  // The mirror holds text as every record file does at rest (UTF-8).
  stored_.clear();
  text::appendStoredText(stored_, value);
  return stored_;
}

std::unique_ptr<RecordFile::Backing::FieldReader> DelimitedFile::Text::fieldReader() const {
  return std::make_unique<Reader>(*this);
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
