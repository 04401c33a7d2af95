#include "platform/data/write_turn.h"

#include "platform/data/storage.h"

namespace tolve::data {

WriteTurn::WriteTurn(const RecordFile& file) : held_(detail::dataSetEngine().takeTurn(file, busy_)) {}

WriteTurn::~WriteTurn() = default;  // the turn held goes back

void LetWaitingStationsIn(const RecordFile& file, std::chrono::milliseconds most) {
  detail::dataSetEngine().letWaitingIn(file, most);
}

}  // namespace tolve::data
