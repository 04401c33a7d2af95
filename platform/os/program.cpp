#include "platform/os/program.h"

#include "platform/os/desktop.h"
#include "platform/values/text.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>

namespace tolve::os {
namespace {

std::mutex gStarterMutex;
ProgramStarter gStarter;

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

namespace detail {

QString fromProgramText(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

QString findProgram(const QString& name) {
  if (name.isEmpty()) return {};
  if (name.contains(QLatin1Char('/'))) {
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(name);
}

bool startProgram(const QString& program, const QStringList& args) {
  ProgramStarter starter;
  {
    std::lock_guard lock(gStarterMutex);
    starter = gStarter;
  }
  if (starter) {
    std::vector<std::string> list;
    for (const QString& a : args) list.push_back(a.toStdString());
    return starter(program.toStdString(), list);
  }
  return QProcess::startDetached(program, args);
}

}  // namespace detail

OsResult runProgram(const std::string& command, const std::vector<std::string>& args) {
  QStringList words = QProcess::splitCommand(detail::fromProgramText(command));
  if (words.isEmpty()) return OsResult::failure("No program is set to be started.");
  const std::string shown = "The program \"" + trimmed(command) + "\"";
  const QString program = detail::findProgram(words.takeFirst());
  if (program.isEmpty()) return OsResult::failure(shown + " was not found.");
  for (const std::string& a : args) words << detail::fromProgramText(a);
  if (!detail::startProgram(program, words)) return OsResult::failure(shown + " could not be started.");
  return OsResult::success();
}

void setProgramStarterForTesting(ProgramStarter starter) {
  std::lock_guard lock(gStarterMutex);
  gStarter = std::move(starter);
}

}  // namespace tolve::os
