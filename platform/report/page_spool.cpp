/*
 * Keeps the pages of a spool one after another in a single temporary file and finds them by names
 * that carry the spool's number. add() appends a page and returns its name; read() and replace()
 * are given only such a name, and reach the spool through a process-wide table that the
 * constructor and destructor keep up to date. An extent, the offset and size of a page's bytes,
 * links each name to its place in the file.
 */
#include "platform/report/page_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/report/unnamed_file.h"

namespace tolve::report {
namespace {

constexpr std::string_view kPrefix = "tolve-spool:";

// The living spools by number; a number is never used twice in a process.
std::mutex gSpoolsMutex;
// The pointers do not own their spools; each spool enters itself and takes itself out.
std::map<int, PageSpool*> gSpools;
int gLastSpool = 0;

// The spool number and the page's own name within it.
std::optional<std::pair<int, std::string_view>> parse(std::string_view name) {
  // The page name returned is a view into the argument, so the caller's string must outlive it.
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  const size_t slash = name.find('/');
  if (slash == 0 || slash == std::string_view::npos) return std::nullopt;
  int id = 0;
  for (char c : name.substr(0, slash)) {
    // Tested before each further digit: from at most 100,000,000 the next step gives at most
    // 1,000,000,009, which still fits an int.
    if (c < '0' || c > '9' || id > 100'000'000) return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return std::pair{id, name.substr(slash + 1)};
}

}  // namespace

PageSpool::PageSpool() {
  std::lock_guard lock(gSpoolsMutex);
  id_ = ++gLastSpool;
  gSpools[id_] = this;
}

PageSpool::~PageSpool() {
  {
    // read() and replace() hold this mutex during their file access, so once the entry is gone
    // neither can still be using the descriptor closed below.
    std::lock_guard lock(gSpoolsMutex);
    gSpools.erase(id_);
  }
  if (fd_ >= 0) ::close(fd_);
}

std::string PageSpool::add(std::string_view bytes, std::string& error) {
  Extent at;
  if (!write(bytes, at, error)) return {};
  char own[32];
  std::snprintf(own, sizeof own, "page%05d.tpg", ++pages_);
  extents_[own] = at;
  // The first page of spool 1 is "tolve-spool:1/page00001.tpg".
  return std::string(kPrefix) + std::to_string(id_) + "/" + own;
}

bool PageSpool::write(std::string_view bytes, Extent& at, std::string& error) {
  // The file is made at the first write, so a spool that gets no page opens none.
  if (fd_ < 0) {
    fd_ = MakeUnnamedFile(TemporaryFolder(), error);
    if (fd_ < 0) return false;
  }
  // Always at the end: a page rewritten leaves its old bytes unnamed.
  at = {end_, static_cast<int64_t>(bytes.size())};
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(end_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = FileErrorText(n < 0 ? errno : ENOSPC, (std::filesystem::path(TemporaryFolder()) / "spool").string());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Moved on only after a complete write, so the next write goes over whatever a failed one left
  // behind.
  end_ += at.size;
  return true;
}

std::optional<std::string> PageSpool::readAt(const Extent& at) const {
  std::string bytes(static_cast<size_t>(at.size), '\0');
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at.offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the extent did; a partial page is not returned.
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

// Looks at the form of the name only; the spool itself may be gone, and then read() and replace()
// fail.
bool PageSpool::isSpooled(std::string_view name) { return parse(name).has_value(); }

std::optional<std::string> PageSpool::read(std::string_view name) {
  const auto parsed = parse(name);
  if (!parsed) return std::nullopt;
  std::lock_guard lock(gSpoolsMutex);
  const auto spool = gSpools.find(parsed->first);
  if (spool == gSpools.end()) return std::nullopt;
  const auto at = spool->second->extents_.find(parsed->second);
  if (at == spool->second->extents_.end()) return std::nullopt;
  return spool->second->readAt(at->second);
}

bool PageSpool::replace(std::string_view name, std::string_view bytes) {
  const auto parsed = parse(name);
  if (!parsed) return false;
  std::lock_guard lock(gSpoolsMutex);
  const auto spool = gSpools.find(parsed->first);
  if (spool == gSpools.end()) return false;
  const auto at = spool->second->extents_.find(parsed->second);
  if (at == spool->second->extents_.end()) return false;
  std::string error;
  Extent written;
  if (!spool->second->write(bytes, written, error)) return false;
  // The name moves to the new bytes only once they are all written; until then it still leads to
  // the old page.
  at->second = written;
  return true;
}

}  // namespace tolve::report
