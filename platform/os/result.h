#pragma once
// The outcome of handing something to the desktop: success, or a short message
// the caller can show.
#include <string>

namespace tolve::os {

struct OsResult {
  bool ok = false;
  std::string message;  // empty on success
  explicit operator bool() const { return ok; }

  static OsResult success() { return {true, {}}; }
  static OsResult failure(std::string why) { return {false, std::move(why)}; }
};

}  // namespace tolve::os
