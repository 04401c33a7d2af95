// Printing the tagged checks on the fake printer: which checks, in what
// order, posted only once their pages reached the printer, and what is told
// when nothing or not everything could be printed.
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "tests/support/gui_app.h"
#include "tests/support/shell/stock_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class PrintChecks : public ChecksTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    ChecksTest::SetUp();
    registry.registerProcedure("BrowseDynaLbls", [] {
      Definition().load();
      globals().ProcedureResponse = ResponseCompleted;
    });
    printer = report::FakePrinter::install();
    globals().CheckPayeeName = "Prairie Goods Co";
  }
  void TearDown() override {
    ChecksTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  // The printer dialog (the fake laser with `copies`) and the preview question.
  static void choose(Script& s, bool preview, int copies = 1) {
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    c.copies = copies;
    s.on("").answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
  }
  void tag(const std::vector<int64_t>& pointers) {
    AcquireFile(TagFile_);
    for (int64_t p : pointers) SetTag_(ChecksToPrintTagTable, p, "x");
    ReleaseFile(TagFile_);
  }
  // The last names on the fake printer's pages, job by job.
  Rows printedNames() const {
    Rows out;
    for (const auto& job : printer->jobs)
      for (const auto& page : job.pages) {
        const std::string text = report::pageText(page);
        for (const char* last : {"Ames", "Berg", "Cole", "Dunn", "Eck"})
          if (text.find(last) != std::string::npos) out.push_back(last);
      }
    return out;
  }
  std::vector<int64_t> addFive() {
    auto p = addChecks({{.first = "Cy", .last = "Cole", .amount = "30.00", .number = "103", .id = 1},
                        {.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 2},
                        {.first = "Dee", .last = "Dunn", .amount = "40.00", .done = "Y", .id = 3},
                        {.first = "Bo", .last = "Berg", .amount = "20.00", .number = "102", .id = 4},
                        {.first = "Ed", .last = "Eck", .amount = "50.00", .id = 5}});
    return p;
  }
  std::shared_ptr<report::FakePrinter> printer;
};

TEST_F(PrintChecks, TaggedUnprintedChecksPrintInLastNameOrderAndArePostedOnceAfterTheJob) {
  auto p = addFive();
  // Drafts left: 3 goes to 2, 1 to 0, a blank stays.
  {
    AcquireFile(CHECKS);
    for (auto [pointer, left] : {std::pair{p[0], "3"}, std::pair{p[1], "1"}}) {
      ASSERT_EQ(CHECKS.getByPointer(pointer), 0);
      CHECKS.X2 = left;
      ASSERT_EQ(CHECKS.put(), 0);
    }
    ReleaseFile(CHECKS);
  }
  tag({p[0], p[1], p[2], p[3]});  // Eck is not tagged; Dunn is printed already
  Script script;
  choose(script, false, 2);
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(response(), ResponseCompleted);
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.copies, 2);
  EXPECT_EQ(printedNames(), (Rows{"Ames", "Berg", "Cole"}));
  EXPECT_EQ(rows({"LastName", "Done", "X2", "CkSign", "ANSign"}),
            (Rows{"Cole|Y|2|C|A", "Ames|Y|0|C|A", "Dunn|Y|||", "Berg|Y||C|A", "Eck||||"}));
  // The face: the business after "Pay To The Order Of", the amount filled, the number three times.
  const std::string face = report::pageText(printer->jobs[0].pages[0]);
  EXPECT_NE(face.find("Prairie Goods Co"), std::string::npos);
  EXPECT_NE(face.find("$****10.00"), std::string::npos);
  size_t times = 0;
  for (size_t at = face.find("101"); at != std::string::npos; at = face.find("101", at + 1)) ++times;
  EXPECT_EQ(times, 3u + 2u);  // three numbers and the two MICR lines
}

TEST_F(PrintChecks, NothingChangesWhenThePagesNeverReachThePrinter) {
  auto p = addFive();
  tag({p[0], p[1]});
  {
    SCOPED_TRACE("preview closed unprinted");
    Script script;
    choose(script, true);
    script.on("PrintPreview").press(2);
    call(script, "PrintTaggedChecks");
  }
  {
    SCOPED_TRACE("printer dialog cancelled");
    Script script;
    script.on("").answerPrinter(std::nullopt);
    call(script, "PrintTaggedChecks");
  }
  {
    SCOPED_TRACE("the job fails");
    printer->failAfterPages = 0;
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "could not be printed");
    call(script, "PrintTaggedChecks");
    printer->failAfterPages = -1;
  }
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|", "Ames|", "Dunn|Y", "Berg|", "Eck|"}));
}

TEST_F(PrintChecks, NothingToPrintAndChecksTheBankCouldNotReadAreTold) {
  auto p = addFive();
  {
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    call(script, "PrintTaggedChecks");
    EXPECT_TRUE(printer->jobs.empty());
  }
  // Ames' transit is short: the others print, Ames is named and stays unprinted.
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(p[1]), 0);
  CHECKS.Transit = "0710013";
  ASSERT_EQ(CHECKS.put(), 0);
  ReleaseFile(CHECKS);
  tag({p[0], p[1]});
  Script script;
  choose(script, false);
  script.on("").answerMessage(ui::ButtonOk, "Al Ames (check 101): its transit number is not nine digits");
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(printedNames(), Rows{"Cole"});
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|Y", "Ames|", "Dunn|Y", "Berg|", "Eck|"}));
}

}  // namespace
}  // namespace tolve::testing
