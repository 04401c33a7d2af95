#pragma once
// This process's id, read without a system call: what a session, a pool or a
// lock compares with its owner at every use, to tell a forked child (which
// must not use its parent's) from the process that made it. The id is kept
// once read and read anew in a child made by fork().
//
//   if (pool.owner != os::processId()) pool.idle.clear();  // a child's inheritance
#include <sys/types.h>

namespace tolve::os {

pid_t processId();

}  // namespace tolve::os
