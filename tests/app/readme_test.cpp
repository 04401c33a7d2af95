// The README's map keeps up with the program: its window table names every
// procedure the program registers, and its Layout every folder of the tree's
// upper levels and nothing that is not there, so a newcomer finds each one's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/procedures.h"
#include "platform/ui/registry.h"

namespace tolve {
namespace {

// The names in backquotes in the second cell of each row of the README's
// window table ("What the user sees, and where it is").
std::set<std::string> namesInTheWindowTable() {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/README.md");
  std::set<std::string> names;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind('#', 0) == 0) inTable = line.find("What the user sees, and where it is") != std::string::npos;
    if (!inTable || line.rfind('|', 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 3) continue;
    static const std::regex quoted("`([A-Za-z0-9_]+)`");
    for (std::sregex_iterator m(cells[1].begin(), cells[1].end(), quoted), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

TEST(Readme, TheWindowTableNamesEveryRegisteredProcedure) {
  const std::set<std::string> table = namesInTheWindowTable();
  ASSERT_FALSE(table.empty()) << "README.md has no window table";
  ui::Registry registry;
  RegisterProgramProcedures(registry);
  std::vector<std::string> missing;
  for (std::string_view name : ProcedureNames())
    if (registry.has(name) && !table.contains(std::string(name))) missing.emplace_back(name);
  EXPECT_EQ(missing, std::vector<std::string>{}) << "registered procedures the README's window table lacks";
}

// The Layout block of the README: one entry a line, its folder or file names
// first (one space apart; "x/..." is the folder x/), then at least two spaces
// and what it holds; a line starting in the description column goes on
// describing the entry above; two more spaces of indent, one folder deeper.
struct LayoutEntry {
  std::vector<std::string> paths;  // "platform/data/sqlite/", ".ci/run"
  std::string parent;              // "platform/data/"; "" at the top
  std::string description;
};

std::vector<LayoutEntry> layoutEntries() {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/README.md");
  std::vector<LayoutEntry> entries;
  std::vector<std::pair<size_t, std::string>> folders;  // indent, path of the entries above
  std::string line;
  bool inSection = false, inBlock = false;
  constexpr size_t kDescriptionColumn = 18;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Layout";
    if (!inSection) continue;
    if (line.rfind("```", 0) == 0) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    if (!inBlock || line.find_first_not_of(' ') == std::string::npos) continue;
    const size_t indent = line.find_first_not_of(' ');
    if (indent >= kDescriptionColumn) {
      if (!entries.empty()) entries.back().description += " " + line.substr(indent);
      continue;
    }
    const size_t gap = line.find("  ", indent);
    const std::string names = line.substr(indent, gap == std::string::npos ? std::string::npos : gap - indent);
    while (!folders.empty() && folders.back().first >= indent) folders.pop_back();
    LayoutEntry entry;
    entry.parent = folders.empty() ? "" : folders.back().second;
    if (gap != std::string::npos) entry.description = line.substr(line.find_first_not_of(' ', gap));
    std::stringstream words(names);
    for (std::string name; words >> name;) {
      if (name.size() > 3 && name.ends_with("/...")) name.resize(name.size() - 3);
      entry.paths.push_back(entry.parent + name);
    }
    if (entry.paths.size() == 1 && entry.paths[0].ends_with("/")) folders.emplace_back(indent, entry.paths[0]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The paths an entry's description names ("sqlite/", "pictures/TestEmpty.bin",
// "ui/qt"), below the entry's folder (below its parent for an entry of
// several names); a name without a slash is no path.
std::vector<std::string> describedPaths(const LayoutEntry& entry) {
  static const std::regex path(R"((^|[\s(])([A-Za-z_][\w.*-]*(/[\w.*-]+)*/?))");
  const std::string base = entry.paths.size() == 1 && entry.paths[0].ends_with("/") ? entry.paths[0] : entry.parent;
  std::vector<std::string> out;
  for (std::sregex_iterator m(entry.description.begin(), entry.description.end(), path), end; m != end; ++m) {
    std::string p = (*m)[2];
    while (!p.empty() && (p.back() == '.' || p.back() == ',')) p.pop_back();
    if (p.find('/') != std::string::npos) out.push_back(base + p);
  }
  return out;
}

// The words of a description, stripped of the marks around them ("build.sh,").
std::set<std::string> describedWords(const LayoutEntry& entry) {
  std::set<std::string> out;
  std::stringstream words(entry.description);
  for (std::string w; words >> w;) {
    while (!w.empty() && std::string_view("(),;:").find(w.front()) != std::string_view::npos) w.erase(0, 1);
    while (!w.empty() && std::string_view("(),;:").find(w.back()) != std::string_view::npos) w.pop_back();
    out.insert(w);
  }
  return out;
}

TEST(Readme, TheLayoutNamesWhatIsThereAndEveryFolderOfTheUpperLevels) {
  namespace fs = std::filesystem;
  const fs::path root(TOLVE_SOURCE_DIR);
  const std::vector<LayoutEntry> entries = layoutEntries();
  ASSERT_GT(entries.size(), 20u) << "README.md has no Layout block";

  // Everything the map names is there.
  std::set<std::string> named;
  std::vector<std::string> missing;
  for (const LayoutEntry& e : entries) {
    std::vector<std::string> paths = e.paths;
    for (const std::string& p : describedPaths(e)) paths.push_back(p);
    for (std::string p : paths) {
      if (p.ends_with("/")) p.pop_back();
      for (size_t slash = p.find('/'); slash != std::string::npos; slash = p.find('/', slash + 1))
        named.insert(p.substr(0, slash));  // ".ci/run" names .ci too
      named.insert(p);
      if (p.find('*') == std::string::npos && !fs::exists(root / p)) missing.push_back(p);
    }
  }
  EXPECT_EQ(missing, std::vector<std::string>{}) << "the Layout names what the tree does not hold";

  // Every folder at the top (but the build's and the untracked ones) and in
  // the folders the map covers whole, and every script, is on the map.
  auto entryOf = [&](const std::string& folder) -> const LayoutEntry* {
    for (const LayoutEntry& e : entries)
      if (e.paths.size() == 1 && e.paths[0] == folder + "/") return &e;
    return nullptr;
  };
  std::vector<std::string> unnamed;
  for (const char* folder : {"", "platform", "platform/data", "tests", "tools", "scripts"}) {
    const LayoutEntry* entry = entryOf(folder);
    const std::set<std::string> words = entry ? describedWords(*entry) : std::set<std::string>{};
    for (const fs::directory_entry& child : fs::directory_iterator(root / folder)) {
      const std::string name = child.path().filename().string();
      const std::string path = std::string(folder).empty() ? name : std::string(folder) + "/" + name;
      const bool isFolder = child.is_directory();
      if (!isFolder && std::string(folder) != "scripts") continue;  // files: the scripts only
      if (name == "CMakeLists.txt") continue;
      if (std::string(folder).empty() &&
          ((name.front() == '.' && name != ".ci") || name.rfind("build", 0) == 0 || name == "data"))
        continue;  // the repository's own, the build folders, run.sh's data folder
      if (!named.contains(path) && !words.contains(name)) unnamed.push_back(path);
    }
  }
  std::sort(unnamed.begin(), unnamed.end());
  EXPECT_EQ(unnamed, std::vector<std::string>{}) << "folders and scripts the README's Layout leaves out";
}

}  // namespace
}  // namespace tolve
