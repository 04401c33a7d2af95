#pragma once
// Internal to this layer: the one door to the desktop's link handlers, the one
// way programs are found and started, and the conversion of program text for Qt.
#include "platform/os/result.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <string_view>

namespace tolve::os::detail {

// Hands a checked link to the current opener (the desktop, or a test's hook).
OsResult openCheckedLink(const QUrl& url);

// The full path of a program: a name is looked up on PATH, a path must name
// an executable file. Empty when there is none.
QString findProgram(const QString& name);

// Starts a found program detached (or hands it to a test's hook): true when started.
bool startProgram(const QString& program, const QStringList& args);

QString fromProgramText(std::string_view cp1252);

inline bool hasControlCharacter(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace tolve::os::detail
