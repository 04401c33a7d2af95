#include "platform/data/write_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/data/record_file_impl.h"

namespace tolve::data {

namespace {

// The file of the turns beside `file`, opened (made when missing); -1 when it cannot be.
int openTurns(const RecordFile& file) {
  const std::string path = file.path() + "-turns";
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, detail::dataFileMode(dataFolder()));
}

bool lockTurns(int fd, int operation) {
  int rc;
  while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
  }
  return rc == 0;
}

}  // namespace

WriteTurn::WriteTurn(const RecordFile& file) : fd_(openTurns(file)) {
  if (fd_ < 0) return;
  // A walk holds the exclusive lock only for the moment it looks; a station
  // stopped in that moment is waited for as long as another station's lock.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(file.impl().busyMillis);
  while (!lockTurns(fd_, LOCK_SH | LOCK_NB)) {
    const int why = errno;
    if (why != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      busy_ = why == EWOULDBLOCK;
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

WriteTurn::~WriteTurn() {
  if (fd_ >= 0) ::close(fd_);  // closing gives the turn back
}

void LetWaitingStationsIn(const RecordFile& file, std::chrono::milliseconds most) {
  const int fd = openTurns(file);
  if (fd < 0) return;
  const auto until = std::chrono::steady_clock::now() + most;
  while (!lockTurns(fd, LOCK_EX | LOCK_NB) && errno == EWOULDBLOCK && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::close(fd);
}

}  // namespace tolve::data
