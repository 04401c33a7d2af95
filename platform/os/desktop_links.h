#pragma once
// Internal to this layer: the one door to the desktop's link handlers, and the
// conversion of program text for the Qt link types.
//
//   QUrl url(detail::fromProgramText(field), QUrl::TolerantMode);
//   return detail::openCheckedLink(url);  // the desktop, or a test's hook
#include "platform/os/result.h"
#include "platform/values/text.h"

#include <QString>
#include <QUrl>

#include <string_view>

namespace tolve::os::detail {

// Hands a checked link to the current opener (the desktop, or a test's hook).
OsResult openCheckedLink(const QUrl& url);

inline QString fromProgramText(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

}  // namespace tolve::os::detail
