// What the data folder's engines share beyond one file: the data set is the
// folder, stations are processes of this machine (os/station.h), a walk's
// turns are locks on a file beside the data file, and SQLite's codes say
// what a failure was.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/os/station.h"
#include "platform/values/folder_lock.h"

namespace tolve::data::sqlite {

namespace {

// The file of the turns beside `file`, opened (made when missing); -1 when it cannot be.
int openTurns(const RecordFile& file) {
  const std::string path = file.path() + "-turns";
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, detail::dataFileMode(dataFolder()));
}

// A turn: the shared lock on the file of the turns, given back by closing it.
class FolderTurn final : public detail::Turn {
 public:
  explicit FolderTurn(int fd) : fd_(fd) {}
  ~FolderTurn() override { ::close(fd_); }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string FolderEngine::dataSetPlace() { return "the data folder " + dataFolderPath(); }

// The text drivers' errno codes are the error layer's own (error.cpp).
detail::Fault FolderEngine::faultOf(std::string_view fileCode) const {
  return fileCode == std::to_string(SQLITE_FULL) ? detail::Fault::DiskFull : detail::Fault::Other;
}

std::string FolderEngine::stationName() { return os::StationName(); }

bool FolderEngine::stationAlive(std::string_view name) { return os::StationAlive(name); }

std::unique_ptr<detail::Turn> FolderEngine::takeTurn(const RecordFile& file, bool& busy) {
  busy = false;
  const int fd = openTurns(file);
  if (fd < 0) return nullptr;
  // A walk holds the exclusive lock only for the moment it looks; a station
  // stopped in that moment is waited for as long as another station's lock.
  if (const int rc = lockWithin(fd, LOCK_SH, std::chrono::milliseconds(detail::kLockWaitMillis))) {
    busy = rc == EWOULDBLOCK;
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FolderTurn>(fd);
}

void FolderEngine::letWaitingIn(const RecordFile& file, std::chrono::milliseconds most) {
  const int fd = openTurns(file);
  if (fd < 0) return;
  lockWithin(fd, LOCK_EX, most);  // had, or waited long enough: either way the walk goes on
  ::close(fd);
}

}  // namespace tolve::data::sqlite
