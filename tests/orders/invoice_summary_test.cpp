// The invoice summary: which orders it lists, the defaults it shows without
// writing them, its sums worked out to the cent over a table of orders (and
// printed whole however large), the destination's cancel opening no file,
// and the report read back from a PDF file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "orders_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace destination = win::ReportDestination;

// The defaults make a complete order dated 12/30/19 (79990), so a test names only the fields it is
// about.
struct Row {
  int32_t number = 0;
  std::string first{}, company{};
  const char* tax = "0";
  const char* total = "0";
  int32_t date = 79990;
};

class InvoiceSummary : public OrdersTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    OrdersTest::SetUp();
    // The printer is replaced after the base set-up, and TearDown resets the shared printer
    // target; without that, later tests in the same run would still print to this fake.
    printer = report::FakePrinter::install();
  }
  void TearDown() override {
    OrdersTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  // The returned record pointers are in the order of `rows`, so a test can tag its third order
  // with p[2].
  std::vector<int64_t> add(const std::vector<Row>& rows) {
    return addRecords(ORDERS, rows, [](const Row& r) {
      ORDERS.InvoiceNumber = r.number;
      ORDERS.FirstName = r.first;
      ORDERS.LastName = "Smith";
      ORDERS.Company = r.company;
      ORDERS.Tax.setText(r.tax);
      ORDERS.Total.setText(r.total);
      ORDERS.OrderDate = r.date;
    });
  }
  // Prints straight to the fake printer; the text of every page.
  std::string print() {
    Script script;
    script.on("ReportDestination").press(destination::PrintReport).press(destination::OkButton);
    script.on("").answerPrinter(defaultPrinter());
    call(script, "PrintInvoiceSummary");
    std::string text;
    for (const auto& job : printer->jobs)
      for (const auto& page : job.pages) text += report::pageText(page);
    // The jobs are dropped once read, so a second print() in the same test returns only its own
    // text. With no job at all the result is empty.
    printer->jobs.clear();
    return text;
  }
  std::shared_ptr<report::FakePrinter> printer;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(InvoiceSummary, SumsMatchHandWorkedTotalsToTheCentAndPrintWhole) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    const char* taxSum;
    const char* totalSum;
    const char* line = "";  // a detail line as printed
  };
  // The sums by hand: taxes 0.10 + 0.20 + 0.01 = 0.31; then 999.99 + 999.99 + 0.02 = 2,000.00,
  // with totals 99,999.99 twice + 1,000.00 = 200,999.98; last -1.25 + 3.75 = 2.50 and -20.00 +
  // 50.05 = 30.05.
  const std::vector<Case> cases = {
      {"cents that a double would lose",
       {{.number = 1, .first = "A", .tax = "0.10", .total = "0.20"},
        {.number = 2, .first = "B", .tax = "0.20", .total = "0.10"},
        {.number = 3, .first = "C", .tax = "0.01", .total = "1.01"}},
       "$0.31",
       "$1.31"},
      {"a total of 1,000.00 or more and sums past the old widths",
       {{.number = 1, .first = "A", .tax = "999.99", .total = "99999.99"},
        {.number = 2, .first = "B", .tax = "999.99", .total = "99999.99"},
        {.number = 3, .first = "C", .tax = "0.02", .total = "1000.00"}},
       "$2,000.00",
       "$200,999.98",
       "3 12/30/19 C Smith $0.02 $1,000.00\n"},
      {"negative amounts (refunds)",
       {{.number = 1, .first = "A", .tax = "-1.25", .total = "-20.00"},
        {.number = 2, .first = "B", .tax = "3.75", .total = "50.05"}},
       "$2.50",
       "$30.05",
       "1 12/30/19 A Smith -$1.25 -$20.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcquireFile(ORDERS);
    // All cases run in one test on one file, so it is emptied each time; otherwise the sums would
    // include the orders of the cases before.
    ASSERT_EQ(ORDERS.empty(), 0);
    ReleaseFile(ORDERS);
    add(c.rows);
    const std::string text = print();
    EXPECT_TRUE(has(text, std::string("Total Sales Tax ") + c.taxSum + " Total Orders " + c.totalSum)) << text;
    EXPECT_TRUE(has(text, c.line)) << text;
    // The first and last "#" being at the same place means there is no second one, as there would
    // be if an amount too wide for its column were printed as a row of them.
    EXPECT_EQ(text.find('#'), text.rfind('#')) << text;  // only the heading's "Invoice #"
  }
}

TEST_F(InvoiceSummary, EveryOrderWithNoneTaggedElseTheTaggedWithDefaultsNotWritten) {
  // Number 0 and date 0 are the missing values that the report fills in for Bo; the other two
  // orders have their own.
  auto p = add({{.number = 7, .first = "Al", .company = "Acme", .tax = "1.00", .total = "10.00"},
                {.number = 0, .first = "Bo", .tax = "2.00", .total = "123.45", .date = 0},
                {.number = 123, .first = "Cy", .tax = "3.00", .total = "30.00"}});
  std::string text = print();
  // Record order; Bo's number would be 123 but Cy holds it: one above the highest.
  EXPECT_TRUE(has(text, "7 12/30/19 Acme Al Smith $1.00 $10.00\n")) << text;
  // The highest number on file is 123, so Bo is shown as 124, and his missing date as 01/09/20.
  EXPECT_TRUE(has(text, "124 01/09/20 Bo Smith $2.00 $123.45\n")) << text;
  EXPECT_LT(text.find("Al Smith"), text.find("Bo Smith"));
  EXPECT_LT(text.find("Bo Smith"), text.find("Cy Smith"));
  // 1.00 + 2.00 + 3.00 = 6.00 and 10.00 + 123.45 + 30.00 = 163.45: with nothing tagged, every
  // order counts.
  EXPECT_TRUE(has(text, "Total Sales Tax $6.00 Total Orders $163.45")) << text;
  // The file still holds 0 for Bo's number and date. The report must not store its defaults, or
  // printing would number orders.
  EXPECT_EQ(orders({"FirstName", "InvoiceNumber", "OrderDate"}), (Rows{"Al|7|79990", "Bo|0|0", "Cy|123|79990"}));

  AcquireFile(TagFile_);
  // p[2] is Cy. A single tag switches the report from all orders to the tagged ones, and the sums
  // follow: 3.00 and 30.00 are his alone.
  SetTag_(InvoicesTagTable, p[2], "x");
  ReleaseFile(TagFile_);
  text = print();
  EXPECT_FALSE(has(text, "Al Smith"));
  EXPECT_TRUE(has(text, "Cy Smith"));
  EXPECT_TRUE(has(text, "Total Sales Tax $3.00 Total Orders $30.00")) << text;
}

TEST_F(InvoiceSummary, CancelOpensNoFileAndAnEmptyFilePrintsNothingSilently) {
  Script script;
  script.on("ReportDestination").press(destination::CancelButton);
  call(script, "PrintInvoiceSummary");
  EXPECT_EQ(response(), Response::Cancelled);
  // This test adds no orders, so a file on disk here could only have been made by the report
  // before the user answered.
  EXPECT_FALSE(storedFileExists("ORDERS.TPS"));
  EXPECT_FALSE(storedFileExists("TagFile_.TPS"));

  EXPECT_EQ(print(), "");
  // Going on with the report does create the file, even with nothing to print, which gives the
  // check after Cancel its meaning.
  EXPECT_TRUE(storedFileExists("ORDERS.TPS"));
}

TEST_F(InvoiceSummary, ThePdfShowsTheRowsAndTheSums) {
  add({{.number = 4417, .first = "Al", .company = "Acme", .tax = "8.25", .total = "113.25"},
       {.number = 4418, .first = "Bo", .company = "Best", .tax = "1.75", .total = "2000.00"}});
  const std::string pdf = path("summary.pdf");
  Script script;
  script.on("ReportDestination").press(destination::PrintReport).press(destination::OkButton);
  script.on("").answerPrinter(pdfFile(pdf));
  call(script, "PrintInvoiceSummary");
  const std::string text = PdfText(pdf);
  // An empty text is caught first, so a PDF that could not be read is told apart from one that
  // lacks a row.
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing from " << pdf;
  // The pieces are looked for one by one because text taken from a PDF need not keep a row on one
  // line. The sums are 8.25 + 1.75 = 10.00 and 113.25 + 2,000.00 = 2,113.25.
  for (const char* part : {"Invoice Report", "4417", "Acme", "$8.25", "$113.25", "4418", "Best", "$2,000.00",
                           "Total Sales Tax", "$10.00", "Total Orders", "$2,113.25"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
}

}  // namespace
}  // namespace tolve::testing
