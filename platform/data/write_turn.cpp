#include "platform/data/write_turn.h"

#include "platform/data/storage.h"

namespace tolve::data {

// The file's engine's turns: those of the stations writing where it lives.
WriteTurn::WriteTurn(const RecordFile& file) : held_(detail::engineOf(file).takeTurn(file, busy_)) {}

WriteTurn::~WriteTurn() = default;  // the turn held goes back

void LetWaitingStationsIn(const RecordFile& file, std::chrono::milliseconds most) {
  detail::engineOf(file).letWaitingIn(file, most);
}

}  // namespace tolve::data
