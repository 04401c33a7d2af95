// Every report on special stock opens the definitions window on the
// definition that fits its face best and prints on that definition's paper.
#include <gtest/gtest.h>

#include "app/procedures.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/date.h"
#include "shell/files/open_data_file.h"
#include "shell/tagging/tagging.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "tests/support/shell/program_test.h"
#include "windows/BrowseDynaLbls.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::BrowseDynaLbls;

// Gives a report run a known starting state: a fixed clock, a fake printer, and data files holding
// just the records that fill() writes. The test calls fill() before each report, because SetUp
// runs once for the whole table of reports.
class StockPaper : public ShellTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    report::registerMicrFaces();
    ShellTest::SetUp();
    ClearTaggingData();
    RegisterProgramProcedures(registry);
    printer = report::FakePrinter::install();
    // Pinned so that nothing dated in a run depends on the day the test runs; TearDown must undo
    // it, since the clock outlives the fixture.
    date::setClock(date::fromMDY(3, 15, 2024), date::timeFromHMS(9, 0, 0));
  }
  void TearDown() override {
    date::resetClock();
    ClearTaggingData();
    ShellTest::TearDown();
    // fill() writes to the globals, so they are cleared here to keep its check number and business
    // name out of later tests.
    ClearGlobals();
    report::PrinterTarget::instance().reset();
  }

  // One record (or two) for every report to print, the earlier ones gone.
  void fill() {
    ClearTaggingData();
    // The casts give the braced list one element type; pointers to the different file classes
    // would not deduce to a common one.
    for (data::RecordFile* f : {static_cast<data::RecordFile*>(&CHECKS), static_cast<data::RecordFile*>(&BLANK),
                                static_cast<data::RecordFile*>(&ORDERS), static_cast<data::RecordFile*>(&MAIL),
                                static_cast<data::RecordFile*>(&CARDS), static_cast<data::RecordFile*>(&TagFile_)}) {
      AcquireFile(*f);
      // ASSERT_EQ returns from the enclosing function, so fill() has to stay void.
      ASSERT_EQ(f->empty(), 0) << f->label();
      ReleaseFile(*f);
    }
    // The vector {1} means one record and its value is ignored by the lambda; [0] takes that
    // record's pointer, which the tagging below needs.
    const int64_t check = addRecords(CHECKS, std::vector<int>{1}, [](int) {
      CHECKS.FirstName = "Anna";
      CHECKS.LastName = "Ames";
      CHECKS.CheckName = "Anna Ames";
      CHECKS.CheckNumber = "1001";
      CHECKS.Amount.setText("125.50");
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "12345678";
      CHECKS.DraftsLeft = "3";
    })[0];
    // A draft is a record of the same file as the checks, told apart here by its DraftDay. It gets
    // no CheckNumber, as drafts are numbered from LastCheckNumber.
    const int64_t draft = addRecords(CHECKS, std::vector<int>{1}, [](int) {
      CHECKS.FirstName = "Dina";
      CHECKS.LastName = "Drake";
      CHECKS.CheckName = "Dina Drake";
      CHECKS.Amount.setText("25.00");
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "12345678";
      CHECKS.DraftDay = "5";
      CHECKS.DraftsLeft = "3";
    })[0];
    const int64_t printed = addRecords(CHECKS, std::vector<int>{1}, [](int) {
      CHECKS.FirstName = "Bert";
      CHECKS.LastName = "Berg";
      CHECKS.CheckName = "Bert Berg";
      CHECKS.CheckNumber = "1000";
      CHECKS.Amount.setText("10.00");
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "12345678";
      // Marks the check as already printed, which makes it one for the reprint report and not for
      // the reports of waiting checks.
      CHECKS.Done = "Y";
    })[0];
    // The pointer is dropped because no tag table below lists blank checks; the same goes for the
    // card.
    addRecords(BLANK, std::vector<int>{1}, [](int) {
      BLANK.FirstName = "Cleo";
      BLANK.LastName = "Lee";
      BLANK.CheckName = "Cleo Lee";
      BLANK.CheckNumber = "2001";
      BLANK.Transit = "071000013";
      BLANK.AccountNumber = "12-345";
    });
    const int64_t order = addRecords(ORDERS, std::vector<int>{1}, [](int) {
      ORDERS.InvoiceNumber = 5001;
      ORDERS.FirstName = "Cora";
      ORDERS.LastName = "Cole";
      ORDERS.Taxable = "N";
    })[0];
    const int64_t name = addRecords(MAIL, std::vector<int>{1}, [](int) {
      MAIL.FirstName = "Dora";
      MAIL.LastName = "Dunn";
      MAIL.Address = "1 Main St";
      MAIL.City = "Springfield";
      MAIL.State = "IL";
      MAIL.Zip = "62701";
    })[0];
    addRecords(CARDS, std::vector<int>{1}, [](int) {
      CARDS.BusinessName = "Acme";
      CARDS.Name = "Emil Eck";
    });
    AcquireFile(TagFile_);
    // Each report on tagged records reads its own table, so each pointer goes under the table that
    // matches its kind. Spelling out std::pair once fixes the element type for the braced entries
    // after it.
    for (auto [table, pointer] : {std::pair{ChecksToPrintTagTable, check},
                                  {PrintedChecksTagTable, printed},
                                  {DraftsTagTable, draft},
                                  {InvoicesTagTable, order},
                                  {NamesTagTable, name}})
      SetTag_(table, pointer, "x");
    ReleaseFile(TagFile_);
    // Set again for every run, so each one starts from the same number whatever the run before
    // left there.
    globals().LastCheckNumber = "3001";
    globals().BusinessName = "Prairie Goods Co";
  }

  std::shared_ptr<report::FakePrinter> printer;
};

// A new user's definitions window opens on the definition that fits the
// report's face best; printed as it opens, every report's pages are that
// definition's paper, also right after a run on other paper.
TEST_F(StockPaper, EveryReportOpensOnTheDefinitionThatFitsItsFaceAndPrintsOnItsPaper) {
  // The definitions a new file starts with.
  const std::string cards = "Letter 10 Cards 3.5 x 2", labels = "Letter 30 Labels 2.625 x 1",
                    shipping = "Letter 6 Shipping Labels 4 x 3.33", stubs = "Letter Check With Stubs",
                    invoice = "Letter Invoice", threeChecks = "Letter Three Checks 8.25 x 3.5",
                    envelope = "No. 10 Envelope 9.5 x 4.125";
  const PdfPageSize letter{8.5, 11};
  // Only the envelope row uses paper other than letter. It has to stay ahead of another row, or no
  // run would show that custom paper does not carry over to the next report.
  const struct {
    const char* report;
    std::string opensOn;
  } cases[] = {
      {"PrintEnvelopes", envelope},  // custom paper, before the others
      {"PrintTaggedChecks", stubs},
      {"PrintChecksStyle1", stubs},
      {"PrintChecksStyle2", threeChecks},
      {"ReprintTaggedChecks", stubs},
      {"PrintTaggedDrafts", stubs},
      {"PrintBlankChecks3Up", threeChecks},
      {"PrintBlankChecks1Up", stubs},
      {"PrintBlankChecks1UpNoRegister", stubs},
      {"PrintTaggedInvoices", invoice},
      {"PrintUnprintedInvoices", invoice},
      {"PrintOrderShippingLabels", shipping},
      {"PrintLabelsByFirstName", labels},
      {"PrintLabelsByZip", labels},
      {"PrintShippingLabel", shipping},
      {"PrintCardsStyle1", cards},
      {"PrintCardsStyle2", cards},
      {"PrintCardsStyle3", cards},
      {"PrintCardsStyle4", cards},
      {"PrintCardsStyle5", cards},
      {"PrintCardsStyle6", cards},
      {"PrintCardsStyle7", cards},
      {"PrintReturnAddressLabels", labels},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Printing changes the records: a check printed by PrintTaggedChecks is marked done, so
    // PrintChecksStyle1 would find nothing to print without a refill.
    fill();
    // Each run writes its own file, run1.pdf for the envelopes, run2.pdf next, so pages of an
    // earlier report cannot be measured by mistake.
    const std::string pdf = path("run" + std::to_string(++run) + ".pdf");
    ui::PrinterChoice toFile;
    toFile.toFile = true;
    toFile.fileName = pdf;
    Script script;
    script.on("BrowseDynaLbls")
        .check([&](ui::Window& w) {
          // Reads the row selected as the window opens, before anything is pressed, so it is the
          // program's own choice that is compared. The cell's trailing blanks are trimmed first.
          const int row = static_cast<int>(ui::GetPropertyInt(w, ctl::List, ui::PropSelected));
          EXPECT_EQ(text::trimRight(w.listSource(ctl::List)->cell(row, 1)), c.opensOn);
        })
        .press(ctl::Print);
    // Sends the output to the PDF and declines the preview, so the run goes straight to printing.
    script.on("").answerPrinter(toFile).answerMessage(ui::ButtonNo, "PREVIEW");
    call(script, c.report);
    const std::vector<PdfPageSize> sizes = PdfPageSizes(pdf);
    // Without this, a report that printed no pages would pass, since the loop below would have
    // nothing to compare.
    ASSERT_FALSE(sizes.empty()) << "nothing printed";
    // PrintEnvelopes expects 9.5 x 4.125; PrintCardsStyle1 expects 8.5 x 11, the sheet that holds
    // the cards and not the 3.5 x 2 card itself.
    const PdfPageSize paper = c.opensOn == envelope ? PdfPageSize{9.5, 4.125} : letter;
    for (const PdfPageSize& s : sizes) EXPECT_EQ(s, paper);
  }
}

}  // namespace
}  // namespace tolve::testing
