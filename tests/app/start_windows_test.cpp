// Splash and the main window on the headless backend: the hand-over, every
// control reaching its procedure, the files held while the main window runs.
#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/keys.h"
#include "platform/values/text.h"
#include "platform/values/ini.h"
#include "resources/resources.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/start/program.h"
#include "tests/support/shell/start_fixture.h"
#include "windows/MainMenu.h"
#include "windows/MonthlyDrafts.h"
#include "windows/PostChecks.h"
#include "windows/PrintBlankCkeckBrowse.h"
#include "windows/PrintedChecks.h"
#include "windows/Splash.h"

namespace tolve::testing {
namespace {

namespace ctl = win::MainMenu;

using ui::headless::Script;
using ui::headless::WindowScript;

// The virtual time at which MainMenu opened, or -1.
struct HandOver {
  long long mainMenuAt = -1;
};

TEST_F(StartTest, SplashHandsOverToTheMainWindowAfterThreeSeconds) {
  writeProductFile("Tolve");
  Script script;
  HandOver seen;
  script.on("Splash").check([&](ui::Window& w) {
    EXPECT_EQ(text::trimRight(w.control(win::Splash::PLF_ProductName)->shown), "Tolve");
    EXPECT_EQ(w.property(0, ui::PropText), "Tolve") << "the splash window's title";
    EXPECT_EQ(w.property(0, ui::PropTimer), "300");
  });
  script.on("MainMenu")
      .check([&](ui::Window& w) {
        seen.mainMenuAt = script.clock();
        EXPECT_EQ(text::trimRight(w.control(ctl::PLF_ProductName)->shown), "Tolve");
        EXPECT_EQ(w.property(0, ui::PropText), "Version 6.5");
        EXPECT_EQ(w.property(0, ui::PropIcon), "Computer.ico");
        EXPECT_EQ(ui::GetSystemProperty(ui::PropIcon), "PC04.ICO");  // for the windows opened from here
      })
      .close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Splash"); }));
  EXPECT_EQ(script.opened(), (std::vector<std::string>{"Splash", "MainMenu"}));
  EXPECT_GE(seen.mainMenuAt, 300);
  EXPECT_LT(seen.mainMenuAt, 400);
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Cancelled);
}

TEST_F(StartTest, AClickOnTheSplashClosesItAtOnce) {
  writeProductFile();
  for (int key : {ui::KeyMouseLeftClick, ui::KeyMouseLeftDouble, ui::KeyMouseRightClick}) {
    SCOPED_TRACE(key);
    Script script;
    HandOver seen;
    script.on("Splash").key(0, key);
    script.on("MainMenu").check([&](ui::Window&) { seen.mainMenuAt = script.clock(); }).close();
    expectOk(ui::headless::run(script, [] { CallProcedure("Splash"); }));
    EXPECT_GE(seen.mainMenuAt, 0);
    EXPECT_LT(seen.mainMenuAt, 300);
  }
}

// The chime is shipped with the program and handed to the sound player as a
// file when the splash opens; the splash does not wait for it.
TEST_F(StartTest, SplashPlaysTheShippedChime) {
  const auto chime = resources::read("sounds/Chimes.wav");
  ASSERT_TRUE(chime);
  EXPECT_EQ(chime->substr(0, 4), "RIFF");
  EXPECT_EQ(chime->substr(8, 4), "WAVE");
  const auto file = ini::settingsFolder() / "Chimes.wav";
  std::ofstream(file, std::ios::binary) << std::string(chime->size(), 'x');  // a stale copy is replaced
  // A sound player on the PATH (the starter is replaced: nothing plays).
  std::filesystem::create_directories(dir_ / "bin");
  std::ofstream(dir_ / "bin" / "paplay") << "#!/bin/sh\n";
  std::filesystem::permissions(dir_ / "bin" / "paplay", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir_ / "bin").string() + ":" + path).c_str(), 1);
  writeProductFile();
  Script script;
  script.on("Splash").key(0, ui::KeyMouseLeftClick);
  script.on("MainMenu").close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Splash"); }));
  ::setenv("PATH", path.c_str(), 1);

  std::ifstream in(file, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, *chime);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(std::filesystem::path(started[0].program).filename(), "paplay");
  EXPECT_EQ(started[0].args, (std::vector<std::string>{std::filesystem::absolute(file).string()}));
}

// The lists the main window opens that are built here, with their Close.
const std::pair<const char*, int> kBuiltLists[] = {{"PostChecks", win::PostChecks::Close},
                                                   {"MonthlyDrafts", win::MonthlyDrafts::Close},
                                                   {"PrintedChecks", win::PrintedChecks::Close},
                                                   {"PrintBlankCkeckBrowse", win::PrintBlankCkeckBrowse::Close}};

struct Route {
  int control;
  const char* kind;  // "press" (menu item, button) or "click" (region)
  std::vector<std::string> calls;
  Request request;
};

// Every menu item, toolbar button, panel button and picture tile reaches its
// procedure, with Request::Select for the three invoice entries; the blank
// checks' toolbar button clears the blank check numbers first.
TEST_F(StartTest, EveryControlOfTheMainWindowReachesItsProcedure) {
  const Route routes[] = {
      {ctl::BrowseNames, "press", {"BrowseMAIL"}, Request::None},
      {ctl::BrowsePostChecks, "press", {"PostChecks"}, Request::None},
      {ctl::BrowseRegister, "press", {"PrintedChecks"}, Request::None},
      {ctl::BrowseDrafts, "press", {"MonthlyDrafts"}, Request::None},
      {ctl::BrowseBlankChecks, "press", {"PrintBlankCkeckBrowse"}, Request::None},
      {ctl::BrowseInvoice, "press", {"SelectCompany"}, Request::Select},
      {ctl::BrowseCards, "press", {"BrowsePrintBusinessCards"}, Request::None},
      {ctl::BrowseZipCodes, "press", {"ZipCode"}, Request::None},
      {ctl::BrowseAreaCodes, "press", {"AreaCodes"}, Request::None},
      {ctl::BrowseWebBookMarks, "press", {"WebBookMarks"}, Request::None},
      {ctl::BrowseImportExport, "press", {"ImportWindow"}, Request::None},
      {ctl::InformationTopics, "press", {"Information"}, Request::None},
      {ctl::About, "press", {"SellingZUN"}, Request::None},
      {ctl::HotSend, "press", {"HotFax"}, Request::None},
      {ctl::ToolNames, "press", {"BrowseMAIL"}, Request::None},
      {ctl::ToolPostChecks, "press", {"PostChecks"}, Request::None},
      {ctl::ToolRegister, "press", {"PrintedChecks"}, Request::None},
      {ctl::ToolDrafts, "press", {"MonthlyDrafts"}, Request::None},
      {ctl::ToolBlankChecks, "press", {"ClearBlankCheckNumbers", "PrintBlankCkeckBrowse"}, Request::None},
      {ctl::ToolInvoice, "press", {"SelectCompany"}, Request::Select},
      {ctl::ToolZipCodes, "press", {"ZipCode"}, Request::None},
      {ctl::ToolAreaCodes, "press", {"AreaCodes"}, Request::None},
      {ctl::ToolImportExport, "press", {"ImportWindow"}, Request::None},
      {ctl::ToolAppointments, "press", {"CheckAppointments"}, Request::None},
      {ctl::ToolContacts, "press", {"CheckContacts"}, Request::None},
      {ctl::ToolCards, "press", {"BrowsePrintBusinessCards"}, Request::None},
      {ctl::ToolBookMarks, "press", {"WebBookMarks"}, Request::None},
      {ctl::ToolHelp, "press", {"HelpBrowse"}, Request::None},
      {ctl::PasswordData, "press", {"Password"}, Request::None},
      {ctl::ControlPanel, "press", {"AllInOne"}, Request::None},
      {ctl::CorvaneOpt, "press", {"Corvane"}, Request::None},
      {ctl::InvoiceButton, "press", {"SelectCompany"}, Request::Select},
      {ctl::NamesRegion, "click", {"BrowseMAIL"}, Request::None},
      {ctl::ChecksRegion, "click", {"PostChecks"}, Request::None},
      {ctl::ReprintRegion, "click", {"PrintedChecks"}, Request::None},
      {ctl::DraftsRegion, "click", {"MonthlyDrafts"}, Request::None},
      {ctl::BlankChecksRegion, "click", {"PrintBlankCkeckBrowse"}, Request::None},
  };
  writeProductFile();
  for (const Route& r : routes) {
    SCOPED_TRACE(r.control);
    ui::RecordingRegistry recording([] { return static_cast<long>(globals().ProcedureRequest.value()); });
    RegisterStartWindows(recording);
    RegisterChecksProcedures(recording);
    ui::installRegistry(&recording);
    Script script;
    auto& menu = script.on("MainMenu");
    if (std::string(r.kind) == "click")
      menu.click(r.control);
    else
      menu.press(r.control);
    menu.close();
    // The built procedures open their windows; they are closed at once.
    for (const auto& [list, close] : kBuiltLists)
      if (std::find(r.calls.begin(), r.calls.end(), list) != r.calls.end()) script.on(list).press(close);
    expectOk(ui::headless::run(script, [] { CallProcedure("MainMenu"); }));
    std::vector<std::string> names;
    for (const auto& c : recording.calls())
      if (c.name != "MainMenu") {
        names.push_back(c.name);
        EXPECT_EQ(static_cast<Request>(c.request), c.name == "SelectCompany" ? Request::Select : Request::None)
            << c.name;
      }
    EXPECT_EQ(names, r.calls);
    ui::installRegistry(&registry);
  }
}

// Toolbar button 22 sets every numbered blank check to "0" before the list
// opens; the menu item and the picture tile leave the numbers alone.
TEST_F(StartTest, OnlyTheToolbarClearsTheBlankCheckNumbers) {
  writeProductFile();
  for (auto [control, click, cleared] :
       {std::tuple{22, false, true}, std::tuple{9, false, false}, std::tuple{78, true, false}}) {
    SCOPED_TRACE(control);
    data::closeKeptConnections();
    if (storedFileExists("BLANK.TPS")) {
      ASSERT_EQ(BLANK.remove(), 0) << data::errorText();
    }
    ASSERT_EQ(BLANK.create(), 0);
    ASSERT_EQ(BLANK.open(), 0);
    for (const char* number : {"12", "7", "", "1003"}) {
      BLANK.clear();
      BLANK.CheckNumber = number;
      ASSERT_EQ(BLANK.add(), 0);
    }
    BLANK.close();
    std::vector<std::string> seenByList;
    registry.registerProcedure("PrintBlankCkeckBrowse", [&] {
      // The list finds the numbers already cleared.
      EXPECT_EQ(BLANK.open(), 0);
      BLANK.setRecordOrder();
      while (BLANK.next() == 0) seenByList.push_back(std::string(text::trimRight(BLANK.CheckNumber.value())));
      BLANK.close();
    });
    Script script;
    auto& menu = script.on("MainMenu");
    if (click)
      menu.click(control);
    else
      menu.press(control);
    menu.close();
    expectOk(ui::headless::run(script, [] { CallProcedure("MainMenu"); }));
    const auto want =
        cleared ? std::vector<std::string>{"0", "0", "", "0"} : std::vector<std::string>{"12", "7", "", "1003"};
    EXPECT_EQ(seenByList, want);
    EXPECT_FALSE(BLANK.isOpen());
  }
}

// A call from the menu, the toolbar or a button redisplays the window; a call
// from a picture region does not.
TEST_F(StartTest, RefreshAfterCallsButNotAfterRegions) {
  writeProductFile("Tolve");
  registry.registerProcedure("BrowseMAIL", [] { PLF.ProductName = "Renamed"; });
  for (auto [control, refreshed] : {std::pair{5, true}, std::pair{35, true}, std::pair{55, false}}) {
    SCOPED_TRACE(control);
    Script script;
    std::string shown;
    auto& menu = script.on("MainMenu");
    if (refreshed)
      menu.press(control);
    else
      menu.click(control);
    menu.check([&](ui::Window& w) { shown = std::string(text::trimRight(w.control(ctl::PLF_ProductName)->shown)); })
        .close();
    expectOk(ui::headless::run(script, [] { CallProcedure("MainMenu"); }));
    EXPECT_EQ(shown, refreshed ? "Renamed" : "Tolve");
  }
}

// CONFIG, MAIL and PLF are open exactly while the main window runs, each
// counted once, so the procedures it calls find them open.
TEST_F(StartTest, MainWindowHoldsItsFilesWhileItRuns) {
  writeProductFile();
  auto expectOpen = [](bool open) {
    for (data::RecordFile* f : {static_cast<data::RecordFile*>(&CONFIG), static_cast<data::RecordFile*>(&MAIL)}) {
      EXPECT_EQ(f->isOpen(), open) << f->label();
      EXPECT_EQ(FileUsers(*f), open ? 1 : 0) << f->label();
    }
  };
  bool calleeRan = false;
  registry.registerProcedure("BrowseMAIL", [&] {
    calleeRan = true;
    expectOpen(true);
    EXPECT_TRUE(PLF.isOpen());
    EXPECT_EQ(FileUsers(PLF), 1);
  });
  Script script;
  script.on("Splash").check([&](ui::Window&) {
    expectOpen(false);
    EXPECT_TRUE(PLF.isOpen());
  });
  script.on("MainMenu").press(ctl::ToolNames).press(ctl::Close);  // then its Close button
  expectOk(ui::headless::run(script, [] { CallProcedure("Splash"); }));
  EXPECT_TRUE(calleeRan);
  expectOpen(false);
  EXPECT_FALSE(PLF.isOpen());
  EXPECT_EQ(FileUsers(PLF), 0);
  // Missing CONFIG and MAIL were created.
  EXPECT_TRUE(storedFileExists("CONFIG.TPS"));
  EXPECT_TRUE(storedFileExists("MAIL.TPS"));
}

// As a new user starts it, with no settings file: the missing product file is
// said before the business name is asked, and nothing is kept.
TEST_F(StartTest, MissingProductFileEndsTheProgramWithWarning4) {
  Script script;
  script.on("")
      .answerMessage(ui::ButtonOk, "Error: (File Not Found (2)) creating PLF.  Press OK to end this application.")
      .answerMessage(ui::ButtonOk, "File Creation Error!");
  ui::headless::Backend backend(script);
  const int code = RunProgram(backend);
  ui::SetBackend(nullptr);
  EXPECT_NE(code, 0);
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_EQ(script.messages()[0].request.caption, "File Creation Error");
  EXPECT_TRUE(script.opened().empty());  // no window opened, not even the business name's
  EXPECT_FALSE(std::filesystem::exists(ini::resolve("tolve.INI")));
  EXPECT_FALSE(storedFileExists("PLF.TPS"));
  EXPECT_FALSE(PLF.isOpen());
}

TEST_F(StartTest, MainWindowReopensWhereItWasLeft) {
  writeProductFile();
  Script first;
  first.on("MainMenu").move(40, 30).resize(500, 320).close();
  expectOk(ui::headless::run(first, [] { CallProcedure("MainMenu"); }));
  Script second;
  long x = 0, y = 0, w = 0, h = 0;
  second.on("MainMenu")
      .check([&](ui::Window& win) {
        x = win.propertyInt(0, ui::PropXPos);
        y = win.propertyInt(0, ui::PropYPos);
        w = win.propertyInt(0, ui::PropWidth);
        h = win.propertyInt(0, ui::PropHeight);
      })
      .close();
  expectOk(ui::headless::run(second, [] { CallProcedure("MainMenu"); }));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 320);
  EXPECT_EQ(ini::get("tolve.INI", "MainMenu", "Width"), "500");
}

// The word processor is the settings' command, started with an argument list
// (no shell), without waiting.
TEST_F(StartTest, WordProcessorButtonStartsTheCommandOfTheSettings) {
  writeProductFile();
  ASSERT_TRUE(ini::put("tolve.INI", "Settings", "WordProcessor", "cat --show-all"));
  Script script;
  script.on("MainMenu").press(ctl::ToolWordProcessor).close();
  expectOk(ui::headless::run(script, [] { CallProcedure("MainMenu"); }));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(std::filesystem::path(started[0].program).filename(), "cat");
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"--show-all"}));
  // A command that cannot start is reported, with the setting to change.
  ASSERT_TRUE(ini::put("tolve.INI", "Settings", "WordProcessor", "no-such-word-processor-here"));
  Script again;
  again.on("MainMenu").press(ctl::ToolWordProcessor).answerMessage(ui::ButtonOk, "\"WordProcessor\"").close();
  expectOk(ui::headless::run(again, [] { CallProcedure("MainMenu"); }));
  ASSERT_EQ(again.messages().size(), 1u);
}

// Esc, on the window or on a control of it, leaves the main window open.
TEST_F(StartTest, ExitItemCloseButtonAndCloseBoxEndTheMainWindowEscDoesNot) {
  writeProductFile();
  for (const char* end : {"Exit", "Close", "close box"}) {
    SCOPED_TRACE(end);
    Script script;
    WindowScript& main = script.on("MainMenu");
    main.key(0, ui::KeyEsc).key(ctl::Close, ui::KeyEsc).check([](ui::Window& w) { EXPECT_TRUE(w.isOpen()); });
    if (std::string(end) == "close box")
      main.close();
    else
      main.press(std::string(end) == "Exit" ? ctl::Exit : ctl::Close);
    expectOk(ui::headless::run(script, [] { CallProcedure("MainMenu"); }));
    EXPECT_EQ(globals().ProcedureResponse.value(), Response::Cancelled);
    EXPECT_FALSE(MAIL.isOpen());
  }
}

}  // namespace
}  // namespace tolve::testing
