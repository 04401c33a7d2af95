#pragma once
// Turns between a walk's batches. A walk that writes a shared file in batches
// (stream() ... flush()) leaves the file free for a moment between two of
// them, so that a station waiting to write gets in. A pause alone cannot
// promise that turn: a station the system runs late misses it, batch after
// batch. So a station about to write holds a WriteTurn on the file while it
// writes (waits included); a walk that has committed a batch calls
// LetWaitingStationsIn, which returns once no station holds a turn on the
// file, or after `most` (a station that is stopped never holds the walk
// longer; one that has ended holds nothing). A station waits for its turn as
// long as it waits for another station's lock, no longer: a turn that stays
// taken (a station stopped while it held the file) is busy(), and the caller
// writes nothing and reports the file locked, as after any lock wait.
//
//   {
//     data::WriteTurn turn(TagFile_);   // a single write, another station's walk or not
//     if (turn.busy()) return data::setError(data::kFileLocked, TagFile_.label());
//     TagFile_.add();
//   }
//   TagFile_.flush();                                             // a walk's batch ends
//   data::LetWaitingStationsIn(TagFile_, std::chrono::seconds(1));
//   TagFile_.stream();                                            // the next one begins
//
// The turns are the file's engine's (storage.h, Engine::takeTurn): the one
// it is open on, even after the data settings moved; a backed file's
// mirror's; a closed file's, the data set's. In the data folder, shared and
// exclusive locks (flock) on a file beside the data file, named after it
// ("TagFile_.TPS-turns"), empty, with the data file's permissions; on a
// server, session locks of each station's own session, named after the
// table, asked without waiting for the answer (never busy(): the wait for
// the file's own lock, which follows at once, stands for it). Where they
// cannot be kept, a turn holds nothing and a walk does not wait.
#include <chrono>
#include <memory>

#include "platform/data/record_file.h"

namespace tolve::data {

namespace detail {
class Turn;
}

class WriteTurn {
 public:
  explicit WriteTurn(const RecordFile& file);
  ~WriteTurn();
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;

  // Another station held the file past the wait: the turn was not had.
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
  std::unique_ptr<detail::Turn> held_;  // nullptr: none held
};

void LetWaitingStationsIn(const RecordFile& file, std::chrono::milliseconds most);

}  // namespace tolve::data
