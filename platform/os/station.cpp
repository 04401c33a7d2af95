#include "platform/os/station.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace tolve::os {

namespace {

// The start time of a process (field 22 of its stat), empty when it is gone.
std::string startTime(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return {};
  // The command name may hold blanks: fields count from after its ")".
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return field;
  return {};
}

}  // namespace

std::string StationName() {
  static const std::string name = [] {
    const long pid = static_cast<long>(::getpid());
    return std::to_string(pid) + ":" + startTime(pid);
  }();
  return name;
}

bool StationAlive(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  long pid = 0;
  for (char c : name.substr(0, colon)) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  const std::string start = startTime(pid);
  return !start.empty() && start == name.substr(colon + 1);
}

}  // namespace tolve::os
