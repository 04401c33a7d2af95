// Procedures called by name, built or not.
#include <gtest/gtest.h>

#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"

namespace tolve::ui {
namespace {

TEST(Registry, AProcedureNotBuiltSaysSoAndReportsIt) {
  Registry registry;
  int ran = 0;
  registry.registerProcedure("BrowseMAIL", [&] { ++ran; });
  headless::Script script;
  script.on("").answerMessage(ButtonOk, "This part of the program is not built yet.");
  // Both flags start at the opposite of what is expected, so the checks pass only if each call
  // really returned its result.
  bool built = true, other = false;
  headless::Outcome o = headless::run(script, [&] {
    other = registry.call("BrowseMAIL");
    built = registry.call("PostChecks");
  });
  EXPECT_TRUE(o.ok) << o.failure;
  EXPECT_TRUE(other);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(built);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.icon, IconInformation);
}

// The request value is noted before the procedure runs: the first call logs 2 although its
// procedure then sets request to 0. Unlike the plain registry above, this one returns true for a
// name that was not registered.
TEST(Registry, RecordingRegistryNotesEachCallWithItsRequest) {
  long request = 0;
  RecordingRegistry recording([&] { return request; });
  recording.registerProcedure("UpdateMAIL", [&] { request = 0; });
  installRegistry(&recording);
  request = 2;
  EXPECT_TRUE(procedures().call("UpdateMAIL"));
  EXPECT_TRUE(procedures().call("NotThereYet"));
  // The registry is a local that was installed by address, so it has to be taken out before the
  // test returns.
  installRegistry(nullptr);
  ASSERT_EQ(recording.calls().size(), 2u);
  EXPECT_EQ(recording.calls()[0].name, "UpdateMAIL");
  EXPECT_EQ(recording.calls()[0].request, 2);
  EXPECT_EQ(recording.calls()[1].request, 0);  // the stand-in cleared it
  EXPECT_NE(&procedures(), &recording);
}

}  // namespace
}  // namespace tolve::ui
