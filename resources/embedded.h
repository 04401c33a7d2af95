#pragma once
// Tables of compiled-in files, as cmake/embed_files.cmake writes them: one byte
// array and, sorted by path with no path twice, each file's path, offset and
// size in it. The program's own table is programTable; a further set (the
// tests' structures) registers its table with add() from a static initializer
// and resources::read() and list() see it from then on:
//
//   constexpr File files[] = {{"windows/TestBrowse.win", 0, 1441}, ...};
//   constexpr Table table{files, bytes};
//   const bool registered = (add(table), true);
//
// A path in both the program's table and an added one is the program's.
#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace tolve::resources {

struct File {
  std::string_view path;  // under resources/: "windows/MainMenu.win"
  std::size_t offset;     // of its first byte in the table's bytes
  std::size_t size;
};

struct Table {
  std::span<const File> files;  // sorted by path
  const char* bytes = nullptr;
};

// True when the paths ascend strictly (the tables' static_assert).
constexpr bool sortedByPath(std::span<const File> files) {
  return std::adjacent_find(files.begin(), files.end(),
                            [](const File& a, const File& b) { return !(a.path < b.path); }) == files.end();
}

// The program's own files (resources/).
extern const Table programTable;

// Adds a table after those added before. Safe from any static initializer:
// the list of tables is made at its first use. The table must stay for the
// life of the program.
void add(const Table& table);

}  // namespace tolve::resources
