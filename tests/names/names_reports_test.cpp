// The names list's reports end to end: the tagged names, the contacts and the
// appointments, through ReportDestination, the progress window and the fake
// printer (or a PDF file read back by pdftotext), every address whole.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <regex>
#include <thread>

#include "names_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/ui/window.h"
#include "platform/values/picture.h"
#include "shell/walk/walking_procedure.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::ReportDestination;

// The report's paper offset: details flow from (500, 1000).
constexpr int kLeft = 500;

struct Person {
  std::string first{}, last{};
  int64_t contactDay = 0;
  std::string appointment{}, time{}, am{}, pm{}, followUp{};
};

class NamesReports : public NamesTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    NamesTest::SetUp();
    printer = report::FakePrinter::install();
    date::setClock(kToday, 1);
  }
  void TearDown() override {
    NamesTest::TearDown();
    report::PrinterTarget::instance().reset();
  }

  std::vector<int64_t> add(const std::vector<Person>& people) {
    return addRecords(MAIL, people, [](const Person& p) {
      MAIL.FirstName = p.first;
      MAIL.LastName = p.last;
      MAIL.CompanyName = p.last + " Company";
      MAIL.Address = "1 Main Street";
      MAIL.City = "Peoria";
      MAIL.State = "IL";
      MAIL.Zip = "61602";
      MAIL.Phone1 = "Home Phone";
      MAIL.Phone2 = "Work Phone";
      MAIL.Phone3 = "Fax";
      MAIL.Phone4 = "Cell Phone";
      MAIL.Phone5 = "Voice Mail";
      MAIL.HomePhone = "309-555-0101";
      MAIL.WorkPhone = "309-555-0102";
      MAIL.Fax = "309-555-0103";
      MAIL.CellPhone = "309-555-0104";
      MAIL.Beeper = "309-555-0105";
      MAIL.Date = kEntered;
      MAIL.AccessDate = kToday;
      MAIL.ContDay = static_cast<int32_t>(p.contactDay);
      MAIL.FollowUp = p.followUp;
      MAIL.AppointmentDate = p.appointment;
      MAIL.AppointmentTime = p.time;
      MAIL.AM = p.am;
      MAIL.PM = p.pm;
      MAIL.AppoitmentType = p.appointment.empty() ? "" : "Meeting";
      MAIL.AppointmentSubject = p.appointment.empty() ? "" : "Samples for " + p.first;
    });
  }

  // Runs a report straight to the printer (the script may add to it).
  void print(const char* procedure, Script& script) {
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(defaultPrinter());
    call(script, procedure);
  }

  // The texts of every page of the only job, each with its place.
  struct Text {
    int x, y;
    std::string text;
  };
  static std::vector<Text> texts(const report::FakePrinter::Job& job) {
    std::vector<Text> out;
    for (const report::Page& p : job.pages)
      for (const report::PageItem& item : p.items)
        if (const auto* run = std::get_if<report::TextRun>(&item))
          out.push_back({run->x, run->y, std::string(text::trimRight(run->text))});
    return out;
  }
  // The texts printed at one left edge (a column of the detail), in order.
  static Rows column(const report::FakePrinter::Job& job, int x) {
    Rows out;
    for (const Text& t : texts(job))
      if (t.x == kLeft + x) out.push_back(t.text);
    return out;
  }

  static constexpr int32_t kToday = 80000;
  static constexpr int32_t kEntered = 79900;
  std::shared_ptr<report::FakePrinter> printer;
};

TEST_F(NamesReports, TaggedNamesPrintInLastNameOrderWithTheirBlock) {
  const auto p = add({{"Zoe", "Young"}, {"Carl", "Ames"}, {"Mia", "Lopez"}, {"Ned", "Kent"}});
  // Tagged out of order; Kent is not tagged.
  for (size_t i : {0u, 2u, 1u}) SetTag_(NamesTagTable, p[i], "X");
  Script script;
  print("PrintTaggedNames", script);
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& job = printer->jobs[0];
  EXPECT_EQ(column(job, 1313), (Rows{"Ames", "Lopez", "Young"}));
  // The block of a name: four phone lines, the fifth left out; the dates.
  EXPECT_EQ(column(job, 3480), (Rows{"Home Phone", "Work Phone", "Fax", "Cell Phone", "Home Phone", "Work Phone", "Fax",
                                     "Cell Phone", "Home Phone", "Work Phone", "Fax", "Cell Phone"}));
  EXPECT_EQ(column(job, 4400)[3], "309-555-0104");
  const std::string page = report::pageText(job.pages[0]);
  EXPECT_EQ(page.find("Voice Mail"), std::string::npos);
  EXPECT_EQ(page.find("309-555-0105"), std::string::npos);
  EXPECT_NE(page.find("Report By Search Selection"), std::string::npos);
  EXPECT_EQ(column(job, 6646)[0], picture::format(int64_t{kEntered}, "@D1"));
  EXPECT_EQ(column(job, 6646)[1], picture::format(int64_t{kToday}, "@D1"));
  EXPECT_EQ(column(job, 5740)[0], "Date Entered");
  EXPECT_EQ(column(job, 177)[1], "Ames Company");
  EXPECT_EQ(column(job, 6042), Rows{"   1"});
  EXPECT_EQ(column(job, 5542), Rows{"Page:"});
}

// Every names report that prints an address, to a PDF file read back: each
// name's city with its state and ZIP+4, whole, for states of every width.
TEST_F(NamesReports, EveryAddressReadsBackWholeFromThePdf) {
  struct Place {
    const char *first, *city, *state, *zip;
  };
  const Place places[] = {
      {"Ann", "Cheyenne", "WY", "82001-1234"},    {"Bea", "Charleston", "WV", "25301-1234"},
      {"Cal", "Albuquerque", "NM", "87101-1234"}, {"Dee", "Minneapolis", "MN", "55401-1234"},
      {"Eve", "Saint Louis", "MO", "63101-1234"}, {"Fay", "Manchester", "NH", "03101-1234"},
  };
  std::vector<Person> people;
  for (const Place& p : places) people.push_back({p.first, "Lee", kToday + 1, "80005", "09:00", "1"});
  const auto pointers = add(people);
  AcquireFile(MAIL);
  for (size_t i = 0; i < pointers.size(); ++i) {
    ASSERT_EQ(MAIL.getByPointer(pointers[i]), 0);
    MAIL.City = places[i].city;
    MAIL.State = places[i].state;
    MAIL.Zip = places[i].zip;
    ASSERT_EQ(MAIL.put(), 0);
    SetTag_(NamesTagTable, pointers[i], "X");
  }
  ReleaseFile(MAIL);
  for (const char* report : {"PrintTaggedNames", "PrintContactReport", "PrintAppointmentReport"}) {
    SCOPED_TRACE(report);
    const std::string pdf = path(std::string(report) + ".pdf");
    Script script;
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(pdfFile(pdf));
    call(script, report);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << pdf;
    // The city stands beside its state and zip, or on the line above them.
    for (const Place& p : places) {
      const std::regex whole(std::string("(^|\n)") + p.city + "( +|[^\n]*\n +)" + p.state + " +" + p.zip + "( |\n)");
      EXPECT_TRUE(std::regex_search(text, whole)) << p.city << " " << p.state << " " << p.zip << "\n" << text;
    }
  }
}

TEST_F(NamesReports, NoTaggedNameEndsQuietly) {
  add({{"Zoe", "Young"}});
  Script script;
  print("PrintTaggedNames", script);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(NamesReports, ContactsInContactOrderWithTheirFollowUp) {
  add({{"Zoe", "Young", kToday + 3, "", "", "", "", "Send catalog"},
       {"Carl", "Ames", 0},
       {"Mia", "Lopez", kToday - 2, "", "", "", "", "Call back"},
       {"Abe", "Kent", kToday + 3, "", "", "", "", "Visit"}});
  Script script;
  print("PrintContactReport", script);
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  // By day, then first name; Ames has no contact.
  EXPECT_EQ(column(printer->jobs[0], 1313), (Rows{"Lopez", "Kent", "Young"}));
  // The first block's left column: first name, company, address, city, follow-up.
  EXPECT_EQ(column(printer->jobs[0], 177), (Rows{"Mia", "Lopez Company", "1 Main Street", "Peoria", "Call back", "Abe",
                                                 "Kent Company", "1 Main Street", "Peoria", "Visit", "Zoe",
                                                 "Young Company", "1 Main Street", "Peoria", "Send catalog"}));
  // Each block carries its contact date under the entry and access dates.
  const auto day = [](int32_t d) { return picture::format(int64_t{d}, "@D1"); };
  EXPECT_EQ(column(printer->jobs[0], 5594),
            (Rows{"Date Entered", "Contact Date", "Date Entered", "Contact Date", "Date Entered", "Contact Date"}));
  EXPECT_EQ(column(printer->jobs[0], 6500),
            (Rows{day(kEntered), day(kToday), day(kToday - 2), day(kEntered), day(kToday), day(kToday + 3),
                  day(kEntered), day(kToday), day(kToday + 3)}));
}

TEST_F(NamesReports, AppointmentsThatReadAsADayInDateAndTimeOrder) {
  add({{"Zoe", "Young", 0, "80010", "08:00", "1", "0"},
       {"Carl", "Ames", 0, "", "09:00", "1", ""},
       {"Mia", "Lopez", 0, "80005", "10:30", "0", "1"},
       {"Ned", "Kent", 0, "0", "09:00", "1", ""},
       {"Ola", "Berg", 0, "soon", "09:00", "1", ""},
       {"Abe", "Cole", 0, "80005", "09:15", "1", "0"}});
  Script script;
  print("PrintAppointmentReport", script);
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& job = printer->jobs[0];
  EXPECT_EQ(column(job, 1313), (Rows{"Cole", "Lopez", "Young"}));
  const std::string day5 = picture::format(int64_t{80005}, "@D1");
  EXPECT_EQ(column(job, 5167), (Rows{"Last Access", "Samples for Abe", day5, "Last Access", "Samples for Mia", day5,
                                     "Last Access", "Samples for Zoe", picture::format(int64_t{80010}, "@D1")}));
  EXPECT_EQ(column(job, 5792), (Rows{"09:15", "10:30", "08:00"}));
  // The boxes: a tick is two crossing lines inside the box left of its label.
  const report::Page& page = job.pages[0];
  auto tickedAt = [&](int boxX, int labelX) {
    size_t ticks = 0;
    for (const report::PageItem& item : page.items)
      if (const auto* l = std::get_if<report::LineItem>(&item);
          l && l->x1 > kLeft + boxX && l->x1 < kLeft + labelX && l->y1 < l->y2)
        ++ticks;
    return ticks;
  };
  EXPECT_EQ(tickedAt(6250, 6927), 2u) << "AM ticked for Cole and Young, not for Lopez's \"0\"";
  EXPECT_EQ(tickedAt(6927, 7500), 1u) << "PM ticked for Lopez only";
}

TEST_F(NamesReports, NothingToListEndsQuietly) {
  add({{"Carl", "Ames", 0, "0"}, {"Ned", "Kent", 0, "   "}});
  for (const char* report : {"PrintContactReport", "PrintAppointmentReport"}) {
    SCOPED_TRACE(report);
    Script script;
    print(report, script);
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(script.messages().empty());
  }
}

TEST_F(NamesReports, ThePercentageStopsAtAHundredOrStaysAtNoughtAndAllPrint) {
  // 600 contacts and appointments: the first read on opening, then 25 a tick.
  std::vector<Person> people;
  people.reserve(600);
  for (int i = 0; i < 600; ++i)
    people.push_back({"N" + std::to_string(i), "L", kToday + i % 7, std::to_string(kToday + i % 5), "09:00", "1"});
  add(people);
  struct Case {
    const char* report;
    const char* early;  // after a tick, 26 read
    const char* late;   // after 21 ticks, 526 read
  };
  for (const Case& c : {Case{"PrintContactReport", "  5% Completed", "100% Completed"},
                        Case{"PrintAppointmentReport", "0% Completed", "0% Completed"}}) {
    SCOPED_TRACE(c.report);
    printer->jobs.clear();
    Script script;
    script.on(c.report)
        .wait(1)
        .check(
            [&](ui::Window& w) { EXPECT_EQ(w.property(kProgressWindowControls.progressText, ui::PropText), c.early); })
        .wait(20)
        .check(
            [&](ui::Window& w) { EXPECT_EQ(w.property(kProgressWindowControls.progressText, ui::PropText), c.late); });
    print(c.report, script);
    EXPECT_EQ(response(), Response::Completed);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(column(printer->jobs[0], 1313).size(), 600u);
  }
}

TEST_F(NamesReports, AReadFailingHalfWayPrintsNothing) {
  std::vector<Person> people;
  people.reserve(200);
  for (int i = 0; i < 200; ++i) people.push_back({"N" + std::to_string(i), "L", kToday + i});
  add(people);
  Script script;
  std::thread station;
  std::atomic<bool> renamed = false;
  script.on("PrintContactReport").wait(1).check([&](ui::Window&) {
    // The walk keeps one read snapshot for a tenth of a second of real time:
    // past it, the next slice ends the snapshot and the one after reads anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Another station takes the records away from under the report, on a
    // thread of its own: on a server its rename waits for the report's read
    // snapshot to end. The report goes on only once the rename is done, or on
    // the server once it waits for that snapshot, however fast the walk is.
    // On a slow machine the first slice may already have ended the snapshot:
    // then the rename is done at once.
    station = std::thread([&renamed] {
      storedRows("MAIL.TPS", "ALTER TABLE {table} RENAME TO gone");
      renamed = true;
    });
    if (!onServer()) return station.join();
    for (int i = 0; i < 500 && !renamed; ++i) {
      if (storedRows("MAIL.TPS",
                     "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query = "
                     "'ALTER TABLE {table} RENAME TO gone'") == std::vector<std::string>{"1"})
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!renamed) ADD_FAILURE() << "the rename neither ended nor came to wait for the report's snapshot";
  });
  // The failure comes on whichever slice reads after the snapshot ends.
  script.answerUnscriptedMessages([](const ui::MessageRequest& m) {
    EXPECT_NE(m.text.find("attempting to access a record from the MAIL file"), std::string::npos) << m.text;
    return ui::ButtonOk;
  });
  print("PrintContactReport", script);
  if (station.joinable()) station.join();
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(script.messages().size(), 1u);
  EXPECT_TRUE(printer->jobs.empty());
}

// What pdftotext reads in a PDF, pages apart by form feeds.
std::string pdfText(const std::string& file) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + file + "' -").c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST_F(NamesReports, EachReportPrintedToAPdfFile) {
  // Twelve names with a contact and an appointment, all tagged: two pages each.
  std::vector<Person> people;
  people.reserve(12);
  for (int i = 0; i < 12; ++i)
    people.push_back({"First" + std::to_string(i), "Last" + std::to_string(10 + i), kToday + i,
                      std::to_string(kToday + i), "10:00", "", "1", "Follow" + std::to_string(i)});
  for (int64_t p : add(people)) SetTag_(NamesTagTable, p, "X");
  for (const char* report : {"PrintTaggedNames", "PrintContactReport", "PrintAppointmentReport"}) {
    SCOPED_TRACE(report);
    const std::string pdf = path(std::string(report) + ".pdf");
    Script script;
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(pdfFile(pdf));
    call(script, report);
    EXPECT_EQ(response(), Response::Completed);
    const std::string text = pdfText(pdf);
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(text.substr(start, ff - start));
    ASSERT_EQ(pages.size(), 2u) << text;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_NE(pages[i].find("Report By Search Selection"), std::string::npos);
      EXPECT_NE(pages[i].find("Page:"), std::string::npos);
      EXPECT_NE(pages[i].find("Date Entered"), std::string::npos);
    }
    EXPECT_NE(pages[0].find("Last10"), std::string::npos);
    EXPECT_NE(pages[1].find("Last21"), std::string::npos);
    const std::string own = std::string(report) == "PrintContactReport"       ? "Follow11"
                            : std::string(report) == "PrintAppointmentReport" ? "Samples for First11"
                                                                              : "Last21";
    EXPECT_NE(pages[1].find(own), std::string::npos);
  }
}

}  // namespace
}  // namespace tolve::testing
