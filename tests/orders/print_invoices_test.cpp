// Printing invoices on the fake printer: a page per order under the chosen
// sender, which orders each report takes, the defaults a page shows and
// stores, the printed mark written only once the page reached the printer or
// the file and only over what the page showed, a refused write told, the card
// number masked everywhere, and an invoice read back from a PDF file.
#include <gtest/gtest.h>
#include "orders/print_invoices.h"
#include "orders_fixture.h"
#include "tests/support/pdf_text.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/SelectInvComp.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace select_inv_comp = win::SelectInvComp;

// An order as the invoice form leaves it.
struct Invoice {
  int32_t number = 0;
  std::string first{}, last{};
  const char* total = "0";
  const char* printed = "";
  int32_t date = 79990;
  std::string card{};
  std::string memo{};
  // Line 1: item, description, quantity, price, line total.
  std::string item{}, disc{};
  int q = 0;
  const char* p = "0";
  const char* t = "0";
  const char* tax = "0";
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PrintInvoicesTest : public OrdersPrintTest {
 protected:
  void SetUp() override {
    OrdersPrintTest::SetUp();
    // One invoice to a letter page, as designed.
    definition.labelWidth = "7.49";
    definition.labelHeight = "8.063";
    definition.left = "0.5";
    definition.top = "1.5";
    Globals& g = globals();
    g.ReturnCompanyName = "Acme Supply";
    g.ReturnAddress = "1 Main St";
    g.ReturnCityStateZip = "Peoria IL 61602";
    g.ReturnPhone = "3095551234";
    g.ReturnFax = "3095550000";
  }
  std::vector<int64_t> add(const std::vector<Invoice>& invoices) {
    return addRecords(ORDERS, invoices, [](const Invoice& o) {
      ORDERS.InvoiceNumber = o.number;
      ORDERS.FirstName = o.first;
      ORDERS.LastName = o.last;
      ORDERS.OrderDate = o.date;
      ORDERS.Total.setText(o.total);
      ORDERS.SubTotal.setText(o.total);
      ORDERS.Tax.setText(o.tax);
      ORDERS.Printed = o.printed;
      ORDERS.Taxable = "N";
      ORDERS.CardNumber = o.card;
      ORDERS.Memo = o.memo;
      ORDERS.ItemNo1 = o.item;
      ORDERS.Disc1 = o.disc;
      ORDERS.Q1 = o.q;
      ORDERS.P1.setText(o.p);
      ORDERS.T1.setText(o.t);
      ORDERS.Paid = o.total;
      ORDERS.Balance = "0";
    });
  }
  // The texts of every page printed, job by job.
  std::vector<std::string> pages() const {
    std::vector<std::string> out;
    for (const auto& job : printer->jobs)
      for (const auto& page : job.pages) out.push_back(report::pageText(page));
    return out;
  }
  // The place of the first run whose text is `text` on page `n` of the first job.
  std::pair<int, int> placeOf(size_t n, const std::string& text) const {
    for (const auto& item : printer->jobs.at(0).pages.at(n).items)
      if (const auto* run = std::get_if<report::TextRun>(&item); run && run->text == text) return {run->x, run->y};
    return {-1, -1};
  }
};

TEST_F(PrintInvoicesTest, UnprintedOrdersPrintAPageEachInFirstNameOrderAndAreMarkedOnceAfterTheJob) {
  add({{.number = 102, .first = "Cy", .last = "Cole", .total = "30.00"},
       {.number = 101,
        .first = "Al",
        .last = "Ames",
        .total = "12.50",
        .item = "A-1",
        .disc = "Widget",
        .q = 5,
        .p = "2.50",
        .t = "12.50"},
       {.number = 100, .first = "Bo", .last = "Berg", .total = "9.00", .printed = "Y"}});
  Script script;
  choose(script, false);
  call(script, "PrintUnprintedInvoices");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto texts = pages();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(has(texts[0], "Ames") && has(texts[1], "Cole"));
  const std::string& page = texts[0];
  for (const char* part : {"INVOICE", "Acme Supply", "1 Main St", "Peoria IL 61602", "309-555-1234", "309-555-0000",
                           "Invoice Number", "101", "A-1 Widget", "5", "2.50", "12.50", "Thank You For Your Business"})
    EXPECT_TRUE(has(page, part)) << part << "\n" << page;
  // An empty item line prints blank, as its pictures say ("@n3b", "@n-10.2b").
  EXPECT_FALSE(has(page, "0.00 0.00")) << page;
  EXPECT_FALSE(has(page, "\n0\n")) << page;
  // Places: the area at the definition's margins (0.5, 1.5 in), the header at
  // its own; every invoice, the first too, stands at the same place.
  EXPECT_EQ(placeOf(0, "Ames"), std::make_pair(500 + 2229, 1500 + 750));
  EXPECT_EQ(placeOf(1, "Cole"), std::make_pair(500 + 2229, 1500 + 750));
  EXPECT_EQ(placeOf(0, "INVOICE"), std::make_pair(500 + 3083, 500 + 177));
  EXPECT_EQ(orders({"LastName", "Printed"}), (Rows{"Cole|Y", "Ames|Y", "Berg|Y"}));

  Script again;  // said before anything is asked
  again.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
  call(again, "PrintUnprintedInvoices");
  EXPECT_EQ(printer->jobs.size(), 1u);
}

TEST_F(PrintInvoicesTest, NothingIsMarkedWhenThePagesNeverReachThePrinter) {
  add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00"},
       {.number = 102, .first = "Bo", .last = "Berg", .total = "20.00"}});
  {
    SCOPED_TRACE("preview closed unprinted");
    Script script;
    choose(script, true);
    script.on("PrintPreview").press(win::PrintPreview::ExitButton);
    call(script, "PrintUnprintedInvoices");
  }
  {
    SCOPED_TRACE("printer dialog cancelled");
    Script script;
    script.on("").answerPrinter(std::nullopt);
    call(script, "PrintUnprintedInvoices");
  }
  {
    SCOPED_TRACE("the printer fails after the first page: the job is not printed");
    printer->failAfterPages = 1;
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "could not be printed");
    call(script, "PrintUnprintedInvoices");
    printer->failAfterPages = -1;
  }
  EXPECT_EQ(orders({"LastName", "Printed", "InvoiceNumber"}), (Rows{"Ames||101", "Berg||102"}));
}

TEST_F(PrintInvoicesTest, TaggedOrdersOnlyPrintedOnesAgainAndZerosBlank) {
  auto p = add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00", .printed = "Y"},
                {.number = 102, .first = "Bo", .last = "Berg", .total = "20.00"},
                {.number = 103, .first = "Cy", .last = "Cole", .total = "30.00"}});
  // Another tag set's tag is not this report's.
  AcquireFile(TagFile_);
  SetTag_(ChecksToPrintTagTable, p[2], "x");
  ReleaseFile(TagFile_);
  tag({p[0], p[1]});
  Script script;
  choose(script, false);
  call(script, "PrintTaggedInvoices");
  const auto texts = pages();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(has(texts[0], "Ames") && has(texts[1], "Berg"));
  // The empty lines and the zero tax and shipping are blank.
  EXPECT_TRUE(has(texts[0], "Total\nSubtotal 10.00\nSales Tax\nShipping\nTotal 10.00")) << texts[0];
  EXPECT_EQ(orders({"LastName", "Printed"}), (Rows{"Ames|Y", "Berg|Y", "Cole|"}));
}

TEST_F(PrintInvoicesTest, AMissingDateOrNumberIsPrintedAndStoredFreeOfEveryOtherOrder) {
  // 150 is held; 0 is no number; 200 goes to the first order of the run that wants it.
  add({{.number = 150, .first = "Zed", .last = "Held", .total = "1.00", .printed = "Y"},
       {.first = "Al", .last = "Ames", .total = "123.45", .date = 0},
       {.first = "Bo", .last = "Berg", .total = "150.99"},
       {.first = "Cy", .last = "Cole", .total = "0.50"},
       {.first = "Di", .last = "Dunn", .total = "200.10"},
       {.first = "Ed", .last = "Eck", .total = "200.20"}});
  Script script;
  choose(script, false);
  call(script, "PrintUnprintedInvoices");
  EXPECT_EQ(pages().size(), 5u);
  EXPECT_TRUE(has(pages()[0], "01/09/20")) << pages()[0];  // today, in the page header
  EXPECT_EQ(orders({"LastName", "InvoiceNumber", "OrderDate", "Printed"}),
            (Rows{"Held|150|79990|Y", "Ames|123|80000|Y", "Berg|151|79990|Y", "Cole|152|79990|Y", "Dunn|200|79990|Y",
                  "Eck|201|79990|Y"}));
}

// Another station changes the order while the preview is open: its page
// shows the order as it was, so it is not marked printed; the change stays
// and the order is named after the run.
TEST_F(PrintInvoicesTest, AnOrderChangedAfterItsPageStaysUnprintedWithTheChangeAndIsNamed) {
  add({{.first = "Al", .last = "Ames", .total = "42.00"}});
  Script script;
  choose(script, true);
  script.on("PrintPreview")
      .check([](ui::Window&) {
        OrdersFile station;
        ASSERT_EQ(station.open(), 0);
        station.setRecordOrder();
        ASSERT_EQ(station.next(), 0);
        station.Address = "9 Elm St";
        station.Memo = "Leave at the back door";
        ASSERT_EQ(station.put(), 0);
        station.close();
      })
      .press(win::PrintPreview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(win::PrintPreview::PrintWindow::PrintOk);
  script.on("ReportPreviewKit").press(win::ReportPreviewKit::KitOk);
  script.on("").answerMessage(ui::ButtonOk, "Al Ames (invoice 42): changed at another station while printing");
  call(script, "PrintUnprintedInvoices");
  EXPECT_EQ(orders({"LastName", "Address", "Memo", "InvoiceNumber", "Printed"}),
            Rows{"Ames|9 Elm St|Leave at the back door|0|"});
}

TEST_F(PrintInvoicesTest, ARefusedWriteBackIsToldAndThatOrderStaysUnprinted) {
  add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00"},
       {.number = 102, .first = "Bo", .last = "Berg", .total = "20.00"}});
  const StoredRefusal refusal("ORDERS.TPS", "UPDATE", "NEW." + ORDERS.column(ORDERS.LastName) + " = 'Berg'");
  Script script;
  choose(script, false);
  script.on("").answerMessage(ui::ButtonOk, "Bo Berg (invoice 102)");
  call(script, "PrintUnprintedInvoices");
  EXPECT_EQ(pages().size(), 2u);
  EXPECT_EQ(orders({"LastName", "Printed"}), (Rows{"Ames|Y", "Berg|"}));
}

TEST_F(PrintInvoicesTest, TheMemoStaysInItsBox) {
  std::string memo;
  for (int i = 1; i <= 60; ++i) memo += "Line " + std::to_string(i) + " of a long note. ";
  add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00", .memo = memo}});
  Script script;
  choose(script, false);
  call(script, "PrintUnprintedInvoices");
  ASSERT_EQ(printer->jobs.size(), 1u);
  const int top = 1500 + 52 + 6823, bottom = top + 1240;
  int memoRuns = 0;
  for (const auto& item : printer->jobs[0].pages.at(0).items)
    if (const auto* run = std::get_if<report::TextRun>(&item); run && has(run->text, "of a long note")) {
      ++memoRuns;
      EXPECT_GE(run->y, top);
      EXPECT_LE(run->y + run->height, bottom + 1) << run->text;
    }
  EXPECT_GT(memoRuns, 3);
  EXPECT_FALSE(has(pages()[0], "Line 60"));
}

// An item's description as long as its field prints whole; the widest a
// field can hold is cut at a word, never in the middle of one.
TEST_F(PrintInvoicesTest, ADescriptionPrintsWholeWhereItsBoxHoldsIt) {
  struct Case {
    const char* disc;
    const char* shown;
  };
  for (const Case& c :
       {Case{"Deluxe Widget Assemb", "Deluxe Widget Assemb"}, Case{"WWWW MMMMM WWWW MMMM", "WWWW MMMMM"}}) {
    SCOPED_TRACE(c.disc);
    printer->jobs.clear();
    AcquireFile(ORDERS);
    ASSERT_EQ(ORDERS.empty(), 0);
    ReleaseFile(ORDERS);
    add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00", .item = "W-1", .disc = c.disc}});
    Script script;
    choose(script, false);
    call(script, "PrintUnprintedInvoices");
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_NE(placeOf(0, c.shown).first, -1) << pages()[0];
  }
}

TEST_F(PrintInvoicesTest, CardNumbersAreMasked) {
  struct Case {
    const char* card;
    const char* shown;
  };
  for (const Case& c :
       {Case{"4111 1111 1111 1111", "**** **** **** 1111"}, Case{"4111-1111-1111-1234", "****-****-****-1234"},
        Case{"1234", "1234"}, Case{"", ""}, Case{"Visa 378282246310005", "Visa ***********0005"}})
    EXPECT_EQ(MaskedCardNumber(c.card), c.shown) << c.card;
}

TEST_F(PrintInvoicesTest, AnInvoicePrintedToPdfShowsTheInvoiceAndNoWholeCardNumber) {
  add({{.number = 4417,
        .first = "Al",
        .last = "Ames",
        .total = "113.25",
        .card = "4111 1111 1111 1111",
        .item = "A-1",
        .disc = "Widget",
        .q = 3,
        .p = "35.00",
        .t = "105.00",
        .tax = "8.25"}});
  const std::string pdf = path("invoice.pdf");
  Script toFile;
  choose(toFile, false, pdf);
  call(toFile, "PrintUnprintedInvoices");
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing from " << pdf;
  for (const char* part :
       {"INVOICE", "Acme Supply", "4,417", "A-1", "Widget", "35.00", "105.00", "8.25", "113.25", "**** **** **** 1111"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(has(text, "4111 1111")) << text;
  for (const std::string& page : pages()) EXPECT_FALSE(has(page, "4111 1111"));
}

}  // namespace
}  // namespace tolve::testing

namespace tolve::testing {
namespace {

TEST_F(PrintInvoicesTest, TheCompanyChosenBeforePrintingHeadsTheInvoice) {
  addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"},
                {"Best Goods", "2 Oak Ave", "Chicago IL 60601", "3125550000", "0", "0.10250"}});
  add({{.number = 101, .first = "Al", .last = "Ames", .total = "10.00"}});
  Script script;
  ui::PrinterChoice laser;
  laser.printer = "Fake Laser";
  script.on("SelectInvComp")
      .selectRow(select_inv_comp::List, 2)
      .press(select_inv_comp::Select)
      .answerPrinter(laser)
      .answerMessage(ui::ButtonNo, "PREVIEW");
  call(script, "SelectInvComp", Request::Select);
  ASSERT_EQ(pages().size(), 1u);
  const std::string page = pages()[0];
  EXPECT_TRUE(has(page, "Best Goods") && has(page, "2 Oak Ave") && has(page, "312-555-0000")) << page;
  EXPECT_FALSE(has(page, "Acme")) << page;
  // No fax: nothing after "Fax" rather than a number of zeros.
  EXPECT_FALSE(has(page, "000-000-0000")) << page;
}

}  // namespace
}  // namespace tolve::testing
