#pragma once
// The running test again, in a process of its own: a second station on the
// same data folder, a print to be killed half-way. The process runs only the
// test that starts it, with this process's environment and the variables
// given, by which the test knows which side it is on.
//
//   if (const char* folder = std::getenv("MY_SECOND_STATION")) { ...; return; }
//   const pid_t other = startThisTestAgain({"MY_SECOND_STATION=" + dir});
//   ASSERT_GT(other, 0);
//   ...
//   EXPECT_TRUE(endedWell(other)) << "the second station failed";
#include <sys/types.h>

#include <string>
#include <vector>

namespace tolve::testing {

// The process started (its id), or -1 when it could not be; `environment`
// holds "NAME=value" entries added to this process's own.
pid_t startThisTestAgain(const std::vector<std::string>& environment);

// Waits for the process to end: true when it ended by itself with status 0.
bool endedWell(pid_t process);

}  // namespace tolve::testing
