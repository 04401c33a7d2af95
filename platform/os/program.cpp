#include "platform/os/program.h"

#include "platform/os/desktop.h"
#include "platform/values/text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

extern char** environ;

namespace tolve::os {
namespace {

std::mutex gStarterMutex;
ProgramStarter gStarter;

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// White space of program text: the ASCII blanks and the no-break space.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\xA0'; }

// The words of a command: separated by blanks; double quotes group blanks into
// a word; three double quotes in a row stand for one literal quote; a word of
// quotes alone ("") is no word.
std::vector<std::string> splitCommand(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  int quotes = 0;
  bool quoted = false;
  for (const char c : command) {
    if (c == '"') {
      if (++quotes == 3) {
        quotes = 0;
        word += '"';
      }
      continue;
    }
    if (quotes == 1) quoted = !quoted;
    quotes = 0;
    if (!quoted && isBlank(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void tell(int fd, int error) {
  const ssize_t written = ::write(fd, &error, sizeof error);
  (void)written;
}

// The first child: a new session, then the program in a grandchild so that
// nothing of ours waits for it or is its parent. Async-signal-safe calls only.
[[noreturn]] void runDetached(int report, char* const argv[], char* const env[]) {
  ::setsid();
  const pid_t grandchild = ::_Fork();
  if (grandchild != 0) {
    if (grandchild < 0) tell(report, errno);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  // As a freshly started program expects: no signal ignored or caught, none blocked.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &byDefault, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv, env);
  tell(report, errno);
  ::_exit(127);
}

// Starts `program` detached. The report pipe closes on exec: end of file means
// the program runs, an error number means it could not be run.
bool startDetached(const std::string& program, const std::vector<std::string>& args) {
  if (program.find('\0') != std::string::npos) return false;
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  // No handler of ours may run in the children: signals stay blocked there
  // until the grandchild has set them back.
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    runDetached(report[1], argv.data(), environ);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return false;
  }

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got != 0) return false;
  // Without a status (SIGCHLD ignored reaps it for us) the pipe has the say.
  return waited != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

namespace detail {

std::string usableFile(const std::string& path, int mode) {
  if (path.empty()) return {};
  std::error_code error;
  std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  struct stat st {};
  if (error || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(full.c_str(), mode) != 0) return {};
  return full;
}

std::string findProgram(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return {};
  if (name.find('/') != std::string::npos) return usableFile(name, X_OK);
  const char* const search = std::getenv("PATH");
  if (!search) return {};
  std::string_view folders(search);
  while (true) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    if (!folder.empty()) {
      std::string path = usableFile(std::string(folder) + '/' + name, X_OK);
      if (!path.empty()) return path;
    }
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

bool startProgram(const std::string& program, const std::vector<std::string>& args) {
  ProgramStarter starter;
  {
    std::lock_guard lock(gStarterMutex);
    starter = gStarter;
  }
  if (starter) return starter(program, args);
  return startDetached(program, args);
}

}  // namespace detail

OsResult runProgram(const std::string& command, const std::vector<std::string>& args) {
  std::vector<std::string> words = splitCommand(command);
  if (words.empty()) return OsResult::failure("No program is set to be started.");
  const std::string shown = "The program \"" + trimmed(command) + "\"";
  const std::string program = detail::findProgram(text::toUtf8(words.front()));
  if (program.empty()) return OsResult::failure(shown + " was not found.");
  std::vector<std::string> arguments;
  arguments.reserve(words.size() - 1 + args.size());
  for (size_t i = 1; i < words.size(); ++i) arguments.push_back(text::toUtf8(words[i]));
  for (const std::string& a : args) arguments.push_back(text::toUtf8(a));
  if (!detail::startProgram(program, arguments)) return OsResult::failure(shown + " could not be started.");
  return OsResult::success();
}

void setProgramStarterForTesting(ProgramStarter starter) {
  std::lock_guard lock(gStarterMutex);
  gStarter = std::move(starter);
}

}  // namespace tolve::os
