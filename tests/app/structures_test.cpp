// The program's window and report structures as the program reads them: every
// window loads, and every picture, icon and cursor a structure names is one
// of the program's resources (names compare without regard to case; a leading
// "~", the mark of a resource picture, is not part of the name).
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/structure.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "resources/resources.h"

namespace tolve::ui {
namespace {

bool reportContainer(std::string_view kind) {
  return kind == "REPORT" || kind == "FORM" || kind == "HEADER" || kind == "FOOTER" || kind == "DETAIL" ||
         kind == "BREAK";
}

std::string resourceName(std::string_view name) {
  std::string_view n = text::trim(name);
  if (!n.empty() && n.front() == '~') n.remove_prefix(1);
  return text::upper(n);
}

// The pictures a record and its children name: icons, cursors and the
// pictures of image controls.
void collect(const Record& r, std::vector<std::pair<std::string, int>>& out) {
  for (const Attribute& a : r.attributes)
    if ((a.name == "ICON" || a.name == "CURSOR") && !text::trim(a.arg(0)).empty()) out.push_back({a.arg(0), r.line});
  if (r.kind == "IMAGE" && r.text && !text::trim(*r.text).empty()) out.push_back({*r.text, r.line});
  for (const Record& c : r.children) collect(c, out);
}

// Every window structure compiled into the program loads.
TEST(ProgramStructures, EveryWindowLoads) {
  std::vector<std::string> files = resources::list("windows/");
  EXPECT_FALSE(files.empty());
  for (const std::string& path : files) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".win") continue;
    std::string procedure = path.substr(8, path.size() - 12);
    std::optional<std::string> text = resources::read(path);
    ASSERT_TRUE(text) << path;
    try {
      for (const Record& r : parseWindows(*text, path)) {
        const Attribute* label = r.attribute("LABEL");
        LoadWindow(procedure, {}, label ? label->arg(0) : std::string());
      }
    } catch (const StructureError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(ProgramStructures, EveryPictureAStructureNamesExists) {
  std::set<std::string> pictures;
  for (const std::string& path : resources::list("pictures/"))
    pictures.insert(text::upper(path.substr(path.find_last_of('/') + 1)));
  ASSERT_FALSE(pictures.empty());

  size_t named = 0;
  for (const char* folder : {"windows/", "reports/"}) {
    for (const std::string& path : resources::list(folder)) {
      const std::string text = *resources::read(path);
      std::vector<Record> records;
      try {
        records =
            folder == std::string("windows/") ? parseWindows(text, path) : parseStructure(text, path, reportContainer);
      } catch (const StructureError& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      std::vector<std::pair<std::string, int>> names;
      for (const Record& r : records) collect(r, names);
      for (const auto& [name, line] : names) {
        ++named;
        EXPECT_TRUE(pictures.count(resourceName(name))) << path << ":" << line << " names \"" << name << "\"";
      }
    }
  }
  EXPECT_GT(named, 0u);
}

}  // namespace
}  // namespace tolve::ui
