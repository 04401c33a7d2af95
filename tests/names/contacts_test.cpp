// Contacts and appointments: the two dated lists with their marks, the add
// lists, and the three-tab form of a whole names record, driven end to end
// through their windows with today fixed by the test.
#include <gtest/gtest.h>

#include "names_fixture.h"
#include "platform/values/picture.h"
#include "tests/support/query_plans.h"
#include "shell/dictionary/globals.h"
#include "windows/AddAppointments.h"
#include "windows/AddContacts.h"
#include "windows/Calendar.h"
#include "windows/CheckAppointments.h"
#include "windows/CheckContacts.h"
#include "windows/UpdateAppointments.h"
#include "windows/UpdateContacts.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using ui::headless::WindowScript;

namespace add_appointments = win::AddAppointments;
namespace add_contacts = win::AddContacts;
namespace check_appointments = win::CheckAppointments;
namespace check_contacts = win::CheckContacts;
namespace update_appointments = win::UpdateAppointments;
namespace update_contacts = win::UpdateContacts;

// Every stored day in these tests is this number plus or minus a few. Some expected rows spell the
// sum out, such as 80004 for four days ahead, so changing the number means changing those texts
// too.
constexpr int32_t kToday = 80000;

// The two forms of a whole names record show the same fields under numbers
// of their own: the contact form shows the contact tab first, the appointment
// form the appointment.
struct DatedForm {
  // Serves both as the name the scripts wait for and as the procedure that is called. Its first
  // six letters are "Update", which one test skips to get a first name.
  const char* window;
  // Positions on the sheet as selectTab takes them, counted from 1.
  int contactTab, nameTab, appointmentTab;
  // Control numbers, taken from the window's own header. A step must first select the tab that
  // holds the control it types into.
  int sheet, ok, firstName, phone1, phone4, date, followLetter, contDay, email1, contactNotes, companyName, payTo,
      monthlyAmount, transit, appointmentType, appointmentDate, am, appointmentNotes;
};
// Designated initializers must keep the order in which DatedForm declares its members, so a field
// added there has to go in at the same place here and below.
constexpr DatedForm kContactForm{.window = "UpdateContacts",
                                 .contactTab = 1,
                                 .nameTab = 2,
                                 .appointmentTab = 3,
                                 .sheet = update_contacts::Sheet,
                                 .ok = update_contacts::OK,
                                 .firstName = update_contacts::MAI_FirstName,
                                 .phone1 = update_contacts::MAI_Phone1,
                                 .phone4 = update_contacts::MAI_Phone4,
                                 .date = update_contacts::MAI_Date,
                                 .followLetter = update_contacts::FollowLetter,
                                 .contDay = update_contacts::MAI_ContDay,
                                 .email1 = update_contacts::MAI_EMail1,
                                 .contactNotes = update_contacts::MAI_ContactNotes,
                                 .companyName = update_contacts::MAI_CompanyName,
                                 .payTo = update_contacts::MAI_PayTo,
                                 .monthlyAmount = update_contacts::MAI_MonthlyAmount,
                                 .transit = update_contacts::MAI_Transit,
                                 .appointmentType = update_contacts::MAI_AppoitmentType,
                                 .appointmentDate = update_contacts::MAI_AppointmentDate,
                                 .am = update_contacts::MAI_AM,
                                 .appointmentNotes = update_contacts::MAI_AppointmentNotes};
// The contact and appointment tabs swap places against the contact form, 3 and 1 instead of 1 and
// 3, while the name tab is second in both.
constexpr DatedForm kAppointmentForm{.window = "UpdateAppointments",
                                     .contactTab = 3,
                                     .nameTab = 2,
                                     .appointmentTab = 1,
                                     .sheet = update_appointments::Sheet,
                                     .ok = update_appointments::OK,
                                     .firstName = update_appointments::MAI_FirstName,
                                     .phone1 = update_appointments::MAI_Phone1,
                                     .phone4 = update_appointments::MAI_Phone4,
                                     .date = update_appointments::MAI_Date,
                                     .followLetter = update_appointments::FollowLetter,
                                     .contDay = update_appointments::MAI_ContDay,
                                     .email1 = update_appointments::MAI_EMail1,
                                     .contactNotes = update_appointments::MAI_ContactNotes,
                                     .companyName = update_appointments::MAI_CompanyName,
                                     .payTo = update_appointments::MAI_PayTo,
                                     .monthlyAmount = update_appointments::MAI_MonthlyAmount,
                                     .transit = update_appointments::MAI_Transit,
                                     .appointmentType = update_appointments::MAI_AppoitmentType,
                                     .appointmentDate = update_appointments::MAI_AppointmentDate,
                                     .am = update_appointments::MAI_AM,
                                     .appointmentNotes = update_appointments::MAI_AppointmentNotes};

enum Mark : int { kNone = 0, kTodayMark = 1, kComing = 2, kPast = 3, kAfternoon = 4, kMorning = 5 };

// Runs the contact and appointment windows from scripts against a names file, with the clock held
// at kToday. The payee list is answered by the fixture itself, without a window, so the tests can
// count how often a form asks for it and decide whether a choice is made.
class Contacts : public NamesTest {
 protected:
  void SetUp() override {
    NamesTest::SetUp();
    date::setClock(kToday, 1);
    // The payee list of the checks area: chooses "Acme Supply" unless told
    // to leave without a choice.
    registry.registerProcedure("Payee", [this] {
      // Counted before anything else, so a visit that ends without a choice counts as well.
      ++payeeCalls;
      // A form has to ask for a choice, not just open the list. The request is then reset to None,
      // so that it does not carry over into whatever runs next.
      EXPECT_EQ(globals().ProcedureRequest.value(), Request::Select);
      globals().ProcedureRequest = Request::None;
      // The choice travels back through the shared PAYEE record together with a Completed
      // response. Without a choice the record is left as it was and the response is Cancelled.
      if (payeeChooses) PAYEE.PayTo = "Acme Supply";
      globals().ProcedureResponse = payeeChooses ? Response::Completed : Response::Cancelled;
    });
  }

  struct Dated {
    // The defaults let a test name just the parts it needs: {"Ann", kToday} is a contact without
    // an appointment. Having a constructor also lets emplace_back build a Dated in place from a
    // name and a day.
    Dated(std::string f, int32_t c = 0, std::string a = {}, std::string t = {}, std::string m = {}, std::string p = {})
        : first(std::move(f)), contDay(c), appointment(std::move(a)), time(std::move(t)), am(std::move(m)),
          pm(std::move(p)) {}
    std::string first;
    // Day number of the contact; 0 means the name has none and stays off the contacts list.
    int32_t contDay;
    // Text as it is stored, so a test can also put in things that are no date, such as "soon".
    std::string appointment, time, am, pm;
  };
  // Adds one names record for each entry, in the order given. They share the last name Lee, so
  // tests tell the records apart by first name.
  void addDated(const std::vector<Dated>& names) {
    addRecords(MAIL, names, [](const Dated& d) {
      MAIL.FirstName = d.first;
      MAIL.LastName = "Lee";
      MAIL.ContDay = d.contDay;
      MAIL.AppointmentDate = d.appointment;
      MAIL.AppointmentTime = d.time;
      MAIL.AM = d.am;
      MAIL.PM = d.pm;
    });
  }
  // Makes a payee known. A form whose pay-to name matches it does not open the payee list.
  void addPayee(const std::string& name) {
    AcquireFile(PAYEE);
    PAYEE.clear();
    PAYEE.PayTo = name;
    EXPECT_EQ(PAYEE.add(), 0);
    ReleaseFile(PAYEE);
  }

  // Builds up over a whole test, so a test that runs several cases must set it back to 0 before
  // each.
  int payeeCalls = 0;
  // When false, the payee list is left without a choice and the form keeps the name it had.
  bool payeeChooses = true;
};

// A dated list's rows: "cell of column 1 [icon] | cell 2 ..." with the
// person's first name from the details panel of each row as it is selected.
Rows listRows(ui::Window& w, int list, int columns) {
  Rows out;
  ui::ListSource* s = w.listSource(list);
  // Rows and columns count from 1. A control without a list source gives no rows instead of a
  // crash.
  for (int r = 1; s && r <= s->rows(); ++r) {
    std::string row;
    for (int c = 1; c <= columns; ++c) {
      // The separator goes in even when a cell is blank, so a contact row with an empty second
      // column ends in "|".
      if (c > 1) row += "|";
      row += cellText(w, list, r, c);
      // Icon 0 stands for no icon and adds nothing. In the first column of the dated lists 1 marks
      // today, 2 a day to come and 3 a day gone by; in the third column of the appointments list 5
      // marks the morning and 4 the afternoon.
      if (s->icon(r, c)) row += "[" + std::to_string(s->icon(r, c)) + "]";
    }
    out.push_back(row);
  }
  return out;
}
// Formats a day with the date picture the lists and forms are expected to show, so the tests
// compare displayed text without spelling out calendar dates.
std::string day(int32_t d) { return picture::format(int64_t{d}, "@d1"); }

// ---- The contacts list --------------------------------------------------------------

TEST_F(Contacts, ContactsGivenThroughTheAddListAreMarkedAgainstTodayEverywhere) {
  // None of the three has a contact day, so the contacts list starts out empty while the add list
  // shows them in rows 1 to 3.
  addNames({{"Ann", "Ames", "", "", "", ""}, {"Bob", "Baker", "", "", "", ""}, {"Cy", "Cole", "", "", "", ""}});
  Script script;
  // The empty list: Change greyed, and the add list closes the list.
  script.on("CheckContacts")
      .check([](ui::Window& w) { EXPECT_FALSE(w.isUsable(check_contacts::Change)); })
      .press(check_contacts::AddNew);
  // Bob tomorrow, Ann yesterday, Cy today; each through the form's calendar.
  auto give = [&](int row, int key) {
    // Queues one round: a double click on the row opens the form, the form opens the calendar, and
    // Enter there takes the highlighted day. Steps are kept by window, so the rounds follow one
    // another in the order give is called.
    script.on("AddContacts").doubleClickRow(add_contacts::List, row);
    WindowScript& form = script.on("UpdateContacts");
    form.press(update_contacts::ContactCalendar);
    // The calendar opens on today for a name without a contact day: Enter alone gives 80000, an
    // arrow key first gives 80001 or 79999.
    if (key)
      script.on("Calendar").key(0, key).key(0, ui::KeyEnter);
    else
      script.on("Calendar").key(0, ui::KeyEnter);
    // The chosen day must already show in the field before OK saves the record.
    form.check([](ui::Window& w) { EXPECT_FALSE(shown(w, update_contacts::MAI_ContDay).empty()); })
        .press(update_contacts::OK);
  };
  // The days are handed out as tomorrow, yesterday, today, so the day order checked further down
  // cannot come from the order of entry.
  give(2, ui::KeyRight);
  give(1, ui::KeyLeft);
  give(3, 0);
  script.on("AddContacts").press(add_contacts::Close);
  call(script, "CheckContacts");
  // Passes once every queued step has been used. A window that did not open would leave its steps
  // behind, and leftOver names them.
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(
      rows({"FirstName", "ContDay"}),
      (Rows{"Ann|" + std::to_string(kToday - 1), "Bob|" + std::to_string(kToday + 1), "Cy|" + std::to_string(kToday)}));

  // In day order with their marks; the panel follows the highlight.
  Script list;
  list.on("CheckContacts")
      .check([](ui::Window& w) {
        // Ann's 79999 comes first with mark 3, Cy's 80000 next with mark 1, Bob's 80001 last with
        // mark 2. The second column is blank and has no icon.
        EXPECT_EQ(listRows(w, check_contacts::List, 2),
                  (Rows{day(kToday - 1) + "[3]|", day(kToday) + "[1]|", day(kToday + 1) + "[2]|"}));
        EXPECT_EQ(shown(w, check_contacts::MAI_FirstName), "Ann");
      })
      .selectRow(check_contacts::List, 3)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, check_contacts::MAI_FirstName), "Bob"); })
      .press(check_contacts::Close);
  call(list, "CheckContacts");

  // The names list's first-name icons follow the same days.
  Script names;
  names.on("BrowseMAIL")
      .check([](ui::Window& w) {
        // This list is in name order and numbers its icons in its own way: a day gone by is 5 here
        // and 3 in the contacts list. The row count is asserted first because the icons are read
        // by row.
        ui::ListSource* s = w.listSource(browse::List);
        ASSERT_EQ(s->rows(), 3);
        EXPECT_EQ(s->icon(1, 2), 5);  // Ann: overdue
        EXPECT_EQ(s->icon(2, 2), 4);  // Bob: contact to come
        EXPECT_EQ(s->icon(3, 2), 1);  // Cy: today
      })
      .press(browse::Close);
  call(names, "BrowseMAIL");

  // Clearing the old contacts closes the list; only Ann's went.
  Script clear;
  clear.on("CheckContacts").press(check_contacts::ClearOld);
  call(clear, "CheckContacts");
  EXPECT_TRUE(clear.finished()) << clear.leftOver();
  // The comparison with today is strict: 79999 becomes 0, while 80000 itself is kept.
  EXPECT_EQ(rows({"FirstName", "ContDay"}),
            (Rows{"Ann|0", "Bob|" + std::to_string(kToday + 1), "Cy|" + std::to_string(kToday)}));
}

TEST_F(Contacts, DeleteThroughThePopupRemovesTheWholeNameAndAnEmptyListStillAdds) {
  // Two records, one for each way of deleting: Bob goes through the popup, then Ann, the last one
  // left, through the Delete key.
  addDated({{"Ann", kToday}, {"Bob", kToday + 2}});
  Script script;
  script.on("CheckContacts")
      .selectRow(check_contacts::List, 2)
      .rightClickRow(check_contacts::List, 2)
      .answerPopup("&Delete")
      .answerMessage(ui::ButtonOk)  // warning 32
      .key(check_contacts::List, ui::KeyDelete)
      .answerMessage(ui::ButtonOk)
      .check([](ui::Window& w) {
        EXPECT_TRUE(listRows(w, check_contacts::List, 2).empty());
        // With no row to act on, Change and Delete are greyed, yet the Insert key must still open
        // the form.
        EXPECT_EQ(w.propertyInt(check_contacts::Change, ui::PropDisabled), 1);
        EXPECT_EQ(w.propertyInt(check_contacts::Delete, ui::PropDisabled), 1);
      })
      .key(check_contacts::List, ui::KeyInsert);
  // The first name is on the name tab, so the script goes there and back before using the
  // calendar. Without a contact day the new name would not appear in the list checked next.
  script.on("UpdateContacts")
      .selectTab(update_contacts::Sheet, kContactForm.nameTab)
      .type(update_contacts::MAI_FirstName, "Dee")
      .selectTab(update_contacts::Sheet, kContactForm.contactTab)
      .press(update_contacts::ContactCalendar)
      .press(update_contacts::OK);
  script.on("Calendar").key(0, ui::KeyEnter);
  script.on("CheckContacts")
      .check([](ui::Window& w) { EXPECT_EQ(listRows(w, check_contacts::List, 2), Rows{day(kToday) + "[1]|"}); })
      .press(check_contacts::Close);
  call(script, "CheckContacts");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  // One popup only, since the second delete came from the keyboard. Its items count from 0, so
  // items[1] is the second of the three.
  ASSERT_EQ(script.popups().size(), 1u);
  ASSERT_EQ(script.popups()[0].items.size(), 3u);
  EXPECT_EQ(script.popups()[0].items[1].text, "&Change");
  // Ann and Bob are gone from the names file itself; deleting here does not merely blank the
  // contact day.
  EXPECT_EQ(rows({"FirstName"}), Rows{"Dee"});
}

// The contact key starts with MAI:ContDate, which only an import fills: such
// a contact is listed after the others, a name without a contact day never.
TEST_F(Contacts, ContactsListedInContactKeyOrderWhateverTheirFirstKeyPart) {
  addRecords(MAIL,
             std::vector<std::pair<const char*, int32_t>>{
                 {"Imported", kToday - 5}, {"Later", kToday + 3}, {"Sooner", kToday + 1}, {"None", 0}},
             [](const std::pair<const char*, int32_t>& n) {
               MAIL.FirstName = n.first;
               MAIL.ContDay = n.second;
               // "None" gets the same first key part as "Imported" but day 0, which shows that it
               // is the missing day that keeps a name off the list.
               MAIL.ContDate = std::string(n.first) == "Imported" || std::string(n.first) == "None" ? "B" : "";
             });
  Script script;
  script.on("CheckContacts")
      .check([](ui::Window& w) {
        // The keys compare as ("", 80001), ("", 80003), ("B", 79995). A blank first part sorts
        // before "B", so the earliest day comes last.
        EXPECT_EQ(listRows(w, check_contacts::List, 1),
                  (Rows{day(kToday + 1) + "[2]", day(kToday + 3) + "[2]", day(kToday - 5) + "[3]"}));
      })
      .press(check_contacts::Close);
  call(script, "CheckContacts");
  EXPECT_TRUE(script.finished()) << script.leftOver();
}

// Pages inside one day's contacts seek on the whole contact key (the day,
// then the first name...): they never read and sort every contact after
// them, which on a large file made a page cost as much as the file was big.
TEST_F(Contacts, APageInsideADaysContactsSeeksOnTheWholeKey) {
  std::vector<Dated> names;
  names.reserve(61);
  // Numbering from 100 keeps three digits throughout, so Name100 to Name159 sort as text in the
  // order they were added, all on one day.
  for (int i = 0; i < 60; ++i) names.emplace_back("Name" + std::to_string(100 + i), kToday + 1);
  names.emplace_back("Zed", kToday + 2);
  addDated(names);
  std::string highlighted;
  Script script;
  script.on("CheckContacts")
      .scroll(check_contacts::List, ui::Event::PageDown)
      .scroll(check_contacts::List, ui::Event::PageDown)
      .check([&](ui::Window& w) { highlighted = shown(w, check_contacts::MAI_FirstName); })
      .press(check_contacts::Close);
  AcquireFile(MAIL);
  const auto plans = readPlansWhile(MAIL, [&] { call(script, "CheckContacts"); });
  ReleaseFile(MAIL);
  EXPECT_TRUE(script.finished()) << script.leftOver();
  // Text comparison: anything after "Name100" shows the highlight left the first row, and anything
  // before "Zed" shows it is still among the sixty of the first day.
  EXPECT_GT(highlighted, "Name100");  // paged down within the day's run
  EXPECT_LT(highlighted, "Zed");
  if (onServer()) GTEST_SKIP() << "SQLite's own from here: the query plans of the list's reads";
  int inTheRun = 0;
  for (const auto& [sql, plan] : plans) {
    // Statements that fix the day with "=?" are the reads within one day; the others are not
    // judged here.
    if (sql.find(MAIL.column(MAIL.ContDay) + "=?") == std::string::npos) continue;
    ++inTheRun;
    // SQLite names the index it uses in the plan and writes TEMP B-TREE when it has to sort. A
    // seek on the whole key shows the first and not the second.
    EXPECT_NE(plan.find("K_KEYCONTACT"), std::string::npos) << sql << "\n" << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
  }
  // Without this the loop would pass even if no statement had matched the filter.
  EXPECT_GE(inTheRun, 1);
}

TEST_F(Contacts, EmailAndWebGoThroughTheCheckedOpeners) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Ann";
    MAIL.ContDay = kToday;
    MAIL.EMail = "  ann@example.com ";
    MAIL.WebSite = " example.com ";
  });
  struct Case {
    const char* web;
    bool refused;
  };
  for (const Case& c :
       {Case{"javascript:alert(1)", true}, Case{"file:///etc/passwd", true}, Case{"https://example.com/a", false}}) {
    SCOPED_TRACE(c.web);
    // Openings add up in this list, so it is emptied to compare one case at a time.
    links.clear();
    Script script;
    WindowScript& s = script.on("CheckContacts");
    s.press(check_contacts::Email).press(check_contacts::WebSite);
    s.check([&c](ui::Window&) {
      // A second file object changes the record while the list is open. The next press of the web
      // site button has to act on the changed address, not on the one the list showed at first.
      MailFile station;
      ASSERT_EQ(station.open(), 0);
      ASSERT_EQ(station.setRecordOrder(), 0);
      // The file holds a single record, so the first next() in record order reaches Ann.
      ASSERT_EQ(station.next(), 0);
      station.WebSite = c.web;
      ASSERT_EQ(station.put(), 0);
    });
    s.press(check_contacts::WebSite);
    // A refused address brings a message and adds no link.
    if (c.refused) s.answerMessage(ui::ButtonOk);
    s.press(check_contacts::Close);
    call(script, "CheckContacts");
    EXPECT_TRUE(script.finished()) << script.leftOver();
    // The two presses before the change give these links in every case; just the https address
    // adds a third, unchanged.
    Rows expected{"mailto:ann@example.com", "http://example.com"};
    if (!c.refused) expected.push_back(c.web);
    EXPECT_EQ(links, expected);
    // Put the plain site back for the next case.
    MailFile station;
    ASSERT_EQ(station.open(), 0);
    ASSERT_EQ(station.setRecordOrder(), 0);
    ASSERT_EQ(station.next(), 0);
    station.WebSite = " example.com ";
    ASSERT_EQ(station.put(), 0);
  }
}

// ---- The appointments list ------------------------------------------------------------

TEST_F(Contacts, AppointmentsListOnlyRealDatesInDateAndTimeOrderWithTheirMarks) {
  const std::string today = std::to_string(kToday);
  // The first three have no usable date, being blank, zero and a word, and must not be listed.
  // That leaves five rows, added here out of date and time order.
  addDated({{"Blank", 0, ""},
            {"Zero", 0, "0"},
            {"Word", 0, "soon"},
            {"Late", 0, today, "1530", "", "1"},
            {"Early", 0, today, "0915", "1", ""},
            {"Both", 0, today, "0915", "1", "1"},
            {"Past", 0, std::to_string(kToday - 3), "1000", "", ""},
            {"Next", 0, std::to_string(kToday + 9), "", "", ""}});
  Script script;
  script.on("CheckAppointments")
      .check([&](ui::Window& w) {
        // Columns are date, time, morning flag and afternoon flag, with the half-day icon in the
        // third. Late has only the afternoon flag and gives "|[4]|1"; Both has the two flags and
        // gets the morning icon, "1[5]|1"; Past has neither and no icon.
        EXPECT_EQ(
            listRows(w, check_appointments::List, 4),
            (Rows{day(kToday - 3) + "[3]|10:00||", day(kToday) + "[1]|09:15|1[5]|", day(kToday) + "[1]|09:15|1[5]|1",
                  day(kToday) + "[1]|15:30|[4]|1", day(kToday + 9) + "[2]|||"}));
      })
      .selectRow(check_appointments::List, 2)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, check_appointments::MAI_FirstName), "Early"); })
      // A digit steps through the dates beginning with it, a letter shows the last page.
      .key(check_appointments::List, '8', '8')
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, check_appointments::MAI_FirstName), "Both"); })
      .key(check_appointments::List, 'Q', 'Q')
      .check([](ui::Window& w) {
        EXPECT_EQ(w.propertyInt(check_appointments::List, ui::PropSelected), 5);
        EXPECT_EQ(shown(w, check_appointments::MAI_FirstName), "Next");
      })
      .press(check_appointments::Close);
  call(script, "CheckAppointments");
  EXPECT_TRUE(script.finished()) << script.leftOver();
}

TEST_F(Contacts, AnAppointmentDateIsStoredAsItsDayNumberAndACancelledCalendarKeepsIt) {
  // Starts with a contact day but no appointment, so the check at the end can tell a kept contact
  // day from one the calendar replaced.
  addDated({{"Ann", kToday + 7, ""}});
  Script script;
  // Close is queued here but runs after the form, because the double click before it opens the
  // form and the list waits until that has ended.
  script.on("AddAppointments").doubleClickRow(add_appointments::List, 1).press(add_appointments::Close);
  script.on("UpdateAppointments")
      .type(update_appointments::MAI_AppointmentDate, day(kToday + 2))
      .type(update_appointments::MAI_AppointmentTime, "930")
      .press(update_appointments::MAI_PM)
      .press(update_appointments::AppointmentCalendar)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, update_appointments::MAI_AppointmentDate), day(kToday + 2)); })
      .selectTab(update_appointments::Sheet, kAppointmentForm.contactTab)
      .press(update_appointments::ContactCalendar)
      .press(update_appointments::OK);
  // The first visit comes from the appointment date and is left by the Cancel button, the second
  // from the contact day and is left by Esc. Both move the highlight first, so a day taken over by
  // mistake would show.
  script.on("Calendar").key(0, ui::KeyRight).press(win::Calendar::CancelButton);
  script.on("Calendar").key(0, ui::KeyRight).key(0, ui::KeyEsc);
  call(script, "AddAppointments");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  // The typed date is stored as 80002 and "930" as 09:30, the afternoon flag is set and the
  // morning one stays blank, and the contact day is still 80007.
  EXPECT_EQ(rows({"FirstName", "AppointmentDate", "AppointmentTime", "AM", "PM", "ContDay"}),
            Rows{"Ann|" + std::to_string(kToday + 2) + "|09:30||1|" + std::to_string(kToday + 7)});
}

// ---- The form -------------------------------------------------------------------------

TEST_F(Contacts, ANewRecordStartsWithDefaultsAsksOnAnUntouchedCloseAndIsStampedWhenSaved) {
  for (const DatedForm& form : {kContactForm, kAppointmentForm}) {
    SCOPED_TRACE(form.window);
    Script script;
    // Closing asks for confirmation although nothing was typed. The answer No keeps the form open,
    // so the same visit goes on to fill in a name and save.
    script.on(form.window)
        .check([&form](ui::Window& w) {
          EXPECT_EQ(shown(w, form.phone1), "Home Phone");
          EXPECT_EQ(shown(w, form.phone4), "Cell Phone");
          EXPECT_EQ(shown(w, form.date), day(kToday));
          EXPECT_EQ(w.property(0, ui::PropStatusZoneText, 1), "Adding a MAIL Record");
        })
        .close()
        .answerMessage(ui::ButtonNo, "Are you sure you want to cancel?")
        .selectTab(form.sheet, form.nameTab)
        .type(form.firstName, form.window + 6)  // "Contacts", "Appointments"
        .press(form.ok);
    // An insert starts from what the MAIL record holds, so it is cleared here to keep the first
    // form's values out of the second.
    MAIL.clear();
    call(script, form.window, Request::Insert);
    EXPECT_TRUE(script.finished()) << script.leftOver();
    EXPECT_EQ(response(), Response::Completed);
  }
  // Neither date was typed: both the record's date and its access date come out as today.
  EXPECT_EQ(rows({"FirstName", "Phone1", "Phone5", "Date", "AccessDate"}),
            (Rows{"Contacts|Home Phone|Voice Mail|80000|80000", "Appointments|Home Phone|Voice Mail|80000|80000"}));
}

TEST_F(Contacts, BothFormsSaveTheSameFields) {
  // One record for each form, so that the two results can be compared side by side.
  addDated({{"Ann", 0, ""}, {"Bob", 0, ""}});
  addPayee("Acme Supply");
  // Queues the same entries on either form. The tab is selected before its fields because the
  // forms order their tabs differently.
  auto fill = [](WindowScript& s, const DatedForm& form) {
    s.selectTab(form.sheet, form.contactTab)
        .press(form.followLetter)
        .type(form.contDay, day(kToday + 4))
        .type(form.email1, "a@b.c")
        .type(form.contactNotes, "called twice")
        .selectTab(form.sheet, form.nameTab)
        .type(form.companyName, "Lee Co")
        .type(form.payTo, "Acme Supply")
        .type(form.monthlyAmount, "25.50")
        .type(form.transit, "071000013")
        .selectTab(form.sheet, form.appointmentTab)
        .type(form.appointmentType, "Business")
        .type(form.appointmentDate, day(kToday + 1))
        .press(form.am)
        .type(form.appointmentNotes, "bring samples")
        .press(form.ok);
  };
  Script script;
  script.on("AddContacts").doubleClickRow(add_contacts::List, 1).press(add_contacts::Close);
  fill(script.on(kContactForm.window), kContactForm);
  call(script, "AddContacts");
  Script other;
  other.on("AddAppointments").doubleClickRow(add_appointments::List, 2).press(add_appointments::Close);
  fill(other.on(kAppointmentForm.window), kAppointmentForm);
  call(other, "AddAppointments");
  EXPECT_TRUE(script.finished() && other.finished()) << script.leftOver() << other.leftOver();
  // Amount is read as well although the script types only the monthly amount; it must come out
  // with the same 25.50. FollowUp holds the text set by pressing the letter control.
  const Rows saved =
      rows({"FollowUp", "ContDay", "EMail1", "ContactNotes", "CompanyName", "PayTo", "MonthlyAmount", "Amount",
            "Transit", "AppoitmentType", "AppointmentDate", "AM", "AppointmentNotes", "AccessDate"});
  // Must stop the test if it fails, since the next lines index both rows.
  ASSERT_EQ(saved.size(), 2u);
  // Compared with each other first, then with the full text, so a failure tells whether the forms
  // differ or both are wrong.
  EXPECT_EQ(saved[0], saved[1]);
  EXPECT_EQ(saved[0],
            "Follow With Letter|80004|a@b.c|called twice|Lee Co|Acme Supply|25.50|25.50|071000013|"
            "Business|80001|1|bring samples|80000");
  EXPECT_EQ(payeeCalls, 0);  // a known payee needs no list
}

TEST_F(Contacts, ThePayeeListOpensOnlyForAnUnknownPayTo) {
  addPayee("Acme Supply");
  struct Case {
    const char* typed;
    bool chooses;
    // Expected over two visits to the field. A known name gives 0. Choosing gives 1, because the
    // second visit finds Acme Supply. Leaving gives 2, because Nobody is still unknown when the
    // field is entered again.
    int calls;
    // What the field shows after the first visit; the form is cancelled, so nothing is written to
    // the names file.
    const char* stored;
  };
  for (const Case& c : {Case{"Acme Supply", true, 0, "Acme Supply"}, Case{"Nobody", true, 1, "Acme Supply"},
                        Case{"Nobody", false, 2, "Nobody"}}) {
    SCOPED_TRACE(std::string(c.typed) + (c.chooses ? " chosen" : " left"));
    payeeCalls = 0;
    payeeChooses = c.chooses;
    Script script;
    // Tabbing into the field looks the name up; tabbing in again with a
    // payee's name does nothing more, with a name still unknown it asks again.
    script.on("UpdateContacts")
        .selectTab(update_contacts::Sheet, kContactForm.nameTab)
        .focus(update_contacts::MAI_PayTo)
        .check([&c](ui::Window& w) { EXPECT_EQ(shown(w, update_contacts::MAI_PayTo), c.stored); })
        .focus(update_contacts::MAI_FirstName)
        .focus(update_contacts::MAI_PayTo)
        .close()
        .answerMessage(ui::ButtonYes, "Are you sure you want to cancel?");
    MAIL.clear();
    // Set in the record before the call, so the form opens with the name already in the field.
    MAIL.PayTo = c.typed;
    call(script, "UpdateContacts", Request::Insert);
    EXPECT_TRUE(script.finished()) << script.leftOver();
    EXPECT_EQ(payeeCalls, c.calls);
    EXPECT_EQ(response(), Response::Cancelled);
  }
  // All three inserts were cancelled, so the file must still be empty.
  EXPECT_TRUE(rows({"FirstName"}).empty());
}

TEST_F(Contacts, ARecordAnotherStationChangedIsMergedAndNothingIsLost) {
  addDated({{"Ann", kToday + 1}});
  Script script;
  script.on("CheckContacts").press(check_contacts::Change).press(check_contacts::Close);
  script.on("UpdateContacts")
      .type(update_contacts::MAI_ContactNotes, "left a message")
      .check([](ui::Window&) {
        // Saves a new city after the form has read the record and while its notes are still
        // unsaved. The first OK therefore brings the message instead of saving, the form then
        // shows both changes, and the second OK writes them.
        MailFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.City = "Peoria";
        ASSERT_EQ(station.put(), 0);
      })
      .press(update_contacts::OK)
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, update_contacts::MAI_City), "Peoria");
        EXPECT_EQ(shown(w, update_contacts::MAI_ContactNotes), "left a message");
      })
      .press(update_contacts::OK);
  call(script, "CheckContacts");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(rows({"City", "ContactNotes"}), Rows{"Peoria|left a message"});
}

// ---- The add lists ----------------------------------------------------------------------

TEST_F(Contacts, AddListsLocateKeepThePersonAcrossTabsAndKeepTheirSize) {
  // The three orders differ: Amy, Bea, Cal, Zed by first name; Adams, Jones, Smith, Smythe by last
  // name; Alpha, Beta, Gamma, Zeta by company.
  addNames({{"Zed", "Adams", "Zeta Corp", "", "", ""},
            {"Amy", "Smith", "Beta Inc", "", "", ""},
            {"Bea", "Smythe", "Alpha LLC", "", "", ""},
            {"Cal", "Jones", "Gamma Co", "", "", ""}});
  Script script;
  script.on("AddContacts")
      .check([](ui::Window& w) {
        EXPECT_EQ(cellText(w, add_contacts::List, 1, 1), "Amy");
        // The size the window opens with is also its smallest width.
        EXPECT_EQ(w.propertyInt(0, ui::PropMinWidth), w.propertyInt(0, ui::PropWidth));
      })
      .selectTab(add_contacts::Sheet, 2)
      .typeKeys(add_contacts::List, "SM")
      .check([&](ui::Window& w) {
        const int list = add_contacts::List;
        // Capital keys find the name whatever its case, and "SM" stops at Smith, the first of the
        // two that match.
        EXPECT_EQ(cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 2), "Smith");
      })
      .type(add_contacts::MAI_LastName, "Smy")
      .check([&](ui::Window& w) {
        const int list = add_contacts::List;
        // One letter more leaves Smith behind, so the highlight moves on to Smythe.
        EXPECT_EQ(cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 2), "Smythe");
      })
      .selectTab(add_contacts::Sheet, 3)
      .check([&](ui::Window& w) {
        const int list = add_contacts::List;
        // Bea Smythe was highlighted on the last-name tab, and her company is Alpha LLC: the
        // highlight stays with the person. She is also first in company order, hence row 1.
        EXPECT_EQ(cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 3), "Alpha LLC");
        EXPECT_EQ(cellText(w, list, 1, 3), "Alpha LLC");
      })
      .dragThumb(add_contacts::List, 100)
      .check([&](ui::Window& w) {
        const int list = add_contacts::List;
        // Thumb position 100 shows the end of the list and 1, below, its beginning.
        EXPECT_EQ(cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 3), "Zeta Corp");
      })
      .dragThumb(add_contacts::List, 1)
      .check([&](ui::Window& w) { EXPECT_EQ(cellText(w, add_contacts::List, 1, 3), "Alpha LLC"); })
      .resize(100, 100)
      .check([](ui::Window& w) {
        // The script asks for 100 by 100, and the window has to stop at its smallest size instead.
        EXPECT_GE(w.propertyInt(0, ui::PropWidth), 239);
        EXPECT_GE(w.propertyInt(0, ui::PropHeight), 195);
      })
      .press(add_contacts::Close);
  call(script, "AddContacts");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing
