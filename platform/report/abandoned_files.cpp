#include "platform/report/abandoned_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/report/pdf_file.h"
#include "platform/report/unnamed_file.h"

namespace tolve::report {
namespace {

bool isOwnFile(int dir, const char* name, bool folder) {
  struct stat st {};
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid()) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool hasPattern(std::string_view name, std::string_view prefix, size_t randomChars) {
  return name.size() == prefix.size() + randomChars && name.substr(0, prefix.size()) == prefix;
}

// Removes the page files of a folder "tolve-pages-XXXXXX", then the folder.
int removePageFolder(int tmp, const char* name) {
  const int fd = ::openat(tmp, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    const bool page = n.substr(0, 4) == "page" && (n.ends_with(".tpg") || n.ends_with(".tpg.part"));
    if (page && isOwnFile(::dirfd(d), e->d_name, false) && ::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  ::unlinkat(tmp, name, AT_REMOVEDIR);  // kept when something else is in it
  return removed;
}

// Removes a printer job's PDF file ("tolve.XXXXXX") that a killed process left.
int removeJobFile(int tmp, const char* name) {
  const int fd = ::openat(tmp, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  char head[5] = {};
  const bool candidate = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  const ssize_t n = candidate ? ::read(fd, head, sizeof head) : -1;
  ::close(fd);
  const bool pdf = n == 0 || (n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, "%PDF-", sizeof head) == 0);
  return candidate && pdf && ::unlinkat(tmp, name, 0) == 0 ? 1 : 0;
}

}  // namespace

int RemoveAbandonedPageFiles() {
  const std::string folder = TemporaryFolder();
  int removed = RemoveAbandonedPdfParts(folder);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return removed;
  while (const dirent* e = ::readdir(d)) {
    if (hasPattern(e->d_name, "tolve-pages-", 6) && isOwnFile(::dirfd(d), e->d_name, true))
      removed += removePageFolder(::dirfd(d), e->d_name);
    else if (hasPattern(e->d_name, "tolve.", 6) && isOwnFile(::dirfd(d), e->d_name, false))
      removed += removeJobFile(::dirfd(d), e->d_name);
  }
  ::closedir(d);
  return removed;
}

}  // namespace tolve::report
