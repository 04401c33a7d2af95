// A new user's first tasks with the built program on a real display, driven
// from outside with xdotool as a user would: three names (one with every
// field at its full width, one typed too long), two checks entered and a third
// cancelled, the two printed (posted), an order with two lines, the names
// exported and imported back. Afterwards the data files hold every value as
// typed or cut at its width, no value shifted into another field, and no check
// of $0.00.
//
// Controls are found where the program draws them: their places in the window
// structures, in the dialog units of the window's font on this display.
#include <QDir>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/ui/qt/dialog_units.h"
#include "platform/ui/window.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/program_process.h"
#include "windows/BrowseDynaLbls.h"
#include "windows/BrowseMAIL.h"
#include "windows/Export.h"
#include "windows/Import.h"
#include "windows/ImportWindow.h"
#include "windows/InvoiceBrowse.h"
#include "windows/PostChecks.h"
#include "windows/SelectClient.h"
#include "windows/SelectCompany.h"
#include "windows/UpdateChecks.h"
#include "windows/UpdateMAIL.h"
#include "windows/UpdateOrders.h"

namespace tolve::testing {
namespace {

using namespace std::chrono_literals;

namespace browse_mail = win::BrowseMAIL;
namespace exporting = win::Export;
namespace importing = win::Import;
namespace import_window = win::ImportWindow;
namespace invoice_browse = win::InvoiceBrowse;
namespace order_form = win::UpdateOrders;
namespace post_checks = win::PostChecks;
namespace update_checks = win::UpdateChecks;
namespace update_mail = win::UpdateMAIL;

class Walk : public DesktopTest {
 protected:
  // A window of the program on the screen, with its structure and how the
  // structure's dialog units fall in pixels there.
  struct Shown {
    std::string id;
    QPoint origin;
    ui::qt::DialogUnits du;
    std::unique_ptr<ui::Window> structure;
  };

  void TearDown() override {
    // The screen as the program left it, kept beside the listener's shot of the emptied one.
    if (HasFailure() && pid_ > 0 && QDir().mkpath(QStringLiteral("screenshots")))
      screenshot().save(QStringLiteral("screenshots/Walk.program.png"));
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    DesktopTest::TearDown();
  }

  bool start() {
    std::filesystem::create_directories(dir_ / "settings");
    pid_ = startProgram(dir_ / "data", dir_ / "settings");
    return pid_ > 0;
  }
  // Ends the program by its main window's close box; true when it ended.
  bool exitProgram() {
    const std::string main = windowTitled("Version 6.5");
    if (main.empty()) return false;
    tool({"xdotool", "windowactivate", "--sync", main});
    tool({"xdotool", "key", "--clearmodifiers", "alt+F4"});
    int status = 0;
    const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (ended) pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static void tool(const std::vector<std::string>& argv, std::string* out = nullptr) { runCommand(argv, out); }

  // The program's windows on the screen titled `title`, oldest first (by the
  // title Qt gives the window manager).
  static std::vector<std::string> shownTitled(const std::string& title) {
    std::string out;
    runCommand({"xdotool", "search", "--onlyvisible", "--class", "^tolve$"}, &out);
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string id; std::getline(lines, id);) {
      std::string name;
      if (!id.empty() && runCommand({"xdotool", "getwindowname", id}, &name) == 0 && name == title + "\n")
        ids.push_back(id);
    }
    return ids;
  }
  // The newest window on the screen with this title ("" when none came).
  std::string windowTitled(const std::string& title, std::chrono::milliseconds wait = 10s) {
    if (HasFailure()) return {};
    std::string id;
    waitUntil(
        [&] {
          const std::vector<std::string> ids = shownTitled(title);
          if (ids.empty()) return false;
          id = ids.back();
          return true;
        },
        wait);
    return id;
  }
  bool windowGone(const std::string& title) {
    if (HasFailure()) return false;
    return waitUntil([&] { return shownTitled(title).empty(); });
  }
  // The window's own area on the screen (xwininfo's absolute place; xdotool's
  // counts the window manager's frame in twice).
  static QRect geometry(const std::string& id) {
    std::string out;
    runCommand({"xwininfo", "-id", id}, &out);
    auto number = [&](const char* key) {
      const auto at = out.find(key);
      return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::strlen(key));
    };
    return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                 number("Height:"));
  }

  // Waits for the program's window `title` built from `structure` (its
  // window `label`), until the window manager has placed it, and gives it the
  // keyboard.
  Shown await(const std::string& title, const std::string& structure, const std::string& label = {}) {
    Shown s;
    if (HasFailure()) return s;  // the walk stops at its first fault
    s.id = windowTitled(title);
    if (s.id.empty()) {
      ADD_FAILURE() << "the window \"" << title << "\" did not come";
      return s;
    }
    QRect last;
    waitUntil([&] {
      const QRect now = geometry(s.id);
      const bool same = now == last && now.width() > 0;
      last = now;
      return same;
    });
    s.origin = last.topLeft();
    s.structure = ui::LoadWindow(structure, {}, label);
    const ui::Window& w = *s.structure;
    s.du = ui::qt::DialogUnits(ui::qt::QtBackend::fontFor(
        w.property(0, ui::PropFontName), w.propertyInt(0, ui::PropFontSize), w.propertyInt(0, ui::PropFontStyle)));
    tool({"xdotool", "windowactivate", "--sync", s.id});
    return s;
  }

  // A left click into a control, a little inside its top left corner (where
  // an entry takes the caret and a button or box the click), or at `offset`
  // from its corner.
  void press(const Shown& s, int n, std::optional<QPoint> offset = {}) {
    if (HasFailure()) return;
    ASSERT_TRUE(s.structure) << n;
    const ui::Window& w = *s.structure;
    ASSERT_TRUE(w.control(n)) << "no control " << n;
    const long width = w.hasProperty(n, ui::PropWidth) ? w.propertyInt(n, ui::PropWidth) : 0;
    const long height = w.hasProperty(n, ui::PropHeight) ? w.propertyInt(n, ui::PropHeight) : 0;
    const QRect r = s.du.toPixels(static_cast<int>(w.propertyInt(n, ui::PropXPos)),
                                  static_cast<int>(w.propertyInt(n, ui::PropYPos)), static_cast<int>(width),
                                  static_cast<int>(height));
    const int dx = width > 0 ? std::min(r.width() / 2, 8) : 4, dy = height > 0 ? r.height() / 2 : 4;
    const QPoint at = s.origin + r.topLeft() + offset.value_or(QPoint(dx, dy));
    clickAt(at);
    std::this_thread::sleep_for(150ms);
  }
  // Clicks into an entry and types over what it holds.
  void fill(const Shown& s, int control, const std::string& text) {
    press(s, control);
    keys("ctrl+a");
    typeText(text);
  }
  void typeText(const std::string& text) {
    if (HasFailure()) return;
    tool({"xdotool", "type", "--clearmodifiers", "--delay", "15", "--", text});
  }
  void keys(const std::string& k) {
    if (HasFailure()) return;
    tool({"xdotool", "key", "--clearmodifiers", "--delay", "60", k});
    std::this_thread::sleep_for(150ms);
  }
  // Answers the message box or dialog titled `title` with keys.
  void answer(const std::string& title, const std::string& k) {
    if (HasFailure()) return;
    const std::string id = windowTitled(title);
    ASSERT_FALSE(id.empty()) << "no window \"" << title << "\"";
    tool({"xdotool", "windowactivate", "--sync", id});
    std::this_thread::sleep_for(200ms);
    keys(k);
    EXPECT_TRUE(windowGone(title)) << title << " stayed";
  }

  // The walk's tasks, each begun and ended at the main window.
  void enterNames(const std::map<std::string, std::string>& full);
  void enterAndPrintChecks();
  void enterOrder();
  void exportAndImportNames(const std::string& csv);

  pid_t pid_ = -1;
};

// The entries of the names form that hold text, each typed at its full width.
std::map<std::string, std::string> fullWidthName() {
  const std::pair<const char*, int> fields[] = {
      {"FirstName", 15}, {"LastName", 15}, {"CompanyName", 30}, {"Address", 40},   {"City", 25},
      {"State", 2},      {"Zip", 12},      {"HomePhone", 15},   {"WorkPhone", 15}, {"Fax", 15},
      {"CellPhone", 15}, {"Beeper", 15},   {"Note1", 80},       {"EMail", 80},     {"WebSite", 40},
      {"Sponsor", 20},   {"Tab4", 20},     {"Tab1", 20},        {"Tab2", 20},      {"Tab3", 20}};
  std::map<std::string, std::string> out;
  for (const auto& [field, width] : fields) {
    std::string value;
    while (static_cast<int>(value.size()) < width) value += field;
    out[field] = value.substr(0, static_cast<size_t>(width));
  }
  return out;
}

// Every record of a file read through another station: the fields named,
// trimmed on the right and joined by "|", in record order.
template <class F>
Rows rowsOf(const std::vector<std::string>& fields) {
  F station;
  EXPECT_EQ(station.open(), 0) << data::errorText();
  Rows out;
  station.setRecordOrder();
  while (station.next() == 0) {
    std::string row;
    for (const std::string& field : fields) {
      const data::Field* f = station.findField(field);
      EXPECT_NE(f, nullptr) << field;
      row += (row.empty() && &field == &fields.front() ? "" : "|") +
             (f ? std::string(text::trimRight(f->variable->text())) : std::string());
    }
    out.push_back(row);
  }
  station.close();
  return out;
}

void Walk::enterNames(const std::map<std::string, std::string>& full) {
  tool({"xdotool", "windowactivate", "--sync", windowTitled("Version 6.5")});
  keys("alt+b");
  keys("n");
  Shown list = await("Names And Information", "BrowseMAIL");
  // One with every field at its full width, each entry clicked into.
  press(list, browse_mail::Insert);
  Shown form = await("Names & Information", "UpdateMAIL");
  for (const auto& [field, value] : full) {
    SCOPED_TRACE(field);
    fill(form, form.structure->find("MAI:" + field), value);
  }
  press(form, update_mail::OK);
  ASSERT_TRUE(windowGone("Names & Information"));
  // One whose last name is typed too long, going on with Tab as a user does.
  list = await("Names And Information", "BrowseMAIL");
  press(list, browse_mail::Insert);
  form = await("Names & Information", "UpdateMAIL");
  press(form, update_mail::MAI_FirstName);
  for (const char* typed : {"Jan", "Jablonski-Meyers", "Tulsa Tiles", "55 Pine Road", "Tulsa", "OK", "74103"}) {
    typeText(typed);
    keys("Tab");
  }
  press(form, update_mail::OK);
  ASSERT_TRUE(windowGone("Names & Information"));
  // A client for the checks.
  list = await("Names And Information", "BrowseMAIL");
  press(list, browse_mail::Insert);
  form = await("Names & Information", "UpdateMAIL");
  const std::pair<int, const char*> mia[] = {
      {update_mail::MAI_FirstName, "Mia"}, {update_mail::MAI_LastName, "Lopez"},
      {update_mail::MAI_City, "Peoria"},   {update_mail::MAI_State, "IL"},
      {update_mail::MAI_Zip, "61602"},     {update_mail::MAI_CompanyName, "Lopez Bakery"}};
  for (const auto& [field, value] : mia) fill(form, field, value);
  press(form, update_mail::OK);
  ASSERT_TRUE(windowGone("Names & Information"));
  list = await("Names And Information", "BrowseMAIL");
  press(list, browse_mail::Close);
  ASSERT_TRUE(windowGone("Names And Information"));
}

void Walk::enterAndPrintChecks() {
  tool({"xdotool", "windowactivate", "--sync", windowTitled("Version 6.5")});
  keys("alt+b");
  keys("p");
  Shown list = await("Post Checks To Print", "PostChecks");
  struct Entered {
    const char* first;
    const char* last;
    const char* amount;
    const char* number;
  };
  for (const Entered& e : {Entered{"Mia", "Lopez", "12.50", "1001"}, Entered{"Bo", "Reed", "7.25", "1002"}}) {
    press(list, post_checks::Insert);
    Shown check = await("Enter Check Information", "UpdateChecks");
    fill(check, update_checks::CHE_FirstName, e.first);
    fill(check, update_checks::CHE_LastName, e.last);
    fill(check, update_checks::CHE_CheckName,
         std::string(e.first) + " " + e.last);  // the account holder, printed on it
    fill(check, update_checks::CHE_Amount, e.amount);
    fill(check, update_checks::CHE_Transit, "071000013");
    fill(check, update_checks::CHE_AccountNumber, "123456");
    fill(check, update_checks::CHE_CheckNumber, e.number);
    press(check, update_checks::OK);
    ASSERT_TRUE(windowGone("Enter Check Information")) << e.first;
    list = await("Post Checks To Print", "PostChecks");
  }
  // The third: a client chosen from the list, then cancelled without saving.
  press(list, post_checks::Insert);
  Shown third = await("Enter Check Information", "UpdateChecks");
  press(third, update_checks::SelectClient);
  Shown clients = await("Client Names And Information", "SelectClient");
  press(clients, win::SelectClient::Select);
  ASSERT_TRUE(windowGone("Client Names And Information"));
  third = await("Enter Check Information", "UpdateChecks");
  press(third, update_checks::Cancel);
  answer("Update Cancelled", "alt+n");
  ASSERT_TRUE(windowGone("Enter Check Information"));
  list = await("Post Checks To Print", "PostChecks");
  press(list, post_checks::TagAll);
  press(list, post_checks::PrintTagged);
  // A new user's first print: the definition the window opens on, which
  // holds a check.
  Shown definitions = await("Available Label Definitions...", "BrowseDynaLbls");
  press(definitions, win::BrowseDynaLbls::Print);
  // The print dialog, titled as every report's is.
  const std::string destination = windowTitled("Print");
  ASSERT_FALSE(destination.empty()) << "no printer dialog";
  tool({"xdotool", "windowactivate", "--sync", destination});
  keys("Return");  // the file it offers
  answer("Preview", "alt+n");
  list = await("Post Checks To Print", "PostChecks");
  press(list, post_checks::Close);
  ASSERT_TRUE(windowGone("Post Checks To Print"));
}

void Walk::enterOrder() {
  tool({"xdotool", "windowactivate", "--sync", windowTitled("Version 6.5")});
  keys("alt+b");
  keys("i");
  keys("Return");
  Shown sender = await("Select Company Name For Return Address", "SelectCompany");
  press(sender, win::SelectCompany::Select);  // no company yet: invoices without a sender
  Shown invoices = await("Browse Invoice Records", "InvoiceBrowse");
  press(invoices, invoice_browse::Insert);
  Shown order = await("Invoice", "UpdateOrders");
  const std::pair<int, const char*> typed[] = {{order_form::ORD_FirstName, "Mia"}, {order_form::ORD_LastName, "Lopez"},
                                               {order_form::ORD_ItemNo1, "W-1"},   {order_form::ORD_Disc1, "Widget"},
                                               {order_form::ORD_Q1, "2"},          {order_form::ORD_P1, "10.00"},
                                               {order_form::ORD_ItemNo2, "G-2"},   {order_form::ORD_Disc2, "Gadget"},
                                               {order_form::ORD_Q2, "1"},          {order_form::ORD_P2, "4.50"}};
  for (const auto& [use, value] : typed) fill(order, use, value);
  press(order, order_form::OK);
  ASSERT_TRUE(windowGone("Invoice"));
  invoices = await("Browse Invoice Records", "InvoiceBrowse");
  press(invoices, invoice_browse::Close);
  ASSERT_TRUE(windowGone("Browse Invoice Records"));
}

void Walk::exportAndImportNames(const std::string& csv) {
  tool({"xdotool", "windowactivate", "--sync", windowTitled("Version 6.5")});
  keys("alt+b");
  keys("i");
  keys("i");
  keys("Return");
  Shown panel = await("Import/Export", "ImportWindow");
  press(panel, import_window::ExportClients);
  Shown chooser = await("Choose Fields for Export...", "Export");
  // Every field: the first row (under the list's heading), then Shift+End.
  press(chooser, exporting::AllFields, QPoint(8, chooser.du.charHeight() * 3 / 2));
  keys("shift+End");
  press(chooser, exporting::AddButton);
  press(chooser, exporting::LOC_Heading);
  press(chooser, exporting::OkButton);
  const std::string save = windowTitled("Export File");
  ASSERT_FALSE(save.empty()) << "no file dialog";
  tool({"xdotool", "windowactivate", "--sync", save});
  // Typed over the name offered, without its extension: saved as .csv.
  typeText(csv.substr(0, csv.size() - std::string(".csv").size()));
  keys("Return");
  answer("Export Finished", "Return");
  panel = await("Import/Export", "ImportWindow");
  press(panel, import_window::ImportClients);
  const std::string open = windowTitled("Import File");
  ASSERT_FALSE(open.empty()) << "no file dialog";
  tool({"xdotool", "windowactivate", "--sync", open});
  typeText(csv);
  keys("Return");
  Shown assign = await("Assign fields for Import...", "Import");
  press(assign, importing::AutoButton);
  press(assign, importing::OkButton);
  // Its own names come back, asked about: added all the same, as copies.
  answer("Names Already in the List", "alt+y");
  answer("Import Finished", "Return");
  panel = await("Import/Export", "ImportWindow");
  press(panel, import_window::Close);
}

TEST_F(Walk, ANewUsersTasksKeepEveryValueAsTypedAndLeaveNoEmptyCheck) {
  // A home of the walk's own, with the documents folder a desktop makes: the
  // print dialog offers its file there.
  const std::filesystem::path home = dir_ / "home";
  std::filesystem::create_directories(home / "Documents");
  const std::string pdf = (home / "Documents" / "Checks.pdf").string(), csv = (dir_ / "names.csv").string();
  const std::string savedHome = qEnvironmentVariable("HOME").toStdString();
  ::setenv("HOME", home.c_str(), 1);
  const bool started = start();
  ::setenv("HOME", savedHome.c_str(), 1);
  ASSERT_TRUE(started);
  // No settings file: the business name is asked for first, and OK (the
  // default button) takes it.
  ASSERT_FALSE(windowTitled("Business Name", 20s).empty()) << "the business name was not asked for";
  tool({"xdotool", "windowactivate", "--sync", windowTitled("Business Name")});
  typeText("Tolve Test Shop");
  keys("Return");
  ASSERT_TRUE(windowGone("Business Name"));
  ASSERT_FALSE(windowTitled("Version 6.5", 20s).empty()) << "the main window did not come";

  // ---- Names ----
  const std::map<std::string, std::string> full = fullWidthName();
  ASSERT_NO_FATAL_FAILURE(enterNames(full));

  // ---- Checks: two entered, a third cancelled, the two printed ----
  ASSERT_NO_FATAL_FAILURE(enterAndPrintChecks());

  // ---- An order with two lines ----
  ASSERT_NO_FATAL_FAILURE(enterOrder());

  // ---- The names exported, then imported back ----
  ASSERT_NO_FATAL_FAILURE(exportAndImportNames(csv));
  ASSERT_TRUE(exitProgram()) << "the program did not end cleanly";

  // ---- The data files ----
  // The full-width name's fields, all of them and those the export offers
  // (not the beeper and the sponsor's name).
  std::vector<std::string> fields, exported;
  std::string typedRow, exportedRow;
  for (const auto& [field, value] : full) {
    fields.push_back(field);
    typedRow += (typedRow.empty() ? "" : "|") + value;
    if (field == "Beeper" || field == "Sponsor") continue;
    exported.push_back(field);
    exportedRow += (exportedRow.empty() ? "" : "|") + value;
  }
  const Rows names = rowsOf<MailFile>({"FirstName", "LastName", "CompanyName", "Address", "City", "State", "Zip"});
  ASSERT_EQ(names.size(), 6u) << "three names, and the three imported back";
  // Every field of the full-width name as typed, and in its copy.
  const Rows allFull = rowsOf<MailFile>(fields), exportedFull = rowsOf<MailFile>(exported);
  EXPECT_EQ(std::count(allFull.begin(), allFull.end(), typedRow), 1) << "the full-width name";
  EXPECT_EQ(std::count(exportedFull.begin(), exportedFull.end(), exportedRow), 2) << "the full-width name's copy";
  EXPECT_EQ(std::count(names.begin(), names.end(), "Mia|Lopez|Lopez Bakery||Peoria|IL|61602"), 2) << "Mia Lopez";
  // Checks: the two entered, printed; the cancelled one gone; none of $0.00.
  EXPECT_EQ(rowsOf<ChecksFile>({"FirstName", "LastName", "Amount", "CheckNumber", "Transit", "AccountNumber", "Done"}),
            (Rows{"Mia|Lopez|12.50|1001|071000013|123456|Y", "Bo|Reed|7.25|1002|071000013|123456|Y"}));
  for (const std::string& amount : rowsOf<ChecksFile>({"Amount"})) EXPECT_NE(amount, "0.00");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The order with its two lines.
  EXPECT_EQ(rowsOf<OrdersFile>(
                {"FirstName", "LastName", "ItemNo1", "Disc1", "Q1", "P1", "T1", "ItemNo2", "Disc2", "Q2", "P2", "T2"}),
            Rows{"Mia|Lopez|W-1|Widget|2|10.00|20.00|G-2|Gadget|1|4.50|4.50"});
  // The name typed too long: cut at its width, nothing shifted into the next fields.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Jan|Jablonski-Meyer|Tulsa Tiles|55 Pine Road|Tulsa|OK|74103"), 2)
      << "the name typed too long";
}

}  // namespace
}  // namespace tolve::testing
