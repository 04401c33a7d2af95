#pragma once
// Whether the current error (error.h) is the data server's connection lost or
// refused: the operation under way failed, and the next one connects again.
// On the data folder's files it never is.
//
//   if (MAIL.put() != 0 && data::errorIsConnectionLost()) ...   // try again on a new session
#include <string_view>

namespace tolve::data {

// 90 with a connection's SQLSTATE: class 08, or the server shutting down.
bool errorIsConnectionLost();
// Whether an SQLSTATE is one of those.
bool isConnectionLossState(std::string_view state);

}  // namespace tolve::data
