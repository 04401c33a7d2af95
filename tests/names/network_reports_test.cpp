// The genealogy and upline reports end to end, through ReportDestination, the
// progress window and the fake printer, and printed to PDF files read back by
// pdftotext: the level groups, the order within a level, the tagged names
// alone when there are any, the marked names alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "names_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/values/picture.h"
#include "shell/walk/walking_procedure.h"
#include "tests/support/gui_app.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::ReportDestination;

struct Distributor {
  std::string first{};
  int level = 0;
  std::string sponsor{};
  int32_t date = 80000;
  std::string mark{};
};

class NetworkReports : public NamesTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    NamesTest::SetUp();
    printer = report::FakePrinter::install();
  }
  void TearDown() override {
    NamesTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  std::vector<int64_t> add(const std::vector<Distributor>& people) {
    return addRecords(MAIL, people, [](const Distributor& d) {
      MAIL.FirstName = d.first;
      MAIL.LastName = "Smith";
      MAIL.Level = d.level;
      MAIL.Sponsor = d.sponsor;
      MAIL.Date = d.date;
      MAIL.State = "IL";
      MAIL.HomePhone = "3095550101";
      MAIL.IDNumber = "ID-" + d.first;
      MAIL.FromWhat = d.mark;
    });
  }
  void print(const char* procedure) {
    Script script;
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(defaultPrinter());
    call(script, procedure);
    EXPECT_TRUE(script.messages().empty());
  }
  // The texts printed at one left edge of the paper, in order.
  Rows column(int x) const {
    Rows out;
    if (printer->jobs.empty()) return out;
    for (const report::Page& p : printer->jobs.back().pages)
      for (const report::PageItem& item : p.items)
        if (const auto* run = std::get_if<report::TextRun>(&item); run && run->x == x)
          out.push_back(std::string(text::trimRight(run->text)));
    return out;
  }
  std::shared_ptr<report::FakePrinter> printer;
};

// Details flow from the report's body: (1000, 1240) for the genealogy.
constexpr int kGenealogyLeft = 1000;
constexpr int kUplineLeft = 500;

TEST_F(NetworkReports, TheGenealogyGroupsByLevelInSponsorThenDateOrder) {
  const auto p = add({{"Cleo", 2, "Bob", 80002},
                      {"Ann", 1, "", 80000},
                      {"Dan", 2, "Ann", 80009},
                      {"Eve", 2, "Bob", 80001},
                      {"Bob", 1, "", 79000},
                      {"Fay", 3, "Eve", 80003}});
  print("PrintGenealogy");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  // One header per level, then that level's names.
  EXPECT_EQ(column(kGenealogyLeft + 573), (Rows{" 1", " 2", " 3"}));
  EXPECT_EQ(column(kGenealogyLeft + 104), (Rows{"Bob", "Ann", "Dan", "Eve", "Cleo", "Fay"}));
  EXPECT_EQ(column(kGenealogyLeft + 3969)[0], picture::format(int64_t{79000}, "@D1"));
  // The phone stands under its heading.
  EXPECT_EQ(column(kGenealogyLeft + 4950)[0], "First Phone#");
  EXPECT_EQ(column(kGenealogyLeft + 4950)[1], "3095550101");
  EXPECT_EQ(column(kGenealogyLeft + 115), Rows{"Genealogy"});

  // With names tagged in the genealogy set: those alone, still grouped.
  AcquireFile(TagFile_);
  for (size_t i : {5u, 1u, 4u}) SetTag_(GenealogyTagTable, p[i], "X");
  ReleaseFile(TagFile_);
  print("PrintGenealogy");
  ASSERT_EQ(printer->jobs.size(), 2u);
  EXPECT_EQ(column(kGenealogyLeft + 573), (Rows{" 1", " 3"}));
  EXPECT_EQ(column(kGenealogyLeft + 104), (Rows{"Bob", "Ann", "Fay"}));
}

TEST_F(NetworkReports, TheUplineReportPrintsTheMarkedNamesOnly) {
  add({{"Cleo", 3, "Bob", 80000, "X"}, {"Ann", 1, "", 80000, "X"}, {"Dan", 4, "Cleo"}, {"Bob", 2, "Ann", 80000, "X"}});
  print("PrintUplineReport");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(column(kUplineLeft + 52), (Rows{"Ann", "Bob", "Cleo"}));
  EXPECT_EQ(column(kUplineLeft + 2552)[0], "(309)-555-0101");
  EXPECT_EQ(column(kUplineLeft + 5031)[0], "ID-Ann");
  EXPECT_EQ(column(kUplineLeft + 573), (Rows{" 1", " 2", " 3"}));

  // No name marked: nothing printed, nothing said.
  AcquireFile(MAIL);
  for (int64_t ptr = 1; ptr <= 4; ++ptr) {
    ASSERT_EQ(MAIL.getByPointer(ptr), 0);
    MAIL.FromWhat = "";
    ASSERT_EQ(MAIL.put(), 0);
  }
  ReleaseFile(MAIL);
  print("PrintUplineReport");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(printer->jobs.size(), 1u);
}

TEST_F(NetworkReports, TheUplinePercentageStopsAtAHundredWithMoreThanFiveHundredMarked) {
  // 600 marked names against the report's fixed estimate of 500: 25 a tick.
  std::vector<Distributor> people;
  people.reserve(600);
  for (int i = 0; i < 600; ++i) people.push_back({"N" + std::to_string(1000 + i), 1 + i % 12, "Top", 80000, "X"});
  add(people);
  std::string early, late;
  Script script;
  script.on("PrintUplineReport")
      .wait(1)
      .check([&](ui::Window& w) { early = w.property(kProgressWindowControls.progressText, ui::PropText); })
      .wait(20)
      .check([&](ui::Window& w) { late = w.property(kProgressWindowControls.progressText, ui::PropText); });
  script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
  script.on("").answerPrinter(defaultPrinter());
  call(script, "PrintUplineReport");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(early, "  5% Completed");
  EXPECT_EQ(late, "100% Completed");
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(column(kUplineLeft + 52).size(), 600u);
}

// What pdftotext reads in a PDF, one string per page.
std::string toolOutput(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  return text;
}
std::vector<std::string> pdfPages(const std::string& file) {
  const std::string text = toolOutput("pdftotext -layout '" + file + "' -");
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  return pages;
}

TEST_F(NetworkReports, BothReportsPrintedToPdfFilesWithTheirHeadingsOnEveryPage) {
  // Forty names on four levels, ten marked: two pages of each report, a level
  // beginning on each page of the genealogy.
  std::vector<Distributor> people;
  people.reserve(40);
  for (int i = 0; i < 40; ++i)
    people.push_back({"Name" + std::to_string(10 + i), 1 + i / 10, "Top", 80000, i < 10 ? "X" : ""});
  add(people);
  struct Case {
    const char* report;
    std::vector<std::string> everyPage;
    std::string last;
  };
  for (const Case& c : {Case{"PrintGenealogy", {"Genealogy", "Name - First, Last", "First Phone#", "Level"}, "Name49"},
                        Case{"PrintUplineReport", {"Report For Upline", "Sponsor & ID", "Level"}, "Name19"}}) {
    SCOPED_TRACE(c.report);
    const std::string pdf = path(std::string(c.report) + ".pdf");
    Script script;
    script.on("ReportDestination").press(ctl::PrintReport).press(ctl::OkButton);
    script.on("").answerPrinter(pdfFile(pdf));
    call(script, c.report);
    EXPECT_EQ(response(), Response::Completed);
    const std::vector<std::string> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& page : pages)
      for (const std::string& t : c.everyPage) EXPECT_NE(page.find(t), std::string::npos) << t << "\n" << page;
    EXPECT_NE(pages[0].find("Name10"), std::string::npos);
    EXPECT_NE(pages[1].find(c.last), std::string::npos);
  }
  // The genealogy's title face is the narrow twin of the sans face.
  EXPECT_NE(toolOutput("pdffonts '" + path("PrintGenealogy.pdf") + "'").find("LiberationSansNarrow"),
            std::string::npos);
}

}  // namespace
}  // namespace tolve::testing
