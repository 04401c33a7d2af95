#include "platform/data/linetext/line_text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/utf8_check.h"
#include "platform/values/text.h"

namespace tolve::data {
namespace {

constexpr size_t kChunk = size_t{64} * 1024;
constexpr char kCtrlZ = '\x1a';

bool isAscii(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

constexpr const char* kNotAFile = "This is not a file.";

int codeForErrno(int e, bool creating) {
  switch (e) {
    case ENOENT:
      return creating ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
      return kAccessDenied;
    case EWOULDBLOCK:
      return kFileLocked;
    default:
      return kFileSystemError;
  }
}

ssize_t readSome(int fd, char* p, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, p, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

LineTextFile::LineTextFile(size_t maxLine) : maxLine_(maxLine) {}

LineTextFile::~LineTextFile() {
  if (fd_ >= 0) close();
}

int LineTextFile::fail(int code, std::string_view operation, int sysError, std::string_view detail) {
  std::string fileCode, fileText(detail);
  if (sysError != 0) {
    fileCode = std::to_string(sysError);
    if (fileText.empty()) fileText = std::strerror(sysError);
  }
  return setError(code, path_, operation, fileCode, fileText);
}

// Opens without ever waiting (a FIFO would block for ever for its other end),
// then refuses anything but a regular file. -1 after fail().
int LineTextFile::openRegular(const std::string& path, int flags, const char* operation, bool creating) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENXIO)
      fail(kAccessDenied, operation, 0, kNotAFile);  // a FIFO nobody reads
    else
      fail(codeForErrno(errno, creating), operation, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = errno;
    ::close(fd);
    if (!S_ISREG(st.st_mode))
      fail(kAccessDenied, operation, 0, kNotAFile);
    else
      fail(codeForErrno(e, creating), operation, e);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int LineTextFile::create(const std::string& path, bool ownerOnly) {
  if (fd_ >= 0) return setError(kFileAlreadyOpen, path, "CREATE");
  path_ = path;
  const int fd = openRegular(path, O_WRONLY | O_CREAT | (ownerOnly ? O_NOFOLLOW : 0), "CREATE", true);
  if (fd < 0) return errorCode();
  // Emptied only once no other station holds it.
  int code = 0;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    code = fail(codeForErrno(errno, true), "CREATE", errno);
  else if (::ftruncate(fd, 0) != 0)
    code = fail(codeForErrno(errno, true), "CREATE", errno);
  else if (ownerOnly && ::fchmod(fd, 0600) != 0)
    code = fail(codeForErrno(errno, true), "CREATE", errno);
  ::close(fd);
  if (code == 0) clearError();
  return code;
}

int LineTextFile::open(const std::string& path, Mode mode) {
  if (fd_ >= 0) return setError(kFileAlreadyOpen, path, "OPEN");
  path_ = path;
  mode_ = mode;
  const int fd = openRegular(path, mode == Mode::Read ? O_RDONLY : O_WRONLY, "OPEN", false);
  if (fd < 0) return errorCode();
  struct stat st {};
  int code = 0;
  if (::fstat(fd, &st) != 0)
    code = fail(codeForErrno(errno, false), "OPEN", errno);
  else if (::flock(fd, (mode == Mode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
    code = fail(codeForErrno(errno, false), "OPEN", errno);
  else if (mode == Mode::Write && ::lseek(fd, 0, SEEK_END) < 0)
    code = fail(codeForErrno(errno, false), "OPEN", errno);
  if (code != 0) {
    ::close(fd);
    return code;
  }
  fd_ = fd;
  size_ = st.st_size;
  out_.clear();
  written_ = kicked_ = st.st_size;
  if (mode == Mode::Read) {
    code = scanEncoding();
    if (code == 0) code = rewind();
    if (code != 0) {
      ::close(fd_);
      fd_ = -1;
      return code;
    }
  }
  clearError();
  return 0;
}

// Whether a file's first bytes are UTF-16 text: its byte-order mark, or
// characters of two bytes whose every other byte is NUL.
bool looksUtf16(std::string_view start) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
  const size_t n = std::min<size_t>(start.size(), 64) & ~size_t{1};
  if (n < 2) return false;
  const size_t zero = start[0] == '\0' ? 0 : 1;  // big- or little-endian
  for (size_t i = 0; i < n; i += 2)
    if (start[i + zero] != '\0' || start[i + 1 - zero] == '\0') return false;
  return true;
}

// One pass over the whole file: NUL bytes mean it is not text in an encoding
// the program reads (said with the line, and named when it is UTF-16); the
// encoding is UTF-8 only when every byte of it fits.
int LineTextFile::scanEncoding() {
  constexpr const char* kExpected = " is not text in the expected encoding (UTF-8 or Windows-1252): ";
  Utf8Check check;
  buf_.resize(kChunk);
  bool utf8 = true;
  int64_t at = 0;
  for (;;) {
    const ssize_t got = readSome(fd_, buf_.data(), kChunk);
    if (got < 0) return fail(kFileSystemError, "OPEN", errno);
    if (got == 0) break;
    const size_t n = static_cast<size_t>(got);
    const std::string_view bytes(buf_.data(), n);
    if (at == 0 && looksUtf16(bytes))
      return fail(kInvalidRecordDeclaration, "OPEN", 0,
                  std::string("Line 1") + kExpected + "the file is UTF-16. Save it as UTF-8 and import it again.");
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos)
      return fail(kInvalidRecordDeclaration, "OPEN", 0,
                  "Line " + std::to_string(lineOfByte(at + static_cast<int64_t>(nul))) + kExpected +
                      "it holds a NUL byte, as a binary file does.");
    if (utf8) utf8 = check.feed(reinterpret_cast<const unsigned char*>(buf_.data()), n);
    at += got;
  }
  utf8_ = utf8 && check.complete();
  return 0;
}

// The file line (1-based) of a byte, read again from the start (CR LF, LF and
// CR each end a line): for a message only.
int64_t LineTextFile::lineOfByte(int64_t pos) const {
  int64_t line = 1;
  bool afterReturn = false;
  std::string chunk(kChunk, '\0');
  for (int64_t at = 0; at < pos;) {
    const ssize_t got = ::pread(fd_, chunk.data(), static_cast<size_t>(std::min<int64_t>(kChunk, pos - at)), at);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = chunk[static_cast<size_t>(i)];
      if (c == '\r' || (c == '\n' && !afterReturn)) ++line;
      afterReturn = c == '\r';
    }
    at += got;
  }
  return line;
}

int LineTextFile::rewind() {
  if (fd_ < 0) return setError(kFileNotOpen, path_, "SET");
  if (mode_ != Mode::Read) return setError(kAccessDenied, path_, "SET");
  if (::lseek(fd_, 0, SEEK_SET) < 0) return fail(kFileSystemError, "SET", errno);
  buf_.resize(kChunk);
  bufPos_ = bufLen_ = 0;
  eof_ = false;
  atStart_ = true;
  lineBytes_ = 0;
  lineNumber_ = 0;
  return 0;
}

int LineTextFile::fillBuffer() {
  bufPos_ = bufLen_ = 0;
  const ssize_t got = readSome(fd_, buf_.data(), kChunk);
  if (got < 0) return fail(kFileSystemError, "NEXT", errno);
  bufLen_ = static_cast<size_t>(got);
  return 0;
}

int LineTextFile::next(std::string& line) {
  line.clear();
  lineBytes_ = 0;
  if (fd_ < 0) return setError(kFileNotOpen, path_, "NEXT");
  if (mode_ != Mode::Read) return setError(kAccessDenied, path_, "NEXT");
  if (eof_) return setError(kRecordNotAvailable, path_, "NEXT");

  raw_.clear();
  csv::QuoteTracker quotes;
  const int firstLine = lineNumber_ + 1;
  // A UTF-8 file's characters take up to 4 bytes each.
  const size_t maxRaw = utf8_ ? maxLine_ * 4 : maxLine_;
  int64_t bytes = 0;
  bool ended = false;    // a line break ended the line
  bool endMark = false;  // ... or a Ctrl+Z
  while (!ended) {
    if (bufPos_ == bufLen_) {
      if (int code = fillBuffer(); code != 0) {
        eof_ = true;
        return code;
      }
      if (bufLen_ == 0) {
        eof_ = true;
        break;
      }
    }
    if (atStart_) {
      // A byte-order mark is not part of the first line.
      atStart_ = false;
      if (utf8_ && bufLen_ - bufPos_ >= 3 && std::memcmp(buf_.data() + bufPos_, "\xEF\xBB\xBF", 3) == 0) {
        bufPos_ += 3;
        bytes += 3;
      }
    }
    const char* p = buf_.data() + bufPos_;
    const size_t n = bufLen_ - bufPos_;
    size_t i = 0;
    for (; i < n; ++i) {
      const char c = p[i];
      if ((c == '\r' || c == '\n' || c == kCtrlZ) && !quotes.open()) {
        ended = true;
        break;
      }
      quotes.feed(c);
      if (c == '\n') ++lineNumber_;
    }
    raw_.append(p, i);
    bufPos_ += i;
    bytes += static_cast<int64_t>(i);
    if (raw_.size() > maxRaw) {
      eof_ = true;
      lineBytes_ = bytes;
      return fail(kInvalidRecordDeclaration, "NEXT", 0,
                  "Line " + std::to_string(firstLine) + " is longer than " + std::to_string(maxLine_) + " characters.");
    }
  }
  if (ended) {
    const char c = buf_[bufPos_++];
    ++bytes;
    if (c == kCtrlZ) {
      eof_ = endMark = true;
    } else {
      ++lineNumber_;
      if (c == '\r') {
        if (bufPos_ == bufLen_ && fillBuffer() != 0) eof_ = true;
        if (bufPos_ < bufLen_ && buf_[bufPos_] == '\n') ++bufPos_, ++bytes;
      }
    }
  } else if (quotes.open()) {
    lineBytes_ = bytes;
    return fail(kInvalidRecordDeclaration, "NEXT", 0,
                "The quoted field that begins on line " + std::to_string(firstLine) + " has no closing quote.");
  }
  lineBytes_ = bytes;
  // Nothing but the end of the file, or its end mark, was left.
  if (raw_.empty() && (!ended || endMark)) return setError(kRecordNotAvailable, path_, "NEXT");

  lineAltered_ = false;
  if (utf8_ && !isAscii(raw_))
    line = text::fromUtf8(raw_, &lineAltered_);
  else
    line.swap(raw_);
  if (line.size() > maxLine_) {
    eof_ = true;
    return fail(kInvalidRecordDeclaration, "NEXT", 0,
                "Line " + std::to_string(firstLine) + " is longer than " + std::to_string(maxLine_) + " characters.");
  }
  return 0;
}

int LineTextFile::flush() {
  size_t done = 0;
  while (done < out_.size()) {
    const ssize_t put = ::write(fd_, out_.data() + done, out_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      out_.erase(0, done);  // what was written stays written; the rest waits for a retry
      return fail(codeForErrno(e, false), "ADD", e);
    }
    done += static_cast<size_t>(put);
    written_ += put;
  }
  out_.clear();
  // Each megabyte written starts on its way to the disk while the lines go
  // on, so that the sync at the close has less left to wait for. A hint
  // only: where the file system cannot, the sync does it all.
  if (written_ - kicked_ >= kKickBytes) {
    ::sync_file_range(fd_, kicked_, written_ - kicked_, SYNC_FILE_RANGE_WRITE);
    kicked_ = written_;
  }
  return 0;
}

int LineTextFile::add(std::string_view line) {
  if (fd_ < 0) return setError(kFileNotOpen, path_, "ADD");
  if (mode_ != Mode::Write) return setError(kAccessDenied, path_, "ADD");
  line = text::trimRight(line);
  if (line.size() > maxLine_)
    return fail(kInvalidRecordDeclaration, "ADD", 0,
                "The line is longer than " + std::to_string(maxLine_) + " characters.");
  // Lines wait in memory up to one chunk; a failed write keeps them for the retry.
  // A character takes at most 3 bytes in UTF-8.
  const bool ascii = isAscii(line);
  if (out_.size() + (ascii ? line.size() : 3 * line.size()) + 2 > kChunk) {
    if (int code = flush(); code != 0) return code;
  }
  if (ascii)
    out_.append(line);
  else
    text::appendAsUtf8(out_, line);
  out_ += "\r\n";
  return 0;
}

int LineTextFile::close() {
  if (fd_ < 0) return setError(kFileNotOpen, path_, "CLOSE");
  int code = 0;
  if (mode_ == Mode::Write) {
    code = flush();
    if (code == 0 && ::fsync(fd_) != 0) code = fail(codeForErrno(errno, false), "CLOSE", errno);
  }
  if (::close(fd_) != 0 && code == 0) code = fail(codeForErrno(errno, false), "CLOSE", errno);
  fd_ = -1;
  out_.clear();
  raw_.clear();
  if (code == 0)
    clearError();
  else
    setError(code, path_, "CLOSE", fileErrorCode(), fileErrorText());
  return code;
}

std::string LineTextFile::send(std::string_view) { return {}; }

}  // namespace tolve::data
