#include "platform/values/ini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/values/folder_lock.h"
#include "platform/values/text.h"

namespace tolve::ini {
namespace fs = std::filesystem;

Problem problem(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Problem::None : Problem::Unreadable;
  if (!S_ISREG(st.st_mode)) return Problem::Unreadable;
  return st.st_size > kMaxFileBytes ? Problem::TooLarge : Problem::None;
}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view trimWs(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A name in the file (UTF-8) against a name asked for (Windows-1252), without regard to case.
bool sameName(std::string_view fileName, std::string_view asked) {
  return text::compareNoCase(text::fromUtf8(trimWs(fileName)), trimWs(asked)) == 0 &&
         trimWs(fileName).empty() == trimWs(asked).empty();
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key
  std::string_view value;  // key lines
};

// Comments, blank and malformed lines are Other: kept, never read.
ParsedLine parseLine(std::string_view raw) {
  ParsedLine out;
  const std::string_view t = trimWs(raw);
  if (t.empty() || t.front() == ';') return out;
  if (t.front() == '[') {
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return out;
    out.kind = LineKind::Section;
    out.name = trimWs(t.substr(1, close - 1));
    return out;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos || trimWs(t.substr(0, eq)).empty()) return out;
  out.kind = LineKind::Key;
  out.name = trimWs(t.substr(0, eq));
  out.value = trimWs(t.substr(eq + 1));
  return out;
}

struct File {
  std::vector<std::string> lines;  // UTF-8, without line ends
  std::string eol = "\n";
  bool bom = false;
};

// Nothing when the file exists but cannot be read or is beyond kMaxFileBytes;
// an empty file when it is missing.
std::optional<File> load(const fs::path& path) {
  File f;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // never waits on a pipe
  if (fd < 0) return errno == ENOENT ? std::optional<File>(f) : std::nullopt;
  struct stat st {};
  std::string content;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
  if (ok) {
    // Read to the end, not to the size seen: the file may grow meanwhile, up to the limit.
    content.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == content.size()) {
        if (content.size() > static_cast<size_t>(kMaxFileBytes)) {
          ok = false;
          break;
        }
        content.resize(content.size() * 2);
      }
      const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    content.resize(got);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  if (content.starts_with(kBom)) {
    f.bom = true;
    content.erase(0, kBom.size());
  }
  // A file someone saved in the old code page is taken as Windows-1252.
  if (!text::isValidUtf8(content)) content = text::toUtf8(content);
  const size_t firstLf = content.find('\n');
  if (firstLf != std::string::npos && firstLf > 0 && content[firstLf - 1] == '\r') f.eol = "\r\n";
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    f.lines.push_back(std::move(line));
    start = end + 1;
  }
  return f;
}

// The temporary files of writes that were cut short (".NAME.XXXXXX", as save()
// makes them). Called under the folder lock, when no write is under way.
void removeLeftovers(const fs::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file(ec))
      stale.push_back(it->path());
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
}

// Writes through a temporary file and a rename, so a failed write leaves the old file whole.
bool save(const fs::path& path, const File& f) {
  std::error_code ec;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::create_directories(dir, ec);
  if (ec) return false;
  std::string content = f.bom ? std::string(kBom) : std::string();
  for (const std::string& line : f.lines) content.append(line).append(f.eol);

  std::string tmpl = dir / ".";
  tmpl.append(path.filename().string()).append(".XXXXXX");
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  struct stat st {};
  bool ok = true;
  if (stat(path.c_str(), &st) == 0) ok = fchmod(fd, st.st_mode & 07777) == 0;
  for (size_t done = 0; ok && done < content.size();) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(tmpl.c_str());
    return false;
  }
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

// Whether the text survives the trip to the file and back: the five bytes
// Windows-1252 leaves undefined would come back as "?".
bool storable(std::string_view s) {
  for (char c : s)
    if (text::fromUtf8(text::toUtf8(std::string_view(&c, 1))) != std::string_view(&c, 1)) return false;
  return true;
}

bool hasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

fs::path settingsFolder() {
  if (std::string dir = envOr("TOLVE_CONFIG_DIR"); !dir.empty()) return dir;
  if (std::string xdg = envOr("XDG_CONFIG_HOME"); !xdg.empty()) return fs::path(xdg) / "tolve";
  if (std::string home = envOr("HOME"); !home.empty()) return fs::path(home) / ".config" / "tolve";
  return fs::path(".config") / "tolve";
}

fs::path resolve(std::string_view fileName) {
  const fs::path given{std::string(fileName)};
  if (given.has_parent_path() || given.is_absolute()) return given;
  const fs::path folder = settingsFolder();
  fs::path exact = folder / given;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  // File names are matched without regard to case, as the program has always had them.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (text::compareNoCase(it->path().filename().string(), given.string()) == 0 &&
        it->path().filename().string().size() == given.string().size())
      return it->path();
  }
  return exact;
}

namespace {

// Calls `each(name, value)` for the key lines of the file's first section of
// that name; stops when it returns true.
template <class Each>
void forKeysOf(const File& f, std::string_view section, Each each) {
  bool seenSection = false, inSection = false;
  for (const std::string& raw : f.lines) {
    const ParsedLine line = parseLine(raw);
    if (line.kind == LineKind::Section) {
      // Only the first section of a name counts, as only the first key does.
      if (inSection) break;
      inSection = !seenSection && sameName(line.name, section);
      seenSection = seenSection || inSection;
    } else if (line.kind == LineKind::Key && inSection && each(line.name, line.value)) {
      return;
    }
  }
}

}  // namespace

std::string get(std::string_view fileName, std::string_view section, std::string_view key, std::string_view fallback) {
  if (fileName.empty()) return std::string(fallback);
  const std::optional<File> f = load(resolve(fileName));
  if (!f) return std::string(fallback);
  std::string found(fallback);
  forKeysOf(*f, section, [&](std::string_view name, std::string_view value) {
    if (!sameName(name, key)) return false;
    found = text::fromUtf8(value);
    return true;
  });
  return found;
}

Section section(std::string_view fileName, std::string_view name) {
  Section out;
  if (fileName.empty()) return out;
  const std::optional<File> f = load(resolve(fileName));
  if (!f) return out;
  forKeysOf(*f, name, [&](std::string_view key, std::string_view value) {
    out.keys_.emplace_back(key, value);
    return false;
  });
  return out;
}

std::string Section::get(std::string_view key, std::string_view fallback) const {
  for (const auto& [name, value] : keys_)
    if (sameName(name, key)) return text::fromUtf8(value);
  return std::string(fallback);
}

namespace {

// A name (or value) that would read back as another line, section or key.
bool refusedName(std::string_view name) { return name.empty() || hasLineBreak(name) || !storable(name); }

// Sets the key's line in the file's lines; false when it held that value already.
bool setKey(std::vector<std::string>& lines, std::string_view section, std::string_view key, std::string_view value) {
  const std::string newValue = text::toUtf8(trimWs(value));
  std::optional<size_t> header, lastKey;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine line = parseLine(lines[i]);
    if (line.kind == LineKind::Section) {
      if (header) break;
      if (sameName(line.name, section)) header = i;
    } else if (line.kind == LineKind::Key && header) {
      if (sameName(line.name, key)) {
        if (line.value == newValue) return false;
        lines[i] = std::string(line.name) + "=" + newValue;
        return true;
      }
      lastKey = i;
    }
  }
  const std::string keyLine = text::toUtf8(key) + "=" + newValue;
  if (header) {
    const size_t at = (lastKey ? *lastKey : *header) + 1;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine);
  } else {
    if (!lines.empty() && !trimWs(lines.back()).empty()) lines.emplace_back();
    std::string sectionLine = "[";
    lines.push_back(sectionLine.append(text::toUtf8(section)).append("]"));
    lines.push_back(keyLine);
  }
  return true;
}

}  // namespace

bool put(std::string_view fileName, std::string_view section, std::string_view key, std::string_view value) {
  return put(fileName, section, {{key, value}});
}

bool put(std::string_view fileName, std::string_view section, std::initializer_list<Entry> entries) {
  section = trimWs(section);
  // Anything that would read back as another line, section or key is refused.
  if (fileName.empty() || refusedName(section) || section.find(']') != std::string_view::npos) return false;
  for (const auto& [rawKey, value] : entries) {
    const std::string_view key = trimWs(rawKey);
    if (refusedName(key) || key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[' ||
        hasLineBreak(value) || !storable(value))
      return false;
  }
  const fs::path path = resolve(fileName);
  // Stations share the settings folder: one put at a time reads, changes and
  // writes the file, so two stations' puts never lose one another's line.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return false;
  // Most puts store what the file holds already (a window closed where it
  // opened): those are answered without the lock and without writing.
  auto change = [&](File& f) {
    bool changed = false;
    for (const auto& [key, value] : entries) changed = setKey(f.lines, section, trimWs(key), value) || changed;
    return changed;
  };
  std::optional<File> f = load(path);
  if (!f) return false;
  if (!change(*f)) return true;
  const FolderLock lock(dir.c_str());
  removeLeftovers(path);
  f = load(path);
  if (!f) return false;
  return !change(*f) || save(path, *f);
}

}  // namespace tolve::ini
