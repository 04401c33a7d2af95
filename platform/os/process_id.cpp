#include "platform/os/process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace tolve::os {

namespace {

std::atomic<pid_t> kept{0};

// In a child of fork(): its id is read again at its first use.
void forgetInChild() { kept.store(0, std::memory_order_relaxed); }

}  // namespace

pid_t processId() {
  pid_t id = kept.load(std::memory_order_relaxed);
  if (id != 0) return id;
  static const bool watched = ::pthread_atfork(nullptr, nullptr, forgetInChild) == 0;
  id = ::getpid();
  // Kept only where a fork will make it forgotten.
  if (watched) kept.store(id, std::memory_order_relaxed);
  return id;
}

}  // namespace tolve::os
