#include "platform/report/pdf_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include <QIODevice>

#include "platform/report/unnamed_file.h"

namespace tolve::report {
namespace {

constexpr std::string_view kPartMark = ".tolve-part-";
constexpr size_t kPartRandom = 6;  // the characters mkstemp fills in
// A part file younger than this may belong to a writer that has made it and
// not yet locked it.
constexpr time_t kPartMinimumAgeSeconds = 2;
// Room a part name needs beyond the chosen name's: "." + mark + random.
constexpr size_t kLongestName = 255 - 1 - kPartMark.size() - kPartRandom;

std::string folderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

bool isPartName(std::string_view name) {
  if (name.size() < 1 + kPartMark.size() + kPartRandom || name.front() != '.') return false;
  return name.substr(name.size() - kPartRandom - kPartMark.size(), kPartMark.size()) == kPartMark;
}

void syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Removes the part file `name` of the folder `dir` when a killed print left it.
int removeIfAbandoned(int dir, const char* name) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  int removed = 0;
  struct stat st {};
  char head[5] = {};
  const bool candidate = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                         std::time(nullptr) - st.st_mtime >= kPartMinimumAgeSeconds;
  if (candidate && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Only what a print left: empty, or the start of a PDF.
    const ssize_t n = ::read(fd, head, sizeof head);
    if (n == 0 || (n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, "%PDF-", sizeof head) == 0))
      removed = ::unlinkat(dir, name, 0) == 0 ? 1 : 0;
  }
  ::close(fd);
  return removed;
}

// The file's descriptor as Qt's writer sees it. The writer hands over a few
// bytes at a time (tens of thousands of writes for a thousand pages): they are
// gathered and written when 64 KiB are waiting, and whenever the writer's
// caller looks for a failure (flush(): the PDF file does before every page and
// at the end), so a file that cannot take a page is known by the next page.
// The first failure is kept with its reason in words.
class FileDevice : public QIODevice {
 public:
  FileDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Writes what is waiting; false once a write has failed.
  bool flush() {
    if (failed_) return false;
    size_t done = 0;
    while (done < waiting_.size()) {
      const ssize_t n = ::pwrite(fd_, waiting_.data() + done, waiting_.size() - done,
                                 static_cast<off_t>(waitingAt_ + static_cast<qint64>(done)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return fail(n < 0 ? errno : ENOSPC) == 0;
      done += static_cast<size_t>(n);
    }
    waiting_.clear();
    return true;
  }

 protected:
  qint64 readData(char* data, qint64 size) override {
    if (!flush()) return -1;
    for (;;) {
      const ssize_t n = ::pread(fd_, data, static_cast<size_t>(size), static_cast<off_t>(pos()));
      if (n >= 0) return n;
      if (errno != EINTR) return fail(errno);
    }
  }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    const qint64 at = pos();
    // Not where the waiting bytes end (a seek): they are written first.
    if (!waiting_.empty() && at != waitingAt_ + static_cast<qint64>(waiting_.size()) && !flush()) return -1;
    if (waiting_.empty()) waitingAt_ = at;
    waiting_.append(data, static_cast<size_t>(size));
    if (waiting_.size() >= kGathered && !flush()) return -1;
    return size;
  }
  qint64 size() const override {
    struct stat st {};
    const qint64 written = ::fstat(fd_, &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
    return waiting_.empty() ? written : std::max(written, waitingAt_ + static_cast<qint64>(waiting_.size()));
  }

 private:
  static constexpr size_t kGathered = size_t{64} * 1024;
  qint64 fail(int error) {
    failed_ = true;
    waiting_.clear();
    setErrorString(QString::fromStdString(FileErrorText(error, path_)));
    return -1;
  }
  int fd_;
  std::string path_;
  bool failed_ = false;
  std::string waiting_;   // written by the writer, not yet to the file
  qint64 waitingAt_ = 0;  // where they go
};

// The file beside the chosen one: ".<name>.tolve-part-" and `random`, six
// characters ("XXXXXX" for mkostemp to fill in, or chosen here).
std::string partPath(const std::string& path, std::string_view random) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > kLongestName) name.resize(kLongestName);
  return (std::filesystem::path(folderOf(path)) / ("." + name + std::string(kPartMark) + std::string(random))).string();
}

std::string randomPart() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string out;
  for (size_t i = 0; i < kPartRandom; ++i) out += kChars[pick(random)];
  return out;
}

}  // namespace

PdfFile::PdfFile() = default;

PdfFile::~PdfFile() { discard(); }

bool PdfFile::create(const std::string& path, std::string& error) {
  discard();
  const std::string folder = folderOf(path);
  RemoveAbandonedPdfParts(folder);
  // Unnamed until it is whole: nothing of it outlives a kill.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  std::string part;
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: the file beside, named.
    part = partPath(path, "XXXXXX");
    // mkostemp makes the file readable and writable by its owner alone.
    fd = ::mkostemp(part.data(), O_CLOEXEC);
  }
  if (fd < 0) {
    error = FileErrorText(errno, path);
    return false;
  }
  // Locked while it is written: the lock tells a live writer from a killed one.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = FileErrorText(errno, path);
    if (!part.empty()) ::unlink(part.c_str());
    ::close(fd);
    return false;
  }
  path_ = path;
  part_ = part;
  return open(fd, error);
}

bool PdfFile::createSpool(std::string& error) {
  discard();
  const int fd = MakeUnnamedFile(TemporaryFolder(), error);
  return fd >= 0 && open(fd, error);
}

bool PdfFile::open(int fd, std::string& error) {
  auto device = std::make_unique<FileDevice>(fd, path_.empty() ? TemporaryFolder() + "/spool" : path_);
  if (!device->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
    error = device->errorString().toStdString();
    if (!part_.empty()) ::unlink(part_.c_str());
    part_.clear();
    ::close(fd);
    return false;
  }
  fd_ = fd;
  device_ = std::move(device);
  return true;
}

QIODevice* PdfFile::device() const { return device_.get(); }

std::string PdfFile::writeFailure() const {
  auto* d = static_cast<FileDevice*>(device_.get());
  return d && !d->flush() ? d->errorString().toStdString() : std::string();
}

bool PdfFile::flushed(std::string& error) {
  if (fd_ < 0) {
    error = "the file was not made";
    return false;
  }
  if (error = writeFailure(); !error.empty()) return false;
  if (::fsync(fd_) != 0) {
    error = FileErrorText(errno, path_);
    return false;
  }
  return true;
}

bool PdfFile::commit(std::string& error) {
  if (!flushed(error)) {
    discard();
    return false;
  }
  const std::string folder = folderOf(path_);
  if (part_.empty()) {
    // Named beside the chosen file, then put in its place in one step.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    std::string part;
    int linked = -1;
    for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
      part = partPath(path_, randomPart());
      linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.c_str(), AT_SYMLINK_FOLLOW);
      if (linked != 0 && errno != EEXIST) break;
    }
    if (linked != 0) {
      error = FileErrorText(errno, path_);
      discard();
      return false;
    }
    part_ = part;
  }
  if (::rename(part_.c_str(), path_.c_str()) != 0) {
    error = FileErrorText(errno, path_);
    discard();
    return false;
  }
  syncFolder(folder);
  part_.clear();
  discard();
  return true;
}

bool PdfFile::readBack(const std::function<bool(const char*, size_t)>& take, std::string& error) {
  if (!flushed(error)) return false;
  std::vector<char> buffer(size_t{64} * 1024);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = FileErrorText(errno, path_);
      return false;
    }
    if (n == 0) return true;
    if (!take(buffer.data(), static_cast<size_t>(n))) return false;
    at += n;
  }
}

void PdfFile::discard() {
  device_.reset();
  if (!part_.empty()) ::unlink(part_.c_str());
  part_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Read-only for everyone (as the system's owner sees it too), or for this user.
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

int RemoveAbandonedPdfParts(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d))
    if (isPartName(e->d_name)) removed += removeIfAbandoned(::dirfd(d), e->d_name);
  ::closedir(d);
  return removed;
}

}  // namespace tolve::report
