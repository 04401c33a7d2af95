/*
 * Reads the system's coarse monotonic clock, so setting the wall clock does not disturb measured
 * spans.
 */
#include "platform/os/coarse_clock.h"

#include <time.h>

namespace tolve::os {

CoarseClock::time_point CoarseClock::now() noexcept {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

}  // namespace tolve::os
