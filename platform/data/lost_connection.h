#pragma once
// Whether the current error (error.h) is the data server's connection lost or
// refused: the operation under way failed, and the next one connects again.
// On the data folder's files it never is.
//
//   if (MAIL.put() != 0 && data::errorIsConnectionLost()) ...   // try again on a new session
#include <string_view>

namespace tolve::data {

// 90 with a code the engine says is a connection lost (storage.h, Fault).
bool errorIsConnectionLost();

}  // namespace tolve::data
