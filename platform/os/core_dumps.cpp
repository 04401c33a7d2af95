#include "platform/os/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tolve::os {

bool forbidCoreDumps() {
  const struct rlimit none { 0, 0 };
  const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
  // A core handler that ignores the limit (a pipe in core_pattern) still gets
  // nothing from a process that is not dumpable.
  const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
  return limited && undumpable;
}

}  // namespace tolve::os
