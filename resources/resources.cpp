/*
 * Serves compiled-in files from a list of tables that add() extends and that read() and list()
 * walk in order. Both reach a table's entries by binary search, so each table must be sorted by
 * path. The list keeps copies of the Table values, which still point at the caller's entries and
 * bytes.
 */
#include "resources/resources.h"

#include <algorithm>
#include <vector>

#include "resources/embedded.h"

namespace tolve::resources {

namespace {

// The program's own table first, so its files win over an added set's.
std::vector<Table>& tables() {
  static std::vector<Table> all{programTable};
  return all;
}

// The first file whose path is not before `path`.
std::span<const File>::iterator firstFrom(const Table& table, std::string_view path) {
  return std::lower_bound(table.files.begin(), table.files.end(), path,
                          [](const File& f, std::string_view p) { return f.path < p; });
}

const File* find(const Table& table, std::string_view path) {
  auto it = firstFrom(table, path);
  // The search may stop at the end or at a later path, so equality is tested too.
  return it != table.files.end() && it->path == path ? &*it : nullptr;
}

}  // namespace

void add(const Table& table) { tables().push_back(table); }

std::optional<std::string> read(const std::string& path) {
  for (const Table& table : tables())
    if (const File* f = find(table, path)) return std::string(table.bytes + f->offset, f->size);
  return std::nullopt;
}

std::vector<std::string> list(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> out;
  for (const Table& table : tables()) {
    for (auto it = firstFrom(table, prefix); it != table.files.end() && it->path.starts_with(prefix); ++it)
      out.emplace_back(it->path);
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbouring duplicates, so the sort must come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace tolve::resources
