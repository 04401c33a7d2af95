#include "platform/data/write_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/data/record_file_impl.h"
#include "platform/data/server/server_engine.h"
#include "platform/values/folder_lock.h"

namespace tolve::data {

namespace {

// The file of the turns beside `file`, opened (made when missing); -1 when it cannot be.
int openTurns(const RecordFile& file) {
  const std::string path = file.path() + "-turns";
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, detail::dataFileMode(dataFolder()));
}

}  // namespace

WriteTurn::WriteTurn(const RecordFile& file) : fd_(-1) {
  if (!serverConnection().empty()) {
    if (server::takeTurn(file.storageName(), busy_)) serverTurn_ = file.storageName();
    return;
  }
  fd_ = openTurns(file);
  // A walk holds the exclusive lock only for the moment it looks; a station
  // stopped in that moment is waited for as long as another station's lock.
  if (const int rc = fd_ >= 0 ? lockWithin(fd_, LOCK_SH, std::chrono::milliseconds(detail::kLockWaitMillis)) : 0) {
    busy_ = rc == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

WriteTurn::~WriteTurn() {
  if (!serverTurn_.empty()) server::giveTurn(serverTurn_);
  if (fd_ >= 0) ::close(fd_);  // closing gives the turn back
}

void LetWaitingStationsIn(const RecordFile& file, std::chrono::milliseconds most) {
  if (!serverConnection().empty()) return server::letWaitingIn(file.storageName(), most);
  const int fd = openTurns(file);
  if (fd < 0) return;
  lockWithin(fd, LOCK_EX, most);  // had, or waited long enough: either way the walk goes on
  ::close(fd);
}

}  // namespace tolve::data
