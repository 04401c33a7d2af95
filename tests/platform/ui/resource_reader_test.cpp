// The runtime reads its structures only through the reader the program
// installs: what it gives is what loads, and with none nothing does.
#include <gtest/gtest.h>

#include "platform/ui/resource_reader.h"
#include "platform/ui/structure.h"
#include "platform/ui/window.h"

namespace tolve::ui {
namespace {

std::optional<std::string> readProbe(const std::string& path) {
  if (path == "windows/ReaderProbe.win") return "WINDOW \"Probe\" AT(,,100,50)\n  BUTTON \"&Ok\" USE(?Ok)\nEND\n";
  return std::nullopt;
}

std::vector<std::string> listProbe(const std::string& folder) {
  if (folder == "windows/") return {"windows/ReaderProbe.win"};
  return {};
}

// Puts the tests' own reader back, whatever the test did.
struct Reinstall {
  ResourceReader saved;
  ~Reinstall() { InstallResourceReader(saved); }
};

TEST(ResourceReader, TheInstalledReaderIsWhatTheRuntimeLoads) {
  const Reinstall restore{InstallResourceReader({readProbe, listProbe})};
  EXPECT_EQ(LoadWindow("ReaderProbe")->control(1)->use, "?Ok");
  EXPECT_EQ(ListResources("windows/"), std::vector<std::string>{"windows/ReaderProbe.win"});
  EXPECT_EQ(ReadResource("windows/Sample.win"), std::nullopt);  // the tests' own are not this reader's

  InstallResourceReader({});
  EXPECT_EQ(ReadResource("windows/ReaderProbe.win"), std::nullopt);
  EXPECT_TRUE(ListResources("windows/").empty());
  EXPECT_THROW(LoadWindow("ReaderProbeNever"), StructureError);
}

}  // namespace
}  // namespace tolve::ui
