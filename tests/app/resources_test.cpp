// The compiled-in resources give back each file's bytes as they are in the
// source tree, nothing for a path that is not there, and list a folder's files
// of both sets (the program's and the tests') sorted, without a sibling folder
// whose name only begins the same. A path in both sets reads as the program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/embedded.h"
#include "resources/resources.h"

namespace tolve::resources {
namespace {

// A set registered at start as the tests' own is: one path the program has
// too, a sibling folder of windows/ and a file beside it.
constexpr char siblingBytes[] = "shadowedsiblingbeside";
constexpr File siblingFiles[] = {
    {"windows.win", 15, 6},
    {"windows/MainMenu.win", 0, 8},
    {"windowsX/Extra.win", 8, 7},
};
static_assert(sortedByPath(siblingFiles));
const bool siblingsAdded = (add(Table{siblingFiles, siblingBytes}), true);

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Resources, ReadGivesTheFileBytesUnchanged) {
  struct Case {
    const char* path;
    const char* source;
  };
  for (const Case& c : {
           Case{"pictures/$.ico", "resources/pictures/$.ico"},
           Case{"pictures/Splash.gif", "resources/pictures/Splash.gif"},
           Case{"sounds/Chimes.wav", "resources/sounds/Chimes.wav"},
           Case{"windows/MainMenu.win", "resources/windows/MainMenu.win"},
           Case{"windows/TestBrowse.win", "tests/resources/windows/TestBrowse.win"},
           Case{"pictures/TestEmpty.bin", "tests/resources/pictures/TestEmpty.bin"},
       }) {
    SCOPED_TRACE(c.path);
    const std::string expected = sourceFile(c.source);
    const std::optional<std::string> bytes = read(c.path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), expected.size());
    EXPECT_TRUE(*bytes == expected);  // not printed: binary
  }
  // The icon holds NULs and bytes above 0x7f, so it proves them kept.
  const std::string icon = *read("pictures/$.ico");
  EXPECT_NE(icon.find('\0'), std::string::npos);
  EXPECT_TRUE(std::any_of(icon.begin(), icon.end(), [](char ch) { return static_cast<unsigned char>(ch) > 0x7f; }));
  EXPECT_EQ(read("pictures/TestEmpty.bin"), std::string());
}

TEST(Resources, ReadOfAPathNotThereGivesNothing) {
  for (const char* path : {"", "windows/", "windows", "windows/NoSuch.win", "Windows/MainMenu.win",
                           "windows/mainmenu.win", "windows/MainMenu.wi", "windows/MainMenu.win ",
                           "/windows/MainMenu.win", ":/windows/MainMenu.win", "windowsX/", "zzz"}) {
    EXPECT_FALSE(read(path).has_value()) << '"' << path << '"';
  }
}

TEST(Resources, APathInBothSetsReadsAsTheProgramsOwn) {
  ASSERT_TRUE(siblingsAdded);
  EXPECT_EQ(read("windows/MainMenu.win"), sourceFile("resources/windows/MainMenu.win"));
  EXPECT_EQ(read("windowsX/Extra.win"), "sibling");
  EXPECT_EQ(read("windows.win"), "beside");
}

TEST(Resources, ListGivesBothSetsOfAFolderSorted) {
  // Every file in the two source folders but the .keep, and the added set's.
  std::vector<std::string> expected;
  for (const char* dir : {"resources/windows", "tests/resources/windows"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TOLVE_SOURCE_DIR) + "/" + dir))
      if (entry.path().filename() != ".keep") expected.push_back("windows/" + entry.path().filename().string());
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

  const std::vector<std::string> listed = list("windows/");
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "windows/MainMenu.win"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "windows/TestBrowse.win"), 1);
  EXPECT_EQ(list("windows"), listed);

  EXPECT_EQ(list("windowsX/"), std::vector<std::string>{"windowsX/Extra.win"});
  EXPECT_TRUE(list("windowsX/Extra").empty());
  EXPECT_TRUE(list("window").empty());
  EXPECT_TRUE(list("nowhere/").empty());

  const std::vector<std::string> pictures = list("pictures/");
  EXPECT_TRUE(std::binary_search(pictures.begin(), pictures.end(), "pictures/Splash.gif"));
  EXPECT_TRUE(std::binary_search(pictures.begin(), pictures.end(), "pictures/TestEmpty.bin"));
  EXPECT_FALSE(std::binary_search(pictures.begin(), pictures.end(), "pictures/.keep"));
}

}  // namespace
}  // namespace tolve::resources
