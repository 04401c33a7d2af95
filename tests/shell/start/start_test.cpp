// Program start and close-down: the first procedure starts on blank data with
// the business name loaded; the session unwinds through the splash window's
// close-down; a fatal stop ends the run with a non-zero code; the data server
// the settings name is chosen before anything opens, or the start ends saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/os/file_system.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/start/program.h"
#include "tests/support/server_schema.h"
#include "tests/support/shell/probe.h"
#include "windows/BusinessName.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::BusinessName;

constexpr const char* kWindow =
    "WINDOW \"Test\" AT(10,10,200,100)\n"
    "  BUTTON \"&Close\" AT(10,10,40,14) USE(?Close)\n"
    "END\n";

// A splash window whose close-down runs the main window, as the program's does.
class HandsOver : public Probe {
 public:
  HandsOver() : Probe("Splash", kWindow) {}

 protected:
  void CloseDownProcedure() override { CallProcedure("MainMenu"); }
};

// A data folder the program can start in: it holds the product file.
class FirstStart : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(PLF.create(), 0);
  }
};
// The start of a program whose business name is set.
class Start : public FirstStart {
 protected:
  void SetUp() override {
    FirstStart::SetUp();
    ASSERT_TRUE(tolve::ini::put("tolve.INI", "Settings", "BusinessName", "Acme Supplies"));
  }
};

TEST_F(Start, TheFirstProcedureStartsOnBlankDataWithTheBusinessName) {
  MAIL.FirstName = "Anna";
  CHECKS.Amount.setNumber(Decimal(12));
  globals().ProcedureRequest = Request::Delete;
  globals().ProcedureResponse = Response::Completed;
  globals().LastCheckNumber = "1001";
  globals().FileUseCount["MAIL"] = 3;

  bool ran = false;
  registry.registerProcedure("Splash", [&] {
    ran = true;
    EXPECT_EQ(globals().ProcedureRequest.value(), Request::None);
    EXPECT_EQ(globals().ProcedureResponse.value(), Response::None);
    EXPECT_EQ(std::string(globals().BusinessName.trimmed()), "Acme Supplies");
    EXPECT_TRUE(MAIL.FirstName.isBlankOrZero());
    EXPECT_TRUE(CHECKS.Amount.isBlankOrZero());
    EXPECT_TRUE(globals().LastCheckNumber.isBlankOrZero());
    EXPECT_EQ(globals().FileUseCount["MAIL"].value(), 0);
  });
  Script script;
  ui::headless::Backend backend(script);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(ran);
}

// Runs killed before their pages were kept unnamed left page files in the
// temporary folder, with bank numbers in clear; the next start removes them,
// and nothing else.
TEST_F(Start, WhatAKilledPrintLeftInTheTemporaryFolderIsRemovedAtStart) {
  namespace fs = std::filesystem;
  const fs::path tmp = dir_ / "tmp";  // the test's temporary folder (TMPDIR)
  const std::string page = "TLVPAGE1 C1001C A071000013A 98765432101C";
  fs::create_directories(tmp / "tolve-pages-Ab12Cd");
  const std::vector<fs::path> left = {tmp / "tolve-pages-Ab12Cd" / "page00001.tpg",
                                      tmp / "tolve-pages-Ab12Cd" / "page00002.tpg.part", tmp / "tolve.Qw12Er",
                                      tmp / ".tolve.Qw12Er.tolve-part-Zx34Cv"};
  for (const fs::path& p : left) std::ofstream(p) << (p.extension() == ".tpg" ? page : "%PDF-1.4 " + page);
  fs::last_write_time(left.back(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
  const std::vector<fs::path> others = {tmp / "notes.txt", tmp / "tolve.Op56Kl", tmp / "tolve-pages-list.txt"};
  for (const fs::path& p : others) std::ofstream(p) << "the user's own";

  registry.registerProcedure("Splash", [] {});
  Script script;
  ui::headless::Backend backend(script);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_FALSE(fs::exists(tmp / "tolve-pages-Ab12Cd"));
  for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : others) EXPECT_TRUE(fs::exists(p)) << p;
}

// While no business name is set the program asks for it once at start, before
// the splash window, and keeps what is entered in the settings.
TEST_F(FirstStart, AsksForTheBusinessNameWhileNoneIsSetAndKeepsIt) {
  std::string seen;
  registry.registerProcedure("Splash", [&] { seen = globals().BusinessName.trimmed(); });
  {
    SCOPED_TRACE("cancelled: the program goes on without it, nothing kept");
    Script script;
    script.on("BusinessName").press(ctl::CancelButton);
    ui::headless::Backend backend(script);
    EXPECT_EQ(RunProgram(backend), 0);
    EXPECT_TRUE(script.finished()) << script.leftOver();
    EXPECT_EQ(script.opened(), (std::vector<std::string>{"BusinessName"}));
    EXPECT_EQ(seen, "");
    EXPECT_EQ(ini("Settings", "BusinessName"), "");
  }
  {
    SCOPED_TRACE("asked again at the next start: an empty name refused, a name kept");
    Script script;
    script.on("BusinessName")
        .press(ctl::OkButton)
        .answerMessage(ui::ButtonOk, "Enter the name of your business")
        .type(ctl::Glo_BusinessName, "  Prairie Goods Co")
        .press(ctl::OkButton);
    ui::headless::Backend backend(script);
    EXPECT_EQ(RunProgram(backend), 0);
    EXPECT_TRUE(script.finished()) << script.leftOver();
    EXPECT_EQ(seen, "Prairie Goods Co");
    EXPECT_EQ(ini("Settings", "BusinessName"), "Prairie Goods Co");
  }
  {
    SCOPED_TRACE("set: not asked");
    seen.clear();
    Script script;  // a window or message would fail the run
    ui::headless::Backend backend(script);
    EXPECT_EQ(RunProgram(backend), 0);
    EXPECT_TRUE(script.opened().empty());
    EXPECT_EQ(seen, "Prairie Goods Co");
  }
}

TEST_F(Start, TheSessionEndsWhenTheMainWindowClosesInsideTheSplashCloseDown) {
  registry.registerProcedure("Splash", [] {
    HandsOver splash;
    splash.run();
  });
  registerProbe(registry, "MainMenu", kWindow, [](Probe& p) {
    p.usesFile(CONFIG);
    p.closesOnAccepted(1, Response::Cancelled);
  });
  Script script;
  script.on("Splash").close();
  script.on("MainMenu").press("&Close");
  ui::headless::Backend backend(script);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(script.opened(), (std::vector<std::string>{"Splash", "MainMenu"}));
  EXPECT_TRUE(ui::OpenWindows().empty());
  EXPECT_FALSE(CONFIG.isOpen());
  EXPECT_EQ(FileUsers(CONFIG), 0);
}

TEST_F(Start, AFatalStopEndsTheRunWithANonZeroCode) {
  registry.registerProcedure("Splash", [] {
    // The product file goes while the program runs: the next procedure that
    // needs it cannot open it.
    data::closeKeptConnections();
    ASSERT_EQ(PLF.remove(), 0);
    registerProbe(ui::procedures(), "NeedsPlf", kWindow, [](Probe& p) { p.usesFile(PLF); });
    CallProcedure("NeedsPlf");
    ADD_FAILURE() << "the program went on after a file that cannot be opened";
  });
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "PLF").answerMessage(ui::ButtonOk, "File Creation Error!");
  ui::headless::Backend backend(script);
  EXPECT_NE(RunProgram(backend), 0);
  EXPECT_EQ(script.messages().size(), 2u);  // the warning, then the text the program ends with
  EXPECT_TRUE(ui::OpenWindows().empty());
}

TEST_F(Start, WithoutASplashWindowTheRunSaysSoAndEnds) {
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "This part of the program is not built yet.");
  ui::headless::Backend backend(script);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(script.finished());
}

// Stations cannot share a data folder safely on a network file system: the
// program refuses it before anything opens, naming the folder and the reason.
TEST_F(Start, ADataFolderOnANetworkFileSystemIsRefused) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the data files' locks in a folder on a network file system";
  os::setFileSystemProbeForTesting([](const std::string&) { return os::FileSystemProbe{0x6969, ""}; });
  bool ran = false;
  registry.registerProcedure("Splash", [&] { ran = true; });
  Script script;
  script.on("").answerMessage(ui::ButtonOk, data::dataFolderPath());
  ui::headless::Backend backend(script);
  const int code = RunProgram(backend);
  os::setFileSystemProbeForTesting({});
  EXPECT_NE(code, 0);
  EXPECT_FALSE(ran);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_NE(script.messages()[0].request.text.find("network file system (NFS)"), std::string::npos);
}

// What the data folder holds now, by name.
std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The data on a server is chosen before anything opens. A server that cannot
// be reached, or a setting that is no connection string or holds a password,
// ends the start with a message naming the host and the reason (never the
// password) and where the setting is; nothing of the program starts, nothing
// opens, and the data stays where it was.
TEST_F(Start, AServerThatCannotBeUsedEndsTheStartSayingWhereAndWhy) {
  const std::string nowhere = (dir_ / "no-server").string();
  struct Case {
    std::string setting;
    std::vector<std::string> said;
    std::string never;
    std::string schema = {};
  };
  const Case cases[] = {
      {"host=" + nowhere, {"The data server " + nowhere + " cannot be reached", "No such file"}, ""},
      {"host=127.0.0.1 port=1 sslmode=disable", {"The data server 127.0.0.1 cannot be reached", "refused"}, ""},
      {"host=" + nowhere + " user=tolve password=Sesame42", {"password", "~/.pgpass", "service file"}, "Sesame42"},
      {"postgresql://tolve:Sesame42@localhost/tolve", {"password", "~/.pgpass"}, "Sesame42"},
      {"host='unclosed", {"not a connection string"}, ""},
      // The server would keep its first 63 bytes: another name sharing them would be the same schema.
      {"host=" + nowhere, {"is 64 bytes long", "at most 63 bytes"}, "", std::string(60, 's') + "-one"},
  };
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the value before the runs, which may change it
  const std::string before = data::serverConnection();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ASSERT_TRUE(ini::put("tolve.INI", "Data", {{"Server", c.setting}, {"Schema", c.schema}}));
    bool ran = false;
    registry.registerProcedure("Splash", [&] { ran = true; });
    const std::vector<std::string> held = entries(dir_ / "data");
    Script script;
    script.on("").answerMessage(ui::ButtonOk, c.said[0]);
    ui::headless::Backend backend(script);
    EXPECT_NE(RunProgram(backend), 0);
    EXPECT_FALSE(ran);
    ASSERT_EQ(script.messages().size(), 1u);
    const std::string& said = script.messages()[0].request.text;
    for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    EXPECT_NE(said.find("[Data] of " + (ini::settingsFolder() / "tolve.INI").string()), std::string::npos) << said;
    EXPECT_TRUE(c.never.empty() || said.find(c.never) == std::string::npos) << said;
    EXPECT_EQ(data::serverConnection(), before);
    EXPECT_EQ(entries(dir_ / "data"), held);
  }
}

// A server that answers holds the data from the start: the data folder gives
// none of it, and a folder on a network file system is no hindrance (no data
// file is there).
TEST_F(Start, TheProgramStartsOnTheServerTheSettingNames) {
  ServerSchema schema("start");
  if (!schema.unavailable().empty()) GTEST_SKIP() << schema.unavailable();
  struct Back {
    ~Back() { data::useServer(""); }
  } back;
  // The product file on the server, as the data-folder tool puts it there;
  // none in the folder.
  ASSERT_EQ(data::useServer(schema.connection(), schema.name()), 0) << data::serverError();
  ASSERT_EQ(PLF.create(), 0) << data::errorText();
  ASSERT_EQ(data::useServer(""), 0);
  data::closeKeptConnections();
  std::filesystem::remove(dataPath("PLF.TPS"));  // in a server run the test's own PLF is on the server
  ASSERT_FALSE(std::filesystem::exists(dataPath("PLF.TPS")));
  ASSERT_TRUE(ini::put("tolve.INI", "Data", {{"Server", schema.connection()}, {"Schema", schema.name()}}));
  os::setFileSystemProbeForTesting([](const std::string&) { return os::FileSystemProbe{0x6969, ""}; });
  bool ran = false;
  registry.registerProcedure("Splash", [&] {
    ran = true;
    EXPECT_EQ(data::serverConnection(), schema.connection());
    EXPECT_EQ(data::serverSchema(), schema.name());
    AcquireFile(MAIL);
    MAIL.clear();
    MAIL.LastName = "Okafor";
    EXPECT_EQ(MAIL.add(), 0) << data::errorText();
    ReleaseFile(MAIL);
  });
  Script script;
  ui::headless::Backend backend(script);
  const int code = RunProgram(backend);
  os::setFileSystemProbeForTesting({});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(script.messages().empty());
  EXPECT_EQ(schema.query("SELECT \"F_LASTNAME\" FROM " + schema.table("MAIL.TPS")), std::vector<std::string>{"Okafor"});
  for (const std::string& name : entries(dir_ / "data")) EXPECT_EQ(name.find(".TPS"), std::string::npos) << name;
}

TEST_F(Start, ASettingsFileTooLargeToReadIsReportedAndTheProgramGoesOn) {
  std::filesystem::create_directories(ini::settingsFolder());
  std::ofstream(ini::settingsFolder() / "tolve.INI")
      << "[Settings]\nBusinessName=Acme\n; " << std::string(ini::kMaxFileBytes, 'x') << "\n";
  bool ran = false;
  registry.registerProcedure("Splash", [&] {
    ran = true;
    EXPECT_TRUE(globals().BusinessName.isBlankOrZero());
  });
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "is larger than 1 MB");
  ui::headless::Backend backend(script);
  EXPECT_EQ(RunProgram(backend), 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(script.finished()) << script.leftOver();
}

// One that names a server stops the start: the program would work on this
// folder's files while the other stations work on the server.
TEST_F(Start, ASettingsFileTooLargeToReadThatNamesAServerStopsTheStart) {
  std::filesystem::create_directories(ini::settingsFolder());
  std::ofstream(ini::settingsFolder() / "tolve.INI")
      << "[Settings]\nBusinessName=Acme\n[data]\n server = host=db.example\n; " << std::string(ini::kMaxFileBytes, 'x')
      << "\n";
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the value before the run, which may change it
  const std::string before = data::serverConnection();
  bool ran = false;
  registry.registerProcedure("Splash", [&] { ran = true; });
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "names a data server");
  ui::headless::Backend backend(script);
  EXPECT_NE(RunProgram(backend), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(data::serverConnection(), before);
}

}  // namespace
}  // namespace tolve::testing
