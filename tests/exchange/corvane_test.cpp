// The branded import panel: its buttons, its help texts and the two outside
// programs it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange_fixture.h"
#include "platform/os/program.h"
#include "windows/Corvane.h"

namespace tolve::testing {
namespace {

namespace ctl = win::Corvane;

// Runs the real panel against two replacements, a recording registry and a stub program starter,
// so a test can check which procedures the panel calls and which programs it starts while neither
// really runs. Tests press buttons through a script, then compare the recorder's calls and the
// started list with what they expect. Both replacements refer to this fixture's members, so they
// are put in place after the base set-up.
class CorvaneTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // The panel is the real one; everything it calls is only recorded.
    RegisterCorvane(recorder);
    ui::installRegistry(&recorder);
    // Only the file name is kept, so the checks hold wherever the program was found. Returning
    // true reports a successful start.
    os::setProgramStarterForTesting([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back({std::filesystem::path(program).filename().string(), args});
      return true;
    });
  }
  void TearDown() override {
    // The stub captures this fixture; left in place, it would write into a destroyed list once the
    // test is over.
    os::setProgramStarterForTesting({});
    ExchangeTest::TearDown();
  }

  struct Started {
    std::string program;
    std::vector<std::string> args;
  };

  // The recorder gets the global request through this function, so each recorded call can be
  // compared with zero.
  ui::RecordingRegistry recorder{[] { return static_cast<long>(globals().ProcedureRequest.value()); }};
  std::vector<Started> started;
};

TEST_F(CorvaneTest, EachButtonCallsItsProcedureWithoutARequest) {
  // The order matters: buttons are pressed in it, and the same order is expected of the recorded
  // names.
  const std::pair<int, const char*> buttons[] = {
      {ctl::CartChecks, "ImportVEKFormChecks"}, {ctl::CartInvoices, "ImportVEKFormOrders"},
      {ctl::CartNames, "ImportVEKFormNames"},   {ctl::CorvaneName, "CorvaneName"},
      {ctl::CorvaneCheck, "CorvaneCheck"},      {ctl::CorvaneInvoice, "CorvaneInvoice"},
      {ctl::ImportExport, "ImportWindow"},      {ctl::OrderForms, "CheckASCII"},
  };
  Script script;
  WindowScript& panel = script.on("Corvane");
  panel.check([](ui::Window& w) {
    EXPECT_EQ(w.property(0, ui::PropText), "Corvane (TM)");
    EXPECT_EQ(ui::FocusedControl(), ctl::InvoicesHelp);
  });
  for (const auto& [button, name] : buttons) panel.press(button);
  panel.move(30, 40).press(ctl::Close);
  // Opened with Change, not None, so the zero checks below show that the panel's own request is
  // not handed on to the procedures.
  call(script, "Corvane", Request::Change);
  std::vector<std::string> names;
  for (const auto& c : recorder.calls()) {
    // Opening the panel is recorded too, and that call belongs to no button.
    if (c.name == "Corvane") continue;
    names.push_back(c.name);
    EXPECT_EQ(c.request, 0) << c.name;
  }
  std::vector<std::string> expected;
  for (const auto& b : buttons) expected.push_back(b.second);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(ini("Corvane", "XPosit"), "30");
  EXPECT_TRUE(started.empty());
}

TEST_F(CorvaneTest, TheThreeQuestionButtonsShowOneTextAndTheOtherHelpItsOwn) {
  Script script;
  script.on("Corvane")
      .press(ctl::ChecksHelp)
      .answerMessage(ui::ButtonOk, "once only")
      .press(ctl::InvoicesHelp)
      .answerMessage(ui::ButtonOk)
      .press(ctl::NamesHelp)
      .answerMessage(ui::ButtonOk)
      .press(ctl::OtherHelp)
      .answerMessage(ui::ButtonOk, "general import and export")
      .press(ctl::Close);
  call(script, "Corvane");
  const auto& shown = script.messages();
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& m : shown) {
    EXPECT_EQ(m.request.caption, "Corvane (TM)");  // the panel's title: the box has none of its own
    EXPECT_EQ(m.request.icon, ui::IconNone);
  }
  // The first text was checked for "once only" as it was answered; equality extends that check to
  // the other two.
  EXPECT_EQ(shown[1].request.text, shown[0].request.text);
  EXPECT_EQ(shown[2].request.text, shown[0].request.text);
  EXPECT_NE(shown[3].request.text, shown[0].request.text);
  EXPECT_EQ(script.beeps(), 4);
}

// Both programs come from the settings and are started with an argument list:
// the manual's path is one argument however it is spelt.
TEST_F(CorvaneTest, DownloadAndManualStartTheProgramsOfTheSettingsWithTheirArguments) {
  // The setting is a whole command line: the quotes keep "my shop" together as one argument and
  // are themselves removed.
  ASSERT_TRUE(tolve::ini::put("tolve.INI", "Settings", "FileTransfer", "cat --site \"my shop\""));
  ASSERT_TRUE(tolve::ini::put("tolve.INI", "Settings", "WordProcessor", "cat -n"));
  // The manual must exist before its button is pressed, or the panel reports it as not found
  // instead of starting anything.
  std::ofstream(dataPath("CORVANE.DOC")) << "manual";
  Script script;
  script.on("Corvane").press(ctl::Download).press(ctl::Manual).press(ctl::Close);
  call(script, "Corvane");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].program, "cat");
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"--site", "my shop"}));
  EXPECT_EQ(started[1].program, "cat");
  const std::string manual = std::filesystem::absolute(dataPath("CORVANE.DOC")).string();
  // The setting's own arguments come first and the manual's absolute path last.
  EXPECT_EQ(started[1].args, (std::vector<std::string>{"-n", manual}));
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(CorvaneTest, AProgramThatCannotStartIsToldWithTheSettingAndThePanelStaysOpen) {
  ASSERT_TRUE(tolve::ini::put("tolve.INI", "Settings", "FileTransfer", "no-such-transfer-program"));
  ASSERT_TRUE(tolve::ini::put("tolve.INI", "Settings", "WordProcessor", "no-such-word-processor"));
  Script script;
  // On the second press both the manual and the word processor are missing, and the message names
  // the manual, so the file is checked first. Writing the file between the presses lets the third
  // reach the missing program.
  script.on("Corvane")
      .press(ctl::Download)
      .answerMessage(ui::ButtonOk, "\"FileTransfer\"")
      .press(ctl::Manual)
      .answerMessage(ui::ButtonOk, "CORVANE.DOC\" was not found")
      .check([&](ui::Window&) { std::ofstream(dataPath("CORVANE.DOC")) << "manual"; })
      .press(ctl::Manual)
      .answerMessage(ui::ButtonOk, "\"WordProcessor\"")
      .press(ctl::CartNames)
      .press(ctl::Close);
  call(script, "Corvane");
  // The stub would report success, so these failures are found before the starter is called.
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(recorder.calls().back().name, "ImportVEKFormNames");
}

}  // namespace
}  // namespace tolve::testing
