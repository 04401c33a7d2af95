#include "platform/report/pdf_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <QFile>

namespace tolve::report {
namespace {

constexpr std::string_view kPartMark = ".tolve-part-";
constexpr size_t kPartRandom = 6;  // the characters mkstemp fills in
// A part file younger than this may belong to a writer that has made it and
// not yet locked it.
constexpr time_t kPartMinimumAgeSeconds = 2;
// Room a part name needs beyond the chosen name's: "." + mark + random.
constexpr size_t kLongestName = 255 - 1 - kPartMark.size() - kPartRandom;

std::string reason() { return std::strerror(errno); }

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

}  // namespace

PdfFile::PdfFile() = default;

PdfFile::~PdfFile() { discard(); }

bool PdfFile::create(const std::string& path, std::string& error) {
  discard();
  const std::string folder = folderOf(path);
  RemoveAbandonedPdfParts(folder);
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > kLongestName) name.resize(kLongestName);
  std::string part = (std::filesystem::path(folder) / ("." + name + std::string(kPartMark) + "XXXXXX")).string();
  // mkostemp makes the file readable and writable by its owner alone.
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (fd < 0) {
    error = reason();
    return false;
  }
  // Locked while it is written: the lock tells a live writer from a killed one.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = reason();
    ::unlink(part.c_str());
    ::close(fd);
    return false;
  }
  file_ = std::make_unique<QFile>();
  if (!file_->open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    error = file_->errorString().toStdString();
    file_.reset();
    ::unlink(part.c_str());
    ::close(fd);
    return false;
  }
  path_ = path;
  part_ = part;
  fd_ = fd;
  return true;
}

QIODevice* PdfFile::device() const { return file_.get(); }

bool PdfFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = "the file was not made";
    return false;
  }
  const bool written = file_->flush() && file_->error() == QFileDevice::NoError;
  if (!written) {
    error = file_->errorString().toStdString();
    discard();
    return false;
  }
  if (::fsync(fd_) != 0 || ::rename(part_.c_str(), path_.c_str()) != 0) {
    error = reason();
    discard();
    return false;
  }
  syncFolder(folderOf(path_));
  part_.clear();
  file_.reset();
  ::close(fd_);
  fd_ = -1;
  return true;
}

void PdfFile::discard() {
  file_.reset();
  if (!part_.empty()) ::unlink(part_.c_str());
  part_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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
