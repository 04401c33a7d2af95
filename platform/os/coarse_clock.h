#pragma once
// A steady clock that is cheap to read and a few milliseconds coarse: for
// limits of tens of milliseconds checked once a record (a walk's read
// transaction, a process's slice transaction), where the precise clock's
// cost shows beside the record's own work.
//
//   const os::CoarseClock::time_point since = os::CoarseClock::now();
//   if (os::CoarseClock::now() - since >= std::chrono::milliseconds(100)) ...
#include <chrono>

namespace tolve::os {

struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<CoarseClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};

}  // namespace tolve::os
