#include "platform/report/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tolve::report {

std::string TemporaryFolder() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  return ec || p.empty() ? std::string("/tmp") : p.string();
}

int MakeUnnamedFile(const std::string& folder, std::string& error) {
  // O_EXCL: the file can never be given a name later.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: named for the moment it takes to
  // remove the name again.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    std::string name = (std::filesystem::path(folder) / ".tolve-spool-XXXXXX").string();
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      ::unlink(name.c_str());
      return fd;
    }
  }
  // The reasons are the folder's: said as for a file in it.
  error = FileErrorText(errno, (std::filesystem::path(folder) / "spool").string());
  return -1;
}

std::string FileErrorText(int error, const std::string& file) {
  const std::filesystem::path p(file);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  switch (error) {
    case ENOENT:
      return "the folder " + folder + " does not exist";
    case ENOTDIR:
      return "a part of the path " + folder + " is not a folder";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "there is no room left on the disk";
    case EACCES:
    case EPERM:
      return "there is no right to write in the folder " + folder;
    case EROFS:
      return "the disk holding the folder " + folder + " is read-only";
    case EISDIR:
      return file + " is a folder";
    default:
      return std::strerror(error);
  }
}

}  // namespace tolve::report
